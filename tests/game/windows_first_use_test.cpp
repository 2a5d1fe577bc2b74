// The game's windows built on their first use play and draw the same as when all are built at
// start: the title menu's options, keyboard and gamepad controls, credits and save slots, then
// in a new game the inventory, quest and relationship pages and the shop. The window is resized
// between the keyboard and the gamepad controls, so every window from the gamepad controls on
// is first used at a size it was not started with.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "foundation/kxConfig.h"
#include "foundation/kxFolderControl.h"
#include "game/kxScriptList.h"
#include "game/kxWorld.h"
#include "gui/kxMainMenuWindow.h"
#include "gui/kxMenuDispatcher.h"
#include "gui/kxMenuPager.h"
#include "render/kxVertexTypes.h"
#include "support/kxDamagedGame.h"
#include "support/kxGameDriver.h"
#include "support/kxStateHash.h"
#include "support/kxTestUtil.h"

namespace {

// What one presented frame drew and what the world made of its windows.
struct Shown {
    int frame = 0;
    int world_mode = -1, open_window = -1, open_page = -1, runner_mode = -1;
    int vertices = 0;
    uint64_t bytes_hash = 0;

    bool operator==(const Shown& o) const {
        return frame == o.frame && world_mode == o.world_mode && open_window == o.open_window &&
               open_page == o.open_page && runner_mode == o.runner_mode && vertices == o.vertices &&
               bytes_hash == o.bytes_hash;
    }
};

struct Step {
    std::function<bool(kxWorld&)> ready;
    int key;  // 0: the action instead
    std::function<void(kxtest::GameDriver&)> action;
};

// Taps each step's key (or runs its action) once the world is ready for it, eight frames or
// more after the one before; ends the game after the last.
struct Stepper {
    std::vector<Step> steps;
    size_t done = 0;
    int held = 0;
    int next = 0;

