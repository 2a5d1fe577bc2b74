// The hero's movement controller in frame-by-frame scenarios, and its character stats record.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/kxBinaryFileStd.h"
#include "foundation/kxXmlDocument.h"
#include "minigames/physics/kxHeroController.h"
#include "minigames/physics/kxHitCable.h"
#include "minigames/physics/kxHitSpace.h"
#include "support/kxFixedShorthands.h"
#include "support/kxHitSpaceFixture.h"
#include "support/kxTestUtil.h"

using namespace kxtest::fixed;

namespace {

// Stats shared by the hero tests, in thousandths. Acceleration raw(500) adds 0.5 a frame, and
// ground friction keeps 0.8 of the speed each frame, as WalkingSpeeds checks.
kxCharacterStats hero_stats() {
    kxCharacterStats s;
    s.crouch_height = fx(16);
    s.stand_height = fx(32);
    s.jump_power = fx(-8);
    s.walk_speed = fx(3);
    s.acceleration = raw(500);
    s.ground_friction = raw(800);
    s.air_friction = raw(800);
    s.gravity = fx(1);
    s.land_threshold = fx(10);
    s.land_time = 6;
    s.struck_jump_power = fx(-4);
    s.struck_move_speed = fx(2);
    s.has_crouch = true;
    s.has_grab = true;
    return s;
}

// A room 20 x 12 of 32-pixel tiles with a floor along row 9 (y 288) and extra tiles.
struct Room {
    std::unique_ptr<kxHitSpace> space{new kxHitSpace()};
    kxHitBody* body = nullptr;
    kxHeroController hero;

    // Builds the grid, lays the floor unless told not to, and adds the extra tiles over it. It
    // then finishes the geometry with its printed output captured. The hero body is 12 by 32 with
    // mass 1 and is bound last, once the geometry is complete.
    explicit Room(std::vector<std::pair<kxPair, const char*>> tiles = {}, bool floor = true,
                  kxCharacterStats stats = hero_stats()) {
        space->init(kxPair(20, 12), kxPair(32, 32));
        if (floor)
            for (int x = 0; x < 20; ++x) space->get_geometry().set_shape_text(kxPair(x, 9), "102");
        for (const auto& t : tiles) space->get_geometry().set_shape_text(t.first, t.second);
        kxtest::capture_stdout([&] { space->get_geometry().finish(); });
        body = space->add_body(kxtest::hit_body_stats(12, 32, 1));
        hero.bind(body, space.get(), stats);
    }
    // One game frame. Input is set and jump pressed before update, so update sees both in the same
    // frame.
    void frame(kxPair input = kxPair(), bool jump = false) {
        hero.set_input(input);
        if (jump) hero.press_jump();
        hero.update();
    }
};

}  // namespace

