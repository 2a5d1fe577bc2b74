// The side-scroller's enemies: loot, what every enemy shares, the walker, knight, thrower, flier and
// mage. The harmless ones and whole rooms are in sidescroll_enemies_test_<part>.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "foundation/kxRandom.h"
#include "minigames/physics/kxHitBody.h"
#include "minigames/physics/kxHitMover.h"
#include "minigames/sidescroll/kxSidescrollEventQueue.h"
#include "minigames/sidescroll/kxSidescrollFlier.h"
#include "minigames/sidescroll/kxSidescrollGroundEnemy.h"
#include "minigames/sidescroll/kxSidescrollHero.h"
#include "minigames/sidescroll/kxSidescrollObjectData.h"
#include "minigames/sidescroll/kxSidescrollProjectile.h"
#include "minigames/sidescroll/kxSidescrollRoom.h"
#include "minigames/sidescroll/kxSidescrollThrower.h"
#include "render/kxBasicBatcher.h"
#include "render/kxSimpleBatcher.h"
#include "support/kxFakeEngine.h"
#include "support/kxFixedShorthands.h"
#include "support/kxSidescrollEnemyRecords.h"
#include "support/kxSidescrollFixture.h"
#include "support/kxTestUtil.h"

#include "kxSidescrollEnemyTest.h"

using namespace kxtest::fixed;
using namespace kxsidescroll_enemy_test;

namespace {

// Builds a loot table from (id, odds) pairs, appending one entry per pair in list order; pick
// works on a running sum over the entries, so this order decides which id a given draw lands on.
kxLootTable loot(std::initializer_list<std::pair<int, int>> items) {
    kxLootTable t;
    for (const auto& it : items) {
        kxLootEntry& e = *t.entries.alloc();
        e.id = it.first;
        // The odds go through raw, so they are set as a raw fixed value rather than an integer;
        // here 500 gives the odds the test below treats as 0.5, and 250 plus 750 make a sum of 1.
        e.odds = raw(it.second);
    }
    return t;
}
// ---- loot ----

TEST(SidescrollLoot, PickDrawsByRunningSumOfOdds) {
    // A fresh room's generator: odds 0.5 drop on a fixed count of 1,000 draws.
    kxSidescrollRoom* room = new kxSidescrollRoom();
    // One entry with odds 0.5: any draw past that running sum falls off the end of the table and
    // yields -1, meaning no drop.
    const kxLootTable half = loot({{5, 500}});
    int drops = 0;
    for (int i = 0; i < 1000; ++i) {
        // The draws come from the room's own generator, so the sequence depends on how a new
        // kxSidescrollRoom seeds it.
        const int id = half.pick(room->random);
        ASSERT_TRUE(id == 5 || id == -1);
        drops += id == 5;
    }
    // An exact count rather than a range: a fresh room's generator gives the same 1,000 draws each
    // run, so any change to its seeding or to how pick consumes draws changes this number.
    EXPECT_EQ(drops, 493);
    // The room was made with new and not handed to anything else, so it is deleted here by hand.
    delete room;

    // Odds summing to 1 always drop, the entry chosen by the running sum; an empty table never.
    kxRandom random;
    // The two entries split a total of 1: a draw under 0.25 gives 3, the rest give 7, so -1 can
    // never come out.
    const kxLootTable full = loot({{3, 250}, {7, 750}});
    // A default-built table has no entries, so its running sum stays 0 and no draw can reach an
    // entry.
    const kxLootTable empty;
    int threes = 0;
    for (int i = 0; i < 200; ++i) {
        const int id = full.pick(random);
        ASSERT_TRUE(id == 3 || id == 7);
        threes += id == 3;
        // The empty table draws from the same generator in between, which shifts the draws seen by
        // the full table but not the -1 it must return.
        EXPECT_EQ(empty.pick(random), -1);
    }
    // 3 should come out about a quarter of the 200 draws (about 50); the range 20 to 80 allows for
    // the noise of a generator with no fixed seed here.
    EXPECT_GT(threes, 20);
    EXPECT_LT(threes, 80);
}

// ---- enemy base ----

TEST_F(SidescrollEnemyTest, TouchStrikesOnceOrStones) {
    // The same touch is run with stone_touch off and on; the hero loses the same hp in both cases
    // and only the state the hero is left in differs.
    for (bool stone : {false, true}) {
        EnemyStats s;
        s.stone_touch = stone;
        // In the picture '.' is open space, '#' solid ground, and each mark places the named
        // object at its letter; walker(1, true, false, s) is record 1 with an idle animation and
        // no wake animation.
        auto w = make_world({walker(1, true, false, s)}, picture({"..........", "..H.W.....", "##########"},
                                                                 {mark('H', "hero", 0), mark('W', "walker", 1)}));
        ASSERT_EQ(w->r().enemy_count, 1);
        auto& enemy = w->first<kxSidescrollWalker>();
        // Puts the hero at the walker's anchor point 7, its feet as used throughout this file, so
        // the two bodies overlap from the first frame.
        w->put_hero(enemy.get_bounds().get_anchor_point(7));
        w->step_enemies(2);
        // 19 after two frames with the hero still overlapping: the touch took hp once, not once
        // per frame.
        EXPECT_EQ(w->hero().get_hp(), kxFixed::from_int(19)) << stone;
        EXPECT_EQ(w->hero().get_state(), stone ? kxSidescrollHero::STATE_STONED : kxSidescrollHero::STATE_STRUCK);
    }
}

// Each case turns one of find_hero's three checks (same ground, line of sight, overlap) on or off
// over a room built for it; the paired "no test" cases show that the same room finds the hero once
// that check is off.
TEST_F(SidescrollEnemyTest, FindHeroTests) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        bool same_ground, sight, overlap;
        bool found;
    } cases[] = {
        // linked floors: a slope joins the low floor to the high one
        {"slope", {"............", "...........H", "..W......./##", "##########..", "############"}, true, false, false, true},
        {"gap", {"..........", "..W....H..", "####..####"}, true, false, false, false},
        {"gap, no test", {"..........", "..W....H..", "####..####"}, false, false, false, true},
        {"above", {"..........", "....H.....", "...###....", "..........", "....W.....", "##########"}, false, false, true, false},
        {"above, no test", {"..........", "....H.....", "...###....", "..........", "....W.....", "##########"}, false, false, false, true},
        {"side by side", {"..........", "..W...H...", "##########"}, false, false, true, true},
        {"wall", {"..........", "..W..#..H.", "##########"}, false, true, false, false},
        {"wall, no test", {"..........", "..W..#..H.", "##########"}, false, false, false, true},
    };
    for (const Case& c : cases) {
        auto w = make_world({walker(1, true, false)}, picture(c.rows, {mark('H', "hero", 0), mark('W', "walker", 1)}));
        ASSERT_EQ(w->r().enemy_count, 1) << c.name;
        const auto& enemy = w->first<kxSidescrollWalker>();
        // The last argument is a range of 10 as kxFixed, given to every case, so a result of false
        // here comes only from the check the case turns on.
        EXPECT_EQ(enemy.find_hero(c.same_ground, c.sight, c.overlap, kxFixed::from_int(10)) != nullptr, c.found) << c.name;
    }

    // Two heroes at the same distance: the earlier one in the room's list.
    auto w = make_world({walker(1, true, false)},
                        picture({".............", "..H...W...H..", "#############"},
                                {mark('H', "hero", 0), mark('W', "walker", 1)}), 2);
    // The walker stands at column 6 with heroes at columns 2 and 10, each 4 tiles away, so only
    // the order of the room's hero list can break the tie.
    const auto& enemy = w->first<kxSidescrollWalker>();
    EXPECT_EQ(enemy.find_hero(false, true, true, kxFixed::from_int(10)), &w->hero(0));
    // Swapping the two entries of the room's hero list makes the other hero come first, so
    // find_hero now returns the hero at index 1.
    std::swap(w->r().heroes[0], w->r().heroes[1]);
    EXPECT_EQ(enemy.find_hero(false, true, true, kxFixed::from_int(10)), &w->hero(1));
}

