// Isometric floor shape: a parallelogram with horizontal top and bottom edges and two sides at
// 45 degrees (x + y constant along a side). Corners: top-left (x, y), top-right (x + w, y),
// bottom-right (x + w - h, y + h), bottom-left (x - h, y + h).
#pragma once

#include <iosfwd>

#include "foundation/kxFixed.h"
#include "foundation/kxFixedBox.h"
#include "foundation/kxFixedVector2.h"

class kxFixedIsoBox {
public:
    kxFixedVector2 top_left;
    kxFixedVector2 size;  // w along the horizontal edges, h along y

    kxFixedIsoBox() = default;
    kxFixedIsoBox(const kxFixedVector2& top_left_point, const kxFixedVector2& size_)
        : top_left(top_left_point), size(size_) {}
    explicit kxFixedIsoBox(const kxFixedBox& box) { set_from_box(box); }

    // The widest iso box inside the box: shares its bottom-left and top-right corners.
    void set_from_box(const kxFixedBox& box);

    // Anchor codes 0..8 on the parallelogram; every other value (read as unsigned) is the
    // bottom-right corner, unlike kxFixedBox where it is the centre.
    kxFixedVector2 get_anchor_point(int anchor) const;
    void set_anchored_position(const kxFixedVector2& point, int anchor);

    kxFixedBox get_box() const;
    kxFixedBox get_left_triangle_box() const;
    kxFixedBox get_middle_box() const;
    kxFixedBox get_right_triangle_box() const;
    kxFixed get_area() const { return size.get_area(); }

    kxFixed get_left_x_at(kxFixed y) const { return top_left.x + top_left.y - y; }
    kxFixed get_right_x_at(kxFixed y) const { return top_left.x + size.x + top_left.y - y; }
    kxFixed get_top_y_at(kxFixed x) const {
        return x.value < top_left.x.value ? top_left.y + (top_left.x - x) : top_left.y;
    }
    kxFixed get_bottom_y_at(kxFixed x) const {
        const kxFixed right = top_left.x + size.x;
        return x.value > (right - size.y).value ? top_left.y + (right - x) : top_left.y + size.y;
    }

    // overlap with positive area
    bool collides_box(const kxFixedBox& box) const;
    bool collides_iso_box(const kxFixedIsoBox& o) const;
    // inclusive: edges and corners count
    bool contains(const kxFixedVector2& p) const;

    // Crossings of the segment a-b with the outline, at most 2 written to out.
    int get_line_collisions(const kxFixedVector2& a, const kxFixedVector2& b, kxFixedVector2* out) const;

    kxFixed get_overlap_area_box(const kxFixedBox& box) const;
    kxFixed get_overlap_area_iso_box(const kxFixedIsoBox& o) const;

    // Point at fraction t (0 up to 1) of the perimeter, starting at the top-right corner going
    // down the right side, then the bottom, left side and top edges, each from its own start.
    kxFixedVector2 get_outline_point(kxFixed t) const;

    // The part inside the box as one or two convex polygons of at most 4 points each.
    void get_outline_in_box(const kxFixedBox& box, kxFixedVector2* first, int& first_count, kxFixedVector2* second,
                            int& second_count) const;
};

// "top_left: (x, y), size: (w, h)"
std::ostream& operator<<(std::ostream& out, const kxFixedIsoBox& box);
