// The world renderer on a real GL context with Data/resources.xml and the real shaders (run
// under Xvfb): see-through objects over the hero, back-to-front order across textures, and the
// lit street at two times of day saved for a person to look at.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "collision/kxCollisionWorld.h"
#include "engine/BaseResources.h"
#include "engine/kxImage.h"
#include "foundation/kxFolderControl.h"
#include "foundation/kxXmlDocument.h"
#include "game/kxWorldLight.h"
#include "game/kxWorldLightArea.h"
#include "game/kxWorldLighting.h"
#include "game/kxWorldRenderer.h"
#include "render/kxSpriteDataContainer.h"
#include "render/kxTexture.h"
#include "support/kxGlTestContext.h"
#include "support/kxTestUtil.h"
#include "world/kxStaticObjectData.h"
#include "world/kxWorldAreaObjects.h"
#include "world/kxWorldDatabase.h"

namespace {

const int W = 640;
const int H = 360;

kxColor pixel(int x, int y) {
    unsigned char rgba[4];
    kxtest::GlContext::read_pixel(x, y, rgba, H);
    return kxColor(rgba[0], rgba[1], rgba[2], rgba[3]);
}

bool near(const kxColor& a, const kxColor& b, int tolerance = 3) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

int blend(int over, int under, int alpha) { return (over * alpha + under * (255 - alpha)) / 255; }

kxFixedCube cube(int x0, int y0, int z0, int x1, int y1, int z1) {
    return kxFixedCube(kxFixedVector3(x0, y0, z0), kxFixedVector3(x1, y1, z1));
}

// A floor tile: one flat polygon at height 0, lit like the tile slices' rows, and like a floor
// slice behind everything standing on it.
class FloorTile : public kxWorldRenderObjectStatic {
public:
    bool is_behind(const kxWorldRenderObject&) const override { return false; }
    void render(kxWorldRenderState& state) override {
        kxSubSprite p;
        get_sprite_polygon(p);
        state.select_lights(get_bounds());
        state.add_lit_quad(p);
    }
};

class RendererGl : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(kxtest::GlContext::open());
        kxtest::GlContext::resize(W, H);
        engine.reset(new kxtest::GlTestEngine());
        engine->set_window_size(kxPair(W, H));
        engine->set_clear_color(kxColor(0, 0, 0, 255));
        folders.set_base_folder((kxtest::source_dir() + "/Data/").c_str());
        log = kxtest::capture_stdout([&] {
            kxXmlDocument doc;
            doc.read_file((kxtest::source_dir() + "/Data/resources.xml").c_str());
            BaseResources& resources = engine->get_resources();
            resources.load(doc.get_root());
            for (int i = 0; i < resources.get_shader_count(); ++i) engine->device.add_shader(resources.get_shader(i));
            for (int i = 0; i < resources.get_program_count(); ++i) {
                const kxProgramData& p = resources.get_program(i);
                engine->create_program(p.name.get_chars(), p.vertex_shader.get_chars(), p.fragment_shader.get_chars());
            }
            engine->device.release_shaders();
            renderer->init(nullptr, kxVector2(W, H));
        });
        white.reset(new kxTexture());
        kxImage* image = engine->new_image();
        image->create(2, 2, 4);
        const unsigned char w[4] = {255, 255, 255, 255};
        image->fill(w);
        white->create_from_image(*image);
        image->release();
        white2.reset(new kxTexture());
        image = engine->new_image();
        image->create(2, 2, 4);
        image->fill(w);
        white2->create_from_image(*image);
        image->release();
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
    EXPECT_TRUE(near(c, kxColor(blend(200, 0, 160), blend(0, 200, 160), 0))) << int(c.r) << " " << int(c.g);
    EXPECT_TRUE(near(pixel(150, 100), kxColor(blend(200, 0, 160), 0, 0))) << "the wall over the background";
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
    EXPECT_TRUE(near(got, kxColor(r, g, bl))) << int(got.r) << " " << int(got.g) << " " << int(got.b);
}

