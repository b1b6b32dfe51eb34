// Preparing a drag: which records and which line ends follow the block, and
// cutting straight wires so that only the stretch between the block (or a
// pin of a part the block cuts) and the nearest junction outside it changes
// shape. Called by the Edit menu's dRag before the user moves anything; the
// menu then gathers every marked record and moves only marked points.
//
// Marks: F_SEL1 means the record's reference point (a line's first end)
// moves, F_SEL2 that a line's second end moves. While preparing, the edit
// pointer list holds every junction of the drawing; it must be open.
#pragma once

#include <cstdint>

#include "platform/gr.h"

constexpr int DRAG_CUT_PARTS = 32;  // parts and tags that pull their wires

// Marks what moves with block b and cuts the wires. Returns 0, or -109 when
// the store refused a wire piece; the drawing is then exactly as it was
// before the call (pieces removed, cut wires back, no marks left).
int16_t drag_prepare(const ClipRect& b);

// Cuts every straight wire that has exactly one end in r, or crosses r, at
// the points where it enters r and at the nearest junctions (from the
// pointer list, entries 0..junctions-1) on either side, marking the pieces
// that move or stretch; wires with ends inside r get those ends marked.
// Walks the records present when it starts. 0, or -109 when the store
// refused a piece (the pieces appended so far and the deletion stay: the
// caller undoes them).
int16_t cut_wires(const ClipRect& r, uint16_t junctions);
