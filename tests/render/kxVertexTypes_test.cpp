/*
 * Pins the byte layout of the vertex structs and the fixed-point conversions they use.
 * get_vertex_size is checked against a table indexed by type number, and each struct's size and
 * field offsets are fixed so that attribute layouts built from them line up. kxTexCoord stores u
 * and v as 16-bit fractions of 65535, and the tests trace its float, ratio and interpolation
 * conversions through exact integers. to_normalized_short maps -1 .. 1 onto -32768 .. 32767 with
 * separate negative and positive scales, checked against round_float over a dense sweep.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <sstream>

#include "foundation/kxPair.h"
#include "render/kxTexCoord.h"
#include "render/kxVertexTypes.h"

TEST(VertexTypes, SizesByTypeNumber) {
    // The index is the type number; type 0 has size 0, and numbers outside 0 .. 12 also give 0.
    const int expected[13] = {0, 8, 12, 12, 16, 20, 24, 28, 28, 24, 28, 16, 20};
    for (int t = 0; t < 13; ++t) EXPECT_EQ(get_vertex_size(t), expected[t]) << "type " << t;
    EXPECT_EQ(get_vertex_size(13), 0);
    EXPECT_EQ(get_vertex_size(-1), 0);
    // The struct sizes below equal the table entries for types 1 to 12, in the same order.
    EXPECT_EQ(sizeof(kxVector2), 8u);
    EXPECT_EQ(sizeof(kxSimpleVertex), 12u);
    EXPECT_EQ(sizeof(kxLiteVertex), 12u);
    EXPECT_EQ(sizeof(kxBasicVertex), 16u);
    EXPECT_EQ(sizeof(kxDoubleVertex), 20u);
    EXPECT_EQ(sizeof(kxTripleVertex), 24u);
    EXPECT_EQ(sizeof(kxShortVertex), 28u);
    EXPECT_EQ(sizeof(kxSpotVertex), 28u);
    EXPECT_EQ(sizeof(kxSpecialVertex), 24u);
    EXPECT_EQ(sizeof(kxWaveVertex), 28u);
    EXPECT_EQ(sizeof(kxSimpleVertex3d), 16u);
    EXPECT_EQ(sizeof(kxBasicVertex3d), 20u);
}

TEST(VertexTypes, FieldOffsetsFollowTheAttributeLayout) {
    // The position takes bytes 0 .. 7, the 4-byte uv bytes 8 .. 11 and the colour bytes 12 .. 15.
    EXPECT_EQ(offsetof(kxBasicVertex, uv), 8u);
    EXPECT_EQ(offsetof(kxBasicVertex, color), 12u);
    EXPECT_EQ(offsetof(kxDoubleVertex, uv1), 12u);
    EXPECT_EQ(offsetof(kxDoubleVertex, color), 16u);
    EXPECT_EQ(offsetof(kxTripleVertex, color), 20u);
    EXPECT_EQ(offsetof(kxShortVertex, color), 16u);
    EXPECT_EQ(offsetof(kxShortVertex, shorts), 20u);
    // the 3-D position sits right after the 2-D one, before the texture coordinates
    EXPECT_EQ(offsetof(kxSpotVertex, position_3d), 8u);
    // After 8 bytes of 2-D and 12 of 3-D position, the two uvs start at 20 and 24, making 28 bytes
    // in all.
    EXPECT_EQ(offsetof(kxSpotVertex, uv), 20u);
    EXPECT_EQ(offsetof(kxSpotVertex, uv1), 24u);
    EXPECT_EQ(offsetof(kxSpecialVertex, shorts), 16u);
    EXPECT_EQ(offsetof(kxWaveVertex, color), 20u);
    EXPECT_EQ(offsetof(kxWaveVertex, color1), 24u);
    EXPECT_EQ(offsetof(kxSimpleVertex3d, color), 12u);
    EXPECT_EQ(offsetof(kxBasicVertex3d, uv), 12u);
    EXPECT_EQ(offsetof(kxBasicVertex3d, color), 16u);
}

// Each value is f x 65535, rounded: 0.5 gives 32767.5, rounded up to 32768, and 0.25 gives
// 16383.75, rounded to 16384.
TEST(TexCoord, SetFloatsRoundsHalfAwayFromZero) {
    struct Case {
        float f;
        uint16_t expected;
    } cases[] = {{0.5f, 32768}, {1.0f, 65535}, {0.0f, 0}, {0.25f, 16384}, {1.0f / 65535.0f, 1},
                 // out of range and NaN are clamped instead of converting undefined values
                 {-0.5f, 0}, {2.0f, 65535}, {INFINITY, 65535}, {NAN, 0}};
    for (const Case& c : cases) {
        kxTexCoord t;
        t.set_floats(c.f, c.f);
        EXPECT_EQ(t.u, c.expected) << c.f;
        EXPECT_EQ(t.v, c.expected) << c.f;
    }
}

TEST(TexCoord, ConversionsAndText) {
    kxTexCoord t;
    // set_ratio(1, 3, 4, 4) asks for 1/4 and 3/4.
    t.set_ratio(1, 3, 4, 4);
    EXPECT_EQ(t, kxTexCoord(16384, 49151));  // 0.75 x 65535 = 49151.25
    t.set_ratio(1, 1, 0, 0);                 // zero divisors
    EXPECT_EQ(t, kxTexCoord(0, 0));
    // 32/64 is 0.5, giving 32768, and 64/64 is 1, giving 65535.
    t.set_point_in_size(kxPair(32, 64), kxPair(64, 64));
    EXPECT_EQ(t, kxTexCoord(32768, 65535));
    kxVector2 v = kxTexCoord(65535, 0).get_vector2();
    EXPECT_FLOAT_EQ(v.x, 1.0f);
    EXPECT_FLOAT_EQ(v.y, 0.0f);
    std::ostringstream out;
    out << kxTexCoord(65535, 0);
    // The text form shows each coordinate as its fraction of 65535.
    EXPECT_EQ(out.str(), "uv(1, 0)");
}

TEST(TexCoord, LerpComputesInUnsigned32Bits) {
    kxTexCoord t;
    t.lerp(kxTexCoord(0, 65535), kxTexCoord(65535, 65535), 0.5f);
    // Going upward, halfway lands on 32768, one above the downward u below.
    EXPECT_EQ(t, kxTexCoord(32768, 65535));
    // downward: a - x (a - b) / 65535, truncated
    t.lerp(kxTexCoord(65535, 100), kxTexCoord(0, 50), 0.5f);
    // u: 65535 - 32768 = 32767.
    EXPECT_EQ(t.u, 65535 - 32768);
    // v: 32768 x 50 / 65535 truncates to 25, so the result is 100 - 25 = 75.
    EXPECT_EQ(t.v, 100 - 32768u * 50u / 65535u);
    // the full range product 65535 x 65535 fits 32 unsigned bits
    EXPECT_EQ(kxTexCoord(0, 0).interpolate_u(kxTexCoord(65535, 0), 1.0f), 65535);
    EXPECT_EQ(kxTexCoord(65535, 0).interpolate_u(kxTexCoord(0, 0), 1.0f), 0);
    // t outside 0..1 is held at the ends
    EXPECT_EQ(kxTexCoord(100, 0).interpolate_u(kxTexCoord(200, 0), -3.0f), 100);
    // equal values are copied; interpolate would truncate them
    EXPECT_EQ(kxTexCoord(7, 0).lerp_u(kxTexCoord(7, 0), 0.3f), 7);
}

TEST(VertexTypes, NormalizedShorts) {
    // Negative values scale by 32768 and positive ones by 32767, so both ends are reached exactly,
    // and 3.0 or -3.0 clamp to them.
    EXPECT_EQ(to_normalized_short(-1.0f), -32768);
    EXPECT_EQ(to_normalized_short(1.0f), 32767);
    // 0.5 x 32767 = 16383.5 rounds away from zero to 16384, while -0.5 x 32768 is exactly -16384.
    EXPECT_EQ(to_normalized_short(0.5f), 16384);
    EXPECT_EQ(to_normalized_short(-0.5f), -16384);
    EXPECT_EQ(to_normalized_short(0.0f), 0);
    EXPECT_EQ(to_normalized_short(3.0f), 32767);
    EXPECT_EQ(to_normalized_short(-3.0f), -32768);
    // halves away from zero as round_float takes them, the float sum's own rounding included
    // (0.49999997 + 0.5 is 1 in floats)
    for (int i = -70000; i <= 70000; ++i) {
        // The samples are an even sweep, the halfway points of both scales, and the float next to
        // each halfway point.
        for (float v : {i / 70000.0f, (i + 0.5f) / 32767.0f, (i + 0.5f) / 32768.0f,
                        std::nextafter((i + 0.5f) / 32767.0f, 2.0f), std::nextafter((i + 0.5f) / 32768.0f, -2.0f)}) {
            // Values outside -1 .. 1 are skipped; the checks above already cover clamping.
            if (!(v >= -1.0f && v <= 1.0f)) continue;
            const int16_t expected = static_cast<int16_t>(round_float(v < 0.0f ? v * 32768.0f : v * 32767.0f));
            ASSERT_EQ(to_normalized_short(v), expected) << v;
        }
    }
    // just below a half before the scale: the sum rounds up to the next whole number
    for (float v : {0.5f / 32767.0f, -0.5f / 32768.0f}) {
        // Walks eight floats toward zero, starting at the half.
        for (int step = 0; step < 8; ++step, v = std::nextafter(v, 0.0f)) {
            const float x = v < 0.0f ? v * 32768.0f : v * 32767.0f;
            EXPECT_EQ(to_normalized_short(v), static_cast<int16_t>(round_float(x))) << v;
            // Where the scaled value is under 0.5 but adding 0.5 gives exactly 1 in floats, the
            // result must be nonzero, as round_float gives it.
            if (std::fabs(x) < 0.5f && std::fabs(x) + 0.5f == 1.0f) {
                EXPECT_NE(0, to_normalized_short(v)) << v;
            }
        }
    }
    // Negative zero gives 0, as positive zero does.
    EXPECT_EQ(to_normalized_short(-0.0f), 0);
    kxShortVertex v;
    v.set_normalized_shorts(kxVector3(1.0f, -1.0f, 0.5f));
    // Index 3 is set on its own: 0.25 x 32767.
    v.set_normalized_short(3, 0.25f);
    EXPECT_EQ(v.shorts[0], 32767);
    EXPECT_EQ(v.shorts[1], -32768);
    EXPECT_EQ(v.shorts[2], 16384);
    EXPECT_EQ(v.shorts[3], 8192);  // 8191.75
}
