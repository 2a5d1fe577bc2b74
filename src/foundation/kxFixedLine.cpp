#include "foundation/kxFixedLine.h"

#include "foundation/kxFixedBox.h"
#include "foundation/kxLineSegment.h"

namespace {

// v between the two ends, strictly or with the ends included
inline bool between(kxFixed v, kxFixed e0, kxFixed e1, bool inclusive) {
    const int32_t lo = e0.value < e1.value ? e0.value : e1.value;
    const int32_t hi = e0.value < e1.value ? e1.value : e0.value;
    return inclusive ? (lo <= v.value && v.value <= hi) : (lo < v.value && v.value < hi);
}

}  // namespace

void kxFixedLine::set_points(const kxFixedVector2& a_, const kxFixedVector2& b_) {
    a = a_;
    b = b_;
    if (a.x == b.x) {
        k = kxFixed::max;
        c = kxFixed::zero;
    } else {
        k = (b.y - a.y) / (b.x - a.x);
        c = a.y - k * a.x;
    }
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

bool kxFixedLine::intersects(const kxFixedLine& o) const {
    const kxFixedVector2 d1 = b - a;
    const kxFixedVector2 d2 = o.b - o.a;
    const kxFixed den = d1.x * d2.y - d1.y * d2.x;
    if (den.value == 0) return false;
    const kxFixed ay = a.y - o.a.y;
    const kxFixed ax = a.x - o.a.x;
    const kxFixed s = d2.x * ay - d2.y * ax;
    const kxFixed u = d1.x * ay - d1.y * ax;
    if (den.value > 0) return 0 < s.value && s.value < den.value && 0 < u.value && u.value < den.value;
    return den.value < s.value && s.value < 0 && den.value < u.value && u.value < 0;
}

bool kxFixedLine::get_intersection(const kxFixedLine& o, kxFixedVector2& out) const { return intersection(o, out, false); }

bool kxFixedLine::get_intersection_inclusive(const kxFixedLine& o, kxFixedVector2& out) const {
    return intersection(o, out, true);
}

bool kxFixedLine::intersection(const kxFixedLine& o, kxFixedVector2& out, bool inclusive) const {
    const bool vertical = is_vertical();
    const bool other_vertical = o.is_vertical();
    if (vertical && other_vertical) return false;
    if (vertical) {
        const kxFixed x = a.x;
        if (!between(x, o.a.x, o.b.x, inclusive)) return false;
        out = kxFixedVector2(x, o.get_y_at(x));
        return between(out.y, a.y, b.y, inclusive);
    }
    if (other_vertical) {
        const kxFixed x = o.a.x;
        if (!between(x, a.x, b.x, inclusive)) return false;
        out = kxFixedVector2(x, get_y_at(x));
        return between(out.y, o.a.y, o.b.y, inclusive);
    }
    if (k == o.k) return false;
    if (is_horizontal()) {
        const kxFixed y = a.y;
        if (!between(y, o.a.y, o.b.y, inclusive)) return false;
        out = kxFixedVector2(o.get_x_at(y), y);
        return between(out.x, a.x, b.x, inclusive);
    }
    if (o.is_horizontal()) {
        const kxFixed y = o.a.y;
        if (!between(y, a.y, b.y, inclusive)) return false;
        out = kxFixedVector2(get_x_at(y), y);
        return between(out.x, o.a.x, o.b.x, inclusive);
    }
    const kxFixed x = (o.c - c) / (k - o.k);
    out = kxFixedVector2(x, get_y_at(x));
    return between(x, a.x, b.x, inclusive) && between(x, o.a.x, o.b.x, inclusive);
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
