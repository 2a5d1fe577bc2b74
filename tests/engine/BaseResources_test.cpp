/*
 * Checks BaseResources: parsing shader files into named blocks, and loading program, batcher,
 * simple-model and atlas lists from a resources XML. It also covers serialize round trips,
 * capacity limits, and load_startup reading either resources.xml or Bin/resources.bin under the
 * data root. Tests build their input in a temporary folder and compare printed lines through
 * capture_stdout. One serialize call both writes and reads, depending on how the kxBinaryFileStd
 * was opened, so a file stored by one instance is read back by another.
 */
#include "engine/BaseResources.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>
#include <string>

#include "foundation/kxBinaryFileStd.h"
#include "foundation/kxFolderControl.h"
#include "foundation/kxXmlDocument.h"
#include "render/kxSpriteDataContainer.h"
#include "support/kxFakeEngine.h"
#include "support/kxTestUtil.h"

namespace {

// A header names each shader and its type, and lines between the header and the opening brace are
// skipped. Whole-line comments go and indented lines lose their leading spaces or tabs. A block
// ends at a line starting with }; so the struct's indented }; stays in the source. The second
// header uses a call form with CRLF line ends, and the third gives no type.
const char* two_blocks =
    "// sample shaders\n"
    "\n"
    "shader \"first_vs\" \"vertex\"\n"
    "this line before the brace is dropped\n"
    "{\n"
    "    #version 330 core\n"
    "    // a comment line\n"
    "    in vec2 in_pos; // stays\n"
    "\n"
    "\tstruct Light {\n"
    "        float radius;\n"
    "        vec4 color;\n"
    "    };\n"
    "    void main() {}\n"
    "};\n"
    "Shader(\"second_fs\", \"pixel\")\n"
    "{\r\n"
    "out vec4 c;\r\n"
    "};\n"
    "shader \"third\"\n"
    "{\n"
    "};\n";

// Parsed XML roots must outlive their document: keep both together.
struct XmlFile {
    kxXmlDocument doc;
    kxXmlNode root;
    explicit XmlFile(const std::string& text) {
        doc.read_text(text.c_str(), text.size());
        root = doc.get_root();
    }
};

std::unique_ptr<BaseResources> make() { return std::unique_ptr<BaseResources>(new BaseResources()); }

}  // namespace

TEST(BaseResources, ShaderFileBlocks) {
    kxtest::TempDir dir;
    ASSERT_TRUE(kxtest::write_file(dir.file("a.shader"), two_blocks));
    auto r = make();
    r->read_shader_file(dir.file("a.shader").c_str());
    ASSERT_EQ(r->get_shader_count(), 3);
    // Source keeps trailing comments and blank lines but loses indentation and whole-line
    // comments.
    const kxShaderData& a = r->get_shader(0);
    EXPECT_STREQ(a.name.get_chars(), "first_vs");
    EXPECT_TRUE(a.is_vertex());
    EXPECT_STREQ(a.source.get_chars(),
                 "#version 330 core\n"
                 "in vec2 in_pos; // stays\n"
                 "\n"
                 "struct Light {\n"
                 "float radius;\n"
                 "vec4 color;\n"
                 "};\n"
                 "void main() {}\n");
    const kxShaderData& b = r->get_shader(1);
    EXPECT_STREQ(b.name.get_chars(), "second_fs");
    // A type of pixel is stored as 'f', and a header with no type also gives 'f', here with an
    // empty source.
    EXPECT_EQ(b.type, 'f');
    EXPECT_STREQ(b.source.get_chars(), "out vec4 c;\n");
    EXPECT_EQ(r->get_shader(2).type, 'f');
    EXPECT_STREQ(r->get_shader(2).source.get_chars(), "");
}

TEST(BaseResources, ShaderFileWithoutBlocksOrMissing) {
    kxtest::TempDir dir;
    // Only comments and blank lines, so no block is found and no shader is added.
    ASSERT_TRUE(kxtest::write_file(dir.file("c.shader"), "// nothing here\n\n   // at all\n"));
    auto r = make();
    r->read_shader_file(dir.file("c.shader").c_str());
    EXPECT_EQ(r->get_shader_count(), 0);
    const std::string missing = dir.file("none.shader");
    EXPECT_EQ(kxtest::capture_stdout([&] { r->read_shader_file(missing.c_str()); }),
              "ERROR BaseResources: Can't read shader file: " + missing + "\n");
}