// Decimals become thousandths (-8.5 becomes -8500), and "yes" counts as true just like "true".
// Abilities that are not named stay false.
TEST(kxCharacterStats, XmlAndBinary) {
    const char* xml =
        "<hero><stats crouch_height=\"16\" stand_height=\"32\" jump_power=\"-8.5\" walk_speed=\"3\" acceleration=\"0.5\"/>"
        "<forces ground_friction=\"0.8\" air_friction=\"0.9\" gravity=\"1\" land_threshold=\"10\" land_time=\"6\" "
        "struck_jump_power=\"-4\" struck_move_speed=\"2\"/>"
        "<abilities has_crouch=\"true\" has_grab=\"yes\" has_ceil=\"true\"/></hero>";
    kxXmlDocument doc;
    doc.read_text(xml, strlen(xml));
    kxCharacterStats s;
    s.read_xml(doc.get_root());
    EXPECT_EQ(s.jump_power, raw(-8500));
    EXPECT_EQ(s.air_friction, raw(900));
    EXPECT_EQ(s.land_time, 6);
    EXPECT_TRUE(s.has_crouch && s.has_grab && s.has_ceil);
    EXPECT_FALSE(s.has_double_jump || s.has_dash || s.has_slide);

    kxtest::TempDir dir;
    const std::string path = dir.file("stats.bin");
    {
        kxBinaryFileStd out;
        ASSERT_TRUE(out.open_write(path.c_str()));
        s.serialize(out);
        ASSERT_TRUE(out.close());
    }
    // The binary record is 9 × 4 + 4 + 2 × 4 + 6 = 54 bytes.
    EXPECT_EQ(kxtest::read_file(path).size(), 9u * 4 + 4 + 2 * 4 + 6);
    kxCharacterStats back;
    kxBinaryFileStd in;
    ASSERT_TRUE(in.open_read(path.c_str()));
    // The same serialize call reads back once the file is opened for reading.
    back.serialize(in);
    in.close();
    EXPECT_EQ(back.stand_height, s.stand_height);
    EXPECT_EQ(back.struck_move_speed, s.struck_move_speed);
    EXPECT_EQ(back.land_time, 6);
    EXPECT_TRUE(back.has_grab && back.has_ceil && !back.has_slide);

    // With forces and abilities missing, read_xml prints one error per missing element, in
    // document order. The fields under those elements end up zero or false, even though p started
    // as a copy of s with gravity 1 and crouch on.
    const char* partial = "<hero><stats stand_height=\"32\"/></hero>";
    kxXmlDocument doc2;
    doc2.read_text(partial, strlen(partial));
    kxCharacterStats p = s;
    EXPECT_EQ(kxtest::capture_stdout([&] { p.read_xml(doc2.get_root()); }),
              "ERROR kxCharacterStats: missing element forces\nERROR kxCharacterStats: missing element abilities\n");
    EXPECT_EQ(p.gravity, raw(0));
    EXPECT_FALSE(p.has_crouch);
}

TEST(kxHeroController, WalkingSpeeds) {
    Room r;
    // place puts the hero at x 100 on the floor of row 9.
    r.hero.place(pt(100, 288), 1);
    ASSERT_FALSE(r.hero.is_in_air());
    // Held right adds 0.5 a frame up to the walk speed of 3. Once released, ground friction keeps
    // 0.8 of the speed each frame, with the fraction dropped: 2400, 1920, 1536, then 1228.8
    // becomes 1228 and 982.4 becomes 982.
    const int held[] = {500, 1000, 1500, 2000, 2500, 3000, 3000, 3000};
    for (int v : held) {
        r.frame(kxPair(1, 0));
        EXPECT_EQ(r.hero.get_velocity().x.value, v);
    }
    const int released[] = {2400, 1920, 1536, 1228, 982};
    for (int v : released) {
        r.frame();
        EXPECT_EQ(r.hero.get_velocity().x.value, v);
    }
    int frames = 0;
    // The loop runs until the hero stops. When it does, the speed before that frame times 0.8 was
    // under 100 raw, so a speed that would fall under 0.1 ends the motion.
    while (r.hero.is_moving() && frames++ < 40) {
        const int before = r.hero.get_velocity().x.value;
        r.frame();
        if (r.hero.is_still()) {
            EXPECT_LT(before * 8 / 10, 100);
        }
    }
    EXPECT_TRUE(r.hero.is_still());
    // Facing stays to the right after stopping.
    EXPECT_EQ(r.hero.get_facing(), 1);
}

TEST(kxHeroController, JumpBufferBeforeLanding) {
    // a long drop that still lands softly: find the first frame standing
    kxCharacterStats soft = hero_stats();
    soft.land_threshold = fx(100);
    int standing_frame = -1;
    {
        Room r({}, true, soft);
        r.hero.place(pt(100, 60), 1);
        for (int f = 0; f < 40 && standing_frame < 0; ++f) {
            r.frame();
            if (!r.hero.is_in_air()) standing_frame = f + 1;
        }
        ASSERT_GT(standing_frame, 16);
        ASSERT_EQ(r.hero.get_state(), kxHeroController::STATE_FREE) << "a soft landing";
    }
    // Jump is pressed on frame standing_frame - k. k = 0 is the frame after landing, k = 1 is the
    // landing frame, and larger k is earlier in the fall. The early press still jumps for k up to
    // 14 and is lost at 15.
    for (int k = 0; k <= 15; ++k) {
        Room r({}, true, soft);
        r.hero.place(pt(100, 60), 1);
        for (int f = 0; f <= standing_frame; ++f) r.frame(kxPair(), f == standing_frame - k);
        EXPECT_EQ(r.hero.is_rising(), k <= 14) << "pressed " << k << " frames before standing";
    }
}

