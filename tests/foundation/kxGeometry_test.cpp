/*
 * Tests the free geometry functions and the kxPlane, kxTriangle and kxTriangle3d types. They cover
 * rounding, gcd and lcm, floor division, text unescaping, point-in-triangle and point-in-quad
 * tests with barycentric weights, normals, w-plane crossing points, angle wrapping and arcs in
 * float and kxFixed, bilinear interpolation, and distances. kxFixed values are built with raw()
 * and compared through .value; the cases show 1000 raw units to one, so 3141 stands for pi and
 * 6282 for a full turn. Several kxFixed angle functions take references and write wrapped values
 * back, so tests check the arguments as well as the results. Printed errors are read through
 * CaptureStdout and captured().
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>

#include "foundation/kxColor.h"
#include "foundation/kxFixed.h"
#include "foundation/kxFixedVector3.h"
#include "foundation/kxGeometry.h"
#include "foundation/kxPairBox.h"
#include "foundation/kxPlane.h"
#include "foundation/kxRect.h"
#include "foundation/kxTriangle.h"
#include "support/kxFixedShorthands.h"

using namespace kxtest::fixed;

namespace {

// Flushes so buffered output reaches the capture; it must follow a CaptureStdout call.
std::string captured() {
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

// ---- rounding and small functions ----------------------------------------------------------------

TEST(kxGeometry, RoundingGoesHalvesAwayFromZero) {
    // Halves round away from zero, so 2.5 gives 3 and -2.5 gives -3, while 2.49 stays at 2.
    const struct {
        float x;
        int expected;
    } cases[] = {{2.5f, 3}, {-2.5f, -3}, {2.49f, 2}, {-2.49f, -2}, {0.5f, 1}, {-0.5f, -1}, {0.0f, 0}, {-7.0f, -7}};
    for (const auto& c : cases) {
        EXPECT_EQ(round_to_int(c.x), c.expected) << c.x;
        EXPECT_EQ(round_float(c.x), static_cast<float>(c.expected)) << c.x;
    }
    EXPECT_EQ(get_max3(1, 5, 3), 5.0f);
    EXPECT_EQ(get_min3(4, 2, 3), 2.0f);
}

// A zero argument makes the gcd the other number and the lcm 0. Coprime 9 and 28 give an lcm of
// 252, their product.
TEST(kxGeometry, GcdAndLcm) {
    const struct {
        int a, b, gcd, lcm;
    } cases[] = {{0, 7, 7, 0}, {7, 0, 7, 0}, {4, 6, 2, 12}, {12, 18, 6, 36}, {9, 28, 1, 252}, {5, 5, 5, 5}};
    for (const auto& c : cases) {
        EXPECT_EQ(get_gcd(c.a, c.b), c.gcd) << c.a << " " << c.b;
        EXPECT_EQ(get_lcm(c.a, c.b), c.lcm) << c.a << " " << c.b;
    }
}

// The quotient is floored, not truncated, whatever the signs: -7/2 = -3.5 becomes -4, and
// INT32_MIN/1000 = -2147483.648 becomes -2147484.
TEST(kxGeometry, FloorDivRoundsTowardMinusInfinityForEitherSign) {
    const struct {
        int32_t a, b, q;
    } cases[] = {{7, 2, 3},   {-7, 2, -4}, {7, -2, -4}, {-7, -2, 3}, {-8, 2, -4}, {0, 5, 0},
                 {-1, 64, -1}, {INT32_MIN, 1000, -2147484}, {INT32_MIN, -1, INT32_MIN}, {INT32_MAX, 1, INT32_MAX}};
    for (const auto& c : cases) EXPECT_EQ(floor_div(c.a, c.b), c.q) << c.a << " / " << c.b;
}

// Only \n and \t are turned into control characters; any other escape, and a backslash at the end,
// are kept unchanged. The return value is the new length.
TEST(kxGeometry, UnescapeText) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"a\\nb", "a\nb"}, {"x\\n", "x\n"}, {"\\tq", "\tq"}, {"a\\qb", "a\\qb"}, {"end\\", "end\\"}, {"", ""},
    };
    for (const auto& c : cases) {
        // The text is copied into a writable buffer because unescape_text rewrites it in place.
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%s", c.in);
        EXPECT_EQ(unescape_text(buffer), static_cast<int>(std::string(c.out).size())) << c.in;
        EXPECT_STREQ(buffer, c.out);
    }
}

// ---- point in triangle and quad --------------------------------------------------------------------

const float ccw[6] = {0, 0, 1, 0, 0, 1};  // D = 1
// The same corners as ccw with the last two swapped, which flips the sign of the orientation.
const float cw[6] = {0, 0, 0, 1, 1, 0};   // D = -1

// The strict test counts an edge point only for one orientation: (0.5, 0) is inside ccw but not
// cw. The inclusive test accepts it, and a corner, either way.
TEST(kxGeometry, EdgePointsCountByTheTriangleOrientation) {
    const kxVector2 edge(0.5f, 0.0f);
    EXPECT_TRUE(is_point_in_triangle(edge, ccw, nullptr));
    EXPECT_FALSE(is_point_in_triangle(edge, cw, nullptr));
    EXPECT_TRUE(is_point_in_triangle_inclusive(edge, ccw, nullptr));
    EXPECT_TRUE(is_point_in_triangle_inclusive(edge, cw, nullptr));
    EXPECT_TRUE(is_point_in_triangle_inclusive(kxVector2(0, 1), cw, nullptr));
    EXPECT_FALSE(is_point_in_triangle_inclusive(kxVector2(0.6f, 0.6f), cw, nullptr));
    EXPECT_FALSE(is_point_in_triangle(kxVector2(-0.1f, 0.5f), ccw, nullptr));
}

// For ccw, corners (0,0), (1,0), (0,1) give w1 = x = 0.25, w2 = y = 0.5 and w0 = 1 - 0.75 = 0.25.
// For cw, corners 1 and 2 are swapped, so w1 and w2 trade values.
TEST(kxGeometry, TriangleWeightsAreBarycentric) {
    float w[3] = {9, 9, 9};
    ASSERT_TRUE(is_point_in_triangle(kxVector2(0.25f, 0.5f), ccw, w));
    EXPECT_FLOAT_EQ(w[0], 0.25f);
    EXPECT_FLOAT_EQ(w[1], 0.25f);
    EXPECT_FLOAT_EQ(w[2], 0.5f);
    // the same weights whatever the orientation
    ASSERT_TRUE(is_point_in_triangle_inclusive(kxVector2(0.25f, 0.5f), cw, w));
    EXPECT_FLOAT_EQ(w[0], 0.25f);
    EXPECT_FLOAT_EQ(w[1], 0.5f);
    EXPECT_FLOAT_EQ(w[2], 0.25f);
    // outside: no test, weights still written
    get_barycentric(kxVector2(2, 0), ccw, w);
    EXPECT_FLOAT_EQ(w[0], -1.0f);
    EXPECT_FLOAT_EQ(w[1], 2.0f);
    EXPECT_FLOAT_EQ(w[2], 0.0f);
    // false leaves the weights alone
    w[0] = 7;
    EXPECT_FALSE(is_point_in_triangle(kxVector2(2, 2), ccw, w));
    // A false result leaves the weights untouched.
    EXPECT_EQ(w[0], 7.0f);
}

// q0 (0,0), q1 (0,2), q2 (2,2), q3 (2,0)
const float square[8] = {0, 0, 0, 2, 2, 2, 2, 0};

// The square is split along the diagonal q0-q2. For (0.5, 1.5) in (q0, q1, q2): x = 2*w2 gives w2
// = 0.25, y = 2*w1 + 2*w2 gives w1 = 0.5, and w0 = 0.25.
TEST(kxGeometry, QuadWeightsComeFromOneOfTheTwoTriangles) {
    float w[4];
    // inside (q0, q1, q2): w3 = 0
    get_quad_weights(kxVector2(0.5f, 1.5f), square, w);
    EXPECT_EQ(w[3], 0.0f);
    EXPECT_FLOAT_EQ(w[0] + w[1] + w[2], 1.0f);
    EXPECT_FLOAT_EQ(w[1], 0.5f);
    // inside (q0, q2, q3) only: w1 = 0
    get_quad_weights(kxVector2(1.5f, 0.5f), square, w);
    EXPECT_EQ(w[1], 0.0f);
    EXPECT_FLOAT_EQ(w[0] + w[2] + w[3], 1.0f);
    EXPECT_FLOAT_EQ(w[3], 0.5f);
    // outside both: the set whose smallest absolute weight is smaller wins; ties go to (q0, q2, q3)
    get_quad_weights(kxVector2(3.0f, 1.0f), square, w);
    EXPECT_EQ(w[1], 0.0f);
    EXPECT_FLOAT_EQ(w[0] + w[2] + w[3], 1.0f);
    // For (0.2, 3), (q0, q1, q2) gives w2 = 0.1, w1 = 1.4, w0 = -0.5 (smallest 0.1). (q0, q2, q3)
    // gives 0.9, 1.5, -1.4 (smallest 0.9), so the first triangle wins.
    get_quad_weights(kxVector2(0.2f, 3.0f), square, w);
    EXPECT_EQ(w[3], 0.0f);
    EXPECT_FLOAT_EQ(w[1], 1.4f);

    float v[4] = {9, 9, 9, 9};
    EXPECT_TRUE(is_point_in_quad(kxVector2(1.5f, 0.5f), square, v));
    EXPECT_EQ(v[1], 0.0f);
    EXPECT_FALSE(is_point_in_quad(kxVector2(3, 1), square, nullptr));
    // on the edge q3-q0 (y = 0) the strict quad test goes by orientation; the inclusive one holds
    EXPECT_TRUE(is_point_in_quad_inclusive(kxVector2(1, 0), square, v));
    EXPECT_FLOAT_EQ(v[0] + v[1] + v[2] + v[3], 1.0f);
    const float reversed[8] = {0, 0, 2, 0, 2, 2, 0, 2};
    EXPECT_NE(is_point_in_quad(kxVector2(1, 0), square, nullptr), is_point_in_quad(kxVector2(1, 0), reversed, nullptr));
    EXPECT_TRUE(is_point_in_quad_inclusive(kxVector2(1, 0), reversed, nullptr));
}

TEST(kxGeometry, PrintQuadValues) {
    testing::internal::CaptureStdout();
    print_quad_values(kxVector2(1, 1), square);
    // The expected text shows four values under "ws:", then two areas, one per line.
    EXPECT_EQ(captured(), "ws:\n-2\n-2\n-2\n-2\narea: -4\narea 2 : -4\n");
}

// ---- normals and near-plane points ---------------------------------------------------------------

TEST(kxGeometry, TriangleNormalsAndTheirColour) {
    // (0,2,0) x (2,2,0) = (0,0,-4), which normalises to (0,0,-1). Collinear points give the zero
    // vector.
    EXPECT_EQ(get_triangle_normal(kxVector3(0, 0, 0), kxVector3(0, 2, 0), kxVector3(2, 2, 0)), kxVector3(0, 0, -1));
    EXPECT_EQ(get_triangle_normal(kxVector3(0, 0, 0), kxVector3(1, 0, 0), kxVector3(2, 0, 0)), kxVector3::zero);

    const kxVector3 level[4] = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}};
    // Each normal component maps from -1..1 to 0..255 as (n*0.5+0.5)*255 rounded, so 0 becomes 128
    // and -1 becomes 0, with alpha 255. Four points average the normals of (0,1,2) and (0,2,3);
    // three points use only the first.
    EXPECT_EQ(get_normal_color(level, 4), kxColor(128, 128, 0, 255));
    const kxVector3 front[4] = {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}};
    EXPECT_EQ(get_normal_color(front, 4), kxColor(128, 255, 128, 255));
    EXPECT_EQ(get_normal_color(front, 3), kxColor(128, 255, 128, 255));
    // the mean of two different normals is not normalised again
    const kxVector3 bent[4] = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 1}};
    const kxColor c = get_normal_color(bent, 4);
    const kxVector3 n = (get_triangle_normal(bent[0], bent[1], bent[2]) + get_triangle_normal(bent[0], bent[2], bent[3])) * 0.5f;
    EXPECT_EQ(c.b, round_to_int((n.z * 0.5f + 0.5f) * 255.0f));
}

TEST(kxGeometry, NearPlanePoint) {
    // a behind (w = 0), b in front (w = 2), plane w = 1: halfway
    const kxVector4 a(0, 0, 0, 0), b(2, 4, 6, 2);
    // w runs from 0 to 2, so the plane w = 1 is crossed at t = 0.5, giving (1,2,3). With the
    // reference equal to that point, nothing is added.
    const kxVector3 p = get_w_plane_point(a, b, kxVector3(1, 2, 3), 1.0f);
    EXPECT_EQ(p, kxVector3(1, 2, 3));
    // pushed away from ref by g = 0.5 of the difference
    EXPECT_EQ(get_w_plane_point(a, b, kxVector3(0, 0, 0), 1.0f), kxVector3(1.5f, 3, 4.5f));
    EXPECT_EQ(get_w_plane_point_2d(a, b, kxVector2(0, 0), 1.0f), kxVector2(1.5f, 3));
}

// ---- angles in float -----------------------------------------------------------------------------

TEST(kxGeometry, FloatAngles) {
    EXPECT_FLOAT_EQ(radians_to_degrees(kx_pi), 180.0f);
    EXPECT_FLOAT_EQ(degrees_to_radians(90.0f), kx_pi / 2);
    // Negative angles move up by a full turn, while exactly 0 and exactly two pi are both returned
    // unchanged, and infinity passes through.
    EXPECT_FLOAT_EQ(wrap_radians(-0.5f), kx_two_pi - 0.5f);
    EXPECT_EQ(wrap_radians(kx_two_pi), kx_two_pi);
    EXPECT_EQ(wrap_radians(0.0f), 0.0f);
    EXPECT_NEAR(wrap_radians(3 * kx_two_pi + 1.0f), 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(wrap_degrees(-90.0f), 270.0f);
    EXPECT_EQ(wrap_degrees(360.0f), 360.0f);
    EXPECT_FLOAT_EQ(wrap_degrees(725.0f), 5.0f);
    EXPECT_TRUE(std::isinf(wrap_radians(INFINITY)));
}

// The arc runs upward from `from` to `to`, passing through 0 when `to` is the smaller. A span of
// at least a full turn accepts everything, and the end points count as inside. Negative bounds
// such as -1 work because the values are wrapped.
TEST(kxGeometry, ArcTest) {
    const struct {
        float from, to, x;
        bool expected;
    } cases[] = {
        {5.5f, 0.5f, 0.2f, true}, {5.5f, 0.5f, 6.0f, true}, {5.5f, 0.5f, 3.0f, false},  // through 0
        {0.0f, 7.0f, 3.0f, true}, {0.0f, 7.0f, 6.2f, true},                              // a full turn
        {1.0f, 2.0f, 1.5f, true}, {1.0f, 2.0f, 2.5f, false}, {1.0f, 2.0f, 1.0f, true},
        {-1.0f, 1.0f, 0.0f, true}, {-1.0f, 1.0f, 3.0f, false},
    };
    for (const auto& c : cases) EXPECT_EQ(is_angle_between(c.from, c.to, c.x), c.expected) << c.from << " " << c.to << " " << c.x;
}

// ---- angles in kxFixed ---------------------------------------------------------------------------

TEST(kxGeometry, FixedWrapping) {
    // A turn is 6282 raw units in radians and 360000 in degrees, and exactly one turn stays as it
    // is. For example, 20000 - 3*6282 = 1154 and -6282 becomes 0. wrap_radians_fixed also writes
    // the result back into its argument.
    const struct {
        int in, radians, degrees;
    } cases[] = {
        {-1, 6281, 359999}, {6283, 1, 6283}, {6282, 6282, 6282}, {0, 0, 0}, {-6282, 0, 353718},
        {20000, 1154, 20000}, {360001, 1927, 1}, {-2147483647 - 1, 5488, 276352},
    };
    for (const auto& c : cases) {
        kxFixed r = raw(c.in), d = raw(c.in);
        EXPECT_EQ(wrap_radians_fixed(r).value, c.radians) << c.in;
        EXPECT_EQ(r.value, c.radians) << c.in;
        EXPECT_EQ(wrap_degrees_fixed(d).value, c.degrees) << c.in;
    }
}

TEST(kxGeometry, FixedConversionsAndDifferences) {
    // Conversions truncate: raw -1000 radians becomes -57306, not a rounded value.
    EXPECT_EQ(radians_to_degrees_fixed(raw(3141)).value, 180000);
    EXPECT_EQ(radians_to_degrees_fixed(raw(-1000)).value, -57306);
    EXPECT_EQ(degrees_to_radians_fixed(raw(90000)).value, 1570);
    EXPECT_EQ(degrees_to_radians_fixed(raw(-180000)).value, -3141);

    // The difference a - b is brought back by a turn when it goes too far: 3141 - (-3141) = 6282
    // becomes 0, and -3142 becomes 3140 while 3141 is kept.
    const struct {
        int a, b, expected;
    } cases[] = {{3141, -3141, 0}, {3141, 0, 3141}, {0, 3142, -3142 + 6282}, {-3142, 0, 3140}, {100, 50, 50}, {20000, 0, 1154}};
    for (const auto& c : cases) EXPECT_EQ(get_angle_difference(raw(c.a), raw(c.b)).value, c.expected) << c.a << " " << c.b;
}

TEST(kxGeometry, FixedArcsWriteBackTheirArguments) {
    // With true, the end 500 is raised by a turn to 6782 and written back, giving 6782 - 6000 =
    // 782. With false, 500 - 6000 is returned as is.
    kxFixed from = raw(6000), to = raw(500);
    EXPECT_EQ(get_arc_length(from, to, true).value, 782);
    EXPECT_EQ(to.value, 6782);
    from = raw(6000), to = raw(500);
    EXPECT_EQ(get_arc_length(from, to, false).value, -5500);
    // Here it is the start that is moved a turn, to 6782, and written back.
    from = raw(500), to = raw(6000 - 6282);
    EXPECT_EQ(get_arc_length(from, to, false).value, -782);
    EXPECT_EQ(from.value, 6782);

    // x = -100 wraps to 6182. Since that lies above `from`, `to` is raised a turn to 6782.
    kxFixed f = raw(5500), t = raw(500), x = raw(-100);
    EXPECT_TRUE(is_angle_between_fixed(f, t, x));
    EXPECT_EQ(x.value, 6182);
    EXPECT_EQ(f.value, 5500);
    EXPECT_EQ(t.value, 6782);
    // x = 200 lies below `to`, so `from` is lowered a turn instead and `to` is left alone.
    f = raw(5500), t = raw(500), x = raw(200);
    EXPECT_TRUE(is_angle_between_fixed(f, t, x));
    EXPECT_EQ(f.value, 5500 - 6282);
    EXPECT_EQ(t.value, 500);
    f = raw(5500), t = raw(500), x = raw(3000);
    EXPECT_FALSE(is_angle_between_fixed(f, t, x));
    // a full turn returns before anything is written
    f = raw(-100), t = raw(7000), x = raw(-5);
    EXPECT_TRUE(is_angle_between_fixed(f, t, x));
    EXPECT_EQ(f.value, -100);
    EXPECT_EQ(x.value, -5);
}

// Yaw and pitch are in degrees. (0, 0) gives +x exactly, while 90 degrees of yaw or pitch gives +y
// or +z only within a few raw units, as the tolerances allow.
TEST(kxGeometry, DirectionsFromAngles) {
    EXPECT_EQ(get_direction_from_degrees(0, 0), kxFixedVector3(kxFixed::one, kxFixed::zero, kxFixed::zero));
    const kxFixedVector3 side = get_direction_from_degrees(90, 0);
    EXPECT_NEAR(side.x.value, 0, 6);
    EXPECT_NEAR(side.y.value, 1000, 3);
    EXPECT_EQ(side.z.value, 0);
    const kxFixedVector3 up = get_direction_from_degrees(0, 90);
    EXPECT_NEAR(up.x.value, 0, 6);
    EXPECT_NEAR(up.z.value, 1000, 3);
}

// ---- interpolation and distance ------------------------------------------------------------------

TEST(kxGeometry, BilinearReturnsCornerValuesAtCorners) {
    // The rect spans x 1..5 and y 2..4, and its centre (3, 3) gets the mean of the four values,
    // 25.
    const kxRect r(1, 2, 4, 2);
    const float v[4] = {10, 20, 30, 40};  // top-left, bottom-left, bottom-right, top-right
    EXPECT_FLOAT_EQ(get_bilinear(kxVector2(1, 2), r, v), 10);
    EXPECT_FLOAT_EQ(get_bilinear(kxVector2(1, 4), r, v), 20);
    EXPECT_FLOAT_EQ(get_bilinear(kxVector2(5, 4), r, v), 30);
    EXPECT_FLOAT_EQ(get_bilinear(kxVector2(5, 2), r, v), 40);
    EXPECT_FLOAT_EQ(get_bilinear(kxVector2(3, 3), r, v), 25);
}

TEST(kxGeometry, FixedBilinear) {
    // The box's corners are included, from (0, 0) to (3, 3).
    const kxPairBox box(0, 0, 3, 3);
    const kxFixed v[4] = {raw(1000), raw(2000), raw(3000), raw(4000)};  // top-left, top-right, bottom-right, bottom-left
    EXPECT_EQ(get_bilinear_fixed(kxPair(0, 0), box, v).value, 1000);
    EXPECT_EQ(get_bilinear_fixed(kxPair(3, 0), box, v).value, 2000);
    EXPECT_EQ(get_bilinear_fixed(kxPair(3, 3), box, v).value, 3000);
    EXPECT_EQ(get_bilinear_fixed(kxPair(0, 3), box, v).value, 4000);
    // upper = 2000/3 + 1000*2/3 = 666 + 666, lower = 3000/3 + 4000*2/3 = 1000 + 2666; truncated term by term
    EXPECT_EQ(get_bilinear_fixed(kxPair(1, 1), box, v).value, 3666 / 3 + 1332 * 2 / 3);
}

// A box with no width, no height or neither prints the error and returns zero instead of dividing.
TEST(kxGeometry, FixedBilinearOverAOneColumnOrOneRowBoxReportsInsteadOfDividingByZero) {
    const kxFixed v[4] = {raw(1000), raw(2000), raw(3000), raw(4000)};
    const kxPairBox boxes[] = {kxPairBox(2, 0, 2, 5), kxPairBox(0, 4, 6, 4), kxPairBox(1, 1, 1, 1)};
    for (const kxPairBox& b : boxes) {
        testing::internal::CaptureStdout();
        const kxFixed r = get_bilinear_fixed(b.top_left, b, v);
        EXPECT_EQ(captured(), "Error get_bilinear_fixed():, divide by zero.\n");
        EXPECT_EQ(r, kxFixed::zero);
    }
}

// The distance is perpendicular when the point projects inside the segment, and otherwise to the
// nearer end: (7,0,4) measures to b, giving sqrt(9 + 16) = 5. A zero-length segment measures to
// its single point.
TEST(kxGeometry, PointSegmentDistance) {
    const kxVector3 a(0, 0, 0), b(4, 0, 0);
    EXPECT_FLOAT_EQ(get_point_segment_distance(kxVector3(2, 3, 0), a, b), 3);
    EXPECT_FLOAT_EQ(get_point_segment_distance(kxVector3(-3, 4, 0), a, b), 5);
    EXPECT_FLOAT_EQ(get_point_segment_distance(kxVector3(7, 0, 4), a, b), 5);
    EXPECT_FLOAT_EQ(get_point_segment_distance(kxVector3(3, 4, 0), a, a), 5);
}

// ---- plane ---------------------------------------------------------------------------------------

TEST(kxPlane, ProjectsOntoThePlaneOfThreePoints) {
    // The normal is the unit cross product of the two edge vectors and distance is -normal·p0.
    // Projection subtracts (normal·p + distance) times the normal: for the raised plane, 5 - 4 =
    // 1, so (2,3,5) becomes (2,3,4).
    const kxPlane ground(kxVector3(0, 0, 0), kxVector3(1, 0, 0), kxVector3(0, 1, 0));
    EXPECT_EQ(ground.normal, kxVector3(0, 0, 1));
    EXPECT_EQ(ground.distance, 0.0f);
    EXPECT_EQ(ground.project(kxVector3(2, 3, 5)), kxVector3(2, 3, 0));

    kxPlane raised;
    raised.set_points(kxVector3(0, 0, 4), kxVector3(1, 0, 4), kxVector3(0, 1, 4));
    EXPECT_EQ(raised.normal, kxVector3(0, 0, 1));
    EXPECT_EQ(raised.distance, -4.0f);
    EXPECT_EQ(raised.project(kxVector3(2, 3, 5)), kxVector3(2, 3, 4));
    EXPECT_EQ(raised.project(kxVector3(2, 3, 4)), kxVector3(2, 3, 4));

    // Collinear points leave a zero normal, so projection returns points unchanged.
    const kxPlane line(kxVector3(0, 0, 0), kxVector3(1, 1, 1), kxVector3(2, 2, 2));
    EXPECT_EQ(line.normal, kxVector3::zero);
    EXPECT_EQ(line.distance, 0.0f);
    EXPECT_EQ(line.project(kxVector3(7, -1, 3)), kxVector3(7, -1, 3));

    // Given directly as normal (0,1,0) and distance -2, so y = 5 is moved by 3 to y = 2.
    const kxPlane given(0, 1, 0, -2);
    EXPECT_EQ(given.project(kxVector3(1, 5, 1)), kxVector3(1, 2, 1));
}

// ---- triangles -----------------------------------------------------------------------------------

TEST(kxTriangle, ContainsAndOverlaps) {
    const kxTriangle t(kxVector2(0, 0), kxVector2(0, 1), kxVector2(1, 0));  // D = -1
    // contains counts the edge point, while contains_by_signs rejects it for this orientation.
    EXPECT_TRUE(t.contains(kxVector2(0.5f, 0)));
    EXPECT_FALSE(t.contains_by_signs(kxVector2(0.5f, 0)));
    EXPECT_TRUE(t.contains_by_signs(kxVector2(0.2f, 0.2f)));

    // Overlap is checked both ways round. Touching along an edge or at a corner does not count,
    // while full containment does.
    const struct {
        kxTriangle other;
        bool overlaps;
    } cases[] = {
        {kxTriangle(kxVector2(0.2f, 0.2f), kxVector2(2, 0.2f), kxVector2(0.2f, 2)), true},
        {kxTriangle(kxVector2(1, 0), kxVector2(0, 1), kxVector2(1, 1)), false},    // shares an edge only
        {kxTriangle(kxVector2(1, 0), kxVector2(2, 0), kxVector2(2, 1)), false},    // shares a corner only
        {kxTriangle(kxVector2(5, 5), kxVector2(6, 5), kxVector2(5, 6)), false},    // far away
        {kxTriangle(kxVector2(-1, -1), kxVector2(3, -1), kxVector2(-1, 3)), true},  // holds it
    };
    for (const auto& c : cases) {
        EXPECT_EQ(t.overlaps(c.other), c.overlaps) << c.other;
        EXPECT_EQ(c.other.overlaps(t), c.overlaps) << c.other;
    }
    // The rect's corner (0.4, 0.4) lies below x + y = 1, but (0.6, 0.6) does not, and (1, 0) only
    // touches a corner.
    EXPECT_TRUE(t.overlaps_rect(kxRect(0.4f, 0.4f, 1, 1)));
    EXPECT_FALSE(t.overlaps_rect(kxRect(0.6f, 0.6f, 1, 1)));
    EXPECT_FALSE(t.overlaps_rect(kxRect(1, 0, 1, 1)));

    std::ostringstream out;
    out << t;
    EXPECT_EQ(out.str(), "(0, 0) (0, 1) (1, 0)");
}

TEST(kxTriangle3d, DistanceToThePlaneInsideAndToTheEdgesOutside) {
    kxTriangle3d t;
    t.set(kxVector3(0, 0, 0), kxVector3(4, 0, 0), kxVector3(0, 4, 0));
    EXPECT_EQ(t.get_point(1), kxVector3(4, 0, 0));
    // A point above the inside uses its unsigned plane distance (3, or 2 below). (-3,1,4) projects
    // outside, so it is measured to the edge x = 0: sqrt(9 + 16) = 5.
    EXPECT_FLOAT_EQ(t.get_distance(kxVector3(1, 1, 3)), 3);
    EXPECT_FLOAT_EQ(t.get_distance(kxVector3(-3, 1, 4)), 5);
    EXPECT_FLOAT_EQ(t.get_distance(kxVector3(1, 1, -2)), 2);
    // is_near needs the distance to be strictly below the limit, so a distance of exactly 3 is not
    // near 3.0.
    EXPECT_TRUE(t.is_near(kxVector3(1, 1, 3), 3.01f));
    EXPECT_FALSE(t.is_near(kxVector3(1, 1, 3), 3.0f));
    EXPECT_TRUE(t.is_near(kxVector3(-3, 1, 4), 5.01f));
    EXPECT_FALSE(t.is_near(kxVector3(-3, 1, 4), 4.9f));
    // (3, 3, 0) lies in the plane but beyond the edge x + y = 4.
    EXPECT_TRUE(t.contains_by_angles(kxVector3(1, 1, 0)));
    EXPECT_FALSE(t.contains_by_angles(kxVector3(3, 3, 0)));
}

TEST(kxTriangle3d, AnglesOfAPointOnAnEdgeSurviveRounding) {
    // the midpoint of a-b sees a and b in directions whose dot product rounds below -1
    const kxVector3 a(0.1f, 0.37f * 6, 0.7f), b(1.3f * 6, 0.2f, -0.45f), c(0, 0, 0);
    const kxVector3 p = (a + b) * 0.5f;
    kxVector3 ua, ub;
    ua.set_normalized(a - p);
    ub.set_normalized(b - p);
    // Guards that the chosen points really push the rounded dot product below -1, so the checks
    // below cover that case.
    ASSERT_LT(ua.get_dot(ub), -1.0f);
    const kxTriangle3d t(a, b, c);
    EXPECT_TRUE(t.contains_by_angles(p));
    EXPECT_NEAR(t.get_distance(p), 0.0f, 1e-5f);
}

}  // namespace
