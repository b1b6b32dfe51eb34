// A heap with no room for one request: the next malloc of exactly n bytes
// made by the code under test returns null, once, as a full heap would.
// For the commands that take their working memory from the heap (the Edit
// menu's pointer list); the test program is linked with --wrap=malloc.
#pragma once

#include <cstddef>

void heap_refuse_next(std::size_t n);
