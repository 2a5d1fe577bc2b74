#include <gtest/gtest.h>

#include <memory>

#include "collision/kxCollisionBlock.h"
#include "collision/kxCollisionBlockBases.h"
#include "collision/kxCollisionRay.h"
#include "collision/kxCollisionWorld.h"
#include "support/kxFixedShorthands.h"
#include "support/kxSteepSegments.h"
#include "support/kxTileWorld.h"

using namespace kxtest::fixed;

namespace {

class Rays : public testing::Test {
protected:
    void SetUp() override {
        kxtest::make_tile_world(bases, world);
        world->container.create_floor(kxPair(6, 2));
    }
    kxCollisionBody* body(int x0, int x1) {
        kxCollisionBody* b = world->dynamic_bodies.alloc();
        b->reset();
        b->set_type(COLLISION_TYPE_CHARACTER);
        b->set_all_flags(COLLISION_FLAGS_DEFAULT_BODY);
        b->clear_ignored();
        b->cube = kxFixedCube(kxFixedVector3(x0, 10, -30), kxFixedVector3(x1, 30, 0));
        return b;
    }
    // along x at y 20, z -10
    void line(kxCollisionRay& ray, int x0, int x1) {
        ray.set_line(kxFixedVector3(x0, 20, -10), kxFixedVector3(x1, 20, -10));
        ray.cast(*world);
    }

