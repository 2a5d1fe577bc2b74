/*
 * Implements the fixed-point ellipse: building it from a box or three points, point tests, rim
 * offsets and points, and overlap areas with boxes, ellipses and iso boxes. Box overlap is
 * measured in closed form: the box is shifted so the centre is the origin, split into up to four
 * quadrant parts mirrored into the first quadrant, and each part is measured by QuarterMeasure,
 * whose RootCache lets neighbouring parts reuse square roots. Overlaps with ellipses and iso boxes
 * are summed over n vertical strips instead. Every root taken through get_root adds to root_count.
 */
#include "foundation/kxFixedEllipse.h"

#include <cmath>
#include <cstdint>

#include "foundation/kxFixedIsoBox.h"
#include "foundation/kxGeometry.h"
#include "foundation/kxVector2.h"

// Shared by all ellipses and only ever incremented here; roots served from a RootCache do not add
// to it.
unsigned long long kxFixedEllipse::root_count = 0;

namespace {

// sqrt(r^2 - d^2), counted
kxFixed get_root(kxFixed r, kxFixed d) {
    ++kxFixedEllipse::root_count;
    return (r.get_square() - d.get_square()).get_sqrt();
}

// Roots sqrt(r^2 - d^2) of one radius, kept during one overlap measure: the quarters of a box
// share their columns and rows, and the rim areas share their roots with the half heights.
// The root of a number below 1 may come out a little high, so that a rim point found from the
// other axis can lie a step beyond the radius: such an offset counts as on the rim.
class RootCache {
public:
    explicit RootCache(kxFixed r) : r_(r) {}
    // Linear search on the exact offset; after eight entries, new roots are still returned but no
    // longer stored. Offsets at or beyond the radius give 0.
    kxFixed get(kxFixed d) {
        for (int i = 0; i < count_; ++i)
            if (keys_[i] == d) return values_[i];
        const kxFixed s = d.get_abs() < r_ ? get_root(r_, d) : kxFixed::zero;
        if (count_ < kSize) {
            keys_[count_] = d;
            values_[count_] = s;
            ++count_;
        }
        return s;
    }

private:
    static constexpr int kSize = 8;
    kxFixed r_;
    kxFixed keys_[kSize];
    kxFixed values_[kSize];
    int count_ = 0;
};

// Overlap of the ellipse's quarter x >= 0, y >= 0 (centre at the origin) with boxes there.
class QuarterMeasure {
public:
    QuarterMeasure(kxFixed rx, kxFixed ry) : rx_(rx), ry_(ry), ratio_(ry / rx), rx2_(rx * rx), columns_(rx), rows_(ry) {}

    // Area of [x0, x1] x [y0, y1] below the rim h, for 0 <= x0 <= x1 and 0 <= y0 <= y1. Since h
    // falls as x grows, the box is wholly inside when h(x1) >= y1 and wholly outside when h(x0) <=
    // y0. Otherwise xs is where the rim crosses y1 and xe where it crosses y0: x0..xs is a full
    // rectangle, and xs..xe is the area under the rim less the strip below y0.
    kxFixed get_area(kxFixed x0, kxFixed y0, kxFixed x1, kxFixed y1) {
        const kxFixed h1 = get_half_height(x1);
        if (h1 >= y1) return (x1 - x0) * (y1 - y0);
        const kxFixed h0 = get_half_height(x0);
        if (h0 <= y0) return kxFixed::zero;
        const kxFixed xe = h1 < y0 ? get_half_width(y0) : x1;
        const kxFixed xs = y1 < h0 ? get_half_width(y1) : x0;
        kxFixed area = get_rim_area(xe) - get_rim_area(xs);
        if (x0 < xs) area += (xs - x0) * (y1 - y0);
        if (y0.value > 0) area -= y0 * (xe - xs);
        return area;
    }

private:
    kxFixed get_half_height(kxFixed x) { return ry_.get_mul_div(columns_.get(x), rx_); }
    kxFixed get_half_width(kxFixed y) { return rx_.get_mul_div(rows_.get(y), ry_); }
    // area between the centre row and the rim from column 0 to column x
    kxFixed get_rim_area(kxFixed x) {
        if (x.value == 0) return kxFixed::zero;
        const kxFixed s = columns_.get(x);
        // With s = sqrt(rx^2 - x^2), a is the angle whose sine is x / rx, and ratio * (x*s +
        // rx^2*a) / 2 is the area under the rim from 0 to x; at x = rx it is the quarter area
        // pi*rx*ry/4.
        const kxFixed a = kxFixed::get_atan2(x, s);
        const kxFixed v = ratio_ * (x * s + rx2_ * a);
        return kxFixed::from_raw(v.value / 2);
    }

