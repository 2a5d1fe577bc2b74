#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "foundation/kxFolderControl.h"
#include "foundation/kxRandom.h"
#include "minigames/physics/kxHitBody.h"
#include "minigames/physics/kxHitMover.h"
#include "minigames/sidescroll/kxSidescrollEventQueue.h"
#include "minigames/sidescroll/kxSidescrollFlier.h"
#include "minigames/sidescroll/kxSidescrollGroundEnemy.h"
#include "minigames/sidescroll/kxSidescrollHero.h"
#include "minigames/sidescroll/kxSidescrollMerchant.h"
#include "minigames/sidescroll/kxSidescrollMovingPlatform.h"
#include "minigames/sidescroll/kxSidescrollObjectData.h"
#include "minigames/sidescroll/kxSidescrollProjectile.h"
#include "minigames/sidescroll/kxSidescrollRescuee.h"
#include "minigames/sidescroll/kxSidescrollRoom.h"
#include "minigames/sidescroll/kxSidescrollThrower.h"
#include "render/kxBasicBatcher.h"
#include "render/kxSimpleBatcher.h"
#include "support/kxFakeEngine.h"
#include "support/kxFixedShorthands.h"
#include "support/kxSidescrollDriver.h"
#include "support/kxSidescrollEnemyRecords.h"
#include "support/kxSidescrollFixture.h"
#include "support/kxTestUtil.h"

using namespace kxtest::fixed;

namespace {

using namespace kxtest::records;


kxLootTable loot(std::initializer_list<std::pair<int, int>> items) {
    kxLootTable t;
    for (const auto& it : items) {
        kxLootEntry& e = *t.entries.alloc();
        e.id = it.first;
        e.odds = raw(it.second);
    }
    return t;
}

// ---- a room to play in ----

// A definition, a room built from a picture with its marks, and heroes entered at their 'H'
// marks (the first spawn position for the first hero, the second for the second).
struct World {
    std::unique_ptr<kxSidescrollData> data;
    std::unique_ptr<kxSidescrollRoom> room;
    std::unique_ptr<kxSidescrollHero> heroes[2];
    kxSidescrollEventQueue events;
    std::string printed;  // what building printed

    kxSidescrollRoom& r() { return *room; }
    kxSidescrollHero& hero(int i = 0) { return *heroes[i]; }

    // The view centred on the heroes, as the room's frame does.
    void centre_view() { room->view.set_anchored_position(room->get_hero_centre(), 4); }
    // n frames of every enemy (the heroes stand still).
    void step_enemies(int n = 1) {
        for (int f = 0; f < n; ++f) {
            centre_view();
            for (int i = 0; i < room->enemy_count; ++i) room->enemies[i]->update();
        }
    }
    // The hero's feet on a point, standing or falling from there.
    void put_hero(const kxFixedVector2& feet, int i = 0) {
        heroes[i]->body->detach();
        heroes[i]->controller.place(feet, 1);
        centre_view();
    }
    template <class T>
    T& first(int type_index = 0) {
        return *static_cast<T*>(room->enemies[type_index]);
    }
};

std::unique_ptr<World> make_world(const std::vector<std::string>& records, const kxtest::SidescrollPicture& picture,
                                  int hero_count = 1) {
    std::unique_ptr<World> w(new World());
    std::string root = "<objects>" + std::string(hero_record) + collectable_record;
    for (const std::string& r : records) root += r;
    root += "</objects>";
    w->data = kxtest::make_sidescroll_data({root}, sprites());
    w->room.reset(new kxSidescrollRoom());
    w->room->data = w->data.get();
    w->room->events = &w->events;
    std::unique_ptr<kxSidescrollRoomData> room_data = kxtest::make_room_data(picture);
    w->printed = kxtest::capture_stdout([&] {
        w->room->build(*room_data);
        for (int i = 0; i < hero_count; ++i) {
            w->heroes[i].reset(new kxSidescrollHero());
            w->heroes[i]->set_data(0, *w->data);
            const int spot = i < w->room->spawn_positions.count ? i : 0;
            const kxSidescrollSpawnPosition& at = w->room->spawn_positions[spot];
            w->heroes[i]->enter_room(w->room.get(), at.get_foot_point(), at.get_flip());
            w->room->add_hero(w->heroes[i].get());
        }
        w->room->restart();
        w->centre_view();
    });
    w->printed = kxtest::without_edge_report(w->printed);
    return w;
}

kxFixed centre_x(const kxSidescrollObject& o) { return o.get_bounds().get_anchor_point(4).x; }

kxtest::SidescrollPicture picture(std::vector<std::string> rows, std::vector<kxtest::SidescrollMark> marks) {
    kxtest::SidescrollPicture p;
    p.rows = std::move(rows);
    p.marks = std::move(marks);
    return p;
}

kxtest::SidescrollMark mark(char letter, const char* type, int sub, bool flip = false) {
    kxtest::SidescrollMark m;
    m.letter = letter;
    m.type = type;
    m.sub = sub;
    m.flip = flip;
    return m;
}

// Every test runs with the fake engine (sounds go to its log).
class EnemyTest : public ::testing::Test {
protected:
    void SetUp() override { engine.init(); }
    kxFakeEngine engine;
};

class SidescrollEnemyTest : public EnemyTest {};
class SidescrollEnemyRoomTest : public EnemyTest {};
class SidescrollFlierTest : public EnemyTest {};
class SidescrollKnightTest : public EnemyTest {};
class SidescrollMageTest : public EnemyTest {};
class SidescrollMerchantTest : public EnemyTest {};
class SidescrollMovingPlatformTest : public EnemyTest {};
class SidescrollRescueeTest : public EnemyTest {};
class SidescrollThrowerTest : public EnemyTest {};
class SidescrollWalkerTest : public EnemyTest {};

// ---- loot ----

TEST(SidescrollLoot, PickDrawsByRunningSumOfOdds) {
    // A fresh room's generator: odds 0.5 drop on a fixed count of 1,000 draws.
    kxSidescrollRoom* room = new kxSidescrollRoom();
    const kxLootTable half = loot({{5, 500}});
    int drops = 0;
    for (int i = 0; i < 1000; ++i) {
        const int id = half.pick(room->random);
        ASSERT_TRUE(id == 5 || id == -1);
        drops += id == 5;
    }
    EXPECT_EQ(drops, 493);
    delete room;

    // Odds summing to 1 always drop, the entry chosen by the running sum; an empty table never.
    kxRandom random;
    const kxLootTable full = loot({{3, 250}, {7, 750}});
    const kxLootTable empty;
    int threes = 0;
    for (int i = 0; i < 200; ++i) {
        const int id = full.pick(random);
        ASSERT_TRUE(id == 3 || id == 7);
        threes += id == 3;
        EXPECT_EQ(empty.pick(random), -1);
    }
    EXPECT_GT(threes, 20);
    EXPECT_LT(threes, 80);
}

// ---- enemy base ----

TEST_F(SidescrollEnemyTest, TouchStrikesOnceOrStones) {
    for (bool stone : {false, true}) {
        EnemyStats s;
        s.stone_touch = stone;
        auto w = make_world({walker(1, true, false, s)}, picture({"..........", "..H.W.....", "##########"},
                                                                 {mark('H', "hero", 0), mark('W', "walker", 1)}));
        ASSERT_EQ(w->r().enemy_count, 1);
        auto& enemy = w->first<kxSidescrollWalker>();
        w->put_hero(enemy.get_bounds().get_anchor_point(7));
        w->step_enemies(2);
        EXPECT_EQ(w->hero().get_hp(), kxFixed::from_int(19)) << stone;
        EXPECT_EQ(w->hero().get_state(), stone ? kxSidescrollHero::STATE_STONED : kxSidescrollHero::STATE_STRUCK);
    }
}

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
        EXPECT_EQ(enemy.find_hero(c.same_ground, c.sight, c.overlap, kxFixed::from_int(10)) != nullptr, c.found) << c.name;
    }

    // Two heroes at the same distance: the earlier one in the room's list.
    auto w = make_world({walker(1, true, false)},
                        picture({".............", "..H...W...H..", "#############"},
                                {mark('H', "hero", 0), mark('W', "walker", 1)}), 2);
    const auto& enemy = w->first<kxSidescrollWalker>();
    EXPECT_EQ(enemy.find_hero(false, true, true, kxFixed::from_int(10)), &w->hero(0));
    std::swap(w->r().heroes[0], w->r().heroes[1]);
    EXPECT_EQ(enemy.find_hero(false, true, true, kxFixed::from_int(10)), &w->hero(1));
}