// The runner's draw steps 3 to 7 on a test street: the lighting colours every object by its
// place, adds its lights and the glow of the light areas, then the renderer draws the frame.
TEST_F(RendererGl, LitStreetAtDayAndNight) {
    auto db = std::make_unique<kxWorldDatabase>();
    auto objects = std::make_unique<kxWorldAreaObjects>();
    auto sprites = std::make_unique<kxSpriteDataContainer>();
    auto atlas = std::make_unique<kxTexture>();
    std::string loading = kxtest::capture_stdout([&] {
        db->load_lighting_file((kxtest::source_dir() + "/Data/Quest/lighting.xml").c_str());
        objects->load_xml((kxtest::source_dir() + "/Data/Maps/town_objects.xml").c_str());
        sprites->load((kxtest::source_dir() + "/Data/Maps/town.xml").c_str());
        atlas->load((kxtest::source_dir() + "/Data/Maps/town.png").c_str());
    });
    ASSERT_NE(atlas->get_handle(), 0u) << loading;
    const kxStaticObjectData* lamp_data = objects->get_static(1);
    const kxStaticObjectData* bush_data = objects->get_static(3);
    ASSERT_EQ(lamp_data->light_count, 2);
    ASSERT_EQ(bush_data->area_count, 1);
    kxTexture* tex = atlas.get();

    // the street: a floor of tiles, two crates, the lamp, the bush and a hero stand-in
    std::vector<FloorTile> floor(14 * 8);
    for (int ty = 0; ty < 8; ++ty)
        for (int tx = 0; tx < 14; ++tx) {
            FloorTile& t = floor[ty * 14 + tx];
            t.set_texture(tex);
            t.get_sprite().sprite_data = sprites->get_sprite_data("floor");
            t.set_bounds(cube(tx * 48, ty * 48, 0, tx * 48 + 48, ty * 48 + 48, 0));
            t.set_sprite_position(kxFixedVector2(tx * 48, ty * 48), 0);
        }
    kxWorldRenderObjectIso crates[2];
    const int crate_x[2] = {300, 420};
    for (int i = 0; i < 2; ++i) {
        kxWorldRenderObjectIso& k = crates[i];
        k.set_texture(tex);
        k.get_sprite().sprite_data = sprites->get_sprite_data("crate_front");
        k.set_bounds(cube(crate_x[i], 200, -32, crate_x[i] + 48, 216, 0));
        k.set_sprite_position(kxFixedVector2(crate_x[i], 216), 6);
    }
    kxWorldRenderObjectBasic lamp, bush, hero;
    lamp.set_texture(tex);
    lamp.get_sprite().sprite_data = sprites->get_sprite_data("lamp");
    lamp.set_bounds(cube(240, 150, -64, 256, 166, 0));
    lamp.set_sprite_position(kxFixedVector2(248, 166), 7);
    bush.set_texture(tex);
    bush.get_sprite().sprite_data = sprites->get_sprite_data("bush");
    bush.set_bounds(cube(480, 260, -32, 512, 292, 0));
    bush.set_sprite_position(kxFixedVector2(496, 292), 7);
    hero.set_texture(tex);
    hero.get_sprite().sprite_data = sprites->get_sprite_data("apple");
    hero.set_bounds(cube(490, 270, -16, 506, 286, 0));
    hero.set_sprite_position(kxFixedVector2(498, 286), 7);

    // the shadow the lamp throws onto the first crate's top
    kxCollisionShadowPolygon shadow;
    shadow.count = 4;
    shadow.sprite = sprites->get_sprite_data("shadow");
    const int sx = crate_x[0] + 4;
    shadow.points[0] = kxFixedVector3(sx, 200, -32);
    shadow.points[1] = kxFixedVector3(sx, 216, -32);
    shadow.points[2] = kxFixedVector3(sx + 32, 216, -32);
    shadow.points[3] = kxFixedVector3(sx + 32, 200, -32);
    shadow.uvs[0] = kxFixedVector2(kxFixed::zero, kxFixed::zero);
    shadow.uvs[1] = kxFixedVector2(kxFixed::zero, kxFixed::one);
    shadow.uvs[2] = kxFixedVector2(kxFixed::one, kxFixed::one);
    shadow.uvs[3] = kxFixedVector2(kxFixed::one, kxFixed::zero);
    crates[0].add_polygon(&shadow);

    auto lighting = std::make_unique<kxWorldLighting>();
    kxWorldLightArea cone, shade;
    const char* build = std::getenv("WK_BUILD_DIR");
    kxtest::TempDir temp;
    const kxFixedVector3 lamp_origin(240, 150, 0);

    for (int time : {1, 3}) {
        // step 3: day colours, the objects' lights and areas, colours by place
        lighting->reset();
        lighting->set_day_colors_from(db->get_lighting_pack(0), time);
        for (int i = 0; i < lamp_data->light_count; ++i) {
            kxWorldLight* l = lighting->new_light();
            ASSERT_NE(l, nullptr);
            l->init(lamp_data->lights[i], nullptr);
            l->place_at(lamp_origin);
        }
        cone.init(&lamp_data->areas[0]);
        cone.reset_box(lamp_origin);
        cone.owner = &lamp;
        shade.init(&bush_data->areas[0]);
        shade.reset_box(kxFixedVector3(480, 260, 0));
        shade.owner = &bush;
        lighting->add_light_area(&cone);
        lighting->add_dark_area(&shade);
        kxColor glow(0, 0, 0, 0);
        cone.add_ambient_at(kxVector2(W / 2.0f, H / 2.0f), glow);
        lighting->add_ambient_color(glow);

        for (FloorTile& t : floor) t.get_sprite().color = lighting->get_color_at_box(t.get_bounds(), &t);
        for (kxWorldRenderObjectIso& k : crates) k.get_sprite().color = lighting->get_color_at_iso(k.get_bounds(), &k);
        for (kxWorldRenderObjectBasic* o : {&lamp, &bush, &hero})
            o->get_sprite().color = lighting->get_color_at_cylinder(o->get_bounds(), o);
        shadow.color = lighting->get_shadow_color();

        // steps 4 to 7: the frame
        begin();
        lighting->add_to_renderer(*renderer);
        for (FloorTile& t : floor) renderer->add_object(&t, -1);
        for (kxWorldRenderObjectIso& k : crates) renderer->add_object(&k, 0);
        for (kxWorldRenderObjectBasic* o : {&lamp, &bush, &hero}) renderer->add_object(o, 0);
        renderer->draw();
        EXPECT_EQ(renderer->get_light_count(), 2);
        EXPECT_EQ(present(), "");

        const std::string name = time == 1 ? "lit_t1.png" : "lit_t3.png";
        save(temp.path(), name.c_str());
        if (build) save(std::string(build) + "/screenshots", name.c_str());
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
