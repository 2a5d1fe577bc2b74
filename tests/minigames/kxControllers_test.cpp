// The physics controller (falling, bouncing, spin) and the platform controller (paths, riders,
// blocking, bodies off their path's line, short paths).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "minigames/physics/kxControllers.h"
#include "minigames/physics/kxHitSpace.h"
#include "support/kxFixedShorthands.h"
#include "support/kxHitSpaceFixture.h"
#include "support/kxTestUtil.h"

using namespace kxtest::fixed;
using kxtest::add_hit_body;
using kxtest::make_hit_space;

namespace {

// Builds one tile for each of the columns 0 to 9 of the given row, all with the same shape text.
// At 32 pixels a row, row 4 puts the floor surface at y 128 and row 9 at y 288, as the checks
// below expect.
std::vector<std::pair<kxPair, const char*>> floor_row(int row, const char* text = "102") {
    std::vector<std::pair<kxPair, const char*>> tiles;
    for (int x = 0; x < 10; ++x) tiles.push_back({kxPair(x, row), text});
    return tiles;
}

}  // namespace

// Each row starts the ball a few pixels above the floor with a downward speed. One update adds
// gravity, moves the ball, and then either reflects the speed or stops the ball on the floor,
// depending on the bounce threshold.
TEST(kxHitPhysicsController, BounceOrStopOnAFlatFloor) {
    struct Row {
        int vy_before_gravity;
        int bottom;  // pixels above the floor at 128
        int vy_after;
        bool attached;
    };
    // In the first row, 5 plus the default gravity of 1 gives 6, which is above the threshold 2,
    // so the speed comes back as -6 × 0.5 = -3 (-3000 raw) and the ball stays loose. In the second
    // row, 1 + 1 = 2 is not above the threshold, so the speed goes to 0 and the ball is attached
    // to the floor.
    const Row rows[] = {{5, 125, -3000, false}, {1, 127, 0, true}};
    for (const Row& r : rows) {
        std::unique_ptr<kxHitSpace> s = make_hit_space(floor_row(4));
        // A 10 × 10 box with mass 1 whose bottom is r.bottom, so it starts 3 or 1 pixels above the
        // floor.
        kxHitBody* ball = add_hit_body(*s, box(50, r.bottom - 10, 60, r.bottom), 1);
        kxHitPhysicsParams p;
        p.bounce_threshold = fx(2);
        // Fixed values count thousandths, so raw(500) is a factor of one half.
        p.bounce_factor = raw(500);
        p.initial_velocity = kxFixedVector2(raw(0), fx(r.vy_before_gravity));
        kxHitPhysicsController c;
        c.bind(s.get(), ball, p);
        // bind already sets the bottom flag on the body and clears the top one, before any update
        // runs.
        EXPECT_TRUE(ball->is_side_second(kxHitBody::SIDE_BOTTOM));
        EXPECT_FALSE(ball->is_side_second(kxHitBody::SIDE_TOP));
        c.update();
        EXPECT_TRUE(c.was_hit());
        EXPECT_EQ(c.get_velocity().y.value, r.vy_after) << r.vy_before_gravity;
        EXPECT_EQ(ball->is_standing(), r.attached);
        // Whether it bounces or stops, the ball's bottom ends exactly on the floor, not past it.
        EXPECT_EQ(ball->box.bottom(), fx(128));
    }
}