// Fifty blocks against room for 48: the 49th stops reading, so the message appears once rather
// than once per extra block, and s0..s47 are kept.
TEST(BaseResources, FortyNinthShaderStopsTheFile) {
    std::string text;
    for (int i = 0; i < 50; ++i) text += "shader \"s" + std::to_string(i) + "\" \"vertex\"\n{\nx\n};\n";
    kxtest::TempDir dir;
    ASSERT_TRUE(kxtest::write_file(dir.file("many.shader"), text));
    auto r = make();
    EXPECT_EQ(kxtest::capture_stdout([&] { r->read_shader_file(dir.file("many.shader").c_str()); }), "No shaders left!\n");
    EXPECT_EQ(r->get_shader_count(), 48);
    EXPECT_STREQ(r->get_shader(47).name.get_chars(), "s47");
}

// A small data root: one shader file, one atlas and a resources.xml naming them.
class ResourcesDir : public ::testing::Test {
protected:
    // The data root is the temporary folder. The shader file sits at Shaders/a.shader, and the
    // atlas holds one rotated sprite in a 64 x 32 image.
    void SetUp() override {
        folders.set_base_folder(dir.path().c_str());
        std::filesystem::create_directories(dir.file("Shaders"));
        ASSERT_TRUE(kxtest::write_file(dir.file("Shaders/a.shader"), two_blocks));
        ASSERT_TRUE(kxtest::write_file(dir.file("atlas.xml"),
                                       "<TextureAtlas imagePath=\"a.png\" width=\"64\" height=\"32\">"
                                       "<sprite n=\"dot\" x=\"1\" y=\"2\" w=\"3\" h=\"4\" r=\"1\"/></TextureAtlas>"));
    }
    kxtest::TempDir dir;
    kxFolderControl folders;
};

// The shader path is written with a backslash, and the tests expect it to reach Shaders/a.shader.
// Program q and batcher b2 have no attributes or children, so they show the defaults.
const char* small_xml =
    "<resources>"
    "<shaders><data name=\"Shaders\\a.shader\"/></shaders>"
    "<programs><program name=\"p\" vs=\"first_vs\" fs=\"second_fs\"/><program name=\"q\"/></programs>"
    "<batchers>"
    "<batcher name=\"b1\"><types base=\"basic\" pixel=\"quad\"/><stats render_layer=\"3\" init_count=\"64\"/>"
    "<pack program=\"p\" alpha=\"add\" depth=\"on\" depth_mode=\"greater\"/></batcher>"
    "<batcher name=\"b2\"/>"
    "</batchers>"
    "<simple_models><simple_model name=\"m\"><stats max_count=\"10\" pixel=\"triangle\"/>"
    "<pack alpha=\"screen\" program=\"p\"/></simple_model></simple_models>"
    "<sprite_datas><sprite_data path=\"atlas.xml\"/></sprite_datas>"
    "</resources>";

TEST_F(ResourcesDir, XmlFillsEveryList) {
    XmlFile xml(small_xml);
    auto r = make();
    r->load(xml.root);
    EXPECT_EQ(r->get_shader_count(), 3);
    ASSERT_EQ(r->get_program_count(), 2);
    EXPECT_STREQ(r->get_program(0).fragment_shader.get_chars(), "second_fs");
    EXPECT_STREQ(r->get_program(1).vertex_shader.get_chars(), "");
    ASSERT_EQ(r->get_batcher_count(), 2);
    const kxBatcherData* b1 = r->find_batcher_data("b1");
    ASSERT_NE(b1, nullptr);
    // base basic with pixel quad gives vertex type 4, alpha add gives blend mode 3, and depth_mode
    // greater gives 2.
    EXPECT_EQ(b1->vertex_type, 4);
    EXPECT_EQ(b1->blend_mode, 3);
    EXPECT_TRUE(b1->depth_test);
    EXPECT_EQ(b1->depth_mode, 2);
    // a definition without children reads its defaults
    const kxBatcherData* b2 = r->find_batcher_data("b2");
    ASSERT_NE(b2, nullptr);
    EXPECT_EQ(b2->blend_mode, 1);
    EXPECT_TRUE(b2->color_mask);
    EXPECT_EQ(r->find_batcher_data("b3"), nullptr);
    const kxSimpleModelData* m = r->find_simple_model_data("m");
    ASSERT_NE(m, nullptr);
    // max_count 10 with pixel triangle is stored as 30, three times the given number. alpha screen
    // reads as blend mode 1, the number b2 gets with no pack.
    EXPECT_EQ(m->max_count, 30);
    EXPECT_EQ(m->blend_mode, 1);
    // Batchers and simple models are separate lists, so a batcher name is not found as a model.
    EXPECT_EQ(r->find_simple_model_data("b1"), nullptr);
    ASSERT_EQ(r->get_atlas_count(), 1);
    EXPECT_EQ(r->get_atlas(0).get_count(), 1);
    // The XML has no names list, so that list stays empty.
    EXPECT_EQ(r->get_name_count(), 0);
}

