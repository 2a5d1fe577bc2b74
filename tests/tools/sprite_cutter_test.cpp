// The sprite cutter: configuration, cutting, paths and the binary form.
#include <filesystem>
#include <memory>
#include <string>

#include "engine/kxBinaryFileSDL.h"
#include "foundation/kxXmlDocument.h"
#include "game/kxMainMenuState.h"
#include "kxAssetToolsFixture.h"
#include "tools/asset_tools/kxSpriteCutter.h"

using kxtest::capture_stdout;
using kxtest::rgba;

namespace {

class SpriteCutterTest : public kxtest::AssetToolsTest {
protected:
    // A sheet whose pixel (x, y) is (x, y, 7, 255): every area can be told by its pixels.
    void write_coordinate_sheet(const std::string& relative, int w, int h) {
        write_png(relative, w, h, [](int x, int y) { return rgba(x, y, 7); });
    }
    // The configuration always goes to sprite_cutter.xml in the data root. That is the file the
    // entry reads, as the "no file" case's error line shows.
    void write_config(const std::string& text) { kxtest::write_file(at("sprite_cutter.xml"), text); }
    // Runs the entry; returns its result and keeps what it printed.
    bool run(std::string* printed = nullptr) {
        bool ok = false;
        const std::string out = capture_stdout([&] { ok = kxMainMenuState::run_sprite_cutter(); });
        if (printed) *printed = out;
        return ok;
    }
    int count_files(const std::string& relative) {
        int n = 0;
        // A missing folder counts as zero before any iteration, because constructing
        // recursive_directory_iterator on a path that does not exist throws filesystem_error.
        if (!exists(relative)) return 0;
        // Walks all subfolders and adds the bool from is_regular_file as 0 or 1, so folders
        // themselves are not counted.
        for (const auto& e : std::filesystem::recursive_directory_iterator(at(relative))) n += e.is_regular_file();
        return n;
    }
};

// The shared process element: base name hero, sheet sheet.png, model 1. The tests show sprites
// landing at Out/hero/hero<rectangle name>.png, that is, result path, then base name as a folder,
// then base name plus rectangle name.
const char* const process_line =
    "<process base_name=\"hero\" image_path=\"sheet.png\" result_path=\"Out\" model_id=\"1\"/>";

}  // namespace

// The shipped sample must cut silently and give six 32 x 48 sprites whose pixels match their grid
// cell of the sheet. For example, jump_1 is cell (1, 1), so its pixel (3, 5) must equal sheet
// pixel (35, 53).
TEST_F(SpriteCutterTest, SampleCutsEverySpriteOfTheHeroModel) {
    copy_sample("sprite_cutter.xml");
    copy_sample("Sheets/hero_sheet.png");
    std::string printed;
    EXPECT_TRUE(run(&printed)) << printed;
    EXPECT_EQ(printed, "");
    auto sheet = read_png("Sheets/hero_sheet.png");
    const char* names[] = {"walk_0", "walk_1", "walk_2", "walk_3", "jump_0", "jump_1"};
    const kxPair cells[] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 1}, {1, 1}};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(names[i]);
        auto sprite = read_png(std::string("Sheets/Cut/hero/hero") + names[i] + ".png");
        ASSERT_TRUE(sprite->is_created());
        EXPECT_EQ(sprite->get_size(), kxPair(32, 48));
        // Only every third column and fifth row are compared, a sample of the 32 x 48 area rather
        // than all 1536 pixels.
        for (int y = 0; y < 48; y += 5)
            for (int x = 0; x < 32; x += 3)
                ASSERT_EQ(pixel(*sprite, x, y), pixel(*sheet, cells[i].x * 32 + x, cells[i].y * 48 + y));
    }
}