TEST_F(SidescrollEnemyTest, DrawnFromItsFeetMirroredAndNotWhileAway) {
    EnemyStats s;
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
        float left;
    } cases[] = {{false, kxSidescrollGroundEnemy::STATE_IDLE, 1, 114.0f},
                 {true, kxSidescrollGroundEnemy::STATE_IDLE, 1, 110.0f},
                 {false, kxSidescrollEnemy::STATE_WAIT_AWAY, 0, 0.0f},
                 {false, kxSidescrollEnemy::STATE_WAIT_RESPAWN, 0, 0.0f}};
    for (const Case& c : cases) {
        enemy.sprite.flip = c.flip;
        enemy.state = c.state;
        batcher.clear();
        enemy.draw(view, 2, batcher);
        ASSERT_EQ(batcher.get_count(), c.quads * 4) << c.state;
        if (c.quads == 0) continue;
        const kxBasicVertex* v = batcher.get_vertices();
        const float left = std::min(std::min(v[0].position.x, v[1].position.x), std::min(v[2].position.x, v[3].position.x));
        const float top = std::min(std::min(v[0].position.y, v[1].position.y), std::min(v[2].position.y, v[3].position.y));
        EXPECT_FLOAT_EQ(left, c.left) << c.flip;
        EXPECT_FLOAT_EQ(top, 11.0f);
    }
}

// A wide room: the view (320 wide) follows the hero, so placements leave the spawn range.
std::vector<std::string> wide_room(const std::string& row) {
    return {std::string(60, '.'), row + std::string(60 - row.size(), '.'), std::string(60, '#')};
}

TEST_F(SidescrollEnemyTest, KilledInViewStaysAwayUntilItsPlacementLeavesAndReturns) {
    EnemyStats s;
    s.spawn_range = "5";
    s.hp = "2";
    s.loot = "<item id=\"5\" odds=\"1\"/>";
    auto w = make_world({walker(1, true, false, s)},
                        picture(wide_room("..H...W"), {mark('H', "hero", 0), mark('W', "walker", 1)}));
    auto& enemy = w->first<kxSidescrollWalker>();
    const kxFixedVector2 home = enemy.body->get_anchor_point(7);
    const kxFixedVector2 near_feet = w->hero().get_bounds().get_anchor_point(7);
    kxFixed blow = kxFixed::from_int(5);
    enemy.take_damage(blow, 1);
    w->step_enemies(4);
    EXPECT_EQ(enemy.get_state(), kxSidescrollEnemy::STATE_WAIT_AWAY);
    EXPECT_EQ(w->r().dropped_collectables.get_count(), 1);  // the loot, once
    w->step_enemies(60);
    EXPECT_EQ(enemy.get_state(), kxSidescrollEnemy::STATE_WAIT_AWAY);
    EXPECT_EQ(enemy.get_hp().value, 0);
    EXPECT_FALSE(enemy.can_be_hit());
    EXPECT_FALSE(enemy.is_active());

    w->put_hero(pt(45 * 16, 32));
    w->step_enemies(1);
    EXPECT_EQ(enemy.get_state(), kxSidescrollEnemy::STATE_WAIT_RESPAWN);
    w->step_enemies(5);
    EXPECT_EQ(enemy.get_state(), kxSidescrollEnemy::STATE_WAIT_RESPAWN);
    w->put_hero(near_feet);
    w->step_enemies(1);
    EXPECT_EQ(enemy.get_state(), kxSidescrollGroundEnemy::STATE_IDLE);
    EXPECT_EQ(enemy.get_hp(), kxFixed::from_int(2));
    EXPECT_EQ(enemy.body->get_anchor_point(7), home);
    EXPECT_EQ(w->r().dropped_collectables.get_count(), 1);
}

// ---- walker and knight ----

TEST_F(SidescrollWalkerTest, DamageByStateAndRecord) {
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
        if (c.walking) {
            kxFixed blow = kxFixed::from_int(1);
            enemy.take_damage(blow, 1);  // wakes it
            w->step_enemies(8);
            ASSERT_EQ(enemy.get_state(), kxSidescrollGroundEnemy::STATE_WALK) << c.name;
        }
        kxFixed blow = kxFixed::from_int(c.blow);
        enemy.take_damage(blow, -1);
        EXPECT_EQ(enemy.get_state(), c.state) << c.name;
    }
}

