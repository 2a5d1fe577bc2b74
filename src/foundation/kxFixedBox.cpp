/*
 * Implements the box work that needs more than a line: bounds of points, conversion to integer and
 * float boxes, anchor placement, clipping a movement against an obstacle, and segment and sector
 * crossings. Anchor codes drive both get_anchor_point and set_anchored_position. collides_sector
 * builds on get_anchor_point and get_line_collisions, testing the sector's straight sides as
 * segments before its arc. Comparisons use raw values, and sums and differences wrap at 32 bits.
 */
#include "foundation/kxFixedBox.h"

#include <cstdio>
#include <ostream>

#include "foundation/kxGeometry.h"
#include "foundation/kxPairBox.h"
#include "foundation/kxRect.h"

namespace {

// lo < v < hi, with the ends in either order
inline bool strictly_between(kxFixed v, kxFixed e0, kxFixed e1) {
    // Equal ends, or v on an end, give false, so a crossing exactly at a segment endpoint is never
    // reported.
    return e0.value < e1.value ? (e0.value < v.value && v.value < e1.value)
                               : (e1.value < v.value && v.value < e0.value);
}

}  // namespace

kxFixedBox kxFixedBox::create_bounds(const kxFixedVector2* points, int n) {
    kxFixedBox box;
    if (n <= 0 || !points) return box;
    // Seeding both corners with the first point lets the loop start at index 1 and makes one point
    // a zero-size box there.
    box.top_left = points[0];
    box.bottom_right = points[0];
    for (int i = 1; i < n; ++i) {
        const kxFixedVector2& p = points[i];
        if (p.x.value < box.top_left.x.value) box.top_left.x = p.x;
        if (p.x.value > box.bottom_right.x.value) box.bottom_right.x = p.x;
        if (p.y.value < box.top_left.y.value) box.top_left.y = p.y;
        if (p.y.value > box.bottom_right.y.value) box.bottom_right.y = p.y;
    }
    return box;
}

void kxFixedBox::set_infinite() {
    top_left = kxFixedVector2(kxFixed::min, kxFixed::min);
    bottom_right = kxFixedVector2(kxFixed::max, kxFixed::max);
}

kxPairBox kxFixedBox::get_pair_box() const {
    kxPairBox box;
    // get_int truncates toward zero, so a left edge of -1.500 becomes -1 and a right edge of 2.700
    // becomes 2, not floor and ceiling.
    box.top_left = kxPair(top_left.x.get_int(), top_left.y.get_int());
    box.bottom_right = kxPair(bottom_right.x.get_int(), bottom_right.y.get_int());
    return box;
}

kxRect kxFixedBox::get_rect() const {
    kxRect r;
    r.x = top_left.x.get_float();
    r.y = top_left.y.get_float();
    r.w = get_width().get_float();
    r.h = get_height().get_float();
    return r;
}

kxFixedVector2 kxFixedBox::get_anchor_point(int anchor) const {
    const unsigned code = static_cast<unsigned>(anchor);
    if (code > 8) return kxFixedVector2(get_half_sum(top_left.x, bottom_right.x), get_half_sum(top_left.y, bottom_right.y));
    kxFixedVector2 p;
    // code % 3 picks the column and code / 3 the row: anchor 5 gives column 2, row 1, the middle
    // of the right edge.
    switch (code % 3) {
        case 0: p.x = top_left.x; break;
        case 1: p.x = get_half_sum(top_left.x, bottom_right.x); break;
        default: p.x = bottom_right.x; break;
    }
    switch (code / 3) {
        case 0: p.y = top_left.y; break;
        case 1: p.y = get_half_sum(top_left.y, bottom_right.y); break;
        default: p.y = bottom_right.y; break;
    }
    return p;
}