TEST(kxHeroController, GraceAfterWalkingOffALedge) {
    // the floor ends at x 160
    int last_standing = -1;
    {
        // The floor is only the five tiles from x 0 to 160, so walking right from x 140 runs off
        // its end. last_standing is the last frame index before the first frame in the air.
        Room r({{kxPair(0, 9), "102"}, {kxPair(1, 9), "102"}, {kxPair(2, 9), "102"}, {kxPair(3, 9), "102"}, {kxPair(4, 9), "102"}}, false);
        r.hero.place(pt(140, 288), 1);
        for (int f = 0; f < 40 && last_standing < 0; ++f) {
            r.frame(kxPair(1, 0));
            if (r.hero.is_in_air()) last_standing = f - 1;
        }
        ASSERT_GT(last_standing, 0);
    }
    // Jump is pressed on frame last_standing + g, the g-th frame in the air. It still lifts off
    // for g up to 9 and is refused at 10.
    for (int g = 1; g <= 10; ++g) {
        Room r({{kxPair(0, 9), "102"}, {kxPair(1, 9), "102"}, {kxPair(2, 9), "102"}, {kxPair(3, 9), "102"}, {kxPair(4, 9), "102"}}, false);
        r.hero.place(pt(140, 288), 1);
        for (int f = 0; f <= last_standing + g; ++f) r.frame(kxPair(1, 0), f == last_standing + g);
        EXPECT_EQ(r.hero.is_rising(), g <= 9) << g << " frames after leaving the ground";
    }
}

TEST(kxHeroController, HardLandingRecoveryAndStrike) {
    for (bool hold_down : {true, false}) {
        Room r;
        // From y 100, the fall to the floor at 288 is fast enough, against the threshold of 10, to
        // end in a landing state. During that state the body shrinks to the crouch height of 16.
        r.hero.place(pt(100, 100), 1);
        int f = 0;
        while (!r.hero.is_landing() && f++ < 60) r.frame();
        ASSERT_TRUE(r.hero.is_landing());
        EXPECT_EQ(r.body->box.get_height(), fx(16));
        // After the land_time of 6 frames, the hero crouches if down is held and otherwise stands
        // back up to 32. The bottom stays on the floor either way.
        for (int i = 0; i < 6; ++i) r.frame(kxPair(0, hold_down ? 1 : 0));
        EXPECT_EQ(r.hero.get_state(), hold_down ? kxHeroController::STATE_CROUCHED : kxHeroController::STATE_FREE);
        EXPECT_EQ(r.body->box.get_height(), fx(hold_down ? 16 : 32));
        EXPECT_EQ(r.body->box.bottom(), fx(288));
    }
    // struck, a hero always lands into recovery
    Room r;
    // place at x 100 gives a left edge of 94. strike(-1) throws the hero left, so after it lands
    // its left edge is past 94 even though right is held the whole time. Its facing stays 1, as
    // placed.
    r.hero.place(pt(100, 288), 1);
    r.hero.strike(-1);
    EXPECT_TRUE(r.hero.is_struck());
    int f = 0;
    while (r.hero.is_struck() && f++ < 60) r.frame(kxPair(1, 0));
    EXPECT_TRUE(r.hero.is_landing());
    EXPECT_LT(r.body->box.left(), fx(94)) << "thrown back against the input";
    EXPECT_EQ(r.hero.get_facing(), 1) << "the place facing; input does not turn a struck hero";
}

