// The game GUI's GL tests: a 1280 x 720 window (GUI divisor 2) cleared black, the data root at
// the sample's Data/, and the sample's GUI batcher definitions (gui, game GUI, overlay) in place
// of the fake engine's. Needs an X display (run under xvfb-run).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/kxFolderControl.h"
#include "support/kxGlTestContext.h"
#include "support/kxTestUtil.h"

namespace kxtest {

class GuiGlTest : public testing::Test {
protected:
    static constexpr int W = 1280, H = 720;

    void SetUp() override {
        ASSERT_TRUE(GlContext::open(W, H));
        engine.reset(new GlTestEngine(W, H));
        engine->set_clear_color(kxColor(0, 0, 0, 255));
        folders.reset(new kxFolderControl());
        folders->set_base_folder((source_dir() + "/Data/").c_str());
        log = engine->load_sample_resources({"gui_batcher", "game_gui_batcher", "overlay_batcher"});
    }
    void TearDown() override {
        folders.reset();
        engine.reset();
    }

    // The frame the engine draws now.
    GlFrame present() {
        engine->present();
        return GlFrame(W, H);
    }
    // A box of GUI pixels as window pixels.
    static PixelBox gui_box(float x0, float y0, float x1, float y1) {
        return PixelBox{int(x0 * 2), int(y0 * 2), int(x1 * 2), int(y1 * 2)};
    }

    std::unique_ptr<GlTestEngine> engine;
    std::unique_ptr<kxFolderControl> folders;
    std::string log;
};

}  // namespace kxtest
