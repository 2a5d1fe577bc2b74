/*
 * Checks the combat data types against worked geometry. kxHitData is read from combat_data XML,
 * its stab cubes and slash angles are turned to the four facings, and find_hit_facing uses them to
 * pick a facing. kxAttack is started and stepped frame by frame over an array of Target objects.
 * Each Target logs its hit callbacks, so the tests can see which targets were struck, in what
 * order and on which frame. Further tests cover kxSightCone containment, kxCombatPools sweeping
 * and relinking, and the XML loaders for enemy, combo and hit records.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/kxGeometry.h"
#include "foundation/kxXmlDocument.h"
#include "support/kxFixedShorthands.h"
#include "support/kxTestUtil.h"
#include "world/kxWorldCombat.h"

using namespace kxtest::fixed;

namespace {

// Parses the text into a local document and loads a kxHitData from its root element, so each test
// can write its combat_data inline.
kxHitData read_hit(const std::string& xml) {
    kxXmlDocument doc;
    doc.read_text(xml.c_str(), xml.size());
    kxHitData hit;
    hit.load_xml(doc.get_root());
    return hit;
}

// Target that records the hits it takes.
struct Target : kxWorldCombatObject {
    // Returned as the combat cube, so a test places a target just by setting this box.
    kxFixedCube box;
    bool immune = false;
    // Each callback appends one word, so the string shows which reactions ran and in what order.
    std::string log;
    bool is_hit_immune() const override { return immune; }
    void on_hit(const kxHitData&) override { log += "hit "; }
    void on_hit_stun(const kxHitData&) override { log += "stun "; }
    void on_hit_knockback(const kxHitData&, const kxFixedVector3& d) override {
        // Only the sign of the direction's x is logged, so a target to the right of the attacker
        // along x logs 1.
        log += "knock " + std::to_string(d.x.get_sign()) + " ";
    }
    kxFixedCube get_combat_cube() const override { return box; }
};

// Facing right, the stab starts at x 10..30 ahead of the origin and stretches to 30..60.
// mirror_left is switched off here, unlike the slash defaults checked below, and the hit deals 2.
const char* stab_xml =
    "<combat_data type=\"stab\"><total_time>4</total_time><stats mirror_left=\"false\"/>"
    "<stab_begin x_0=\"10\" y_0=\"-5\" z_0=\"-20\" x_1=\"30\" y_1=\"5\" z_1=\"0\"/>"
    "<stab_end x_0=\"30\" y_0=\"-5\" z_0=\"-20\" x_1=\"60\" y_1=\"5\" z_1=\"0\"/><hit base_damage=\"2\"/></combat_data>";

TEST(Combat, StabCubesTurnToTheFourFacings) {
    kxHitData hit = read_hit(stab_xml);
    EXPECT_EQ(hit.type, kxHitData::STAB);
    EXPECT_EQ(hit.total_time, 4);
    EXPECT_EQ(hit.base_damage, fx(2));
    // The y range is lopsided, -5..8, so turning and mirroring differ at facing 2: a half turn
    // negates both axes (y -8..5), while the mirror negates x only (y -5..8). Facing 1 maps (x,y)
    // to (-y,x), facing 3 maps it to (y,-x), and z never changes.
    const kxFixedCube c = cube(10, -5, -20, 30, 8, 0);
    const struct {
        int facing;
        bool mirror;
        kxFixedCube out;
    } cases[] = {
        {0, false, cube(10, -5, -20, 30, 8, 0)},  {1, false, cube(-8, 10, -20, 5, 30, 0)},
        {3, false, cube(-5, -30, -20, 8, -10, 0)}, {2, false, cube(-30, -8, -20, -10, 5, 0)},
        {2, true, cube(-30, -5, -20, -10, 8, 0)},   {1, true, cube(-8, 10, -20, 5, 30, 0)},
    };
    for (const auto& k : cases) {
        hit.mirror_left = k.mirror;
        const kxFixedCube out = hit.get_stab_cube(k.facing, c);
        EXPECT_TRUE(out.top_left == k.out.top_left && out.bottom_right == k.out.bottom_right) << k.facing << " " << k.mirror;
    }
}

TEST(Combat, SlashAnglesTurnToTheFourFacings) {
    kxHitData hit = read_hit(
        "<combat_data type=\"slash\"><slash_begin begin_angle=\"-45\" end_angle=\"0\"/><slash_end begin_angle=\"45\" "
        "end_angle=\"90\"/><slash radius=\"40\" min_z=\"-30\" max_z=\"0\"/></combat_data>");
    // With no clock_wise or mirror_left attribute given, the slash reads as clockwise and
    // mirrored.
    EXPECT_TRUE(hit.clockwise);
    EXPECT_TRUE(hit.mirror_left);
    EXPECT_EQ(hit.radius, fx(40));
    // q is 45 degrees, so at facing 0 the four angles are -45, 0, 45 and 90, as written.
    const kxFixed q = degrees_to_radians_fixed(fx(45));
    auto w = [](kxFixed a) { return wrap_radians_fixed(a); };
    const struct {
        int facing;
        bool mirror;
        kxFixed expected[4];
        bool clockwise;
    } cases[] = {
        {0, true, {w(-q), w(kxFixed::zero), w(q), w(q + q)}, true},
        {1, true, {w(-q + kxFixed::half_pi), w(kxFixed::half_pi), w(q + kxFixed::half_pi), w(q + q + kxFixed::half_pi)}, true},
        {3, true, {w(-q - kxFixed::half_pi), w(-kxFixed::half_pi), w(q - kxFixed::half_pi), w(q + q - kxFixed::half_pi)}, true},
        {2, true, {w(kxFixed::pi + q), w(kxFixed::pi), w(kxFixed::pi - q), w(kxFixed::pi - q - q)}, false},
        {2, false, {w(kxFixed::pi - q), w(kxFixed::pi), w(kxFixed::pi + q), w(kxFixed::pi + q + q)}, true},
    };
    // Facings 1 and 3 add or subtract half pi from every angle and keep the sense. Facing 2
    // mirrored reflects each angle to pi minus it and turns the sweep counter-clockwise, while
    // facing 2 unmirrored adds pi and stays clockwise.
    for (const auto& k : cases) {
        hit.mirror_left = k.mirror;
        kxFixed out[4];
        // Seeded with the opposite of the expected sense, so the check below fails unless
        // get_slash_angles writes it.
        bool cw = !k.clockwise;
        hit.get_slash_angles(k.facing, out, cw);
        // Allows three epsilons of fixed-point rounding from the degree conversion and the wrap.
        for (int i = 0; i < 4; ++i) EXPECT_LE((out[i] - k.expected[i]).get_abs(), fx(0) + kxFixed::epsilon * kxFixed::from_int(3)) << k.facing << " " << i;
        EXPECT_EQ(cw, k.clockwise) << k.facing;
    }
}

TEST(Combat, FindHitFacingPicksTheFacingThatReaches) {
    const kxHitData stab = read_hit(stab_xml);
    // From (100,100) the stab's end cube at facing 0 spans x 130..160, so the target at x 140..170
    // is reached. The target starting at x 159 overlaps that cube by one unit and still gives -1.
    const kxFixedVector3 at = v3(100, 100, 0);
    const struct {
        kxFixedCube target;
        int facing;
    } stabs[] = {
        {cube(140, 90, -20, 170, 110, 0), 0},
        {cube(90, 140, -20, 110, 170, 0), 1},
        {cube(30, 95, -20, 60, 105, 0), 2},
        {cube(90, 30, -20, 110, 60, 0), 3},
        {cube(300, 300, -20, 320, 320, 0), -1},
        {cube(159, 90, -20, 200, 110, 0), -1},  // touches only a sliver of the cube
    };
    for (const auto& k : stabs) EXPECT_EQ(stab.find_hit_facing(at, k.target), k.facing) << k.facing;

    // The radius is 50 around (100,100). Targets 20..30 away along one axis are in reach, one 100
    // away is not, and one at z -90..-60 lies outside the -30..0 band.
    const kxHitData slash = read_hit(
        "<combat_data type=\"slash\"><slash_begin begin_angle=\"-45\" end_angle=\"-30\"/><slash_end begin_angle=\"30\" "
        "end_angle=\"45\"/><slash clock_wise=\"true\" radius=\"50\" min_z=\"-30\" max_z=\"0\"/></combat_data>");
    const struct {
        kxFixedCube target;
        int facing;
    } slashes[] = {
        {cube(120, 95, -20, 130, 105, 0), 0},
        {cube(95, 120, -20, 105, 130, 0), 1},
        {cube(70, 95, -20, 80, 105, 0), 2},
        {cube(95, 70, -20, 105, 80, 0), 3},
        {cube(200, 95, -20, 210, 105, 0), -1},   // beyond the radius
        {cube(120, 95, -90, 130, 105, -60), -1},  // above the z range
    };
    for (const auto& k : slashes) EXPECT_EQ(slash.find_hit_facing(at, k.target), k.facing) << k.facing;
}

TEST(Combat, AnAttackHitsEachTargetOnceAndRecordsIt) {
    kxHitData hit = read_hit(stab_xml);
    // The attacker itself, an immune target and a target with zero health all share the list, and
    // none of them may be struck.
    Target attacker, near, far, immune, dead;
    attacker.box = cube(90, 90, -20, 110, 110, 0);
    near.box = cube(125, 95, -20, 135, 105, 0);
    far.box = cube(140, 95, -20, 148, 105, 0);  // reached only once the stab stretches
    immune.box = near.box;
    immune.immune = true;
    dead.box = near.box;
    dead.health = kxFixed::zero;
    kxWorldCombatObject* targets[] = {&attacker, &near, &far, &immune, &dead};
    kxAttack attack;
    attack.start(hit, 0, &attacker);
    int steps = 0;
    while (!attack.step(v3(100, 100, 0), targets, 5)) ++steps;
    // step returns false while the attack runs; two such frames pass before it reports the end.
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(near.log, "hit ");
    EXPECT_EQ(far.log, "hit ");
    EXPECT_EQ(attacker.log + immune.log + dead.log, "");
    ASSERT_EQ(attack.hit_count, 2);
    // hits keeps targets in the order struck, each with its frame. near falls inside the begin
    // cube x 110..130 on frame 1; far is reached only later.
    EXPECT_EQ(attack.hits[0].target, &near);
    EXPECT_EQ(attack.hits[0].frame, 1);
    EXPECT_EQ(attack.hits[1].target, &far);
    EXPECT_GT(attack.hits[1].frame, 1);

    // Stun, then knockback (which wins over stun), sent along the attacker-to-target direction.
    for (int kind = 0; kind < 2; ++kind) {
        hit.stun = true;
        hit.knockback = kind == 1;
        near.log.clear();
        // Starting again lets near, already struck in the earlier run, be hit anew.
        attack.start(hit, 0, &attacker);
        attack.step(v3(100, 100, 0), targets, 5);
        // near lies to the right of the position (100,100) passed to step, so the knockback
        // direction's x sign is 1.
        EXPECT_EQ(near.log, kind == 0 ? "stun " : "knock 1 ");
    }
}

TEST(Combat, ASlashSweepsItsSectorInItsSense) {
    const std::string slash =
        "<combat_data type=\"slash\"><total_time>4</total_time><slash_begin begin_angle=\"%\" end_angle=\"%\"/>"
        "<slash_end begin_angle=\"%\" end_angle=\"%\"/><slash clock_wise=\"%\" radius=\"50\" min_z=\"-30\" max_z=\"0\"/>"
        "</combat_data>";
    // Both senses name the same sector ends; only the route between them differs.
    for (const char* sense : {"true", "false"}) {
        // each pair of angles is given in the sweep's sense
        const bool cw = std::string(sense) == "true";
        std::string xml = slash;
        // Each find reaches the first % still left, so the five parts fill the template in order:
        // the two begin angles, the two end angles, then the sense.
        for (const char* part : {cw ? "-45" : "-30", cw ? "-30" : "-45", cw ? "30" : "45", cw ? "45" : "30", sense})
            xml.replace(xml.find('%'), 1, part);
        const kxHitData hit = read_hit(xml);
        Target ahead, behind;
        // ahead lies along angle 0 from (100,100) and behind along pi, both within the 50 radius.
        ahead.box = cube(120, 98, -20, 130, 102, 0);
        behind.box = cube(70, 98, -20, 80, 102, 0);
        kxWorldCombatObject* targets[] = {&ahead, &behind};
        kxAttack attack;
        attack.start(hit, 0, nullptr);
        while (!attack.step(v3(100, 100, 0), targets, 2)) {
        }
        // Clockwise (rising angles, y down) passes 0 at the third frame; the other sense goes
        // the long way round, through pi.
        ASSERT_EQ(attack.hit_count, 1) << sense;
        EXPECT_EQ(attack.hits[0].target, std::string(sense) == "true" ? static_cast<kxWorldCombatObject*>(&ahead) : &behind);
        EXPECT_EQ(attack.hits[0].frame, 3) << sense;
    }
}

TEST(Combat, ASightConeHoldsPointsInsideItsAnglesAndRangeOnly) {
    kxSightCone cone;
    cone.init();
    // After init the range is 1280, as the cases show: x 1279 is inside and 1300 is not.
    cone.start(v3(0, 0, 0), kxFixed::zero);
    const struct {
        kxFixedVector3 p;
        bool inside;
    } cases[] = {
        {v3(500, 0, 0), true},       {v3(500, 400, 0), true},    {v3(100, 500, 0), false},  // 78 degrees off
        {v3(-100, 0, 0), false},     {v3(1279, 0, 0), true},     {v3(1300, 0, 0), false},
        {v3(500, 0, -200), true},    {v3(500, 0, -300), false},  {v3(0, 0, 0), false},
    };
    // A point about 39 degrees off the axis is inside and one 78 degrees off is not. z -200 is
    // inside while -300 is not, and the apex itself is never contained.
    for (const auto& c : cases)
        EXPECT_EQ(cone.contains(c.p), c.inside) << c.p.x.get_int() << "," << c.p.y.get_int() << "," << c.p.z.get_int();
    // Looking down -y across the 0 angle's wrap: the outline's axis point bounds the box.
    cone.start(v3(0, 0, 0), kxFixed::pi + kxFixed::half_pi);
    EXPECT_TRUE(cone.contains(v3(0, -600, 0)));
    EXPECT_FALSE(cone.contains(v3(0, 600, 0)));
    EXPECT_EQ(cone.bounds.top_left.y, fx(-1280));
}

TEST(Combat, PoolsSweepTheirFinishedElementsAndResetRelinksAll) {
    std::unique_ptr<kxCombatPools> pools(new kxCombatPools);
    // Five of each kind are taken. sweep then frees the cones and both header lists but leaves
    // running attacks in place.
    for (int i = 0; i < 5; ++i) {
        pools->sight_cones.alloc();
        pools->headers_a.alloc();
        pools->headers_b.alloc();
        pools->attacks.alloc();
    }
    pools->sweep();
    EXPECT_EQ(pools->sight_cones.get_count(), 0);
    EXPECT_EQ(pools->headers_a.get_count(), 0);
    EXPECT_EQ(pools->headers_b.get_count(), 0);
    EXPECT_EQ(pools->attacks.get_count(), 5);
    // After the sweep all CAPACITY cone slots are free again, and one more alloc returns null.
    for (int i = 0; i < kxCombatPools::CAPACITY; ++i) EXPECT_NE(pools->sight_cones.alloc(), nullptr);
    EXPECT_EQ(pools->sight_cones.alloc(), nullptr);
    pools->reset();
    EXPECT_EQ(pools->sight_cones.get_count() + pools->attacks.get_count(), 0);
    // After reset the first alloc returns slot 0, so reset relinks the free list in index order.
    EXPECT_EQ(pools->attacks.alloc(), pools->attacks.get_at_index(0));
    kxAttack foreign;
    // Removing an element that does not belong to this list prints exactly one error line.
    EXPECT_EQ(kxtest::capture_stdout([&] { pools->attacks.remove(&foreign); }),
              "ERROR in kxDataListFixed: Removing from wrong array!\n");
}

TEST(Combat, RecordsReadTheirElements) {
    const std::string xml =
        "<enemy id=\"3\" name=\"rat\"><sprite_offset x=\"2\" y=\"-4\"/><movement speed=\"1.5\" gravity=\"0.4\"/>"
        "<moving_bounds x_0=\"1\" y_0=\"2\" x_1=\"3\" y_1=\"4\"/><stats health=\"3\"/>"
        "<melee id=\"7\" name=\"bite\" tap=\"true\"><times combat_start=\"2\" combat_after=\"5\"/>" +
        std::string(stab_xml) + "</melee></enemy>";
    kxXmlDocument doc;
    doc.read_text(xml.c_str(), xml.size());
    kxEnemyData enemy;
    enemy.load_xml(doc.get_root());
    EXPECT_EQ(enemy.id, 3);
    EXPECT_STREQ(enemy.name.get_chars(), "rat");
    EXPECT_EQ(enemy.sprite_offset_y, -4);
    EXPECT_EQ(enemy.speed, kxFixed::from_float(1.5f));
    EXPECT_EQ(enemy.moving_bounds[3], 4);
    EXPECT_EQ(enemy.health, fx(3));
    EXPECT_EQ(enemy.melee.id, 7);
    EXPECT_TRUE(enemy.melee.tap);
    // after_time is read from the combat_after attribute of times.
    EXPECT_EQ(enemy.melee.after_time, 5);
    EXPECT_EQ(enemy.melee.hit.type, kxHitData::STAB);
    EXPECT_FALSE(enemy.melee.hit.mirror_left);

    const std::string combo = "<combo id=\"2\"><move>1</move><move>2</move><move>3</move><move>4</move><move>5</move>"
                              "<move>6</move><move>7</move><move>8</move><move>9</move></combo>";
    doc.read_text(combo.c_str(), combo.size());
    kxComboData c;
    c.load_xml(doc.get_root());
    // Nine moves are written but only eight are kept, the last kept one being move 8.
    EXPECT_EQ(c.move_count, 8);
    EXPECT_EQ(c.moves[7], 8);

    // A slash without slash_end keeps the begin angles; an unknown type keeps the value.
    kxHitData h = read_hit("<combat_data type=\"slash\"><slash_begin begin_angle=\"90\" end_angle=\"180\"/></combat_data>");
    EXPECT_EQ(h.slash_end[0], h.slash_begin[0]);
    EXPECT_EQ(h.slash_end[1], h.slash_begin[1]);
    // type is set to STAB first, so the check below shows that an unknown type name leaves it
    // unchanged.
    h.type = kxHitData::STAB;
    const std::string odd = "<combat_data type=\"poke\"/>";
    doc.read_text(odd.c_str(), odd.size());
    h.load_xml(doc.get_root());
    EXPECT_EQ(h.type, kxHitData::STAB);

    kxWorldCombatObject o;
    // is_alive turns false at zero health, and reset_health copies max_health into health.
    EXPECT_TRUE(o.is_alive());
    o.health = kxFixed::zero;
    EXPECT_FALSE(o.is_alive());
    o.max_health = fx(4);
    o.reset_health();
    EXPECT_EQ(o.health, fx(4));
}

}  // namespace
