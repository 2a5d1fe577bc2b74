// The menu windows on a real GL context at 1280 x 720 (divisor 2): the sample world's GUI manager
// and a dispatcher, fed by the input driver. The title menu, then Down; the options window opened
// through the menu; the file window in load mode over two saves. Probed pixel by pixel and kept
// as title_menu.png, options.png and file_window.png in the build folder.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/kxInputState.h"
#include "foundation/kxConfig.h"
#include "foundation/kxFolderControl.h"
#include "game/kxGameProgress.h"
#include "game/kxWorldEventList.h"
#include "gui/kxGameGui.h"
#include "gui/kxMenuDispatcher.h"
#include "kxGuiGlFixture.h"
#include "support/kxGlTestContext.h"
#include "support/kxTestInput.h"
#include "support/kxTestUtil.h"
#include "world/kxDynamicData.h"
#include "world/kxWorldDatabase.h"

namespace {

// The sample's colours (scripts/make_gui_data.py).
const kxColor menu_cursor(250, 60, 170, 255);
const kxColor menu_text(240, 240, 240, 255);
const kxColor menu_select(255, 140, 0, 255);
const kxColor slider_fill(90, 200, 120, 255);
const kxColor slider_bar(60, 64, 80, 255);
const kxColor slot_fill(150, 110, 60, 255);
const kxColor slot_fill_half(90, 72, 60, 255);  // at half alpha over the file window's background
const kxColor white(255, 255, 255, 255);
const kxColor room_text(255, 214, 64, 255);

using kxtest::PixelBox;

class MenusGl : public kxtest::GuiGlTest {
protected:
    // The open window drawn.
    void draw() {
        dispatcher.draw();
        gui->submit_batchers();
        frame = present();
    }
    void keep(const char* name) { frame.keep_png(name); }
    // Pixels within tol of the colour inside the box.
    int count(const PixelBox& b, const kxColor& c, int tol = 2) const { return frame.count(b, c, tol); }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            driver->frame(input);
            out += kxtest::capture_stdout([&] {
                dispatcher.step_transition();
                gui->update();
            });
        }
    }
    void press(int key) {
        driver->key_down(key);
        step();
        driver->key_up(key);
        step();
    }
    // Main menu entry i: the cursor picture's place left of it, and the entry's own box.
    static PixelBox cursor_box(int i) { return gui_box(236, 94 + 20 * i, 266, 114 + 20 * i); }
    static PixelBox entry_box(int i) { return gui_box(260, 96 + 20 * i, 380, 112 + 20 * i); }

    std::unique_ptr<kxGameGui> gui;
    std::unique_ptr<kxtest::InputDriver> driver;
    kxMenuDispatcher dispatcher;
    kxDynamicList dynamics;
    kxInputState input;
    kxtest::GlFrame frame;
    std::string out;
};

