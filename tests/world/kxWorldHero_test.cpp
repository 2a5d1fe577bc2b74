// Heroes on the sample street: entering at the start tile, walking and running right under a
// held key, jumping, and the pack's iteration, requests and leaving the room.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "collision/kxCollisionObject.h"
#include "collision/kxCollisionBlock.h"
#include "collision/kxCollisionWorld.h"
#include "game/kxScriptList.h"
#include "game/kxScriptRequest.h"
#include "game/kxScriptRunner.h"
#include "engine/kxInputState.h"
#include "support/kxWorldFixture.h"
#include "world/kxActivationPrompts.h"
#include "world/kxParticleContainer.h"
#include "world/kxWorldArea.h"
#include "world/kxWorldHeroPack.h"
#include "world/kxWorldNpc.h"
#include "world/kxWorldPortal.h"
#include "world/kxWorldRoomScript.h"
#include "world/kxWorldStaticObject.h"

namespace {

// The world double, also keeping the action requests the heroes send.
struct RequestWorld : kxRecordingWorld {
    using kxRecordingWorld::kxRecordingWorld;
    struct Request {
        int kind;
        kxScript* script;
        kxWorldHero* actor;
        kxWorldObject* object;
        kxWorldPortal* portal;
    };
    std::vector<Request> requests;
    void add_action_request(int kind, kxScript* script, kxWorldHero* actor, kxWorldObject* object,
                            kxWorldPortal* portal) override {
        requests.push_back({kind, script, actor, object, portal});
    }
    kxActivationPrompts prompts;
    kxActivationPrompts* get_activation_prompts() override { return &prompts; }
};

// The sample world read once for the whole program: the fake engine, the data root and the
// database, which the tests only read; every test builds its own room and area.
struct SampleWorld {
    kxFakeEngine engine;
    kxFolderControl folders;
    std::unique_ptr<kxWorldDatabase> database{new kxWorldDatabase()};
    SampleWorld() {
        engine.init();
        folders.set_base_folder((kxtest::source_dir() + "/Data/").c_str());
        kxtest::capture_stdout([&] { database->load_xml(); });
    }
};

SampleWorld& sample_world() {
    static SampleWorld world;
    return world;
}

struct Street : testing::Test {
    kxWorldDatabase* database = sample_world().database.get();
    kxtest::TempDir dir;
    std::unique_ptr<kxWorldArea> area{new kxWorldArea()};
    std::unique_ptr<kxWorldRoom> street;
    kxWorldHeroPack pack;
    kxInputState inputs[4];
    RequestWorld recorder{nullptr};

    void SetUp() override {
        recorder.database = database;
        recorder.prompts.init(database->get_characters(), nullptr, nullptr);
        recorder.progress.set_time(1);
        street.reset(new kxWorldRoom());
        street->set_world(&recorder);
        kxtest::capture_stdout([&] {
            area->load_xml(&database->get_area_of_room(1));
            area->load_room(1, street.get());
        });
    }
    void TearDown() override { pack.remove_all(); }

