// The object editor's preview: the plane and the object views with their parts, lights and footprints.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "render/kxShortSprite.h"
#include "render/kxSpriteDataContainer.h"
#include "render/kxTexture.h"
#include "support/kxFakeEngine.h"
#include "support/kxFixedShorthands.h"
#include "support/kxTestUtil.h"
#include "tools/object_editor/kxObjectEditorViews.h"

#include "kxObjectEditorTest.h"

using namespace kxtest::fixed;
using namespace kxobject_editor_test;

// ---- preview ----

namespace {

// Fixture shared by the preview tests. It holds one plane view and one object view that draw into
// the fake engine. It also holds a temporary sprite atlas and a 640 by 360 view box centred on the
// origin.
class ViewTest : public testing::Test {
protected:
    // Set-up order matters: the engine and its preview batchers come first, then the atlas is
    // written and loaded, then the plane is initialised before the object view, because the view
    // takes the plane's footprint batcher.
    void SetUp() override {
        engine.init();
        add_preview_batchers(engine);
        kxtest::write_file(temp.file("town.xml"), object_atlas);
        // Loading prints to stdout, so the output is captured to keep test logs quiet.
        kxtest::capture_stdout([&] { sprites.load(temp.file("town.xml").c_str()); });
        int layer = 0;
        plane.init(kxColor(120, 160, 110), sprites, &texture, "blank_white", layer);
        layer = 10;
        // The view draws its footprints into the plane's batcher, so tests count them through
        // plane.get_footprint_batcher().
        view.init(sprites, &texture, &plane.get_footprint_batcher(), layer);
        box = kxFixedBox(kxFixedVector2(fx(-320), fx(-180)), kxFixedVector2(fx(320), fx(180)));
    }
    // Starts a frame for o. The footprint checks below expect counts back at zero after a second
    // call, so tests call begin again before each separate draw.
    void begin(const kxStaticObjectData& o) {
        view.set_object(&o);
        plane.begin(box, kxColor::white);
        view.set_view(box);
    }
    // Fills l as a light of the given type and colour, with fixed bounds, radius and cone angles,
    // and appends its address to o.lights. l must stay alive as long as o is used, and o must have
    // a free light slot.
    static kxLightData* light(kxStaticObjectData& o, kxLightData& l, int type, const kxColor& c) {
        l.type = type;
        l.color = c;
        l.bounds = cube(-4, -4, -60, 4, 4, -52);
        l.radius = fx(300);
        l.inner = fx(20);
        l.outer = fx(45);
        o.lights[o.light_count++] = &l;
        return &l;
    }

    kxtest::TempDir temp;
    kxFakeEngine engine;
    kxSpriteDataContainer sprites;
    kxTexture texture;
    kxObjectEditorPlaneView plane;
    kxObjectEditorObjectView view;
    kxFixedBox box;
};
}  // namespace

TEST_F(ViewTest, OffsetCentresTheMainSprite) {
    kxStaticObjectData halo_first;
    // The halo part comes first on purpose. The expected offset of (-8, -24, 0) follows the
    // second, non-halo isometric part instead.
    halo_first.bodies[0] = part(kxStaticObjectBodyData::TYPE_CUBE, cube(0, 0, -30, 30, 30, 0), false);
    halo_first.bodies[0].sprite = "halo";
    halo_first.bodies[0].halo = true;
    halo_first.bodies[1] = part(kxStaticObjectBodyData::TYPE_ISOMETRIC, cube(0, 0, -40, 16, 16, 0), true);
    halo_first.body_count = 2;
    view.set_object(&halo_first);
    EXPECT_EQ(view.get_offset(), kxFixedVector3(fx(-8), fx(-24), fx(0)));

    // With no bodies at all, the offset comes from the projection sprite "shade" in the atlas.
    kxStaticObjectData only_projection;
    only_projection.projections[0].sprite = "shade";
    only_projection.projection_count = 1;
    view.set_object(&only_projection);
    EXPECT_EQ(view.get_offset(), kxFixedVector3(fx(-20), fx(-10), fx(0)));

    halo_first.bodies[1].halo = true;
    // Clearing the object first lets the same pointer be set again after its parts changed. Once
    // every body is a halo, the offset falls back to zero.
    view.set_object(nullptr);
    view.set_object(&halo_first);
    EXPECT_EQ(view.get_offset(), kxFixedVector3());
}

TEST_F(ViewTest, FootprintsOnlyForTheCurrentKindAndNoEmitterWithoutParticles) {
    kxStaticObjectData o;
    o.areas[0].type = kxLightAreaData::TYPE_ISOMETRIC;
    o.areas[0].shape = cube(0, 0, -10, 20, 10, 0);
    o.areas[1].type = kxLightAreaData::TYPE_CONE;
    o.areas[1].shape = cube(0, 0, -10, 10, 10, 0);
    o.area_count = 2;
    o.particle_emitter.bounds = cube(0, 0, -5, 5, 5, 0);
    begin(o);
    kxSimpleBatcher& footprints = plane.get_footprint_batcher();
    // Area 1 is the selected one. Each area adds one quad of 4 footprint vertices, so two areas
    // give 8. The unselected quad has alpha 40 and the selected quad alpha 255.
    view.draw_areas(1, true);
    ASSERT_EQ(footprints.get_count(), 8);
    const kxSimpleVertex* v = footprints.get_vertices();
    EXPECT_EQ(v[0].color, kxColor(0, 0, 0, 40));
    EXPECT_EQ(v[4].color, kxColor(0, 0, 0, 255));
    // the unselected outline is halved, the selected one at full colour
    const kxSimpleBatcher& lines = view.get_line_batcher();
    ASSERT_GT(lines.get_count(), 0);
    EXPECT_EQ(lines.get_vertices()[0].color, kxColor(127, 0, 0));
    EXPECT_EQ(lines.get_vertices()[lines.get_count() - 1].color, kxColor::red);

    begin(o);
    // Passing false draws no footprints, but the outlines are still added.
    view.draw_areas(1, false);
    EXPECT_EQ(footprints.get_count(), 0);
    EXPECT_GT(view.get_line_batcher().get_count(), 0);

    begin(o);
    // The emitter has bounds but no particles, and the object has no sound, so neither call adds
    // any vertices.
    view.draw_particle_emitter(true, true);
    view.draw_sound(true, true);
    EXPECT_EQ(view.get_line_batcher().get_count(), 0);
    EXPECT_EQ(footprints.get_count(), 0);
}

