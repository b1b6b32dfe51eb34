#!/usr/bin/env python3
"""Times whole-process runs, each row as a ratio to a floor row of the same run.

Reads rows from standard input, one a line, fields separated by tabs:

    NAME <tab> FLOOR <tab> STATUS <tab> COMMAND...

FLOOR names an earlier row (or "-" for none); STATUS is the exit status the
command must end with; COMMAND is split as a shell would split it, and
leading NAME=VALUE words set (or, with an empty value, unset) variables of
its environment, as a shell's would. The rows
are run in turn, round after round (RUNS rounds), so a machine that gets
busier or quieter part way through weighs on every row alike. For each row
it prints the median wall and CPU time (os.wait4 gives the child's own CPU
time to the microsecond), the peak resident memory and the median wall time
as a ratio to its floor's. The peak is taken in one more run under GNU time
(/usr/bin/time), which starts the command from a process of its own small
size: a child of this script would count this script's memory as its own.

    python3 whole_run.py RUNS <rows
"""
import os
import shlex
import statistics
import subprocess
import sys
import time


def peak_kb(row):
    """Peak resident memory of one run in KB, or -1 without GNU time."""
    if not os.access("/usr/bin/time", os.X_OK):
        return -1
    p = subprocess.run(["/usr/bin/time", "-f", "KWPEAK %M"] + row["argv"], env=row["env"],
                       stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    for line in p.stderr.splitlines():
        if line.startswith("KWPEAK "):
            return int(line.split()[1])
    return -1


def main():
    runs = int(sys.argv[1])
    rows = []
    for line in sys.stdin:
        line = line.rstrip("\n")
        if not line.strip() or line.startswith("#"):
            continue
        name, floor, status, command = line.split("\t", 3)
        argv = shlex.split(command)
        env = dict(os.environ)
        while argv and "=" in argv[0] and not argv[0].startswith("="):
            key, value = argv.pop(0).split("=", 1)
            if value:
                env[key] = value
            else:
                env.pop(key, None)
        rows.append({"name": name, "floor": None if floor == "-" else floor,
                     "status": int(status), "argv": argv, "env": env,
                     "walls": [], "cpus": [], "peak": 0})
    by_name = {r["name"]: r for r in rows}
    for r in rows:
        if r["floor"] is not None and r["floor"] not in by_name:
            sys.exit("row %s: no floor row %s" % (r["name"], r["floor"]))
    for _ in range(runs):
        for r in rows:
            start = time.perf_counter()
            p = subprocess.Popen(r["argv"], env=r["env"], stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL, close_fds=False)
            _, status, ru = os.wait4(p.pid, 0)
            r["walls"].append(time.perf_counter() - start)
            code = os.waitstatus_to_exitcode(status)
            if code != r["status"]:
                sys.exit("%s: ended with %d, not %d: %s" % (r["name"], code, r["status"],
                                                           " ".join(r["argv"])))
            r["cpus"].append(ru.ru_utime + ru.ru_stime)
    for r in rows:
        r["peak"] = peak_kb(r)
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
