// A new game on a copy of the sample data in which a designer has added one cube to a room's
// blocks file beside a door or an object: the player meets the door and the object as in the
// shipped room. Before, the cube lifted them onto its top: the doors led nowhere, the apple gave
// no prompt, and the bush stood where the hero could not brush it. And one in which a designer
// has raised a platform with a slope up to it and put a door and an apple on it from the level
// its top is drawn on: the hero walks up and meets them there.
#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "foundation/kxConfig.h"
#include "foundation/kxFolderControl.h"
#include "support/kxGameDriver.h"
#include "support/kxSampleCopy.h"
#include "support/kxTestUtil.h"
#include "world/kxActivationPrompts.h"
#include "world/kxWorldHero.h"
#include "world/kxWorldRoom.h"
#include "world/kxWorldStaticObject.h"

namespace {

class BlocksBesideThings : public ::testing::Test {
protected:
    // The copy's room gains the cube; new games start in start_room.
    void prepare(const std::string& room, int x, int y, int z, int start_room) {
        ASSERT_TRUE(data.add_blocks(room, kxtest::SampleCopy::block("cube", x, y, z)));
        std::string world = kxtest::read_file(data.file("world.xml"));
        const std::string spawn = "init_room=\"1\"";
        const size_t at = world.find(spawn);
        ASSERT_NE(std::string::npos, at);
        world.replace(at, spawn.size(), "init_room=\"" + std::to_string(start_room) + "\"");
        ASSERT_TRUE(kxtest::write_file(data.file("world.xml"), world));
        folders.set_base_folder(data.root().c_str());
        for (int f = 2; f <= 8; f += 2) game.tap(f, SDLK_SPACE);  // the intro cut short
    }
    // each_free_frame runs in every frame from the first of free play (its count from 0) until
    // it returns false.
    void play(const std::function<bool(int)>& each_free_frame, int frames) {
        int first = 0;
        bool going = true;
        game.on_poll = [&](int frame) {
            if (!going || game.new_game_until_running()) return;
            if (first == 0 && runner().is_free_play()) first = frame;
            if (first != 0) going = each_free_frame(frame - first);
        };
        ASSERT_TRUE(game.run(frames));
        ASSERT_NE(first, 0) << game.out.substr(0, 2000);
    }
    kxWorldRunner& runner() { return game.world()->get_runner(); }
    kxWorldHero* hero() { return runner().get_first_hero(); }
    kxWorldRoom* room() { return runner().get_current_room(); }
    // The hero's feet put at (x, y) on the floor, facing that way (0 right, 2 down, 4 left, 6 up).
    void place_hero(int x, int y, int direction) {
        hero()->get_motion().place(kxFixedVector3(kxFixed::from_int(x), kxFixed::from_int(y), kxFixed::zero), direction);
    }
    void key(Uint32 type, SDL_Keycode sym) { game.queue_event(kxtest::key_event(type, sym)); }
    // In frame at: whether the prompt fades in over or shows on target, then C pressed; 30
    // frames later the inventory's count. False once done.
    bool press_c_on(int t, int at, kxWorldMarkerObject* target, bool& prompted, int& items_after) {
        if (t == at) {
            kxActivationPrompts* prompts = runner().get_activation_prompts();
            for (int k = 0; k < prompts->get_count(); ++k) {
                const kxActivationPrompts::Entry& e = prompts->get_live(k);
                if ((e.state == kxActivationPrompts::FADING_IN || e.state == kxActivationPrompts::SHOWN) && e.target == target)
                    prompted = true;
            }
            key(SDL_KEYDOWN, SDLK_c);
        } else if (t == at + 1) {
            key(SDL_KEYUP, SDLK_c);
        } else if (t == at + 30) {
            items_after = runner().get_game_progress().get_inventory_count();
            return false;
        }
        return true;
    }

    kxtest::SampleCopy data;
    kxFolderControl folders;
    kxConfig config;
    kxtest::GameDriver game;
};

}  // namespace

namespace {

struct Door {
    const char* what;
    const char* room;
    int room_id, x, y, z;  // the cube
    int feet_x, feet_y, direction;
    SDL_Keycode key;
    int to_room;
};

class DoorBesideACube : public BlocksBesideThings, public ::testing::WithParamInterface<Door> {};

}  // namespace

