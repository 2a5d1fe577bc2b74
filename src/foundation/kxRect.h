// Float rectangle: top-left (x, y) and size (w, h), y growing downward. Nothing keeps the size
// non-negative: intersecting disjoint rectangles leaves a negative one.
// Anchor codes 0..8 pick a point row by row (0 top-left .. 8 bottom-right); any other code,
// negative ones included, means the centre.
#pragma once

#include <algorithm>
#include <iosfwd>

#include "foundation/kxPair.h"
#include "foundation/kxVector2.h"

class kxFixedBox;
class kxPairBox;

class kxRect {
public:
    float x, y, w, h;

    static const kxRect unit;  // (0, 0, 1, 1)

    constexpr kxRect() : x(0.0f), y(0.0f), w(0.0f), h(0.0f) {}
    constexpr kxRect(float x_, float y_, float w_, float h_) : x(x_), y(y_), w(w_), h(h_) {}
    constexpr kxRect(const kxVector2& position, const kxVector2& size) : x(position.x), y(position.y), w(size.x), h(size.y) {}

    // The smallest rectangle holding n points; n <= 0 gives the zero rectangle.
    static kxRect get_bounds(const kxVector2* points, int n);

    kxVector2 get_position() const { return kxVector2(x, y); }
    kxVector2 get_size() const { return kxVector2(w, h); }
    void set_position(const kxVector2& p) {
        x = p.x;
        y = p.y;
    }
    void set_size(const kxVector2& size) {
        x = 0.0f;
        y = 0.0f;
        w = size.x;
        h = size.y;
    }
    void set_corners(const kxVector2& a, const kxVector2& b) {
        x = a.x;
        y = a.y;
        w = b.x - a.x;
        h = b.y - a.y;
    }
    void set_values(float x_, float y_, float w_, float h_) {
        x = x_;
        y = y_;
        w = w_;
        h = h_;
    }
    // Position and size of the fixed box, as floats.
    void set_from_fixed_box(const kxFixedBox& b);
    // Corners in fixed point (times 1000, truncated): top_left, then top_left + size.
    kxFixedBox get_fixed_box() const;
    // Edges in fixed point (times 1000, truncated), right and bottom summed as floats first.
    kxFixedBox get_fixed_edges() const;
    // Size = bottom_right - top_left (without the + 1).
    void set_from_pair_box(const kxPairBox& b);
    // Top-left and size truncated.
    kxPairBox get_pair_box() const;

    void set_bottom_right(const kxVector2& p) {
        w = p.x - x;
        h = p.y - y;
    }
    kxVector2 get_bottom_right() const { return kxVector2(x + w, y + h); }
    // axis 0 is x, 1 is y
    void set_end(int axis, float v) {
        if (axis == 0)
            w = v - x;
        else
            h = v - y;
    }
    float get_end(int axis) const { return axis == 0 ? x + w : y + h; }
    void set_right(float v) { w = v - x; }
    void set_bottom(float v) { h = v - y; }
    float get_right() const { return x + w; }
    float get_bottom() const { return y + h; }

    // Moves the rectangle, keeping its size, so that its anchor point lies on p.
    void set_anchored_position(const kxVector2& p, int anchor) {
        if (anchor == 0 || anchor == 3 || anchor == 6)
            x = p.x;
        else if (anchor == 2 || anchor == 5 || anchor == 8)
            x = p.x - w;
        else
            x = p.x - w * 0.5f;
        if (anchor >= 0 && anchor <= 2)
            y = p.y;
        else if (anchor >= 6 && anchor <= 8)
            y = p.y - h;
        else
            y = p.y - h * 0.5f;
    }
    kxVector2 get_anchor_point(int anchor) const {
        kxVector2 p;
        if (anchor == 0 || anchor == 3 || anchor == 6)
            p.x = x;
        else if (anchor == 2 || anchor == 5 || anchor == 8)
            p.x = x + w;
        else
            p.x = x + w * 0.5f;
        if (anchor >= 0 && anchor <= 2)
            p.y = y;
        else if (anchor >= 6 && anchor <= 8)
            p.y = y + h;
        else
            p.y = y + h * 0.5f;
        return p;
    }