TEST(kxHeroController, DownAndJumpDropThroughOrCrouchAndJump) {
    // The tiles of row 5, at y 160, let down plus jump drop the hero through instead of jumping.
    // After one frame it is lower, loose and not rising.
    Room platform({{kxPair(3, 5), "302"}, {kxPair(4, 5), "302"}});
    platform.hero.place(pt(128, 160), 1);
    ASSERT_FALSE(platform.hero.is_in_air());
    platform.frame(kxPair(0, 1), true);
    EXPECT_GT(platform.body->box.bottom(), fx(160));
    EXPECT_FALSE(platform.hero.is_rising());
    EXPECT_TRUE(platform.hero.is_in_air());

    // On the solid floor of row 9 the same input jumps, and the body is back at its full height of
    // 32.
    Room solid;
    solid.hero.place(pt(128, 288), 1);
    solid.frame(kxPair(0, 1), true);
    EXPECT_TRUE(solid.hero.is_rising()) << "on a solid floor it crouches and jumps";
    EXPECT_EQ(solid.body->box.get_height(), fx(32));

    // crouched under a low ceiling (its underside at 272), releasing down keeps it crouched
    Room tunnel({{kxPair(5, 8), "253"}, {kxPair(6, 8), "253"}});
    // The hero crouches at x 100 and is then moved 80 pixels, under the ceiling tiles at x 160 to
    // 224. Standing to 32 would reach y 256, above the underside at 272, so it stays at 16 even
    // with down released.
    tunnel.hero.place(pt(100, 288), 1);
    tunnel.frame(kxPair(0, 1));
    ASSERT_TRUE(tunnel.hero.is_crouching());
    tunnel.body->move_x(fx(80));
    tunnel.frame();
    EXPECT_TRUE(tunnel.hero.is_crouching());
    EXPECT_EQ(tunnel.body->box.get_height(), fx(16));
    // struck there, it cannot stand: it stays crouched and stops
    tunnel.hero.strike(1);
    tunnel.frame();
    EXPECT_TRUE(tunnel.hero.is_crouching());
    EXPECT_EQ(tunnel.hero.get_velocity(), kxFixedVector2());
    // Moved back out from under the ceiling, the hero stands on the next frame.
    tunnel.body->move_x(fx(-80));
    tunnel.frame();
    EXPECT_FALSE(tunnel.hero.is_crouching());
}

TEST(kxHeroController, ActionsLocksAndLateLanding) {
    struct Row {
        unsigned char jump_in_lock, crouch_in_lock;
        bool jumps, crouches;
    };
    // Each row sets both lock flags together, for an action with a 5-frame lock inside a 10-frame
    // duration. One frame starts the action, then the jump or crouch input arrives while the lock
    // holds, and it is taken only when its flag is 1.
    const Row rows[] = {{1, 1, true, true}, {0, 0, false, false}};
    for (const Row& row : rows) {
        kxHeroAction a;
        a.lock = 5;
        a.duration = 10;
        a.kind = 4;
        a.jump_in_lock = row.jump_in_lock;
        a.crouch_in_lock = row.crouch_in_lock;
        Room r;
        r.hero.place(pt(100, 288), 1);
        r.hero.request_action(a);
        r.frame();
        EXPECT_TRUE(r.hero.is_acting());
        EXPECT_EQ(r.hero.get_action_kind(), 4);
        r.frame(kxPair(), true);
        EXPECT_EQ(r.hero.is_rising(), row.jumps);

        Room c;
        c.hero.place(pt(100, 288), 1);
        c.hero.request_action(a);
        c.frame();
        c.frame(kxPair(0, 1));
        EXPECT_EQ(c.hero.is_crouching(), row.crouches);
        // After 2 + 10 frames the duration of 10 has passed, so the action is over.
        for (int i = 0; i < 10; ++i) c.frame();
        EXPECT_FALSE(c.hero.is_acting()) << "over after its duration";
    }

    // an action in the air whose lock has passed: landing sets late landing, and a request of
    // that frame starts the next action at once
    kxHeroAction longer;
    // The long action's 2-frame lock passes during the fall from y 230. The hero lands while the
    // 40-frame action is still running, which sets late_landing to 1.
    longer.lock = 2;
    longer.duration = 40;
    Room r;
    r.hero.place(pt(100, 230), 1);
    r.hero.request_action(longer);
    r.frame();
    ASSERT_TRUE(r.hero.is_acting());
    int f = 0;
    while (r.hero.is_in_air() && f++ < 30) r.frame();
    EXPECT_EQ(r.hero.late_landing, 1);
    kxHeroAction next = longer;
    next.kind = 9;
    r.hero.request_action(next);
    // A request made on the landing frame starts kind 9 on the next update and clears
    // late_landing.
    r.frame();
    EXPECT_EQ(r.hero.get_action_kind(), 9);
    EXPECT_EQ(r.hero.late_landing, 0);
}

