#include <SDL.h>
#include <gtest/gtest.h>

#include "tools/block_editor/kxBlockEditHistory.h"

namespace {

kxBlockEditRecord cell_record(int x) {
    kxBlockEditRecord r;
    r.x = x;
    r.y = 2;
    r.z = -1;
    r.before_first = 7;
    r.after_first = 0;
    return r;
}

TEST(BlockEditHistory, FullRingRefusesPushAndKeepsItsRecords) {
    kxBlockEditHistory h;
    for (int i = 0; i < kxBlockEditHistory::capacity; ++i) ASSERT_TRUE(h.push(cell_record(i)));
    EXPECT_TRUE(h.is_full());
    EXPECT_FALSE(h.push(cell_record(9999)));
    EXPECT_EQ(h.get_count(), 512);
    EXPECT_EQ(h.newest().x, 511);
    EXPECT_EQ(h.newest().before_first, 7);
    EXPECT_EQ(h.newest().after_first, 0);
}

// A placing tool drops the oldest before pushing the 513th record: 512 records remain, the
// newest first, and the ring index wraps past the end.
TEST(BlockEditHistory, DropOldestThenPushWrapsAndPopsInReverse) {
    kxBlockEditHistory h;
    for (int i = 0; i < 513; ++i) {
        if (h.is_full()) h.drop_oldest();
        ASSERT_TRUE(h.push(cell_record(i)));
    }
    EXPECT_EQ(h.get_count(), 512);
    EXPECT_EQ(h.get_start(), 1);
    for (int expected = 512; expected >= 1; --expected) {
        ASSERT_FALSE(h.is_empty());
        EXPECT_EQ(h.newest().x, expected);
        h.pop_newest();
    }
    EXPECT_TRUE(h.is_empty());
    EXPECT_EQ(h.get_start(), 0);  // an emptied ring starts over at the front
}

TEST(BlockEditHistory, ClearAndPopOnEmptyAreHarmless) {
    kxBlockEditHistory h;
    h.pop_newest();
    h.drop_oldest();
    EXPECT_EQ(h.get_count(), 0);
    h.push(cell_record(1));
    h.push(cell_record(2));
    h.pop_newest();
    EXPECT_EQ(h.newest().x, 1);
    h.clear();
    EXPECT_TRUE(h.is_empty());
    EXPECT_EQ(h.get_start(), 0);
    h.push(cell_record(3));
    EXPECT_EQ(h.newest().x, 3);
}

}  // namespace

#include <stdio_ext.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "collision/kxCollisionBlockContainer.h"
#include "engine/kxEngineSDL.h"
#include "engine/kxImageSDL.h"
#include "engine/kxKeyboard.h"
#include "foundation/kxKeyNames.h"
#include "engine/kxMouse.h"
#include "collision/kxCollisionRay.h"
#include "collision/kxCollisionWorld.h"
#include "render/kxCamera3d.h"
#include "foundation/kxFolderControl.h"
#include "foundation/kxPair.h"
#include "foundation/kxXmlDocument.h"
#include "support/kxTempDataRoot.h"
#include "support/kxTestUtil.h"
#include "../../fuzz/kxBlockEditorFuzzEntries.h"
#include "support/kxFuzzReplay.h"
#include "tools/block_editor/kxBlockEditTools.h"
#include "tools/block_editor/kxBlockEditorFiles.h"
#include "tools/block_editor/kxBlockEditorSettings.h"
#include "world/kxDrawnBlocks.h"
#include "world/kxTiledMap.h"

namespace {

const char* const sample_settings =
    "<block_editor>"
    "<surface image=\"Maps/workshop_surface.png\" sprite=\"Maps/workshop_surface.xml\" picture=\"workshop_surface\"/>"
    "<plane w=\"8\" h=\"6\"/>"
    "<stats mouse_speed=\"-3.0\" move_speed=\"25.0\" tile_size=\"48\" min_z=\"-6\" max_z=\"11\"/>"
    "<file path=\"Maps\" name=\"workshop\"/>"
    "<main_set image=\"workshop_tiles.png\" set=\"workshop_tiles.tsx\"/>"
    "<object_set set=\"basic_objects.tsx\"/>"
    "<template_set set=\"template_tiles.tsx\"/>"
    "<transparent_set set=\"transparent_tiles.tsx\"/>"
    "<sets><set name=\"town_tiles.tsx\"/></sets>"
    "</block_editor>";

// Reads the text as the settings file "block_editor.xml" into s and returns what was printed.
std::string read_settings(kxBlockEditorSettings& s, const std::string& text) {
    kxXmlDocument doc;
    doc.read_text(text.c_str(), text.size());
    return kxtest::capture_stdout([&] {
        kxDataScope scope("block_editor.xml");
        s.load_xml(doc.get_root());
    });
}

TEST(BlockEditorSettings, SampleFileAndConstructorValues) {
    kxBlockEditorSettings fresh;
    EXPECT_EQ(fresh.plane_w, 4);
    EXPECT_EQ(fresh.plane_h, 2);
    EXPECT_EQ(fresh.tile_size, 48);
    EXPECT_EQ(fresh.min_z, -6);
    EXPECT_EQ(fresh.max_z, 11);
    EXPECT_FLOAT_EQ(fresh.move_speed, 25.0f);
    EXPECT_FLOAT_EQ(fresh.mouse_speed, -3.0f);
    EXPECT_EQ(fresh.set_count, 0);

    kxBlockEditorSettings s;
    EXPECT_EQ(read_settings(s, sample_settings), "");
    EXPECT_STREQ(s.surface_image.get_chars(), "Maps/workshop_surface.png");
    EXPECT_STREQ(s.surface_sprite.get_chars(), "Maps/workshop_surface.xml");
    EXPECT_STREQ(s.surface_picture.get_chars(), "workshop_surface");
    EXPECT_EQ(s.plane_w, 8);
    EXPECT_EQ(s.plane_h, 6);
    EXPECT_EQ(s.tile_size, 48);
    EXPECT_FLOAT_EQ(s.mouse_speed, -3.0f);
    EXPECT_FLOAT_EQ(s.move_speed, 25.0f);
    EXPECT_STREQ(s.folder.get_chars(), "Maps/workshop");
    EXPECT_STREQ(s.main_image.get_chars(), "workshop_tiles.png");
    EXPECT_STREQ(s.main_set.get_chars(), "workshop_tiles.tsx");
    EXPECT_STREQ(s.object_set.get_chars(), "basic_objects.tsx");
    EXPECT_STREQ(s.template_set.get_chars(), "template_tiles.tsx");
    EXPECT_STREQ(s.transparent_set.get_chars(), "transparent_tiles.tsx");
    ASSERT_EQ(s.set_count, 1);
    EXPECT_STREQ(s.sets[0].get_chars(), "town_tiles.tsx");
}

TEST(BlockEditorSettings, MissingPartsAndBadSizes) {
    struct Case {
        const char* text;
        const char* printed;
        int plane_w, tile_size, min_z, max_z;
        const char* folder;
    };
    const Case cases[] = {
        // no surface, no z range: the picture stays off, the fade range is -6..11
        {"<r><plane w=\"3\" h=\"5\"/><stats tile_size=\"32\"/><file path=\"Maps\" name=\"house\"/><main_set/>"
         "<object_set/><template_set/><transparent_set/><sets/></r>",
         "", 3, 32, -6, 11, "Maps/house"},
        // a missing element names itself and its fields keep their values
        {"<r><file path=\"Maps\" name=\"house\"/><main_set/><object_set/><template_set/><transparent_set/>"
         "<sets/></r>",
         "Block editor settings lack the element plane\nBlock editor settings lack the element stats\n", 4, 48,
         -6, 11, "Maps/house"},
        // sizes of 0 would divide every cursor conversion
        {"<r><plane w=\"0\" h=\"6\"/><stats tile_size=\"0\" min_z=\"-2\" max_z=\"3\"/><file/><main_set/><object_set/>"
         "<template_set/><transparent_set/><sets/></r>",
         "ERROR block_editor.xml: plane w 0 lies outside 1 to 256, 4 used\n"
         "ERROR block_editor.xml: stats tile_size 0 lies outside 1 to 4096, 48 used\n",
         4, 48, -2, 3, "/"},
        // text that is no whole number is named as written
        {"<r><plane w=\"abc\" h=\"6\"/><stats tile_size=\"12x\"/><file/><main_set/><object_set/><template_set/>"
         "<transparent_set/><sets/></r>",
         "ERROR block_editor.xml: plane w \"abc\" is not a whole number, 4 used\n"
         "ERROR block_editor.xml: stats tile_size \"12x\" is not a whole number, 48 used\n",
         4, 48, -6, 11, "/"},
        // the game's own range of tile sizes; the plane is then checked at the size used
        {"<r><plane w=\"8\" h=\"6\"/><stats tile_size=\"2147483647\"/><file/><main_set/><object_set/>"
         "<template_set/><transparent_set/><sets/></r>",
         "ERROR block_editor.xml: stats tile_size 2147483647 lies outside 1 to 4096, 48 used\n", 8, 48, -6, 11, "/"},
        {"<r><plane w=\"8\" h=\"6\"/><stats tile_size=\"4096\" min_z=\"-243\" max_z=\"243\"/><file/><main_set/>"
         "<object_set/><template_set/><transparent_set/><sets/></r>",
         "", 8, 4096, -243, 243, "/"},
        // the fade range times the tile size stays a fixed-point length
        {"<r><plane w=\"8\" h=\"6\"/><stats tile_size=\"4096\" min_z=\"-244\" max_z=\"244\"/><file/><main_set/>"
         "<object_set/><template_set/><transparent_set/><sets/></r>",
         "ERROR block_editor.xml: stats min_z -244 lies outside -243 to 243, -6 used\n"
         "ERROR block_editor.xml: stats max_z 244 lies outside -243 to 243, 11 used\n",
         8, 4096, -6, 11, "/"},
        {"<r><plane w=\"8\" h=\"6\"/><stats tile_size=\"48\" min_z=\"2147483647\" max_z=\"-2147483648\"/><file/>"
         "<main_set/><object_set/><template_set/><transparent_set/><sets/></r>",
         "ERROR block_editor.xml: stats min_z 2147483647 lies outside -20832 to 20832, -6 used\n"
         "ERROR block_editor.xml: stats max_z -2147483648 lies outside -20832 to 20832, 11 used\n",
         8, 48, -6, 11, "/"},
        // a fade range upside down takes the default range, named as written
        {"<r><plane w=\"8\" h=\"6\"/><stats tile_size=\"48\" min_z=\"10\" max_z=\"-5\"/><file/><main_set/>"
         "<object_set/><template_set/><transparent_set/><sets/></r>",
         "ERROR block_editor.xml: stats min_z 10 lies above max_z -5, -6 and 11 used\n", 8, 48, -6, 11, "/"},
        {"<r><plane w=\"8\" h=\"6\"/><stats tile_size=\"48\" min_z=\" 012\" max_z=\"abc\"/><file/><main_set/>"
         "<object_set/><template_set/><transparent_set/><sets/></r>",
         "ERROR block_editor.xml: stats max_z \"abc\" is not a whole number, 11 used\n"
         "ERROR block_editor.xml: stats min_z  012 lies above max_z 11 (the default), -6 and 11 used\n",
         8, 48, -6, 11, "/"},
        // an empty range shows every level at full brightness
        {"<r><plane w=\"8\" h=\"6\"/><stats tile_size=\"48\" min_z=\"3\" max_z=\"3\"/><file/><main_set/>"
         "<object_set/><template_set/><transparent_set/><sets/></r>",
         "", 8, 48, 3, 3, "/"},
        {"<r/>",
         "Block editor settings lack the element plane\nBlock editor settings lack the element stats\n"
         "Block editor settings lack the element file\nBlock editor settings lack the element main_set\n"
         "Block editor settings lack the element object_set\n"
         "Block editor settings lack the element template_set\n"
         "Block editor settings lack the element transparent_set\nBlock editor settings lack the element sets\n",
         4, 48, -6, 11, "/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        kxBlockEditorSettings s;
        EXPECT_EQ(read_settings(s, c.text), c.printed);
        EXPECT_EQ(s.plane_w, c.plane_w);
        EXPECT_EQ(s.tile_size, c.tile_size);
        EXPECT_EQ(s.min_z, c.min_z);
        EXPECT_EQ(s.max_z, c.max_z);
        EXPECT_STREQ(s.folder.get_chars(), c.folder);
        EXPECT_TRUE(s.surface_image.is_empty());
    }
}

// A fade range upside down takes the default range with one line that quotes only what the file
// says: a value it did not give (absent, or replaced by its own line) is named as the default.
TEST(BlockEditorSettings, UpsideDownFadeRangeNamesOnlyWhatTheFileSays) {
    const struct {
        const char *min_z, *max_z;  // null: absent
        std::vector<std::string> lines;
        int used_min, used_max;
    } cases[] = {
        {"10", "-5", {"stats min_z 10 lies above max_z -5, -6 and 11 used"}, -6, 11},
        {"-6", "-7", {"stats min_z -6 lies above max_z -7, -6 and 11 used"}, -6, 11},
        {"abc", "-10",
         {"stats min_z \"abc\" is not a whole number, -6 used",
          "stats min_z -6 (the default) lies above max_z -10, -6 and 11 used"},
         -6, 11},
        {"99999", "-10",
         {"stats min_z 99999 lies outside -20832 to 20832, -6 used",
          "stats min_z -6 (the default) lies above max_z -10, -6 and 11 used"},
         -6, 11},
        {nullptr, "-10", {"stats min_z -6 (the default) lies above max_z -10, -6 and 11 used"}, -6, 11},
        {"20", nullptr, {"stats min_z 20 lies above max_z 11 (the default), -6 and 11 used"}, -6, 11},
        {"20", "12.5",
         {"stats max_z \"12.5\" is not a whole number, 11 used",
          "stats min_z 20 lies above max_z 11 (the default), -6 and 11 used"},
         -6, 11},
        // the defaults taken in their place make a range the right way up: their own lines say all
        {"abc", "xyz",
         {"stats min_z \"abc\" is not a whole number, -6 used", "stats max_z \"xyz\" is not a whole number, 11 used"},
         -6, 11},
        {"abc", "0", {"stats min_z \"abc\" is not a whole number, -6 used"}, -6, 0},
        {"-7", "xyz", {"stats max_z \"xyz\" is not a whole number, 11 used"}, -7, 11},
        {"3", "3", {}, 3, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.min_z ? c.min_z : "(absent)") + " .. " + (c.max_z ? c.max_z : "(absent)"));
        std::string stats = "<stats tile_size=\"48\"";
        if (c.min_z) stats += std::string(" min_z=\"") + c.min_z + "\"";
        if (c.max_z) stats += std::string(" max_z=\"") + c.max_z + "\"";
        kxBlockEditorSettings s;
        std::string expected;
        for (const std::string& line : c.lines) expected += "ERROR block_editor.xml: " + line + "\n";
        EXPECT_EQ(read_settings(s, "<r><plane w=\"8\" h=\"6\"/>" + stats +
                                       "/><file/><main_set/><object_set/><template_set/><transparent_set/><sets/></r>"),
                  expected);
        EXPECT_EQ(s.min_z, c.used_min);
        EXPECT_EQ(s.max_z, c.used_max);
    }
}

// A plane is laid block by block: a side the block container cannot hold, or a plane of more
// blocks than it holds in all, is refused with one line (not a line for every cell) naming the
// text as written; the largest that fits is laid whole without a line.
TEST(BlockEditorSettings, PlaneLargerThanTheBlocksHoldIsRefused) {
    const struct {
        const char *w, *h;
        const char* printed;
        int used_w, used_h;
    } cases[] = {
        {"256", "63", "", 256, 63},
        {"63", "256", "", 63, 256},
        {"257", "1", "ERROR block_editor.xml: plane w 257 lies outside 1 to 256, 4 used\n", 4, 1},
        {"1", "257", "ERROR block_editor.xml: plane h 257 lies outside 1 to 256, 2 used\n", 1, 2},
        {"2147483647", "6", "ERROR block_editor.xml: plane w 2147483647 lies outside 1 to 256, 4 used\n", 4, 6},
        {"100000", "100000",
         "ERROR block_editor.xml: plane w 100000 lies outside 1 to 256, 4 used\n"
         "ERROR block_editor.xml: plane h 100000 lies outside 1 to 256, 2 used\n",
         4, 2},
        {"64", "256", "ERROR block_editor.xml: plane 64 x 256 is more than the blocks can hold (at most 16192), 4 x 2 used\n",
         4, 2},
        {"0128", " 127", "ERROR block_editor.xml: plane 0128 x  127 is more than the blocks can hold (at most 16192), 4 x 2 used\n",
         4, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.w) + " x " + c.h);
        kxBlockEditorSettings s;
        const std::string printed =
            read_settings(s, std::string("<r><plane w=\"") + c.w + "\" h=\"" + c.h +
                                 "\"/><stats tile_size=\"48\"/><file/><main_set/><object_set/><template_set/><transparent_set/><sets/></r>");
        EXPECT_EQ(printed, c.printed);
        EXPECT_EQ(s.plane_w, c.used_w);
        EXPECT_EQ(s.plane_h, c.used_h);
        kxCollisionBlockBases bases;
        bases.create_bases(48);
        std::unique_ptr<kxCollisionBlockContainer> blocks(new kxCollisionBlockContainer());
        blocks->set_shapes(&bases);
        blocks->set_tile_size(48);
        EXPECT_EQ(kxtest::capture_stdout([&] { blocks->create_floor(kxPair(s.plane_w, s.plane_h)); }), "");
        EXPECT_EQ(blocks->get_block_count(), c.used_w * c.used_h);
    }
}