// Each door with a cube on the cell in front of it: the hero walking into it is taken through.
TEST_P(DoorBesideACube, TakesTheHeroThrough) {
    const Door& d = GetParam();
    prepare(d.room, d.x, d.y, d.z, d.room_id);
    int reached = d.room_id;
    play(
        [&](int t) {
            if (t == 0) {
                place_hero(d.feet_x, d.feet_y, d.direction);
                key(SDL_KEYDOWN, d.key);
            }
            if (room() && room()->get_id() != d.room_id) {
                reached = room()->get_id();
                return false;
            }
            return t < 300;
        },
        700);
    EXPECT_EQ(reached, d.to_room) << d.what;
}

INSTANTIATE_TEST_SUITE_P(
    Sample, DoorBesideACube,
    ::testing::Values(Door{"the shop's way out, a cube south of the mat", "shop", 2, 0, 3, -1, 40, 24, 4, SDLK_LEFT, 1},
                      Door{"the street's door to the pond, a cube in front of it", "street", 1, 4, 1, -1, 264, 80, 6,
                           SDLK_UP, 3},
                      Door{"the street's door to the shop, a cube in front of it", "street", 1, 9, 4, -1, 400, 144, 0,
                           SDLK_RIGHT, 2}));

// The street's apple with a cube on the cell in front of it: the hero beside it, facing it, gets
// its prompt, and C picks it up.
TEST_F(BlocksBesideThings, TheApplesPromptShowsAndCPicksItUpWithACubeInFrontOfIt) {
    prepare("street", 6, 5, -1, 1);
    kxWorldStaticObject* apple = nullptr;
    bool prompted = false;
    int items_before = -1, items_after = -1;
    play(
        [&](int t) {
            kxWorldObjectContainer& objects = room()->get_objects();
            if (t == 0) {
                for (int k = 0; k < objects.get_object_count(); ++k)
                    if (objects.get_object_at(k)->get_type() == PLACEMENT_COLLECTABLE)
                        apple = static_cast<kxWorldStaticObject*>(objects.get_object_at(k));
                if (!apple) return false;
                // the hero's right side a step from the apple's left, on its rows
                const kxFixedCube body = apple->get_part(0).render.cube;
                const kxFixedCube h = hero()->get_body()->cube;
                place_hero((body.top_left.x - kxFixedBox::get_half(h.get_width())).get_int() - 2,
                           kxFixedBox::get_half(body.top_left.y + body.bottom_right.y).get_int(), 0);
                items_before = runner().get_game_progress().get_inventory_count();
                return true;
            }
            return press_c_on(t, 10, apple, prompted, items_after);
        },
        400);
    ASSERT_NE(apple, nullptr);
    EXPECT_TRUE(prompted);
    EXPECT_EQ(items_after, items_before + 1);
}

// The street's bush with a cube on the cell in front of it: its box stands under its picture,
// on the floor, so the hero walking through it along the row behind the cube brushes it.
TEST_F(BlocksBesideThings, TheBushsBoxStaysUnderTheBushWithACubeInFrontOfIt) {
    prepare("street", 7, 2, -1, 1);
    kxWorldStaticObject* bush = nullptr;
    bool swayed = false;
    play(
        [&](int t) {
            if (t == 0) {
                bush = dynamic_cast<kxWorldStaticObject*>(room()->get_objects().get_object(13));
                if (!bush) return false;
                place_hero(300, 88, 0);
                key(SDL_KEYDOWN, SDLK_RIGHT);
            }
            for (int i = 0; i < bush->get_part_count(); ++i) swayed = swayed || bush->get_part(i).render.swaying;
            if (t == 60) key(SDL_KEYUP, SDLK_RIGHT);
            return t < 70;
        },
        400);
    ASSERT_NE(bush, nullptr);
    EXPECT_EQ(bush->get_anchor_point(8, 2), kxFixedVector3(kxFixed::from_int(368), kxFixed::from_int(96), kxFixed::zero));
    EXPECT_TRUE(swayed);
}

