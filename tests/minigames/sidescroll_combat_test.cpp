#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "minigames/physics/kxHitSpace.h"
#include "minigames/sidescroll/kxSidescrollData.h"
#include "minigames/sidescroll/kxSidescrollEventQueue.h"
#include "minigames/sidescroll/kxSidescrollHero.h"
#include "minigames/sidescroll/kxSidescrollMelee.h"
#include "minigames/sidescroll/kxSidescrollProjectile.h"
#include "minigames/sidescroll/kxSidescrollRoom.h"
#include "render/kxBatcherData.h"
#include "render/kxSimpleBatcher.h"
#include "support/kxFakeEngine.h"
#include "support/kxFixedShorthands.h"
#include "support/kxSidescrollFixture.h"
#include "support/kxTestUtil.h"

using namespace kxtest::fixed;

namespace {

// A target that records its hits; it stands anywhere without a body.
class Dummy : public kxSidescrollObject {
public:
    int hits = 0;
    int last_direction = 99;

    Dummy(const kxFixedBox& where, int hit_points) {
        bounds = where;
        hp = fx(hit_points);
    }
    void take_damage(kxFixed& amount, int direction) override {
        ++hits;
        last_direction = direction;
        hp -= amount;
    }
};

// A crate of hp 1 and a hero record: 12 x 24 body, 3 hit points.
const char* const combat_objects =
    "<objects>"
    "<breakable id=\"1\" name=\"CRATE\"><animation><frame name=\"crate\"/></animation><bounds x=\"0\" y=\"0\" w=\"16\" h=\"16\"/>"
    "<stats hp=\"1\"/><sounds struck=\"crate_struck\" destroy=\"crate_break\"/></breakable>"
    "</objects>";

kxSidescrollHeroData& add_hero_record(kxSidescrollData& data) {
    kxSidescrollHeroData& h = *data.heroes.add();
    h.id = 0;
    h.body.w = fx(12);
    h.body.h = fx(24);
    h.body.mass = kxFixed::one;
    h.body.type = 2;
    h.body.flags = 1;
    h.controller.stand_height = fx(24);
    h.controller.crouch_height = fx(16);
    h.controller.gravity = raw(500);
    h.controller.walk_speed = fx(2);
    h.controller.acceleration = raw(500);
    h.controller.ground_friction = raw(500);
    h.controller.air_friction = kxFixed::one;
    h.controller.struck_move_speed = fx(2);
    h.controller.struck_jump_power = fx(-3);
    h.hp = fx(3);
    h.stoned.left = h.stoned.middle = h.stoned.right = "crate";
    return h;
}

// A shot of 4 x 4 with an 8 x 8 hit box flying right at speed, without gravity or friction.
kxSidescrollProjectileData shot_record(int speed, bool breakable = false) {
    kxSidescrollProjectileData d;
    d.width = fx(4);
    d.height = fx(4);
    d.mass = kxFixed::one;
    d.hit_bounds = pt(8, 8);
    d.direction = pt(1, 0);
    d.speed = fx(speed);
    d.friction = kxFixed::one;
    d.damage = kxFixed::one;
    d.destructible = breakable;
    d.animation.frames[0] = "shot";
    d.animation.frame_count = 1;
    if (breakable) {
        d.destroy_animation.frames[0] = "boom";
        d.destroy_animation.frame_count = 1;
        d.destroy_animation.header.loop = false;
        d.destroy_animation.header.show_time = 5;
    }
    return d;
}

// The stab of the attack data's own example: (10, -20) 30 x 8 to (40, -20) 30 x 8 over frames 5..15.
kxMeleeAttackData stab() {
    kxMeleeAttackData a;
    a.kind = kxMeleeAttackData::KIND_STAB;
    a.begin = 5;
    a.end = 15;
    a.damage = kxFixed::one;
    a.begin_position = pt(10, -20);
    a.end_position = pt(40, -20);
    a.begin_size = pt(30, 8);
    a.end_size = pt(30, 8);
    return a;
}

// 30 x 12 tiles of 16 px with a floor on the last row; H the hero's spawn, B a crate.
const std::vector<std::string> open_room = {
    "..............................", "..............................", "..............................",
    "..............................", "..............................", "..............................",
    "..............................", "..............................", "..............................",
    "..............................", "..H.......B...................", "##############################"};

class SidescrollCombatTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine.init();
        data = kxtest::make_sidescroll_data({combat_objects}, sprites());
        add_hero_record(*data);
        room->data = data.get();
        room->events = &events;
    }
    static std::vector<kxtest::SidescrollSprite> sprites() {
        std::vector<kxtest::SidescrollSprite> s = kxtest::sidescroll_tile_sprites();
        s.push_back({"crate", 16, 16});
        s.push_back({"shot", 8, 8});
        s.push_back({"boom", 12, 12});
        s.push_back({"drop", 4, 4});
        return s;
    }
    static std::vector<kxtest::SidescrollMark> marks() {
        std::vector<kxtest::SidescrollMark> m(2);
        m[0].letter = 'H', m[0].type = "hero", m[0].h = 32;
        m[1].letter = 'B', m[1].type = "breakable", m[1].sub = 1;
        return m;
    }
    // Builds into the slot and restarts; what was printed besides the edge report.
    std::string build(kxSidescrollRoom& slot, const std::vector<std::string>& rows, int id = 1) {
        kxtest::SidescrollPicture picture;
        picture.rows = rows;
        picture.marks = marks();
        picture.id = id;
        room_datas.push_back(kxtest::make_room_data(picture));
        return kxtest::without_edge_report(kxtest::capture_stdout([&] {
            slot.build(*room_datas.back());
            slot.restart();
        }));
    }
    kxSidescrollHero& enter(kxSidescrollHero& hero, kxSidescrollRoom& slot) {
        hero.enter_room(&slot, slot.spawn_positions[0].get_foot_point(), slot.spawn_positions[0].get_flip());
        slot.add_hero(&hero);
        return hero;
    }
    kxSidescrollProjectile* spawn(bool heroes, bool enemies, const kxFixedVector2& at, int direction,
                                  kxSidescrollObject* owner, const kxSidescrollProjectileData& record) {
        room->spawn_projectile(heroes, enemies, at, direction, owner, record);
        return room->projectiles.get_first();
    }
    int count_events(int type) const {
        int n = 0;
        for (int i = 0; i < events.get_count(); ++i) n += events.get(i).type == type;
        return n;
    }
    kxFakeEngine engine;
    std::unique_ptr<kxSidescrollData> data;
    std::unique_ptr<kxSidescrollRoom> room{new kxSidescrollRoom()};
    std::vector<std::unique_ptr<kxSidescrollRoomData>> room_datas;
    kxSidescrollEventQueue events;
};

