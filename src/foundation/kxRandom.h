// The game's own seeded random generator: the same seed gives the same sequence. One linear
// congruential step per draw; every draw uses v = seed mod 32767.
#pragma once

#include <cstdint>

#include "foundation/kxFixed.h"
#include "foundation/kxFixedVector2.h"
#include "foundation/kxFixedVector3.h"

class kxFixedBox;
class kxFixedCube;

class kxRandom {
public:
    uint32_t seed;

    kxRandom() : seed(5323) {}
    explicit kxRandom(uint32_t seed_) : seed(seed_) {}

    void reset() { seed = 5323; }
    // Low 32 bits of the calendar time in seconds.
    void seed_from_time();

    // One step: the next v in 0..32766.
    uint32_t step() {
        seed = seed * 8253729u + 2396403u;
        return seed % 32767u;
    }

    // v / 32767
    float get_float() { return static_cast<float>(step()) / 32767.0f; }
    float get_float_range(float a, float b) { return a + get_float() * (b - a); }
    // Both ends reachable, each half as often as a value between.
    int get_int_range(int a, int b);
    // True when v is even.
    bool get_bool() { return (step() & 1u) == 0; }
    // 0 .. 0.999
    kxFixed get_fixed() {
        kxFixed f;
        f.set_float(get_float());
        return f;
    }
    // 0 up to just under m.
    kxFixed get_fixed_max(kxFixed m) {
        kxFixed f;
        f.set_float(m.get_float() * get_float());
        return f;
    }
    kxFixed get_fixed_range(kxFixed a, kxFixed b) { return a + (b - a) * get_fixed(); }
    // The next key (0 .. 32766) from the one stream every world object and render object draws
    // its animation phase from as it is made: fixed seed, so a run given the same steps makes
    // the same keys.
    static int next_object_key();
    // Top-left plus a draw below the width, then one below the height.
    kxFixedVector2 get_point_in_box(const kxFixedBox& box);
    // Top-left plus draws below the size along x, y, then z.
    kxFixedVector3 get_point_in_cube(const kxFixedCube& cube);
};
