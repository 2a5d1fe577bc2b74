/*
 * Converts the rotation quaternion to and from rotation matrices, axes, angle-axis and Euler
 * angles, and gives its normalised conjugate, exponential and logarithm. get_matrix is the
 * row-major source of R: the kxMatrix3 form and get_axes go through it, and set_from_matrix
 * inverts it. A change of convention must therefore touch get_matrix, set_from_matrix and the
 * inline get_x_axis, get_y_axis and get_z_axis, which repeat the columns of R.
 */
#include "foundation/kxQuaternion.h"

#include <algorithm>
#include <ostream>

const kxQuaternion kxQuaternion::identity(1.0f, 0.0f, 0.0f, 0.0f);
const kxQuaternion kxQuaternion::zero(0.0f, 0.0f, 0.0f, 0.0f);

namespace {
// acos and asin of values a rounding error beyond +-1 would give NaN.
inline float clamp_unit(float v) { return std::max(-1.0f, std::min(v, 1.0f)); }
}  // namespace

void kxQuaternion::get_matrix(float* out) const {
    out[0] = 1.0f - 2.0f * y * y - 2.0f * z * z;
    out[1] = 2.0f * x * y - 2.0f * w * z;
    out[2] = 2.0f * x * z + 2.0f * w * y;
    out[3] = 2.0f * x * y + 2.0f * w * z;
    out[4] = 1.0f - 2.0f * x * x - 2.0f * z * z;
    out[5] = 2.0f * y * z - 2.0f * w * x;
    out[6] = 2.0f * x * z - 2.0f * w * y;
    out[7] = 2.0f * y * z + 2.0f * w * x;
    out[8] = 1.0f - 2.0f * x * x - 2.0f * y * y;
}

// The kxMatrix3 storage receives R and is transposed; set_from_matrix3 transposes back before
// decoding.
kxMatrix3 kxQuaternion::get_matrix3() const {
    kxMatrix3 r;
    get_matrix(r.m);
    return r.get_transposed();
}

void kxQuaternion::set_from_matrix(const float* m) {
    // A positive trace means w is the largest component, so dividing by s = 2w stays well
    // conditioned; the identity gives t 3, s 2, w 1 and zero x, y, z.
    const float t = m[0] + m[4] + m[8];
    if (t > 0.0f) {
        const float s = std::sqrt(t + 1.0f);
        w = s * 0.5f;
        const float f = 0.5f / s;
        x = (m[7] - m[5]) * f;
        y = (m[2] - m[6]) * f;
        z = (m[3] - m[1]) * f;
        return;
    }
    // Largest diagonal element first; ties keep the lower index.
    int i = 0;
    // Otherwise the component on the largest diagonal element is solved first: a half turn about
    // y, diagonal (-1, 1, -1), gives i 1, j 2, k 0, s 2 and y 1.
    if (m[4] > m[0]) i = 1;
    if (m[8] > m[3 * i + i]) i = 2;
    static const int next[3] = {1, 2, 0};
    const int j = next[i];
    const int k = next[j];
    const float s = std::sqrt(m[3 * i + i] - m[3 * j + j] - m[3 * k + k] + 1.0f);
    const float f = 0.5f / s;
    float v[3];
    v[i] = s * 0.5f;
    w = (m[3 * k + j] - m[3 * j + k]) * f;
    v[j] = (m[3 * j + i] + m[3 * i + j]) * f;
    v[k] = (m[3 * k + i] + m[3 * i + k]) * f;
    x = v[0];
    y = v[1];
    z = v[2];
}

void kxQuaternion::set_from_matrix3(const kxMatrix3& m) { set_from_matrix(m.get_transposed().m); }

void kxQuaternion::set_axes(const kxVector3& x_axis, const kxVector3& y_axis, const kxVector3& z_axis) {
    kxMatrix3 m;
    m.set_columns(x_axis, y_axis, z_axis);
    set_from_matrix(m.m);
}

void kxQuaternion::get_axes(kxVector3& x_axis, kxVector3& y_axis, kxVector3& z_axis) const {
    float r[9];
    get_matrix(r);
    x_axis = kxVector3(r[0], r[3], r[6]);
    y_axis = kxVector3(r[1], r[4], r[7]);
    z_axis = kxVector3(r[2], r[5], r[8]);
}

