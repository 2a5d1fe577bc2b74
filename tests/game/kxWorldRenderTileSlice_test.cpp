/*
 * Tests the render objects that wrap world tile slices: their draw order against a sprite and
 * against each other, the lit quads their rows become, how a wall's rows fade only while the wall
 * hides a see-through viewer, and that a renderer reused across frames hands the engine the same
 * bytes as a fresh one. RenderSliceTest builds a cube world, builds tiles from it, gives every row
 * one shared picture and wraps each pool slice. SeeThroughWall adds a wall to that world, rebuilds
 * the tiles and wraps the new pool again. SliceFrames instead asks the renderer for new slice
 * objects each frame and snapshots then clears every engine batcher after drawing.
 */
#include "game/kxWorldRenderTileSlice.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "collision/kxCollisionBlockBases.h"
#include "collision/kxCollisionBlockContainer.h"
#include "game/kxWorldLight.h"
#include "game/kxWorldRenderer.h"
#include "kxWorldRenderFixture.h"
#include "render/kxVertexTypes.h"
#include "world/kxLightData.h"
#include "world/kxWaterMotion.h"
#include "world/kxWorldTileContainer.h"
#include "world/kxWorldTileSlice.h"
#include "support/kxTileWorld.h"

using namespace kxrender_test;

