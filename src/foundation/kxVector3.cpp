/*
 * Out-of-line members of the float 3-D vector: constants, conversions to fixed and int vectors,
 * the shortest rotation between two directions, and printing of 3-D and 4-D vectors, plus the
 * fixed vector's float conversions.
 */
#include "foundation/kxVector3.h"

#include <ostream>

#include "foundation/kxFixedVector3.h"
#include "foundation/kxGeometry.h"
#include "foundation/kxIntVector3.h"
#include "foundation/kxQuaternion.h"
#include "foundation/kxVector4.h"

const kxVector3 kxVector3::zero(0.0f, 0.0f, 0.0f);
const kxVector3 kxVector3::one(1.0f, 1.0f, 1.0f);
const kxVector3 kxVector3::unit_x(1.0f, 0.0f, 0.0f);
const kxVector3 kxVector3::unit_y(0.0f, 1.0f, 0.0f);
const kxVector3 kxVector3::unit_z(0.0f, 0.0f, 1.0f);

kxVector3::kxVector3(const kxIntVector3& v)
    : x(static_cast<float>(v.x)), y(static_cast<float>(v.y)), z(static_cast<float>(v.z)) {}

kxFixedVector3 kxVector3::get_fixed() const {
    return kxFixedVector3(kxFixed::from_float(x), kxFixed::from_float(y), kxFixed::from_float(z));
}

void kxVector3::set_fixed(const kxFixedVector3& f) {
    x = f.x.get_float();
    y = f.y.get_float();
    z = f.z.get_float();
}

kxIntVector3 kxVector3::get_int_vector3() const {
    return kxIntVector3(static_cast<int>(x), static_cast<int>(y), static_cast<int>(z));
}

kxQuaternion kxVector3::get_rotation_to(const kxVector3& a, const kxVector3& b, const kxVector3& fallback_axis) {
    kxVector3 na = a;
    kxVector3 nb = b;
    na.normalize();
    nb.normalize();
    const float d = na.get_dot(nb);
    // Parallel directions, including a dot product pushed past 1 by rounding, need no turn.
    if (d >= 1.0f) return kxQuaternion::identity;
    if (d < -0.999999f) {
        // Opposite directions: any axis across them will do.
        if (fallback_axis.x != 0.0f || fallback_axis.y != 0.0f || fallback_axis.z != 0.0f)
            return kxQuaternion::from_angle_axis(kx_pi, fallback_axis);
        // a lies along x when its cross with unit_x is near zero, so unit_y is crossed instead;
        // the unnormalised a does no harm because the axis is normalised next.
        kxVector3 axis = get_cross(unit_x, a);
        if (axis.get_length_squared() < 1e-12f) axis = get_cross(unit_y, a);
        axis.normalize();
        return kxQuaternion::from_angle_axis(kx_pi, axis);
    }
    // Half-angle form: s = 2cos(θ/2), so the first component s/2 is cos(θ/2) and c/s is sin(θ/2)
    // times the axis. Example: a = x, b = y gives d = 0, s = 1.414 and q = (0.707, 0, 0, 0.707) in
    // constructor order, a quarter turn about z.
    const float s = std::sqrt((1.0f + d) * 2.0f);
    const kxVector3 c = get_cross(na, nb);
    kxQuaternion q(s * 0.5f, c.x / s, c.y / s, c.z / s);
    // Renormalised to absorb rounding in s and the cross product.
    q.normalize();
    return q;
}

kxQuaternion kxVector3::get_rotation_to(const kxVector3& b, const kxVector3& fallback_axis) const {
    return get_rotation_to(*this, b, fallback_axis);
}

std::ostream& operator<<(std::ostream& out, const kxVector3& v) {
    return out << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}

std::ostream& operator<<(std::ostream& out, const kxVector4& v) {
    return out << "(" << v.x << ", " << v.y << ", " << v.z << ", " << v.w << ")";
}

// The fixed vector's conversions to and from floats live with the float type.
void kxFixedVector3::set_vector3(const kxVector3& v) {
    x.set_float(v.x);
    y.set_float(v.y);
    z.set_float(v.z);
}

kxVector3 kxFixedVector3::get_vector3() const { return kxVector3(x.get_float(), y.get_float(), z.get_float()); }
