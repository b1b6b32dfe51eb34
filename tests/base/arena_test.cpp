// Scratch arena: piece and byte limits, last-in first-out release.
#include <gtest/gtest.h>

#include "base/arena.h"

namespace {

// Every test starts from a newly initialised arena, because the arena is shared state behind free
// functions and the tests check exact depths and byte counts. A failed init in SetUp keeps the
// test body from running.
class ArenaTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(arena_init(), 0); }
};

TEST_F(ArenaTest, EightyPiecesAtMost) {
    uint8_t* first = arena_alloc(1);
    ASSERT_NE(first, nullptr);
    // Starts at 1 because first is already piece 0; piece i of one byte must then lie at first +
    // i.
    for (int i = 1; i < ARENA_PIECES; ++i) {
        uint8_t* p = arena_alloc(1);
        ASSERT_EQ(p, first + i) << "pieces are handed out back to back";
    }
    EXPECT_EQ(arena_alloc(1), nullptr) << "81st piece although bytes are free";
    EXPECT_EQ(arena_depth(), 80);
    EXPECT_EQ(arena_free_bytes(), ARENA_SIZE - 80);
    EXPECT_EQ(arena_release(), 0);
    // One release makes room again, so the limit counts the pieces held now, not all those ever
    // handed out.
    EXPECT_NE(arena_alloc(1), nullptr);
}

TEST_F(ArenaTest, ExactlyTheFreeBytesFitOneMoreDoesNot) {
    ASSERT_NE(arena_alloc(1000), nullptr);
    EXPECT_EQ(arena_alloc(ARENA_SIZE - 1000 + 1), nullptr);
    // The refused request must not use up a piece.
    EXPECT_EQ(arena_depth(), 1);
    uint8_t* rest = arena_alloc(ARENA_SIZE - 1000);
    ASSERT_NE(rest, nullptr);
    rest[ARENA_SIZE - 1000 - 1] = 0x5A;  // last byte of the block is usable
    EXPECT_EQ(arena_free_bytes(), 0);
    EXPECT_NE(arena_alloc(0), nullptr) << "an empty piece still fits";
    EXPECT_EQ(arena_alloc(1), nullptr);
}

TEST_F(ArenaTest, ReleaseIsLastInFirstOutAndEmptyGivesMinus100) {
    // Releasing with nothing held must also leave the free byte count as it was.
    EXPECT_EQ(arena_release(), -100);
    EXPECT_EQ(arena_free_bytes(), ARENA_SIZE);
    uint8_t* a = arena_alloc(100);
    uint8_t* b = arena_alloc(30);
    ASSERT_EQ(b, a + 100);
    EXPECT_EQ(arena_release(), 0);  // gives back b
    EXPECT_EQ(arena_free_bytes(), ARENA_SIZE - 100);
    EXPECT_EQ(arena_alloc(7), b) << "the top came back to where b started";
    EXPECT_EQ(arena_release(), 0);
    EXPECT_EQ(arena_release(), 0);
    EXPECT_EQ(arena_release(), -100);
    EXPECT_EQ(arena_depth(), 0);
    EXPECT_EQ(arena_free_bytes(), ARENA_SIZE);
}

TEST_F(ArenaTest, ThreeNestedListsFitWithMacrosAFourthDoesNot) {
    ASSERT_NE(arena_alloc(2000), nullptr);  // key-macro texts, kept for the run
    for (int i = 0; i < 3; ++i) ASSERT_NE(arena_alloc(20000), nullptr) << i;
    // 2000 + 3 * 20000 = 62000 bytes are held; a fourth list would need 82000. With four pieces
    // out, bytes are the limit here, not the piece count.
    EXPECT_EQ(arena_alloc(20000), nullptr);
}

}  // namespace
