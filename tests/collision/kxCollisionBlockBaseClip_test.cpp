/*
 * Checks one block shape at a time from the shape table built at tile size 48. The tests cover how
 * it clips the movement of axis-aligned and iso cubes against its sides, hypotenuse, top and
 * underside, how a step walks along its sloped surface, how boxes slide along a diagonal, and
 * where segments and rays cross its outline and surface. Each test runs a table of cases through
 * one kxCollisionBlockBase method. The movement is passed by reference, so every case checks both
 * the returned flag and the shortened movement. Smaller z is higher: a top sits at z 0 and
 * "slope_right" rises toward +x as z = -x.
 */
#include <gtest/gtest.h>

#include <string>

#include "collision/kxCollisionBlockBases.h"
#include "foundation/kxFixedIsoBox.h"
#include "foundation/kxFixedIsoCube.h"
#include "support/kxFixedShorthands.h"
#include "support/kxSteepSegments.h"
#include "support/kxTestUtil.h"

using namespace kxtest::fixed;

namespace {

// x0, x1 given raw (to place a cube a few thousandths past a contact)
kxFixedCube cube_raw_x(int x0_raw, int x1_raw, int y0, int y1, int z0, int z1) {
    // raw takes thousandths (7005 is 7.005), so a cube can start 0.005 or 0.020 past a contact,
    // which whole units from fx cannot express.
    return kxFixedCube(kxFixedVector3(raw(x0_raw), fx(y0), fx(z0)), kxFixedVector3(raw(x1_raw), fx(y1), fx(z1)));
}
// Position and size are whole units, so an iso cube at x 70 with width 10 is built from two
// integer vectors.
kxFixedIsoCube iso_cube(int x, int y, int z, int w, int h, int d) {
    return kxFixedIsoCube(kxFixedVector3(x, y, z), kxFixedVector3(w, h, d));
}

class BlockClipTest : public testing::Test {
protected:
    // The table is rebuilt before every test, so each table shape spans 0..48 on x and y and no
    // test sees another's changes.
    void SetUp() override { bases.create_bases(48); }
    const kxCollisionBlockBase& shape(const char* name) { return *bases.get_base_by_name(name); }
    kxCollisionBlockBases bases;
};

// Local coordinates: every shape spans x and y 0..48. A cube "one level higher" than the mover
// is seen from the mover's feet 48 units down its own box.
TEST_F(BlockClipTest, SideAndHypotenuseClipping) {
    // axis 0 is x, 1 is y and 2 is z. m is the requested movement and result is what it must
    // become. clipped is the return value, which stays false when the movement is left as it was.
    // For example, "cube a level higher" starts at x1 -4: moving 10 would pass the face at 0, so
    // the movement shrinks to 4. Asking for exactly 4 returns false.
    const struct {
        const char* what;
        const char* name;
        int axis;
        kxFixedCube q;
        int m;
        bool clipped;
        int result;
    } cases[] = {
        {"low edge of a ramp at the feet", "slope_right", 0, cube(-20, 10, -40, -4, 30, 0), 10, false, 10},
        {"cube a level higher", "cube", 0, cube(-20, 10, 8, -4, 30, 48), 10, true, 4},
        {"ending exactly at the face", "cube", 0, cube(-20, 10, 8, -4, 30, 48), 4, false, 4},
        {"already past the face", "cube", 0, cube(-10, 10, 8, 2, 30, 48), 10, false, 10},
        {"beside it on y", "cube", 0, cube(-20, 48, 8, -4, 60, 48), 10, false, 10},
        {"under it on z", "cube", 0, cube(-20, 10, 48, -4, 30, 60), 10, false, 10},
        {"from the right", "cube", 0, cube(60, 10, 8, 70, 30, 48), -20, true, -12},
        {"no movement", "cube", 0, cube(-20, 10, 8, -4, 30, 48), 0, false, 0},
        // the face height is read with x held in the box: the ramp's high side stops it
        {"high side of a ramp", "slope_left", 0, cube(60, 10, -30, 70, 30, 10), -20, true, -12},
        {"hypotenuse", "triangle_0", 0, cube(-30, 30, -38, -10, 40, 10), 30, true, 18},
        {"hypotenuse, corner below its rows", "triangle_0", 0, cube(-30, 40, -38, -10, 56, 10), 30, true, 10},
        {"hypotenuse not above the feet", "triangle_0", 0, cube(-30, 30, -38, -10, 40, 0), 30, false, 30},
        {"straight side of a triangle", "triangle_0", 0, cube(60, 10, -38, 70, 30, 10), -20, true, -12},
        {"hypotenuse from the right", "triangle_2", 0, cube(40, 10, -38, 60, 20, 10), -5, true, -2},
        {"cube a level higher, +y", "cube", 1, cube(10, -20, 8, 30, -4, 48), 10, true, 4},
        {"hypotenuse, +y", "triangle_0", 1, cube(30, -30, -38, 40, -10, 10), 30, true, 18},
        {"hypotenuse, +y, corner past x1", "triangle_0", 1, cube(40, -30, -38, 56, -10, 10), 30, true, 10},
        // on y only x is held: behind the ramp's low edge the plane is read past the box
        {"low edge of a ramp, -y", "slope_up", 1, cube(10, 60, -30, 30, 70, 10), -20, false, -20},
        {"axis 2", "cube", 2, cube(-20, 10, 8, -4, 30, 48), 10, false, 10},
    };
    for (const auto& c : cases) {
        // clip_cube_move shortens the movement in place, so each case needs its own mutable copy.
        kxFixed m = fx(c.m);
        EXPECT_EQ(shape(c.name).clip_cube_move(c.axis, c.q, m), c.clipped) << c.what;
        EXPECT_EQ(m, fx(c.result)) << c.what;
    }
}

// The contact is found at the box's centre: in "reaches the contact" the box spans x -5..5, its
// centre 0 meets x 12 after moving 12, so 20 is cut to 12. A centre already 0.005 past is stopped
// with 0 movement, while one 0.020 past is let through. Moving down the ramp (negative) is never
// clipped.
TEST_F(BlockClipTest, WalkingIntoARisingRamp) {
    // "slope_right" rises toward +x: z = -x, so feet at z -12 meet it at x 12
    const struct {
        const char* what;
        const char* name;
        kxFixedCube q;
        // Both movements are in thousandths, so 20000 is 20 units.
        int m_raw;
        bool clipped;
        int result_raw;
    } cases[] = {
        {"reaches the contact", "slope_right", cube(-5, 10, -40, 5, 30, -12), 20000, true, 12000},
        {"ends on the contact", "slope_right", cube(-5, 10, -40, 5, 30, -12), 12000, false, 12000},
        {"0.005 past it", "slope_right", cube_raw_x(7005, 17005, 10, 30, -40, -12), 5000, true, 0},
        {"0.020 past it", "slope_right", cube_raw_x(7020, 17020, 10, 30, -40, -12), 5000, false, 5000},
        {"going down the ramp", "slope_right", cube(20, 10, -40, 30, 30, -12), -5000, false, -5000},
        {"flat", "cube", cube(-5, 10, -40, 5, 30, -12), 20000, false, 20000},
        {"contact beyond the box", "slope_right", cube(-5, 10, -90, 5, 30, -60), 20000, false, 20000},
        {"falling ramp from the right", "slope_left", cube(43, 10, -40, 53, 30, -12), -20000, true, -12000},
    };
    for (const auto& c : cases) {
        kxFixed m = raw(c.m_raw);
        EXPECT_EQ(shape(c.name).clip_surface_move(0, c.q, m), c.clipped) << c.what;
        EXPECT_EQ(m, raw(c.result_raw)) << c.what;
    }

    // on y, a half ramp: the contact must lie on its solid side of the diagonal
    kxFixed m = fx(-25);
    EXPECT_TRUE(shape("slope_up_a").clip_surface_move_y(cube(15, 50, -40, 25, 60, -12), m));
    EXPECT_EQ(m, fx(-19));
    m = fx(-25);
    EXPECT_FALSE(shape("slope_up_a").clip_surface_move_y(cube(0, 50, -40, 10, 60, -12), m));
    EXPECT_EQ(m, fx(-25));
}

TEST_F(BlockClipTest, SurfaceBehindAMoverOnYIsReported) {
    // rises toward +y: z = -y
    kxCollisionBlockBase ramp;
    // The first two corners are at 0 and the last two at -48, which gives the z = -y plane noted
    // above.
    const int corners[4] = {0, 0, -48, -48};
    ramp.create(48, 48, corners);
    const struct {
        kxFixedCube q;
        int m;
        bool clipped;
        int result;
        const char* out;
    } cases[] = {
        {cube(10, 15, -40, 20, 25, -12), 10, false, 10, "floor y out \n"},  // feet 8 past the contact
        {cube(10, 2, -40, 20, 12, -12), 10, true, 5, ""},
        {cube(10, 15, -40, 20, 25, -12), -10, false, -10, ""},  // going down: no test
    };
    for (const auto& c : cases) {
        kxFixed m = fx(c.m);
        bool clipped = false;
        // capture_stdout collects what the call prints, so the test checks that only the first
        // case prints anything.
        EXPECT_EQ(kxtest::capture_stdout([&] { clipped = ramp.clip_surface_move(1, c.q, m); }), c.out);
        EXPECT_EQ(clipped, c.clipped);
        EXPECT_EQ(m, fx(c.result));
    }
}

// Landing clips a downward (positive z) movement so the feet stop on the surface. For "ramp", the
// centre x 30 on slope_left (z = x - 48) is at -18, which is 22 below the feet at -40, so 30
// becomes 22. Feet 0.005 into a top are stopped, while 0.020 in passes through.
TEST_F(BlockClipTest, LandingAndHittingTheUnderside) {
    const struct {
        const char* what;
        const char* name;
        kxFixedCube q;
        int m_raw;
        bool clipped;
        int result_raw;
    } landing[] = {
        {"falls onto the top", "cube", cube(10, 10, -40, 20, 20, -5), 10000, true, 5000},
        {"stops exactly on it", "cube", cube(10, 10, -40, 20, 20, -5), 5000, false, 5000},
        {"feet 0.005 in", "cube", cube_raw_x(10000, 20000, 10, 20, -40, 0) + kxFixedVector3(raw(0), raw(0), raw(5)), 10000, true, 0},
        {"feet 0.020 in", "cube", cube_raw_x(10000, 20000, 10, 20, -40, 0) + kxFixedVector3(raw(0), raw(0), raw(20)), 10000, false, 10000},
        {"beside it", "cube", cube(50, 10, -40, 60, 20, -5), 10000, false, 10000},
        {"going up", "cube", cube(10, 10, -40, 20, 20, -5), -10000, false, -10000},
        // a box over the empty half of a triangle lands on the diagonal's end at (x1, y0)
        {"ramp", "slope_left", cube(20, 0, -60, 40, 10, -40), 30000, true, 22000},
        {"over the empty half", "left_hill_0", cube(20, 0, -90, 40, 20, -60), 30000, true, 12000},
    };
    for (const auto& c : landing) {
        kxFixed m = raw(c.m_raw);
        EXPECT_EQ(shape(c.name).clip_surface_move(2, c.q, m), c.clipped) << c.what;
        EXPECT_EQ(m, raw(c.result_raw)) << c.what;
    }

    const struct {
        const char* what;
        const char* name;
        kxFixedCube q;
        int m;
        bool clipped;
        int result;
    } up[] = {
        {"hits the bottom", "cube", cube(10, 10, 60, 20, 20, 80), -20, true, -12},
        {"short of it", "cube", cube(10, 10, 60, 20, 20, 80), -10, false, -10},
        {"starting inside", "cube", cube(10, 10, 40, 20, 20, 80), -20, false, -20},
        {"under the empty half", "triangle_0", cube(0, 0, 60, 10, 10, 80), -20, false, -20},
        {"thin plate", "thin_cube", cube(10, 10, 10, 20, 20, 30), -20, true, -4},
    };
    for (const auto& c : up) {
        kxFixed m = fx(c.m);
        EXPECT_EQ(shape(c.name).clip_cube_move_up_axis(2, c.q, m), c.clipped) << c.what;
        EXPECT_EQ(m, fx(c.result)) << c.what;
    }
    kxFixed m = fx(-20);
    // Axis 1 is not an upward axis, so nothing is clipped and m stays -20 for the next call.
    EXPECT_FALSE(shape("cube").clip_cube_move_up_axis(1, cube(10, 10, 60, 20, 20, 80), m));
    // The iso version reuses the unchanged -20 and stops at the same underside.
    EXPECT_TRUE(shape("cube").clip_iso_move_up(2, iso_cube(20, 10, 60, 10, 10, 20), m));
    EXPECT_EQ(m, fx(-12));
}

// Iso cubes are clipped against the shape's x/y footprint for sideways moves on axis 0 or 1. A
// cube wholly below the shape, or any move on axis 2, is left unclipped.
TEST_F(BlockClipTest, IsoCubesAgainstTheFootprint) {
    const struct {
        const char* what;
        const char* name;
        int axis;
        kxFixedIsoCube q;
        int m;
        bool clipped;
        int result;
    } cases[] = {
        {"from the right", "cube", 0, iso_cube(70, 10, 0, 10, 10, 20), -20, true, -12},
        {"from the left, along the diagonal", "triangle_0", 0, iso_cube(-20, 0, 0, 10, 10, 20), 70, true, 58},
        {"below the shape", "cube", 0, iso_cube(70, 10, 48, 10, 10, 20), -20, false, -20},
        {"from below on y", "cube", 1, iso_cube(20, 60, 0, 10, 10, 20), -20, true, -12},
        {"axis 2", "cube", 2, iso_cube(70, 10, 0, 10, 10, 20), -20, false, -20},
    };
    for (const auto& c : cases) {
        kxFixed m = fx(c.m);
        EXPECT_EQ(shape(c.name).clip_iso_move_side(c.axis, c.q, m), c.clipped) << c.what;
        EXPECT_EQ(m, fx(c.result)) << c.what;
    }
    // This iso floor misses triangle_0's solid half but overlaps triangle_2's, which decides both
    // the footprint test and the landing below.
    const kxFixedIsoBox floor(pt(10, 0), pt(10, 10));
    EXPECT_FALSE(shape("triangle_0").footprint_collides_iso_box(floor));
    EXPECT_TRUE(shape("triangle_2").footprint_collides_iso_box(floor));
    // landing needs the iso floor over the footprint
    kxFixed m = fx(30);
    EXPECT_FALSE(shape("triangle_0").clip_iso_surface_move(2, iso_cube(10, 0, -40, 10, 10, 20), m));
    EXPECT_TRUE(shape("triangle_2").clip_iso_surface_move(2, iso_cube(10, 0, -40, 10, 10, 20), m));
    EXPECT_EQ(m, fx(20));
}

// get_diagonal_slide gives the offset a box blocked on one axis should slide along the other to
// follow a hypotenuse facing the movement. It is 0 for a straight side, for a box reaching past
// the triangle's rows, for a cube and on axis 2.
TEST_F(BlockClipTest, SlidesAlongTheHypotenuse) {
    const struct {
        const char* name;
        int axis, sign;
        kxFixedBox b;
        int slide;
    } cases[] = {
        {"triangle_0", 0, 1, box(-10, 10, 0, 30), -30},
        {"triangle_2", 0, -1, box(50, 10, 60, 30), 38},
        {"triangle_0", 1, 1, box(10, -10, 20, 0), -20},
        {"triangle_2", 1, -1, box(10, 50, 20, 60), 38},
        {"triangle_0", 0, -1, box(50, 10, 60, 30), 0},  // its straight side faces that way
        {"triangle_0", 0, 1, box(-10, 40, 0, 50), 0},    // reaches past y1
        {"cube", 0, 1, box(-10, 10, 0, 30), 0},
        {"triangle_0", 2, 1, box(-10, 10, 0, 30), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shape(c.name).get_diagonal_slide(c.axis, c.sign, c.b), fx(c.slide))
            << c.name << " axis " << c.axis << " sign " << c.sign;
    const kxFixedIsoBox floor(pt(10, 20), pt(10, 10));
    // A floor meeting triangle_2's hypotenuse slides 38 only when moving in the -1 direction.
    // triangle_0 gives nothing for the same floor.
    EXPECT_EQ(shape("triangle_2").get_iso_diagonal_slide(-1, floor), fx(38));
    EXPECT_EQ(shape("triangle_2").get_iso_diagonal_slide(1, floor), fx(0));
    EXPECT_EQ(shape("triangle_0").get_iso_diagonal_slide(-1, floor), fx(0));
}

// move_on_surface turns a step along the slope into x/y movement by the slope factor. It records
// what was applied, what is left and the height change, and returns the height change. For "past
// its far edge", the 8 units of x to the edge at 48 cost 8 / 0.712 = 11.236 of the step, leaving
// 8.764. On the approach to a ramp the walker moves flat up to the near edge and keeps the rest.
TEST_F(BlockClipTest, WalkingOnTheSurface) {
    const struct {
        const char* what;
        const char* name;
        int axis;
        kxFixedVector3 position;
        int d_raw;
        bool flat;
        int applied, remaining, z_change;  // raw
    } cases[] = {
        // 10 along a ramp covers 10 x 0.712 of x and climbs as far
        {"up the ramp", "slope_right", 0, kxFixedVector3(10, 24, -10), 10000, false, 7120, 0, -7120},
        {"past its far edge", "slope_right", 0, kxFixedVector3(40, 24, -40), 20000, false, 8000, 8764, -8000},
        {"flat step", "slope_right", 0, kxFixedVector3(10, 24, -10), 10000, true, 10000, 0, -10000},
        {"down the ramp", "slope_right", 0, kxFixedVector3(10, 24, -10), -5000, false, -3560, 0, 3560},
        {"up to the near edge", "slope_right", 0, kxFixedVector3(-10, 24, 0), 15000, false, 10000, 5000, 0},
        {"short of the near edge", "slope_right", 0, kxFixedVector3(-10, 24, 0), 5000, false, 5000, 0, 0},
        {"back to the far edge", "slope_right", 0, kxFixedVector3(60, 24, 0), -20000, false, -12000, -8000, 0},
        {"at the far edge", "slope_right", 0, kxFixedVector3(48, 24, 0), 5000, false, 5000, 0, 0},
        // a step the factor truncates to nothing still moves a thousandth (too little for the height)
        {"a thousandth", "slope_right", 0, kxFixedVector3(10, 24, -10), 1, false, 1, 0, 0},
        {"no movement", "slope_right", 0, kxFixedVector3(10, 24, -5), 0, false, 0, 0, -5000},
        {"axis 2", "slope_right", 2, kxFixedVector3(10, 24, -5), 3000, false, 0, 3000, -5000},
        // the footprint's extent at the walker's row
        {"to a triangle's diagonal", "triangle_0", 0, kxFixedVector3(30, 10, 0), 20000, false, 8000, 12000, 0},
        // the factor at column 10 is 563 + 148 thousandths
        {"along y", "slope_up", 1, kxFixedVector3(10, 10, -38), 10000, false, 7110, 0, 7110},
    };
    for (const auto& c : cases) {
        kxCollisionSlopeStep step;
        step.position = c.position;
        step.movement = raw(c.d_raw);
        step.flat = c.flat;
        const kxFixed z = shape(c.name).move_on_surface(c.axis, step);
        EXPECT_EQ(step.applied, raw(c.applied)) << c.what;
        EXPECT_EQ(step.remaining, raw(c.remaining)) << c.what;
        EXPECT_EQ(step.z_change, raw(c.z_change)) << c.what;
        EXPECT_EQ(z, step.z_change) << c.what;
        // The step is only measured: its position is never moved.
        EXPECT_EQ(step.position, c.position) << c.what;
    }
}

// A segment crosses the outline only on a side that faces its start. The near sides count a
// crossing at the segment's end, while the bottom side does not. triangle_0 has no left side, so a
// segment entering from the left finds nothing.
TEST_F(BlockClipTest, SegmentsCrossTheOutlineFacingTheirStart) {
    const struct {
        const char* name;
        kxFixedVector2 a, b;
        bool crosses;
        kxFixedVector2 at;
    } cases[] = {
        {"cube", pt(-10, 24), pt(10, 24), true, pt(0, 24)},
        {"cube", pt(60, 24), pt(40, 24), true, pt(48, 24)},
        {"cube", pt(24, -10), pt(24, 10), true, pt(24, 0)},
        {"cube", pt(24, 60), pt(24, 40), true, pt(24, 48)},
        {"cube", pt(-10, -10), pt(0, 0), true, pt(0, 0)},      // the near sides count their ends
        {"cube", pt(24, 60), pt(24, 48), false, pt(0, 0)},     // the bottom does not
        {"cube", pt(-10, 24), pt(-2, 24), false, pt(0, 0)},
        {"triangle_0", pt(0, 0), pt(30, 30), true, pt(24, 24)},  // the hypotenuse on top
        {"triangle_0", pt(-10, 24), pt(10, 24), false, pt(0, 0)},  // no left side
        {"triangle_2", pt(48, 48), pt(0, 0), true, pt(24, 24)},   // the hypotenuse below
        {"triangle_2", pt(-10, 24), pt(10, 24), true, pt(0, 24)},
    };
    for (const auto& c : cases) {
        kxFixedVector2 out;
        EXPECT_EQ(shape(c.name).intersect_segment_outline(c.a, c.b, out), c.crosses)
            << c.name << " from " << c.a.x << "," << c.a.y;
        if (c.crosses) {
            EXPECT_EQ(out, c.at) << c.name << " from " << c.a.x << "," << c.a.y;
        }
    }
}

// Upright and steep segments from outside onto a triangle's hypotenuse (from above onto one on
// top, from below onto one underneath), at places along it: the crossing where exact arithmetic
// puts it, within 0.01.
TEST_F(BlockClipTest, SteepSegmentsCrossTheHypotenuseWhereExactArithmeticSays) {
    for (const char* name : {"triangle_0", "triangle_2"}) {
        const kxCollisionBlockBase& s = shape(name);
        const kxFixedBox f = s.get_box().get_box_xy();
        // Direction 0 puts the hypotenuse on top, so segments come from above; otherwise they come
        // from below.
        const bool on_top = s.get_slope_direction() == 0;
        const int y0 = f.top_left.y.get_int(), y1 = f.bottom_right.y.get_int(), h = y1 - y0;
        for (int x : {2, 24, 40}) {
            // Each dx is a small x offset in thousandths between the segment's ends, which makes
            // the segment upright or steep.
            for (int dx : kxtest::steep_dx_raw) {
                // from outside to three eighths of the way in
                const kxFixedVector2 a = pt(x, on_top ? y0 - 100 : y1 + 100);
                // The end point sits three eighths of the footprint's height inside, so every
                // segment really crosses the hypotenuse.
                const kxFixedVector2 b(raw(x * 1000 + dx), fx(on_top ? y1 - h * 3 / 8 : y0 + h * 3 / 8));
                SCOPED_TRACE(std::string(name) + " x " + std::to_string(x) + " dx " + std::to_string(dx));
                kxFixedVector2 out;
                bool found = false;
                // The crossing search must not print anything for these segments.
                EXPECT_EQ(kxtest::capture_stdout([&] { found = s.intersect_segment_outline(a, b, out); }), "");
                // The hypotenuse runs between the footprint box's anchor points 2 and 6. The exact
                // result gives a crossing that counts the segment's ends and one that does not.
                const kxtest::kxExactCrossing e = kxtest::exact_crossing(f.get_anchor_point(2), f.get_anchor_point(6), a, b);
                // the hypotenuse on top counts its ends, the one underneath does not
                kxtest::expect_crossing(found, out, on_top ? e.inclusive : e.strict, e);
            }
        }
    }
}

TEST_F(BlockClipTest, RaysAgainstTheSurface) {
    // t starts at 9 so the test can show that a miss leaves it unchanged.
    kxFixed t = fx(9);
    // parallel to a flat top
    EXPECT_FALSE(shape("cube").intersect_ray_surface(kxFixedVector3(0, 24, -10), kxFixedVector3(48, 0, 0), t));
    EXPECT_EQ(t, fx(9));
    // "slope_left": z = x - 48
    EXPECT_TRUE(shape("slope_left").intersect_ray_surface(kxFixedVector3(24, 24, -100), kxFixedVector3(0, 0, 100), t));
    // The ray from z -100 moving 100 down at x 24 meets z = 24 - 48 = -24 at t = 76 / 100, which
    // is 760 thousandths.
    EXPECT_EQ(t, raw(760));
    EXPECT_TRUE(shape("slope_left").intersect_ray_surface(kxFixedVector3(0, 24, -24), kxFixedVector3(48, 0, 0), t));
    // Along x from (0, 24, -24), z = x - 48 reaches -24 at x 24, half of the 48 step, so t is 500.
    EXPECT_EQ(t, raw(500));
    // A ray along y runs level over slope_left's plane, which only rises along x, so it never
    // meets it.
    EXPECT_FALSE(shape("slope_left").intersect_ray_surface(kxFixedVector3(0, 24, -24), kxFixedVector3(0, 10, 0), t));

    // a twisted record takes the quadratic: z = -48 (x/48)(y/48)
    kxCollisionBlockBase saddle;
    const int corners[4] = {0, 0, -48, 0};
    saddle.create(48, 48, corners);
    ASSERT_EQ(saddle.get_kxy(), fx(-48));
    // On the ray x = y = 48t and z = -100 + 100t, and the surface is z = -48t². This gives 48t² +
    // 100t - 100 = 0, with roots near 0.738 and -2.82. Only the positive one is ahead of the
    // start.
    EXPECT_TRUE(saddle.intersect_ray_surface(kxFixedVector3(0, 0, -100), kxFixedVector3(48, 48, 100), t));
    EXPECT_NEAR(t.value, 738, 1);  // the root ahead of the start
}

}  // namespace
