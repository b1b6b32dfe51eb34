/*
 * Starts the program under a host and turns the outcome into an exit status. host_run first has
 * host_parse_options take the host options out of argv, so that the program sees only its own
 * arguments. It then chooses the machine and applies screen, font and printer settings through
 * host_machine(), which is why the machine must be chosen first. After that exactly one route is
 * taken: export, web page, headless or window. On each route that runs something, the host is
 * started before the program or exporter is called and finished afterwards, since the finishing
 * call has the last word on the status.
 */
#include "host/host.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "cli/cli.h"
#include "config/config_file.h"
#include "host/headless.h"
#include "host/host_machine.h"
#include "host/script.h"
#include "machine/clock.h"
#include "machine/console.h"
#include "machine/dosfs.h"
#include "machine/font16.h"
#include "machine/host_hooks.h"
#include "machine/pc98/pc98_machine.h"
#include "machine/pcat/pcat_machine.h"
#ifdef KW_HAVE_SDL
#include "host/sdl_host.h"
#endif
#ifdef KW_HAVE_WEB
#include "host/web_host.h"
#endif

namespace {

// fread returns 0 both at the end and on an error, so ferror decides. After a failure, out may
// already hold part of the text.
bool read_all(std::FILE* f, std::string& out) {
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    return !std::ferror(f);
}

int read_script(const std::string& name, std::string& text) {
    // Standard input is read where it stands and is not closed here.
    if (name == "-") return read_all(stdin, text) ? 0 : -1;
    std::FILE* f = std::fopen(name.c_str(), "rb");
    if (!f) return -1;
    bool ok = read_all(f, text);
    std::fclose(f);
    return ok ? 0 : -1;
}

// The script of --script, parsed: 0, or 2 with the complaint printed.
int load_script(const char* program, const std::string& name, std::vector<ScriptItem>& items) {
    std::string text, error;
    if (read_script(name, text) != 0) {
        std::fprintf(stderr, "%s: cannot read script \"%s\"\n", program, name.c_str());
        return 2;
    }
    // The parser's own text in error completes the message. The 2 goes back through host_run
    // unchanged as the exit status.
    if (script_parse(text, items, error) != 0) {
        std::fprintf(stderr, "%s: script \"%s\", %s\n", program, name.c_str(), error.c_str());
        return 2;
    }
    return 0;
}

// The last line introduces the directory list that host_help_text appends, so further options
// belong above it.
const char* const HOST_HELP_OPTIONS =
    "Loads DATAFILE (default extension .KW2) at start-up.\n"
    "With --export, writes pictures of the drawings named and ends.\n"
    "\n"
    "Host options (removed before the editor sees its arguments; \"--\" ends them):\n"
    "  --export OUT.EXT     write each DRAWING as a picture (.bid, .png, .svg, .pdf)\n"
    "                       and end; several drawings: OUT is DIR/*.EXT\n"
    "  --zoom 0|1|2         with --export to .png: the sheet as the screen draws it\n"
    "  --mono               with --export to .svg or .pdf: black on white\n"
    "  --lib NAME           with --export: load the library NAME (.LIB optional)\n"
    "                       after those of KW.CFG; repeatable\n"
    "  --headless           no window\n"
    "  --script FILE        keys and mouse from FILE (\"-\" = standard input); implies --headless\n"
    "  --screenshot FILE    PNG of the screen at the end of the run\n"
    "  --scale N            window scale 1..16 (default: the largest that fits)\n"
    "  --no-svga            refuse 800 x 600; SVGA_800X600 falls back to 640 x 480\n"
    "  --font16 PATH        Unifont .hex file for 16-dot text (\"\" = none)\n"
    "  --printer N=PATH     printer channel N (0..3) writes to PATH (default LPTn.PRN)\n"
    "  --beep-log FILE      headless: one line \"MS HZ\" per beep\n"
    "  --help               this text\n"
    "  --version            the version line\n"
    "\n"
    "Exit status: 0 after File > Quit, 255 when start-up fails, 2 for a bad option\n"
    "or script, 3 when a headless script ran out while the editor waited for input,\n"
    "1 when no window can be opened, its display went away (unsaved work is kept\n"
    "in NAME.$KW, as on a signal) or a screenshot could not be written.\n"
    "\n"
    "KW.CFG is read from the first of these directories that holds one:\n";

// The help names the directories this very program would search.
std::string host_help_text(const char* name) {
    std::string text = HOST_HELP_OPTIONS;
    // An empty entry stands for the current directory and is spelled out, as it would otherwise
    // print as a blank line.
    for (const std::string& d : config_search_dirs(dos_program_dir()))
        text += "  " + (d.empty() ? std::string("(the current directory)") : d) + "\n";
    text +=
        "Libraries named in KW.CFG are looked for relative to the current directory,\n"
        "and else in the directory of that KW.CFG. See " + std::string(name) + "(1) and kw.cfg(5).\n";
    return text;
}

}  // namespace

