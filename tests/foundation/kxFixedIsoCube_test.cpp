#include "foundation/kxFixedIsoCube.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "foundation/kxFixedCylinder.h"
#include "foundation/kxVector3.h"
#include "support/kxFixedShorthands.h"

using namespace kxtest::fixed;

namespace {

// The iso cube of the cube (0, 0, 0)-(3, 1, 2): floor x = 1, y = 0, w = 2, h = 1; z 0 to 2.
// Its left side runs at x = 1 - y, its right side at x = 3 - y.
const kxFixedIsoCube kIso = raw_iso_cube(1000, 0, 0, 2000, 1000, 2000);

std::string captured() {
    fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

}  // namespace

TEST(kxFixedIsoCube, FromCubeAndViews) {
    const kxFixedCube c = raw_cube(0, 0, 0, 3000, 1000, 2000);
    const kxFixedIsoCube iso(c);
    EXPECT_EQ(iso, kIso);
    EXPECT_EQ(iso.get_bounds(), c);
    EXPECT_EQ(iso.get_bottom_z(), raw(2000));
    EXPECT_EQ(iso.get_left_x_at(raw(500)), raw(500));
    EXPECT_EQ(iso.get_right_x_at(raw(500)), raw(2500));
    EXPECT_EQ(iso.get_right_edge_y_at(raw(2500)), raw(500));
    // codes above 8 act as 8, the bottom-right corner; z anchors halve by truncation
    EXPECT_EQ(iso.get_anchor_point(9, 0), kxFixedVector3(raw(2000), raw(1000), raw(0)));
    EXPECT_EQ(raw_iso_cube(0, 0, 0, 2000, 1000, 3).get_anchor_point(0, 1).z, raw(1));

    kxVector3 corners[24];
    iso.get_face_corners(corners);
    EXPECT_FLOAT_EQ(corners[0].x, 3.0f);  // back face from anchor 2 at the top
    EXPECT_FLOAT_EQ(corners[4].x, 0.0f);  // front face from anchor 6 at the top
    EXPECT_FLOAT_EQ(corners[4].y, 1.0f);
    EXPECT_FLOAT_EQ(corners[5].z, 2.0f);
}

TEST(kxFixedIsoCube, TestsAreStrictAndHonourTheSlantedSides) {
    struct Case {
        kxFixedCube k;
        bool collides, collides_xy, collides_xz;
    };
    const Case cases[] = {
        {raw_cube(1000, 0, 0, 2000, 1000, 2000), true, true, true},     // the middle
        {raw_cube(0, 0, 0, 500, 500, 2000), false, false, true},        // above-left of the left side, touching it
        {raw_cube(0, 0, 0, 600, 500, 2000), true, true, true},          // just across it
        {raw_cube(2500, 500, 0, 3000, 1000, 2000), false, false, true}, // below-right of the right side
        {raw_cube(1000, 0, 5000, 2000, 1000, 6000), false, true, false},// far below
        {raw_cube(3000, 0, 0, 4000, 1000, 2000), false, false, false},  // beyond the bounds
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kIso.collides_cube(c.k), c.collides) << c.k;
        EXPECT_EQ(kIso.collides_cube_xy(c.k), c.collides_xy) << c.k;
        EXPECT_EQ(kIso.collides_cube_xz(c.k), c.collides_xz) << c.k;
    }
    EXPECT_TRUE(kIso.collides_cube_yz(raw_cube(-5000, 0, 0, -4000, 1000, 2000)));

    EXPECT_TRUE(kIso.contains_strict(kxFixedVector3(raw(600), raw(500), raw(1000))));
    EXPECT_FALSE(kIso.contains_strict(kxFixedVector3(raw(500), raw(500), raw(1000))));   // on the left side
    EXPECT_FALSE(kIso.contains_strict(kxFixedVector3(raw(2500), raw(500), raw(1000))));  // on the right side
    EXPECT_FALSE(kIso.contains_strict(kxFixedVector3(raw(1500), raw(500), raw(2000))));  // on the bottom face

