/*
 * Checks kxCollisionWorld: clearing its pools, tile positions derived from the tile size, the
 * heavy-body query over dynamic bodies, and lit drawing with shadow polygons. The fixture gives
 * each test a world whose block container uses 64-unit bases and a tile size of 64. dynamic() adds
 * a 10-unit body at the origin with the given mass, type and flags.
 */
#include <gtest/gtest.h>

#include <memory>

#include "collision/kxCollisionWorld.h"
#include "render/kxBatcherData.h"
#include "render/kxSimpleBatcher3d.h"
#include "support/kxFixedShorthands.h"

using namespace kxtest::fixed;

namespace {

class World : public testing::Test {
protected:
    void SetUp() override {
        bases.create_bases(64);
        world.reset(new kxCollisionWorld);  // far too large for the stack
        world->container.set_shapes(&bases);
        world->set_tile_size(64);
    }
    kxCollisionBody* dynamic(int mass, int type, int flags) {
        kxCollisionBody* b = world->dynamic_bodies.alloc();
        b->reset();
        b->set_mass(fx(mass));
        b->set_type(type);
        b->set_all_flags(flags);
        b->clear_ignored();
        b->cube = kxFixedCube(kxFixedVector3(0, 0, -10), kxFixedVector3(10, 10, 0));
        return b;
    }
    kxCollisionBlockBases bases;
    std::unique_ptr<kxCollisionWorld> world;
};

TEST_F(World, ClearHandsOutTheFirstElementAgain) {
    EXPECT_EQ(world->get_tile_size(), fx(64));
    // The volume pool starts filled: entries 0 and 511 already hold density 1 and drag 0.9 before
    // any volume is added.
    EXPECT_EQ(world->container.get_volume_pool().get_at_index(0)->density, fx(1));
    EXPECT_EQ(world->container.get_volume_pool().get_at_index(511)->drag, kxFixed::from_raw(900));
    kxCollisionBody* first = world->static_bodies.alloc();
    world->static_bodies.alloc();
    world->isometrics.alloc();
    world->container.add_block(kxIntVector3(0, 0, 0), BLOCK_SHAPE_CUBE);
    world->add_shadow_polygon();
    // After clear, allocation starts again at the first slot, so the same pointer comes back.
    world->clear();
    EXPECT_EQ(world->static_bodies.get_count(), 0);
    EXPECT_EQ(world->container.get_block_count(), 0);
    EXPECT_EQ(world->get_shadow_polygon_count(), 0);
    EXPECT_EQ(world->static_bodies.alloc(), first);
    EXPECT_EQ(world->isometrics.alloc(), world->isometrics.get_at_index(0));
}

TEST_F(World, TileGeometry) {
    // x and y are half a tile into the cell, and z is (z + 1) times the tile size, so cell 0 gives
    // 64 and cell -2 gives -64.
    EXPECT_EQ(world->get_tile_center(0, 0, 0), kxFixedVector3(32, 32, 64));  // on the bottom face
    EXPECT_EQ(world->get_tile_center(1, -1, -2), kxFixedVector3(96, -32, -64));
    EXPECT_EQ(world->get_tile_cube(kxIntVector3(1, 0, 0), 8, 0), kxFixedVector3(128, 64, 0));
    world->set_tile_size(45);
    EXPECT_EQ(world->get_tile_center(0, 0, 0), kxFixedVector3(22, 22, 45));  // halving truncates
}

TEST_F(World, HeavyBodies) {
    // Every body from dynamic() sits at 0..10, inside here; only the walker is moved out. Each
    // case leaves its body in the list, so later checks must still pass over the earlier ones.
    kxCollisionBody* walker = dynamic(10, 2, 151);
    walker->cube = kxFixedCube(kxFixedVector3(100, 100, -10), kxFixedVector3(110, 110, 0));  // elsewhere
    const kxFixedCube here(kxFixedVector3(0, 0, -20), kxFixedVector3(20, 20, 0));
    kxCollisionBody* still = dynamic(0, 2, 151);
    EXPECT_FALSE(world->has_heavy_body_in(here, walker));  // mass 0 is passed over
    kxCollisionBody* light = dynamic(1, 2, 151);
    EXPECT_FALSE(world->has_heavy_body_in(here, walker));  // 10 / 1 is not below 8
    kxCollisionBody* ghost = dynamic(2, 2, 0);
    EXPECT_FALSE(world->has_heavy_body_in(here, walker));  // can_collide refuses it
    ghost->set_all_flags(151);
    EXPECT_TRUE(world->has_heavy_body_in(here, walker));  // 10 / 2 < 8
    walker->add_ignored(ghost);
    // A body in the walker's ignore list is passed over even when heavy enough.
    EXPECT_FALSE(world->has_heavy_body_in(here, walker));
    (void)still;
    (void)light;
}

TEST_F(World, DrawLitEmptiesTheShadowPolygons) {
    kxBatcherData d;
    d.name = "lit";
    d.primitive = PRIMITIVE_TRIANGLE;
    d.init_count = 1024;
    kxSimpleBatcher3d batcher;
    batcher.set_data(d);
    // A 2 x 1 floor and one square polygon: drawn without blocks, the square gives two triangles
    // of 3 vertices, and drawing empties the polygon list.
    world->container.create_floor(kxPair(2, 1));
    kxCollisionShadowPolygon* p = world->add_shadow_polygon();
    p->count = 4;
    p->points[1] = kxFixedVector3(10, 0, 0);
    p->points[2] = kxFixedVector3(10, 10, 0);
    p->points[3] = kxFixedVector3(0, 10, 0);
    world->draw_lit(batcher, false);
    EXPECT_EQ(batcher.get_count(), 6);  // the polygon's two triangles, no blocks
    EXPECT_EQ(world->get_shadow_polygon_count(), 0);
    batcher.clear();
    // With blocks and no polygons left, each of the two floor cubes adds five faces of two
    // triangles, 60 vertices in all.
    world->draw_lit(batcher, true);
    EXPECT_EQ(batcher.get_count(), 2 * 5 * 6);  // two cubes of five faces each, as triangles
    for (int i = 0; i < kxCollisionWorld::MAX_SHADOW_POLYGONS; ++i) ASSERT_NE(world->add_shadow_polygon(), nullptr);
    EXPECT_EQ(world->add_shadow_polygon(), nullptr);  // dropped without a word
}

}  // namespace