// Sorts the arguments into host options, stored in o, and the rest, which replaces argv in place
// at the end. On an error it returns -1 with the reason in error; argc and argv are then
// unchanged, but o may be partly filled. argv[0] must exist.
int host_parse_options(int& argc, char** argv, HostOptions& o, std::string& error) {
    std::vector<char*> rest;
    rest.push_back(argv[0]);
    bool ended = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Whatever does not begin with two dashes belongs to the program, a single-dash argument
        // included. After a lone "--" everything does.
        if (ended || a.size() < 2 || a.compare(0, 2, "--") != 0) {
            rest.push_back(argv[i]);
            continue;
        }
        // The marker itself is dropped: "-- --odd" hands the program just "--odd".
        if (a == "--") {
            ended = true;
            continue;
        }
        std::string name = a, value;
        bool has_value = false;
        // Only the first equals sign splits, so "--printer=1=OUT.PRN" gives the name "--printer"
        // and the value "1=OUT.PRN".
        if (auto eq = a.find('='); eq != std::string::npos) {
            name = a.substr(0, eq);
            value = a.substr(eq + 1);
            has_value = true;
        }
        // Uses the text after the equals sign, even if it is empty, or else the next argument,
        // which it takes as it is even when it begins with dashes. Advancing i keeps the loop from
        // reading that argument a second time.
        auto take_value = [&]() {
            if (has_value) return true;
            if (i + 1 >= argc) {
                error = name + " needs a value";
                return false;
            }
            value = argv[++i];
            return true;
        };
        // Options without a value test has_value, so "--help=x" falls through to the
        // unknown-option error instead of being accepted.
        if (name == "--help" && !has_value) {
            o.help = true;
        } else if (name == "--version" && !has_value) {
            o.version = true;
        } else if (name == "--headless" && !has_value) {
            o.headless = true;
        } else if (name == "--no-svga" && !has_value) {
            o.no_svga = true;
        } else if (name == "--script") {
            if (!take_value()) return -1;
            o.script = value;
            // A script needs the headless route, so naming one selects it without --headless.
            o.headless = true;
        } else if (name == "--screenshot") {
            if (!take_value()) return -1;
            o.screenshot = value;
        } else if (name == "--beep-log") {
            if (!take_value()) return -1;
            o.beep_log = value;
        } else if (name == "--font16") {
            if (!take_value()) return -1;
            o.font16 = value;
            // Keeps "--font16=" with an empty path, which means no font, apart from the option not
            // being given at all.
            o.font16_given = true;
        } else if (name == "--printer") {
            if (!take_value()) return -1;
            const auto eq = value.find('=');
            // The equals sign must be the second character, leaving one digit before it, and the
            // length of 3 asks for a path after it. "2=OUT.PRN" stores "OUT.PRN" for channel 2. An
            // empty value fails the first test, before value[0] is looked at.
            if (eq != 1 || value[0] < '0' || value[0] > '3' || value.size() < 3) {
                error = "--printer needs N=PATH with N from 0 to 3";
                return -1;
            }
            o.printer[static_cast<std::size_t>(value[0] - '0')] = value.substr(2);
        } else if (name == "--export") {
            if (!take_value()) return -1;
            if (value.empty()) {
                error = "--export needs a file name";
                return -1;
            }
            o.export_target = value;
        } else if (name == "--zoom") {
            if (!take_value()) return -1;
            // The length test refuses "10" or "1x", which a look at the first digit alone would
            // let through.
            if (value.size() != 1 || value[0] < '0' || value[0] > '2') {
                error = "--zoom needs 0, 1 or 2";
                return -1;
            }
            o.zoom = value[0] - '0';
        } else if (name == "--mono" && !has_value) {
            o.mono = true;
        } else if (name == "--lib") {
            if (!take_value()) return -1;
            if (value.empty()) {
                error = "--lib needs a library name";
                return -1;
            }
            o.libraries.push_back(value);
        } else if (name == "--scale") {
            if (!take_value()) return -1;
            char* end = nullptr;
            long s = std::strtol(value.c_str(), &end, 10);
            // *end catches trailing text such as "2x". A number too large for long comes back from
            // strtol as its limit and so fails the range test.
            if (value.empty() || *end || s < 1 || s > 16) {
                error = "--scale needs a whole number from 1 to 16";
                return -1;
            }
            o.scale = static_cast<int>(s);
        } else {
            error = "unknown option " + name;
            return -1;
        }
    }
    // rest is never longer than the original list, so the copy and the closing null pointer stay
    // inside an argv that had its own null entry at argv[argc].
    for (std::size_t k = 0; k < rest.size(); ++k) argv[k] = rest[k];
    argc = static_cast<int>(rest.size());
    argv[argc] = nullptr;
    return 0;
}

