#include "foundation/kxFixedCube.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "foundation/kxDataReport.h"
#include "foundation/kxFixedCylinder.h"
#include "foundation/kxFixedIsoCube.h"
#include "foundation/kxSortPredicates.h"
#include "foundation/kxVector3.h"
#include "support/kxFixedShorthands.h"

using namespace kxtest::fixed;

namespace {

// cube from raw intervals given per axis: along = [a0, a1] on axis k, the others on the next axes
kxFixedCube cube_on_axis(int k, int a0, int a1, int b0, int b1, int c0, int c1) {
    int lo[3], hi[3];
    lo[k] = a0;
    hi[k] = a1;
    lo[(k + 1) % 3] = b0;
    hi[(k + 1) % 3] = b1;
    lo[(k + 2) % 3] = c0;
    hi[(k + 2) % 3] = c1;
    return raw_cube(lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]);
}

std::string captured() {
    fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

}  // namespace

TEST(kxFixedCube, CollidesTouchesAndContainsAreStrictOrInclusive) {
    const kxFixedCube a = cube(0, 0, 0, 2, 2, 2);
    struct Case {
        kxFixedCube other;
        bool collides, touches, collides_xy;
    };
    const Case cases[] = {
        {cube(1, 1, 1, 3, 3, 3), true, true, true},     // overlapping
        {cube(2, 0, 0, 4, 2, 2), false, true, false},   // shared face on x
        {cube(0, 2, 0, 2, 4, 2), false, true, false},   // shared face on y
        {cube(0, 0, 2, 2, 2, 4), false, true, true},    // stacked below: shared face on z
        {cube(2, 2, 2, 3, 3, 3), false, true, false},   // shared corner only
        {cube(0, 0, 5, 2, 2, 6), false, false, true},   // far below, same x-y extent
        {raw_cube(2001, 0, 0, 3000, 2000, 2000), false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(a.collides(c.other), c.collides) << c.other;
        EXPECT_EQ(c.other.collides(a), c.collides) << c.other;
        EXPECT_EQ(a.touches(c.other), c.touches) << c.other;
        EXPECT_EQ(a.collides_xy(c.other), c.collides_xy) << c.other;
    }
    // the pairs of axes each ignore the third
    const kxFixedCube beside_in_y = cube(0, 3, 0, 2, 4, 2);
    EXPECT_TRUE(a.collides_xz(beside_in_y));
    EXPECT_FALSE(a.collides_xy(beside_in_y));
    EXPECT_FALSE(a.collides_yz(beside_in_y));
    EXPECT_TRUE(a.overlaps_on_axis(0, beside_in_y));
    EXPECT_FALSE(a.overlaps_on_axis(1, beside_in_y));

    // points: strict inside, inclusive on an axis, inclusive across an axis
    EXPECT_TRUE(a.contains_strict(kxFixedVector3(1, 1, 1)));
    EXPECT_FALSE(a.contains_strict(kxFixedVector3(2, 1, 1)));
    EXPECT_FALSE(a.contains_strict(kxFixedVector3(1, 1, 0)));
    EXPECT_TRUE(a.contains_on_axis(0, raw(0)));
    EXPECT_TRUE(a.contains_on_axis(2, raw(2000)));
    EXPECT_FALSE(a.contains_on_axis(1, raw(2001)));
    EXPECT_TRUE(a.contains_across_axis(0, kxFixedVector3(9, 2, 0)));   // x ignored, y and z on the faces
    EXPECT_FALSE(a.contains_across_axis(0, kxFixedVector3(1, 3, 0)));
    EXPECT_TRUE(a.contains_across_axis(2, kxFixedVector3(2, 2, -7)));  // z ignored

    // the x-y box tests
    EXPECT_FALSE(a.collides_box_xy(kxFixedBox(kxFixedVector2(2, 0), kxFixedVector2(3, 1))));
    EXPECT_TRUE(a.touches_box_xy(kxFixedBox(kxFixedVector2(2, 0), kxFixedVector2(3, 1))));
    EXPECT_TRUE(a.collides_box_xy(kxFixedBox(kxFixedVector2(1, 1), kxFixedVector2(3, 3))));
}

TEST(kxFixedCube, SizesMovesAndViews) {
    kxFixedCube c = cube(1, 2, 3, 4, 6, 8);
    EXPECT_EQ(c.get_size(), kxFixedVector3(3, 4, 5));
    c.move_on_axis(1, raw(500));
    c.move_z(raw(-1000));
    EXPECT_EQ(c, raw_cube(1000, 2500, 2000, 4000, 6500, 7000));
    c.set_bottom_z(raw(10000));
    EXPECT_EQ(c, raw_cube(1000, 2500, 5000, 4000, 6500, 10000));
    EXPECT_EQ(c + kxFixedVector3(1, 1, 1) - kxFixedVector3(1, 1, 1), c);
    EXPECT_EQ(cube(0, 0, 1, 2, 3, 4).get_projected_box(), kxFixedBox(kxFixedVector2(0, 1), kxFixedVector2(2, 7)));

    kxFixedCube inf;
    inf.set_infinite();
    EXPECT_EQ(inf.top_left.z, kxFixed::min);
    EXPECT_EQ(inf.bottom_right.x, kxFixed::max);

    std::ostringstream out;
    out << raw_cube(0, 1500, -250, 2000, 3000, 4000);
    EXPECT_EQ(out.str(), "top_left: (0.000, 1.500, -0.250), bottom_right: (2.000, 3.000, 4.000)");
}

TEST(kxFixedCube, AnchorsHalveByTruncation) {
    // raw width 3 and raw depth 3: the halves are 1 raw
    const kxFixedCube c = raw_cube(0, 0, 0, 3, 3, 3);
    EXPECT_EQ(c.get_anchor_point(4, 1), kxFixedVector3(raw(1), raw(1), raw(1)));
    EXPECT_EQ(c.get_anchor_point(8, 2), kxFixedVector3(raw(3), raw(3), raw(3)));
    // z anchor 3 lies 1.5 depths below the top
    EXPECT_EQ(cube(0, 0, 0, 2, 2, 2).get_anchor_point(0, 3).z, raw(3000));
    // codes above 8 and negative ones give the centre, as for boxes
    EXPECT_EQ(cube(0, 0, 0, 2, 2, 2).get_anchor_point(9, 0), kxFixedVector3(1, 1, 0));
    EXPECT_EQ(cube(0, 0, 0, 2, 2, 2).get_anchor_point(-1, 0), kxFixedVector3(1, 1, 0));

    // anchor 4 on a box of raw width 3 at x = 10.000 gives 9.999 .. 10.002
    kxFixedCube moved = raw_cube(0, 0, 0, 3, 3, 3);
    moved.set_anchored_position(kxFixedVector3(10, 10, 10), 4, 1);
    EXPECT_EQ(moved, raw_cube(9999, 9999, 9999, 10002, 10002, 10002));
    moved.set_anchored_position(kxFixedVector3(0, 0, 0), 0, 2);
    EXPECT_EQ(moved, raw_cube(0, 0, -3, 3, 3, 0));
}

TEST(kxFixedCube, CreateBoundsAndCombination) {
    const kxFixedVector3 points[] = {kxFixedVector3(1, 5, -2), kxFixedVector3(-3, 2, 4), kxFixedVector3(0, 7, 0)};
    EXPECT_EQ(kxFixedCube::create_bounds(points, 3), cube(-3, 2, -2, 1, 7, 4));
    EXPECT_EQ(kxFixedCube::create_bounds(points, 1), cube(1, 5, -2, 1, 5, -2));

    // no points: the zero cube, with one line naming the file being read, if any
    testing::internal::CaptureStdout();
    EXPECT_EQ(kxFixedCube::create_bounds(points, 0), cube(0, 0, 0, 0, 0, 0));
    EXPECT_EQ(captured(), "ERROR kxFixedCube::create_bounds: no points, the zero cube used\n");
    testing::internal::CaptureStdout();
    {
        kxDataScope scope("Maps/r1/r1.tmx");
        EXPECT_EQ(kxFixedCube::create_bounds(nullptr, 2), cube(0, 0, 0, 0, 0, 0));
    }
    EXPECT_EQ(captured(), "ERROR Maps/r1/r1.tmx: kxFixedCube::create_bounds: no points, the zero cube used\n");

    const kxFixedCube a = cube(0, 0, 0, 2, 2, 2);
    const kxFixedCube b = cube(1, -1, 1, 3, 1, 5);
    EXPECT_EQ(kxFixedCube::get_intersection(a, b), cube(1, 0, 1, 2, 1, 2));
    EXPECT_EQ(kxFixedCube::get_union(a, b), cube(0, -1, 0, 3, 2, 5));
    // disjoint cubes give an inverted cube
    const kxFixedCube apart = kxFixedCube::get_intersection(a, cube(5, 0, 0, 6, 2, 2));
    EXPECT_GT(apart.top_left.x, apart.bottom_right.x);
    kxFixedCube grown = a;
    grown.add_point(kxFixedVector3(-1, 3, 1));
    EXPECT_EQ(grown, cube(-1, 0, 0, 2, 3, 2));
}

TEST(kxFixedCube, ClipMoveOnEveryAxis) {
    // obstacle 0..1000 on every axis; the moving cube sits on the axis of movement
    const kxFixedCube obstacle = raw_cube(0, 0, 0, 1000, 1000, 1000);
    struct Case {
        int a0, a1;          // moving cube along the axis
        int b0, b1, c0, c1;  // across
        int movement;
        bool clipped;
        int result;
    };
    const Case cases[] = {
        {1000, 2000, 0, 1000, 0, 1000, -500, true, 0},         // flush on the max side, moving in
        {2000, 3000, 0, 1000, 0, 1000, -1500, true, -1000},    // would pass: cut at the face
        {2000, 3000, 0, 1000, 0, 1000, -1000, false, -1000},   // ends exactly at the face
        {2000, 3000, 0, 1000, 0, 1000, 500, false, 500},       // moving away
        {2000, 3000, 0, 1000, 0, 1000, 0, false, 0},           // no movement
        {-1000, 0, 0, 1000, 0, 1000, 300, true, 0},            // flush on the min side
        {-2000, -500, 0, 1000, 0, 1000, 900, true, 500},
        {-2000, -500, 0, 1000, 0, 1000, 500, false, 500},
        {2000, 3000, 1000, 2000, 0, 1000, -1500, false, -1500},  // only touches across
        {2000, 3000, 0, 1000, -500, 0, -1500, false, -1500},     // only touches on the other axis
        {500, 1500, 0, 1000, 0, 1000, -100, false, -100},        // already overlapping
    };
    for (int axis = 0; axis < 3; ++axis) {
        for (const Case& c : cases) {
            const kxFixedCube moving = cube_on_axis(axis, c.a0, c.a1, c.b0, c.b1, c.c0, c.c1);
            kxFixed m = raw(c.movement);
            EXPECT_EQ(obstacle.clip_move_on_axis(axis, moving, m), c.clipped) << "axis " << axis << ": " << moving;
            EXPECT_EQ(m.value, c.result) << "axis " << axis << ": " << moving;
        }
    }
}

TEST(kxFixedCube, SlideOffsetPicksTheNearerSideWithinTheLimit) {
    const kxFixedCube a = raw_cube(0, 0, 0, 1000, 1000, 1000);
    struct Case {
        int axis;
        kxFixedCube b;
        int limit, result;
    };
    const Case cases[] = {
        // axis 0 compares y: b overlaps a's max side by 0.200
        {0, raw_cube(0, 800, 0, 1000, 1800, 1000), 300, 200},
        {0, raw_cube(0, 800, 0, 1000, 1800, 1000), 100, 0},
        // b overlaps the min side by 0.100: n = -0.100
        {0, raw_cube(0, -900, 0, 1000, 100, 1000), 300, -100},
        // p is nearer, exactly at the limit
        {0, raw_cube(0, 400, 0, 1000, 1400, 1000), 600, 600},
        // a tie goes to p
        {0, raw_cube(5000, 0, 0, 6000, 1000, 1000), 1000, 1000},
        {0, raw_cube(5000, 0, 0, 6000, 1000, 1000), 999, 0},
        // axis 1 compares x
        {1, raw_cube(800, 0, 0, 1800, 1000, 1000), 300, 200},
        {1, raw_cube(-900, 0, 0, 100, 1000, 1000), 300, -100},
        // any other axis gives 0
        {2, raw_cube(0, 800, 0, 1000, 1800, 1000), 300, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(a.get_slide_offset(c.axis, 1, c.b, raw(c.limit)).value, c.result) << c.b;
    // the direction is not consulted
    EXPECT_EQ(a.get_slide_offset(0, -1, cases[0].b, raw(300)).value, 200);
}

TEST(kxFixedCube, LiesInDirection) {
    const kxFixedCube t = cube(0, 0, 0, 2, 2, 2);
    struct Case {
        kxFixedCube o;
        int direction;
        bool result;
    };
    const Case cases[] = {
        {cube(-1, 1, 0, 0, 3, 1), 0, true},    // flush left, shared y range
        {cube(-1, 2, 0, 0, 3, 1), 0, false},   // left but only touching in y
        {cube(1, -1, 5, 3, 0, 6), 2, true},    // above, z ignored
        {cube(2, 0, 0, 3, 1, 1), 4, true},
        {cube(2, 0, 0, 3, 1, 1), 0, false},
        {cube(0, 2, 0, 1, 3, 1), 6, true},
        {cube(-1, -1, 0, 0, 0, 1), 1, true},   // up-left
        {cube(-1, -1, 0, 0, 0, 1), 3, false},
        {cube(-1, -1, 0, 0, 0, 1), 5, false},
        {cube(-1, -1, 0, 0, 0, 1), 7, false},
        {cube(2, 2, 0, 3, 3, 1), 5, true},     // down-right
        {cube(2, -1, 0, 3, 0, 1), 3, true},    // up-right
        {cube(-1, 2, 0, 0, 3, 1), 7, true},    // down-left
        {cube(-1, 1, 0, 0, 3, 1), 8, false},
        {cube(-1, 1, 0, 0, 3, 1), -1, false},
    };
    for (const Case& c : cases) EXPECT_EQ(t.lies_in_direction(c.o, c.direction), c.result) << c.direction << ": " << c.o;
    // o's half width truncates: raw width 3 halves to 1
    EXPECT_TRUE(t.lies_in_direction(raw_cube(1998, 0, 0, 2001, 1000, 1000), 1));
    EXPECT_FALSE(t.lies_in_direction(raw_cube(1999, 0, 0, 2002, 1000, 1000), 1));
}

// The plan gap is the larger of the two axes' gaps, whichever side the other cube lies on; z
// plays no part, and cubes that overlap or touch on both axes are 0 apart.
TEST(kxFixedCube, GapXyIsTheLargerAxisGap) {
    const kxFixedCube a = cube(0, 0, 0, 2, 2, 2);
    const struct {
        kxFixedCube b;
        int gap;
    } cases[] = {
        {cube(1, 1, 5, 3, 3, 9), 0},    // overlapping in plan, far off in z
        {cube(2, 0, 0, 3, 2, 2), 0},    // touching on the right
        {cube(5, 0, 0, 6, 2, 2), 3},    // right
        {cube(-4, 0, 0, -1, 2, 2), 1},  // left
        {cube(0, -7, 0, 2, -2, 2), 2},  // behind
        {cube(4, 9, 0, 5, 10, 2), 7},   // in front and to the right: the larger gap
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kxFixedCube::get_gap_xy(a, c.b), fx(c.gap)) << c.b;
        EXPECT_EQ(kxFixedCube::get_gap_xy(c.b, a), fx(c.gap)) << c.b;
    }
}

TEST(kxFixedCube, DrawOrderTestsYOverlapThenZThenFrontThenLeft) {
    struct Case {
        kxFixedCube t, o;
        bool result;
    };
    const Case cases[] = {
        // y ranges overlap: the higher top face (smaller z0) first
        {cube(0, 0, 0, 1, 2, 1), cube(5, 1, 1, 6, 3, 2), true},
        {cube(5, 1, 1, 6, 3, 2), cube(0, 0, 0, 1, 2, 1), false},
        // equal z0: the smaller z1
        {cube(0, 0, 0, 1, 2, 1), cube(0, 1, 0, 1, 3, 2), true},
        {cube(0, 1, 0, 1, 3, 2), cube(0, 0, 0, 1, 2, 1), false},
        // y ranges apart: z does not count, the larger y1 first
        {cube(0, 5, 3, 1, 6, 4), cube(0, 0, 0, 1, 2, 1), true},
        {cube(0, 0, 0, 1, 2, 1), cube(0, 5, 3, 1, 6, 4), false},
        // y ranges only touching count as apart
        {cube(0, 2, 3, 1, 4, 4), cube(0, 0, 0, 1, 2, 1), true},
        // overlapping with equal z and y1: the larger x0 first
        {cube(3, 0, 0, 4, 2, 1), cube(0, 0, 0, 1, 2, 1), true},
        {cube(0, 0, 0, 1, 2, 1), cube(3, 0, 0, 4, 2, 1), false},
        // equal cubes: neither first
        {cube(0, 0, 0, 1, 1, 1), cube(0, 0, 0, 1, 1, 1), false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.t.compare_draw_order(c.o), c.result) << c.t << " / " << c.o;
}

TEST(kxFixedCube, DrawOrderIsNotAStrictWeakOrder) {
    // a cycle: a before b and b before c by z, c before a by the front edge
    const kxFixedCube a = cube(0, 0, 0, 1, 10, 1);
    const kxFixedCube b = cube(0, 5, 1, 1, 15, 2);
    const kxFixedCube c = cube(0, 12, 2, 1, 20, 3);
    EXPECT_TRUE(a.compare_draw_order(b));
    EXPECT_TRUE(b.compare_draw_order(c));
    EXPECT_TRUE(c.compare_draw_order(a));
}

TEST(kxFixedCube, SortingRandomCubesByDrawOrderStaysInsideTheArray) {
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> position(-20000, 20000);
    std::uniform_int_distribution<int> extent(0, 8000);
    for (int count : {7, 31, 32, 33, 300, 700}) {
        std::vector<kxFixedCube> cubes;
        for (int i = 0; i < count; ++i) {
            const int x = position(random), y = position(random), z = position(random) / 4;
            cubes.push_back(raw_cube(x, y, z, x + extent(random), y + extent(random), z + extent(random) / 4));
        }
        // a few equal and cyclic ones among them
        cubes[1] = cubes[0];
        cubes[2] = cube(0, 0, 0, 1, 10, 1);
        cubes[3] = cube(0, 5, 1, 1, 15, 2);
        cubes[4] = cube(0, 12, 2, 1, 20, 3);
        std::vector<kxFixedCube> sorted = cubes;
        kx_sort(sorted.data(), static_cast<int>(sorted.size()),
                [](const kxFixedCube& l, const kxFixedCube& r) { return l.compare_draw_order(r); });
        // nothing lost, nothing made up
        auto key = [](const kxFixedCube& l, const kxFixedCube& r) {
            return std::make_tuple(l.top_left.x.value, l.top_left.y.value, l.top_left.z.value, l.bottom_right.x.value,
                                   l.bottom_right.y.value, l.bottom_right.z.value) <
                   std::make_tuple(r.top_left.x.value, r.top_left.y.value, r.top_left.z.value, r.bottom_right.x.value,
                                   r.bottom_right.y.value, r.bottom_right.z.value);
        };
        std::sort(cubes.begin(), cubes.end(), key);
        std::vector<kxFixedCube> check = sorted;
        std::sort(check.begin(), check.end(), key);
        EXPECT_TRUE(cubes == check) << count;
    }
}

TEST(kxFixedCube, FractionInCube) {
    const kxFixedCube big = cube(0, 0, 0, 4, 4, 4);
    EXPECT_EQ(cube(1, 1, 1, 2, 2, 2).get_fraction_in_cube(big), kxFixed::one);
    EXPECT_EQ(cube(3, 0, 0, 5, 4, 4).get_fraction_in_cube(big).value, 500);
    EXPECT_EQ(cube(3, 3, 3, 5, 5, 5).get_fraction_in_cube(big).value, 125);
    EXPECT_EQ(cube(5, 0, 0, 6, 1, 1).get_fraction_in_cube(big), kxFixed::zero);  // disjoint
    EXPECT_EQ(cube(4, 0, 0, 5, 1, 1).get_fraction_in_cube(big), kxFixed::zero);  // sharing a face
    // a thirds split truncates
    EXPECT_EQ(cube(0, 0, 0, 3, 1, 1).get_fraction_in_cube(cube(2, 0, 0, 9, 1, 1)).value, 333);
    // flat cubes have no volume to light, and no message
    testing::internal::CaptureStdout();
    EXPECT_EQ(cube(1, 1, 2, 2, 2, 2).get_fraction_in_cube(big), kxFixed::zero);
    EXPECT_EQ(captured(), "");
}

TEST(kxFixedCube, FractionInIsoCube) {
    // the iso cube made from (0, 0, 0)-(3, 1, 2): floor x = 1, w = 2, h = 1
    const kxFixedIsoCube iso(cube(0, 0, 0, 3, 1, 2));
    // the middle box (1, 0)-(2, 1) lies wholly inside the floor
    EXPECT_EQ(cube(1, 0, 0, 2, 1, 2).get_fraction_in_iso_cube(iso), kxFixed::one);
    // half the z range
    EXPECT_EQ(cube(1, 0, 1, 2, 1, 3).get_fraction_in_iso_cube(iso).value, 500);
    // the bounding cube holds the iso volume 2 of its 3
    EXPECT_EQ(cube(0, 0, 0, 3, 1, 2).get_fraction_in_iso_cube(iso).value, 666);
    // z ranges only touching
    EXPECT_EQ(cube(1, 0, 2, 2, 1, 3).get_fraction_in_iso_cube(iso), kxFixed::zero);
    // the left triangle's empty half: above-left of the slanted side
    EXPECT_EQ(raw_cube(0, 0, 0, 500, 500, 2000).get_fraction_in_iso_cube(iso), kxFixed::zero);
}

TEST(kxFixedCube, FractionInCylinder) {
    const kxFixedCylinder cylinder(cube(0, 0, 0, 2, 2, 2));
    // the x-y ratio 0.785 over half the depth
    EXPECT_EQ(cube(0, 0, 1, 2, 2, 3).get_fraction_in_cylinder(cylinder).value, 392);
    EXPECT_EQ(cube(0, 0, 2, 2, 2, 3).get_fraction_in_cylinder(cylinder), kxFixed::zero);
    EXPECT_NEAR(raw_cube(800, 800, 0, 1200, 1200, 1000).get_fraction_in_cylinder(cylinder).value, 1000, 3);
}

TEST(kxFixedCube, FractionsOfFlatCubesReportAndGiveZero) {
    const kxFixedIsoCube iso(cube(0, 0, 0, 3, 1, 2));
    const kxFixedCylinder cylinder(cube(0, 0, 0, 2, 2, 2));
    struct Case {
        kxFixedCube c;
        bool reports;
    };
    const Case cases[] = {
        {cube(1, 0, 0, 1, 1, 2), true},            // no width
        {cube(1, 1, 0, 2, 1, 2), true},            // no height
        {cube(1, 0, 1, 2, 1, 1), false},           // no depth: no z overlap to measure
        {raw_cube(1000, 0, 0, 2000, 1, 1), true},  // height x depth truncates to 0
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(c.c.get_fraction_in_iso_cube(iso), kxFixed::zero) << c.c;
        EXPECT_EQ(captured(), c.reports ? "Error kxFixedCube::get_fraction_in_iso_cube():, divide by zero.\n" : "");
        testing::internal::CaptureStdout();
        EXPECT_EQ(c.c.get_fraction_in_cylinder(cylinder), kxFixed::zero) << c.c;
        EXPECT_EQ(captured(), c.reports ? "Error kxFixedCube::get_fraction_in_cylinder():, divide by zero.\n" : "");
    }
}

TEST(kxFixedCube, ShapesAndFaceCorners) {
    const kxFixedCube c = cube(0, 0, 0, 3, 1, 2);
    EXPECT_EQ(c.get_iso_cube(), kxFixedIsoCube(kxFixedVector3(1, 0, 0), kxFixedVector3(2, 1, 2)));
    const kxFixedCylinder y = c.get_cylinder();
    EXPECT_EQ(y.ellipse.centre, kxFixedVector2(raw(1500), raw(500)));
    EXPECT_EQ(y.z1, raw(2000));

    kxVector3 corners[24];
    cube(0, 0, 0, 1, 2, 3).get_face_corners(corners);
    // back face starts at the top right, front at the top left; bottom ends at the back left
    EXPECT_FLOAT_EQ(corners[0].x, 1.0f);
    EXPECT_FLOAT_EQ(corners[0].y, 0.0f);
    EXPECT_FLOAT_EQ(corners[0].z, 0.0f);
    EXPECT_FLOAT_EQ(corners[5].y, 2.0f);
    EXPECT_FLOAT_EQ(corners[5].z, 3.0f);
    EXPECT_FLOAT_EQ(corners[23].x, 0.0f);
    EXPECT_FLOAT_EQ(corners[23].z, 3.0f);
}
