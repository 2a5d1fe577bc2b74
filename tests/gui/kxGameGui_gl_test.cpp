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

#include "engine/kxImageSDL.h"
#include "engine/kxInputState.h"
#include "foundation/kxFolderControl.h"
#include "game/kxGameProgress.h"
#include "gui/kxGameGui.h"
#include "gui/kxGuiData.h"
#include "kxGuiTestFont.h"
#include "support/kxGlTestContext.h"
#include "support/kxTestUtil.h"
#include "world/kxDynamicData.h"
#include "world/kxWorldDatabase.h"

namespace {

const int W = 1280, H = 720;

struct Box {
    int x0, y0, x1, y1;
};

class GameGuiGl : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(kxtest::GlContext::open());
        kxtest::GlContext::resize(W, H);
        engine.reset(new kxtest::GlTestEngine());
        engine->set_window_size(kxPair(W, H));
        engine->set_clear_color(kxColor(0, 0, 0, 255));
        folders.reset(new kxFolderControl());
        folders->set_base_folder((kxtest::source_dir() + "/Data/").c_str());
        log = kxtest::capture_stdout([&] {
            engine->load_resources_replacing((kxtest::source_dir() + "/Data/resources.xml").c_str(),
                                             {"gui_batcher", "game_gui_batcher", "overlay_batcher"});
        });
    }
    void TearDown() override {
        folders.reset();
        engine.reset();
    }

    // The scene drawn by a manager over the given records; the frame's pixels, top row first.
    std::vector<unsigned char> draw_scene(kxGuiData* data) {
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
        return kxtest::GlContext::read_frame(W, H);
    }
    // Pixels of the colour inside the box (window pixels).
    static int count(const std::vector<unsigned char>& p, const Box& b, const kxColor& c) {
        int n = 0;
        for (int y = b.y0; y < b.y1; ++y)
            for (int x = b.x0; x < b.x1; ++x) {
                const unsigned char* q = &p[(static_cast<size_t>(y) * W + x) * 4];
                if (std::abs(q[0] - c.r) <= 2 && std::abs(q[1] - c.g) <= 2 && std::abs(q[2] - c.b) <= 2) ++n;
            }
        return n;
    }

    std::unique_ptr<kxtest::GlTestEngine> engine;
    std::unique_ptr<kxFolderControl> folders;
    kxDynamicList dynamics;
    std::string log;
};

TEST_F(GameGuiGl, SampleSceneFromXmlAndFromBaseBin) {
    // the sample world names the sample GUI
    std::unique_ptr<kxWorldDatabase> db(new kxWorldDatabase());
    const std::string loaded = kxtest::capture_stdout([&] { db->load_xml(); });
    EXPECT_EQ(loaded.find("ERROR"), std::string::npos) << loaded;
    const std::vector<unsigned char> pixels = draw_scene(&db->get_gui());

    kxImageSDL image;
    image.create(W, H, 4);
    std::copy(pixels.begin(), pixels.end(), image.get_pixels());
    const std::string picture = kxtest::kept_picture_path("game_gui.png");
    if (!picture.empty()) kxtest::capture_stdout([&] { image.save_png(picture.c_str()); });

    // the evening arrow in the time box at the top right
    EXPECT_GT(count(pixels, {W - 200, 0, W, 100}, kxColor(255, 120, 40, 255)), 20);
    EXPECT_EQ(count(pixels, {W - 200, 0, W, 100}, kxColor(90, 110, 255, 255)), 0);  // not the night one
    // a console glyph inside the console's log at the bottom left
    EXPECT_GT(count(pixels, {32, 432, 288, 688}, kxColor(230, 235, 240, 255)), 50);
    // the credits logo's fill, risen 120 frames into the lower half
    EXPECT_GT(count(pixels, {0, H / 2, W, H}, kxColor(60, 200, 90, 255)), 500);
    // the cursor's tip at the centre
    EXPECT_GT(count(pixels, {W / 2, H / 2, W / 2 + 24, H / 2 + 32}, kxColor(250, 250, 250, 255)), 20);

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
    EXPECT_TRUE(draw_scene(&back->get_gui()) == pixels);
}

}  // namespace