namespace {

// Which pictures, how and of what; 0, or 2 with the complaint printed.
int export_request(int argc, char** argv, const HostOptions& o, const MachineIo& m, ExportRequest& rq) {
    // Prints the reason and yields 2, so each check can refuse in a single return.
    auto refuse = [&](const std::string& why) {
        std::fprintf(stderr, "%s: %s\n", argv[0], why.c_str());
        return 2;
    };
    // An export has no input to play and no final screen to picture, so these options are refused
    // rather than ignored.
    if (!o.script.empty() || !o.screenshot.empty())
        return refuse("--export runs without --script and --screenshot");
    const ExportFormat f = export_format_of(o.export_target);
    if (f == EXPORT_NONE)
        return refuse("cannot export to \"" + o.export_target + "\": the name must end in .bid, .png, .svg or .pdf");
    // A zoom of 0 is a real choice; being given is therefore tested with >= 0 and not with a plain
    // truth test.
    if (o.zoom >= 0 && f != EXPORT_PNG) return refuse("--zoom is for .png exports only");
    if (o.mono && f != EXPORT_SVG && f != EXPORT_PDF) return refuse("--mono is for .svg and .pdf exports only");
    if (argc < 2) return refuse("--export needs a drawing to export");
    rq.target = o.export_target;
    rq.libraries = o.libraries;
    rq.options.zoom = o.zoom;
    rq.options.mono = o.mono;
    // Copies no more than 16 colours and no more than the machine has; entries beyond a smaller
    // palette keep what the request started with.
    for (int i = 0; i < 16 && i < m.palette_size; ++i)
        rq.options.palette[size_t(i)] = {m.palette[i].r, m.palette[i].g, m.palette[i].b};
    // The host options are already gone from argv, so all that follows the program name is a
    // drawing.
    for (int i = 1; i < argc; ++i) rq.drawings.push_back(argv[i]);
    return 0;
}

}  // namespace

