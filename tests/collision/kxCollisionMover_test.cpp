/*
 * Tests for moving one collision body through a tile world. Each case makes bodies through the
 * fixture, calls init with a body, the world and a displacement, then calls move. It then checks
 * where the body ended, its carrier, and what the mover reports about passes, landing, sliding and
 * pushing. SetUp gives a 6 x 6 floor of 48 unit tiles, so block indices below are positions
 * divided by 48 and the floor spans 288 x 288. Bodies come from the world's dynamic pool, so
 * looping tests clear the pool or remove their body between rounds to keep earlier bodies out of
 * later cases.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "collision/kxCollisionBlock.h"
#include "collision/kxCollisionBlockBases.h"
#include "collision/kxCollisionMover.h"
#include "collision/kxCollisionWorld.h"
#include "support/kxFixedShorthands.h"
#include "support/kxTileWorld.h"

using namespace kxtest::fixed;

namespace {

class Mover : public testing::Test {
protected:
    void SetUp() override {
        kxtest::make_tile_world(bases, world);
        // The floor lies at z 0 and covers x and y from 0 to 288; bodies stand above it at
        // negative z.
        world->container.create_floor(kxPair(6, 6));
        mover.reset(new kxCollisionMover);
    }
    // A 14 x 14 x 30 body standing on the floor at (x, y).
    kxCollisionBody* body(int x, int y, int mass, int type = COLLISION_TYPE_CHARACTER) {
        // Pool bodies can keep state from an earlier use, so reset and clear_ignored come before
        // any setting.
        kxCollisionBody* b = world->dynamic_bodies.alloc();
        b->reset();
        b->set_mass(fx(mass));
        b->set_type(type);
        // Each type must be in the other's flags for a collision, so the extra 4 lets these bodies
        // meet the type 4 bodies the tests create.
        b->set_all_flags(COLLISION_FLAGS_DEFAULT_BODY | 4);
        b->clear_ignored();
        b->set_step_threshold(fx(8));
        b->cube = kxFixedCube(kxFixedVector3(x, y, -30), kxFixedVector3(x + 14, y + 14, 0));
        // The carrier is the floor block under the body's centre, which is x + 7 for a body 14
        // wide; 48 is the tile width, so (60, 60) gives block (1, 1, 0).
        b->set_carrier(world->container.find_block(kxIntVector3((x + 7) / 48, (y + 7) / 48, 0)));
        return b;
    }
    void move(kxCollisionBody* b, int dx, int dy, int dz) {
        // init has to come before move: it takes the displacement, and some tests read the swept
        // cube or set a stop point between the two calls.
        mover->init(b, world.get(), kxFixedVector3(dx, dy, dz));
        mover->move();
    }

    kxCollisionBlockBases bases;
    std::unique_ptr<kxCollisionWorld> world;
    std::unique_ptr<kxCollisionMover> mover;
};

TEST_F(Mover, AZeroMoveEndsAfterOnePass) {
    kxCollisionBody* a = body(60, 60, 80);
    const kxFixedCube before = a->cube;
    move(a, 0, 0, 0);
    // With nothing to move, the mover stops after its first pass and reports no landing, slide or
    // push.
    EXPECT_EQ(mover->get_pass_count(), 1);
    EXPECT_EQ(a->cube, before);
    EXPECT_FALSE(mover->has_landed() || mover->has_slid() || mover->has_pushed());
}

TEST_F(Mover, TheSweptCubeHasAOneUnitMargin) {
    kxCollisionBody* a = body(60, 60, 80);
    // The body spans 60..74 in x and y and -30..0 in z. The expected cube grows it by the margin
    // of 8 on every side: 60 - 8 = 52, 74 + 8 = 82, -30 - 8 = -38 and 0 + 8 = 8.
    mover->init(a, world.get(), kxFixedVector3(fx(3), fx(-4), fx(5)));
    // max(|dz|, |dx| + |dy|) + 1 = 8
    EXPECT_EQ(mover->get_swept_cube().top_left, kxFixedVector3(52, 52, -38));
    EXPECT_EQ(mover->get_swept_cube().bottom_right, kxFixedVector3(82, 82, 8));
}

TEST_F(Mover, AFallingBodyLandsOnTheFloor) {
    kxCollisionBody* a = body(60, 60, 80);
    a->detach_from_carrier();
    // Lifted so its bottom is at z -20 (positive z points down). Only 20 of the 50 asked are free,
    // while all 3 along x are walked, giving x 63 and a bottom at 0.
    a->cube.move_z(fx(-20));
    move(a, 3, 0, 50);
    EXPECT_TRUE(mover->has_landed());
    EXPECT_EQ(a->cube.bottom_right.z, fx(0));
    EXPECT_EQ(a->cube.top_left.x, fx(63));
    // The centre 63 + 7 = 70 lies in tile 1, so landing picks block (1, 1, 0) as the carrier.
    EXPECT_EQ(a->get_carrier(), world->container.find_block(kxIntVector3(1, 1, 0)));
}

TEST_F(Mover, WalkingAcrossBlocksTakesTheNextBlockAsCarrier) {
    kxCollisionBody* a = body(20, 60, 80);
    // The centre goes from 27 in tile 0 to 67 in tile 1; a zero displacement afterwards shows none
    // of the 40 was left over.
    move(a, 40, 0, 0);
    EXPECT_EQ(a->cube.top_left.x, fx(60));
    EXPECT_EQ(a->cube.bottom_right.z, fx(0));
    EXPECT_EQ(a->get_carrier(), world->container.find_block(kxIntVector3(1, 1, 0)));
    EXPECT_EQ(mover->get_displacement(), kxFixedVector3::zero);
}

TEST_F(Mover, PushingShareAndImmovableBodies) {
    struct Case {
        const char* name;
        int other_mass;
        bool wall_behind;
        int own_x, other_x;
    };
    // the pusher starts at 60, the other body touches it at 74; the move is 10 along x
    const Case cases[] = {
        {"equal masses halve the move", 80, false, 65, 79},
        {"an immovable body stops the pusher at the contact", 0, false, 60, 74},
        {"a body that cannot move stops the pusher at the contact", 80, true, 60, 74},
    };
    for (const Case& c : cases) {
        // Clearing the pool and both raised blocks each round keeps one case from leaving bodies
        // or walls for the next.
        world->dynamic_bodies.clear();
        world->container.remove_blocks_at(kxIntVector3(1, 1, -1), false);
        world->container.remove_blocks_at(kxIntVector3(1, 1, -2), false);
        if (c.wall_behind) {
            world->container.add_block(kxIntVector3(1, 1, -1), BLOCK_SHAPE_CUBE);
            world->container.add_block(kxIntVector3(1, 1, -2), BLOCK_SHAPE_CUBE);
        }
        kxCollisionBody* a = body(60, 4, 80);
        // At x 74 the left face of b touches the right face of a (60 + 14) before the move.
        kxCollisionBody* b = body(74, 4, c.other_mass, 4);
        if (c.wall_behind) {
            // b flush against the raised blocks at x 48.. : place the pair before them
            a->cube = kxFixedCube(kxFixedVector3(20, 60, -30), kxFixedVector3(34, 74, 0));
            b->cube = kxFixedCube(kxFixedVector3(34, 60, -30), kxFixedVector3(48, 74, 0));
            // Both stand on tile (0, 1), and the right face of b at 48 meets the raised stack, so
            // b can't give way.
            a->set_carrier(world->container.find_block(kxIntVector3(0, 1, 0)));
            b->set_carrier(world->container.find_block(kxIntVector3(0, 1, 0)));
        }
        const kxFixed a0 = a->cube.top_left.x, b0 = b->cube.top_left.x;
        move(a, 10, 0, 0);
        // Offsets are measured from the start positions, so the same numbers serve the wall case
        // placed at x 20 and 34: equal masses give 5 each, and the other cases give 0.
        EXPECT_EQ(a->cube.top_left.x - a0, fx(c.own_x - 60)) << c.name;
        EXPECT_EQ(b->cube.top_left.x - b0, fx(c.other_x - 74)) << c.name;
        // The push runs only along x, so y stays where each case placed the pair.
        EXPECT_EQ(a->cube.top_left.y, c.wall_behind ? fx(60) : fx(4)) << c.name;
    }
}

TEST_F(Mover, ARiderFollowsItsCarrier) {
    kxCollisionBody* lower = body(60, 60, 80, 4);
    kxCollisionBody* upper = body(60, 60, 10);
    upper->detach_from_carrier();
    // upper now spans z -70..-40, so falling 20 brings its bottom onto the top of lower at -30.
    upper->cube.move_z(fx(-40));
    move(upper, 0, 0, 20);
    EXPECT_TRUE(mover->has_landed());
    EXPECT_EQ(upper->get_carrier(), lower);
    EXPECT_EQ(upper->cube.bottom_right.z, lower->cube.top_left.z);
    // Moving the carrier 12 along x moves the rider the same 12 and keeps it seated on top.
    move(lower, 12, 0, 0);
    EXPECT_EQ(lower->cube.top_left.x, fx(72));
    EXPECT_EQ(upper->cube.top_left.x, fx(72));
    EXPECT_EQ(upper->cube.bottom_right.z, lower->cube.top_left.z);
    EXPECT_EQ(upper->get_carrier(), lower);
}

TEST_F(Mover, AStopPointEndsTheMoveExactly) {
    kxCollisionBody* a = body(60, 60, 80);
    mover->init(a, world.get(), kxFixedVector3(30, 0, 0));
    // The stop point is compared with the body's centre. Stopping the centre at x 79 leaves the
    // top-left at 79 - 7 = 72, short of the 30 asked, and the rest of the displacement is dropped.
    mover->set_stop_point(fx(67 + 12), fx(67));
    mover->move();
    EXPECT_EQ(a->cube.top_left.x, fx(72));
    EXPECT_EQ(mover->get_displacement().x, fx(0));
    // already on it: nothing moves
    mover->init(a, world.get(), kxFixedVector3(30, 0, 0));
    mover->set_stop_point(fx(79), fx(67));
    mover->move();
    EXPECT_EQ(a->cube.top_left.x, fx(72));
}

TEST_F(Mover, CharactersOnOneSpotArePushedApart) {
    kxCollisionBody* a = body(60, 60, 80);
    kxCollisionBody* b = body(60, 60, 80);
    move(a, 0, 0, 0);
    // a lies first in the pool: it goes up-left by a tenth of 14 on the diagonal
    EXPECT_LT(a->cube.top_left.x, fx(60));
    EXPECT_LT(a->cube.top_left.y, fx(60));
    EXPECT_GE(a->cube.top_left.x, fx(60) - raw(1400));
    EXPECT_EQ(a->cube.top_left.x, a->cube.top_left.y);
    // a is still overlapping b after its own small shift, so b is moved the opposite way,
    // down-right, by at most the same 1.4 units.
    move(b, 0, 0, 0);
    EXPECT_GT(b->cube.top_left.x, fx(60));
    EXPECT_GT(b->cube.top_left.y, fx(60));
    EXPECT_LE(b->cube.top_left.x, fx(60) + raw(1400));
}

TEST_F(Mover, ACornerWithinTheStepThresholdIsSlidAround) {
    struct Case {
        int overlap;
        bool passes;
    };
    // Overlaps of 2 and 10 fall on either side of the step threshold of 8 set in body(): within it
    // the corner is slid around, beyond it the walk stops.
    const Case cases[] = {{2, true}, {10, false}};
    for (const Case& c : cases) {
        world->dynamic_bodies.clear();
        kxCollisionBody* a = body(60, 60, 80);
        // o starts at x 80 and spans y 74 - overlap to 88 - overlap, so the front face of a (74)
        // meets it after 6 units along x.
        kxCollisionBody* o = body(80, 74 - c.overlap, 0, 4);
        (void)o;
        move(a, 20, 0, 0);
        if (c.passes) {
            // 6 to the contact, 2 of the 14 left turn sideways, the other 12 go on past
            EXPECT_EQ(a->cube.top_left.x, fx(78)) << c.overlap;
            // The slide shifts a sideways by the overlap, so its lower y edge lines up with the
            // top of o at 74 - overlap.
            EXPECT_EQ(a->cube.bottom_right.y, fx(74 - c.overlap)) << c.overlap;
            EXPECT_TRUE(mover->has_slid());
        } else {
            EXPECT_EQ(a->cube.top_left.x, fx(66)) << c.overlap;  // stopped on x at the contact
            EXPECT_EQ(a->cube.top_left.y, fx(60)) << c.overlap;
        }
    }
}

TEST_F(Mover, AWalkerOnASlopeFollowsItsSurface) {
    for (int kind : {BLOCK_SHAPE_SLOPE_RIGHT, BLOCK_SHAPE_SLOPE_LEFT}) {
        world->container.remove_blocks_at(kxIntVector3(1, 1, -1), false);
        // For each kind, the block under the body at tile (1, 1, -1) is replaced by a slope, and
        // the body is seated on its surface at its centre (67, 67).
        kxCollisionBlock* slope = world->container.add_block(kxIntVector3(1, 1, -1), kind);
        ASSERT_NE(slope, nullptr);
        world->dynamic_bodies.clear();
        kxCollisionBody* a = body(60, 60, 80);
        a->cube.set_bottom_z(slope->get_floor_height(kxFixedVector2(67, 67)));
        a->set_carrier(slope);
        const kxFixed z0 = a->cube.bottom_right.z;
        // one horizontal axis per pass: the larger (x) first, then y
        move(a, 10, 4, 0);
        EXPECT_EQ(a->get_carrier(), slope) << kind;
        EXPECT_NE(a->cube.bottom_right.z, z0) << kind;
        // Anchor (4, 2) is the bottom centre, which has to lie exactly on the slope surface after
        // the move.
        const kxFixedVector3 b = a->cube.get_anchor_point(4, 2);
        EXPECT_EQ(b.z, slope->get_floor_height(b.get_xy())) << kind;
        EXPECT_GE(mover->get_pass_count(), 2) << kind;
        // the surface shortens the walk along the slope; across it nearly all is walked
        EXPECT_GT(b.x, fx(67)) << kind;
        EXPECT_LT(b.x, fx(77)) << kind;
        // Across the slope the 4 along y are walked in full: 67 + 4 = 71.
        EXPECT_NEAR(b.y.get_float(), 71.0f, 0.01f) << kind;
    }
}

TEST_F(Mover, ARaisedBlockStopsAWalker) {
    // A cube at tile (2, 1, -1) rises above the floor with its near face at x 2 * 48 = 96. The
    // walker's right face moves from 84 up to that face and no further, and the walker stays on
    // the floor.
    world->container.add_block(kxIntVector3(2, 1, -1), BLOCK_SHAPE_CUBE);
    kxCollisionBody* a = body(70, 60, 80);
    move(a, 30, 0, 0);
    EXPECT_EQ(a->cube.bottom_right.x, fx(96));
    EXPECT_EQ(a->cube.bottom_right.z, fx(0));
}

TEST_F(Mover, AWalkerStopsAtEveryEdgeOfTheFloor) {
    // as a room loads its blocks: the outline walls entered into the blocks along them
    world->container.register_all_walls();
    struct Walk {
        int x, y, dx, dy;
    };
    // towards each of the four edges of the 288 x 288 floor, in the middle and beside both corners
    const Walk walks[] = {{260, 10, 3, 0},  {260, 137, 3, 0}, {260, 264, 3, 0},  {14, 10, -3, 0},
                          {14, 137, -3, 0}, {14, 264, -3, 0}, {10, 260, 0, 3},   {137, 260, 0, 3},
                          {264, 260, 0, 3}, {10, 14, 0, -3},  {137, 14, 0, -3},  {264, 14, 0, -3},
                          {260, 260, 2, 2}, {14, 14, -2, -2}, {260, 14, 2, -2},  {14, 260, -2, 2}};
    for (const Walk& w : walks) {
        kxCollisionBody* a = body(w.x, w.y, 80);
        // Every start lies within 14 units of its edge, so thirty steps of 3 (90 units) go well
        // past it.
        for (int i = 0; i < 30; ++i) move(a, w.dx, w.dy, 0);
        const std::string at = std::to_string(w.x) + "," + std::to_string(w.y) + " by " + std::to_string(w.dx) + "," +
                               std::to_string(w.dy);
        EXPECT_GE(a->cube.top_left.x, fx(0)) << at;
        EXPECT_GE(a->cube.top_left.y, fx(0)) << at;
        EXPECT_LE(a->cube.bottom_right.x, fx(288)) << at;
        EXPECT_LE(a->cube.bottom_right.y, fx(288)) << at;
        EXPECT_EQ(a->cube.bottom_right.z, fx(0)) << at;
        EXPECT_TRUE(a->has_carrier()) << at;
        // Removing the body keeps it from blocking the next walk, which may start close by.
        world->dynamic_bodies.remove(a);
    }
}

}  // namespace
