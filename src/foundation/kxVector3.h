// Float 3-D vector: 3-D drawing, cameras, the projector. A point (x, y, z) of the collision
// world is seen on the flat view at (x, y + z).
#pragma once

#include <algorithm>
#include <cmath>
#include <iosfwd>

#include "foundation/kxVector2.h"

class kxIntVector3;
class kxFixedVector3;
class kxQuaternion;

class kxVector3 {
public:
    float x, y, z;

    static const kxVector3 zero;
    static const kxVector3 one;
    static const kxVector3 unit_x;
    static const kxVector3 unit_y;
    static const kxVector3 unit_z;

    constexpr kxVector3() : x(0.0f), y(0.0f), z(0.0f) {}
    constexpr kxVector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    constexpr kxVector3(const kxVector2& xy, float z_) : x(xy.x), y(xy.y), z(z_) {}
    constexpr kxVector3(float x_, const kxVector2& yz) : x(x_), y(yz.x), z(yz.y) {}
    explicit kxVector3(const kxIntVector3& v);

    // Fixed values are the float times 1000 (truncated); ints truncate toward zero.
    kxFixedVector3 get_fixed() const;
    void set_fixed(const kxFixedVector3& f);
    kxIntVector3 get_int_vector3() const;

    float get_length() const { return std::sqrt(get_length_squared()); }
    float get_length_squared() const { return x * x + y * y + z * z; }
    float get_distance(const kxVector3& o) const { return (*this - o).get_length(); }
    float get_distance_squared(const kxVector3& o) const { return (*this - o).get_length_squared(); }
    bool is_zero() const { return get_length_squared() < 1e-12f; }
    bool is_near(const kxVector3& o) const { return get_distance_squared(o) < 1e-12f; }
    float get_volume() const { return x * y * z; }

    // Returns the length; a zero vector stays zero.
    float normalize() {
        const float l = get_length();
        if (l != 0.0f) {
            x /= l;
            y /= l;
            z /= l;
        }
        return l;
    }
    void set_normalized(const kxVector3& v) {
        *this = v;
        normalize();
    }
    float get_dot(const kxVector3& o) const { return x * o.x + y * o.y + z * o.z; }
    void set_cross(const kxVector3& a, const kxVector3& b) {
        *this = kxVector3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
    }
    static kxVector3 get_cross(const kxVector3& a, const kxVector3& b) {
        kxVector3 r;
        r.set_cross(a, b);
        return r;
    }
    // Mirror of a about the plane of the unit normal n.
    void set_reflected(const kxVector3& a, const kxVector3& n) { *this = a - n * (2.0f * a.get_dot(n)); }

    // The rotation that turns direction a onto direction b. For opposite directions the
    // fallback axis is used when it is not zero (it is not normalised).
    static kxQuaternion get_rotation_to(const kxVector3& a, const kxVector3& b, const kxVector3& fallback_axis);
    // The same with this vector as a.
    kxQuaternion get_rotation_to(const kxVector3& b, const kxVector3& fallback_axis) const;

    void set_xy(const kxVector2& v) {
        x = v.x;
        y = v.y;
    }
    kxVector2 get_xy() const { return kxVector2(x, y); }
    // Where the point is seen on the flat view.
    kxVector2 get_view_xy() const { return kxVector2(x, y + z); }
    void clamp(float lo, float hi) {
        x = std::max(lo, std::min(x, hi));
        y = std::max(lo, std::min(y, hi));
        z = std::max(lo, std::min(z, hi));
    }
    void set_lerp(const kxVector3& a, const kxVector3& b, float t) { *this = a * (1.0f - t) + b * t; }
    // The point of the line through a and b at height y_.
    void set_at_y(const kxVector3& a, const kxVector3& b, float y_) {
        const float t = (y_ - a.y) / (b.y - a.y);
        x = (1.0f - t) * a.x + t * b.x;
        z = (1.0f - t) * a.z + t * b.z;
        y = y_;
    }

    kxVector3 operator-() const { return kxVector3(-x, -y, -z); }
    kxVector3& operator+=(const kxVector3& o) { x += o.x; y += o.y; z += o.z; return *this; }
    kxVector3& operator-=(const kxVector3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    kxVector3& operator*=(float f) { x *= f; y *= f; z *= f; return *this; }
    kxVector3& operator/=(float f) { x /= f; y /= f; z /= f; return *this; }
    friend kxVector3 operator+(kxVector3 a, const kxVector3& b) { return a += b; }
    friend kxVector3 operator-(kxVector3 a, const kxVector3& b) { return a -= b; }
    friend kxVector3 operator*(kxVector3 a, float f) { return a *= f; }
    friend kxVector3 operator*(float f, kxVector3 a) { return a *= f; }
    friend kxVector3 operator/(kxVector3 a, float f) { return a /= f; }
    friend bool operator==(const kxVector3& a, const kxVector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
    friend bool operator!=(const kxVector3& a, const kxVector3& b) { return !(a == b); }
};

// "(x, y, z)"
std::ostream& operator<<(std::ostream& out, const kxVector3& v);