// Reflection is made against the slope's normal, not the screen axes. Traced: the speed (0, 6)
// splits into 4.24 into the slope and 4.24 along it, which is (-3, 3). The normal part is reversed
// and halved to (-1.5, -1.5), so the sum is (-4.5, 1.5).
TEST(kxHitPhysicsController, SlopeBounceIsReflectedInTheEdgesFrame) {
    // a 45-degree floor rising right over the tile at (2, 4)
    std::unique_ptr<kxHitSpace> s = make_hit_space({{kxPair(2, 4), "162"}});
    // Falling 6 pixels covers the 4-pixel gap to the slope within the single update.
    kxHitBody* ball = add_hit_body(*s, box(75, 130, 85, 140), 1);  // bottom-centre (80, 140): the slope is at 144
    kxHitPhysicsParams p;
    p.bounce_threshold = fx(2);
    p.bounce_factor = raw(500);
    // With gravity off, the incoming speed is exactly the 6 set below.
    p.gravity = raw(0);
    p.initial_velocity = kxFixedVector2(raw(0), fx(6));
    kxHitPhysicsController c;
    c.bind(s.get(), ball, p);
    c.update();
    EXPECT_TRUE(c.was_hit());
    EXPECT_TRUE(ball->is_in_air());
    // the normal part (4.24) comes back halved, the part along the slope stays
    EXPECT_NEAR(c.get_velocity().x.get_float(), -4.5f, 0.05f);
    EXPECT_NEAR(c.get_velocity().y.get_float(), 1.5f, 0.05f);
}

// With default parameters the speed grows by 1 each frame and is applied after growing. The top
// therefore moves 1, 2, 3, 4 and 5 pixels, reaching 1, 3, 6, 10 and 15.
TEST(kxHitPhysicsController, DefaultFallWallBounceSpinAndRestart) {
    std::unique_ptr<kxHitSpace> s = make_hit_space(floor_row(9));
    kxHitBody* thing = add_hit_body(*s, box(20, 0, 30, 10), 1);
    kxHitPhysicsController c;
    c.bind(s.get(), thing, kxHitPhysicsParams());
    const int tops[] = {1, 3, 6, 10, 15};
    for (int t : tops) {
        c.update();
        EXPECT_EQ(thing->box.top(), fx(t));
        EXPECT_FALSE(c.was_hit());
    }
    // Thirty more frames are enough to reach the floor of row 9, where the bottom settles at 288.
    for (int i = 0; i < 30; ++i) c.update();
    EXPECT_TRUE(thing->is_standing());
    EXPECT_EQ(c.get_velocity().y, raw(0)) << "the default threshold never bounces";
    EXPECT_EQ(thing->box.bottom(), fx(288));

    // a wall bounce: the block at (5, 8) has its left side at x 160
    std::unique_ptr<kxHitSpace> walled = make_hit_space({{kxPair(5, 8), "102"}, {kxPair(5, 7), "102"}});
    // The blocks fill x 160 to 192 and y 224 to 288. The ball's right edge at 150 meets the wall
    // after 10 of its 20 pixels, and threshold 1 lets the 20 come back halved as -10.
    kxHitBody* ball = add_hit_body(*walled, box(140, 240, 150, 250), 1);
    kxHitPhysicsParams p;
    p.gravity = raw(0);
    p.bounce_threshold = fx(1);
    p.bounce_factor = raw(500);
    p.initial_velocity = kxFixedVector2(fx(20), raw(0));
    kxHitPhysicsController wall;
    wall.bind(walled.get(), ball, p);
    wall.update();
    EXPECT_EQ(ball->box.right(), fx(160));
    EXPECT_EQ(wall.get_velocity().x, fx(-10));
    // With gravity 0 and no floor under it, the ball is still loose after the bounce.
    EXPECT_TRUE(ball->is_in_air());

    // spin slows five times harder once the thing is slower than gravity / 5
    kxHitPhysicsParams spin;
    // Angular velocity starts at 1 (1000 raw) with a damping factor of one half.
    spin.spin = 1;
    spin.initial_angular_velocity = fx(1);
    spin.spin_damping = raw(500);
    spin.gravity = raw(0);
    kxHitPhysicsController spinner;
    // The spinner sits at x 20 to 30, far from the blocks, so no hit changes its spin.
    spinner.bind(walled.get(), add_hit_body(*walled, box(20, 20, 30, 30), 1), spin);
    spinner.update();
    // With gravity 0 the limit gravity / 5 is 0, so only the ordinary damping applies: 1000 × 0.5
    // = 500.
    EXPECT_EQ(spinner.get_angular_velocity(), raw(500)) << "g / 5 is 0: nothing is slower";
    spin.gravity = fx(1);
    spin.initial_velocity = kxFixedVector2(raw(0), raw(-1000));
    kxHitPhysicsController slow;
    slow.bind(walled.get(), add_hit_body(*walled, box(40, 20, 50, 30), 1), spin);
    slow.update();  // vy -1 + 1 = 0: slower than 0.2
    // Here gravity 1 cancels the upward -1, and the resulting speed 0 is under the limit 0.2. The
    // damping factor drops to a fifth of its value, 0.1, giving 1000 × 0.1 = 100. The angle then
    // grows by that damped angular velocity, also 100.
    EXPECT_EQ(slow.get_angular_velocity(), raw(100));
    EXPECT_EQ(slow.get_angle(), raw(100));

    // The first body had come to rest on the floor. Its box is reset here, and the initial
    // velocity is changed through the reference that get_initial_velocity returns, before the
    // restart.
    thing->box = box(20, 0, 30, 10);
    c.get_initial_velocity() = kxFixedVector2(fx(2), raw(0));
    // restart takes the new initial velocity and, as the checks show, already runs one step. (2,
    // 0) plus gravity gives (2, 1), which moves the box from (20, 0) to (22, 1) and leaves it
    // loose again.
    c.restart();
    EXPECT_TRUE(thing->is_in_air());
    EXPECT_EQ(c.get_velocity(), kxFixedVector2(fx(2), fx(1)));
    EXPECT_EQ(thing->box.top_left, pt(22, 1));
}

