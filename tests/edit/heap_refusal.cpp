#include "heap_refusal.h"

namespace {
std::size_t refused_size = 0;  // 0: every request is served
}

void heap_refuse_next(std::size_t n) { refused_size = n; }

// The linker sends every malloc of the program's own objects here.
extern "C" void* __real_malloc(std::size_t n);
extern "C" void* __wrap_malloc(std::size_t n) {
    if (refused_size != 0 && n == refused_size) {
        refused_size = 0;
        return nullptr;
    }
    return __real_malloc(n);
}
