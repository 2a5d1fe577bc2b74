// 3-D vector of kxFixed: positions and sizes in the collision world (z grows downward).
#pragma once

#include "foundation/kxFixed.h"
#include "foundation/kxFixedVector2.h"

// Forward declarations are enough here because the conversion methods that use these types are
// only declared in this header.
class kxVector3;
class kxIntVector3;

// A plain value type with public components; each operator works on the three components one by
// one, and no operation keeps shared state.
class kxFixedVector3 {
public:
    kxFixed x;
    kxFixed y;
    kxFixed z;

    static const kxFixedVector3 zero;  // (0, 0, 0)
    static const kxFixedVector3 one;   // (1.0, 1.0, 1.0)

    constexpr kxFixedVector3() : x(), y(), z() {}
    constexpr kxFixedVector3(kxFixed x_, kxFixed y_, kxFixed z_) : x(x_), y(y_), z(z_) {}
    // whole units
    constexpr kxFixedVector3(int x_, int y_, int z_)
        : x(kxFixed::from_int(x_)), y(kxFixed::from_int(y_)), z(kxFixed::from_int(z_)) {}

    // Each component becomes a whole number of units through kxFixed::set_int, as the int
    // constructor does.
    void set_ints(int x_, int y_, int z_) {
        x.set_int(x_);
        y.set_int(y_);
        z.set_int(z_);
    }
    // Writes the raw values directly, giving the same result as the zero constant.
    void set_zero() { x.value = y.value = z.value = 0; }
    // Conversions to the float and integer vectors (value / 1000 / whole units).
    void set_vector3(const kxVector3& v);
    kxVector3 get_vector3() const;
    void set_int_vector3(const kxIntVector3& v);
    kxIntVector3 get_int_vector3() const;

    kxFixed get_length_squared() const;
    kxFixed get_length() const;
    kxFixed get_distance(const kxFixedVector3& o) const;
    kxFixed get_distance_squared(const kxFixedVector3& o) const;
    // Length through the arctangent and sine, without squaring.
    kxFixed get_length_trig() const;
    kxFixed get_distance_trig(const kxFixedVector3& o) const;
    // Divides by the length when it is above 0; returns the length.
    kxFixed normalize();
    kxFixed get_dot(const kxFixedVector3& o) const;

    // Each get_ copies two components into a 2-D vector; the matching set_ writes them back in the
    // same order and leaves the third component untouched.
    kxFixedVector2 get_xy() const { return kxFixedVector2(x, y); }
    kxFixedVector2 get_xz() const { return kxFixedVector2(x, z); }
    kxFixedVector2 get_yz() const { return kxFixedVector2(y, z); }
    void set_xy(const kxFixedVector2& v) {
        x = v.x;
        y = v.y;
    }
    // The 2-D vector's y lands in z, so get_xz followed by set_xz gives back the same vector.
    void set_xz(const kxFixedVector2& v) {
        x = v.x;
        z = v.y;
    }
    void set_yz(const kxFixedVector2& v) {
        y = v.x;
        z = v.y;
    }
    // Where the point is seen in the flat view.
    kxFixedVector2 get_view_xy() const { return kxFixedVector2(x, y + z); }

    kxFixedVector3& operator+=(const kxFixedVector3& o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    kxFixedVector3& operator-=(const kxFixedVector3& o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    // Scaling uses one kxFixed product per component, so each component rounds as kxFixed
    // multiplication does.
    kxFixedVector3& operator*=(kxFixed s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    // Division goes through kxFixed, so a zero s behaves for each component as kxFixed division by
    // zero does.
    kxFixedVector3& operator/=(kxFixed s) {
        x /= s;
        y /= s;
        z /= s;
        return *this;
    }
};

// These are built with the int constructor, so one holds whole units of 1, not raw value 1.
inline constexpr kxFixedVector3 kxFixedVector3::zero = kxFixedVector3(0, 0, 0);
inline constexpr kxFixedVector3 kxFixedVector3::one = kxFixedVector3(1, 1, 1);

// a is taken by value, changed in place and returned, so the caller's vector is not modified.
inline kxFixedVector3 operator+(kxFixedVector3 a, const kxFixedVector3& b) { return a += b; }
inline kxFixedVector3 operator-(kxFixedVector3 a, const kxFixedVector3& b) { return a -= b; }
inline kxFixedVector3 operator-(const kxFixedVector3& a) { return kxFixedVector3(-a.x, -a.y, -a.z); }
inline kxFixedVector3 operator*(const kxFixedVector3& a, kxFixed s) { return kxFixedVector3(a.x * s, a.y * s, a.z * s); }
inline kxFixedVector3 operator*(kxFixed s, const kxFixedVector3& a) { return kxFixedVector3(s * a.x, s * a.y, s * a.z); }
inline kxFixedVector3 operator/(const kxFixedVector3& a, kxFixed s) { return kxFixedVector3(a.x / s, a.y / s, a.z / s); }
// Components are compared exactly, with no tolerance.
inline bool operator==(const kxFixedVector3& a, const kxFixedVector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
inline bool operator!=(const kxFixedVector3& a, const kxFixedVector3& b) { return !(a == b); }