// Checks where the walker's quad lands: placed from its feet plus the record's offset, with the x
// of the offset negated when the sprite is flipped, and not drawn at all in either waiting state.
TEST_F(SidescrollEnemyTest, DrawnFromItsFeetMirroredAndNotWhileAway) {
    EnemyStats s;
    // The offset comes in as an XML attribute string and is read into the walker's record by
    // make_world.
    s.offset = "x=\"2\" y=\"-1\"";
    auto w = make_world({walker(1, true, false, s)}, picture({"..........", "..H....W..", "##########"},
                                                             {mark('H', "hero", 0), mark('W', "walker", 1)}));
    auto& enemy = w->first<kxSidescrollWalker>();
    kxtest::SidescrollQuads quads;
    kxBasicBatcher& batcher = quads.batcher;
    const kxFixedBox view(pt(0, 0), pt(320, 180));
    // feet (120, 32), frame 16 x 20: offset (2, -1), mirrored (-2, -1)
    struct Case {
        bool flip;
        int state;
        int quads;
        // Worked numbers: the feet are at x 120 (column 7 times 16 plus 8) and the frame is 16
        // wide, so the left is 120 - 8 + 2 = 114 unflipped and 120 - 8 - 2 = 110 flipped.
        float left;
    } cases[] = {{false, kxSidescrollGroundEnemy::STATE_IDLE, 1, 114.0f},
                 {true, kxSidescrollGroundEnemy::STATE_IDLE, 1, 110.0f},
                 {false, kxSidescrollEnemy::STATE_WAIT_AWAY, 0, 0.0f},
                 {false, kxSidescrollEnemy::STATE_WAIT_RESPAWN, 0, 0.0f}};
    for (const Case& c : cases) {
        enemy.sprite.flip = c.flip;
        enemy.state = c.state;
        batcher.clear();
        // The 2 is the same value the drawing test at the top of the document passes to
        // draw_objects.
        enemy.draw(view, 2, batcher);
        // Four vertices per quad: one quad for a drawn enemy and none while it waits away or waits
        // to respawn.
        ASSERT_EQ(batcher.get_count(), c.quads * 4) << c.state;
        if (c.quads == 0) continue;
        const kxBasicVertex* v = batcher.get_vertices();
        // Takes the smallest x and y over all four vertices, so the check does not depend on the
        // order the batcher writes the corners in, which can change when the quad is mirrored.
        const float left = std::min(std::min(v[0].position.x, v[1].position.x), std::min(v[2].position.x, v[3].position.x));
        const float top = std::min(std::min(v[0].position.y, v[1].position.y), std::min(v[2].position.y, v[3].position.y));
        EXPECT_FLOAT_EQ(left, c.left) << c.flip;
        // The top is the feet at y 32 less the 20 pixel frame less 1 for the offset's y: 32 - 20 -
        // 1 = 11, flipped or not.
        EXPECT_FLOAT_EQ(top, 11.0f);
    }
}