    // two iso cubes sharing only a slanted side do not collide
    EXPECT_FALSE(kIso.collides_iso_cube(raw_iso_cube(3000, 0, 0, 2000, 1000, 2000)));
    EXPECT_TRUE(kIso.collides_iso_cube(raw_iso_cube(2900, 0, 0, 2000, 1000, 2000)));
    EXPECT_FALSE(kIso.collides_iso_cube(raw_iso_cube(-1000, 0, 0, 2000, 1000, 2000)));
    EXPECT_FALSE(kIso.collides_iso_cube(raw_iso_cube(1000, 0, 2000, 2000, 1000, 2000)));  // stacked
}

TEST(kxFixedIsoCube, ClipCubeMoveOnEveryAxis) {
    struct Case {
        int axis;
        kxFixedCube k;
        int movement;
        bool clipped;
        int result;
    };
    const Case cases[] = {
        // x: flush against the right side (x = 3 at row 0), moving left
        {0, raw_cube(3000, 0, 0, 4000, 1000, 2000), -500, true, 0},
        {0, raw_cube(3000, 0, 0, 4000, 1000, 2000), 500, false, 500},
        {0, raw_cube(4000, 0, 0, 5000, 1000, 2000), -2000, true, -1000},
        {0, raw_cube(4000, 0, 0, 5000, 1000, 2000), -1000, false, -1000},
        {0, raw_cube(3500, -500, 0, 4000, 500, 2000), -1000, true, -500},  // rows start above: the top-right corner
        {0, raw_cube(-1000, 0, 0, 0, 500, 2000), 1000, true, 500},          // the left side at row 0.5
        {0, raw_cube(-2000, 0, 0, -1000, 1000, 2000), 2000, true, 1000},    // rows reach the bottom: x - h
        {0, raw_cube(4000, 0, 2000, 5000, 1000, 3000), -2000, false, -2000},// z only touching
        {0, raw_cube(4000, 0, 0, 5000, 1000, 2000), 0, false, 0},
        // y: under the right side, moving up
        {1, raw_cube(2500, 1000, 0, 3000, 2000, 2000), -1000, true, -500},
        {1, raw_cube(1000, 2000, 0, 2000, 3000, 2000), -2000, true, -1000},
        {1, raw_cube(0, -2000, 0, 500, -1000, 2000), 2000, true, 1500},     // over the left side
        {1, raw_cube(1000, -2000, 0, 2000, -1000, 2000), 2000, true, 1000},
        {1, raw_cube(1000, -2000, 0, 2000, -1000, 2000), 500, false, 500},
        // z, and axis 5 acts on z too
        {2, raw_cube(1000, 0, 3000, 2000, 1000, 4000), -2000, true, -1000},
        {5, raw_cube(1000, 0, 3000, 2000, 1000, 4000), -2000, true, -1000},
        {2, raw_cube(1000, 0, -3000, 2000, 1000, -1000), 2000, true, 1000},
        {2, raw_cube(0, 0, -3000, 500, 500, -1000), 2000, false, 2000},     // beside the left side
    };
    for (const Case& c : cases) {
        kxFixed m = raw(c.movement);
        EXPECT_EQ(kIso.clip_move_on_axis(c.axis, c.k, m), c.clipped) << c.axis << ": " << c.k;
        EXPECT_EQ(m.value, c.result) << c.axis << ": " << c.k;
    }
}

