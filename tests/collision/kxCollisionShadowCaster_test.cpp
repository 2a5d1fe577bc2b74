/*
 * Drives a shadow caster over a small tile world and checks what it leaves in the world's shadow
 * polygon list, in receivers and in a 3-D batcher. The fixture builds the world, points the caster
 * at that world and at a sprite, and gives the caster an unbounded plan area and a default cube.
 * Each test then places "cube" blocks or objects, changes caster fields, calls cast and reads the
 * polygons back. The last tests call the free shadow polygon functions and a receiver's polygon
 * list directly.
 */
#include <gtest/gtest.h>

#include <memory>

#include "collision/kxCollisionShadowCaster.h"
#include "collision/kxCollisionShadowReceiver.h"
#include "collision/kxCollisionWorld.h"
#include "render/kxBatcherData.h"
#include "render/kxSimpleBatcher3d.h"
#include "render/kxSpriteData.h"
#include "support/kxFixedShorthands.h"
#include "support/kxTileWorld.h"

using namespace kxtest::fixed;

namespace {

class Casting : public testing::Test {
protected:
    // Every test starts from this state: an area from kxFixed::min to kxFixed::max, so no plan
    // limit applies, and a cube 32 units square in plan over x and y 8..40, with z from -40 to -8.
    void SetUp() override {
        kxtest::make_tile_world(bases, world);
        caster.init();
        caster.world = world.get();
        caster.sprite = &sprite;
        caster.area = kxFixedBox(kxFixedVector2(kxFixed::min, kxFixed::min), kxFixedVector2(kxFixed::max, kxFixed::max));
        caster.cube = kxFixedCube(v3(8, 8, -40), v3(40, 40, -8));
    }
    // Places a block of the kind named "cube" at a cell and returns it so a test can attach a
    // receiver; the expected numbers below match cells 48 units across, e.g. block (0,0,0) ending
    // at y 48.
    kxCollisionBlock* add(int x, int y, int z) { return world->container.add_block_by_name(kxIntVector3(x, y, z), "cube"); }
    // Sum of the polygons' plan areas (all are axis-aligned quads here).
    kxFixed plan_area() const {
        // Takes points[0] and points[2] as opposite corners, so two 32 x 40 quads sum to 2 x 1280
        // = 2560, the same as one 32 x 80 quad.
        kxFixed sum;
        sum.set_zero();
        for (int i = 0; i < world->get_shadow_polygon_count(); ++i) {
            const kxCollisionShadowPolygon& p = world->get_shadow_polygon(i);
            sum += (p.points[2].x - p.points[0].x) * (p.points[2].y - p.points[0].y);
        }
        return sum;
    }

