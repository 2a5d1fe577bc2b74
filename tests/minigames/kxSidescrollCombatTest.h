// The side-scroller combat tests' fixture: targets that count their hits, a hero, shot and stab
// record, and an open room of 16-pixel tiles built into slots on the fake engine.
#pragma once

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

namespace kxsidescroll_combat_test {

using namespace kxtest::fixed;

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

inline kxSidescrollHeroData& add_hero_record(kxSidescrollData& data) {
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
inline kxSidescrollProjectileData shot_record(int speed, bool breakable = false) {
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
inline kxMeleeAttackData stab() {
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

}  // namespace kxsidescroll_combat_test
