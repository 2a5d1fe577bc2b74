// The game GUI manager on a real GL context at 1280 x 720 (divisor 2): built from the sample
// world's layout, the credits opened and stepped 120 frames, the console with a few lines, the
// time box on a weekday evening and the cursor at the window's centre. Probed pixel by pixel,
// drawn again from the world's Bin/base.bin with the same pixels, and kept as game_gui.png in
// the build folder.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/kxInputState.h"
#include "foundation/kxFolderControl.h"
#include "game/kxGameProgress.h"
#include "gui/kxGameGui.h"
#include "gui/kxGuiData.h"
#include "kxGuiGlFixture.h"
#include "kxGuiTestFont.h"
#include "support/kxGlTestContext.h"
#include "support/kxTestUtil.h"
#include "world/kxDynamicData.h"
#include "world/kxWorldDatabase.h"

namespace {

class GameGuiGl : public kxtest::GuiGlTest {
protected:
    // The scene drawn by a manager over the given records.
    kxtest::GlFrame draw_scene(kxGuiData* data) {
        std::unique_ptr<kxGameGui> gui(new kxGameGui());
        std::unique_ptr<kxGameProgress> progress(new kxGameProgress());
        progress->set_day(3);   // Thursday
        progress->set_time(2);  // evening
        kxInputState input;
        std::string out = kxtest::capture_stdout([&] {
            gui->init(640, 360, 2, data, &dynamics);
            gui->update();
            gui->credits.open(&input);
            for (int i = 0; i < 120; ++i) gui->credits.update();
            kxDebugConsole& console = gui->world_console.get_console();
            console.show(&input);
            for (int i = 1; i <= 3; ++i) console.print_int("console line ", i);
            gui->time_box.set_progress(progress.get());
            gui->cursor.set_input(&input);
            input.mouse_active = true;
            input.mouse_position = kxFixedVector2(kxFixed::from_float(0.5f), kxFixed::from_float(0.5f));
            gui->update();
            gui->credits.draw();
            gui->time_box.draw();
            gui->world_console.draw();
            gui->cursor.draw();
            gui->submit_batchers();
            engine->present();
        });
        EXPECT_EQ(out, "");
        return kxtest::GlFrame(W, H);
    }

    kxDynamicList dynamics;
};

TEST_F(GameGuiGl, SampleSceneFromXmlAndFromBaseBin) {
    // the sample world names the sample GUI
    std::unique_ptr<kxWorldDatabase> db(new kxWorldDatabase());
    const std::string loaded = kxtest::capture_stdout([&] { db->load_xml(); });
    EXPECT_EQ(loaded.find("ERROR"), std::string::npos) << loaded;
    const kxtest::GlFrame frame = draw_scene(&db->get_gui());
    frame.keep_png("game_gui.png");

    // the evening arrow in the time box at the top left
    EXPECT_GT(frame.count({0, 0, 200, 100}, kxColor(255, 120, 40, 255), 2), 20);
    EXPECT_EQ(frame.count({0, 0, 200, 100}, kxColor(90, 110, 255, 255), 2), 0);  // not the night one
    // a console glyph inside the console's log at the bottom left
    EXPECT_GT(frame.count({32, 432, 288, 688}, kxColor(230, 235, 240, 255), 2), 50);
    // the credits logo's gold edge, ring and letters, risen 120 frames into the lower half
    EXPECT_GT(frame.count({0, H / 2, W, H}, kxColor(240, 190, 70, 255), 2), 300);
    // the cursor's tip at the centre
    EXPECT_GT(frame.count({W / 2, H / 2, W / 2 + 24, H / 2 + 32}, kxColor(250, 250, 250, 255), 2), 20);

    // the same world through Bin/base.bin
    kxtest::TempDir dir;
    const std::string path = dir.file("base.bin");
    std::unique_ptr<kxWorldDatabase> back(new kxWorldDatabase());
    kxtest::capture_stdout([&] {
        kxBinaryFile* file = p_engine->get_binary_file();
        ASSERT_TRUE(file->open_write(path.c_str()));
        db->serialize(*file);
        file->close();
        ASSERT_TRUE(file->open_read(path.c_str()));
        back->serialize(*file);
        EXPECT_FALSE(file->has_error());
        file->close();
    });
    db.reset();
    EXPECT_TRUE(draw_scene(&back->get_gui()) == frame);
}

}  // namespace