// ---- shots ----

TEST_F(SidescrollCombatTest, ShotPassesThroughThreeTargetsHittingEachOnce) {
    ASSERT_EQ(build(*room, open_room), "");
    kxSidescrollHero hero;
    hero.set_data(0, *data);
    enter(hero, *room);
    // The thrower stands where the shot starts; an enemy of hp 1 lies on the way, then the crate,
    // then the hero further on is passed by a shot that hurts both sides.
    Dummy thrower(box(0, 150, 20, 176), 5);
    Dummy enemy(box(60, 150, 70, 176), 1);
    room->enemies[room->enemy_count++] = &thrower;
    room->enemies[room->enemy_count++] = &enemy;
    hero.controller.body->move_x(fx(200));  // out of the crate's way, ahead of the shot
    kxSidescrollProjectileData record = shot_record(4);
    kxSidescrollProjectile* shot = spawn(true, true, pt(10, 165), 1, &thrower, record);
    ASSERT_NE(shot, nullptr);
    for (int i = 0; i < 80; ++i) shot->update();

    EXPECT_EQ(thrower.hits, 0);
    EXPECT_EQ(enemy.hits, 1);
    EXPECT_EQ(enemy.last_direction, 1);
    EXPECT_FALSE(room->breakables[0].can_be_hit());
    EXPECT_EQ(hero.get_hp(), fx(2));
    EXPECT_EQ(hero.get_state(), kxSidescrollHero::STATE_STRUCK);
    // Only the defeated enemy is reported: the crate and the hero still standing are not.
    ASSERT_EQ(count_events(kxSidescrollEvent::TYPE_HIT), 1);
    EXPECT_EQ(events.get(0).object, &thrower);
    EXPECT_EQ(events.get(0).other, &enemy);
}