TEST_F(SidescrollWalkerTest, WakesKeepingItsStartingDirection) {
    // The hero stands to the left of a walker facing right, inside its wake range.
    auto w = make_world({walker(1, true, true)},
                        picture({"..................", "...H....W.........", "##################"},
                                {mark('H', "hero", 0), mark('W', "walker", 1)}));
    auto& enemy = w->first<kxSidescrollWalker>();
    w->step_enemies(1);
    EXPECT_EQ(enemy.get_state(), kxSidescrollGroundEnemy::STATE_WAKE);
    EXPECT_TRUE(enemy.sprite.flip);  // only the sprite looks at the hero
    w->step_enemies(5);
    EXPECT_EQ(enemy.get_state(), kxSidescrollGroundEnemy::STATE_WALK);
    const kxFixed x = centre_x(enemy);
    w->step_enemies(3);
    EXPECT_GT(centre_x(enemy), x);
    EXPECT_EQ(enemy.get_direction(), 1);
}

TEST_F(SidescrollWalkerTest, TurnsAtTheEndOfItsFloorFromTheNextFrame) {
    // A floating floor of six tiles; the walker walks right from its middle.
    auto w = make_world({walker(1, false, false)},
                        picture({"..............", "..H...........", "########......", "..............",
                                 ".......W......", "......######..", "..............", "##############"},
                                {mark('H', "hero", 0), mark('W', "walker", 1)}));
    auto& enemy = w->first<kxSidescrollWalker>();
    bool turned = false;
    for (int f = 0; f < 80 && !turned; ++f) {
        w->step_enemies(1);
        turned = enemy.get_direction() == -1;
    }
    ASSERT_TRUE(turned);
    // on the frame it reached the floor's right end (x 192)
    EXPECT_EQ(enemy.body->get_box().right(), kxFixed::from_int(192));
    const kxFixed x = centre_x(enemy);
    w->step_enemies(1);
    EXPECT_LT(centre_x(enemy), x);
}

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
            followed = followed || enemy.get_state() == kxSidescrollGroundEnemy::STATE_FOLLOW;
        }
        EXPECT_EQ(followed, c.follows) << c.name;
    }
}

TEST_F(SidescrollKnightTest, StrikesAHeroInReachOnEitherSideOncePerAttack) {
    for (int side : {-1, 1}) {
        auto w = make_world({knight(2, false, false)},
                            picture({"................", "..H.....K.......", "################"},
                                    {mark('H', "hero", 0), mark('K', "knight", 2)}));
        auto& enemy = w->first<kxSidescrollKnight>();
        // inside the blow's end box (6 to 16 from the feet), clear of the knight's own hit box
        const kxFixedVector2 feet = enemy.body->get_anchor_point(7);
        w->put_hero(pt(feet.x.get_int() + side * 15, feet.y.get_int()));
        // the debug view: the hit box, and in the attack the blow once it has begun
        kxtest::SidescrollLines debug(kxRect(0, 0, 320, 240));
        kxSimpleBatcher& lines = debug.batcher;
        const kxFixedBox everywhere(pt(0, 0), pt(320, 240));
        enemy.draw_debug(everywhere, lines);
        const int outline = lines.get_count();
        EXPECT_GT(outline, 0);
        int most = 0;
        int attacks = 0;
        kxFixed hp_before = w->hero().get_hp();
        for (int f = 0; f < 12; ++f) {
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
                hp_before = w->hero().get_hp();
            }
            if (attacks == 1 && enemy.get_state() != kxSidescrollGroundEnemy::STATE_ATTACK) break;
        }
        ASSERT_EQ(attacks, 1) << side;
        EXPECT_EQ(w->hero().get_hp(), hp_before - kxFixed::one) << side;  // one blow, not one a frame
        EXPECT_GT(most, outline) << side;
    }
}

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
    auto w = make_world({thrower(4, 2, "throw_range=\"10\" target_range=\"4\" move_range=\"1\" cooldown=\"0\" "
                                       "throw_count=\"3\" throw_delay=\"5\"")},
                        picture({"..............", "..H......T....", "##############"},
                                {mark('H', "hero", 0), mark('T', "thrower", 4)}));
    ASSERT_EQ(w->r().enemy_count, 1);
    auto& enemy = w->first<kxSidescrollThrower>();
    std::vector<int> records, frames;
    for (int f = 0; f < 60 && records.size() < 4; ++f) {
        const int before = w->r().projectiles.get_count();
        w->step_enemies(1);
        if (w->r().projectiles.get_count() == before) continue;
        const kxSidescrollProjectileData* shot = w->r().projectiles.get_first()->data;
        records.push_back(static_cast<int>(shot - enemy.data->projectiles));
        frames.push_back(f);
    }
    ASSERT_GE(records.size(), 3u);
    EXPECT_EQ(records[0], 0);
    EXPECT_EQ(records[1], 1);
    EXPECT_EQ(records[2], 0);
    // a throw lasts 4 frames, then 5 frames of pause
    EXPECT_EQ(frames[1] - frames[0], 9);
    EXPECT_EQ(frames[2] - frames[1], 9);
    EXPECT_EQ(w->r().projectiles.get_first()->hits_heroes, true);
    EXPECT_EQ(w->r().projectiles.get_first()->hits_enemies, false);
}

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
        w->step_enemies(120);
        ASSERT_EQ(enemy.get_state(), kxSidescrollThrower::STATE_AIM) << c.name;
        const kxFixedVector2 hero = w->hero().get_bounds().get_anchor_point(4);
        int low = 1 << 30, high = 0;
        for (int f = 0; f < 200; ++f) {
            w->step_enemies(1);
            const int d = hero.get_distance_trig(enemy.get_bounds().get_anchor_point(4)).get_int();
            low = std::min(low, d);
            high = std::max(high, d);
        }
        EXPECT_GE(low, c.low) << c.name;
        EXPECT_LE(high, c.high) << c.name;
        EXPECT_GT(high - low, 16) << c.name;  // it paces, not stands
    }
}