// With a spawn range of 5, 2 hp and one loot entry at odds 1, a killed walker must drop its loot
// once, stay away while its placement is in range, and come back whole only after the placement
// has left the range and come back into it.
TEST_F(SidescrollEnemyTest, KilledInViewStaysAwayUntilItsPlacementLeavesAndReturns) {
    EnemyStats s;
    s.spawn_range = "5";
    s.hp = "2";
    s.loot = "<item id=\"5\" odds=\"1\"/>";
    auto w = make_world({walker(1, true, false, s)},
                        picture(wide_room("..H...W"), {mark('H', "hero", 0), mark('W', "walker", 1)}));
    auto& enemy = w->first<kxSidescrollWalker>();
    // Anchor 7 of the body at spawn, kept so the walker's return can be checked against its
    // starting place.
    const kxFixedVector2 home = enemy.body->get_anchor_point(7);
    const kxFixedVector2 near_feet = w->hero().get_bounds().get_anchor_point(7);
    kxFixed blow = kxFixed::from_int(5);
    // take_damage takes the blow by reference and a direction; a blow of 5 against 2 hp kills it.
    enemy.take_damage(blow, 1);
    w->step_enemies(4);
    EXPECT_EQ(enemy.get_state(), kxSidescrollEnemy::STATE_WAIT_AWAY);
    // Odds of 1 always drop, so a count of exactly 1 also shows the loot is not dropped again on
    // later frames.
    EXPECT_EQ(w->r().dropped_collectables.get_count(), 1);  // the loot, once
    w->step_enemies(60);
    EXPECT_EQ(enemy.get_state(), kxSidescrollEnemy::STATE_WAIT_AWAY);
    EXPECT_EQ(enemy.get_hp().value, 0);
    EXPECT_FALSE(enemy.can_be_hit());
    EXPECT_FALSE(enemy.is_active());

    // Column 45 is far past a spawn range of 5 tiles from the placement, so this one frame is
    // enough to move it to waiting for a respawn.
    w->put_hero(pt(45 * 16, 32));
    w->step_enemies(1);
    EXPECT_EQ(enemy.get_state(), kxSidescrollEnemy::STATE_WAIT_RESPAWN);
    w->step_enemies(5);
    // Five more frames with the placement out of range do not bring it back; only the hero's
    // return does.
    EXPECT_EQ(enemy.get_state(), kxSidescrollEnemy::STATE_WAIT_RESPAWN);
    w->put_hero(near_feet);
    w->step_enemies(1);
    // Once back in range it respawns at once, idle, with its full 2 hp, at its first place, and
    // without dropping more loot.
    EXPECT_EQ(enemy.get_state(), kxSidescrollGroundEnemy::STATE_IDLE);
    EXPECT_EQ(enemy.get_hp(), kxFixed::from_int(2));
    EXPECT_EQ(enemy.body->get_anchor_point(7), home);
    EXPECT_EQ(w->r().dropped_collectables.get_count(), 1);
}

// ---- walker and knight ----

TEST_F(SidescrollWalkerTest, DamageByStateAndRecord) {
    // Which state a hit leads to depends on the walker's record (idle and wake animations) and on
    // the state it is in when hit; a blow of 3 is enough to kill the record that walker(1, ...)
    // builds.
    struct Case {
        const char* name;
        bool idle, wake;
        bool walking;
        int blow;
        int state;
    } cases[] = {
        {"idle, wake animation", true, true, false, 1, kxSidescrollGroundEnemy::STATE_WAKE},
        {"idle, no wake animation", true, false, false, 1, kxSidescrollGroundEnemy::STATE_STRUCK},
        {"walking", true, true, true, 1, kxSidescrollGroundEnemy::STATE_STRUCK},
        {"lethal", true, true, false, 3, kxSidescrollGroundEnemy::STATE_DIE},
    };
    for (const Case& c : cases) {
        auto w = make_world({walker(1, c.idle, c.wake)},
                            picture(wide_room("..H.............W"), {mark('H', "hero", 0), mark('W', "walker", 1)}));
        auto& enemy = w->first<kxSidescrollWalker>();
        // To be hit while walking, the walker is first woken by a hit of 1; its wake lasts fewer
        // than 8 frames, after which it walks.
        if (c.walking) {
            kxFixed blow = kxFixed::from_int(1);
            enemy.take_damage(blow, 1);  // wakes it
            w->step_enemies(8);
            ASSERT_EQ(enemy.get_state(), kxSidescrollGroundEnemy::STATE_WALK) << c.name;
        }
        kxFixed blow = kxFixed::from_int(c.blow);
        // A second hit with direction -1; in the walking case this leaves it STRUCK rather than
        // starting the wake again.
        enemy.take_damage(blow, -1);
        EXPECT_EQ(enemy.get_state(), c.state) << c.name;
    }
}

// Waking turns only the sprite toward the hero; the walking direction the walker was placed with
// is kept, so once awake it walks away to the right.
TEST_F(SidescrollWalkerTest, WakesKeepingItsStartingDirection) {
    // The hero stands to the left of a walker facing right, inside its wake range.
    auto w = make_world({walker(1, true, true)},
                        picture({"..................", "...H....W.........", "##################"},
                                {mark('H', "hero", 0), mark('W', "walker", 1)}));
    auto& enemy = w->first<kxSidescrollWalker>();
    w->step_enemies(1);
    // One frame with the hero in its wake range is enough to start the wake.
    EXPECT_EQ(enemy.get_state(), kxSidescrollGroundEnemy::STATE_WAKE);
    EXPECT_TRUE(enemy.sprite.flip);  // only the sprite looks at the hero
    w->step_enemies(5);
    // The wake is over within 5 frames, after which it walks.
    EXPECT_EQ(enemy.get_state(), kxSidescrollGroundEnemy::STATE_WALK);
    const kxFixed x = centre_x(enemy);
    w->step_enemies(3);
    EXPECT_GT(centre_x(enemy), x);
    EXPECT_EQ(enemy.get_direction(), 1);
}

