// The sample shaders and the program link on a real GL context (run under Xvfb).
#include <GL/glew.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/BaseResources.h"
#include "engine/kxImage.h"
#include "render/kxTexture.h"
#include "support/kxGlTestContext.h"
#include "support/kxTestBatcher.h"
#include "support/kxTestUtil.h"

namespace {

// Window size of the shared test context. The probes read its centre and the points 40 pixels left
// of and above the centre.
const int W = kxtest::GlContext::default_width;
const int H = kxtest::GlContext::default_height;

struct ProgramInfo {
    const char* name;
    int type;
    int textures;  // samplers of its fragment shader
};
// Table index i holds vertex type i + 1. Each name n is created as n_program from n_vs and n_fs,
// and textures counts the samplers of its fragment shader.
const ProgramInfo sample_programs[12] = {
    {"position", 1, 0}, {"simple", 2, 0}, {"lite", 3, 1},    {"basic", 4, 1},  {"double", 5, 2},    {"triple", 6, 3},
    {"short", 7, 2},    {"spot", 8, 2},   {"special", 9, 1}, {"wave", 10, 3},  {"simple3d", 11, 0}, {"basic3d", 12, 1}};

class ShaderTest : public testing::Test {
protected:
    // The GL context must be open before the engine is made, and the white texture comes from that
    // engine, so the order is fixed. ASSERT ends SetUp early if no context opens.
    void SetUp() override {
        ASSERT_TRUE(kxtest::GlContext::open());
        engine.reset(new kxtest::GlTestEngine());
        white.reset(engine->make_solid_texture());
    }
    // Teardown runs in reverse: the texture is released while the engine that made it still
    // exists.
    void TearDown() override {
        white.reset();
        engine.reset();
    }
    // Every Data/Shaders/*.shader file, in name order, into the device; then one program per type.
    void load_sample_programs() {
        // Everything printed while loading goes into log, which the tests search for compile
        // reports and for each vertex shader's scan lines.
        log = kxtest::capture_stdout([&] {
            std::unique_ptr<BaseResources> resources(new BaseResources());
            std::vector<std::string> files;
            for (const auto& e : std::filesystem::directory_iterator(kxtest::source_dir() + "/Data/Shaders"))
                if (e.path().extension() == ".shader") files.push_back(e.path().string());
            // directory_iterator gives no set order, so sorting keeps the shader read order the
            // same from run to run.
            std::sort(files.begin(), files.end());
            for (const std::string& f : files) resources->read_shader_file(f.c_str());
            shader_count = resources->get_shader_count();
            // Every shader must be in the device before create_program looks up its vertex and
            // fragment halves by name. The device's list is released only after all twelve
            // programs exist.
            for (int i = 0; i < shader_count; ++i) engine->device.add_shader(resources->get_shader(i));
            for (int i = 0; i < 12; ++i) {
                std::string n = sample_programs[i].name;
                programs[i] = engine->create_program((n + "_program").c_str(), (n + "_vs").c_str(), (n + "_fs").c_str());
            }
            engine->device.release_shaders();
        });
    }
    static kxColor pixel(int x, int y) { return kxtest::GlContext::read_color(x, y); }
    template <class B>
    void prepare(B& batcher, kxProgramGL* program) {
        batcher.reserve(8);
        batcher.set_program(program);
        batcher.set_blend_mode(1);
        batcher.set_texture(white.get(), 0);
    }

