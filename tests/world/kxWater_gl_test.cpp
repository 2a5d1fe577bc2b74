// The water's programs on a real GL context (run under Xvfb): the fade of what stands under
// the surface, ripple bands stepping through the sample's wave frames, a frame of 96 lit
// ripples within the render device's wave vertices, a crossing block's squashed, swaying
// under-water part, and the sample pond room, alone and with a cube beside its water.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/BaseResources.h"
#include "engine/kxImage.h"
#include "foundation/kxFolderControl.h"
#include "game/kxWorldLight.h"
#include "game/kxWorldRenderObjectIso.h"
#include "render/kxDoubleBatcher.h"
#include "render/kxSpecialBatcher.h"
#include "render/kxDoubleSprite.h"
#include "render/kxSpriteData.h"
#include "render/kxSubSprite.h"
#include "render/kxTexture.h"
#include "render/kxWaveBatcher.h"
#include "support/kxGlTestContext.h"
#include "support/kxSampleCopy.h"
#include "support/kxTestUtil.h"
#include "world/kxLightData.h"
#include "world/kxWaterMotion.h"
#include "world/kxWorldDatabase.h"
#include "world/kxWorldWater.h"
#include "kxPondScene.h"

namespace {

const int W = kxtest::GlContext::default_width;
const int H = kxtest::GlContext::default_height;
const kxColor background(10, 20, 30, 255);
const kxColor water_color(40, 90, 160, 150);

using kxtest::near_color;

int blend(int over, int under, int alpha) { return (over * alpha + under * (255 - alpha) + 127) / 255; }

class WaterGl : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(kxtest::GlContext::open());
        engine.reset(new kxtest::GlTestEngine());
        engine->set_clear_color(background);
        folders.set_base_folder((kxtest::source_dir() + "/Data/").c_str());
        const std::vector<kxProgramGL*> p = engine->load_sample_programs({"world", "wave"}, {"world", "wave"}, &log);
        world = p[0];
        wave = p[1];
        log += kxtest::capture_stdout([&] {
            db.reset(new kxWorldDatabase());
            db->load_water_file((kxtest::source_dir() + "/Data/Water/water_data.xml").c_str());
        });
        picture.reset(engine->make_solid_texture());
    }
    void TearDown() override {
        picture.reset();
        db.reset();
        engine.reset();
    }
    template <class B>
    void setup(B& b, kxProgramGL* program, int blend_mode, int layer) {
        kxBatcherData d;
        d.name = "water";
        d.primitive = PRIMITIVE_QUAD;
        d.render_layer = layer;
        d.init_count = 1024;
        d.blend_mode = blend_mode;
        d.depth_test = true;
        d.depth_mode = 1;
        b.set_data(d);
        b.set_program(program);
        b.set_view(kxRect(0, 0, W, H));
    }
    // A ripple strip of the object's picture (white) at (x, y), 64 x 5, windowed on the wave frames.
    kxDoubleSprite ripple(const kxWaterMotion& motion, float x, float y, int offset) {
        kxDoubleSprite q;
        const kxVector2 p[4] = {{x, y}, {x, y + 5}, {x + 64, y + 5}, {x + 64, y}};
        for (int i = 0; i < 4; ++i) {
            q.positions[i] = p[i];
            q.texa[i] = kxTexCoord(32768, 32768);
        }
        q.color = kxColor::white;
        motion.set_ripple_uv(0, offset, q);
        return q;
    }
    std::string present() {
        return kxtest::capture_stdout([&] { engine->present(); });
    }
    static kxColor pixel(int x, int y) { return kxtest::GlContext::read_color(x, y); }
    static void save(const std::string& name) { kxtest::GlContext::keep_png("screenshots/" + name, W, H); }

    std::unique_ptr<kxtest::GlTestEngine> engine;
    kxFolderControl folders;
    std::unique_ptr<kxWorldDatabase> db;
    std::unique_ptr<kxTexture> picture;
    kxProgramGL* world = nullptr;
    kxProgramGL* wave = nullptr;
    std::string log;
};

}  // namespace