// gx and gy pick a cell of the sprite_size grid and x, y add a pixel offset. For a, 2 x 32 and 1 x
// 48 give origin (64, 48), so its last pixel (31, 47) is sheet (95, 95). For b, (32, 48) + (3, -2)
// gives (35, 46).
TEST_F(SpriteCutterTest, GridCellAndOffsetPlaceTheArea) {
    write_coordinate_sheet("sheet.png", 200, 160);
    write_config(std::string("<r>") + process_line +
                 "<models><model id=\"1\"><sprite_size x=\"32\" y=\"48\"/>"
                 "<rectangle name=\"a\" gx=\"2\" gy=\"1\"/><rectangle name=\"b\" gx=\"1\" gy=\"1\" x=\"3\" y=\"-2\"/>"
                 "</model></models></r>");
    ASSERT_TRUE(run());
    auto a = read_png("Out/hero/heroa.png");
    EXPECT_EQ(pixel(*a, 0, 0), rgba(64, 48, 7));
    EXPECT_EQ(pixel(*a, 31, 47), rgba(95, 95, 7));
    auto b = read_png("Out/hero/herob.png");
    EXPECT_EQ(pixel(*b, 0, 0), rgba(35, 46, 7));
}

// When two models share an id, the one listed first is cut: the 8 x 4 size wins over the later 16
// x 16.
TEST_F(SpriteCutterTest, FirstOfTwoModelsWithOneIdIsCut) {
    write_coordinate_sheet("sheet.png", 64, 64);
    write_config(std::string("<r>") + process_line +
                 "<models><model id=\"1\"><sprite_size x=\"8\" y=\"4\"/><rectangle name=\"s\"/></model>"
                 "<model id=\"1\"><sprite_size x=\"16\" y=\"16\"/><rectangle name=\"s\"/></model></models></r>");
    ASSERT_TRUE(run());
    EXPECT_EQ(read_png("Out/hero/heros.png")->get_size(), kxPair(8, 4));
}

// The result path "Out/" is joined without doubling the slash. The folder made below stands where
// the first sprite would be saved, so that save fails and the error line shows the joined path as
// built.
TEST_F(SpriteCutterTest, ResultPathEndingInSlashGetsNoSecondSlash) {
    write_coordinate_sheet("sheet.png", 16, 16);
    write_config(
        "<r><process base_name=\"hero\" image_path=\"sheet.png\" result_path=\"Out/\" model_id=\"1\"/>"
        "<models><model id=\"1\"><sprite_size x=\"4\" y=\"4\"/><rectangle name=\"s\"/><rectangle name=\"t\"/>"
        "</model></models></r>");
    // a folder where the first file should go makes its save fail and name its path
    make_dirs("Out/hero/heros.png");
    std::string printed;
    EXPECT_FALSE(run(&printed));
    EXPECT_NE(printed.find("Out/hero/heros.png"), std::string::npos) << printed;
    EXPECT_EQ(printed.find("Out//"), std::string::npos) << printed;
    EXPECT_FALSE(exists("Out/hero/herot.png"));  // a failed cut writes none
}

// Each 2 x 2 rectangle sits at x = i % 30 on a 40 x 40 sheet, so all 300 areas stay inside and
// each must give its own file. For s299, 299 % 30 = 29, so its first pixel is sheet (29, 0).
TEST_F(SpriteCutterTest, ThreeHundredRectanglesWriteThreeHundredFiles) {
    write_coordinate_sheet("sheet.png", 40, 40);
    std::string rects;
    for (int i = 0; i < 300; ++i) rects += "<rectangle name=\"s" + std::to_string(i) + "\" x=\"" + std::to_string(i % 30) + "\"/>";
    write_config(std::string("<r>") + process_line + "<models><model id=\"1\"><sprite_size x=\"2\" y=\"2\"/>" + rects +
                 "</model></models></r>");
    ASSERT_TRUE(run());
    EXPECT_EQ(count_files("Out/hero"), 300);
    EXPECT_EQ(pixel(*read_png("Out/hero/heros299.png"), 0, 0), rgba(29, 0, 7));
}