TEST_F(SidescrollCombatTest, StoneShotStonesTheHeroAndReportsIt) {
    ASSERT_EQ(build(*room, open_room), "");
    kxSidescrollHero hero;
    hero.set_data(0, *data);
    enter(hero, *room);
    Dummy mage(box(100, 150, 112, 176), 5);
    kxSidescrollProjectileData record = shot_record(2);
    record.stone_touch = true;
    kxSidescrollProjectile* shot = spawn(true, false, pt(60, 165), -1, &mage, record);
    for (int i = 0; i < 10; ++i) shot->update();
    EXPECT_EQ(hero.get_state(), kxSidescrollHero::STATE_STONED);
    EXPECT_EQ(hero.get_hp(), fx(2));
    // Stoned is no longer active: the mage is reported as having defeated it.
    ASSERT_EQ(count_events(kxSidescrollEvent::TYPE_HIT), 1);
    EXPECT_EQ(events.get(0).object, &mage);
    EXPECT_EQ(events.get(0).other, &hero);
}

TEST_F(SidescrollCombatTest, BoomerangFliesTurnsThroughAWallAndFliesBack) {
    // A wall column stands in the turn's bulge on each side of the turn start (x 70 / 10).
    std::vector<std::string> rows = open_room;
    rows[8][5] = '#';
    rows[9][5] = '#';
    ASSERT_EQ(build(*room, rows), "");
    kxSidescrollProjectileData record = shot_record(3);
    record.collide_walls = true;
    record.fly_time = 20;
    record.offset = fx(40);

    struct Case { int direction, start_x; } cases[] = {{1, 10}, {-1, 150}};
    for (const Case& c : cases) {
        kxSidescrollProjectile* shot = spawn(false, true, pt(c.start_x, 120), c.direction, nullptr, record);
        ASSERT_NE(shot, nullptr);
        for (int i = 0; i < 20; ++i) shot->update();
        ASSERT_EQ(shot->get_state(), kxSidescrollProjectile::STATE_TURNING);
        const kxFixedVector2 turn = shot->body->get_anchor_point(4);
        EXPECT_EQ(turn, pt(c.start_x + c.direction * 60, 120));

        // d = trunc(20 x 3.141 / 3) = 20 frames of 0.157 rad: the tenth is level with the centre,
        // r = 20 out in the direction of travel, inside the wall.
        for (int i = 0; i < 10; ++i) shot->update();
        const kxFixedVector2 side = shot->body->get_anchor_point(4);
        EXPECT_NEAR(side.x.value, (turn.x + fx(20 * c.direction)).value, 50) << c.direction;
        EXPECT_NEAR(side.y.value, (turn.y + fx(20)).value, 150) << c.direction;
        for (int i = 0; i < 10; ++i) shot->update();
        ASSERT_EQ(shot->get_state(), kxSidescrollProjectile::STATE_RETURNING);
        EXPECT_EQ(shot->body->get_anchor_point(4), kxFixedVector2(turn.x, turn.y + fx(40)));
        shot->update();
        EXPECT_EQ(shot->controller.get_velocity(), pt(-3 * c.direction, 0));
        EXPECT_EQ(shot->body->get_anchor_point(4), kxFixedVector2(turn.x - fx(3 * c.direction), turn.y + fx(40)));
        shot->release();
        room->projectiles.remove(shot);
    }

    // A shot too fast for its circle (d = trunc(1 x 3.141 / 4) = 0) lands at once.
    record.offset = fx(2);
    record.speed = fx(4);
    kxSidescrollProjectile* fast = spawn(false, true, pt(10, 40), 1, nullptr, record);
    for (int i = 0; i < 21; ++i) fast->update();
    EXPECT_EQ(fast->get_state(), kxSidescrollProjectile::STATE_RETURNING);
    EXPECT_EQ(fast->body->get_anchor_point(4), pt(90, 42));
}

