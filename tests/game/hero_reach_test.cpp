// The hero as a player steers him in a new game on the street, played through the game driver:
// a direction key tapped within one frame turns him, and the apple answers him on every row his
// body covers.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "foundation/kxConfig.h"
#include "foundation/kxFolderControl.h"
#include "support/kxGameDriver.h"
#include "support/kxTestUtil.h"
#include "world/kxWorldHero.h"
#include "world/kxWorldRoom.h"
#include "world/kxWorldStaticObject.h"

namespace {

// A new game on a copy of the sample data; each_free_frame runs in every frame of free play
// from the first on (its count from 0), until it returns false.
class HeroReach : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::copy(kxtest::source_dir() + "/Data", dir.file("Data"), std::filesystem::copy_options::recursive);
        folders.set_base_folder((dir.file("Data") + "/").c_str());
        for (int f = 2; f <= 8; f += 2) game.tap(f, SDLK_SPACE);  // the intro cut short
    }
    void play(const std::function<bool(int)>& each_free_frame, int frames = 900) {
        int first = 0;
        bool going = true;
        game.on_poll = [&](int frame) {
            if (!going || game.new_game_until_running()) return;
            kxWorld* w = game.world();
            if (first == 0 && w->get_runner().is_free_play()) first = frame;
            if (first != 0) going = each_free_frame(frame - first);
        };
        ASSERT_TRUE(game.run(frames));
        ASSERT_NE(first, 0) << game.out.substr(0, 2000);
        EXPECT_FALSE(going);
    }
    kxWorldRunner& runner() { return game.world()->get_runner(); }
    kxWorldHero* hero() { return runner().get_first_hero(); }

    kxtest::TempDir dir;
    kxFolderControl folders;
    kxConfig config;
    kxtest::GameDriver game;
};

// Down and up in one poll: the hero never sees the key held, yet he turns to it and stays put.
TEST_F(HeroReach, AKeyTappedWithinOneFrameTurnsTheHero) {
    const struct {
        int key, direction;
    } taps[] = {{SDLK_LEFT, 4}, {SDLK_UP, 6}, {SDLK_RIGHT, 0}, {SDLK_DOWN, 2}};
    std::vector<int> turned;
    kxFixedVector3 start;
    play([&](int t) {
        const int i = t / 20, step = t % 20;
        if (i == 4) {
            turned.push_back(hero()->get_drawn_direction());
            return false;
        }
        if (t == 0) start = hero()->get_anchor_point(4, 2);
        if (i > 0 && step == 0) turned.push_back(hero()->get_drawn_direction());
        if (step == 0) {
            game.queue_event(kxtest::key_event(SDL_KEYDOWN, taps[i].key));
            game.queue_event(kxtest::key_event(SDL_KEYUP, taps[i].key));
        }
        return true;
    });
    EXPECT_EQ(turned, (std::vector<int>{4, 6, 0, 2}));
    const kxFixedVector3 end = hero()->get_anchor_point(4, 2);
    EXPECT_LE((end - start).get_xy().get_length().get_int(), 1);
}

// The hero walks past the apple, left to right and back, his feet from half a row behind its
// base to two rows in front: on every row where his picture (three rows high) overlaps the
// apple's, facing it, the apple is his to collect; from further in front it is not.
TEST_F(HeroReach, TheAppleAnswersAHeroWalkingPastOnEveryRowHisBodyCovers) {
    const struct {
        int rows;  // the hero's feet in front of the apple's base (behind when negative), in pixels
        bool reached;
    } walks[] = {{-24, true}, {-12, true}, {0, true}, {8, true}, {16, true}, {24, true}, {32, true}, {56, false}};
    std::vector<std::string> wrong;
    size_t i = 0;
    kxFixedCube apple;
    bool seen = false;
    play([&](int t) {
        kxWorldObjectContainer& objects = runner().get_current_room()->get_objects();
        if (t == 0) {
            for (int k = 0; k < objects.get_object_count(); ++k) {
                kxWorldObject* o = objects.get_object_at(k);
                if (o && o->get_type() == PLACEMENT_COLLECTABLE) apple = static_cast<kxWorldStaticObject*>(o)->get_part(0).render.cube;
            }
        }
        if (i == 2 * std::size(walks)) return false;
        const int step = t % 100, rows = walks[i / 2].rows;
        const bool rightwards = i % 2 == 0;
        kxWorldHero* h = hero();
        if (step == 0) {
            seen = false;
            const kxFixed x = rightwards ? apple.top_left.x - kxFixed::from_int(40) : apple.bottom_right.x + kxFixed::from_int(40);
            const kxFixed y = apple.bottom_right.y - kxFixedBox::get_half(h->get_body()->cube.get_height()) + kxFixed::from_int(rows);
            h->get_motion().place(kxFixedVector3(x, y, apple.bottom_right.z), rightwards ? 0 : 4);
            game.queue_event(kxtest::key_event(SDL_KEYDOWN, rightwards ? SDLK_RIGHT : SDLK_LEFT));
        } else if (step == 40) {
            game.queue_event(kxtest::key_event(SDL_KEYUP, rightwards ? SDLK_RIGHT : SDLK_LEFT));
        } else if (step < 40) {
            if (find_collectable_at(objects, h->get_body()->cube, h->get_drawn_direction())) seen = true;
        } else if (step == 60) {
            if (seen != walks[i / 2].reached) wrong.push_back(std::to_string(rows) + (rightwards ? " rightwards" : " leftwards"));
            ++i;
        }
        return true;
    }, 2000);
    EXPECT_TRUE(wrong.empty()) << [&] {
        std::string all;
        for (const std::string& w : wrong) all += w + "; ";
        return all;
    }();
}

}  // namespace