// Returns the exit status for the caller to pass on. program gets the reduced argc and argv;
// exporter may be null, in which case --export is refused.
int host_run(int argc, char** argv, int (*program)(int, char**), HostMachine machine,
             HostExporter exporter) {
    const char* const name = machine == HOST_PC98 ? "kw98" : "kwat";
    const std::string help = host_help_text(name);
    const std::string usage = std::string(name) + " [host options] [DATAFILE]";
    // cli keeps pointers into usage and help, so both strings must live as long as it does.
    const CliProgram cli = {name, usage.c_str(), help.c_str()};
    HostOptions o;
    std::string error;
    if (host_parse_options(argc, argv, o, error) != 0) return cli_bad_usage(cli, error);
    // Help and version are answered before a machine is chosen or signals are caught, so they work
    // without any host.
    if (o.help) {
        cli_print_help(cli);
        return 0;
    }
    if (o.version) {
        cli_print_version(cli);
        return 0;
    }
    // Without an export these options would have no effect, so they are refused instead of being
    // silently dropped.
    if (o.export_target.empty() && (o.zoom >= 0 || o.mono || !o.libraries.empty())) {
        std::fprintf(stderr, "%s: --zoom, --mono and --lib go with --export\n", argv[0]);
        return 2;
    }
    // Must come before the first host_machine() call below, since the settings that follow are
    // made on the chosen machine.
    host_use_machine(machine == HOST_PC98 ? pc98_machine() : pcat_machine());
    const std::string program_name = name;
    const MachineIo& m = host_machine();
    m.screen_reset();
    m.screen_allow_hires(!o.no_svga);
    if (o.font16_given) {
        font16_set_path(o.font16);
        // Opened only to find out whether it can be read. A missing font is reported but does not
        // end the run, and an empty path gives no complaint.
        std::FILE* f = o.font16.empty() ? nullptr : dos_open(o.font16);
        if (f)
            std::fclose(f);
        else if (!o.font16.empty())
            con_error((program_name + ": cannot read the font \"" + o.font16 +
                       "\"; 16-dot text uses the 8 x 8 glyphs\n").c_str());
    }
    // Bounded by the machine's channels and by the option array, so a machine with fewer channels
    // passes over the surplus paths.
    for (int n = 0; n < m.printer_channels && n < int(o.printer.size()); ++n)
        m.printer_set_path(n, o.printer[static_cast<std::size_t>(n)]);
    host_catch_signals();

    if (!o.export_target.empty()) {
        ExportRequest rq;
        if (!exporter) {
            std::fprintf(stderr, "%s: this program does not export\n", argv[0]);
            return 2;
        }
        if (int r = export_request(argc, argv, o, m, rq); r != 0) return r;
        // The export borrows the headless host with an empty script and no final screenshot.
        headless_start({}, "");
        // Nobody is there to answer the text console.
        HostHooks h = host_hooks();
        // The headless hook would find the script used up and end the run with status 3. Answering
        // 'n' lets the export carry on.
        h.console_key = [] { return int('n'); };
        host_set_hooks(h);
        int status = exporter(argc, argv, rq);
        std::fflush(stdout);
        status = headless_finish(status);
        host_clear_hooks();
        return status;
    }

#ifdef KW_HAVE_WEB
    // In the page every run is shown; a script is played first.
    WebOptions wo;
    wo.program = program_name;
    // Tells the web host whether there is a script to play before the user takes over.
    wo.scripted = !o.script.empty();
    if (wo.scripted)
        if (int r = load_script(argv[0], o.script, wo.script); r != 0) return r;
    web_start(wo);
    int web_status = program(argc, argv);
    con_end_line();
    host_machine().printer_close_all();
    // In a web build the function ends here, so neither the headless nor the window route below is
    // reached.
    return web_finish(web_status);
#endif
    if (o.headless) {
        std::vector<ScriptItem> items;
        if (!o.script.empty())
            if (int r = load_script(argv[0], o.script, items); r != 0) return r;
        // Opened before the run starts, so a bad path ends with 2 instead of a run that lacks its
        // log.
        if (!o.beep_log.empty() && headless_beep_log(o.beep_log) != 0) {
            std::fprintf(stderr, "%s: cannot open beep log \"%s\"\n", argv[0], o.beep_log.c_str());
            return 2;
        }
        headless_start(std::move(items), o.screenshot);
        // If the script runs out while the program waits, the headless host normally leaves
        // through std::exit from inside this call. The lines below then do not run.
        int status = program(argc, argv);
        con_end_line();
        // May turn a 0 into 1 when a screenshot could not be written.
        status = headless_finish(status);
        host_machine().printer_close_all();
        host_clear_hooks();
        return status;
    }
#ifdef KW_HAVE_SDL
    SdlOptions so;
    so.scale = o.scale;
    so.final_shot = o.screenshot;
    so.program = program_name;
    // Nothing has been run yet at this point, so a window that cannot be opened simply ends with
    // 1.
    if (sdl_start(so) != 0) return 1;
    int status = program(argc, argv);
    con_end_line();
    host_machine().printer_close_all();
    return sdl_finish(status);
#else
    // A build without the window library can still export and run headless, as those routes have
    // returned before this.
    std::fprintf(stderr, "%s: built without a window; use --headless\n", argv[0]);
    return 1;
#endif
}
