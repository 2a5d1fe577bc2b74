/*
 * Tests how kxBatcherData and kxSimpleModelData read batcher and model definitions from XML, turn
 * words into numeric codes, and write and read them through a binary file. They also test how a
 * test batcher takes such a definition. Two helpers parse an XML string and load its root into a
 * fresh record, and each test compares the fields that result. The last tests check that
 * init_count and max_count stay within the GL render device's capacities. This holds on XML reads,
 * on binary reads and on binary reads cut short, and each out-of-range value prints one error line
 * to stdout. Under AddressSanitizer an over-large store would end the run instead.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "foundation/kxBinaryFileStd.h"
#include "foundation/kxXmlDocument.h"
#include "foundation/kxXmlNode.h"
#include "render/kxBasicBatcher.h"
#include "render/kxRenderDeviceGL.h"
#include "support/kxFakeEngine.h"
#include "support/kxRecordRoundTrip.h"
#include "support/kxTestBatcher.h"
#include "support/kxTestUtil.h"

// Under AddressSanitizer no single allocation of this program may pass 256 MB: a store sized
// from an unbounded count (2000000000 vertices is over 40 GB) stops the run with a report.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __asan_default_options() { return "max_allocation_size_mb=256"; }
#endif

namespace {

// Parses the text into a document that lives only for this call, loads its root element and
// returns the record by value. strlen gives the length, so xml must end in a NUL.
kxBatcherData read_batcher(const char* xml) {
    kxXmlDocument doc;
    doc.read_text(xml, strlen(xml));
    kxBatcherData d;
    d.load_xml(doc.get_root());
    return d;
}

// Same steps as read_batcher for a simple model. Callers that build the XML with std::string pass
// c_str(), which keeps the NUL ending.
kxSimpleModelData read_model(const char* xml) {
    kxXmlDocument doc;
    doc.read_text(xml, strlen(xml));
    kxSimpleModelData d;
    d.load_xml(doc.get_root());
    return d;
}

}  // namespace

// With empty stats and pack elements, the pack defaults come out as blend mode 1, colour mask on,
// depth test and culling off, depth mode 0 and no program. The word "basic" gives vertex type 4
// and "quad" gives the quad primitive.
TEST(BatcherData, DefaultsOfAnEmptyPack) {
    kxBatcherData d = read_batcher("<batcher name=\"gui\"><types base=\"basic\" pixel=\"quad\"/><stats/><pack/></batcher>");
    EXPECT_EQ(d.name, "gui");
    EXPECT_EQ(d.vertex_type, 4);
    EXPECT_EQ(d.primitive, PRIMITIVE_QUAD);
    EXPECT_EQ(d.render_layer, 0);
    EXPECT_EQ(d.init_count, 0);
    EXPECT_EQ(d.blend_mode, 1);
    EXPECT_TRUE(d.color_mask);
    EXPECT_FALSE(d.depth_test);
    EXPECT_FALSE(d.cull_face);
    EXPECT_EQ(d.depth_mode, 0);
    EXPECT_TRUE(d.program.is_empty());

    // missing children read as elements without attributes
    kxBatcherData bare = read_batcher("<batcher name=\"bare\"/>");
    // With no types element, neither word lookup finds a match, so both codes stay 0. Blend mode
    // and colour mask keep the same defaults as above.
    EXPECT_EQ(bare.vertex_type, 0);
    EXPECT_EQ(bare.primitive, 0);
    EXPECT_EQ(bare.blend_mode, 1);
    EXPECT_TRUE(bare.color_mask);
}

// Every attribute set: "short" maps to 7, "screen" to 4 and "equal_greater" to 3. A negative
// render layer is kept. "on" and "yes" read as true, and "false" reads as false.
TEST(BatcherData, FullDefinition) {
    kxBatcherData d = read_batcher(
        "<batcher name=\"world\"><types base=\"short\" pixel=\"triangle\"/>"
        "<stats render_layer=\"-3\" init_count=\"4096\"/>"
        "<pack program=\"short_program\" alpha=\"screen\" depth=\"on\" cull_face=\"yes\" color_mask=\"false\" "
        "depth_mode=\"equal_greater\"/></batcher>");
    EXPECT_EQ(d.vertex_type, 7);
    EXPECT_EQ(d.primitive, PRIMITIVE_TRIANGLE);
    EXPECT_EQ(d.render_layer, -3);
    EXPECT_EQ(d.init_count, 4096);
    EXPECT_EQ(d.program, "short_program");
    EXPECT_EQ(d.blend_mode, 4);
    EXPECT_TRUE(d.depth_test);
    EXPECT_TRUE(d.cull_face);
    EXPECT_FALSE(d.color_mask);
    EXPECT_EQ(d.depth_mode, 3);
}

// Vertex type words number 1 to 12 in the listed order, and an unknown or differently cased word
// gives 0. "line" is primitive 3, while "quads" is not a word and gives 0. "alpha" maps to blend
// mode 1, and depth words number 0 to 5 in their listed order.
TEST(BatcherData, WordTables) {
    const char* types[] = {"position", "simple", "lite",  "basic", "double",   "triple",
                           "short",    "spot",   "special", "wave", "simple3d", "basic3d"};
    for (int i = 0; i < 12; ++i) EXPECT_EQ(kxBatcherData::get_vertex_type_from_word(types[i]), i + 1);
    EXPECT_EQ(kxBatcherData::get_vertex_type_from_word("Basic"), 0);  // case matters
    EXPECT_EQ(kxBatcherData::get_primitive_from_word("line"), 3);
    EXPECT_EQ(kxBatcherData::get_primitive_from_word("quads"), 0);
    const char* alphas[] = {"none", "premul", "add", "screen", "sub", "mul", "alpha", ""};
    const int modes[] = {0, 2, 3, 4, 5, 6, 1, 1};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(kxBatcherData::get_blend_mode_from_word(alphas[i]), modes[i]) << alphas[i];
    const char* depths[] = {"less", "equal_less", "greater", "equal_greater", "equal", "not_equal"};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(kxBatcherData::get_depth_mode_from_word(depths[i]), i);
}

TEST(SimpleModelData, PrimitivesBecomeVertices) {
    struct Case {
        const char* pixel;
        const char* alpha;
        int kind, max_count, blend;
    } cases[] = {{"triangle", "screen", 2, 30, 1}, {"quad", "sub", 1, 40, 5}, {"line", "premul", 3, 20, 2},
                 {"points", "mul", 0, 10, 6}};
    for (const Case& c : cases) {
        std::string xml = std::string("<simple_model name=\"block_model\"><stats max_count=\"10\" pixel=\"") + c.pixel +
                          "\"/><pack alpha=\"" + c.alpha + "\" program=\"simple3d_program\"/></simple_model>";
        kxSimpleModelData d = read_model(xml.c_str());
        EXPECT_EQ(d.primitive, c.kind) << c.pixel;
        EXPECT_EQ(d.max_count, c.max_count) << c.pixel;
        EXPECT_EQ(d.blend_mode, c.blend) << c.alpha;
        EXPECT_EQ(d.program, "simple3d_program");
    }
}

// The expected size counts a string as a 4-byte length followed by its characters, each int as 4
// bytes and each bool as 1. The batcher takes 11 + 16 + 3 + 16 + 8 = 54 bytes. The model takes 5 +
// 16 = 21, for 75 in all.
TEST(BatcherData, BinaryRoundTrip) {
    kxtest::TempDir dir;
    kxBatcherData d = read_batcher(
        "<batcher name=\"overlay\"><types base=\"wave\" pixel=\"line\"/><stats render_layer=\"7\" init_count=\"12\"/>"
        "<pack program=\"wave_program\" alpha=\"add\" depth=\"t\" depth_mode=\"not_equal\"/></batcher>");
    kxSimpleModelData m = read_model("<simple_model name=\"m\"><stats max_count=\"3\" pixel=\"quad\"/><pack/></simple_model>");
    kxBinaryFileStd file;
    ASSERT_TRUE(file.open_write(dir.file("defs.bin").c_str()));
    d.serialize(file);
    m.serialize(file);
    ASSERT_TRUE(file.close());
    // name (4 + 7), 4 ints, 3 bools, program (4 + 12), 2 ints; then the model
    EXPECT_EQ(kxtest::read_file(dir.file("defs.bin")).size(), 11u + 16u + 3u + 16u + 8u + (5u + 4u + 4u + 4u + 4u));

    // One serialize method both writes and reads. The file is reopened for reading, and the
    // records are read back in the order they were written: batcher first, then model.
    kxBatcherData back;
    kxSimpleModelData mback;
    ASSERT_TRUE(file.open_read(dir.file("defs.bin").c_str()));
    back.serialize(file);
    mback.serialize(file);
    file.close();
    EXPECT_EQ(back.name, "overlay");
    // "wave" became 10, "line" 3, "add" 3 and "not_equal" 5, and "t" read as true. The absent
    // cull_face stays false. The model's 3 quads come back as 12 vertices, so the cache holds the
    // count already in vertices.
    EXPECT_EQ(back.vertex_type, 10);
    EXPECT_EQ(back.primitive, 3);
    EXPECT_EQ(back.render_layer, 7);
    EXPECT_EQ(back.init_count, 12);
    EXPECT_TRUE(back.depth_test);
    EXPECT_FALSE(back.cull_face);
    EXPECT_TRUE(back.color_mask);
    EXPECT_EQ(back.program, "wave_program");
    EXPECT_EQ(back.blend_mode, 3);
    EXPECT_EQ(back.depth_mode, 5);
    EXPECT_EQ(mback.name, "m");
    EXPECT_EQ(mback.max_count, 12);
    EXPECT_EQ(mback.primitive, 1);
}

// The batcher's own blend mode default is 0, unlike the definition's 1. View, viewport and clip
// rect all start as the unit rect (0,0,1,1), with no program, render target or uniforms.
TEST(BaseBatcher, Defaults) {
    kxtest::BasicTestBatcher b;
    EXPECT_EQ(b.get_vertex_type(), 4);
    EXPECT_EQ(b.get_primitive(), PRIMITIVE_QUAD);
    EXPECT_EQ(b.get_render_layer(), 0);
    EXPECT_EQ(b.get_blend_mode(), 0);
    EXPECT_EQ(b.get_depth_mode(), 0);
    EXPECT_FALSE(b.get_depth_test());
    EXPECT_FALSE(b.get_cull_face());
    EXPECT_TRUE(b.get_color_mask());
    EXPECT_EQ(b.get_program(), nullptr);
    EXPECT_EQ(b.get_render_target(), nullptr);
    EXPECT_EQ(b.get_view(), kxRect(0, 0, 1, 1));
    EXPECT_EQ(b.get_viewport(), kxRect(0, 0, 1, 1));
    EXPECT_EQ(b.get_clipper().get_clip_rect(), kxRect(0, 0, 1, 1));
    EXPECT_EQ(b.get_uniforms()->get_count(), 0);
    EXPECT_TRUE(b.is_empty());
}

// The definition names a program the fake engine lacks, so nothing is printed. The uniform added
// before set_data survives. fflush pushes any buffered output into the capture before it is read.
TEST(BaseBatcher, SetDataWithAMissingProgram) {
    kxFakeEngine engine;
    engine.init();
    kxtest::BasicTestBatcher b;
    kxBatcherData d = read_batcher(
        "<batcher name=\"gui_batcher\"><types base=\"lite\" pixel=\"triangle\"/><stats render_layer=\"5\" init_count=\"6\"/>"
        "<pack program=\"nowhere\" alpha=\"none\" depth=\"yes\" depth_mode=\"greater\"/></batcher>");
    b.get_uniforms()->add("kept", 0, 1);
    testing::internal::CaptureStdout();
    b.set_data(d);
    fflush(stdout);
    // the fake engine knows no programs and says nothing; the batcher keeps its uniforms
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(b.get_name(), std::string("gui_batcher"));
    // "triangle" also sets the clipper to 3 vertices per primitive. "none" gives 0, "greater"
    // gives 2, and init_count 6 sizes the store.
    EXPECT_EQ(b.get_vertex_type(), 4);  // the class decides, not the definition
    EXPECT_EQ(b.get_primitive(), PRIMITIVE_TRIANGLE);
    EXPECT_EQ(b.get_clipper().get_vertices_per_primitive(), 3);
    EXPECT_EQ(b.get_render_layer(), 5);
    EXPECT_EQ(b.get_blend_mode(), 0);
    EXPECT_TRUE(b.get_depth_test());
    EXPECT_EQ(b.get_depth_mode(), 2);
    EXPECT_EQ(b.get_uniforms()->get_count(), 1);
    EXPECT_EQ(b.store.get_capacity(), 6);

    // draw registers the batcher with the fake engine exactly once, by address.
    b.draw();
    ASSERT_EQ(engine.batchers.size(), 1u);
    EXPECT_EQ(engine.batchers[0], &b);
}

// These pairs fix the order quad, line, triangle for these layers and primitives. The relation is
// strict, so a batcher is never drawn before itself.
TEST(BaseBatcher, DrawOrder) {
    kxtest::BasicTestBatcher tri, line, quad;
    tri.set_primitive(PRIMITIVE_TRIANGLE);
    tri.set_render_layer(5);
    line.set_primitive(PRIMITIVE_LINE);
    line.set_render_layer(1);
    quad.set_render_layer(100);
    EXPECT_TRUE(line.is_drawn_before(tri));
    EXPECT_FALSE(tri.is_drawn_before(line));
    EXPECT_TRUE(quad.is_drawn_before(tri));
    EXPECT_TRUE(quad.is_drawn_before(line));
    EXPECT_FALSE(line.is_drawn_before(quad));
    EXPECT_FALSE(quad.is_drawn_before(quad));
}

TEST(BaseBatcher, ViewAndViewport) {
    kxtest::BasicTestBatcher b;
    // Maps view coordinates into the viewport. For example, point (200,100) is halfway across the
    // 200 x 100 view at (100,50), which gives (0.5,0.5). The viewport then scales x by 0.5 and
    // shifts it by 0.5, giving (0.75,0.5). Point (100,150) lies at the view's left edge and
    // bottom, so it becomes (0.5,1).
    b.set_view_and_viewport(kxRect(100, 50, 200, 100), kxRect(0.5f, 0, 0.5f, 1));
    kxVector2 p[2] = {kxVector2(200, 100), kxVector2(100, 150)};
    b.map_to_viewport(p, 2);
    EXPECT_FLOAT_EQ(p[0].x, 0.75f);
    EXPECT_FLOAT_EQ(p[0].y, 0.5f);
    EXPECT_FLOAT_EQ(p[1].x, 0.5f);
    EXPECT_FLOAT_EQ(p[1].y, 1.0f);
    // A count of 0 is accepted. The clipper then holds the view as its clip rect and the viewport
    // as its target rect.
    b.map_to_viewport(p, 0);
    EXPECT_EQ(b.get_clipper().get_clip_rect(), kxRect(100, 50, 200, 100));
    EXPECT_EQ(b.get_clipper().get_target_rect(), kxRect(0.5f, 0, 0.5f, 1));
    // set_view_size anchors the view at the origin and passes the new rect to the clipper as well.
    b.set_view_size(kxVector2(640, 360));
    EXPECT_EQ(b.get_view(), kxRect(0, 0, 640, 360));
    EXPECT_EQ(b.get_clipper().get_clip_rect(), kxRect(0, 0, 640, 360));
}

// init_count sizes the batcher's store: read from XML or from the cache it is kept within what
// the render device takes of that vertex type in a frame, with one line naming the batcher.
TEST(BatcherData, InitCountIsBoundedByTheDeviceFromXmlAndFromTheCache) {
    // get_max_init_count follows the device capacity of each vertex type. Wave's capacity is
    // smaller than basic's, which lets the cases show that the bound depends on the type.
    const int basic = kxRenderDeviceGL::get_capacity(VERTEX_BASIC);
    const int wave = kxRenderDeviceGL::get_capacity(VERTEX_WAVE);
    ASSERT_EQ(kxBatcherData::get_max_init_count(VERTEX_BASIC), basic);
    ASSERT_LT(wave, basic);
    // Builds the exact error line expected: the value read, the bound for the type, and the value
    // kept after clamping.
    auto line = [](int value, int bound, int used) {
        return "ERROR kxBatcherData: init_count " + std::to_string(value) + " of batcher b is outside 0.." +
               std::to_string(bound) + ", " + std::to_string(used) + " is used\n";
    };
    // A negative value is raised to 0, and a value past the bound is lowered to it. The bound
    // itself passes without a message. An unknown type is checked against basic's bound.
    struct Case {
        const char* type;
        int value, kept;
        std::string out;
    } cases[] = {
        {"basic", 0, 0, ""},
        {"basic", -1, 0, line(-1, basic, 0)},
        {"basic", basic, basic, ""},
        {"basic", basic + 1, basic, line(basic + 1, basic, basic)},
        {"basic", 2000000000, basic, line(2000000000, basic, basic)},
        {"wave", wave + 1, wave, line(wave + 1, wave, wave)},
        {"unknown", 2000000000, basic, line(2000000000, basic, basic)},  // the most of any type
    };
    kxtest::TempDir dir;
    for (const Case& c : cases) {
        const std::string xml = std::string("<batcher name=\"b\"><types base=\"") + c.type +
                                "\" pixel=\"quad\"/><stats init_count=\"" + std::to_string(c.value) + "\"/></batcher>";
        kxBatcherData d;
        EXPECT_EQ(kxtest::capture_stdout([&] { d = read_batcher(xml.c_str()); }), c.out) << c.type << " " << c.value;
        EXPECT_EQ(d.init_count, c.kept) << c.value;

        // the cache holds the value as written (a damaged or hand-made file)
        kxBatcherData raw = d;
        // Puts back the unclamped value so that the file holds it. Reading it must print the same
        // line and clamp the same way as the XML path.
        raw.init_count = c.value;
        kxBinaryFileStd file;
        ASSERT_TRUE(file.open_write(dir.file("b.bin").c_str()));
        raw.serialize(file);
        ASSERT_TRUE(file.close());
        kxBatcherData back;
        ASSERT_TRUE(file.open_read(dir.file("b.bin").c_str()));
        EXPECT_EQ(kxtest::capture_stdout([&] { back.serialize(file); }), c.out) << c.type << " " << c.value;
        file.close();
        EXPECT_EQ(back.init_count, c.kept) << c.value;

        // a batcher's store never passes the bound of its own vertex type
        kxBasicBatcher batcher;
        // kxBasicBatcher always uses basic's bound, whatever type the definition names. So wave +
        // 1, which lies below basic, sizes the store unchanged, while negative values give 0.
        batcher.set_data(raw);
        EXPECT_EQ(batcher.get_capacity(), c.value < 0 ? 0 : (c.value > basic ? basic : c.value)) << c.value;
    }
}

// The bound holds as soon as init_count is read: a cache cut after it (in the flags, the
// program's name or the modes behind it) keeps no store size past the device's.
TEST(BatcherData, InitCountIsBoundedAlsoWhenTheCacheIsCutAfterIt) {
    const int basic = kxRenderDeviceGL::get_capacity(VERTEX_BASIC);
    kxBatcherData raw;
    raw.name = "b";
    raw.vertex_type = VERTEX_BASIC;
    raw.program = "prog";
    raw.init_count = 2000000000;
    // The unclamped record is turned into bytes through the test support helper. Each cut below
    // then keeps only a prefix of those bytes.
    const std::string bytes = kxtest::written(raw);
    // name 5 bytes, four ints to init_count's end at 21, three flags, the program at 24
    for (size_t cut : {size_t(21), size_t(23), size_t(30), bytes.size() - 2}) {
        SCOPED_TRACE(cut);
        kxBatcherData back;
        const std::string out =
            kxtest::capture_stdout([&] { EXPECT_FALSE(kxtest::read_record(bytes.substr(0, cut), back)); });
        EXPECT_EQ(back.init_count, basic);
        EXPECT_NE(out.find("ERROR kxBatcherData: init_count 2000000000 of batcher b is outside 0.."), std::string::npos)
            << out;
    }
}

TEST(SimpleModelData, VertexCountIsBoundedFromXmlAndFromTheCache) {
    const int most = kxSimpleModelData::get_max_vertex_count();
    // The vertex bound is four vertices for each quad the device holds.
    ASSERT_EQ(most, 4 * kxRenderDeviceGL::QUAD_COUNT);
    kxSimpleModelData d;
    const std::string out = kxtest::capture_stdout(
        [&] { d = read_model("<simple_model name=\"m\"><stats max_count=\"2000000000\" pixel=\"quad\"/></simple_model>"); });
    // 2000000000 quads times 4 does not fit an int, so the reported count is INT_MAX, the
    // saturated product, before it is clamped. 8192 quads also land on the bound.
    EXPECT_EQ(out, "ERROR kxSimpleModelData: max_count 2147483647 of model m is outside 0.." + std::to_string(most) +
                       ", " + std::to_string(most) + " is used\n");
    EXPECT_EQ(d.max_count, most);
    EXPECT_EQ(read_model("<simple_model name=\"m\"><stats max_count=\"8192\" pixel=\"quad\"/></simple_model>").max_count,
              most);

    kxtest::TempDir dir;
    // The binary path holds counts already in vertices, so -7 is read as -7 with no scaling and is
    // raised to 0.
    d.max_count = -7;
    kxBinaryFileStd file;
    ASSERT_TRUE(file.open_write(dir.file("m.bin").c_str()));
    d.serialize(file);
    ASSERT_TRUE(file.close());
    kxSimpleModelData back;
    ASSERT_TRUE(file.open_read(dir.file("m.bin").c_str()));
    EXPECT_EQ(kxtest::capture_stdout([&] { back.serialize(file); }),
              "ERROR kxSimpleModelData: max_count -7 of model m is outside 0.." + std::to_string(most) + ", 0 is used\n");
    EXPECT_EQ(back.max_count, 0);
}
