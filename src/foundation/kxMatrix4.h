// 4x4 float matrix, sixteen floats read as four rows of four. Two layouts meet here:
// set_transform writes rows that are dotted with the column (x, y, z, 1), translation in
// m[3], m[7], m[11]; set_look_at writes the view matrix with its translation in m[12..14].
#pragma once

#include <iosfwd>

#include "foundation/kxVector3.h"
#include "foundation/kxVector4.h"

class kxQuaternion;

class kxMatrix4 {
public:
    float m[16];

    static const kxMatrix4 identity;
    static const kxMatrix4 zero;
    static const kxMatrix4 w_only;           // m[15] = 1, all others 0
    static const kxMatrix4 clip_to_texture;  // x, y from -1..1 to 0..1, y flipped

    constexpr kxMatrix4() : m{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0} {}
    constexpr kxMatrix4(float a0, float a1, float a2, float a3, float a4, float a5, float a6, float a7, float a8,
                        float a9, float a10, float a11, float a12, float a13, float a14, float a15)
        : m{a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15} {}

    // a b: r[4i + j] = sum over k of a[4i + k] b[4k + j]
    static kxMatrix4 get_product(const kxMatrix4& a, const kxMatrix4& b);
    kxMatrix4 get_transposed() const;
    // Inverse by cofactors; a singular matrix is not guarded.
    kxMatrix4 get_inverse() const;

    // Scale, then rotate, then translate; rows dotted with (x, y, z, 1).
    void set_transform(const kxVector3& position, const kxVector3& scale, const kxQuaternion& rotation);
    // View matrix looking from eye at target; translation in m[12], m[13], m[14].
    void set_look_at(const kxVector3& eye, const kxVector3& target, const kxVector3& up);

    // Each row dotted with v (the layout of set_transform).
    kxVector4 get_transformed(const kxVector4& v) const {
        return kxVector4(m[0] * v.x + m[1] * v.y + m[2] * v.z + m[3] * v.w,
                         m[4] * v.x + m[5] * v.y + m[6] * v.z + m[7] * v.w,
                         m[8] * v.x + m[9] * v.y + m[10] * v.z + m[11] * v.w,
                         m[12] * v.x + m[13] * v.y + m[14] * v.z + m[15] * v.w);
    }

    float* get_data() { return m; }
    const float* get_data() const { return m; }

    friend kxMatrix4 operator*(const kxMatrix4& a, const kxMatrix4& b) { return get_product(a, b); }
    friend bool operator==(const kxMatrix4& a, const kxMatrix4& b) {
        for (int i = 0; i < 16; ++i)
            if (a.m[i] != b.m[i]) return false;
        return true;
    }
    friend bool operator!=(const kxMatrix4& a, const kxMatrix4& b) { return !(a == b); }
};

// "kxMatrix4(" the sixteen elements separated by ", ", then ")"
std::ostream& operator<<(std::ostream& out, const kxMatrix4& m);
