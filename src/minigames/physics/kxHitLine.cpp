/*
 * Shared fixed-point segment maths for edges and cables. It covers length, coordinate lookup along
 * either axis with an optional bias, conversion between distance along a segment and horizontal
 * distance, cutting a move to a gap, and stepping a support point. Work is done on raw values,
 * widened to 64 bits for differences and products and wrapped back with kxFixed::wrap64.
 * ground_movement combines the others and leaves unused distance in step.r, or a neighbour in
 * step.next, for the caller's following call.
 */
#include "minigames/physics/kxHitLine.h"

#include <cstdio>

#include "minigames/physics/kxHitObject.h"

namespace {

// ceil(n / d) for d > 0
int64_t ceil_div(int64_t n, int64_t d) { return n >= 0 ? (n + d - 1) / d : -((-n) / d); }

// Largest r with r x r <= v.
uint64_t integer_root(uint64_t v) {
    // The long-double estimate can be off by one either way for large v, so the two loops step it
    // to the exact floor root.
    uint64_t r = static_cast<uint64_t>(__builtin_sqrtl(static_cast<long double>(v)));
    while (r > 0 && r * r > v) --r;
    while ((r + 1) * (r + 1) <= v) ++r;
    return r;
}

// The height of the segment lo -> hi (lo.x < hi.x, or ordered by y with roles exchanged):
// along is the axis the caller gives, across the one it asks for.
kxFixed interpolate(kxFixed lo_along, kxFixed lo_across, kxFixed hi_along, kxFixed hi_across, kxFixed at, int bias) {
    // Outside the segment the nearer endpoint's value is returned, so lookups clamp rather than
    // extrapolate.
    if (at.value <= lo_along.value) return lo_across;
    if (at.value >= hi_along.value) return hi_across;
    const kxFixed rise = hi_across - lo_across;
    const kxFixed span = hi_along - lo_along;
    const kxFixed t = at - lo_along;
    const kxFixed o0 = rise.get_mul_div(t, span);
    if (bias == 0 || rise.value == 0) return lo_across + o0;
    // With a bias, the offset is pushed to the farthest value that still maps back to the same t.
    // A lookup followed by the reverse lookup then returns to the same coordinate.
    const int64_t o = kxHitLine::push_offset(o0.value, bias, t.value, span.value, rise.value);
    return lo_across + kxFixed::from_raw(kxFixed::wrap64(o));
}

}  // namespace

kxFixed kxHitLine::get_length(const kxFixedVector2& a, const kxFixedVector2& b) {
    const int64_t dx = static_cast<int64_t>(b.x.value) - a.x.value;
    const int64_t dy = static_cast<int64_t>(b.y.value) - a.y.value;
    // the landed distance works on the 32-bit differences
    const int32_t x = kxFixed::wrap64(dx);
    const int32_t y = kxFixed::wrap64(dy);
    if (y == 0) return kxFixed::from_raw(x).get_abs();
    if (x == 0) return kxFixed::from_raw(y).get_abs();
    // Each square is divided by 1000 before summing. When the result fits 32 bits, kxFixed's own
    // square root finishes it.
    const int64_t sum = static_cast<int64_t>(x) * x / 1000 + static_cast<int64_t>(y) * y / 1000;
    if (sum <= 2147483647) return kxFixed::from_raw(static_cast<int32_t>(sum)).get_sqrt();
    // The 9e15 limit keeps sum × 1000 + 999 below 2^63. Beyond it, and for roots above the int32
    // range, the length saturates to kxFixed::max.
    if (sum > 9000000000000000LL) return kxFixed::max;
    const uint64_t root = integer_root(static_cast<uint64_t>(sum) * 1000u + 999u);
    return root > 2147483647u ? kxFixed::max : kxFixed::from_raw(static_cast<int32_t>(root));
}

int64_t kxHitLine::push_offset(int64_t o0, int bias, int64_t t, int64_t span, int64_t rise) {
    if (bias == 0 || span <= 0 || rise == 0) return o0;
    // A falling segment is mirrored into a rising one with the bias flipped, so only rise > 0 is
    // handled below.
    if (rise < 0) return -push_offset(-o0, -bias, t, span, -rise);
    // trunc(p x span / rise) == t for p in [lo, hi]; t >= 1 keeps p positive
    const int64_t lo = ceil_div(t * rise, span);
    const int64_t hi = ceil_div((t + 1) * rise, span) - 1;
    // For example, t 1, span 3 and rise 10 give lo 4 and hi 6. With bias 1, o0 3 tries 4, which is
    // inside the range, so 6 is returned; 6 × 3 / 10 truncates back to 1.
    const int64_t next = o0 + (bias > 0 ? 1 : -1);
    // The push happens only when one step in the bias direction stays inside [lo, hi]; otherwise
    // o0 is kept.
    if (next < lo || next > hi) return o0;
    return bias > 0 ? hi : lo;
}

kxFixed kxHitLine::y_at_x(const kxFixedVector2& a, const kxFixedVector2& b, kxFixed x, int bias) {
    // A vertical segment has no single y for an x, so b.y is returned; x_at_y does the same with
    // b.x for a level one.
    if (a.x == b.x) return b.y;
    const bool a_low = a.x.value < b.x.value;
    const kxFixedVector2& lo = a_low ? a : b;
    const kxFixedVector2& hi = a_low ? b : a;
    return interpolate(lo.x, lo.y, hi.x, hi.y, x, bias);
}