// start puts the platform at the path's first point and heads it toward the next at 10 pixels a
// frame. At the last point it turns back along the path.
TEST(kxPlatformController, PathsRidersBlockingAndShortPaths) {
    std::unique_ptr<kxHitSpace> s = make_hit_space({});
    kxHitBody* platform = add_hit_body(*s, box(0, 0, 64, 10), 0);
    kxPlatformPath path;
    path.add_point(0, 100);
    path.add_point(100, 100);
    kxPlatformController c;
    c.start(s.get(), platform, path);
    EXPECT_EQ(platform->box.top_left, pt(0, 100));
    EXPECT_EQ(c.get_velocity(), kxFixedVector2(fx(10), raw(0)));
    kxHitBody* rider = add_hit_body(*s, box(20, 80, 30, 100), 1);
    // Attaching the rider to the platform makes it follow the platform's steps.
    rider->attach_body(platform);
    for (int i = 0; i < 10; ++i) c.update();
    // Ten steps of 10 cover the 100 pixels exactly. The rider moved the same 100, from 20 to 120,
    // and the velocity has turned around.
    EXPECT_EQ(platform->box.top_left, pt(100, 100));
    EXPECT_EQ(rider->box.left(), fx(120)) << "a standing body rides along";
    EXPECT_EQ(c.get_velocity(), kxFixedVector2(fx(-10), raw(0)));
    for (int i = 0; i < 10; ++i) c.update();
    EXPECT_EQ(platform->box.top_left, pt(0, 100));

    kxPlatformPath diagonal;
    diagonal.add_point(0, 0);
    diagonal.add_point(30, 40);
    kxPlatformController d;
    // The speed of 10 is split along the direction of travel. The leg (30, 40) is 50 long, so the
    // parts are 10 × 3/5 = 6 and 10 × 4/5 = 8.
    d.start(s.get(), add_hit_body(*s, box(0, 0, 10, 10), 0), diagonal);
    EXPECT_EQ(d.get_velocity(), kxFixedVector2(fx(6), fx(8)));

    // off its path's line it still turns at the target's x
    platform->box = box(0, 105, 64, 115);
    // start puts the platform back at the first point (0, 100). The move then leaves it 5 pixels
    // under the path's line, and the turn still happens once x reaches 100.
    c.start(s.get(), platform, path);
    platform->move_y(fx(5));
    for (int i = 0; i < 10; ++i) c.update();
    EXPECT_EQ(platform->box.top_left, pt(100, 105));
    EXPECT_EQ(c.get_velocity().x, fx(-10));

    // blocked by a massless body it waits
    add_hit_body(*s, box(250, 100, 260, 120), 0);
    kxHitBody* second = add_hit_body(*s, box(0, 0, 50, 10), 0);
    kxPlatformPath right;
    right.add_point(150, 104);
    right.add_point(300, 104);
    kxPlatformController blocked;
    blocked.start(s.get(), second, right);
    for (int i = 0; i < 20; ++i) blocked.update();
    EXPECT_EQ(second->box.right(), fx(250));
    EXPECT_EQ(blocked.get_velocity().x, fx(10));

    // one point: stays; none: nothing at all
    kxPlatformPath one;
    one.add_point(7, 8);
    kxPlatformController still;
    kxHitBody* lone = add_hit_body(*s, box(0, 300, 10, 310), 0);
    // The single-point path places the body at (7, 8), and no update moves it.
    still.start(s.get(), lone, one);
    for (int i = 0; i < 3; ++i) still.update();
    EXPECT_EQ(lone->box.top_left, pt(7, 8));
    kxPlatformController empty;
    kxHitBody* untouched = add_hit_body(*s, box(0, 200, 10, 210), 0);
    // With an empty path, start does not even place the body, so it keeps its box at (0, 200)
    // through the update.
    empty.start(s.get(), untouched, kxPlatformPath());
    empty.update();
    EXPECT_EQ(untouched->box.top_left, pt(0, 200));

    kxPlatformPath full;
    // Forty points are added, but the path keeps at most 32 and drops the rest.
    for (int i = 0; i < 40; ++i) full.add_point(i, 0);
    EXPECT_EQ(full.count, 32);
}

