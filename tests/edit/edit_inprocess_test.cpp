// Get and Attribute where only the inside shows what happened: the beep and
// the stopped macro of a refused Place, and a command that finds no scratch
// memory for its target list. The real commands run on the emulated screen
// with keys typed into the keyboard BIOS.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/typed_keys.h"
#include "edit/attribute.h"
#include "edit/get.h"
#include "model/refnum.h"
#include "library/library.h"
#include "machine/pcat/speaker.h"
#include "machine/pcat/vga.h"
#include "base/arena.h"
#include "model/store.h"
#include "platform/gr.h"
#include "platform/input.h"
#include "tools/lbmaker/lbmaker.h"
#include "view/view.h"

namespace {

// The sheet area of the screen.
std::vector<uint8_t> screen() {
    std::vector<uint8_t> px;
    for (int y = VIEW_TOP_ROW; y <= scr_max_y; ++y)
        for (int x = 0; x <= scr_max_x; ++x) px.push_back(vga_pixel(x, y));
    return px;
}

class EditInProcess : public ::testing::Test {
protected:
    void SetUp() override {
        emulated_screen_open(50);
        library_clear_all();
        store_clear();
        refnum_reset();
        std::vector<uint8_t> lib;
        std::string listing;
        ASSERT_EQ(lbmaker_compile("T.SRC", "#DEF BOX\n 2 2 1\n L1 1 -\n#DEFEND\n", lbmaker_read_dos,
                                  lib, listing),
                  LBM_OK)
            << listing;
        ASSERT_EQ(library_load_bytes(lib.data(), lib.size(), "T", 1), 0);
        view_init();
        cursor_show();
    }
    void TearDown() override {
        macro_clear_all();
        emulated_screen_close();
        library_clear_all();
        store_clear();
    }
};

TEST_F(EditInProcess, APlaceRefusedByAFullStoreBeepsStopsTheMacroAndDrawsNothing) {
    uint8_t j[SIZE_JUNCTION] = {OBJ_JUNCTION, 0, 10, 0, 10, 0};
    while (store_used + SIZE_PART <= STORE_LIMIT) ASSERT_NE(store_append(j), nullptr);
    const uint16_t used = store_used;
    // Ctrl+A places twice; the first refusal must stop it.
    ASSERT_EQ(macro_define(0, "PP"), 0);
    macro_start(0);
    const std::vector<uint8_t> before = screen();
    const uint32_t beeps = spk_beep_count();
    typed_keys_add({shift_esc()});
    EXPECT_EQ(place_part(0, 0), -2);
    EXPECT_EQ(spk_beep_count() - beeps, 1u);
    EXPECT_EQ(macro_playback_depth(), 0);
    EXPECT_EQ(store_used, used);
    EXPECT_TRUE(screen() == before) << "the preview is gone and nothing was drawn";
}

TEST_F(EditInProcess, AttributeWithoutScratchMemoryBeepsAndChangesNothing) {
    uint8_t label[SIZE_LABEL] = {OBJ_LABEL, 0};
    wr16(label + REC_X, cursor_x - 10);
    wr16(label + REC_Y, cursor_y + 5);
    to_counted("N1", label + LABEL_TEXT);
    ASSERT_NE(store_append(label), nullptr);
    uint16_t found[ATTR_TARGETS_MAX];
    ASSERT_EQ(attr_find_targets(cursor_x, cursor_y, found, ATTR_TARGETS_MAX), 1);

    ASSERT_NE(arena_alloc(arena_free_bytes()), nullptr);
    const uint32_t beeps = spk_beep_count();
    typed_keys_add({key_char('X'), esc()});
    EXPECT_EQ(attribute_menu(), 0);
    arena_release();
    EXPECT_EQ(spk_beep_count() - beeps, 1u);
    EXPECT_EQ(typed_keys_left(), 2) << "no editor opened";
    EXPECT_EQ(store_buffer[LABEL_TEXT + 2], '1');
    EXPECT_EQ(arena_depth(), 0);
}

}  // namespace
