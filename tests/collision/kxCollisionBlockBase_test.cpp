/*
 * Checks the shape table's block shapes at tile size 48 as geometry and as drawn faces. The
 * geometry tests cover heights on their top planes, slope factors, footprints against points and
 * boxes, crops, shared sides and hypotenuse queries, including the messages they print for quads
 * and bad axes. The drawing tests check what each shape hands to the 3D renderer, the lit batcher
 * and the line batcher. The last test loads the sample rooms into containers and checks that their
 * drawn faces hide the same faces as a reference.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "collision/kxCollisionBlockBases.h"
#include "collision/kxCollisionBlockContainer.h"
#include "render/kxBatcherData.h"
#include "render/kxRenderer3d.h"
#include "render/kxSimpleBatcher.h"
#include "render/kxSimpleBatcher3d.h"
#include "support/kxBlockSet.h"
#include "support/kxFixedShorthands.h"
#include "support/kxReferenceFaceHiding.h"
#include "support/kxTestUtil.h"

using namespace kxtest::fixed;

namespace {

// The table at tile size 48; triangles of directions 1 and 3 (not in the table) are the flat
// triangle with its direction changed.
class BlockShapeTest : public testing::Test {
protected:
    void SetUp() override { bases.create_bases(48); }
    const kxCollisionBlockBase& shape(const char* name) { return *bases.get_base_by_name(name); }
    // The table's triangle_0 is copied and only the copy's direction changes, so the shared table
    // stays as built.
    kxCollisionBlockBase triangle(int direction) {
        kxCollisionBlockBase t = shape("triangle_0");
        t.set_slope_direction(direction);
        return t;
    }
    kxCollisionBlockBases bases;
};

// ---- heights --------------------------------------------------------------------------------

TEST_F(BlockShapeTest, FlatShapesAreTheirTopAnywhere) {
    for (const char* name : {"cube", "triangle_0", "thin_triangle_2", "thin_cube"}) {
        // Flat shapes report height 0 even at points far outside the 0..48 footprint, both raw and
        // clamped.
        for (kxFixedVector2 p : {pt(24, 24), pt(-100, 7), pt(500, 500), pt(0, 48)}) {
            EXPECT_EQ(shape(name).get_height_at(p), fx(0)) << name;
            EXPECT_EQ(shape(name).get_height_at_clamped(p), fx(0)) << name;
        }
    }
}

// The cases follow slope_left as z = x - 48, slope_right as z = -x and slope_up as z = y - 48. For
// example, slope_up at y 36 is -12.
TEST_F(BlockShapeTest, HeightsOnEdgesHypotenusesAndInside) {
    const struct {
        const char* name;
        kxFixedVector2 p;
        kxFixed height;
    } cases[] = {
        {"slope_left", pt(24, 10), fx(-24)},
        {"slope_left", pt(0, 48), fx(-48)},  // bottom edge
        {"slope_right", pt(48, 24), fx(-48)},
        {"slope_up", pt(10, 0), fx(-48)},
        {"slope_up", pt(10, 36), fx(-12)},
        // direction 0: the hypotenuse with equal ends, then the bottom and right edges
        {"left_hill_0", pt(24, 24), fx(-48)},
        {"left_hill_0", pt(40, 48), fx(-8)},
        {"left_hill_0", pt(48, 12), fx(-36)},
        // inside: four separately truncated terms, not the exact -16
        {"left_hill_0", pt(40, 40), raw(-15999)},
        // direction 2: the hypotenuse, then the top and left edges
        {"left_hill_2", pt(30, 18), fx(0)},
        {"left_hill_2", pt(12, 0), fx(-36)},
        {"left_hill_2", pt(0, 12), fx(-36)},
        // outside the box the plane extrapolates
        {"slope_left", pt(-12, 10), fx(-60)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shape(c.name).get_height_at(c.p), c.height) << c.name << " " << c.p.x << "," << c.p.y;
}

// On the solid side the point is first held in the box. left_hill_0 at (60, 40) is read at (48,
// 40) and gives -8, and slope_left at x -10 is read at x 0 and gives -48. slope_up_a at y -10 is
// read unclamped: -10 - 48 = -58.
TEST_F(BlockShapeTest, ClampedHeightsOnBothSidesOfTheHypotenuse) {
    const struct {
        const char* name;
        kxFixedVector2 p;
        kxFixed height;
    } cases[] = {
        // empty side (or on it) with equal hypotenuse ends: their height
        {"left_hill_0", pt(10, 10), fx(-48)},
        {"left_hill_0", pt(24, 24), fx(-48)},
        {"left_hill_2", pt(40, 40), fx(0)},
        // empty side with unequal ends: the plane at the unclamped point
        {"slope_up_a", pt(10, -10), fx(-58)},
        // solid side: the plane at the point held in the box
        {"left_hill_0", pt(40, 40), raw(-15999)},
        {"left_hill_0", pt(60, 40), fx(-8)},
        {"slope_left", pt(-10, 24), fx(-48)},
        {"slope_up", pt(24, 60), fx(0)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shape(c.name).get_height_at_clamped(c.p), c.height) << c.name << " " << c.p.x << "," << c.p.y;
}

TEST_F(BlockShapeTest, LowestTopLeavesOutTheMissingCorner) {
    EXPECT_EQ(shape("left_hill_2").get_lowest_top(), fx(0));  // corner 2 (48) is not part of it
    EXPECT_EQ(shape("left_hill_0").get_lowest_top(), fx(0));
    EXPECT_EQ(shape("slope_left").get_lowest_top(), fx(0));
    EXPECT_EQ(shape("thin_cube").get_lowest_top(), fx(0));
}

// The first cases use the table's slopes. The custom block below has only its second corner
// raised.
TEST_F(BlockShapeTest, SlopeFactorsBlendTheEdgesAcrossTheMovement) {
    // two truncated multiply-divides: 563 + 148, and 791 + 208
    EXPECT_EQ(shape("slope_left").get_slope_factor(0, fx(10)), raw(711));
    EXPECT_EQ(shape("slope_left").get_slope_factor(1, fx(10)), raw(999));
    EXPECT_EQ(shape("slope_left").get_slope_factor(0, fx(0)), raw(712));
    EXPECT_EQ(shape("slope_up").get_slope_factor(1, fx(30)), raw(712));
    EXPECT_EQ(shape("cube").get_slope_factor(0, fx(30)), fx(1));
    // only the top edge rises: the factor runs from it to the level bottom edge
    kxCollisionBlockBase b;
    const int corners[4] = {0, -48, 0, 0};
    b.create(48, 48, corners);
    EXPECT_EQ(b.get_slope_factor(0, fx(12)), raw(784));
    // A position before the box is read as 0, so it matches slope_left's factor at 0. At 60 the
    // factor is 1, the same as the flat cube.
    EXPECT_EQ(b.get_slope_factor(0, fx(-5)), raw(712));
    EXPECT_EQ(b.get_slope_factor(0, fx(60)), fx(1));
    // Inverting 0.712 gives 1.4045, truncated to 1404 thousandths.
    EXPECT_EQ(b.get_inverse_slope_factor(0, fx(0)), raw(1404));
}

TEST_F(BlockShapeTest, WhereTheSurfaceReachesAHeight) {
    kxFixed v;
    // slope_up (z = y - 48) reaches -24 at y 24. slope_right (z = -x) reaches -12 at x 12, and
    // slope_left (z = x - 48) reaches it at 36.
    EXPECT_TRUE(shape("slope_up").get_y_at_height(fx(-24), fx(10), v));
    EXPECT_EQ(v, fx(24));
    EXPECT_TRUE(shape("slope_right").get_x_at_height(fx(-12), fx(5), v));
    EXPECT_EQ(v, fx(12));
    EXPECT_TRUE(shape("slope_left").get_x_at_height(fx(-12), fx(40), v));
    EXPECT_EQ(v, fx(36));
    // no slope along the asked axis
    v = fx(77);
    EXPECT_FALSE(shape("slope_up").get_x_at_height(fx(-24), fx(10), v));
    EXPECT_FALSE(shape("slope_left").get_y_at_height(fx(-24), fx(10), v));
    EXPECT_FALSE(shape("cube").get_y_at_height(fx(0), fx(10), v));
    EXPECT_EQ(v, fx(77));
}

// ---- footprints -----------------------------------------------------------------------------

TEST_F(BlockShapeTest, HypotenusePointsAreInsideButTouchingItIsNoCollision) {
    // collides is checked against box b, and contains against corner, a corner of b lying on or
    // past the hypotenuse. A box whose corner just touches the hypotenuse does not collide, but
    // moving that corner one unit across does. The corner point itself still counts as inside. The
    // last two rows use corners wholly in the empty half.
    const struct {
        int direction;
        kxFixedBox b;
        bool collides;
        kxFixedVector2 corner;  // b's corner nearest the solid half: on the hypotenuse or past it
        bool contains;
    } cases[] = {
        {0, box(0, 0, 24, 24), false, pt(24, 24), true},
        {0, box(0, 0, 25, 24), true, pt(25, 24), true},
        {1, box(24, 0, 40, 24), false, pt(24, 24), true},
        {1, box(23, 0, 40, 24), true, pt(23, 24), true},
        {2, box(24, 24, 40, 40), false, pt(24, 24), true},
        {2, box(23, 24, 40, 40), true, pt(23, 24), true},
        {3, box(0, 24, 24, 40), false, pt(24, 24), true},
        {3, box(0, 23, 24, 40), true, pt(24, 23), true},
        {0, box(0, 0, 10, 10), false, pt(10, 10), false},
        {2, box(40, 40, 48, 48), false, pt(40, 40), false},
    };
    for (const auto& c : cases) {
        const kxCollisionBlockBase t = triangle(c.direction);
        EXPECT_EQ(t.collides_box(c.b), c.collides) << "direction " << c.direction << " box " << c.b;
        EXPECT_EQ(t.contains_point(c.corner), c.contains) << "direction " << c.direction;
    }
    // A cube collides with a box that overlaps it by one unit, but not with one that only touches
    // its edge at 48.
    EXPECT_TRUE(shape("cube").collides_box(box(47, 47, 60, 60)));
    EXPECT_FALSE(shape("cube").collides_box(box(48, 0, 60, 60)));
    EXPECT_FALSE(shape("cube").contains_point(pt(49, 0)));
}

TEST_F(BlockShapeTest, ClassifyingBoxesAgainstTheHalves) {
    // For the whole footprint a triangle returns its own direction, the code for a box crossing
    // its hypotenuse. -1 marks a box wholly in the solid half and -2 one wholly in the empty half,
    // where touching the diagonal at one corner still counts as empty.
    for (int d = 0; d < 4; ++d) EXPECT_EQ(triangle(d).classify_box(box(0, 0, 48, 48)), d);
    EXPECT_EQ(shape("cube").classify_box(box(0, 0, 10, 10)), -1);
    const struct {
        int direction;
        kxFixedBox b;
        int type;
    } cases[] = {
        {0, box(0, 0, 10, 10), -2}, {0, box(40, 40, 48, 48), -1}, {0, box(0, 0, 24, 24), -2},
        {1, box(30, 0, 48, 10), -2}, {1, box(0, 30, 10, 48), -1}, {2, box(40, 40, 48, 48), -2},
        {2, box(0, 0, 10, 10), -1},  {3, box(0, 30, 10, 48), -2}, {3, box(30, 0, 48, 10), -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(triangle(c.direction).classify_box(c.b), c.type) << c.direction << " " << c.b;
}

// get_crops_to_area splits the part of the footprint inside an area into up to four boxes. Each
// box is typed with the same codes as classify_box, and the count is returned. An area wholly in
// the empty half gives no crops.
TEST_F(BlockShapeTest, CropsOfTheFootprintInsideAnArea) {
    struct Crop {
        kxFixedBox b;
        int type;
    };
    const struct {
        const char* name;
        kxFixedBox area;
        std::vector<Crop> crops;
    } cases[] = {
        {"triangle_0", box(-10, -10, 60, 60), {{box(0, 0, 48, 48), 0}}},
        {"triangle_2", box(0, 0, 48, 48), {{box(0, 0, 48, 48), 2}}},
        {"cube", box(10, 10, 20, 60), {{box(10, 10, 20, 48), -1}}},
        {"triangle_0", box(0, 0, 48, 24), {{box(24, 0, 48, 24), 0}}},
        {"triangle_0", box(0, 24, 48, 48), {{box(0, 24, 24, 48), 0}, {box(24, 24, 48, 48), -1}}},
        // no crossing: wholly solid or wholly empty
        {"triangle_0", box(40, 40, 48, 48), {{box(40, 40, 48, 48), -1}}},
        {"triangle_0", box(0, 0, 10, 10), {}},
        // a cell that lengthens one crop goes on to widen a later one
        {"triangle_0",
         box(12, 12, 48, 48),
         {{box(12, 12, 36, 36), 0}, {box(36, 12, 48, 48), -1}, {box(12, 36, 48, 48), -1}}},
    };
    for (const auto& c : cases) {
        kxFixedBox boxes[4];
        int types[4];
        // The arrays hold four entries, which is enough for the largest case here (three crops).
        const int n = shape(c.name).get_crops_to_area(c.area, boxes, types);
        ASSERT_EQ(n, static_cast<int>(c.crops.size())) << c.name << " " << c.area;
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(boxes[i], c.crops[i].b) << c.name << " crop " << i;
            EXPECT_EQ(types[i], c.crops[i].type) << c.name << " crop " << i;
        }
    }
}

// When the box's centre lies over the empty side, the nearest top point is an end of the diagonal.
// When it lies inside the solid side, the point is the centre itself. Otherwise the point is held
// in the footprint. A box missing the solid half returns false.
TEST_F(BlockShapeTest, NearestTopPointUnderABox) {
    const struct {
        const char* name;
        kxFixedBox b;
        bool found;
        kxFixedVector2 point;
    } cases[] = {
        {"triangle_0", box(20, 0, 40, 20), true, pt(48, 0)},  // centre on the empty side: an end of the diagonal
        {"triangle_2", box(20, 20, 40, 40), true, pt(0, 48)},
        {"triangle_0", box(30, 30, 40, 40), true, pt(35, 35)},  // centre inside
        {"cube", box(40, 40, 60, 60), true, pt(48, 48)},        // centre held in the box
        {"triangle_0", box(40, 40, 60, 60), true, pt(48, 48)},
        {"triangle_0", box(0, 0, 20, 20), false, pt(-1, -1)},  // misses the solid half
        {"cube", box(48, 0, 60, 10), false, pt(-1, -1)},
    };
    for (const auto& c : cases) {
        // out is preset to (-1, -1) so that rows which return false also prove it was not written.
        kxFixedVector2 out = pt(-1, -1);
        EXPECT_EQ(shape(c.name).get_nearest_top_point(c.b, out), c.found) << c.name << " " << c.b;
        EXPECT_EQ(out, c.point) << c.name << " " << c.b;
    }
    kxFixedVector2 out;
    EXPECT_TRUE(triangle(1).get_nearest_top_point(box(20, 0, 40, 30), out));
    EXPECT_EQ(out, pt(0, 0));
    EXPECT_TRUE(triangle(3).get_nearest_top_point(box(0, 20, 30, 40), out));
    EXPECT_EQ(out, pt(48, 48));
}

// Side 0 faces +x, 1 faces +y, 2 faces -x and 3 faces -y, as the four cube neighbours show. A
// neighbour a tile lower shares nothing. Two halves of one square share both of their sides along
// the diagonal, listed with the first shape's side numbers.
TEST_F(BlockShapeTest, SharedSidesOfPlacedShapes) {
    const kxFixedVector3 here(0, 0, 0);
    const struct {
        const char* a;
        const char* b;
        kxFixedVector3 b_position;
        std::vector<int> sides;
    } cases[] = {
        {"cube", "cube", kxFixedVector3(48, 0, 0), {0}},
        {"cube", "cube", kxFixedVector3(-48, 0, 0), {2}},
        {"cube", "cube", kxFixedVector3(0, 48, 0), {1}},
        {"cube", "cube", kxFixedVector3(0, -48, 0), {3}},
        {"cube", "cube", kxFixedVector3(48, 0, -48), {}},
        // the ramp's high side faces the cube: its top corners are a tile higher
        {"cube", "slope_left", kxFixedVector3(48, 0, 0), {}},
        {"cube", "slope_left", kxFixedVector3(48, 0, 48), {0}},
        // a triangle only shares the sides it has
        {"triangle_0", "cube", kxFixedVector3(48, 0, 0), {0}},
        {"triangle_2", "cube", kxFixedVector3(48, 0, 0), {}},
        {"cube", "triangle_0", kxFixedVector3(48, 0, 0), {}},
        // two halves of one square
        {"triangle_0", "triangle_2", kxFixedVector3(0, 0, 0), {3, 2}},
        {"triangle_2", "triangle_0", kxFixedVector3(0, 0, 0), {0, 1}},
        {"cube", "cube", kxFixedVector3(0, 0, 0), {}},
    };
    for (const auto& c : cases) {
        // The sentinel -9 fills unused entries, so only the first n returned sides are compared.
        int sides[4] = {-9, -9, -9, -9};
        const int n = shape(c.a).get_shared_sides(here, shape(c.b), c.b_position, sides);
        EXPECT_EQ(std::vector<int>(sides, sides + n), c.sides) << c.a << " / " << c.b;
    }
    int sides[4];
    const kxCollisionBlockBase t1 = triangle(1), t3 = triangle(3);
    ASSERT_EQ(t1.get_shared_sides(here, t3, here, sides), 2);
    EXPECT_EQ(sides[0], 3);
    EXPECT_EQ(sides[1], 0);
}

TEST(kxCollisionBlockBase, SidesAndTheirAnchors) {
    EXPECT_TRUE(kxCollisionBlockBase::has_side(2, -1));
    EXPECT_TRUE(kxCollisionBlockBase::has_side(0, 3));
    EXPECT_FALSE(kxCollisionBlockBase::has_side(0, 1));
    EXPECT_FALSE(kxCollisionBlockBase::has_side(3, 0));
    int a = -1, b = -1;
    kxCollisionBlockBase::get_side_anchors(0, 1, a, b);  // the hypotenuse faces +x
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 8);
    kxCollisionBlockBase::get_side_anchors(1, 2, a, b);
    EXPECT_EQ(a, 6);
    EXPECT_EQ(b, 2);
    kxCollisionBlockBase::get_side_anchors(3, -1, a, b);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 2);
    // The out-of-range side 4 gives the same anchors (0, 2) as -1 does for direction 3.
    kxCollisionBlockBase::get_side_anchors(3, 4, a, b);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 2);
}

TEST_F(BlockShapeTest, HypotenuseAndItsMessages) {
    // triangle_0's hypotenuse at row 10 is at x 38 (48 - 10). The direction 3 copy gives 10.
    EXPECT_EQ(shape("triangle_0").get_slope(0, fx(10)), fx(38));
    EXPECT_EQ(shape("triangle_2").get_slope(1, fx(10)), fx(38));
    EXPECT_EQ(triangle(3).get_slope(0, fx(10)), fx(10));
    const struct {
        const char* name;
        int axis;
        const char* out;
    } cases[] = {
        {"cube", 0, "Error: asking slope for quad\n"},
        {"slope_left", 1, "Error: asking slope for quad\n"},
        {"triangle_0", 2, "Error kxCollisionBlockBase, get_slope, asking for wrong axis\n"},
        {"triangle_0", -1, "Error kxCollisionBlockBase, get_slope, asking for wrong axis\n"},
    };
    for (const auto& c : cases) {
        // v starts at 5 so the test can show that each error case also returns 0, not just prints.
        kxFixed v = fx(5);
        EXPECT_EQ(kxtest::capture_stdout([&] { v = shape(c.name).get_slope(c.axis, fx(10)); }), c.out);
        EXPECT_EQ(v, fx(0));
    }
}

TEST_F(BlockShapeTest, RowsAndColumnsOfTheFootprint) {
    const kxCollisionBlockBase& t0 = shape("triangle_0");
    EXPECT_EQ(t0.get_min_x_at(fx(10)), fx(38));
    EXPECT_EQ(t0.get_max_x_at(fx(10)), fx(48));
    EXPECT_EQ(t0.get_min_y_at(fx(10)), fx(38));
    EXPECT_EQ(shape("triangle_2").get_max_y_at(fx(10)), fx(38));
    EXPECT_EQ(triangle(1).get_max_x_at(fx(10)), fx(10));
    EXPECT_EQ(triangle(3).get_min_x_at(fx(10)), fx(10));
    // extents are held in the box on the box's own side only
    EXPECT_EQ(t0.get_near_extent(0, fx(10)), fx(38));
    EXPECT_EQ(t0.get_near_extent(0, fx(-20)), fx(68));
    EXPECT_EQ(t0.get_near_extent(0, fx(60)), fx(0));
    EXPECT_EQ(shape("triangle_2").get_far_extent(1, fx(-20)), fx(48));
    EXPECT_TRUE(t0.is_before_near_extent(0, pt(38, 10)));
    EXPECT_FALSE(t0.is_before_near_extent(0, pt(39, 10)));
    EXPECT_TRUE(t0.is_beyond_far_extent(1, pt(10, 48)));
    EXPECT_FALSE(t0.is_beyond_far_extent(1, pt(10, 47)));
}

// ---- drawing --------------------------------------------------------------------------------

kxBatcherData definition(int primitive) {
    kxBatcherData d;
    d.name = "shapes";
    d.primitive = primitive;
    d.init_count = 64;
    return d;
}

TEST_F(BlockShapeTest, DrawnFacesAndTheirColours) {
    const kxColor side(200, 200, 200, 255);
    const kxVector3 at(100.0f, 200.0f, 48.0f);
    kxRenderer3d projector;
    projector.create_quads(16);
    // With true, slope_left gives four side quads in one colour, then a yellow top and a red
    // bottom.
    shape("slope_left").add_to_renderer3d(at, projector, true);
    const auto& raws = projector.get_raws();
    ASSERT_EQ(raws.get_count(), 6);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(raws[i].color, side);
    EXPECT_EQ(raws[4].color, kxColor::yellow);
    EXPECT_EQ(raws[5].color, kxColor::red);
    // the top follows the corners: corner 0 at the position, a tile higher
    EXPECT_EQ(raws[4].c[0], kxVector3(100.0f, 200.0f, 0.0f));
    for (int k = 0; k < 4; ++k) EXPECT_EQ(raws[5].c[k].z, 96.0f);

    kxRenderer3d plain;
    plain.create_quads(16);
    // Without the flag, triangle_0 gives two triangles and three side quads. Exactly one of the
    // side quads has an end differing on both x and y, which is the face along the hypotenuse.
    shape("triangle_0").add_to_renderer3d(at, plain, false);
    const auto& t = plain.get_raws();
    ASSERT_EQ(t.get_count(), 5);
    EXPECT_EQ(t[0].color, kxColor::blue);
    EXPECT_EQ(t[1].color, kxColor::green);
    EXPECT_EQ(t[0].c[3], t[0].c[2]);  // triangles, stored as quads with a repeated corner
    EXPECT_EQ(t[1].c[3], t[1].c[2]);
    int hypotenuse_faces = 0;
    for (int i = 2; i < 5; ++i) {
        EXPECT_EQ(t[i].color, kxColor::grey);
        EXPECT_NE(t[i].c[3], t[i].c[2]);
        if (t[i].c[0].x != t[i].c[3].x && t[i].c[0].y != t[i].c[3].y) ++hypotenuse_faces;
    }
    EXPECT_EQ(hypotenuse_faces, 1);

    kxSimpleBatcher3d lit;
    lit.set_data(definition(PRIMITIVE_TRIANGLE));
    shape("cube").add_to_lit_batcher3d(at, lit, true);
    // Each quad becomes two triangles of three vertices, so six faces need 36 vertices.
    EXPECT_EQ(lit.get_count(), 36);  // six quads
    lit.clear();
    shape("thin_triangle_2").add_to_lit_batcher3d(at, lit, false);
    // Two triangles need 6 vertices and three side quads need 18. The bottom triangle is drawn 6
    // below the position z 48, at 54.
    EXPECT_EQ(lit.get_count(), 2 * 3 + 3 * 6);
    EXPECT_EQ(lit.get_vertices()[3].position.z, 54.0f);  // the bottom triangle at the thin depth

    kxSimpleBatcher lines;
    lines.set_data(definition(PRIMITIVE_LINE));
    lines.set_view(kxRect(0.0f, 0.0f, 1000.0f, 1000.0f));
    shape("cube").add_outline(at, lines);
    // Each line takes two vertices, so the cube's 24 edge lines give 48 vertices, all green.
    EXPECT_EQ(lines.get_count(), 2 * (4 * 4 + 4 + 4));
    for (int i = 0; i < lines.get_count(); ++i) EXPECT_EQ(lines.get_vertices()[i].color, kxColor::green);
    lines.clear();
    shape("triangle_2").add_outline(at, lines);
    EXPECT_EQ(lines.get_count(), 2 * (3 * 4 + 3 + 3));
}

// The sample rooms' blocks as the collision view draws them: a few blocks at a time (the
// counts the search once left to comparing every pair) and whole rooms.
TEST(kxCollisionBlockBase, TheSampleRoomsBlocksHideTheFacesThePairwiseSearchHides) {
    kxCollisionBlockBases bases;
    bases.create_bases(48);
    int hidden = 0, small_sets = 0;
    for (const std::string& room : kxtest::sample_block_rooms()) {
        std::unique_ptr<kxCollisionBlockContainer> blocks(new kxCollisionBlockContainer);
        blocks->set_shapes(&bases);
        blocks->set_tile_size(48);
        ASSERT_TRUE(kxtest::load_sample_blocks(*blocks, room)) << room;
        std::vector<const kxCollisionBlock*> pool;
        for (const kxCollisionBlock& b : blocks->get_block_pool()) pool.push_back(&b);
        // faces_of draws a run of blocks into a fresh projector with room for 12 quads per block
        // and copies out the faces it holds. Its loop stops at the pool's end, so the last,
        // shorter window of each size is still drawn.
        const auto faces_of = [&](size_t first, size_t count) {
            kxRenderer3d projector;
            projector.create_quads(static_cast<int>(count) * 12 + 1);
            for (size_t i = first; i < first + count && i < pool.size(); ++i)
                pool[i]->get_shape()->add_to_renderer3d(pool[i]->get_position().get_vector3(), projector, false);
            const kxDataVector<kxRenderer3d::kxRenderRaw>& raws = projector.get_raws();
            return std::vector<kxRenderer3d::kxRenderRaw>(raws.begin(), raws.end());
        };
        // Windows of 2, 5, 10 and 20 blocks step through each room, and the whole room is checked
        // after them.
        for (size_t count : {2, 5, 10, 20})
            for (size_t first = 0; first < pool.size(); first += count, ++small_sets)
                hidden += kxtest::expect_same_faces_hidden(faces_of(first, count), 4, room.c_str());
        hidden += kxtest::expect_same_faces_hidden(faces_of(0, pool.size()), 4, room.c_str());
    }
    // Both lower bounds make sure the comparison was run on many sets and actually hid faces, so
    // the test cannot pass by checking nothing.
    EXPECT_GT(small_sets, 100);
    EXPECT_GT(hidden, 1000);
}

}  // namespace
