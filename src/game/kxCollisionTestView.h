// Start-up self-test of the fixed-point geometry: a box swept along a step against a segment,
// and two segments against each other, on hard-wired shapes. It prints its results and fits a
// debug view around the shapes; nothing in the game draws it.
#pragma once

#include "foundation/kxFixedBox.h"
#include "foundation/kxFixedIsoBox.h"
#include "foundation/kxFixedLine.h"
#include "foundation/kxFixedSweptBox.h"
#include "foundation/kxPair.h"
#include "foundation/kxRect.h"
#include "render/kxSimpleBatcher.h"

class kxCollisionTestView {
public:
    static const int max_boxes = 8;
    static const int max_iso_boxes = 8;
    static const int max_swept_boxes = 8;
    static const int max_lines = 64;

    kxCollisionTestView() = default;

    // Prints "view size: (w, h)", the two boxes, "collides? N" and "second test: N".
    void init(const kxPair& window_size);
    // The shapes' bounds grown by a quarter and widened to the window's aspect ratio.
    void fit_view(const kxPair& window_size);

    int get_swept_box_count() const { return swept_box_count; }
    const kxRect& get_view() const { return view; }

private:
    kxFixedBox boxes[max_boxes];
    int box_count = 0;
    kxFixedIsoBox iso_boxes[max_iso_boxes];
    int iso_box_count = 0;
    kxFixedSweptBox swept_boxes[max_swept_boxes];
    int swept_box_count = 0;
    kxFixedLine lines[max_lines];
    int line_count = 0;
    kxSimpleBatcher batcher;
    kxRect view;
};