// In each row the body stands at x 75 to 85 on the floor at y 160 and walks right for 60 frames.
// Without roaming it stops where its floor ends.
TEST(kxWalkController, StopsAtTheEndOfItsFloor) {
    struct Row {
        std::vector<std::pair<kxPair, const char*>> tiles;
        bool roam;
        int right_after;
    };
    // In the first row the floor spans x 64 to 128, so the right edge stops at 128. In the second
    // row the floor continues over the tile at column 4, x 128 to 160, and the walk ends at 160.
    const Row rows[] = {
        {{{kxPair(2, 5), "102"}, {kxPair(3, 5), "102"}}, false, 128},                       // a floor 64 wide
        {{{kxPair(2, 5), "102"}, {kxPair(3, 5), "102"}, {kxPair(4, 5), "108"}}, false, 160},  // continues down a slope
    };
    for (const Row& r : rows) {
        std::unique_ptr<kxHitSpace> s = make_hit_space(r.tiles);
        kxHitBody* b = add_hit_body(*s, box(75, 144, 85, 160), 1);
        kxWalkController w(s.get(), b, fx(2), fx(1));
        // One update first lets the body settle on the floor before it walks.
        w.update();
        ASSERT_FALSE(w.is_in_air());
        w.walk_right();
        for (int i = 0; i < 60; ++i) w.update();
        EXPECT_EQ(b->box.right(), fx(r.right_after));
        EXPECT_TRUE(w.is_standing());
        EXPECT_EQ(w.get_facing(), 1);
    }
    // roaming walks the whole distance, past the end
    std::unique_ptr<kxHitSpace> s = make_hit_space({{kxPair(2, 5), "102"}, {kxPair(3, 5), "102"}});
    kxHitBody* b = add_hit_body(*s, box(75, 144, 85, 160), 1);
    kxWalkController w(s.get(), b, fx(2), fx(1));
    w.update();
    // go_by with roaming asks for 60 pixels. From a right edge of 85 that ends at 145, past the
    // floor's end at 128, so the body walks off and falls below y 160.
    w.go_by(fx(60), true);
    for (int i = 0; i < 40; ++i) w.update();
    EXPECT_EQ(b->box.right(), fx(145));
    EXPECT_TRUE(w.is_in_air());
    EXPECT_GT(b->box.bottom().value, 160000);
}

