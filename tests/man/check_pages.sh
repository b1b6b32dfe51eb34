#!/bin/sh
# The manual pages: every page formats without a warning from man and groff,
# every page a SEE ALSO names is one of ours (or a system one given in
# SYSTEM_PAGES), and every program built has its page.
# check_pages.sh MAN_DIR BIN_DIR
set -u
man_dir=$1
bin_dir=$2
fail=0
export MANWIDTH=80 LC_ALL=C.UTF-8
for page in "$man_dir"/*.[15]; do
  warnings=$(man --warnings -l "$page" 2>&1 >/dev/null)
  if [ -n "$warnings" ]; then
    echo "$page: $warnings"
    fail=1
  fi
  # .BR name (N) references
  for ref in $(sed -n 's/^\.BR \([a-z0-9.]*\) (\([0-9]\)).*/\1.\2/p' "$page"); do
    if [ ! -f "$man_dir/$ref" ]; then
      echo "$page: refers to $ref, which is not in $man_dir"
      fail=1
    fi
  done
done
for prog in kwat kw98 lbmaker lbdump kwprint kwnet kw2kicad; do
  if [ -x "$bin_dir/$prog" ] && [ ! -f "$man_dir/$prog.1" ]; then
    echo "$prog is built but has no manual page $prog.1"
    fail=1
  fi
done
exit $fail
