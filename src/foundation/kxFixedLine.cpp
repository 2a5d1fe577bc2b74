#include "foundation/kxFixedLine.h"

#include "foundation/kxFixedBox.h"
#include "foundation/kxLineSegment.h"

namespace {

using wide = __int128;

// A number held to kxFixed's range instead of wrapped.
inline kxFixed held(int64_t raw) {
    return kxFixed::from_raw(raw > kxFixed::max.value ? kxFixed::max.value
                                                      : (raw < -kxFixed::max.value ? -kxFixed::max.value
                                                                                   : static_cast<int32_t>(raw)));
}

// Where the lines of p0-p1 and q0-q1 meet, from exact integer cross products of the raw values:
// with d = p1 - p0, e = q1 - q0 and f = q0 - p0, at p0 + d s / den = q0 + e u / den, where
// den = d x e, s = f x e and u = f x d. A difference takes 33 bits and a product of two 66, so
// they are 128-bit. den is made positive; 0 means parallel, collinear or a segment of no length.
struct Crossing {
    wide den, s, u;
};

inline Crossing find_crossing(const kxFixedVector2& p0, const kxFixedVector2& p1, const kxFixedVector2& q0,
                             const kxFixedVector2& q1) {
    const int64_t dx = static_cast<int64_t>(p1.x.value) - p0.x.value, dy = static_cast<int64_t>(p1.y.value) - p0.y.value;
    const int64_t ex = static_cast<int64_t>(q1.x.value) - q0.x.value, ey = static_cast<int64_t>(q1.y.value) - q0.y.value;
    const int64_t fx = static_cast<int64_t>(q0.x.value) - p0.x.value, fy = static_cast<int64_t>(q0.y.value) - p0.y.value;
    Crossing c{static_cast<wide>(dx) * ey - static_cast<wide>(dy) * ex, static_cast<wide>(fx) * ey - static_cast<wide>(fy) * ex,
               static_cast<wide>(fx) * dy - static_cast<wide>(fy) * dx};
    if (c.den < 0) {
        c.den = -c.den;
        c.s = -c.s;
        c.u = -c.u;
    }
    return c;
}

// The meeting point lies inside both segments, strictly or with their ends.
inline bool is_inside(const Crossing& c, bool inclusive) {
    if (c.den == 0) return false;
    if (inclusive) return 0 <= c.s && c.s <= c.den && 0 <= c.u && c.u <= c.den;
    return 0 < c.s && c.s < c.den && 0 < c.u && c.u < c.den;
}

// from + (to - from) s / den for 0 <= s <= den, to the nearest step (a half away from from)
inline kxFixed get_along(kxFixed from, kxFixed to, wide s, wide den) {
    const wide n = static_cast<wide>(static_cast<int64_t>(to.value) - from.value) * s;
    const wide q = n >= 0 ? (n + den / 2) / den : -((den / 2 - n) / den);
    return kxFixed::from_raw(static_cast<int32_t>(from.value + static_cast<int64_t>(q)));
}

}  // namespace

void kxFixedLine::set_points(const kxFixedVector2& a_, const kxFixedVector2& b_) {
    a = a_;
    b = b_;
    if (a.x == b.x) {
        k = kxFixed::max;
        c = kxFixed::zero;
        return;
    }
    // The fixed quotient and product, in 64 bits: a steep segment's slope and intercept are held
    // at the ends of the range rather than wrapped. The crossings do not use them.
    const int64_t dx = static_cast<int64_t>(b.x.value) - a.x.value, dy = static_cast<int64_t>(b.y.value) - a.y.value;
    k = held(dy * 1000 / dx);
    c = held(a.y.value - static_cast<int64_t>(k.value) * a.x.value / 1000);
}

kxLineSegment kxFixedLine::get_float_segment() const { return kxLineSegment(a.get_vector2(), b.get_vector2()); }

kxFixedBox kxFixedLine::get_box() const {
    const kxFixedVector2 points[2] = {a, b};
    return kxFixedBox::create_bounds(points, 2);
}

kxFixedVector2 kxFixedLine::get_left_point() const {
    if (a.x.value != b.x.value) return a.x.value < b.x.value ? a : b;
    if (a.y.value != b.y.value) return a.y.value < b.y.value ? a : b;
    return b;
}

kxFixedVector2 kxFixedLine::get_right_point() const {
    if (a.x.value != b.x.value) return a.x.value > b.x.value ? a : b;
    if (a.y.value != b.y.value) return a.y.value > b.y.value ? a : b;
    return b;
}

kxFixed kxFixedLine::get_y_at(kxFixed x) const {
    const kxFixed dx = b.x - a.x;
    if (dx.value == 0)
        return kxFixed::divide_by_zero("Error kxFixedLine::get_y_at():, divide by zero.\n", (x - a.x).value);
    // each term divided and truncated on its own
    return (x - a.x).get_mul_div(b.y, dx) + (b.x - x).get_mul_div(a.y, dx);
}

kxFixed kxFixedLine::get_x_at(kxFixed y) const {
    if (k.value == 1000 || k.value == -1000) return a.x - k * (a.y - y);
    const kxFixed dy = b.y - a.y;
    if (dy.value == 0)
        return kxFixed::divide_by_zero("Error kxFixedLine::get_x_at():, divide by zero.\n", (y - a.y).value);
    return (y - a.y).get_mul_div(b.x, dy) + (b.y - y).get_mul_div(a.x, dy);
}

bool kxFixedLine::intersects(const kxFixedLine& o) const { return is_inside(find_crossing(a, b, o.a, o.b), false); }

bool kxFixedLine::get_intersection(const kxFixedLine& o, kxFixedVector2& out) const {
    return get_crossing(a, b, o.a, o.b, out, false);
}

bool kxFixedLine::get_intersection_inclusive(const kxFixedLine& o, kxFixedVector2& out) const {
    return get_crossing(a, b, o.a, o.b, out, true);
}

bool kxFixedLine::get_crossing(const kxFixedVector2& p0, const kxFixedVector2& p1, const kxFixedVector2& q0,
                               const kxFixedVector2& q1, kxFixedVector2& out, bool inclusive) {
    const Crossing c = find_crossing(p0, p1, q0, q1);
    if (!is_inside(c, inclusive)) return false;
    out = kxFixedVector2(get_along(p0.x, p1.x, c.s, c.den), get_along(p0.y, p1.y, c.s, c.den));
    return true;
}

bool kxFixedLine::collides_box(const kxFixedBox& box) const {
    if (!get_box().collides(box)) return false;
    if (is_vertical() || is_horizontal()) return true;
    const kxFixedVector2& upper = a.y.value < b.y.value ? a : b;
    const kxFixedVector2& lower = a.y.value < b.y.value ? b : a;
    // Where x grows with y the line is leftmost at the box's top row, else at its bottom row.
    const bool x_grows_with_y = upper.x.value < lower.x.value;
    const kxFixed y1 = x_grows_with_y ? box.top_left.y : box.bottom_right.y;
    const kxFixed y2 = x_grows_with_y ? box.bottom_right.y : box.top_left.y;
    if (get_x_at(y1).value >= box.bottom_right.x.value) return false;
    return box.top_left.x.value < get_x_at(y2).value;
}
