// The world renderer on a real GL context with Data/resources.xml and the real shaders (run
// under Xvfb): see-through objects over the hero, back-to-front order across textures, and the
// lit street at two times of day saved for a person to look at.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "foundation/kxFolderControl.h"
#include "collision/kxCollisionWorld.h"
#include "game/kxWorldLight.h"
#include "game/kxWorldRenderer.h"
#include "render/kxTexture.h"
#include "support/kxGlTestContext.h"
#include "support/kxTestUtil.h"
#include "world/kxLightData.h"
#include "kxLitStreetScene.h"
#include "kxWorldRenderFixture.h"

namespace {

using kxscene::cube;

const int W = 640;
const int H = 360;

using kxtest::near_color;

kxColor pixel(int x, int y) { return kxtest::GlContext::read_color(x, y, H); }

int blend(int over, int under, int alpha) { return (over * alpha + under * (255 - alpha)) / 255; }

class RendererGl : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(kxtest::GlContext::open(W, H));
        engine.reset(new kxtest::GlTestEngine(W, H));
        engine->set_clear_color(kxColor(0, 0, 0, 255));
        folders.set_base_folder((kxtest::source_dir() + "/Data/").c_str());
        log = kxtest::capture_stdout([&] {
            engine->load_resources((kxtest::source_dir() + "/Data/resources.xml").c_str());
            renderer->init(nullptr, kxVector2(W, H));
        });
        white.reset(engine->make_solid_texture());
        white2.reset(engine->make_solid_texture());
        square.set_whole_image("square", 2, 2, 1.0f);
    }
    void TearDown() override {
        kxSprite::p_container = nullptr;
        white.reset();
        white2.reset();
        engine.reset();
    }
    void begin() {
        renderer->begin_frame(kxFixedBox(kxFixedVector2(0, 0), kxFixedVector2(W, H)), kxFixed::from_int(48),
                              kxRect(0, 0, 1, 1));
    }
    std::string present() {
        return kxtest::capture_stdout([&] { engine->present(); });
    }
    // A plain coloured box standing on the floor, its sprite filling its projection.
    static void place(kxWorldRenderObjectBasic& o, kxTexture* t, const kxSpriteData& data, const kxFixedCube& c,
                      const kxColor& color) {
        o.set_texture(t);
        o.get_sprite().sprite_data = &data;
        o.get_sprite().transform.scale =
            kxVector2(c.get_width().get_float() / 2.0f, (c.get_height() + c.get_depth()).get_float() / 2.0f);
        o.get_sprite().color = color;
        o.set_bounds(c);
        o.set_sprite_position_scaled(c.get_projected_box().get_anchor_point(7), 7);
    }
    static void save(const std::string& folder, const char* name) {
        std::filesystem::create_directories(folder);
        kxtest::GlContext::save_png((folder + "/" + name).c_str(), W, H);
    }

    std::unique_ptr<kxtest::GlTestEngine> engine;
    std::unique_ptr<kxWorldRenderer> renderer = std::make_unique<kxWorldRenderer>();
    kxFolderControl folders;
    std::unique_ptr<kxTexture> white, white2;
    kxSpriteData square;
    std::string log;
};

TEST_F(RendererGl, WallHidingTheHeroBlendsOverIt) {
    ASSERT_NE(renderer->get_opaque_pack(0).get_world_batcher().get_program(), nullptr) << log;
    begin();
    kxWorldRenderObjectBasic hero, wall;
    place(hero, white.get(), square, cube(100, 100, -40, 140, 110, 0), kxColor(0, 200, 0, 255));
    hero.set_see_through_viewer();
    // the wall stands in front and covers the hero's whole picture
    place(wall, white.get(), square, cube(80, 120, -80, 160, 130, 0), kxColor(200, 0, 0, 255));
    wall.set_see_through_part();
    renderer->add_object(&hero, 0);
    renderer->add_object(&wall, 0);
    renderer->draw();
    EXPECT_EQ(present(), "");
    EXPECT_TRUE(wall.is_marked_see_through());
    const kxColor c = pixel(120, 80);  // inside both pictures
    EXPECT_TRUE(near_color(c, kxColor(blend(200, 0, 160), blend(0, 200, 160), 0))) << int(c.r) << " " << int(c.g);
    EXPECT_TRUE(near_color(pixel(150, 100), kxColor(blend(200, 0, 160), 0, 0))) << "the wall over the background";
}