TEST(BlockEditorSettings, KeepsTheFirstEightSets) {
    std::string text = "<r><plane w=\"1\" h=\"1\"/><stats tile_size=\"8\"/><file/><main_set/><object_set/>"
                       "<template_set/><transparent_set/><sets>";
    for (int i = 0; i < 10; ++i) text += "<set name=\"s" + std::to_string(i) + ".tsx\"/>";
    text += "</sets></r>";
    kxBlockEditorSettings s;
    read_settings(s, text);
    ASSERT_EQ(s.set_count, 8);
    EXPECT_STREQ(s.sets[7].get_chars(), "s7.tsx");
    read_settings(s, text);  // a second read starts the list again
    EXPECT_EQ(s.set_count, 8);
}

class BlockEditorFilesTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(temp.path().empty());
        settings.path = "Maps";
        settings.name = "house";
        settings.folder = "Maps/house";
        bases.create_bases(48);
        blocks.reset(new kxCollisionBlockContainer());
        blocks->set_shapes(&bases);
        blocks->set_tile_size(48);
        blocks->create_floor(kxPair(3, 2));
        engine.reset(new kxEngineSDL());
        engine->init_headless();
    }
    void TearDown() override {
        engine->release_images();
        engine.reset();
        blocks.reset();
    }
    std::string root(const std::string& relative) const { return temp.file(relative); }

    kxtest::TempDataRoot temp;
    kxBlockEditorSettings settings;
    kxCollisionBlockBases bases;
    std::unique_ptr<kxCollisionBlockContainer> blocks;
    std::unique_ptr<kxEngineSDL> engine;

    // A w x h image of 48-pixel tiles, each its own colour.
    void write_tiles_png(const std::string& relative, int w, int h) const {
        kxImageSDL image;
        image.create(w, h, 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const unsigned char p[4] = {static_cast<unsigned char>(40 * (x / 48)),
                                            static_cast<unsigned char>(90 * (y / 48)), 200, 255};
                image.set_pixel(p, x, y);
            }
        std::filesystem::create_directories(std::filesystem::path(root(relative)).parent_path());
        ASSERT_EQ(image.save_png(root(relative).c_str()), 0);
    }
    void use_tilesets() {
        settings.main_image = "house_tiles.png";
        settings.main_set = "house_tiles.tsx";
        settings.object_set = "basic_objects.tsx";
        settings.template_set = "template_tiles.tsx";
        settings.transparent_set = "house_tiles.tsx";
    }
};

TEST_F(BlockEditorFilesTest, RoomPathsLieUnderTheDataRoot) {
    kxString out;
    ASSERT_TRUE(settings.get_blocks_path(out));
    EXPECT_EQ(std::string(out.get_chars()), root("Maps/house/house_blocks.xml"));
    ASSERT_TRUE(settings.get_map_path(out));
    EXPECT_EQ(std::string(out.get_chars()), root("Maps/house/house.tmx"));
    ASSERT_TRUE(settings.get_scripts_path(out));
    EXPECT_EQ(std::string(out.get_chars()), root("Maps/house/house_scripts.hpp"));
    // without a path the room lies right under the root ("/" + name would be absolute)
    settings.path = "";
    settings.folder = "/house";
    ASSERT_TRUE(settings.get_blocks_path(out));
    EXPECT_EQ(std::string(out.get_chars()), root("house/house_blocks.xml"));
    ASSERT_TRUE(settings.get_folder_path(out));
    EXPECT_EQ(std::string(out.get_chars()), root("house"));
}

TEST_F(BlockEditorFilesTest, RoomNamesLeavingTheRootAreRefused) {
    const char* const rooms[][2] = {{"Maps", "../x"}, {"Maps", "/abs"}, {"Maps", "C:x"},
                                    {"Maps/../..", "house"}, {"/tmp", "house"}, {"Maps", ""}};
    for (const auto& room : rooms) {
        SCOPED_TRACE(std::string(room[0]) + " | " + room[1]);
        settings.path = room[0];
        settings.name = room[1];
        settings.folder = settings.path + "/" + settings.name;
        kxString out;
        std::string printed = kxtest::capture_stdout([&] {
            EXPECT_FALSE(settings.get_blocks_path(out));
            EXPECT_FALSE(kxBlockEditorFiles::save_blocks(settings, *blocks));
        });
        EXPECT_TRUE(out.is_empty());
        EXPECT_NE(printed.find(room[1][0] ? "Refused room path outside the data root: " : "no room name"),
                  std::string::npos);
        EXPECT_EQ(printed.find("saved blocks xml!"), std::string::npos);
    }
    EXPECT_FALSE(std::filesystem::exists(root("Maps")));
}

TEST_F(BlockEditorFilesTest, SaveCreatesTheRoomAndKeepsAnEditedScript) {
    std::string printed =
        kxtest::capture_stdout([&] { EXPECT_TRUE(kxBlockEditorFiles::save_blocks(settings, *blocks)); });
    EXPECT_EQ(printed, "saved blocks xml!\n");
    EXPECT_EQ(kxtest::read_file(root("Maps/house/house_scripts.hpp")),
              "script(\"enter_script\", 0){\nint portal_id = get_portal();\ndo_fade_in(60);\n};\n");

    // the saved blocks load back into a fresh container
    kxXmlDocument doc;
    ASSERT_TRUE(kxBlockEditorFiles::read_blocks_file(settings, doc));
    std::unique_ptr<kxCollisionBlockContainer> loaded(new kxCollisionBlockContainer());
    loaded->set_shapes(&bases);
    loaded->set_tile_size(48);
    loaded->load_xml(doc.get_root());
    EXPECT_EQ(loaded->get_block_types(kxIntVector3(2, 1, 0)).x, 0);
    EXPECT_EQ(loaded->get_block_types(kxIntVector3(3, 1, 0)).x, -1);

    ASSERT_TRUE(kxtest::write_file(root("Maps/house/house_scripts.hpp"), "// mine\n"));
    kxtest::capture_stdout([&] { EXPECT_TRUE(kxBlockEditorFiles::save_blocks(settings, *blocks)); });
    EXPECT_EQ(kxtest::read_file(root("Maps/house/house_scripts.hpp")), "// mine\n");
}

TEST_F(BlockEditorFilesTest, FailedWritesSayNoSuccess) {
    kxXmlDocument doc;
    std::string printed = kxtest::capture_stdout([&] { EXPECT_FALSE(kxBlockEditorFiles::read_blocks_file(settings, doc)); });
    EXPECT_NE(printed.find("Can't load file: " + root("Maps/house/house_blocks.xml") + "\n"), std::string::npos);

    // the blocks file's place is taken by a folder: the write fails and names the path
    std::filesystem::create_directories(root("Maps/house/house_blocks.xml"));
    printed = kxtest::capture_stdout([&] { EXPECT_FALSE(kxBlockEditorFiles::save_blocks(settings, *blocks)); });
    EXPECT_EQ(printed, "Error can't write xml " + root("Maps/house/house_blocks.xml") + " to file.\n");

    // the room folder's place is taken by a file
    settings.name = "shed";
    settings.folder = "Maps/shed";
    ASSERT_TRUE(kxtest::write_file(root("Maps/shed"), "x"));
    printed = kxtest::capture_stdout([&] { EXPECT_FALSE(kxBlockEditorFiles::save_blocks(settings, *blocks)); });
    EXPECT_EQ(printed, "Can't create folder: " + root("Maps/shed") + "\n");

    // the script's place is taken by a folder: no script exists, so the template write is tried
    // and fails; the blocks were written, so their line stays and comes first
    settings.name = "barn";
    settings.folder = "Maps/barn";
    const std::string script = root("Maps/barn/barn_scripts.hpp");
    std::filesystem::create_directories(script);
    printed = kxtest::capture_stdout([&] { EXPECT_TRUE(kxBlockEditorFiles::save_blocks(settings, *blocks)); });
    EXPECT_EQ(printed, "saved blocks xml!\nCan't write script file: " + script + "\n");
    EXPECT_TRUE(std::filesystem::is_regular_file(root("Maps/barn/barn_blocks.xml")));
    EXPECT_TRUE(std::filesystem::is_directory(script));
    EXPECT_FALSE(std::filesystem::exists(script + ".tmp"));
}

// Temporary blocks files left by saves that did not finish are kept aside, each under a name of
// its own, before Shift+B writes the blocks; when no name is left the blocks are not written.
TEST_F(BlockEditorFilesTest, LeftoverTemporaryBlocksAreKeptAside) {
    std::filesystem::create_directories(root("Maps/house"));
    const std::string path = root("Maps/house/house_blocks.xml");
    const std::string kept_line = "Kept " + path + ".tmp, left by a save that did not finish, as ";
    for (const char* kept : {".unsaved", ".unsaved2"}) {
        SCOPED_TRACE(kept);
        ASSERT_TRUE(kxtest::write_file(path + ".tmp", std::string("blocks ") + kept));
        const std::string printed =
            kxtest::capture_stdout([&] { EXPECT_TRUE(kxBlockEditorFiles::save_blocks(settings, *blocks)); });
        EXPECT_EQ(printed, kept_line + path + kept + "\nsaved blocks xml!\n");
        EXPECT_EQ(kxtest::read_file(path + kept), std::string("blocks ") + kept);
        EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    }
    for (int n = 3; n <= 99; ++n) ASSERT_TRUE(kxtest::write_file(path + ".unsaved" + std::to_string(n), ""));
    ASSERT_TRUE(kxtest::write_file(path + ".tmp", "the newest"));
    const std::string saved = kxtest::read_file(path);
    const std::string printed =
        kxtest::capture_stdout([&] { EXPECT_FALSE(kxBlockEditorFiles::save_blocks(settings, *blocks)); });
    EXPECT_EQ(printed, "Can't keep " + path + ".tmp, left by a save that did not finish: " + path + " is left as it was\n");
    EXPECT_EQ(kxtest::read_file(path + ".tmp"), "the newest");
    EXPECT_EQ(kxtest::read_file(path), saved);
}

