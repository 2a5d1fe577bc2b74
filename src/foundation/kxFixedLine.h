// 2-D segment in fixed point, given by its end points alone. Crossings are found from exact
// integer cross products of the end points: whether two segments meet is exact, and the point is
// the nearest step to the exact one.
#pragma once

#include "foundation/kxFixed.h"
#include "foundation/kxFixedVector2.h"

class kxFixedBox;
class kxLineSegment;

class kxFixedLine {
public:
    kxFixedVector2 a;
    kxFixedVector2 b;

    kxFixedLine() = default;
    kxFixedLine(const kxFixedVector2& a_, const kxFixedVector2& b_) : a(a_), b(b_) {}

    void set_points(const kxFixedVector2& a_, const kxFixedVector2& b_) {
        a = a_;
        b = b_;
    }
    void move(const kxFixedVector2& offset) { set_points(a + offset, b + offset); }

    kxLineSegment get_float_segment() const;
    kxFixedBox get_box() const;

    // Smaller x, then smaller y; b when both ends are equal.
    kxFixedVector2 get_left_point() const;
    // Larger x, then larger y; b when both ends are equal.
    kxFixedVector2 get_right_point() const;

    bool is_vertical() const { return a.x == b.x; }
    bool is_horizontal() const { return a.y == b.y; }

    // y of the line at x, interpolated between the ends (not for a vertical segment).
    kxFixed get_y_at(kxFixed x) const;
    // x of the line at y (not for a horizontal segment). A slope whose fixed quotient is +-1.000
    // (|dx| <= |dy| < 1.001 |dx|) is followed as that: a.x - slope (a.y - y).
    kxFixed get_x_at(kxFixed y) const;

    // The segments cross at a point strictly inside both; end points do not count.
    bool intersects(const kxFixedLine& o) const;
    // As intersects, writing the crossing to out (meaningful only when true).
    bool get_intersection(const kxFixedLine& o, kxFixedVector2& out) const;
    // The same with every range test inclusive, so crossings at the ends count.
    bool get_intersection_inclusive(const kxFixedLine& o, kxFixedVector2& out) const;
    // The crossing of the segments p0-p1 and q0-q1, strictly inside both or with the ends, for
    // callers that hold end points rather than lines.
    static bool get_crossing(const kxFixedVector2& p0, const kxFixedVector2& p1, const kxFixedVector2& q0,
                             const kxFixedVector2& q1, kxFixedVector2& out, bool inclusive);

    // The segment meets the inside of the box.
    bool collides_box(const kxFixedBox& box) const;
};