TEST_F(SidescrollThrowerTest, TurnsWhenAWallStopsItsPacing) {
    // Backing off from the hero it reaches the wall, cannot move on and turns back.
    auto w = make_world({thrower(4, 1, "throw_range=\"10\" target_range=\"5\" move_range=\"1\" cooldown=\"100000\"")},
                        picture({"..#.............", "..#T..H.........", "################"},
                                {mark('H', "hero", 0), mark('T', "thrower", 4)}));
    auto& enemy = w->first<kxSidescrollThrower>();
    w->step_enemies(8);  // its first volley is ready at once
    ASSERT_EQ(enemy.get_state(), kxSidescrollThrower::STATE_AIM);
    int at_wall = -1;
    for (int f = 0; f < 120 && at_wall < 0; ++f) {
        w->step_enemies(1);
        if (enemy.body->get_box().left() == kxFixed::from_int(48)) at_wall = f;
    }
    ASSERT_GE(at_wall, 0);
    w->step_enemies(1);
    EXPECT_EQ(enemy.get_direction(), 1);
    w->step_enemies(1);
    EXPECT_GT(enemy.body->get_box().left(), kxFixed::from_int(48));
}

TEST_F(SidescrollThrowerTest, SpawnPrintsItsLookUpAndAMissingRecordCreatesNothing) {
    const std::string stats = "throw_range=\"10\" target_range=\"5\" move_range=\"1\" cooldown=\"10\"";
    auto w = make_world({thrower(4, 1, stats), thrower(5, 1, stats)},
                        picture({"......", "..T...", "######"}, {mark('T', "thrower", 5)}), 0);
    EXPECT_EQ(w->printed, "thrower data count: 2thrower id: 4\nthrower id: 5\n");
    EXPECT_EQ(w->r().enemy_count, 1);

    auto missing = make_world({thrower(4, 1, stats)}, picture({"......", "..T...", "######"}, {mark('T', "thrower", 7)}),
                              0);
    EXPECT_EQ(missing->printed, "thrower data count: 1thrower id: 4\nERROR: can't find thrower data\n");
    EXPECT_EQ(missing->r().enemy_count, 0);
    EXPECT_EQ(missing->r().space.get_body_count(), 0);
}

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
    w->step_enemies(2);
    EXPECT_EQ(enemy.cooldown_counter, INT_MAX);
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
            ASSERT_EQ(now.x, start.x + kxFixed::from_int(f)) << c.fly;  // straight through the wall at x 112
            low = std::min(low, now.y);
            high = std::max(high, now.y);
        }
        EXPECT_EQ(enemy.body->get_anchor_point(4).y, start.y) << c.fly;
        EXPECT_EQ(enemy.get_state(), kxSidescrollFlier::STATE_FLY);
        EXPECT_NEAR((start.y - low).get_float(), c.amplitude, 0.5) << c.fly;
        EXPECT_NEAR((high - start.y).get_float(), c.amplitude, 0.5) << c.fly;
        EXPECT_EQ(enemy.cycle_frame, 0);
    }
}

TEST_F(SidescrollFlierTest, LeavesOutOfRangeAndReturnsOnlyAfterItsPlacementWasOut) {
    EnemyStats s;
    s.spawn_range = "6";
    auto w = make_world({flier(6, "radius=\"1\" cycle_time=\"60\"", s)},
                        picture(wide_room("..H.F"), {mark('H', "hero", 0), mark('F', "flier", 6)}));
    auto& enemy = w->first<kxSidescrollFlier>();
    const kxFixedVector2 home = enemy.body->get_anchor_point(4);
    int frames = 0;
    while (enemy.get_state() == kxSidescrollFlier::STATE_FLY && frames < 400) {
        w->step_enemies(1);
        ++frames;
    }
    EXPECT_EQ(enemy.get_state(), kxSidescrollEnemy::STATE_WAIT_AWAY);
    w->step_enemies(30);
    EXPECT_EQ(enemy.get_state(), kxSidescrollEnemy::STATE_WAIT_AWAY);  // its placement is still in range
    const kxFixedVector2 feet = w->hero().get_bounds().get_anchor_point(7);
    w->put_hero(pt(50 * 16, 32));
    w->step_enemies(1);
    EXPECT_EQ(enemy.get_state(), kxSidescrollEnemy::STATE_WAIT_RESPAWN);
    w->put_hero(feet);
    w->step_enemies(1);
    EXPECT_EQ(enemy.get_state(), kxSidescrollFlier::STATE_FLY);
    EXPECT_EQ(enemy.body->get_anchor_point(4), home);
}

// ---- mage ----

// The states a mage passes through, each once however long it lasts.
std::vector<int> mage_states(World& w, kxSidescrollTeleportEnemy& mage, int frames) {
    std::vector<int> seen{mage.get_state()};
    for (int f = 0; f < frames; ++f) {
        w.step_enemies(1);
        if (mage.get_state() != seen.back()) seen.push_back(mage.get_state());
    }
    return seen;
}

std::vector<std::string> mage_room() {
    return {"..................", "..................", "......H...M.......", "##################"};
}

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
        auto w = make_world({walker(1, false, false), mage(7, c.summon)},
                            picture(mage_room(), {mark('H', "hero", 0), mark('M', "mage", 7)}));
        auto& mage = w->first<M>();
        const std::vector<int> seen = mage_states(*w, mage, static_cast<int>(c.states.size()) * 8);
        ASSERT_GE(seen.size(), c.states.size()) << c.name;
        EXPECT_EQ(std::vector<int>(seen.begin(), seen.begin() + c.states.size()), c.states) << c.name;
        const int summoned = w->r().summoned_walkers.get_count();
        EXPECT_EQ(summoned > 0, std::string(c.name) == "summon") << c.name;
        EXPECT_EQ(w->r().enemy_count, 1 + summoned) << c.name;
    }
}

TEST_F(SidescrollMageTest, CannotBeHitWhileTeleportingAndReappearsOnTheFloorsNearTheHero) {
    using M = kxSidescrollTeleportEnemy;
    auto w = make_world({mage(7, nullptr)}, picture(mage_room(), {mark('H', "hero", 0), mark('M', "mage", 7)}));
    auto& mage = w->first<M>();
    EXPECT_TRUE(mage.can_be_hit());
    int guard = 0;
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
    EXPECT_LE((feet.x - hero_x).get_abs(), kxFixed::from_int(48));
    EXPECT_TRUE(mage.target_box.left() >= mage.teleport_zone.left() && mage.target_box.right() <= mage.teleport_zone.right());

    // hit while throwing: struck, then it vanishes
    kxFixed blow = kxFixed::one;
    mage.take_damage(blow, 1);
    EXPECT_EQ(mage.get_state(), M::STATE_STRUCK);
    w->step_enemies(5);
    EXPECT_EQ(mage.get_state(), M::STATE_VANISH);
}

