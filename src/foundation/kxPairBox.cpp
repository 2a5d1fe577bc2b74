/*
 * Implements the out-of-line parts of the inclusive-corner integer box: bounds of a point list,
 * conversions to float rectangles and fixed-point boxes, a border walk driven one cell per call,
 * stream output and loading from an XML node. Each conversion keeps the corner difference as the
 * size, so a box sent through get_rect and back returns unchanged while its values stay exact in
 * float.
 */
#include "foundation/kxPairBox.h"

#include "foundation/kxXmlNode.h"

#include <ostream>

#include "foundation/kxFixedBox.h"
#include "foundation/kxRect.h"

// Seeding with the first point lets include_point only widen the box; points (3, 5) and (1, 7)
// give corners (1, 5) and (3, 7).
kxPairBox kxPairBox::get_bounds(const kxPair* points, int n) {
    if (n <= 0) return kxPairBox();
    kxPairBox b(points[0], points[0]);
    for (int i = 1; i < n; ++i) b.include_point(points[i]);
    return b;
}

kxRect kxPairBox::get_rect() const {
    // Width is the corner difference, so the single-cell box (2, 2)-(2, 2) becomes a 0 by 0
    // rectangle at (2, 2).
    return kxRect(static_cast<float>(top_left.x), static_cast<float>(top_left.y),
                  static_cast<float>(bottom_right.x - top_left.x), static_cast<float>(bottom_right.y - top_left.y));
}

void kxPairBox::set_from_rect(const kxRect& r) {
    // The casts truncate toward zero, position and size each on their own: (0.5, 0, 2.7, 1) gives
    // corners (0, 0) and (2, 1).
    top_left = kxPair(static_cast<int>(r.x), static_cast<int>(r.y));
    bottom_right = top_left + kxPair(static_cast<int>(r.w), static_cast<int>(r.h));
}

kxFixedBox kxPairBox::get_fixed_box() const {
    return kxFixedBox(kxFixedVector2(top_left.x, top_left.y), kxFixedVector2(bottom_right.x, bottom_right.y));
}

void kxPairBox::set_from_fixed_box(const kxFixedBox& b) {
    top_left = kxPair(b.top_left.x.get_int(), b.top_left.y.get_int());
    bottom_right = kxPair(b.bottom_right.x.get_int(), b.bottom_right.y.get_int());
}

bool kxPairBox::get_border_step(int& n, kxPair& out) const {
    const int ew = bottom_right.x - top_left.x;
    const int eh = bottom_right.y - top_left.y;
    // The walk has 2*ew + 2*eh cells: box (0, 0)-(2, 1) yields (0, 0), (1, 0), (2, 0), (2, 1), (1,
    // 1), (0, 1), then false at k 6; a single-cell box yields nothing.
    const int k = n++;
    if (k < ew) {
        out = kxPair(top_left.x + k, top_left.y);  // top edge, rightward
        return true;
    }
    int m = k - ew;
    if (m < eh) {
        out = kxPair(bottom_right.x, top_left.y + m);  // right edge, downward
        return true;
    }
    m -= eh;
    if (m < ew) {
        out = kxPair(bottom_right.x - m, bottom_right.y);  // bottom edge, leftward
        return true;
    }
    m -= ew;
    if (m < eh) {
        out = kxPair(top_left.x, bottom_right.y - m);  // left edge, upward
        return true;
    }
    return false;
}

std::ostream& operator<<(std::ostream& out, const kxPairBox& b) {
    return out << "top_left: " << b.top_left << ", bottom_right: " << b.bottom_right;
}

void kxPairBox::load_xml(const kxXmlNode& node) {
    // w and h add to x and y as they stand: x 4, y 2, w 3, h 1 gives corners (4, 2) and (7, 3), 4
    // by 2 cells.
    const int x = node.get_int("x"), y = node.get_int("y");
    top_left = kxPair(x, y);
    bottom_right = kxPair(x + node.get_int("w"), y + node.get_int("h"));
}
