// 2-D triangle (the result record of polygon triangulation) and 3-D triangle (distance and
// nearness of a point, for lights).
#pragma once

#include <iosfwd>

#include "foundation/kxVector2.h"
#include "foundation/kxVector3.h"

class kxRect;

class kxTriangle {
public:
    kxVector2 p[3];

    constexpr kxTriangle() : p{} {}
    constexpr kxTriangle(const kxVector2& a, const kxVector2& b, const kxVector2& c) : p{a, b, c} {}

    void set(const kxVector2& a, const kxVector2& b, const kxVector2& c) {
        p[0] = a;
        p[1] = b;
        p[2] = c;
    }
    kxVector2* get_points() { return p; }
    const kxVector2* get_points() const { return p; }
    kxVector2& get_point(int i) { return p[i]; }
    kxVector2 get_point(int i) const { return p[i]; }

    // Edges and corners inside.
    bool contains(const kxVector2& q) const;
    // The three signs all negative or all zero-or-positive.
    bool contains_by_signs(const kxVector2& q) const;
    // Some edge line of the other triangle has all three corners of this one on its outer side
    // or on the line.
    bool is_separated_by(const kxTriangle& other) const;
    // Triangles that only touch do not overlap.
    bool overlaps(const kxTriangle& other) const { return !is_separated_by(other) && !other.is_separated_by(*this); }
    bool overlaps_rect(const kxRect& r) const;
};

// "(x, y) (x, y) (x, y)"
std::ostream& operator<<(std::ostream& out, const kxTriangle& t);

class kxTriangle3d {
public:
    kxVector3 p[3];

    constexpr kxTriangle3d() : p{} {}
    constexpr kxTriangle3d(const kxVector3& a, const kxVector3& b, const kxVector3& c) : p{a, b, c} {}

    void set(const kxVector3& a, const kxVector3& b, const kxVector3& c) {
        p[0] = a;
        p[1] = b;
        p[2] = c;
    }
    kxVector3 get_point(int i) const { return p[i]; }

    // For a point of the triangle's plane: the angles it sees between the corners add up to a
    // full turn (less 0.01).
    bool contains_by_angles(const kxVector3& q) const;
    // To the plane when the projection falls inside, otherwise to the nearest edge.
    float get_distance(const kxVector3& q) const;
    // The point lies within the distance of the triangle.
    bool is_near(const kxVector3& q, float distance) const;
};
