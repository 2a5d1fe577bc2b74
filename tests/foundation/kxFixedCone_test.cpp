#include "foundation/kxFixedCone.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "foundation/kxFixedCylinder.h"
#include "foundation/kxFixedIsoCube.h"
#include "support/kxFixedShorthands.h"

using namespace kxtest::fixed;

namespace {

// the cone made from the cube (0, 0, 0)-(2, 2, 2): apex (1, 1, 0), radii 1 at z = 2
const kxFixedCube kCube = raw_cube(0, 0, 0, 2000, 2000, 2000);
const kxFixedCone kCone(kCube);

std::string captured() {
    fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

}  // namespace

TEST(kxFixedCone, FromCubeAndBounds) {
    EXPECT_EQ(kCone.apex, kxFixedVector3(1, 1, 0));
    EXPECT_EQ(kCone.size, kxFixedVector3(1, 1, 2));
    EXPECT_EQ(kCone.get_bounds(), kCube);
    const kxFixedCone odd(raw_cube(0, 0, 0, 3, 1, 5));  // halves truncate
    EXPECT_EQ(odd.apex, kxFixedVector3(raw(1), raw(0), raw(0)));
    EXPECT_EQ(odd.size, kxFixedVector3(raw(1), raw(0), raw(5)));
}

TEST(kxFixedCone, SectionsWidenDownward) {
    struct Case {
        int z, rx, ry;
    };
    const kxFixedCone cone(kxFixedVector3(raw(1000), raw(1000), raw(0)), kxFixedVector3(raw(2000), raw(1000), raw(2000)));
    const Case cases[] = {
        {-500, 0, 0}, {0, 0, 0}, {1000, 1000, 500}, {1500, 1500, 750}, {2000, 2000, 1000}, {9000, 2000, 1000},
    };
    for (const Case& c : cases) {
        const kxFixedEllipse section = cone.get_section_at(raw(c.z));
        EXPECT_EQ(section.centre, kxFixedVector2(1, 1));
        EXPECT_EQ(section.radius, kxFixedVector2(raw(c.rx), raw(c.ry))) << c.z;
    }
}

TEST(kxFixedCone, FractionOfCube) {
    // the cone within its own cube: a third of pi/4, by ten slices
    EXPECT_EQ(kCone.get_fraction_of_cube(kCube, 10), raw(260));
    // straddling the apex: only the tip lies inside
    EXPECT_EQ(kCone.get_fraction_of_cube(raw_cube(0, 0, -1000, 2000, 2000, 1000), 10), raw(32));
    // far to the side: the first slice has no overlap
    EXPECT_EQ(kCone.get_fraction_of_cube(raw_cube(5000, 0, 0, 6000, 2000, 2000), 10), raw(0));
    // wholly below the base and wholly above the apex: no shared depth, no (negative) light
    EXPECT_EQ(kCone.get_fraction_of_cube(raw_cube(0, 0, 3000, 2000, 2000, 4000), 10), raw(0));
    EXPECT_EQ(kCone.get_fraction_of_cube(raw_cube(0, 0, -4000, 2000, 2000, -3000), 10), raw(0));
    // a thin cube around the axis low in the cone lies wholly inside
    EXPECT_EQ(kCone.get_fraction_of_cube(raw_cube(900, 900, 1500, 1100, 1100, 2000), 10), kxFixed::one);
}

TEST(kxFixedCone, FractionsByStrips) {
    // the cone is a third of its cylinder
    const kxFixedCylinder cylinder(kCube);
    EXPECT_NEAR(kCone.get_fraction_of_cylinder(cylinder, 10).value, 333, 15);
    EXPECT_EQ(kCone.get_fraction_of_cylinder(kxFixedCylinder(raw_cube(0, 0, 2000, 2000, 2000, 4000)), 10), raw(0));
    // a small iso cube on the axis, low in the cone
    EXPECT_NEAR(kCone.get_fraction_of_iso_cube(raw_iso_cube(1000, 950, 1000, 200, 100, 1000), 10).value, 1000, 15);
    EXPECT_LE(kCone.get_fraction_of_iso_cube(raw_iso_cube(1000, 950, 1000, 200, 100, 1000), 10).value, 1000);
    EXPECT_EQ(kCone.get_fraction_of_iso_cube(raw_iso_cube(7000, 950, 1000, 200, 100, 1000), 10), raw(0));
    EXPECT_EQ(kCone.get_fraction_of_iso_cube(raw_iso_cube(1000, 950, 5000, 200, 100, 1000), 10), raw(0));
}

TEST(kxFixedCone, DegenerateShapesAndCountsReportAndGiveZero) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(kCone.get_fraction_of_cube(raw_cube(1000, 0, 0, 1000, 2000, 2000), 10), raw(0));
    EXPECT_EQ(kCone.get_fraction_of_cube(kCube, 0), raw(0));
    EXPECT_EQ(kCone.get_fraction_of_cylinder(kxFixedCylinder(raw_cube(1000, 1000, 0, 1000, 1000, 2000)), 10), raw(0));
    EXPECT_EQ(kCone.get_fraction_of_iso_cube(raw_iso_cube(1000, 950, 1000, 200, 0, 1000), 10), raw(0));
    EXPECT_EQ(captured(),
              "Error kxFixedCone::get_fraction_of_cube():, divide by zero.\n"
              "Error kxFixedCone::get_fraction_of_cube():, divide by zero.\n"
              "Error kxFixedCone::get_fraction_of_cylinder():, divide by zero.\n"
              "Error kxFixedCone::get_fraction_of_iso_cube():, divide by zero.\n");
    // a flat cone lights nothing and divides by nothing
    testing::internal::CaptureStdout();
    const kxFixedCone flat(raw_cube(0, 0, 0, 2000, 2000, 0));
    EXPECT_EQ(flat.get_fraction_of_cube(kCube, 10), raw(0));
    EXPECT_EQ(captured(), "");
}
