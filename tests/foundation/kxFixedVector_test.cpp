/*
 * Checks kxFixedVector2 and kxFixedVector3, whose components are kxFixed values with 1000 raw
 * units per 1.0, so kxFixedVector2(3, -4) holds raw (3000, -4000). The tests cover construction,
 * per-component arithmetic, lengths by square root and by the trig form, angles, and 4- and 8-way
 * directions. They also cover snapping to fractions and conversions to integer and float vectors.
 * Error paths are checked by capturing the exact text they print to stdout.
 */
#include "foundation/kxFixedVector2.h"
#include "foundation/kxFixedVector3.h"
#include "foundation/kxIntVector3.h"
#include "foundation/kxPair.h"
#include "foundation/kxVector2.h"
#include "foundation/kxVector3.h"
#include "support/kxFixedShorthands.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using namespace kxtest::fixed;

namespace {

// Redirects stdout through gtest's internal capture while f runs. The fflush pushes anything
// buffered by C stdio into the capture before it is read back.
template <class F>
std::string captured(F f) {
    testing::internal::CaptureStdout();
    f();
    fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

}  // namespace

// set_ints takes whole numbers and scales them by 1000. A single raw unit, as in raw_pt(0, 1),
// already counts as nonzero.
TEST(kxFixedVector2, ConstructionAndConstants) {
    EXPECT_EQ(kxFixedVector2(), raw_pt(0, 0));
    EXPECT_EQ(kxFixedVector2(3, -4), raw_pt(3000, -4000));
    kxFixedVector2 v;
    v.set_ints(-1, 2);
    EXPECT_EQ(v, raw_pt(-1000, 2000));
    EXPECT_TRUE(v.is_nonzero());
    EXPECT_FALSE(v.is_zero());
    v.set_zero();
    EXPECT_TRUE(v.is_zero());
    EXPECT_EQ(kxFixedVector2::zero, raw_pt(0, 0));
    EXPECT_EQ(kxFixedVector2::one, raw_pt(1000, 1000));
    EXPECT_TRUE(raw_pt(0, 1).is_nonzero());
}

TEST(kxFixedVector2, Arithmetic) {
    EXPECT_EQ(raw_pt(1500, 2000) + raw_pt(500, -1000), raw_pt(2000, 1000));
    EXPECT_EQ(raw_pt(1500, 2000) - raw_pt(500, -1000), raw_pt(1000, 3000));
    EXPECT_EQ(-raw_pt(1500, -2000), raw_pt(-1500, 2000));
    EXPECT_EQ(raw_pt(1500, -2001) * raw(500), raw_pt(750, -1000));  // truncation toward zero
    EXPECT_EQ(raw(500) * raw_pt(1500, -2001), raw_pt(750, -1000));
    // 1.0 / 3.0 gives raw 333 and -2.0 / 3.0 gives -666, so each quotient truncates toward zero.
    EXPECT_EQ(raw_pt(1000, -2000) / raw(3000), raw_pt(333, -666));
    kxFixedVector2 v = raw_pt(1000, 2000);
    v *= raw(2000);
    EXPECT_EQ(v, raw_pt(2000, 4000));
    v /= raw(4000);
    EXPECT_EQ(v, raw_pt(500, 1000));
    EXPECT_NE(v, raw_pt(500, 1001));
    // get_area multiplies the two components (2.0 x -3.0 = -6.0). get_dot sums the paired products
    // (1 x 3 + 2 x 4 = 11).
    EXPECT_EQ(raw_pt(2000, -3000).get_area().value, -6000);
    EXPECT_EQ(raw_pt(1000, 2000).get_dot(raw_pt(3000, 4000)).value, 11000);
}

TEST(kxFixedVector2, Lengths) {
    struct Case {
        kxFixedVector2 v;
        int32_t squared, length, trig;
    };
    const Case cases[] = {
        {kxFixedVector2(3, 4), 25000, 5000, 4987},
        {kxFixedVector2(0, -2), 4000, 2000, 2000},  // one axis: no square root
        {kxFixedVector2(-7, 0), 49000, 7000, 7000},
        {kxFixedVector2(0, 0), 0, 0, 0},
        {kxFixedVector2(1, 1), 2000, 1414, 1410},
        // angle too small to register: the trig length falls back to |x|
        {raw_pt(1000000, 1), 1000000000, 1000000, 1000000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.v.get_length_squared().value, c.squared) << c.v.x.value << "," << c.v.y.value;
        EXPECT_EQ(c.v.get_length().value, c.length) << c.v.x.value << "," << c.v.y.value;
        EXPECT_EQ(c.v.get_length_trig().value, c.trig) << c.v.x.value << "," << c.v.y.value;
    }
    // Both distances are taken over b - a = (3, 4), so they repeat the first row's values.
    const kxFixedVector2 a(1, 1), b(4, 5);
    EXPECT_EQ(a.get_distance(b).value, 5000);
    EXPECT_EQ(a.get_distance_squared(b).value, 25000);
    EXPECT_EQ(a.get_distance_trig(b).value, 4987);

    // The squares carry the product's overflow message.
    EXPECT_EQ(captured([] { kxFixedVector2(2000, 0).get_length_squared(); }), "Overflow *\n");
}

// normalize scales the vector to length 1.0 and returns the length it had, so (3, 4) becomes (0.6,
// 0.8) and returns 5.0. A zero vector is left unchanged, returns 0 and prints nothing.
TEST(kxFixedVector2, Normalize) {
    kxFixedVector2 v(3, 4);
    EXPECT_EQ(v.normalize().value, 5000);
    EXPECT_EQ(v, raw_pt(600, 800));
    kxFixedVector2 z;
    EXPECT_EQ(captured([&] { EXPECT_EQ(z.normalize().value, 0); }), "");
    EXPECT_EQ(z, raw_pt(0, 0));
    kxFixedVector2 a(0, -2);
    EXPECT_EQ(a.normalize().value, 2000);
    EXPECT_EQ(a, raw_pt(0, -1000));
}

// Angles are radians in raw units: 1570 is pi / 2, and -2356 is -3pi / 4 for (-1, -1). set_angle
// keeps the length and applies the precise cosine and sine. Their errors are scaled by that
// length, so 3 x 0.003 = 0.009.
TEST(kxFixedVector2, Angles) {
    EXPECT_EQ(kxFixedVector2(0, 1).get_angle().value, 1570);
    EXPECT_EQ(kxFixedVector2(-1, -1).get_angle().value, -2356);
    kxFixedVector2 v(2, 0);
    v.set_angle(raw(0));
    EXPECT_EQ(v, raw_pt(2004, 0));  // the precise cosine of 0 is 1.002
    kxFixedVector2 w(0, 3);
    w.set_angle(raw(3141));
    EXPECT_EQ(w, raw_pt(-3000, 9));  // sin_precise(3.141) is 0.003
}

// get_direction8 numbers the eight 45-degree sectors 0 to 7, going from +x toward +y.
// get_direction4 gives 0 to 3 as listed: (1, 1) and (1, -1) are both 0, and all three
// left-pointing vectors are 2.
TEST(kxFixedVector2, Directions) {
    struct Case {
        kxFixedVector2 v;
        int four, eight;
    };
    const Case cases[] = {
        {kxFixedVector2(1, 0), 0, 0},   {kxFixedVector2(1, 1), 0, 1},   {kxFixedVector2(0, 1), 1, 2},
        {kxFixedVector2(-1, 1), 2, 3},  {kxFixedVector2(-1, 0), 2, 4},  {kxFixedVector2(-1, -1), 2, 5},
        {kxFixedVector2(0, -1), 3, 6},  {kxFixedVector2(1, -1), 0, 7},  {kxFixedVector2(0, -2), 3, 6},
        {raw_pt(1000, -100), 0, 0},  // just below +x: octant 8 wraps to 0
        {raw_pt(-1000, -1), 2, 4},   // just past -x from below
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.v.get_direction4(), c.four) << c.v.x.value << "," << c.v.y.value;
        EXPECT_EQ(c.v.get_direction8(), c.eight) << c.v.x.value << "," << c.v.y.value;
    }
    // A zero vector gives direction 0 both ways. Only get_direction8 prints, and the line it
    // prints is the get_atan2 error.
    EXPECT_EQ(kxFixedVector2().get_direction4(), 0);
    int k = -1;
    EXPECT_EQ(captured([&] { k = kxFixedVector2().get_direction8(); }),
              "ERROR kxFixed::get_atan2: both y and x are ZERO.\n");
    EXPECT_EQ(k, 0);