    kxWorldHero& enter() {
        pack.enable_hero(0, 1);
        pack.set_input(inputs);
        pack.place_at_tile(street.get(), kxIntVector3(2, 3, -1));
        return pack.get_hero(0);
    }
    // One frame with the buttons as given; pressed only when newly down.
    // The hero put at a point facing that way, one frame standing there.
    void put(kxWorldHero& hero, const kxFixedVector3& point, int direction) {
        hero.get_motion().place(point, direction);
        frame(false);
    }
    void press_b() {
        inputs[0].b.pressed = inputs[0].b.hold = true;
        frame(false);
        inputs[0].b.pressed = inputs[0].b.hold = false;
    }
    void frame(bool right, bool run = false, bool jump = false) {
        kxInputState& in = inputs[0];
        in.right.pressed = right && !in.right.hold;
        in.right.hold = right;
        in.x.pressed = run && !in.x.hold;
        in.x.hold = run;
        in.a.pressed = jump;
        in.a.hold = jump;
        street->update();
    }
};

TEST_F(Street, TheHeroEntersAtTheStartTileStanding) {
    kxWorldHero& hero = enter();
    ASSERT_NE(nullptr, hero.get_body());
    EXPECT_STREQ("Kid", hero.get_hero_data()->id_name.name.get_chars());
    EXPECT_EQ(kxFixedVector3(120, 168, 0), hero.get_anchor_point(4, 2));
    EXPECT_EQ(kxWorldHero::STATE_STAND, hero.get_state());
    EXPECT_EQ(1, hero.get_drawn_direction());
    EXPECT_EQ(1, street->get_objects().get_hero_count());
    // the cube is the record's body
    EXPECT_EQ(kxFixed::from_int(48), hero.get_body()->cube.bottom_right.z - hero.get_body()->cube.top_left.z);

    kxtest::capture_stdout([&] { frame(false); });
    EXPECT_EQ(kxWorldHero::STATE_STAND, hero.get_state());
    EXPECT_EQ(kxFixedVector3(120, 168, 0), hero.get_anchor_point(4, 2));
}

TEST_F(Street, HoldingRightWalksRightAndLettingGoStops) {
    kxWorldHero& hero = enter();
    const kxFixed walk = hero.get_hero_data()->motion.walk;
    kxFixed last = hero.get_anchor_point(4, 2).x;
    bool walked = false;
    const std::string out = kxtest::capture_stdout([&] {
        for (int i = 0; i < 30; ++i) {
            frame(true);
            const kxFixedVector3 p = hero.get_anchor_point(4, 2);
            ASSERT_GE(p.x, last) << i;
            ASSERT_EQ(kxFixed::zero, p.z) << i;
            ASSERT_EQ(kxFixed::from_int(168), p.y) << i;
            last = p.x;
            // never above walk speed without the run button
            ASSERT_LE(hero.get_motion().get_velocity().x, walk) << i;
            if (hero.get_state() == kxWorldHero::STATE_WALK) walked = true;
            ASSERT_NE(kxWorldHero::STATE_RUN, hero.get_state()) << i;
        }
    });
    EXPECT_EQ("", out);
    EXPECT_TRUE(walked);
    EXPECT_EQ(0, hero.get_drawn_direction());
    EXPECT_GT(last, kxFixed::from_int(120 + 20));
    EXPECT_GT(hero.get_speed_ratio(), 0.9f);

    kxtest::capture_stdout([&] {
        for (int i = 0; i < 30; ++i) frame(false);
    });
    EXPECT_EQ(kxWorldHero::STATE_STAND, hero.get_state());
    EXPECT_EQ(kxFixed::zero, hero.get_motion().get_velocity().x);
    EXPECT_EQ(0, hero.get_drawn_direction());  // keeps facing where it walked
}

TEST_F(Street, WalkingRightReachesThePortalAndAsksToEnterIt) {
    kxWorldHero& hero = enter();
    const kxWorldPortal* portal = street->get_content().get_portal(5);
    ASSERT_NE(nullptr, portal);
    int frames = 0;
    kxtest::capture_stdout([&] {
        for (; frames < 300 && recorder.requests.empty(); ++frames) {
            frame(true);
            const int s = hero.get_state();
            ASSERT_TRUE(s == kxWorldHero::STATE_WALK || s == kxWorldHero::STATE_STAND) << frames;
        }
    });
    ASSERT_EQ(1u, recorder.requests.size()) << "no request in " << frames << " frames";
    EXPECT_EQ(kxWorldHero::REQUEST_PORTAL, recorder.requests[0].kind);
    EXPECT_EQ(nullptr, recorder.requests[0].script);  // portal 5 has no script
    EXPECT_EQ(&hero, recorder.requests[0].actor);
    EXPECT_EQ(portal, recorder.requests[0].portal);
    EXPECT_EQ(nullptr, recorder.requests[0].object);
    EXPECT_TRUE(portal->enter_test(hero.get_body()->cube, 0, false));
    // the baker never left his two tiles meanwhile
    const kxWorldNpc* baker = dynamic_cast<const kxWorldNpc*>(street->get_objects().get_object(12));
    ASSERT_NE(nullptr, baker);
    const kxFixedVector3 b = baker->get_anchor_point(4, 2);
    EXPECT_LE(std::fabs((b.x - kxFixed::from_int(168)).get_float()), 104.0f);
    EXPECT_LE(std::fabs((b.y - kxFixed::from_int(240)).get_float()), 104.0f);
}

// In front of the apple (its body spans y 224..240), 2 units off its front face: facing down,
// away from it, b finds nothing; facing up at it, b collects it.
TEST_F(Street, PressingBBeforeTheAppleCollectsIt) {
    kxWorldHero& hero = enter();
    kxtest::capture_stdout([&] {
        put(hero, kxFixedVector3(294, 250, 0), 2);
        press_b();
        EXPECT_TRUE(recorder.requests.empty());
        put(hero, kxFixedVector3(294, 250, 0), 6);
        EXPECT_TRUE(recorder.requests.empty());  // standing there asks nothing
        press_b();
    });
    ASSERT_EQ(1u, recorder.requests.size());
    EXPECT_EQ(kxWorldHero::REQUEST_COLLECT, recorder.requests[0].kind);
    EXPECT_EQ(&hero, recorder.requests[0].actor);
    EXPECT_EQ(street->get_objects().get_object(11), recorder.requests[0].object);
    EXPECT_EQ(nullptr, recorder.requests[0].portal);
    EXPECT_EQ(11, recorder.progress.get_source_id());
    const kxObjectState* stored = recorder.progress.find_object_state(1, 11);
    ASSERT_NE(nullptr, stored);
    EXPECT_EQ(0, stored->visible);
    EXPECT_FALSE(hero.has_activate());
}

TEST_F(Street, PressingBFacingTheBakerTalksToHim) {
    kxWorldHero& hero = enter();
    kxtest::capture_stdout([&] {
        put(hero, kxFixedVector3(168, 228, 0), 2);
        press_b();
    });
    ASSERT_EQ(1u, recorder.requests.size());
    EXPECT_EQ(kxWorldHero::REQUEST_ACTIVATE, recorder.requests[0].kind);
    ASSERT_NE(nullptr, recorder.requests[0].script);
    EXPECT_EQ(street->get_scripts().get_script_by_name("talk_baker"), recorder.requests[0].script);
    EXPECT_EQ(&hero, recorder.requests[0].actor);
    EXPECT_EQ(street->get_objects().get_object(12), recorder.requests[0].object);
    EXPECT_EQ(12, recorder.progress.get_source_id());
    ASSERT_EQ(1, recorder.events.get_object_event_count());
    EXPECT_EQ(12, recorder.events.get_object_event(0).first);  // the baker, in room 1
    EXPECT_EQ(1, recorder.events.get_object_event(0).second);
    // facing away, the same press finds nobody
    recorder.requests.clear();
    kxtest::capture_stdout([&] {
        put(hero, kxFixedVector3(168, 228, 0), 6);
        press_b();
    });
    EXPECT_TRUE(recorder.requests.empty());
}

// The prompt hangs over what the hero faces (the apple, the baker), moves on when it faces
// something else, fades out when it faces nothing and is not renewed by the press that uses it.
TEST_F(Street, ThePromptFollowsWhatTheHeroFaces) {
    kxWorldHero& hero = enter();
    kxActivationPrompts& prompts = recorder.prompts;
    kxWorldMarkerObject* apple = dynamic_cast<kxWorldMarkerObject*>(street->get_objects().get_object(11));
    kxWorldMarkerObject* baker = dynamic_cast<kxWorldMarkerObject*>(street->get_objects().get_object(12));
    ASSERT_NE(nullptr, apple);
    ASSERT_NE(nullptr, baker);
    // placed and facing: the search of the next frame looks that way
    const auto face = [&](const kxFixedVector3& p, int direction) {
        put(hero, p, direction);
        frame(false);
    };
    kxtest::capture_stdout([&] {
        frame(false);  // at the start tile nothing is faced
        EXPECT_EQ(0, prompts.get_count());
        face(kxFixedVector3(294, 214, 0), 2);  // just above the apple, facing down at it
        ASSERT_EQ(1, prompts.get_count());
        EXPECT_EQ(apple, prompts.get_live(0).target);
        EXPECT_EQ(kxActivationPrompts::FADING_IN, prompts.get_live(0).state);
        face(kxFixedVector3(168, 228, 0), 2);
        ASSERT_EQ(2, prompts.get_count());
        EXPECT_EQ(kxActivationPrompts::FADING_OUT, prompts.get_live(0).state);
        EXPECT_EQ(baker, prompts.get_live(1).target);
        EXPECT_EQ(kxActivationPrompts::FADING_IN, prompts.get_live(1).state);
        face(kxFixedVector3(168, 228, 0), 6);  // turned away
        EXPECT_EQ(kxActivationPrompts::FADING_OUT, prompts.get_live(1).state);
        face(kxFixedVector3(168, 228, 0), 2);
        EXPECT_EQ(kxActivationPrompts::FADING_IN, prompts.get_live(1).state);
        EXPECT_EQ(2, prompts.get_count());
        press_b();  // the talk uses the prompt: it stays as it was
    });
    EXPECT_EQ(2, prompts.get_count());
    EXPECT_EQ(kxActivationPrompts::FADING_IN, prompts.get_live(1).state);
    EXPECT_EQ(1u, recorder.requests.size());
}

TEST_F(Street, ABakerOnWatchSpotsTheHeroInFrontOfHim) {
    kxWorldNpc* baker = dynamic_cast<kxWorldNpc*>(street->get_objects().get_object(12));
    ASSERT_NE(nullptr, baker);
    kxObjectPlacement p = baker->get_placement();
    p.patrol = 200;
    p.movement = MOVEMENT_NONE;
    baker->set_placement(street.get(), p);
    kxtest::capture_stdout([&] { baker->load_state(); });
    kxWorldHero& hero = enter();
    kxtest::capture_stdout([&] {
        put(hero, kxFixedVector3(168, 216, 0), 0);  // behind him: unseen
        EXPECT_TRUE(recorder.requests.empty());
        // in front of him on the floor's front row
        for (int i = 0; i < 10 && recorder.requests.empty(); ++i) put(hero, kxFixedVector3(168, 280, 0), 0);
    });
    ASSERT_EQ(1u, recorder.requests.size());
    EXPECT_EQ(kxWorldHero::REQUEST_ACTIVATE, recorder.requests[0].kind);
    EXPECT_EQ(street->get_scripts().get_script_by_name("talk_baker"), recorder.requests[0].script);
    EXPECT_EQ(12, recorder.progress.get_source_id());
    EXPECT_EQ(12, recorder.progress.get_activated_object_id());
}

TEST_F(Street, RunningIsFasterAndUsesTheRunState) {
    kxWorldHero& hero = enter();
    bool ran = false;
    kxtest::capture_stdout([&] {
        for (int i = 0; i < 20; ++i) {
            frame(true, true);
            if (hero.get_state() == kxWorldHero::STATE_RUN) ran = true;
        }
    });
    EXPECT_TRUE(ran);
    EXPECT_GT(hero.get_motion().get_velocity().x, hero.get_hero_data()->motion.walk);
    EXPECT_NE(nullptr, hero.get_hero_animations().get_outfit(0));
}

TEST_F(Street, AJumpRisesInTheJumpStateFallsAndLands) {
    kxWorldHero& hero = enter();
    std::vector<int> states;
    kxtest::capture_stdout([&] {
        frame(false, false, true);
        states.push_back(hero.get_state());
        for (int i = 0; i < 60; ++i) {
            frame(false);
            if (states.back() != hero.get_state()) states.push_back(hero.get_state());
        }
    });
    const std::vector<int> expected = {kxWorldHero::STATE_JUMP, kxWorldHero::STATE_FALL, kxWorldHero::STATE_STAND};
    EXPECT_EQ(expected, states);
    EXPECT_FALSE(hero.is_jumping());
    EXPECT_EQ(kxFixedVector3(120, 168, 0), hero.get_anchor_point(4, 2));
}

TEST_F(Street, LeavingTheRoomGivesBackTheBody) {
    kxWorldHero& hero = enter();
    const int bodies = street->get_collision_world().dynamic_bodies.get_count();
    pack.disable_hero(0);
    EXPECT_EQ(nullptr, hero.get_body());
    EXPECT_EQ(nullptr, hero.get_room());
    EXPECT_EQ(0, street->get_objects().get_hero_count());
    EXPECT_EQ(bodies - 1, street->get_collision_world().dynamic_bodies.get_count());
    EXPECT_FALSE(pack.is_enabled(0));
}

TEST_F(Street, TheCameraFollowsTheHeroesButNotTheirJumps) {
    kxWorldHero& hero = enter();
    // the kid's sprite offset is 0: the 2-D point is the bottom centre in view coordinates
    EXPECT_EQ(kxFixedVector2(120, 168), pack.get_camera_position(1));
    EXPECT_EQ(kxFixedVector3(120, 168, 0), pack.get_camera_position());
    bool rose = false;
    kxtest::capture_stdout([&] {
        frame(false, false, true);
        for (int i = 0; i < 6; ++i) {
            frame(false);
            rose = rose || hero.get_anchor_point(4, 2).z < kxFixed::zero;
            ASSERT_EQ(kxFixedVector2(120, 168), pack.get_camera_position(1)) << i;
            ASSERT_EQ(kxFixedVector3(120, 168, 0), pack.get_camera_position()) << i;
        }
    });
    EXPECT_TRUE(rose);
    EXPECT_TRUE(hero.is_jumping());
    EXPECT_EQ(kxFixed::zero, hero.get_jump_height());
}

TEST_F(Street, TwoHeroesApartGiveTheCentreOfTheirSpan) {
    pack.enable_hero(0, 1);
    pack.enable_hero(2, 1);
    pack.place_at_tile(street.get(), kxIntVector3(2, 3, -1));
    // hero 2 moved along the street
    pack.get_hero(2).get_motion().place(kxFixedVector3(312, 216, 0), 0);
    EXPECT_EQ(kxFixedVector2(216, 192), pack.get_camera_position(1));
    EXPECT_EQ(kxFixedVector3(216, 192, 0), pack.get_camera_position());
}

// The crate is a block on cell (5, 1): x 240 to 288, y 48 to 96, its top at z -48.
const kxFixed crate_top = kxFixed::from_int(-48);

TEST_F(Street, WalkingIntoTheCrateStopsTheHeroAtItsFace) {
    kxWorldHero& hero = enter();
    kxtest::capture_stdout([&] {
        put(hero, kxFixedVector3(200, 72, 0), 0);
        for (int i = 0; i < 60; ++i) frame(true);
    });
    EXPECT_EQ(kxFixed::from_int(240), hero.get_body()->cube.bottom_right.x);
    EXPECT_EQ(kxFixedVector3(232, 72, 0), hero.get_anchor_point(4, 2));  // neither slid nor climbed
    EXPECT_EQ(kxWorldHero::STATE_WALK, hero.get_state());  // still pushing
}

// Walking off the crate without a jump: the walk state stays while the body has not begun to
// fall, then 23 once the z velocity is positive; it lands on the floor below.
TEST_F(Street, WalkingOffALedgeFallsOnlyOnceTheBodyMovesDown) {
    kxWorldHero& hero = enter();
    std::vector<int> states;
    bool airborne_before_falling = false;
    kxtest::capture_stdout([&] {
        put(hero, kxFixedVector3(278, 72, -48), 0);
        ASSERT_EQ(crate_top, hero.get_anchor_point(4, 2).z);
        for (int i = 0; i < 60; ++i) {
            frame(true);
            const int s = hero.get_state();
            const kxFixed vz = hero.get_motion().get_velocity().z;
            if (states.empty() || states.back() != s) states.push_back(s);
            if (hero.get_motion().is_airborne()) {
                ASSERT_EQ(vz > kxFixed::zero, s == kxWorldHero::STATE_FALL) << i;
                if (vz <= kxFixed::zero) airborne_before_falling = true;
            }
        }
    });
    const std::vector<int> expected = {kxWorldHero::STATE_WALK, kxWorldHero::STATE_FALL, kxWorldHero::STATE_WALK};
    EXPECT_EQ(expected, states);
    EXPECT_TRUE(airborne_before_falling);
    EXPECT_EQ(kxFixed::zero, hero.get_anchor_point(4, 2).z);
}

// A running jump off the crate: the 3-D camera point keeps the crate's top while the hero is
// above it over the lower floor, and the floor once it drops below; the 2-D point never rises.
TEST_F(Street, TheCameraKeepsTheJumpHeightOverLowerGround) {
    kxWorldHero& hero = enter();
    int kept = 0, dropped = 0;
    kxtest::capture_stdout([&] {
        put(hero, kxFixedVector3(270, 72, -48), 0);
        frame(true, true, true);
        ASSERT_EQ(crate_top, hero.get_jump_height());
        for (int i = 0; i < 60 && hero.get_motion().is_airborne(); ++i) {
            frame(true, true);
            const kxFixed bottom = hero.get_anchor_point(4, 2).z;
            const kxFixed camera = pack.get_camera_position().z;
            if (hero.get_ground_height() != kxFixed::zero) continue;  // still over the crate
            if (bottom <= crate_top) {
                ASSERT_EQ(crate_top, camera) << i;
                ++kept;
            } else {
                ASSERT_EQ(kxFixed::zero, camera) << i;
                ++dropped;
            }
        }
    });
    EXPECT_GT(kept, 0);
    EXPECT_GT(dropped, 0);
    EXPECT_FALSE(hero.get_motion().is_airborne());
    EXPECT_EQ(kxFixed::zero, pack.get_camera_position().z);
}

// A script takes the walking hero over (its robot continues the motion's velocity, then both
// stop), turns it round as a character, and gives it back standing, facing where it turned.
TEST_F(Street, AScriptTakesTheHeroOverAndGivesItBack) {
    kxWorldHero& hero = enter();
    kxtest::capture_stdout([&] {
        for (int i = 0; i < 15; ++i) frame(true);
    });
    ASSERT_EQ(kxWorldHero::STATE_WALK, hero.get_state());
    const kxFixedVector3 walking = hero.get_motion().get_velocity();
    ASSERT_GT(walking.x, kxFixed::zero);
    hero.begin_script_move();
    EXPECT_EQ(walking, hero.get_robot().get_velocity());
    hero.stop_for_script();
    EXPECT_EQ(kxFixedVector3(kxFixed::zero, kxFixed::zero, walking.z), hero.get_motion().get_velocity());
    kxScriptMover turn;
    turn.type = kxScriptMover::TURN;
    turn.direction = 4;
    inputs[0].right.hold = false;
    kxtest::capture_stdout([&] {
        hero.apply_mover(turn);
        for (int i = 0; i < 40 && hero.get_state() != kxWorldNpc::STATE_IDLE; ++i) {
            ASSERT_LT(hero.get_state(), kxWorldHero::STATE_STAND) << i;  // a character now
            street->update();
            ASSERT_EQ(hero.get_drawn_direction(), hero.get_motion().get_direction()) << i;
        }
    });
    ASSERT_EQ(kxWorldNpc::STATE_IDLE, hero.get_state());
    EXPECT_EQ(4, hero.get_drawn_direction());
    const kxFixedVector3 at = hero.get_anchor_point(4, 2);
    hero.get_robot().set_velocity(kxFixedVector3(-1, 0, 0));
    hero.end_script_move();
    EXPECT_EQ(kxWorldHero::STATE_STAND, hero.get_state());
    EXPECT_EQ(4, hero.get_motion().get_direction());
    EXPECT_EQ(kxFixedVector3(-1, 0, 0), hero.get_motion().get_velocity());
    kxtest::capture_stdout([&] {
        for (int i = 0; i < 30; ++i) frame(false);
    });
    EXPECT_EQ(kxWorldHero::STATE_STAND, hero.get_state());  // the player's again
    EXPECT_EQ(4, hero.get_drawn_direction());
    EXPECT_LT(hero.get_anchor_point(4, 2).x, at.x);  // the velocity it was given slid it left
}

// The street with a pot beside the hero's way: a pickable kind made from the apple's record.
struct StreetWithPot : Street {
    kxWorldPickable* pot = nullptr;

