// Plane in float 3-D space: normal . x + distance = 0. The 3-D triangle uses it to find the
// point of its plane under a given point.
#pragma once

#include "foundation/kxVector3.h"

class kxPlane {
public:
    kxVector3 normal;
    float distance;

    constexpr kxPlane() : normal(), distance(0.0f) {}
    constexpr kxPlane(float nx, float ny, float nz, float d) : normal(nx, ny, nz), distance(d) {}
    constexpr kxPlane(const kxVector3& n, float d) : normal(n), distance(d) {}
    kxPlane(const kxVector3& a, const kxVector3& b, const kxVector3& c) : distance(0.0f) { set_points(a, b, c); }

    // Unit normal of (b - a) x (c - a), through a; points on one line give a zero normal.
    void set_points(const kxVector3& a, const kxVector3& b, const kxVector3& c) {
        normal.set_cross(b - a, c - a);
        normal.normalize();
        distance = -normal.get_dot(a);
    }
    // The foot of the perpendicular from p onto the plane.
    kxVector3 project(const kxVector3& p) const {
        const kxVector3 q = p + normal * distance;
        return p - normal * normal.get_dot(q);
    }
};