    kxFixed rx_, ry_, ratio_, rx2_;
    RootCache columns_, rows_;
};

}  // namespace

// The ellipse is inscribed in the box: centre at anchor 4, radii half the width and half the
// height.
void kxFixedEllipse::set_from_box(const kxFixedBox& box) {
    centre = box.get_anchor_point(4);
    radius = kxFixedVector2(kxFixedBox::get_half(box.get_width()), kxFixedBox::get_half(box.get_height()));
}

// Float circumcircle: d is twice the signed triangle area, and the centre follows from the squared
// lengths s1..s3. Example: (0,0), (2,0) and (0,2) give d 4, centre (1, 1) and radius sqrt 2. Both
// radii are set equal.
void kxFixedEllipse::set_circle_through(const kxFixedVector2& a, const kxFixedVector2& b, const kxFixedVector2& c) {
    const kxVector2 p1 = a.get_vector2(), p2 = b.get_vector2(), p3 = c.get_vector2();
    const float d = p1.x * (p2.y - p3.y) + p2.x * (p3.y - p1.y) + p3.x * (p1.y - p2.y);
    float cx, cy, r;
    if (d == 0.0f) {
        // Collinear: the smallest circle holding them spans the two points farthest apart.
        kxVector2 u = p1, v = p2;
        float best = (p1 - p2).get_length_squared();
        if ((p1 - p3).get_length_squared() > best) {
            best = (p1 - p3).get_length_squared();
            v = p3;
        }
        if ((p2 - p3).get_length_squared() > best) {
            best = (p2 - p3).get_length_squared();
            u = p2;
            v = p3;
        }
        cx = (u.x + v.x) * 0.5f;
        cy = (u.y + v.y) * 0.5f;
        r = std::sqrt(best) * 0.5f;
    } else {
        const float s1 = p1.get_length_squared(), s2 = p2.get_length_squared(), s3 = p3.get_length_squared();
        cx = (s1 * (p2.y - p3.y) + s2 * (p3.y - p1.y) + s3 * (p1.y - p2.y)) / (2.0f * d);
        cy = (s1 * (p3.x - p2.x) + s2 * (p1.x - p3.x) + s3 * (p2.x - p1.x)) / (2.0f * d);
        r = std::sqrt((p1.x - cx) * (p1.x - cx) + (p1.y - cy) * (p1.y - cy));
    }
    centre.x.set_float(cx);
    centre.y.set_float(cy);
    radius.x.set_float(r);
    radius.y.set_float(r);
}

// Strictly inside only: u^2 + v^2 must fall below one, so rim points count as outside. Example:
// radius (2, 1) and offset (1, 0.5) give 0.25 + 0.25 = 0.5, inside.
bool kxFixedEllipse::contains_point(const kxFixedVector2& p) const {
    if (radius.x.value == 0 || radius.y.value == 0) {
        kxFixed::report("Error kxFixedEllipse::contains_point():, divide by zero.\n");
        return false;
    }
    kxFixed u = (p.x - centre.x) / radius.x;
    kxFixed v = (p.y - centre.y) / radius.y;
    u *= u;
    v *= v;
    return (u + v).value < kxFixed::one.value;
}

kxFixed kxFixedEllipse::get_half_height_at(kxFixed dx) const {
    if (radius.x.value == 0) {
        kxFixed::report("Error kxFixedEllipse::get_half_height_at():, divide by zero.\n");
        return kxFixed::zero;
    }
    return radius.y.get_mul_div(get_root(radius.x, dx), radius.x);
}

kxFixed kxFixedEllipse::get_half_width_at(kxFixed dy) const {
    if (radius.y.value == 0) {
        kxFixed::report("Error kxFixedEllipse::get_half_width_at():, divide by zero.\n");
        return kxFixed::zero;
    }
    return radius.x.get_mul_div(get_root(radius.y, dy), radius.y);
}

