// The scratch arena: one 65520-byte block handed out strictly last-in
// first-out in at most 80 pieces. Short-lived working memory comes from here
// (the screen saved under a pop-up list, a turned part symbol, file lists,
// the Attribute menu's targets) together with the key-macro texts of the
// configuration file, which are taken at start-up and never given back.
// Callers release in the reverse order of obtaining; there is no release by
// address.
#pragma once

#include <cstdint>

#include "machine/result_codes.h"

constexpr uint16_t ARENA_SIZE = 65520;
constexpr int ARENA_PIECES = 80;

// Obtains the block (once) and empties the arena. Returns 0, or 1 when the
// heap cannot supply it. arena_alloc obtains the block itself when this was
// not called, so a missing start-up call costs nothing but the check.
int16_t arena_init();

// n bytes at the top of the arena, not cleared and not aligned; nullptr when
// fewer than n bytes are free or 80 pieces are already out.
uint8_t* arena_alloc(uint16_t n);

// Gives back the most recently obtained piece: 0, or -100 (and no change)
// when nothing is out.
int16_t arena_release();

// Bytes still free, and pieces handed out.
uint16_t arena_free_bytes();
int16_t arena_depth();
