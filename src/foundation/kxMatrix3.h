// 3x3 float matrix, elements row by row ([r][c] at 3r + c). M v transforms a column vector.
#pragma once

#include <iosfwd>

#include "foundation/kxVector3.h"

// Plain value of nine floats. Every operation returns a new matrix, except set_values, set_columns
// and set_column, which write in place.
class kxMatrix3 {
public:
    float m[9];

    static const kxMatrix3 identity;
    static const kxMatrix3 zero;

    // The constexpr constructors let identity and zero be constant-initialised, so code running
    // during static initialisation sees them filled.
    constexpr kxMatrix3() : m{0, 0, 0, 0, 0, 0, 0, 0, 0} {}
    constexpr kxMatrix3(float a0, float a1, float a2, float a3, float a4, float a5, float a6, float a7, float a8)
        : m{a0, a1, a2, a3, a4, a5, a6, a7, a8} {}

    void set_values(float a0, float a1, float a2, float a3, float a4, float a5, float a6, float a7, float a8) {
        *this = kxMatrix3(a0, a1, a2, a3, a4, a5, a6, a7, a8);
    }
    // After this, M v = v.x c0 + v.y c1 + v.z c2. For example,
    // set_columns((1,0,0),(0,1,0),(0,0,1)) gives the identity.
    void set_columns(const kxVector3& c0, const kxVector3& c1, const kxVector3& c2) {
        set_column(0, c0);
        set_column(1, c1);
        set_column(2, c2);
    }
    // Column i is elements i, i + 3, i + 6.
    kxVector3 get_column(int i) const { return kxVector3(m[i], m[i + 3], m[i + 6]); }
    void set_column(int i, const kxVector3& c) {
        m[i] = c.x;
        m[i + 3] = c.y;
        m[i + 6] = c.z;
    }
    kxVector3 get_row(int i) const { return kxVector3(m[3 * i], m[3 * i + 1], m[3 * i + 2]); }
    // No range check here: r and c must each be 0..2.
    float get(int r, int c) const { return m[3 * r + c]; }

    // Swaps [r][c] with [c][r]; the diagonal elements 0, 4 and 8 stay put.
    kxMatrix3 get_transposed() const {
        return kxMatrix3(m[0], m[3], m[6], m[1], m[4], m[7], m[2], m[5], m[8]);
    }
    kxMatrix3 get_negated() const {
        return kxMatrix3(-m[0], -m[1], -m[2], -m[3], -m[4], -m[5], -m[6], -m[7], -m[8]);
    }
    // M v: each row dotted with v.
    kxVector3 get_transformed(const kxVector3& v) const {
        // Example: m = (0,-1,0, 1,0,0, 0,0,1) turns (1,0,0) into (0,1,0).
        return kxVector3(m[0] * v.x + m[1] * v.y + m[2] * v.z, m[3] * v.x + m[4] * v.y + m[5] * v.z,
                         m[6] * v.x + m[7] * v.y + m[8] * v.z);
    }

    // Exact float comparison: 0.0 equals -0.0, and a matrix holding NaN is unequal to itself.
    friend bool operator==(const kxMatrix3& a, const kxMatrix3& b) {
        for (int i = 0; i < 9; ++i)
            if (a.m[i] != b.m[i]) return false;
        return true;
    }
    friend bool operator!=(const kxMatrix3& a, const kxMatrix3& b) { return !(a == b); }
    friend kxMatrix3 operator+(const kxMatrix3& a, const kxMatrix3& b) {
        kxMatrix3 r;
        for (int i = 0; i < 9; ++i) r.m[i] = a.m[i] + b.m[i];
        return r;
    }
    friend kxMatrix3 operator-(const kxMatrix3& a, const kxMatrix3& b) {
        kxMatrix3 r;
        for (int i = 0; i < 9; ++i) r.m[i] = a.m[i] - b.m[i];
        return r;
    }
    kxMatrix3 operator-() const { return get_negated(); }
    // Matrix product: [r][c] = sum over k of a[r][k] b[k][c].
    friend kxMatrix3 operator*(const kxMatrix3& a, const kxMatrix3& b) {
        kxMatrix3 r;
        // (a * b) * v equals a * (b * v), so b's transform is applied to the vector first.
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                r.m[3 * i + j] = a.m[3 * i] * b.m[j] + a.m[3 * i + 1] * b.m[3 + j] + a.m[3 * i + 2] * b.m[6 + j];
        return r;
    }
    // M v
    friend kxVector3 operator*(const kxMatrix3& a, const kxVector3& v) { return a.get_transformed(v); }
    // Row vector times matrix: component c = sum over k of v[k] M[k][c].
    friend kxVector3 operator*(const kxVector3& v, const kxMatrix3& a) {
        // Equals the transposed matrix times v; for a pure rotation matrix that is the inverse
        // rotation.
        return kxVector3(v.x * a.m[0] + v.y * a.m[3] + v.z * a.m[6], v.x * a.m[1] + v.y * a.m[4] + v.z * a.m[7],
                         v.x * a.m[2] + v.y * a.m[5] + v.z * a.m[8]);
    }
    // Scales every element; f = -1 gives the same result as get_negated.
    friend kxMatrix3 operator*(const kxMatrix3& a, float f) {
        kxMatrix3 r;
        for (int i = 0; i < 9; ++i) r.m[i] = a.m[i] * f;
        return r;
    }
    friend kxMatrix3 operator*(float f, const kxMatrix3& a) { return a * f; }
};

// "kxMatrix3(" the nine elements row by row, separated by ", ", then ")"
std::ostream& operator<<(std::ostream& out, const kxMatrix3& m);