namespace {

// A floor of cubes (4 x 4 at level 0) and a wall of two cubes standing on its back row.
class RenderSliceTest : public EngineFixture {
protected:
    // The base fixture is set up first, then sixteen floor cubes at z = 0, then two cubes at z =
    // -1 on row y = 0. The tiles are then built from those blocks, and each built slice is
    // wrapped.
    void SetUp() override {
        EngineFixture::SetUp();
        kxtest::make_tile_container(bases, blocks);
        for (int x = 0; x < 4; ++x)
            for (int y = 0; y < 4; ++y) blocks->add_block_by_name(kxIntVector3(x, y, 0), "cube");
        blocks->add_block_by_name(kxIntVector3(1, 0, -1), "cube");
        blocks->add_block_by_name(kxIntVector3(2, 0, -1), "cube");
        tiles.reset(new kxWorldTileContainer);
        // The build's console output is captured so it stays out of the test log.
        kxtest::capture_stdout([&] { tiles->build(blocks.get(), &motion, true, false); });
        picture = sprite_data(48, 48);
        for (kxWorldTileSlice& s : tiles->get_slice_pool()) {
            // Rows run from first to last inclusive, and all of them point at the same member
            // picture, so it must live as long as the slices.
            for (int r = s.get_first_row(); r <= s.get_last_row(); ++r) s.set_sprite(r, &picture);
            // The vector is filled only here, so the element addresses handed to a renderer later
            // stay fixed.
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

// For the sprite, exactly one of the two is_behind answers must hold. For each overlapping pair of
// slices, the two must not both claim to be behind the other; pairs that don't overlap are
// skipped.
TEST_F(RenderSliceTest, OrderAnswersAgreeBothWays) {
    ASSERT_GT(slices.size(), 1u);
    // a sprite standing on the floor in front of the wall
    kxWorldRenderObject sprite;
    sprite.set_bounds(cube(60, 100, -40, 80, 110, 0));
    for (const kxWorldRenderTileSlice& s : slices) {
        EXPECT_TRUE(s.is_tile_slice());
        // After set_slice, the render slice's rect equals its tile slice's screen rect.
        EXPECT_EQ(s.get_rect(), s.get_slice()->get_screen_rect());
        // exactly one of the two is drawn first
        EXPECT_NE(s.is_behind(sprite), sprite.is_behind(s)) << s.get_slice()->get_column();
        for (const kxWorldRenderTileSlice& t : slices) {
            if (&s == &t || !s.overlaps(t)) continue;
            EXPECT_FALSE(s.is_behind(t) && t.is_behind(s));
        }
    }
}

// A frame with one point light and every slice yields a single opaque pack whose world and
// point-light batchers both hold vertices.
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
    // Asserted first so that get_opaque_pack(0) below is valid.
    ASSERT_EQ(renderer->get_opaque_packs_in_use(), 1);
    kxWorldRenderBatcherPackOpaque& pack = renderer->get_opaque_pack(0);
    EXPECT_GT(pack.get_world_batcher().get_count(), 0);
    // A nonzero count shows the light placed at (96, 96, -10) reached at least one row.
    EXPECT_GT(pack.get_point_light_batcher().get_count(), 0);
}

// A wall two cubes high on the floor's front row, its rows in see-through group 0, and a viewer
// standing behind it on the floor.
class SeeThroughWall : public RenderSliceTest {
protected:
    // Two cubes stacked at z = -1 and -2 on row y = 3 form the wall. The tiles are rebuilt with
    // the same flags as the base fixture, again with output captured.
    void SetUp() override {
        RenderSliceTest::SetUp();
        kxtest::capture_stdout([&] {
            blocks->add_block_by_name(kxIntVector3(1, 3, -1), "cube");
            blocks->add_block_by_name(kxIntVector3(1, 3, -2), "cube");
            tiles->build(blocks.get(), &motion, true, false);
        });
        // The old render slices are dropped and rebuilt from the new pool so each one wraps a
        // slice of the latest build.
        slices.clear();
        for (kxWorldTileSlice& s : tiles->get_slice_pool()) {
            for (int r = s.get_first_row(); r <= s.get_last_row(); ++r) s.set_sprite(r, &picture);
            // wall stays null when no slice holds the top cube, which the test asserts before
            // using it.
            if (s.has_block_at(kxIntVector3(1, 3, -2))) {
                wall = &s;
                // Every row of the wall's slice goes into see-through group 0.
                for (int r = s.get_first_row(); r <= s.get_last_row(); ++r) s.set_transparent(r, 0, 0);
            }
            slices.emplace_back();
            slices.back().set_slice(&s);
        }
        // Both the rect and the cover rect are the whole projected box of the viewer's bounds.
        viewer.set_bounds(cube(60, 100, -40, 84, 116, 0));
        const kxFixedBox rect = viewer.get_bounds().get_projected_box();
        viewer.set_rect(rect);
        viewer.set_cover_rect(rect);
        viewer.set_see_through_viewer();
        // A single renderer serves every frame of a test, so state kept between frames is
        // exercised.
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
        // The counters are reset on each call, so they report only this frame.
        opaque_faded = transparent_faded = 0;
        for (int i = 0; i < renderer->get_opaque_packs_in_use(); ++i)
            opaque_faded += faded(renderer->get_opaque_pack(i).get_world_batcher());
        for (int i = 0; i < renderer->get_transparent_packs_in_use(); ++i)
            transparent_faded += faded(renderer->get_transparent_pack(i).get_world_batcher());
    }
    // Counts vertices whose alpha is exactly 160; each comparison adds 0 or 1.
    static int faded(kxDoubleBatcher& b) {
        int n = 0;
        for (int i = 0; i < b.get_count(); ++i) n += b.get_vertices()[i].color.a == 160;
        return n;
    }
    kxWorldTileSlice* wall = nullptr;
    RecordingObject viewer;
    std::unique_ptr<kxWorldRenderer> renderer;
};

// The viewer is present in the first frame, absent in the second and back in the third. Fading
// must follow the viewer in each frame and must not carry over between frames.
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
    // With no viewer, the wall's rows stay out of the transparent packs altogether.
    EXPECT_EQ(0, renderer->get_transparent_packs_in_use());

    frame(true, opaque, transparent);
    EXPECT_GT(transparent, 0);
}

}  // namespace

namespace {

// The street's way of drawing slices (render objects handed out by the renderer every frame)
// with a point and a spot light, a lit sprite walking and a viewer that moves about the floor:
// the batchers of a frame drawn after others must hold the bytes a renderer that draws only that
// frame gives them, whatever changed since the frame before.
class SliceFrames : public SeeThroughWall {
protected:
    // One frame's inputs; room keeps its default, so only the last step changes it.
    struct Scene {
        const char* name;
        int camera_x, camera_y;
        kxFixedVector3 point, spot;
        int point_color;  // index into point_data
        kxColor sun;
        kxFixedCube viewer;
        kxFixedCube walker;
        kxColor room = kxColor(200, 190, 180, 255);  // the tiles' light colour
    };
    // A snapshot of one batcher after a frame; two snapshots are equal only if type, layer, count
    // and raw vertex bytes all match.
    struct Drawn {
        int type, layer, count;
        std::vector<unsigned char> bytes;
        bool operator==(const Drawn& o) const {
            return type == o.type && layer == o.layer && count == o.count && bytes == o.bytes;
        }
    };

