// A test street standing in for a room until rooms, objects and characters land: a floor of
// tiles, two crates (one under the lamp's shadow), the lamp with its lights and cone of light,
// the bush with its shade and a hero stand-in, all from the sample data. draw() does the
// runner's draw steps 3 to 7: the lighting colours every object by its place and hands the
// renderer its colours and lights, then the renderer draws the frame. Used by the renderer's GL
// test and its Xvfb benchmark; needs a loaded engine (programs and batcher definitions).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "collision/kxCollisionWorld.h"
#include "game/kxWorldLight.h"
#include "game/kxWorldLightArea.h"
#include "game/kxWorldLighting.h"
#include "game/kxWorldRenderer.h"
#include "render/kxSpriteDataContainer.h"
#include "render/kxTexture.h"
#include "support/kxFixedShorthands.h"
#include "world/kxStaticObjectData.h"
#include "world/kxWorldAreaObjects.h"
#include "world/kxWorldDatabase.h"

namespace kxscene {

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

using kxtest::fixed::cube;

class LitStreet {
public:
    static const int W = 640;
    static const int H = 360;

    // Reads the sample lighting, objects and the town atlas under the source folder; false
    // when the atlas picture is missing.
    bool load(const std::string& source) {
        db->load_lighting_file((source + "/Data/Quest/lighting.xml").c_str());
        objects->load_xml((source + "/Data/Maps/town_objects.xml").c_str());
        sprites->load((source + "/Data/Maps/town.xml").c_str());
        atlas->load((source + "/Data/Maps/town.png").c_str());
        lamp_data = objects->get_static(1);
        bush_data = objects->get_static(3);
        if (atlas->get_handle() == 0 || lamp_data->light_count < 2 || bush_data->area_count < 1) return false;
        build();
        return true;
    }

    // Steps 3 to 7 at that time of day with the lamp's two lights and, past them, copies of its
    // point light along the street (lights 0: the unlit street).
    void draw(kxWorldRenderer& renderer, int time, int lights) {
        lighting->reset();
        lighting->set_day_colors_from(db->get_lighting_pack(0), time);
        for (int i = 0; i < lights; ++i) {
            kxWorldLight* l = lighting->new_light();
            if (!l) break;
            l->init(lamp_data->lights[i < 2 ? i : 0], nullptr);
            l->place_at(i < 2 ? lamp_origin : kxFixedVector3(60 + 90 * (i - 2), 60 + 120 * (i % 2), 0));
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

        renderer.begin_frame(kxFixedBox(kxFixedVector2(0, 0), kxFixedVector2(W, H)), kxFixed::from_int(48),
                             kxRect(0, 0, 1, 1));
        lighting->add_to_renderer(renderer);
        for (FloorTile& t : floor) renderer.add_object(&t, -1);
        for (kxWorldRenderObjectIso& k : crates) renderer.add_object(&k, 0);
        for (kxWorldRenderObjectBasic* o : {&lamp, &bush, &hero}) renderer.add_object(o, 0);
        renderer.draw();
    }

private:
    void build() {
        kxTexture* tex = atlas.get();
        floor.resize(14 * 8);
        for (int ty = 0; ty < 8; ++ty)
            for (int tx = 0; tx < 14; ++tx) {
                FloorTile& t = floor[ty * 14 + tx];
                t.set_texture(tex);
                t.get_sprite().sprite_data = sprites->get_sprite_data("floor");
                t.set_bounds(cube(tx * 48, ty * 48, 0, tx * 48 + 48, ty * 48 + 48, 0));
                t.set_sprite_position(kxFixedVector2(tx * 48, ty * 48), 0);
            }
        const int crate_x[2] = {300, 420};
        for (int i = 0; i < 2; ++i) {
            kxWorldRenderObjectIso& k = crates[i];
            k.set_texture(tex);
            k.get_sprite().sprite_data = sprites->get_sprite_data("crate_front");
            k.set_bounds(cube(crate_x[i], 200, -32, crate_x[i] + 48, 216, 0));
            k.set_sprite_position(kxFixedVector2(crate_x[i], 216), 6);
        }
        place(lamp, "lamp", cube(240, 150, -64, 256, 166, 0));
        place(bush, "bush", cube(480, 260, -32, 512, 292, 0));
        place(hero, "apple", cube(490, 270, -16, 506, 286, 0));

        // the lamp's shadow on the first crate's top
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
    }
    // Standing on the floor, the sprite's bottom middle on the cube's front bottom edge.
    void place(kxWorldRenderObjectBasic& o, const char* sprite, const kxFixedCube& c) {
        o.set_texture(atlas.get());
        o.get_sprite().sprite_data = sprites->get_sprite_data(sprite);
        o.set_bounds(c);
        o.set_sprite_position(c.get_projected_box().get_anchor_point(7), 7);
    }

public:
    std::unique_ptr<kxWorldDatabase> db = std::make_unique<kxWorldDatabase>();
    std::unique_ptr<kxWorldAreaObjects> objects = std::make_unique<kxWorldAreaObjects>();
    std::unique_ptr<kxSpriteDataContainer> sprites = std::make_unique<kxSpriteDataContainer>();
    std::unique_ptr<kxTexture> atlas = std::make_unique<kxTexture>();
    std::unique_ptr<kxWorldLighting> lighting = std::make_unique<kxWorldLighting>();
    const kxStaticObjectData* lamp_data = nullptr;
    const kxStaticObjectData* bush_data = nullptr;
    std::vector<FloorTile> floor;
    kxWorldRenderObjectIso crates[2];
    kxWorldRenderObjectBasic lamp, bush, hero;
    kxCollisionShadowPolygon shadow;
    kxWorldLightArea cone, shade;
    const kxFixedVector3 lamp_origin = kxFixedVector3(240, 150, 0);
};

}  // namespace kxscene
