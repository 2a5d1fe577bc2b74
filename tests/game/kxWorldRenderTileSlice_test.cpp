#include "game/kxWorldRenderTileSlice.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "collision/kxCollisionBlockBases.h"
#include "collision/kxCollisionBlockContainer.h"
#include "game/kxWorldLight.h"
#include "game/kxWorldRenderer.h"
#include "kxWorldRenderFixture.h"
#include "world/kxLightData.h"
#include "world/kxWaterMotion.h"
#include "world/kxWorldTileContainer.h"
#include "world/kxWorldTileSlice.h"

using namespace kxrender_test;

namespace {

// A floor of cubes (4 x 4 at level 0) and a wall of two cubes standing on its back row.
class RenderSliceTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        bases.create_bases(48);
        blocks.reset(new kxCollisionBlockContainer);
        blocks->set_shapes(&bases);
        blocks->set_tile_size(48);
        for (int x = 0; x < 4; ++x)
            for (int y = 0; y < 4; ++y) blocks->add_block_by_name(kxIntVector3(x, y, 0), "cube");
        blocks->add_block_by_name(kxIntVector3(1, 0, -1), "cube");
        blocks->add_block_by_name(kxIntVector3(2, 0, -1), "cube");
        tiles.reset(new kxWorldTileContainer);
        kxtest::capture_stdout([&] { tiles->build(blocks.get(), &motion, true, false); });
        picture = sprite_data(48, 48);
        for (kxWorldTileSlice& s : tiles->get_slice_pool()) {
            for (int r = s.get_first_row(); r <= s.get_last_row(); ++r) s.set_sprite(r, &picture);
            slices.emplace_back();
            slices.back().set_slice(&s);
        }
    }
    kxCollisionBlockBases bases;
    std::unique_ptr<kxCollisionBlockContainer> blocks;
    std::unique_ptr<kxWorldTileContainer> tiles;
    kxWaterMotion motion;
    kxSpriteData picture;
    std::vector<kxWorldRenderTileSlice> slices;
};

TEST_F(RenderSliceTest, OrderAnswersAgreeBothWays) {
    ASSERT_GT(slices.size(), 1u);
    // a sprite standing on the floor in front of the wall
    kxWorldRenderObject sprite;
    sprite.set_bounds(cube(60, 100, -40, 80, 110, 0));
    for (const kxWorldRenderTileSlice& s : slices) {
        EXPECT_TRUE(s.is_tile_slice());
        EXPECT_EQ(s.get_rect(), s.get_slice()->get_screen_rect());
        // exactly one of the two is drawn first
        EXPECT_NE(s.is_behind(sprite), sprite.is_behind(s)) << s.get_slice()->get_column();
        for (const kxWorldRenderTileSlice& t : slices) {
            if (&s == &t || !s.overlaps(t)) continue;
            EXPECT_FALSE(s.is_behind(t) && t.is_behind(s));
        }
    }
}

TEST_F(RenderSliceTest, RowsInViewBecomeLitQuads) {
    auto renderer = std::make_unique<kxWorldRenderer>();
    renderer->init(nullptr, kxVector2(640, 360));
    renderer->begin_frame(box(-100, -200, 540, 160), kxFixed::from_int(48), kxRect(0, 0, 1, 1));
    const kxLightData data = point_light_data(100, kxColor(100, 100, 100, 255));
    kxWorldLight light;
    light.init(&data, nullptr);
    light.place_at(kxFixedVector3(96, 96, -10));
    renderer->set_light_colors(kxColor(50, 50, 50, 255), kxColor(50, 50, 50, 255));
    renderer->add_light(&light);
    for (kxWorldRenderTileSlice& s : slices) renderer->add_tile_slice(&s);
    renderer->draw();
    ASSERT_EQ(renderer->get_opaque_packs_in_use(), 1);
    kxWorldRenderBatcherPackOpaque& pack = renderer->get_opaque_pack(0);
    EXPECT_GT(pack.get_world_batcher().get_count(), 0);
    EXPECT_GT(pack.get_point_light_batcher().get_count(), 0);
}

