// Failing the file calls of a command one at a time, through the DOS file
// services' test hook: a clean run counts the calls of each kind (open for
// writing, write, close, rename), then the command runs again once per
// call with just that call failing. The caller prepares the files before
// each run and checks what a failure left behind.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "machine/dosfs.h"

struct FaultPoint {
    DosCall kind;
    long n;         // the call that failed, 1-based
    long calls;     // calls of that kind in the clean run
    std::string where;  // "write call 3 of 17", for failure messages
};

// The calls to fail: every one up to every_up_to calls; beyond that (the
// printer's byte-by-byte writes) the first and last eight and an even
// spread of about 48 between.
std::vector<long> fault_walk_points(long calls, long every_up_to);

// Runs `command` clean (its result is `clean_result`), then once for every
// fault point of every kind; check(point, result) after each faulty run.
// Returns the number of fault points walked.
int fault_walk(const std::function<int()>& command, long every_up_to, int& clean_result,
               const std::function<void(const FaultPoint&, int)>& check);
