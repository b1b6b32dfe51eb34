// The scratch arena: a bump pointer over one block with a stack of piece
// sizes. The top is kept as an offset into the block.
#include "base/arena.h"
#include "machine/result_codes.h"

#include <memory>
#include <new>

namespace {

std::unique_ptr<uint8_t[]> arena_block;
uint16_t arena_top = 0;    // offset of the next free byte
uint16_t arena_free = 0;   // bytes left
int16_t arena_count = 0;   // pieces handed out ("depth")
uint16_t arena_sizes[ARENA_PIECES];

}  // namespace

int16_t arena_init() {
    if (!arena_block) {
        arena_block.reset(new (std::nothrow) uint8_t[ARENA_SIZE]);
        if (!arena_block) return 1;
    }
    arena_top = 0;
    arena_free = ARENA_SIZE;
    arena_count = 0;
    return 0;
}

uint8_t* arena_alloc(uint16_t n) {
    if (!arena_block && arena_init() != 0) return nullptr;
    if (n > arena_free || arena_count >= ARENA_PIECES) return nullptr;
    uint8_t* p = arena_block.get() + arena_top;
    arena_sizes[arena_count] = n;
    ++arena_count;
    arena_top = uint16_t(arena_top + n);
    arena_free = uint16_t(arena_free - n);
    return p;
}

int16_t arena_release() {
    if (arena_count == 0) return RESULT_NOTHING_TO_RELEASE;
    --arena_count;
    arena_free = uint16_t(arena_free + arena_sizes[arena_count]);
    arena_top = uint16_t(arena_top - arena_sizes[arena_count]);
    return 0;
}

uint16_t arena_free_bytes() { return arena_block ? arena_free : ARENA_SIZE; }

int16_t arena_depth() { return arena_count; }
