// 2-D vector of kxFixed: positions, offsets, speeds and facings on the ground plane (+y is down).
#pragma once

#include "foundation/kxFixed.h"

class kxPair;
class kxVector2;

class kxFixedVector2 {
public:
    kxFixed x;
    kxFixed y;

    static const kxFixedVector2 zero;  // (0, 0)
    static const kxFixedVector2 one;   // (1.0, 1.0)

    constexpr kxFixedVector2() : x(), y() {}
    constexpr kxFixedVector2(kxFixed x_, kxFixed y_) : x(x_), y(y_) {}
    // whole units
    constexpr kxFixedVector2(int x_, int y_) : x(kxFixed::from_int(x_)), y(kxFixed::from_int(y_)) {}

    void set_ints(int x_, int y_) {
        x.set_int(x_);
        y.set_int(y_);
    }
    // Conversions to the integer point and the float vector (whole units / value / 1000).
    void set_pair(const kxPair& p);
    kxPair get_pair() const;
    void set_vector2(const kxVector2& v);
    kxVector2 get_vector2() const;

    void set_zero() { x.value = y.value = 0; }
    bool is_zero() const { return x.value == 0 && y.value == 0; }
    bool is_nonzero() const { return x.value != 0 || y.value != 0; }

    kxFixed get_area() const { return x * y; }
    kxFixed get_length_squared() const;
    kxFixed get_length() const;
    kxFixed get_distance(const kxFixedVector2& o) const;
    kxFixed get_distance_squared(const kxFixedVector2& o) const;
    // Length through the arctangent and sine, without squaring.
    kxFixed get_length_trig() const;
    kxFixed get_distance_trig(const kxFixedVector2& o) const;
    // Divides by the length when it is not 0; returns the length.
    kxFixed normalize();
    kxFixed get_dot(const kxFixedVector2& o) const;

    // Radians from +x toward +y, in -pi .. pi.
    kxFixed get_angle() const;
    // Turns the vector to the angle, keeping its length.
    void set_angle(kxFixed angle);
    // 0 +x, 1 +y, 2 -x, 3 -y; ties go to the x axis.
    int get_direction4() const;
    // Octant 0 .. 7, k standing for k x 45 degrees from +x toward +y.
    int get_direction8() const;
    // Unit step of the octant in whole units; other numbers give (0, 0).
    void set_direction8(int octant);
    // Components rounded to the nearest multiple of 1/n.
    kxFixedVector2 get_snapped(int n) const;

    kxFixedVector2& operator+=(const kxFixedVector2& o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    kxFixedVector2& operator-=(const kxFixedVector2& o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    kxFixedVector2& operator*=(kxFixed s) {
        x *= s;
        y *= s;
        return *this;
    }
    kxFixedVector2& operator/=(kxFixed s) {
        x /= s;
        y /= s;
        return *this;
    }
};

inline constexpr kxFixedVector2 kxFixedVector2::zero = kxFixedVector2(0, 0);
inline constexpr kxFixedVector2 kxFixedVector2::one = kxFixedVector2(1, 1);

inline kxFixedVector2 operator+(kxFixedVector2 a, const kxFixedVector2& b) { return a += b; }
inline kxFixedVector2 operator-(kxFixedVector2 a, const kxFixedVector2& b) { return a -= b; }
inline kxFixedVector2 operator-(const kxFixedVector2& a) { return kxFixedVector2(-a.x, -a.y); }
inline kxFixedVector2 operator*(const kxFixedVector2& a, kxFixed s) { return kxFixedVector2(a.x * s, a.y * s); }
inline kxFixedVector2 operator*(kxFixed s, const kxFixedVector2& a) { return kxFixedVector2(s * a.x, s * a.y); }
inline kxFixedVector2 operator/(const kxFixedVector2& a, kxFixed s) { return kxFixedVector2(a.x / s, a.y / s); }
inline bool operator==(const kxFixedVector2& a, const kxFixedVector2& b) { return a.x == b.x && a.y == b.y; }
inline bool operator!=(const kxFixedVector2& a, const kxFixedVector2& b) { return !(a == b); }
