// Four points in drawing order.
#pragma once

#include <iosfwd>

#include "foundation/kxVector2.h"

class kxTransform;

class kxQuad {
public:
    kxVector2 p[4];

    constexpr kxQuad() : p{} {}
    constexpr kxQuad(const kxVector2& p0, const kxVector2& p1, const kxVector2& p2, const kxVector2& p3)
        : p{p0, p1, p2, p3} {}

    kxVector2* get_points() { return p; }
    const kxVector2* get_points() const { return p; }
    kxVector2& get_point(int i) { return p[i]; }
    kxVector2 get_point(int i) const { return p[i]; }

    // Applies the transform to each point.
    void transform(const kxTransform& t);
    // Held by triangle (p0, p1, p2) or (p0, p2, p3); edges count by the sign rule.
    bool contains(const kxVector2& q) const;

    friend bool operator==(const kxQuad& a, const kxQuad& b) {
        return a.p[0] == b.p[0] && a.p[1] == b.p[1] && a.p[2] == b.p[2] && a.p[3] == b.p[3];
    }
    friend bool operator!=(const kxQuad& a, const kxQuad& b) { return !(a == b); }
};

// "kxQuad((x, y), (x, y), (x, y), (x, y))"
std::ostream& operator<<(std::ostream& out, const kxQuad& q);
