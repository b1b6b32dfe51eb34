#!/usr/bin/env python3
"""Times whole-process runs, each row as a ratio to a floor row of the same run.

Reads rows from standard input, one a line, fields separated by tabs:

    NAME <tab> FLOOR <tab> STATUS <tab> COMMAND...

FLOOR names an earlier row (or "-" for none); STATUS is the exit status the
command must end with; COMMAND is split as a shell would split it. The rows
are run in turn, round after round (RUNS rounds), so a machine that gets
busier or quieter part way through weighs on every row alike. For each row
it prints the median wall and CPU time (os.wait4 gives the child's own CPU
time to the microsecond), the peak resident memory and the median wall time
as a ratio to its floor's.

    python3 whole_run.py RUNS <rows
"""
import os
import shlex
import statistics
import subprocess
import sys
import time


def main():
    runs = int(sys.argv[1])
    rows = []
    for line in sys.stdin:
        line = line.rstrip("\n")
        if not line.strip() or line.startswith("#"):
            continue
        name, floor, status, command = line.split("\t", 3)
        rows.append({"name": name, "floor": None if floor == "-" else floor,
                     "status": int(status), "argv": shlex.split(command),
                     "walls": [], "cpus": [], "peak": 0})
    by_name = {r["name"]: r for r in rows}
    for r in rows:
        if r["floor"] is not None and r["floor"] not in by_name:
            sys.exit("row %s: no floor row %s" % (r["name"], r["floor"]))
    for _ in range(runs):
        for r in rows:
            start = time.perf_counter()
            p = subprocess.Popen(r["argv"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                 close_fds=False)
            _, status, ru = os.wait4(p.pid, 0)
            r["walls"].append(time.perf_counter() - start)
            code = os.waitstatus_to_exitcode(status)
            if code != r["status"]:
                sys.exit("%s: ended with %d, not %d: %s" % (r["name"], code, r["status"],
                                                           " ".join(r["argv"])))
            r["cpus"].append(ru.ru_utime + ru.ru_stime)
            r["peak"] = max(r["peak"], ru.ru_maxrss)
    print("median of %d runs each; ratio = median wall time / the floor's" % runs)
    width = max(len(r["name"]) for r in rows)
    for r in rows:
        wall = 1000 * statistics.median(r["walls"])
        cpu = 1000 * statistics.median(r["cpus"])
        line = "%-*s  wall %7.2f ms  cpu %7.2f ms  peak %6d KB" % (width, r["name"], wall, cpu, r["peak"])
        if r["floor"] is not None:
            f = by_name[r["floor"]]
            line += "  %6.2f x %s" % (statistics.median(r["walls"]) / statistics.median(f["walls"]),
                                       f["name"])
        print(line)


main()
