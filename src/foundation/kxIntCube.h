// Integer 3-D box with two inclusive corners: bounds on the collision tile grid.
#pragma once

#include <cstdint>

#include "foundation/kxIntVector3.h"
#include "foundation/kxPair.h"
#include "foundation/kxPairBox.h"

class kxIntCube {
public:
    kxIntVector3 top_left;
    kxIntVector3 bottom_right;

    // The corners are stored as given, with no ordering check; if top_left is above bottom_right
    // on any axis, contains and contains_axis on that axis are false for every point.
    void set(const kxIntVector3& top_left_point, const kxIntVector3& bottom_right_point) {
        top_left = top_left_point;
        bottom_right = bottom_right_point;
    }

    // x and y as kxPairBox anchors; z at z0 + z_anchor * depth / 2 (0 top, 1 middle, 2 bottom)
    kxIntVector3 get_anchor_point(int anchor, int z_anchor) const {
        // Only the x and y corners go into the box, so the anchor code means what it means for
        // kxPairBox.
        kxPairBox box;
        box.top_left = top_left.get_xy();
        box.bottom_right = bottom_right.get_xy();
        const kxPair p = box.get_anchor_point(anchor);
        // The depth is taken in 64 bits so the subtraction and the product with z_anchor cannot
        // overflow int. For z from 10 to 21, depth is 11: anchor 1 gives 10 + 11 / 2 = 15 (the
        // division truncates), and anchor 2 gives 10 + 22 / 2 = 21.
        const int64_t depth = static_cast<int64_t>(bottom_right.z) - top_left.z;
        kxIntVector3 result;
        result.x = p.x;
        result.y = p.y;
        result.z = static_cast<int>(top_left.z + z_anchor * depth / 2);
        return result;
    }

    // ends included
    bool contains(const kxIntVector3& p) const {
        return top_left.x <= p.x && p.x <= bottom_right.x && top_left.y <= p.y && p.y <= bottom_right.y &&
               top_left.z <= p.z && p.z <= bottom_right.z;
    }
    // one coordinate only (0 x, 1 y, otherwise z), ends included
    bool contains_axis(int axis, const kxIntVector3& p) const {
        // Any axis other than 0 and 1 tests z, so a bad axis value silently checks z.
        if (axis == 0) return top_left.x <= p.x && p.x <= bottom_right.x;
        if (axis == 1) return top_left.y <= p.y && p.y <= bottom_right.y;
        return top_left.z <= p.z && p.z <= bottom_right.z;
    }
    // Ignores z entirely: this is the test on the flat grid.
    bool contains_xy(const kxPair& p) const {
        return top_left.x <= p.x && p.x <= bottom_right.x && top_left.y <= p.y && p.y <= bottom_right.y;
    }

    // Only widens the box. A default cube is the single point (0, 0, 0), so growing one from
    // scratch always includes the origin unless set() is called first with a real point.
    void add_point(const kxIntVector3& p) {
        if (p.x < top_left.x) top_left.x = p.x;
        if (p.y < top_left.y) top_left.y = p.y;
        if (p.z < top_left.z) top_left.z = p.z;
        if (p.x > bottom_right.x) bottom_right.x = p.x;
        if (p.y > bottom_right.y) bottom_right.y = p.y;
        if (p.z > bottom_right.z) bottom_right.z = p.z;
    }
    // Union with another cube's corners; o is assumed ordered, since only its top_left lowers and
    // only its bottom_right raises the bounds.
    void add_box(const kxIntCube& o) {
        if (o.top_left.x < top_left.x) top_left.x = o.top_left.x;
        if (o.top_left.y < top_left.y) top_left.y = o.top_left.y;
        if (o.top_left.z < top_left.z) top_left.z = o.top_left.z;
        if (o.bottom_right.x > bottom_right.x) bottom_right.x = o.bottom_right.x;
        if (o.bottom_right.y > bottom_right.y) bottom_right.y = o.bottom_right.y;
        if (o.bottom_right.z > bottom_right.z) bottom_right.z = o.bottom_right.z;
    }
};
