// kw2kicad's writers: the drawing in the store, with the loaded libraries,
// as a KiCad 6 schematic (".kicad_sch", every symbol it places embedded in
// its lib_symbols), and one loaded library as a KiCad symbol library
// (".kicad_sym"). Both are S-expressions; the texts are UTF-8.
//
// The mapping, in short (kw2kicad(1) has it in full):
//   - 10 dots, the grid step, are 50 mil: 1 dot = 0.127 mm, so every pin
//     end lies on KiCad's 1.27 mm connection grid. The sheet keeps a margin
//     of 100 dots inside KiCad's page on every side.
//   - A library part is a symbol whose origin is the reference point of a
//     placed part (the body's bottom-right corner): its body is the pattern
//     as filled rectangles, one per run of set dots (runs repeated on the
//     rows below are one rectangle), or the box when it has none; its pins
//     are 10 dots long, with number, name (overbars as ~{...}), side and
//     mark (bubble "inverted", clock "clock"). Pins whose number the part
//     hides are hidden pins that connect where they end, as here.
//   - Devices of a package are units 1, 2, ... (A, B, ...), the alternate
//     form (the same name with a trailing "I") KiCad's De Morgan form.
//   - A part whose reference prefix is "-" is a power symbol: its pins are
//     hidden power inputs named by its value, so KiCad names the net as the
//     value does here.
//   - Wires, buses, junctions and entries keep their points; labels are
//     local labels at their anchor, except a label whose name a tag or a
//     power symbol also carries (one net here; local and global names are
//     two nets in KiCad), which is a global label; tags are global labels
//     at each end of the frame that touches a wire; comments are texts, dash
//     lines dashed graphic lines.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// KiCad lengths are written in millimetres; here they are counted in tenths
// of a micrometre, so that half a dot (63.5 um) is whole.
constexpr long KICAD_DOT = 1270;          // one dot
constexpr int KICAD_MARGIN_DOTS = 100;    // the sheet's offset inside the page

// A length in tenths of a micrometre as KiCad writes millimetres: no
// trailing zeros, "-" for negatives ("12.7", "-0.0635", "0").
std::string kicad_mm(long units);

// The orientation byte of a part (quarter turns clockwise, then mirrored
// left-right) as KiCad places a symbol: a counter-clockwise angle and
// whether the symbol is mirrored about its vertical axis, "(mirror y)".
struct KicadOrientation {
    int angle;
    bool mirror;
};
KicadOrientation kicad_orientation(uint8_t orient);

// Where KiCad's symbol origin lies from a placed part's reference point. A
// part here is turned and mirrored and then moved so that its body's
// bottom-right corner is the reference point again; KiCad turns a symbol
// about its origin, which is the unturned body's bottom-right corner.
struct KicadPoint {
    int x, y;  // sheet dots
};
KicadPoint kicad_symbol_origin(uint8_t orient, int body_x, int body_y);

// The justification of a placed part's value and reference fields that
// KiCad shows as text starting at the point and reading to the right, as the
// editor shows them in every orientation.
const char* kicad_field_justify(uint8_t orient);

// A bus's name as KiCad writes a range: "D[0:3]" becomes "D[0..3]"; other
// names stay.
std::string kicad_bus_name(const std::string& name);

// The shape of a global label for a tag's frame shape 0..3, the label
// standing at the frame's left end (at_right false) or right end: both ends
// square "passive", both pointed "bidirectional"; the end at the label's
// point pointed (towards the wire) "input", the other end pointed "output".
const char* kicad_tag_shape(int shape, bool at_right);

// KiCad's paper for a sheet size code 0..4: the smallest ISO size that holds
// the sheet with its margin ("A5", "A4", "A3"); other codes as code 2.
const char* kicad_paper(int sheet_code);

// The schematic of the live records of the store. sheet_code is the data
// file's sheet size, title the drawing's name for the title block.
std::string kicad_schematic(int sheet_code, const std::string& title);

// The loaded library in slot as a symbol library: one symbol per part name,
// an alternate form folded into its base part as De Morgan form. Empty when
// the slot holds none.
std::string kicad_symbol_library(int slot);

// True when text is one or more balanced S-expressions: parentheses
// outside quoted strings pair up and every string is closed (a backslash
// escapes the next character inside one).
bool kicad_sexpr_balanced(std::string_view text);