TEST_F(WaterGl, UnderWaterTexelsDarkenWithDepthUnderTheSurfaceColour) {
    ASSERT_TRUE(world && world->is_linked()) << log;
    ASSERT_EQ(db->get_water_count(), 1) << log;
    // the sample pond: surface z 12, translucency 96; a slice 48 wide, 2 rows
    kxWorldWater pond;
    pond.init(water_color, kxFixed::from_int(12), kxFixed::from_int(96), 0);
    for (int p : {0, 1, 2, 3}) {
        const int xs[4] = {0, 96, 96, 0}, ys[4] = {0, 0, 96, 96};
        pond.add_outline_point(kxFixedVector3(xs[p], ys[p], 0));
    }
    pond.build(*db, nullptr, kxFixed::from_int(48));
    ASSERT_EQ(pond.get_slice_count(), 2);

    // a white wall standing in the water: its face from the surface (sub 1) to the bottom (sub 0)
    kxDoubleBatcher object, surface;
    setup(object, world, 1, 1);
    object.set_texture(picture.get(), 0);
    setup(surface, world, 1, 2);
    surface.set_texture(&db->get_water_texture(), 0);
    kxSubSprite wall;
    const float top = 12, bottom = 108;  // view y of the surface and of the bottom
    const kxVector2 p[4] = {{16, top}, {16, bottom}, {80, bottom}, {80, top}};
    for (int i = 0; i < 4; ++i) {
        wall.positions[i] = p[i];
        wall.uvs[i] = kxTexCoord(32768, 32768);
    }
    wall.color = kxColor::white;
    wall.set_z_top(12);
    wall.set_z_bottom(108);
    const kxWorldWaterSlice& slice = pond.get_slice(0);
    for (int i = 0; i < 4; ++i) wall.sub[i] = slice.get_visibility(wall.z[i]);
    object.add_sub_sprite(wall, 0.6f);
    for (int i = 0; i < pond.get_slice_count(); ++i) pond.get_slice(i).render(surface, 0.5f);
    object.draw();
    surface.draw();
    EXPECT_EQ(present(), "");
    save("water_fade.png");

    int last = 256;
    for (int y : {14, 40, 70, 100}) {
        const float sub = 1.0f - (y + 0.5f - top) / (bottom - top);
        const int under = static_cast<int>(255 * sub + 0.5f);
        const kxColor expected(blend(40, under, 150), blend(90, under, 150), blend(160, under, 150));
        const kxColor got = pixel(40, y);
        EXPECT_TRUE(near_color(got, expected)) << y << ": " << int(got.r) << "," << int(got.g) << "," << int(got.b);
        EXPECT_LT(got.r, last);
        last = got.r;
    }
    // beside the wall only the surface colour over the background; outside the pond the background
    const kxColor open(blend(40, background.r, 150), blend(90, background.g, 150), blend(160, background.b, 150));
    EXPECT_TRUE(near_color(pixel(90, 60), open));
    EXPECT_TRUE(near_color(pixel(100, 60), background));
}

TEST_F(WaterGl, RippleBandsStepThroughTheWaveFrames) {
    ASSERT_TRUE(wave && wave->is_linked()) << log;
    kxWaterMotion motion;
    motion.load(*db);
    kxWaveBatcher waves;
    setup(waves, wave, 1, 1);
    waves.set_texture(&db->get_water_texture(), 0);
    waves.set_texture(picture.get(), 1);
    const kxColor tint[4] = {kxColor::white, kxColor::white, kxColor::white, kxColor::white};

    auto frame = [&](std::vector<kxColor>& band) {
        waves.add_wave_sprite(ripple(motion, 32, 60, 0), tint, 0.5f);
        waves.draw();
        EXPECT_EQ(present(), "");
        band.clear();
        for (int y = 60; y < 65; ++y)
            for (int x = 32; x < 96; ++x) band.push_back(pixel(x, y));
    };
    std::vector<kxColor> a, b, c;
    frame(a);
    save("water_ripples.png");
    for (int i = 0; i < 5; ++i) motion.tick();
    frame(b);  // still the same frame (show time 6)
    motion.tick();
    frame(c);
    int same_ab = 0, differ_ac = 0, lit = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        same_ab += a[i] == b[i];
        differ_ac += !(a[i] == c[i]);
        lit += !near_color(a[i], background, 0);
    }
    EXPECT_EQ(same_ab, static_cast<int>(a.size()));
    EXPECT_GT(differ_ac, 0);
    EXPECT_GT(lit, 64);  // the crest row shows across the band
    // the rows around the band stay as they were
    for (int x = 28; x < 100; x += 7) {
        EXPECT_EQ(pixel(x, 58), background);
        EXPECT_EQ(pixel(x, 66), background);
    }
    // the crest colour: frame pixel x tint, alpha from the frame
    bool crest = false;
    for (const kxColor& q : a) crest = crest || near_color(q, kxColor(200, 200, 200));
    EXPECT_TRUE(crest);
}

