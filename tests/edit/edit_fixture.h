// Shared set-up of the Edit menu tests: the data-file tests' fixture with a
// small part library, records put straight into the store, the store read
// back as plain values, and the check that the screen equals a fresh redraw.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "../files/files_fixture.h"
#include "../support/records.h"
#include "platform/gr.h"

// A live line as (type, x, y, x2, y2); points of other records as (type, x, y, 0, 0).
using Obj = std::tuple<int, int, int, int, int>;

// The live records in store order (or sorted), as Obj values.
std::vector<Obj> live_objects(bool sorted = true);
// Records of the store, deleted ones included, that carry F_SEL1 or F_SEL2.
int marked_records();
// True when the sheet area on screen equals a fresh redraw of the store.
bool screen_is_fresh_redraw();
// Appends a record and returns its address.
uint8_t* put(const Bytes& rec);
// Fills the store with far-away junctions and one comment until store_used
// is exactly `used`.
void fill_store_to(uint16_t used);

class EditTest : public FilesTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Types keys, then runs the Edit menu with the cursor at (x, y).
    int edit(int x, int y, const std::vector<TypedKey>& keys);
};

// One-pin-each-side resistor "R" (2 x 1 grid units) of the test library.
extern const char* const EDIT_LIB_SRC;
