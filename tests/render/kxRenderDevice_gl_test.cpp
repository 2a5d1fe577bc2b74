// The frame pass of the render device on a real GL context (run under Xvfb).
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/BaseResources.h"
#include "engine/kxImage.h"
#include "render/kxBaseBatcher.h"
#include "render/kxSimpleModel.h"
#include "render/kxSurface.h"
#include "render/kxTexture.h"
#include "support/kxGlTestContext.h"
#include "support/kxTestBatcher.h"
#include "support/kxTestUtil.h"

namespace {

using kxtest::BasicTestBatcher;

const int W = kxtest::GlContext::default_width;
const int H = kxtest::GlContext::default_height;

class RenderDeviceTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(kxtest::GlContext::open());
        engine.reset(new kxtest::GlTestEngine());
        const std::vector<kxProgramGL*> p =
            engine->load_sample_programs({"basic", "wave", "simple3d"}, {"basic", "wave", "simple3d"});
        basic = p[0];
        wave = p[1];
        simple3d = p[2];
        ASSERT_TRUE(basic);
        ASSERT_TRUE(wave);
        ASSERT_TRUE(simple3d);
        white.reset(engine->make_solid_texture());
    }
    void TearDown() override {
        white.reset();
        engine.reset();
    }

    // A quad batcher (or triangle batcher) on the basic program with the white texture.
    void setup(BasicTestBatcher& b, int primitive, int layer) {
        kxBatcherData d;
        d.name = "test";
        d.primitive = primitive;
        d.render_layer = layer;
        d.init_count = 64;
        d.program = "basic_program";
        d.blend_mode = 1;
        b.set_data(d);
        b.set_texture(white.get(), 0);
    }
    // Rectangle in pixels as one quad (top-left, bottom-left, bottom-right, top-right).
    static void add_rect(BasicTestBatcher& b, float x, float y, float w, float h, kxColor c) {
        const kxVector2 p[4] = {{x, y}, {x, y + h}, {x + w, y + h}, {x + w, y}};
        for (const kxVector2& q : p) {
            kxBasicVertex v;
            v.set(kxVector2(q.x / W, q.y / H), kxTexCoord(0, 0), c);
            b.add(v);
        }
    }
    static void add_triangle(BasicTestBatcher& b, float x, float y, float s, kxColor c) {
        const kxVector2 p[3] = {{x, y}, {x, y + s}, {x + s, y + s}};
        for (const kxVector2& q : p) {
            kxBasicVertex v;
            v.set(kxVector2(q.x / W, q.y / H), kxTexCoord(0, 0), c);
            b.add(v);
        }
    }
    static kxColor pixel(int x, int y) { return kxtest::GlContext::read_color(x, y); }
    std::string present() {
        return kxtest::capture_stdout([&] { engine->present(); });
    }

    std::unique_ptr<kxtest::GlTestEngine> engine;
    std::unique_ptr<kxTexture> white;
    kxProgramGL* basic = nullptr;
    kxProgramGL* wave = nullptr;
    kxProgramGL* simple3d = nullptr;
};

const kxColor red(255, 0, 0), green(0, 255, 0), blue(0, 0, 255), yellow(255, 255, 0);