TEST_F(SidescrollCombatTest, ShotFadesAfterItsLifeAndIsReleased) {
    ASSERT_EQ(build(*room, open_room), "");
    const int bodies = room->space.get_body_count();
    kxSidescrollProjectileData record = shot_record(0);
    kxSidescrollProjectile* shot = spawn(false, true, pt(100, 40), 1, nullptr, record);
    for (int i = 0; i < 360; ++i) room->update();
    ASSERT_EQ(shot->get_state(), kxSidescrollProjectile::STATE_FADING);
    for (int f = 0; f < 59; ++f) {
        room->update();
        ASSERT_EQ(shot->sprite.color.a, 255 - f * 255 / 60) << f;
    }
    EXPECT_EQ(room->projectiles.get_count(), 1);
    room->update();
    EXPECT_EQ(room->projectiles.get_count(), 0);
    EXPECT_EQ(room->space.get_body_count(), bodies);
}

TEST_F(SidescrollCombatTest, BreakableShotsOfOppositeSidesCancel) {
    ASSERT_EQ(build(*room, open_room), "");
    using P = kxSidescrollProjectile;
    struct Case { bool first_breaks, second_breaks, same_side; int first_state, second_state; } cases[] = {
        {true, true, false, P::STATE_DESTROYED, P::STATE_DESTROYED},
        {true, false, false, P::STATE_DESTROYED, P::STATE_FLYING},
        {false, true, false, P::STATE_FLYING, P::STATE_DESTROYED},
        {true, true, true, P::STATE_FLYING, P::STATE_FLYING},
    };
    for (const Case& c : cases) {
        room->restart();
        kxSidescrollProjectileData a = shot_record(0, c.first_breaks), b = shot_record(0, c.second_breaks);
        P* first = spawn(true, false, pt(100, 40), 1, nullptr, a);
        P* second = spawn(c.same_side, !c.same_side, pt(104, 40), -1, nullptr, b);
        first->update();
        second->update();
        EXPECT_EQ(first->get_state(), c.first_state) << c.first_breaks << c.second_breaks << c.same_side;
        EXPECT_EQ(second->get_state(), c.second_state) << c.first_breaks << c.second_breaks << c.same_side;
    }
}

TEST_F(SidescrollCombatTest, ShotSplashesAtMostEverySixtyFrames) {
    // A pool one tile deep; the shot's box straddles its surface the whole way.
    std::vector<std::string> rows = open_room;
    rows[10] = "~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~";
    ASSERT_EQ(build(*room, rows), "");
    data->splash_sound = "splash";
    kxSidescrollProjectileData record = shot_record(1);
    spawn(false, true, pt(10, 160), 1, nullptr, record);
    for (int i = 0; i < 130; ++i) room->update();
    const std::vector<std::string>& log = engine.sound_log();
    EXPECT_EQ(std::count(log.begin(), log.end(), "play_sound splash 1.00"), 3);  // frames 1, 61, 121
}

