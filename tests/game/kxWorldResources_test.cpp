// The world's batchers in Data/resources.xml: programs, blends, depth, and the layers of what
// is drawn over the world.
#include <gtest/gtest.h>

#include <memory>

#include "engine/BaseResources.h"
#include "foundation/kxFolderControl.h"
#include "foundation/kxXmlDocument.h"
#include "render/kxBatcherData.h"
#include "support/kxFakeEngine.h"
#include "support/kxTestUtil.h"

namespace {

TEST(WorldResources, WorldBatchersUseTheLightingPrograms) {
    kxFolderControl folders;
    folders.set_base_folder((kxtest::source_dir() + "/Data/").c_str());
    kxXmlDocument doc;
    ASSERT_TRUE(doc.read_file((kxtest::source_dir() + "/Data/resources.xml").c_str()));
    auto r = std::make_unique<BaseResources>();
    EXPECT_EQ(kxtest::capture_stdout([&] { r->load(doc.get_root()); }), "");
    struct Case { const char* batcher; const char* program; int vertex_type; int blend; };
    const Case cases[] = {
        {"world_batcher", "world_program", 5, 1},
        {"shadow_batcher", "world_overlay_program", 6, 1},
        {"light_projection_batcher", "world_overlay_program", 6, 3},
        {"reflect_batcher", "world_reflect_program", 6, 1},
        {"point_light_batcher", "point_light_program", 7, 3},
        {"spot_light_batcher", "spot_light_program", 8, 3},
    };
    for (const Case& c : cases) {
        const kxBatcherData* b = r->find_batcher_data(c.batcher);
        ASSERT_NE(b, nullptr) << c.batcher;
        EXPECT_STREQ(b->program.get_chars(), c.program) << c.batcher;
        EXPECT_EQ(b->vertex_type, c.vertex_type) << c.batcher;
        EXPECT_EQ(b->blend_mode, c.blend) << c.batcher;
        EXPECT_TRUE(b->depth_test) << c.batcher;
        EXPECT_EQ(b->depth_mode, 1) << c.batcher;  // equal_less
    }
    // the world's layers run 0..103; what is drawn over it lies above
    EXPECT_EQ(r->find_batcher_data("gui_batcher")->render_layer, 120);
    EXPECT_GT(r->find_batcher_data("overlay_batcher")->render_layer, 103);
    // the speech bubbles lie over the world and under the dimming of the pages and menus
    EXPECT_GT(r->find_batcher_data("game_gui_batcher")->render_layer, 103);
    EXPECT_LT(r->find_batcher_data("game_gui_batcher")->render_layer, r->find_batcher_data("overlay_batcher")->render_layer);
    // the dimming before a dialogue lies under its picture groups, the eight layers below the GUI's
    EXPECT_LT(r->find_batcher_data("overlay_batcher")->render_layer, 120 - 8);
    EXPECT_GT(r->find_batcher_data("line_batcher")->render_layer, 103);
}

}  // namespace
