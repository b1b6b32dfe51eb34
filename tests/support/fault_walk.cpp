/*
 * Counts the file calls of one clean run, then repeats the command with one chosen call failing
 * each time. The clean counts fix the fault points beforehand, so the command has to make the same
 * calls on each run.
 */
#include "fault_walk.h"

std::vector<long> fault_walk_points(long calls, long every_up_to) {
    std::vector<long> n;
    if (calls <= every_up_to) {
        for (long i = 1; i <= calls; ++i) n.push_back(i);
        return n;
    }
    for (long i = 1; i <= 8; ++i) n.push_back(i);
    // For 1000 calls the step is 984 / 48 + 1 = 21, which gives 47 points from 9 to 975.
    for (long i = 9; i < calls - 8; i += (calls - 16) / 48 + 1) n.push_back(i);
    for (long i = calls - 7; i <= calls; ++i) n.push_back(i);
    return n;
}

int fault_walk(const std::function<int()>& command, long every_up_to, int& clean_result,
               const std::function<void(const FaultPoint&, int)>& check) {
    static const char* const NAMES[DOS_CALL_KINDS] = {"open", "write", "close", "rename"};
    dos_fault_reset();
    clean_result = command();
    long calls[DOS_CALL_KINDS];
    for (int k = 0; k < DOS_CALL_KINDS; ++k) calls[k] = dos_fault_calls(DosCall(k));
    int points = 0;
    for (int k = 0; k < DOS_CALL_KINDS; ++k) {
        for (long n : fault_walk_points(calls[k], every_up_to)) {
            FaultPoint p{DosCall(k), n, calls[k],
                         std::string(NAMES[k]) + " call " + std::to_string(n) + " of " +
                             std::to_string(calls[k])};
            dos_fault_reset();
            dos_fault_arm(p.kind, n);
            const int r = command();
            // Disarmed before check, so that its own file calls cannot meet the fault.
            dos_fault_reset();
            ++points;
            check(p, r);
        }
    }
    return points;
}
