// The side-scroller's shots. Melee and the hero as a target are in sidescroll_combat_test_melee.cpp.
#include <gtest/gtest.h>

#include "kxSidescrollCombatTest.h"

using namespace kxtest::fixed;
using namespace kxsidescroll_combat_test;

namespace {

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

}  // namespace
