// Fonts, animations, debug wireframes and the software projector drawn through the real render
// device (run under Xvfb): one frame, read back pixel by pixel and kept as drawing_extras.png in the
// build folder.
#include <GL/glew.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/BaseResources.h"
#include "foundation/kxFixed.h"
#include "foundation/kxFixedCone.h"
#include "foundation/kxFixedCube.h"
#include "foundation/kxFixedCylinder.h"
#include "foundation/kxGeometry.h"
#include "foundation/kxXmlDocument.h"
#include "foundation/kxXmlNode.h"
#include "render/kxAnimation.h"
#include "render/kxAnimationData.h"
#include "render/kxBasicBatcher.h"
#include "render/kxBatcherData.h"
#include "render/kxCamera3d.h"
#include "render/kxRenderer3d.h"
#include "render/kxSimpleBatcher.h"
#include "render/kxSprite.h"
#include "render/kxSpriteDataContainer.h"
#include "render/kxSpriteFont.h"
#include "render/kxTexture.h"
#include "support/kxFixedShorthands.h"
#include "support/kxGlTestContext.h"
#include "support/kxTestUtil.h"

using namespace kxtest::fixed;

namespace {

const int W = kxtest::GlContext::default_width;
const int H = kxtest::GlContext::default_height;


kxColor pixel(int x, int y) { return kxtest::GlContext::read_color(x, y); }

bool is_lit(const kxColor& c) { return c.r > 100 || c.g > 100 || c.b > 100; }

bool has_near(int x, int y, const kxColor& c) { return kxtest::GlContext::has_color_near(x, y, c); }

class DrawingExtrasTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(kxtest::GlContext::open());
        engine.reset(new kxtest::GlTestEngine());
        const std::string data = kxtest::source_dir() + "/Data/";
        engine->load_sample_programs({"basic", "simple"}, {"basic", "simple"});
        atlas_texture.reset(new kxTexture());
        atlas_texture->load((data + "Sprites/engine.png").c_str());
        ASSERT_GT(atlas_texture->get_size().x, 0);
        sprites.load((data + "Sprites/engine.xml").c_str());
        ASSERT_GT(sprites.get_count(), 0);
        engine->set_clear_color(kxColor(0, 0, 0, 255));
    }
    void TearDown() override {
        atlas_texture.reset();
        engine.reset();
    }

    template <class B>
    void setup(B& b, const char* program, int primitive, int layer) {
        kxBatcherData d;
        d.name = program;
        d.primitive = primitive;
        d.render_layer = layer;
        d.init_count = 512;
        d.program = program;
        d.blend_mode = 1;
        b.set_data(d);
        b.set_view(kxRect(0.0f, 0.0f, static_cast<float>(W), static_cast<float>(H)));
    }

    std::unique_ptr<kxtest::GlTestEngine> engine;
    std::unique_ptr<kxTexture> atlas_texture;
    kxSpriteDataContainer sprites;
};

