// Float 2-D segment: the twin of kxFixedLine used to clip debug lines to a view rectangle.
#pragma once

#include "foundation/kxVector2.h"

class kxRect;

class kxLineSegment {
public:
    kxVector2 a;
    kxVector2 b;

    kxLineSegment() = default;
    kxLineSegment(const kxVector2& a_, const kxVector2& b_) : a(a_), b(b_) {}

    kxVector2 get_a_point() const { return a; }
    kxVector2 get_b_point() const { return b; }

    // Points where the segment crosses the rectangle's border, in the order found; at most two
    // are stored in out. Returns the number found (more than two only through rounding).
    int get_rect_collisions(const kxRect& rect, kxVector2* out) const;
};
