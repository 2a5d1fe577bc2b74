// The world's lighting programs of Data/resources.xml on a real GL context (run under Xvfb):
// point-light falloff against the CPU's colour at a point, shadows over a block, and depth.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/BaseResources.h"
#include "engine/kxImage.h"
#include "foundation/kxFolderControl.h"
#include "foundation/kxXmlDocument.h"
#include "game/kxWorldLight.h"
#include "render/kxShortSprite.h"
#include "render/kxSubSprite.h"
#include "render/kxTexture.h"
#include "support/kxGlTestContext.h"
#include "support/kxTestBatcher.h"
#include "support/kxTestUtil.h"
#include "world/kxLightData.h"

namespace {

const int W = kxtest::GlContext::default_width;
const int H = kxtest::GlContext::default_height;

using kxtest::near_color;

kxTexCoord depth_sub(float depth, float sub) {
    kxTexCoord t;
    t.set_floats(depth, sub);
    return t;
}

class WorldLightingGl : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(kxtest::GlContext::open());
        engine.reset(new kxtest::GlTestEngine());
        white.reset(make_texture(255));
        kxFolderControl folders;
        folders.set_base_folder((kxtest::source_dir() + "/Data/").c_str());
        programs = engine->load_sample_programs(
            {"world", "light"}, {"world", "world_overlay", "world_reflect", "point_light", "spot_light"}, &log);
    }
    void TearDown() override {
        white.reset();
        clear_tex.reset();
        engine.reset();
    }
    kxTexture* make_texture(unsigned char alpha) {
        const unsigned char c[4] = {255, 255, 255, alpha};
        return engine->make_solid_texture(c);
    }
    template <class B>
    void prepare(B& b, int program, int blend, int layer) {
        b.reserve(64);
        b.set_program(programs[program]);
        b.set_blend_mode(blend);
        b.set_texture(white.get(), 0);
        b.set_depth_test(true);
        b.set_depth_mode(1);
        b.set_render_layer(layer);
    }
    // A world quad from (x0, y0) to (x1, y1) in pixels.
    static void world_quad(kxtest::TestBatcher<kxDoubleVertex, 5>& b, float x0, float y0, float x1, float y1,
                           const kxColor& c, float depth) {
        const kxVector2 p[4] = {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
        for (int i = 0; i < 4; ++i) {
            kxDoubleVertex v;
            v.set_position(kxVector2(p[i].x / W, p[i].y / H));
            v.set_uv(kxTexCoord());
            v.set_uv1(depth_sub(depth, 1.0f));
            v.set_color(c);
            b.add(v);
        }
    }
    static void overlay_quad(kxtest::TestBatcher<kxTripleVertex, 6>& b, float x0, float y0, float x1, float y1,
                             const kxColor& c, float depth) {
        const kxVector2 p[4] = {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
        for (int i = 0; i < 4; ++i) {
            kxTripleVertex v;
            v.set_position(kxVector2(p[i].x / W, p[i].y / H));
            v.set_uv(kxTexCoord());
            v.set_uv1(kxTexCoord());
            v.set_uv2(depth_sub(depth, 1.0f));
            v.set_color(c);
            b.add(v);
        }
    }
    static void light_sprite(kxtest::TestBatcher<kxShortVertex, 7>& b, const kxShortSprite& s, float depth) {
        for (int i = 0; i < s.count; ++i) {
            kxShortVertex v;
            v.set_position(kxVector2(s.positions[i].x / W, s.positions[i].y / H));
            v.set_uv(s.uvs[i]);
            v.set_uv1(depth_sub(depth, s.sub[i]));
            v.set_color(s.color);
            v.set_normalized_shorts(s.shorts[i]);
            v.set_normalized_short(3, s.radius);
            b.add(v);
        }
    }
    void present() {
        kxtest::capture_stdout([&] { p_engine->present(); });
    }
    static kxColor pixel(int x, int y) { return kxtest::GlContext::read_color(x, y); }

    std::unique_ptr<kxtest::GlTestEngine> engine;
    std::unique_ptr<kxTexture> white;
    std::unique_ptr<kxTexture> clear_tex;
    std::vector<kxProgramGL*> programs;
    std::string log;
};

TEST_F(WorldLightingGl, ProgramsLink) {
    ASSERT_EQ(programs.size(), 5u);
    for (kxProgramGL* p : programs) {
        ASSERT_NE(p, nullptr) << log;
        EXPECT_TRUE(p->is_linked()) << log;
    }
    EXPECT_EQ(log.find("glitch"), std::string::npos) << log;
}

TEST_F(WorldLightingGl, PointLightFalloffMatchesTheColorAtAPoint) {
    const kxColor base(60, 60, 60, 255);
    kxLightData data;
    data.type = kxLightData::TYPE_POINT;
    data.radius = kxFixed::from_int(48);
    data.color = kxColor(180, 120, 240, 255);
    data.bounds = kxFixedCube(kxFixedVector3(60, 60, -4), kxFixedVector3(68, 68, 4));  // centred on (64, 64, 0)
    kxWorldLight light;
    light.init(&data, nullptr);
    light.limit_color(base);

    kxtest::TestBatcher<kxDoubleVertex, 5> floor;
    prepare(floor, 0, 1, 1);
    world_quad(floor, 0, 0, W, H, base, 0.5f);
    kxSubSprite s;
    s.positions[0] = kxVector2(0, 0);
    s.positions[1] = kxVector2(0, H);
    s.positions[2] = kxVector2(W, H);
    s.positions[3] = kxVector2(W, 0);
    kxShortSprite lit;
    ASSERT_TRUE(light.get_light_at(s, lit));
    kxtest::TestBatcher<kxShortVertex, 7> lights;
    prepare(lights, 3, 3, 2);
    light_sprite(lights, lit, 0.5f);  // same depth as the floor: LEQUAL passes
    floor.draw();
    lights.draw();
    present();
    // along x and along y (y counts twice: the lit ellipse is half as tall)
    for (int d : {0, 8, 16, 24, 32, 40, 47, 52}) {
        for (int axis = 0; axis < 2; ++axis) {
            const int x = axis == 0 ? 64 + d : 64, y = axis == 0 ? 64 : 64 + d / 2;
            const kxColor add = light.get_color_at_point(kxVector3(x + 0.5f, y + 0.5f, 0.0f));
            const kxColor expected(std::min(255, base.r + add.r), std::min(255, base.g + add.g),
                                   std::min(255, base.b + add.b));
            const kxColor got = pixel(x, y);
            EXPECT_TRUE(near_color(got, expected)) << "d " << d << " axis " << axis << " got " << int(got.r) << ","
                                             << int(got.g) << "," << int(got.b) << " expected " << int(expected.r)
                                             << "," << int(expected.g) << "," << int(expected.b);
        }
    }
    EXPECT_TRUE(near_color(pixel(64, 64 + 30), base));  // 60 away once y is doubled: beyond
}

TEST_F(WorldLightingGl, SpotConeMatchesTheColorAtAPointAndEqualAnglesCutHard) {
    const kxColor base(60, 60, 60, 255);
    kxLightData data;
    data.type = kxLightData::TYPE_SPOT;
    data.radius = kxFixed::from_int(100);
    data.color = kxColor(150, 100, 190, 255);
    data.direction = kxFixedVector3(0, 0, 1);
    data.outer = kxFixed::from_int(60);
    data.inner = kxFixed::from_int(30);
    data.bounds = kxFixedCube(kxFixedVector3(60, 60, -44), kxFixedVector3(68, 68, -36));  // (64, 64, -40)
    kxSubSprite s;
    s.positions[0] = kxVector2(0, 0);
    s.positions[1] = kxVector2(0, H);
    s.positions[2] = kxVector2(W, H);
    s.positions[3] = kxVector2(W, 0);
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1) data.inner = data.outer;
        kxWorldLight light;
        light.init(&data, nullptr);
        light.limit_color(base);  // 60 + 190 stays within 255: the limited colour is the colour
        kxShortSprite lit;
        ASSERT_TRUE(light.get_light_at(s, lit));
        kxtest::TestBatcher<kxDoubleVertex, 5> floor;
        prepare(floor, 0, 1, 1);
        world_quad(floor, 0, 0, W, H, base, 0.5f);
        kxtest::TestBatcher<kxSpotVertex, 8> spots;
        prepare(spots, 4, 3, 2);
        light.set_uniforms(*spots.get_uniforms());
        for (int i = 0; i < 4; ++i) {
            kxSpotVertex v;
            v.set_position(kxVector2(lit.positions[i].x / W, lit.positions[i].y / H));
            v.set_position_3d(lit.shorts[i]);
            v.set_uv(lit.uvs[i]);
            v.set_uv1(depth_sub(0.5f, 1.0f));
            spots.add(v);
        }
        floor.draw();
        spots.draw();
        present();
        // the rim lies tan(30) x 40 = 23.1 away along x, half that along y
        for (int d : {0, 6, 12, 18, 21, 26, 40}) {
            for (int axis = 0; axis < 2; ++axis) {
                const int x = axis == 0 ? 64 + d : 64, y = axis == 0 ? 64 : 64 + d / 2;
                const kxColor add = light.get_color_at_point(kxVector3(x + 0.5f, y + 0.5f, 0.0f));
                const kxColor expected(base.r + add.r, base.g + add.g, base.b + add.b);
                const kxColor got = pixel(x, y);
                EXPECT_TRUE(near_color(got, expected)) << "pass " << pass << " d " << d << " axis " << axis << " got "
                                                 << int(got.r) << "," << int(got.g) << "," << int(got.b)
                                                 << " expected " << int(expected.r) << "," << int(expected.g) << ","
                                                 << int(expected.b);
            }
        }
        if (pass == 1) {
            EXPECT_GT(pixel(64 + 21, 64).r, base.r + 40);  // hard edge: full inside
            EXPECT_TRUE(near_color(pixel(64 + 26, 64), base));
        }
    }
}