TEST(kxFixedIsoCube, ClipIsoMoveOnEveryAxis) {
    struct Case {
        int axis;
        kxFixedIsoCube o;
        int movement;
        bool clipped;
        int result;
    };
    const Case cases[] = {
        {0, raw_iso_cube(4000, 0, 0, 2000, 1000, 2000), -2000, true, -1000},
        {0, raw_iso_cube(4000, 0, 0, 2000, 1000, 2000), -500, false, -500},
        {0, raw_iso_cube(-2000, 0, 0, 2000, 1000, 2000), 2000, true, 1000},
        {0, raw_iso_cube(2000, 0, 0, 2000, 1000, 2000), -500, false, -500},      // overlapping: no gap ahead
        {1, raw_iso_cube(1000, 2000, 0, 2000, 1000, 2000), -3000, true, -1000},
        // right-below: the gap is measured at column 3, the bottom-right corner's column
        {1, raw_iso_cube(3500, 1500, 0, 2000, 1000, 2000), -3000, true, -2000},
        {1, raw_iso_cube(1000, -3000, 0, 2000, 1000, 2000), 3000, true, 2000},
        {1, raw_iso_cube(1000, -3000, 0, 2000, 1000, 2000), 0, false, 0},
        {2, raw_iso_cube(1000, 0, -3000, 2000, 1000, 2000), 3000, true, 1000},
        {2, raw_iso_cube(1000, 0, 3000, 2000, 1000, 2000), -3000, true, -1000},
        {2, raw_iso_cube(3000, 0, 4000, 2000, 1000, 2000), -3000, false, -3000}, // floors share a side only
    };
    for (const Case& c : cases) {
        kxFixed m = raw(c.movement);
        EXPECT_EQ(kIso.clip_iso_move_on_axis(c.axis, c.o, m), c.clipped) << c.axis;
        EXPECT_EQ(m.value, c.result) << c.axis;
    }
}

TEST(kxFixedIsoCube, SlideOffsets) {
    struct CubeCase {
        int axis, direction;
        kxFixedCube k;
        int limit, result;
    };
    const CubeCase cube_cases[] = {
        {0, -1, raw_cube(1000, -500, 0, 2000, 500, 2000), 1000, 500},
        {0, -1, raw_cube(1000, -900, 0, 2000, 100, 2000), 500, -100},
        {0, -1, raw_cube(1000, -500, 0, 2000, 500, 2000), 200, 0},
        {0, -1, raw_cube(1000, 500, 0, 2000, 1500, 2000), 0, 500},
        {0, 1, raw_cube(1000, 500, 0, 2000, 1500, 2000), 1000, 500},
        {0, 1, raw_cube(1000, 500, 0, 2000, 1500, 2000), 200, 0},
        {0, 1, raw_cube(1000, -500, 0, 2000, 500, 2000), 0, -500},
        {1, -1, raw_cube(500, 0, 0, 1500, 1000, 2000), 2000, -1500},
        {1, -1, raw_cube(1500, 0, 0, 2500, 1000, 2000), 1000, 500},
        {1, -1, raw_cube(500, 0, 0, 1500, 1000, 2000), 1200, 0},
        {1, -1, raw_cube(2500, 0, 0, 3500, 1000, 2000), 0, 500},
        {1, 1, raw_cube(500, 0, 0, 1500, 1000, 2000), 1000, -500},
        {1, 1, raw_cube(-1000, 0, 0, 500, 1000, 2000), 0, -500},
        {2, 1, raw_cube(500, 0, 0, 1500, 1000, 2000), 1000, 0},
    };
    for (const CubeCase& c : cube_cases)
        EXPECT_EQ(kIso.get_slide_offset(c.axis, c.direction, c.k, raw(c.limit)).value, c.result)
            << c.axis << " " << c.direction << ": " << c.k;

    struct IsoCase {
        int axis, direction;
        kxFixedIsoCube o;
        int limit, result;
    };
    const IsoCase iso_cases[] = {
        {0, 1, raw_iso_cube(1000, -500, 0, 2000, 1000, 2000), 1000, -500},
        {0, 1, raw_iso_cube(1000, -500, 0, 2000, 1000, 2000), 400, 0},
        {0, -1, raw_iso_cube(1000, 500, 0, 2000, 1000, 2000), 1000, 500},
        {0, -1, raw_iso_cube(1000, 500, 0, 2000, 1000, 2000), 400, 0},
        {2, 0, raw_iso_cube(1000, 500, 0, 2000, 1000, 2000), 1000, 0},
        {1, -1, raw_iso_cube(500, 0, 0, 2000, 1000, 2000), 1000, 0},
        {1, -1, raw_iso_cube(500, 0, 0, 2000, 1000, 2000), 3000, 3500},
        {1, -1, raw_iso_cube(500, 0, 0, 400, 1000, 2000), 1000, -900},
        {1, 1, raw_iso_cube(2500, 0, 0, 2000, 1000, 2000), 1000, 0},
        {1, 1, raw_iso_cube(2500, 0, 0, 2000, 1000, 2000), 2000, 1500},
        {1, 1, raw_iso_cube(2500, 0, 0, 2000, 1000, 2000), 3000, -4500},
    };
    for (const IsoCase& c : iso_cases)
        EXPECT_EQ(kIso.get_iso_slide_offset(c.axis, c.direction, c.o, raw(c.limit)).value, c.result)
            << c.axis << " " << c.direction << " " << c.limit;
}