TEST_F(ResourcesDir, BinaryRoundTripKeepsCountsAndOrder) {
    XmlFile xml(small_xml);
    auto r = make();
    r->load(xml.root);
    const std::string bin = dir.file("resources.bin");
    kxBinaryFileStd file;
    ASSERT_TRUE(file.open_write(bin.c_str()));
    // Printed output from serialize is captured and not checked.
    kxtest::capture_stdout([&] { r->serialize(file); });
    ASSERT_TRUE(file.close());

    auto back = make();
    ASSERT_TRUE(file.open_read(bin.c_str()));
    kxtest::capture_stdout([&] { back->serialize(file); });
    // The read consumes the file exactly: no error and no bytes left.
    EXPECT_FALSE(file.has_error());
    EXPECT_EQ(file.get_bytes_left(), 0u);
    file.close();
    ASSERT_EQ(back->get_shader_count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(back->get_shader(i).name, r->get_shader(i).name);
        EXPECT_EQ(back->get_shader(i).type, r->get_shader(i).type);
        EXPECT_EQ(back->get_shader(i).source, r->get_shader(i).source);
    }
    ASSERT_EQ(back->get_program_count(), 2);
    EXPECT_EQ(back->get_program(0).vertex_shader, r->get_program(0).vertex_shader);
    ASSERT_EQ(back->get_batcher_count(), 2);
    const kxBatcherData& a = r->get_batcher_data(0);
    const kxBatcherData& b = back->get_batcher_data(0);
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.render_layer, b.render_layer);
    EXPECT_EQ(a.init_count, b.init_count);
    EXPECT_EQ(a.program, b.program);
    EXPECT_EQ(a.depth_mode, b.depth_mode);
    ASSERT_EQ(back->get_simple_model_count(), 1);
    EXPECT_EQ(back->get_simple_model_data(0).max_count, 30);
    ASSERT_EQ(back->get_atlas_count(), 1);
    EXPECT_EQ(back->get_atlas(0).get_size(), kxPair(64, 32));
    // The atlas keeps its image size and the sprite's r="1" flag through the round trip.
    EXPECT_TRUE(back->get_atlas(0).get_entries()[0].rotated);

    // reading again replaces rather than appends
    ASSERT_TRUE(file.open_read(bin.c_str()));
    kxtest::capture_stdout([&] { back->serialize(file); });
    file.close();
    // The second read leaves three shaders, not six.
    EXPECT_EQ(back->get_shader_count(), 3);
}

TEST_F(ResourcesDir, MissingListsStayEmptyAndStoreZero) {
    XmlFile xml("<resources><programs><program name=\"p\"/></programs></resources>");
    auto r = make();
    r->load(xml.root);
    EXPECT_EQ(r->get_simple_model_count(), 0);
    const std::string bin = dir.file("r.bin");
    kxBinaryFileStd file;
    ASSERT_TRUE(file.open_write(bin.c_str()));
    r->serialize(file);
    ASSERT_TRUE(file.close());
    // six counts, and one program: the name "p" and two empty strings
    EXPECT_EQ(kxtest::read_file(bin).size(), static_cast<size_t>(4 + 4 + 4 + 1 + 4 + 4 + 4 + 4 + 4 + 4));
}

TEST_F(ResourcesDir, StoredListsLongerThanTheirRoomStayAligned) {
    // Writes a file by hand in the order serialize reads it: shader count, then program count and
    // programs, then batchers, models, atlases and names.
    const std::string bin = dir.file("long.bin");
    kxBinaryFileStd file;
    ASSERT_TRUE(file.open_write(bin.c_str()));
    int zero = 0, programs = 40;
    file.serialize_int(zero);  // shaders
    file.serialize_int(programs);
    for (int i = 0; i < programs; ++i) {
        kxProgramData p;
        p.name = kxString("p") + kxString(i);
        p.serialize(file);
    }
    for (int i = 0; i < 4; ++i) file.serialize_int(zero);  // batchers, models, atlases, names
    ASSERT_TRUE(file.close());
    auto r = make();
    ASSERT_TRUE(file.open_read(bin.c_str()));
    r->serialize(file);
    EXPECT_FALSE(file.has_error());
    EXPECT_EQ(file.get_bytes_left(), 0u);
    file.close();
    // Only 32 programs fit, yet all 40 are read through. So the four counts after them are read at
    // the right place and nothing is left.
    EXPECT_EQ(r->get_program_count(), 32);
    EXPECT_STREQ(r->get_program(31).name.get_chars(), "p31");
}