    void poll(kxtest::GameDriver& game, int frame) {
        kxWorld* w = game.world();
        if (!w) return;
        if (held != 0) {
            game.queue_event(kxtest::key_event(SDL_KEYUP, held));
            held = 0;
            return;
        }
        if (done == steps.size()) {
            game.quit();
            return;
        }
        if (frame < next || !steps[done].ready(*w)) return;
        const Step& s = steps[done++];
        if (s.key != 0) {
            held = s.key;
            game.queue_event(kxtest::key_event(SDL_KEYDOWN, held));
        } else if (s.action) {
            s.action(game);
        }
        next = frame + 8;
    }
    bool finished() const { return done == steps.size(); }
};

bool title_menu(kxWorld& w) {
    return w.get_mode() == kxWorld::MODE_MAIN_MENU && w.get_dispatcher().get_open_window() == kxMenuDispatcher::OPEN_MAIN_MENU &&
           w.get_gui().main_menu.get_state() == kxMainMenuWindow::STATE_OPEN;
}
std::function<bool(kxWorld&)> showing(int window) {
    return [window](kxWorld& w) { return w.get_dispatcher().get_open_window() == window; };
}
bool options_active(kxWorld& w) {
    return w.get_dispatcher().get_open_window() == kxMenuDispatcher::OPEN_OPTIONS &&
           w.get_gui().options.get_state() == kxOptionsWindow::STATE_ACTIVE;
}
bool free_play(kxWorld& w) { return w.get_mode() == kxWorld::MODE_PLAY && w.get_runner().is_free_play(); }
std::function<bool(kxWorld&)> page(int p) {
    return [p](kxWorld& w) { return w.get_mode() == kxWorld::MODE_PAGES && w.get_pager().get_open_page() == p; };
}

// One game on its own copy of the data and its own configuration; with all_at_start, every
// window is built as soon as the world is there.
class Playthrough {
public:
    explicit Playthrough(bool all_at_start) : eager(all_at_start) {
        std::filesystem::copy(kxtest::source_dir() + "/Data", dir.file("Data"), std::filesystem::copy_options::recursive);
        folders.set_base_folder((dir.file("Data") + "/").c_str());
        config.folder = (dir.path() + "/").c_str();  // the options write CONFIG.txt there
        for (int f = 2; f <= 8; f += 2) game.tap(f, SDLK_SPACE);  // the intro cut short
        shop_script.load_text(shop_text.c_str(), shop_text.size());
        const int UP = SDLK_UP, DOWN = SDLK_DOWN, RIGHT = SDLK_RIGHT, C = SDLK_c, ESC = SDLK_ESCAPE;
        const auto keyboard = showing(kxMenuDispatcher::OPEN_KEYBOARD), gamepad = showing(kxMenuDispatcher::OPEN_GAMEPAD);
        stepper.steps = {{title_menu, DOWN, {}},  // load
                         {title_menu, DOWN, {}},  // options
                         {title_menu, C, {}},
                         {options_active, UP, {}},  // edit controls
                         {options_active, C, {}},
                         {keyboard, ESC, {}},
                         {options_active, 0, [](kxtest::GameDriver& g) { g.set_windowed(kxPair(900, 400)); }},
                         {options_active, UP, {}},  // keyboard to gamepad
                         {options_active, RIGHT, {}},
                         {options_active, DOWN, {}},
                         {options_active, C, {}},
                         {gamepad, ESC, {}},
                         {options_active, ESC, {}},
                         {title_menu, DOWN, {}},  // credits
                         {title_menu, C, {}},
                         {showing(kxMenuDispatcher::OPEN_CREDITS), ESC, {}},
                         {title_menu, UP, {}},
                         {title_menu, UP, {}},  // load
                         {title_menu, C, {}},
                         {showing(kxMenuDispatcher::OPEN_FILE), ESC, {}},
                         {title_menu, UP, {}},  // new game
                         {title_menu, C, {}},
                         {free_play, SDLK_RETURN, {}},  // the inventory
                         {page(kxMenuPager::INVENTORY), SDLK_v, {}},
                         {page(kxMenuPager::QUESTS), SDLK_z, {}},
                         {page(kxMenuPager::INVENTORY), SDLK_z, {}},
                         {page(kxMenuPager::RELATIONSHIPS), ESC, {}},
                         {free_play, 0, [this](kxtest::GameDriver& g) { open_shop(g); }},
                         {page(kxMenuPager::SHOP), RIGHT, {}},
                         {page(kxMenuPager::SHOP), ESC, {}},
                         {free_play, 0, {}}};
    }

    void run() {
        game.on_poll = [this](int frame) { poll(frame); };
        game.on_present = [this] { record(); };
        ASSERT_TRUE(game.run(2000));
    }

    bool eager;
    kxtest::TempDir dir;
    kxFolderControl folders;
    kxConfig config;
    kxtest::GameDriver game;
    Stepper stepper;
    std::vector<Shown> shown;

private:
    void poll(int frame) {
        kxWorld* w = game.world();
        if (w && eager && !built) {
            ASSERT_EQ(w->get_gui().get_resize_count(), 0);
            w->get_gui().build_windows();
            built = true;
        }
        stepper.poll(game, frame);
    }
    // do_shop as an activation starts it
    void open_shop(kxtest::GameDriver& g) {
        kxWorldRunner& r = g.world()->get_runner();
        r.add_action_request(kxScriptContext::KIND_ACTIVATE, shop_script.get_script(90), r.get_first_hero(), nullptr, nullptr);
    }
    void record() {
        Shown s;
        s.frame = game.get_frame();
        if (kxWorld* w = game.world()) {
            s.world_mode = w->get_mode();
            s.open_window = w->get_dispatcher().get_open_window();
            s.open_page = w->get_pager().get_open_page();
            if (w->is_game_running()) s.runner_mode = w->get_runner().get_mode();
        }
        kxtest::StateHash h;
        for (const kxBaseBatcher* b : game.batchers) {
            s.vertices += b->get_count();
            h.bytes(b->get_vertex_bytes(), size_t(b->get_count()) * size_t(get_vertex_size(b->get_vertex_type())));
        }
        s.bytes_hash = h.value;
        shown.push_back(s);
    }