TEST(kxFixedIsoCube, LiesInDirection) {
    struct Case {
        kxFixedCube o;
        int direction;
        bool result;
    };
    const Case cases[] = {
        {raw_cube(-1000, 0, 0, 0, 1000, 1000), 0, true},
        {raw_cube(0, 0, 0, 500, 500, 1000), 0, true},       // left of the slanted side
        {raw_cube(0, 0, 0, 600, 500, 1000), 0, false},
        {raw_cube(1000, -1000, 0, 2000, 0, 1000), 2, true},
        {raw_cube(1000, -1000, 0, 2000, 0, 1000), 1, true},
        {raw_cube(3000, 0, 0, 4000, 1000, 1000), 4, true},
        {raw_cube(2500, 500, 0, 3500, 1000, 1000), 4, true}, // right of the slanted side
        {raw_cube(2400, 500, 0, 3500, 1000, 1000), 4, false},
        {raw_cube(0, 1000, 0, 1000, 2000, 1000), 6, true},
        {raw_cube(0, 1000, 0, 1000, 2000, 1000), 5, true},
        {raw_cube(2000, -1000, 0, 3000, 0, 1000), 3, true},
        {raw_cube(-500, 1000, 0, 500, 2000, 1000), 7, true},
        {raw_cube(2500, 1000, 0, 3500, 2000, 1000), 7, false},
        {raw_cube(-1000, 0, 0, 0, 1000, 1000), 8, false},
    };
    for (const Case& c : cases) EXPECT_EQ(kIso.lies_in_direction(c.o, c.direction), c.result) << c.direction << ": " << c.o;
}

TEST(kxFixedIsoCube, DrawOrderAgainstCubesUsesTheSlantedSides) {
    struct Case {
        kxFixedCube k;
        bool result, bounds_result;
    };
    const Case cases[] = {
        // colliding: the bounds decide
        {raw_cube(1000, 0, 0, 2000, 1000, 2000), false, false},
        // flat on the front face's row, left of the bounds
        {raw_cube(-1000, 1000, 0, 0, 1000, 2000), false, true},
        // front edge left of the left side: this iso cube first
        {raw_cube(0, 0, -2000, 400, 400, -1000), true, false},
        // left of the bounds, reaching down past them
        {raw_cube(-200, 900, 1000, 0, 3000, 2000), false, true},
        // back edge right of the right side
        {raw_cube(2800, 500, 1000, 3600, 900, 2000), false, true},
        // none of the side rules: the bounds decide
        {raw_cube(2000, -1000, 1000, 2400, -500, 2000), true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kIso.get_bounds().compare_draw_order(c.k), c.bounds_result) << c.k;
        EXPECT_EQ(kIso.compare_draw_order_cube(c.k), c.result) << c.k;
    }
}

TEST(kxFixedIsoCube, DrawOrderBetweenIsoCubes) {
    // side by side along the slant, bounds overlapping but the solids apart
    const kxFixedIsoCube right = raw_iso_cube(3000, 0, 500, 2000, 1000, 2000);
    EXPECT_TRUE(kIso.get_bounds().compare_draw_order(right.get_bounds()));
    EXPECT_FALSE(kIso.compare_draw_order(right));
    EXPECT_TRUE(right.compare_draw_order(kIso));
    // colliding solids: the bounds decide
    const kxFixedIsoCube over = raw_iso_cube(1500, 0, 500, 2000, 1000, 2000);
    EXPECT_EQ(kIso.compare_draw_order(over), kIso.get_bounds().compare_draw_order(over.get_bounds()));
    EXPECT_FALSE(kIso.compare_draw_order(kIso));
}