// A list past its capacity costs one line, whatever the number of entries past it, and the
// rest of that list is not read.
TEST_F(ResourcesDir, TooManyEntriesInXmlAreDroppedWithALine) {
    std::string text = "<resources><programs>";
    // 40 programs against room for 32: p32 is the name in the single message, and p0..p31 are
    // kept.
    for (int i = 0; i < 40; ++i) text += "<program name=\"p" + std::to_string(i) + "\"/>";
    text += "</programs></resources>";
    XmlFile xml(text);
    auto r = make();
    EXPECT_EQ(kxtest::capture_stdout([&] { r->load(xml.root); }), "ERROR BaseResources: no room for program p32\n");
    EXPECT_EQ(r->get_program_count(), 32);
}

TEST_F(ResourcesDir, StartupReadsXmlOrTheBinaryCache) {
    ASSERT_TRUE(kxtest::write_file(dir.file("resources.xml"), small_xml));
    kxFakeEngine engine;
    engine.init();
    auto r = make();
    // load_startup(false) reads resources.xml from the data root.
    r->load_startup(false);
    EXPECT_EQ(r->get_batcher_count(), 2);

    std::filesystem::create_directories(dir.file("Bin"));
    kxBinaryFileStd file;
    // The cache is written by the first instance and read back by load_startup(true) from
    // Bin/resources.bin.
    ASSERT_TRUE(file.open_write(dir.file("Bin/resources.bin").c_str()));
    kxtest::capture_stdout([&] { r->serialize(file); });
    ASSERT_TRUE(file.close());
    auto cached = make();
    kxtest::capture_stdout([&] { cached->load_startup(true); });
    EXPECT_EQ(cached->get_batcher_count(), 2);
    EXPECT_EQ(cached->get_shader_count(), 3);
}

// Start-up data that leaves nothing to draw with takes the path of a missing file: the line,
// and false (the game then ends with status 1).
TEST_F(ResourcesDir, StartupFilesThatCannotServeGiveTheMissingFileLine) {
    kxFakeEngine engine;
    engine.init();
    std::filesystem::create_directories(dir.file("Bin"));
    // a cache whose shader count promises more than the file holds, and a cut one
    std::string good;
    {
        ASSERT_TRUE(kxtest::write_file(dir.file("resources.xml"), small_xml));
        auto r = make();
        ASSERT_TRUE(r->load_startup(false));
        kxBinaryFileStd file;
        ASSERT_TRUE(file.open_write(dir.file("Bin/resources.bin").c_str()));
        kxtest::capture_stdout([&] { r->serialize(file); });
        ASSERT_TRUE(file.close());
        good = kxtest::read_file(dir.file("Bin/resources.bin"));
    }
    // Expected last line of output when the XML or the binary start-up fails.
    const std::string xml_line = "Can't open file: " + dir.file("resources.xml") + ". Going to crash.\n";
    const std::string bin_line = "Can't open file: " + dir.file("Bin/resources.bin") + ". Going to crash.\n";
    struct Case {
        const char* what;
        bool binary;
        const char* file;  // written under the data root; null: removed
        std::string bytes;
        bool loads;
    } cases[] = {
        {"missing xml", false, nullptr, "", false},
        {"missing cache", true, nullptr, "", false},
        {"cut cache", true, "Bin/resources.bin", good.substr(0, good.size() / 2), false},
        {"four bytes", true, "Bin/resources.bin", std::string("\x7f\xff\xff\x7f", 4), false},
        {"zeroed cache", true, "Bin/resources.bin", std::string(85, '\0'), false},  // empty lists, then bytes left over
        {"good cache", true, "Bin/resources.bin", good, true},
    };
    // Both files are removed each round, so only the case's own file exists. loaded starts as the
    // opposite of the expected result, so a call that never assigns fails the check.
    for (const Case& c : cases) {
        std::filesystem::remove(dir.file("resources.xml"));
        std::filesystem::remove(dir.file("Bin/resources.bin"));
        if (c.file) {
            ASSERT_TRUE(kxtest::write_file(dir.file(c.file), c.bytes));
        }
        auto r = make();
        bool loaded = !c.loads;
        const std::string out = kxtest::capture_stdout([&] { loaded = r->load_startup(c.binary); });
        EXPECT_EQ(loaded, c.loads) << c.what << ": " << out;
        const std::string& line = c.binary ? bin_line : xml_line;
        // Only the end of the output must match the line, so other lines may come before it.
        const bool has_line = out.size() >= line.size() && out.compare(out.size() - line.size(), line.size(), line) == 0;
        EXPECT_EQ(has_line, !c.loads) << c.what << ": " << out;
    }
}

