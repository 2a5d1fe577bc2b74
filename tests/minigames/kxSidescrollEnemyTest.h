// The side-scroller enemy tests' fixture: a definition of the standard records, a room built from a
// picture with its marks, and heroes entered at their spawn positions, on the fake engine.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "minigames/sidescroll/kxSidescrollEventQueue.h"
#include "minigames/sidescroll/kxSidescrollHero.h"
#include "minigames/sidescroll/kxSidescrollRoom.h"
#include "support/kxFakeEngine.h"
#include "support/kxFixedShorthands.h"
#include "support/kxSidescrollEnemyRecords.h"
#include "support/kxSidescrollFixture.h"
#include "support/kxTestUtil.h"

namespace kxsidescroll_enemy_test {

using namespace kxtest::records;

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

inline std::unique_ptr<World> make_world(const std::vector<std::string>& records, const kxtest::SidescrollPicture& picture,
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

inline kxFixed centre_x(const kxSidescrollObject& o) { return o.get_bounds().get_anchor_point(4).x; }

inline kxtest::SidescrollPicture picture(std::vector<std::string> rows, std::vector<kxtest::SidescrollMark> marks) {
    kxtest::SidescrollPicture p;
    p.rows = std::move(rows);
    p.marks = std::move(marks);
    return p;
}

inline kxtest::SidescrollMark mark(char letter, const char* type, int sub, bool flip = false) {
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

// A wide room: the view (320 wide) follows the hero, so placements leave the spawn range.
inline std::vector<std::string> wide_room(const std::string& row) {
    return {std::string(60, '.'), row + std::string(60 - row.size(), '.'), std::string(60, '#')};
}

}  // namespace kxsidescroll_enemy_test