TEST_F(WaterGl, NinetySixLitRipplesAreAllDrawn) {
    kxWaterMotion motion;
    motion.load(*db);
    kxWaveBatcher waves, lights;
    setup(waves, wave, 1, 1);
    setup(lights, wave, 4, 2);
    for (kxWaveBatcher* b : {&waves, &lights}) {
        b->set_texture(&db->get_water_texture(), 0);
        b->set_texture(picture.get(), 1);
    }
    const kxColor tint[4] = {kxColor::white, kxColor::white, kxColor::white, kxColor::white};
    const kxColor red[4] = {kxColor::red, kxColor::red, kxColor::red, kxColor::red};
    for (int i = 0; i < 96; ++i) {
        const kxDoubleSprite q = ripple(motion, static_cast<float>((i % 2) * 64), static_cast<float>(i / 2 * 2), i);
        waves.add_wave_sprite(q, tint, 0.5f);
        lights.add_wave_sprite(q, red, 0.5f);
    }
    EXPECT_EQ(waves.get_count() + lights.get_count(), 768);
    waves.draw();
    lights.draw();
    EXPECT_EQ(present(), "");  // no limit line
    EXPECT_EQ(engine->device.get_draw_call_count(), 2);
    EXPECT_EQ(engine->device.get_skipped_count(), 0);
    save("water_lit_ripples.png");
}

TEST_F(WaterGl, APointLightsFootprintOnTheSurfaceFollowsTheFalloff) {
    kxProgramGL* point = nullptr;
    kxProgramGL* spot = nullptr;
    log += kxtest::capture_stdout([&] {
        std::unique_ptr<BaseResources> resources(new BaseResources());
        resources->read_shader_file((kxtest::source_dir() + "/Data/Shaders/water_light.shader").c_str());
        for (int i = 0; i < resources->get_shader_count(); ++i) engine->device.add_shader(resources->get_shader(i));
        point = engine->create_program("water_point_light_program", "water_light_vs", "water_point_light_fs");
        spot = engine->create_program("water_spot_light_program", "water_light_vs", "water_spot_light_fs");
        engine->device.release_shaders();
    });
    ASSERT_TRUE(point && point->is_linked()) << log;
    ASSERT_TRUE(spot && spot->is_linked()) << log;
    engine->set_clear_color(kxColor(0, 0, 0, 255));
    // a dark pond (level 12) and a white light of radius 100 10 above the surface at (64, 52)
    kxWorldWater pond;
    pond.init(kxColor(20, 20, 20, 255), kxFixed::from_int(12), kxFixed::from_int(96), 0);
    for (int p = 0; p < 4; ++p) {
        const int xs[4] = {0, 144, 144, 0}, ys[4] = {0, 0, 96, 96};
        pond.add_outline_point(kxFixedVector3(xs[p], ys[p], 0));
    }
    pond.build(*db, nullptr, kxFixed::from_int(48));
    kxLightData data;
    data.type = kxLightData::TYPE_POINT;
    data.radius = kxFixed::from_int(100);
    data.color = kxColor(255, 255, 255, 255);
    kxWorldLight light;
    light.init(&data, nullptr);
    light.place_at(kxFixedVector3(64, 52, 2));
    pond.get_lights().begin();
    pond.get_lights().add_light(&light);
    ASSERT_EQ(pond.get_lights().get_footprint_count(), 1);

    kxSpecialBatcher lights;
    setup(lights, point, 3, 1);
    kxSubSprite polygons[3];
    for (int i = 0; i < pond.get_slice_count(); ++i) {
        const int n = pond.get_slice(i).get_polygons(kxColor::white, polygons);
        for (int k = 0; k < n; ++k) pond.get_lights().add_lit_polygon(polygons[k].count, polygons[k].positions, 0.5f, &lights, nullptr);
    }
    ASSERT_GT(lights.get_count(), 0);
    lights.draw();
    EXPECT_EQ(present(), "");
    // colour: the water's 20 x the light limited to 255 - 20, / 255 -> 18; times e
    const int c = 20 * 235 / 255;
    for (const kxVector2 p : {kxVector2(64, 64), kxVector2(90, 64), kxVector2(64, 100), kxVector2(120, 30)}) {
        // the CPU's falloff at the pixel's centre: a white light adds 255 e
        const kxVector2 c0(p.x + 0.5f, p.y + 0.5f);
        const kxVector2 dot[4] = {c0, c0, c0, c0};
        kxColor falloff[4] = {kxColor::black, kxColor::black, kxColor::black, kxColor::black};
        pond.get_lights().light_ripple(4, dot, falloff);
        const int expected = (c * falloff[0].r + 127) / 255;
        if (p.x == 64 && p.y == 64) {
            EXPECT_GE(expected, 12);  // near the light: bright
        }
        const kxColor got = pixel(static_cast<int>(p.x), static_cast<int>(p.y));
        EXPECT_NEAR(got.r, expected, 3) << p.x << ", " << p.y;
    }
}

