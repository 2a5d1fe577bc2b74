// The game driver on a real render device (needs an X display; run under xvfb-run): the whole
// game plays frame by frame as with GameDriver, and every frame is drawn through GL, so a test
// can read what the player sees. The resources file's shaders, programs and atlases are made
// at start-up as the SDL engine makes them, and its batchers replace the fake engine's.
//
//   ASSERT_TRUE(kxtest::GlContext::open(640, 360));
//   std::unique_ptr<kxtest::GlGameDriver> game(new kxtest::GlGameDriver(640, 360));
//   game->on_drawn = [&](int frame) { if (frame == 300) shot = kxtest::GlFrame(640, 360); };
//   game->run(300);
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/kxConfig.h"
#include "foundation/kxFolderControl.h"
#include "game/kxScriptList.h"
#include "game/kxWorldRunner.h"
#include "kxGameDriver.h"
#include "kxGlTestContext.h"
#include "kxTestInput.h"
#include "kxTestUtil.h"
#include "render/kxSpriteDataContainer.h"

namespace kxtest {

class GlGameDriver : public GameDriverOn<GlTestEngine> {
public:
    using GameDriverOn<GlTestEngine>::GameDriverOn;

    // After each frame was drawn and recorded; the back buffer holds the frame.
    std::function<void(int frame)> on_drawn;

    // The file's batcher definitions take the place of the fake engine's stand-ins of the same
    // names, which come first in the container.
    void create_resources() override {
        BaseResources& r = get_resources();
        for (int i = 0; i < r.get_batcher_count(); ++i) {
            kxBatcherData* first = r.find_batcher_data(r.get_batcher_data(i).name.get_chars());
            if (first != &r.get_batcher_data(i)) *first = r.get_batcher_data(i);
        }
        for (int i = 0; i < r.get_shader_count(); ++i) device.add_shader(r.get_shader(i));
        for (int i = 0; i < r.get_program_count(); ++i) {
            const kxProgramData& p = r.get_program(i);
            create_program(p.name.get_chars(), p.vertex_shader.get_chars(), p.fragment_shader.get_chars());
        }
        for (int i = 0; i < r.get_atlas_count(); ++i) get_sprite_container().add_atlas(r.get_atlas(i));
        device.release_shaders();
    }
    void present() override {
        GameDriverOn<GlTestEngine>::present();
        if (on_drawn) on_drawn(get_frame());
    }
};

// A new game on a copy of the sample data in a w x h window, drawn by GL: the intro is cut
// short, the title menu starts a new game, and a test steps its own stages from on_poll.
//
//   struct Notices : kxtest::GlGameTest { Notices() : GlGameTest(640, 360) {} };
//   TEST_F(Notices, X) {
//       game->on_poll = [&](int frame) { if (started() && free_play() && !sent) run_script("\tbegin_quest(1);\n"); };
//       game->run(300);
//   }
class GlGameTest : public ::testing::Test {
protected:
    GlGameTest(int w, int h) : W(w), H(h) {}
    void SetUp() override {
        ASSERT_TRUE(GlContext::open(W, H));
        std::filesystem::copy(source_dir() + "/Data", dir.file("Data"), std::filesystem::copy_options::recursive);
        folders.set_base_folder((dir.file("Data") + "/").c_str());
        config.folder = (dir.path() + "/").c_str();  // the options write CONFIG.txt there
        config.window_w = W;
        config.window_h = H;
        game.reset(new GlGameDriver(W, H));
        game->set_clear_color(kxColor(0, 0, 0, 255));
        for (int f = 2; f <= 8; f += 2) game->tap(f, SDLK_SPACE);  // the intro cut short
    }
    void TearDown() override { game.reset(); }

    kxWorld* world() const { return game->world(); }
    kxWorldRunner& runner() const { return world()->get_runner(); }
    // Begins a new game once the title menu is up; true from then on.
    bool started() {
        kxWorld* w = world();
        if (!w) return false;
        if (!w->is_game_running() && w->get_mode() == kxWorld::MODE_MAIN_MENU) w->begin_new_game();
        return w->is_game_running();
    }
    bool free_play() const { return world()->get_mode() == kxWorld::MODE_PLAY && runner().is_free_play(); }
    // A script of these lines (each ending in a line feed) started for the first hero, as an
    // activation starts one. Each is held in a list of its own, so a running one never moves.
    void run_script(const std::string& lines) {
        const std::string text = "script test 90 {\n" + lines + "};\n";
        scripts.emplace_back(new kxScriptList());
        scripts.back()->load_text(text.c_str(), text.size());
        runner().add_action_request(kxScriptContext::KIND_ACTIVATE, scripts.back()->get_script(90),
                                    runner().get_first_hero(), nullptr, nullptr);
    }
    // A key down or up in this frame.
    void key(Uint32 type, int sdl_key) { game->queue_event(key_event(type, sdl_key)); }
    // The window's picture now (in on_drawn).
    GlFrame frame() const { return GlFrame(W, H); }

    const int W, H;
    TempDir dir;
    kxFolderControl folders;
    kxConfig config;
    std::unique_ptr<GlGameDriver> game;
    std::vector<std::unique_ptr<kxScriptList>> scripts;
};

}  // namespace kxtest