// Distance from the centre over the rim radius in the same direction: below 1 inside, 1 on the
// rim. a and b are the x and y offsets of the rim point on that ray, so sqrt(a^2 + b^2) is that
// radius; near-vertical rays use ry directly, where the tangent would be unbounded.
float kxFixedEllipse::get_relative_distance(const kxFixedVector2& p) const {
    kxVector2 v = kxFixedVector2(p.x - centre.x, p.y - centre.y).get_vector2();
    const float length = v.normalize();
    if (length < 0.00001f) return 0.0f;
    const float rx = radius.x.get_float();
    const float ry = radius.y.get_float();
    // a flat ellipse has no inside: every other point lies beyond its rim
    if (rx <= 0.0f || ry <= 0.0f) return HUGE_VALF;
    if (std::fabs(v.x) < 0.00001f) return length / ry;
    const float t = std::tan(v.get_angle());
    const float a = rx * ry / std::sqrt(rx * rx * t * t + ry * ry);
    const float k = a / rx;
    const float b = ry * std::sqrt(std::fmax(0.0f, 1.0f - k * k));
    return length / std::sqrt(a * a + b * b);
}

// The rim point on the ray at angle, from y = x * T with T = tan(angle): x = rx*ry/q and y =
// rx*ry*T/q. This gives the point with x >= 0, so angles in the left half are mirrored through the
// centre. Rays within 0.010 of vertical are answered directly, and q below one raw unit gives the
// centre.
kxFixedVector2 kxFixedEllipse::get_rim_point(kxFixed angle) const {
    const int32_t close = 10;  // 0.010 rad around straight up and straight down
    if (get_angle_difference(-kxFixed::half_pi, angle).get_abs().value <= close)
        return kxFixedVector2(centre.x, centre.y - radius.y);
    if (get_angle_difference(kxFixed::half_pi, angle).get_abs().value <= close)
        return kxFixedVector2(centre.x, centre.y + radius.y);
    const kxFixed t = angle.get_tan();
    // q = sqrt(rx^2 T^2 + ry^2) in double: rx * T leaves the fixed range near straight up or down
    const double rx_t = static_cast<double>(radius.x.value) * t.value / 1000.0;
    const double ry_raw = radius.y.value;
    const double q_raw = std::sqrt(rx_t * rx_t + ry_raw * ry_raw);
    if (q_raw < 1.0) return centre;
    const kxFixed q = kxFixed::from_raw(q_raw >= 2147483647.0 ? 2147483647 : static_cast<int32_t>(q_raw));
    const kxFixed rx_ry = radius.x * radius.y;
    kxFixed x = rx_ry / q;
    kxFixed y = rx_ry.get_mul_div(t, q);
    // the left half-plane: between pi/2 and 3 pi/2 once wrapped into one turn
    int32_t wrapped = angle.value % 6282;
    if (wrapped < 0) wrapped += 6282;
    if (wrapped > 1570 && wrapped < 6282 - 1570) {
        x = -x;
        y = -y;
    }
    return kxFixedVector2(centre.x + x, centre.y + y);
}

// j is the box clipped to the ellipse's bounds, relative to the centre. A part reaching the centre
// column or row counts as colliding; any other part lies in one quadrant, and only the half height
// at its x edge nearer the centre, where the rim is tallest, is checked against its y range.
bool kxFixedEllipse::collides_box(const kxFixedBox& box) const {
    if (!get_box().collides(box)) return false;
    const kxFixedBox whole(kxFixedVector2(-radius.x, -radius.y), radius);
    const kxFixedBox j = kxFixedBox::get_intersection(box - centre, whole);
    if (j == whole) return true;
    // spans the centre column or the centre row
    if (j.top_left.x.value <= 0 && 0 <= j.bottom_right.x.value) return true;
    if (j.top_left.y.value <= 0 && 0 <= j.bottom_right.y.value) return true;
    const kxFixed o = j.top_left.x.value > 0 ? j.top_left.x : j.bottom_right.x;
    const kxFixed h = get_half_height_at(o);
    return (-h).value < j.bottom_right.y.value && j.top_left.y.value < h.value;
}

