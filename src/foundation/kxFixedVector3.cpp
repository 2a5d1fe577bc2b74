/*
 * Out-of-line kxFixedVector3 math: squared and true lengths, distances as the lengths of the
 * difference, a trig length that reuses the 2-D version twice, normalising and the dot product.
 */
#include "foundation/kxFixedVector3.h"

kxFixed kxFixedVector3::get_length_squared() const {
    const kxFixed xx = x * x;
    const kxFixed yy = y * y;
    const kxFixed zz = z * z;
    return xx + yy + zz;
}

kxFixed kxFixedVector3::get_length() const {
    // Along one axis the length needs no square root.
    if (y.value == 0 && z.value == 0) return x.get_abs();
    if (x.value == 0 && z.value == 0) return y.get_abs();
    if (x.value == 0 && y.value == 0) return z.get_abs();
    return get_length_squared().get_sqrt();
}

kxFixed kxFixedVector3::get_distance(const kxFixedVector3& o) const { return (*this - o).get_length(); }

kxFixed kxFixedVector3::get_distance_squared(const kxFixedVector3& o) const { return (*this - o).get_length_squared(); }

kxFixed kxFixedVector3::get_length_trig() const {
    if (y.value == 0 && z.value == 0) return x.get_abs();
    if (x.value == 0 && z.value == 0) return y.get_abs();
    if (x.value == 0 && y.value == 0) return z.get_abs();
    // The length in the x-y plane, paired with z as a second 2-D vector, gives the full length:
    // (2, 3, 6) gives about 3.606 flat, then 7.
    const kxFixed flat = kxFixedVector2(x, y).get_length_trig();
    return kxFixedVector2(flat, z).get_length_trig();
}

kxFixed kxFixedVector3::get_distance_trig(const kxFixedVector3& o) const { return (*this - o).get_length_trig(); }

kxFixed kxFixedVector3::normalize() {
    const kxFixed length = get_length();
    // A zero vector is left untouched, and 0 is returned.
    if (length.value > 0) {
        x /= length;
        y /= length;
        z /= length;
    }
    return length;
}

kxFixed kxFixedVector3::get_dot(const kxFixedVector3& o) const {
    const kxFixed xx = x * o.x;
    const kxFixed yy = y * o.y;
    const kxFixed zz = z * o.z;
    return xx + yy + zz;
}
