/*
 * Point-in-triangle, overlap and distance tests for 2-D and 3-D triangles. The 2-D point tests
 * hand flattened corners to the kxGeometry routines, and overlap is a separating-edge test run
 * from both triangles. 3-D distances project the point onto the triangle's plane and let the angle
 * test choose between that projection and the edges.
 */
#include "foundation/kxTriangle.h"

#include <algorithm>
#include <cmath>
#include <ostream>

#include "foundation/kxGeometry.h"
#include "foundation/kxPlane.h"
#include "foundation/kxRect.h"

namespace {
// Lays the corners out as x0, y0, x1, y1, x2, y2, the flat form the geometry routines take.
inline void to_floats(const kxVector2* p, float* t) {
    for (int i = 0; i < 3; ++i) {
        t[2 * i] = p[i].x;
        t[2 * i + 1] = p[i].y;
    }
}
}  // namespace

bool kxTriangle::contains(const kxVector2& q) const {
    float t[6];
    to_floats(p, t);
    return is_point_in_triangle_inclusive(q, t, nullptr);
}

bool kxTriangle::contains_by_signs(const kxVector2& q) const {
    float t[6];
    to_floats(p, t);
    return is_point_in_triangle(q, t, nullptr);
}

bool kxTriangle::is_separated_by(const kxTriangle& other) const {
    const kxVector2& b0 = other.p[0];
    const kxVector2& b1 = other.p[1];
    const kxVector2& b2 = other.p[2];
    // l0 and l1 are a's barycentric weights for b0 and b1 scaled by d, and l2 = d - l0 - l1 is
    // b2's. Inside points give weights of d's sign, so the outer side is the other sign or zero; a
    // d of 0 takes the else branch. Example: other (0,0),(1,0),(0,1) gives d = 1, and corner (2,2)
    // gives l0 = -3, beyond edge b1-b2.
    const float d = (b2.x - b1.x) * (b0.y - b2.y) + (b1.y - b2.y) * (b0.x - b2.x);
    // For each of l0, l1, l2: does it hold the outer sign at all three corners?
    bool out[3] = {true, true, true};
    for (const kxVector2& a : p) {
        const float l0 = (a.x - b2.x) * (b1.y - b2.y) + (b2.x - b1.x) * (a.y - b2.y);
        const float l1 = (b2.y - b0.y) * (a.x - b2.x) + (b0.x - b2.x) * (a.y - b2.y);
        const float l2 = d - l0 - l1;
        if (d < 0.0f) {
            out[0] &= l0 >= 0.0f;
            out[1] &= l1 >= 0.0f;
            out[2] &= l2 >= 0.0f;
        } else {
            out[0] &= l0 <= 0.0f;
            out[1] &= l1 <= 0.0f;
            out[2] &= l2 <= 0.0f;
        }
    }
    return out[0] || out[1] || out[2];
}

bool kxTriangle::overlaps_rect(const kxRect& r) const {
    const kxVector2 tl(r.x, r.y);
    const kxVector2 br(r.x + r.w, r.y + r.h);
    // The rectangle is cut along its tl-br diagonal into two triangles, and overlapping either one
    // counts.
    return overlaps(kxTriangle(tl, br, kxVector2(r.x, r.y + r.h))) || overlaps(kxTriangle(tl, br, kxVector2(r.x + r.w, r.y)));
}

std::ostream& operator<<(std::ostream& out, const kxTriangle& t) {
    return out << t.p[0] << " " << t.p[1] << " " << t.p[2];
}

bool kxTriangle3d::contains_by_angles(const kxVector3& q) const {
    kxVector3 u[3];
    // A q on a corner leaves that vector zero, so both of its dot products are 0 and each of their
    // angles is pi/2.
    for (int i = 0; i < 3; ++i) u[i].set_normalized(p[i] - q);
    // Rounding can carry a dot product of unit vectors a hair beyond +-1.
    auto angle = [](float c) { return std::acos(std::max(-1.0f, std::min(c, 1.0f))); };
    return angle(u[0].get_dot(u[1])) + angle(u[1].get_dot(u[2])) + angle(u[2].get_dot(u[0])) >= 6.2731853f;
}

float kxTriangle3d::get_distance(const kxVector3& q) const {
    const kxVector3 r = kxPlane(p[0], p[1], p[2]).project(q);
    // Otherwise the closest point lies on an edge, so the smallest of the three segment distances
    // is taken.
    if (contains_by_angles(r)) return (r - q).get_length();
    return get_min3(get_point_segment_distance(q, p[0], p[1]), get_point_segment_distance(q, p[1], p[2]),
                    get_point_segment_distance(q, p[2], p[0]));
}

bool kxTriangle3d::is_near(const kxVector3& q, float distance) const {
    const kxVector3 r = kxPlane(p[0], p[1], p[2]).project(q);
    // Strict comparison: a point exactly at the given distance is not near.
    if (contains_by_angles(r)) return distance > (r - q).get_length();
    return distance > get_point_segment_distance(q, p[0], p[1]) || distance > get_point_segment_distance(q, p[1], p[2]) ||
           distance > get_point_segment_distance(q, p[2], p[0]);
}