TEST_F(RendererGl, SeeThroughObjectsKeepBackToFrontAcrossTextures) {
    begin();
    // three half-transparent boxes, back to front, alternating between two textures
    kxWorldRenderObjectBasic a, b, c;
    place(a, white.get(), square, cube(100, 100, -60, 160, 110, 0), kxColor(200, 0, 0, 128));
    place(b, white2.get(), square, cube(100, 120, -60, 160, 130, 0), kxColor(0, 200, 0, 128));
    place(c, white.get(), square, cube(100, 140, -60, 160, 150, 0), kxColor(0, 0, 200, 128));
    for (kxWorldRenderObjectBasic* o : {&a, &b, &c}) {
        o->set_partly_transparent(true);
        renderer->add_object(o, 0);
    }
    renderer->draw();
    EXPECT_EQ(renderer->get_transparent_packs_in_use(), 3);
    EXPECT_EQ(present(), "");
    const int r = blend(0, blend(0, blend(200, 0, 128), 128), 128);
    const int g = blend(0, blend(200, 0, 128), 128);
    const int bl = blend(200, 0, 128);
    const kxColor got = pixel(130, 95);  // all three pictures
    EXPECT_TRUE(near_color(got, kxColor(r, g, bl))) << int(got.r) << " " << int(got.g) << " " << int(got.b);
}

// A block through the whole path: its shadow part darkens its top, and a light above it
// brightens the shadowed pixels too (the light pass comes after the shadow pass).
TEST_F(RendererGl, ShadowOnABlockAndALightOverIt) {
    kxWorldRenderObjectIso block;
    block.set_texture(white.get());
    block.get_sprite().sprite_data = &square;
    block.get_sprite().transform.scale = kxVector2(24.0f, 24.0f);  // 48 x 48
    block.get_sprite().color = kxColor(200, 200, 200, 255);
    block.set_bounds(cube(100, 100, -32, 148, 116, 0));
    block.set_sprite_position_scaled(kxFixedVector2(100, 116), 6);
    kxCollisionShadowPolygon shadow;
    shadow.count = 4;
    shadow.sprite = &square;
    shadow.color = kxColor(0, 0, 0, 102);
    const int corners[4][2] = {{104, 100}, {104, 116}, {136, 116}, {136, 100}};
    for (int i = 0; i < 4; ++i) {
        shadow.points[i] = kxFixedVector3(corners[i][0], corners[i][1], -32);
        shadow.uvs[i] = kxFixedVector2(kxFixed::from_int(i == 2 || i == 3 ? 1 : 0), kxFixed::from_int(i == 1 || i == 2 ? 1 : 0));
    }
    block.add_polygon(&shadow);

    const kxLightData data = kxrender_test::point_light_data(120, kxColor(120, 120, 120, 255));
    kxWorldLight light;
    light.init(&data, nullptr);
    light.place_at(kxFixedVector3(124, 108, -50));

    kxColor shaded[2], open[2];
    for (int lit = 0; lit < 2; ++lit) {
        begin();
        renderer->set_light_colors(kxColor(0, 0, 0, 255), kxColor(0, 0, 0, 255));
        if (lit) renderer->add_light(&light);
        renderer->add_object(&block, 0);
        renderer->draw();
        EXPECT_EQ(present(), "");
        shaded[lit] = pixel(120, 76);  // under the shadow, on the top face
        open[lit] = pixel(142, 100);   // beside it
    }
    EXPECT_TRUE(near_color(shaded[0], kxColor(120, 120, 120))) << int(shaded[0].r);  // 200 x (1 - 0.4)
    EXPECT_TRUE(near_color(open[0], kxColor(200, 200, 200))) << int(open[0].r);
    EXPECT_GT(shaded[1].r, shaded[0].r + 10) << int(shaded[1].r);
    EXPECT_GT(open[1].r, open[0].r + 10) << int(open[1].r);
}

// The lit test street at day and night, for a person to look at.
TEST_F(RendererGl, LitStreetAtDayAndNight) {
    auto street = std::make_unique<kxscene::LitStreet>();
    bool loaded = false;
    const std::string loading = kxtest::capture_stdout([&] { loaded = street->load(kxtest::source_dir()); });
    ASSERT_TRUE(loaded) << loading;
    kxtest::TempDir temp;
    for (int time : {1, 3}) {
        street->draw(*renderer, time, 2);
        EXPECT_EQ(renderer->get_light_count(), 2);
        EXPECT_EQ(present(), "");
        const std::string name = time == 1 ? "lit_t1.png" : "lit_t3.png";
        save(temp.path(), name.c_str());
        kxtest::GlContext::keep_png("screenshots/" + name, W, H);
        if (std::getenv("WK_KEEP_SCREENSHOTS")) save(std::getenv("WK_KEEP_SCREENSHOTS"), name.c_str());
        EXPECT_TRUE(std::filesystem::exists(temp.file(name)));
    }
    // at night the lamp's light stands out against the street far from it
    const kxColor near_lamp = pixel(250, 190);
    const kxColor far_away = pixel(620, 20);
    EXPECT_GT(near_lamp.r + near_lamp.g + near_lamp.b, far_away.r + far_away.g + far_away.b + 60)
        << int(near_lamp.r) << " " << int(far_away.r);
}

}  // namespace
