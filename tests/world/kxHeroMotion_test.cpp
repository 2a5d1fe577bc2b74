/*
 * Steps a kxHeroMotion frame by frame over a collision body standing on a tile floor, and checks
 * the resulting velocities and states. It covers friction, walking and running, buffered jumps,
 * late and double jumps, dashes, actions, and stats read from XML or from a binary record. The
 * fixture builds an 8 x 8 floor, allocates a character body from the world and gives the motion
 * its stats. It then places the body at (180, 180, 0) and hands it the floor block under it as
 * carrier. Requests and inputs are set before the update that consumes them, and jumps show up as
 * negative z velocities.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "collision/kxCollisionBlock.h"
#include "collision/kxCollisionBlockBases.h"
#include "collision/kxCollisionWorld.h"
#include "foundation/kxXmlDocument.h"
#include "support/kxFixedShorthands.h"
#include "support/kxRecordRoundTrip.h"
#include "support/kxTestUtil.h"
#include "support/kxTileWorld.h"
#include "world/kxHeroMotion.h"

using namespace kxtest::fixed;

namespace {

class Hero : public testing::Test {
protected:
    void SetUp() override {
        kxtest::make_tile_world(bases, world);
        world->container.create_floor(kxPair(8, 8));
        // The body comes from the world's pool and is reset before its mass, type, flags and cube
        // are set.
        body = world->dynamic_bodies.alloc();
        body->reset();
        body->set_mass(fx(80));
        body->set_type(COLLISION_TYPE_CHARACTER);
        body->set_all_flags(COLLISION_FLAGS_DEFAULT_BODY);
        body->clear_ignored();
        body->set_step_threshold(fx(8));
        // The cube's corners are (0, 0, -40) and (14, 14, 0): 14 x 14 across and 40 along z.
        body->cube = kxFixedCube(kxFixedVector3(0, 0, -40), kxFixedVector3(14, 14, 0));
        stats.walk = fx(1);
        stats.has_double_jump = true;
        stats.has_dash = true;
        motion.reset(new kxHeroMotion);
        // Tests that need other stats call start again, which re-inits the motion on the same
        // body.
        start(stats);
    }
    void start(const kxHeroMotionStats& s) {
        motion->init(world.get(), body, s);
        motion->place(kxFixedVector3(180, 180, 0), 2);
        // The carrier is given after place has moved the body.
        body->set_carrier(world->container.find_block(kxIntVector3(3, 3, 0)));
        motion->update();  // standing: the airborne counter runs from here
    }
    // The body hangs in the air beyond the floor.
    void walk_off() {
        body->detach_from_carrier();
        // Moved 1000 along x and 400 toward negative z, with no carrier, the body stays airborne
        // for the following updates.
        body->cube += kxFixedVector3(fx(1000), fx(0), fx(-400));
    }
    void run(int n) {
        for (int i = 0; i < n; ++i) motion->update();
    }

    kxCollisionBlockBases bases;
    std::unique_ptr<kxCollisionWorld> world;
    kxCollisionBody* body = nullptr;
    kxHeroMotionStats stats;
    std::unique_ptr<kxHeroMotion> motion;
};

TEST_F(Hero, FrictionDecaysTheVelocityToExactlyZero) {
    motion->set_velocity(kxFixedVector3(fx(1), fx(-1), fx(0)));
    // Each update halves the speed from 1000 to 500, 250 and 125; the next step lands on 0 instead
    // of 62, and the speed stays there.
    const int expected[] = {500, 250, 125, 0, 0};
    for (int e : expected) {
        motion->update();
        EXPECT_EQ(motion->get_velocity().x, raw(e));
        EXPECT_EQ(motion->get_velocity().y, raw(-e));
    }
}

TEST_F(Hero, WalkingAcceleratesToTheTopSpeed) {
    // With input held, the speed grows by 500 per update up to 1000 and stays there.
    const int expected[] = {500, 1000, 1000};
    for (int e : expected) {
        motion->set_input(kxFixedVector2(1, 0), fx(1));
        motion->update();
        EXPECT_EQ(motion->get_velocity().x, raw(e));
    }
    motion->set_input(kxFixedVector2(1, 0), fx(1));
    // Running lifts the cap to 1500 in one more update, and input along +x keeps direction 0.
    motion->set_running();
    motion->update();
    EXPECT_EQ(motion->get_velocity().x, raw(1500));
    EXPECT_EQ(motion->get_direction(), 0);
}

TEST_F(Hero, AJumpAskedBeforeLandingIsHonouredOnLanding) {
    struct Case {
        int frames_before;
        bool honoured;
    };
    // A request made 11 updates before the landing update is still honoured; 12 is too early.
    const Case cases[] = {{11, true}, {12, false}};
    kxHeroMotionStats single = stats;
    // Without a double jump, a request made in the air can only be honoured on landing.
    single.has_double_jump = false;
    for (const Case& c : cases) {
        start(single);
        body->detach_from_carrier();
        // Lifted 200 toward negative z with no carrier, the body falls back to the floor.
        body->cube.move_z(fx(-200));
        // count the updates until it stands
        int landing = 0;
        {
            const kxFixedCube at = body->cube;
            // A dry run counts the updates until the body has a carrier again, with 200 as a
            // guard. start and the saved cube then put the body back where the real run begins.
            while (body->has_no_carrier() && landing < 200) {
                motion->update();
                ++landing;
            }
            start(single);
            body->detach_from_carrier();
            body->cube = at;
        }
        bool jumped = false;
        for (int i = 0; i <= landing; ++i) {
            // The request lands landing - frames_before updates into the run, and the run ends
            // with the landing update.
            if (i == landing - c.frames_before) motion->request_jump();
            motion->update();
            if (motion->has_jumped()) jumped = true;
        }
        EXPECT_EQ(jumped, c.honoured) << c.frames_before;
        if (c.honoured) {
            // An honoured buffered jump has the full base power.
            EXPECT_EQ(motion->get_velocity().z, single.base_power);
        }
    }
}

TEST_F(Hero, LateJumpsAfterWalkingOffAreDoubleJumps) {
    struct Case {
        int counter;
        bool has_double;
        int expected_vz;  // raw
        bool jumped;
    };
    // At airborne counter 9 a jump is still a ground jump (raw -5000). From 10 it is a double jump
    // (raw -4000), or nothing when there is no double jump.
    const Case cases[] = {{9, true, -5000, true}, {10, true, -4000, true}, {10, false, 0, false}};
    for (const Case& c : cases) {
        kxHeroMotionStats s = stats;
        s.has_double_jump = c.has_double;
        start(s);
        walk_off();
        while (motion->get_airborne_counter() < c.counter) motion->update();
        // Zeroing the velocity makes the z checked after the update the jump's own.
        motion->set_velocity(kxFixedVector3::zero);
        motion->request_jump();
        motion->update();
        EXPECT_EQ(motion->has_jumped(), c.jumped) << c.counter;
        if (c.jumped) {
            EXPECT_EQ(motion->get_velocity().z, raw(c.expected_vz)) << c.counter;
        }
    }
}

TEST_F(Hero, ASecondJumpInTheAirIsADoubleJumpOrDropped) {
    motion->request_jump();
    motion->update();
    ASSERT_TRUE(motion->has_jumped());
    // A ground jump gives z fx(-5), and a double jump gives fx(-4).
    EXPECT_EQ(motion->get_velocity().z, fx(-5));
    motion->request_jump();
    motion->update();
    EXPECT_TRUE(motion->has_jumped());
    EXPECT_EQ(motion->get_velocity().z, fx(-4));
    motion->request_jump();  // only one double jump per flight
    run(3);
    EXPECT_FALSE(motion->has_jumped());

    kxHeroMotionStats single = stats;
    single.has_double_jump = false;
    start(single);
    motion->request_jump();
    motion->update();
    motion->request_jump();
    // Without a double jump, the second request, made in the air, gives no jump during the next 12
    // updates.
    for (int i = 0; i < 12; ++i) {
        motion->update();
        EXPECT_FALSE(motion->has_jumped()) << i;
    }
    // The jump counter has kept counting through those updates.
    EXPECT_GT(motion->get_jump_counter(), 11);
}

TEST_F(Hero, ADoubleJumpReArmsTheDash) {
    walk_off();
    // Twelve updates carry the airborne counter past 10, so a jump here counts as a double jump.
    run(12);
    motion->request_dash();
    motion->update();
    EXPECT_TRUE(motion->is_dashing());
    motion->request_dash();
    motion->update();
    EXPECT_EQ(motion->get_velocity().z, fx(0));  // no dash while dashing: it goes on
    motion->request_jump();
    // The double jump ends the dash and allows another dash in the same flight.
    motion->update();
    EXPECT_TRUE(motion->has_jumped());
    EXPECT_FALSE(motion->is_dashing());
    motion->request_dash();
    motion->update();
    EXPECT_TRUE(motion->is_dashing());
}

TEST_F(Hero, ADashHasNoGravityAndKeepsItsLastSpeedOnReleasedAxes) {
    walk_off();
    motion->set_direction(0);
    motion->request_dash();
    // Every frame of the dash keeps z at 0 although the body is airborne; the loop stops when the
    // dash ends, capped at 100.
    int frames = 0;
    do {
        motion->update();
        ++frames;
        EXPECT_EQ(motion->get_velocity().z, fx(0)) << frames;
        if (frames == 1) {
            EXPECT_TRUE(motion->is_dashing());
        }
    } while (motion->is_dashing() && frames < 100);
    // The dash lasts exactly dash_time updates.
    EXPECT_EQ(frames, stats.dash_time);
    // no input at the end: x keeps the last dash speed
    EXPECT_EQ(motion->get_velocity().x, stats.dash.get_speed(stats.dash_time - 1, stats.dash_time));
}

TEST_F(Hero, ADiagonalDirectionDashesFaster) {
    motion->set_direction(1);
    // Direction 1 faces (1, 1), whose length is about 1.414.
    EXPECT_EQ(motion->get_facing(), kxFixedVector2(1, 1));
    motion->request_dash();
    run(2);
    const kxFixed fast = kxFixedVector2(motion->get_velocity().x, motion->get_velocity().y).get_length();
    // start returns to the standing setup; place is then called with direction 1, and the carrier
    // is given again as in start.
    start(stats);
    motion->place(kxFixedVector3(180, 180, 0), 1);
    body->set_carrier(world->container.find_block(kxIntVector3(3, 3, 0)));
    motion->request_dash();
    run(2);
    const kxFixed plain = kxFixedVector2(motion->get_velocity().x, motion->get_velocity().y).get_length();
    // The first dash is expected to be about 1.414 times as fast as the second, so the (1, 1)
    // facing is not scaled down to unit length.
    EXPECT_NEAR(fast.get_float() / plain.get_float(), 1.414f, 0.01f);
}

TEST_F(Hero, ActionsLastTheirDurationAndKeepTheFacing) {
    // The action has value 7, lasts 30 updates and has the third argument false.
    motion->request_action(7, 30, false);
    int updates = 0;
    do {
        // Input from the second update on must not turn the hero while the action lasts.
        if (updates > 0) motion->set_input(kxFixedVector2(-1, 0), fx(1));
        motion->update();
        ++updates;
    } while (motion->is_in_action() && updates < 100);
    EXPECT_EQ(updates, 30);
    EXPECT_EQ(motion->get_action_value(), 7);
    EXPECT_EQ(motion->get_direction(), 2);  // unchanged by the input during the action

    // With the third argument true, a jump is accepted during the action and ends it.
    motion->request_action(3, 30, true);
    run(5);
    EXPECT_TRUE(motion->is_in_action());
    motion->request_jump();
    motion->update();
    EXPECT_TRUE(motion->has_jumped());
    EXPECT_FALSE(motion->is_in_action());
}

TEST_F(Hero, StatsFromDataAndTheirFaults) {
    kxXmlDocument doc;
    const std::string text =
        "<control><speed walk=\"0\" run=\"3\"/><dash begin_speed=\"5\" time=\"0\"/><stats has_dash=\"true\"/></control>";
    doc.read_text(text.data(), text.size());
    kxHeroMotionStats s;
    const std::string out = kxtest::capture_stdout([&] { s.read_xml(doc.get_root()); });
    // A dash time below one frame is raised to 1, with this line printed.
    EXPECT_EQ(out, "kxHeroMotionStats: dash time 0 is below 1 frame, using 1\n");
    EXPECT_EQ(s.dash_time, 1);
    EXPECT_EQ(s.run, fx(3));
    EXPECT_EQ(s.dash.begin_speed, fx(5));
    EXPECT_TRUE(s.has_dash);
    EXPECT_FALSE(s.has_double_jump);
    EXPECT_EQ(s.gravity, raw(400));  // missing values keep the defaults
    start(s);
    motion->set_velocity(kxFixedVector3(fx(1), fx(0), fx(0)));
    // With walk 0, get_speed_ratio returns 0 rather than a ratio.
    EXPECT_EQ(motion->get_speed_ratio(), 0.0f);  // walk 0: no ratio
    EXPECT_EQ(kxHeroMotionStats().walk, fx(1));
}

// The dash time is checked as it is read from a cache, also when the file stops right after it.
TEST_F(Hero, ADashTimeFromACacheIsCheckedAlsoWhenTheFileStopsAfterIt) {
    kxHeroMotionStats s;
    s.dash_time = 0;
    const std::string bytes = kxtest::written(s);
    for (const std::string& cut : {bytes, bytes.substr(0, bytes.size() - 2)}) {
        SCOPED_TRACE(cut.size());
        kxHeroMotionStats back;
        const std::string line = "kxHeroMotionStats: dash time 0 is below 1 frame, using 1\n";
        const std::string out = kxtest::capture_stdout([&] { kxtest::read_record(cut, back); });
        // Only the start of the output is compared, since a cut record may print more after this
        // line.
        EXPECT_EQ(out.substr(0, line.size()), line);
        EXPECT_EQ(back.dash_time, 1);
    }
}

}  // namespace