kxVector3 kxQuaternion::get_x_axis() const {
    return kxVector3(1.0f - 2.0f * y * y - 2.0f * z * z, 2.0f * x * y + 2.0f * w * z, 2.0f * x * z - 2.0f * w * y);
}

kxVector3 kxQuaternion::get_y_axis() const {
    return kxVector3(2.0f * x * y - 2.0f * w * z, 1.0f - 2.0f * x * x - 2.0f * z * z, 2.0f * y * z + 2.0f * w * x);
}

kxVector3 kxQuaternion::get_z_axis() const {
    return kxVector3(2.0f * x * z + 2.0f * w * y, 2.0f * y * z - 2.0f * w * x, 1.0f - 2.0f * x * x - 2.0f * y * y);
}

void kxQuaternion::get_angle_axis(float& angle, kxVector3& axis) const {
    const float l2 = x * x + y * y + z * z;
    if (l2 > 0.0f) {
        // w is read as the cosine of half the angle, so the angle falls in 0..2 pi and the axis is
        // the unit-length vector part.
        angle = 2.0f * std::acos(clamp_unit(w));
        const float inv = 1.0f / std::sqrt(l2);
        axis = kxVector3(x * inv, y * inv, z * inv);
    } else {
        angle = 0.0f;
        axis = kxVector3(1.0f, 0.0f, 0.0f);
    }
}

float kxQuaternion::get_angle_x(bool flag) const {
    // For x and z the two branches agree on a unit quaternion, since 1 - 2(x*x + y*y) then equals
    // w*w - x*x - y*y + z*z.
    if (flag) return std::atan2(2.0f * (w * x + y * z), 1.0f - 2.0f * (x * x + y * y));
    return std::atan2(2.0f * (y * z + w * x), w * w - x * x - y * y + z * z);
}

float kxQuaternion::get_angle_y(bool flag) const {
    // Here the branches differ: true takes atan2 of 2(xz + wy), false takes asin of 2(wy - xz).
    if (flag) return std::atan2(2.0f * (x * z + w * y), 1.0f - 2.0f * (x * x + y * y));
    return std::asin(clamp_unit(2.0f * (w * y - x * z)));
}

float kxQuaternion::get_angle_z(bool flag) const {
    if (flag) return std::atan2(2.0f * (w * z + x * y), 1.0f - 2.0f * (y * y + z * z));
    return std::atan2(2.0f * (x * y + w * z), w * w + x * x - y * y - z * z);
}

kxQuaternion kxQuaternion::get_normalized_conjugate() const {
    const float l = get_length();
    // Conjugate divided by the length, the inverse of the normalised quaternion; a zero length
    // returns zero instead of dividing by it.
    if (l > 0.0f) return kxQuaternion(w / l, -x / l, -y / l, -z / l);
    return zero;
}

kxQuaternion kxQuaternion::get_exp() const {
    const float t = std::sqrt(x * x + y * y + z * z);
    const float s = std::sin(t);
    kxQuaternion r(std::cos(t), x, y, z);
    // Vector part v of length t becomes v sin t / t with w = cos t; when |sin t| < 0.001 the scale
    // is skipped, which near t = 0 is close to 1 and avoids dividing by t = 0.
    if (std::fabs(s) >= 0.001f) {
        const float f = s / t;
        r.x *= f;
        r.y *= f;
        r.z *= f;
    }
    return r;
}

kxQuaternion kxQuaternion::get_log() const {
    kxQuaternion r(0.0f, x, y, z);
    // For a unit quaternion this inverts get_exp: t = acos w, vector part scaled by t / sin t, so
    // (cos 0.5, sin 0.5, 0, 0) gives (0, 0.5, 0, 0); |w| >= 1 or a tiny sin t leaves the vector
    // part unscaled.
    if (std::fabs(w) < 1.0f) {
        const float t = std::acos(w);
        const float s = std::sin(t);
        if (std::fabs(s) >= 0.001f) {
            const float f = t / s;
            r.x *= f;
            r.y *= f;
            r.z *= f;
        }
    }
    return r;
}

std::ostream& operator<<(std::ostream& out, const kxQuaternion& q) {
    return out << "kxQuaternion(" << q.w << ", " << q.x << ", " << q.y << ", " << q.z << ")";
}