// The floor of row 5 is at y 160, with blocks standing on it at x 32 to 64 and x 192 to 224.
TEST(kxWalkController, BlockedPlaceAndEnds) {
    std::vector<std::pair<kxPair, const char*>> tiles = floor_row(5);
    tiles.push_back({kxPair(1, 4), "102"});
    tiles.push_back({kxPair(6, 4), "102"});
    std::unique_ptr<kxHitSpace> s = make_hit_space(tiles);
    kxHitBody* b = add_hit_body(*s, box(0, 0, 10, 16), 1);
    kxWalkController w(s.get(), b, fx(3), fx(1));
    // place puts the point that get_anchor_point(7) returns at (100, 160), on the floor, facing
    // left.
    w.place(pt(100, 160), -1);
    EXPECT_EQ(b->box.get_anchor_point(7), pt(100, 160));
    EXPECT_FALSE(w.is_in_air());
    EXPECT_EQ(w.get_facing(), -1);
    // Asking for 100 pixels left would take the left edge from 95 to -5, but the block stops it at
    // 64 and the left side is reported blocked.
    w.go_by(fx(-100), true);
    for (int i = 0; i < 20; ++i) w.update();
    EXPECT_TRUE(w.blocked_left());
    EXPECT_EQ(b->box.left(), fx(64));
    // The 200 pixels to the right are cut off in the same way by the other block, at 192.
    w.go_by(fx(200), true);
    for (int i = 0; i < 60; ++i) w.update();
    EXPECT_TRUE(w.blocked_right());
    EXPECT_EQ(b->box.right(), fx(192));
    // the blocks on the floor cut it: this stretch runs from 64 to 192
    EXPECT_EQ(w.left_end_point(), pt(69, 160));
    // The end points are where the anchor point stands when a side touches a block. That is half
    // the body's 10-pixel width in from each end: 64 + 5 = 69 and 192 - 5 = 187.
    EXPECT_EQ(w.right_end_point(), pt(187, 160));
}

// place_on_floors treats the walkable ranges inside the given box as one joined length and puts
// the anchor point at the given fraction of it.
TEST(kxWalkController, PlaceOnFloors) {
    // platforms of 64 and 128 pixels: walkable ranges 54 and 118 for a body 10 wide
    std::unique_ptr<kxHitSpace> s = make_hit_space({{kxPair(1, 3), "102"},
                                                {kxPair(2, 3), "102"},
                                                {kxPair(4, 6), "102"},
                                                {kxPair(5, 6), "102"},
                                                {kxPair(6, 6), "102"},
                                                {kxPair(7, 6), "102"}});
    struct Row {
        int fraction;  // raw
        kxFixedVector2 foot;
    };
    // Traced with a total of 54 + 118 = 172. 0.77 × 172 = 132.44 is past the first range by 78.44,
    // and the second range starts at 128 + 5 = 133, giving 211.44 at y 192. 0.43 × 172 = 73.96
    // gives 133 + 19.96 = 152.96. 0.2 × 172 = 34.4 stays in the first range, which starts at 32 +
    // 5 = 37, giving 71.4 at y 96.
    const Row rows[] = {{770, kxFixedVector2(raw(211440), fx(192))}, {430, kxFixedVector2(raw(152960), fx(192))},
                        {200, kxFixedVector2(raw(71400), fx(96))}};
    for (const Row& r : rows) {
        kxHitBody* b = add_hit_body(*s, box(0, 0, 10, 16), 1);
        kxWalkController w(s.get(), b, fx(2), fx(1));
        w.place_on_floors(kxFixedBox(pt(0, 0), pt(320, 320)), raw(r.fraction));
        EXPECT_EQ(b->box.get_anchor_point(7), r.foot) << r.fraction;
        // Placement does not attach the body to the floor, so it is still loose afterwards.
        EXPECT_TRUE(b->is_in_air());
    }
    kxHitBody* b = add_hit_body(*s, box(0, 0, 10, 16), 1);
    kxWalkController w(s.get(), b, fx(2), fx(1));
    // This box only reaches x 40, so the check expects no walkable range in it and the body is not
    // moved.
    w.place_on_floors(kxFixedBox(pt(0, 0), pt(40, 200)), raw(500));
    EXPECT_EQ(b->box, box(0, 0, 10, 16)) << "no walkable range: the body stays";
}