void kxFixedBox::set_anchored_position(const kxFixedVector2& point, int anchor) {
    const unsigned code = static_cast<unsigned>(anchor);
    // Width and height are read before any edge is overwritten, so the box keeps its size.
    const kxFixed w = get_width();
    const kxFixed h = get_height();
    const unsigned column = code > 8 ? 1u : code % 3;
    const unsigned row = code > 8 ? 1u : code / 3;
    if (column == 0) {
        top_left.x = point.x;
        bottom_right.x = point.x + w;
    } else if (column == 2) {
        bottom_right.x = point.x;
        top_left.x = point.x - w;
    } else {
        // The right edge is rebuilt from the truncated left, so the width stays exact: a raw width
        // of 5 around x = 10.000 gives 9.998 to 10.003.
        top_left.x = point.x - get_half(w);
        bottom_right.x = top_left.x + w;
    }
    if (row == 0) {
        top_left.y = point.y;
        bottom_right.y = point.y + h;
    } else if (row == 2) {
        bottom_right.y = point.y;
        top_left.y = point.y - h;
    } else {
        top_left.y = point.y - get_half(h);
        bottom_right.y = top_left.y + h;
    }
}

bool kxFixedBox::clip_move_x(const kxFixedBox& moving, kxFixed& dx) const {
    // Overlap on y must be strict; a box sliding along the obstacle's top or bottom edge is never
    // blocked.
    if (moving.bottom_right.y.value <= top_left.y.value || moving.top_left.y.value >= bottom_right.y.value) return false;
    if (dx.value < 0) {
        // Moving left, the obstacle counts only when its right edge is at or left of the mover's
        // left edge; an overlapping obstacle is ignored.
        if (bottom_right.x.value > moving.top_left.x.value) return false;
        const kxFixed gap = bottom_right.x - moving.top_left.x;
        // Obstacle right 2.000, mover left 5.000 and dx -4.000 give gap -3.000, so dx is cut to
        // -3.000; dx of exactly -3.000 is left alone.
        if (dx.value < gap.value) {
            dx = gap;
            return true;
        }
        return false;
    }
    if (dx.value > 0) {
        if (top_left.x.value < moving.bottom_right.x.value) return false;
        const kxFixed gap = top_left.x - moving.bottom_right.x;
        if (dx.value > gap.value) {
            dx = gap;
            return true;
        }
    }
    return false;
}

bool kxFixedBox::clip_move_y(const kxFixedBox& moving, kxFixed& dy) const {
    // Mirror of clip_move_x with the axes swapped.
    if (moving.bottom_right.x.value <= top_left.x.value || moving.top_left.x.value >= bottom_right.x.value) return false;
    if (dy.value < 0) {
        if (bottom_right.y.value > moving.top_left.y.value) return false;
        const kxFixed gap = bottom_right.y - moving.top_left.y;
        if (dy.value < gap.value) {
            dy = gap;
            return true;
        }
        return false;
    }
    if (dy.value > 0) {
        if (top_left.y.value < moving.bottom_right.y.value) return false;
        const kxFixed gap = top_left.y - moving.bottom_right.y;
        if (dy.value > gap.value) {
            dy = gap;
            return true;
        }
    }
    return false;
}