TEST_F(SidescrollMageTest, SummonedWalkersSpawnUnhittableAndLeaveWhenWaitingNearAHero) {
    using M = kxSidescrollTeleportEnemy;
    auto w = make_world({walker(1, false, false), mage(7, "<enemy id=\"1\"/>")},
                        picture(mage_room(), {mark('H', "hero", 0), mark('M', "mage", 7)}));
    auto& mage = w->first<M>();
    int guard = 0;
    while (w->r().summoned_walkers.get_count() == 0 && guard++ < 200) w->step_enemies(1);
    ASSERT_EQ(w->r().enemy_count, 2);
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

// ---- rescuee and merchant ----

void step_bystanders(World& w, int n = 1) {
    for (int f = 0; f < n; ++f) {
        for (int i = 0; i < w.r().rescuees.count; ++i) w.r().rescuees[i].update();
        for (int i = 0; i < w.r().merchants.count; ++i) w.r().merchants[i].update();
    }
}

TEST_F(SidescrollRescueeTest, RescuedOnceWhileIdleOrWaving) {
    struct Case {
        const char* row;
        int state;
    } cases[] = {
        {"..H.......R.", kxSidescrollRescuee::STATE_IDLE},    // out of its view
        {"..H..R......", kxSidescrollRescuee::STATE_WAVING},  // in view: it waves
        {"..H.#R......", kxSidescrollRescuee::STATE_IDLE},    // in view behind a wall
    };
    for (const Case& c : cases) {
        auto w = make_world({rescuee(1, 40, 120, 30)},
                            picture({"............", c.row, "############"}, {mark('H', "hero", 0), mark('R', "rescuee", 1)}));
        ASSERT_EQ(w->r().rescuees.count, 1);
        kxSidescrollRescuee& friend_ = w->r().rescuees[0];
        step_bystanders(*w, 3);
        EXPECT_EQ(friend_.get_state(), c.state) << c.row;
        EXPECT_TRUE(friend_.can_rescue());
        w->put_hero(friend_.get_bounds().get_anchor_point(7));
        w->r().rescue_rescuees(&w->hero());
        w->r().rescue_rescuees(&w->hero());
        ASSERT_EQ(w->events.get_count(), 1) << c.row;
        EXPECT_EQ(w->events.get(0).type, kxSidescrollEvent::TYPE_RESCUED);
        EXPECT_EQ(w->events.get(0).other, &friend_);
        EXPECT_EQ(friend_.get_state(), kxSidescrollRescuee::STATE_RESCUED);
        EXPECT_FALSE(friend_.can_rescue());
    }
}

TEST_F(SidescrollRescueeTest, WavesOnceEveryWavePlusCooldownFrames) {
    auto w = make_world({rescuee(1, 40, 120, 30)},
                        picture({"............", "..H..R......", "############"}, {mark('H', "hero", 0), mark('R', "rescuee", 1)}));
    kxSidescrollRescuee& friend_ = w->r().rescuees[0];
    std::vector<int> starts;
    int state = friend_.get_state();
    for (int f = 0; f < 400; ++f) {
        step_bystanders(*w);
        if (friend_.get_state() == kxSidescrollRescuee::STATE_WAVING && state != kxSidescrollRescuee::STATE_WAVING)
            starts.push_back(f);
        state = friend_.get_state();
    }
    ASSERT_EQ(starts.size(), 3u);
    EXPECT_EQ(starts[1] - starts[0], 160);
    EXPECT_EQ(starts[2] - starts[1], 160);
    EXPECT_TRUE(friend_.sprite.flip);  // turned to the hero on its left
}

TEST_F(SidescrollRescueeTest, FadeOfNoLengthAndAFallOutOfTheRoom) {
    // E5: a fade of 0 frames: alpha 0 and gone on its first fading frame.
    auto w = make_world({rescuee(1, 40, 120, 0), merchant(1, 0, 0)},
                        picture({"............", "..H.R..S....", "############"},
                                {mark('H', "hero", 0), mark('R', "rescuee", 1), mark('S', "merchant", 1)}));
    kxSidescrollRescuee& friend_ = w->r().rescuees[0];
    kxSidescrollMerchant& seller = w->r().merchants[0];
    friend_.rescue(&w->hero());
    seller.meet(&w->hero());
    step_bystanders(*w, 20);  // the rescue animation's time
    EXPECT_EQ(friend_.get_state(), kxSidescrollRescuee::STATE_FADING);
    EXPECT_EQ(seller.get_state(), kxSidescrollMerchant::STATE_GONE);
    EXPECT_EQ(seller.sprite.color.a, 0);
    step_bystanders(*w);
    EXPECT_EQ(friend_.get_state(), kxSidescrollRescuee::STATE_GONE);
    EXPECT_EQ(friend_.sprite.color.a, 0);

    // E6: placed over a pit, they fall out of the room and stop there until the next reset.
    auto pit = make_world({rescuee(1, 40, 120, 30), merchant(1, 60, 30)},
                          picture({"............", "..H.R..S....", "###......###"},
                                  {mark('H', "hero", 0), mark('R', "rescuee", 1), mark('S', "merchant", 1)}));
    kxSidescrollObject* objects[] = {&pit->r().rescuees[0], &pit->r().merchants[0]};
    step_bystanders(*pit, 120);
    for (kxSidescrollObject* o : objects) {
        const kxFixedVector2 stopped = o->body->get_box().top_left;
        EXPECT_GT(stopped.y, kxFixed::from_int(48 + 180));
        step_bystanders(*pit, 10);
        EXPECT_EQ(o->body->get_box().top_left, stopped);
    }
    pit->r().restart();
    EXPECT_LT(pit->r().rescuees[0].body->get_box().bottom(), kxFixed::from_int(33));  // back, one step fallen
    EXPECT_FALSE(pit->r().rescuees[0].lost);
    EXPECT_FALSE(pit->r().merchants[0].lost);
}

// The game counts a rescue, and the HUD shows it, on the frame the hero touches the rescuee; a
// merchant met on the same frame changes nothing in the game.
TEST(SidescrollRescueeGame, CountedAtTheTouchNotAtTheFade) {
    kxtest::SidescrollDriver d;
    d.start();
    ASSERT_TRUE(d.to_play());
    kxSidescrollGame* game = d.game();
    kxSidescrollRoom* room = game->room;
    ASSERT_NE(room, nullptr);
    const kxFixedVector2 feet = game->hero.get_bounds().get_anchor_point(7);
    auto place = [&](const char* type, kxFixedVector2 at) {
        kxSidescrollPlacement p;
        p.type = type;
        p.sub = 1;
        p.bounds = kxFixedBox(at - pt(8, 16), at + pt(8, 0));
        kxSidescrollObject* o = room->add_object(p);
        if (o) o->reset();
        return o;
    };
    auto* friend_ = static_cast<kxSidescrollRescuee*>(place("rescuee", feet));
    auto* seller = static_cast<kxSidescrollMerchant*>(place("merchant", feet));
    ASSERT_TRUE(friend_ && seller);
    const kxtest::SidescrollRecord before = d.records.back();
    EXPECT_EQ(before.rescued, 0);
    d.run(1);
    EXPECT_EQ(friend_->get_state(), kxSidescrollRescuee::STATE_RESCUED);
    EXPECT_EQ(seller->get_state(), kxSidescrollMerchant::STATE_DONE);
    EXPECT_EQ(d.records.back().rescued, 1);
    EXPECT_EQ(d.records.back().hud.substr(d.records.back().hud.size() - 2), " 1");
    EXPECT_EQ(d.records.back().score, before.score);
    EXPECT_EQ(d.records.back().lives, before.lives);
    d.run(80);  // rescued, faded and gone: still one
    EXPECT_EQ(friend_->get_state(), kxSidescrollRescuee::STATE_GONE);
    EXPECT_EQ(d.records.back().rescued, 1);
    EXPECT_EQ(d.records.back().hud.substr(d.records.back().hud.size() - 2), " 1");

    // a second one touched later: two
    auto* other = static_cast<kxSidescrollRescuee*>(place("rescuee", game->hero.get_bounds().get_anchor_point(7)));
    ASSERT_NE(other, nullptr);
    d.run(1);
    EXPECT_EQ(d.records.back().rescued, 2);
    EXPECT_EQ(d.records.back().hud.substr(d.records.back().hud.size() - 2), " 2");
}

TEST_F(SidescrollMerchantTest, MetOnceTurnsToTheHeroFadesAndIsGone) {
    auto w = make_world({merchant(1, 60, 30)},
                        picture({"............", "..H..S......", "############"}, {mark('H', "hero", 0), mark('S', "merchant", 1)}));
    ASSERT_EQ(w->r().merchants.count, 1);
    kxSidescrollMerchant& seller = w->r().merchants[0];
    step_bystanders(*w, 2);
    EXPECT_FALSE(seller.sprite.flip);
    // touching from its left
    w->put_hero(seller.get_bounds().get_anchor_point(7) - pt(6, 0));
    w->r().meet_merchants(&w->hero());
    w->r().meet_merchants(&w->hero());
    ASSERT_EQ(w->events.get_count(), 1);
    EXPECT_EQ(w->events.get(0).type, kxSidescrollEvent::TYPE_MERCHANT_MET);
    EXPECT_FALSE(seller.can_meet());
    std::vector<int> alphas;
    int frames = 0;
    while (seller.get_state() != kxSidescrollMerchant::STATE_GONE && frames < 200) {
        step_bystanders(*w);
        ++frames;
        if (seller.get_state() == kxSidescrollMerchant::STATE_DONE) {
            EXPECT_TRUE(seller.sprite.flip);
        }
        if (seller.get_state() == kxSidescrollMerchant::STATE_FADING || seller.get_state() == kxSidescrollMerchant::STATE_GONE)
            alphas.push_back(seller.sprite.color.a);
    }
    EXPECT_EQ(frames, 90);
    ASSERT_EQ(alphas.size(), 31u);  // the frame it starts fading shows no alpha change yet
    EXPECT_EQ(alphas[1], 246);
    EXPECT_EQ(alphas.back(), 0);
}

// ---- moving platform ----

// A platform record 1 placed with its top-left at corner and beacons one and two.
kxSidescrollMovingPlatform* add_platform(World& w, kxFixedVector2 corner, kxPair one, kxPair two) {
    kxSidescrollPlacement p;
    p.type = "moving_platform";
    p.sub = 1;
    p.bounds = kxFixedBox(corner, corner + pt(32, 8));
    p.set_beacons(one, two);
    return static_cast<kxSidescrollMovingPlatform*>(w.r().add_object(p));
}

std::vector<std::string> open_room() {
    return {"....................", "....................", "....................", "....................",
            "....................", "....................", "....................", "####################"};
}

TEST_F(SidescrollMovingPlatformTest, TopEdgeCarriesFromAboveOnly) {
    auto w = make_world({platform(1, "top=\"true\"", 1)}, picture(open_room(), {}), 0);
    kxSidescrollMovingPlatform* lift = add_platform(*w, pt(64, 64), kxPair(64, 64), kxPair(64, 64));
    ASSERT_NE(lift, nullptr);
    kxHitBodyStats stats;
    stats.w = kxFixed::from_int(8);
    stats.h = kxFixed::from_int(8);
    stats.mass = kxFixed::one;
    stats.type = 2;
    stats.flags = 1;
    kxHitBody* thing = w->r().space.add_body(stats);
    struct Case {
        const char* name;
        kxFixedVector2 from, move;
        bool stopped;
    } cases[] = {
        {"from above", pt(76, 50), pt(0, 10), true},
        {"from below", pt(76, 74), pt(0, -20), false},
        {"from the left", pt(50, 64), pt(20, 0), false},
        {"from the right", pt(100, 64), pt(-20, 0), false},
    };
    for (const Case& c : cases) {
        thing->detach();
        thing->set_anchored_position(c.from, 0);
        kxHitMover mover(thing, &w->r().space, c.move);
        mover.solve();
        const kxFixedVector2 to = c.from + c.move;
        EXPECT_EQ(thing->get_box().top_left != to, c.stopped) << c.name;
        if (c.stopped) {
            EXPECT_EQ(thing->get_box().bottom(), kxFixed::from_int(64)) << c.name;
        }
    }
}

TEST_F(SidescrollMovingPlatformTest, DrawsOnlyWithAnimationsAndInsideTheView) {
    auto w = make_world({platform(1, "top=\"true\"", 2), platform(2, "top=\"true\"", 0)}, picture(open_room(), {}), 0);
    kxSidescrollMovingPlatform* lift = add_platform(*w, pt(64, 64), kxPair(64, 64), kxPair(64, 64));
    kxSidescrollPlacement bare = lift->placement;
    bare.sub = 2;
    auto* plain = static_cast<kxSidescrollMovingPlatform*>(w->r().add_object(bare));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(lift->visible_box, kxFixedBox(pt(64, 64), pt(96, 72)));
    EXPECT_EQ(plain->visible_box.get_width().value, 0);

    kxtest::SidescrollQuads quads;
    kxBasicBatcher& batcher = quads.batcher;
    struct Case {
        kxFixedBox view;
        int quads;
    } cases[] = {
        {kxFixedBox(pt(0, 0), pt(320, 180)), 2},      // both layers
        {kxFixedBox(pt(96, 0), pt(416, 180)), 0},     // only touching its right side
        {kxFixedBox(pt(95, 0), pt(415, 180)), 2},
    };
    for (const Case& c : cases) {
        batcher.clear();
        lift->draw(c.view, 1, batcher);
        plain->draw(c.view, 1, batcher);
        EXPECT_EQ(batcher.get_count(), c.quads * 4) << c.view.left().get_int();
    }
}

TEST_F(SidescrollMovingPlatformTest, TravelsBetweenBeaconsAndKeepsItsHeadingOverARestart) {
    struct Case {
        const char* name;
        kxPair one, two;
        int min_x, max_x;  // of the body's left side
    } cases[] = {
        {"aligned", kxPair(64, 40), kxPair(128, 40), 64, 128},
        {"off the corner", kxPair(60, 30), kxPair(124, 30), 60, 124},  // keeps its 10 below the path
        {"no beacons", kxPair(0, 0), kxPair(0, 0), 64, 64},
    };
    for (const Case& c : cases) {
        auto w = make_world({platform(1, "top=\"true\"", 1)}, picture(open_room(), {}), 0);
        kxSidescrollMovingPlatform* lift = add_platform(*w, pt(64, 40), c.one, c.two);
        int low = 1 << 30, high = -(1 << 30), returns = 0, last = 64, dir = 0;
        for (int f = 0; f < 200; ++f) {
            lift->update();
            const int x = lift->body->get_box().left().get_int();
            EXPECT_EQ(lift->body->get_box().top(), kxFixed::from_int(40)) << c.name;
            low = std::min(low, x);
            high = std::max(high, x);
            const int now = x > last ? 1 : (x < last ? -1 : dir);
            returns += now != dir && dir != 0;
            dir = now;
            last = x;
        }
        EXPECT_EQ(low, c.min_x) << c.name;
        EXPECT_EQ(high, c.max_x) << c.name;
        if (c.min_x != c.max_x) {
            EXPECT_GE(returns, 2) << c.name;
        }

        // a restart: back at the placement, still heading where it was
        for (int f = 0; f < 10; ++f) lift->update();
        const kxFixedVector2 target = lift->controller.target;
        w->r().restart();
        EXPECT_EQ(lift->body->get_box().top_left, pt(64, 40)) << c.name;
        EXPECT_EQ(lift->controller.target, target) << c.name;
    }
}

// ---- the room's pools ----

TEST_F(SidescrollEnemyRoomTest, FortyWalkersGiveThirtyTwo) {
    std::string row = std::string(40, 'W');
    auto w = make_world({walker(1, true, false)}, picture({std::string(44, '.'), "H.." + row, std::string(44, '#')},
                                                          {mark('H', "hero", 0), mark('W', "walker", 1)}));
    EXPECT_EQ(w->r().walkers.count, 32);
    EXPECT_EQ(w->r().enemy_count, 32);
    EXPECT_EQ(w->printed, "");
}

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
    for (const Case& c : cases) {
        auto w = make_world({}, picture({"....", ".X..", "####"}, {mark('X', c.type, 9)}), 0);
        EXPECT_EQ(w->printed, c.line);
        EXPECT_EQ(w->r().enemy_count, 0);
        EXPECT_EQ(w->r().space.get_body_count(), 0) << c.type;
    }
}

