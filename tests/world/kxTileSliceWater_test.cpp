#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "collision/kxCollisionBlockBases.h"
#include "collision/kxCollisionBlockContainer.h"
#include "collision/kxCollisionWorld.h"
#include "game/kxWorldRenderBatcherPack.h"
#include "game/kxWorldRenderState.h"
#include "game/kxWorldRenderTileSlice.h"
#include "game/kxWorldRenderer.h"
#include "render/kxDoubleSprite.h"
#include "render/kxSpriteData.h"
#include "support/kxFakeEngine.h"
#include "support/kxFixedShorthands.h"
#include "support/kxTestUtil.h"
#include "support/kxTileWorld.h"
#include "world/kxTileGeometry.h"
#include "world/kxTileSliceWater.h"
#include "world/kxWaterMotion.h"
#include "world/kxWorldDatabase.h"
#include "world/kxWorldTileContainer.h"
#include "world/kxWorldWater.h"

using namespace kxtest::fixed;

namespace {

// A rim of cubes at z 0 (rows 0, 1) around a basin floor one tile down (rows 2, 3) in columns
// 0 to 3, and a pond over the basin: level 12, translucency 96.
class SliceWater : public testing::Test {
protected:
    void SetUp() override {
        kxtest::make_tile_container(bases, c);
        for (int x = 0; x < 4; ++x) {
            for (int y = 0; y < 2; ++y) c->add_block_by_name(kxIntVector3(x, y, 0), "cube");
            for (int y = 2; y < 4; ++y) c->add_block_by_name(kxIntVector3(x, y, 1), "cube");
        }
        tiles.reset(new kxWorldTileContainer);
        tiles->build(c.get(), &motion, true, false);
        db.reset(new kxWorldDatabase());
        pond.reset(new kxWorldWater());
        pond->init(kxColor(40, 90, 160, 150), fx(12), fx(96), 0);
        for (auto p : {kxFixedVector3(fx(0), fx(96), fx(0)), kxFixedVector3(fx(192), fx(96), fx(0)),
                       kxFixedVector3(fx(192), fx(192), fx(0)), kxFixedVector3(fx(0), fx(192), fx(0))})
            pond->add_outline_point(p);
        kxtest::capture_stdout([&] { pond->build(*db, nullptr, fx(48)); });
    }
    // The slices of column 1 holding the block at (1, y, z).
    const kxWorldTileSlice* slice_with(int y, int z) const {
        for (const kxWorldTileSlice& s : tiles->get_slice_pool())
            if (s.get_column() == 1 && s.has_block_at(kxIntVector3(1, y, z))) return &s;
        return nullptr;
    }
    static kxSubSprite quad(float y0, float y1, float z0, float z1) {
        kxSubSprite q;
        const kxVector2 p[4] = {{0, y0}, {0, y1}, {48, y1}, {48, y0}};
        for (int i = 0; i < 4; ++i) q.positions[i] = p[i];
        q.set_z_top(z0);
        q.set_z_bottom(z1);
        return q;
    }

    kxWorldTileSlice* slice_in_column(int y, int z) {
        return const_cast<kxWorldTileSlice*>(slice_with(y, z));
    }
    // The basin's slice with a whole 48 x 48 image on every row.
    kxWorldTileSlice* tiled_basin() {
        kxWorldTileSlice* s = slice_in_column(2, 1);
        if (!s) return nullptr;
        tile.set_whole_image("tile", 48, 48, 1.0f);
        for (int r = 0; r < s->get_row_count(); ++r) s->set_sprite(s->get_first_row() + r, &tile);
        return s;
    }
    kxSpriteData tile;

