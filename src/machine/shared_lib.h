// Libraries taken in only when a run needs them: the window (SDL2) brings
// in dozens of shared objects, and a headless run or an export should not
// pay for loading them. A
// table of function pointers is filled by name from the library, once, on
// first use; the library stays loaded until the process ends.
#pragma once

#include <string>

// Opens the library by its run-time name and fills count slots with the
// functions names lists. true when all were found; else false, with the
// loader's reason in error and the slots left alone.
bool shared_lib_load(const char* soname, const char* const* names, void** slots, int count, std::string& error);