TEST_F(ResourcesDir, StartupNeedsAProgramAndTheNamedBatchers) {
    // The batchers the start-up requires by name.
    const char* const needed[] = {"b1", "b2"};
    const std::string line = "Can't open file: " + dir.file("resources.xml") + ". Going to crash.\n";
    struct Case {
        std::string xml;
        bool ok;
    } cases[] = {
        {small_xml, true},
        {"<resources/>", false},
        {std::string(64, '\0'), false},
        {"", false},
        {"<resources><batchers><batcher name=\"b1\"/><batcher name=\"b2\"/></batchers></resources>", false},
        {"<resources><programs><program name=\"p\"/></programs><batchers><batcher name=\"b1\"/></batchers></resources>",
         false},
    };
    // The full sample passes. An empty root fails, as do 64 zero bytes, an empty file, batchers
    // with no program, and one program with b1 but no b2.
    for (const Case& c : cases) {
        ASSERT_TRUE(kxtest::write_file(dir.file("resources.xml"), c.xml));
        auto r = make();
        bool ok = !c.ok;
        const std::string out =
            kxtest::capture_stdout([&] { ok = r->load_startup(false) && r->has_startup_needs(needed, 2); });
        EXPECT_EQ(ok, c.ok) << c.xml;
        if (!c.ok) {
            EXPECT_EQ(out.substr(out.size() >= line.size() ? out.size() - line.size() : 0), line) << c.xml;
            // the line comes once, whichever step refused
            EXPECT_EQ(out.find("Can't open file"), out.rfind("Can't open file")) << out;
        }
    }
}

// Loads the repository's Data/resources.xml with no printed lines and the expected list sizes.
// Each named batcher must exist with a positive init_count, a primitive, and a program whose
// vertex and fragment shaders are both among the read shaders.
TEST(BaseResourcesSample, DataResourcesXmlLoads) {
    kxFolderControl folders;
    folders.set_base_folder((kxtest::source_dir() + "/Data/").c_str());
    kxXmlDocument doc;
    ASSERT_TRUE(doc.read_file((kxtest::source_dir() + "/Data/resources.xml").c_str()));
    auto r = make();
    EXPECT_EQ(kxtest::capture_stdout([&] { r->load(doc.get_root()); }), "");
    EXPECT_EQ(r->get_shader_count(), 37);
    EXPECT_EQ(r->get_program_count(), 19);
    for (const char* name :
         {"gui_batcher", "game_gui_batcher", "overlay_batcher", "basic_batcher", "line_batcher", "world_batcher",
          "reflect_batcher", "shadow_batcher", "light_projection_batcher", "point_light_batcher", "spot_light_batcher",
          "wave_batcher", "wave_light_batcher", "water_point_light_batcher", "water_spot_light_batcher", "editor_batcher",
          "color_batcher", "block_batcher_3d", "basic_batcher_3d"}) {
        const kxBatcherData* b = r->find_batcher_data(name);
        ASSERT_NE(b, nullptr) << name;
        EXPECT_GT(b->init_count, 0) << name;
        EXPECT_NE(b->primitive, 0) << name;
        // the program exists, and its shaders were read
        int program = -1;
        // Finds the batcher's program by name; if names repeat, the last match wins.
        for (int i = 0; i < r->get_program_count(); ++i)
            if (r->get_program(i).name == b->program) program = i;
        ASSERT_GE(program, 0) << name;
        for (const kxString* shader : {&r->get_program(program).vertex_shader, &r->get_program(program).fragment_shader}) {
            bool found = false;
            for (int i = 0; i < r->get_shader_count(); ++i) found = found || r->get_shader(i).name == *shader;
            EXPECT_TRUE(found) << name << " " << shader->get_chars();
        }
    }
    EXPECT_EQ(r->find_batcher_data("line_batcher")->primitive, PRIMITIVE_LINE);
    const kxSimpleModelData* model = r->find_simple_model_data("block_model");
    ASSERT_NE(model, nullptr);
    EXPECT_GT(model->max_count, 0);
    ASSERT_EQ(r->get_atlas_count(), 1);
    // The single atlas goes into a sprite container, and looking up engine_error_sprite must print
    // nothing.
    kxSpriteDataContainer sprites;
    sprites.reserve(1024);
    sprites.add_atlas(r->get_atlas(0));
    EXPECT_EQ(kxtest::capture_stdout([&] { sprites.get_sprite_data("engine_error_sprite"); }), "");
}