TEST_F(RenderDeviceTest, EmptyFrameClearsAndDrawsNothing) {
    engine->set_clear_color(kxColor(10, 20, 30, 255));
    EXPECT_EQ(present(), "");
    EXPECT_EQ(engine->device.get_draw_call_count(), 0);
    EXPECT_EQ(pixel(5, 5), kxColor(10, 20, 30, 255));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(RenderDeviceTest, QuadBatchersFillTheArrayFirst) {
    BasicTestBatcher tri, quads8, quads4;
    setup(tri, PRIMITIVE_TRIANGLE, 0);
    setup(quads8, PRIMITIVE_QUAD, 0);
    setup(quads4, PRIMITIVE_QUAD, 0);
    add_triangle(tri, 70, 70, 40, yellow);
    add_rect(quads8, 0, 0, 32, 32, red);
    add_rect(quads8, 40, 0, 32, 32, green);
    add_rect(quads4, 0, 40, 32, 32, blue);
    tri.draw();
    quads8.draw();
    quads4.draw();
    EXPECT_EQ(present(), "");

    const kxRenderDeviceGL& d = engine->device;
    ASSERT_EQ(d.get_draw_call_count(), 3);
    EXPECT_EQ(d.get_draw_call(0).batcher, &quads8);
    EXPECT_TRUE(d.get_draw_call(0).indexed);
    EXPECT_EQ(d.get_draw_call(0).first, 0);
    EXPECT_EQ(d.get_draw_call(0).count, 12);
    EXPECT_EQ(d.get_draw_call(1).batcher, &quads4);
    EXPECT_EQ(d.get_draw_call(1).first, 24);  // vertex 8: index byte (8 / 4) x 12
    EXPECT_EQ(d.get_draw_call(1).count, 6);
    // the triangle batcher's vertices start behind the 12 quad vertices
    EXPECT_EQ(d.get_draw_call(2).batcher, &tri);
    EXPECT_FALSE(d.get_draw_call(2).indexed);
    EXPECT_EQ(d.get_draw_call(2).mode, static_cast<unsigned>(GL_TRIANGLES));
    EXPECT_EQ(d.get_draw_call(2).first, 12);
    EXPECT_EQ(d.get_draw_call(2).count, 3);

    EXPECT_EQ(pixel(16, 16), red);
    EXPECT_EQ(pixel(56, 16), green);
    EXPECT_EQ(pixel(16, 56), blue);
    EXPECT_EQ(pixel(75, 105), yellow);
    EXPECT_EQ(pixel(105, 75), kxColor(0, 0, 0, 255));  // the other half of the triangle's square
    // every batcher was emptied
    EXPECT_TRUE(tri.is_empty() && quads8.is_empty() && quads4.is_empty());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(RenderDeviceTest, DrawOrderFollowsTheLayers) {
    BasicTestBatcher quad, tri;
    setup(quad, PRIMITIVE_QUAD, 5);
    setup(tri, PRIMITIVE_TRIANGLE, 1);
    add_rect(quad, 32, 32, 64, 64, red);
    add_triangle(tri, 0, 0, 128, green);
    tri.draw();
    quad.draw();
    present();
    const kxRenderDeviceGL& d = engine->device;
    ASSERT_EQ(d.get_draw_call_count(), 2);
    // the quad's vertices come first in the array, but the lower layer is drawn first
    EXPECT_EQ(d.get_draw_call(0).batcher, &tri);
    EXPECT_EQ(d.get_draw_call(0).first, 4);
    EXPECT_EQ(d.get_draw_call(1).batcher, &quad);
    EXPECT_EQ(d.get_draw_call(1).first, 0);
    EXPECT_EQ(pixel(40, 90), red);    // the quad on top of the triangle
    EXPECT_EQ(pixel(10, 120), green);
}

TEST_F(RenderDeviceTest, EqualLayersKeepTheCopyOrder) {
    BasicTestBatcher b[5];
    const kxColor colors[5] = {red, green, blue, yellow, kxColor(0, 255, 255)};
    for (int i = 0; i < 5; ++i) {
        setup(b[i], PRIMITIVE_QUAD, 2);
        add_rect(b[i], 0, 0, 128.0f - 16 * i, 128.0f - 16 * i, colors[i]);
    }
    for (int i = 0; i < 5; ++i) b[i].draw();
    present();
    for (int i = 0; i < 5; ++i) EXPECT_EQ(engine->device.get_draw_call(i).batcher, &b[i]);
    EXPECT_EQ(pixel(4, 4), kxColor(0, 255, 255));
    EXPECT_EQ(pixel(120, 120), red);
}

TEST_F(RenderDeviceTest, WaveVerticesBeyondCapacityAreSkipped) {
    kxtest::WaveTestBatcher big, first, second;
    kxBatcherData d;
    d.name = "wave_batcher";
    d.primitive = PRIMITIVE_TRIANGLE;
    d.init_count = 1100;
    d.program = "wave_program";
    big.set_data(d);
    first.set_data(d);
    second.set_data(d);
    kxWaveVertex v = {};
    for (int i = 0; i < 1100; ++i) big.add(v);
    big.draw();
    // one line for the frame
    EXPECT_EQ(present(),
              "kxRenderDeviceGL: frame limits hit: 0 batchers over the 128 a frame takes, 1 without room for their "
              "vertices\n");
    EXPECT_EQ(engine->device.get_draw_call_count(), 0);
    EXPECT_EQ(engine->device.get_skipped_count(), 1);
    EXPECT_TRUE(big.is_empty());

    for (int i = 0; i < 600; ++i) {
        first.add(v);
        second.add(v);
    }
    first.draw();
    second.draw();
    // the next overflow within a second stays quiet
    EXPECT_EQ(present(), "");
    ASSERT_EQ(engine->device.get_draw_call_count(), 1);
    EXPECT_EQ(engine->device.get_draw_call(0).batcher, &first);
    EXPECT_EQ(engine->device.get_skipped_count(), 1);
    EXPECT_TRUE(first.is_empty() && second.is_empty());
    // a frame within the limits resets nothing that matters and says nothing
    first.add(v);
    first.add(v);
    first.add(v);
    first.draw();
    EXPECT_EQ(present(), "");
    EXPECT_EQ(engine->device.get_skipped_count(), 0);
}

TEST_F(RenderDeviceTest, The129thBatcherIsRefusedButEmptied) {
    std::unique_ptr<BasicTestBatcher[]> b(new BasicTestBatcher[129]);
    for (int i = 0; i < 129; ++i) {
        setup(b[i], PRIMITIVE_QUAD, 0);
        add_rect(b[i], 0, 0, 4, 4, red);
    }
    for (int i = 0; i < 128; ++i) EXPECT_EQ(engine->device.add_batcher(&b[i]), i);
    EXPECT_EQ(engine->device.add_batcher(&b[128]), 128);
    EXPECT_EQ(engine->device.add_batcher(&b[128]), 128);  // refused twice, emptied once
    EXPECT_EQ(present(),
              "kxRenderDeviceGL: frame limits hit: 2 batchers over the 128 a frame takes, 0 without room for their "
              "vertices\n");
    // all 128 registered batchers are drawn: the draw list holds as many as can be registered
    EXPECT_EQ(engine->device.get_draw_call_count(), 128);
    EXPECT_EQ(engine->device.get_draw_call(127).first, 127 * 12);
    EXPECT_TRUE(b[128].is_empty());
    EXPECT_EQ(engine->device.get_batcher_count(), 0);
}

TEST_F(RenderDeviceTest, SurfaceIsClearedOnceAFrame) {
    kxSurface surface;
    kxSurfaceFormat format;
    std::string out = kxtest::capture_stdout([&] { surface.create(kxPair(64, 64), false, 1, &format, false); });
    EXPECT_NE(out.find("FBO good\n"), std::string::npos) << out;
    surface.set_clear_color(kxColor(0, 0, 255, 255));
    BasicTestBatcher b[3];
    for (int i = 0; i < 3; ++i) {
        setup(b[i], PRIMITIVE_QUAD, i);
        b[i].set_render_target(&surface);
        add_rect(b[i], 40.0f * i, 0, 40, 40, i == 1 ? green : red);
        b[i].draw();
    }
    present();
    // each batcher's drawing survives the later binds of the same surface
    glBindFramebuffer(GL_FRAMEBUFFER, surface.get_handle());
    unsigned char rgba[4 * 3];
    for (int i = 0; i < 3; ++i) glReadPixels(10 + 20 * i, 63 - 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba + 4 * i);
    unsigned char corner[4];
    glReadPixels(63, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, corner);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // viewport units are the surface's: each rectangle covers 40/128 of its width
    EXPECT_EQ(rgba[0], 255);
    EXPECT_EQ(rgba[5], 255);  // green
    EXPECT_EQ(rgba[8], 255);
    EXPECT_EQ(corner[2], 255);  // the clear colour below the rectangles
    EXPECT_EQ(corner[0], 0);
    // the window did not get the batchers' drawing
    EXPECT_EQ(pixel(10, 10), kxColor(0, 0, 0, 255));
    surface.release();
}

TEST_F(RenderDeviceTest, ModelsStayOnTheGpuAcrossFrames) {
    kxSimpleModelData data;
    data.name = "block_model";
    data.primitive = PRIMITIVE_TRIANGLE;
    data.max_count = 36;
    data.program = "simple3d_program";
    kxSimpleModelGL* model = engine->new_model();
    ASSERT_NE(model, nullptr);
    model->set_data(data);
    ASSERT_EQ(model->get_program(), simple3d);
    kxSimpleVertex3d v[6];
    const kxVector3 corners[6] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    for (int i = 0; i < 6; ++i) {
        v[i].position = corners[i];
        v[i].color = green;
    }
    model->add_vertices(v, 6);
    kxSimpleVertex3d many[36];
    model->add_vertices(many, 36);  // does not fit: dropped and not counted
    EXPECT_EQ(model->get_vertex_count(), 6);
    EXPECT_EQ(model->get_pending(), 6);
    float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    model->set_matrix(identity);
    engine->add_model(model);
    present();
    EXPECT_EQ(model->get_pending(), 0);
    EXPECT_EQ(pixel(64, 64), green);
    engine->add_model(model);
    present();
    EXPECT_EQ(pixel(10, 100), green);  // drawn again from the GPU copy
    engine->delete_model(model);
}

TEST_F(RenderDeviceTest, BatcherWithoutLinkedProgramIsSkippedAndEmptied) {
    BasicTestBatcher b;
    b.reserve(8);
    add_rect(b, 0, 0, 64, 64, red);
    b.draw();
    present();
    EXPECT_EQ(engine->device.get_draw_call_count(), 0);
    EXPECT_TRUE(b.is_empty());
    EXPECT_EQ(pixel(10, 10), kxColor(0, 0, 0, 255));
}

// A model set up between frames binds its new buffer, and a texture loaded again into the same
// object may get a new GL name (or its old one back, unbound): neither may break the next frame.
TEST_F(RenderDeviceTest, BuffersAndTexturesMadeBetweenFramesAreBoundAgain) {
    BasicTestBatcher b;
    setup(b, PRIMITIVE_QUAD, 0);
    add_rect(b, 0, 0, 64, 64, kxColor(255, 255, 255));
    b.draw();
    present();
    EXPECT_EQ(pixel(10, 10), kxColor(255, 255, 255));

    kxSimpleModelData data;
    data.primitive = PRIMITIVE_TRIANGLE;
    data.max_count = 2;  // smaller than the next upload
    data.program = "simple3d_program";
    kxSimpleModelGL* model = engine->new_model();
    model->set_data(data);
    kxImage* image = engine->new_image();
    image->create(2, 2, 4);
    const unsigned char r[4] = {255, 0, 0, 255};
    image->fill(r);
    white->create_from_image(*image);  // the same object, now red
    image->release();

    add_rect(b, 0, 0, 64, 64, kxColor(255, 255, 255));
    b.draw();
    present();
    EXPECT_EQ(pixel(10, 10), red);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    engine->delete_model(model);
}

// A quad batcher that holds a broken quad does not shift the quads of the next one.
TEST_F(RenderDeviceTest, BrokenQuadRunIsPadded) {
    BasicTestBatcher broken, whole;
    setup(broken, PRIMITIVE_QUAD, 0);
    setup(whole, PRIMITIVE_QUAD, 0);
    add_rect(broken, 0, 0, 32, 32, red);
    kxBasicVertex stray;
    stray.set(kxVector2(0.9f, 0.9f), kxTexCoord(), red);
    broken.add(stray);
    broken.add(stray);
    add_rect(whole, 64, 64, 32, 32, green);
    broken.draw();
    whole.draw();
    present();
    ASSERT_EQ(engine->device.get_draw_call_count(), 2);
    EXPECT_EQ(engine->device.get_draw_call(0).count, 6);   // one whole quad of six vertices
    EXPECT_EQ(engine->device.get_draw_call(1).first, 24);  // vertex 8, not 6
    EXPECT_EQ(pixel(80, 80), green);
    EXPECT_EQ(pixel(16, 16), red);
}

}  // namespace