TEST_F(SidescrollCombatTest, DestroyAnimationDrawsAtItsOffsetFromItsSecondFrame) {
    ASSERT_EQ(build(*room, open_room), "");
    kxSidescrollProjectileData record = shot_record(0, true);
    record.sprite_offset = pt(2, 0);
    record.destroy_sprite_offset = pt(0, -6);
    record.destroy_animation.frames[0] = "boom";
    record.destroy_animation.frames[1] = "boom";
    record.destroy_animation.frame_count = 2;
    record.destroy_animation.header.loop = false;
    record.destroy_animation.header.show_time = 2;
    kxSidescrollProjectile* shot = spawn(false, true, pt(100, 40), 1, nullptr, record);

    kxtest::SidescrollQuads quads;
    kxBasicBatcher& batcher = quads.batcher;
    const kxFixedBox view = box(0, 0, 320, 180);
    auto left_top = [&]() {
        batcher.clear();
        shot->draw(view, 1, batcher);
        return batcher.get_count() ? batcher.get_vertices()[0].position : kxVector2(-1, -1);
    };

    shot->destroy();
    EXPECT_EQ(left_top(), kxVector2(98, 36));  // still the flying frame, 8 x 8 at sprite_offset
    int frames = 0;
    while (!shot->is_finished() && frames < 10) {
        shot->update();
        ++frames;
        if (!shot->is_finished()) {
            EXPECT_EQ(left_top(), kxVector2(94, 28)) << frames;  // 12 x 12 raised 6
        }
    }
    EXPECT_EQ(frames, 4);  // two frames of two
    EXPECT_EQ(left_top(), kxVector2(-1, -1));
}

TEST_F(SidescrollCombatTest, NoShotWithoutAFreeBody) {
    ASSERT_EQ(build(*room, open_room), "");
    kxHitBodyStats stats;
    while (room->space.add_body(stats)) {}
    kxSidescrollProjectileData record = shot_record(2);
    room->spawn_projectile(false, true, pt(100, 40), 1, nullptr, record);
    EXPECT_EQ(room->projectiles.get_count(), 0);
    room->update();
}

// ---- melee ----

TEST_F(SidescrollCombatTest, MeleeBoxFollowsTheOwnersFeet) {
    ASSERT_EQ(build(*room, open_room), "");
    const kxMeleeAttackData attack = stab();
    kxtest::SidescrollLines debug(kxRect(0, 0, 320, 240));
    kxSimpleBatcher& lines = debug.batcher;
    // At frame 10 the stab reaches x 25..55 (facing left -55..-25), y -20..-12 around the feet.
    struct Case { int facing; kxFixedBox expected; } cases[] = {
        {1, box(125, 180, 155, 188)},
        {-1, box(45, 180, 75, 188)},
    };
    for (const Case& c : cases) {
        Dummy owner(box(94, 176, 106, 200), 5);
        Dummy target(box(0, 0, 320, 200), 5);  // overlaps every box
        room->restart();
        room->enemy_count = 0;
        room->enemies[room->enemy_count++] = &target;
        kxSidescrollMelee melee;
        melee.start(false, true, &owner, room.get(), &attack);
        for (int f = 0; f < 5; ++f) {
            EXPECT_FALSE(melee.is_at_begin());
            melee.update(pt(100, 200), c.facing);
            lines.clear();
            melee.draw_debug(box(0, 0, 320, 240), lines);
            EXPECT_EQ(lines.get_count(), 0);
        }
        EXPECT_EQ(target.hits, 0);
        EXPECT_TRUE(melee.is_at_begin());
        for (int f = 5; f <= 10; ++f) melee.update(pt(100, 200), c.facing);
        EXPECT_EQ(melee.get_box(), c.expected);
        lines.clear();
        melee.draw_debug(box(0, 0, 320, 240), lines);
        EXPECT_GT(lines.get_count(), 0);
        EXPECT_EQ(target.hits, 1);  // touched on six frames, hurt once
        EXPECT_EQ(target.last_direction, 1);  // from the owner's centre to the target's
        EXPECT_EQ(owner.hits, 0);
    }
}

TEST_F(SidescrollCombatTest, MeleeNeverHitsItsOwnerAndReHitsBeyondSixteen) {
    ASSERT_EQ(build(*room, open_room), "");
    const kxMeleeAttackData attack = stab();
    std::vector<std::unique_ptr<Dummy>> targets;
    Dummy owner(box(100, 170, 140, 200), 5);  // inside its own box
    room->enemies[room->enemy_count++] = &owner;
    for (int i = 0; i < 17; ++i) {
        targets.emplace_back(new Dummy(box(120, 170, 140, 200), 5));
        room->enemies[room->enemy_count++] = targets.back().get();
    }
    kxSidescrollMelee melee;
    melee.start(false, true, &owner, room.get(), &attack);
    for (int f = 0; f <= 6; ++f) melee.update(pt(100, 200), 1);  // two frames inside the window
    EXPECT_EQ(owner.hits, 0);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(targets[i]->hits, 1) << i;
    EXPECT_EQ(targets[16]->hits, 2);  // the seventeenth is not recorded
}