// An area reaching past any edge of the sheet is named in one line, and its part outside the
// sheet is transparent, never what the previous sprite left there.
TEST_F(SpriteCutterTest, AreasPastTheEdgeAreNamedAndTransparentOutsideTheSheet) {
    // The sheet is 20 x 20 and the sprites 8 x 8. Rectangles a and d lie wholly inside and print
    // nothing. b (16, 4) runs past the right edge, c (-3, -2) past the left and top, and e (20, 0)
    // starts beyond the last column. The cut still succeeds.
    write_coordinate_sheet("sheet.png", 20, 20);
    write_config(std::string("<r>") + process_line +
                 "<models><model id=\"1\"><sprite_size x=\"8\" y=\"8\"/>"
                 "<rectangle name=\"a\" x=\"2\" y=\"2\"/><rectangle name=\"b\" x=\"16\" y=\"4\"/>"
                 "<rectangle name=\"c\" x=\"-3\" y=\"-2\"/><rectangle name=\"d\" x=\"2\" y=\"2\"/>"
                 "<rectangle name=\"e\" x=\"20\" y=\"0\"/></model></models></r>");
    std::string printed;
    ASSERT_TRUE(run(&printed));
    // Builds the one line expected per out-of-bounds rectangle, naming its model, size, position
    // and the sheet size. The lines must come in rectangle order.
    auto line = [](const char* name, int x, int y) {
        return std::string("ERROR kxSpriteCutter: rectangle ") + name + " of model 1, 8 x 8 at (" + std::to_string(x) +
               ", " + std::to_string(y) + "), reaches outside the sheet of 20 x 20 pixels; the part outside is transparent\n";
    };
    EXPECT_EQ(printed, line("b", 16, 4) + line("c", -3, -2) + line("e", 20, 0));
    const kxtest::Rgba clear = rgba(0, 0, 0, 0);
    auto b = read_png("Out/hero/herob.png");
    EXPECT_EQ(pixel(*b, 0, 0), rgba(16, 4, 7));
    // Sprite column 3 is sheet x 19, the last inside column, so column 4 (sheet x 20) is the first
    // transparent one.
    EXPECT_EQ(pixel(*b, 3, 7), rgba(19, 11, 7));
    EXPECT_EQ(pixel(*b, 4, 0), clear);
    EXPECT_EQ(pixel(*b, 7, 7), clear);
    auto c = read_png("Out/hero/heroc.png");
    // c starts at (-3, -2), so sprite (3, 2) is sheet (0, 0) and (7, 7) is sheet (4, 5). Sprite
    // column 2 would be sheet x -1 and must be clear.
    EXPECT_EQ(pixel(*c, 3, 2), rgba(0, 0, 7));
    EXPECT_EQ(pixel(*c, 7, 7), rgba(4, 5, 7));
    EXPECT_EQ(pixel(*c, 0, 0), clear);
    EXPECT_EQ(pixel(*c, 2, 7), clear);
    // inside again after c: the whole area from the sheet
    auto d = read_png("Out/hero/herod.png");
    EXPECT_EQ(pixel(*d, 0, 0), rgba(2, 2, 7));
    EXPECT_EQ(pixel(*d, 7, 7), rgba(9, 9, 7));
    // wholly outside: all clear, nothing of d
    auto e = read_png("Out/hero/heroe.png");
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) ASSERT_EQ(pixel(*e, x, y), clear) << x << ", " << y;
}