// The sample pond through the room's draw at frames 0, 12 and 24 of its water clocks: the
// surface colour over the basin, the lamp standing through it, swaying under the surface.
TEST(PondRoomGl, ThePondAtFramesZeroTwelveAndTwentyFour) {
    const int w = kxscene::Pond::W, h = kxscene::Pond::H;
    ASSERT_TRUE(kxtest::GlContext::open(w, h));
    auto engine = std::make_unique<kxtest::GlTestEngine>(w, h);
    kxFolderControl folders;
    folders.set_base_folder((kxtest::source_dir() + "/Data/").c_str());
    auto renderer = std::make_unique<kxWorldRenderer>();
    auto pond = std::make_unique<kxscene::Pond>();
    bool loaded = false;
    kxtest::capture_stdout([&] {
        engine->load_resources((kxtest::source_dir() + "/Data/resources.xml").c_str());
        loaded = pond->load(*renderer);
    });
    ASSERT_TRUE(loaded);
    std::vector<std::vector<unsigned char>> frames;
    for (int frame = 0; frame <= 24; ++frame) {
        if (frame % 12 == 0) {
            std::string out = kxtest::capture_stdout([&] {
                pond->draw(*renderer);
                engine->present();
            });
            EXPECT_EQ("", out) << frame;
            kxtest::GlContext::keep_png("screenshots/pond_" + std::to_string(frame) + ".png", w, h);
            frames.push_back(kxtest::GlContext::read_frame(w, h));
        }
        pond->step();
    }
    ASSERT_EQ(frames.size(), 3u);
    // the water moves: frames 0 and 12 differ, and only in part of the screen
    int changed = 0;
    for (size_t i = 0; i < frames[0].size(); i += 4)
        changed += std::abs(frames[0][i] - frames[1][i]) + std::abs(frames[0][i + 1] - frames[1][i + 1]) +
                       std::abs(frames[0][i + 2] - frames[1][i + 2]) >
                   9;
    EXPECT_GT(changed, 20);
    EXPECT_LT(changed, w * h / 4);
    kxSprite::p_container = nullptr;
}

namespace {

// The sample pond drawn once from a copy of the data whose blocks file gains the given line.
kxtest::GlFrame draw_pond_with(const std::string& extra_block) {
    const int w = kxscene::Pond::W, h = kxscene::Pond::H;
    kxtest::SampleCopy root;
    kxFolderControl folders;
    folders.set_base_folder(root.root().c_str());
    EXPECT_TRUE(root.add_blocks("pond", extra_block + "\n"));
    auto engine = std::make_unique<kxtest::GlTestEngine>(w, h);
    auto renderer = std::make_unique<kxWorldRenderer>();
    auto pond = std::make_unique<kxscene::Pond>();
    bool loaded = false;
    kxtest::capture_stdout([&] {
        engine->load_resources(root.file("resources.xml").c_str());
        loaded = pond->load(*renderer);
    });
    EXPECT_TRUE(loaded) << extra_block;
    EXPECT_EQ("", kxtest::capture_stdout([&] {
                  pond->draw(*renderer);
                  engine->present();
              })) << extra_block;
    kxtest::GlFrame frame(w, h);
    kxSprite::p_container = nullptr;
    return frame;
}

}  // namespace