TEST_F(SidescrollCombatTest, MeleeSidesForShotsAndHeroes) {
    ASSERT_EQ(build(*room, open_room), "");
    kxSidescrollHero hero;
    hero.set_data(0, *data);
    enter(hero, *room);
    const kxMeleeAttackData attack = stab();
    const kxFixedVector2 feet = hero.get_bounds().get_anchor_point(7);

    // The hero's attack destroys an enemy's breakable shot inside its box, never its own.
    kxSidescrollProjectileData record = shot_record(0, true);
    kxSidescrollProjectile* enemy_shot = spawn(true, false, feet + pt(30, -16), -1, nullptr, record);
    kxSidescrollProjectile* own_shot = spawn(false, true, feet + pt(30, -16), 1, &hero, record);
    kxSidescrollMelee melee;
    melee.start(false, true, &hero, room.get(), &attack);
    for (int f = 0; f <= 5; ++f) melee.update(feet, 1);
    EXPECT_EQ(enemy_shot->get_state(), kxSidescrollProjectile::STATE_DESTROYED);
    EXPECT_EQ(own_shot->get_state(), kxSidescrollProjectile::STATE_FLYING);

    // An enemy's attack that hits both sides tests enemies only; on heroes alone it defeats the
    // hero: a hit event for the attacker and the hero, and the hero's dead event.
    Dummy knight(box(feet.x.get_int() - 40, 150, feet.x.get_int() - 28, 176), 5);
    Dummy bystander(box(feet.x.get_int(), 150, feet.x.get_int() + 40, 176), 5);
    room->enemies[room->enemy_count++] = &knight;
    room->enemies[room->enemy_count++] = &bystander;
    const kxFixedVector2 knight_feet = pt(feet.x.get_int() - 34, 176);
    melee.start(true, true, &knight, room.get(), &attack);
    for (int f = 0; f <= 5; ++f) melee.update(knight_feet, 1);
    EXPECT_EQ(bystander.hits, 1);
    EXPECT_EQ(hero.get_hp(), fx(3));

    hero.hp = kxFixed::one;
    events.clear();
    melee.start(true, false, &knight, room.get(), &attack);
    for (int f = 0; f <= 5; ++f) melee.update(knight_feet, 1);
    EXPECT_EQ(hero.get_state(), kxSidescrollHero::STATE_DIE);
    ASSERT_EQ(events.get_count(), 2);
    EXPECT_EQ(events.get(0).type, kxSidescrollEvent::TYPE_DEAD);
    EXPECT_EQ(events.get(1).type, kxSidescrollEvent::TYPE_HIT);
    EXPECT_EQ(events.get(1).object, &knight);
    EXPECT_EQ(events.get(1).other, &hero);
}

// ---- the hero as a target ----

TEST_F(SidescrollCombatTest, HeroTakesDamageStoneAndDeath) {
    ASSERT_EQ(build(*room, open_room), "");
    using H = kxSidescrollHero;
    struct Case { bool stone; int amount, state, dead_events; bool hittable, active, blocked; } cases[] = {
        {false, 1, H::STATE_STRUCK, 0, false, true, false},
        {false, 3, H::STATE_DIE, 1, false, false, false},
        {true, 1, H::STATE_STONED, 0, false, false, true},
        {true, 5, H::STATE_DIE, 1, false, false, false},
    };
    for (const Case& c : cases) {
        kxSidescrollHero hero;
        hero.set_data(0, *data);
        enter(hero, *room);
        events.clear();
        ASSERT_TRUE(hero.can_be_hit());
        kxFixed amount = fx(c.amount);
        if (c.stone) hero.stone_hit(amount, -1);
        else hero.take_damage(amount, -1);
        EXPECT_EQ(hero.get_state(), c.state);
        EXPECT_EQ(hero.state_frame, 0);
        EXPECT_EQ(count_events(kxSidescrollEvent::TYPE_DEAD), c.dead_events);
        EXPECT_EQ(hero.can_be_hit(), c.hittable);
        EXPECT_EQ(hero.is_active(), c.active);
        EXPECT_EQ(hero.controller.input_blocked != 0, c.blocked);
        EXPECT_TRUE(hero.controller.is_struck());
        EXPECT_EQ(hero.controller.get_velocity(), pt(-2, -3));  // knocked back to the left
        room->restart();
        room->hero_count = 0;
    }
}

