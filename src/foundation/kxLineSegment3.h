// Float 3-D segment from a begin point along a direction: points begin + t * direction for
// t in 0..1. Lights and the block editor use it to find where a ray reaches a coordinate.
#pragma once

#include "foundation/kxVector3.h"

class kxFixedVector3;

class kxLineSegment3 {
public:
    kxVector3 begin;
    kxVector3 direction;

    kxLineSegment3() = default;

    // begin = p, direction = q - p
    void set_points(const kxVector3& p, const kxVector3& q) {
        begin = p;
        direction = q - p;
    }
    // begin = point, direction = the unit direction times length
    void set_direction(const kxVector3& point, const kxVector3& dir, float length) {
        begin = point;
        direction = dir;
        direction.normalize();
        direction *= length;
    }
    // t where the coordinate on the axis (0 x, 1 y, otherwise z) equals value
    float get_t_at(int axis, float value) const {
        if (axis == 0) return (value - begin.x) / direction.x;
        if (axis == 1) return (value - begin.y) / direction.y;
        return (value - begin.z) / direction.z;
    }
    kxVector3 get_point_at(float t) const { return begin + direction * t; }

    // The ends in fixed point: the converted begin, and that plus the converted direction.
    void get_fixed_points(kxFixedVector3& first, kxFixedVector3& second) const;
};
