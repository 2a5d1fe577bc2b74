/*
 * Checks kxFallingObject: the share of a body inside a volume, and how update moves a body under
 * gravity 1 through water, against a wall and onto the floor. The fixture builds a tile world with
 * a 4 x 4 floor. water() adds a volume from z top down to 0 over x and y 48..96, with density 1
 * and drag 0.9. item() places bodies whose bottom is at z + 20.
 */
#include <gtest/gtest.h>

#include <memory>

#include "collision/kxCollisionBlock.h"
#include "collision/kxCollisionBlockBases.h"
#include "collision/kxCollisionWorld.h"
#include "collision/kxFallingObject.h"
#include "support/kxFixedShorthands.h"
#include "support/kxTileWorld.h"

using namespace kxtest::fixed;

namespace {

class Falling : public testing::Test {
protected:
    void SetUp() override {
        kxtest::make_tile_world(bases, world);
        world->gravity = fx(1);
        world->container.create_floor(kxPair(4, 4));
        falling.reset(new kxFallingObject);
    }
    // A 10 x 10 x 20 body with its top at z.
    kxCollisionBody* item(int x, int y, int z, int mass = 5) {
        kxCollisionBody* b = world->dynamic_bodies.alloc();
        b->reset();
        b->set_mass(fx(mass));
        b->set_type(4);
        b->set_all_flags(COLLISION_FLAGS_DEFAULT_BODY);
        b->clear_ignored();
        b->cube = kxFixedCube(kxFixedVector3(x, y, z), kxFixedVector3(x + 10, y + 10, z + 20));
        return b;
    }
    void water(int top) {
        world->container.add_volume(1, kxFixedCube(kxFixedVector3(48, 48, top), kxFixedVector3(96, 96, 0)), fx(1),
                                    raw(900));
    }

    kxCollisionBlockBases bases;
    std::unique_ptr<kxCollisionWorld> world;
    std::unique_ptr<kxFallingObject> falling;
};

TEST(SubmergedFraction, DepthShares) {
    const kxFixedCube volume(kxFixedVector3(0, 0, 0), kxFixedVector3(10, 10, 10));
    struct Case {
        int z0, z1;
        int expected_raw;
    };
    // The fraction is overlap depth over cube depth. -10..10 overlaps 0..10 for 10 of 20, giving
    // 500; 8..12 overlaps for 2 of 4, also 500. A zero-depth cube counts as fully in at 5 and
    // fully out at -5.
    const Case cases[] = {{-10, 10, 500}, {2, 6, 1000}, {-10, -5, 0}, {5, 5, 1000}, {-5, -5, 0}, {8, 12, 500}};
    for (const Case& c : cases) {
        const kxFixedCube cube(kxFixedVector3(2, 2, c.z0), kxFixedVector3(4, 4, c.z1));
        EXPECT_EQ(kxFallingObject::get_submerged_fraction(cube, volume), raw(c.expected_raw)) << c.z0 << " " << c.z1;
    }
}

TEST_F(Falling, HalfSubmergedHalvesGravityAndDragsTheVelocity) {
    water(-200);
    kxCollisionBody* b = item(60, 60, -210);  // z -210..-190: half in the water
    falling->init(b, world.get(), fx(1), fx(1), fx(1));
    falling->set_velocity(kxFixedVector3(fx(2), fx(0), fx(0)));
    falling->update();
    EXPECT_TRUE(falling->entered_water());
    EXPECT_TRUE(falling->is_in_water());
    EXPECT_EQ(falling->get_velocity().z, raw(475));  // (0 + 1 x 0.5) x 0.95
    // 2 x 0.95 gives 1.9.
    EXPECT_EQ(falling->get_velocity().x, raw(1900));
    falling->update();
    EXPECT_FALSE(falling->entered_water());  // once per entry
}

TEST_F(Falling, ALightObjectOnTheWaterBedRises) {
    water(-200);
    // Its bottom starts at -2, two units above the floor at 0, so the first z step of 5 lands it.
    kxCollisionBody* b = item(60, 60, -22);
    falling->init(b, world.get(), fx(1), fx(1), raw(500));
    falling->set_velocity(kxFixedVector3(fx(0), fx(0), fx(5)));
    falling->update();
    EXPECT_TRUE(falling->has_landed());
    EXPECT_EQ(b->cube.bottom_right.z, fx(0));
    EXPECT_TRUE(falling->is_airborne());  // detached again at once
    EXPECT_EQ(falling->get_velocity(), kxFixedVector3::zero);
    falling->update();
    // Gravity adds to z velocity, so a negative z velocity and a bottom above 0 mean the body
    // floats up off the bed.
    EXPECT_TRUE(falling->get_velocity().z.is_negative());
    EXPECT_LT(b->cube.bottom_right.z, fx(0));
}

TEST_F(Falling, AThrownObjectHittingAWallKeepsFalling) {
    world->container.add_block(kxIntVector3(2, 1, -1), BLOCK_SHAPE_CUBE);
    world->container.add_block(kxIntVector3(2, 1, -2), BLOCK_SHAPE_CUBE);
    // The body's right face starts at 90, and a step of 10 would reach 100. It stops flush at 96
    // and loses its x velocity, while gravity keeps adding 1 to z each update.
    kxCollisionBody* b = item(80, 60, -60);
    falling->init(b, world.get(), fx(1), fx(1), fx(1));
    falling->set_velocity(kxFixedVector3(fx(10), fx(0), fx(0)));
    falling->update();
    EXPECT_TRUE(falling->hit_wall());
    EXPECT_EQ(b->cube.bottom_right.x, fx(96));
    EXPECT_EQ(falling->get_velocity().x, fx(0));
    EXPECT_EQ(falling->get_velocity().z, fx(1));
    falling->update();
    EXPECT_EQ(falling->get_velocity().z, fx(2));
}

TEST_F(Falling, ALandedObjectRests) {
    // Its bottom starts at -5, so a z step of 7 lands it on the floor. After that, three more
    // updates change neither the cube nor the zero velocity.
    kxCollisionBody* b = item(60, 60, -25);
    falling->init(b, world.get(), raw(900), fx(1), fx(1));
    falling->set_velocity(kxFixedVector3(fx(1), fx(1), fx(7)));
    falling->update();
    ASSERT_TRUE(falling->has_landed());
    EXPECT_EQ(falling->get_velocity(), kxFixedVector3::zero);
    const kxFixedCube rest = b->cube;
    for (int i = 0; i < 3; ++i) falling->update();
    EXPECT_EQ(b->cube, rest);
    EXPECT_EQ(falling->get_velocity(), kxFixedVector3::zero);
    EXPECT_FALSE(falling->is_airborne());
}

}  // namespace