// A wall two cubes high on the floor's front row, its rows in see-through group 0, and a viewer
// standing behind it on the floor.
class SeeThroughWall : public RenderSliceTest {
protected:
    void SetUp() override {
        RenderSliceTest::SetUp();
        kxtest::capture_stdout([&] {
            blocks->add_block_by_name(kxIntVector3(1, 3, -1), "cube");
            blocks->add_block_by_name(kxIntVector3(1, 3, -2), "cube");
            tiles->build(blocks.get(), &motion, true, false);
        });
        slices.clear();
        for (kxWorldTileSlice& s : tiles->get_slice_pool()) {
            for (int r = s.get_first_row(); r <= s.get_last_row(); ++r) s.set_sprite(r, &picture);
            if (s.has_block_at(kxIntVector3(1, 3, -2))) {
                wall = &s;
                for (int r = s.get_first_row(); r <= s.get_last_row(); ++r) s.set_transparent(r, 0, 0);
            }
            slices.emplace_back();
            slices.back().set_slice(&s);
        }
        viewer.set_bounds(cube(60, 100, -40, 84, 116, 0));
        const kxFixedBox rect = viewer.get_bounds().get_projected_box();
        viewer.set_rect(rect);
        viewer.set_cover_rect(rect);
        viewer.set_see_through_viewer();
        renderer.reset(new kxWorldRenderer());
        renderer->init(nullptr, kxVector2(640, 360));
    }
    // One frame: the slices (and the viewer when asked); counts the world quads' corners drawn
    // at alpha 160 in the opaque and the transparent packs.
    void frame(bool with_viewer, int& opaque_faded, int& transparent_faded) {
        renderer->begin_frame(box(-100, -200, 540, 160), kxFixed::from_int(48), kxRect(0, 0, 1, 1));
        renderer->set_light_colors(kxColor(50, 50, 50, 255), kxColor(50, 50, 50, 255));
        for (kxWorldRenderTileSlice& s : slices) renderer->add_tile_slice(&s);
        if (with_viewer) renderer->add_object(&viewer, 1);
        renderer->draw();
        opaque_faded = transparent_faded = 0;
        for (int i = 0; i < renderer->get_opaque_packs_in_use(); ++i)
            opaque_faded += faded(renderer->get_opaque_pack(i).get_world_batcher());
        for (int i = 0; i < renderer->get_transparent_packs_in_use(); ++i)
            transparent_faded += faded(renderer->get_transparent_pack(i).get_world_batcher());
    }
    static int faded(kxDoubleBatcher& b) {
        int n = 0;
        for (int i = 0; i < b.get_count(); ++i) n += b.get_vertices()[i].color.a == 160;
        return n;
    }
    kxWorldTileSlice* wall = nullptr;
    RecordingObject viewer;
    std::unique_ptr<kxWorldRenderer> renderer;
};

TEST_F(SeeThroughWall, TheWallFadesItsGroupWhileItHidesTheViewerAndOnlyThen) {
    ASSERT_NE(nullptr, wall);
    int opaque = 0, transparent = 0;
    frame(true, opaque, transparent);
    EXPECT_EQ(0, opaque);
    EXPECT_GT(transparent, 0);  // the wall's rows, set aside and drawn at 160
    // the frame is over: the groups and the flag are cleared
    EXPECT_FALSE(wall->is_see_through());
    for (const kxWorldRenderTileSlice& s : slices) EXPECT_FALSE(s.is_see_through());

    frame(false, opaque, transparent);
    EXPECT_EQ(0, opaque + transparent);
    EXPECT_EQ(0, renderer->get_transparent_packs_in_use());

    frame(true, opaque, transparent);
    EXPECT_GT(transparent, 0);
}

}  // namespace
