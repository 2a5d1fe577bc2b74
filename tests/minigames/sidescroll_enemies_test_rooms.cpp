// The side-scroller's enemies in whole rooms: pool capacities, missing and empty records, and the
// sample rooms.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "foundation/kxFolderControl.h"
#include "minigames/sidescroll/kxSidescrollFlier.h"
#include "minigames/sidescroll/kxSidescrollGroundEnemy.h"
#include "minigames/sidescroll/kxSidescrollMovingPlatform.h"
#include "minigames/sidescroll/kxSidescrollThrower.h"

#include "kxSidescrollEnemyTest.h"

using namespace kxtest::fixed;
using namespace kxsidescroll_enemy_test;

namespace {

// ---- the room's pools ----

TEST_F(SidescrollEnemyRoomTest, FortyWalkersGiveThirtyTwo) {
    // Forty walkers in one row, which is eight more than the walker pool takes; the row starts
    // three tiles right of the hero.
    std::string row = std::string(40, 'W');
    auto w = make_world({walker(1, true, false)}, picture({std::string(44, '.'), "H.." + row, std::string(44, '#')},
                                                          {mark('H', "hero", 0), mark('W', "walker", 1)}));
    // Only the first 32 placements become walkers and enemy_count follows the pool, while the
    // empty printed output shows that extra placements are dropped without any message.
    EXPECT_EQ(w->r().walkers.count, 32);
    EXPECT_EQ(w->r().enemy_count, 32);
    EXPECT_EQ(w->printed, "");
}

// Each kind is placed with id 9 while no record is given, so the lookup fails; each case expects
// its own error line and no enemy or body left behind.
TEST_F(SidescrollEnemyRoomTest, MissingRecordsCreateNothing) {
    struct Case {
        const char* type;
        const char* line;
    } cases[] = {
        {"walker", "ERROR kxSidescrollWalker: no data with id 9\n"},
        {"knight", "ERROR kxSidescrollKnight: no data with id 9\n"},
        {"mage", "ERROR kxSidescrollTeleportEnemy: no data with id 9\n"},
        {"flier", "ERROR kxSidescrollFlier: no data with id 9\n"},
        {"rescuee", "ERROR kxSidescrollRescuee: no data with id 9\n"},
        {"merchant", "ERROR kxSidescrollMerchant: no data with id 9\n"},
        {"moving_platform", "ERROR kxSidescrollMovingPlatform: no data with id 9\n"},
    };
    // A fresh world per case keeps one kind's error line and bodies out of the next case's checks.
    for (const Case& c : cases) {
        auto w = make_world({}, picture({"....", ".X..", "####"}, {mark('X', c.type, 9)}), 0);
        EXPECT_EQ(w->printed, c.line);
        EXPECT_EQ(w->r().enemy_count, 0);
        // Streaming c.type names the failing kind, because the seven cases share one assertion.
        EXPECT_EQ(w->r().space.get_body_count(), 0) << c.type;
    }
}

// Summoned walkers are removed from enemies and from the summon pool once they wait to respawn
// near the hero. One waiting beyond the search reach stays.
TEST_F(SidescrollEnemyRoomTest, SummonedWalkersWaitingNearAHeroAreReleased) {
    // Summoned 12 tiles from the hero, out of their spawn range of 2 around the view's centre.
    EnemyStats s;
    s.spawn_range = "2";
    auto w = make_world({walker(1, false, false, s)},
                        picture(wide_room("..H.W"), {mark('H', "hero", 0), mark('W', "walker", 1)}));
    // The copied placement keeps the placed walker's type and sub; only id and bounds change. x
    // 224 is tile 14, twelve tiles from the hero at tile 2.
    kxSidescrollPlacement p = w->first<kxSidescrollWalker>().placement;
    p.id = 99999;
    p.bounds = kxFixedBox(pt(224, 16), pt(240, 32));
    // Both summons go after the placed walker, which stays at enemies[0].
    kxSidescrollWalker* a = w->r().summon_walker(p);
    kxSidescrollWalker* b = w->r().summon_walker(p);
    // summon_walker refuses any type other than walker and returns null.
    p.type = "knight";
    EXPECT_EQ(w->r().summon_walker(p), nullptr);  // walkers only
    ASSERT_TRUE(a && b);
    ASSERT_EQ(w->r().enemy_count, 3);
    EXPECT_EQ(w->r().enemies[1], a);
    EXPECT_EQ(w->r().enemies[2], b);
    const int bodies = w->r().space.get_body_count();
    // Forcing the waiting state lets one update show the release: a leaves enemies and the pool,
    // its body returns to the space, and b shifts down into slot 1.
    a->state = kxSidescrollEnemy::STATE_WAIT_RESPAWN;
    w->r().update();
    EXPECT_EQ(w->r().enemy_count, 2);
    EXPECT_EQ(w->r().enemies[1], b);  // moved up
    EXPECT_EQ(w->r().summoned_walkers.get_count(), 1);
    EXPECT_EQ(w->r().space.get_body_count(), bodies - 1);
    // b leaves its range, waits away, then near the hero goes back too
    w->r().update();
    w->r().update();
    EXPECT_EQ(w->r().enemy_count, 1);
    EXPECT_EQ(w->r().summoned_walkers.get_count(), 0);

    // one waiting 40 tiles from the hero, past the 20 of the search, stays
    p.type = "walker";
    // Tile 42 is 40 tiles from the hero at tile 2, twice the search distance of 20 tiles.
    p.bounds = kxFixedBox(pt(42 * 16, 16), pt(43 * 16, 32));
    kxSidescrollWalker* far = w->r().summon_walker(p);
    ASSERT_NE(far, nullptr);
    // Five frames are enough for it to start waiting. Because it is out of reach, it keeps its
    // pool slot and its enemies entry.
    for (int f = 0; f < 5; ++f) w->r().update();
    EXPECT_EQ(far->get_state(), kxSidescrollEnemy::STATE_WAIT_RESPAWN);
    EXPECT_EQ(w->r().summoned_walkers.get_count(), 1);
    EXPECT_EQ(w->r().enemy_count, 2);
}

// Every record is only empty elements, so each value read falls back to the code's default. The
// test checks that building, playing, damage and restart run through.
TEST_F(SidescrollEnemyRoomTest, RecordsOfNothingNeitherHangNorCrash) {
    // Every key absent: bodies of no size, hp 0, every time 0, no animation frame, no shot, no
    // summon, no beacons; played with a hero among them.
    const std::string head = "<stats/><sprite_offset/><body/><hit_bounds/><sounds><die/><struck/><teleport/></sounds>";
    const std::string ground = "<walk_animation/><death_animation/><struck_animation/><spawn_animation/>";
    const std::string shot = "<projectile><stats/><body/><hit_bounds/><direction/><forces/><animation/><sprite_offset/></projectile>";
    const std::string throwing = "<throw><position/><times/><animation/></throw>";
    // Mage 7 has an empty summon block and mage 8 has none. The rescuee, merchant and platform
    // reuse id 1 because each kind has its own records.
    const std::vector<std::string> records = {
        "<walker id=\"1\">" + head + ground + "<idle_animation/><wake_animation/></walker>",
        "<knight id=\"2\">" + head + ground + "<attack><attack_animation/><melee><stats/><times/><stab_begin/><stab_end/>"
                                              "</melee><sound/></attack><follow/></knight>",
        "<thrower id=\"4\">" + head + ground + throwing + "<throw_stats/></thrower>",
        "<flier id=\"6\">" + head + "<fly_animation/><death_animation/><struck_animation/><fly/></flier>",
        "<mage id=\"7\">" + head + "<idle_animation/><teleport_in_animation/><teleport_out_animation/><death_animation/>"
                                   "<struck_animation/>" + throwing + shot + "<summon><animation/><times/><sound/><enemies/>"
                                   "</summon><throw_stats/></mage>",
        "<mage id=\"8\">" + head + "<idle_animation/><teleport_in_animation/><teleport_out_animation/><death_animation/>"
                                   "<struck_animation/>" + throwing + shot + "<throw_stats/></mage>",
        "<rescuee id=\"1\"><idle_animation/><rescue_animation/><wave_animation/><bounds/><stats/><times/><sounds/></rescuee>",
        "<merchant id=\"1\"><idle_animation/><done_animation/><bounds/><stats/><times/><sounds/></merchant>",
        "<moving_platform id=\"1\"><bounds/><stats/><animations/><edges/></moving_platform>",
    };
    auto w = make_world(records, picture({"................", "..H.WKTFMNRSP...", "################"},
                                         {mark('H', "hero", 0), mark('W', "walker", 1), mark('K', "knight", 2),
                                          mark('T', "thrower", 4), mark('F', "flier", 6), mark('M', "mage", 7),
                                          mark('N', "mage", 8), mark('R', "rescuee", 1), mark('S', "merchant", 1),
                                          mark('P', "moving_platform", 1)}));
    // Six enemies (W K T F M N). The rescuee, merchant and platform go to their own pools, not to
    // enemy_count.
    EXPECT_EQ(w->r().enemy_count, 6);
    EXPECT_EQ(w->r().rescuees.count + w->r().merchants.count + w->r().moving_platforms.count, 3);
    // Stdout is captured so that whatever the empty records print does not reach the test's own
    // output.
    kxtest::capture_stdout([&] {
        for (int f = 0; f < 60; ++f) {
            w->r().update();
            // The hero steps along columns 2 to 13, x 32 to 208, so it keeps crossing every
            // object.
            w->put_hero(pt(16 * (2 + f % 12), 32));
            kxFixed blow = kxFixed::one;
            // Each frame every enemy takes a blow of 1, so even records with hp 0 get struck and
            // killed over and over.
            for (int i = 0; i < w->r().enemy_count; ++i) w->r().enemies[i]->take_damage(blow, 1);
        }
        // After restart and one more frame, all six enemies are expected back.
        w->r().restart();
        w->r().update();
    });
    EXPECT_EQ(w->r().enemy_count, 6);
}

// Every pool is filled to the count this test expects it to hold, plus extra summons, and the room
// then plays.
TEST_F(SidescrollEnemyRoomTest, FullPoolsBuildAndPlay) {
    // 144 placed enemies, 8 rescuees and merchants, 32 platforms and 50 summons leave the space
    // a dozen bodies, which the shots of the throwers and mages soon take.
    std::vector<std::string> rows(30, std::string(100, '.'));
    rows.back() = std::string(100, '#');
    // Each letter is repeated counts[k] times: 192 marks in all.
    const char letters[] = "WKTFMRSP";
    const int counts[] = {32, 32, 32, 32, 16, 8, 8, 32};
    // Marks go every second column, 2 to 96, which gives 48 per row. The four rows are 1, 3, 5 and
    // 7.
    int x = 2, y = 1;
    for (int k = 0; k < 8; ++k) {
        for (int i = 0; i < counts[k]; ++i) {
            rows[y][x] = letters[k];
            x += 2;
            if (x >= 98) {
                x = 2;
                y += 2;
            }
        }
    }
    // The hero sits in row 28, directly above the ground row 29.
    rows[28][50] = 'H';
    auto w = make_world({walker(1, true, true), knight(2, true, false),
                         thrower(4, 2, "throw_range=\"10\" target_range=\"5\" move_range=\"1\" cooldown=\"30\""),
                         flier(6, "radius=\"1\" cycle_time=\"60\""), mage(7, "<enemy id=\"1\"/>"), rescuee(1, 40, 120, 30),
                         merchant(1, 60, 30), platform(1, "top=\"true\"", 1)},
                        picture(rows, {mark('H', "hero", 0), mark('W', "walker", 1), mark('K', "knight", 2),
                                       mark('T', "thrower", 4), mark('F', "flier", 6), mark('M', "mage", 7),
                                       mark('R', "rescuee", 1), mark('S', "merchant", 1), mark('P', "moving_platform", 1)}));
    // A full room prints no ERROR. Its enemies are W, K, T, F and M: 32 × 4 + 16 = 144.
    EXPECT_EQ(w->printed.find("ERROR"), std::string::npos);
    EXPECT_EQ(w->r().enemy_count, 144);
    // Built from scratch: walker sub 1 at pixel (800, 448), which is the hero's tile (50, 28).
    kxSidescrollPlacement p;
    p.type = "walker";
    p.sub = 1;
    p.bounds = kxFixedBox(pt(800, 448), pt(816, 464));
    // 60 summons are asked for and 50 are taken, so 144 + 50 = 194 enemies.
    for (int i = 0; i < 60; ++i) w->r().summon_walker(p);
    EXPECT_EQ(w->r().summoned_walkers.get_count(), 50);
    EXPECT_EQ(w->r().enemy_count, 194);
    kxtest::capture_stdout([&] {
        for (int f = 0; f < 40; ++f) w->r().update();
    });
    // However many shots are fired, the body count stays within kxHitSpace::MAX_BODIES.
    EXPECT_LE(w->r().space.get_body_count(), kxHitSpace::MAX_BODIES);
    // Restart drops every summon and brings back the 144 placed enemies.
    w->r().restart();
    EXPECT_EQ(w->r().enemy_count, 144);
    kxtest::capture_stdout([&] {
        for (int f = 0; f < 10; ++f) w->r().update();
    });

    // with no body left a summon creates nothing, stays out of enemies and the room plays on
    w->r().restart();
    // One-by-one fillers are added until add_body fails, so the space has no free body left.
    kxHitBodyStats filler;
    filler.w = kxFixed::one;
    filler.h = kxFixed::one;
    while (w->r().space.add_body(filler)) {
    }
    // A summon with no body left returns null and adds nothing to the pool or enemies.
    EXPECT_EQ(w->r().summon_walker(p), nullptr);
    EXPECT_EQ(w->r().summoned_walkers.get_count(), 0);
    EXPECT_EQ(w->r().enemy_count, 144);
    kxtest::capture_stdout([&] {
        for (int f = 0; f < 60; ++f) w->r().update();
    });
    // Sixty frames with a full space give no shot, and the enemy list is unchanged.
    EXPECT_EQ(w->r().projectiles.get_count(), 0);
    EXPECT_EQ(w->r().enemy_count, 144);
}

// ---- the sample ----

TEST_F(SidescrollEnemyRoomTest, SampleRoomsHoldEveryKindAndTheHeroRidesThePlatformOverThePit) {
    // The sample's data folder is the base for file loads.
    const std::string root = kxtest::source_dir() + "/Data/";
    kxFolderControl folders;
    folders.set_base_folder(root.c_str());
    std::unique_ptr<kxSidescrollData> sample;
    // The sample has to load without printing anything.
    ASSERT_EQ(kxtest::capture_stdout([&] { sample = kxtest::load_sample_sidescroll(root); }), "");
    std::unique_ptr<kxSidescrollRoom> room(new kxSidescrollRoom());
    room->data = sample.get();
    std::unique_ptr<kxSidescrollRoomData> room_data(new kxSidescrollRoomData());
    // Room 2 is built first, then room 1 into the same room object, so every check after the loop
    // is about room 1.
    for (int id : {2, 1}) {
        ASSERT_TRUE(sample->areas[0].load_room(id, 0, false, *room_data));
        // The edge report is removed first, so only the thrower's look-up lines remain to compare.
        const std::string printed = kxtest::without_edge_report(kxtest::capture_stdout([&] {
            room->build(*room_data);
            room->restart();
        }));
        // only the thrower's look-up lines
        EXPECT_EQ(printed, id == 2 ? "thrower data count: 1\nthrower id: 3\n" : "") << id;
        if (id == 2) {
            // Room 2 has one enemy each of knight, thrower, flier and mage, and one rescuee and
            // one merchant.
            EXPECT_EQ(room->knights.count + room->throwers.count + room->fliers.count + room->mages.count, 4);
            EXPECT_EQ(room->rescuees.count + room->merchants.count, 2);
            EXPECT_EQ(room->enemy_count, 4);
        }
    }
    ASSERT_EQ(room->walkers.count, 1);
    ASSERT_EQ(room->moving_platforms.count, 1);
    const kxSidescrollMovingPlatform& lift = room->moving_platforms[0];
    // The platform starts with its top-left at (288, 144), its first beacon.
    EXPECT_EQ(lift.body->get_box().top_left, pt(288, 144));

    // the hero stands on the platform at its first beacon and is carried over the pit (320 to 384)
    kxSidescrollHero hero;
    hero.set_data(0, *sample);
    // The hero's feet at (304, 144) put it on the platform's top.
    hero.enter_room(room.get(), pt(304, 144), false);
    room->add_hero(&hero);
    // Larger y is lower, so the maximum bottom is the deepest point the hero reached.
    kxFixed lowest = kxFixed::from_int(-1000);
    kxtest::capture_stdout([&] {
        for (int f = 0; f < 96; ++f) {
            room->update();
            lowest = std::max(lowest, hero.get_bounds().bottom());
        }
    });
    // After 96 frames the platform is at x 384, the far edge of the pit, and the hero is past it.
    EXPECT_EQ(lift.body->get_box().left(), kxFixed::from_int(384));
    EXPECT_GT(hero.get_bounds().left(), kxFixed::from_int(384));
    // A bottom never below 145 means the hero stayed on the platform and never dropped into the
    // pit.
    EXPECT_LE(lowest, kxFixed::from_int(145));
    // The room is cleared while the hero and the sample it refers to still exist.
    room->clear();
}

}  // namespace
