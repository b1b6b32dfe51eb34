// The SheetSize list: the current size cannot be chosen; a new one resizes
// the sheet, recentres the cursor and marks the drawing changed.
#include "base/settings.h"
#include "model/store.h"
#include "../support/ui_fixture.h"
#include "view/view.h"
#include "edit/zoom_menu.h"

namespace {

using SheetSize = UiTest;

TEST_F(SheetSize, CurrentSizeIsDisabledAndAChoiceResizes) {
    view_init();
    data_modified = false;
    cursor_to(900, 700);
    // Down twice lands on the current size (2): Enter there does nothing.
    type({peek([] {
              EXPECT_TRUE(text_at(0, 0, "SheetSize", 15));
              EXPECT_TRUE(text_at(0, 10, "current", 15));
              EXPECT_TRUE(text_at(72, 10, "1600 X 1200", 15));
              EXPECT_TRUE(text_at(12, 35, "1000 X  750", 15));  // row 0 is under the bar
              EXPECT_TRUE(text_at(12, 45, "1600 X 1200", 9)) << "current size disabled";
          }),
          key(KK_DOWN), key(KK_DOWN), key(KK_ENTER), key(KK_DOWN), key(KK_ENTER)});
    EXPECT_EQ(sheet_size_menu(), -1);
    EXPECT_FALSE(ran_dry());
    EXPECT_EQ(SHEET, 3);
    EXPECT_EQ(sheet_max_x, 1999);
    EXPECT_EQ(sheet_max_y, 1499);
    EXPECT_TRUE(data_modified);
    EXPECT_EQ(cursor_x, 320);
    EXPECT_EQ(cursor_y, 230);
    EXPECT_EQ(cursor_max_x, 1990);

    data_modified = false;
    type({key(KK_ESC, KBD_LSHIFT)});
    EXPECT_EQ(sheet_size_menu(), -2);
    EXPECT_EQ(SHEET, 3);
    EXPECT_FALSE(data_modified);
}

}  // namespace