    void move(const kxVector2& v) {
        x += v.x;
        y += v.y;
    }
    void move_x(float dx) { x += dx; }
    void move_y(float dy) { y += dy; }

    // Shrinks by fractions of the size on each side; returns how far the anchor point moved.
    kxVector2 get_inset_offset(float l, float r, float t, float b, int anchor);

    // Scale the size about the centre.
    void scale_xy(float sx, float sy) {
        const float dx = (w * sx - w) / 2.0f;
        x -= dx;
        w += 2.0f * dx;
        const float dy = (h * sy - h) / 2.0f;
        y -= dy;
        h += 2.0f * dy;
    }
    void scale_vector(const kxVector2& v) { scale_xy(v.x, v.y); }
    void scale(float f) { scale_xy(f, f); }

    // Edges included.
    bool contains(const kxVector2& p) const { return x <= p.x && p.x <= x + w && y <= p.y && p.y <= y + h; }
    bool contains_pair(const kxPair& p) const { return contains(p.get_vector2()); }
    // Strictly inside on all four sides.
    bool contains_strict(const kxVector2& p) const { return x < p.x && p.x < x + w && y < p.y && p.y < y + h; }
    // Touching counts.
    bool overlaps(const kxRect& o) const { return x <= o.x + o.w && o.x <= x + w && y <= o.y + o.h && o.y <= y + h; }
    // A shared area is needed.
    bool overlaps_open(const kxRect& o) const { return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h; }
    // overlaps with the other rectangle shrunk by m on every side.
    bool overlaps_inset(const kxRect& o, float m) const {
        return x <= o.x + o.w - m && x + w >= o.x + m && y <= o.y + o.h - m && y + h >= o.y + m;
    }
    // The share of this rectangle that the other covers.
    float get_overlap_fraction(const kxRect& o) const {
        const float ow = std::min(x + w, o.x + o.w) - std::max(x, o.x);
        const float oh = std::min(y + h, o.y + o.h) - std::max(y, o.y);
        if (ow < 0.0f || oh < 0.0f) return 0.0f;
        return ow * oh / (w * h);
    }
    // No emptiness test.
    void intersect(const kxRect& o) {
        const float nx = std::max(x, o.x);
        const float ny = std::max(y, o.y);
        const float nw = std::min(x + w, o.x + o.w) - nx;
        const float nh = std::min(y + h, o.y + o.h) - ny;
        set_values(nx, ny, nw, nh);
    }
    // p in 0..1 units of the rectangle, and back.
    kxVector2 get_relative(const kxVector2& p) const { return kxVector2((p.x - x) / w, (p.y - y) / h); }
    kxVector2 get_absolute(const kxVector2& f) const { return kxVector2(x + f.x * w, y + f.y * h); }
    void set_union(const kxRect& a, const kxRect& b) {
        const float nx = std::min(a.x, b.x);
        const float ny = std::min(a.y, b.y);
        const float r = std::max(a.x + a.w, b.x + b.w);
        const float bt = std::max(a.y + a.h, b.y + b.h);
        set_values(nx, ny, r - nx, bt - ny);
    }
    void unite(const kxRect& o) { set_union(*this, o); }
    void include_point(const kxVector2& p) {
        const float r = std::max(x + w, p.x);
        const float b = std::max(y + h, p.y);
        x = std::min(x, p.x);
        y = std::min(y, p.y);
        w = r - x;
        h = b - y;
    }

    friend bool operator==(const kxRect& a, const kxRect& b) {
        return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
    }
    friend bool operator!=(const kxRect& a, const kxRect& b) { return !(a == b); }
};

// "(topleft: (x, y), size: (w, h))"
std::ostream& operator<<(std::ostream& out, const kxRect& r);
