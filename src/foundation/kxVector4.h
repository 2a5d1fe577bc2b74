// Float 4-D vector: colours as floats and homogeneous points (x, y, z, w).
#pragma once

#include <iosfwd>

#include "foundation/kxVector3.h"

class kxVector4 {
public:
    float x, y, z, w;

    constexpr kxVector4() : x(0.0f), y(0.0f), z(0.0f), w(0.0f) {}
    constexpr kxVector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    constexpr kxVector4(const kxVector3& v, float w_) : x(v.x), y(v.y), z(v.z), w(w_) {}

    kxVector3 get_xyz() const { return kxVector3(x, y, z); }
    float get_dot(const kxVector4& o) const { return x * o.x + y * o.y + z * o.z + w * o.w; }

    friend bool operator==(const kxVector4& a, const kxVector4& b) {
        return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
    }
    friend bool operator!=(const kxVector4& a, const kxVector4& b) { return !(a == b); }
};

// "(x, y, z, w)"
std::ostream& operator<<(std::ostream& out, const kxVector4& v);
