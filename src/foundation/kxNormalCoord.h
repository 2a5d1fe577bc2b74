// A unit vector packed into signed bytes (b0, b1, b2), with a fourth byte of the same kind.
#pragma once

#include <cstdint>
#include <iosfwd>

#include "foundation/kxVector3.h"

class kxNormalCoord {
public:
    int8_t b0, b1, b2, b3;

    constexpr kxNormalCoord() : b0(0), b1(0), b2(0), b3(0) {}
    constexpr kxNormalCoord(int8_t a0, int8_t a1, int8_t a2, int8_t a3) : b0(a0), b1(a1), b2(a2), b3(a3) {}

    // One component of -1..1: positive ones scale by 127, negative ones by 128.
    static int8_t pack(float f);
    // Fill b0, b1, b2; b3 stays.
    void set(float x, float y, float z) {
        b0 = pack(x);
        b1 = pack(y);
        b2 = pack(z);
    }
    void set_vector3(const kxVector3& v) { set(v.x, v.y, v.z); }
    // (cos a, sin -a), then 127 or -128 for each flag.
    void set_from_angle(float angle, bool flag_a, bool flag_b);

    friend bool operator==(const kxNormalCoord& a, const kxNormalCoord& b) {
        return a.b0 == b.b0 && a.b1 == b.b1 && a.b2 == b.b2 && a.b3 == b.b3;
    }
    friend bool operator!=(const kxNormalCoord& a, const kxNormalCoord& b) { return !(a == b); }
};

// "kxNormalCoord(b0, b1, b2, b3)"
std::ostream& operator<<(std::ostream& out, const kxNormalCoord& n);