TEST_F(SidescrollCombatTest, HeroHealsToItsCapAndTimesOut) {
    ASSERT_EQ(build(*room, open_room), "");
    kxSidescrollHero hero;
    hero.set_data(0, *data);
    enter(hero, *room);
    kxFixed two = fx(2);
    hero.take_damage(two, 1);
    hero.heal(kxFixed::one);
    EXPECT_EQ(hero.get_hp(), fx(2));
    hero.heal(fx(5));
    EXPECT_EQ(hero.get_hp(), fx(3));
    hero.add_ammo(3);
    EXPECT_EQ(hero.get_ammo(), 3);

    events.clear();
    hero.time_out();
    EXPECT_EQ(hero.get_state(), kxSidescrollHero::STATE_DEATH);
    EXPECT_EQ(hero.get_hp().value, 0);
    EXPECT_FALSE(hero.is_active());
    ASSERT_EQ(events.get_count(), 1);
    EXPECT_EQ(events.get(0).type, kxSidescrollEvent::TYPE_DEAD);
    EXPECT_EQ(events.get(0).object, &hero);

    // A new entry gives full hit points and no ammunition; the middle is half a stand above the feet.
    enter(hero, *room);
    EXPECT_EQ(hero.get_hp(), fx(3));
    EXPECT_EQ(hero.get_ammo(), 0);
    EXPECT_EQ(hero.get_state(), kxSidescrollHero::STATE_IDLE);
    EXPECT_EQ(hero.get_middle(), pt(40, 164));
}

TEST_F(SidescrollCombatTest, HeroWalkingBetweenRoomsKeepsEachSpacesBodies) {
    std::unique_ptr<kxSidescrollRoom> other(new kxSidescrollRoom());
    other->data = data.get();
    other->events = &events;
    ASSERT_EQ(build(*room, open_room, 1), "");
    ASSERT_EQ(build(*other, open_room, 2), "");
    const int a = room->space.get_body_count(), b = other->space.get_body_count();

    kxSidescrollHero hero;
    hero.set_data(0, *data);
    enter(hero, *room);
    EXPECT_EQ(room->space.get_body_count(), a + 1);
    enter(hero, *other);
    EXPECT_EQ(room->space.get_body_count(), a);
    EXPECT_EQ(other->space.get_body_count(), b + 1);
    enter(hero, *room);
    enter(hero, *room);  // entering the same room again takes no second body
    EXPECT_EQ(room->space.get_body_count(), a + 1);
    EXPECT_EQ(other->space.get_body_count(), b);

    // The room it stands in is rebuilt: the old body went with the cleared space.
    ASSERT_EQ(build(*room, open_room, 3), "");
    enter(hero, *room);
    EXPECT_EQ(room->space.get_body_count(), a + 1);
}

TEST(SidescrollHero, MissingRecordPrintsOneLine) {
    std::unique_ptr<kxSidescrollData> data(new kxSidescrollData());
    kxSidescrollHero hero;
    EXPECT_EQ(kxtest::capture_stdout([&] { hero.set_data(0, *data); }), "ERROR kxSidescrollHero: no data with id 0\n");
    hero.enter_room(nullptr, pt(10, 10), false);
    EXPECT_EQ(hero.body, nullptr);
    EXPECT_EQ(hero.get_hp().value, 0);
    hero.release();
}

}  // namespace
