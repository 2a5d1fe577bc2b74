// Axis-aligned 2-D box in fixed point: the box of collision, world objects, views and light
// areas. Every test is strict or inclusive on purpose (collides is strict, touches and contains
// are inclusive), and every halving truncates toward zero on the raw values.
#pragma once

#include <cstdint>
#include <iosfwd>

#include "foundation/kxFixed.h"
#include "foundation/kxFixedVector2.h"

class kxPairBox;
class kxRect;

class kxFixedBox {
public:
    kxFixedVector2 top_left;      // x = left, y = top
    kxFixedVector2 bottom_right;  // x = right, y = bottom (y grows downward)

    kxFixedBox() = default;
    kxFixedBox(const kxFixedVector2& top_left_point, const kxFixedVector2& bottom_right_point)
        : top_left(top_left_point), bottom_right(bottom_right_point) {}
    // (0, 0) to size
    explicit kxFixedBox(const kxFixedVector2& size) : bottom_right(size) {}
    static kxFixedBox from_edges(kxFixed left, kxFixed top, kxFixed right, kxFixed bottom) {
        return kxFixedBox(kxFixedVector2(left, top), kxFixedVector2(right, bottom));
    }

    // Smallest box holding the points; n <= 0 gives the zero box.
    static kxFixedBox create_bounds(const kxFixedVector2* points, int n);
    // From the smallest to the largest fixed value on both axes; its centre is (0, 0).
    void set_infinite();

    kxPairBox get_pair_box() const;
    kxRect get_rect() const;

    // ---- position and size ----
    kxFixed left() const { return top_left.x; }
    kxFixed top() const { return top_left.y; }
    kxFixed right() const { return bottom_right.x; }
    kxFixed bottom() const { return bottom_right.y; }

    // Anchor codes 0..8 row by row; any other value (read as unsigned) is the centre.
    kxFixedVector2 get_anchor_point(int anchor) const;
    void set_anchored_position(const kxFixedVector2& point, int anchor);
    kxFixedVector2 get_size() const { return kxFixedVector2(get_width(), get_height()); }
    kxFixed get_width() const { return bottom_right.x - top_left.x; }
    kxFixed get_height() const { return bottom_right.y - top_left.y; }
    kxFixed get_area() const { return get_width() * get_height(); }

    void move(const kxFixedVector2& offset) {
        move_x(offset.x);
        move_y(offset.y);
    }
    void move_x(kxFixed delta) {
        top_left.x += delta;
        bottom_right.x += delta;
    }
    void move_y(kxFixed delta) {
        top_left.y += delta;
        bottom_right.y += delta;
    }
    kxFixedBox& operator+=(const kxFixedVector2& offset) {
        move(offset);
        return *this;
    }
    kxFixedBox& operator-=(const kxFixedVector2& offset) {
        move_x(-offset.x);
        move_y(-offset.y);
        return *this;
    }
    kxFixedBox operator-(const kxFixedVector2& offset) const {
        kxFixedBox moved = *this;
        moved -= offset;
        return moved;
    }

    // ---- tests ----
    // strict: a shared edge or corner does not count
    bool collides(const kxFixedBox& o) const {
        return top_left.x.value < o.bottom_right.x.value && o.top_left.x.value < bottom_right.x.value &&
               top_left.y.value < o.bottom_right.y.value && o.top_left.y.value < bottom_right.y.value;
    }
    // inclusive
    bool touches(const kxFixedBox& o) const {
        return top_left.x.value <= o.bottom_right.x.value && o.top_left.x.value <= bottom_right.x.value &&
               top_left.y.value <= o.bottom_right.y.value && o.top_left.y.value <= bottom_right.y.value;
    }
    bool contains_strict(const kxFixedVector2& p) const {
        return top_left.x.value < p.x.value && p.x.value < bottom_right.x.value &&
               top_left.y.value < p.y.value && p.y.value < bottom_right.y.value;
    }
    bool contains(const kxFixedVector2& p) const {
        return top_left.x.value <= p.x.value && p.x.value <= bottom_right.x.value &&
               top_left.y.value <= p.y.value && p.y.value <= bottom_right.y.value;
    }
    bool contains_box(const kxFixedBox& o) const {
        return o.top_left.x.value >= top_left.x.value && o.top_left.y.value >= top_left.y.value &&
               o.bottom_right.x.value <= bottom_right.x.value && o.bottom_right.y.value <= bottom_right.y.value;
    }
    // strict overlap on one axis (0 = x, anything else = y)
    bool overlaps_on_axis(int axis, const kxFixedBox& o) const {
        if (axis == 0)
            return top_left.x.value < o.bottom_right.x.value && o.top_left.x.value < bottom_right.x.value;
        return top_left.y.value < o.bottom_right.y.value && o.top_left.y.value < bottom_right.y.value;
    }
    bool operator==(const kxFixedBox& o) const {
        return top_left.x == o.top_left.x && top_left.y == o.top_left.y && bottom_right.x == o.bottom_right.x &&
               bottom_right.y == o.bottom_right.y;
    }
    bool operator!=(const kxFixedBox& o) const { return !(*this == o); }

    // ---- movement clipping; this box is the obstacle ----
    // Shortens dx so that the moving box stops at the obstacle; true when it was cut.
    // A box already flush against the obstacle gets 0 (and true); one that would end exactly
    // at the obstacle is left alone (false).
    bool clip_move_x(const kxFixedBox& moving, kxFixed& dx) const;
    bool clip_move_y(const kxFixedBox& moving, kxFixed& dy) const;

    // ---- crossings ----
    // Points where the segment a-b crosses the outline, at most 2 written to out.
    int get_line_collisions(const kxFixedVector2& a, const kxFixedVector2& b, kxFixedVector2* out) const;
    // Circle sector around centre from angle `from` to angle `to` (radians) against the box.
    bool collides_sector(const kxFixedVector2& centre, kxFixed radius, kxFixed from, kxFixed to) const;

    // ---- combination ----
    void crop(const kxFixedBox& o);  // no emptiness check
    static kxFixedBox get_intersection(const kxFixedBox& a, const kxFixedBox& b);
    void merge(const kxFixedBox& o);
    static kxFixedBox get_union(const kxFixedBox& a, const kxFixedBox& b);
    kxFixed get_overlap_area(const kxFixedBox& o) const;
    // share of this box's area inside the other, 1.000 when wholly inside
    kxFixed get_overlap_ratio(const kxFixedBox& o) const;

    // The text the stream writes, into buffer (text_bytes hold any box): for a line written where
    // nothing may allocate.
    static const int text_bytes = 128;
    const char* get_text(char* buffer, size_t size) const;

    // (a + b) / 2 on the raw values, 32-bit wrap, truncating toward zero
    static kxFixed get_half_sum(kxFixed a, kxFixed b) { return kxFixed::from_raw((a + b).value / 2); }
    // raw / 2 truncating toward zero
    static kxFixed get_half(kxFixed a) { return kxFixed::from_raw(a.value / 2); }
};

// "top_left: (x, y), bottom_right: (x, y)"
std::ostream& operator<<(std::ostream& out, const kxFixedBox& box);
