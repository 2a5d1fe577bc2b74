/*
 * Checks kxCollisionWall and the wall handling of kxCollisionBlockContainer. It covers outline
 * walls that follow added and removed blocks, and how set sorts a segment into types 0 to 5 and
 * rounds its box. It also covers how clip_move and clip_move_iso shorten a step along x or y, that
 * get_free_x and get_free_y agree with a stepping reference, and how segments merge, split,
 * register in blocks and draw. Fixture tests read walls as strings of two corners and a type, in
 * plain string order, so "15,0-30,0:0" sorts before "5,0-12,0:0".
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "collision/kxCollisionBlockContainer.h"
#include "render/kxBatcherData.h"
#include "render/kxSimpleBatcher3d.h"
#include "kxBlockContainerTest.h"
#include "support/kxFixedShorthands.h"
#include "support/kxReferenceWallStepping.h"
#include "support/kxTestUtil.h"

using namespace kxtest::fixed;

namespace {

// Builds a test box over x0..x1 and y0..y1 in whole units, with z always -10 to 0, so clip tests
// only vary the footprint.
kxFixedCube box_cube(int x0, int y0, int x1, int y1) {
    return kxFixedCube(kxFixedVector3(fx(x0), fx(y0), fx(-10)), kxFixedVector3(fx(x1), fx(y1), fx(0)));
}

// Builds a wall through set, so its type and box come from set's own sorting and rounding.
kxCollisionWall wall(int x0, int y0, int x1, int y1) {
    kxCollisionWall w;
    w.set(pt(x0, y0), pt(x1, y1));
    return w;
}

class Walls : public kxcollision_test::BlockContainerTest {};

// Outline of one 64-unit cube at the origin: the two vertical edges carry type 1 and the two
// horizontal edges type 0.
const std::vector<std::string> one_cube = {"0,0-0,64:1", "0,0-64,0:0", "0,64-64,64:0", "64,0-64,64:1"};

// A second cube beside the first merges the top and bottom edges into 128-long walls and leaves no
// wall at x 64. Removing the blocks in reverse order restores each earlier outline, down to none.
TEST_F(Walls, OutlinesFollowTheBlocks) {
    kxCollisionBlock* first = add(0, 0, 0, "cube");
    EXPECT_EQ(walls(), one_cube);
    kxCollisionBlock* second = add(1, 0, 0, "cube");
    EXPECT_EQ(walls(), (std::vector<std::string>{"0,0-0,64:1", "0,0-128,0:0", "0,64-128,64:0", "128,0-128,64:1"}));
    c->remove_block(second, false);
    EXPECT_EQ(walls(), one_cube);
    c->remove_block(first, false);
    EXPECT_TRUE(walls().empty());
}

// The type-3 diagonal spans 0,0-64,64, the line from (0,64) to (64,0) that bounds the +x/+y
// corner, so the cell's left and top edges get no wall. A full block above the column gives the
// plain cube outline, and removing it brings the diagonal back.
TEST_F(Walls, HalfCellsGetTheirDiagonal) {
    add(0, 0, 0, "triangle_0");  // fills the +x/+y corner
    EXPECT_EQ(walls(), (std::vector<std::string>{"0,0-64,64:3", "0,64-64,64:0", "64,0-64,64:1"}));
    add(0, 0, -1, "cube");  // a full block on top of the column
    EXPECT_EQ(walls(), one_cube);
    c->remove_blocks_at(kxIntVector3(0, 0, -1), false);
    EXPECT_EQ(walls(), (std::vector<std::string>{"0,0-64,64:3", "0,64-64,64:0", "64,0-64,64:1"}));
    // the other half beside a full cell: the shared edge stays open on the cube's side
    add(1, 0, 0, "cube");
    // The bottom edges of both cells join into 0,64-128,64, but the top wall starts only at x 64
    // because the triangle's top edge is open.
    EXPECT_EQ(walls(), (std::vector<std::string>{"0,0-64,64:3", "0,64-128,64:0", "128,0-128,64:1", "64,0-128,0:0"}));
}

// Types in these cases: 0 horizontal, 1 vertical, 2 and 3 the two 45-degree diagonals, and 4 and 5
// other rising or falling slopes. In every case the box holds the minimum corner, then the
// maximum, whatever order the points came in.
TEST_F(Walls, SetFindsTheType) {
    struct Case {
        kxFixedVector2 p, q;
        int type;
        std::string box;
    } cases[] = {
        {pt(10, 5), pt(0, 5), 0, "0,5,10,5"},
        {pt(3, 9), pt(3, 1), 1, "3,1,3,9"},
        {pt(0, 0), pt(10, 10), 2, "0,0,10,10"},
        {pt(0, 10), pt(10, 0), 3, "0,0,10,10"},
        {pt(0, 0), pt(10, 4), 4, "0,0,10,4"},
        {pt(10, 0), pt(0, 4), 5, "0,0,10,4"},
        {kxFixedVector2(raw(499), raw(2500)), kxFixedVector2(raw(4500), raw(-1600)), 3, "0,-2,5,3"},  // rounded first
    };
    // Raw values are in thousandths, as the clip test's 0.05 note for 10050 against 10 shows. In
    // the last case the points round to (0,3) and (5,-2), since 2.5 goes to 3 and -1.6 to -2. So
    // dx 5 and dy -5 make a falling 45-degree diagonal, type 3, although the unrounded slope is
    // not exactly 45 degrees.
    for (const Case& k : cases) {
        kxCollisionWall w;
        w.set(k.p, k.q);
        const kxFixedBox& b = w.get_box();
        // The box is turned into whole numbers with get_int; every expected box here has
        // whole-number corners.
        const std::string got = std::to_string(b.top_left.x.get_int()) + "," + std::to_string(b.top_left.y.get_int()) +
                                "," + std::to_string(b.bottom_right.x.get_int()) + "," +
                                std::to_string(b.bottom_right.y.get_int());
        EXPECT_EQ(w.get_type(), k.type) << k.box;
        EXPECT_EQ(got, k.box);
    }
    // get_points gives the points in the order set received them, (0,10) then (10,0), while the
    // box is ordered by minimum and maximum.
    kxCollisionWall falling = wall(0, 10, 10, 0);
    kxFixedVector2 a, b;
    falling.get_points(a, b);
    EXPECT_EQ(a, pt(0, 10));
    EXPECT_EQ(b, pt(10, 0));
}

// set rounds each coordinate as kxFixed::get_round does, halves away from zero and wrapping at
// the ends of the range.
TEST(WallSet, RoundsAsTheNumbersDo) {
    // Values on both sides of each half-unit boundary in both signs, and near both ends of int32,
    // where rounding away from zero would leave the range.
    const int32_t values[] = {0,     1,      499,         500,         501,          999,       -1,
                              -499,  -500,   -501,        1500,        -1500,        2147483647, -2147483647 - 1,
                              2147483499, 2147483500, -2147483500, -2147483501};
    for (int32_t v : values) {
        kxCollisionWall w;
        // The second point is the origin, so each box axis spans from 0 to the rounded value. For
        // v = 1500, r is 2000 and the box is 0..2000 raw; for v = -1500 it is -2000..0.
        w.set(kxFixedVector2(kxFixed::from_raw(v), kxFixed::from_raw(v)), kxFixedVector2(kxFixed::zero, kxFixed::zero));
        const kxFixed r = kxFixed::from_raw(v).get_round();
        const kxFixedBox& b = w.get_box();
        const int32_t lo = r.value < 0 ? r.value : 0, hi = r.value < 0 ? 0 : r.value;
        EXPECT_EQ(b.top_left.x.value, lo) << v;
        EXPECT_EQ(b.top_left.y.value, lo) << v;
        EXPECT_EQ(b.bottom_right.x.value, hi) << v;
        EXPECT_EQ(b.bottom_right.y.value, hi) << v;
    }
}

// clip_move returns whether it shortened d and writes the allowed distance back into d.
TEST(WallClip, MovesAlongX) {
    const kxCollisionWall w = wall(10, -50, 10, 50);  // type 1 ten units ahead of x1 = 0
    struct Case {
        kxFixed right;  // the box's x1
        kxFixed d;
        bool clipped;
        kxFixed result;
    } cases[] = {
        {fx(0), fx(4), false, fx(4)},
        {fx(0), fx(20), true, fx(10)},
        {raw(10050), fx(5), true, fx(0)},    // 0.05 past: stopped where it is
        {raw(10200), fx(5), false, fx(5)},   // 0.2 past: beyond the tolerance
        {fx(0), fx(0), false, fx(0)},        // no step
        {fx(0), fx(-5), false, fx(-5)},      // away from the wall
    };
    // A step of 20 from x1 = 0 is cut to the 10 units left to the wall. A box already 0.05 past is
    // held at 0, but one 0.2 past keeps its full step, so the tolerance lies between those two
    // overlaps.
    for (const Case& k : cases) {
        kxFixedCube q(kxFixedVector3(k.right - fx(20), fx(0), fx(-10)), kxFixedVector3(k.right, fx(10), fx(0)));
        kxFixed d = k.d;
        EXPECT_EQ(w.clip_move(0, q, d), k.clipped) << k.right.value << " " << k.d.value;
        EXPECT_EQ(d, k.result) << k.right.value << " " << k.d.value;
    }
    // not overlapping in y: never
    kxFixed d = fx(20);
    // The box's y range 50..60 only touches the wall's end at y 50, and that does not count as
    // overlap.
    EXPECT_FALSE(w.clip_move(0, box_cube(-20, 50, 0, 60), d));
    // an end cap: the left end of a type-0 wall
    const kxCollisionWall cap = wall(10, 5, 40, 5);
    d = fx(20);
    // The box's right face at 0 meets the wall's left end at x 10, leaving a step of 10.
    EXPECT_TRUE(cap.clip_move(0, box_cube(-20, 0, 0, 10), d));
    EXPECT_EQ(d, fx(10));
    d = fx(20);
    // Axis index 2 reports no clip for the same box and step.
    EXPECT_FALSE(cap.clip_move(2, box_cube(-20, 0, 0, 10), d));
}

TEST(WallClip, DiagonalsAndAlongY) {
    // a type-2 wall from (0, 0) to (100, 100); a box right of it moving -x meets it at its
    // bottom-left corner's row
    const kxCollisionWall w = wall(0, 0, 100, 100);
    kxFixed d = fx(-50);
    // The nearest corner along -x is (60, 40), and the line y = x has x 40 at y 40, so -50 is cut
    // to -20.
    EXPECT_TRUE(w.clip_move(0, box_cube(60, 20, 80, 40), d));
    EXPECT_EQ(d, fx(-20));
    d = fx(-30);
    // The line's y at x 40 is 40, 20 short of the corner's 60, so -30 becomes -20.
    EXPECT_TRUE(w.clip_move(1, box_cube(20, 60, 40, 80), d));  // -y: its top-right corner (40, 60)
    EXPECT_EQ(d, fx(-20));
    d = fx(-30);
    EXPECT_FALSE(w.clip_move(1, box_cube(60, 20, 80, 40), d));  // on the other side, moving away
    const kxCollisionWall floor = wall(0, 30, 100, 30);
    d = fx(50);
    // The box's far y edge at 10 is 20 from the line at y 30, so +50 becomes 20.
    EXPECT_TRUE(floor.clip_move(1, box_cube(10, 0, 20, 10), d));
    EXPECT_EQ(d, fx(20));
    EXPECT_EQ(w.get_slide_distance(0, 1, kxFixedBox(pt(60, 20), pt(80, 40))), fx(80));
    EXPECT_EQ(floor.get_slide_distance(0, 1, kxFixedBox(pt(60, 20), pt(80, 40))), fx(0));
}

TEST(WallClip, IsometricFootprint) {
    const kxCollisionWall w = wall(100, -50, 100, 50);
    // footprint (x 50, y 0, w 20, h 10): its right x at y = 0 is 70
    const kxFixedIsoCube iso(kxFixedVector3(50, 0, -10), kxFixedVector3(20, 10, 10));
    kxFixed d = fx(40);
    // The wall at x 100 is 30 from the footprint's right x of 70. A step of 40 stops at 30, and a
    // step of 20 falls short and is left alone.
    EXPECT_TRUE(w.clip_move_iso(0, iso, d));
    EXPECT_EQ(d, fx(30));
    d = fx(20);
    EXPECT_FALSE(w.clip_move_iso(0, iso, d));
    // moving -x toward a wall at x 10 reaching past the footprint's bottom: its anchor 6 (40, 10)
    d = fx(-50);
    // The anchor at x 40 is 30 from the wall at x 10, so -50 becomes -30.
    EXPECT_TRUE(wall(10, -50, 10, 50).clip_move_iso(0, iso, d));
    EXPECT_EQ(d, fx(-30));
    // moving +y toward a floor line at y 30: the footprint's bottom y 10
    d = fx(40);
    // The footprint's bottom y of 10 is 20 from the line at y 30, so 40 becomes 20.
    EXPECT_TRUE(wall(0, 30, 100, 30).clip_move_iso(1, iso, d));
    EXPECT_EQ(d, fx(20));
    d = fx(40);
    // The -x case shows the footprint reaches no lower than x 40, so a line ending at x 30 misses
    // it.
    EXPECT_FALSE(wall(0, 30, 30, 30).clip_move_iso(1, iso, d));  // no overlap in x
}

// On a type-2 diagonal, each lookup prints its own error line and returns 0, replacing the 5 held
// in r.
TEST(WallFree, WrongTypesReport) {
    const kxCollisionWall diagonal = wall(0, 0, 10, 10);
    kxFixed r = fx(5);
    EXPECT_EQ(kxtest::capture_stdout([&] { r = diagonal.get_free_x(fx(3), 1); }), "ERROR get_free_x, wrong wall type.\n");
    EXPECT_EQ(r, fx(0));
    EXPECT_EQ(kxtest::capture_stdout([&] { r = diagonal.get_free_y(fx(3), 1); }), "ERROR: wrong type for get_free_y.\n");
    EXPECT_EQ(r, fx(0));
}

TEST(WallFree, DirectResultsEqualTheStepping) {
    // A fixed seed makes any failure repeat. Only walls of type 4 or 5 count toward the 3000
    // checked; other types are skipped and drawn again.
    std::mt19937 rng(12);
    std::uniform_int_distribution<int> coord(-300, 300);
    int checked = 0;
    while (checked < 3000) {
        const kxCollisionWall w = wall(coord(rng), coord(rng), coord(rng), coord(rng));
        if (w.get_type() < 4) continue;
        const kxFixedBox& b = w.get_box();
        const int span_y = b.get_height().value, span_x = b.get_width().value;
        // Query positions reach 100 raw units, a tenth of a unit, past the box on each side, so
        // both ends and the outside are covered.
        std::uniform_int_distribution<int> ry(-100, span_y + 100), rx(-100, span_x + 100);
        // Each step value -1, 0 and 1 must match the reference stepping functions exactly.
        for (int step : {-1, 0, 1}) {
            const kxFixed y = b.top_left.y + raw(ry(rng));
            const kxFixed x = b.top_left.x + raw(rx(rng));
            ASSERT_EQ(w.get_free_x(y, step), kxtest::free_x_stepping(w, y, step)) << w.get_type() << " y " << y.value;
            ASSERT_EQ(w.get_free_y(x, step), kxtest::free_y_stepping(w, x, step)) << w.get_type() << " x " << x.value;
        }
        ++checked;
    }
    // a steep wall: many offsets give one height, so the steps run far
    const kxCollisionWall steep = wall(0, 0, 1000, 3);
    EXPECT_EQ(steep.get_free_y(raw(500500), 1), kxtest::free_y_stepping(steep, raw(500500), 1));
    EXPECT_EQ(steep.get_free_x(raw(1500), 1), kxtest::free_x_stepping(steep, raw(1500), 1));
    EXPECT_EQ(steep.get_free_x(raw(1500), -1), kxtest::free_x_stepping(steep, raw(1500), -1));
}

// add_wall_segment merges a segment with collinear walls it touches, and remove_wall_segment trims
// or splits them.
TEST_F(Walls, SegmentsMergeAndCut) {
    c->add_wall_segment(pt(0, 0), pt(10, 0));
    c->add_wall_segment(pt(20, 0), pt(30, 0));
    c->add_wall_segment(pt(10, 0), pt(20, 0));  // joins both
    EXPECT_EQ(walls(), (std::vector<std::string>{"0,0-30,0:0"}));
    // Cutting 12..15 leaves 0..12 and 15..30; the later cut of 0..5 trims the first piece to
    // 5..12.
    c->remove_wall_segment(pt(12, 0), pt(15, 0));  // strictly inside: split in two
    EXPECT_EQ(walls(), (std::vector<std::string>{"0,0-12,0:0", "15,0-30,0:0"}));
    c->remove_wall_segment(pt(0, 0), pt(5, 0));  // one end
    c->remove_wall_segment(pt(40, 0), pt(50, 0));  // held by none
    EXPECT_EQ(walls(), (std::vector<std::string>{"15,0-30,0:0", "5,0-12,0:0"}));
    // (0,10)-(10,20) and (10,20)-(20,30) lie on y = x + 10 and merge into 0,10-20,30, while
    // (30,10)-(40,20) lies on y = x - 20 and stays apart. The cut 5,15-15,25 leaves 0,10-5,15 and
    // 15,25-20,30 and does not touch the parallel wall.
    c->add_wall_segment(pt(0, 10), pt(10, 20));
    c->add_wall_segment(pt(10, 20), pt(20, 30));  // the same diagonal line
    c->add_wall_segment(pt(30, 10), pt(40, 20));  // parallel, apart
    c->remove_wall_segment(pt(5, 15), pt(15, 25));
    EXPECT_EQ(walls(), (std::vector<std::string>{"0,10-5,15:2", "15,0-30,0:0", "15,25-20,30:2", "30,10-40,20:2",
                                                 "5,0-12,0:0"}));
}

// Fills the wall pool with MAX_WALLS horizontal walls 10 units apart. Then add_wall returns null,
// and each path that needs a new record prints its line.
TEST_F(Walls, AFullPoolSaysSo) {
    for (int i = 0; i < kxCollisionBlockContainer::MAX_WALLS; ++i)
        ASSERT_NE(c->add_wall(pt(0, i * 10), pt(100, i * 10)), nullptr);
    EXPECT_EQ(kxtest::capture_stdout([&] { EXPECT_EQ(c->add_wall(pt(0, 0), pt(1, 1)), nullptr); }),
              "ERROR: not enough walls.\n");
    // The y 5 segment touches no wall. Cutting 40..60 from the y 0 wall would leave 0..40 and
    // 60..100. Both need one more record.
    EXPECT_EQ(kxtest::capture_stdout([&] { c->add_wall_segment(pt(0, 5), pt(100, 5)); }),
              "WHOAH: error: kxCollisionBlockContainer: not enough walls.\n");
    // cutting a wall in two needs a record too
    EXPECT_EQ(kxtest::capture_stdout([&] { c->remove_wall_segment(pt(40, 0), pt(60, 0)); }),
              "WHOAH: error: kxCollisionBlockContainer: not enough walls.\n");
    // A wall that never came from the pool is refused with kxDataListFixed's own message.
    kxCollisionWall stranger;
    EXPECT_EQ(kxtest::capture_stdout([&] { c->remove_wall(&stranger); }),
              "ERROR in kxDataListFixed: Removing from wrong array!\n");
}

TEST_F(Walls, RegisteredInTheBlocksAlongThem) {
    // Three floor blocks in a row; the wall from x 70 to 120 at y 10 lies inside block 1's span of
    // 64..128.
    c->create_floor(kxPair(3, 1));
    kxCollisionWall* w = c->add_wall(pt(70, 10), pt(120, 10));  // over block 1 only (grown boxes touch block 2)
    int listed = 0;
    // Counts across the whole block pool how many blocks list this wall; exactly one must.
    for (const kxCollisionBlock& b : c->get_block_pool())
        for (const kxCollisionWall* x : b.get_walls()) listed += x == w;
    EXPECT_EQ(listed, 1);
    // A count of 1 means block 1 holds no other wall at this point. After remove_wall that list
    // must be empty again.
    EXPECT_EQ(c->find_block(kxIntVector3(1, 0, 0))->get_walls().get_count(), 1);
    c->remove_wall(w);
    EXPECT_EQ(c->find_block(kxIntVector3(1, 0, 0))->get_walls().get_count(), 0);
}

TEST_F(Walls, AnOutlineWallIsListedInTheBlocksOnBothSidesOfItsLine) {
    // the floor's right and bottom edges lie on the first empty column and row
    c->create_floor(kxPair(2, 2));
    c->register_all_walls();
    // Names each wall in block (x, y, 0) by its box in whole units and reports whether the given
    // one is among them.
    auto listed = [&](int x, int y, const std::string& w) {
        std::vector<std::string> names;
        for (const kxCollisionWall* k : c->find_block(kxIntVector3(x, y, 0))->get_walls()) {
            const kxFixedBox& b = k->get_box();
            names.push_back(std::to_string(b.top_left.x.get_int()) + "," + std::to_string(b.top_left.y.get_int()) + "-" +
                            std::to_string(b.bottom_right.x.get_int()) + "," + std::to_string(b.bottom_right.y.get_int()));
        }
        return std::find(names.begin(), names.end(), w) != names.end();
    };
    // Each outline edge of the 128 x 128 floor is expected in both floor blocks along it, for
    // example the right edge at x 128 in (1,0) and (1,1).
    const struct {
        int x, y;
        const char* wall;
    } cases[] = {{0, 0, "0,0-0,128"},   {0, 0, "0,0-128,0"},   {1, 0, "128,0-128,128"}, {1, 1, "128,0-128,128"},
                 {0, 1, "0,128-128,128"}, {1, 1, "0,128-128,128"}, {1, 0, "0,0-128,0"},     {0, 1, "0,0-0,128"}};
    for (const auto& k : cases) EXPECT_TRUE(listed(k.x, k.y, k.wall)) << k.x << "," << k.y << " " << k.wall;
}

TEST_F(Walls, BatcherColoursCycle) {
    // Nine walls against colours that repeat after eight: walls 0 and 8 are white, wall 1 yellow
    // and wall 7 red. Each wall adds 8 vertices, so vertex 8 * i starts wall i, and the 72
    // vertices fit in the initial 128.
    for (int i = 0; i < 9; ++i) c->add_wall(pt(0, i), pt(10, i));
    kxBatcherData d;
    d.name = "walls";
    d.primitive = PRIMITIVE_QUAD;
    d.init_count = 128;
    kxSimpleBatcher3d batcher;
    batcher.set_data(d);
    c->add_walls_to_batcher3d(batcher);
    ASSERT_EQ(batcher.get_count(), 9 * 8);
    EXPECT_EQ(batcher.get_vertices()[0].color, kxColor::white);
    EXPECT_EQ(batcher.get_vertices()[8].color, kxColor(255, 255, 0));
    EXPECT_EQ(batcher.get_vertices()[7 * 8].color, kxColor(255, 0, 0));
    EXPECT_EQ(batcher.get_vertices()[8 * 8].color, kxColor::white);
}

}  // namespace
