// Integer rectangle of two inclusive corners (tile and pixel areas): it covers the cells
// top_left.x..bottom_right.x by top_left.y..bottom_right.y. Conversions to and from kxRect use
// the extent bottom_right - top_left, without the + 1.
#pragma once

#include <algorithm>
#include <cstdint>
#include <iosfwd>

#include "foundation/kxPair.h"

class kxFixedBox;
class kxRect;

class kxXmlNode;

class kxPairBox {
public:
    // "x", "y", "w", "h" (0 when missing): corners (x, y) and (x + w, y + h)
    void load_xml(const kxXmlNode& node);
    kxPair top_left;
    kxPair bottom_right;

    constexpr kxPairBox() : top_left(), bottom_right() {}
    constexpr kxPairBox(const kxPair& a, const kxPair& b) : top_left(a), bottom_right(b) {}
    constexpr kxPairBox(int left, int top, int right, int bottom) : top_left(left, top), bottom_right(right, bottom) {}

    // Corners at the minima and maxima of n points; n <= 0 gives the zero box.
    static kxPairBox get_bounds(const kxPair* points, int n);

    // top_left (0, 0), bottom_right s: get_size is s + (1, 1).
    void set_size(const kxPair& s) {
        top_left = kxPair::zero;
        bottom_right = s;
    }
    void set_corners(const kxPair& a, const kxPair& b) {
        top_left = a;
        bottom_right = b;
    }
    void copy(const kxPairBox& o) { *this = o; }

    // Position top_left, size bottom_right - top_left.
    kxRect get_rect() const;
    // top_left := position truncated, bottom_right := top_left + size truncated.
    void set_from_rect(const kxRect& r);
    // The same two corners in fixed point, and back (integer parts).
    kxFixedBox get_fixed_box() const;
    void set_from_fixed_box(const kxFixedBox& b);
    // Cells covered on each axis.
    kxPair get_size() const { return kxPair(bottom_right.x - top_left.x + 1, bottom_right.y - top_left.y + 1); }

    // Moves the box, keeping its extents, so that its anchor point lies on p.
    void set_anchored_position(const kxPair& p, int anchor) {
        const int ew = bottom_right.x - top_left.x;
        const int eh = bottom_right.y - top_left.y;
        if (anchor == 0 || anchor == 3 || anchor == 6) {
            top_left.x = p.x;
            bottom_right.x = p.x + ew;
        } else if (anchor == 2 || anchor == 5 || anchor == 8) {
            bottom_right.x = p.x;
            top_left.x = p.x - ew;
        } else {
            top_left.x = p.x - ew / 2;
            bottom_right.x = top_left.x + ew;
        }
        if (anchor >= 0 && anchor <= 2) {
            top_left.y = p.y;
            bottom_right.y = p.y + eh;
        } else if (anchor >= 6 && anchor <= 8) {
            bottom_right.y = p.y;
            top_left.y = p.y - eh;
        } else {
            top_left.y = p.y - eh / 2;
            bottom_right.y = top_left.y + eh;
        }
    }
    // Centres truncate toward zero.
    kxPair get_anchor_point(int anchor) const {
        kxPair p;
        if (anchor == 0 || anchor == 3 || anchor == 6)
            p.x = top_left.x;
        else if (anchor == 2 || anchor == 5 || anchor == 8)
            p.x = bottom_right.x;
        else
            p.x = static_cast<int>((static_cast<int64_t>(top_left.x) + bottom_right.x) / 2);
        if (anchor >= 0 && anchor <= 2)
            p.y = top_left.y;
        else if (anchor >= 6 && anchor <= 8)
            p.y = bottom_right.y;
        else
            p.y = static_cast<int>((static_cast<int64_t>(top_left.y) + bottom_right.y) / 2);
        return p;
    }

    // The boxes share a cell.
    bool overlaps(const kxPairBox& o) const {
        return top_left.x <= o.bottom_right.x && bottom_right.x >= o.top_left.x && top_left.y <= o.bottom_right.y &&
               bottom_right.y >= o.top_left.y;
    }
    bool contains(const kxPair& p) const {
        return top_left.x <= p.x && p.x <= bottom_right.x && top_left.y <= p.y && p.y <= bottom_right.y;
    }
    // No emptiness test.
    void intersect(const kxPairBox& o) {
        top_left = kxPair(std::max(top_left.x, o.top_left.x), std::max(top_left.y, o.top_left.y));
        bottom_right = kxPair(std::min(bottom_right.x, o.bottom_right.x), std::min(bottom_right.y, o.bottom_right.y));
    }
    // The n-th cell of a clockwise walk along the border, every corner as the first cell of its
    // edge; n advances by one on every call. False, with no cell written, when the walk is over.
    bool get_border_step(int& n, kxPair& out) const;
    // Cut to an image or grid of size s.
    void clip_to_size(const kxPair& s) {
        top_left = kxPair(std::max(top_left.x, 0), std::max(top_left.y, 0));
        bottom_right = kxPair(std::min(bottom_right.x, s.x - 1), std::min(bottom_right.y, s.y - 1));
    }
    void set_union(const kxPairBox& a, const kxPairBox& b) {
        top_left = kxPair(std::min(a.top_left.x, b.top_left.x), std::min(a.top_left.y, b.top_left.y));
        bottom_right = kxPair(std::max(a.bottom_right.x, b.bottom_right.x), std::max(a.bottom_right.y, b.bottom_right.y));
    }
    void unite(const kxPairBox& o) { set_union(*this, o); }
    void include_point(const kxPair& p) {
        top_left = kxPair(std::min(top_left.x, p.x), std::min(top_left.y, p.y));
        bottom_right = kxPair(std::max(bottom_right.x, p.x), std::max(bottom_right.y, p.y));
    }

    friend bool operator==(const kxPairBox& a, const kxPairBox& b) {
        return a.top_left == b.top_left && a.bottom_right == b.bottom_right;
    }
    friend bool operator!=(const kxPairBox& a, const kxPairBox& b) { return !(a == b); }
};

// "top_left: (x, y), bottom_right: (x, y)"
std::ostream& operator<<(std::ostream& out, const kxPairBox& b);
