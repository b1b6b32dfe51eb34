/*
 * Looks up a whole table of names with dlopen and dlsym before handing out any pointer, and
 * SharedLibOnce::open keeps the outcome.
 */
#include "machine/shared_lib.h"

#include <dlfcn.h>

#include <vector>

bool shared_lib_load(const char* soname, const char* const* names, void** slots, int count, std::string& error) {
    void* lib = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        const char* why = dlerror();
        error = why ? why : soname;
        return false;
    }
    // Addresses gather here first, so a name missing halfway leaves slots untouched.
    std::vector<void*> found(count);
    for (int i = 0; i < count; ++i) {
        found[i] = dlsym(lib, names[i]);
        if (!found[i]) {
            error = std::string(soname) + ": no " + names[i];
            dlclose(lib);
            return false;
        }
    }
    for (int i = 0; i < count; ++i) slots[i] = found[i];
    return true;
}

bool SharedLibOnce::open(const char* soname, const char* const* names, void** slots, int count) {
    // 1 means loaded, -1 failed, with the reason in missing_.
    state_ = shared_lib_load(soname, names, slots, count, missing_) ? 1 : -1;
    return state_ > 0;
}
