// Integer 3-D point (block positions and the like).
#pragma once

#include <iosfwd>

#include "foundation/kxPair.h"
#include "foundation/kxVector3.h"

class kxFixedVector3;

class kxXmlNode;

class kxIntVector3 {
public:
    // "x", "y", "z"; missing attributes keep their values
    void load_xml(const kxXmlNode& node);
    // Plain ints with no range limits; the same type serves as a position and, for get_volume, as
    // a size.
    int x, y, z;

    static const kxIntVector3 zero;  // (0, 0, 0)
    static const kxIntVector3 one;   // (1, 1, 1)

    constexpr kxIntVector3() : x(0), y(0), z(0) {}
    constexpr kxIntVector3(int x_, int y_, int z_) : x(x_), y(y_), z(z_) {}

    // Truncated toward zero.
    void set_vector3(const kxVector3& v) {
        // For example, (-1.7, 2.9, 0.5) becomes (-1, 2, 0), not (-2, 2, 0).
        x = static_cast<int>(v.x);
        y = static_cast<int>(v.y);
        z = static_cast<int>(v.z);
    }
    // A float holds every int of magnitude up to 16777216 exactly; larger components may round.
    kxVector3 get_vector3() const {
        return kxVector3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
    }
    // Whole units / integer parts.
    kxFixedVector3 get_fixed() const;
    void set_fixed(const kxFixedVector3& f);
    void set_xy(const kxPair& p) {
        x = p.x;
        y = p.y;
    }
    kxPair get_xy() const { return kxPair(x, y); }
    // Where the point is seen on the flat view.
    kxPair get_view_xy() const { return kxPair(x, y + z); }
    // The product of the components, for a vector used as a size: (2, 3, 4) gives 24, and any zero
    // component gives 0.
    int get_volume() const { return x * y * z; }
    // z is not compared.
    bool is_equal_xy(const kxIntVector3& o) const { return x == o.x && y == o.y; }

    kxIntVector3& operator+=(const kxIntVector3& o) { x += o.x; y += o.y; z += o.z; return *this; }
    kxIntVector3& operator-=(const kxIntVector3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    // a is taken by value, so the sum is built in the copy and neither operand changes.
    friend kxIntVector3 operator+(kxIntVector3 a, const kxIntVector3& b) { return a += b; }
    friend kxIntVector3 operator-(kxIntVector3 a, const kxIntVector3& b) { return a -= b; }
    friend bool operator==(const kxIntVector3& a, const kxIntVector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
    friend bool operator!=(const kxIntVector3& a, const kxIntVector3& b) { return !(a == b); }
};

// "(x, y, z)"
std::ostream& operator<<(std::ostream& out, const kxIntVector3& v);
