// The side-scroller's melee attacks and the hero as a target: damage, stone, death, healing, and
// bodies kept per room.
#include <gtest/gtest.h>

#include "kxSidescrollCombatTest.h"

using namespace kxtest::fixed;
using namespace kxsidescroll_combat_test;

namespace {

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