    kxCollisionBlockBases bases;
    std::unique_ptr<kxCollisionWorld> world;
};

TEST_F(Rays, BodiesAlongTheSegment) {
    kxCollisionBody* first = body(20, 40);
    kxCollisionBody* second = body(60, 80);
    kxCollisionRay ray;
    ray.set_all_flags(COLLISION_TYPE_CHARACTER);
    line(ray, 0, 100);
    EXPECT_EQ(ray.get_hit(), first);
    EXPECT_EQ(ray.get_hit_parameter(), fx(20) / fx(100));
    EXPECT_EQ(ray.get_hit_point(), kxFixedVector3(20, 20, -10));
    // starting inside the first body: it is never reported
    line(ray, 30, 100);
    EXPECT_EQ(ray.get_hit(), second);
    // an excluded body is never hit, even the nearest
    ray.exclude(first);
    line(ray, 0, 100);
    EXPECT_EQ(ray.get_hit(), second);
    ray.clear_excluded();
    // nothing met: null and 1
    line(ray, 0, 10);
    EXPECT_EQ(ray.get_hit(), nullptr);
    EXPECT_EQ(ray.get_hit_parameter(), fx(1));
    // ending exactly on the face: t would be 1, no hit
    line(ray, 0, 20);
    EXPECT_EQ(ray.get_hit(), nullptr);
    // a body whose type the ray's flags lack
    ray.set_all_flags(4);
    line(ray, 0, 100);
    EXPECT_EQ(ray.get_hit(), nullptr);
}

TEST_F(Rays, BlocksOnlyWithTheBlockFlag) {
    world->container.add_block(kxIntVector3(1, 0, -1), BLOCK_SHAPE_CUBE);  // x 48..96, z -48..0
    kxCollisionBody* far = body(120, 140);
    kxCollisionRay ray;
    ray.set_all_flags(COLLISION_TYPE_CHARACTER | COLLISION_TYPE_BLOCK);
    line(ray, 0, 200);
    EXPECT_EQ(ray.get_hit(), world->container.find_block(kxIntVector3(1, 0, -1)));
    EXPECT_EQ(ray.get_hit_parameter(), fx(48) / fx(200));
    ray.set_all_flags(COLLISION_TYPE_CHARACTER);
    line(ray, 0, 200);
    EXPECT_EQ(ray.get_hit(), far);
    // straight down onto the floor's top; a vertical ray has no side test
    ray.set_all_flags(COLLISION_TYPE_BLOCK);
    ray.set_line(kxFixedVector3(200, 20, -100), kxFixedVector3(200, 20, 100));
    ray.cast(*world);
    EXPECT_EQ(ray.get_hit(), world->container.find_block(kxIntVector3(4, 0, 0)));
    EXPECT_EQ(ray.get_hit_point(), kxFixedVector3(200, 20, 0));
    // from a height whose parameter (100 / 197) a thousandth cannot hold: the point still on the top
    ray.set_line(kxFixedVector3(200, 20, -100), kxFixedVector3(200, 20, 97));
    ray.cast(*world);
    EXPECT_EQ(ray.get_hit_point(), kxFixedVector3(200, 20, 0));
    // up from below the floor onto its bottom face
    ray.set_line(kxFixedVector3(200, 20, 100), kxFixedVector3(200, 20, -100));
    ray.cast(*world);
    EXPECT_EQ(ray.get_hit_point(), kxFixedVector3(200, 20, 48));
}

TEST_F(Rays, IsometricObjectsNeedTheirFlag) {
    kxCollisionIsometric* iso = world->isometrics.alloc();
    iso->reset(fx(0));
    iso->iso_cube = kxFixedIsoCube(kxFixedVector3(100, 0, -40), kxFixedVector3(30, 40, 40));
    world->container.add_isometric(iso);
    kxCollisionRay ray;
    ray.set_all_flags(COLLISION_TYPE_BLOCK | COLLISION_TYPE_ISOMETRIC);
    // down onto the top face at (110, 20): inside the slanted footprint
    ray.set_line(kxFixedVector3(110, 20, -100), kxFixedVector3(110, 20, 100));
    ray.cast(*world);
    EXPECT_EQ(ray.get_hit(), iso);
    EXPECT_EQ(ray.get_hit_point().z, fx(-40));
    // along x into the left slanted side: x + y = 100 at y 20 gives x 80
    ray.set_line(kxFixedVector3(0, 20, -10), kxFixedVector3(200, 20, -10));
    ray.cast(*world);
    EXPECT_EQ(ray.get_hit(), iso);
    EXPECT_EQ(ray.get_hit_point().x, fx(80));
    ray.set_all_flags(COLLISION_TYPE_BLOCK);
    ray.cast(*world);
    EXPECT_EQ(ray.get_hit(), nullptr);
}

// Level rays, upright and steep, into the hypotenuse of a wedge at places near the origin and far
// from it: the hit where exact arithmetic puts the crossing, within 0.01. The parameter comes from
// the ray's longer axis; from x alone, a thousandth of run rounded it to 0 or past the end.
TEST_F(Rays, SteepRaysMeetABlocksSideWhereExactArithmeticSays) {
    kxCollisionRay ray;
    ray.set_all_flags(COLLISION_TYPE_BLOCK);
    for (int x : kxtest::steep_x) {
        const int cell = x / 48;
        world->container.add_block(kxIntVector3(cell, 3, -1), BLOCK_SHAPE_TRIANGLE_0);  // z -48..0
        const kxFixedBox f = world->container.find_block(kxIntVector3(cell, 3, -1))->get_bounds().get_box_xy();
        for (int dx : kxtest::steep_dx_raw) {
            SCOPED_TRACE("x " + std::to_string(x) + " dx " + std::to_string(dx));
            const kxFixedVector2 a = pt(x, 144 - 100), b(raw(x * 1000 + dx), fx(192 - 18));
            ray.set_line(kxFixedVector3(a.x, a.y, fx(-24)), kxFixedVector3(b.x, b.y, fx(-24)));
            ray.cast(*world);
            const kxtest::kxExactCrossing e = kxtest::exact_crossing(f.get_anchor_point(2), f.get_anchor_point(6), a, b);
            kxtest::expect_crossing(ray.get_hit() != nullptr, ray.get_hit_point().get_xy(), e.inclusive, e);
        }
    }
}

TEST_F(Rays, TheFirstOfferKeepsATie) {
    kxCollisionBody* a = body(20, 40);
    kxCollisionBody* b = body(20, 40);
    kxCollisionRay ray;
    ray.set_line(kxFixedVector3(0, 0, 0), kxFixedVector3(10, 0, 0));
    ray.offer_hit(a, fx(0), ray.get_point(fx(0)));
    ray.offer_hit(b, fx(0), kxFixedVector3(1, 0, 0));
    EXPECT_EQ(ray.get_hit(), a);
    EXPECT_EQ(ray.get_hit_point(), kxFixedVector3(0, 0, 0));
    ray.offer_hit(b, fx(-1), ray.get_point(fx(-1)));
    EXPECT_EQ(ray.get_hit(), a);
}

}  // namespace
