/*
 * Out-of-line kxFixedVector2 math: lengths by square root or by arctangent and sine, normalising,
 * the dot product, angles and compass directions from atan2, and snapping to a grid of 1/n, all
 * built from kxFixed products, quotients and trig.
 */
#include "foundation/kxFixedVector2.h"

namespace {
// Rounds raw x n to whole units and divides back by n: the nearest multiple of 1/n.
int32_t snap(int32_t raw, int n) {
    // Example with n = 4 and raw 1300 (1.3): m is 5200, rounding gives 5000, and 5000 / 4 returns
    // raw 1250, so 1.3 snaps to 1.25.
    const int32_t m = kxFixed::wrap(static_cast<uint32_t>(raw) * static_cast<uint32_t>(n));
    const int32_t r = kxFixed::from_raw(m).get_round().value;
    if (n == 0) return kxFixed::divide_by_zero("Error kxFixedVector2::get_snapped():, divide by zero.\n", r).value;
    return kxFixed::wrap64(static_cast<int64_t>(r) / n);
}
}  // namespace

kxFixed kxFixedVector2::get_length_squared() const {
    const kxFixed yy = y * y;
    const kxFixed xx = x * x;
    return yy + xx;
}

kxFixed kxFixedVector2::get_length() const {
    // On an axis the length is the other component's absolute value, with no squaring or square
    // root.
    if (y.value == 0) return x.get_abs();
    if (x.value == 0) return y.get_abs();
    return get_length_squared().get_sqrt();
}

kxFixed kxFixedVector2::get_distance(const kxFixedVector2& o) const { return (*this - o).get_length(); }

kxFixed kxFixedVector2::get_distance_squared(const kxFixedVector2& o) const { return (*this - o).get_length_squared(); }

kxFixed kxFixedVector2::get_length_trig() const {
    if (y.value == 0) return x.get_abs();
    if (x.value == 0) return y.get_abs();
    // t is the tangent of the angle to the x axis and s is its sine, so |y| / s is the length: (3,
    // 4) gives t of 1.333, an angle near 0.927, s near 0.8, and 4 / 0.8 = 5.
    const kxFixed t = (y / x).get_abs();
    const kxFixed s = t.get_atan().get_sin_precise();
    // An angle too small to register leaves the length along x.
    if (s.value == 0) return x.get_abs();
    return (y / s).get_abs();
}

kxFixed kxFixedVector2::get_distance_trig(const kxFixedVector2& o) const { return (*this - o).get_length_trig(); }

kxFixed kxFixedVector2::normalize() {
    const kxFixed length = get_length();
    if (length.value != 0) {
        x /= length;
        y /= length;
    }
    return length;
}

kxFixed kxFixedVector2::get_dot(const kxFixedVector2& o) const {
    const kxFixed xx = x * o.x;
    const kxFixed yy = y * o.y;
    return xx + yy;
}

kxFixed kxFixedVector2::get_angle() const { return kxFixed::get_atan2(y, x); }

void kxFixedVector2::set_angle(kxFixed angle) {
    const kxFixed length = get_length();
    x = angle.get_cos_precise() * length;
    y = angle.get_sin_precise() * length;
}

int kxFixedVector2::get_direction4() const {
    if (x.get_abs().value >= y.get_abs().value) return x.value >= 0 ? 0 : 2;
    return y.value > 0 ? 1 : 3;
}

int kxFixedVector2::get_direction8() const {
    kxFixed a = kxFixed::get_atan2(y, x);
    // atan2 gives -pi .. pi; adding a full turn (6282 raw) moves a negative angle into 0 .. 2pi.
    if (a.value < 0) a += kxFixed::from_raw(2 * 3141);
    const int k = (a / kxFixed::from_raw(3141 / 4)).get_round_int();
    if (k > 7) return 0;
    if (k < 0) return 7;
    return k;
}

void kxFixedVector2::set_direction8(int octant) {
    static const int k_steps[8][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
    if (octant < 0 || octant > 7) {
        set_zero();
        return;
    }
    set_ints(k_steps[octant][0], k_steps[octant][1]);
}

kxFixedVector2 kxFixedVector2::get_snapped(int n) const {
    return kxFixedVector2(kxFixed::from_raw(snap(x.value, n)), kxFixed::from_raw(snap(y.value, n)));
}