TEST_F(SidescrollEnemyRoomTest, SummonedWalkersWaitingNearAHeroAreReleased) {
    // Summoned 12 tiles from the hero, out of their spawn range of 2 around the view's centre.
    EnemyStats s;
    s.spawn_range = "2";
    auto w = make_world({walker(1, false, false, s)},
                        picture(wide_room("..H.W"), {mark('H', "hero", 0), mark('W', "walker", 1)}));
    kxSidescrollPlacement p = w->first<kxSidescrollWalker>().placement;
    p.id = 99999;
    p.bounds = kxFixedBox(pt(224, 16), pt(240, 32));
    kxSidescrollWalker* a = w->r().summon_walker(p);
    kxSidescrollWalker* b = w->r().summon_walker(p);
    p.type = "knight";
    EXPECT_EQ(w->r().summon_walker(p), nullptr);  // walkers only
    ASSERT_TRUE(a && b);
    ASSERT_EQ(w->r().enemy_count, 3);
    EXPECT_EQ(w->r().enemies[1], a);
    EXPECT_EQ(w->r().enemies[2], b);
    const int bodies = w->r().space.get_body_count();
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
    p.bounds = kxFixedBox(pt(42 * 16, 16), pt(43 * 16, 32));
    kxSidescrollWalker* far = w->r().summon_walker(p);
    ASSERT_NE(far, nullptr);
    for (int f = 0; f < 5; ++f) w->r().update();
    EXPECT_EQ(far->get_state(), kxSidescrollEnemy::STATE_WAIT_RESPAWN);
    EXPECT_EQ(w->r().summoned_walkers.get_count(), 1);
    EXPECT_EQ(w->r().enemy_count, 2);
}

