// Float 3-D box: top_left (x, y, z) and size (w, h, d). z grows downward: z is the top face and
// z + d the bottom one; on the flat view the cube covers (x, y + z) to (x + w, y + h + z + d).
// A z anchor picks z (0), the middle (1) or z + d (2).
#pragma once

#include <iosfwd>

#include "foundation/kxRect.h"
#include "foundation/kxVector3.h"

class kxHitcube {
public:
    kxVector3 top_left;
    kxVector3 size;

    constexpr kxHitcube() : top_left(), size() {}
    kxHitcube(const kxVector3& top_left_, const kxVector3& bottom_right) : top_left(top_left_), size(bottom_right - top_left_) {}
    // A cube of that size at the origin.
    explicit constexpr kxHitcube(const kxVector3& size_) : top_left(), size(size_) {}

    // The smallest cube holding n points; n < 1 reports and gives the zero cube.
    static kxHitcube create_bounds(const kxVector3* points, int n);

    void set_bottom_right(const kxVector3& p) { size = p - top_left; }
    kxVector3 get_bottom_right() const { return top_left + size; }
    kxRect get_rect_xy() const { return kxRect(top_left.x, top_left.y, size.x, size.y); }
    // x, y, w, h from the rectangle; z and d unchanged.
    void set_rect_xy(const kxRect& r) {
        top_left.x = r.x;
        top_left.y = r.y;
        size.x = r.w;
        size.y = r.h;
    }
    // What the cube covers on the flat view.
    kxRect get_view_rect() const { return kxRect(top_left.x, top_left.y + top_left.z, size.x, size.y + size.z); }
    kxVector3 get_anchor_point(int anchor, int z_anchor) const {
        return kxVector3(get_rect_xy().get_anchor_point(anchor), top_left.z + z_anchor * size.z * 0.5f);
    }
    void set_anchored_position(const kxVector3& p, int anchor, int z_anchor) {
        kxRect r = get_rect_xy();
        r.set_anchored_position(p.get_xy(), anchor);
        top_left.x = r.x;
        top_left.y = r.y;
        top_left.z = p.z - z_anchor * size.z * 0.5f;
    }
    // Touching counts.
    bool touches(const kxHitcube& o) const {
        return top_left.x <= o.top_left.x + o.size.x && o.top_left.x <= top_left.x + size.x &&
               top_left.y <= o.top_left.y + o.size.y && o.top_left.y <= top_left.y + size.y &&
               top_left.z <= o.top_left.z + o.size.z && o.top_left.z <= top_left.z + size.z;
    }
    // Faces included.
    bool contains(const kxVector3& p) const {
        return top_left.x <= p.x && p.x <= top_left.x + size.x && top_left.y <= p.y && p.y <= top_left.y + size.y &&
               top_left.z <= p.z && p.z <= top_left.z + size.z;
    }
    bool touches_rect_xy(const kxRect& r) const { return get_rect_xy().overlaps(r); }
    // 24 points: four corners of each face, in the order back, front, left, right, top, bottom.
    void get_face_corners(kxVector3* out) const;

    friend bool operator==(const kxHitcube& a, const kxHitcube& b) { return a.top_left == b.top_left && a.size == b.size; }
    friend bool operator!=(const kxHitcube& a, const kxHitcube& b) { return !(a == b); }
};

// "(top_left: (x, y, z), bottom_right: (x, y, z))"
std::ostream& operator<<(std::ostream& out, const kxHitcube& c);
