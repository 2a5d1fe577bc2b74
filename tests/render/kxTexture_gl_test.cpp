// Textures, surfaces and simple models on a real GL context (run under Xvfb).
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/kxImage.h"
#include "render/kxBatcherData.h"
#include "render/kxSimpleModel.h"
#include "render/kxSurface.h"
#include "render/kxTexture.h"
#include "render/kxTextureImplementation.h"
#include "support/kxGlTestContext.h"
#include "support/kxTestUtil.h"

namespace {

// Opens a GL context and a fresh engine per test; the results are checked by querying GL directly.
class TextureTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(kxtest::GlContext::open());
        engine.reset(new kxtest::GlTestEngine());
    }
    void TearDown() override { engine.reset(); }
    // Reads level 0's internal format, then restores the previous 2D binding so the query leaves
    // the test's GL state alone.
    static GLint internal_format(const kxTexture& t) {
        GLint previous = 0, format = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
        glBindTexture(GL_TEXTURE_2D, t.get_handle());
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
        return format;
    }
    std::unique_ptr<kxtest::GlTestEngine> engine;
};

// A 3-byte row is not a multiple of GL's default 4-byte row alignment, so the round trip below
// checks that the upload keeps the bytes in order.
TEST_F(TextureTest, OneChannelRowsAreNotPadded) {
    kxImage* image = engine->new_image();
    image->create(3, 2, 1);  // rows of 3 bytes
    const unsigned char bytes[6] = {1, 2, 3, 4, 5, 6};
    // Byte i goes to column i % 3, row i / 3.
    for (int i = 0; i < 6; ++i) image->set_pixel(&bytes[i], i % 3, i / 3);
    kxTexture t;
    t.create_from_image(*image);
    image->release();
    EXPECT_EQ(t.get_size(), kxPair(3, 2));
    EXPECT_EQ(internal_format(t), GL_R8);
    unsigned char back[6] = {};
    glBindTexture(GL_TEXTURE_2D, t.get_handle());
    // Pack alignment 1 makes the read-back rows 3 bytes wide too, matching the 6-byte buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RED, GL_UNSIGNED_BYTE, back);
    glBindTexture(GL_TEXTURE_2D, 0);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(back[i], bytes[i]) << i;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(TextureTest, FourChannelsBecomeRgba16AndBindingsStay) {
    kxTexture other;
    // A second texture is bound first, so the test can see whether creating t leaves that binding
    // in place.
    other.create_empty(kxPair(4, 4), 4, 8);
    glBindTexture(GL_TEXTURE_2D, other.get_handle());
    kxImage* image = engine->new_image();
    image->create(5, 3, 4);
    const unsigned char c[4] = {10, 20, 30, 40};
    image->fill(c);
    kxTexture t;
    t.create_from_image(*image);
    image->release();
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), other.get_handle());  // creating disturbs no binding
    EXPECT_EQ(internal_format(t), GL_RGBA16);
    glBindTexture(GL_TEXTURE_2D, t.get_handle());
    unsigned char back[5 * 3 * 4] = {};
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, back);
    glBindTexture(GL_TEXTURE_2D, 0);
    // Texel 14 is the last of the 5 x 3 texels; its byte 2 is the blue value 30.
    EXPECT_EQ(back[4 * 14 + 2], 30);
    // Both other and t are counted; releasing t drops the count to 1.
    EXPECT_EQ(engine->get_textures_in_use(), 2);
    t.release();
    EXPECT_EQ(t.get_handle(), 0u);
    EXPECT_EQ(t.get_size(), kxPair(5, 3));  // the size stays
    EXPECT_EQ(engine->get_textures_in_use(), 1);
}

TEST_F(TextureTest, LoadWithoutAFreeImage) {
    // Holding eight images leaves the engine none for load, which must then fail and leave no
    // texture implementation.
    kxImage* held[8];
    for (kxImage*& image : held) image = engine->new_image();
    kxTexture t;
    std::string out = kxtest::capture_stdout([&] { t.load("Images/nothing.png"); });
    EXPECT_EQ(out, "Error kxEngineSDL: Can't get free image\nERROR load texture : Images/nothing.png\n");
    EXPECT_EQ(t.get_implementation(), nullptr);
    // The name is kept even though loading failed.
    EXPECT_STREQ(t.get_name(), "Images/nothing.png");
    for (kxImage* image : held) image->release();
}

TEST_F(TextureTest, SurfaceWithTwoTargetsAndADepthBuffer) {
    kxSurface s;
    kxSurfaceFormat formats[2];
    // The second target has one channel, giving the GL_R8 format checked below.
    formats[1].channels = 1;
    std::string out = kxtest::capture_stdout([&] { s.create(kxPair(32, 16), true, 2, formats, false); });
    // 35 characters is the fixed prefix; the handle number after it varies.
    EXPECT_EQ(out.substr(0, 35), "creating frame buffer with handle: ");
    EXPECT_NE(out.find("\nFBO good\n"), std::string::npos) << out;
    EXPECT_TRUE(s.has_depth());
    EXPECT_EQ(s.get_texture_count(), 2);
    EXPECT_EQ(internal_format(*s.get_texture(1)), GL_R8);
    EXPECT_EQ(s.get_depth_texture()->get_implementation(), nullptr);  // a render buffer instead
    glBindFramebuffer(GL_FRAMEBUFFER, s.get_handle());
    GLint b0 = 0, b1 = 0, depth_type = 0;
    glGetIntegerv(GL_DRAW_BUFFER0, &b0);
    glGetIntegerv(GL_DRAW_BUFFER1, &b1);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE,
                                          &depth_type);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    EXPECT_EQ(b0, GL_COLOR_ATTACHMENT0);
    EXPECT_EQ(b1, GL_COLOR_ATTACHMENT0 + 1);
    // The draw buffers list both colour attachments in order, and the depth attachment is a render
    // buffer rather than a texture.
    EXPECT_EQ(depth_type, GL_RENDERBUFFER);
    s.release();
    EXPECT_EQ(s.get_handle(), 0u);
    // Release frees both colour textures; the render buffer was never counted as a texture.
    EXPECT_EQ(engine->get_textures_in_use(), 0);
}

TEST_F(TextureTest, ModelKeepsWhatFits) {
    kxSimpleModelData data;
    data.primitive = PRIMITIVE_TRIANGLE;
    // Room for 36 vertices, which is 12 triangles.
    data.max_count = 36;
    kxSimpleModelGL* model = engine->new_model();
    ASSERT_NE(model, nullptr);
    std::string out = kxtest::capture_stdout([&] { model->set_data(data); });
    EXPECT_EQ(out, "ERROR kxEngineSDL: Cant find program .\n");
    kxSimpleVertex3d v[24];
    model->add_vertices(v, 24);
    // An add that would go past max_count is dropped whole: 24 + 24 exceeds 36, so 24 vertices
    // stay.
    model->add_vertices(v, 24);
    EXPECT_EQ(model->get_vertex_count(), 24);
    model->clear();
    EXPECT_EQ(model->get_vertex_count(), 0);
    model->add_vertices(v, 24);
    // 24 + 12 fills exactly to 36, which is still accepted.
    model->add_vertices(v, 12);
    EXPECT_EQ(model->get_vertex_count(), 36);
    engine->delete_model(model);
}

}  // namespace