// Shift+X, Shift+T and then Shift+S twice: each success line only after its write.
TEST_F(BlockEditorFilesTest, TilesetsTemplateTilesAndMap) {
    use_tilesets();
    write_tiles_png("Maps/house_tiles.png", 192, 96);
    ASSERT_TRUE(kxtest::write_file(root("Maps/basic_objects.tsx"), "<tileset name=\"mine\"/>"));

    // small template tiles: their count, not their size, is what the map writer reads
    settings.tile_size = 8;
    std::string printed =
        kxtest::capture_stdout([&] { EXPECT_TRUE(kxBlockEditorFiles::build_template_tiles(settings, bases)); });
    settings.tile_size = 48;
    EXPECT_NE(printed.find("Built template tiles with tile size: 8.\n"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(root("Maps/template_tiles.png")));
    EXPECT_TRUE(std::filesystem::exists(root("Maps/template_tiles.tsx")));

    kxtest::capture_stdout([&] { EXPECT_TRUE(kxBlockEditorFiles::write_tilesets(settings)); });
    EXPECT_TRUE(std::filesystem::exists(root("Maps/house_tiles.tsx")));
    EXPECT_EQ(kxtest::read_file(root("Maps/basic_objects.tsx")), "<tileset name=\"mine\"/>");

    printed = kxtest::capture_stdout([&] { EXPECT_TRUE(kxBlockEditorFiles::save_map(settings, *blocks, bases)); });
    EXPECT_NE(printed.find("created tiled xml!\n"), std::string::npos) << printed;
    EXPECT_NE(printed.find("saved blocks xml!\n"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(root("Maps/house/house.tmx")));

    blocks->add_block(kxIntVector3(0, 0, -1), 0);
    printed = kxtest::capture_stdout([&] { EXPECT_TRUE(kxBlockEditorFiles::save_map(settings, *blocks, bases)); });
    EXPECT_NE(printed.find("rewrote tiled xml!\n"), std::string::npos) << printed;
    EXPECT_EQ(printed.find("created tiled xml!"), std::string::npos);

    // the game reads the map and the tilesets the editor wrote without a line: each tileset's
    // image lies where its source says
    kxTiledMap map;
    EXPECT_EQ(kxtest::capture_stdout([&] { map.load(root("Maps/house/house.tmx").c_str()); }), "");
    EXPECT_NE(map.get_tileset("template_tiles"), nullptr);
    EXPECT_NE(map.get_tileset("house_tiles"), nullptr);
}

// A first Shift+S on a room without its template tiles or its own tileset: the line that says
// which tileset could not be read names the key that builds it, and nothing is written.
TEST_F(BlockEditorFilesTest, MissingTilesetsNameTheKeyThatBuildsThem) {
    use_tilesets();
    settings.transparent_set = "transparent_tiles.tsx";
    std::filesystem::create_directories(root("Maps"));
    ASSERT_TRUE(kxtest::write_file(root("Maps/transparent_tiles.tsx"), "<tileset name=\"t\" tilecount=\"6\"/>"));
    const struct {
        const char* present;  // written before the save, as a tileset of 2304 tiles
        const char* missing;
        const char* key;
    } cases[] = {{nullptr, "template_tiles.tsx", "Shift+X builds the template tiles"},
                 {"template_tiles.tsx", "house_tiles.tsx", "Shift+T builds the room's tilesets"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.missing);
        if (c.present) {
            ASSERT_TRUE(kxtest::write_file(root(std::string("Maps/") + c.present),
                                           "<tileset name=\"s\" tilecount=\"2304\"/>"));
        }
        const std::string printed =
            kxtest::capture_stdout([&] { EXPECT_FALSE(kxBlockEditorFiles::save_map(settings, *blocks, bases)); });
        EXPECT_EQ(printed, "Error kxTiledMapWriter: can't read tileset " + root(std::string("Maps/house/../") + c.missing) +
                               " for its tile count (" + c.key + ")\n");
        // nothing at all: not even the room's folder
        EXPECT_FALSE(std::filesystem::exists(root("Maps/house")));
    }
}

// Shift+X says its work is done only once the tileset and its tiles are written, and not at
// all when they could not be.
TEST_F(BlockEditorFilesTest, TemplateTilesSayTheyAreBuiltWhenTheWorkIsDone) {
    settings.tile_size = 8;
    // tiles of an earlier run are there to be cleared: the tileset's writer says so first
    std::filesystem::create_directories(root("Maps/template_tiles"));
    const std::string built = "Built template tiles with tile size: 8.\n";
    std::string printed =
        kxtest::capture_stdout([&] { EXPECT_TRUE(kxBlockEditorFiles::build_template_tiles(settings, bases)); });
    ASSERT_GE(printed.size(), built.size());
    EXPECT_EQ(printed.substr(printed.size() - built.size()), built) << printed;

    std::filesystem::remove(root("Maps/template_tiles.tsx"));
    std::filesystem::create_directories(root("Maps/template_tiles.tsx"));
    printed = kxtest::capture_stdout([&] { EXPECT_FALSE(kxBlockEditorFiles::build_template_tiles(settings, bases)); });
    EXPECT_EQ(printed.find("Built template tiles"), std::string::npos) << printed;
}

// An engine whose images have run out, that notes what standard output still held back when
// the first image was asked for.
class ImagelessEngine : public kxEngineSDL {
public:
    kxImage* new_image() override {
        if (pending < 0) pending = static_cast<long>(__fpending(stdout));
        return nullptr;
    }
    long pending = -1;
};

// Shift+X takes tens of seconds: its first line is out before any work starts, not held in
// the output's buffer until the end.
TEST_F(BlockEditorFilesTest, TemplateTilesSayTheyStartBeforeTheWork) {
    engine->release_images();
    engine.reset(new ImagelessEngine());
    engine->init_headless();
    ImagelessEngine& imageless = static_cast<ImagelessEngine&>(*engine);
    const std::string printed =
        kxtest::capture_stdout([&] { EXPECT_FALSE(kxBlockEditorFiles::build_template_tiles(settings, bases)); });
    EXPECT_EQ(printed, "Building template tiles with tile size: 48...\nCan't write template tiles with tile size: 48\n");
    EXPECT_EQ(imageless.pending, 0);
}

TEST_F(BlockEditorFilesTest, MapWithoutItsTemplateSetIsNotReportedWritten) {
    use_tilesets();
    write_tiles_png("Maps/house_tiles.png", 192, 96);
    kxtest::capture_stdout([&] { kxBlockEditorFiles::write_tilesets(settings); });
    EXPECT_NE(kxtest::read_file(root("Maps/basic_objects.tsx")).find("basic_objects"), std::string::npos);
    std::string printed =
        kxtest::capture_stdout([&] { EXPECT_FALSE(kxBlockEditorFiles::save_map(settings, *blocks, bases)); });
    EXPECT_NE(printed.find("template_tiles.tsx"), std::string::npos) << printed;
    EXPECT_EQ(printed.find("created tiled xml!"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(root("Maps/house/house.tmx")));
}

// Cell edits on a 64 x 4 floor, without models: the tools skip the chunk marks then.
class BlockEditToolsTest : public testing::Test {
protected:
    void SetUp() override {
        bases.create_bases(48);
        blocks.reset(new kxCollisionBlockContainer());
        blocks->set_shapes(&bases);
        blocks->set_tile_size(48);
        blocks->create_floor(kxPair(64, 4));
        tools.attach(blocks.get(), nullptr, nullptr);
    }
    kxPair pair_at(int x, int y, int z) const { return blocks->get_block_types(kxIntVector3(x, y, z)); }

    kxCollisionBlockBases bases;
    std::unique_ptr<kxCollisionBlockContainer> blocks;
    kxBlockEditTools tools;
};

TEST_F(BlockEditToolsTest, EachRealChangeIsOneRecord) {
    for (int x = 0; x < 10; ++x) tools.place_block(kxIntVector3(x, 1, -1), 0, true);
    for (int i = 0; i < 5; ++i) tools.place_block(kxIntVector3(3, 1, -1), 0, true);  // held still
    EXPECT_EQ(tools.get_undo_history().get_count(), 10);
    tools.delete_block(kxIntVector3(20, 1, -1), 0, true);  // nothing there
    EXPECT_EQ(tools.get_undo_history().get_count(), 10);
    tools.place_block(kxIntVector3(20, 1, -1), 5, false);
    EXPECT_EQ(tools.get_undo_history().get_count(), 10);
    EXPECT_EQ(pair_at(20, 1, -1).x, 5);
}

TEST_F(BlockEditToolsTest, MergedPairIsRecordedAndUndoneAndRedone) {
    const kxIntVector3 cell(2, 2, -1);
    tools.place_block(cell, 7, false);
    tools.place_block(cell, 6, true);
    const kxPair merged = pair_at(2, 2, -1);
    ASSERT_EQ(tools.get_undo_history().get_count(), 1);
    const kxBlockEditRecord r = tools.get_undo_history().newest();
    EXPECT_EQ(r.before_first, 7);
    EXPECT_EQ(r.before_second, -1);
    EXPECT_EQ(r.after_first, merged.x);
    EXPECT_EQ(r.after_second, merged.y);

    tools.undo();
    EXPECT_EQ(pair_at(2, 2, -1), kxPair(7, -1));
    EXPECT_EQ(tools.get_redo_history().get_count(), 1);
    tools.redo();
    EXPECT_EQ(pair_at(2, 2, -1), merged);

    // a new change after an undo clears the redo history
    tools.undo();
    tools.place_block(kxIntVector3(5, 0, -1), 1, true);
    EXPECT_TRUE(tools.get_redo_history().is_empty());
    tools.redo();
    EXPECT_EQ(pair_at(2, 2, -1), kxPair(7, -1));
}

TEST_F(BlockEditToolsTest, FullHistoryDropsOldestPlacementButRefusesDeletion) {
    for (int i = 0; i < 513; ++i) tools.place_block(kxIntVector3(i % 64, i / 64 % 4, -1 - i / 256), 0, true);
    EXPECT_EQ(tools.get_undo_history().get_count(), 512);
    // a removal with a full history is done, unrecorded
    tools.delete_block(kxIntVector3(63, 3, -2), 0, true);
    EXPECT_EQ(pair_at(63, 3, -2).x, -1);
    EXPECT_EQ(tools.get_undo_history().get_count(), 512);

    for (int i = 0; i < 600; ++i) tools.undo();
    EXPECT_EQ(tools.get_redo_history().get_count(), 512);
    EXPECT_EQ(pair_at(0, 0, -1).x, 0);  // the first placement is no longer undoable
    EXPECT_EQ(pair_at(1, 0, -1).x, -1);
    EXPECT_EQ(pair_at(0, 0, -3).x, -1);
}

TEST_F(BlockEditToolsTest, UndoInTheSelectedCellEndsTheSelection) {
    const kxIntVector3 cell(4, 1, -1);
    tools.place_block(cell, 0, true);
    tools.selected_block = blocks->find_block(cell);
    ASSERT_NE(tools.selected_block, nullptr);
    tools.selected_block->highlighted = true;
    tools.mode = kxBlockEditTools::mode_selected;
    tools.mode_frames = 5;
    kxCollisionBlock* selected = tools.selected_block;

    tools.undo();
    EXPECT_EQ(tools.selected_block, nullptr);
    EXPECT_FALSE(selected->highlighted);
    EXPECT_EQ(tools.mode, kxBlockEditTools::mode_idle);
    EXPECT_EQ(tools.mode_frames, 0);
    EXPECT_EQ(pair_at(4, 1, -1).x, -1);

    tools.clear_history();
    EXPECT_TRUE(tools.get_undo_history().is_empty());
    EXPECT_TRUE(tools.get_redo_history().is_empty());
}

TEST(BlockEditKeys, KindKeysScanUpwardFromZero) {
    struct Case {
        int sdl_key;
        bool thin;
        int kind;
    };
    const Case cases[] = {{SDLK_0, false, 0}, {SDLK_6, false, 6}, {SDLK_9, false, 9}, {SDLK_MINUS, false, 10},
                          {SDLK_PLUS, false, 11}, {SDLK_KP_0, false, 12}, {SDLK_0, true, 10}, {SDLK_6, true, 11},
                          {SDLK_7, true, 12}, {SDLK_3, true, 3}, {SDLK_KP_1, false, -1}, {SDLK_a, false, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sdl_key);
        kxKeyboardSDL keyboard;
        keyboard.key_down(c.sdl_key);
        EXPECT_EQ(kxBlockEditTools::get_pressed_kind(keyboard, 13, c.thin), c.kind);
    }
    // with fewer shapes "plus" lies outside the scan and chooses the eraser
    kxKeyboardSDL keyboard;
    keyboard.key_down(SDLK_PLUS);
    EXPECT_EQ(kxBlockEditTools::get_pressed_kind(keyboard, 8, false), 99);
}

TEST(BlockEditCursor, CellsFloorTowardMinusInfinityAndParallelRaysGiveNone) {
    kxCamera3d camera;
    camera.set_projection(25.0f, 25000.0f, 3.14159265f / 2.0f, 1.0f, true);
    camera.set_up_vector(kxVector3(0.0f, 0.0f, -1.0f));
    struct Case {
        kxVector3 target;
        int height;
        kxIntVector3 cell;
    };
    const Case cases[] = {{kxVector3(264.0f, 264.0f, 24.0f), 0, kxIntVector3(5, 5, 0)},
                          {kxVector3(-10.0f, -10.0f, 24.0f), 0, kxIntVector3(-1, -1, 0)},
                          {kxVector3(100.0f, 50.0f, -72.0f), -2, kxIntVector3(2, 1, -2)}};
    for (const Case& c : cases) {
        camera.set_position(kxVector3(1000.0f, 300.0f, -1000.0f));
        camera.look_at(c.target);
        kxIntVector3 cell;
        ASSERT_TRUE(kxBlockEditTools::get_cursor_cell(camera, 0.5f, 0.5f, c.height, 48, cell));
        EXPECT_EQ(cell.x, c.cell.x);
        EXPECT_EQ(cell.y, c.cell.y);
        EXPECT_EQ(cell.z, c.cell.z);
    }
    // the column of the cell under the screen centre: its level 0 projects there
    camera.look_at(kxVector3(264.0f, 264.0f, 24.0f));
    const kxIntVector3 locked = kxBlockEditTools::get_locked_z_cell(camera, 0.5f, kxIntVector3(5, 5, 7), 48);
    EXPECT_EQ(locked.x, 5);
    EXPECT_EQ(locked.y, 5);
    EXPECT_EQ(locked.z, 0);

    camera.set_position(kxVector3(0.0f, 0.0f, 24.0f));
    camera.look_at(kxVector3(1000.0f, 0.0f, 24.0f));
    kxIntVector3 cell(3, 3, 3);
    EXPECT_FALSE(kxBlockEditTools::get_cursor_cell(camera, 0.5f, 0.5f, 0, 48, cell));
    EXPECT_EQ(cell.x, 3);
}

// A camera straight above the locked column (unturned, looking along -z) projects all 41 levels
// to the same screen height, so every level is equally near the mouse: the lowest wins. When
// no level comes within 100000 (or the distance is not a number) the result is level 0.
TEST(BlockEditCursor, LockedColumnTieGoesToTheLowestLevel) {
    kxCamera3d camera;
    camera.set_projection(25.0f, 25000.0f, 3.14159265f / 2.0f, 1.0f, true);
    camera.set_position(kxVector3(5.5f * 48.0f, 2.5f * 48.0f, 2000.0f));
    const kxIntVector3 lock(5, 2, 7);
    ASSERT_EQ(camera.project_to_screen(kxVector3(264.0f, 120.0f, -19.5f * 48.0f)).y,
              camera.project_to_screen(kxVector3(264.0f, 120.0f, 20.5f * 48.0f)).y);
    const struct {
        float sy;
        int z;
    } cases[] = {{0.3f, -20}, {0.5f, -20}, {0.9f, -20}, {200000.0f, 0}, {std::nanf(""), 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sy);
        const kxIntVector3 cell = kxBlockEditTools::get_locked_z_cell(camera, c.sy, lock, 48);
        EXPECT_EQ(cell.x, 5);
        EXPECT_EQ(cell.y, 2);
        EXPECT_EQ(cell.z, c.z);
    }
}

// The tool modes on an 8 x 6 floor seen from above at an angle, in a 1000 x 1000 window.
class BlockEditModesTest : public testing::Test {
protected:
    void SetUp() override {
        bases.create_bases(48);
        world.reset(new kxCollisionWorld());
        world->set_tile_size(48);
        world->container.set_shapes(&bases);
        world->container.create_floor(kxPair(8, 6));
        camera.set_projection(25.0f, 25000.0f, 3.14159265f / 2.0f, 1.0f, true);
        camera.set_up_vector(kxVector3(0.0f, 0.0f, -1.0f));
        camera.set_position(kxVector3(192.0f, 700.0f, -900.0f));
        camera.look_at(kxVector3(192.0f, 144.0f, 0.0f));
        tools.attach(&world->container, nullptr, &world->piece);
        view.keyboard = &keyboard;
        view.mouse = &mouse;
        view.camera = &camera;
        view.world = world.get();
        view.bases = &bases;
        view.window_w = 1000;
        view.window_h = 1000;
    }
    // Puts the mouse over the middle of a cell's top (z grows downward).
    void point_at(float x, float y, float z) {
        const kxVector2 s = camera.project_to_screen(kxVector3(x, y, z));
        mouse.set_position(static_cast<int>(s.x * 1000.0f), static_cast<int>(s.y * 1000.0f));
    }
    void point_at_cell(int x, int y, int z) { point_at((x + 0.5f) * 48.0f, (y + 0.5f) * 48.0f, (z + 0.5f) * 48.0f); }
    void frame() {
        tools.update(view);
        mouse.new_frame();
        keyboard.begin_frame();
    }
    kxPair pair_at(int x, int y, int z) const { return world->container.get_block_types(kxIntVector3(x, y, z)); }

    kxCollisionBlockBases bases;
    std::unique_ptr<kxCollisionWorld> world;
    kxCamera3d camera;
    kxKeyboardSDL keyboard;
    kxMouse mouse;
    kxBlockEditView view;
    kxBlockEditTools tools;
};

// The column walk picks what a full cast over every block picks: every shape on two levels,
// seen from cameras on each side (rays with falling and rising x, and one straight down).
TEST_F(BlockEditModesTest, PickingAgreesWithAFullCast) {
    for (int kind = 0; kind < 13; ++kind) {
        world->container.add_block(kxIntVector3(kind % 8, kind < 8 ? 1 : 3, -1), kind);
        world->container.add_block(kxIntVector3(kind % 8, 5, -1 - kind % 3), 0);
    }
    const kxVector3 eyes[] = {kxVector3(192.0f, 700.0f, -900.0f), kxVector3(-500.0f, -300.0f, -400.0f),
                              kxVector3(900.0f, 100.0f, -300.0f), kxVector3(190.0f, 140.0f, -1500.0f)};
    int hits = 0;
    for (const kxVector3& eye : eyes) {
        camera.set_position(eye);
        camera.look_at(kxVector3(192.0f, 144.0f, 0.0f));
        // the mouse over a grid of points around the room, half a level up
        for (float py = -24.0f; py <= 312.0f; py += 12.0f)
            for (float px = -24.0f; px <= 408.0f; px += 12.0f) {
                point_at(px, py, -24.0f);
                const int mx = mouse.get_position().x, my = mouse.get_position().y;
                const kxVector3 ray = camera.get_ray(mx / 1000.0f, my / 1000.0f);
                const kxVector3 to = eye + ray * 4000.0f;
                kxCollisionRay cast;
                cast.set_flags(COLLISION_FLAG_BLOCKS);
                cast.set_line(kxFixedVector3(kxFixed::from_float(eye.x), kxFixed::from_float(eye.y), kxFixed::from_float(eye.z)),
                              kxFixedVector3(kxFixed::from_float(to.x), kxFixed::from_float(to.y), kxFixed::from_float(to.z)));
                cast.cast(*world);
                const kxCollisionBlock* picked = kxBlockEditTools::pick_block(view);
                ASSERT_EQ(picked, cast.get_hit()) << eye.x << ", " << eye.y << " at " << mx << ", " << my;
                hits += picked != nullptr;
            }
    }
    EXPECT_GT(hits, 2500) << hits;
}

TEST_F(BlockEditModesTest, PaintingAcrossARowRecordsEachCellOnce) {
    tools.mode = kxBlockEditTools::mode_placing;
    tools.cursor_height = -1;
    point_at_cell(0, 1, -1);
    frame();  // set-up, button up: armed
    EXPECT_TRUE(world->piece.is_active());
    mouse.press(0);
    for (int x = 0; x < 8; ++x) {
        point_at_cell(x, 1, -1);
        frame();
    }
    for (int i = 0; i < 3; ++i) frame();  // held still
    EXPECT_EQ(tools.get_undo_history().get_count(), 8);
    for (int x = 0; x < 8; ++x) EXPECT_EQ(pair_at(x, 1, -1).x, 0) << x;

    // the x lock keeps the row while the mouse moves to another one
    mouse.release(0);
    keyboard.key_down(SDLK_x);
    frame();
    EXPECT_EQ(tools.lock_axis, 0);
    mouse.press(0);
    point_at_cell(2, 4, -1);
    frame();
    EXPECT_EQ(tools.get_undo_history().get_count(), 8);  // (2, 1) already holds a cube
    EXPECT_EQ(pair_at(2, 4, -1).x, -1);

    mouse.press(1);
    frame();
    EXPECT_EQ(tools.mode, kxBlockEditTools::mode_idle);
    EXPECT_FALSE(world->piece.is_active());
}

TEST_F(BlockEditModesTest, DoubleClickPicksUpAndTheHeldButtonWaits) {
    point_at(2.5f * 48.0f, 2.5f * 48.0f, 0.0f);  // the top of the floor cube at (2, 2, 0)
    keyboard.key_down(SDLK_3);
    mouse.press(0);
    frame();  // a kind key and a click in one idle frame end selected
    ASSERT_EQ(tools.mode, kxBlockEditTools::mode_selected);
    ASSERT_NE(tools.selected_block, nullptr);
    const kxIntVector3 picked = tools.selected_block->get_grid_position();
    EXPECT_EQ(picked.z, 0);
    mouse.release(0);
    keyboard.key_up(SDLK_3);
    frame();
    EXPECT_TRUE(tools.selected_block->highlighted);
    mouse.press(0);
    frame();  // second press on it within 19 updates
    EXPECT_EQ(tools.mode, kxBlockEditTools::mode_placing);
    EXPECT_EQ(tools.current_kind, 0);
    EXPECT_EQ(tools.cursor_height, 0);
    EXPECT_EQ(tools.selected_block, nullptr);
    for (int i = 0; i < 3; ++i) frame();  // still held: nothing painted
    EXPECT_TRUE(tools.get_undo_history().is_empty());
    // a kind key while placing sets the piece up again with the new kind
    keyboard.key_down(SDLK_5);
    frame();
    EXPECT_EQ(tools.current_kind, 5);
    EXPECT_EQ(tools.mode_frames, 0);
}

// The second press picks the block up on the selection's updates 1 to 19; on update 20 it
// starts the count again, and 19 updates after that it picks up.
TEST_F(BlockEditModesTest, SecondPressPicksUpWithinNineteenUpdates) {
    world->container.add_block(kxIntVector3(2, 2, -1), 5);
    point_at(2.5f * 48.0f, 2.5f * 48.0f, -48.0f);  // the top of the raised block
    mouse.press(0);
    frame();
    ASSERT_EQ(tools.mode, kxBlockEditTools::mode_selected);
    mouse.release(0);
    for (int update = 1; update < 20; ++update) frame();
    mouse.press(0);
    frame();  // update 20
    EXPECT_EQ(tools.mode, kxBlockEditTools::mode_selected);
    EXPECT_EQ(tools.mode_frames, 0);
    mouse.release(0);
    for (int update = 1; update < 19; ++update) frame();
    mouse.press(0);
    frame();  // update 19 of the new count
    EXPECT_EQ(tools.mode, kxBlockEditTools::mode_placing);
    EXPECT_EQ(tools.current_kind, 5);
    EXPECT_EQ(tools.cursor_height, -1);
}

TEST_F(BlockEditModesTest, SelectedBlockIsDeletedWithItsRecord) {
    point_at(2.5f * 48.0f, 2.5f * 48.0f, 0.0f);
    mouse.press(0);
    frame();
    ASSERT_NE(tools.selected_block, nullptr);
    const kxIntVector3 cell = tools.selected_block->get_grid_position();
    mouse.release(0);
    frame();
    keyboard.key_down(SDLK_DELETE);
    frame();
    EXPECT_EQ(tools.mode, kxBlockEditTools::mode_idle);
    EXPECT_EQ(tools.selected_block, nullptr);
    EXPECT_EQ(pair_at(cell.x, cell.y, cell.z).x, -1);
    ASSERT_EQ(tools.get_undo_history().get_count(), 1);
    tools.undo();
    EXPECT_EQ(pair_at(cell.x, cell.y, cell.z).x, 0);
}

TEST_F(BlockEditModesTest, EraserWheelAndLeftCtrlZ) {
    world->container.add_block(kxIntVector3(3, 2, -1), 1);
    world->container.add_block(kxIntVector3(3, 2, -1), 3);  // two halves in one cell
    ASSERT_EQ(pair_at(3, 2, -1), kxPair(3, 1));
    tools.mode = kxBlockEditTools::mode_placing;
    tools.current_kind = kxBlockEditTools::eraser_kind;
    tools.cursor_height = -3;
    mouse.add_wheel_y(2);  // up to level -1
    point_at_cell(3, 2, -1);
    frame();
    EXPECT_EQ(tools.cursor_height, -1);
    EXPECT_TRUE(world->piece.is_active());  // the eraser shows the cube

    // left Ctrl+Z is the undo key, not the z lock
    keyboard.key_down(SDLK_LCTRL);
    keyboard.key_down(SDLK_z);
    frame();
    EXPECT_EQ(tools.lock_axis, -1);
    keyboard.key_up(SDLK_z);
    keyboard.key_up(SDLK_LCTRL);

    mouse.press(0);
    frame();
    EXPECT_EQ(pair_at(3, 2, -1), kxPair(-1, -1));
    EXPECT_EQ(tools.get_undo_history().get_count(), 2);
    tools.undo();
    tools.undo();
    EXPECT_EQ(pair_at(3, 2, -1), kxPair(3, 1));
}

// The fuzz entry on a few hand-made files, bad XML included.
TEST(BlockEditorSettingsFuzz, EntryHoldsOnTheSeedsAndAnEmptyFile) {
    kxtest::replay_fuzz_corpus("block_editor_settings_fuzz", kxfuzz::block_editor_settings_entry);
    kxtest::capture_stdout([] { EXPECT_EQ(kxfuzz::block_editor_settings_entry(reinterpret_cast<const uint8_t*>(""), 0), 0); });
    kxXmlDocument::set_parse_error_handler(nullptr);
}

}  // namespace

#include <fstream>

#include "game/kxGameStateManager.h"
#include "game/kxMainMenuState.h"
#include <algorithm>
#include <cstring>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <vector>

#include "support/kxBlockSet.h"
#include "support/kxGameDriver.h"
#include "support/kxRecordingWorld.h"
#include "support/kxRoomSlices.h"
#include "support/kxFakeEngine.h"
#include "support/kxTestInput.h"
#include "tools/block_editor/kxBlockEditorState.h"
#include "world/kxTiledMap.h"
#include "world/kxTiledMapWriter.h"
#include "world/kxWorldArea.h"
#include "world/kxWorldDatabase.h"
#include "world/kxWorldObjectPool.h"
#include "world/kxWorldRoom.h"
#include "world/kxWorldTileContainer.h"

namespace {

// The editor state on the fake engine, the data root a temporary folder.
class BlockEditorStateTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(temp.path().empty());
        engine.init();
        state.reset(new kxBlockEditorState());
        kxtest::capture_stdout([&] { state->init(nullptr); });
    }
    void TearDown() override { state.reset(); }
    void write_sample_settings() { std::ofstream(temp.file("block_editor.xml")) << sample_settings; }
    std::string enter() {
        return kxtest::capture_stdout([&] { state->enter(); });
    }
    // One frame of the editor with the events queued before it; its printed lines without the
    // model list's, which says for every rebuilt chunk that the fake engine gave no model.
    std::string frame() {
        return without_model_lines(kxtest::capture_stdout([&] {
            engine.poll_events();
            state->update();
            state->draw();
            engine.present();
        }));
    }
    static std::string without_model_lines(const std::string& text) {
        std::string kept;
        size_t at = 0;
        while (at < text.size()) {
            size_t end = text.find('\n', at);
            end = end == std::string::npos ? text.size() : end + 1;
            if (text.compare(at, 23, "Error kxTileModelList: ") != 0) kept += text.substr(at, end - at);
            at = end;
        }
        return kept;
    }
    kxPair pair_at(int x, int y, int z) { return state->get_world().container.get_block_types(kxIntVector3(x, y, z)); }

    // The sample settings pointed at a sample room of that plane, its blocks file copied in.
    void write_room_settings(const std::string& room, int plane_w, int plane_h) {
        std::string text = sample_settings;
        const std::string plane = "<plane w=\"8\" h=\"6\"/>", name = "name=\"workshop\"";
        text.replace(text.find(plane), plane.size(),
                     "<plane w=\"" + std::to_string(plane_w) + "\" h=\"" + std::to_string(plane_h) + "\"/>");
        text.replace(text.find(name), name.size(), "name=\"" + room + "\"");
        ASSERT_TRUE(kxtest::write_file(temp.file("block_editor.xml"), text));
        std::filesystem::create_directories(temp.file("Maps/" + room));
        std::filesystem::copy_file(sample_blocks_path(room), temp.file(blocks_file(room)),
                                   std::filesystem::copy_options::overwrite_existing);
    }
    static std::string blocks_file(const std::string& room) { return "Maps/" + room + "/" + room + "_blocks.xml"; }
    static std::string sample_blocks_path(const std::string& room) {
        return kxtest::source_dir() + "/Data/" + blocks_file(room);
    }
    // Shift (or Ctrl) held with the key for one frame, then both let go.
    std::string chord(int modifier, int key) {
        input.key_down(modifier);
        input.key_down(key);
        const std::string out = frame();
        input.key_up(key);
        input.key_up(modifier);
        frame();
        return out;
    }
    // A left click on the middle of a cell's top face, as the editor's camera shows it.
    void click_cell(int x, int y, int z) {
        const kxVector2 s = state->get_camera().project_to_screen(kxVector3((x + 0.5f) * 48.0f, (y + 0.5f) * 48.0f, z * 48.0f));
        const kxPair window = engine.get_window_size();
        const int px = static_cast<int>(s.x * window.x), py = static_cast<int>(s.y * window.y);
        input.mouse_move(px, py);
        input.mouse_button(true, px, py);
        frame();
        input.mouse_button(false, px, py);
        frame();
    }

    kxtest::TempDataRoot temp;
    kxFakeEngine engine;
    kxtest::InputDriver input{engine};
    std::unique_ptr<kxBlockEditorState> state;
};

TEST_F(BlockEditorStateTest, EnterLaysThePlaneAndPlacesTheCameraOverIt) {
    write_sample_settings();
    const std::string out = enter();
    EXPECT_NE(out.find("Can't load file: " + temp.file("Maps/workshop/workshop_blocks.xml")), std::string::npos) << out;
    EXPECT_EQ(out.find("loaded!"), std::string::npos);
    EXPECT_EQ(state->get_world().container.get_block_count(), 8 * 6);
    EXPECT_EQ(pair_at(7, 5, 0).x, 0);
    EXPECT_EQ(state->tools.mode, kxBlockEditTools::mode_idle);
    EXPECT_EQ(state->tools.current_kind, 0);
    const kxVector3 p = state->get_camera().get_position();
    EXPECT_FLOAT_EQ(p.x, 384.0f);
    EXPECT_FLOAT_EQ(p.y, 432.0f);
    EXPECT_FLOAT_EQ(p.z, -1200.0f);
    // looking at the plane's corner (0, 0, 0)
    const kxVector3 f = state->get_camera().get_forward();
    const float len = std::sqrt(384.0f * 384.0f + 432.0f * 432.0f + 1200.0f * 1200.0f);
    EXPECT_NEAR(f.x, -384.0f / len, 1e-4f);
    EXPECT_NEAR(f.y, -432.0f / len, 1e-4f);
    EXPECT_NEAR(f.z, 1200.0f / len, 1e-4f);
    // the surface under the blocks, the 2-D overlay last
    state->draw();
    ASSERT_EQ(engine.batchers.size(), 3u);
    EXPECT_EQ(engine.batchers[0], &state->get_surface_batcher());
    EXPECT_EQ(engine.batchers[1], &state->get_block_batcher());
}

// The committed sample: the workshop's settings, blocks and surface, copied into the root.
TEST_F(BlockEditorStateTest, TheSampleWorkshopLoads) {
    namespace fs = std::filesystem;
    const fs::path data = fs::path(kxtest::source_dir()) / "Data";
    fs::create_directories(temp.file("Maps/workshop"));
    for (const char* name : {"block_editor.xml", "Maps/workshop/workshop_blocks.xml", "Maps/workshop_surface.png",
                             "Maps/workshop_surface.xml"})
        fs::copy_file(data / name, temp.file(name));
    const std::string out = enter();
    EXPECT_NE(out.find("loaded!\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("ERROR"), std::string::npos) << out;
    EXPECT_EQ(state->get_world().container.get_block_count(), 8 * 6 + 13);
    for (int kind = 0; kind < 13; ++kind)
        EXPECT_EQ(kind < 8 ? pair_at(kind, 1, -1).x : pair_at(kind - 8, 3, -1).x, kind) << kind;
    EXPECT_EQ(state->tools.mode, kxBlockEditTools::mode_idle);
    EXPECT_EQ(state->tools.current_kind, 0);
    ASSERT_NE(state->get_surface_sprite_data(), nullptr);
}

// The sample rooms the editor must give back as it found them.
struct SampleRoom {
    const char* name;
    int plane_w, plane_h;
};
const SampleRoom sample_rooms[] = {{"workshop", 8, 6}, {"street", 10, 7}};

// Selecting a block edits nothing: the saved file holds the room's blocks as they were, the
// floor under the workshop's slopes and half blocks included.
TEST_F(BlockEditorStateTest, SelectThenSaveKeepsTheRoomsBlocks) {
    for (const SampleRoom& room : sample_rooms) {
        SCOPED_TRACE(room.name);
        write_room_settings(room.name, room.plane_w, room.plane_h);
        EXPECT_NE(enter().find("loaded!\n"), std::string::npos);
        const std::vector<std::string> original = kxtest::read_block_set(sample_blocks_path(room.name));
        ASSERT_FALSE(original.empty());
        EXPECT_EQ(kxtest::block_set_of(state->get_world().container), original);
        click_cell(3, 4, 0);
        ASSERT_EQ(state->tools.mode, kxBlockEditTools::mode_selected);
        EXPECT_EQ(chord(SDLK_LSHIFT, SDLK_b), "saved blocks xml!\n");
        EXPECT_EQ(kxtest::read_block_set(temp.file(blocks_file(room.name))), original);
    }
}

// A placement adds exactly its block (the cube under a half block stays a cube), and its undo
// takes exactly that block away again.
TEST_F(BlockEditorStateTest, PlaceThenUndoGivesTheRoomsBlocks) {
    for (const SampleRoom& room : sample_rooms) {
        SCOPED_TRACE(room.name);
        write_room_settings(room.name, room.plane_w, room.plane_h);
        enter();
        const std::vector<std::string> original = kxtest::read_block_set(sample_blocks_path(room.name));
        state->tools.place_block(kxIntVector3(3, 4, -1), 6, true);
        EXPECT_EQ(pair_at(3, 4, 0), kxPair(0, -1));
        chord(SDLK_LSHIFT, SDLK_b);
        std::vector<std::string> placed = original;
        placed.push_back("triangle_2 3 4 -1");
        std::sort(placed.begin(), placed.end());
        EXPECT_EQ(kxtest::read_block_set(temp.file(blocks_file(room.name))), placed);

        chord(SDLK_LCTRL, SDLK_z);
        EXPECT_EQ(kxtest::block_set_of(state->get_world().container), original);
        chord(SDLK_LSHIFT, SDLK_b);
        EXPECT_EQ(kxtest::read_block_set(temp.file(blocks_file(room.name))), original);
    }
}

// The blocks of a file as a room loads them, and their tiles; the tiles point into the blocks.
struct FileTiles {
    std::unique_ptr<kxCollisionBlockContainer> blocks{new kxCollisionBlockContainer()};
    std::unique_ptr<kxWorldTileContainer> tiles{new kxWorldTileContainer()};

    FileTiles(const std::string& path, kxCollisionBlockBases& bases) {
        blocks->set_shapes(&bases);
        blocks->set_tile_size(48);
        kxXmlDocument doc;
        if (doc.read_file(path.c_str())) blocks->load_xml(doc.get_root(), path.c_str());
        tiles->build(blocks.get(), nullptr, true, true);
    }
    std::vector<int> ids(int x, int y) const {
        int out[kxWorldTileContainer::MAX_LEVELS];
        return std::vector<int>(out, out + tiles->get_codes_at(kxPair(x, y), out));
    }
};

// Where a map's tiles do not match the blocks saved with it, given the blocks its earlier
// tiles were drawn for: a level whose tile id changed since must show its template tile, an
// unchanged level shows no template tile of another id, and no tile stands where the cell has
// no such level. Empty when every cell matches.
std::vector<std::string> tile_faults(const std::string& map_path, const std::string& saved_blocks,
                                     const std::string& drawn_for, kxCollisionBlockBases& bases) {
    const FileTiles saved(saved_blocks, bases), earlier(drawn_for, bases);
    kxTiledMap map;
    kxtest::capture_stdout([&] { map.load(map_path.c_str()); });
    const kxTiledSet* templates = map.get_tileset("template_tiles");
    const int first = templates ? templates->get_first_gid() : 1 << 30;
    kxPair origin = saved.tiles->get_grid_bounds().top_left;
    if (const kxTiledProperty* topleft = map.get_property("topleft"))
        sscanf(topleft->value.get_chars(), "%d, %d", &origin.x, &origin.y);
    std::vector<std::string> faults;
    for (int y = 0; y < map.get_map_size().y; ++y)
        for (int x = 0; x < map.get_map_size().x; ++x) {
            const std::vector<int> n = saved.ids(origin.x + x, origin.y + y), o = earlier.ids(origin.x + x, origin.y + y);
            for (int k = 0; k < kxWorldTileContainer::MAX_LEVELS; ++k) {
                const kxTiledLayer* layer = map.get_layer(("layer_" + std::to_string(k)).c_str());
                const int gid = layer ? layer->get_gid(x, y) : 0;
                const size_t level = static_cast<size_t>(k);
                const bool changed = level < n.size() && (level >= o.size() || o[level] != n[level]);
                const bool fault = level >= n.size()  ? gid != 0
                                   : changed         ? gid != n[level] + first
                                                     : gid >= first && gid != n[level] + first;
                if (fault)
                    faults.push_back("gid " + std::to_string(gid) + " at " + std::to_string(origin.x + x) + ", " +
                                     std::to_string(origin.y + y) + " level " + std::to_string(k) +
                                     (level < n.size() ? " (id " + std::to_string(n[level]) + ")" : " (no level)"));
            }
        }
    return faults;
}

// A map's text without the line that lists the blocks it was drawn for, and those blocks.
std::string without_drawn_blocks(const std::string& text, std::vector<std::string>* blocks = nullptr) {
    const std::string key = "<property name=\"drawn_blocks\" value=\"";
    const size_t at = text.find(key);
    if (at == std::string::npos) return text;
    const size_t begin = text.rfind('\n', at) + 1, end = text.find('\n', at) + 1;
    if (blocks) {
        std::stringstream entries(text.substr(at + key.size(), text.find('"', at + key.size()) - at - key.size()));
        for (std::string entry; std::getline(entries, entry, ';');) blocks->push_back(entry);
        std::sort(blocks->begin(), blocks->end());
    }
    return text.substr(0, begin) + text.substr(end);
}

// The sample street (a map drawn in Tiled, whose one tileset has 11 tiles) with three cubes
// placed on its floor at (4, 2..4, -1), the template tileset of that many tiles beside it
// unless 0.
class StreetShiftS : public BlockEditorStateTest {
protected:
    void open_street(int template_tiles) {
        namespace fs = std::filesystem;
        const std::string data = kxtest::source_dir() + "/Data/";
        fs::create_directories(temp.file("Maps/street"));
        for (const char* name :
             {"Maps/town_tiles.tsx", "Maps/town_tiles.png", "Maps/street/street.tmx", "Maps/street/street_scripts.hpp"})
            fs::copy_file(data + name, temp.file(name));
        if (template_tiles > 0) {
            ASSERT_TRUE(kxtest::write_file(temp.file("Maps/template_tiles.tsx"),
                                           "<tileset name=\"template_tiles\" tilewidth=\"48\" tileheight=\"48\" tilecount=\"" +
                                               std::to_string(template_tiles) + "\" columns=\"48\"/>"));
        }
        write_room_settings("street", 10, 7);
        enter();
        for (int y = 2; y <= 4; ++y) state->tools.place_block(kxIntVector3(4, y, -1), 0, true);
    }
    std::string map_path() const { return temp.file("Maps/street/street.tmx"); }
    std::string blocks_path() const { return temp.file(blocks_file("street")); }
    // Every tile layer's gids by name, and whether the map's tilesets cover each of them.
    static std::map<std::string, std::vector<int>> layers_of(const std::string& path) {
        std::map<std::string, std::vector<int>> out;
        kxXmlDocument doc;
        if (!doc.read_file(path.c_str())) return out;
        for (kxXmlNode l = doc.get_root().get_child("layer"); l.is_valid(); l = l.get_next("layer"))
            for (kxXmlNode t = l.get_child("data").get_child("tile"); t.is_valid(); t = t.get_next("tile"))
                out[l.get_string("name")].push_back(t.get_int("gid"));
        return out;
    }
};

// Every gid written is covered by a tileset the map lists: the template tiles join the map
// after its own tileset, and every tile the designer drew on a level the cubes did not change
// stays; the changed ones take template tiles, none is left empty.
TEST_F(StreetShiftS, EveryGidIsCoveredAndTheDesignersTilesStay) {
    open_street(2304);
    const auto before = layers_of(map_path());
    EXPECT_EQ(chord(SDLK_LSHIFT, SDLK_s), "rewrote tiled xml!\nsaved blocks xml!\n");

    kxTiledMap map;
    EXPECT_EQ(kxtest::capture_stdout([&] { map.load(map_path().c_str()); }), "");
    ASSERT_EQ(map.get_tileset_count(), 2);
    EXPECT_EQ(map.get_tileset("town_tiles")->get_first_gid(), 1);
    EXPECT_EQ(map.get_tileset("template_tiles")->get_first_gid(), 38);  // after the town's 37 tiles
    const auto after = layers_of(map_path());
    int templates = 0;
    for (const auto& layer : after) {
        SCOPED_TRACE(layer.first);
        const std::vector<int>& old = before.count(layer.first) ? before.at(layer.first) : std::vector<int>();
        ASSERT_TRUE(old.empty() || old.size() == layer.second.size());
        for (size_t i = 0; i < layer.second.size(); ++i) {
            const int gid = layer.second[i];
            const int had = i < old.size() ? old[i] : 0;
            EXPECT_TRUE(gid == 0 || map.get_tile(gid) != nullptr) << "gid " << gid << " at " << i;
            EXPECT_TRUE(had == 0 || gid == had || gid >= 38) << "the tile " << had << " at " << i << " became " << gid;
            templates += gid >= 38;
        }
    }
    EXPECT_GT(templates, 0);
    // the designer's shop floor and crate top are where they were (the crate's cells (5, 1) and
    // (5, 0), a column and three rows of the edge in)
    EXPECT_EQ(after.at("layer_0")[4 * 12 + 6], 4);
    EXPECT_EQ(after.at("layer_1")[3 * 12 + 6], 3);
    std::vector<std::string> blocks = kxtest::read_block_set(sample_blocks_path("street"));
    for (int y = 2; y <= 4; ++y) blocks.push_back(kxtest::block_line("cube", 4, y, -1));
    std::sort(blocks.begin(), blocks.end());
    EXPECT_EQ(kxtest::read_block_set(blocks_path()), blocks);
}

// Without template tiles that cover the ids the map cannot be written: one line, and the map
// and the blocks stay as they were, so the room is never half updated.
TEST_F(StreetShiftS, WithoutTemplateTilesForTheIdsNothingIsWritten) {
    const struct {
        int template_tiles;
        const char* line;  // its start; the paths follow
    } cases[] = {{0, "Error kxTiledMapWriter: can't read tileset "},
                 {100, "Error kxTiledMapWriter: tile id "}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.template_tiles);
        open_street(c.template_tiles);
        const std::string map = kxtest::read_file(map_path()), blocks = kxtest::read_file(blocks_path());
        const std::string out = chord(SDLK_LSHIFT, SDLK_s);
        EXPECT_EQ(out.rfind(c.line, 0), 0u) << out;
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
        EXPECT_NE(out.find("template_tiles.tsx"), std::string::npos) << out;
        EXPECT_EQ(kxtest::read_file(map_path()), map);
        EXPECT_EQ(kxtest::read_file(blocks_path()), blocks);
        std::filesystem::remove_all(temp.file("Maps"));
    }
}

// A file that cannot be written (its temporary file's place taken by a folder): one line, and
// neither the map nor the blocks are replaced.
TEST_F(StreetShiftS, TheMapAndTheBlocksAreWrittenTogetherOrNotAtAll) {
    for (const bool map_fails : {true, false}) {
        SCOPED_TRACE(map_fails ? "map" : "blocks");
        open_street(2304);
        const std::string map = kxtest::read_file(map_path()), blocks = kxtest::read_file(blocks_path());
        const std::string failing = map_fails ? map_path() : blocks_path();
        std::filesystem::create_directories(failing + ".tmp");
        EXPECT_EQ(chord(SDLK_LSHIFT, SDLK_s), "Can't write " + failing + ": the map and the blocks are left as they were\n");
        EXPECT_EQ(kxtest::read_file(map_path()), map);
        EXPECT_EQ(kxtest::read_file(blocks_path()), blocks);
        EXPECT_FALSE(std::filesystem::exists(map_fails ? blocks_path() + ".tmp" : map_path() + ".tmp"));
        std::filesystem::remove_all(temp.file("Maps"));
    }
}

// Blocks saved with Shift+B before Shift+S: the map is the one Shift+S gives without the
// Shift+B, the cubes drawn where they stand, also for a map that does not list the blocks it
// was drawn for or whose list cannot be read (Shift+B gives it the list of the blocks it
// replaces). Saved again after an undo, the cube taken away goes from the map too.
TEST_F(StreetShiftS, BlocksSavedBeforeTheMapGetTheirTiles) {
    enum List { listed, unlisted, unreadable };
    for (const List list : {listed, unlisted, unreadable}) {
        SCOPED_TRACE(list == listed ? "a map that lists its blocks" : list == unlisted ? "a map drawn in Tiled" : "a damaged list");
        const auto open = [&] {
            open_street(2304);
            std::string map = kxtest::read_file(map_path());
            const std::string first = "value=\"cube 0 0 0;";
            ASSERT_NE(map.find(first), std::string::npos);
            if (list == unlisted) map = without_drawn_blocks(map);
            if (list == unreadable) map.replace(map.find(first), first.size(), "value=\"cube 0 zero 0;");
            ASSERT_TRUE(kxtest::write_file(map_path(), map));
        };
        const std::string damaged = list != unreadable ? "" : "Can't read entry 1 of the drawn blocks of " + map_path() +
                                                                " (\"cube 0 zero 0\"): its tiles are compared with the blocks file\n";
        open();
        EXPECT_EQ(chord(SDLK_LSHIFT, SDLK_s), damaged + "rewrote tiled xml!\nsaved blocks xml!\n");
        const std::string straight = kxtest::read_file(map_path());
        std::filesystem::remove_all(temp.file("Maps"));

        open();
        EXPECT_EQ(chord(SDLK_LSHIFT, SDLK_b), damaged + "saved blocks xml!\n");
        EXPECT_EQ(chord(SDLK_LSHIFT, SDLK_s), "rewrote tiled xml!\nsaved blocks xml!\n");
        // (the list may come before "topleft", which a map drawn in Tiled may lack too)
        std::vector<std::string> drawn_for, straight_drawn_for;
        EXPECT_TRUE(without_drawn_blocks(kxtest::read_file(map_path()), &drawn_for) ==
                    without_drawn_blocks(straight, &straight_drawn_for));
        EXPECT_EQ(drawn_for, straight_drawn_for);
        EXPECT_EQ(tile_faults(map_path(), blocks_path(), sample_blocks_path("street"), state->get_bases()),
                  std::vector<std::string>());

        const std::string three_cubes = temp.file("three_cubes.xml");
        std::filesystem::copy_file(blocks_path(), three_cubes);
        chord(SDLK_LCTRL, SDLK_z);
        EXPECT_EQ(chord(SDLK_LSHIFT, SDLK_b), "saved blocks xml!\n");
        EXPECT_EQ(chord(SDLK_LSHIFT, SDLK_s), "rewrote tiled xml!\nsaved blocks xml!\n");
        EXPECT_EQ(kxtest::read_block_set(blocks_path()).size(), kxtest::read_block_set(three_cubes).size() - 1);
        EXPECT_EQ(tile_faults(map_path(), blocks_path(), three_cubes, state->get_bases()), std::vector<std::string>());
        std::filesystem::remove_all(temp.file("Maps"));
        std::filesystem::remove(three_cubes);
    }
}

// A kill between Shift+S's two renames leaves the new map, the old blocks file and the new
// blocks in the blocks' temporary file. The editor, started again, holds the old blocks: its
// next save (Shift+S, or Shift+B and then Shift+S) keeps that file aside with a line, and the
// map it writes draws the blocks it saves, not the cubes of the killed save.
TEST_F(StreetShiftS, AKillBetweenTheRenamesIsMendedByTheNextSave) {
    for (const bool shift_b_first : {false, true}) {
        SCOPED_TRACE(shift_b_first ? "Shift+B, Shift+S" : "Shift+S");
        open_street(2304);
        EXPECT_EQ(chord(SDLK_LSHIFT, SDLK_s), "rewrote tiled xml!\nsaved blocks xml!\n");
        const std::string with_cubes = kxtest::read_file(blocks_path());
        ASSERT_TRUE(kxtest::write_file(blocks_path() + ".tmp", with_cubes));
        std::filesystem::copy_file(sample_blocks_path("street"), blocks_path(),
                                   std::filesystem::copy_options::overwrite_existing);
        const std::string drawn_for = temp.file("with_cubes.xml");
        ASSERT_TRUE(kxtest::write_file(drawn_for, with_cubes));

        EXPECT_NE(enter().find("loaded!\n"), std::string::npos);
        const std::string kept = blocks_path() + ".unsaved";
        const std::string line = "Kept " + blocks_path() + ".tmp, left by a save that did not finish, as " + kept + "\n";
        if (shift_b_first) {
            EXPECT_EQ(chord(SDLK_LSHIFT, SDLK_b), line + "saved blocks xml!\n");
            EXPECT_EQ(chord(SDLK_LSHIFT, SDLK_s), "rewrote tiled xml!\nsaved blocks xml!\n");
        } else {
            EXPECT_EQ(chord(SDLK_LSHIFT, SDLK_s), line + "rewrote tiled xml!\nsaved blocks xml!\n");
        }
        EXPECT_EQ(kxtest::read_file(kept), with_cubes);
        EXPECT_FALSE(std::filesystem::exists(blocks_path() + ".tmp"));
        EXPECT_EQ(kxtest::read_block_set(blocks_path()), kxtest::read_block_set(sample_blocks_path("street")));
        EXPECT_EQ(tile_faults(map_path(), blocks_path(), drawn_for, state->get_bases()), std::vector<std::string>());
        std::filesystem::remove_all(temp.file("Maps"));
    }
}

// A map whose list of the blocks it was drawn for cannot be read: one line, and the blocks file
// stands in for it, as for a map that has no such list.
TEST_F(StreetShiftS, AnUnreadableListOfDrawnBlocksFallsBackToTheBlocksFile) {
    open_street(2304);
    std::string map = kxtest::read_file(map_path());
    const std::string first = "value=\"cube 0 0 0;cube 0 1 0;";
    ASSERT_NE(map.find(first), std::string::npos);
    map.replace(map.find(first), first.size(), "value=\"cube 0 0 0;cube 0 x 0;");
    ASSERT_TRUE(kxtest::write_file(map_path(), map));
    EXPECT_EQ(chord(SDLK_LSHIFT, SDLK_s), "Can't read entry 2 of the drawn blocks of " + map_path() +
                                              " (\"cube 0 x 0\"): its tiles are compared with the blocks file\n"
                                              "rewrote tiled xml!\nsaved blocks xml!\n");
    EXPECT_EQ(tile_faults(map_path(), blocks_path(), sample_blocks_path("street"), state->get_bases()),
              std::vector<std::string>());
}

// The list of drawn blocks is read entry by entry, each "type x y z" whole or not at all: a
// coordinate past an int is no number (it read as a wrapped one before), as is a word.
TEST(DrawnBlocks, AnEntryIsReadWholeOrNotAtAll) {
    const struct {
        const char* list;
        int entry;  // the first unreadable one, 0 for none
        const char* bad;
    } cases[] = {{"cube 0 1 -2;slope_up 3 4 5", 0, ""},
                 {"cube 0 1 2;cube 0 x 0", 2, "cube 0 x 0"},
                 {"cube 0 4294967297 0", 1, "cube 0 4294967297 0"},
                 {"cube 0 1 2 3", 1, "cube 0 1 2 3"},
                 {"cube 0 1", 1, "cube 0 1"}};
    for (const auto& c : cases) {
        kxXmlDocument doc;
        int entry = 0;
        std::string bad;
        EXPECT_EQ(kxDrawnBlocks::read(c.list, 48, doc, entry, bad), c.entry == 0) << c.list;
        if (c.entry == 0) {
            EXPECT_EQ(kxDrawnBlocks::list_of(doc.get_root()), c.list);
            EXPECT_TRUE(kxDrawnBlocks::is_list_of(c.list, doc.get_root()));
        } else {
            EXPECT_EQ(entry, c.entry) << c.list;
            EXPECT_EQ(bad, c.bad) << c.list;
        }
    }
}

// Shift+S on every sample room, and on the street holding each thin and sloped shape: the map
// written is the one the writer gives for a fresh load of the saved blocks (over the room's
// own map where it has one, given the blocks it was drawn for), and it lists the saved blocks.
class ShiftSMapOfSavedBlocks : public BlockEditorStateTest {
protected:
    // The tilesets a room's map names, beside the room folders; the template tiles' and the
    // editor's own as their tile counts only.
    void write_tilesets() {
        namespace fs = std::filesystem;
        const std::string data = kxtest::source_dir() + "/Data/";
        fs::create_directories(temp.file("Maps"));
        for (const char* name : {"Maps/town_tiles.tsx", "Maps/town_tiles.png", "Maps/transparent_tiles.tsx",
                                 "Maps/transparent_tiles.png"})
            fs::copy_file(data + name, temp.file(name), fs::copy_options::overwrite_existing);
        const struct {
            const char* name;
            int count;
        } sets[] = {{"template_tiles", 2304}, {"workshop_tiles", 8}, {"basic_objects", 0}};
        for (const auto& s : sets)
            ASSERT_TRUE(kxtest::write_file(temp.file(std::string("Maps/") + s.name + ".tsx"),
                                           std::string("<tileset name=\"") + s.name +
                                               "\" tilewidth=\"48\" tileheight=\"48\" tilecount=\"" +
                                               std::to_string(s.count) + "\" columns=\"48\"/>"));
    }
    // The map for the saved blocks: a new one, or the room's map (copied aside before the
    // save) updated given the blocks it was saved with.
    std::string expected_map(const std::string& room, const std::string& old_map, const std::string& old_blocks) {
        const FileTiles fresh(temp.file(blocks_file(room)), state->get_bases());
        kxTiledMapWriter writer;
        kxXmlDocument doc;
        bool built;
        if (old_map.empty()) {
            const kxBlockEditorSettings& s = state->settings;
            const char* const sets[4] = {s.template_set.get_chars(), s.transparent_set.get_chars(),
                                         s.main_set.get_chars(), s.object_set.get_chars()};
            const char* extra[kxBlockEditorSettings::max_sets];
            for (int i = 0; i < s.set_count; ++i) extra[i] = s.sets[i].get_chars();
            built = writer.build_map(*fresh.tiles, temp.file("Maps/" + room + "/" + room + ".tmx").c_str(), sets, extra,
                                     s.set_count, doc);
        } else {
            const FileTiles old(old_blocks, state->get_bases());
            built = writer.build_update(*fresh.tiles, *old.tiles, old_map.c_str(), "template_tiles.tsx", doc);
        }
        std::string text;
        if (built) doc.print_text(text);
        return text;
    }
};

TEST_F(ShiftSMapOfSavedBlocks, EverySampleRoomAndEveryShape) {
    const struct {
        const char* room;
        bool every_shape;  // the 13 shapes placed in a row on the floor
    } cases[] = {{"workshop", false}, {"street", false}, {"shop", false}, {"pond", false}, {"street", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.room) + (c.every_shape ? " with every shape" : ""));
        namespace fs = std::filesystem;
        write_tilesets();
        write_room_settings(c.room, 8, 6);
        const std::string map = temp.file("Maps/" + std::string(c.room) + "/" + c.room + ".tmx");
        const std::string source_map = kxtest::source_dir() + "/Data/Maps/" + c.room + "/" + c.room + ".tmx";
        const bool has_map = fs::exists(source_map);
        std::string old_map, old_blocks;
        if (has_map) {
            fs::copy_file(source_map, map);
            old_map = temp.file("Maps/" + std::string(c.room) + "/before.tmx");
            old_blocks = temp.file("Maps/" + std::string(c.room) + "/before_blocks.xml");
            fs::copy_file(source_map, old_map);
            fs::copy_file(sample_blocks_path(c.room), old_blocks);
        }
        EXPECT_NE(enter().find("loaded!\n"), std::string::npos);
        if (c.every_shape)
            for (int kind = 0; kind < 13; ++kind) state->tools.place_block(kxIntVector3(kind % 10, 1 + kind / 10 * 2, -1), kind, true);
        const std::string map_line = !has_map        ? "created tiled xml!\n"
                                     : c.every_shape ? "rewrote tiled xml!\n"
                                                     : "left tiled xml as it was: " + map + "\n";
        EXPECT_EQ(chord(SDLK_LSHIFT, SDLK_s), map_line + "saved blocks xml!\n");
        EXPECT_EQ(kxtest::read_block_set(temp.file(blocks_file(c.room))),
                  kxtest::block_set_of(state->get_world().container));
        // a room's map drawn for the very blocks saved (the shipped rooms' own) stays as it is
        const std::string expected =
            has_map && !c.every_shape ? kxtest::read_file(old_map) : expected_map(c.room, old_map, old_blocks);
        ASSERT_FALSE(expected.empty());
        // the map lists the blocks it is drawn for
        std::vector<std::string> drawn_for;
        EXPECT_TRUE(without_drawn_blocks(kxtest::read_file(map), &drawn_for) == without_drawn_blocks(expected));
        EXPECT_EQ(drawn_for, kxtest::read_block_set(temp.file(blocks_file(c.room))));
        fs::remove_all(temp.file("Maps"));
    }
}

// The shipped data in a temporary folder that is the data root.
class BlockEditorShippedLevels : public testing::Test {
protected:
    BlockEditorShippedLevels() {
        std::filesystem::copy(kxtest::source_dir() + "/Data", dir.file("Data"), std::filesystem::copy_options::recursive);
        folders.set_base_folder((dir.file("Data") + "/").c_str());
    }
    // The shipped editor settings, pointed at a room.
    void point_settings_at(const std::string& room) {
        std::string text = kxtest::read_file(kxtest::source_dir() + "/Data/block_editor.xml");
        const std::string name = "name=\"workshop\"";
        ASSERT_NE(text.find(name), std::string::npos);
        text.replace(text.find(name), name.size(), "name=\"" + room + "\"");
        ASSERT_TRUE(kxtest::write_file(dir.file("Data/block_editor.xml"), text));
    }
    void write_template_tileset() {
        ASSERT_TRUE(kxtest::write_file(dir.file("Data/Maps/template_tiles.tsx"), kxtest::template_tileset_text()));
    }

    kxtest::TempDir dir;
    kxFolderControl folders;
};

// With the shipped editor settings, a cube at every level they allow (and one past each end,
// where the shade stops) on the street, saved with Shift+S over the template tiles: the game
// loads the street without a "lacks" line, and every template cell draws the atlas sprite
// whose pixels are the editor's tile of that cell, in the shade row of each cube's level.
TEST_F(BlockEditorShippedLevels, EveryLevelDrawsAsItselfInTheGame) {
    const std::string maps = dir.file("Data/Maps/");
    point_settings_at("street");

    std::vector<int> levels;
    std::set<int> rows;  // the shade rows the levels give
    {
        kxFakeEngine engine;
        engine.init();
        std::unique_ptr<kxBlockEditorState> state(new kxBlockEditorState());
        kxtest::capture_stdout([&] { state->init(nullptr); });
        EXPECT_NE(kxtest::capture_stdout([&] { state->enter(); }).find("loaded!\n"), std::string::npos);
        const kxBlockEditorSettings& s = state->settings;
        ASSERT_LT(s.min_z, s.max_z);
        for (int z = s.min_z - 1; z <= s.max_z + 1; ++z) {
            levels.push_back(z);
            rows.insert(state->get_bases().get_shade_row_offset(z) / 48);
            // each in a column of its own, right of the street
            state->tools.place_block(kxIntVector3(12 + z - s.min_z, 3, z), 0, true);
            ASSERT_EQ(state->get_world().container.get_block_types(kxIntVector3(12 + z - s.min_z, 3, z)).x, 0);
        }
        // the template tiles' pixels as the editor draws them, and their tileset
        ASSERT_TRUE(state->get_bases().write_template_tiles(48));
        write_template_tileset();
        EXPECT_EQ(kxtest::capture_stdout([&] {
                      kxBlockEditorFiles::save_map(state->settings, state->get_world().container, state->get_bases());
                  }),
                  "rewrote tiled xml!\nsaved blocks xml!\n");
        state.reset();
    }

    kxTiledMap map;
    kxtest::capture_stdout([&] { map.load((maps + "street/street.tmx").c_str()); });
    kxTiledSet* templates = map.get_tileset("template_tiles");
    ASSERT_NE(templates, nullptr);
    const int first = templates->get_first_gid();

    kxImageSDL town, tiles;
    town.load((maps + "town.png").c_str());
    tiles.load((maps + "template_tiles.png").c_str());
    ASSERT_TRUE(town.is_created() && tiles.is_created());
    kxXmlDocument atlas;
    ASSERT_TRUE(atlas.read_file((maps + "town.xml").c_str()));
    // a 48 x 48 picture's pixels, clear ones as clear black
    const auto picture = [](kxImage& image, int left, int top) {
        std::string out(48 * 48 * 4, '\0');
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 48; ++x) {
                unsigned char p[4] = {};
                image.get_pixel(p, left + x, top + y);
                if (p[3] != 0) memcpy(&out[static_cast<size_t>(y * 48 + x) * 4], p, 4);
            }
        return out;
    };
    const auto atlas_picture = [&](const char* sprite) {
        for (kxXmlNode n = atlas.get_root().get_child("sprite"); n.is_valid(); n = n.get_next("sprite"))
            if (strcmp(n.get_string("n"), sprite) == 0) return picture(town, n.get_int("x"), n.get_int("y"));
        return std::string("no sprite");
    };

    kxtest::GameDriver game;
    for (int f = 2; f <= 8; f += 2) game.tap(f, SDLK_SPACE);
    int checked = 0;
    std::set<int> drawn_rows;
    game.on_poll = [&](int frame) {
        kxWorld* w = game.world();
        if (!w) return;
        if (game.enter_until_running(frame)) return;
        kxWorldRoom* room = w->get_runner().get_current_room();
        if (!room || room->get_id() != 1 || checked > 0) return;
        for (int level = 0;; ++level) {
            kxTiledLayer* layer = map.get_layer(("layer_" + std::to_string(level)).c_str());
            if (!layer) break;
            int index = 0;
            while (kxTiledCell* cell = layer->next_cell(index)) {
                if (cell->gid < first) continue;
                const int id = cell->gid - first;
                SCOPED_TRACE("tile " + std::to_string(id) + " at " + std::to_string(cell->x) + ", " +
                             std::to_string(cell->y) + " on " + std::to_string(level));
                const kxSpriteData* sprite = kxtest::slice_sprite_at(*room, cell->x, cell->y, level);
                ASSERT_NE(sprite, nullptr);
                EXPECT_TRUE(atlas_picture(sprite->get_name()) == picture(tiles, id % 48 * 48, id / 48 * 48))
                    << sprite->get_name();
                drawn_rows.insert(id / 48);
                ++checked;
            }
        }
        game.quit();
    };
    ASSERT_TRUE(game.run(2000));
    EXPECT_EQ(game.out.find("lacks"), std::string::npos) << game.out.substr(0, 3000);
    EXPECT_EQ(game.out.find("names sprite"), std::string::npos) << game.out.substr(0, 3000);
    // every cube's top and front
    EXPECT_GE(checked, 2 * static_cast<int>(levels.size())) << game.out.substr(0, 3000);
    for (int row : rows) EXPECT_EQ(drawn_rows.count(row), 1u) << "row " << row;
}

