// Shared pieces of the view tests: a freshly opened 640 x 480 screen with the
// default view, screen snapshots compared pixel by pixel, record builders
// and a small part library assembled byte by byte.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "../support/module_reset.h"
#include "../support/records.h"
#include "base/settings.h"
#include "library/library.h"
#include "machine/pcat/vga.h"
#include "base/arena.h"
#include "model/store.h"
#include "platform/font.h"
#include "platform/gr.h"
#include "view/draw.h"
#include "view/view.h"

namespace viewtest {

// ---- screen snapshots ----------------------------------------------------------
struct Screen {
    // Pixels lie row by row without padding, so px holds w * h bytes and pixel (x, y) is at y * w
    // + x. With w = 640, pixel (5, 2) is byte 1285.
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    // There is no range check here, unlike in set, so the caller must keep x and y inside the
    // snapshot.
    uint8_t at(int x, int y) const { return px[size_t(y) * size_t(w) + size_t(x)]; }
    void set(int x, int y, uint8_t c) {
        // A point outside the snapshot is dropped, so a test can plot a shape that hangs over the
        // screen edge.
        if (x >= 0 && y >= 0 && x < w && y < h) px[size_t(y) * size_t(w) + size_t(x)] = c;
    }
};

// Copies whatever is on the screen at this moment, a shown cursor arrow included. The row stride
// passed on is the width, which is what keeps px free of padding.
inline Screen grab() {
    Screen s;
    s.w = vga_width();
    s.h = vga_height();
    s.px.resize(size_t(s.w) * size_t(s.h));
    vga_to_index8(s.px.data(), size_t(s.w));
    return s;
}

// Compares two snapshots; on a difference reports how many pixels differ and
// the first few with both colours.
inline ::testing::AssertionResult same_screen(const Screen& want, const Screen& got) {
    // Must come before the loops: they run over the size of got and read both snapshots through
    // the unchecked at.
    if (want.w != got.w || want.h != got.h) return ::testing::AssertionFailure() << "size differs";
    int bad = 0;
    std::string first;
    for (int y = 0; y < got.h; ++y)
        for (int x = 0; x < got.w; ++x)
            if (want.at(x, y) != got.at(x, y)) {
                // Only the first 8 differences are spelled out, while bad goes on counting all of
                // them.
                if (bad < 8)
                    first += " (" + std::to_string(x) + "," + std::to_string(y) + ") want " +
                             std::to_string(want.at(x, y)) + " got " + std::to_string(got.at(x, y));
                ++bad;
            }
    if (bad == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << bad << " pixels differ:" << first;
}

// Pixels that are not colour 0 inside a screen rectangle.
inline int ink_in(const Screen& s, int x1, int y1, int x2, int y2) {
    // Both corners belong to the rectangle, so 0,120 to 639,120 tests 640 pixels. It must lie
    // wholly inside the snapshot, and swapped corners give 0.
    int n = 0;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            if (s.at(x, y) != 0) ++n;
    return n;
}

// ---- records ------------------------------------------------------------------------
// The view tests' argument order over the shared builders; lines get the
// direction bits store_append gives them, parts their rectangles.
inline Bytes make_line(uint8_t type, int x1, int y1, int x2, int y2, uint8_t flags = 0) {
    return rec_line_stored(type, flags, x1, y1, x2, y2);
}
inline Bytes make_point(uint8_t type, int x, int y, uint8_t flags = 0) { return rec_point(type, flags, x, y); }
inline Bytes make_text(uint8_t type, int x, int y, const char* text, uint8_t flags = 0) {
    return rec_text(type, flags, x, y, text);
}
inline Bytes make_comment(int x, int y, const char* text, uint8_t font) { return rec_comment(x, y, text, font); }
inline Bytes make_part(int slot, int index, int x, int y, uint8_t orient, const char* value = "", const char* ref = "") {
    Bytes r = rec_part_slot(slot, index, x, y, value, ref, 0, orient);
    part_extent(r.data());
    return r;
}

// ---- a small library ---------------------------------------------------------------
struct PinSpec {
    // Bits 8 and 9 select the side, from which build_library works out the side flags of the part.
    uint16_t word;
    std::string name;  // empty: no name; bytes may carry bit 7
    uint16_t number;   // pin-number word of device 1
};
struct PartSpec {
    std::string name;
    uint8_t x, y;
    uint16_t pattern;  // LIB_NO_PATTERN or 0
    std::vector<PinSpec> pins;
};

// One pattern of gx by gy grid units whose full-scale dots are dot(i, j);
// the half and fifth images follow by the OR rule of the format.
struct PatternSpec {
    // One grid unit is 10 dots plus a shared closing edge: gx = 2 gives images 21, 11 and 5 dots
    // wide at the three scales.
    int gx, gy;
    std::function<bool(int, int)> dot;
};

// Packs the dots at one bit each, leftmost in the high bit, after a four-byte width and height.
// Rows are padded to whole bytes: with w = 21 a row takes 3, so dot (10, 1) is bit 0x20 of byte 4
// + 3 + 1 = 8.
inline std::vector<uint8_t> image_bytes(int w, int h, const std::function<bool(int, int)>& dot) {
    std::vector<uint8_t> img(size_t(lib_image_size(unsigned(w), unsigned(h))), 0);
    lib_put16(&img[0], unsigned(w));
    lib_put16(&img[2], unsigned(h));
    const int rb = (w + 7) / 8;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            if (dot(i, j)) img[4 + size_t(j * rb + i / 8)] |= uint8_t(0x80 >> (i % 8));
    return img;
}

inline std::function<bool(int, int)> scaled(const PatternSpec& p, int s) {
    const int fw = 10 * p.gx + 1, fh = 10 * p.gy + 1;
    auto dot = p.dot;
    // A reduced dot is set if any dot of its s by s block is. The last block is cut at the image
    // edge: for gx = 1 and s = 2, column 5 covers only dot 10 of 0 to 10. Everything is captured
    // by value, so the function does not depend on p staying alive.
    return [=](int i, int j) {
        for (int b = s * j; b < s * j + s && b < fh; ++b)
            for (int a = s * i; a < s * i + s && a < fw; ++a)
                if (dot(a, b)) return true;
        return false;
    };
}

// Library of the given parts (names in ascending order, one device each)
// with at most one pattern.
inline std::vector<uint8_t> build_library(const std::vector<PartSpec>& parts,
                                          const std::vector<PatternSpec>& patterns) {
    // Strings are referred to by their 16-bit offset from the start of the pool, so the pool may
    // keep growing while the other sections are built.
    std::vector<uint8_t> pool;
    auto add_z = [&](const std::string& s) {
        uint16_t at = uint16_t(pool.size());
        pool.insert(pool.end(), s.begin(), s.end());
        pool.push_back(0);
        return at;
    };
    auto add_counted = [&](const std::string& s) {
        uint16_t at = uint16_t(pool.size());
        pool.push_back(uint8_t(s.size()));
        pool.insert(pool.end(), s.begin(), s.end());
        return at;
    };
    const uint16_t ref_u = add_z("U");
    std::vector<uint16_t> pattern_name;
    for (size_t k = 0; k < patterns.size(); ++k) pattern_name.push_back(add_z("P" + std::to_string(k)));

    const size_t n = parts.size();
    // A name entry takes four bytes, of which only the first two are filled, with the offset of
    // the name; the rest stay 0.
    std::vector<uint8_t> names(4 * n, 0), index(2 * n, 0), defs;
    for (size_t i = 0; i < n; ++i) {
        const PartSpec& p = parts[i];
        lib_put16(&names[4 * i], add_z(p.name));
        // Taken before the definition is appended, so it is where this part begins within defs. A
        // part with 2 pins takes 12 + 2 * 6 = 24 bytes, which puts the next one at 24.
        lib_put16(&index[2 * i], unsigned(defs.size()));
        uint16_t sides = 0;
        // Sides 0 to 3 map to 0x8000, 0x4000, 0x2000 and 0x1000. Several pins on one side set the
        // same bit.
        for (const PinSpec& pin : p.pins) sides |= uint16_t(0x8000 >> ((pin.word >> 8) & 3));
        std::vector<uint8_t> d(12, 0);
        d[0] = p.x;
        d[1] = p.y;
        d[2] = 1;
        lib_put16(&d[6], ref_u);
        lib_put16(&d[8], p.pattern);
        // The side flags share this word with the pin count, so the count must stay below 0x1000.
        // Two pins on sides 0 and 2 give 0xA002.
        lib_put16(&d[10], unsigned(sides | p.pins.size()));
        for (const PinSpec& pin : p.pins) {
            uint8_t row[6];
            lib_put16(row, pin.word);
            lib_put16(row + 2, pin.name.empty() ? LIB_NO_NAME : add_counted(pin.name));
            lib_put16(row + 4, pin.number);
            d.insert(d.end(), row, row + 6);
        }
        defs.insert(defs.end(), d.begin(), d.end());
    }
    std::vector<uint8_t> table, pnames, images;
    for (size_t k = 0; k < patterns.size(); ++k) {
        const PatternSpec& p = patterns[k];
        uint8_t e[6];
        const int dims[3][2] = {{10 * p.gx + 1, 10 * p.gy + 1}, {5 * p.gx + 1, 5 * p.gy + 1},
                                {2 * p.gx + 1, 2 * p.gy + 1}};
        // Goes with dims entry by entry: the image reduced by 2 has 5 dots per grid unit, the one
        // reduced by 5 has 2.
        const int scale[3] = {1, 2, 5};
        for (int z = 0; z < 3; ++z) {
            // The offset counts from the start of the images section and is noted before the image
            // is appended.
            lib_put16(e + 2 * z, unsigned(images.size()));
            auto img = image_bytes(dims[z][0], dims[z][1], scaled(p, scale[z]));
            images.insert(images.end(), img.begin(), img.end());
        }
        table.insert(table.end(), e, e + 6);
        uint8_t pn[2];
        lib_put16(pn, pattern_name[k]);
        pnames.insert(pnames.end(), pn, pn + 2);
    }
    std::vector<uint8_t> lib(LIB_HEADER_SIZE, 0);
    std::memcpy(&lib[0], LIB_MAGIC, LIB_MAGIC_SIZE);
    lib_put16(&lib[LIBH_COUNT], unsigned(n));
    // Running offset of the sections from the start of the library. The additions must follow the
    // order in which the sections are joined below; with 2 parts, index starts 8 bytes after names
    // and defs 4 bytes after index.
    size_t at = LIB_HEADER_SIZE;
    lib_put16(&lib[LIBH_NAMES], unsigned(at));
    at += names.size();
    lib_put16(&lib[LIBH_INDEX], unsigned(at));
    at += index.size();
    lib_put16(&lib[LIBH_DEFS], unsigned(at));
    at += defs.size();
    lib_put16(&lib[LIBH_PATTERNS], unsigned(at));
    // The pattern names follow directly after the table and get no header offset of their own.
    at += table.size() + pnames.size();
    lib_put16(&lib[LIBH_IMAGES], unsigned(at));
    at += images.size();
    lib_put16(&lib[LIBH_POOL], unsigned(at));
    for (auto* sec : {&names, &index, &defs, &table, &pnames, &images, &pool})
        lib.insert(lib.end(), sec->begin(), sec->end());
    return lib;
}

// ---- fixture ------------------------------------------------------------------------
class ViewTest : public ::testing::Test {
protected:
    // The view state lives in globals that outlast a test, so a new fixture object alone would not
    // give a fresh start; the reset therefore comes before the screen is opened and the view set
    // up.
    void SetUp() override {
        editor_modules_reset();
        svga_requested = false;
        gr_open();
        cursor_forget();
        view_init();
    }
    void TearDown() override {
        // The call itself does the work; the loop repeats it until it returns something other than
        // 0.
        while (arena_release() == 0) {
        }
        library_clear_all();
    }

    // The screen after redraw_all with what the store holds now.
    Screen redrawn() {
        // This draws on the real screen, so a test that compares the earlier picture with a redraw
        // has to grab that picture first.
        redraw_all();
        return grab();
    }
};

}  // namespace viewtest
