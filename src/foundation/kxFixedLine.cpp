#include "foundation/kxFixedLine.h"

#include "foundation/kxFixedBox.h"
#include "foundation/kxLineSegment.h"

namespace {

using wide = __int128;

// Where the lines of p0-p1 and q0-q1 meet, from exact integer cross products of the raw values:
// with d = p1 - p0, e = q1 - q0 and f = q0 - p0, at p0 + d s / den = q0 + e u / den, where
// den = d x e, s = f x e and u = f x d. The meeting point lies inside both segments when s and u
// lie between 0 and den (strictly, or with the ends); den = 0 means parallel, collinear or a
// segment of no length, and no crossing. T is the type of the products.
struct Differences {
    int64_t dx, dy, ex, ey, fx, fy;

    Differences(const kxFixedVector2& p0, const kxFixedVector2& p1, const kxFixedVector2& q0, const kxFixedVector2& q1)
        : dx(static_cast<int64_t>(p1.x.value) - p0.x.value), dy(static_cast<int64_t>(p1.y.value) - p0.y.value),
          ex(static_cast<int64_t>(q1.x.value) - q0.x.value), ey(static_cast<int64_t>(q1.y.value) - q0.y.value),
          fx(static_cast<int64_t>(q0.x.value) - p0.x.value), fy(static_cast<int64_t>(q0.y.value) - p0.y.value) {}

    // Every difference within 32 signed bits, so that the products and their differences fit 64
    // bits; a difference takes up to 33 bits and a product of two 66, which 128 bits hold.
    bool are_short() const {
        const uint64_t half = uint64_t(1) << 31;
        return ((static_cast<uint64_t>(dx) + half) | (static_cast<uint64_t>(dy) + half) | (static_cast<uint64_t>(ex) + half) |
                (static_cast<uint64_t>(ey) + half) | (static_cast<uint64_t>(fx) + half) | (static_cast<uint64_t>(fy) + half)) >>
                   32 ==
               0;
    }

    // s and den of a crossing inside both segments, den > 0; false when there is none.
    template <typename T>
    bool find(bool inclusive, T& s, T& den) const {
        den = static_cast<T>(dx) * ey - static_cast<T>(dy) * ex;
        if (den == 0) return false;
        s = static_cast<T>(fx) * ey - static_cast<T>(fy) * ex;
        T u = static_cast<T>(fx) * dy - static_cast<T>(fy) * dx;
        if (den < 0) {
            den = -den;
            s = -s;
            u = -u;
        }
        if (inclusive) return 0 <= s && s <= den && 0 <= u && u <= den;
        return 0 < s && s < den && 0 < u && u < den;
    }

    template <typename T>
    bool find(bool inclusive) const {
        T s, den;
        return find(inclusive, s, den);
    }
};

// The closed boxes of the two segments meet: every crossing lies in both, and most pairs of
// segments are told apart here, before any product.
inline bool boxes_meet(const kxFixedVector2& p0, const kxFixedVector2& p1, const kxFixedVector2& q0,
                       const kxFixedVector2& q1) {
    auto meet = [](int32_t a0, int32_t a1, int32_t b0, int32_t b1) {
        const int32_t alo = a0 < a1 ? a0 : a1, ahi = a0 < a1 ? a1 : a0;
        const int32_t blo = b0 < b1 ? b0 : b1, bhi = b0 < b1 ? b1 : b0;
        return alo <= bhi && blo <= ahi;
    };
    return meet(p0.x.value, p1.x.value, q0.x.value, q1.x.value) && meet(p0.y.value, p1.y.value, q0.y.value, q1.y.value);
}

// from + (to - from) s / den for 0 <= s <= den, to the nearest step (a half away from from)
inline kxFixed get_along(kxFixed from, kxFixed to, wide s, wide den) {
    const wide n = static_cast<wide>(static_cast<int64_t>(to.value) - from.value) * s;
    const wide q = n >= 0 ? (n + den / 2) / den : -((den / 2 - n) / den);
    return kxFixed::from_raw(static_cast<int32_t>(from.value + static_cast<int64_t>(q)));
}

}  // namespace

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
    // the slope's fixed quotient dy / dx, truncated, is exactly +-1.000: exact in 64 bits, with
    // no quotient
    const int64_t across = static_cast<int64_t>(b.x.value) - a.x.value;
    const int64_t down = static_cast<int64_t>(b.y.value) - a.y.value;
    const int64_t run = across < 0 ? -across : across, rise = down < 0 ? -down : down;
    if (run != 0 && run <= rise && rise * 1000 < run * 1001) {
        const kxFixed slope = (across < 0) == (down < 0) ? kxFixed::one : -kxFixed::one;
        return a.x - slope * (a.y - y);
    }
    const kxFixed dy = b.y - a.y;
    if (dy.value == 0)
        return kxFixed::divide_by_zero("Error kxFixedLine::get_x_at():, divide by zero.\n", (y - a.y).value);
    return (y - a.y).get_mul_div(b.x, dy) + (b.y - y).get_mul_div(a.x, dy);
}

bool kxFixedLine::intersects(const kxFixedLine& o) const {
    if (!boxes_meet(a, b, o.a, o.b)) return false;
    const Differences d(a, b, o.a, o.b);
    return d.are_short() ? d.find<int64_t>(false) : d.find<wide>(false);
}

bool kxFixedLine::get_intersection(const kxFixedLine& o, kxFixedVector2& out) const {
    return get_crossing(a, b, o.a, o.b, out, false);
}

bool kxFixedLine::get_intersection_inclusive(const kxFixedLine& o, kxFixedVector2& out) const {
    return get_crossing(a, b, o.a, o.b, out, true);
}

bool kxFixedLine::get_crossing(const kxFixedVector2& p0, const kxFixedVector2& p1, const kxFixedVector2& q0,
                               const kxFixedVector2& q1, kxFixedVector2& out, bool inclusive) {
    if (!boxes_meet(p0, p1, q0, q1)) return false;
    const Differences d(p0, p1, q0, q1);
    wide s, den;
    if (d.are_short()) {
        int64_t s64, den64;
        if (!d.find(inclusive, s64, den64)) return false;
        s = s64;
        den = den64;
    } else if (!d.find(inclusive, s, den)) {
        return false;
    }
    out = kxFixedVector2(get_along(p0.x, p1.x, s, den), get_along(p0.y, p1.y, s, den));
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