// The floating floor runs over columns 6 to 11 of row 5, so it ends at x 12 times 16 = 192, and
// the walker starts at column 7 above it.
TEST_F(SidescrollWalkerTest, TurnsAtTheEndOfItsFloorFromTheNextFrame) {
    // A floating floor of six tiles; the walker walks right from its middle.
    auto w = make_world({walker(1, false, false)},
                        picture({"..............", "..H...........", "########......", "..............",
                                 ".......W......", "......######..", "..............", "##############"},
                                {mark('H', "hero", 0), mark('W', "walker", 1)}));
    auto& enemy = w->first<kxSidescrollWalker>();
    bool turned = false;
    // Steps at most 80 frames, stopping on the first frame its direction reads -1.
    for (int f = 0; f < 80 && !turned; ++f) {
        w->step_enemies(1);
        turned = enemy.get_direction() == -1;
    }
    ASSERT_TRUE(turned);
    // on the frame it reached the floor's right end (x 192)
    EXPECT_EQ(enemy.body->get_box().right(), kxFixed::from_int(192));
    const kxFixed x = centre_x(enemy);
    w->step_enemies(1);
    // The move to the left only shows on the frame after the turn.
    EXPECT_LT(centre_x(enemy), x);
}

// A knight only follows a hero it can reach over ground joined to its own; two columns of gap in
// the floor are enough to keep it from following.
TEST_F(SidescrollKnightTest, FollowsAlongConnectedGroundOnly) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        bool follows;
    } cases[] = {
        {"same floor", {"..............", "..K......H....", "##############"}, true},
        {"another floor", {"..............", "..K......H....", "######..######"}, false},
    };
    for (const Case& c : cases) {
        auto w = make_world({knight(2, false, false)}, picture(c.rows, {mark('H', "hero", 0), mark('K', "knight", 2)}));
        auto& enemy = w->first<kxSidescrollKnight>();
        bool followed = false;
        for (int f = 0; f < 20; ++f) {
            w->step_enemies(1);
            // Follow may be passed through briefly on the way to an attack, so any frame of it
            // within the 20 counts.
            followed = followed || enemy.get_state() == kxSidescrollGroundEnemy::STATE_FOLLOW;
        }
        EXPECT_EQ(followed, c.follows) << c.name;
    }
}

// For a hero on either side within reach, the knight turns to face the hero, starts exactly one
// attack, takes one hp, and its debug view gains the blow's lines while the attack runs.
TEST_F(SidescrollKnightTest, StrikesAHeroInReachOnEitherSideOncePerAttack) {
    for (int side : {-1, 1}) {
        auto w = make_world({knight(2, false, false)},
                            picture({"................", "..H.....K.......", "################"},
                                    {mark('H', "hero", 0), mark('K', "knight", 2)}));
        auto& enemy = w->first<kxSidescrollKnight>();
        // inside the blow's end box (6 to 16 from the feet), clear of the knight's own hit box
        const kxFixedVector2 feet = enemy.body->get_anchor_point(7);
        // 15 pixels from the feet falls inside the blow's range of 6 to 16 and is far enough from
        // the knight not to touch its own hit box.
        w->put_hero(pt(feet.x.get_int() + side * 15, feet.y.get_int()));
        // the debug view: the hit box, and in the attack the blow once it has begun
        kxtest::SidescrollLines debug(kxRect(0, 0, 320, 240));
        kxSimpleBatcher& lines = debug.batcher;
        const kxFixedBox everywhere(pt(0, 0), pt(320, 240));
        enemy.draw_debug(everywhere, lines);
        // The debug line count with only the hit box drawn, the baseline the attack's extra lines
        // are compared against.
        const int outline = lines.get_count();
        EXPECT_GT(outline, 0);
        int most = 0;
        int attacks = 0;
        kxFixed hp_before = w->hero().get_hp();
        for (int f = 0; f < 12; ++f) {
            // Putting the hero back to idle each frame leaves it open to more hits, so a single
            // lost hp shows the attack strikes once, not that the hero could not be struck.
            w->hero().state = kxSidescrollHero::STATE_IDLE;  // the hero recovers at once
            const int was = enemy.get_state();
            w->step_enemies(1);
            lines.clear();
            enemy.draw_debug(everywhere, lines);
            most = std::max(most, lines.get_count());
            if (enemy.get_state() == kxSidescrollGroundEnemy::STATE_ATTACK && was != kxSidescrollGroundEnemy::STATE_ATTACK) {
                ++attacks;
                EXPECT_EQ(enemy.get_direction(), side);
                EXPECT_EQ(enemy.sprite.flip, side == -1);
                // hp is read again on the frame the attack starts, so the expected loss counts
                // only blows that land on later frames of the attack.
                hp_before = w->hero().get_hp();
            }
            // Stops once the first attack ends, before a second one could start.
            if (attacks == 1 && enemy.get_state() != kxSidescrollGroundEnemy::STATE_ATTACK) break;
        }
        ASSERT_EQ(attacks, 1) << side;
        EXPECT_EQ(w->hero().get_hp(), hp_before - kxFixed::one) << side;  // one blow, not one a frame
        EXPECT_GT(most, outline) << side;
    }
}