TEST(kxHeroController, WallGrabCableAndFloorBelow) {
    for (bool grab : {true, false}) {
        kxCharacterStats st = hero_stats();
        st.has_grab = grab;
        std::vector<std::pair<kxPair, const char*>> wall;
        // The wall is column 8 from row 0 to 8, x 256 to 288, standing on the floor. Placed at y
        // 120, the hero is still falling when its right edge, 254 at the start, reaches 256 within
        // 5 frames.
        for (int y = 0; y < 9; ++y) wall.push_back({kxPair(8, y), "102"});
        Room r(wall, true, st);
        r.hero.place(pt(248, 120), 1);
        for (int i = 0; i < 5; ++i) r.frame(kxPair(1, 0));
        EXPECT_EQ(r.body->box.right(), fx(256));
        // The body is marked as at the right wall only when has_grab is on, and only then is the
        // mid-air jump taken.
        EXPECT_EQ(r.body->is_at_right(), grab);
        r.frame(kxPair(1, 0), true);
        EXPECT_EQ(r.hero.is_rising(), grab) << "a grab keeps the jump allowed";
    }

    // Cable 0 comes from the geometry built with the tile at (3, 4). With the body attached to it,
    // one frame puts the hero in the cable state.
    Room c({{kxPair(3, 4), "435"}});
    c.hero.place(pt(100, 288), 1);
    c.body->attach_cable(&c.space->get_geometry().get_cable(0));
    c.frame();
    EXPECT_EQ(c.hero.get_state(), kxHeroController::STATE_CABLE);

    // the floor 2,000 pixels below is found
    std::unique_ptr<kxHitSpace> deep(new kxHitSpace());
    // A 4 by 70 grid with the floor on row 68, at y 2176, which is 2,044 pixels below the body's
    // bottom at 132. The tile at (3, 20) spans x 96 to 128, so it is not under the body at x 10 to
    // 22.
    deep->init(kxPair(4, 70), kxPair(32, 32));
    for (int x = 0; x < 4; ++x) deep->get_geometry().set_shape_text(kxPair(x, 68), "102");
    deep->get_geometry().set_shape_text(kxPair(3, 20), "102");
    kxtest::capture_stdout([&] { deep->get_geometry().finish(); });
    kxHitBodyStats b;
    b.w = fx(12);
    b.h = fx(32);
    b.mass = fx(1);
    kxHitBody* body = deep->add_body(b);
    body->box = kxFixedBox(pt(10, 100), pt(22, 132));
    kxHeroController hero;
    hero.bind(body, deep.get(), hero_stats());
    const kxHitEdge* floor = hero.find_floor_below();
    ASSERT_NE(floor, nullptr);
    EXPECT_EQ(floor->a.y, fx(2176));
    // At x 300 the body is past the grid's 128-pixel width, and no floor is found.
    body->box = kxFixedBox(pt(300, 100), pt(312, 132));
    EXPECT_EQ(hero.find_floor_below(), nullptr);
}