    kxCollisionBlockBases bases;
    std::unique_ptr<kxCollisionBlockContainer> c;
    std::unique_ptr<kxWorldTileContainer> tiles;
    std::unique_ptr<kxWorldDatabase> db;
    std::unique_ptr<kxWorldWater> pond;
    kxWaterMotion motion;
};

// A received polygon of flat corners at height z (screen y = y + z), kind 1 a light projection.
kxCollisionShadowPolygon flat_polygon(std::initializer_list<kxVector2> xy, float z, int kind = 0) {
    kxCollisionShadowPolygon p;
    for (const kxVector2& v : xy)
        p.points[p.count++] = kxFixedVector3(kxFixed::from_float(v.x), kxFixed::from_float(v.y), kxFixed::from_float(z));
    p.kind = static_cast<unsigned char>(kind);
    return p;
}

kxSubSprite shadow(float x0, float y0, float x1, float y1, float z0, float z1) {
    kxSubSprite s;
    const kxVector2 p[4] = {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
    for (int i = 0; i < 4; ++i) s.positions[i] = p[i];
    s.set_z_top(z0);
    s.set_z_bottom(z1);
    return s;
}

struct Piece {
    kxDoubleSprite sprite;
    bool light;
};

class Recorder : public kxTileSliceWater::ShadowSink {
public:
    void add_piece(const kxDoubleSprite& piece, bool light) override { pieces.push_back({piece, light}); }
    std::vector<Piece> pieces;
};

// Counts the overlay pieces handed to it; their top y and heights are kept.
class OverlayPack : public kxWorldRenderBatcherPack {
public:
    void add_shadow(const kxDoubleSprite& p, float) override { shadows.push_back(p); }
    void add_light_projection(const kxDoubleSprite& p, float) override { lights.push_back(p); }
    bool has_overlays() const override { return true; }
    std::vector<kxDoubleSprite> shadows, lights;
};

}  // namespace

TEST_F(SliceWater, OnlySlicesWithABlockUnderTheSurfaceAreLinked) {
    const kxWorldWaterSlice& w = pond->get_slice(1);
    ASSERT_EQ(w.get_column(), 1);
    const kxWorldTileSlice* basin = slice_with(2, 1);
    ASSERT_NE(basin, nullptr);
    bool above = true;
    EXPECT_TRUE(kxTileSliceWater::reaches_into_water(*basin, w, above));
    EXPECT_EQ(above, basin->has_block_at(kxIntVector3(1, 0, 0)));  // rim blocks in the slice stand above
    // a slice of rim blocks only: nothing below the level, not linked
    const kxWorldTileSlice* rim = slice_with(0, 0);
    ASSERT_NE(rim, nullptr);
    if (rim != basin) {
        above = false;
        EXPECT_FALSE(kxTileSliceWater::reaches_into_water(*rim, w, above));
    }
    // a water lying beside the slice's rows is not offered
    kxWorldWater far;
    far.init(kxColor::blue, fx(12), fx(96), 0);
    for (auto p : {kxFixedVector3(fx(0), fx(480), fx(0)), kxFixedVector3(fx(96), fx(480), fx(0)),
                   kxFixedVector3(fx(96), fx(576), fx(0))})
        far.add_outline_point(p);
    kxtest::capture_stdout([&] { far.build(*db, nullptr, fx(48)); });
    ASSERT_GT(far.get_slice_count(), 1);
    above = true;
    EXPECT_FALSE(kxTileSliceWater::reaches_into_water(*basin, far.get_slice(1), above));
    EXPECT_TRUE(above);  // unchanged

    // the draw rectangle: 2 wider on each side
    const kxFixedBox r = kxTileSliceWater::get_draw_rect(*basin, w);
    EXPECT_EQ(r.left(), basin->get_screen_rect().left() - fx(2));
    EXPECT_EQ(r.right(), basin->get_screen_rect().right() + fx(2));
    // the water's top row: view top 96 + 12 = 108 -> row 2
    EXPECT_EQ(kxTileSliceWater::get_water_row(*basin, w), 2 - basin->get_first_row());
}

TEST_F(SliceWater, UnderWaterQuadsFadeAndMove) {
    for (int i = 0; i < 37; ++i) motion.tick();
    kxTilePolygonList quads;
    *quads.append() = quad(0, 48, 0, 12);       // wholly above the level: left out
    *quads.append() = quad(200, 248, 120, 140);  // below the floor (108): sub 0
    *quads.append() = quad(100, 148, 12, 60);    // from the surface down: sub 1 at the surface
    *quads.append() = quad(50, 98, 0, 200);      // through the surface and the floor: two parts
    kxSubSprite out[kxTileSliceWater::MAX_OUT];
    const int n = kxTileSliceWater::build_under_water(quads, 12, 108, &motion, out);
    ASSERT_EQ(n, 4);
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(out[0].sub[i], 0.0f);
    EXPECT_FLOAT_EQ(out[0].positions[0].y, 200 - (120 - 12) * 0.2f);
    // the vertex at the level: sub 1, neither waved nor lifted
    EXPECT_FLOAT_EQ(out[1].sub[0], 1.0f);
    EXPECT_EQ(out[1].positions[0], kxVector2(0, 100));
    EXPECT_FLOAT_EQ(out[1].sub[1], 0.5f);
    EXPECT_FLOAT_EQ(out[1].positions[1].y, 148 - 48 * 0.2f);
    // the crossing quad: its part between the level and the floor, then the part below with sub 0
    EXPECT_TRUE(out[2].is_z_at_least(12 - 1e-3f));
    EXPECT_TRUE(out[2].is_z_at_most(108 + 1e-3f));
    EXPECT_TRUE(out[3].is_z_at_least(108 - 1e-3f));
    EXPECT_FLOAT_EQ(out[3].sub[0], 0.0f);

    // above the surface: the whole quad, the cut part, nothing of the sunken ones
    kxSubSprite up[kxTileSliceWater::MAX_OUT];
    bool all_below = true;
    EXPECT_EQ(kxTileSliceWater::build_above_water(quads, 12, up, all_below), 2);
    EXPECT_FALSE(all_below);
    EXPECT_TRUE(up[1].is_z_at_most(12 + 1e-3f));
    kxTilePolygonList deep;
    *deep.append() = quad(200, 248, 120, 140);
    EXPECT_EQ(kxTileSliceWater::build_above_water(deep, 12, up, all_below), 0);
    EXPECT_TRUE(all_below);
}

TEST_F(SliceWater, TheEdgeStripHangsFromTheSurfaceLine) {
    const kxWorldWaterSlice& w = pond->get_slice(1);
    const kxWorldTileSlice* basin = slice_with(2, 1);
    ASSERT_NE(basin, nullptr);
    kxDoubleSprite strip;
    const int row = 2 - basin->get_first_row();  // the surface line's row (y 108)
    ASSERT_TRUE(kxTileSliceWater::build_edge(*basin, w, 0, basin->get_row_count(), strip));
    EXPECT_EQ(strip.positions[0], kxVector2(48, 108));
    EXPECT_EQ(strip.positions[1], kxVector2(48, 113));
    EXPECT_EQ(strip.positions[2], kxVector2(96, 113));
    EXPECT_EQ(strip.positions[3], kxVector2(96, 108));
    EXPECT_EQ(strip.color, kxColor(40, 90, 160, 150));
    // rows in view that end before the line's row, or begin two past it: nothing
    EXPECT_FALSE(kxTileSliceWater::build_edge(*basin, w, 0, row, strip));
    EXPECT_FALSE(kxTileSliceWater::build_edge(*basin, w, row + 2, basin->get_row_count(), strip));
    EXPECT_TRUE(kxTileSliceWater::build_edge(*basin, w, row + 1, basin->get_row_count(), strip));
}

TEST_F(SliceWater, TheRendererDrawsLinkedSlicesInTheUnderWaterGroup) {
    std::unique_ptr<kxWorldRenderer> renderer(new kxWorldRenderer());
    const kxFixedBox camera(kxFixedVector2(), kxFixedVector2(fx(640), fx(360)));
    renderer->begin_frame(camera, fx(0), kxRect(0, 0, 640, 360));
    pond->draw(*renderer);
    EXPECT_EQ(renderer->get_water_surface_count(), pond->get_slice_count());
    std::unique_ptr<kxWorldRenderTileSlice[]> objects(new kxWorldRenderTileSlice[kxWorldTileContainer::MAX_SLICES]);
    int n = 0, linked = 0, crossing = 0;
    for (kxWorldTileSlice& s : tiles->get_slice_pool()) {
        kxWorldRenderTileSlice& o = objects[n++];
        o.set_slice(&s);
        renderer->add_tile_slice(&o);
        bool above = false;
        const bool reaches = kxTileSliceWater::reaches_into_water(s, pond->get_slice(s.get_column()), above);
        EXPECT_EQ(o.get_water() != nullptr, reaches);
        if (!reaches) continue;
        ++linked;
        crossing += above;
        EXPECT_TRUE(o.is_in_water());
        EXPECT_EQ(o.is_crossing(), above);
        EXPECT_EQ(o.get_water()->get_column(), s.get_column());
        EXPECT_EQ(o.get_rect().get_width(), s.get_screen_rect().get_width() + fx(4));
    }
    EXPECT_GT(linked, 0);
    EXPECT_EQ(renderer->get_under_water_group().get_count(), linked);
    EXPECT_EQ(renderer->get_main_group().get_count(), n - linked + crossing);
    // drawing the under-water group lays a ripple along each linked slice's surface line
    kxFakeEngine engine;
    engine.init();
    kxtest::capture_stdout([&] { renderer->draw(); });
    EXPECT_EQ(renderer->get_water_pack().get_ripple_count(), linked);
    for (int i = 0; i < n; ++i) {
        EXPECT_FALSE(objects[i].is_in_water());  // the frame's flags are gone after drawing
        EXPECT_FALSE(objects[i].is_crossing());
        EXPECT_EQ(objects[i].get_water(), nullptr);
        EXPECT_EQ(objects[i].get_rect(), objects[i].get_cover_rect());
    }
    // a dry frame: nothing is linked
    renderer->begin_frame(camera, fx(0), kxRect(0, 0, 640, 360));
    EXPECT_EQ(renderer->get_water_surface_count(), 0);
    renderer->add_tile_slice(&objects[0]);
    EXPECT_EQ(objects[0].get_water(), nullptr);
}

TEST_F(SliceWater, RowShadowsAreTheReceivedPolygonsCutToTheRowBox) {
    kxWorldTileSlice* s = slice_in_column(2, 1);
    ASSERT_NE(s, nullptr);
    const kxRect box = kxTileSliceWater::get_row_box(*s, 0);
    EXPECT_EQ(box, kxRect(48, s->get_first_row() * 48.0f, 48, 48));
    const float top = box.y, cx = 72, cy = top + 24;
    // z 6 everywhere: the world y lies 6 above the screen y
    const kxCollisionShadowPolygon inside = flat_polygon({{60, top}, {60, top + 10}, {80, top + 10}, {80, top}}, 6, 1);
    const kxCollisionShadowPolygon touching = flat_polygon({{96, top - 6}, {96, top + 10}, {120, top}}, 6);
    const kxCollisionShadowPolygon diamond =
        flat_polygon({{cx, cy - 36}, {cx - 30, cy - 6}, {cx, cy + 24}, {cx + 30, cy - 6}}, 6);
    const kxCollisionShadowPolygon across = flat_polygon({{30, top - 6}, {30, top + 4}, {60, top + 4}, {60, top - 6}}, 6);
    s->add_polygon(&inside);
    s->add_polygon(&touching);
    s->add_polygon(&diamond);
    s->add_polygon(&across);
    kxTileSliceWater::ShadowList list;
    kxTileSliceWater::get_row_shadows(*s, 0, list);
    // the touching one is left out; the diamond clipped to an octagon gives a quad and a triangle
    ASSERT_EQ(list.count, 4);
    EXPECT_TRUE(list.light[0]);
    EXPECT_EQ(list.sprites[0].count, 4);
    EXPECT_EQ(list.sprites[0].positions[1], kxVector2(60, top + 16));
    EXPECT_EQ(list.sprites[1].count, 4);
    EXPECT_EQ(list.sprites[2].count, 3);
    EXPECT_EQ(list.sprites[2].positions[0], list.sprites[1].positions[0]);
    EXPECT_EQ(list.sprites[2].positions[1], list.sprites[1].positions[3]);
    EXPECT_FALSE(list.light[1] || list.light[2] || list.light[3]);
    for (int i = 0; i < list.count; ++i) {
        EXPECT_TRUE(list.sprites[i].is_inside(box)) << i;
        EXPECT_TRUE(list.sprites[i].is_z_at_least(6) && list.sprites[i].is_z_at_most(6)) << i;  // heights kept
    }
    EXPECT_EQ(list.sprites[3].positions[0].x, 48.0f);  // cut at the box's left edge

    // the list holds 16 at most
    s->clear_polygons();
    for (int i = 0; i < 20; ++i) s->add_polygon(&inside);
    kxTileSliceWater::get_row_shadows(*s, 0, list);
    EXPECT_EQ(list.count, 16);
    s->clear_polygons();
}

TEST_F(SliceWater, ShadowsAreCutAtTheSurfaceAndTheFloor) {
    struct Case {
        float z0, z1;
        int above_count;  // corners left by the cut above the level 12
        float above_max;
        int between_count;  // corners left between the level and the floor 108
        float between_min, between_max;
    };
    const Case cases[] = {
        {0, 12, 4, 12, 4, 0, 12},       // wholly above: nothing below the level, kept whole and not cut again
        {0, 40, 4, 12, 4, 12, 40},      // through the surface
        {20, 40, 0, 0, 4, 20, 40},      // under the surface, above the floor
        {0, 200, 4, 12, 4, 12, 108},    // through both
        {120, 140, 0, 0, 0, 0, 0},      // below the floor
    };
    for (const Case& c : cases) {
        kxTileSliceWater::ShadowList above, between;
        above.sprites[0] = between.sprites[0] = shadow(0, 0, 48, 48, c.z0, c.z1);
        above.count = between.count = 1;
        kxTileSliceWater::cut_shadows_above(12, above);
        kxTileSliceWater::cut_shadows_between(12, 108, between);
        EXPECT_EQ(above.sprites[0].count >= 3 ? 4 : 0, c.above_count) << c.z0 << ".." << c.z1;
        if (c.above_count) {
            EXPECT_TRUE(above.sprites[0].is_z_at_most(c.above_max + 1e-3f)) << c.z0;
        }
        EXPECT_EQ(between.sprites[0].count >= 3 ? 4 : 0, c.between_count) << c.z0 << ".." << c.z1;
        if (c.between_count) {
            EXPECT_TRUE(between.sprites[0].is_z_at_least(c.between_min - 1e-3f)) << c.z0;
            EXPECT_TRUE(between.sprites[0].is_z_at_most(c.between_max + 1e-3f)) << c.z0;
        }
    }
}

TEST_F(SliceWater, ShadowsAreDrawnOnTheQuadHoldingTheirCentre) {
    kxSubSprite q = quad(100, 148, 12, 108);
    q.uvs[1].set_floats(0, 1);
    q.uvs[2].set_floats(1, 1);
    q.uvs[3].set_floats(1, 0);
    kxTileSliceWater::ShadowList list;
    list.sprites[0] = shadow(12, 112, 36, 136, 30, 90);  // centre (24, 124), inside
    list.light[0] = true;
    list.sprites[1] = shadow(40, 140, 60, 160, 30, 90);  // centre outside
    list.sprites[2] = shadow(12, 112, 36, 136, 30, 90);
    list.sprites[2].count = 2;  // what a cut that left nothing gives
    list.count = 3;
    Recorder on;
    kxTileSliceWater::draw_shadows_on(q, list, on);
    ASSERT_EQ(on.pieces.size(), 1u);
    EXPECT_TRUE(on.pieces[0].light);
    EXPECT_EQ(on.pieces[0].sprite.positions[0], kxVector2(12, 112));
    EXPECT_NEAR(on.pieces[0].sprite.texb[0].get_vector2().x, 0.25f, 1e-4f);  // mapped onto the quad's image
    EXPECT_NEAR(on.pieces[0].sprite.texb[2].get_vector2().y, 36 / 48.0f, 1e-4f);

    // seen through the water: the quad's sub at each corner, the corner's place in the moved copy
    q.set_sub_from_z(12, 108);
    kxSubSprite moved = q;
    for (kxVector2& p : moved.positions) p += kxVector2(3, -5);
    Recorder under;
    kxTileSliceWater::draw_shadows_moved(q, moved, list, under);
    ASSERT_EQ(under.pieces.size(), 1u);
    const kxDoubleSprite& d = under.pieces[0].sprite;
    EXPECT_NEAR(d.positions[0].x, 15, 1e-3f);
    EXPECT_NEAR(d.positions[0].y, 107, 1e-3f);
    EXPECT_NEAR(d.sub[0], 1 - 12 / 48.0f, 1e-4f);  // a quarter of the way down the quad
    EXPECT_NEAR(d.sub[1], 1 - 36 / 48.0f, 1e-4f);
    EXPECT_NEAR(d.texb[0].get_vector2().x, 0.25f, 1e-4f);  // the image stays where the shadow fell
}

TEST_F(SliceWater, RowQuadsCarryTheirShadowsThroughTheSurface) {
    for (int i = 0; i < 37; ++i) motion.tick();
    kxTilePolygonList quads;
    *quads.append() = quad(0, 48, 0, 12);      // above the level
    *quads.append() = quad(100, 148, 12, 60);  // under it
    kxTileSliceWater::ShadowList list;
    list.sprites[0] = shadow(12, 12, 36, 36, 3, 9);
    list.sprites[1] = shadow(12, 112, 36, 136, 24, 48);
    list.count = 2;
    kxSubSprite out[kxTileSliceWater::MAX_OUT];
    Recorder under;
    ASSERT_EQ(kxTileSliceWater::build_under_water(quads, 12, 108, &motion, out, &list, &under), 1);
    ASSERT_EQ(under.pieces.size(), 1u);
    // the corner at (12, 112) lies a quarter down the quad: it moves as that point of the quad does
    float w[4];
    quads[1].get_weights(kxVector2(12, 112), w);
    const kxVector2 expected = out[0].get_position_at(w);
    EXPECT_NEAR(under.pieces[0].sprite.positions[0].x, expected.x, 1e-3f);
    EXPECT_NEAR(under.pieces[0].sprite.positions[0].y, expected.y, 1e-3f);
    EXPECT_LT(under.pieces[0].sprite.positions[0].y, 112.0f);  // lifted
    Recorder up;
    bool all_below = false;
    ASSERT_EQ(kxTileSliceWater::build_above_water(quads, 12, out, all_below, &list, &up), 1);
    ASSERT_EQ(up.pieces.size(), 1u);
    EXPECT_EQ(up.pieces[0].sprite.positions[0], kxVector2(12, 12));
}

TEST_F(SliceWater, AWholePolygonFallsOnEveryRowItCovers) {
    kxWorldTileSlice* s = tiled_basin();
    ASSERT_NE(s, nullptr);
    ASSERT_GE(s->get_row_count(), 2);
    const int first = s->get_first_row();
    // rows 0 and 1 of the slice: a rectangle 24 high across their border, and a hexagon in row 0
    const float border = (first + 1) * 48.0f;
    const kxCollisionShadowPolygon across = flat_polygon({{60, border - 12}, {60, border + 12}, {84, border + 12}, {84, border - 12}}, 0, 1);
    Recorder sink;
    kxTileSliceWater::draw_shadow(*s, across, sink);
    ASSERT_EQ(sink.pieces.size(), 2u);  // one piece per row, clipped at the border
    EXPECT_EQ(sink.pieces[0].sprite.positions[1].y, border);
    EXPECT_EQ(sink.pieces[1].sprite.positions[0].y, border);
    EXPECT_TRUE(sink.pieces[0].light && sink.pieces[1].light);
    EXPECT_NEAR(sink.pieces[0].sprite.texb[0].get_vector2().x, 12 / 48.0f, 1e-4f);  // on the tile's image
    EXPECT_NEAR(sink.pieces[0].sprite.texb[0].get_vector2().y, 36 / 48.0f, 1e-4f);

    // begins above the water's top row: the top of its projected bounds before that row's edge
    EXPECT_TRUE(kxTileSliceWater::begins_above_row(*s, across, 1));
    EXPECT_FALSE(kxTileSliceWater::begins_above_row(*s, across, 0));
}

TEST_F(SliceWater, ALinkedSliceDrawsItsReceivedShadowsOnEachSideOfTheSurface) {
    // rows 0 to 5 of column 1; the water's top row is row 2, the rim's front face (z 0 to 48)
    kxWorldTileSlice* s = tiled_basin();
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->get_first_row(), 0);
    // on the rim's top (row 0); on the front face above the surface (screen y 100 to 106);
    // under it at z 30 across rows 2 and 3 (screen y 130 to 150)
    const kxCollisionShadowPolygon dry = flat_polygon({{60, 10}, {60, 30}, {84, 30}, {84, 10}}, 0);
    const kxCollisionShadowPolygon high = flat_polygon({{60, 97}, {60, 103}, {84, 103}, {84, 97}}, 3);
    const kxCollisionShadowPolygon wet = flat_polygon({{60, 100}, {60, 120}, {84, 120}, {84, 100}}, 30, 1);
    for (const kxCollisionShadowPolygon* p : {&dry, &high, &wet}) s->add_polygon(p);
    kxWorldRenderTileSlice o;
    o.set_slice(s);
    kxTileGeometry geometry;
    OverlayPack pack;
    kxWorldRenderState state;
    state.camera = kxFixedBox(kxFixedVector2(), kxFixedVector2(fx(640), fx(360)));
    state.pack = &pack;
    state.face_normals = &geometry;
    o.set_water(&pond->get_slice(1));
    o.set_reflected(true, true);