TEST_F(SidescrollEnemyRoomTest, RecordsOfNothingNeitherHangNorCrash) {
    // Every key absent: bodies of no size, hp 0, every time 0, no animation frame, no shot, no
    // summon, no beacons; played with a hero among them.
    const std::string head = "<stats/><sprite_offset/><body/><hit_bounds/><sounds><die/><struck/><teleport/></sounds>";
    const std::string ground = "<walk_animation/><death_animation/><struck_animation/><spawn_animation/>";
    const std::string shot = "<projectile><stats/><body/><hit_bounds/><direction/><forces/><animation/><sprite_offset/></projectile>";
    const std::string throwing = "<throw><position/><times/><animation/></throw>";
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
    EXPECT_EQ(w->r().enemy_count, 6);
    EXPECT_EQ(w->r().rescuees.count + w->r().merchants.count + w->r().moving_platforms.count, 3);
    kxtest::capture_stdout([&] {
        for (int f = 0; f < 60; ++f) {
            w->r().update();
            w->put_hero(pt(16 * (2 + f % 12), 32));
            kxFixed blow = kxFixed::one;
            for (int i = 0; i < w->r().enemy_count; ++i) w->r().enemies[i]->take_damage(blow, 1);
        }
        w->r().restart();
        w->r().update();
    });
    EXPECT_EQ(w->r().enemy_count, 6);
}