// Every case must fail with exactly one line and create no Out folder. Path checks apply to
// base_name, image_path and result_path alike, and echo the path as written.
TEST_F(SpriteCutterTest, BadConfigurationsCutNothing) {
    write_coordinate_sheet("sheet.png", 16, 16);
    const std::string models = "<models><model id=\"1\"><sprite_size x=\"4\" y=\"4\"/><rectangle name=\"s\"/></model></models>";
    // Builds a process element from its four values so that each case changes just one of them.
    auto process = [](const std::string& base, const std::string& image, const std::string& result, int id) {
        return "<process base_name=\"" + base + "\" image_path=\"" + image + "\" result_path=\"" + result +
               "\" model_id=\"" + std::to_string(id) + "\"/>";
    };
    struct Case {
        const char* what;
        std::string xml;  // empty: no file
        std::string line;
    };
    const std::string file = at("sprite_cutter.xml");
    // The "image up" case shows that going up twice from one folder counts as leaving. The "result
    // up" case shows backslashes count as separators. "no sheet" shows image_path resolved under
    // the data root before the image loader reports it.
    const Case cases[] = {
        {"no file", "", "ERROR xml: Can't read file: " + file + "|\n"},
        {"no process", "<r>" + models + "</r>", "ERROR kxSpriteCutter: missing element process\n"},
        {"no models", "<r>" + process("hero", "sheet.png", "Out", 1) + "</r>",
         "ERROR kxSpriteCutter: missing element models\n"},
        {"no model", "<r>" + process("hero", "sheet.png", "Out", 7) + models + "</r>",
         "ERROR kxSpriteCutter: no model with id 7\n"},
        {"base up", "<r>" + process("../hero", "sheet.png", "Out", 1) + models + "</r>",
         "ERROR kxSpriteCutter: path leaves the data root: ../hero\n"},
        {"image up", "<r>" + process("hero", "Out/../../sheet.png", "Out", 1) + models + "</r>",
         "ERROR kxSpriteCutter: path leaves the data root: Out/../../sheet.png\n"},
        {"result up", "<r>" + process("hero", "sheet.png", "a\\..\\..\\b", 1) + models + "</r>",
         "ERROR kxSpriteCutter: path leaves the data root: a\\..\\..\\b\n"},
        {"absolute", "<r>" + process("hero", "sheet.png", "/tmp/out", 1) + models + "</r>",
         "ERROR kxSpriteCutter: path leaves the data root: /tmp/out\n"},
        {"drive", "<r>" + process("hero", "sheet.png", "C:/out", 1) + models + "</r>",
         "ERROR kxSpriteCutter: path leaves the data root: C:/out\n"},
        {"no sheet", "<r>" + process("hero", "none.png", "Out", 1) + models + "</r>",
         "Error kxImageSDL: can't open image " + at("none.png") + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The config is removed first so that a case without a file cannot read the file left by
        // the case before it.
        std::filesystem::remove(file);
        if (!c.xml.empty()) write_config(c.xml);
        std::string printed;
        EXPECT_FALSE(run(&printed));
        EXPECT_EQ(printed, c.line);
        EXPECT_FALSE(exists("Out"));
    }
}

// Backslashes in image_path and result_path act as separators. Every missing level, One/Two/Three
// and then the base-name folder b, must be created for the sprite.
TEST_F(SpriteCutterTest, MissingLevelsOfTheResultPathAreCreatedAndBackslashesSeparate) {
    write_coordinate_sheet("Sub/sheet.png", 16, 16);
    write_config(
        "<r><process base_name=\"b\" image_path=\"Sub\\sheet.png\" result_path=\"One\\Two/Three\" model_id=\"1\"/>"
        "<models><model id=\"1\"><sprite_size x=\"4\" y=\"4\"/><rectangle name=\"s\"/></model></models></r>");
    EXPECT_TRUE(run());
    EXPECT_TRUE(exists("One/Two/Three/b/bs.png"));
}

// Eight images taken leave the engine none, so loading the sheet already fails. The cutter prints
// only the engine's line and writes nothing.
TEST_F(SpriteCutterTest, NoFreeImageStopsTheCut) {
    write_coordinate_sheet("sheet.png", 16, 16);
    write_config(std::string("<r>") + process_line +
                 "<models><model id=\"1\"><sprite_size x=\"4\" y=\"4\"/><rectangle name=\"s\"/></model></models></r>");
    for (int i = 0; i < 8; ++i) ASSERT_NE(engine->new_image(), nullptr);
    std::string printed;
    EXPECT_FALSE(run(&printed));
    EXPECT_EQ(printed, "Error kxEngineSDL: Can't get free image\n");
    EXPECT_FALSE(exists("Out"));

    // with one image left the sheet loads and the output image is missing
    engine->release_images();
    for (int i = 0; i < 7; ++i) engine->new_image();
    EXPECT_FALSE(run(&printed));
    EXPECT_EQ(printed, "Error kxEngineSDL: Can't get free image\n");
    EXPECT_FALSE(exists("Out/hero/heros.png"));
}

// A model's sprites are held to what the image loader takes (8192 pixels a side, 32 MiB of
// R, G, B, A bytes), at most 65536 of them and 256 MiB together: one line and nothing cut.
TEST_F(SpriteCutterTest, SpritesPastTheLoadersLimitsAreOneLineAndCutNothing) {
    write_coordinate_sheet("sheet.png", 16, 16);
    struct Case {
        int w, h, rects;
        std::string line;
    };
    auto size_line = [](const std::string& w, const std::string& h) {
        return "ERROR kxSpriteCutter: sprite size " + w + " x " + h +
               " of model 1 lies outside the limits (1 to 8192 pixels a side, 33554432 bytes)\n";
    };
    const Case cases[] = {
        {2147483647, 2147483647, 1, size_line("2147483647", "2147483647")},
        {16384, 16384, 1, size_line("16384", "16384")},
        {8193, 1, 1, size_line("8193", "1")},
        {1, 8193, 1, size_line("1", "8193")},
        {4096, 4096, 1, size_line("4096", "4096")},  // sides within, 64 MiB
        {0, 4, 1, size_line("0", "4")},
        {4, -2147483647 - 1, 1, size_line("4", "-2147483648")},
        {1, 1, 65537, "ERROR kxSpriteCutter: model 1 has more than 65536 rectangles\n"},
        {4096, 2048, 9, "ERROR kxSpriteCutter: the 9 sprites of model 1, 4096 x 2048 pixels each, are more than "
                        "268435456 bytes together\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h) + ", " + std::to_string(c.rects));
        std::string rects;
        // Rectangles without attributes are enough here: the check fails on size or count before
        // any area is placed.
        for (int i = 0; i < c.rects; ++i) rects += "<rectangle/>";
        write_config(std::string("<r>") + process_line + "<models><model id=\"1\"><sprite_size x=\"" +
                     std::to_string(c.w) + "\" y=\"" + std::to_string(c.h) + "\"/>" + rects + "</model></models></r>");
        std::string printed;
        EXPECT_FALSE(run(&printed));
        EXPECT_EQ(printed, c.line);
        EXPECT_FALSE(exists("Out"));
    }
}

// Cell times size would overflow an int. The loaded position is held to plus or minus 2^30
// (1073741824) instead: 2e9 x 2e9 plus offset 5 ends at 1 << 30, and 2e9 x -2e9 at -(1 << 30). The
// empty process element does not stop load_config from succeeding.
TEST_F(SpriteCutterTest, HugeCellsStayWithinRange) {
    const std::string xml =
        "<r><process/><models><model id=\"1\"><sprite_size x=\"2000000000\" y=\"-2000000000\"/>"
        "<rectangle gx=\"2000000000\" gy=\"2000000000\" x=\"5\"/></model></models></r>";
    kxXmlDocument doc;
    doc.read_text(xml.data(), xml.size());
    std::unique_ptr<kxSpriteCutter> cutter(new kxSpriteCutter());
    ASSERT_TRUE(cutter->load_config(doc.get_root()));
    EXPECT_EQ(cutter->models[0].rects[0].position, kxPair(1 << 30, -(1 << 30)));
}

// Seventeen models load without failure, but only the first 16 are kept, so find_model(17) finds
// nothing.
TEST_F(SpriteCutterTest, ModelsPastSixteenAreDropped) {
    std::string xml = std::string("<r>") + process_line + "<models>";
    for (int i = 0; i < 17; ++i)
        xml += "<model id=\"" + std::to_string(i + 1) + "\"><sprite_size x=\"1\" y=\"1\"/></model>";
    xml += "</models></r>";
    kxXmlDocument doc;
    doc.read_text(xml.data(), xml.size());
    std::unique_ptr<kxSpriteCutter> cutter(new kxSpriteCutter());
    ASSERT_TRUE(cutter->load_config(doc.get_root()));
    EXPECT_EQ(cutter->model_count, 16);
    EXPECT_NE(cutter->find_model(16), nullptr);
    EXPECT_EQ(cutter->find_model(17), nullptr);
}

// The file written below is the cutter's header followed by a model count of 20 and 20 model
// records. Reading must consume all 20 records, keeping 16, or the marker read next would not be
// 12345.
TEST_F(SpriteCutterTest, BinaryFormRoundTripsAndDropsModelsPastSixteen) {
    std::unique_ptr<kxSpriteCutter> cutter(new kxSpriteCutter());
    cutter->base_name = "hero";
    cutter->image_path = "Sheets/hero_sheet.png";
    cutter->result_path = "Sheets/Cut";
    cutter->model_id = 3;
    cutter->model_count = 16;
    for (int i = 0; i < 16; ++i) {
        kxSpriteCutterModel& m = cutter->models[i];
        m.id = i + 1;
        m.name = ("m" + std::to_string(i)).c_str();
        m.sprite_size = kxPair(i, 2 * i);
        // Model 2 gets 300 rectangles and the others 0 to 2 (i % 3), so both empty and long
        // rectangle lists are stored.
        for (int r = 0; r < (i == 2 ? 300 : i % 3); ++r) {
            kxSpriteCutterRect* rect = m.rects.alloc();
            rect->position = kxPair(r, -r);
            rect->name = ("r" + std::to_string(r)).c_str();
        }
    }
    kxBinaryFileSDL file;
    const std::string path = at("cutter.bin");
    // the cutter's form with 20 models (the last four repeat the first), then a marker
    ASSERT_TRUE(file.open_write(path.c_str()));
    file.serialize_string(cutter->base_name);
    file.serialize_string(cutter->image_path);
    file.serialize_string(cutter->result_path);
    file.serialize_int(cutter->model_id);
    // serialize_int also reads into its argument, as read_marker shows below, so the constants are
    // passed as named variables rather than literals.
    int twenty = 20, marker = 12345;
    file.serialize_int(twenty);
    for (int i = 0; i < 20; ++i) cutter->models[i % 16].serialize(file);
    file.serialize_int(marker);
    ASSERT_TRUE(file.close());

    std::unique_ptr<kxSpriteCutter> back(new kxSpriteCutter());
    ASSERT_TRUE(file.open_read(path.c_str()));
    back->serialize(file);
    int read_marker = 0;
    file.serialize_int(read_marker);
    EXPECT_FALSE(file.has_error());
    file.close();
    EXPECT_EQ(read_marker, 12345);
    ASSERT_EQ(back->model_count, 16);
    EXPECT_STREQ(back->result_path.get_chars(), "Sheets/Cut");
    EXPECT_EQ(back->model_id, 3);
    EXPECT_EQ(back->models[2].rects.get_count(), 300);
    EXPECT_EQ(back->models[2].rects[299].position, kxPair(299, -299));
    EXPECT_STREQ(back->models[15].name.get_chars(), "m15");

    // written again it gives the same bytes as the original's own form
    const std::string a = at("a.bin"), b = at("b.bin");
    ASSERT_TRUE(file.open_write(a.c_str()));
    cutter->serialize(file);
    file.close();
    ASSERT_TRUE(file.open_write(b.c_str()));
    back->serialize(file);
    file.close();
    EXPECT_EQ(kxtest::read_file(a), kxtest::read_file(b));
}
