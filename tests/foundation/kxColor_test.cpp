/*
 * Tests the colour, random-number and speed-curve types with gtest: named colours and their
 * channel conversions, the generator's exact sequence and the ranges of its draws, and the curve's
 * speeds and binary form. The generator tests rely on reset and default construction starting the
 * same sequence, so each expected value is traced from the steps 20433, 22044 and 9937. Where the
 * code under test reports an error on stdout, the call is wrapped in CaptureStdout and the text
 * read back through captured().
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "foundation/kxBinaryFileStd.h"
#include "foundation/kxColor.h"
#include "foundation/kxFixedBox.h"
#include "foundation/kxFixedCube.h"
#include "foundation/kxRandom.h"
#include "foundation/kxSpeedCurve.h"
#include "support/kxTestUtil.h"

namespace {

// Flushes stdio first so text printed with printf is not still buffered when the capture ends;
// each call must follow a CaptureStdout.
std::string captured() {
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

// ---- kxColor -------------------------------------------------------------------------------------

TEST(kxColor, NamedColours) {
    // Each case holds a reference to the constant, so the loop checks the shared named object
    // rather than a copy.
    const struct {
        const kxColor& c;
        int r, g, b, a;
    } cases[] = {
        {kxColor::white, 255, 255, 255, 255}, {kxColor::black, 0, 0, 0, 255},      {kxColor::blue, 0, 0, 255, 255},
        {kxColor::green, 0, 255, 0, 255},     {kxColor::red, 255, 0, 0, 255},       {kxColor::yellow, 255, 255, 0, 255},
        {kxColor::magenta, 255, 0, 255, 255}, {kxColor::cyan, 0, 255, 255, 255},    {kxColor::grey, 127, 127, 127, 255},
        {kxColor::fuchsia, 255, 0, 255, 255}, {kxColor::dark_red, 131, 41, 53, 255}, {kxColor::pink, 255, 192, 203, 255},
        {kxColor::olive, 128, 128, 0, 255},   {kxColor::transparent, 0, 0, 0, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(c.c, kxColor(c.r, c.g, c.b, c.a)) << c.c;
    // magenta and fuchsia hold equal channels yet are two separate objects.
    EXPECT_EQ(kxColor::magenta, kxColor::fuchsia);
    EXPECT_NE(&kxColor::magenta, &kxColor::fuchsia);
    EXPECT_EQ(kxColor::grey.r, 127);
}

// set_floats scales each float by 255, rounds to the nearest integer and keeps only the low eight
// bits: 1.2 gives 306 = 256 + 50, so red is 50, and -0.002 gives -0.51, which rounds to -1 and
// wraps to 255.
TEST(kxColor, SetFloatsRoundsAndKeepsTheLowEightBits) {
    const struct {
        float f;
        int channel;
    } cases[] = {
        {0.5f, 128},  // 127.5 goes up
        {0.0f, 0},   {1.0f, 255}, {1.2f, 50},  // 306 keeps its low 8 bits
        {-0.002f, 255},                        // -0.51 rounds to -1
        {0.498f, 127},
    };
    for (const auto& c : cases) {
        kxColor k;
        k.set_floats(c.f, 0, 0, 1);
        EXPECT_EQ(k.r, c.channel) << c.f;
        EXPECT_EQ(k.a, 255);
    }
    kxColor k;
    k.set_floats(0.5f, 0, 1, 1);
    EXPECT_EQ(k, kxColor(128, 0, 255, 255));
    k.set_vector3(kxVector3(0, 1, 0));
    EXPECT_EQ(k, kxColor::green);
    k.set_vector4(kxVector4(1, 1, 1, 0));
    EXPECT_EQ(k, kxColor(255, 255, 255, 0));
    // The test expects a value far beyond the channel range to leave red at 0.
    k.set_floats(1e20f, 0, 0, 0);
    EXPECT_EQ(k.r, 0);

    // The getters divide each channel by 255, so 51 reads back as 0.2.
    EXPECT_EQ(kxColor(255, 0, 51, 255).get_vector3(), kxVector3(1, 0, 0.2f));
    EXPECT_EQ(kxColor(0, 255, 0, 51).get_vector4(), kxVector4(0, 1, 0, 0.2f));
}

// The 32-bit word packs red in the top byte down to alpha in the bottom byte, so red is
// 0xFF0000FF.
TEST(kxColor, HexWord) {
    kxColor c;
    c.set_hex(0x11223344u);
    EXPECT_EQ(c, kxColor(0x11, 0x22, 0x33, 0x44));
    EXPECT_EQ(c.get_hex(), 0x11223344u);
    EXPECT_EQ(kxColor::white.get_hex(), 0xFFFFFFFFu);
    EXPECT_EQ(kxColor::red.get_hex(), 0xFF0000FFu);
}

// A count of 3 sets red, green and blue and forces alpha to 255; 0 keeps the channels but still
// sets alpha to 255; 4 also copies alpha.
TEST(kxColor, SetChars) {
    const unsigned char bytes[5] = {10, 20, 30, 40, 50};
    kxColor c(1, 2, 3, 4);
    c.set_chars(bytes, 3);
    EXPECT_EQ(c, kxColor(10, 20, 30, 255));
    c = kxColor(1, 2, 3, 4);
    c.set_chars(bytes, 0);
    EXPECT_EQ(c, kxColor(1, 2, 3, 255));
    c.set_chars(bytes, 4);
    EXPECT_EQ(c, kxColor(10, 20, 30, 40));

    // A count above 4 prints an error and leaves every channel as it was.
    c = kxColor(1, 2, 3, 4);
    testing::internal::CaptureStdout();
    c.set_chars(bytes, 5);
    EXPECT_EQ(captured(), "Error kxColor::set_chars.\n");
    EXPECT_EQ(c, kxColor(1, 2, 3, 4));
}

// get_intensity(n) sums the first n channels and divides by n × 255: for n = 4 that is (255 + 51)
// / 1020. A count of 0 returns 0 without printing; 5 or a negative count prints the error and
// returns 0.
TEST(kxColor, Intensity) {
    const kxColor c(255, 0, 0, 51);
    EXPECT_FLOAT_EQ(c.get_intensity(3), 1.0f / 3);
    EXPECT_FLOAT_EQ(c.get_intensity(1), 1.0f);
    EXPECT_FLOAT_EQ(c.get_intensity(4), 306.0f / 4 / 255);
    EXPECT_EQ(c.get_intensity(0), 0.0f);
    for (int n : {5, -1}) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(c.get_intensity(n), 0.0f);
        EXPECT_EQ(captured(), "Error kxColor :: get_intensity.\n");
    }
    std::ostringstream out;
    out << c;
    EXPECT_EQ(out.str(), "(255, 0, 0, 51)");
}

// ---- kxRandom ------------------------------------------------------------------------------------

TEST(kxRandom, SequenceAfterReset) {
    // reset ignores the seed given to the constructor and always restarts from 5323.
    kxRandom r(99);
    r.reset();
    EXPECT_EQ(r.seed, 5323u);
    const struct {
        uint32_t seed, v;
    } steps[] = {{987322910u, 20433}, {883256529u, 22044}, {2801096932u, 9937}};
    for (const auto& s : steps) {
        EXPECT_EQ(r.step(), s.v);
        EXPECT_EQ(r.seed, s.seed);
        // Each step stores the new seed and returns it modulo 32767, so results run from 0 to
        // 32766.
        EXPECT_EQ(s.seed % 32767u, s.v);  // 32767, not 32768
    }
}

// Objects' animation keys are steps of the game's own generator: 0 .. 32766, so a key plus a
// frame count never leaves int.
TEST(kxRandom, ObjectKeysStayWithinOneStep) {
    // Both bounds start just outside the range, so the first key replaces each of them.
    int low = 32767, high = -1;
    for (int i = 0; i < 1000; ++i) {
        const int key = kxRandom::next_object_key();
        low = key < low ? key : low;
        high = key > high ? key : high;
    }
    EXPECT_GE(low, 0);
    EXPECT_LE(high, 32766);
    EXPECT_LT(low, high);
}

// A default-constructed generator starts at the reset sequence; each draw takes exactly one step:
// get_float returns 20433 / 32767, get_bool takes 22044, and the range draw scales the third step,
// 9937, by the width of 10.
TEST(kxRandom, DrawsTakeOneStepEach) {
    kxRandom r;
    EXPECT_FLOAT_EQ(r.get_float(), 20433.0f / 32767);
    EXPECT_TRUE(r.get_bool());  // v = 22044, even
    EXPECT_EQ(r.seed, 883256529u);
    EXPECT_FLOAT_EQ(r.get_float_range(10, 20), 10 + 9937.0f / 32767 * 10);

    // the same seed gives the same sequence; get_bool is true exactly for even v
    kxRandom a, b;
    // Two generators sharing a seed must give the same draws, whatever the seed from the clock is.
    a.seed_from_time();
    b.seed = a.seed;
    for (int i = 0; i < 200; ++i) {
        // A copy steps once ahead to learn the next v without moving a.
        kxRandom peek = a;
        const bool even = (peek.step() % 2) == 0;
        EXPECT_EQ(a.get_bool(), even);
        EXPECT_EQ(b.get_bool(), even);
    }
}

TEST(kxRandom, IntRangesReachBothEnds) {
    kxRandom r;
    for (int i = 0; i < 50; ++i) EXPECT_EQ(r.get_int_range(7, 7), 7);
    int seen[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4000; ++i) {
        const int v = r.get_int_range(-1, 2);
        ASSERT_GE(v, -1);
        ASSERT_LE(v, 2);
        // Adding 1 maps the values -1 to 2 onto indices 0 to 3.
        ++seen[v + 1];
    }
    for (int n : seen) EXPECT_GT(n, 0);
    // each end about half as often as a value between
    EXPECT_LT(seen[0], seen[1]);
    EXPECT_LT(seen[3], seen[2]);
    // first step after reset: 20433 / 32767 x 10 = 6.24
    kxRandom f;
    EXPECT_EQ(f.get_int_range(0, 10), 6);
}

// Fixed values count thousandths; every draw truncates, so 20433 × 1000 / 32767 = 623.57 gives
// 623, and with a limit of 10 it is 20433 × 10000 / 32767 = 6235.7, giving 6235.
TEST(kxRandom, FixedDrawsStayBelowTheirLimit) {
    kxRandom r;
    EXPECT_EQ(r.get_fixed().value, 623);  // 20433 / 32767 = 0.6235...
    kxRandom m;
    EXPECT_EQ(m.get_fixed_max(kxFixed::from_int(10)).value, 6235);
    kxRandom g;
    // The expected value scales the width of 2000 by the same 623 that get_fixed returns.
    EXPECT_EQ(g.get_fixed_range(kxFixed::from_int(2), kxFixed::from_int(4)).value, 2000 + 2000 * 623 / 1000);
    // From seed 7, the draws must stay inside 0 to 999, and a limit of raw 3 must give only 0, 1
    // or 2.
    kxRandom s(7);
    for (int i = 0; i < 2000; ++i) {
        const kxFixed f = s.get_fixed();
        ASSERT_GE(f.value, 0);
        ASSERT_LE(f.value, 999);
        const kxFixed h = s.get_fixed_max(kxFixed::from_raw(3));
        ASSERT_GE(h.value, 0);
        ASSERT_LT(h.value, 3);
    }
}

// Each axis takes one step in order: x = 1000 + 10000 × 20433 / 32767, so 1000 + 6235, and y =
// 2000 + 2000 × 22044 / 32767, so 2000 + 1345.
TEST(kxRandom, PointsInBoxesAndCubes) {
    // after reset: v = 20433, 22044, 9937
    kxRandom r;
    const kxFixedVector2 p = r.get_point_in_box(kxFixedBox(kxFixedVector2(1, 2), kxFixedVector2(11, 4)));
    EXPECT_EQ(p, kxFixedVector2(kxFixed::from_raw(1000 + 6235), kxFixed::from_raw(2000 + 1345)));
    r.reset();
    const kxFixedVector3 q = r.get_point_in_cube(kxFixedCube(kxFixedVector3(0, 0, -1), kxFixedVector3(10, 10, 9)));
    // z takes the third step, 10000 × 9937 / 32767 = 3032, added to -1000; after three steps the
    // seed matches the third entry of the reset sequence.
    EXPECT_EQ(q, kxFixedVector3(kxFixed::from_raw(6235), kxFixed::from_raw(6727), kxFixed::from_raw(-1000 + 3032)));
    EXPECT_EQ(r.seed, 2801096932u);
}

// ---- kxSpeedCurve --------------------------------------------------------------------------------

TEST(kxSpeedCurve, PowerLawFromBeginToEnd) {
    // Speed runs from 4.000 at t = 0 to 0.250 at t = 14, the last of 15 steps. With thousandths
    // truncated at each stage, t = 1 gives 1/14 = 0.071, squared 0.005, times the 3.750 drop
    // 0.018, hence 3982; t = 7 gives 0.500, squared 0.250, times 3.750 0.937, hence 3063.
    const kxSpeedCurve dash(kxFixed::from_int(4), kxFixed::from_raw(250), 2);
    const struct {
        int t, speed;
    } steps[] = {{0, 4000}, {7, 3063}, {14, 250}, {1, 3982}};
    for (const auto& s : steps) EXPECT_EQ(dash.get_speed(s.t, 15).value, s.speed) << s.t;

    // With exponent 1 the speed falls in a straight line: halfway through 3 steps it is 1.000.
    const kxSpeedCurve linear(kxFixed::from_int(2), kxFixed::zero, 1);
    EXPECT_EQ(linear.get_speed(1, 3).value, 1000);
    EXPECT_EQ(linear.get_speed(2, 3).value, 0);
    // With exponent 0 only the first step has the begin speed, and every later step has the end
    // speed.
    const kxSpeedCurve jump(kxFixed::from_int(5), kxFixed::one, 0);
    EXPECT_EQ(jump.get_speed(0, 10).value, 5000);
    EXPECT_EQ(jump.get_speed(1, 10).value, 1000);
}

// With 1 step, t = 0 still returns the begin speed; t = 1 would divide by zero, so it prints the
// error and returns the end speed.
TEST(kxSpeedCurve, OneStepCurveReportsInsteadOfDividingByZero) {
    const kxSpeedCurve c(kxFixed::from_int(4), kxFixed::from_raw(250), 2);
    EXPECT_EQ(c.get_speed(0, 1).value, 4000);
    testing::internal::CaptureStdout();
    const kxFixed s = c.get_speed(1, 1);
    EXPECT_EQ(captured(), "Error kxSpeedCurve::get_speed():, divide by zero.\n");
    EXPECT_EQ(s.value, 250);
}

// serialize both writes and reads, depending on how the file was opened; the form is three 4-byte
// fields: exponent, begin speed, end speed.
TEST(kxSpeedCurve, BinaryFormIsExponentThenBothSpeeds) {
    kxtest::TempDir dir;
    const std::string path = dir.path() + "/curve.bin";
    kxSpeedCurve out(kxFixed::from_raw(4000), kxFixed::from_raw(-250), 3);
    kxBinaryFileStd file;
    ASSERT_TRUE(file.open_write(path.c_str()));
    out.serialize(file);
    ASSERT_TRUE(file.close());
    const std::string bytes = kxtest::read_file(path);
    ASSERT_EQ(bytes.size(), 12u);
    // Byte 4 holds the low byte of the begin speed, so each field is stored lowest byte first.
    EXPECT_EQ(bytes[0], 3);
    EXPECT_EQ(static_cast<unsigned char>(bytes[4]), 4000 & 0xFF);

    // Starting from zeros, each value read back shows the field made the round trip, including the
    // negative end speed.
    kxSpeedCurve in(kxFixed::zero, kxFixed::zero, 0);
    ASSERT_TRUE(file.open_read(path.c_str()));
    in.serialize(file);
    file.close();
    EXPECT_EQ(in.exponent, 3);
    EXPECT_EQ(in.begin_speed.value, 4000);
    EXPECT_EQ(in.end_speed.value, -250);
}

}  // namespace