    // Two point lights of equal reach that differ only in colour. The spot starts as a point light
    // and is then turned into a spot with a direction and inner and outer values of 40 and 80.
    void SetUp() override {
        SeeThroughWall::SetUp();
        point_data[0] = point_light_data(120, kxColor(120, 90, 60, 255));
        point_data[1] = point_light_data(120, kxColor(40, 110, 160, 255));
        spot_data = point_light_data(160, kxColor(90, 90, 140, 255));
        spot_data.type = kxLightData::TYPE_SPOT;
        spot_data.direction = kxFixedVector3(0, 1, 2);
        spot_data.inner = kxFixed::from_int(40);
        spot_data.outer = kxFixed::from_int(80);
        walker_picture = sprite_data(16, 24);
        walker.get_sprite().sprite_data = &walker_picture;
    }

    // One frame of the scene; the batchers it handed the engine, emptied as presenting does.
    std::vector<Drawn> draw(kxWorldRenderer& r, const Scene& s) {
        // The lights are locals initialised from the scene each call, so both renderers see the
        // same light state; they outlive r.draw().
        kxWorldLight point, spot;
        point.init(&point_data[s.point_color], nullptr);
        point.place_at(s.point);
        spot.init(&spot_data, nullptr);
        spot.place_at(s.spot);
        viewer.set_bounds(s.viewer);
        const kxFixedBox rect = s.viewer.get_projected_box();
        viewer.set_rect(rect);
        viewer.set_cover_rect(rect);
        r.begin_frame(box(s.camera_x, s.camera_y, s.camera_x + 640, s.camera_y + 360), kxFixed::from_int(48),
                      kxRect(0, 0, 1, 1));
        r.set_light_colors(s.sun, kxColor(30, 30, 30, 255));
        r.add_light(&point);
        r.add_light(&spot);
        // The room colour is set on the shared pool slices every frame, so the kept and fresh
        // renderers read the same value.
        for (kxWorldTileSlice& t : tiles->get_slice_pool()) {
            t.set_light_color(s.room);
            // Each renderer is given slice objects it allocated itself this frame instead of the
            // fixture's slices.
            kxWorldRenderTileSlice* o = r.new_tile_slice();
            o->set_slice(&t);
            r.add_tile_slice(o);
        }
        r.add_object(&viewer, 1);
        walker.set_bounds(s.walker);
        // The same anchor index 7 is passed to both calls.
        walker.set_sprite_position(s.walker.get_projected_box().get_anchor_point(7), 7);
        r.add_object(&walker, 0);
        r.draw();
        std::vector<Drawn> out;
        for (kxBaseBatcher* b : engine.batchers) {
            const unsigned char* p = static_cast<const unsigned char*>(b->get_vertex_bytes());
            // Byte length is count times the vertex size of the batcher's vertex type.
            const size_t n = static_cast<size_t>(b->get_count()) * get_vertex_size(b->get_vertex_type());
            out.push_back({b->get_vertex_type(), b->get_render_layer(), b->get_count(),
                           std::vector<unsigned char>(p, p + n)});
            // Each batcher is cleared after its copy, so the next draw, kept or fresh, starts from
            // empty.
            b->clear();
        }
        engine.present();
        return out;
    }

