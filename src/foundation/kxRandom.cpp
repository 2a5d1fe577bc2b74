/*
 * Adds time seeding, a process-wide key stream, integer ranges and random fixed-point points in
 * boxes and cubes, each built on step().
 */
#include "foundation/kxRandom.h"

#include <cstdint>
#include <ctime>

#include "foundation/kxFixedBox.h"
#include "foundation/kxFixedCube.h"
#include "foundation/kxGeometry.h"

void kxRandom::seed_from_time() {
    seed = static_cast<uint32_t>(static_cast<uint64_t>(std::time(nullptr)));
}

int kxRandom::next_object_key() {
    // A function-local static made on first call with seed 5323, shared by every caller.
    static kxRandom keys;
    return static_cast<int>(keys.step());
}

int kxRandom::get_int_range(int a, int b) {
    // With a 0 and b 10, v 16383 gives f about 5.0 and so 5; v 0 gives 0 and v 32766 gives 10.
    const float f = get_float() * static_cast<float>(static_cast<int64_t>(b) - a);
    // the span may pass 32 bits (ranges from data): round and add in 64 bits
    const int64_t v = static_cast<int64_t>(a) + static_cast<int64_t>(round_float(f));
    return static_cast<int>(static_cast<uint32_t>(v));
}

kxFixedVector2 kxRandom::get_point_in_box(const kxFixedBox& box) {
    // Width is drawn before height; swapping them changes every point a given seed produces.
    const kxFixed dx = get_fixed_max(box.get_width());
    const kxFixed dy = get_fixed_max(box.get_height());
    return box.top_left + kxFixedVector2(dx, dy);
}

kxFixedVector3 kxRandom::get_point_in_cube(const kxFixedCube& cube) {
    const kxFixed dx = get_fixed_max(cube.get_width());
    const kxFixed dy = get_fixed_max(cube.get_height());
    const kxFixed dz = get_fixed_max(cube.get_depth());
    return cube.top_left + kxFixedVector3(dx, dy, dz);
}