int kxFixedBox::get_line_collisions(const kxFixedVector2& a, const kxFixedVector2& b, kxFixedVector2* out) const {
    const kxFixed l = top_left.x, t = top_left.y, r = bottom_right.x, bt = bottom_right.y;
    int found = 0;
    // Callers give room for two points: later crossings are counted but not written.
    auto add = [&](kxFixed x, kxFixed y) {
        if (found < 2) out[found] = kxFixedVector2(x, y);
        ++found;
    };

    // A vertical segment crosses only the top and bottom edges, and only with x strictly between
    // left and right, so one running along a side gives nothing.
    if (a.x == b.x) {
        if (!(l.value < a.x.value && a.x.value < r.value)) return 0;
        if (strictly_between(t, a.y, b.y)) add(a.x, t);
        if (strictly_between(bt, a.y, b.y)) add(a.x, bt);
    } else if (a.y == b.y) {
        if (!(t.value < a.y.value && a.y.value < bt.value)) return 0;
        if (strictly_between(l, a.x, b.x)) add(l, a.y);
        if (strictly_between(r, a.x, b.x)) add(r, a.y);
    } else {
        // Both axis-parallel cases are handled above, so dx and dy are nonzero and y_at and x_at
        // never divide by zero.
        const kxFixed dx = (b.x - a.x).get_abs();
        const kxFixed dy = (b.y - a.y).get_abs();
        const kxFixedVector2& left_end = a.x.value < b.x.value ? a : b;
        const kxFixedVector2& right_end = a.x.value < b.x.value ? b : a;
        const bool descends = left_end.y.value < right_end.y.value;  // y grows to the right
        // Each endpoint's y is weighted by the distance of x from the other endpoint, then divided
        // by dx: a = (0, 0), b = (4, 2), x = 1 gives 1000 x 2000 / 4000 = 500, that is 0.500.
        auto y_at = [&](kxFixed x) { return (x - b.x).get_abs().get_mul_div(a.y, dx) + (x - a.x).get_abs().get_mul_div(b.y, dx); };
        auto x_at = [&](kxFixed y) { return (y - b.y).get_abs().get_mul_div(a.x, dy) + (y - a.y).get_abs().get_mul_div(b.x, dy); };

        // A corner counts once, on the vertical edge, and only where the segment enters the box.
        if (strictly_between(l, a.x, b.x)) {
            const kxFixed y = y_at(l);
            if ((t.value < y.value && y.value < bt.value) || (y == t && descends) || (y == bt && !descends)) add(l, y);
        }
        if (strictly_between(r, a.x, b.x)) {
            const kxFixed y = y_at(r);
            if ((t.value < y.value && y.value < bt.value) || (y == t && !descends) || (y == bt && descends)) add(r, y);
        }
        // Top and bottom crossings need x strictly inside, so a corner is never added here as
        // well.
        if (strictly_between(t, a.y, b.y)) {
            const kxFixed x = x_at(t);
            if (l.value < x.value && x.value < r.value) add(x, t);
        }
        if (strictly_between(bt, a.y, b.y)) {
            const kxFixed x = x_at(bt);
            if (l.value < x.value && x.value < r.value) add(x, bt);
        }
    }
    // The message goes to stdout and the count is capped to match the two points written.
    if (found > 2) {
        fputs("ERROR: Glitch in kxFixedBox: more than 2 collisions in box and line.\n", stdout);
        return 2;
    }
    return found;
}

bool kxFixedBox::collides_sector(const kxFixedVector2& c, kxFixed radius, kxFixed from, kxFixed to) const {
    // is_angle_between_fixed wraps its arguments in place: hand it fresh copies each time.
    auto in_arc = [&](kxFixed angle) {
        kxFixed f = from, g = to;
        return is_angle_between_fixed(f, g, angle);
    };

    if (contains_strict(c)) return true;

    const kxFixed r_squared = radius.get_square();
    // Anchor 4 is the box centre; if it lies strictly within the radius and its direction is in
    // the arc, the sector reaches the box.
    const kxFixedVector2 centre = get_anchor_point(4);
    const kxFixedVector2 to_centre = kxFixedVector2(centre.x - c.x, centre.y - c.y);
    if (to_centre.get_length_squared().value < r_squared.value && in_arc(to_centre.get_angle())) return true;

    kxFixedVector2 crossings[2];
    // Each straight side runs from the centre to the arc at its angle; any crossing of the outline
    // means it enters the box.
    const kxFixedVector2 side_f = kxFixedVector2(c.x + from.get_cos_precise() * radius, c.y + from.get_sin_precise() * radius);
    if (get_line_collisions(c, side_f, crossings) > 0) return true;
    const kxFixedVector2 side_g = kxFixedVector2(c.x + to.get_cos_precise() * radius, c.y + to.get_sin_precise() * radius);
    if (get_line_collisions(c, side_g, crossings) > 0) return true;

    const kxFixed dl = top_left.x - c.x, dt = top_left.y - c.y;
    const kxFixed dr = bottom_right.x - c.x, db = bottom_right.y - c.y;
    // The circle meets the horizontal edge line at offset e (dy) from the centre, within lo..hi.
    auto horizontal = [&](kxFixed e) {
        if (!(e.get_abs().value < radius.value)) return false;
        // s is the half chord on the edge line: radius 2.000 and e 1.200 give s = sqrt(4.000 -
        // 1.440) = 1.600; the points at +s and -s must lie strictly within the edge and in the
        // arc.
        const kxFixed s = (r_squared - e * e).get_sqrt();
        if (dl.value < s.value && s.value < dr.value && in_arc(kxFixed::get_atan2(e, s))) return true;
        const kxFixed ns = -s;
        return dl.value < ns.value && ns.value < dr.value && in_arc(kxFixed::get_atan2(e, ns));
    };
    // Same for the left and right edges, with x and y offsets swapped in the bounds and in atan2.
    auto vertical = [&](kxFixed e) {
        if (!(e.get_abs().value < radius.value)) return false;
        const kxFixed s = (r_squared - e * e).get_sqrt();
        if (dt.value < s.value && s.value < db.value && in_arc(kxFixed::get_atan2(s, e))) return true;
        const kxFixed ns = -s;
        return dt.value < ns.value && ns.value < db.value && in_arc(kxFixed::get_atan2(ns, e));
    };
    return horizontal(dt) || horizontal(db) || vertical(dl) || vertical(dr);
}