    std::unique_ptr<kxtest::GlTestEngine> engine;
    std::unique_ptr<kxTexture> white;
    // Filled by load_sample_programs in the order of sample_programs; null until then.
    kxProgramGL* programs[12] = {};
    int shader_count = 0;
    std::string log;
};

// The corners of the quad (0.25, 0.25) .. (0.75, 0.75), top-left first, counter-clockwise on screen.
const kxVector2 quad[4] = {{0.25f, 0.25f}, {0.25f, 0.75f}, {0.75f, 0.75f}, {0.75f, 0.25f}};
// The 3-D corners for the programs that take uniform_matrix. EveryVertexTypeDrawsItsQuad sets that
// matrix to identity and probes these programs at the same points as the 2-D quads.
const kxVector3 quad3d[4] = {{-0.5f, 0.5f, 0}, {-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}};
// Vertex colour for every type that carries one. The draw test expects it back unchanged at the
// centre for most programs.
const kxColor tint(200, 100, 50);

// One fill overload per vertex type, chosen by draw_type's T. Each writes corner i of the quad,
// and most give zero texture coordinates into the solid white texture.
void fill(kxVector2& v, int i) { v = quad[i]; }
void fill(kxSimpleVertex& v, int i) { v.set_position(quad[i]), v.set_color(tint); }
void fill(kxLiteVertex& v, int i) { v.set_position(quad[i]), v.set_uv(kxTexCoord(0, 0)); }
void fill(kxBasicVertex& v, int i) { v.set(quad[i], kxTexCoord(0, 0), tint); }
void fill(kxDoubleVertex& v, int i) { v.set_position(quad[i]), v.set_uv(kxTexCoord()), v.set_uv1(kxTexCoord()), v.set_color(tint); }
void fill(kxTripleVertex& v, int i) {
    v.set_position(quad[i]), v.set_uv(kxTexCoord()), v.set_uv1(kxTexCoord()), v.set_uv2(kxTexCoord()), v.set_color(tint);
}
void fill(kxShortVertex& v, int i) {
    v.set_position(quad[i]), v.set_uv(kxTexCoord()), v.set_uv1(kxTexCoord()), v.set_color(tint);
    v.set_normalized_shorts(kxVector3(0, 0, -1));
    v.set_normalized_short(3, 0.5f);
}
void fill(kxSpotVertex& v, int i) {
    v.set_position(quad[i]), v.set_position_3d(kxVector3(0, 0, 10)), v.set_uv(kxTexCoord()), v.set_uv1(kxTexCoord());
}
void fill(kxSpecialVertex& v, int i) {
    v.set_position(quad[i]), v.set_uv(kxTexCoord()), v.set_color(tint);
    v.set_normalized_shorts(kxVector3(0, 0, 0));
    v.set_normalized_short(3, 1.0f);
}
void fill(kxWaveVertex& v, int i) {
    v.set_position(quad[i]), v.set_uv(kxTexCoord()), v.set_uv1(kxTexCoord()), v.set_uv2(kxTexCoord());
    v.set_color(tint);
    v.set_color1(tint);  // the wave's tint
}
void fill(kxSimpleVertex3d& v, int i) { v.set_position(quad3d[i]), v.set_color(tint); }
void fill(kxBasicVertex3d& v, int i) { v.set_position(quad3d[i]), v.set_uv(kxTexCoord()), v.set_color(tint); }

// Each channel may differ by up to 2 to allow for rounding; alpha is not compared.
bool near(const kxColor& a, const kxColor& b) {
    return abs(a.r - b.r) <= 2 && abs(a.g - b.g) <= 2 && abs(a.b - b.b) <= 2;
}

// Loads every sample shader, then checks that each program linked, matches its vertex type's size
// and kept every attribute the scan flagged.
TEST_F(ShaderTest, SampleShadersCompileAndLinkOnePerVertexType) {
    load_sample_programs();
    EXPECT_EQ(shader_count, 37) << log;
    // Failed compiles and links print lines containing glitch, so its absence shows that every
    // shader built.
    EXPECT_EQ(log.find("glitch"), std::string::npos) << log;
    for (int i = 0; i < 12; ++i) {
        const ProgramInfo& info = sample_programs[i];
        ASSERT_NE(programs[i], nullptr) << info.name;
        EXPECT_TRUE(programs[i]->is_linked()) << info.name;
        // the scan's layout is the vertex struct, and the linker kept every declared input
        EXPECT_EQ(programs[i]->get_vertex_size(), get_vertex_size(info.type)) << info.name;
        const kxAttributeLayout& layout = programs[i]->get_layout();
        // A flagged attribute with location -1 would mean the linker dropped an input that the
        // layout still reserves bytes for.
        for (int a = 0; a < ATTR_COUNT; ++a)
            if (layout.flagged[a]) {
                EXPECT_GE(programs[i]->get_location(a), 0) << info.name << " " << a;
            }
    }
    // Worked sizes from the scan: spot is pos 8 + pos3d 12 + uv 4 + uv1 4 = 28. wave is pos 8 plus
    // uv, uv1, uv2, col and col1 at 4 each, also 28.
    EXPECT_NE(log.find("shader name: spot_vs\npos pos3d uv uv1 \nvertex size: 28\n"), std::string::npos);
    EXPECT_NE(log.find("shader name: wave_vs\npos uv uv1 uv2 col col1 \nvertex size: 28\n"), std::string::npos);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Draws one quad of vertex type T through program. It binds the white texture on units 0 and 1 and
// lets setup write uniforms or the blend mode before any vertex is added. It then adds the four
// corners, draws and presents.
template <class T, int TYPE>
void draw_type(ShaderTest* test, kxProgramGL* program, kxTexture* white, void (*setup)(kxBaseBatcher&)) {
    kxtest::TestBatcher<T, TYPE> b;
    b.reserve(8);
    b.set_program(program);
    b.set_blend_mode(1);
    b.set_texture(white, 0);
    b.set_texture(white, 1);
    if (setup) setup(b);
    for (int i = 0; i < 4; ++i) {
        T v;
        fill(v, i);
        b.add(v);
    }
    b.draw();
    // The output of present is captured and dropped.
    kxtest::capture_stdout([&] { p_engine->present(); });
    (void)test;
}

// uniform_matrix for the 3-D programs; identity leaves quad3d's coordinates as given.
void identity_matrix(kxBaseBatcher& b) {
    const float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    b.get_uniforms()->set_uniform("uniform_matrix", m);
}

// Writes the spot program's uniform_light members into the batcher's uniform set, which the draw
// passes on to the program.
void spot_light(kxBaseBatcher& b) {
    const float direction[3] = {0, 0, 1}, radius = 100.0f, color[4] = {1, 0, 0, 1}, cosines[2] = {0.5f, 0.9f};
    b.get_uniforms()->set_uniform("uniform_light.direction", direction);
    b.get_uniforms()->set_uniform("uniform_light.radius", &radius);
    b.get_uniforms()->set_uniform("uniform_light.color", color);
    b.get_uniforms()->set_uniform("uniform_light.cos_values", cosines);
    b.set_blend_mode(3);  // added to what lies below
}

TEST_F(ShaderTest, EveryVertexTypeDrawsItsQuad) {
    load_sample_programs();
    const kxColor black(0, 0, 0);
    // Expected centre colour per program: white for position and lite, a fixed red for spot, and
    // tint for the rest.
    struct Expect {
        kxColor inside;
    } expect[12] = {{kxColor(255, 255, 255)}, {tint}, {kxColor(255, 255, 255)}, {tint}, {tint}, {tint},
                    {tint}, {kxColor(229, 0, 0)}, {tint}, {tint}, {tint}, {tint}};
    for (int i = 0; i < 12; ++i) {
        kxProgramGL* p = programs[i];
        ASSERT_NE(p, nullptr);
        // Template arguments must be constants, so the switch maps the loop index to the matching
        // vertex type and type number.
        switch (i + 1) {
            case 1: draw_type<kxVector2, 1>(this, p, white.get(), nullptr); break;
            case 2: draw_type<kxSimpleVertex, 2>(this, p, white.get(), nullptr); break;
            case 3: draw_type<kxLiteVertex, 3>(this, p, white.get(), nullptr); break;
            case 4: draw_type<kxBasicVertex, 4>(this, p, white.get(), nullptr); break;
            case 5: draw_type<kxDoubleVertex, 5>(this, p, white.get(), nullptr); break;
            case 6: draw_type<kxTripleVertex, 6>(this, p, white.get(), nullptr); break;
            case 7: draw_type<kxShortVertex, 7>(this, p, white.get(), nullptr); break;
            case 8: draw_type<kxSpotVertex, 8>(this, p, white.get(), spot_light); break;
            case 9: draw_type<kxSpecialVertex, 9>(this, p, white.get(), nullptr); break;
            case 10: draw_type<kxWaveVertex, 10>(this, p, white.get(), nullptr); break;
            case 11: draw_type<kxSimpleVertex3d, 11>(this, p, white.get(), identity_matrix); break;
            case 12: draw_type<kxBasicVertex3d, 12>(this, p, white.get(), identity_matrix); break;
        }
        // The centre must show the program's colour; on failure the message prints the colour that
        // was read.
        EXPECT_TRUE(near(pixel(W / 2, H / 2), expect[i].inside))
            << sample_programs[i].name << " " << int(pixel(W / 2, H / 2).r) << "," << int(pixel(W / 2, H / 2).g) << ","
            << int(pixel(W / 2, H / 2).b);
        // Both probes beside the centre must read black.
        EXPECT_TRUE(near(pixel(W / 2 - 40, H / 2), black)) << sample_programs[i].name;  // outside the quad
        EXPECT_TRUE(near(pixel(W / 2, H / 2 - 40), black)) << sample_programs[i].name;
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A linked program's uniform set lists its uniforms but not its samplers. Two frames with the same
// tint check that the second frame sends nothing new.
TEST_F(ShaderTest, BatcherUniformsReachTheProgramOnlyWhenChanged) {
    load_sample_programs();
    kxProgramGL* position = programs[0];
    kxUniformSet& set = position->get_uniforms();
    // position lists exactly one uniform, uniform_tint with 4 floats.
    ASSERT_EQ(set.get_count(), 1);
    EXPECT_EQ(set.get(0).name, "uniform_tint");
    EXPECT_EQ(set.get(0).count, 4);
    // the 3-D programs list their matrix; samplers are not listed
    EXPECT_EQ(programs[10]->get_uniforms().get_count(), 1);
    EXPECT_EQ(programs[10]->get_uniforms().get(0).count, 16);
    EXPECT_EQ(programs[11]->get_uniforms().find("uniform_tex_0"), -1);

    kxtest::TestBatcher<kxVector2, 1> b;
    b.reserve(8);
    b.set_program(position);
    const float tint[4] = {0.0f, 1.0f, 0.5f, 0.0f};
    // Frame 0 changes the tint from zero; frame 1 writes equal values again.
    for (int frame = 0; frame < 2; ++frame) {
        b.get_uniforms()->set_uniform("uniform_tint", tint);
        for (int i = 0; i < 4; ++i) b.add(quad[i]);
        b.draw();
        kxtest::capture_stdout([&] { engine->present(); });
        EXPECT_TRUE(near(pixel(W / 2, H / 2), kxColor(255, 0, 127))) << frame;
        // the value went up in the first frame; the same value marks nothing in the second
        EXPECT_FALSE(set.get(0).dirty);
    }
    // Clearing the flag by hand and copying equal values again leaves the entry clean, the same
    // copy_from rule as in the scan tests.
    set.get(0).dirty = false;
    set.copy_from(*b.get_uniforms());
    EXPECT_FALSE(set.get(0).dirty);
}

// Mesa drops a declared input that the shader does not use: the attributes behind it keep
// their places in the vertex all the same.
TEST_F(ShaderTest, DroppedInputKeepsTheOffsetsBehindIt) {
    // The vertex shader reads in_pos and in_col but never in_uv, which lets the linker drop it.
    // in_pos 0..1 maps to -1..1 with y pointing down.
    const char* vs =
        "#version 330 core\nin vec2 in_pos;\nin vec2 in_uv;\nin vec4 in_col;\nout vec4 v_color;\n"
        "void main() { v_color = in_col; gl_Position = vec4(in_pos.x * 2.0 - 1.0, 1.0 - in_pos.y * 2.0, 0.0, 1.0); }\n";
    const char* fs = "#version 330 core\nin vec4 v_color;\nout vec4 out_color;\nvoid main() { out_color = v_color; }\n";
    kxProgramGL* p = nullptr;
    kxtest::capture_stdout([&] { p = engine->make_program("dropped", vs, fs); });
    ASSERT_TRUE(p && p->is_linked());
    // uv has no location, yet the size stays 16, so col stays at offset 12 and is read from there.
    EXPECT_EQ(p->get_location(ATTR_UV), -1);
    EXPECT_EQ(p->get_vertex_size(), 16);
    kxtest::BasicTestBatcher b;
    prepare(b, p);
    for (int i = 0; i < 4; ++i) {
        kxBasicVertex v;
        // A uv of 65535 in both halves differs from the tint bytes, so a colour read from the uv's
        // place would fail the centre check.
        v.set(quad[i], kxTexCoord(65535, 65535), tint);
        b.add(v);
    }
    b.draw();
    kxtest::capture_stdout([&] { engine->present(); });
    EXPECT_TRUE(near(pixel(W / 2, H / 2), tint));
}

TEST_F(ShaderTest, FailedLinkIsReportedAndTheProgramStaysUnused) {
    const char* vs = "#version 330 core\nin vec2 in_pos;\nvoid main() { gl_Position = vec4(in_pos, 0.0, 1.0); }\n";
    // compiles, but a stage without main does not link
    const char* fs = "#version 330 core\nout vec4 out_color;\nvoid paint() { out_color = vec4(1.0); }\n";
    kxProgramGL* p = nullptr;
    // make_program still returns an object when the link fails, and reports it as program : <name>
    // link glitch.
    std::string out = kxtest::capture_stdout([&] { p = engine->make_program("broken", vs, fs); });
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->is_linked());
    EXPECT_NE(out.find("program : broken link glitch\n"), std::string::npos) << out;
    kxtest::TestBatcher<kxVector2, 1> b;
    b.reserve(4);
    b.set_program(p);
    for (int i = 0; i < 4; ++i) b.add(quad[i]);
    // Drawing with the unlinked program issues no draw call, yet the batcher is emptied all the
    // same.
    b.draw();
    kxtest::capture_stdout([&] { engine->present(); });
    EXPECT_EQ(engine->device.get_draw_call_count(), 0);
    EXPECT_TRUE(b.is_empty());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A failed compile ends the process with exit code 1. The threadsafe style reruns the test binary
// for the child process, which then opens its own GL context.
TEST(ShaderDeathTest, FailedCompileEndsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // EXPECT_EXIT matches its pattern against standard error, so the child first points standard
    // output at it. Exit code 3 for a missing context, or 0 if compile returns, both fail the
    // check.
    EXPECT_EXIT(
        {
            dup2(2, 1);  // the message goes to standard output
            if (!kxtest::GlContext::open()) exit(3);
            kxShaderGL shader;
            shader.compile('f', "broken_fs", "#version 330 core\nvoid main() { this is not glsl }\n");
            exit(0);
        },
        testing::ExitedWithCode(1), "shader : broken_fs glitch");
}

}  // namespace
