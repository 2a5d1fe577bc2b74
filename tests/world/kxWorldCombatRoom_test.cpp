#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "collision/kxCollisionBlockBases.h"
#include "foundation/kxXmlDocument.h"
#include "support/kxFakeEngine.h"
#include "support/kxFixedShorthands.h"
#include "support/kxTestUtil.h"
#include "world/kxWorldEnemy.h"
#include "world/kxWorldRoom.h"

using namespace kxtest::fixed;

namespace {

// Anything in a room that takes hits: a hero with a combat side, or an enemy.
template <class Base>
struct Fighter : Base {
    kxFixedCube box;
    std::string* log = nullptr;
    const char* name = "";
    kxFixedVector3 get_anchor_point(int anchor, int z_anchor) const override { return box.get_anchor_point(anchor, z_anchor); }
    kxFixedCube get_combat_cube() const override { return box; }
    void on_hit(const kxHitData&) override { *log += std::string(name) + " "; }
};
struct HeroBase : kxWorldObject, kxWorldCombatObject {};
using CombatHero = Fighter<HeroBase>;
using Enemy = Fighter<kxWorldEnemy>;
// A hero without a combat side.
struct PlainHero : kxWorldObject {
    kxFixedVector3 get_anchor_point(int, int) const override { return kxFixedVector3(); }
};

kxHitData read_hit(const char* xml) {
    kxXmlDocument doc;
    doc.read_text(xml, strlen(xml));
    kxHitData hit;
    hit.load_xml(doc.get_root());
    return hit;
}

// Reaches x 10..30 on its first frame when facing right.
const char* stab_xml =
    "<combat_data type=\"stab\"><total_time>4</total_time>"
    "<stab_begin x_0=\"10\" y_0=\"-5\" z_0=\"-20\" x_1=\"30\" y_1=\"5\" z_1=\"0\"/></combat_data>";

struct CombatRoom : ::testing::Test {
    kxFakeEngine engine;
    std::unique_ptr<kxWorldRoom> room;
    kxCombatPools* pools = nullptr;
    void SetUp() override {
        engine.init();
        room.reset(new kxWorldRoom());
        pools = &room->get_combat_pools();
    }
};

TEST_F(CombatRoom, PoolsBelongToTheRoomAndFollowItsUpdatesAndResets) {
    EXPECT_EQ(pools->get_room(), room.get());
    const kxHitData hit = read_hit(stab_xml);
    kxAttack* attack = pools->start_attack(hit, 1, nullptr);
    ASSERT_NE(attack, nullptr);
    EXPECT_EQ(attack->room, room.get());
    EXPECT_EQ(attack->facing, 1);
    EXPECT_EQ(attack->elapsed, 1);
    kxSightCone* cone = pools->start_sight_cone(v3(0, 0, -24), kxFixed::zero);
    ASSERT_NE(cone, nullptr);
    EXPECT_EQ(cone->room, room.get());
    EXPECT_EQ(cone->range, fx(1280));  // initialised
    ASSERT_NE(pools->headers_a.alloc(), nullptr);
    ASSERT_NE(pools->headers_b.alloc(), nullptr);

    // a full update sweeps the cones and the headers; running attacks stay
    room->update();
    EXPECT_EQ(pools->sight_cones.get_count(), 0);
    EXPECT_EQ(pools->headers_a.get_count(), 0);
    EXPECT_EQ(pools->headers_b.get_count(), 0);
    EXPECT_EQ(pools->attacks.get_count(), 1);
    // a frozen room does not sweep
    room->freeze();
    pools->start_sight_cone(v3(0, 0, -24), kxFixed::zero);
    room->update();
    EXPECT_EQ(pools->sight_cones.get_count(), 1);

    // the room's reset and clear relink everything
    room->reset_state();
    EXPECT_EQ(pools->attacks.get_count(), 0);
    EXPECT_EQ(pools->sight_cones.get_count(), 0);
    pools->start_attack(hit, 0, nullptr);
    room->clear();
    EXPECT_EQ(pools->attacks.get_count(), 0);

    // 32 attacks at most; ending one frees its place, a foreign one is refused with one line
    for (int i = 0; i < kxCombatPools::CAPACITY; ++i) ASSERT_NE(pools->start_attack(hit, 0, nullptr), nullptr);
    EXPECT_EQ(pools->start_attack(hit, 0, nullptr), nullptr);
    kxAttack* first = pools->attacks.get_first();
    EXPECT_TRUE(pools->end_attack(first));
    kxAttack stray;
    bool ended = true;
    EXPECT_EQ(kxtest::capture_stdout([&] { ended = pools->end_attack(&stray); }),
              "ERROR in kxDataListFixed: Removing from wrong array!\n");
    EXPECT_FALSE(ended);
    EXPECT_EQ(pools->attacks.get_count(), kxCombatPools::CAPACITY - 1);
}

TEST_F(CombatRoom, AnAttackMeetsTheRoomsHeroesAndCombatTargetsAsItsFlagsAllow) {
    std::string log;
    CombatHero near_hero, far_hero;
    PlainHero plain;  // in reach too, but it cannot be hit
    near_hero.name = "hero";
    near_hero.log = &log;
    near_hero.box = cube(20, -10, -30, 40, 10, 0);
    far_hero.name = "far";
    far_hero.log = &log;
    far_hero.box = cube(200, -10, -30, 220, 10, 0);
    Enemy enemy;
    enemy.name = "enemy";
    enemy.log = &log;
    enemy.box = cube(15, -10, -30, 25, 10, 0);
    kxWorldObjectContainer& objects = room->get_objects();
    ASSERT_TRUE(objects.add_hero(&plain, v3(20, 0, 0), 0));
    ASSERT_TRUE(objects.add_hero(&near_hero, v3(30, 0, 0), 0));
    ASSERT_TRUE(objects.add_hero(&far_hero, v3(210, 0, 0), 0));
    ASSERT_TRUE(objects.add_combat_target(&enemy));

    const kxHitData hit = read_hit(stab_xml);
    const struct {
        bool heroes, others;
        const char* log;
    } cases[] = {
        {true, false, "hero "},
        {false, true, "enemy "},
        {true, true, "hero enemy "},
        {false, false, ""},
    };
    for (const auto& c : cases) {
        log.clear();
        kxAttack* attack = pools->start_attack(hit, 0, nullptr);
        ASSERT_NE(attack, nullptr);
        attack->hits_heroes = c.heroes;
        attack->hits_others = c.others;
        EXPECT_FALSE(attack->step(v3(0, 0, 0)));
        EXPECT_FALSE(attack->step(v3(0, 0, 0)));  // each once
        EXPECT_EQ(log, c.log) << c.heroes << c.others;
        EXPECT_EQ(attack->has_hit(&near_hero), c.heroes);
        EXPECT_EQ(attack->has_hit(&enemy), c.others);
        pools->end_attack(attack);
    }

    // out of the list, the enemy is no longer met: taken out by hand, or leaving the room with
    // its object; an attack outside a room meets nobody
    objects.remove_combat_target(&enemy);
    EXPECT_EQ(objects.get_combat_target_count(), 0);
    ASSERT_TRUE(objects.list_object(&enemy));
    ASSERT_TRUE(objects.add_combat_target(&enemy));
    objects.remove_object(&enemy);
    EXPECT_EQ(objects.get_combat_target_count(), 0);
    EXPECT_EQ(objects.get_object_count(), 0);
    log.clear();
    kxAttack* attack = pools->start_attack(hit, 0, nullptr);
    attack->hits_others = true;
    attack->step(v3(0, 0, 0));
    EXPECT_EQ(log, "hero ");
    kxAttack loose;
    loose.start(hit, 0, nullptr);
    log.clear();
    loose.step(v3(0, 0, 0));
    EXPECT_EQ(log, "");
}

TEST_F(CombatRoom, ASightConesRayFindsWhatBlocksItsAxis) {
    kxCollisionBlockBases bases;
    bases.create_bases(48);
    kxCollisionWorld& world = room->get_collision_world();
    world.container.set_shapes(&bases);
    world.set_tile_size(48);
    world.container.add_block(kxIntVector3(3, 0, -1), BLOCK_SHAPE_CUBE);  // x 144..192, z -48..0
    kxCollisionBody* body = world.dynamic_bodies.alloc();
    body->reset();
    body->set_type(COLLISION_TYPE_CHARACTER);
    body->set_all_flags(COLLISION_FLAGS_DEFAULT_BODY);
    body->clear_ignored();
    body->cube = cube(-300, 0, -40, -272, 40, 0);  // x -300..-272

    // apex at x 16: the block's face is 128 away, the body 288 the other way
    const struct {
        kxFixed direction;
        kxCollisionObject* hit;
        float clear;
    } cases[] = {
        {kxFixed::zero, world.container.find_block(kxIntVector3(3, 0, -1)), 128.0f},
        {kxFixed::pi, body, 288.0f},
        {kxFixed::half_pi, nullptr, 1280.0f},  // nothing down the y axis
    };
    for (const auto& c : cases) {
        kxSightCone* cone = pools->start_sight_cone(v3(16, 24, -24), c.direction);
        ASSERT_NE(cone, nullptr);
        EXPECT_EQ(cone->axis_hit, c.hit);
        EXPECT_NEAR(cone->clear_range.get_float(), c.clear, 2.0f);
        // the cone itself still reaches its whole range
        EXPECT_TRUE(cone->contains(cone->apex + kxFixedVector3(c.direction.get_cos_precise() * fx(1000),
                                                              c.direction.get_sin_precise() * fx(1000), fx(0))));
    }
    // outside a room there is no ray
    kxSightCone loose;
    loose.init();
    loose.start(v3(16, 24, -24), kxFixed::zero);
    EXPECT_EQ(loose.axis_hit, nullptr);
    EXPECT_EQ(loose.clear_range, fx(1280));
}

TEST(Enemy, TakesItsHealthFromItsRecord) {
    kxEnemyData record;
    record.health = fx(3);
    Enemy enemy;
    enemy.health = kxFixed::zero;
    enemy.set_data(&record);
    EXPECT_EQ(enemy.get_data(), &record);
    EXPECT_EQ(enemy.max_health, fx(3));
    EXPECT_EQ(enemy.health, fx(3));
    EXPECT_FALSE(enemy.is_hit_immune());
    // a record without stats keeps the maximum it had, whole again
    kxEnemyData bare;
    enemy.health = kxFixed::one;
    enemy.set_data(&bare);
    EXPECT_EQ(enemy.max_health, fx(3));
    EXPECT_EQ(enemy.health, fx(3));
}

}  // namespace