    void SetUp() override {
        recorder.database = database;
        recorder.progress.set_time(1);
        street.reset(new kxWorldRoom());
        street->set_world(&recorder);
        kxtest::capture_stdout([&] {
            area->load_xml(&database->get_area_of_room(1));
            const std::string path = dir.file("objects.xml");
            ASSERT_TRUE(area->get_objects().save_xml(path.c_str()));
            std::string text = kxtest::read_file(path);
            const size_t from = text.find("<collectable"), to = text.find("</collectable>");
            ASSERT_NE(std::string::npos, from);
            ASSERT_NE(std::string::npos, to);
            std::string pot_kind = text.substr(from, to - from) + "</pickable>";
            pot_kind.replace(0, 12, "<pickable");
            const size_t id_at = pot_kind.find("id=\"") + 4;
            pot_kind.replace(id_at, pot_kind.find('"', id_at) - id_at, "60");
            // a pot's own stats in place of the apple's: without a friction the fall keeps
            // nothing of a throw's sideways speed (the factor would be 0)
            const size_t stats_at = pot_kind.find("<stats");
            ASSERT_NE(std::string::npos, stats_at);
            pot_kind.replace(stats_at, pot_kind.find("/>", stats_at) + 2 - stats_at,
                             "<stats density=\"1\" friction=\"0.9\" mass=\"2\"/>");
            text.insert(text.find("</area_objects>"), pot_kind);
            kxtest::write_file(path, text);
            ASSERT_TRUE(area->get_objects().load_xml(path.c_str()));
            area->load_room(1, street.get());
        });
        kxObjectPlacement p;
        p.reset();
        p.type = PLACEMENT_PICKABLE;
        p.sub = 60;
        p.id = 40;
        p.position = kxFixedVector3(216, 152, 0);
        p.time = p.light_time = p.sound_time = all_times;
        pot = dynamic_cast<kxWorldPickable*>(street->get_objects().create_object(p));
        ASSERT_NE(nullptr, pot);
    }
};

// b picks the pot up; a is pressed every frame and does nothing while carrying; b (throw) or
// y (put down) pressed 8 frames before the pick-up ends takes effect once it is over (after
// one carrying frame), and the next a press cuts that action short with a jump.
void pick_up_and_let_go(StreetWithPot& t, bool throw_it) {
    kxWorldHero& hero = t.enter();
    kxWorldPickable* pot = t.pot;
    const kxFixed height = hero.get_body()->cube.bottom_right.z - hero.get_body()->cube.top_left.z;
    kxtest::capture_stdout([&] {
        t.put(hero, kxFixedVector3(222, 126, 0), 2);  // just above the pot (y 136..152), facing it
        t.press_b();
    });
    ASSERT_EQ(pot, hero.get_carried());
    EXPECT_EQ(kxWorldPickable::STATE_CARRIED, pot->get_state());
    EXPECT_EQ(height + kxFixed::from_int(16), hero.get_body()->cube.bottom_right.z - hero.get_body()->cube.top_left.z);
    std::vector<int> states;
    std::vector<kxFixed> heights;
    int let_go_frames = 0;
    kxtest::capture_stdout([&] {
        for (int i = 0; i < 60 && hero.get_state() != kxWorldHero::STATE_JUMP; ++i) {
            if (i == 21) (throw_it ? t.inputs[0].b : t.inputs[0].y).pressed = true;
            t.frame(false, false, true);
            t.inputs[0].b.pressed = t.inputs[0].y.pressed = false;
            if (states.empty() || states.back() != hero.get_state()) states.push_back(hero.get_state());
            if (hero.get_state() == kxWorldHero::STATE_THROW || hero.get_state() == kxWorldHero::STATE_PUT_DOWN) ++let_go_frames;
            if (hero.get_state() != kxWorldHero::STATE_JUMP) heights.push_back(hero.get_anchor_point(4, 2).z);
        }
    });
    const int let_go = throw_it ? kxWorldHero::STATE_THROW : kxWorldHero::STATE_PUT_DOWN;
    const std::vector<int> expected = {kxWorldHero::STATE_PICK_UP, kxWorldHero::STATE_CARRY_STAND, let_go, kxWorldHero::STATE_JUMP};
    EXPECT_EQ(expected, states);
    for (kxFixed z : heights) EXPECT_EQ(kxFixed::zero, z);  // no jump while carrying
    EXPECT_GE(let_go_frames, 1);
    EXPECT_LT(let_go_frames, 30);  // cut short by the jump
    EXPECT_EQ(nullptr, hero.get_carried());
    EXPECT_EQ(height, hero.get_body()->cube.bottom_right.z - hero.get_body()->cube.top_left.z);
    EXPECT_NE(kxWorldPickable::STATE_CARRIED, pot->get_state());
}

TEST_F(StreetWithPot, BPicksThePotUpAndThrowsIt) { pick_up_and_let_go(*this, true); }
TEST_F(StreetWithPot, BPicksThePotUpAndYPutsItDown) { pick_up_and_let_go(*this, false); }

// The pot leaves with 8 times the unit vector of the drawn direction (and 2 upward), so a
// diagonal throw is no faster than a straight one: 5.657 on each axis, not 8.
struct ThrowDirection : StreetWithPot, testing::WithParamInterface<int> {};

TEST_P(ThrowDirection, LeavesWithEightTimesTheUnitVector) {
    const int direction = GetParam();
    kxWorldHero& hero = enter();
    kxtest::capture_stdout([&] {
        put(hero, kxFixedVector3(222, 126, 0), 2);  // above the pot, facing it
        press_b();
        for (int i = 0; i < 40; ++i) frame(false);
    });
    ASSERT_EQ(pot, hero.get_carried());
    kxtest::capture_stdout([&] {
        put(hero, kxFixedVector3(222, 126, 0), direction);
        hero.draw(nullptr);  // the frame's drawing lays the pot on the hero's head
        press_b();
    });
    ASSERT_EQ(kxWorldHero::STATE_THROW, hero.get_state());
    ASSERT_EQ(direction, hero.get_drawn_direction());
    // the pot's update of this frame came before the hero's: no fall step yet
    kxFixedVector2 unit;
    unit.set_direction8(direction);
    const float scale = unit.x.is_zero() || unit.y.is_zero() ? 8000.0f : 8000.0f / std::sqrt(2.0f);
    const kxFixedVector3 v = pot->get_fall().get_velocity();
    EXPECT_NEAR(v.x.value, unit.x.get_int() * scale, 2.0f);
    EXPECT_NEAR(v.y.value, unit.y.get_int() * scale, 2.0f);
    EXPECT_EQ(v.z, kxFixed::from_int(-2));
}

INSTANTIATE_TEST_SUITE_P(Octants, ThrowDirection, testing::Values(0, 1, 2, 3, 5));

// Thrown to the right from the hero's head, the pot flies off sideways from its first fall step,
// clear of the hero (no wall hit), and comes to rest on the floor well to the hero's right.
TEST_F(StreetWithPot, AThrownPotFliesOffSidewaysAndLandsAhead) {
    kxWorldHero& hero = enter();
    kxtest::capture_stdout([&] {
        put(hero, kxFixedVector3(222, 126, 0), 2);  // above the pot, facing it
        press_b();
        for (int i = 0; i < 40; ++i) frame(false);
        put(hero, kxFixedVector3(222, 126, 0), 0);
        hero.draw(nullptr);
        press_b();
    });
    ASSERT_EQ(kxWorldPickable::STATE_FALLING, pot->get_state());
    const kxFixedVector3 start = pot->get_dynamic_body()->cube.get_anchor_point(4, 2);
    kxtest::capture_stdout([&] { frame(false); });
    ASSERT_NE(nullptr, pot->get_dynamic_body());
    EXPECT_FALSE(pot->get_fall().hit_wall());
    EXPECT_GT(pot->get_dynamic_body()->cube.get_anchor_point(4, 2).x, start.x + kxFixed::from_int(5));
    EXPECT_EQ(start.y, pot->get_dynamic_body()->cube.get_anchor_point(4, 2).y);
    kxtest::capture_stdout([&] {
        for (int i = 0; i < 60 && pot->get_state() == kxWorldPickable::STATE_FALLING; ++i) frame(false);
    });
    ASSERT_EQ(kxWorldPickable::STATE_RESTING, pot->get_state());
    const kxFixedVector3 rest = pot->get_body_cube().get_anchor_point(4, 2);
    EXPECT_EQ(kxFixed::zero, rest.z);  // on the floor
    EXPECT_GT(rest.x, hero.get_body()->cube.bottom_right.x + kxFixed::from_int(32));
}

// A block right above the hero's head leaves no room for the 16-unit pot: b picks nothing up,
// and the same press still enters a portal taken with the action button there.
TEST_F(StreetWithPot, ALowCeilingKeepsThePotOnTheGroundButNotThePortal) {
    kxWorldHero& hero = enter();
    kxCollisionBlockContainer& blocks = street->get_collision_world().container;
    kxWorldPortal* door = street->get_content().add_portal();
    ASSERT_NE(nullptr, door);
    door->id = 30;
    door->target_room = 2;
    door->activate = true;
    door->direction = 3;  // faces up: entered moving down
    door->volume = kxFixedCube(kxFixedVector3(200, 90, -48), kxFixedVector3(250, 130, 0));
    kxCollisionBlock* ceiling = nullptr;
    kxtest::capture_stdout([&] {
        put(hero, kxFixedVector3(222, 108, 0), 2);
        ceiling = blocks.add_block_by_name(kxIntVector3(4, 2, -2), "cube");
    });
    ASSERT_NE(nullptr, ceiling);
    ASSERT_EQ(hero.get_body()->cube.top_left.z, ceiling->get_bounds().bottom_right.z);
    kxtest::capture_stdout([&] { put(hero, kxFixedVector3(222, 108, 0), 2); });
    EXPECT_TRUE(recorder.requests.empty());  // the portal wants the button
    kxtest::capture_stdout([&] {
        press_b();
        for (int i = 0; i < 5; ++i) frame(false);
    });
    EXPECT_EQ(nullptr, hero.get_carried());
    EXPECT_EQ(kxWorldPickable::STATE_RESTING, pot->get_state());
    EXPECT_NE(kxWorldHero::STATE_PICK_UP, hero.get_state());
    ASSERT_EQ(1u, recorder.requests.size());
    EXPECT_EQ(kxWorldHero::REQUEST_PORTAL, recorder.requests[0].kind);
    EXPECT_EQ(door, recorder.requests[0].portal);
}

TEST_F(Street, HeroesEnteringThroughAPortalStandInARowFacingAwayFromIt) {
    pack.enable_hero(1, 1);
    pack.enable_hero(3, 1);
    pack.place_at_tile(street.get(), kxIntVector3(2, 3, -1));
    kxWorldHero& first = pack.get_hero(1);
    first.get_motion().place(kxFixedVector3(400, 168, 0), 0);
    const kxWorldPortal* door = street->get_content().get_portal(5);  // faces left
    ASSERT_NE(nullptr, door);
    kxtest::capture_stdout([&] { pack.enter_portal(street.get(), *door); });
    EXPECT_EQ(2, street->get_objects().get_hero_count());
    const kxFixedVector3 at = door->get_arrival_point(kxFixedVector2(16, 16));
    EXPECT_EQ(at, first.get_anchor_point(4, 2));
    EXPECT_EQ(at - kxFixedVector3(16, 0, 0), pack.get_hero(3).get_anchor_point(4, 2));
    EXPECT_EQ(4, first.get_drawn_direction());
    EXPECT_EQ(4, pack.get_hero(3).get_drawn_direction());
    EXPECT_EQ(kxWorldHero::STATE_STAND, pack.get_hero(3).get_state());
}

// The script's hero words reach the room's first hero: set_hero_outfit dresses both of its
// figure sets (the kid's clothes in slot 1 give way to hero outfit 9), and set_base_movement of an id no character has gives the hero back to the
// player after a script turned it.
TEST_F(Street, ScriptHeroWordsReachTheFirstHero) {
    kxWorldHero& hero = enter();
    std::unique_ptr<kxScriptList> list(new kxScriptList);
    const std::string text = "script dress 1 {\nset_hero_outfit(9, 1)\n};\nscript free 2 {\nset_base_movement(99)\n};\n";
    list->load_text(text.data(), text.size());
    kxWorldRoomScript link(street.get());
    std::unique_ptr<kxScriptRunner> runner(new kxScriptRunner());
    ASSERT_NE(nullptr, hero.get_hero_animations().get_outfit(1));
    ASSERT_EQ(2, hero.get_hero_animations().get_outfit(1)->get_id());
    kxtest::capture_stdout([&] {
        runner->start(&recorder.progress, link.get(), list->get_script(1));
        EXPECT_EQ(nullptr, runner->step(0));
    });
    ASSERT_NE(nullptr, hero.get_hero_animations().get_outfit(1));
    ASSERT_NE(nullptr, hero.get_animations().get_outfit(1));
    EXPECT_EQ(9, hero.get_hero_animations().get_outfit(1)->get_id());
    EXPECT_EQ(9, hero.get_animations().get_outfit(1)->get_id());

    kxScriptMover turn;
    turn.type = kxScriptMover::TURN;
    turn.direction = 4;
    hero.apply_mover(turn);
    ASSERT_EQ(kxWorldNpc::STATE_TURN, hero.get_state());
    kxtest::capture_stdout([&] {
        runner->start(&recorder.progress, link.get(), list->get_script(2));
        EXPECT_EQ(nullptr, runner->step(0));
    });
    EXPECT_EQ(kxWorldHero::STATE_STAND, hero.get_state());
}

// A loaded game's heroes, out of every room, enter at the saved portal's arrival points (the
// record's cube spacing them); without a portal they enter at the start tile with one line.
TEST_F(Street, PlacingAtASpawnPortalOrWithoutOne) {
    pack.enable_hero(0, 1);
    pack.enable_hero(2, 1);
    const kxWorldPortal* door = street->get_content().get_portal(5);
    ASSERT_NE(nullptr, door);
    EXPECT_EQ("", kxtest::capture_stdout([&] { pack.place_at_spawn(street.get(), door); }));
    const kxFixedVector3 at = door->get_arrival_point(kxFixedVector2(16, 16));
    EXPECT_EQ(at, pack.get_hero(0).get_anchor_point(4, 2));
    EXPECT_EQ(at - kxFixedVector3(16, 0, 0), pack.get_hero(2).get_anchor_point(4, 2));
    EXPECT_EQ(4, pack.get_hero(2).get_drawn_direction());

    pack.remove_all();
    pack.enable_hero(0, 1);
    EXPECT_EQ("Error kxWorldHeroPack: place_at_spawn without a portal, using the start tile\n",
              kxtest::capture_stdout([&] { pack.place_at_spawn(street.get(), nullptr); }));
    EXPECT_EQ(kxFixedVector3(120, 168, 0), pack.get_hero(0).get_anchor_point(4, 2));  // tile (2, 3, -1)
}

// Dropped over the sample pond, the hero splashes once as it enters the water: droplets join
// the room's particles.
TEST_F(Street, AHeroFallingIntoThePondSplashes) {
    std::unique_ptr<kxWorldRoom> pond(new kxWorldRoom());
    pond->set_world(&recorder);
    std::unique_ptr<kxWorldArea> pond_area(new kxWorldArea());
    kxtest::capture_stdout([&] {
        pond_area->load_xml(&database->get_area_of_room(3));
        pond_area->load_room(3, pond.get());
    });
    ASSERT_EQ(1, pond->get_water_count());
    struct Leave {  // the hero leaves the pond before the pond goes
        kxWorldHeroPack& pack;
        ~Leave() { pack.remove_all(); }
    } leave{pack};
    pack.enable_hero(0, 1);
    pack.set_input(inputs);
    kxtest::capture_stdout([&] { pack.place_at_tile(pond.get(), kxIntVector3(4, 3, -1)); });
    kxWorldHero& hero = pack.get_hero(0);
    ASSERT_NE(nullptr, hero.get_body());
    const kxParticleContainer& particles = pond->get_content().get_particles();
    int entered_at = -1;
    kxtest::capture_stdout([&] {
        hero.get_motion().place(kxFixedVector3(192, 144, -40), 2);  // over the water's middle
        for (int i = 0; i < 40 && entered_at < 0; ++i) {
            ASSERT_EQ(0, particles.get_count()) << i;
            pond->update();
            if (hero.get_motion().has_entered_water()) entered_at = i;
        }
    });
    ASSERT_GE(entered_at, 0);
    EXPECT_GT(particles.get_count(), 0);
}

TEST(HeroPack, WithoutHeroesTheCameraPointIsZeroWithOneLine) {
    kxWorldHeroPack pack;
    EXPECT_EQ("Error kxWorldHeroPack: get_camera_position. No heroes enabled.\n",
              kxtest::capture_stdout([&] { EXPECT_EQ(kxFixedVector2(), pack.get_camera_position(2)); }));
    EXPECT_EQ("Error kxWorldHeroPack: get_camera_position. No heroes enabled.\n",
              kxtest::capture_stdout([&] { EXPECT_EQ(kxFixedVector3(), pack.get_camera_position()); }));
}

TEST(HeroPack, IteratesEnabledHeroesAndFindsTheRequestingOne) {
    kxWorldHeroPack pack;
    kxInputState inputs[4];
    pack.enable_hero(1, 1);
    pack.enable_hero(3, 1);
    pack.set_input(inputs);
    EXPECT_EQ(nullptr, pack.get_hero(0).get_input());  // a disabled hero takes none

    int position = 0;
    EXPECT_EQ(&pack.get_hero(1), pack.next_hero(position));
    EXPECT_EQ(2, position);
    EXPECT_EQ(&pack.get_hero(3), pack.next_hero(position));
    EXPECT_EQ(4, position);
    EXPECT_EQ(nullptr, pack.next_hero(position));
    position = 7;
    EXPECT_EQ(nullptr, pack.next_hero(position));

    EXPECT_EQ(nullptr, pack.get_hero_requesting_overlay());
    inputs[0].start.pressed = true;  // slot 0 is disabled
    inputs[3].start.pressed = true;
    inputs[1].back.pressed = true;
    inputs[3].back.pressed = true;
    EXPECT_EQ(&pack.get_hero(3), pack.get_hero_requesting_overlay());
    EXPECT_EQ(&pack.get_hero(1), pack.get_hero_requesting_menu());
    inputs[1].back.pressed = false;
    inputs[1].back.hold = true;  // held from before: no request
    EXPECT_EQ(&pack.get_hero(3), pack.get_hero_requesting_menu());
}

}  // namespace