namespace {

// The street with a platform one level up on cells (0..1, 3..4), the floor behind it open, a
// slope up to it from the east on each row in place of the floor's cubes there (a slope rises
// from its cell's top one level), and the objects in a group on level 1 (after "layer_1"). Map
// pixels lie 48 right of and 144 below the street's world units.
class OnAPlatform : public BlocksBesideThings {
protected:
    void prepare_platform(const std::string& objects) {
        const std::string name = "Maps/street/street_blocks.xml";
        std::string blocks = kxtest::read_file(kxtest::source_dir() + "/Data/" + name);
        for (int y = 3; y <= 4; ++y) {
            const std::string floor = kxtest::SampleCopy::block("cube", 2, y, 0);
            const size_t at = blocks.find(floor);
            ASSERT_NE(at, std::string::npos);
            blocks.replace(at, floor.size(), kxtest::SampleCopy::block("slope_left", 2, y, 0));
            for (int x = 0; x <= 1; ++x) blocks.insert(blocks.rfind("</blocks>"), kxtest::SampleCopy::block("cube", x, y, -1));
        }
        ASSERT_TRUE(kxtest::write_file(data.file(name), blocks));
        ASSERT_TRUE(data.add_map_group("street", "layer_1", objects));
        folders.set_base_folder(data.root().c_str());
        for (int f = 2; f <= 8; f += 2) game.tap(f, SDLK_SPACE);  // the intro cut short
    }
};

}  // namespace

// A door on the platform's back row, cell (0, 3): the hero walks west along that row up the
// slope and onto the platform into the door, which takes him to the pond. Before, the door lay
// on the floor behind the platform, and he walked over it.
TEST_F(OnAPlatform, ADoorOnItTakesTheHeroThrough) {
    prepare_platform(
        "<object id=\"40\" x=\"48\" y=\"240\" width=\"48\" height=\"48\"><properties>"
        "<property name=\"type\" value=\"portal\"/><property name=\"target_room\" value=\"3\"/>"
        "<property name=\"target_portal\" value=\"7\"/><property name=\"direction\" value=\"down\"/>"
        "</properties></object>\n");
    int reached = 1;
    kxFixed highest = kxFixed::zero;
    play(
        [&](int t) {
            if (t == 0) {
                place_hero(168, 168, 4);
                key(SDL_KEYDOWN, SDLK_LEFT);
            }
            if (room() && room()->get_id() != 1) {
                reached = room()->get_id();
                return false;
            }
            if (hero()->get_body()->cube.bottom_right.z < highest) highest = hero()->get_body()->cube.bottom_right.z;
            return t < 300;
        },
        700);
    EXPECT_EQ(reached, 3);
    EXPECT_EQ(highest, kxFixed::from_int(-48));  // up on the platform
}

// An apple on the platform's back row, cell (0, 3): the hero walking west along that row up the
// slope stops at it, gets its prompt, and C picks it up. Before, it lay on the floor behind the
// platform, out of his reach.
TEST_F(OnAPlatform, AnAppleOnItShowsItsPromptAndCPicksItUp) {
    prepare_platform("<object id=\"41\" gid=\"8\" x=\"64\" y=\"272\" width=\"48\" height=\"48\"/>\n");
    kxWorldStaticObject* apple = nullptr;
    bool prompted = false;
    int items_before = -1, items_after = -1;
    play(
        [&](int t) {
            if (t == 0) {
                apple = dynamic_cast<kxWorldStaticObject*>(room()->get_objects().get_object(41));
                if (!apple) return false;
                place_hero(168, 168, 4);
                key(SDL_KEYDOWN, SDLK_LEFT);
                items_before = runner().get_game_progress().get_inventory_count();
                return true;
            }
            if (t == 120) key(SDL_KEYUP, SDLK_LEFT);
            return press_c_on(t, 120, apple, prompted, items_after);
        },
        600);
    ASSERT_NE(apple, nullptr);
    EXPECT_EQ(apple->get_anchor_point(6, 2).z, kxFixed::from_int(-48));  // on the platform's top
    EXPECT_TRUE(prompted);
    EXPECT_EQ(items_after, items_before + 1);
}
