// The region a cube covers while moving in a straight line: the swept box in x-y, with z
// carried in the end cubes and their bounds.
#pragma once

#include "foundation/kxFixed.h"
#include "foundation/kxFixedCube.h"
#include "foundation/kxFixedSweptBox.h"
#include "foundation/kxFixedVector2.h"
#include "foundation/kxFixedVector3.h"

class kxFixedIsoCube;

class kxFixedSweptCube {
public:
    kxFixedCube upper_cube;  // the end cube with the smaller y0
    kxFixedCube lower_cube;
    kxFixedCube bounds;      // union of the two

    kxFixedSweptCube() = default;
    // The cube and the cube moved; a movement with y = 0 moves the lower one.
    kxFixedSweptCube(const kxFixedCube& cube, const kxFixedVector3& movement);

    kxFixed get_left_x_at(kxFixed y) const {
        return kxFixedSweptBox::get_left_x_at(upper_cube.get_box_xy(), lower_cube.get_box_xy(), y);
    }
    kxFixed get_right_x_at(kxFixed y) const {
        return kxFixedSweptBox::get_right_x_at(upper_cube.get_box_xy(), lower_cube.get_box_xy(), y);
    }

    // overlap with positive volume
    bool collides_cube(const kxFixedCube& cube) const;
    bool collides_iso_cube(const kxFixedIsoCube& iso) const;

    kxFixedSweptBox get_swept_box() const { return kxFixedSweptBox(upper_cube.get_box_xy(), lower_cube.get_box_xy()); }
    // 2-D test on the swept box, z ignored
    bool collides_segment(const kxFixedVector2& a, const kxFixedVector2& b) const {
        return get_swept_box().collides_segment(a, b);
    }
};
