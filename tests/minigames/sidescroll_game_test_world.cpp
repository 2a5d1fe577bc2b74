// The side-scroller through the world's play state: started by a script and from the shop's terminal
// through the desktop, and back.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include <filesystem>
#include <functional>
#include <regex>
#include <string>

#include "foundation/kxConfig.h"
#include "game/kxScriptList.h"
#include "game/kxWorld.h"
#include "game/kxWorldRunner.h"
#include "minigames/desktop/kxSystemEngine.h"
#include "minigames/sidescroll/kxSidescrollObjectData.h"
#include "minigames/sidescroll/kxStoneMeter.h"
#include "render/kxSpriteData.h"
#include "support/kxDesktopSteps.h"
#include "support/kxGameDriver.h"
#include "support/kxSidescrollDriver.h"
#include "support/kxSidescrollFixture.h"
#include "support/kxTestInput.h"
#include "world/kxWorldHero.h"
#include "world/kxWorldRoom.h"


// ---------------------------------------------------------------- through the play state


namespace {

// A new game on a copy of the sample data; a world script asks for minigame 0 in free play.
class SidescrollWorld : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::copy(kxtest::source_dir() + "/Data", dir.file("Data"), std::filesystem::copy_options::recursive);
        folders.set_base_folder((dir.file("Data") + "/").c_str());
        for (int f = 2; f <= 8; f += 2) game.tap(f, SDLK_SPACE);  // the intro cut short
    }
    void key(Uint32 type, int sym) { game.queue_event(kxtest::key_event(type, sym)); }
    kxSidescrollGame* sidescroller() {
        kxWorld* w = game.world();
        return w ? dynamic_cast<kxSidescrollGame*>(w->get_minigames().get_game()) : nullptr;
    }

    kxtest::TempDir dir;
    kxFolderControl folders;
    kxConfig config;
    kxScriptList scripts;
    kxtest::GameDriver game;
};

}  // namespace

TEST_F(SidescrollWorld, AScriptShowsTheTitleBackReturnsAndASecondStartReusesTheGame) {
    const char* scripts_text[2] = {"script side 90 {\n\tdo_minigame(0);\n\tset_money(77);\n};\n",
                                   "script again 91 {\n\tdo_minigame(0);\n\tset_money(88);\n};\n"};
    int stage = 0, entered = 0;
    kxSidescrollGame* first = nullptr;
    std::vector<int> title_states;
    game.on_poll = [&](int frame) {
        kxWorld* w = game.world();
        if (!w) return;
        kxWorldRunner& r = w->get_runner();
        const bool free_play = w->get_mode() == kxWorld::MODE_PLAY && r.is_free_play();
        if (stage == 0 && w->get_mode() == kxWorld::MODE_MAIN_MENU) {
            w->begin_new_game();
            stage = 1;
        } else if ((stage == 1 || stage == 4) && free_play) {
            const char* script = scripts_text[stage == 1 ? 0 : 1];
            scripts.load_text(script, strlen(script));
            r.add_action_request(kxScriptContext::KIND_ACTIVATE, scripts.get_script(stage == 1 ? 90 : 91), r.get_first_hero(),
                                 nullptr, nullptr);
            ++stage;
        } else if ((stage == 2 || stage == 5) && w->get_mode() == kxWorld::MODE_MINIGAME) {
            if (!entered) entered = frame;
            if (sidescroller()) title_states.push_back(sidescroller()->state);
            if (stage == 2 && !first) first = sidescroller();
            if (frame == entered + 5) key(SDL_KEYDOWN, SDLK_ESCAPE);
            if (frame == entered + 6) {
                key(SDL_KEYUP, SDLK_ESCAPE);
                entered = 0;
                ++stage;
            }
        } else if (stage == 3 && free_play) {
            EXPECT_EQ(r.get_game_progress().get_money(), 77);  // the script went on after the minigame
            stage = 4;
        } else if (stage == 6 && free_play) {
            stage = 7;
        }
    };
    ASSERT_TRUE(game.run(600));
    ASSERT_EQ(stage, 7) << game.out.substr(0, 2000);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(sidescroller(), first);  // the second start reused the game
    for (int s : title_states) EXPECT_EQ(s, kxSidescrollGame::STATE_TITLE);
    EXPECT_EQ(game.world()->get_runner().get_game_progress().get_money(), 88);
    EXPECT_EQ(game.out.find("ERROR kxSidescroll"), std::string::npos);
}