    // under water: the light projection on the front face and on the basin's top, lifted with
    // the quads below it and fading as they do
    o.render(state);
    EXPECT_TRUE(pack.shadows.empty());
    ASSERT_EQ(pack.lights.size(), 2u);
    const kxDoubleSprite& face = pack.lights[0];
    EXPECT_NEAR(face.sub[0], 1 - (34 - 12) / 96.0f, 1e-3f);  // the face lies at z 34 at screen y 130
    EXPECT_NEAR(face.positions[0].y, 130 - 0.2f * (34 - 12), 1e-2f);
    const kxDoubleSprite& floor = pack.lights[1];
    for (int i = 0; i < floor.count; ++i) EXPECT_NEAR(floor.sub[i], 1 - (48 - 12) / 96.0f, 1e-3f);
    EXPECT_NEAR(floor.positions[1].y, 150 - 0.2f * (48 - 12), 1e-2f);
    EXPECT_NEAR(face.positions[1].y, floor.positions[0].y, 1e-2f);  // the two pieces meet

    // above it: the rim's shadow whole, the one on the face above the surface, nothing sunken
    pack.lights.clear();
    ASSERT_TRUE(o.is_crossing());
    o.render(state);
    EXPECT_TRUE(pack.lights.empty());
    ASSERT_EQ(pack.shadows.size(), 2u);
    EXPECT_EQ(pack.shadows[0].positions[0], kxVector2(60, 100));  // the water row's shadows come first
    EXPECT_EQ(pack.shadows[1].positions[0], kxVector2(60, 10));
    EXPECT_EQ(pack.shadows[1].positions[2], kxVector2(84, 30));
    s->clear_polygons();
}

