#include <gtest/gtest.h>

#include <memory>

#include "collision/kxCollisionBlock.h"
#include "collision/kxCollisionBlockBases.h"
#include "collision/kxCollisionMover.h"
#include "collision/kxCollisionMoverIsometric.h"
#include "collision/kxCollisionWorld.h"
#include "collision/kxFallingIsometric.h"

namespace {

kxFixed fx(int v) { return kxFixed::from_int(v); }
kxFixed raw(int v) { return kxFixed::from_raw(v); }

class MoverIsometric : public testing::Test {
protected:
    void SetUp() override {
        bases.create_bases(48);
        fresh();
    }
    void fresh() {
        world.reset(new kxCollisionWorld);  // far too large for the stack
        world->container.set_shapes(&bases);
        world->set_tile_size(48);
        world->gravity = fx(1);
        world->container.create_floor(kxPair(6, 6));
        mover.reset(new kxCollisionMoverIsometric);
        falling.reset(new kxFallingIsometric);
    }
    // A 20 x 20 x 20 crate whose floor's top-left corner is (x, y) and whose top is at z; its
    // bounds run from x - 20 to x + 20.
    kxCollisionIsometric* crate(int x, int y, int z, int mass = 50) {
        kxCollisionIsometric* c = world->isometrics.alloc();
        c->reset(fx(mass));
        c->iso_cube = kxFixedIsoCube(kxFixedVector3(x, y, z), kxFixedVector3(20, 20, 20));
        c->add_to_container(world->container);
        return c;
    }
    kxCollisionBody* body(int x, int y, int z) {
        kxCollisionBody* b = world->dynamic_bodies.alloc();
        b->reset();
        b->set_mass(fx(10));
        b->set_type(COLLISION_TYPE_CHARACTER);
        b->set_all_flags(COLLISION_FLAGS_DEFAULT_BODY | 4);
        b->clear_ignored();
        b->set_step_threshold(fx(8));
        b->cube = kxFixedCube(kxFixedVector3(x, y, z - 30), kxFixedVector3(x + 14, y + 14, z));
        return b;
    }
    void move(kxCollisionIsometric* c, int dx, int dy, int dz) {
        mover->init(c, world.get(), kxFixedVector3(dx, dy, dz));
        mover->move();
    }

