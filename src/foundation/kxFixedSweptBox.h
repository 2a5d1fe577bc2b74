// The region a box covers while moving in a straight line between two places: both end boxes
// and the band between them, bounded by side lines that join corresponding corners. Collision
// asks it whether anything lies in the way of a whole step.
#pragma once

#include "foundation/kxFixed.h"
#include "foundation/kxFixedBox.h"
#include "foundation/kxFixedVector2.h"

class kxColor;
class kxSimpleBatcher;

class kxFixedSweptBox {
public:
    kxFixedBox upper_box;  // the end box with the smaller top
    kxFixedBox lower_box;
    kxFixedBox bounds;     // union of the two

    kxFixedSweptBox() = default;
    kxFixedSweptBox(const kxFixedBox& a, const kxFixedBox& b) { set_boxes(a, b); }

    // Equal tops keep a as the upper box.
    void set_boxes(const kxFixedBox& a, const kxFixedBox& b);
    const kxFixedBox& get_bounds() const { return bounds; }

    // x of the side lines at y, taken as whole lines
    kxFixed get_left_x_at(kxFixed y) const { return get_left_x_at(upper_box, lower_box, y); }
    kxFixed get_right_x_at(kxFixed y) const { return get_right_x_at(upper_box, lower_box, y); }

    // overlap with positive area; touching a side line does not count
    bool collides_box(const kxFixedBox& box) const;
    bool collides_segment(const kxFixedVector2& a, const kxFixedVector2& b) const;
    // Debug drawing on a line batcher: the bounds in grey, both boxes and the two side lines in
    // the colour. Defined with the shape batcher (render/kxFixedSweptBoxDraw.cpp).
    void draw(kxSimpleBatcher& batcher, const kxColor& color) const;

    // Side lines for any pair of end boxes (upper first), shared with the swept cube.
    static kxFixed get_left_x_at(const kxFixedBox& upper, const kxFixedBox& lower, kxFixed y);
    static kxFixed get_right_x_at(const kxFixedBox& upper, const kxFixedBox& lower, kxFixed y);
};