TEST_F(WorldLightingGl, ShadowDarkensTheBlockButNotClearTexels) {
    kxtest::TestBatcher<kxDoubleVertex, 5> blocks;
    prepare(blocks, 0, 1, 1);
    world_quad(blocks, 16, 16, 112, 112, kxColor(200, 200, 200, 255), 0.5f);
    kxtest::TestBatcher<kxTripleVertex, 6> shadows;
    prepare(shadows, 1, 1, 2);
    overlay_quad(shadows, 16, 16, 64, 112, kxColor(0, 0, 0, 102), 0.5f - 2.0f / 65535.0f);
    kxtest::TestBatcher<kxTripleVertex, 6> projections;
    prepare(projections, 1, 3, 3);
    overlay_quad(projections, 64, 16, 112, 64, kxColor(40, 20, 10, 255), 0.5f - 1.0f / 65535.0f);
    blocks.draw();
    shadows.draw();
    projections.draw();
    present();
    EXPECT_TRUE(near_color(pixel(32, 80), kxColor(120, 120, 120)));  // 200 x (1 - 0.4)
    EXPECT_TRUE(near_color(pixel(96, 32), kxColor(240, 220, 210)));  // a light projection adds
    EXPECT_TRUE(near_color(pixel(96, 96), kxColor(200, 200, 200)));
    EXPECT_TRUE(near_color(pixel(8, 8), kxColor(0, 0, 0)));          // no receiver: nothing drawn

    // a sprite whose texels are clear draws nothing and hides nothing
    clear_tex.reset(make_texture(0));
    kxtest::TestBatcher<kxDoubleVertex, 5> ghost;
    prepare(ghost, 0, 1, 1);
    ghost.set_texture(clear_tex.get(), 0);
    world_quad(ghost, 0, 0, W, H, kxColor(255, 0, 0, 255), 0.1f);
    world_quad(blocks, 16, 16, 112, 112, kxColor(200, 200, 200, 255), 0.5f);
    ghost.draw();
    blocks.draw();
    present();
    EXPECT_TRUE(near_color(pixel(64, 64), kxColor(200, 200, 200)));
}

