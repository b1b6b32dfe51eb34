// Programs in real SDL windows under a private Xvfb server,
// driven by a shell script with xdotool and watched through window captures
// (ImageMagick's import and compare). Every wait in the script is for
// something to be seen, and bounded.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "child_run.h"

inline bool have_x_tools() {
    for (const char* tool : {"xvfb-run", "xdotool", "xprop", "import", "convert", "compare", "identify"})
        if (!have_tool(tool)) return false;
    return true;
}

// The shell functions an x_session script can use:
//   start TITLE CMD...  runs CMD in the background ($pid; its output in
//                       out.txt and err.txt) and waits until a window whose
//                       name begins with TITLE is mapped ($win) and has the
//                       focus; without a window in 30 s the script ends with 90
//   ends [FILE]         waits for the program to end (30 s; else the script
//                       ends with 91); its status goes to FILE, or without
//                       one is returned
//   close               closes the window as a window manager's close button
//                       does ($WM_CLOSE)
//   keys KEY...         types the keys into the window, one after the other
//   shows FILE WANT     captures the window into FILE until it is the
//                       picture WANT, size and every dot (10 s; the last
//                       capture stays in FILE either way)
//   changes FILE BEFORE captures the window into FILE until it differs
//                       from the capture BEFORE (10 s)
inline const char* const X_SESSION_FUNCTIONS = R"sh(
start() {
  title=$1
  shift
  "$@" </dev/null >out.txt 2>err.txt &
  pid=$!
  win=
  for i in $(seq 1 300); do
    win=$(xdotool search --onlyvisible --name "^$title" 2>/dev/null | head -n 1)
    [ -n "$win" ] && break
    sleep 0.1
  done
  if [ -z "$win" ]; then kill $pid; echo 'no window' >&2; exit 90; fi
  for i in $(seq 1 100); do
    xdotool windowfocus "$win" 2>/dev/null
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$win" ] && break
    sleep 0.1
  done
}
ends() {
  for i in $(seq 1 300); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
  if kill -0 $pid 2>/dev/null; then kill -9 $pid; echo 'the program did not end' >&2; exit 91; fi
  wait $pid
  status=$?
  if [ -n "$1" ]; then echo $status >"$1"; else return $status; fi
}
close() { "$WM_CLOSE" "$win"; }
keys() { xdotool key --delay 60 "$@"; }
same_picture() {
  [ "$(identify -format %wx%h "$1" 2>/dev/null)" = "$(identify -format %wx%h "$2" 2>/dev/null)" ] &&
    [ "$(compare -metric AE "$1" "$2" null: 2>&1)" = 0 ]
}
shows() {
  for i in $(seq 1 50); do
    import -window "$win" "$1" 2>/dev/null
    same_picture "$1" "$2" && return 0
    sleep 0.2
  done
  return 1
}
changes() {
  for i in $(seq 1 50); do
    import -window "$win" "$1" 2>/dev/null
    same_picture "$1" "$2" || return 0
    sleep 0.2
  done
  return 1
}
)sh";

// The stand-in for a window manager's close button (tests/host/wm_close),
// built where Xlib is at hand; the test target names it in WM_CLOSE.
inline std::string wm_closer() {
#ifdef WM_CLOSE
    return WM_CLOSE;
#else
    return "false";
#endif
}

// Runs body under a fresh Xvfb server with a screen of the given size in
// dir, with the functions above. Returns the script's status, its standard
// output and its standard error (drive_out.txt and drive_err.txt in dir).
inline ChildRun x_session(const std::string& dir, const std::string& body, int seconds = 100,
                          const std::string& screen = "1024x768") {
    std::ofstream(dir + "/drive.sh") << "#!/bin/sh\n" << X_SESSION_FUNCTIONS << body;
    ChildRun r;
    // xvfb-run -a can lose the race for a display number to another server
    // starting at the same moment; one more try then.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const std::string cmd = "cd '" + dir + "' && WM_CLOSE='" + wm_closer() + "' timeout " + std::to_string(seconds) +
                                " xvfb-run -a -s '-screen 0 " + screen + "x24' sh drive.sh >drive_out.txt 2>drive_err.txt";
        const int rc = std::system(cmd.c_str());
        r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
        r.out = slurp(dir + "/drive_out.txt");
        r.err = slurp(dir + "/drive_err.txt");
        if (r.err.find("xvfb-run: error") == std::string::npos) break;
    }
    return r;
}

// The status a script's "ends FILE" wrote; -1 when there is none.
inline int x_status(const std::string& dir, const std::string& file) {
    const std::string s = slurp(dir + "/" + file);
    return s.empty() ? -1 : std::atoi(s.c_str());
}
