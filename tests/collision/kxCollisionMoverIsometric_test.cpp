#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "collision/kxCollisionBlock.h"
#include "collision/kxCollisionBlockBases.h"
#include "collision/kxCollisionMover.h"
#include "collision/kxCollisionMoverIsometric.h"
#include "collision/kxCollisionWorld.h"
#include "collision/kxFallingIsometric.h"
#include "support/kxFixedShorthands.h"

using namespace kxtest::fixed;

namespace {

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

TEST_F(MoverIsometric, ACratePushesWhatItMeetsAndSlidesPastWhatItCannot) {
    struct Case {
        const char* name;
        int dx, dy;
        int crate_x, crate_y;  // the moving crate's corner afterwards (it starts at 40, 60)
        int other_x, other_y;  // the other's corner (a crate) or top-left (a body) afterwards
        bool pushed, slid;
    };
    // The mover's right slanted side is 40 from the other crate's left one and 22 from the
    // body; equal masses share what is left after the contact by half.
    const Case cases[] = {
        {"a crate along x", 60, 0, 90, 60, 110, 60, true, false},
        {"a body along x", 40, 0, 71, 60, 89, 62, true, false},
        // 8 to the other's top edge, then 12 x 0.707 / 2 = 4.2 rounded to 4 along y and as
        // much along -x, which the mover follows
        {"a crate along y at its straight edge", 0, 20, 36, 72, 16, 92, true, false},
        // 6 until the two slanted sides meet: no push, the mover slides off along -x by half
        // of the 14 left, then walks the other 7 along y
        {"a crate along y at its slanted side", 0, 20, 33, 73, 56, 70, false, true},
        // 34 to the massless body, which overlaps the crate's rows by 6: the crate slips by
        // half of the 6 left, 3 along -y, then walks the other 3 along x
        {"a massless body within the slide limit", 40, 0, 77, 57, 80, 74, false, true},
        // an overlap of 14 is past the limit: stopped on x
        {"a massless body past the slide limit", 40, 0, 66, 60, 80, 66, false, true},
    };
    for (const Case& c : cases) {
        fresh();
        kxCollisionIsometric* a = crate(40, 60, -20, 10);
        a->set_carrier(world->container.find_block(kxIntVector3(0, 1, 0)));
        kxCollisionIsometric* other_crate = nullptr;
        kxCollisionBody* other_body = nullptr;
        const std::string name = c.name;
        if (name.find("crate along y at its straight") != std::string::npos) {
            other_crate = crate(20, 88, -20, 10);  // its top edge under the mover's bottom edge
        } else if (name.find("slanted") != std::string::npos) {
            other_crate = crate(56, 70, -20, 10);  // its left side 6 right of the mover's right side
        } else if (name.find("crate") != std::string::npos) {
            other_crate = crate(100, 60, -20, 10);
        } else {
            other_body = body(80, name.find("massless") != std::string::npos ? c.other_y : 62, 0);
            if (name.find("massless") != std::string::npos) other_body->set_mass(fx(0));
        }
        if (other_crate) other_crate->set_carrier(world->container.find_block(kxIntVector3(1, 1, 0)));
        move(a, c.dx, c.dy, 0);
        EXPECT_EQ(a->iso_cube.top_left, kxFixedVector3(c.crate_x, c.crate_y, -20)) << c.name;
        if (other_crate) {
            EXPECT_EQ(other_crate->iso_cube.top_left, kxFixedVector3(c.other_x, c.other_y, -20)) << c.name;
        } else {
            EXPECT_EQ(other_body->cube.top_left.get_xy(), kxFixedVector2(c.other_x, c.other_y)) << c.name;
        }
        EXPECT_EQ(mover->has_pushed(), c.pushed) << c.name;
        EXPECT_EQ(mover->has_slid(), c.slid) << c.name;
        EXPECT_EQ(a->iso_cube.get_bottom_z(), fx(0)) << c.name;
    }
}

TEST_F(MoverIsometric, ACrateSlidesAlongABlocksHypotenuse) {
    // the raised triangle keeps its upper-left half; its hypotenuse runs on x + y = 192,
    // parallel to the crate's slanted sides
    world->container.add_block(kxIntVector3(2, 1, -1), BLOCK_SHAPE_TRIANGLE_2);
    kxCollisionIsometric* c = crate(110, 110, -20);
    c->set_carrier(world->container.find_block(kxIntVector3(2, 2, 0)));
    move(c, 0, -40, 0);
    // 28 to the hypotenuse, then half of the 12 left turns into x, and the rest of y follows
    // the hypotenuse
    EXPECT_TRUE(mover->has_slid());
    EXPECT_EQ(c->iso_cube.top_left, kxFixedVector3(116, 76, -20));
}

TEST_F(MoverIsometric, ACrateSlidesAlongADiagonalWall) {
    // the wall runs on x = y + 110; the crate's top-right corner (120, 50) is 40 from it
    world->container.add_wall(kxFixedVector2(150, 40), kxFixedVector2(190, 80));
    kxCollisionIsometric* c = crate(100, 50, -20);
    c->set_carrier(world->container.find_block(kxIntVector3(2, 1, 0)));
    move(c, 50, 0, 0);
    // half of the 10 left turns into y along the wall, then x walks on beside it
    EXPECT_TRUE(mover->has_slid());
    EXPECT_EQ(c->iso_cube.top_left, kxFixedVector3(145, 55, -20));
}

TEST_F(MoverIsometric, ACrateWalksASlope) {
    for (int kind : {BLOCK_SHAPE_SLOPE_RIGHT, BLOCK_SHAPE_SLOPE_LEFT}) {
        fresh();
        kxCollisionBlock* slope = world->container.add_block(kxIntVector3(1, 1, -1), kind);
        ASSERT_NE(slope, nullptr);
        kxCollisionIsometric* c = crate(70, 60, -20);
        const kxFixedVector3 centre = c->iso_cube.get_anchor_point(4, 2);
        c->iso_cube.top_left.z = slope->get_floor_height(centre.get_xy()) - fx(20);
        c->set_carrier(slope);
        const kxFixed z0 = c->iso_cube.get_bottom_z();
        move(c, 10, 4, 0);
        EXPECT_EQ(c->get_carrier(), slope) << kind;
        const kxFixedVector3 b = c->iso_cube.get_anchor_point(4, 2);
        EXPECT_NE(b.z, z0) << kind;
        EXPECT_EQ(b.z, slope->get_floor_height(b.get_xy())) << kind;
        EXPECT_GE(mover->get_pass_count(), 2) << kind;
        // the surface shortens the walk along the slope; across it nearly all is walked
        EXPECT_GT(b.x, centre.x) << kind;
        EXPECT_LT(b.x, centre.x + fx(10)) << kind;
        EXPECT_NEAR(b.y.get_float(), centre.y.get_float() + 4.0f, 0.01f) << kind;
    }
}

TEST_F(MoverIsometric, ARisingCrateLiftsItsRidersFirst) {
    // a crate afloat (no carrier) with a body on top rises by 10
    for (bool ceiling : {false, true}) {
        fresh();
        // the body's top is at -90: a block from -144 to -96 leaves it 6 to rise
        if (ceiling) world->container.add_block(kxIntVector3(1, 1, -3), BLOCK_SHAPE_CUBE);
        kxCollisionIsometric* c = crate(80, 60, -60);
        kxCollisionBody* rider = body(70, 62, -60);
        rider->set_carrier(c);
        move(c, 0, 0, -10);
        const int rise = ceiling ? 6 : 10;
        EXPECT_EQ(rider->cube.bottom_right.z, fx(-60 - rise)) << ceiling;
        EXPECT_EQ(c->iso_cube.top_left.z, fx(-60 - rise)) << ceiling;
        EXPECT_EQ(rider->get_carrier(), c) << ceiling;
        EXPECT_EQ(mover->has_vertical_stop(), ceiling) << ceiling;
    }
}

TEST_F(MoverIsometric, ACrateCarriesACrateOnItsTop) {
    kxCollisionIsometric* lower = crate(80, 60, -20);
    lower->set_carrier(world->container.find_block(kxIntVector3(1, 1, 0)));
    kxCollisionIsometric* upper = crate(84, 62, -40);
    upper->set_carrier(lower);
    move(lower, 12, 0, 0);
    EXPECT_EQ(lower->iso_cube.top_left, kxFixedVector3(92, 60, -20));
    EXPECT_EQ(upper->iso_cube.top_left, kxFixedVector3(96, 62, -40));
    EXPECT_EQ(upper->get_carrier(), lower);
}

}  // namespace