TEST_F(WorldLightingGl, LightOfAnObjectBehindLeavesTheNearerOneUnchanged) {
    // A lies behind (depth 0.6), B stands before it (0.4) over the right half
    kxtest::TestBatcher<kxDoubleVertex, 5> world;
    prepare(world, 0, 1, 1);
    world_quad(world, 0, 0, W, H, kxColor(50, 50, 50, 255), 0.6f);
    world_quad(world, 64, 0, W, H, kxColor(90, 90, 90, 255), 0.4f);
    kxShortSprite s;
    s.positions[0] = kxVector2(0, 0);
    s.positions[1] = kxVector2(0, H);
    s.positions[2] = kxVector2(W, H);
    s.positions[3] = kxVector2(W, 0);
    for (int i = 0; i < 4; ++i) s.shorts[i] = kxVector3(0, 0, 0);  // full strength everywhere
    s.radius = 1.0f;
    s.color = kxColor(100, 0, 0, 255);
    kxtest::TestBatcher<kxShortVertex, 7> lights;
    prepare(lights, 3, 3, 2);
    light_sprite(lights, s, 0.6f - 0.6f / 65535.0f);  // A's light, at A's light depth
    world.draw();
    lights.draw();
    present();
    EXPECT_TRUE(near_color(pixel(32, 64), kxColor(150, 50, 50)));
    EXPECT_TRUE(near_color(pixel(96, 64), kxColor(90, 90, 90)));
}

}  // namespace