// Covers both ways out of idle: seeing the hero, or (with a wall hiding the hero) being hit while
// having a wake animation; both end up walking, following or attacking within 10 more frames.
TEST_F(SidescrollKnightTest, IdleAndWakeStatesLeadToTheWalk) {
    // E1: a knight with an idle animation wakes when it sees a hero; one hit while idle with a
    // wake animation wakes and walks on (here the hero hides behind a wall).
    for (bool hit : {false, true}) {
        auto w = make_world({knight(2, true, true)},
                            picture({"............", hit ? "..H.#...K..." : "..H.....K...", "############"},
                                    {mark('H', "hero", 0), mark('K', "knight", 2)}));
        auto& enemy = w->first<kxSidescrollKnight>();
        EXPECT_EQ(enemy.get_state(), kxSidescrollGroundEnemy::STATE_IDLE);
        w->step_enemies(3);
        if (hit) {
            // With the wall in the way it has not seen the hero, so it is still idle after 3
            // frames.
            EXPECT_EQ(enemy.get_state(), kxSidescrollGroundEnemy::STATE_IDLE);
            kxFixed blow = kxFixed::one;
            enemy.take_damage(blow, 1);
            EXPECT_EQ(enemy.get_state(), kxSidescrollGroundEnemy::STATE_WAKE);
        }
        w->step_enemies(10);
        const int state = enemy.get_state();
        EXPECT_TRUE(state == kxSidescrollGroundEnemy::STATE_WALK || state == kxSidescrollGroundEnemy::STATE_FOLLOW ||
                    state == kxSidescrollGroundEnemy::STATE_ATTACK)
            << hit << " " << state;
    }
}

// ---- thrower ----

TEST_F(SidescrollThrowerTest, AVolleyThrowsTheRecordsInTurnWithItsDelayBetween) {
    // thrower(4, 2, ...) is record 4 with two projectile records; a volley of 3 throws with 5
    // frames of delay and no cooldown.
    auto w = make_world({thrower(4, 2, "throw_range=\"10\" target_range=\"4\" move_range=\"1\" cooldown=\"0\" "
                                       "throw_count=\"3\" throw_delay=\"5\"")},
                        picture({"..............", "..H......T....", "##############"},
                                {mark('H', "hero", 0), mark('T', "thrower", 4)}));
    ASSERT_EQ(w->r().enemy_count, 1);
    auto& enemy = w->first<kxSidescrollThrower>();
    std::vector<int> records, frames;
    // Records the index and frame of each new shot, up to 4 shots or 60 frames.
    for (int f = 0; f < 60 && records.size() < 4; ++f) {
        const int before = w->r().projectiles.get_count();
        w->step_enemies(1);
        if (w->r().projectiles.get_count() == before) continue;
        // The newest projectile is read from the head of the room's list, and its record's index
        // is found by pointer difference into the thrower's projectile array.
        const kxSidescrollProjectileData* shot = w->r().projectiles.get_first()->data;
        records.push_back(static_cast<int>(shot - enemy.data->projectiles));
        frames.push_back(f);
    }
    ASSERT_GE(records.size(), 3u);
    EXPECT_EQ(records[0], 0);
    EXPECT_EQ(records[1], 1);
    // Throws 0, 1, 0: the records are used in turn and start again from the first once past the
    // last.
    EXPECT_EQ(records[2], 0);
    // a throw lasts 4 frames, then 5 frames of pause
    EXPECT_EQ(frames[1] - frames[0], 9);
    EXPECT_EQ(frames[2] - frames[1], 9);
    // A thrower's shot is set to hit heroes and to pass through enemies.
    EXPECT_EQ(w->r().projectiles.get_first()->hits_heroes, true);
    EXPECT_EQ(w->r().projectiles.get_first()->hits_enemies, false);
}

// With visibility on, a wall between the two keeps the thrower from ever aiming in 30 frames;
// without the wall it aims.
TEST_F(SidescrollThrowerTest, AimsOnlyAtAHeroInSightWhenVisibilityIsSet) {
    for (bool wall : {false, true}) {
        auto w = make_world({thrower(4, 1, "throw_range=\"10\" target_range=\"4\" move_range=\"1\" visibility=\"true\" "
                                           "cooldown=\"1000\"")},
                            picture({"..............", wall ? "..H..#...T...." : "..H......T....", "##############"},
                                    {mark('H', "hero", 0), mark('T', "thrower", 4)}));
        auto& enemy = w->first<kxSidescrollThrower>();
        bool aimed = false;
        for (int f = 0; f < 30; ++f) {
            w->step_enemies(1);
            aimed = aimed || enemy.get_state() == kxSidescrollThrower::STATE_AIM;
        }
        EXPECT_EQ(aimed, !wall);
    }
}

// With target 5 and move 1 the thrower paces between 4 and 6 tiles from the hero, which is 62 to
// 98 pixels with the slack; where its ground ends first, the band shrinks to what the ground
// leaves.
TEST_F(SidescrollThrowerTest, PacesInsideItsBandWhileCoolingDown) {
    // target 5, move 1: 4 to 6 tiles; with the ground ending 3 tiles left of the hero, 1 to 3.
    struct Case {
        const char* name;
        std::string row, ground;
        int low, high;  // pixels, with a step's slack
    } cases[] = {
        // the hero on its own floor past a gap, the thrower's floor long behind it
        {"open ground", "......T.......H.........", "############..##########", 4 * 16 - 2, 6 * 16 + 2},
        {"ground ends", "......T.H...............", ".....###################", 1 * 16 - 2, 3 * 16 + 4},
    };
    for (const Case& c : cases) {
        auto w = make_world({thrower(4, 1, "throw_range=\"10\" target_range=\"5\" move_range=\"1\" cooldown=\"100000\"")},
                            picture({"........................", c.row, c.ground, "........................"},
                                    {mark('H', "hero", 0), mark('T', "thrower", 4)}));
        auto& enemy = w->first<kxSidescrollThrower>();
        // 120 frames for it to close in on the hero and settle into aiming.
        w->step_enemies(120);
        ASSERT_EQ(enemy.get_state(), kxSidescrollThrower::STATE_AIM) << c.name;
        const kxFixedVector2 hero = w->hero().get_bounds().get_anchor_point(4);
        // Starts the smallest distance far above any room distance so the first frame sets it.
        int low = 1 << 30, high = 0;
        for (int f = 0; f < 200; ++f) {
            w->step_enemies(1);
            // Distance from the hero's anchor 4 to the thrower's, taken only as a whole number of
            // pixels.
            const int d = hero.get_distance_trig(enemy.get_bounds().get_anchor_point(4)).get_int();
            low = std::min(low, d);
            high = std::max(high, d);
        }
        EXPECT_GE(low, c.low) << c.name;
        EXPECT_LE(high, c.high) << c.name;
        // A spread of more than one tile shows it walks back and forth inside the band rather than
        // holding one place.
        EXPECT_GT(high - low, 16) << c.name;  // it paces, not stands
    }
}