kxFixed kxFixedEllipse::get_overlap_area_box(const kxFixedBox& box) const {
    if (!get_box().collides(box)) return kxFixed::zero;
    const kxFixedBox whole(kxFixedVector2(-radius.x, -radius.y), radius);
    const kxFixedBox j = kxFixedBox::get_intersection(box - centre, whole);
    if (j == whole) return get_area();
    const kxFixed l = j.top_left.x, t = j.top_left.y, r = j.bottom_right.x, b = j.bottom_right.y;
    const kxFixed zero = kxFixed::zero;
    // each quadrant part mirrored into x >= 0, y >= 0; order: left-above, left-below,
    // right-above, right-below
    kxFixed xs0[2], xs1[2], ys0[2], ys1[2];
    int nx = 0, ny = 0;
    if (l.value < 0) {
        xs0[nx] = -fixed_min(r, zero);
        xs1[nx++] = -l;
    }
    if (r.value > 0) {
        xs0[nx] = fixed_max(l, zero);
        xs1[nx++] = r;
    }
    if (t.value < 0) {
        ys0[ny] = -fixed_min(b, zero);
        ys1[ny++] = -t;
    }
    if (b.value > 0) {
        ys0[ny] = fixed_max(t, zero);
        ys1[ny++] = b;
    }
    QuarterMeasure quarter(radius.x, radius.y);
    kxFixed area = zero;
    for (int i = 0; i < nx; ++i)
        for (int k = 0; k < ny; ++k) area += quarter.get_area(xs0[i], ys0[k], xs1[i], ys1[k]);
    return area;
}

// Midpoint sum over n equal columns of the shared x range of the two bounding boxes: each column
// adds the positive overlap of the two vertical chords, and the total times the column width is
// the area. The step is width / n in raw units, truncated, so a width below n raw units gives 0.
kxFixed kxFixedEllipse::get_overlap_area_ellipse(const kxFixedEllipse& o, int n) const {
    if (n <= 0) {
        kxFixed::report("Error kxFixedEllipse::get_overlap_area_ellipse():, divide by zero.\n");
        return kxFixed::zero;
    }
    const kxFixedBox in = kxFixedBox::get_intersection(get_box(), o.get_box());
    const kxFixed width = in.get_width();
    if (width.value <= 0) return kxFixed::zero;
    const kxFixed step = kxFixed::from_raw(width.value / n);
    kxFixed x = in.top_left.x + kxFixed::from_raw(step.value / 2);
    kxFixed sum = kxFixed::zero;
    for (int i = 0; i < n; ++i) {
        const kxFixed h1 = get_half_height_at(x - centre.x);
        const kxFixed h2 = o.get_half_height_at(x - o.centre.x);
        const kxFixed overlap =
            fixed_min(centre.y + h1, o.centre.y + h2) - fixed_max(centre.y - h1, o.centre.y - h2);
        if (overlap.value > 0) sum += overlap;
        x += step;
    }
    return sum * step;
}

// The same column sum, done with the centre at the origin: the iso box is shifted by -centre, the
// columns span its bounds clipped to the ellipse's, and in each column the chord -h..h is cut by
// the iso box's top and bottom at x.
kxFixed kxFixedEllipse::get_overlap_area_iso_box(const kxFixedIsoBox& iso, int n) const {
    if (n <= 0) {
        kxFixed::report("Error kxFixedEllipse::get_overlap_area_iso_box():, divide by zero.\n");
        return kxFixed::zero;
    }
    // a flat ellipse covers nothing
    if (radius.x.value <= 0 || radius.y.value <= 0) return kxFixed::zero;
    if (!iso.collides_box(get_box())) return kxFixed::zero;
    const kxFixedIsoBox moved(iso.top_left - centre, iso.size);
    const kxFixedBox whole(kxFixedVector2(-radius.x, -radius.y), radius);
    const kxFixedBox in = kxFixedBox::get_intersection(whole, moved.get_box());
    const kxFixed step = kxFixed::from_raw(in.get_width().value / n);
    kxFixed x = in.top_left.x + kxFixed::from_raw(step.value / 2);
    kxFixed sum = kxFixed::zero;
    for (int i = 0; i < n; ++i) {
        const kxFixed h = get_half_height_at(x);
        const kxFixed overlap = fixed_min(h, moved.get_bottom_y_at(x)) - fixed_max(-h, moved.get_top_y_at(x));
        if (overlap.value > 0) sum += overlap;
        x += step;
    }
    return sum * step;
}
