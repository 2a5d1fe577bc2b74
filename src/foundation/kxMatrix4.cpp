/*
 * Defines the constant matrices and the 4x4 operations that need more than a line: product,
 * transpose, cofactor inverse and two builders. The two builders write transposed layouts:
 * set_transform puts translation in the last column, and set_look_at puts it in the last row. A
 * result of one therefore needs a transpose before code expecting the other can read it.
 */
#include "foundation/kxMatrix4.h"

#include <ostream>

#include "foundation/kxQuaternion.h"

const kxMatrix4 kxMatrix4::identity(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
const kxMatrix4 kxMatrix4::zero(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
const kxMatrix4 kxMatrix4::w_only(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1);
// Read with get_transformed, u = 0.5x + 0.5 and v = -0.5y + 0.5. So clip x = -1 gives u = 0, and
// clip y = 1 gives v = 0.
const kxMatrix4 kxMatrix4::clip_to_texture(0.5f, 0, 0, 0.5f, 0, -0.5f, 0, 0.5f, 0, 0, 1, 0, 0, 0, 0, 1);

// Row i of a is dotted with column j of b. Under get_transformed, (a * b) applied to v equals a
// applied to (b applied to v).
kxMatrix4 kxMatrix4::get_product(const kxMatrix4& a, const kxMatrix4& b) {
    kxMatrix4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[4 * i + j] = a.m[4 * i] * b.m[j] + a.m[4 * i + 1] * b.m[4 + j] + a.m[4 * i + 2] * b.m[8 + j] +
                             a.m[4 * i + 3] * b.m[12 + j];
    return r;
}

kxMatrix4 kxMatrix4::get_transposed() const {
    kxMatrix4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r.m[4 * i + j] = m[4 * j + i];
    return r;
}

kxMatrix4 kxMatrix4::get_inverse() const {
    // Adjugate by 2x2 sub-determinants of the upper and lower row pairs.
    const float* a = m;
    const float s0 = a[0] * a[5] - a[4] * a[1];
    const float s1 = a[0] * a[6] - a[4] * a[2];
    const float s2 = a[0] * a[7] - a[4] * a[3];
    const float s3 = a[1] * a[6] - a[5] * a[2];
    const float s4 = a[1] * a[7] - a[5] * a[3];
    const float s5 = a[2] * a[7] - a[6] * a[3];
    const float c5 = a[10] * a[15] - a[14] * a[11];
    const float c4 = a[9] * a[15] - a[13] * a[11];
    const float c3 = a[9] * a[14] - a[13] * a[10];
    const float c2 = a[8] * a[15] - a[12] * a[11];
    const float c1 = a[8] * a[14] - a[12] * a[10];
    const float c0 = a[8] * a[13] - a[12] * a[9];
    // Laplace expansion over the two row pairs: each s term multiplies the c term built from the
    // other two columns, e.g. s0 (columns 0,1) with c5 (columns 2,3).
    const float inv_det = 1.0f / (s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0);
    kxMatrix4 r;
    r.m[0] = (a[5] * c5 - a[6] * c4 + a[7] * c3) * inv_det;
    r.m[1] = (-a[1] * c5 + a[2] * c4 - a[3] * c3) * inv_det;
    r.m[2] = (a[13] * s5 - a[14] * s4 + a[15] * s3) * inv_det;
    r.m[3] = (-a[9] * s5 + a[10] * s4 - a[11] * s3) * inv_det;
    r.m[4] = (-a[4] * c5 + a[6] * c2 - a[7] * c1) * inv_det;
    r.m[5] = (a[0] * c5 - a[2] * c2 + a[3] * c1) * inv_det;
    r.m[6] = (-a[12] * s5 + a[14] * s2 - a[15] * s1) * inv_det;
    r.m[7] = (a[8] * s5 - a[10] * s2 + a[11] * s1) * inv_det;
    r.m[8] = (a[4] * c4 - a[5] * c2 + a[7] * c0) * inv_det;
    r.m[9] = (-a[0] * c4 + a[1] * c2 - a[3] * c0) * inv_det;
    r.m[10] = (a[12] * s4 - a[13] * s2 + a[15] * s0) * inv_det;
    r.m[11] = (-a[8] * s4 + a[9] * s2 - a[11] * s0) * inv_det;
    r.m[12] = (-a[4] * c3 + a[5] * c1 - a[6] * c0) * inv_det;
    r.m[13] = (a[0] * c3 - a[1] * c1 + a[2] * c0) * inv_det;
    r.m[14] = (-a[12] * s3 + a[13] * s1 - a[14] * s0) * inv_det;
    r.m[15] = (a[8] * s3 - a[9] * s1 + a[10] * s0) * inv_det;
    return r;
}

void kxMatrix4::set_transform(const kxVector3& position, const kxVector3& scale, const kxQuaternion& rotation) {
    float r[9];
    // r is read as three rows of three. Scaling its column j by the j-th scale component gives R
    // S, so the scale acts before the rotation. Example: identity rotation, scale (2,1,1) and
    // position (5,0,0) send (1,0,0,1) to (7,0,0,1).
    rotation.get_matrix(r);
    const float pos[3] = {position.x, position.y, position.z};
    for (int row = 0; row < 3; ++row) {
        m[4 * row + 0] = r[3 * row + 0] * scale.x;
        m[4 * row + 1] = r[3 * row + 1] * scale.y;
        m[4 * row + 2] = r[3 * row + 2] * scale.z;
        m[4 * row + 3] = pos[row];
    }
    // A bottom row of (0,0,0,1) keeps w at 1 for points and at 0 for directions.
    m[12] = 0.0f;
    m[13] = 0.0f;
    m[14] = 0.0f;
    m[15] = 1.0f;
}

void kxMatrix4::set_look_at(const kxVector3& eye, const kxVector3& target, const kxVector3& up) {
    kxVector3 f = target - eye;
    f.normalize();
    kxVector3 s = kxVector3::get_cross(f, up);
    s.normalize();
    const kxVector3 u = kxVector3::get_cross(s, f);
    *this = identity;
    m[0] = s.x;
    m[4] = s.y;
    m[8] = s.z;
    m[1] = u.x;
    m[5] = u.y;
    m[9] = u.z;
    m[2] = -f.x;
    m[6] = -f.y;
    m[10] = -f.z;
    m[12] = -s.get_dot(eye);
    m[13] = -u.get_dot(eye);
    // f points from eye to target, so for eye (0,0,5) looking at the origin, f = (0,0,-1) and
    // m[14] = -5.
    m[14] = f.get_dot(eye);
}

std::ostream& operator<<(std::ostream& out, const kxMatrix4& m) {
    out << "kxMatrix4(";
    for (int i = 0; i < 16; ++i) out << (i ? ", " : "") << m.m[i];
    return out << ")";
}