TEST_F(ViewTest, PointGlowLandsOnThePlaneAndEqualSpotsShareABatcher) {
    kxStaticObjectData o;
    kxLightData point;
    light(o, point, kxLightData::TYPE_POINT, kxColor(200, 100, 50));
    begin(o);
    // Room for four lights. The single point light gives n = 1.
    const kxWorldLight* lights[4];
    const int n = view.prepare_lights(lights);
    ASSERT_EQ(n, 1);
    plane.draw_lights(lights, n);
    EXPECT_GT(plane.get_point_batcher().get_count(), 0);

    // five spot lights, two of them equal: four batchers, the fifth distinct one not drawn
    kxLightData datas[6];
    kxWorldLight spots[6];
    // Reds 10 and 10 are equal, so they share batcher 0 with 8 vertices. The values 20, 30 and 40
    // take batchers 1 to 3 with 4 vertices each. Only four batchers exist, so the light with red
    // 50 is not drawn.
    const int reds[6] = {10, 10, 20, 30, 40, 50};
    for (int i = 0; i < 6; ++i) {
        datas[i].type = kxLightData::TYPE_SPOT;
        datas[i].color = kxColor(reds[i], 0, 0);
        datas[i].bounds = cube(-4, -4, -60, 4, 4, -52);
        spots[i].init(&datas[i], nullptr);
    }
    kxObjectEditorSpotLights shared;
    int layer = 2;
    shared.init(layer, &texture);
    shared.set_view(box.get_rect());
    kxShortSprite polygon;
    for (int i = 0; i < 6; ++i) shared.add(polygon, spots[i], 0.5f);
    EXPECT_EQ(shared.get_count(), 4);
    EXPECT_EQ(shared.get_batcher(0).get_count(), 8);
    for (int i = 1; i < 4; ++i) EXPECT_EQ(shared.get_batcher(i).get_count(), 4) << i;
    EXPECT_EQ(shared.get_batcher(0).get_render_layer(), 2);
    // Each batcher sits one layer above the previous one, starting at the layer passed to init: 2
    // + 3 = 5.
    EXPECT_EQ(shared.get_batcher(3).get_render_layer(), 5);
}

TEST_F(ViewTest, OverlappingPartsComeOutBackToFront) {
    kxStaticObjectData o;
    // The parts are listed front, back, middle, so sorting must reorder them by y. The sorted
    // bounds include the view offset.
    o.bodies[0] = part(kxStaticObjectBodyData::TYPE_CUBE, cube(0, 20, -10, 10, 30, 0), false);  // front
    o.bodies[1] = part(kxStaticObjectBodyData::TYPE_CUBE, cube(0, 0, -10, 10, 10, 0), false);   // back
    o.bodies[2] = part(kxStaticObjectBodyData::TYPE_CUBE, cube(0, 10, -10, 10, 20, 0), false);  // middle
    o.body_count = 3;
    begin(o);
    view.draw_lit_parts(kxColor(90, 80, 70));
    ASSERT_EQ(view.get_sorted_count(), 3);
    EXPECT_EQ(view.get_sorted(0)->get_bounds().top_left.y, fx(0) + view.get_offset().y);
    EXPECT_EQ(view.get_sorted(1)->get_bounds().top_left.y, fx(10) + view.get_offset().y);
    EXPECT_EQ(view.get_sorted(2)->get_bounds().top_left.y, fx(20) + view.get_offset().y);
    // depth 1 - i / (n + 1) as the second u, the parts tinted by the light
    const kxDoubleBatcher& parts = view.get_part_batcher();
    ASSERT_EQ(parts.get_count(), 12);
    EXPECT_EQ(parts.get_vertices()[0].color, kxColor(90, 80, 70));
    // Three parts give 12 vertices, 4 per part. uv1.u is stored in 16 bits, so dividing by 65535
    // gives the depth. With n = 3, the first part gets 1 - 1/4 = 0.75 and the third part, from
    // vertex 8 on, gets 1 - 3/4 = 0.25.
    EXPECT_NEAR(parts.get_vertices()[0].uv1.u / 65535.0, 0.75, 1e-3);
    EXPECT_NEAR(parts.get_vertices()[8].uv1.u / 65535.0, 0.25, 1e-3);
    view.flush();
    plane.flush();
    // the black outline of the main sprite; empty batchers are not queued
    for (kxBaseBatcher* b : engine.batchers) EXPECT_FALSE(b->is_empty());
    EXPECT_EQ(engine.batchers.size(), 3u);  // parts, outline, plane
}