    // Filled by make_tile_world together with world, which the fixture owns and frees with itself.
    kxCollisionBlockBases bases;
    std::unique_ptr<kxCollisionWorld> world;
    kxCollisionShadowCaster caster;
    // Tests compare each polygon's sprite pointer against this member's address.
    kxSpriteData sprite;
};

// One block with a receiver under the default cube gives one quad on the block's top at z 0,
// covering the cube's plan and the full 0..1 texture range.
TEST_F(Casting, OneFlatCubeGivesOneQuadOverTheWholeSprite) {
    kxCollisionShadowReceiver receiver;
    add(0, 0, 0)->set_shadow_receiver(&receiver);
    caster.cast();
    ASSERT_EQ(world->get_shadow_polygon_count(), 1);
    const kxCollisionShadowPolygon& p = world->get_shadow_polygon(0);
    ASSERT_EQ(p.count, 4);
    // Corner order read from the uvs: (0,0), (0,1), (1,1), (1,0); points[0] is the low x, low y
    // corner and points[2] the high one, as the x 8 and y 40 checks show.
    const int uv[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(p.uvs[i].x, fx(uv[i][0])) << i;
        EXPECT_EQ(p.uvs[i].y, fx(uv[i][1])) << i;
        EXPECT_EQ(p.points[i].z, fx(0));
    }
    EXPECT_EQ(p.points[0].x, fx(8));
    EXPECT_EQ(p.points[2].y, fx(40));
    EXPECT_EQ(p.sprite, &sprite);
    // The receiver takes the polygon because the caster has a sprite; the nullptr case below shows
    // the opposite.
    EXPECT_EQ(receiver.get_polygon_count(), 1);
}

TEST_F(Casting, TwoCubesOfOneRowJoinOnlyWithTheJoinFlag) {
    add(0, 0, 0);
    add(0, 1, 0);
    // Stretching the cube to y 88 reaches into block (0,1,0), so the shadow falls on two blocks.
    caster.cube = kxFixedCube(v3(8, 8, -40), v3(40, 88, -8));
    caster.cast();
    ASSERT_EQ(world->get_shadow_polygon_count(), 1);
    EXPECT_EQ(world->get_shadow_polygon(0).points[0].y, fx(8));
    EXPECT_EQ(world->get_shadow_polygon(0).points[1].y, fx(88));
    // Cleared so that the count of 2 that follows covers only the unjoined cast.
    world->clear_shadow_polygons();
    caster.join = 0;
    caster.cast();
    EXPECT_EQ(world->get_shadow_polygon_count(), 2);
    // The two unjoined quads together still cover 32 x 80.
    EXPECT_EQ(plan_area(), fx(32 * 80));
}

// A body with COLLISION_FLAG_SHADOW_CLEAR stands on the block over x and y 16..24 with its top at
// z -16, and the caster sits above it at z -60..-30.
TEST_F(Casting, ABodyOnTheBlockHidesItsFootprint) {
    add(0, 0, 0);
    kxCollisionBody* body = world->static_bodies.alloc();
    *body = kxCollisionBody();
    body->set_cube(kxFixedCube(v3(16, 16, -16), v3(24, 24, 0)));
    body->set_flags(COLLISION_FLAG_SHADOW_CLEAR);
    body->add_to_container(world->container);
    caster.cube = kxFixedCube(v3(8, 8, -60), v3(40, 40, -30));  // above the body's top
    caster.cast();
    int on_block = 0;
    kxFixed block_area;
    block_area.set_zero();
    for (int i = 0; i < world->get_shadow_polygon_count(); ++i) {
        const kxCollisionShadowPolygon& p = world->get_shadow_polygon(i);
        // Polygons on the body itself lie at its top, z -16.
        if (p.receiver == body) {
            EXPECT_EQ(p.points[0].z, fx(-16));
            continue;
        }
        ++on_block;
        block_area += (p.points[2].x - p.points[0].x) * (p.points[2].y - p.points[0].y);
    }
    // A 32 x 32 square with the 8 x 8 footprint removed cannot be one rectangle, hence at least
    // two pieces, and their areas must add up to 1024 - 64 = 960.
    EXPECT_GE(on_block, 2);
    EXPECT_EQ(block_area, fx(32 * 32 - 8 * 8));
}

// Raw 500 is the half unit named below: the cube starts at 47.5, so only 0.5 x 0.5 of it lies over
// the block, which ends at 48.
TEST_F(Casting, SliversEmptyBoxesAndMissingSprites) {
    kxCollisionShadowReceiver receiver;
    add(0, 0, 0)->set_shadow_receiver(&receiver);
    // A part of 0.5 x 0.5 units is never shaded.
    caster.cube = kxFixedCube(kxFixedVector3(fx(47) + kxFixed::from_raw(500), fx(47) + kxFixed::from_raw(500), fx(-4)),
                              v3(50, 50, -1));
    caster.cast();
    EXPECT_EQ(world->get_shadow_polygon_count(), 0);
    // A caster box of no width casts nothing.
    caster.cube = kxFixedCube(v3(8, 8, -40), v3(8, 40, -8));
    caster.cast();
    EXPECT_EQ(world->get_shadow_polygon_count(), 0);
    // Without a sprite the world's list still fills, the receivers get nothing.
    caster.cube = kxFixedCube(v3(8, 8, -40), v3(40, 40, -8));
    caster.sprite = nullptr;
    caster.cast();
    EXPECT_EQ(world->get_shadow_polygon_count(), 1);
    EXPECT_EQ(receiver.get_polygon_count(), 0);
    // A full list of the frame: neither variant adds or hands on anything.
    caster.sprite = &sprite;
    // add_shadow_polygon is called until it fails, leaving the list at MAX_SHADOW_POLYGONS.
    while (world->add_shadow_polygon()) {
    }
    for (unsigned char iso : {0, 1}) {
        caster.isometric = iso;
        caster.cast();
        EXPECT_EQ(world->get_shadow_polygon_count(), static_cast<int>(kxCollisionWorld::MAX_SHADOW_POLYGONS));
        EXPECT_EQ(receiver.get_polygon_count(), 0);
    }
    // After the list is emptied the same receiver takes a polygon again, so its count of 0 above
    // came from the full list and not from the receiver.
    world->clear_shadow_polygons();
    caster.cast();
    EXPECT_EQ(receiver.get_polygon_count(), 1);
}

// With isometric set, the block without a receiver gets no polygon, and the remaining polygon
// stops at y 48, the end of block (0,0,0), instead of running on to 88 as the joined quad does.
TEST_F(Casting, TheIsometricVariantOutputsOnlyPolygonsWithAReceiver) {
    kxCollisionShadowReceiver receiver;
    add(0, 0, 0)->set_shadow_receiver(&receiver);
    add(0, 1, 0);  // no receiver: its polygon is not output
    caster.isometric = 1;
    caster.cube = kxFixedCube(v3(8, 8, -40), v3(40, 88, -8));
    caster.cast();
    ASSERT_EQ(world->get_shadow_polygon_count(), 1);  // no joining either
    EXPECT_EQ(world->get_shadow_polygon(0).points[1].y, fx(48));
    EXPECT_EQ(receiver.get_polygon_count(), 1);
}

// The iso object spans both blocks along x; with SHADOW_CLEAR it gets exactly one four-point
// polygon of its own, all at its top z of -10.
TEST_F(Casting, AnIsometricTopBecomesOneOutline) {
    add(0, 0, 0);
    add(1, 0, 0);
    kxCollisionIsometric* iso = world->isometrics.alloc();
    *iso = kxCollisionIsometric();
    iso->iso_cube = kxFixedIsoCube(v3(40, 10, -10), v3(30, 10, 10));  // middle, left and right pieces
    iso->set_flags(COLLISION_FLAG_SHADOW_CLEAR);
    iso->add_to_container(world->container);
    caster.cube = kxFixedCube(v3(0, 0, -60), v3(96, 48, -40));
    caster.cast();
    int on_iso = 0;
    for (int i = 0; i < world->get_shadow_polygon_count(); ++i) {
        const kxCollisionShadowPolygon& p = world->get_shadow_polygon(i);
        if (p.receiver != iso) continue;
        ++on_iso;
        EXPECT_EQ(p.count, 4);
        for (int k = 0; k < p.count; ++k) EXPECT_EQ(p.points[k].z, fx(-10));
    }
    EXPECT_EQ(on_iso, 1);
}

// A polygon from an outline, and what a receiver and the 3-D view take of it.
TEST(ShadowPolygon, PointsVerticesBoundsAndLitDrawing) {
    kxCollisionShadowPolygon p;
    kxSpriteData sprite;
    sprite.uvs[0] = kxTexCoord(1000, 2000);  // top-left
    sprite.uvs[1] = kxTexCoord(1000, 4000);  // bottom-left
    sprite.uvs[3] = kxTexCoord(3000, 2000);  // top-right
    kxCollisionObject receiver;
    const kxFixedBox caster(kxFixedVector2(fx(0), fx(0)), kxFixedVector2(fx(40), fx(20)));
    const kxFixedVector2 pts[6] = {{fx(0), fx(0)}, {fx(20), fx(20)}, {fx(40), fx(10)}, {fx(10), fx(5)},
                                   {fx(1), fx(1)}, {fx(2), fx(2)}};
    shadow_polygon_set_from_points(p, caster, fx(-10), pts, 6, &receiver, &sprite);
    ASSERT_EQ(p.count, 4);  // a receiver draws at most four
    EXPECT_EQ(p.receiver, &receiver);
    EXPECT_EQ(p.points[1], v3(20, 20, -10));
    EXPECT_EQ(p.uvs[1], kxFixedVector2(kxFixed::from_raw(500), fx(1)));
    p.color = kxColor(1, 2, 3, 4);

    kxCollisionShadowVertices v;
    shadow_polygon_get_vertices(p, v);
    ASSERT_EQ(v.count, 4);
    EXPECT_EQ(v.color, kxColor(1, 2, 3, 4));
    // For vertex 1, y + z = 20 - 10 = 10, and its depth is the z of -10.
    EXPECT_FLOAT_EQ(v.positions[1].x, 20.0f);
    EXPECT_FLOAT_EQ(v.positions[1].y, 10.0f);  // y + z
    EXPECT_FLOAT_EQ(v.depths[1], -10.0f);
    EXPECT_FLOAT_EQ(v.ones[3], 1.0f);
    // Texture coordinates are interpolated from sprite corners 0, 1 and 3: u = 1000 + 0.5 x (3000
    // - 1000) = 2000, v = 2000 + 1 x (4000 - 2000) = 4000.
    EXPECT_EQ(v.uvs[0].u, 1000);
    EXPECT_EQ(v.uvs[0].v, 2000);
    EXPECT_EQ(v.uvs[1].u, 2000);  // half way along the top edge
    EXPECT_EQ(v.uvs[1].v, 4000);  // the bottom edge

    // Bounds cover the kept points (0,0), (20,20), (40,10) and (10,5) at z -10; the projected box
    // uses y + z, so y 0..20 becomes -10..10.
    EXPECT_EQ(shadow_polygon_get_bounds(p), kxFixedCube(v3(0, 0, -10), v3(40, 20, -10)));
    EXPECT_EQ(shadow_polygon_get_projected_bounds(p),
              kxFixedBox(kxFixedVector2(fx(0), fx(-10)), kxFixedVector2(fx(40), fx(10))));

    kxSimpleBatcher3d batcher;
    kxBatcherData data;
    data.vertex_type = VERTEX_SIMPLE_3D;
    data.primitive = PRIMITIVE_TRIANGLE;
    data.init_count = 16;
    batcher.set_data(data);
    // Drawing emits triangles: 4 points give 6 vertices, 3 points add 3 more and a count of 0 adds
    // nothing. The vertices are black, at depth -11, one unit below the polygon's -10.
    shadow_polygon_draw_lit(p, batcher);
    ASSERT_EQ(batcher.get_count(), 6);  // a quad as two triangles
    EXPECT_FLOAT_EQ(batcher.get_vertices()[0].position.z, -11.0f);
    EXPECT_EQ(batcher.get_vertices()[0].color, kxColor::black);
    p.count = 3;
    shadow_polygon_draw_lit(p, batcher);
    EXPECT_EQ(batcher.get_count(), 9);
    p.count = 0;
    shadow_polygon_draw_lit(p, batcher);
    EXPECT_EQ(batcher.get_count(), 9);
}

// The same polygon added 50 times is counted each time up to 48, the two beyond that are dropped,
// and clear_polygons brings the count back to 0.
TEST(ShadowReceiver, HoldsAtMost48) {
    kxCollisionShadowReceiver r;
    kxCollisionShadowPolygon p;
    for (int i = 0; i < 50; ++i) r.add_polygon(&p);
    EXPECT_EQ(r.get_polygon_count(), 48);
    r.clear_polygons();
    EXPECT_EQ(r.get_polygon_count(), 0);
}

}  // namespace