// The wall fills column 2, so the thrower's left can go no lower than x 48; on reaching it the
// thrower must turn and move off to the right.
TEST_F(SidescrollThrowerTest, TurnsWhenAWallStopsItsPacing) {
    // Backing off from the hero it reaches the wall, cannot move on and turns back.
    auto w = make_world({thrower(4, 1, "throw_range=\"10\" target_range=\"5\" move_range=\"1\" cooldown=\"100000\"")},
                        picture({"..#.............", "..#T..H.........", "################"},
                                {mark('H', "hero", 0), mark('T', "thrower", 4)}));
    auto& enemy = w->first<kxSidescrollThrower>();
    // With its first volley ready at once, 8 frames are enough for it to throw and be aiming.
    w->step_enemies(8);  // its first volley is ready at once
    ASSERT_EQ(enemy.get_state(), kxSidescrollThrower::STATE_AIM);
    int at_wall = -1;
    for (int f = 0; f < 120 && at_wall < 0; ++f) {
        w->step_enemies(1);
        // Notes the frame its box first touches the wall, 3 tiles times 16 from the left.
        if (enemy.body->get_box().left() == kxFixed::from_int(48)) at_wall = f;
    }
    ASSERT_GE(at_wall, 0);
    w->step_enemies(1);
    // Turned on the frame after it stopped at the wall, and moving right from the frame after
    // that.
    EXPECT_EQ(enemy.get_direction(), 1);
    w->step_enemies(1);
    EXPECT_GT(enemy.body->get_box().left(), kxFixed::from_int(48));
}

// While spawning, the thrower prints its record count and each id it looks at; a placement naming
// no record prints an error and adds neither an enemy nor a body to the room's space.
TEST_F(SidescrollThrowerTest, SpawnPrintsItsLookUpAndAMissingRecordCreatesNothing) {
    const std::string stats = "throw_range=\"10\" target_range=\"5\" move_range=\"1\" cooldown=\"10\"";
    auto w = make_world({thrower(4, 1, stats), thrower(5, 1, stats)},
                        picture({"......", "..T...", "######"}, {mark('T', "thrower", 5)}), 0);
    EXPECT_EQ(w->printed, "thrower data count: 2\nthrower id: 4\nthrower id: 5\n");
    EXPECT_EQ(w->r().enemy_count, 1);

    auto missing = make_world({thrower(4, 1, stats)}, picture({"......", "..T...", "######"}, {mark('T', "thrower", 7)}),
                              0);
    EXPECT_EQ(missing->printed, "thrower data count: 1\nthrower id: 4\nERROR: can't find thrower data\n");
    EXPECT_EQ(missing->r().enemy_count, 0);
    EXPECT_EQ(missing->r().space.get_body_count(), 0);
}

// With no projectile record it aims forever and throws nothing, while its cooldown counter keeps
// counting up by one a frame.
TEST_F(SidescrollThrowerTest, WithoutAShotItKeepsAiming) {
    // E4: no projectile record: it never throws, and its cooldown counter runs on.
    auto w = make_world({thrower(4, 0, "throw_range=\"10\" target_range=\"4\" move_range=\"1\" cooldown=\"0\"")},
                        picture({"..............", "..H......T....", "##############"},
                                {mark('H', "hero", 0), mark('T', "thrower", 4)}));
    auto& enemy = w->first<kxSidescrollThrower>();
    w->step_enemies(40);
    EXPECT_EQ(enemy.get_state(), kxSidescrollThrower::STATE_AIM);
    EXPECT_EQ(w->r().projectiles.get_count(), 0);
    EXPECT_EQ(enemy.cooldown_counter, 40);

    // the counter, like a mage's watch, stops at its top instead of wrapping
    enemy.cooldown_counter = INT_MAX;
    // From INT_MAX two more frames leave the counter at INT_MAX.
    w->step_enemies(2);
    EXPECT_EQ(enemy.cooldown_counter, INT_MAX);
    // A mage far from the hero stays watching; its state_frame at INT_MAX - 1 reaches INT_MAX and
    // then holds there over the remaining frames.
    auto far = make_world({mage(7, nullptr)}, picture(wide_room("..H...........M"),
                                                      {mark('H', "hero", 0), mark('M', "mage", 7)}));
    auto& mage = far->first<kxSidescrollTeleportEnemy>();
    mage.state_frame = INT_MAX - 1;
    far->step_enemies(3);
    EXPECT_EQ(mage.get_state(), kxSidescrollTeleportEnemy::STATE_WATCH);
    EXPECT_EQ(mage.state_frame, INT_MAX);
}

// ---- flier ----