TEST_F(SliceWater, ADrySliceDrawsEveryReceivedShadowOnItsRows) {
    kxWorldTileSlice* s = tiled_basin();
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->get_first_row(), 0);
    const kxCollisionShadowPolygon dry = flat_polygon({{60, 10}, {60, 30}, {84, 30}, {84, 10}}, 0);
    const kxCollisionShadowPolygon lit = flat_polygon({{60, 100}, {60, 120}, {84, 120}, {84, 100}}, 30, 1);
    for (const kxCollisionShadowPolygon* p : {&dry, &lit}) s->add_polygon(p);
    kxWorldRenderTileSlice o;
    o.set_slice(s);
    kxTileGeometry geometry;
    OverlayPack pack;
    kxWorldRenderState state;
    state.camera = kxFixedBox(kxFixedVector2(), kxFixedVector2(fx(640), fx(360)));
    state.pack = &pack;
    state.face_normals = &geometry;
    o.render(state);
    ASSERT_EQ(pack.shadows.size(), 1u);
    EXPECT_EQ(pack.shadows[0].positions[0], kxVector2(60, 10));
    EXPECT_EQ(pack.shadows[0].positions[2], kxVector2(84, 30));
    // the light projection at z 30 lies at screen y 130 to 150: one piece in each of rows 2 and 3
    ASSERT_EQ(pack.lights.size(), 2u);
    EXPECT_EQ(pack.lights[0].positions[1].y, 144);
    EXPECT_EQ(pack.lights[1].positions[0].y, 144);

    // a pack without overlay slots is handed nothing
    kxWorldRenderBatcherPack plain;
    state.pack = &plain;
    o.render(state);
    s->clear_polygons();
}
