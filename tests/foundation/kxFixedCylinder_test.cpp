/*
 * Checks a cylinder built from a cube: its centre and radius come from the cube's x-y extent, and
 * its depth from the z range. The point test, the exact cube fraction and the strip-based
 * fractions for iso cubes and cylinders are each checked against the shared fixture kCylinder.
 * Shapes with no x-y area print one divide-by-zero line each and give zero. That output is read by
 * starting CaptureStdout before the call and reading it back with captured() after.
 */
#include "foundation/kxFixedCylinder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "foundation/kxFixedIsoCube.h"
#include "support/kxFixedShorthands.h"

using namespace kxtest::fixed;

namespace {

// the cylinder made from the cube (0, 0, 0)-(2, 2, 2): the unit circle around (1, 1), z 0 to 2
const kxFixedCylinder kCylinder(raw_cube(0, 0, 0, 2000, 2000, 2000));

std::string captured() {
    // Flushing first makes buffered printf output reach the capture. GetCapturedStdout also ends
    // the capture, so each check needs a fresh CaptureStdout.
    fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

}  // namespace

// Raw 2000 is 2 units, so the cube halves to centre (1, 1) and radius (1, 1).
TEST(kxFixedCylinder, FromCubeBoundsAndPoints) {
    EXPECT_EQ(kCylinder.ellipse.centre, kxFixedVector2(1, 1));
    EXPECT_EQ(kCylinder.ellipse.radius, kxFixedVector2(1, 1));
    EXPECT_EQ(kCylinder.get_depth(), raw(2000));
    EXPECT_EQ(kxFixedCylinder(raw_cube(0, 0, 1000, 4000, 2000, 3000)).get_bounds(), raw_cube(0, 0, 1000, 4000, 2000, 3000));
    EXPECT_TRUE(kCylinder.contains_point(kxFixedVector3(raw(1000), raw(1000), raw(1000))));
    EXPECT_FALSE(kCylinder.contains_point(kxFixedVector3(raw(1000), raw(1000), raw(0))));     // top face
    EXPECT_FALSE(kCylinder.contains_point(kxFixedVector3(raw(1000), raw(1000), raw(2000))));  // bottom face
    EXPECT_FALSE(kCylinder.contains_point(kxFixedVector3(raw(2000), raw(1000), raw(1000))));  // rim
    // This point is 1 raw inside the rim and 1 raw below the top face, so the strict bounds
    // exclude only the edges themselves.
    EXPECT_TRUE(kCylinder.contains_point(kxFixedVector3(raw(1999), raw(1000), raw(1))));
}

TEST(kxFixedCylinder, FractionOfCube) {
    // the x-y ratio 0.785 times the z overlap 1 over the depth 2
    EXPECT_EQ(kCylinder.get_fraction_of_cube(raw_cube(0, 0, 1000, 2000, 2000, 3000)), raw(392));
    // 785 is pi/4 in thousandths: the circle's area over its bounding square's, with full z
    // overlap.
    EXPECT_EQ(kCylinder.get_fraction_of_cube(raw_cube(0, 0, 0, 2000, 2000, 2000)), raw(785));
    // z ranges only touching
    EXPECT_EQ(kCylinder.get_fraction_of_cube(raw_cube(0, 0, 2000, 2000, 2000, 3000)), raw(0));
    // A cube ending at z 0 shares only the top face, so the z overlap is 0.
    EXPECT_EQ(kCylinder.get_fraction_of_cube(raw_cube(0, 0, -1000, 2000, 2000, 0)), raw(0));
    // inside
    EXPECT_EQ(kCylinder.get_fraction_of_cube(raw_cube(800, 800, 500, 1200, 1200, 1500)), kxFixed::one);
    // beside
    EXPECT_EQ(kCylinder.get_fraction_of_cube(raw_cube(2000, 0, 0, 3000, 2000, 2000)), raw(0));
}

TEST(kxFixedCylinder, FractionsByStrips) {
    // a small iso cube in the middle, half of it below the cylinder
    EXPECT_NEAR(kCylinder.get_fraction_of_iso_cube(raw_iso_cube(1000, 900, 0, 300, 200, 2000), 10).value, 1000, 10);
    EXPECT_NEAR(kCylinder.get_fraction_of_iso_cube(raw_iso_cube(1000, 900, 1000, 300, 200, 2000), 10).value, 500, 10);
    EXPECT_EQ(kCylinder.get_fraction_of_iso_cube(raw_iso_cube(5000, 900, 0, 300, 200, 2000), 10), raw(0));
    // itself, and its lower half
    const kxFixed whole = kCylinder.get_fraction_of_cylinder(kCylinder, 10);
    // Ten strips come out below the exact whole, hence the wide tolerance and the upper bound.
    EXPECT_NEAR(whole.value, 1000, 40);
    EXPECT_LE(whole.value, 1000);
    const kxFixedCylinder lower(raw_cube(0, 0, 1000, 2000, 2000, 3000));
    // The lower cylinder spans z 1 to 3 and shares 1 of the depth 2, so about 500.
    EXPECT_NEAR(kCylinder.get_fraction_of_cylinder(lower, 10).value, 500, 20);
    EXPECT_EQ(kCylinder.get_fraction_of_cylinder(kxFixedCylinder(raw_cube(0, 0, 2000, 2000, 2000, 3000)), 10), raw(0));
}

TEST(kxFixedCylinder, FractionsOfShapesWithoutAreaReportAndGiveZero) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(kCylinder.get_fraction_of_cube(raw_cube(1000, 0, 0, 1000, 2000, 2000)), raw(0));
    EXPECT_EQ(kCylinder.get_fraction_of_iso_cube(raw_iso_cube(1000, 900, 0, 0, 200, 2000), 10), raw(0));
    EXPECT_EQ(kCylinder.get_fraction_of_cylinder(kxFixedCylinder(raw_cube(1000, 1000, 0, 1000, 1000, 2000)), 10), raw(0));
    // The messages appear in call order, one per call.
    EXPECT_EQ(captured(),
              "Error kxFixedCylinder::get_fraction_of_cube():, divide by zero.\n"
              "Error kxFixedCylinder::get_fraction_of_iso_cube():, divide by zero.\n"
              "Error kxFixedCylinder::get_fraction_of_cylinder():, divide by zero.\n");
    // no depth: no z overlap, nothing to report
    testing::internal::CaptureStdout();
    // A depth-zero cube has no z overlap, so it gives 0 without reaching the division or printing.
    EXPECT_EQ(kCylinder.get_fraction_of_cube(raw_cube(0, 0, 1000, 2000, 2000, 1000)), raw(0));
    EXPECT_EQ(captured(), "");
}