    kxCollisionBlockBases bases;
    std::unique_ptr<kxCollisionWorld> world;
    std::unique_ptr<kxCollisionMoverIsometric> mover;
    std::unique_ptr<kxFallingIsometric> falling;
};

TEST_F(MoverIsometric, AFallingCrateLandsOnTheFloorAndStays) {
    kxCollisionIsometric* c = crate(80, 60, -60);
    falling->init(c, world.get(), fx(1));
    int landed_at = -1;
    for (int i = 0; i < 20 && landed_at < 0; ++i) {
        falling->update();
        if (falling->has_landed()) landed_at = i;
    }
    ASSERT_GE(landed_at, 0);
    EXPECT_EQ(c->iso_cube.get_bottom_z(), fx(0));
    ASSERT_NE(c->get_carrier(), nullptr);
    EXPECT_TRUE(c->get_carrier()->is_block());
    EXPECT_EQ(falling->get_velocity(), kxFixedVector3::zero);
    falling->update();  // landed: nothing moves
    EXPECT_EQ(c->iso_cube.get_bottom_z(), fx(0));
    EXPECT_EQ(falling->get_velocity(), kxFixedVector3::zero);
}

TEST_F(MoverIsometric, ARaisedBlockStopsTheCrate) {
    world->container.add_block(kxIntVector3(3, 1, -1), BLOCK_SHAPE_CUBE);
    kxCollisionIsometric* c = crate(80, 60, -20);
    c->set_carrier(world->container.find_block(kxIntVector3(1, 1, 0)));
    move(c, 60, 0, 0);
    EXPECT_EQ(c->iso_cube.get_bounds().bottom_right.x, fx(144));  // flush with the block
    EXPECT_EQ(c->iso_cube.get_bottom_z(), fx(0));
    EXPECT_EQ(mover->get_displacement().x, fx(0));
}

TEST_F(MoverIsometric, ACrateLandsOnAnotherAndCarriesItsRider) {
    kxCollisionIsometric* lower = crate(80, 60, -20);
    lower->set_carrier(world->container.find_block(kxIntVector3(1, 1, 0)));
    kxCollisionIsometric* upper = crate(80, 60, -70);
    move(upper, 0, 0, 40);
    EXPECT_TRUE(mover->has_landed());
    EXPECT_EQ(upper->get_carrier(), lower);
    EXPECT_EQ(upper->iso_cube.get_bottom_z(), fx(-20));

    kxCollisionBody* rider = body(75, 62, -20);
    rider->set_carrier(lower);
    upper->detach_from_carrier();
    upper->iso_cube.top_left.z = fx(-120);  // out of the way
    upper->add_to_container(world->container);
    move(lower, 10, 0, 0);
    EXPECT_EQ(lower->iso_cube.top_left.x, fx(90));
    EXPECT_EQ(rider->cube.top_left.x, fx(85));
    EXPECT_EQ(rider->cube.bottom_right.z, fx(-20));
    EXPECT_EQ(rider->get_carrier(), lower);
}

TEST_F(MoverIsometric, WaterFloatsALightCrate) {
    world->container.add_volume(1, kxFixedCube(kxFixedVector3(0, 0, -200), kxFixedVector3(288, 288, 0)), fx(1),
                                raw(900));
    kxCollisionIsometric* c = crate(80, 60, -20);
    c->set_carrier(world->container.find_block(kxIntVector3(1, 1, 0)));
    falling->init(c, world.get(), raw(500));
    c->detach_from_carrier();
    falling->update();
    EXPECT_TRUE(falling->entered_water());
    EXPECT_TRUE(falling->is_airborne());
    for (int i = 0; i < 5; ++i) falling->update();
    EXPECT_LT(c->iso_cube.get_bottom_z(), fx(0));  // risen off the bed
}

TEST_F(MoverIsometric, ABodyPushesACrate) {
    struct Case {
        const char* name;
        int body_x, body_y, dx, dy;
        int crate_x, crate_y;  // the crate's corner afterwards (it starts at 100, 60)
        int body_x_after;
        bool slid;
    };
    const Case cases[] = {
        // 16 to the slanted left side, then half of the remaining 14 (equal masses)
        {"along x by the mass share", 50, 66, 30, 0, 107, 60, 73, false},
        // 6 to the straight top edge, then 14 x 0.707 x 1/2 = 4.95 rounded to 5, and as much along -x
        {"along y at the straight edge, then along x", 103, 40, 0, 20, 95, 65, 98, false},
        // the body meets the right slanted side: it slides and pushes nothing
        {"along y at the slanted side", 105, 85, 0, -20, 100, 60, 0, true},
    };
    for (const Case& c : cases) {
        fresh();
        kxCollisionIsometric* box = crate(100, 60, -20, 10);
        box->set_carrier(world->container.find_block(kxIntVector3(2, 1, 0)));
        kxCollisionBody* b = body(c.body_x, c.body_y, 0);
        b->set_carrier(world->container.find_block(kxIntVector3((c.body_x + 7) / 48, (c.body_y + 7) / 48, 0)));
        std::unique_ptr<kxCollisionMover> m(new kxCollisionMover);
        m->init(b, world.get(), kxFixedVector3(c.dx, c.dy, 0));
        m->move();
        EXPECT_EQ(box->iso_cube.top_left, kxFixedVector3(c.crate_x, c.crate_y, -20)) << c.name;
        EXPECT_EQ(m->has_pushed(), !c.slid) << c.name;
        EXPECT_EQ(m->has_slid(), c.slid) << c.name;
        EXPECT_EQ(box->iso_cube.get_bottom_z(), fx(0)) << c.name;
        if (!c.slid) {
            EXPECT_EQ(b->cube.top_left.x, fx(c.body_x_after)) << c.name;
        }
    }
}

TEST_F(MoverIsometric, ABodyClimbsAStairObjectWithinItsStepThreshold) {
    struct Case {
        int stair_height;
        bool climbs;
        int bottom_z;
    };
    // the body (step threshold 8) meets the stair's slanted side after 16 of its 30
    const Case cases[] = {{6, true, -6}, {8, true, -8}, {12, false, 0}};
    for (const Case& c : cases) {
        fresh();
        kxCollisionIsometric* stair = world->isometrics.alloc();
        stair->reset(fx(0));
        stair->step = true;
        stair->iso_cube = kxFixedIsoCube(kxFixedVector3(100, 60, -c.stair_height), kxFixedVector3(20, 20, c.stair_height));
        stair->add_to_container(world->container);
        kxCollisionBody* b = body(50, 66, 0);
        b->set_carrier(world->container.find_block(kxIntVector3(1, 1, 0)));
        std::unique_ptr<kxCollisionMover> m(new kxCollisionMover);
        m->init(b, world.get(), kxFixedVector3(30, 0, 0));
        m->move();
        EXPECT_EQ(m->has_stepped(), c.climbs) << c.stair_height;
        EXPECT_EQ(b->cube.bottom_right.z, fx(c.bottom_z)) << c.stair_height;
        if (c.climbs) {
            // the rise is paid out of the walk: 30 - 16 - height more along x
            EXPECT_EQ(b->cube.top_left.x, fx(50 + 30 - c.stair_height)) << c.stair_height;
        } else {
            EXPECT_TRUE(m->has_slid()) << c.stair_height;  // around it, never into it
            EXPECT_FALSE(stair->iso_cube.collides_cube(b->cube)) << c.stair_height;
        }
    }
}

}  // namespace