    kxLightData point_data[2];
    kxLightData spot_data;
    kxSpriteData walker_picture;
    kxWorldRenderObjectBasic walker;
};

// Each step is drawn first by the kept renderer and then by a fresh one, and the two snapshots
// must match. Each step also checks that both lights reached the frame, and that the transparent
// packs are used exactly when the viewer stands behind the wall.
TEST_F(SliceFrames, EveryFrameHasTheBytesOfAFirstFrame) {
    const kxFixedVector3 p0(96, 96, -10), s0(150, 60, -80);
    const kxColor sun(50, 50, 50, 255);
    const kxFixedCube aside = cube(150, 60, -40, 174, 76, 0), behind = cube(60, 100, -40, 84, 116, 0),
                      back = cube(100, 8, -40, 124, 24, 0);
    const kxFixedCube w0 = cube(200, 100, -24, 216, 108, 0), w1 = cube(120, 130, -24, 136, 138, 0);
    // each step changes what its name says against the step before
    const Scene steps[] = {
        {"first", -100, -200, p0, s0, 0, sun, aside, w0},
        {"nothing changed", -100, -200, p0, s0, 0, sun, aside, w0},
        {"nothing changed again", -100, -200, p0, s0, 0, sun, aside, w0},
        {"camera moved", -93, -197, p0, s0, 0, sun, aside, w0},
        {"point light moved", -93, -197, kxFixedVector3(110, 80, -10), s0, 0, sun, aside, w0},
        {"point light coloured", -93, -197, kxFixedVector3(110, 80, -10), s0, 1, sun, aside, w0},
        {"spot light moved", -93, -197, kxFixedVector3(110, 80, -10), kxFixedVector3(40, 100, -80), 1, sun, aside, w0},
        {"frame colours", -93, -197, kxFixedVector3(110, 80, -10), kxFixedVector3(40, 100, -80), 1,
         kxColor(200, 170, 150, 255), aside, w0},
        {"wall see-through", -93, -197, kxFixedVector3(110, 80, -10), kxFixedVector3(40, 100, -80), 1,
         kxColor(200, 170, 150, 255), behind, w0},
        {"wall see-through still", -93, -197, kxFixedVector3(110, 80, -10), kxFixedVector3(40, 100, -80), 1,
         kxColor(200, 170, 150, 255), behind, w0},
        {"wall solid again", -93, -197, kxFixedVector3(110, 80, -10), kxFixedVector3(40, 100, -80), 1,
         kxColor(200, 170, 150, 255), aside, w0},
        {"viewer moved to the back", -93, -197, kxFixedVector3(110, 80, -10), kxFixedVector3(40, 100, -80), 1,
         kxColor(200, 170, 150, 255), back, w0},
        {"walker moved", -93, -197, kxFixedVector3(110, 80, -10), kxFixedVector3(40, 100, -80), 1,
         kxColor(200, 170, 150, 255), back, w1},
        {"nothing changed after all", -93, -197, kxFixedVector3(110, 80, -10), kxFixedVector3(40, 100, -80), 1,
         kxColor(200, 170, 150, 255), back, w1},
        {"room light colour", -93, -197, kxFixedVector3(110, 80, -10), kxFixedVector3(40, 100, -80), 1,
         kxColor(200, 170, 150, 255), back, w1, kxColor(150, 160, 170, 255)},
    };
    // The kept renderer lives through all the steps; the fresh renderers live for one step each.
    auto kept = std::make_unique<kxWorldRenderer>();
    kept->init(nullptr, kxVector2(640, 360));
    std::vector<Drawn> before;
    for (const Scene& s : steps) {
        const std::vector<Drawn> drawn = draw(*kept, s);
        auto fresh = std::make_unique<kxWorldRenderer>();
        fresh->init(nullptr, kxVector2(640, 360));
        const std::vector<Drawn> first = draw(*fresh, s);
        EXPECT_TRUE(drawn == first) << s.name;
        // both lights reach the slices, and the wall is set aside while it hides the viewer
        int lit[VERTEX_TYPE_COUNT] = {};
        // Vertex counts are summed by vertex type across all batchers.
        for (const Drawn& d : drawn) lit[d.type] += d.count;
        EXPECT_GT(lit[VERTEX_SHORT], 0) << s.name;
        EXPECT_GT(lit[VERTEX_SPOT], 0) << s.name;
        EXPECT_EQ(s.viewer == behind, kept->get_transparent_packs_in_use() > 0) << s.name;
        // the step changed the frame, or it did not
        const bool same = std::string(s.name).find("still") != std::string::npos ||
                          std::string(s.name).find("nothing") != std::string::npos;
        // The first step has nothing to compare against.
        if (!before.empty()) {
            // An unchanged step must reproduce the previous bytes, and every other step must
            // differ from them.
            EXPECT_EQ(same, drawn == before) << s.name;
        }
        // a frame like the last copies every run
        if (same) {
            // For an unchanged frame, the kept renderer's lit-quad cache must report some copies
            // and zero quads drawn.
            EXPECT_GT(kept->get_lit_quad_cache().get_copied(), 0) << s.name;
            EXPECT_EQ(0, kept->get_lit_quad_cache().get_drawn()) << s.name;
        }
        // Only the kept renderer's output is carried to the next step.
        before = drawn;
    }
}

}  // namespace