kxFixed kxHitLine::x_at_y(const kxFixedVector2& a, const kxFixedVector2& b, kxFixed y, int bias) {
    if (a.y == b.y) return b.x;
    const bool a_low = a.y.value < b.y.value;
    const kxFixedVector2& lo = a_low ? a : b;
    const kxFixedVector2& hi = a_low ? b : a;
    return interpolate(lo.y, lo.x, hi.y, hi.x, y, bias);
}

kxFixed kxHitLine::along_to_horizontal(const kxFixedVector2& a, const kxFixedVector2& b, kxFixed length, kxFixed d) {
    if (a.y == b.y) return d;
    if (length.value == 0) return d;
    // d is scaled by |b.x - a.x| over length. A nonzero d never rounds to zero but to one raw step
    // of its sign, so a small move on a steep segment still advances.
    const kxFixed h = d.get_mul_div((b.x - a.x).get_abs(), length);
    if (h.value == 0 && d.value != 0) return kxFixed::from_raw(d.value < 0 ? -1 : 1);
    return h;
}

kxFixed kxHitLine::horizontal_to_along(const kxFixedVector2& a, const kxFixedVector2& b, kxFixed length, kxFixed d) {
    if (a.y == b.y) return d;
    const kxFixed span = (b.x - a.x).get_abs();
    if (span.value == 0) return d;
    return d.get_mul_div(length, span);
}

// gap is the signed distance to the obstacle along the move. A move that stops short of the gap or
// exactly reaches it is left whole, and a longer one is cut to the gap.
bool kxHitLine::clip_to_gap(int64_t gap, kxFixed& d, bool tolerance) {
    if (d.value > 0) {
        // A gap behind the move means the box is already past the line. With tolerance, and at
        // most TOLERANCE past, the move is zeroed; otherwise the obstacle is ignored.
        if (gap < 0) {
            if (!tolerance || gap < -TOLERANCE) return false;
            d.set_zero();
            return true;
        }
        if (d.value <= gap) return false;
        d = kxFixed::from_raw(static_cast<int32_t>(gap));
        return true;
    }
    if (d.value < 0) {
        if (gap > 0) {
            if (!tolerance || gap > TOLERANCE) return false;
            d.set_zero();
            return true;
        }
        if (d.value >= gap) return false;
        d = kxFixed::from_raw(static_cast<int32_t>(gap));
        return true;
    }
    return false;
}

kxFixedVector2 kxHitLine::ground_movement(const kxFixedVector2& a, const kxFixedVector2& b, kxFixed length,
                                         const kxFixedVector2& p, kxHitObject* low, kxHitObject* high,
                                         kxHitGroundStep& step) {
    step.vertical_first = false;
    step.next = nullptr;
    const kxFixed r = step.r;
    if (r.value == 0) return kxFixedVector2();
    const kxFixed lo = a.x.value < b.x.value ? a.x : b.x;
    const kxFixed hi = a.x.value < b.x.value ? b.x : a.x;
    // For a leftward move at or beyond the low end, support passes to the low neighbour with no
    // movement. Without a neighbour, the whole remaining distance becomes a flat move and step.r
    // is emptied.
    if (r.value < 0) {
        if (p.x.value <= lo.value) {
            if (low) {
                step.next = low;
                return kxFixedVector2();
            }
            step.r.set_zero();
            return kxFixedVector2(r, kxFixed());
        }
        // A point right of the span first walks flat back to the high end. For example, hi 100,
        // p.x 130 and r -50 give d -30, a move of -30 and step.r -20.
        if (p.x.value > hi.value) {
            const kxFixed d = hi - p.x;
            if (r.value < d.value) {
                step.r = r - d;
                return kxFixedVector2(d, kxFixed());
            }
            step.r.set_zero();
            return kxFixedVector2(r, kxFixed());
        }
    } else {
        if (p.x.value >= hi.value) {
            if (high) {
                step.next = high;
                return kxFixedVector2();
            }
            step.r.set_zero();
            return kxFixedVector2(r, kxFixed());
        }
        if (p.x.value < lo.value) {
            const kxFixed d = lo - p.x;
            if (r.value > d.value) {
                step.r = r - d;
                return kxFixedVector2(d, kxFixed());
            }
            step.r.set_zero();
            return kxFixedVector2(r, kxFixed());
        }
    }
    // vertical_first is set for a leftward move when a has the smaller y, or a rightward move when
    // a has the larger y. On a floor, where a is the left end, that is a move toward the higher
    // end.
    step.vertical_first = (r.value < 0 && a.y.value < b.y.value) || (r.value > 0 && a.y.value > b.y.value);
    const kxFixed dx = along_to_horizontal(a, b, length, r);
    const int64_t target = static_cast<int64_t>(p.x.value) + dx.value;
    kxFixed x;
    // Overshooting an end stops at it. The horizontal excess is converted back to distance along
    // the segment and kept in step.r.
    if (r.value > 0 && target > hi.value) {
        x = hi;
        step.r = horizontal_to_along(a, b, length, kxFixed::from_raw(kxFixed::wrap64(target - hi.value)));
    } else if (r.value < 0 && target < lo.value) {
        x = lo;
        step.r = horizontal_to_along(a, b, length, kxFixed::from_raw(kxFixed::wrap64(target - lo.value)));
    } else {
        x = kxFixed::from_raw(kxFixed::wrap64(target));
        step.r.set_zero();
    }
    // y is read unbiased at the final x. The result is a displacement from p, so a point lying off
    // the line is also pulled onto it.
    const kxFixed y = y_at_x(a, b, x, 0);
    return kxFixedVector2(x - p.x, y - p.y);
}