void kxFixedBox::crop(const kxFixedBox& o) {
    // Disjoint boxes leave right below left or bottom above top.
    top_left.x = fixed_max(top_left.x, o.top_left.x);
    top_left.y = fixed_max(top_left.y, o.top_left.y);
    bottom_right.x = fixed_min(bottom_right.x, o.bottom_right.x);
    bottom_right.y = fixed_min(bottom_right.y, o.bottom_right.y);
}

kxFixedBox kxFixedBox::get_intersection(const kxFixedBox& a, const kxFixedBox& b) {
    kxFixedBox box = a;
    box.crop(b);
    return box;
}

void kxFixedBox::merge(const kxFixedBox& o) {
    top_left.x = fixed_min(top_left.x, o.top_left.x);
    top_left.y = fixed_min(top_left.y, o.top_left.y);
    bottom_right.x = fixed_max(bottom_right.x, o.bottom_right.x);
    bottom_right.y = fixed_max(bottom_right.y, o.bottom_right.y);
}

kxFixedBox kxFixedBox::get_union(const kxFixedBox& a, const kxFixedBox& b) {
    kxFixedBox box = a;
    box.merge(b);
    return box;
}

kxFixed kxFixedBox::get_overlap_area(const kxFixedBox& o) const {
    // A zero width, from boxes sharing an edge, passes and gives area 0 through the checked
    // product.
    const kxFixed w = fixed_min(bottom_right.x, o.bottom_right.x) - fixed_max(top_left.x, o.top_left.x);
    if (w.value < 0) return kxFixed::zero;
    const kxFixed h = fixed_min(bottom_right.y, o.bottom_right.y) - fixed_max(top_left.y, o.top_left.y);
    if (h.value < 0) return kxFixed::zero;
    return w * h;
}

kxFixed kxFixedBox::get_overlap_ratio(const kxFixedBox& o) const {
    const kxFixed w = fixed_min(bottom_right.x, o.bottom_right.x) - fixed_max(top_left.x, o.top_left.x);
    const kxFixed h = fixed_min(bottom_right.y, o.bottom_right.y) - fixed_max(top_left.y, o.top_left.y);
    if (w.value < 0 || h.value < 0) return kxFixed::zero;
    const kxFixed area = get_area();
    // A zero-area box returns 0 instead of dividing by zero in get_mul_div.
    if (area.value == 0) return kxFixed::zero;
    // Multiplying by one keeps the quotient in fixed point: overlap 2.000 over area 8.000 is 2000
    // x 1000 / 8000 = 250, that is 0.250.
    return (w * h).get_mul_div(kxFixed::one, area);
}

const char* kxFixedBox::get_text(char* buffer, size_t size) const {
    // Each coordinate gets the 16 chars get_decimal_text needs; snprintf cuts the line to size.
    char x0[16], y0[16], x1[16], y1[16];
    snprintf(buffer, size, "top_left: (%s, %s), bottom_right: (%s, %s)", top_left.x.get_decimal_text(x0),
             top_left.y.get_decimal_text(y0), bottom_right.x.get_decimal_text(x1), bottom_right.y.get_decimal_text(y1));
    return buffer;
}

std::ostream& operator<<(std::ostream& out, const kxFixedBox& box) {
    char text[kxFixedBox::text_bytes];
    return out << box.get_text(text, sizeof text);
}