TEST_F(MenusGl, TitleMenuOptionsAndFileWindow) {
    kxtest::TempDir dir;
    kxConfig config;
    config.folder = (dir.path() + "/").c_str();  // the options' way back writes CONFIG.txt there
    config.window_w = W;
    config.window_h = H;
    config.sound = kxFixed::from_raw(300);
    std::unique_ptr<kxWorldDatabase> db(new kxWorldDatabase());
    kxtest::capture_stdout([&] { db->load_xml(); });
    kxWorldEventList events;
    std::unique_ptr<kxGameProgress> progress(new kxGameProgress());
    progress->attach(db.get(), &events);
    gui.reset(new kxGameGui());
    EXPECT_EQ(kxtest::capture_stdout([&] { gui->init(640, 360, 2, &db->get_gui(), &dynamics); }), "");
    gui->file_window.set_slot_list(progress.get());
    dispatcher.init(&gui->main_menu, &gui->options, &gui->keyboard_controls, &gui->gamepad_options, &gui->credits,
                    &gui->file_window);
    driver.reset(new kxtest::InputDriver(*engine));
    engine->show_cursor(false);

    // the title menu: the cursor beside new game, nothing where resume and save would be
    dispatcher.open_main_menu(&input, false, false);
    step(31);
    draw();
    keep("title_menu.png");
    EXPECT_GT(count(cursor_box(2), menu_cursor), 60);
    EXPECT_GT(count(entry_box(2), menu_text), 60);
    for (int i : {0, 1}) {
        EXPECT_EQ(count(cursor_box(i), menu_cursor), 0) << i;
        EXPECT_EQ(count(entry_box(i), menu_text), 0) << i;
    }
    press(SDLK_DOWN);
    draw();
    EXPECT_GT(count(cursor_box(3), menu_cursor), 60);
    EXPECT_EQ(count(cursor_box(2), menu_cursor), 0);

    // options through the menu: the selection on back, the sound fill at 0.3
    press(SDLK_DOWN);
    press(SDLK_c);
    ASSERT_EQ(dispatcher.get_open_window(), kxMenuDispatcher::OPEN_OPTIONS);
    step(30);
    draw();
    keep("options.png");
    EXPECT_GT(count(gui_box(140, 270, 260, 290), menu_select), 100);  // back at (200, 280)
    EXPECT_EQ(count(gui_box(140, 70, 260, 90), menu_select), 0);      // sound at (200, 80)
    // the bar 350..450 at y 80; fill to 350 + (0.05 + 0.3 x 0.9) x 100 = 382, the handle over 377..387
    EXPECT_GT(count(gui_box(352, 77, 375, 83), slider_fill), 100);
    EXPECT_EQ(count(gui_box(390, 77, 448, 83), slider_fill), 0);
    EXPECT_GT(count(gui_box(390, 77, 448, 83), slider_bar), 100);
    press(SDLK_ESCAPE);
    ASSERT_EQ(dispatcher.get_open_window(), kxMenuDispatcher::OPEN_MAIN_MENU);
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.file("CONFIG.txt")));

    // the file window over two saves: slot 1 at 1:02:01 in the street, slot 2 in the shop
    std::filesystem::create_directories(dir.file("Savedata"));
    auto save = [&](int slot, int timer, int room, int time, int day) {
        const int32_t v[6] = {1, timer, room, 3, time, day};
        kxtest::write_file(dir.file("Savedata/save_" + std::to_string(slot) + ".bin"),
                           std::string(reinterpret_cast<const char*>(v), sizeof(v)));
    };
    save(1, 223261, 1, 2, 3);
    save(2, 7200, 2, 0, 5);
    folders->set_base_folder((dir.path() + "/").c_str());
    press(SDLK_UP);
    press(SDLK_c);
    ASSERT_EQ(dispatcher.get_open_window(), kxMenuDispatcher::OPEN_FILE);
    step(2);
    draw();
    keep("file_window.png");
    // the window's top-left at (20, 20): slot 0 at (40, 40), slots 1, 2, 3 at x 40, 188, 336, y 140, 136 x 76
    const PixelBox slot1 = gui_box(40, 140, 176, 216), slot3 = gui_box(336, 140, 472, 216);
    EXPECT_GT(count(gui_box(46, 144, 110, 156), white), 20);  // 1:02:01
    EXPECT_GT(count(gui_box(40, 196, 176, 216), room_text), 10);  // "street"
    EXPECT_GT(count(slot1, slot_fill), 1000);
    EXPECT_EQ(count(slot3, slot_fill), 0);  // empty: half alpha
    EXPECT_GT(count(slot3, slot_fill_half), 1000);
    // "Free" at half alpha in the empty slot's middle, no time text
    EXPECT_GT(count(gui_box(380, 172, 430, 186), kxColor(145, 136, 130, 255), 10), 10);
    EXPECT_EQ(count(gui_box(342, 144, 406, 156), white), 0);
    EXPECT_EQ(out.find("Error: can't find room name"), std::string::npos) << out;
}

}  // namespace