    // set_direction8 writes unit steps per axis, so diagonals are not scaled to length 1. Each
    // step must read back as the same octant.
    const int steps[8][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
    for (int octant = 0; octant < 8; ++octant) {
        kxFixedVector2 v;
        v.set_direction8(octant);
        EXPECT_EQ(v, kxFixedVector2(steps[octant][0], steps[octant][1])) << octant;
        EXPECT_EQ(v.get_direction8(), octant);
    }
    // Octants outside 0..7 leave the vector at zero, whatever it held before.
    for (int bad : {8, 9, -1}) {
        kxFixedVector2 v(5, 5);
        v.set_direction8(bad);
        EXPECT_EQ(v, kxFixedVector2(0, 0)) << bad;
    }
}

// get_snapped(n) rounds each component to the nearest multiple of 1/n. 1.234 snaps to 1.25 in
// quarters and -0.1 snaps to 0. With n = 3, raw 1333 stays as it is, since 4/3 truncates to 1.333.
TEST(kxFixedVector2, Snapped) {
    EXPECT_EQ(raw_pt(1234, -100).get_snapped(4), raw_pt(1250, 0));
    EXPECT_EQ(raw_pt(-1234, 1125).get_snapped(4), raw_pt(-1250, 1250));  // halves away from zero
    EXPECT_EQ(raw_pt(1499, 1500).get_snapped(1), raw_pt(1000, 2000));
    EXPECT_EQ(raw_pt(1333, 1).get_snapped(3), raw_pt(1333, 0));
    kxFixedVector2 r;
    // With n = 0 the divide-by-zero line prints once per component, so twice, and the result is
    // (0, 0).
    EXPECT_EQ(captured([&] { r = raw_pt(1234, 0).get_snapped(0); }),
              "Error kxFixedVector2::get_snapped():, divide by zero.\n"
              "Error kxFixedVector2::get_snapped():, divide by zero.\n");
    EXPECT_EQ(r, raw_pt(0, 0));
}

// Each pair getter and setter picks or replaces the named two components and leaves the third as
// it was.
TEST(kxFixedVector3, ConstructionAndParts) {
    EXPECT_EQ(kxFixedVector3(), raw_v3(0, 0, 0));
    EXPECT_EQ(kxFixedVector3::zero, raw_v3(0, 0, 0));
    EXPECT_EQ(kxFixedVector3::one, raw_v3(1000, 1000, 1000));
    kxFixedVector3 v;
    v.set_ints(1, -2, 3);
    EXPECT_EQ(v, raw_v3(1000, -2000, 3000));
    EXPECT_EQ(v.get_xy(), kxFixedVector2(1, -2));
    EXPECT_EQ(v.get_xz(), kxFixedVector2(1, 3));
    EXPECT_EQ(v.get_yz(), kxFixedVector2(-2, 3));
    v.set_xy(kxFixedVector2(7, 8));
    EXPECT_EQ(v, kxFixedVector3(7, 8, 3));
    v.set_xz(kxFixedVector2(5, 6));
    EXPECT_EQ(v, kxFixedVector3(5, 8, 6));
    v.set_yz(kxFixedVector2(0, 1));
    EXPECT_EQ(v, kxFixedVector3(5, 0, 1));
    // get_view_xy returns (x, y + z), so (2, 3, 4) becomes (2, 7).
    EXPECT_EQ(kxFixedVector3(2, 3, 4).get_view_xy(), kxFixedVector2(2, 7));
    v.set_zero();
    EXPECT_EQ(v, kxFixedVector3());

    EXPECT_EQ(kxFixedVector3(1, 2, 3) + kxFixedVector3(1, 1, 1), kxFixedVector3(2, 3, 4));
    EXPECT_EQ(kxFixedVector3(1, 2, 3) - kxFixedVector3(1, 1, 1), kxFixedVector3(0, 1, 2));
    EXPECT_EQ(-kxFixedVector3(1, -2, 3), kxFixedVector3(-1, 2, -3));
    EXPECT_EQ(kxFixedVector3(1, 2, 3) * raw(500), raw_v3(500, 1000, 1500));
    EXPECT_EQ(raw(500) * kxFixedVector3(1, 2, 3), raw_v3(500, 1000, 1500));
    EXPECT_EQ(kxFixedVector3(1, 2, 3) / raw(3000), raw_v3(333, 666, 1000));
    // 1 x 4 + 2 x -5 + 3 x 6 = 4 - 10 + 18 = 12.
    EXPECT_EQ(kxFixedVector3(1, 2, 3).get_dot(kxFixedVector3(4, -5, 6)).value, 12000);
}

// The expected trig length of (1, 2, 2) is the 2D trig length applied twice: first to (1, 2), then
// to that result paired with 2.
TEST(kxFixedVector3, Lengths) {
    struct Case {
        kxFixedVector3 v;
        int32_t squared, length, trig;
    };
    const Case cases[] = {
        {kxFixedVector3(0, 0, -3), 9000, 3000, 3000},
        {kxFixedVector3(0, 4, 0), 16000, 4000, 4000},
        {kxFixedVector3(-5, 0, 0), 25000, 5000, 5000},
        {kxFixedVector3(1, 2, 2), 9000, 3000, kxFixedVector2(kxFixedVector2(1, 2).get_length_trig(), raw(2000)).get_length_trig().value},
        {kxFixedVector3(3, 4, 0), 25000, 5000, 4987},
        {kxFixedVector3(0, 0, 0), 0, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.v.get_length_squared().value, c.squared) << c.v.x.value << "," << c.v.y.value << "," << c.v.z.value;
        EXPECT_EQ(c.v.get_length().value, c.length) << c.v.x.value << "," << c.v.y.value << "," << c.v.z.value;
        EXPECT_EQ(c.v.get_length_trig().value, c.trig) << c.v.x.value << "," << c.v.y.value << "," << c.v.z.value;
    }
    const kxFixedVector3 a(1, 1, 1), b(2, 3, 3);
    EXPECT_EQ(a.get_distance(b).value, 3000);
    EXPECT_EQ(a.get_distance_squared(b).value, 9000);
    EXPECT_EQ(a.get_distance_trig(b).value, kxFixedVector3(1, 2, 2).get_length_trig().value);
}

// (1, 2, 2) has length 3, and each component divided by 3 truncates: 0.333, 0.666, 0.666.
TEST(kxFixedVector3, Normalize) {
    kxFixedVector3 v(0, 0, -3);
    EXPECT_EQ(v.normalize().value, 3000);
    EXPECT_EQ(v, raw_v3(0, 0, -1000));
    kxFixedVector3 w(1, 2, 2);
    EXPECT_EQ(w.normalize().value, 3000);
    EXPECT_EQ(w, raw_v3(333, 666, 666));
    kxFixedVector3 z;
    EXPECT_EQ(z.normalize().value, 0);
    EXPECT_EQ(z, kxFixedVector3());
}

// Conversions to whole numbers and from floats truncate toward zero. 1.2345f becomes raw 1234,
// -0.0019f becomes raw -1, and raw -1999 becomes -1.
TEST(kxFixedVector, Conversions) {
    kxFixedVector2 v;
    v.set_pair(kxPair(3, -4));
    EXPECT_EQ(v, kxFixedVector2(3, -4));
    const kxPair p = raw_pt(1900, -1900).get_pair();  // truncated toward zero
    EXPECT_EQ(p.x, 1);
    EXPECT_EQ(p.y, -1);
    v.set_vector2(kxVector2(1.2345f, -0.0019f));
    EXPECT_EQ(v, raw_pt(1234, -1));
    const kxVector2 f = raw_pt(1500, -250).get_vector2();
    EXPECT_FLOAT_EQ(f.x, 1.5f);
    EXPECT_FLOAT_EQ(f.y, -0.25f);

    kxFixedVector3 w;
    w.set_int_vector3(kxIntVector3(1, -2, 3));
    EXPECT_EQ(w, kxFixedVector3(1, -2, 3));
    const kxIntVector3 i = raw_v3(-1999, 2999, 0).get_int_vector3();
    EXPECT_EQ(i.x, -1);
    EXPECT_EQ(i.y, 2);
    EXPECT_EQ(i.z, 0);
    w.set_vector3(kxVector3(0.5f, -2.0009f, 7.0f));
    EXPECT_EQ(w, raw_v3(500, -2000, 7000));
    const kxVector3 g = raw_v3(1, -1000, 2500).get_vector3();
    // get_vector3 divides each raw value by 1000, so raw 1 becomes 0.001f.
    EXPECT_FLOAT_EQ(g.x, 0.001f);
    EXPECT_FLOAT_EQ(g.y, -1.0f);
    EXPECT_FLOAT_EQ(g.z, 2.5f);
}
