#include <gtest/gtest.h>

#include <memory>

#include "collision/kxCollisionBlockBases.h"
#include "collision/kxCollisionBlockContainer.h"
#include "game/kxWorldRenderTileSlice.h"
#include "game/kxWorldRenderer.h"
#include "render/kxDoubleSprite.h"
#include "support/kxFakeEngine.h"
#include "support/kxTestUtil.h"
#include "world/kxTileGeometry.h"
#include "world/kxTileSliceWater.h"
#include "world/kxWaterMotion.h"
#include "world/kxWorldDatabase.h"
#include "world/kxWorldTileContainer.h"
#include "world/kxWorldWater.h"

namespace {

kxFixed fx(int v) { return kxFixed::from_int(v); }

// A rim of cubes at z 0 (rows 0, 1) around a basin floor one tile down (rows 2, 3) in columns
// 0 to 3, and a pond over the basin: level 12, translucency 96.
class SliceWater : public testing::Test {
protected:
    void SetUp() override {
        bases.create_bases(48);
        c.reset(new kxCollisionBlockContainer);
        c->set_shapes(&bases);
        c->set_tile_size(48);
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

    kxCollisionBlockBases bases;
    std::unique_ptr<kxCollisionBlockContainer> c;
    std::unique_ptr<kxWorldTileContainer> tiles;
    std::unique_ptr<kxWorldDatabase> db;
    std::unique_ptr<kxWorldWater> pond;
    kxWaterMotion motion;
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
