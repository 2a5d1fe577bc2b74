// Rotation quaternion (w, x, y, z). Its rotation matrix R is row-major and R v rotates a column
// vector; the product is the Hamilton product.
#pragma once

#include <cmath>
#include <iosfwd>

#include "foundation/kxMatrix3.h"
#include "foundation/kxVector3.h"

class kxQuaternion {
public:
    float w, x, y, z;

    static const kxQuaternion identity;  // (1, 0, 0, 0)
    static const kxQuaternion zero;      // (0, 0, 0, 0)

    constexpr kxQuaternion() : w(1.0f), x(0.0f), y(0.0f), z(0.0f) {}
    constexpr kxQuaternion(float w_, float x_, float y_, float z_) : w(w_), x(x_), y(y_), z(z_) {}

    // R as nine floats, row-major.
    void get_matrix(float* out) const;
    // R transposed: row i is column i of R.
    kxMatrix3 get_matrix3() const;
    // From a row-major rotation matrix of nine floats.
    void set_from_matrix(const float* m);
    // Inverse of get_matrix3.
    void set_from_matrix3(const kxMatrix3& m);
    // From the matrix whose columns are the three axes.
    void set_axes(const kxVector3& x_axis, const kxVector3& y_axis, const kxVector3& z_axis);
    // The three columns of R.
    void get_axes(kxVector3& x_axis, kxVector3& y_axis, kxVector3& z_axis) const;
    kxVector3 get_x_axis() const;
    kxVector3 get_y_axis() const;
    kxVector3 get_z_axis() const;

    // The axis is not normalised.
    void set_angle_axis(float angle, const kxVector3& axis) {
        const float s = std::sin(angle * 0.5f);
        w = std::cos(angle * 0.5f);
        x = s * axis.x;
        y = s * axis.y;
        z = s * axis.z;
    }
    static kxQuaternion from_angle_axis(float angle, const kxVector3& axis) {
        kxQuaternion q;
        q.set_angle_axis(angle, axis);
        return q;
    }
    // Angle 0 and axis (1, 0, 0) when the vector part is zero.
    void get_angle_axis(float& angle, kxVector3& axis) const;

    // Euler angles; the flag picks one of two formulas.
    float get_angle_x(bool flag) const;
    float get_angle_y(bool flag) const;
    float get_angle_z(bool flag) const;

    float get_dot(const kxQuaternion& o) const { return w * o.w + x * o.x + y * o.y + z * o.z; }
    float get_length_squared() const { return w * w + x * x + y * y + z * z; }
    float get_length() const { return std::sqrt(get_length_squared()); }
    // A zero quaternion is not guarded.
    float normalize() {
        const float l = get_length();
        w /= l;
        x /= l;
        y /= l;
        z /= l;
        return l;
    }
    kxQuaternion get_conjugate() const { return kxQuaternion(w, -x, -y, -z); }
    kxQuaternion get_normalized_conjugate() const;
    kxQuaternion get_exp() const;
    kxQuaternion get_log() const;
    kxVector3 rotate_vector(const kxVector3& v) const {
        const kxVector3 u(x, y, z);
        const kxVector3 t = kxVector3::get_cross(u, v);
        return v + t * (2.0f * w) + kxVector3::get_cross(u, t) * 2.0f;
    }

    // Hamilton product
    friend kxQuaternion operator*(const kxQuaternion& a, const kxQuaternion& b) {
        return kxQuaternion(a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z, a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
                            a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x, a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w);
    }
    kxQuaternion& operator*=(const kxQuaternion& b) { return *this = *this * b; }
    friend bool operator==(const kxQuaternion& a, const kxQuaternion& b) {
        return a.w == b.w && a.x == b.x && a.y == b.y && a.z == b.z;
    }
    friend bool operator!=(const kxQuaternion& a, const kxQuaternion& b) { return !(a == b); }
};

// "kxQuaternion(w, x, y, z)"
std::ostream& operator<<(std::ostream& out, const kxQuaternion& q);
