/*
 * Builds the drawings the Edit menu tests start from and reads the results back. put() appends raw
 * records to the global store, edit() redraws so that the screen matches them, queues the keys and
 * only then runs the menu, and live_objects() and marked_records() inspect the same store
 * afterwards. SetUp() loads the part library on top of the base fixture, and TearDown() closes the
 * pointer list before the base is torn down.
 */
#include "edit_fixture.h"

#include <algorithm>
#include <cstring>

#include "edit/edit_select.h"
#include "machine/pcat/vga.h"
#include "model/store.h"
#include "view/draw.h"
#include "view/view.h"
#include "edit/edit_menu.h"

const char* const EDIT_LIB_SRC =
    "#DEF R\n"
    "2 1 1\n"
    "REF R\n"
    "L0 1 -\n"
    "R0 2 -\n"
    "#DEFEND\n";

std::vector<Obj> live_objects(bool sorted) {
    std::vector<Obj> out;
    store_for_each([&](const uint8_t* r) {
        if (is_line_record(r))
            out.emplace_back(rec_type(r), rec_x(r), rec_y(r), rec_x2(r), rec_y2(r));
        else
            out.emplace_back(rec_type(r), rec_x(r), rec_y(r), 0, 0);
    });
    if (sorted) std::sort(out.begin(), out.end());
    return out;
}

int marked_records() {
    int n = 0;
    // Steps by record size instead of using store_for_each, which passes over deleted records.
    uint16_t off = 0;
    for (uint16_t i = 0; i < store_count; ++i) {
        const uint8_t* r = store_buffer + off;
        n += (rec_flags(r) & (F_SEL1 | F_SEL2)) != 0;
        off = uint16_t(off + record_size(r));
    }
    return n;
}

namespace {
std::vector<uint8_t> sheet_pixels() {
    std::vector<uint8_t> px;
    for (int y = VIEW_TOP_ROW; y <= scr_max_y; ++y)
        for (int x = 0; x <= scr_max_x; ++x) px.push_back(vga_pixel(x, y));
    return px;
}
}  // namespace

bool screen_is_fresh_redraw() {
    // The cursor is hidden for both samples, so it cannot count as a difference, and comes back
    // only if it was showing.
    const bool shown = cursor_hide() == 0;
    const std::vector<uint8_t> before = sheet_pixels();
    redraw_all();
    const std::vector<uint8_t> after = sheet_pixels();
    if (shown) cursor_show();
    return before == after;
}

uint8_t* put(const Bytes& rec) {
    uint8_t* p = store_append(rec.data());
    EXPECT_NE(p, nullptr);
    return p;
}

void fill_store_to(uint16_t used) {
    const Bytes j = rec_point(OBJ_JUNCTION, 0, 1500, 1100);
    while (store_used + SIZE_COMMENT_MAX < used) put(j);
    // The last stretch is one comment of exactly the size left.
    const int rest = used - store_used;
    // The loop leaves at most SIZE_COMMENT_MAX bytes, so one comment can fill the rest.
    if (rest >= SIZE_COMMENT_BASE) put(rec_comment(1500, 1100, std::string(size_t(rest - SIZE_COMMENT_BASE), 'F')));
    ASSERT_EQ(store_used, used);
}

void EditTest::SetUp() {
    FilesTest::SetUp();
    load_library("test", EDIT_LIB_SRC);
}

void EditTest::TearDown() {
    edit_list_close();
    FilesTest::TearDown();
}

int EditTest::edit(int x, int y, const std::vector<TypedKey>& keys) {
    // The store was filled behind the screen's back: show it first, as a
    // loaded drawing would be shown.
    redraw_all();
    cursor_to(x, y);
    type(keys);
    return edit_menu();
}
