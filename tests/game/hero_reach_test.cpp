// The hero as a player steers him in a new game on the street, played through the game driver:
// a direction key tapped within one frame turns him.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "foundation/kxConfig.h"
#include "foundation/kxFolderControl.h"
#include "support/kxGameDriver.h"
#include "support/kxTestUtil.h"
#include "world/kxWorldHero.h"
#include "world/kxWorldRoom.h"

namespace {

// A new game on a copy of the sample data; each_free_frame runs in every frame of free play
// from the first on (its count from 0), until it returns false.
class HeroTurn : public ::testing::Test {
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
            kxWorld* w = game.world();
            if (!w || !going) return;
            if (!w->is_game_running()) {
                if (w->get_mode() == kxWorld::MODE_MAIN_MENU) w->begin_new_game();
                return;
            }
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
TEST_F(HeroTurn, AKeyTappedWithinOneFrameTurnsTheHero) {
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

}  // namespace
