/*
 * Keeps a box inside a limits box: every change of size or centre ends in clamp, which fits each
 * axis on its own, shifting the box back inside or centring it when the limits are narrower.
 */
#include "foundation/kxFixedClampedBox.h"

#include <cstdint>
#include <cstdio>
#include <limits>

namespace {

// Brings the interval b0..b1 inside l0..l1, centring it when the limits are narrower.
inline void clamp_interval(kxFixed& b0, kxFixed& b1, kxFixed l0, kxFixed l1) {
    // Limits 0..2.000 with box 0..4.000 give -1.000..3.000, half width around the limits'
    // midpoint.
    if ((l1 - l0).value < (b1 - b0).value) {
        const kxFixed m = kxFixed::from_raw((l0 + l1).value / 2);
        const kxFixed h = kxFixed::from_raw((b1 - b0).value / 2);
        b0 = m - h;
        b1 = m + h;
    } else if (b0.value < l0.value) {
        // The box fits the limits here, so one shift cannot push the other end out.
        const kxFixed shift = l0 - b0;
        b0 += shift;
        b1 += shift;
    } else if (b1.value > l1.value) {
        const kxFixed shift = b1 - l1;
        b0 -= shift;
        b1 -= shift;
    }
}

// raw * n rounded to a whole unit, then divided by n: the nearest multiple of 1/n
inline kxFixed snap(kxFixed v, int n) {
    // v = 1.234, n = 4: raw 4936 rounds to 5.000, and 5000 / 4 = 1250, that is 1.250.
    const kxFixed scaled = kxFixed::from_raw(kxFixed::wrap(static_cast<uint32_t>(v.value) * static_cast<uint32_t>(n)));
    const int32_t rounded = scaled.get_round().value;
    if (n == -1) return kxFixed::from_raw(kxFixed::wrap(0u - static_cast<uint32_t>(rounded)));
    return kxFixed::from_raw(rounded / n);
}

}  // namespace

void kxFixedClampedBox::remove_limits() {
    // About -536870.912 to 536870.911, so width and sum in clamp_interval stay within 32 bits.
    const int32_t lo = std::numeric_limits<int32_t>::min() / 4;
    const int32_t hi = std::numeric_limits<int32_t>::max() / 4;
    limits = kxFixedBox(kxFixedVector2(kxFixed::from_raw(lo), kxFixed::from_raw(lo)),
                        kxFixedVector2(kxFixed::from_raw(hi), kxFixed::from_raw(hi)));
}

void kxFixedClampedBox::set_size(const kxFixedVector2& size) {
    // The new size is built at the origin and moved back onto the old centre.
    const kxFixedVector2 centre = box.get_anchor_point(4);
    box = kxFixedBox(size);
    box.set_anchored_position(centre, 4);
    clamp();
}

void kxFixedClampedBox::snap_centre(int n) {
    if (n == 0) {
        fputs("Error kxFixedClampedBox::snap_centre():, divide by zero.\n", stdout);
        clamp();
        return;
    }
    const kxFixedVector2 c = box.get_anchor_point(4);
    const kxFixed half_w = kxFixedBox::get_half(box.get_width());
    const kxFixed half_h = kxFixedBox::get_half(box.get_height());
    const kxFixed x = snap(c.x, n);
    const kxFixed y = snap(c.y, n);
    box = kxFixedBox(kxFixedVector2(x - half_w, y - half_h), kxFixedVector2(x + half_w, y + half_h));
    clamp();
}

void kxFixedClampedBox::clamp() {
    clamp_interval(box.top_left.x, box.bottom_right.x, limits.top_left.x, limits.bottom_right.x);
    clamp_interval(box.top_left.y, box.bottom_right.y, limits.top_left.y, limits.bottom_right.y);
}