TEST_F(SidescrollEnemyRoomTest, FullPoolsBuildAndPlay) {
    // 144 placed enemies, 8 rescuees and merchants, 32 platforms and 50 summons leave the space
    // a dozen bodies, which the shots of the throwers and mages soon take.
    std::vector<std::string> rows(30, std::string(100, '.'));
    rows.back() = std::string(100, '#');
    const char letters[] = "WKTFMRSP";
    const int counts[] = {32, 32, 32, 32, 16, 8, 8, 32};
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
    rows[28][50] = 'H';
    auto w = make_world({walker(1, true, true), knight(2, true, false),
                         thrower(4, 2, "throw_range=\"10\" target_range=\"5\" move_range=\"1\" cooldown=\"30\""),
                         flier(6, "radius=\"1\" cycle_time=\"60\""), mage(7, "<enemy id=\"1\"/>"), rescuee(1, 40, 120, 30),
                         merchant(1, 60, 30), platform(1, "top=\"true\"", 1)},
                        picture(rows, {mark('H', "hero", 0), mark('W', "walker", 1), mark('K', "knight", 2),
                                       mark('T', "thrower", 4), mark('F', "flier", 6), mark('M', "mage", 7),
                                       mark('R', "rescuee", 1), mark('S', "merchant", 1), mark('P', "moving_platform", 1)}));
    EXPECT_EQ(w->printed.find("ERROR"), std::string::npos);
    EXPECT_EQ(w->r().enemy_count, 144);
    kxSidescrollPlacement p;
    p.type = "walker";
    p.sub = 1;
    p.bounds = kxFixedBox(pt(800, 448), pt(816, 464));
    for (int i = 0; i < 60; ++i) w->r().summon_walker(p);
    EXPECT_EQ(w->r().summoned_walkers.get_count(), 50);
    EXPECT_EQ(w->r().enemy_count, 194);
    kxtest::capture_stdout([&] {
        for (int f = 0; f < 40; ++f) w->r().update();
    });
    EXPECT_LE(w->r().space.get_body_count(), kxHitSpace::MAX_BODIES);
    w->r().restart();
    EXPECT_EQ(w->r().enemy_count, 144);
    kxtest::capture_stdout([&] {
        for (int f = 0; f < 10; ++f) w->r().update();
    });

    // with no body left a summon creates nothing, stays out of enemies and the room plays on
    w->r().restart();
    kxHitBodyStats filler;
    filler.w = kxFixed::one;
    filler.h = kxFixed::one;
    while (w->r().space.add_body(filler)) {
    }
    EXPECT_EQ(w->r().summon_walker(p), nullptr);
    EXPECT_EQ(w->r().summoned_walkers.get_count(), 0);
    EXPECT_EQ(w->r().enemy_count, 144);
    kxtest::capture_stdout([&] {
        for (int f = 0; f < 60; ++f) w->r().update();
    });
    EXPECT_EQ(w->r().projectiles.get_count(), 0);
    EXPECT_EQ(w->r().enemy_count, 144);
}

// ---- the sample ----

TEST_F(SidescrollEnemyRoomTest, SampleRoomsHoldEveryKindAndTheHeroRidesThePlatformOverThePit) {
    const std::string root = kxtest::source_dir() + "/Data/";
    kxFolderControl folders;
    folders.set_base_folder(root.c_str());
    std::unique_ptr<kxSidescrollData> sample;
    ASSERT_EQ(kxtest::capture_stdout([&] { sample = kxtest::load_sample_sidescroll(root); }), "");
    std::unique_ptr<kxSidescrollRoom> room(new kxSidescrollRoom());
    room->data = sample.get();
    std::unique_ptr<kxSidescrollRoomData> room_data(new kxSidescrollRoomData());
    for (int id : {2, 1}) {
        ASSERT_TRUE(sample->areas[0].load_room(id, 0, false, *room_data));
        const std::string printed = kxtest::without_edge_report(kxtest::capture_stdout([&] {
            room->build(*room_data);
            room->restart();
        }));
        // only the thrower's look-up lines
        EXPECT_EQ(printed, id == 2 ? "thrower data count: 1thrower id: 3\n" : "") << id;
        if (id == 2) {
            EXPECT_EQ(room->knights.count + room->throwers.count + room->fliers.count + room->mages.count, 4);
            EXPECT_EQ(room->rescuees.count + room->merchants.count, 2);
            EXPECT_EQ(room->enemy_count, 4);
        }
    }
    ASSERT_EQ(room->walkers.count, 1);
    ASSERT_EQ(room->moving_platforms.count, 1);
    const kxSidescrollMovingPlatform& lift = room->moving_platforms[0];
    EXPECT_EQ(lift.body->get_box().top_left, pt(288, 144));

    // the hero stands on the platform at its first beacon and is carried over the pit (320 to 384)
    kxSidescrollHero hero;
    hero.set_data(0, *sample);
    hero.enter_room(room.get(), pt(304, 144), false);
    room->add_hero(&hero);
    kxFixed lowest = kxFixed::from_int(-1000);
    kxtest::capture_stdout([&] {
        for (int f = 0; f < 96; ++f) {
            room->update();
            lowest = std::max(lowest, hero.get_bounds().bottom());
        }
    });
    EXPECT_EQ(lift.body->get_box().left(), kxFixed::from_int(384));
    EXPECT_GT(hero.get_bounds().left(), kxFixed::from_int(384));
    EXPECT_LE(lowest, kxFixed::from_int(145));
    room->clear();
}

}  // namespace
