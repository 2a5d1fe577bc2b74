#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "collision/kxCollisionBlock.h"
#include "collision/kxCollisionBlockBases.h"
#include "collision/kxCollisionRobot.h"
#include "collision/kxCollisionMover.h"
#include "collision/kxCollisionWorld.h"
#include "foundation/kxMessageLimit.h"
#include "foundation/kxRandom.h"
#include "foundation/kxXmlDocument.h"
#include "support/kxCrowdAgents.h"
#include "support/kxFixedShorthands.h"
#include "support/kxTestUtil.h"
#include "support/kxTileWorld.h"

using namespace kxtest::fixed;

namespace {

class Robots : public testing::Test {
protected:
    void SetUp() override {
        kxtest::make_tile_world(bases, world);
        world->gravity = fx(1);
        planner.reset(new kxCollisionPathPlanner);
        planner->init(world.get(), kxFixedVector3(14, 14, 30), 100);
    }
    // A standard agent standing at (x, y) with its robot.
    kxCollisionRobot* robot(int x, int y, int speed = 2, int half = 7) {
        kxCollisionBody* b = kxtest::add_agent_body(*world, x, y, half);
        robots.emplace_back(new kxCollisionRobot);
        kxCollisionRobot* r = robots.back().get();
        r->init(world.get(), planner.get(), b, fx(speed), world->gravity);
        r->place_at(kxFixedVector3(x, y, 0));
        return r;
    }
    static kxFixedVector3 bottom(const kxCollisionBody* b) { return b->cube.get_anchor_point(4, 2); }
    kxCollisionSpot spot(int x, int y) const {
        return planner->find_spot(kxFixedCube(kxFixedVector3(x - 7, y - 7, -30), kxFixedVector3(x + 7, y + 7, 0)));
    }
    kxCollisionBody* body_of(int i) { return world->dynamic_bodies.get_at_index(i); }