TEST_F(DrawingExtrasTest, TextAnimationWireframesAndProjectedBox) {
    kxBasicBatcher sprite_batcher;
    setup(sprite_batcher, "basic_program", PRIMITIVE_QUAD, 0);
    sprite_batcher.set_texture(atlas_texture.get(), 0);
    kxSimpleBatcher lines;
    setup(lines, "simple_program", PRIMITIVE_LINE, 2);
    kxSimpleBatcher faces;
    setup(faces, "simple_program", PRIMITIVE_QUAD, 1);

    // a line of text: "2024" from the digit glyphs, the pen advancing by the frame width
    const std::string xml =
        "<font name=\"digits\" unknown_key=\"font_unknown\" cursor=\"font_cursor\" bg_ending=\"_bg\" mark_offset=\"1\">"
        "<mark key=\"0\" sprite=\"font_0\"/><mark key=\"2\" sprite=\"font_2\"/><mark key=\"4\" sprite=\"font_4\"/></font>";
    kxXmlDocument doc;
    doc.read_text(xml.c_str(), xml.size());
    kxSpriteFont font;
    font.load_xml(doc.get_root(), sprites);
    float pen = 4.0f;
    for (const char* c = "2024"; *c; ++c) {
        kxSprite glyph;
        glyph.sprite_data = font.get_glyph(static_cast<int8_t>(*c));
        glyph.set_anchored_position(kxVector2(pen, 4.0f), 0);
        sprite_batcher.add_sprite(glyph);
        pen += glyph.sprite_data->orig_size.x + font.get_mark_offset();
    }

    // an animated sprite: white for two updates, then the four-colour picture
    kxAnimationData anim_data;
    anim_data.header.show_time = 1;
    anim_data.frames[anim_data.frame_count++] = "white";
    anim_data.frames[anim_data.frame_count++] = "quad_colors";
    kxAnimation anim;
    anim.set_data(anim_data, sprites);
    kxSprite animated;
    animated.set_anchored_position(kxVector2(84.0f, 4.0f), 0);
    anim.reset_sprite(animated);
    anim.update_sprite(animated);
    anim.update_sprite(animated);
    ASSERT_EQ(anim.get_current_index(), 1);
    animated.set_anchored_position(kxVector2(84.0f, 4.0f), 0);
    sprite_batcher.add_sprite(animated);

    // wireframes: an arc left, a cylinder and a cone right
    const kxColor green(0, 255, 0, 255);
    lines.add_arc(kxVector2(20.0f, 60.0f), 16.0f, 0.0f, kx_pi / 2, 8, green);
    lines.add_cylinder(kxFixedCylinder(kxFixedCube(v3(50, 40, 0), v3(80, 50, 20))), green);
    lines.add_cone(kxFixedCone(kxFixedCube(v3(90, 40, 0), v3(120, 50, 20))), green);

    // a box through the projector into the bottom-left quarter
    kxCamera3d camera;
    camera.set_projection(100.0f, 10000.0f, kx_pi / 2, 1.0f, true);
    camera.set_position(kxVector3(180.0f, -160.0f, 260.0f));
    camera.look_at(kxVector3(0.0f, 0.0f, -50.0f));
    kxRenderer3d projector;
    projector.create_quads(32);
    projector.begin(camera);
    projector.add_box(kxFixedCube(v3(-100, -100, -100), v3(100, 100, 0)), kxColor(255, 128, 0, 255));
    faces.set_viewport(kxRect(0.0f, 0.5f, 0.5f, 0.5f));
    projector.draw(faces);
    EXPECT_GT(projector.get_shapes().get_count(), 0);

    sprite_batcher.draw();
    lines.draw();
    faces.draw();
    const std::string out = kxtest::capture_stdout([&] { engine->present(); });
    EXPECT_EQ(out, "");
    kxtest::GlContext::keep_png("drawing_extras.png", W, H);

    // text: some lit pixels in each of the four glyph cells
    for (int g = 0; g < 4; ++g) {
        int lit = 0;
        for (int y = 4; y < 20; ++y)
            for (int x = 4 + 13 * g; x < 16 + 13 * g; ++x) lit += is_lit(pixel(x, y)) ? 1 : 0;
        EXPECT_GT(lit, 4) << "glyph " << g;
    }
    // the animated sprite's second frame: red top-left, blue bottom-left quarters
    EXPECT_EQ(pixel(90, 10), kxColor(255, 0, 0, 255));
    EXPECT_EQ(pixel(90, 30), kxColor(0, 0, 255, 255));
    // the arc's radius line to its start and the cylinder's left side line
    EXPECT_TRUE(has_near(28, 60, green));
    EXPECT_TRUE(has_near(50, 55, green));
    EXPECT_TRUE(has_near(112, 55, green));  // the cone's right side halfway to the apex
    EXPECT_EQ(pixel(65, 55), kxColor(0, 0, 0, 255));  // inside the cylinder
    // the box: shaded orange in the middle of its quarter, dark in the far corner
    const kxColor box = pixel(32, 96);
    EXPECT_GT(box.r, box.g);
    EXPECT_GT(box.g, 0);
    EXPECT_EQ(box.b, 0);
    EXPECT_EQ(pixel(1, 126), kxColor(0, 0, 0, 255));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