TEST_F(SidescrollFlierTest, WavesAroundItsPlacementWhileDriftingThroughWalls) {
    // radius 2 over a cycle of 120 frames swings 32 pixels (2 tiles of 16) each side of its
    // placement; a cycle time of 0 gives no swing at all.
    struct Case {
        const char* fly;
        int amplitude;  // pixels
    } cases[] = {{"radius=\"2\" cycle_time=\"120\"", 32}, {"radius=\"2\" cycle_time=\"0\"", 0}};  // E3
    for (const Case& c : cases) {
        auto w = make_world({flier(6, c.fly)}, picture(wide_room("..H.F..#"), {mark('H', "hero", 0), mark('F', "flier", 6)}));
        auto& enemy = w->first<kxSidescrollFlier>();
        const kxFixedVector2 start = enemy.body->get_anchor_point(4);
        kxFixed low = start.y, high = start.y;
        for (int f = 1; f <= 120; ++f) {
            w->step_enemies(1);
            const kxFixedVector2 now = enemy.body->get_anchor_point(4);
            // x goes up by exactly 1 per frame, straight through the wall tile at x 112, so walls
            // do not stop the drift.
            ASSERT_EQ(now.x, start.x + kxFixed::from_int(f)) << c.fly;  // straight through the wall at x 112
            low = std::min(low, now.y);
            high = std::max(high, now.y);
        }
        // After 120 frames a full cycle is done: back at its first height and with cycle_frame at
        // 0.
        EXPECT_EQ(enemy.body->get_anchor_point(4).y, start.y) << c.fly;
        EXPECT_EQ(enemy.get_state(), kxSidescrollFlier::STATE_FLY);
        EXPECT_NEAR((start.y - low).get_float(), c.amplitude, 0.5) << c.fly;
        EXPECT_NEAR((high - start.y).get_float(), c.amplitude, 0.5) << c.fly;
        EXPECT_EQ(enemy.cycle_frame, 0);
    }
}

// A flier with spawn range 6 drifts out of range and goes away; it only returns after its
// placement has itself been out of range, like the killed walker above.
TEST_F(SidescrollFlierTest, LeavesOutOfRangeAndReturnsOnlyAfterItsPlacementWasOut) {
    EnemyStats s;
    s.spawn_range = "6";
    auto w = make_world({flier(6, "radius=\"1\" cycle_time=\"60\"", s)},
                        picture(wide_room("..H.F"), {mark('H', "hero", 0), mark('F', "flier", 6)}));
    auto& enemy = w->first<kxSidescrollFlier>();
    const kxFixedVector2 home = enemy.body->get_anchor_point(4);
    int frames = 0;
    // At most 400 frames of flying before it has to have left.
    while (enemy.get_state() == kxSidescrollFlier::STATE_FLY && frames < 400) {
        w->step_enemies(1);
        ++frames;
    }
    EXPECT_EQ(enemy.get_state(), kxSidescrollEnemy::STATE_WAIT_AWAY);
    w->step_enemies(30);
    // Its placement is still in range of the hero, so it does not start waiting to respawn.
    EXPECT_EQ(enemy.get_state(), kxSidescrollEnemy::STATE_WAIT_AWAY);  // its placement is still in range
    const kxFixedVector2 feet = w->hero().get_bounds().get_anchor_point(7);
    w->put_hero(pt(50 * 16, 32));
    w->step_enemies(1);
    EXPECT_EQ(enemy.get_state(), kxSidescrollEnemy::STATE_WAIT_RESPAWN);
    w->put_hero(feet);
    w->step_enemies(1);
    EXPECT_EQ(enemy.get_state(), kxSidescrollFlier::STATE_FLY);
    // Back to flying at once, from its placement again.
    EXPECT_EQ(enemy.body->get_anchor_point(4), home);
}

// ---- mage ----

// The states a mage passes through, each once however long it lasts.
std::vector<int> mage_states(World& w, kxSidescrollTeleportEnemy& mage, int frames) {
    // Starts from the current state and adds a state only when it differs from the last one, so a
    // long state is listed once, but a state the mage comes back to later is listed again.
    std::vector<int> seen{mage.get_state()};
    for (int f = 0; f < frames; ++f) {
        w.step_enemies(1);
        if (mage.get_state() != seen.back()) seen.push_back(mage.get_state());
    }
    return seen;
}

// The hero stands at column 6 and the mage at column 10 on a floor whose top is at y 3 times 16 =
// 48.
std::vector<std::string> mage_room() {
    return {"..................", "..................", "......H...M.......", "##################"};
}

// Each cycle is watch, vanish, appear, then an action and a wait; with a summon record the action
// alternates throw and summon, without one it always throws.
TEST_F(SidescrollMageTest, VanishesAppearsNearTheHeroAndAlternatesThrowAndSummon) {
    using M = kxSidescrollTeleportEnemy;
    struct Case {
        const char* name;
        const char* summon;
        std::vector<int> states;
    } cases[] = {
        {"summon", "<enemy id=\"1\"/>",
         {M::STATE_WATCH, M::STATE_VANISH, M::STATE_APPEAR, M::STATE_THROW, M::STATE_WAIT, M::STATE_VANISH,
          M::STATE_APPEAR, M::STATE_SUMMON, M::STATE_WAIT, M::STATE_VANISH, M::STATE_APPEAR, M::STATE_THROW}},
        {"no summon", nullptr,
         {M::STATE_WATCH, M::STATE_VANISH, M::STATE_APPEAR, M::STATE_THROW, M::STATE_WAIT, M::STATE_VANISH,
          M::STATE_APPEAR, M::STATE_THROW, M::STATE_WAIT, M::STATE_VANISH, M::STATE_APPEAR, M::STATE_THROW}},
        // E2: a summon naming no walker waits from its first frame
        {"empty summon", "",
         {M::STATE_WATCH, M::STATE_VANISH, M::STATE_APPEAR, M::STATE_THROW, M::STATE_WAIT, M::STATE_VANISH,
          M::STATE_APPEAR, M::STATE_SUMMON, M::STATE_WAIT, M::STATE_VANISH, M::STATE_APPEAR, M::STATE_THROW}},
    };
    for (const Case& c : cases) {
        // The picture places only the hero and the mage, so any walker counted beyond the mage has
        // been summoned.
        auto w = make_world({walker(1, false, false), mage(7, c.summon)},
                            picture(mage_room(), {mark('H', "hero", 0), mark('M', "mage", 7)}));
        auto& mage = w->first<M>();
        // Allows 8 frames per expected state; more states seen than expected is fine, since only
        // the first ones are compared.
        const std::vector<int> seen = mage_states(*w, mage, static_cast<int>(c.states.size()) * 8);
        ASSERT_GE(seen.size(), c.states.size()) << c.name;
        EXPECT_EQ(std::vector<int>(seen.begin(), seen.begin() + c.states.size()), c.states) << c.name;
        const int summoned = w->r().summoned_walkers.get_count();
        EXPECT_EQ(summoned > 0, std::string(c.name) == "summon") << c.name;
        // The room's enemy count takes in each summoned walker next to the placed mage.
        EXPECT_EQ(w->r().enemy_count, 1 + summoned) << c.name;
    }
}

