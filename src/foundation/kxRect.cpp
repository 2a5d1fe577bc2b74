/*
 * Implements the float rectangle's bounds of a point list, conversions to fixed-point boxes and to
 * inclusive integer boxes, an anchored inset and stream output. Conversions to kxPairBox treat the
 * corner difference as the size, matching kxPairBox::get_rect and set_from_rect, so both classes
 * agree on the same mapping.
 */
#include "foundation/kxRect.h"

#include <ostream>

#include "foundation/kxFixedBox.h"
#include "foundation/kxPairBox.h"

const kxRect kxRect::unit(0.0f, 0.0f, 1.0f, 1.0f);

kxRect kxRect::get_bounds(const kxVector2* points, int n) {
    if (n <= 0) return kxRect();
    // Running extremes start at the first point, so one point gives a zero-size rectangle there.
    float x0 = points[0].x, y0 = points[0].y, x1 = x0, y1 = y0;
    for (int i = 1; i < n; ++i) {
        x0 = std::min(x0, points[i].x);
        y0 = std::min(y0, points[i].y);
        x1 = std::max(x1, points[i].x);
        y1 = std::max(y1, points[i].y);
    }
    return kxRect(x0, y0, x1 - x0, y1 - y0);
}

void kxRect::set_from_fixed_box(const kxFixedBox& b) {
    x = b.top_left.x.get_float();
    y = b.top_left.y.get_float();
    w = b.get_width().get_float();
    h = b.get_height().get_float();
}

kxFixedBox kxRect::get_fixed_box() const {
    // Size is converted separately and added in fixed point, whereas get_fixed_edges sums x + w as
    // floats first, so the two boxes can differ in the last fixed-point unit.
    const kxFixedVector2 top_left(kxFixed::from_float(x), kxFixed::from_float(y));
    return kxFixedBox(top_left, top_left + kxFixedVector2(kxFixed::from_float(w), kxFixed::from_float(h)));
}

kxFixedBox kxRect::get_fixed_edges() const {
    return kxFixedBox::from_edges(kxFixed::from_float(x), kxFixed::from_float(y), kxFixed::from_float(x + w),
                                  kxFixed::from_float(y + h));
}

void kxRect::set_from_pair_box(const kxPairBox& b) {
    x = static_cast<float>(b.top_left.x);
    y = static_cast<float>(b.top_left.y);
    // The inclusive box (0, 0)-(3, 3) becomes size 3 by 3, not 4.
    w = static_cast<float>(b.bottom_right.x - b.top_left.x);
    h = static_cast<float>(b.bottom_right.y - b.top_left.y);
}

kxPairBox kxRect::get_pair_box() const {
    kxPairBox b;
    b.set_from_rect(*this);
    return b;
}

kxVector2 kxRect::get_inset_offset(float l, float r, float t, float b, int anchor) {
    // The anchor is read before the inset: rect (0, 0, 100, 50) with l 0.1, r 0.2, t 0, b 0 and
    // anchor 0 becomes (10, 0, 70, 50) and returns (-10, 0).
    const kxVector2 a0 = get_anchor_point(anchor);
    const float nx = x + w * l;
    const float ny = y + h * t;
    const float nw = (x + w - w * r) - nx;
    const float nh = (y + h - h * b) - ny;
    set_values(nx, ny, nw, nh);
    return a0 - get_anchor_point(anchor);
}

std::ostream& operator<<(std::ostream& out, const kxRect& r) {
    return out << "(topleft: " << kxVector2(r.x, r.y) << ", size: " << kxVector2(r.w, r.h) << ")";
}