// What the game draws of a loaded room, whatever order its files list things in: the sprite,
// see-through shape and group and height of every level of every cell, and where each object
// and portal stands.
std::vector<std::string> drawn_picture(kxWorldRoom& room) {
    std::vector<std::string> out;
    const kxPairBox g = room.get_tiles().get_grid_bounds();
    for (int y = g.top_left.y; y <= g.bottom_right.y; ++y)
        for (int x = g.top_left.x; x <= g.bottom_right.x; ++x) {
            kxWorldTileContainer::SliceList l;
            room.get_tiles().get_slices_at(kxPair(x, y), l);
            for (int level = 0; level < l.count; ++level) {
                const kxWorldTileSlice::Row& r = l.items[level]->get_row(y - l.items[level]->get_first_row());
                std::ostringstream line;
                line << x << ", " << y << " level " << level << ": " << (r.sprite ? r.sprite->get_name() : "no sprite")
                     << " shape " << r.shape_code << " group " << r.group << " z " << r.z;
                out.push_back(line.str());
            }
        }
    for (int type : {PLACEMENT_STATIC, PLACEMENT_COLLECTABLE, PLACEMENT_PUSHABLE, PLACEMENT_PICKABLE, PLACEMENT_NPC}) {
        kxWorldObjectPoolBase* pool = room.get_objects().get_pool(type);
        for (kxWorldObject* o = pool ? pool->get_first() : nullptr; o; o = pool->get_next(o)) {
            std::ostringstream line;
            const kxFixedVector3 p = o->get_anchor_point(4, 2);
            line << "object " << o->get_id() << " of type " << type << " at " << p.x << ", " << p.y << ", " << p.z;
            out.push_back(line.str());
        }
    }
    for (int i = 0; i < room.get_content().get_portal_count(); ++i) {
        std::ostringstream line;
        line << "portal " << room.get_content().get_portal_at(i).id << " " << room.get_content().get_portal_at(i).volume;
        out.push_back(line.str());
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Shift+S with no edit, the template tiles built, on each shipped room that has a map: the game
// draws the room as before.
TEST_F(BlockEditorShippedLevels, ShiftSWithoutAnEditLeavesEveryRoomDrawnAsBefore) {
    write_template_tileset();

    kxFakeEngine engine;
    engine.init();
    std::unique_ptr<kxWorldDatabase> database(new kxWorldDatabase());
    kxtest::capture_stdout([&] { database->load_xml(); });
    kxRecordingWorld world(database.get());
    const auto picture_of = [&](int id) {
        std::unique_ptr<kxWorldArea> area(new kxWorldArea());
        std::unique_ptr<kxWorldRoom> room(new kxWorldRoom());
        room->set_world(&world);
        kxtest::capture_stdout([&] {
            area->load_xml(&database->get_area_of_room(id));
            area->set_shadow_sprites(database->get_shadows(), database->get_shadow_count());
            area->load_room(id, room.get());
        });
        return drawn_picture(*room);
    };

    std::unique_ptr<kxBlockEditorState> state(new kxBlockEditorState());
    kxtest::capture_stdout([&] { state->init(nullptr); });
    const struct {
        int id;
        const char* name;
    } rooms[] = {{1, "street"}, {2, "shop"}, {3, "pond"}};
    for (const auto& room : rooms) {
        SCOPED_TRACE(room.name);
        const std::vector<std::string> before = picture_of(room.id);
        ASSERT_FALSE(before.empty());
        point_settings_at(room.name);
        EXPECT_NE(kxtest::capture_stdout([&] { state->enter(); }).find("loaded!\n"), std::string::npos);
        const std::string map = dir.file("Data/Maps/" + std::string(room.name) + "/" + room.name + ".tmx");
        EXPECT_EQ(kxtest::capture_stdout([&] {
                      kxBlockEditorFiles::save_map(state->settings, state->get_world().container, state->get_bases());
                  }),
                  "left tiled xml as it was: " + map + "\nsaved blocks xml!\n");
        state->exit();
        const std::vector<std::string> after = picture_of(room.id);
        std::vector<std::string> changed;
        std::set_symmetric_difference(before.begin(), before.end(), after.begin(), after.end(), std::back_inserter(changed));
        EXPECT_EQ(changed, std::vector<std::string>());
    }
}

// Shift+B and Shift+S with no edit, each pair in a run of its own, on every shipped room, on a
// clean copy (no template tiles: none is needed) and with the template tiles built: the blocks
// file and the map keep their bytes, and no map comes to list the template tiles. A map an
// earlier save gave the template tiles without using them loses them again; the workshop,
// which has no map, keeps the one its first Shift+S makes.
TEST_F(BlockEditorShippedLevels, SavesWithoutAnEditKeepEveryFileByteForByte) {
    namespace fs = std::filesystem;
    const std::string unused_templates = " <tileset firstgid=\"38\" source=\"../template_tiles.tsx\"/>\n";
    const struct {
        const char* room;
        bool template_tiles;
        bool unused_reference;
    } cases[] = {{"street", false, false}, {"shop", false, false},  {"pond", false, false},
                 {"street", true, false},  {"shop", true, false},   {"pond", true, false},
                 {"street", true, true},   {"workshop", true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.room) + (c.template_tiles ? ", template tiles built" : ", clean copy") +
                     (c.unused_reference ? ", unused template tiles listed" : ""));
        fs::remove_all(dir.file("Data/Maps"));
        fs::copy(kxtest::source_dir() + "/Data/Maps", dir.file("Data/Maps"), fs::copy_options::recursive);
        point_settings_at(c.room);
        if (c.template_tiles) {
            write_template_tileset();
            for (const char* set : {"workshop_tiles.tsx", "basic_objects.tsx"})
                ASSERT_TRUE(kxtest::write_file(dir.file(std::string("Data/Maps/") + set),
                                               "<tileset name=\"set\" tilewidth=\"48\" tileheight=\"48\" tilecount=\"8\" columns=\"8\"/>"));
        }
        const std::string room = dir.file("Data/Maps/" + std::string(c.room) + "/" + c.room);
        const std::string map_path = room + ".tmx", blocks_path = room + "_blocks.xml";
        const std::string blocks = kxtest::read_file(blocks_path);
        std::string map = kxtest::read_file(map_path);
        if (c.unused_reference) {
            const size_t at = map.find(" <layer ");
            ASSERT_NE(at, std::string::npos);
            ASSERT_TRUE(kxtest::write_file(map_path, map.substr(0, at) + unused_templates + map.substr(at)));
        }
        const bool has_map = fs::exists(map_path);
        // as the XML layer reads it
        const auto content = [](const std::string& text) {
            kxXmlDocument doc;
            doc.read_text(text.data(), text.size());
            std::string out;
            doc.print_text(out);
            return out;
        };
        for (int run = 0; run < (has_map ? 2 : 3); ++run) {
            SCOPED_TRACE("run " + std::to_string(run));
            kxFakeEngine engine;
            engine.init();
            std::unique_ptr<kxBlockEditorState> state(new kxBlockEditorState());
            kxtest::capture_stdout([&] { state->init(nullptr); });
            EXPECT_NE(kxtest::capture_stdout([&] { state->enter(); }).find("loaded!\n"), std::string::npos);
            const kxCollisionBlockContainer& placed = state->get_world().container;
            EXPECT_EQ(kxtest::capture_stdout([&] { kxBlockEditorFiles::save_blocks(state->settings, placed); }),
                      "saved blocks xml!\n");
            EXPECT_EQ(kxtest::read_file(blocks_path), blocks);
            const bool made = !has_map && run == 0;
            // the unused reference goes at the first save
            const bool rewritten = c.unused_reference && run == 0;
            EXPECT_EQ(kxtest::capture_stdout([&] {
                          kxBlockEditorFiles::save_map(state->settings, placed, state->get_bases());
                      }),
                      std::string(made        ? "created tiled xml!\n"
                                  : rewritten ? "rewrote tiled xml!\n"
                                              : "left tiled xml as it was: " + map_path + "\n") +
                          "saved blocks xml!\n");
            EXPECT_EQ(kxtest::read_file(blocks_path), blocks);
            if (made) map = kxtest::read_file(map_path);
            if (c.unused_reference && run == 0) {
                // the reference goes, and the map takes the XML layer's layout: its content is
                // the shipped map's, and its bytes stay from then on
                EXPECT_EQ(content(kxtest::read_file(map_path)), content(map));
                map = kxtest::read_file(map_path);
            }
            EXPECT_EQ(kxtest::read_file(map_path), map);
            state->exit();
        }
        if (has_map) {
            EXPECT_EQ(kxtest::read_file(map_path).find("template_tiles"), std::string::npos);
        }
    }
}

// Shift+B and then Shift+S, each after an edit, on every shipped room: the blocks file and the
// map end with one line end, as the shipped files do, and the blocks file is the shipped one
// with the new block's line and no other byte changed.
TEST_F(BlockEditorShippedLevels, SavesAfterAnEditEndEachFileWithOneLineEnd) {
    namespace fs = std::filesystem;
    // the last line's end and nothing after it
    const auto ends_once = [](const std::string& text) {
        return text.size() >= 2 && text.back() == '\n' && text[text.size() - 2] == '>';
    };
    for (const char* name : {"street", "shop", "pond", "workshop"}) {
        SCOPED_TRACE(name);
        fs::remove_all(dir.file("Data/Maps"));
        fs::copy(kxtest::source_dir() + "/Data/Maps", dir.file("Data/Maps"), fs::copy_options::recursive);
        point_settings_at(name);
        write_template_tileset();
        for (const char* set : {"workshop_tiles.tsx", "basic_objects.tsx"})
            ASSERT_TRUE(kxtest::write_file(dir.file(std::string("Data/Maps/") + set),
                                           "<tileset name=\"set\" tilewidth=\"48\" tileheight=\"48\" tilecount=\"8\" columns=\"8\"/>"));
        const std::string room = dir.file("Data/Maps/" + std::string(name) + "/" + name);
        const std::string map_path = room + ".tmx", blocks_path = room + "_blocks.xml";
        const bool has_map = fs::exists(map_path);
        const std::string shipped_map = has_map ? kxtest::read_file(map_path) : "";
        const std::string shipped_blocks = kxtest::read_file(blocks_path);

        kxFakeEngine engine;
        engine.init();
        std::unique_ptr<kxBlockEditorState> state(new kxBlockEditorState());
        kxtest::capture_stdout([&] { state->init(nullptr); });
        EXPECT_NE(kxtest::capture_stdout([&] { state->enter(); }).find("loaded!\n"), std::string::npos);
        const kxCollisionBlockContainer& placed = state->get_world().container;

        state->tools.place_block(kxIntVector3(1, 1, -6), 0, true);
        ASSERT_EQ(placed.get_block_types(kxIntVector3(1, 1, -6)).x, 0);
        EXPECT_EQ(kxtest::capture_stdout([&] { kxBlockEditorFiles::save_blocks(state->settings, placed); }),
                  "saved blocks xml!\n");
        std::string blocks = kxtest::read_file(blocks_path);
        EXPECT_TRUE(ends_once(blocks)) << blocks.substr(blocks.size() - std::min<size_t>(blocks.size(), 40));
        const std::string added = "\t<block type=\"cube\" x=\"1\" y=\"1\" z=\"-6\"/>\n";
        ASSERT_NE(blocks.find(added), std::string::npos);
        EXPECT_EQ(blocks.erase(blocks.find(added), added.size()), shipped_blocks);
        // the map that lists its blocks is not touched by Shift+B
        if (has_map) {
            EXPECT_EQ(kxtest::read_file(map_path), shipped_map);
        }

        state->tools.place_block(kxIntVector3(2, 1, -6), 0, true);
        ASSERT_EQ(placed.get_block_types(kxIntVector3(2, 1, -6)).x, 0);
        EXPECT_EQ(kxtest::capture_stdout([&] {
                      kxBlockEditorFiles::save_map(state->settings, placed, state->get_bases());
                  }),
                  std::string(has_map ? "rewrote" : "created") + " tiled xml!\nsaved blocks xml!\n");
        for (const std::string& path : {blocks_path, map_path}) {
            const std::string text = kxtest::read_file(path);
            EXPECT_TRUE(ends_once(text)) << path << ": " << text.substr(text.size() - std::min<size_t>(text.size(), 40));
        }
        state->exit();
    }
}

TEST_F(BlockEditorStateTest, ShiftCommandsRunInTableOrderAndLoadRestoresTheFile) {
    write_sample_settings();
    enter();
    state->tools.place_block(kxIntVector3(2, 2, -1), 3, true);
    input.key_down(SDLK_LSHIFT);
    input.key_down(SDLK_p);
    input.key_down(SDLK_b);
    std::string out = frame();
    EXPECT_EQ(out, "saved blocks xml!\nbuilding plane\nplane size: (8, 6)\n");
    EXPECT_TRUE(std::filesystem::exists(temp.file("Maps/workshop/workshop_scripts.hpp")));
    // the plane replaced the saved block and emptied the history
    EXPECT_EQ(pair_at(2, 2, -1).x, -1);
    EXPECT_TRUE(state->tools.get_undo_history().is_empty());
    input.key_up(SDLK_p);
    input.key_up(SDLK_b);
    input.key_up(SDLK_LSHIFT);
    frame();

    state->tools.place_block(kxIntVector3(4, 1, -1), 5, true);
    input.key_down(SDLK_LSHIFT);
    input.key_down(SDLK_l);
    out = frame();
    EXPECT_EQ(out, "loaded!\n");
    EXPECT_EQ(pair_at(2, 2, -1).x, 3);
    EXPECT_EQ(pair_at(4, 1, -1).x, -1);
    EXPECT_TRUE(state->tools.get_undo_history().is_empty());
}

TEST_F(BlockEditorStateTest, EscQuitsAndShiftQEndsBeforeOtherCommands) {
    write_sample_settings();
    enter();
    input.key_down(SDLK_ESCAPE);
    input.key_down(SDLK_LSHIFT);
    input.key_down(SDLK_b);
    EXPECT_EQ(frame(), "");
    EXPECT_FALSE(engine.is_running());
    EXPECT_FALSE(std::filesystem::exists(temp.file("Maps/workshop")));
    input.key_up(SDLK_ESCAPE);
    input.key_up(SDLK_b);
    frame();

    input.key_down(SDLK_q);
    input.key_down(SDLK_b);
    EXPECT_EQ(frame(), "");
    EXPECT_TRUE(state->is_finished());
    EXPECT_FALSE(std::filesystem::exists(temp.file("Maps/workshop")));
}

// Ctrl+Z held: the press, the 25th frame after it, then every 7 frames.
TEST_F(BlockEditorStateTest, HeldCtrlZRepeatsUndo) {
    write_sample_settings();
    enter();
    for (int x = 0; x < 8; ++x) state->tools.place_block(kxIntVector3(x, 0, -1), 0, true);
    input.key_down(SDLK_LCTRL);
    input.key_down(SDLK_z);
    std::vector<int> undone_on;
    for (int f = 0; f < 40; ++f) {
        const int before = state->tools.get_undo_history().get_count();
        frame();
        if (state->tools.get_undo_history().get_count() < before) undone_on.push_back(f);
    }
    EXPECT_EQ(undone_on, (std::vector<int>{0, 25, 32, 39}));
    EXPECT_EQ(state->tools.get_redo_history().get_count(), 4);
}

// Y and Z are the lock keys too: Ctrl+Y while placing redoes and locks the column's x; left
// Ctrl+Z undoes and leaves the z lock alone.
TEST_F(BlockEditorStateTest, CtrlYWhilePlacingRedoesAndTogglesTheYLock) {
    write_sample_settings();
    enter();
    state->tools.place_block(kxIntVector3(2, 2, -1), 3, true);
    state->tools.undo();
    state->tools.mode = kxBlockEditTools::mode_placing;
    frame();
    input.key_down(SDLK_LCTRL);
    input.key_down(SDLK_y);
    frame();
    EXPECT_EQ(pair_at(2, 2, -1).x, 3);
    EXPECT_EQ(state->tools.lock_axis, 1);
    input.key_up(SDLK_y);
    input.key_down(SDLK_z);
    frame();
    EXPECT_EQ(pair_at(2, 2, -1).x, -1);
    EXPECT_EQ(state->tools.lock_axis, 1);
}

TEST_F(BlockEditorStateTest, TabSwapsThinVariantsAndSetsPlacingUpAgain) {
    write_sample_settings();
    enter();
    state->tools.mode = kxBlockEditTools::mode_placing;
    state->tools.current_kind = 6;
    frame();
    const int frames = state->tools.mode_frames;
    EXPECT_GT(frames, 0);
    input.key_down(SDLK_TAB);
    frame();
    EXPECT_EQ(state->tools.current_kind, 11);
    EXPECT_TRUE(state->tools.thin_variants);
    EXPECT_LE(state->tools.mode_frames, frames);  // set up again this frame
    input.key_up(SDLK_TAB);
    frame();
    input.key_down(SDLK_TAB);
    frame();
    EXPECT_EQ(state->tools.current_kind, 6);
    EXPECT_FALSE(state->tools.thin_variants);
    // kinds without a thin variant stay
    state->tools.current_kind = 3;
    input.key_up(SDLK_TAB);
    frame();
    input.key_down(SDLK_TAB);
    frame();
    EXPECT_EQ(state->tools.current_kind, 3);
}

TEST_F(BlockEditorStateTest, WithoutSettingsTheDefaultPlaneIsLaid) {
    // no room name: nothing to load, and no path made of the empty name
    EXPECT_EQ(without_model_lines(enter()), "Block editor settings give no room name\n");
    EXPECT_EQ(state->get_world().container.get_block_count(), 4 * 2);
    EXPECT_EQ(state->get_surface_sprite_data(), nullptr);
    input.key_down(SDLK_LSHIFT);
    input.key_down(SDLK_p);
    EXPECT_EQ(frame(), "building plane\nplane size: (4, 2)\n");
    input.key_down(SDLK_LCTRL);
    input.key_down(SDLK_z);
    frame();
    EXPECT_EQ(state->get_world().container.get_block_count(), 4 * 2);
}

// I cycles the surface picture: half transparent, opaque, hidden; the quad lies a tenth of a
// tile above the plane and covers it.
TEST_F(BlockEditorStateTest, SurfacePictureCyclesThroughItsViews) {
    write_sample_settings();
    std::filesystem::create_directories(temp.file("Maps"));
    std::ofstream(temp.file("Maps/workshop_surface.xml"))
        << "<TextureAtlas imagePath=\"Maps/workshop_surface.png\" width=\"384\" height=\"288\">"
           "<sprite n=\"workshop_surface\" x=\"0\" y=\"0\" w=\"384\" h=\"288\"/></TextureAtlas>";
    enter();
    ASSERT_NE(state->get_surface_sprite_data(), nullptr);
    kxBatcherData data;
    data.vertex_type = VERTEX_BASIC_3D;
    data.primitive = PRIMITIVE_QUAD;
    data.init_count = 64;
    kxBasicBatcher3d& batcher = state->get_surface_batcher();
    batcher.set_data(data);
    const kxVector3 corners[4] = {kxVector3(0.0f, 0.0f, -4.8f), kxVector3(0.0f, 288.0f, -4.8f),
                                  kxVector3(384.0f, 288.0f, -4.8f), kxVector3(384.0f, 0.0f, -4.8f)};
    const int alphas[3] = {127, 255, -1};
    for (int alpha : alphas) {
        input.key_down(SDLK_i);
        batcher.clear();
        frame();
        input.key_up(SDLK_i);
        if (alpha < 0) {
            EXPECT_EQ(batcher.get_count(), 0);
            continue;
        }
        ASSERT_EQ(batcher.get_count(), 4);
        for (int k = 0; k < 4; ++k) {
            const kxBasicVertex3d& v = batcher.get_vertices()[k];
            EXPECT_FLOAT_EQ(v.position.x, corners[k].x);
            EXPECT_FLOAT_EQ(v.position.y, corners[k].y);
            EXPECT_FLOAT_EQ(v.position.z, corners[k].z);
            EXPECT_EQ(v.color.a, alpha);
        }
    }
}

// U toggles the walls view; the right button turns the camera, W backs it forward.
TEST_F(BlockEditorStateTest, WallsToggleAndCameraKeys) {
    write_sample_settings();
    enter();
    input.key_down(SDLK_u);
    frame();
    EXPECT_TRUE(state->get_walls_view());
    input.key_up(SDLK_u);
    const kxVector3 start = state->get_camera().get_position();
    const kxVector3 forward = state->get_camera().get_forward();
    input.key_down(SDLK_w);
    frame();
    const kxVector3 moved = state->get_camera().get_position();
    EXPECT_NEAR(moved.x - start.x, 25.0f * forward.x, 1e-2f);
    EXPECT_NEAR(moved.z - start.z, 25.0f * forward.z, 1e-2f);
    input.key_up(SDLK_w);
    frame();
    EXPECT_EQ(state->get_camera().get_position().z, moved.z);
}

TEST_F(BlockEditorStateTest, FlareKeysWriteTheirImages) {
    enter();
    input.key_down(SDLK_LSHIFT);
    input.key_down(SDLK_j);
    input.key_down(SDLK_g);
    input.key_down(SDLK_f);
    EXPECT_EQ(frame(), "Creating spot flare image\nCreating smooth flare image\nCreating smooth flare offset image\n");
    for (const char* name : {"spot_flare.png", "smooth_flare_pow.png", "smooth_spot_flare.png",
                             "smooth_spot_flare_b.png", "smooth_offset_flare.png"})
        EXPECT_TRUE(std::filesystem::exists(temp.file(name))) << name;
}

// The manager's own editor, opened in place of the main menu as the developer program does.
TEST_F(BlockEditorStateTest, ShiftQLeadsToTheMainMenuOnTheNextManagerUpdate) {
    kxtest::write_file(temp.file("resources.xml"), "<resources><programs><program name=\"basic\"/></programs></resources>");
    std::unique_ptr<kxGameStateManager> manager(new kxGameStateManager());
    kxBlockEditorState* editor = manager->get_block_editor_state();
    ASSERT_NE(editor, nullptr);
    EXPECT_STREQ(editor->get_name(), "block_editor_state");
    bool opened = false;
    kxtest::capture_stdout([&] { opened = manager->open(&engine, editor); });
    ASSERT_TRUE(opened);
    const auto manager_frame = [&] {
        kxtest::capture_stdout([&] {
            engine.poll_events();
            manager->update_states();
        });
    };
    manager_frame();
    ASSERT_EQ(manager->get_active_count(), 1);
    ASSERT_EQ(manager->get_active_state(0), editor);
    EXPECT_EQ(editor->get_world().container.get_block_count(), 4 * 2);

    input.key_down(SDLK_LSHIFT);
    input.key_down(SDLK_q);
    manager_frame();
    EXPECT_TRUE(editor->is_finished());
    EXPECT_EQ(manager->get_queued_count(), 1);
    // the next update takes the editor off (its exit) and enters the menu
    manager_frame();
    ASSERT_EQ(manager->get_active_count(), 1);
    EXPECT_EQ(manager->get_active_state(0), static_cast<kxGameState*>(manager->get_main_menu_state()));
    EXPECT_FALSE(editor->is_finished());
}

}  // namespace