// The path a player takes, by keys and clicks only from the shop on: the hero in front of the
// terminal facing it presses b; the desktop's welcome is confirmed, games and then platformer are
// clicked; the side-scroller's title is confirmed into play and the hero walks; back leaves the
// game for the desktop and back again leaves the desktop for free play in the shop.
TEST_F(SidescrollWorld, TheShopsTerminalLeadsThroughTheDesktopIntoTheSideScrollerAndBackToTheShop) {
    enum { MENU, STREET, SHOP, TERMINAL, WELCOME, PLATFORMER, TITLE, PLAY, TO_DESKTOP, TO_SHOP, DONE };
    kxtest::InputDriver input(game);
    kxtest::DesktopToPlatformer to_platformer(input);
    int stage = MENU, since = 0, played = 0;
    std::string title;
    std::vector<int> states;  // the side-scroller's state at each poll while it runs
    kxFixedVector2 feet_at_play, feet_at_back;
    game.on_poll = [&](int frame) {
        kxWorld* w = game.world();
        if (!w) return;
        kxWorldRunner& r = w->get_runner();
        kxSystemEngine& desktop = w->get_desktop();
        kxSidescrollGame* g = w->get_mode() == kxWorld::MODE_MINIGAME ? sidescroller() : nullptr;
        if (g) states.push_back(g->state);
        const bool free_play = w->get_mode() == kxWorld::MODE_PLAY && r.is_free_play();
        switch (stage) {
            case MENU:
                if (w->get_mode() == kxWorld::MODE_MAIN_MENU) {
                    w->begin_new_game();
                    stage = STREET;
                }
                break;
            case STREET:  // the street's door into the shop
                if (free_play) {
                    r.add_action_request(kxScriptContext::KIND_PORTAL, nullptr, r.get_first_hero(), nullptr,
                                         r.get_current_room()->get_content().get_portal(5));
                    stage = SHOP;
                }
                break;
            case SHOP:
                if (free_play && r.get_current_room()->get_id() == 2) {
                    kxWorldObject* terminal = r.get_current_room()->get_objects().get_object(20);
                    ASSERT_NE(terminal, nullptr);
                    // in front of it (hero half height 8), facing up
                    r.get_first_hero()->get_motion().place(terminal->get_anchor_point(7, 2) + kxFixedVector3(0, 10, 0), 6);
                    since = frame;
                    stage = TERMINAL;
                }
                break;
            case TERMINAL:  // b in the frame after the search has looked the placed way
                if (frame == since + 1) key(SDL_KEYDOWN, SDLK_c);
                if (frame == since + 2) key(SDL_KEYUP, SDLK_c);
                if (frame > since + 2 && w->get_mode() == kxWorld::MODE_DESKTOP) stage = WELCOME;
                break;
            case WELCOME:  // the welcome confirmed, games and then platformer clicked
                if (to_platformer.step(desktop, frame)) stage = PLATFORMER;
                break;
            case PLATFORMER:
                if (g) {
                    const kxGuiText& text = g->title.get_text(0);
                    if (text.get_font()) title = kxtest::shown_text(text, *text.get_font());
                    stage = TITLE;
                }
                break;
            case TITLE:  // start until the first room is entered; a start in play would pause
                if (g && (g->state == kxSidescrollGame::STATE_TITLE || g->state == kxSidescrollGame::STATE_AREA_BEGIN)) {
                    key(frame % 2 ? SDL_KEYDOWN : SDL_KEYUP, SDLK_RETURN);
                } else if (g && g->state == kxSidescrollGame::STATE_PLAY) {
                    key(SDL_KEYUP, SDLK_RETURN);
                    key(SDL_KEYDOWN, SDLK_RIGHT);
                    feet_at_play = g->hero.get_bounds().get_anchor_point(7);
                    stage = PLAY;
                } else {
                    key(SDL_KEYUP, SDLK_RETURN);
                }
                break;
            case PLAY:
                if (g && g->state == kxSidescrollGame::STATE_PLAY && ++played == 30) {
                    feet_at_back = g->hero.get_bounds().get_anchor_point(7);
                    key(SDL_KEYUP, SDLK_RIGHT);
                    key(SDL_KEYDOWN, SDLK_ESCAPE);
                    since = frame;
                    stage = TO_DESKTOP;
                }
                break;
            case TO_DESKTOP:
                if (frame == since + 1) key(SDL_KEYUP, SDLK_ESCAPE);
                if (frame > since + 1 && w->get_mode() == kxWorld::MODE_DESKTOP &&
                    desktop.get_state() == kxSystemEngine::DESKTOP) {
                    key(SDL_KEYDOWN, SDLK_ESCAPE);
                    since = frame;
                    stage = TO_SHOP;
                }
                break;
            case TO_SHOP:
                if (frame == since + 1) key(SDL_KEYUP, SDLK_ESCAPE);
                if (free_play) {
                    EXPECT_EQ(r.get_current_room()->get_id(), 2);
                    stage = DONE;
                    game.quit();
                }
                break;
        }
    };
    ASSERT_TRUE(game.run(2000));
    ASSERT_EQ(stage, DONE) << game.out.substr(0, 3000);
    EXPECT_EQ(title, "KID DASH");
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(states.front(), kxSidescrollGame::STATE_TITLE);
    EXPECT_GT(feet_at_back.x, feet_at_play.x);  // the hero walked right in play
    EXPECT_EQ(std::count(states.begin(), states.end(), kxSidescrollGame::STATE_PAUSED), 0);
    EXPECT_EQ(game.out.find("ERROR"), std::string::npos) << game.out.substr(0, 3000);
}