// A mage cannot be hit while it vanishes or appears, and it reappears standing on the floor inside
// a target box around the hero that stays within its teleport zone.
TEST_F(SidescrollMageTest, CannotBeHitWhileTeleportingAndReappearsOnTheFloorsNearTheHero) {
    using M = kxSidescrollTeleportEnemy;
    auto w = make_world({mage(7, nullptr)}, picture(mage_room(), {mark('H', "hero", 0), mark('M', "mage", 7)}));
    auto& mage = w->first<M>();
    EXPECT_TRUE(mage.can_be_hit());
    int guard = 0;
    // Steps at most 40 frames until the first throw, checking each frame of the teleport on the
    // way.
    while (mage.get_state() != M::STATE_THROW && guard++ < 40) {
        w->step_enemies(1);
        const int s = mage.get_state();
        if (s == M::STATE_VANISH || s == M::STATE_APPEAR) {
            EXPECT_FALSE(mage.can_be_hit()) << s;
        }
    }
    ASSERT_EQ(mage.get_state(), M::STATE_THROW);
    // on the floor (top 48), inside the target box: 3 tiles around the hero, kept in the zone
    const kxFixedVector2 feet = mage.body->get_anchor_point(7);
    EXPECT_EQ(feet.y, kxFixed::from_int(48));
    EXPECT_TRUE(mage.body->is_standing());
    EXPECT_TRUE(mage.target_box.contains(feet)) << feet.x.get_float();
    const kxFixed hero_x = centre_x(w->hero());
    // Within 48 pixels, 3 tiles, of the hero's centre.
    EXPECT_LE((feet.x - hero_x).get_abs(), kxFixed::from_int(48));
    EXPECT_TRUE(mage.target_box.left() >= mage.teleport_zone.left() && mage.target_box.right() <= mage.teleport_zone.right());

    // hit while throwing: struck, then it vanishes
    kxFixed blow = kxFixed::one;
    // A hit while it throws stops the throw; within 5 frames of struck it vanishes.
    mage.take_damage(blow, 1);
    EXPECT_EQ(mage.get_state(), M::STATE_STRUCK);
    w->step_enemies(5);
    EXPECT_EQ(mage.get_state(), M::STATE_VANISH);
}

// A summoned walker starts in its spawn state, unhittable, marked with placement id 99999, on the
// floor inside the mage's target box, and becomes a hittable walker 6 frames later.
TEST_F(SidescrollMageTest, SummonedWalkersSpawnUnhittableAndLeaveWhenWaitingNearAHero) {
    using M = kxSidescrollTeleportEnemy;
    auto w = make_world({walker(1, false, false), mage(7, "<enemy id=\"1\"/>")},
                        picture(mage_room(), {mark('H', "hero", 0), mark('M', "mage", 7)}));
    auto& mage = w->first<M>();
    int guard = 0;
    while (w->r().summoned_walkers.get_count() == 0 && guard++ < 200) w->step_enemies(1);
    ASSERT_EQ(w->r().enemy_count, 2);
    // The room's enemy list holds base pointers, so the summoned walker is cast back to its own
    // type.
    auto& summoned = *static_cast<kxSidescrollWalker*>(w->r().enemies[1]);
    EXPECT_EQ(&summoned, w->r().summoned_walkers.get_first());
    EXPECT_EQ(summoned.get_state(), kxSidescrollGroundEnemy::STATE_SPAWN);
    EXPECT_FALSE(summoned.can_be_hit());
    EXPECT_EQ(summoned.placement.id, 99999);
    EXPECT_EQ(summoned.body->get_anchor_point(7).y, kxFixed::from_int(48));
    EXPECT_TRUE(mage.target_box.contains(summoned.body->get_anchor_point(7)));
    // the mage looks toward it
    EXPECT_EQ(mage.sprite.flip, summoned.body->get_anchor_point(7).x < mage.body->get_anchor_point(7).x);
    w->step_enemies(6);
    EXPECT_EQ(summoned.get_state(), kxSidescrollGroundEnemy::STATE_WALK);
    EXPECT_TRUE(summoned.can_be_hit());

    // a restart empties the pool and the enemies keep the placed ones only
    w->r().restart();
    EXPECT_EQ(w->r().summoned_walkers.get_count(), 0);
    EXPECT_EQ(w->r().enemy_count, 1);
    EXPECT_EQ(w->r().enemies[0], &mage);
}

}  // namespace