    const std::string shop_text = "script test 90 {\n\tdo_shop(1);\n};\n";
    kxScriptList shop_script;
    bool built = false;
};

TEST(WindowsFirstUse, PlayAndDrawAsWhenBuiltAtStart) {
    std::vector<Shown> at_start, on_use;
    std::string out_at_start, out_on_use;
    int resizes = 0;
    for (bool eager : {true, false}) {
        Playthrough p(eager);
        p.run();
        ASSERT_TRUE(p.stepper.finished()) << "eager " << eager << "\n" << p.game.out.substr(0, 2000);
        kxGameGui& gui = p.game.world()->get_gui();
        // every window was used, and so is built
        for (const kxLateBuild* w : std::initializer_list<const kxLateBuild*>{
                 &gui.quest_window, &gui.inventory_window, &gui.shop, &gui.relationship_page, &gui.options,
                 &gui.credits, &gui.file_window, &gui.keyboard_controls, &gui.gamepad_options})
            EXPECT_TRUE(w->is_built());
        resizes = gui.get_resize_count();
        (eager ? at_start : on_use) = p.shown;
        std::string out = p.game.out;  // without the run's own folder
        for (size_t at = out.find(p.dir.path()); at != std::string::npos; at = out.find(p.dir.path(), at))
            out.replace(at, p.dir.path().size(), "DIR");
        (eager ? out_at_start : out_on_use) = out;
    }
    EXPECT_EQ(resizes, 1);
    EXPECT_EQ(out_on_use, out_at_start);
    ASSERT_EQ(on_use.size(), at_start.size());
    int drawn = 0;
    for (size_t i = 0; i < at_start.size(); ++i) {
        ASSERT_TRUE(on_use[i] == at_start[i]) << "frame " << at_start[i].frame << ": mode " << on_use[i].world_mode
                                              << " window " << on_use[i].open_window << " page " << on_use[i].open_page;
        if (at_start[i].vertices > 0) ++drawn;
    }
    EXPECT_GT(drawn, 100);
}

// A bad grid size in the inventory's layout is reported when a window holding that grid is
// first built: once for each of the inventory's four category grids, however often it opens,
// and not for the shop's, as the shop never opened.
TEST(WindowsFirstUse, ABadLayoutIsReportedOnceWhenItsWindowIsBuilt) {
    kxtest::DamagedGame g({{"Gui/layout_pages.xml", "reveal_grid_size x=\"4\"", "reveal_grid_size x=\"0\""}});
    Stepper s;
    s.steps = {{free_play, SDLK_RETURN, {}},
               {page(kxMenuPager::INVENTORY), SDLK_ESCAPE, {}},
               {free_play, SDLK_RETURN, {}},
               {page(kxMenuPager::INVENTORY), SDLK_ESCAPE, {}},
               {free_play, 0, {}}};
    g.on_frame = [&](int frame) { s.poll(g.game, frame); };
    g.play(600, 0);
    ASSERT_TRUE(s.finished());
    int openings = 0;
    for (size_t i = 1; i < g.game.records.size(); ++i)
        if (g.game.records[i].world_mode == kxWorld::MODE_PAGES && g.game.records[i - 1].world_mode != kxWorld::MODE_PAGES)
            ++openings;
    EXPECT_EQ(openings, 2);
    EXPECT_EQ(g.count("ERROR kxItemGrid: grid size 0 x 3, using columns 1 to 64 and at least one row"), 4) << g.game.out;
    EXPECT_FALSE(g.game.world()->get_gui().shop.is_built());
}

}  // namespace