TEST(kxFixedIsoCube, Fractions) {
    // of this iso cube's volume inside a cube
    EXPECT_EQ(kIso.get_fraction_in_cube(raw_cube(-1000, -1000, -1000, 4000, 2000, 3000)), kxFixed::one);
    EXPECT_EQ(kIso.get_fraction_in_cube(raw_cube(-1000, -1000, 1000, 4000, 2000, 3000)).value, 500);
    EXPECT_EQ(kIso.get_fraction_in_cube(raw_cube(-1000, -1000, 2000, 4000, 2000, 3000)), kxFixed::zero);
    // of this iso cube's volume inside another
    EXPECT_EQ(kIso.get_fraction_in_iso_cube(kIso), kxFixed::one);
    EXPECT_EQ(kIso.get_fraction_in_iso_cube(raw_iso_cube(2000, 0, 0, 2000, 1000, 2000)).value, 500);
    EXPECT_EQ(kIso.get_fraction_in_iso_cube(raw_iso_cube(3000, 0, 0, 2000, 1000, 2000)), kxFixed::zero);
    // of a cylinder's volume inside this iso cube: a small one within the middle, by strips
    const kxFixedCylinder inside(raw_cube(1300, 300, 0, 1700, 700, 2000));
    EXPECT_NEAR(kIso.get_fraction_of_cylinder(inside, 10).value, 1000, 30);
    EXPECT_LE(kIso.get_fraction_of_cylinder(inside, 10).value, 1000);
    const kxFixedCylinder half_below(raw_cube(1300, 300, 1000, 1700, 700, 3000));
    EXPECT_NEAR(kIso.get_fraction_of_cylinder(half_below, 10).value, 500, 20);  // ten strips overestimate a little
    const kxFixedCylinder apart(raw_cube(5000, 300, 0, 5400, 700, 2000));
    EXPECT_EQ(kIso.get_fraction_of_cylinder(apart, 10), kxFixed::zero);
}

TEST(kxFixedIsoCube, FractionsOfShapesWithoutVolumeReportAndGiveZero) {
    const kxFixedCube around = raw_cube(-1000, -1000, -1000, 4000, 2000, 3000);
    struct Case {
        kxFixedIsoCube iso;
        bool reports;
    };
    const Case cases[] = {
        {raw_iso_cube(1000, 0, 0, 0, 1000, 2000), true},   // w = 0
        {raw_iso_cube(1000, 0, 0, 2000, 0, 2000), true},   // h = 0
        {raw_iso_cube(1000, 0, 0, 2000, 1000, 0), false},  // d = 0: nothing to overlap in z
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(c.iso.get_fraction_in_cube(around), kxFixed::zero);
        EXPECT_EQ(captured(), c.reports ? "Error kxFixedIsoCube::get_fraction_in_cube():, divide by zero.\n" : "");
        testing::internal::CaptureStdout();
        EXPECT_EQ(c.iso.get_fraction_in_iso_cube(kIso), kxFixed::zero);
        EXPECT_EQ(captured(), c.reports ? "Error kxFixedIsoCube::get_fraction_in_iso_cube():, divide by zero.\n" : "");
    }
    // a cylinder of no area
    const kxFixedCylinder thread(kxFixedEllipse(kxFixedVector2(raw(1500), raw(500)), kxFixedVector2::zero), raw(0),
                                 raw(2000));
    testing::internal::CaptureStdout();
    EXPECT_EQ(kIso.get_fraction_of_cylinder(thread, 10), kxFixed::zero);
    EXPECT_EQ(captured(), "Error kxFixedIsoCube::get_fraction_of_cylinder():, divide by zero.\n");
}