// A cube standing on the grass beside the pond, on any side, leaves the water, the sandy bank
// under it and the grass in front of the pond down to the room's edge as they were: the pond's
// four columns (the cube's own column aside, whose tiles the cube covers) from the surface's top
// edge to the room's bottom. A few pixels may differ: the lamp's part under the surface sways by
// its render object's key, and the keys come from one stream for the whole program.
TEST(PondRoomGl, ACubeBesideTheWaterLeavesThePondAsItWas) {
    const int w = kxscene::Pond::W, h = kxscene::Pond::H;
    ASSERT_TRUE(kxtest::GlContext::open(w, h));
    // the pond's screen: world x + 128, view y + 12 (the scene's camera)
    const int pond_left = 96 + 128, column = 48, surface_top = 108 + 12, room_bottom = 336 + 12;
    const kxtest::GlFrame plain = draw_pond_with("");
    plain.keep_png("screenshots/pond_plain.png");
    struct Case {
        const char* side;
        int x, y;
    };
    const Case cases[] = {
        {"west, beside the first row", 1, 2}, {"west, beside the second row", 1, 3},
        {"east, beside the first row", 6, 2}, {"east, beside the second row", 6, 3},
        {"north", 3, 1},                      {"south", 4, 4},
        {"south, in front of the lamp's left side", 2, 4},
    };
    for (const Case& c : cases) {
        const std::string line = "\t<block type=\"cube\" x=\"" + std::to_string(c.x) + "\" y=\"" + std::to_string(c.y) + "\" z=\"-1\"/>";
        const kxtest::GlFrame with_cube = draw_pond_with(line);
        with_cube.keep_png("screenshots/pond_cube_" + std::to_string(c.x) + "_" + std::to_string(c.y) + ".png");
        for (int k = 0; k < 4; ++k) {
            if (2 + k == c.x) continue;
            int changed = 0, pixels = 0;
            for (int y = surface_top; y < room_bottom; ++y)
                for (int x = pond_left + k * column; x < pond_left + (k + 1) * column; ++x, ++pixels)
                    changed += !kxtest::near_color(plain.at(x, y), with_cube.at(x, y), 16);
            EXPECT_LE(changed, pixels / 50) << c.side << ": column " << 2 + k;
        }
    }
}

// A white block standing through the surface, drawn dry and then as its under-water pass: the
// part under the water is 0.8 as tall, and its lower bands sway with the water clocks.
TEST_F(WaterGl, ACrossingBlocksUnderWaterPartIsSquashedAndSways) {
    ASSERT_TRUE(world && world->is_linked()) << log;
    kxWorldWater body;
    body.init(water_color, kxFixed::from_int(-28), kxFixed::from_int(96), 0);
    kxWorldWaterSlice slice;
    slice.init(&body, 0, 0, 3, kxWorldWaterSlice::CODE_FULL, kxWorldWaterSlice::CODE_FULL, nullptr);
    slice.set_level(kxFixed::from_int(-28));
    kxSpriteData data;
    data.set_whole_image("white", 96, 96, 1.0f);
    kxWaterMotion motion;
    kxWorldRenderObjectIso block;
    block.get_sprite().sprite_data = &data;
    block.get_sprite().color = kxColor::white;
    block.set_water_motion(&motion);
    block.set_bounds(kxFixedCube(kxFixedVector3(10, 60, -48), kxFixedVector3(58, 108, 0)));
    block.set_sprite_position(kxFixedVector2(10, 12), 0);
    kxDoubleBatcher object;
    setup(object, world, 1, 1);
    object.set_texture(picture.get(), 0);
    // the bottom row drawn in column x, and the left edge in row y
    auto bottom = [](int x) {
        int last = -1;
        for (int y = 50; y < H; ++y)
            if (pixel(x, y).r > 100) last = y;
        return last;
    };
    auto left = [](int y) {
        for (int x = 0; x < 40; ++x)
            if (pixel(x, y).r > 100) return x;
        return -1;
    };
    auto draw = [&](bool wet) {
        kxWorldPolygonList list;
        if (wet) {
            block.set_water(&slice);
            block.set_reflected(true, true);
            block.split_at_water(list);
            block.squash_under_water(list);
            block.add_waves(list);
        } else {
            kxWorldFacePolygon faces[kxWorldRenderObjectIso::MAX_FACES];
            const int n = block.build_faces(faces);
            for (int i = 0; i < n; ++i) *list.append() = faces[i].polygon;
        }
        for (int i = 0; i < list.count; ++i) object.add_sub_sprite(list.polygons[i], 0.5f);
        object.draw();
        EXPECT_EQ(present(), "");
    };
    draw(false);
    EXPECT_EQ(bottom(20), 107);  // the sprite's last row
    // s = 108 - 28 = 80: the front face's bottom edge 108 moves to 80 + 28 x 0.8 = 102.4
    int lefts[3][2];
    for (int k = 0; k < 3; ++k) {
        draw(true);
        if (k == 0) {
            EXPECT_NEAR(bottom(20), 102, 1);
            save("water_crossing_block.png");
        }
        lefts[k][0] = left(92);
        lefts[k][1] = left(101);
        for (int t = 0; t < 60; ++t) motion.tick();
    }
    int sway = 0;
    for (int r = 0; r < 2; ++r)
        for (int a = 0; a < 3; ++a)
            for (int b = a + 1; b < 3; ++b) sway = std::max(sway, std::abs(lefts[a][r] - lefts[b][r]));
    EXPECT_GE(sway, 1);
    EXPECT_LE(sway, 4);
}
