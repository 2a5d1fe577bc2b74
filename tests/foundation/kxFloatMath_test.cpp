/*
 * Unit tests for the float and fixed-point math types: 2D and 3D vectors, 3x3 and 4x4 matrices,
 * quaternions, 2D transforms, packed normals and quads. Each test builds values by hand and checks
 * results traced on paper, using exact equality where the arithmetic is exact in binary and a
 * tolerance where trig or square roots are involved. The small helpers in the anonymous namespace
 * give per-component tolerance checks and stream a value to text, so the output format of each
 * type can be compared with an exact string. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "foundation/kxFixedTransform.h"
#include "foundation/kxFixedVector2.h"
#include "foundation/kxFixedVector3.h"
#include "foundation/kxMatrix3.h"
#include "foundation/kxMatrix4.h"
#include "foundation/kxNormalCoord.h"
#include "foundation/kxPair.h"
#include "foundation/kxQuad.h"
#include "foundation/kxQuaternion.h"
#include "foundation/kxTransform.h"
#include "foundation/kxVector2.h"
#include "foundation/kxVector3.h"

namespace {

// Float pi used to build and check angles; the EXPECT_FLOAT_EQ checks against pi / 2 rely on
// library results landing within four ulps of this rounded value.
const float pi = 3.14159265f;

// Renders a value through its operator<<, so a type's printed form can be compared with an exact
// string.
template <typename T>
std::string text_of(const T& v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

// Each component gets its own EXPECT_NEAR, so a failure in one component is reported without
// hiding the others.
void expect_near(const kxVector3& a, const kxVector3& b, float eps = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// Compares components directly, so q and -q count as different here even though they stand for the
// same rotation; expected values must match the sign the code produces.
void expect_near(const kxQuaternion& a, const kxQuaternion& b, float eps = 1e-5f) {
    EXPECT_NEAR(a.w, b.w, eps);
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// Tags each failing element with its index, so the failing element is identified without printing
// the whole matrix.
void expect_near(const kxMatrix4& a, const kxMatrix4& b, float eps = 1e-5f) {
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(a.m[i], b.m[i], eps) << "element " << i;
}

// ---- vectors -------------------------------------------------------------------------------------

TEST(kxVector2, NormalizeOfZeroReturnsZeroAndStaysZero) {
    // Default-constructed vectors are expected to be zero, and normalize on zero length must
    // return 0 and leave them zero rather than dividing into NaN.
    kxVector2 v2;
    EXPECT_EQ(v2.normalize(), 0.0f);
    EXPECT_EQ(v2, kxVector2::zero);
    kxVector3 v3;
    EXPECT_EQ(v3.normalize(), 0.0f);
    EXPECT_EQ(v3, kxVector3::zero);

    // A 3-4-5 triangle: normalize returns the old length 5 and scales to (0.6, 0.8).
    kxVector2 v(3.0f, 4.0f);
    EXPECT_EQ(v.normalize(), 5.0f);
    EXPECT_FLOAT_EQ(v.x, 0.6f);
    EXPECT_FLOAT_EQ(v.y, 0.8f);
}

TEST(kxVector2, RoundingGoesHalvesAwayFromZero) {
    // 2.5 and -2.5 lie exactly halfway, so they pin the tie rule: away from zero gives 3 and -3,
    // where round-half-even would give 2 and -2.
    kxVector2 v(2.5f, -2.5f);
    v.round();
    EXPECT_EQ(v, kxVector2(3.0f, -3.0f));
    // to the nearest quarter: 1.125 is a half, and goes outward
    kxVector2 q;
    // 1.125 times 4 is 4.5, a tie, rounded outward to 5 and divided back by 4 to give 1.25.
    q.set_rounded(kxVector2(1.125f, -1.125f), 4.0f);
    EXPECT_EQ(q, kxVector2(1.25f, -1.25f));
}

TEST(kxVector2, ConversionsTruncateTowardZero) {
    // -1.7 becomes -1, not -2, so conversion truncates toward zero rather than flooring; fixed
    // values hold thousandths, so 1.2345 gives 1234.5, cut to 1234.
    const kxVector2 v(1.2345f, -1.7f);
    EXPECT_EQ(v.get_pair(), kxPair(1, -1));
    const kxFixedVector2 f = v.get_fixed();
    EXPECT_EQ(f.x.value, 1234);
    EXPECT_EQ(f.y.value, -1700);

    kxVector2 back;
    // from_raw takes thousandths directly: 2500 is 2.5 and -125 is -0.125, both exact in binary,
    // so exact equality holds.
    back.set_fixed(kxFixedVector2(kxFixed::from_raw(2500), kxFixed::from_raw(-125)));
    EXPECT_EQ(back, kxVector2(2.5f, -0.125f));
    back.set_pair(kxPair(-3, 7));
    EXPECT_EQ(back, kxVector2(-3.0f, 7.0f));

    kxFixedVector2 fv;
    // 0.0019 is 1.9 thousandths and truncates to 1, so reading back gives 0.001; the fraction
    // below a thousandth is lost.
    fv.set_vector2(kxVector2(0.0019f, -2.5f));
    EXPECT_EQ(fv.x.value, 1);
    EXPECT_EQ(fv.y.value, -2500);
    EXPECT_EQ(fv.get_vector2(), kxVector2(0.001f, -2.5f));
}

TEST(kxVector2, AnglesLineHeightAndAbs) {
    // The angle depends only on direction, so (0, 2) gives pi / 2; set_angle keeps the length 2
    // while turning it to angle 0.
    kxVector2 v(0.0f, 2.0f);
    EXPECT_FLOAT_EQ(v.get_angle(), pi / 2);
    v.set_angle(0.0f);
    EXPECT_FLOAT_EQ(v.x, 2.0f);
    EXPECT_NEAR(v.y, 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(kxVector2::from_angle(pi).x, -1.0f);

    kxVector2 p;
    // The point on the line whose y is 2 sits at 2 / 8 = 0.25 of the way, so x is 4 * 0.25 = 1.
    p.set_at_y(kxVector2(0.0f, 0.0f), kxVector2(4.0f, 8.0f), 2.0f);
    EXPECT_EQ(p, kxVector2(1.0f, 2.0f));
    EXPECT_EQ(kxVector2(-1.0f, 2.0f).get_abs(), kxVector2(1.0f, 2.0f));
    EXPECT_EQ(kxVector2(3.0f, 4.0f).get_distance(kxVector2(0.0f, 0.0f)), 5.0f);
}

TEST(kxVector3, CrossReflectLerpAndViewPoint) {
    kxVector3 c;
    // Right-handed cross product: x cross y gives z.
    c.set_cross(kxVector3::unit_x, kxVector3::unit_y);
    EXPECT_EQ(c, kxVector3::unit_z);
    kxVector3 r;
    // Reflection about the normal: v - 2 (v . n) n = (1, -1, 0) - 2 * (-1) * (0, 1, 0) = (1, 1,
    // 0).
    r.set_reflected(kxVector3(1.0f, -1.0f, 0.0f), kxVector3::unit_y);
    EXPECT_EQ(r, kxVector3(1.0f, 1.0f, 0.0f));
    kxVector3 l;
    l.set_lerp(kxVector3(0.0f, 0.0f, 0.0f), kxVector3(2.0f, 4.0f, 6.0f), 0.5f);
    EXPECT_EQ(l, kxVector3(1.0f, 2.0f, 3.0f));
    kxVector3 h;
    // y = 1 is a quarter of the way to y = 4, so x and z are scaled by 0.25 as well: (0.5, 1,
    // 1.5).
    h.set_at_y(kxVector3(0.0f, 0.0f, 0.0f), kxVector3(2.0f, 4.0f, 6.0f), 1.0f);
    EXPECT_EQ(h, kxVector3(0.5f, 1.0f, 1.5f));
    EXPECT_EQ(kxVector3(2.0f, 3.0f, 4.0f).get_view_xy(), kxVector2(2.0f, 7.0f));
    kxVector3 k(-2.0f, 0.5f, 3.0f);
    // Each component is clamped on its own: -2 goes to 0 and 3 goes to 1, while 0.5 stays.
    k.clamp(0.0f, 1.0f);
    EXPECT_EQ(k, kxVector3(0.0f, 0.5f, 1.0f));
    // is_zero uses a tolerance whose threshold lies between 1e-7, counted as zero, and 1e-5, which
    // is not.
    EXPECT_TRUE(kxVector3(1e-7f, 0.0f, 0.0f).is_zero());
    EXPECT_FALSE(kxVector3(1e-5f, 0.0f, 0.0f).is_zero());
}

TEST(kxVector3, FixedConversionsTruncate) {
    // -0.0009 is -0.9 thousandths and truncates to 0, so magnitudes below a thousandth lose their
    // sign as well.
    const kxFixedVector3 f = kxVector3(1.2345f, -0.0009f, 3.0f).get_fixed();
    EXPECT_EQ(f.x.value, 1234);
    EXPECT_EQ(f.y.value, 0);
    EXPECT_EQ(f.z.value, 3000);
    kxVector3 v;
    // The integer constructor takes whole units, which read back as 1, -2 and 3.
    v.set_fixed(kxFixedVector3(1, -2, 3));
    EXPECT_EQ(v, kxVector3(1.0f, -2.0f, 3.0f));
    kxFixedVector3 g;
    // Halves are exact in thousandths, so setting and reading back round-trips exactly.
    g.set_vector3(kxVector3(0.5f, -1.5f, 2.0f));
    EXPECT_EQ(g.get_vector3(), kxVector3(0.5f, -1.5f, 2.0f));
}

// ---- matrices ------------------------------------------------------------------------------------

TEST(kxMatrix3, ProductsTransposeAndText) {
    // The arguments fill rows in order, as the transpose and column checks show; the first entry
    // of a * a is 1*1 + 2*4 + 3*7 = 30.
    const kxMatrix3 a(1, 2, 3, 4, 5, 6, 7, 8, 9);
    EXPECT_EQ(a * kxMatrix3::identity, a);
    EXPECT_EQ(a.get_transposed(), kxMatrix3(1, 4, 7, 2, 5, 8, 3, 6, 9));
    EXPECT_EQ(a * a, kxMatrix3(30, 36, 42, 66, 81, 96, 102, 126, 150));
    // M v dots the rows, v M the columns
    EXPECT_EQ(a * kxVector3(1, 0, 0), kxVector3(1, 4, 7));
    EXPECT_EQ(kxVector3(1, 0, 0) * a, kxVector3(1, 2, 3));
    EXPECT_EQ(a.get_column(1), kxVector3(2, 5, 8));
    EXPECT_EQ(a - a, kxMatrix3::zero);
    EXPECT_EQ(2.0f * a, a + a);
    EXPECT_EQ(a.get_negated() + a, kxMatrix3::zero);
    // The text lists the nine entries in constructor order.
    EXPECT_EQ(text_of(kxMatrix3::identity), "kxMatrix3(1, 0, 0, 0, 1, 0, 0, 0, 1)");
}

TEST(kxMatrix4, SetTransformIsRowMajorWithTranslationInColumnThree) {
    kxMatrix4 m;
    // With the identity rotation the matrix is the scale on the diagonal, with the translation in
    // elements 3, 7 and 11, the last entry of each of the first three rows.
    m.set_transform(kxVector3(1, 2, 3), kxVector3(2, 3, 4), kxQuaternion::identity);
    EXPECT_EQ(m, kxMatrix4(2, 0, 0, 1, 0, 3, 0, 2, 0, 0, 4, 3, 0, 0, 0, 1));

    // scale, then rotate a quarter turn about z, then translate
    m.set_transform(kxVector3(1, 2, 3), kxVector3(2, 3, 4), kxQuaternion::from_angle_axis(pi / 2, kxVector3::unit_z));
    // Trace: (1, 0, 0) scaled by 2 in x is (2, 0, 0), a quarter turn about z gives (0, 2, 0), and
    // adding (1, 2, 3) gives (1, 4, 3) with w kept at 1.
    const kxVector4 p = m.get_transformed(kxVector4(1, 0, 0, 1));
    EXPECT_NEAR(p.x, 1.0f, 1e-5f);
    EXPECT_NEAR(p.y, 4.0f, 1e-5f);
    EXPECT_NEAR(p.z, 3.0f, 1e-5f);
    EXPECT_EQ(p.w, 1.0f);
    // Row 0, column 1 is the y scale 3 times -sin(pi / 2), which shows the scale applied before
    // the rotation within each column.
    EXPECT_NEAR(m.m[1], -3.0f, 1e-5f);
}

TEST(kxMatrix4, LookAtIsColumnMajorWithTranslationInLastRow) {
    kxMatrix4 m;
    // An eye at the origin looking down -z with +y up is the default view, so the result is
    // exactly the identity.
    m.set_look_at(kxVector3(0, 0, 0), kxVector3(0, 0, -1), kxVector3(0, 1, 0));
    EXPECT_EQ(m, kxMatrix4::identity);

    // Keeping the -z direction leaves the rotation part the identity, and the negated eye goes
    // into elements 12, 13 and 14.
    m.set_look_at(kxVector3(1, 2, 3), kxVector3(1, 2, 2), kxVector3(0, 1, 0));
    expect_near(m, kxMatrix4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -1, -2, -3, 1));

    // looking along +x: the side vector is +z, written down the first column
    m.set_look_at(kxVector3(0, 0, 0), kxVector3(5, 0, 0), kxVector3(0, 1, 0));
    EXPECT_NEAR(m.m[0], 0.0f, 1e-6f);
    EXPECT_NEAR(m.m[8], 1.0f, 1e-6f);
    // Elements 2, 6 and 10 carry the negated forward direction, so looking along +x puts -1 in
    // element 2.
    EXPECT_NEAR(m.m[2], -1.0f, 1e-6f);
    EXPECT_EQ(m.m[3], 0.0f);
    EXPECT_EQ(m.m[15], 1.0f);
}

TEST(kxMatrix4, InverseProductTransposeAndConstants) {
    kxMatrix4 m;
    // A non-uniform scale and a rotation about the normalised axis (1, 2, 3) give a general affine
    // matrix, so the inverse is checked from both sides within 1e-5.
    m.set_transform(kxVector3(4, -2, 7), kxVector3(2, 0.5f, 3),
                    kxQuaternion::from_angle_axis(0.7f, kxVector3(1, 2, 3) / kxVector3(1, 2, 3).get_length()));
    expect_near(m * m.get_inverse(), kxMatrix4::identity);
    expect_near(kxMatrix4::get_product(m.get_inverse(), m), kxMatrix4::identity);
    EXPECT_EQ(m.get_transposed().get_transposed(), m);
    // Transposing moves row 3, column 0 to row 0, column 3.
    EXPECT_EQ(m.get_transposed().m[3], m.m[12]);
    EXPECT_EQ(m.get_data()[7], m.m[7]);

    // w_only zeroes x, y and z and passes w through.
    EXPECT_EQ(kxMatrix4::w_only.get_transformed(kxVector4(1, 2, 3, 4)), kxVector4(0, 0, 0, 4));
    // clip space -1..1 to texture 0..1 with y flipped
    EXPECT_EQ(kxMatrix4::clip_to_texture.get_transformed(kxVector4(-1, -1, 0, 1)), kxVector4(0, 1, 0, 1));
    // x maps as (x + 1) / 2 and y as (1 - y) / 2, so (1, 1) lands on (1, 0); z and w pass through
    // unchanged.
    EXPECT_EQ(kxMatrix4::clip_to_texture.get_transformed(kxVector4(1, 1, 0.5f, 1)), kxVector4(1, 0, 0.5f, 1));
}

// ---- quaternions ---------------------------------------------------------------------------------

TEST(kxQuaternion, FromMatrixTakesEachBranch) {
    // Diagonal rotation matrices with their largest entry in different places steer
    // set_from_matrix into different branches; each expected quaternion has a single component of
    // exactly 1, so exact equality holds.
    struct Case {
        float diag[3];
        kxQuaternion expected;
    };
    const Case cases[] = {
        {{1, 1, 1}, kxQuaternion(1, 0, 0, 0)},    // positive trace
        {{1, -1, -1}, kxQuaternion(0, 1, 0, 0)},  // half turn about x
        {{-1, 1, -1}, kxQuaternion(0, 0, 1, 0)},  // half turn about y
        {{-1, -1, 1}, kxQuaternion(0, 0, 0, 1)},  // half turn about z
    };
    for (const Case& c : cases) {
        const float m[9] = {c.diag[0], 0, 0, 0, c.diag[1], 0, 0, 0, c.diag[2]};
        kxQuaternion q;
        q.set_from_matrix(m);
        EXPECT_EQ(q, c.expected) << c.diag[0] << " " << c.diag[1] << " " << c.diag[2];
    }
}

TEST(kxQuaternion, MatrixRoundTrips) {
    // 3.1 radians, close to a half turn, gives a trace of 1 + 2 cos a below zero, while 0.3 and
    // 2.0 keep it positive; all three keep w = cos(a / 2) positive, so the recovered quaternion
    // has the same sign.
    const float angles[] = {0.3f, 2.0f, 3.1f};
    for (float a : angles) {
        // (2, -1, 2) has length 3, so the axis is already a unit vector.
        const kxQuaternion q = kxQuaternion::from_angle_axis(a, kxVector3(2, -1, 2) / 3.0f);
        float m[9];
        q.get_matrix(m);
        kxQuaternion back;
        back.set_from_matrix(m);
        expect_near(back, q);
        kxQuaternion back3;
        back3.set_from_matrix3(q.get_matrix3());
        expect_near(back3, q);
        kxQuaternion from_axes;
        from_axes.set_axes(q.get_x_axis(), q.get_y_axis(), q.get_z_axis());
        expect_near(from_axes, q);
        // the matrix rotates like rotate_vector
        const kxVector3 v(0.5f, -2, 1);
        // Applies m as a row-major 3x3, each result component being one row dotted with v.
        const kxVector3 mv(m[0] * v.x + m[1] * v.y + m[2] * v.z, m[3] * v.x + m[4] * v.y + m[5] * v.z,
                           m[6] * v.x + m[7] * v.y + m[8] * v.z);
        expect_near(q.rotate_vector(v), mv);
        // get_matrix3 holds R transposed
        EXPECT_FLOAT_EQ(q.get_matrix3().m[1], m[3]);
        kxVector3 ax, ay, az;
        q.get_axes(ax, ay, az);
        EXPECT_EQ(ay, q.get_y_axis());
        // The x axis equals the first column of m, which is R applied to unit_x.
        expect_near(ax, kxVector3(m[0], m[3], m[6]));
    }
}

TEST(kxQuaternion, RotationBetweenDirections) {
    // Parallel inputs of different lengths give the identity: only direction counts.
    EXPECT_EQ(kxVector3::get_rotation_to(kxVector3(0, 2, 0), kxVector3(0, 1, 0), kxVector3::zero), kxQuaternion(1, 0, 0, 0));

    // opposite, no fallback: unit_x x a is zero, so the axis is unit_y x a = (0, 0, -1)
    const kxQuaternion half = kxVector3::get_rotation_to(kxVector3(1, 0, 0), kxVector3(-1, 0, 0), kxVector3::zero);
    expect_near(half, kxQuaternion(std::cos(pi / 2), 0, 0, -1));
    // opposite with a fallback axis, which is not normalised
    const kxQuaternion fb = kxVector3(1, 0, 0).get_rotation_to(kxVector3(-1, 0, 0), kxVector3(0, 0, 2));
    expect_near(fb, kxQuaternion(std::cos(pi / 2), 0, 0, 2 * std::sin(pi / 2)));

    // The lengths 3 and 5 differ, but the result is still the unit quarter turn about +z, with w =
    // z = sqrt(0.5).
    const kxQuaternion quarter = kxVector3::get_rotation_to(kxVector3(3, 0, 0), kxVector3(0, 5, 0), kxVector3::zero);
    expect_near(quarter, kxQuaternion(std::sqrt(0.5f), 0, 0, std::sqrt(0.5f)));
    expect_near(quarter.rotate_vector(kxVector3(1, 0, 0)), kxVector3(0, 1, 0));
}

TEST(kxQuaternion, AngleAxisAndEulerAngles) {
    float angle = -1.0f;
    kxVector3 axis;
    // angle starts at -1 to show it is overwritten; for the identity the axis falls back to unit x
    // instead of normalising a zero vector.
    kxQuaternion::identity.get_angle_axis(angle, axis);
    EXPECT_EQ(angle, 0.0f);
    EXPECT_EQ(axis, kxVector3(1, 0, 0));

    kxQuaternion::from_angle_axis(1.2f, kxVector3(0, 0, 1)).get_angle_axis(angle, axis);
    EXPECT_NEAR(angle, 1.2f, 1e-5f);
    expect_near(axis, kxVector3(0, 0, 1));

    // Both values of the flag must recover the 0.3 of a rotation about a single axis.
    for (bool flag : {true, false}) {
        EXPECT_NEAR(kxQuaternion::from_angle_axis(0.3f, kxVector3::unit_x).get_angle_x(flag), 0.3f, 1e-5f);
        EXPECT_NEAR(kxQuaternion::from_angle_axis(0.3f, kxVector3::unit_y).get_angle_y(flag), 0.3f, 1e-5f);
        EXPECT_NEAR(kxQuaternion::from_angle_axis(0.3f, kxVector3::unit_z).get_angle_z(flag), 0.3f, 1e-5f);
    }
}

TEST(kxQuaternion, InverseCosineAndSineArgumentsAreClampedToUnit) {
    // w a rounding step above 1: acos would give NaN
    const kxQuaternion q(std::nextafter(1.0f, 2.0f), 1e-4f, 0, 0);
    float angle = -1.0f;
    kxVector3 axis;
    q.get_angle_axis(angle, axis);
    // With w clamped to 1 the angle is 0, and the axis falls back to unit x even though x is 1e-4.
    EXPECT_EQ(angle, 0.0f);
    EXPECT_EQ(axis, kxVector3(1, 0, 0));

    // 2 (w y - x z) comes out a hair above 1 for this near-unit quarter turn about y
    const kxQuaternion y(0.70710683f, 0, 0.70710683f, 0);
    // Guards the premise: if rounding ever left this value at or below 1, the test stops rather
    // than passing without exercising the clamp.
    ASSERT_GT(2.0f * (y.w * y.y - y.x * y.z), 1.0f);
    EXPECT_FLOAT_EQ(y.get_angle_y(false), pi / 2);
}

TEST(kxQuaternion, ProductConjugateExpLog) {
    // i j = k
    EXPECT_EQ(kxQuaternion(0, 1, 0, 0) * kxQuaternion(0, 0, 1, 0), kxQuaternion(0, 0, 0, 1));
    EXPECT_EQ(kxQuaternion(1, 2, 3, 4).get_conjugate(), kxQuaternion(1, -2, -3, -4));
    // zero has no length, so the normalised conjugate returns zero rather than NaN.
    EXPECT_EQ(kxQuaternion::zero.get_normalized_conjugate(), kxQuaternion::zero);
    // (0, 0, 3, 4) has length 5; the conjugate negates the vector part and divides by 5.
    expect_near(kxQuaternion(0, 0, 3, 4).get_normalized_conjugate(), kxQuaternion(0, 0, -0.6f, -0.8f));
    kxQuaternion n(0, 0, 3, 4);
    EXPECT_EQ(n.normalize(), 5.0f);
    EXPECT_FLOAT_EQ(n.get_length(), 1.0f);
    // Component-wise dot product: 1 + 2 + 3 + 4 = 10.
    EXPECT_EQ(kxQuaternion(1, 2, 3, 4).get_dot(kxQuaternion(1, 1, 1, 1)), 10.0f);

    // small vector part: kept as it is, w = cos t
    const kxQuaternion e = kxQuaternion(5, 0.0004f, 0, 0).get_exp();
    EXPECT_EQ(e.x, 0.0004f);
    EXPECT_FLOAT_EQ(e.w, std::cos(0.0004f));
    // log undoes exp for a rotation
    const kxQuaternion r = kxQuaternion::from_angle_axis(1.0f, kxVector3::unit_y);
    expect_near(r.get_log().get_exp(), r);
    // The log of a 1-radian turn about y is the axis times half the angle: (0, 0, 0.5, 0).
    expect_near(r.get_log(), kxQuaternion(0, 0, 0.5f, 0));
    // |w| >= 1: the vector part stays
    EXPECT_EQ(kxQuaternion(1, 0.5f, 0, 0).get_log(), kxQuaternion(0, 0.5f, 0, 0));
    // Printed in the constructor's order, w first, in shortest form.
    EXPECT_EQ(text_of(kxQuaternion(1, 0.5f, -2, 0)), "kxQuaternion(1, 0.5, -2, 0)");
}

// ---- transforms ----------------------------------------------------------------------------------

TEST(kxTransform, CombineRotatesThenScalesWhileApplyScalesThenRotates) {
    const kxTransform parent(kxVector2(0, 0), pi / 2, kxVector2(2, 1));
    kxTransform child(kxVector2(1, 0), 0.25f, kxVector2(3, 3));
    // Trace: the child position (1, 0) is turned a quarter to (0, 1) and then scaled by (2, 1),
    // leaving (0, 1); the scales multiply per component and the rotations add.
    child.combine(parent);
    EXPECT_NEAR(child.position.x, 0.0f, 1e-6f);
    EXPECT_NEAR(child.position.y, 1.0f, 1e-6f);
    EXPECT_EQ(child.scale, kxVector2(6, 3));
    EXPECT_FLOAT_EQ(child.rotation, pi / 2 + 0.25f);

    kxVector2 p(1, 0);
    // apply scales first, (1, 0) to (2, 0), and then turns a quarter to (0, 2).
    parent.apply(p);
    EXPECT_NEAR(p.x, 0.0f, 1e-6f);
    EXPECT_NEAR(p.y, 2.0f, 1e-6f);

    kxTransform combined;
    // With zero rotations, (1, 0) scaled by (2, 3) is (2, 0), plus (10, 20) gives (12, 20), so the
    // second argument acts as the parent.
    combined.set_combined(kxTransform(kxVector2(1, 0), 0, kxVector2(1, 1)),
                          kxTransform(kxVector2(10, 20), 0, kxVector2(2, 3)));
    EXPECT_EQ(combined.position, kxVector2(12, 20));
    combined.set_identity();
    EXPECT_EQ(combined, kxTransform::identity);
    EXPECT_EQ(text_of(kxTransform(kxVector2(1, 2), 0.5f, kxVector2(3, 4))), "Pos(1, 2) Rot(0.5) Scale(3, 4)");
}

TEST(kxFixedTransform, UsesFixedProductsAndPreciseCosine) {
    EXPECT_EQ(kxFixedTransform::identity.position, kxFixedVector2::zero);
    EXPECT_EQ(kxFixedTransform::identity.scale, kxFixedVector2::one);
    EXPECT_EQ(kxFixedTransform::identity.rotation, kxFixed::zero);

    // the precise cosine of 0 is 1.002
    const kxFixedTransform t(kxFixedVector2(5, 6), kxFixed::zero, kxFixedVector2(2, 3));
    kxFixedVector2 p(1, 1);
    // Trace in thousandths: (1, 1) scaled to (2, 3), times 1.002 gives (2.004, 3.006), and adding
    // (5, 6) gives 7004 and 9006.
    t.apply(p);
    EXPECT_EQ(p.x.value, 7004);
    EXPECT_EQ(p.y.value, 9006);

    kxFixedTransform c(kxFixedVector2(1, 0), kxFixed::one, kxFixedVector2(1, 1));
    c.combine(t);
    EXPECT_EQ(c.position.x.value, 7004);  // 1 x 1.002 x 2 + 5
    // The child y is 0 and sin 0 is 0, so only the parent offset 6 remains.
    EXPECT_EQ(c.position.y.value, 6000);
    EXPECT_EQ(c.scale, kxFixedVector2(2, 3));
    // combine adds the parent's zero rotation, so the child keeps kxFixed::one.
    EXPECT_EQ(c.rotation, kxFixed::one);

    kxTransform f;
    f.set_from_fixed(t);
    EXPECT_EQ(f, kxTransform(kxVector2(5, 6), 0, kxVector2(2, 3)));
    // Fixed values print with three decimals.
    EXPECT_EQ(text_of(t), "Pos(5.000, 6.000) Rot(0.000) Scale(2.000, 3.000)");
}

// ---- packed normals and quads --------------------------------------------------------------------

TEST(kxNormalCoord, PackScalesBy127Or128) {
    // Positive values scale by 127 and negative by 128, truncated toward zero: 0.5 gives 63.5, cut
    // to 63; 0.999 gives 126.87, cut to 126; -0.004 gives -0.512, cut to 0.
    const struct {
        float f;
        int byte;
    } cases[] = {{1.0f, 127}, {-1.0f, -128}, {0.0f, 0}, {0.5f, 63}, {-0.5f, -64}, {0.999f, 126}, {-0.004f, 0}};
    for (const auto& c : cases) EXPECT_EQ(kxNormalCoord::pack(c.f), c.byte) << c.f;

    kxNormalCoord n(1, 2, 3, 4);
    // The first two bytes follow the angle, so 0 gives (127, 0); the two booleans choose the last
    // two bytes.
    n.set_from_angle(0.0f, true, false);
    EXPECT_EQ(n, kxNormalCoord(127, 0, 127, -128));
    // set_vector3 rewrites only the first three bytes; the fourth keeps the -128 from the previous
    // call.
    n.set_vector3(kxVector3(0, -1, 1));
    EXPECT_EQ(n, kxNormalCoord(0, -128, 127, -128));
    n.set_from_angle(pi / 2, false, true);
    EXPECT_EQ(n, kxNormalCoord(0, -128, -128, 127));
    EXPECT_EQ(text_of(n), "kxNormalCoord(0, -128, -128, 127)");
}

TEST(kxQuad, ContainsAndTransform) {
    // top-left, bottom-left, bottom-right, top-right with y down: the inside values are negative,
    // so points on an edge or on the diagonal p0-p2 are outside
    kxQuad q(kxVector2(0, 0), kxVector2(0, 2), kxVector2(2, 2), kxVector2(2, 0));
    EXPECT_TRUE(q.contains(kxVector2(0.5f, 1.5f)));
    EXPECT_TRUE(q.contains(kxVector2(1.5f, 0.5f)));
    EXPECT_FALSE(q.contains(kxVector2(1, 1)));
    EXPECT_FALSE(q.contains(kxVector2(0, 1)));
    EXPECT_FALSE(q.contains(kxVector2(3, 1)));
    // the other winding counts them inside
    const kxQuad r(kxVector2(0, 0), kxVector2(2, 0), kxVector2(2, 2), kxVector2(0, 2));
    EXPECT_TRUE(r.contains(kxVector2(1, 1)));
    EXPECT_TRUE(r.contains(kxVector2(0, 1)));

    // Scale then translate: point 2 at (2, 2) becomes (4, 2), then (14, 2).
    q.transform(kxTransform(kxVector2(10, 0), 0, kxVector2(2, 1)));
    EXPECT_EQ(q.get_point(2), kxVector2(14, 2));
    EXPECT_EQ(q.get_points()[1], kxVector2(10, 2));
    // get_point returns a writable reference, so assigning through it moves the quad's corner.
    q.get_point(0) = kxVector2(9, 0);
    EXPECT_EQ(text_of(q), "kxQuad((9, 0), (10, 2), (14, 2), (14, 0))");
}

}  // namespace
