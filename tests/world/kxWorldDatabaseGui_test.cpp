// The world database's GUI layouts: the gui element of world.xml and the last section of
// base.bin.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "foundation/kxFolderControl.h"
#include "support/kxFakeEngine.h"
#include "support/kxRecordRoundTrip.h"
#include "support/kxTestUtil.h"
#include "world/kxWorldDatabase.h"

namespace {

// Fixture with a fake engine set up before each test, and a folder control whose base folder each
// test points at its own world files.
class WorldDatabaseGui : public testing::Test {
protected:
    void SetUp() override { engine.init(); }

    // Serializes the database through the engine's binary file, writing when write is set and
    // reading otherwise, and returns what was printed meanwhile. A file that fails to open for
    // reading is skipped quietly; one that fails to open for writing fails the test.
    std::string run(kxWorldDatabase& db, const std::string& path, bool write) {
        return kxtest::capture_stdout([&] {
            kxBinaryFile* file = p_engine->get_binary_file();
            if (write) {
                ASSERT_TRUE(file->open_write(path.c_str()));
            } else if (!file->open_read(path.c_str())) {
                return;
            }
            db.serialize(*file);
            file->close();
        });
    }
    // The bytes serialize_records writes for the layout records, compared as strings to test two
    // kxGuiData for equality.
    std::string records_of(kxGuiData& gui) {
        return kxtest::written_by([&](kxBinaryFile& f) { gui.serialize_records(f); });
    }

    kxFakeEngine engine;
    kxFolderControl folders;
};

// A minimal world split around the gui element: base stats with tile size 32 come first, then one
// area holding one room.
const char* world_start = "<world><base><stats tile_size=\"32\"/></base>";
const char* world_end = "<areas><area id=\"1\" name=\"a\"><rooms><room id=\"1\" name=\"r\"/></rooms></area></areas></world>";

TEST_F(WorldDatabaseGui, LayoutsTravelThroughTheCache) {
    kxtest::TempDir dir;
    std::filesystem::copy(kxtest::source_dir() + "/Data/Gui", dir.file("Gui"));
    // hud.xml is overwritten with a cursor sprite and a status view overlay that gives only alpha
    // 90.
    kxtest::write_file(dir.file("Gui/hud.xml"),
                       "<gui_layout><cursor sprite=\"gui_white\"/><status_view><overlay_color a=\"90\"/></status_view>"
                       "</gui_layout>");
    kxtest::write_file(dir.file("world.xml"),
                       std::string(world_start) +
                           "<gui><graphics batcher=\"gui_batcher\" sprite=\"Gui/gui_atlas.xml\" texture=\"Gui/gui.png\"/>"
                           "<gui_datas><data name=\"Gui/layout_base.xml\"/><data name=\"Gui/hud.xml\"/></gui_datas></gui>" +
                           world_end);
    folders.set_base_folder(dir.path().c_str());
    auto db = std::make_unique<kxWorldDatabase>();
    EXPECT_EQ(kxtest::capture_stdout([&] { db->load_xml(); }), "");
    kxGuiData& gui = db->get_gui();
    EXPECT_STREQ(gui.cursor_sprite.get_chars(), "gui_white");
    // Channels the overlay colour does not write read as 255.
    EXPECT_EQ(gui.status_view.overlay_color, kxColor(255, 255, 255, 90));
    ASSERT_GT(gui.font.get_glyph_count(), 0);

    const std::string path = dir.file("base.bin");
    run(*db, path, true);
    auto cached = std::make_unique<kxWorldDatabase>();
    // Reading into a fresh database brings the gui back from base.bin alone.
    run(*cached, path, false);
    kxGuiData& back = cached->get_gui();
    EXPECT_EQ(records_of(back), records_of(gui));
    EXPECT_EQ(back.sprites.get_count(), gui.sprites.get_count());
    EXPECT_EQ(back.font.get_glyph_count(), gui.font.get_glyph_count());
    EXPECT_EQ(back.font.get_glyph('k')->orig_size, gui.font.get_glyph('k')->orig_size);
    EXPECT_EQ(back.texture.get_size(), gui.texture.get_size());
    // The single area still comes back alongside the gui read from the cache.
    EXPECT_EQ(cached->get_area_count(), 1);
}

TEST_F(WorldDatabaseGui, AWorldWithoutGuiKeepsInitialRecords) {
    kxtest::TempDir dir;
    kxtest::write_file(dir.file("world.xml"), std::string(world_start) + world_end);
    folders.set_base_folder(dir.path().c_str());
    auto db = std::make_unique<kxWorldDatabase>();
    EXPECT_EQ(kxtest::capture_stdout([&] { db->load_xml(); }), "");
    // Without a gui element the cursor sprite stays empty and no sprites are loaded.
    EXPECT_STREQ(db->get_gui().cursor_sprite.get_chars(), "");
    EXPECT_EQ(db->get_gui().sprites.get_count(), 0);
    const std::string path = dir.file("base.bin");
    // (the cache's empty graphics sections report themselves while written and read)
    run(*db, path, true);
    auto cached = std::make_unique<kxWorldDatabase>();
    run(*cached, path, false);
    EXPECT_EQ(records_of(cached->get_gui()), records_of(db->get_gui()));
    EXPECT_EQ(cached->get_area_count(), 1);
}

// The sample world names the sample GUI: it loads silently and comes back equal from base.bin.
TEST_F(WorldDatabaseGui, SampleWorldGuiThroughBaseBin) {
    folders.set_base_folder((kxtest::source_dir() + "/Data/").c_str());
    auto db = std::make_unique<kxWorldDatabase>();
    std::string out = kxtest::capture_stdout([&] { db->load_xml(); });
    EXPECT_EQ(out.find("ERROR"), std::string::npos) << out;
    kxGuiData& gui = db->get_gui();
    EXPECT_STREQ(gui.time_box.time_names[2].get_chars(), "Evening");
    EXPECT_EQ(gui.credits.item_count, 7);
    kxtest::TempDir dir;
    const std::string path = dir.file("base.bin");
    run(*db, path, true);
    auto cached = std::make_unique<kxWorldDatabase>();
    run(*cached, path, false);
    kxGuiData& back = cached->get_gui();
    EXPECT_EQ(records_of(back), records_of(gui));
    EXPECT_EQ(back.sprites.get_count(), gui.sprites.get_count());
    EXPECT_EQ(back.font.get_glyph_count(), gui.font.get_glyph_count());
    // The sample atlas texture comes back from base.bin as 256 by 1024.
    EXPECT_EQ(back.texture.get_size(), kxPair(256, 1024));
}

}  // namespace