    kxCollisionBlockBases bases;
    std::unique_ptr<kxCollisionWorld> world;
    std::unique_ptr<kxCollisionPathPlanner> planner;
    std::vector<std::unique_ptr<kxCollisionRobot>> robots;
};

TEST_F(Robots, ARequestToItsOwnSpotIsStillFiled) {
    world->container.create_floor(kxPair(3, 3));
    kxCollisionRobot* r = robot(24, 24);
    r->request_path(kxFixedVector3(24, 24, 0));
    EXPECT_EQ(r->get_state(), kxCollisionRobot::STATE_REQUEST_PATH);
    EXPECT_TRUE(r->get_query().is_queued());
    for (int i = 0; i < 5; ++i) {
        planner->update();
        r->update();
    }
    EXPECT_TRUE(r->is_idle());
    EXPECT_EQ(bottom(body_of(0)), kxFixedVector3(24, 24, 0));
}

TEST_F(Robots, RequestsWithoutBlocksFail) {
    world->container.create_floor(kxPair(3, 3));
    kxCollisionRobot* r = robot(24, 24);
    std::string out = kxtest::capture_stdout([&] { r->request_path(kxFixedVector3(900, 900, 0)); });
    EXPECT_EQ(out, "cant find end either\npath failed\n");
    EXPECT_TRUE(r->is_failed());
    out = kxtest::capture_stdout([&] { r->print_state(); });
    EXPECT_EQ(out, "robot state: failed\n");
    body_of(0)->detach_from_carrier();
    body_of(0)->cube.move_x(fx(800));
    out = kxtest::capture_stdout([&] { r->request_path(kxFixedVector3(900, 900, 0)); });
    EXPECT_EQ(out, "cant find res\ncant find end either\npath failed\n");
    const char* names[] = {"idle", "pause", "request_path", "move_path", "air", "teleport", "failed"};
    r->stop();
    EXPECT_EQ(kxtest::capture_stdout([&] { r->print_state(); }), std::string("robot state: ") + names[0] + "\n");
    r->pause();
    EXPECT_EQ(kxtest::capture_stdout([&] { r->print_state(); }), std::string("robot state: ") + names[1] + "\n");
    r->unpause();
    EXPECT_TRUE(r->is_idle());
}

TEST_F(Robots, AWanderOverAnAreaWithoutCellsEndsIdle) {
    world->container.create_floor(kxPair(3, 3));
    kxCollisionRobot* r = robot(24, 24);
    kxRandom random(7);
    r->request_wander(kxFixedBox(kxFixedVector2(1000, 1000), kxFixedVector2(1200, 1200)), random);
    EXPECT_TRUE(r->is_idle());
    EXPECT_FALSE(r->get_query().is_queued());
    // over the floor it picks a spot of its own
    r->request_wander(kxFixedBox(kxFixedVector2(0, 0), kxFixedVector2(144, 144)), random);
    EXPECT_EQ(r->get_state(), kxCollisionRobot::STATE_REQUEST_PATH);
    EXPECT_NE(r->get_destination(), kxFixedVector3(24, 24, 0));
}

TEST_F(Robots, AWaypointWaitKeepsTheRobotStanding) {
    world->container.create_floor(kxPair(3, 3));
    kxCollisionRobot* r = robot(24, 24);
    kxCollisionSpot next = spot(40, 24);
    next.wait = 3;
    r->get_query().push_waypoint(next);
    r->follow_query();
    for (int i = 0; i < 3; ++i) {
        r->update();
        EXPECT_EQ(bottom(body_of(0)).x, fx(24)) << i;
    }
    r->update();
    EXPECT_EQ(bottom(body_of(0)).x, fx(26));
}

TEST_F(Robots, TheBudgetCarriesOverToTheNextWaypoint) {
    world->container.create_floor(kxPair(3, 3));
    kxCollisionRobot* r = robot(24, 24, 5);
    // the step target lies 3 away; the next waypoint 16 further on
    kxCollisionSpot far = spot(40, 24);
    kxCollisionSpot near = far;
    near.cube.move_x(fx(-13));
    r->get_query().push_waypoint(far);
    r->get_query().push_waypoint(near);
    r->follow_query();
    r->update();
    EXPECT_EQ(bottom(body_of(0)).x, fx(29));
    EXPECT_EQ(r->get_budget(), fx(5));  // reset for the next update
}

// A robot pushed two rows away from the waypoint it walks to cannot step there: it drops that
// step and walks a new path from where it stands (before, each new path began with the same
// refused step, and it asked again in every update for good). The refusal's line prints at most
// once a second, then with the count of the lines held back.
TEST_F(Robots, ARobotPushedFarFromItsStepWalksOnFromWhereItStands) {
    static int64_t now_ms = 0;
    kxMessageLimit::forget_all();
    kxMessageLimit::set_clock([] { return now_ms; });
    world->container.create_floor(kxPair(6, 3));
    kxCollisionRobot* r = robot(24, 24);
    const kxFixedVector3 goal(232, 24, 0);
    const auto push_down = [&] {
        kxCollisionMover push;
        push.init(body_of(0), world.get(), kxFixedVector3(0, 96, 0));
        push.move();
    };
    r->request_path(goal);
    std::string out = kxtest::capture_stdout([&] {
        for (int update = 0; update < 20; ++update) {
            planner->update();
            r->update();
        }
        ASSERT_EQ(r->get_state(), kxCollisionRobot::STATE_MOVE_PATH);
        push_down();
        ASSERT_EQ(bottom(body_of(0)).y, fx(120));
        for (int update = 0; update < 600 && !r->is_idle(); ++update) {
            planner->update();
            r->update();
        }
    });
    EXPECT_TRUE(r->is_idle());
    EXPECT_EQ(bottom(body_of(0)), goal);
    EXPECT_EQ(out.rfind("can't move in can_move from: top_left: (", 0), 0u) << out;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;

    // pushed away from its goal, it is refused the step back every time it asks
    push_down();
    now_ms = 5000;
    out = kxtest::capture_stdout([&] {
        for (int i = 0; i < 30; ++i) EXPECT_FALSE(r->can_move());
    });
    EXPECT_EQ(out, "can't move in can_move from: top_left: (225.000, 113.000), bottom_right: (239.000, 127.000) to "
                   "top_left: (225.000, 17.000), bottom_right: (239.000, 31.000)\n");
    now_ms = 6000;
    out = kxtest::capture_stdout([&] { r->can_move(); });
    EXPECT_EQ(out.substr(out.find('\n') + 1), "(repeats of the line above not printed: 29)\n");
    kxMessageLimit::set_clock(nullptr);
}

TEST_F(Robots, TheStreetRobotWalksAroundTheCrate) {
    kxXmlDocument doc;
    const std::string path = kxtest::source_dir() + "/Data/Maps/street/street_blocks.xml";
    ASSERT_TRUE(doc.read_file(path.c_str()));
    ASSERT_TRUE(world->container.load_xml(doc.get_root(), path.c_str()));
    kxCollisionRobot* r = robot(72, 72);
    r->request_path(kxFixedVector3(408, 72, 0));
    const kxFixedBox crate(kxFixedVector2(240, 48), kxFixedVector2(288, 96));
    int updates = 0;
    bool printed = false;
    for (; updates < 2000; ++updates) {
        planner->update();
        if (!printed && r->get_query().is_found()) {
            printed = true;
            const std::string line = kxtest::capture_stdout([&] { r->get_query().print(); });
            EXPECT_EQ(line.rfind("Query result: ", 0), 0u);
        }
        r->update();
        ASSERT_FALSE(body_of(0)->cube.get_box_xy().collides(crate)) << updates;
        if (r->is_idle()) break;
    }
    EXPECT_TRUE(printed);
    EXPECT_TRUE(r->is_idle());
    EXPECT_EQ(bottom(body_of(0)), kxFixedVector3(408, 72, 0));
    EXPECT_TRUE(r->is_at_target());
}

// Crowds that cross, on an open floor and on the sample street: after every robot's update
// the planner's table of occupants gives every robot the conflict time that trying each
// occupant of the pool gives.
TEST_F(Robots, CrowdsFindTheConflictsTheWholePoolGives) {
    auto scan = [&](const kxCollisionOccupant& own) { return kxtest::earliest_conflict_in_pool(*planner, own); };
    for (int room = 0; room < 2; ++room) {
        robots.clear();
        SetUp();
        std::vector<kxFixedVector3> goals;
        if (room == 0) {
            world->container.create_floor(kxPair(8, 8));
            // a ring of 16 walking to the opposite side, through the middle
            for (int i = 0; i < 16; ++i) {
                const int side = i / 4, k = i % 4;
                const int a = 72 + 64 * k, lo = 24, hi = 8 * 48 - 24;
                const int x = side == 0 ? a : side == 1 ? hi : side == 2 ? a : lo;
                const int y = side == 0 ? lo : side == 1 ? a : side == 2 ? hi : a;
                robot(x, y);
                goals.push_back(kxFixedVector3(8 * 48 - x, 8 * 48 - y, 0));
            }
        } else {
            kxXmlDocument doc;
            const std::string path = kxtest::source_dir() + "/Data/Maps/street/street_blocks.xml";
            ASSERT_TRUE(doc.read_file(path.c_str()));
            world->container.set_tile_size(48);
            ASSERT_TRUE(world->container.load_xml(doc.get_root(), path.c_str()));
            // along the street's two rows, each to the other end
            for (int i = 0; i < 10; ++i) {
                const int x = 72 + 40 * i, y = i % 2 ? 72 : 120;
                if (!spot(x, y).block || !spot(480 - x, 192 - y).block) continue;
                robot(x, y);
                goals.push_back(kxFixedVector3(480 - x, 192 - y, 0));
            }
            ASSERT_GE(robots.size(), 6u);
        }
        for (size_t i = 0; i < robots.size(); ++i) robots[i]->request_path_flagged(goals[i], i % 2 == 0);
        int conflicts = 0, mismatches = 0;
        kxtest::capture_stdout([&] {
            for (int frame = 0; frame < 300; ++frame) {
                planner->update();
                for (auto& r : robots) {
                    r->update();
                    if (r->is_teleporting()) r->place_at(r->get_destination());
                    for (auto& o : robots) {
                        const int expected = scan(*o->get_occupant());
                        mismatches += o->get_next_conflict_time() != expected;
                        conflicts += expected != -1;
                    }
                }
            }
        });
        EXPECT_EQ(mismatches, 0) << room;
        EXPECT_GT(conflicts, 50) << room;
    }
}

TEST_F(Robots, OnItsRepairTurnTheRobotPlansAroundTheOneInItsWay) {
    world->container.create_floor(kxPair(6, 3));
    kxCollisionRobot* r = robot(24, 72);
    kxCollisionPathQuery& q = r->get_query();
    q.current = spot(24, 72);
    for (int x = 152; x >= 40; x -= 16) {
        kxCollisionSpot s = spot(x, 72);
        s.marked = 1;
        q.push_waypoint(s);  // next: 40, then 56, 72, ...
    }
    r->follow_query();
    // another robot stands on the cell at x 56 for good
    kxCollisionOccupant* other = planner->take_occupant();
    other->set_speed(fx(2));
    other->set_box(spot(56, 72).cube, 0);
    q.repair = 1;
    planner->enqueue(&q);
    planner->update();
    ASSERT_TRUE(q.is_repair_due());
    r->update();
    EXPECT_FALSE(q.is_repair_due());
    EXPECT_EQ(r->get_state(), kxCollisionRobot::STATE_MOVE_PATH);
    // the stretch up to the candidate at x 88 leaves the other's cell; the old path follows
    int i = 0;
    for (; i < q.get_waypoint_count() && q.get_waypoint(i)->cube != spot(88, 72).cube; ++i)
        EXPECT_FALSE(q.get_waypoint(i)->cube.collides(spot(56, 72).cube)) << i;
    ASSERT_LT(i + 1, q.get_waypoint_count());
    EXPECT_EQ(q.get_waypoint(i + 1)->cube, spot(104, 72).cube);
    EXPECT_EQ(q.get_waypoint(q.get_waypoint_count() - 1)->cube, spot(152, 72).cube);
    // and it walks the new way in the same update
    EXPECT_LT(bottom(body_of(0)).y, fx(72));
    EXPECT_GT(bottom(body_of(0)).x, fx(24));
}

// A robot whose goal another one holds for good finds no way around it: it stands short of it
// and says so through its replanned byte, so that its owner can choose again (before, its
// repairs failed and were filed again without end, and a wanderer stood there for good).
TEST_F(Robots, ARobotWhoseGoalIsHeldForGoodStandsShortAndReportsItReplanned) {
    world->container.create_floor(kxPair(6, 3));
    kxCollisionRobot* walker = robot(24, 72, 1);
    kxCollisionRobot* stander = robot(152, 72, 1);
    walker->request_path(kxFixedVector3(152, 72, 0));
    int first_report = -1;
    for (int update = 0; update < 600 && first_report < 0; ++update) {
        planner->update();
        walker->update();
        stander->update();
        ASSERT_FALSE(body_of(0)->cube.collides(body_of(1)->cube)) << update;
        if (walker->get_replanned()) first_report = update;
    }
    ASSERT_GE(first_report, 0) << "it stood at x " << bottom(body_of(0)).x.get_float();
    EXPECT_EQ(walker->get_state(), kxCollisionRobot::STATE_MOVE_PATH);
    EXPECT_GT(bottom(body_of(0)).x, fx(100));  // it walked up to the other one first
    EXPECT_EQ(bottom(body_of(1)), kxFixedVector3(152, 72, 0));
}

TEST_F(Robots, TwoPatientRobotsHeadOnInACorridorGiveWayOneAtATime) {
    // one tile wide: 40-wide agents cannot pass each other
    world->container.create_floor(kxPair(10, 1));
    planner->init(world.get(), kxFixedVector3(40, 40, 30), 100);
    kxCollisionRobot* r[2] = {robot(72, 24, 2, 20), robot(408, 24, 2, 20)};
    const kxFixedVector3 goal[2] = {kxFixedVector3(408, 24, 0), kxFixedVector3(72, 24, 0)};
    for (int k = 0; k < 2; ++k) r[k]->request_path_flagged(goal[k], true);
    int stuck_before[2] = {0, 0};
    int give_ups = 0;
    int frame = 0;
    for (; frame < 3000 && !(r[0]->is_idle() && r[1]->is_idle()); ++frame) {
        planner->update();
        for (int k = 0; k < 2; ++k) {
            stuck_before[k] = r[k]->get_stuck_count();
            r[k]->update();
            ASSERT_FALSE(r[k]->is_failed()) << frame;
            if (!r[k]->is_teleporting()) continue;
            // 60 standing updates in a row, and the other one is not giving way with it
            ++give_ups;
            EXPECT_EQ(stuck_before[k], kxCollisionRobot::STUCK_LIMIT - 1) << frame;
            EXPECT_EQ(r[1 - k]->get_state(), kxCollisionRobot::STATE_MOVE_PATH) << frame;
            // its owner moves it ahead to a waypoint no heavy body holds, then asks again
            const kxFixedVector3 to = r[k]->get_destination();
            EXPECT_FALSE(world->has_heavy_body_in(spot(to.x.get_floor_int(), 24).cube, body_of(k))) << frame;
            // the waypoints the other robot stands on are skipped: the jump takes it past
            const kxFixed other_x = bottom(body_of(1 - k)).x;
            EXPECT_NE(bottom(body_of(k)).x < other_x, to.x < other_x) << frame;
            r[k]->place_at(to);
            r[k]->request_path_flagged(goal[k], true);
        }
    }
    EXPECT_GE(give_ups, 1);
    for (int k = 0; k < 2; ++k) {
        EXPECT_TRUE(r[k]->is_idle()) << k;
        EXPECT_EQ(bottom(body_of(k)), goal[k]) << k;
    }
}

}  // namespace
