#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "collision/kxCollisionBlockCodes.h"
#include "collision/kxCollisionBlockContainer.h"
#include "collision/kxCollisionObject.h"
#include "foundation/kxBinaryFileStd.h"
#include "foundation/kxXmlDocument.h"
#include "render/kxBatcherData.h"
#include "render/kxSimpleBatcher3d.h"
#include "kxBlockContainerTest.h"
#include "support/kxBlockSet.h"
#include "support/kxFixedShorthands.h"
#include "support/kxReferenceColumnScans.h"
#include "support/kxStateHash.h"
#include "support/kxTestUtil.h"

using namespace kxtest::fixed;

namespace {

using Cell = std::tuple<int, int, int, std::string>;

kxIntVector3 at(int x, int y, int z) { return kxIntVector3(x, y, z); }

class Blocks : public kxcollision_test::BlockContainerTest {
protected:
    int kind(const char* name) { return bases.get_base_by_name(name)->get_kind(); }
    // Every used block, newest first.
    std::vector<Cell> cells() const {
        std::vector<Cell> out;
        for (const kxCollisionBlock& b : c->get_block_pool()) {
            const kxIntVector3& g = b.get_grid_position();
            out.emplace_back(g.x, g.y, g.z, b.get_shape()->get_name().c_str());
        }
        return out;
    }
};

// ---- blocks ------------------------------------------------------------------------------------

TEST_F(Blocks, NeighbourWalksStepXThenY) {
    c->create_floor(kxPair(2, 2));
    c->remove_blocks_at(at(1, 0, 0), false);
    kxCollisionBlock* origin = c->find_block(at(0, 0, 0));
    EXPECT_EQ(origin->get_neighbour_at(0, 0), origin);
    EXPECT_EQ(origin->get_neighbour_at(0, 1), c->find_block(at(0, 1, 0)));
    EXPECT_EQ(origin->get_neighbour_at(1, 1), nullptr);  // no +x link, though (0, 1) has one
    kxCollisionBlock* corner = c->find_block(at(1, 1, 0));
    EXPECT_EQ(corner->get_neighbour_at(-1, -1), origin);
    EXPECT_TRUE(origin->is_joined(corner) == false);
    EXPECT_TRUE(origin->is_joined(c->find_block(at(0, 1, 0))));
    EXPECT_TRUE(corner->is_reachable(origin));
}

TEST_F(Blocks, JoinedDiagonallyOnlyBothWaysRound) {
    c->create_floor(kxPair(2, 2));
    kxCollisionBlock* origin = c->find_block(at(0, 0, 0));
    EXPECT_TRUE(origin->is_joined(c->find_block(at(1, 1, 0))));
    EXPECT_TRUE(origin->is_joined(c->find_block(at(1, 0, 0))));
    c->remove_blocks_at(at(0, 1, 0), false);
    EXPECT_FALSE(origin->is_joined(c->find_block(at(1, 1, 0))));  // only the way over +x is there
    EXPECT_TRUE(c->find_block(at(1, 1, 0))->is_joined(c->find_block(at(1, 0, 0))));
}

TEST_F(Blocks, EdgeAndFacePoints) {
    kxCollisionBlock* ramp = add(1, 0, 0, "triangle_0");
    // corner 0 is missing: the hypotenuse end at corner 3 stands in
    EXPECT_EQ(ramp->get_edge_point(0), kxFixedVector3(64, 64, 0));
    EXPECT_EQ(ramp->get_edge_point(2), kxFixedVector3(128, 64, 0));
    EXPECT_EQ(ramp->get_edge_point(7), kxFixedVector3(0, 0, 0));
    kxFixedVector3 top[4];
    ramp->get_top_points(top);
    EXPECT_EQ(top[0], kxFixedVector3(64, 64, 0));   // corners 3, 2, 1, then 1 again
    EXPECT_EQ(top[3], kxFixedVector3(128, 0, 0));
    kxFixedVector3 face[4];
    ramp->get_front_face_points(face);
    EXPECT_EQ(face[0], kxFixedVector3(64, 64, 0));
    EXPECT_EQ(face[1], kxFixedVector3(64, 64, 64));
    EXPECT_EQ(face[2], kxFixedVector3(128, 64, 64));
    EXPECT_TRUE(ramp->has_no_front_link());
    EXPECT_EQ(ramp->get_floor_point(fx(100)), kxFixedVector3(100, 28, 0));  // near edge: the hypotenuse
    EXPECT_EQ(ramp->get_wall_point(fx(100)), kxFixedVector3(100, 64, 64));
    const kxCollisionShadowpart part = ramp->make_shadow_part();
    EXPECT_EQ(part.type, 0);
    EXPECT_EQ(part.receiver, ramp);
    EXPECT_EQ(part.box, kxFixedBox(kxFixedVector2(64, 0), kxFixedVector2(128, 64)));
}

TEST_F(Blocks, SameCellLinksAreSteppedOver) {
    // two halves of one cell, linked by hand as the shapes' shared sides would
    kxCollisionBlock left, half0, half2, right;
    left.set_placement(bases.get_base_by_name("cube"), at(0, 0, 0), 64);
    half0.set_placement(bases.get_base_by_name("triangle_0"), at(1, 0, 0), 64);
    half2.set_placement(bases.get_base_by_name("triangle_2"), at(1, 0, 0), 64);
    right.set_placement(bases.get_base_by_name("cube"), at(2, 0, 0), 64);
    half0.set_link(2, &half2);
    half2.set_link(0, &half0);
    half0.set_link(3, &half2);
    half2.set_link(1, &half0);
    half0.set_link(0, &right);
    half2.set_link(2, &left);
    EXPECT_EQ(half0.get_neighbour(2), &left);
    EXPECT_EQ(half2.get_neighbour(0), &right);
    EXPECT_EQ(half0.get_link(2), &half2);  // the raw link
    EXPECT_EQ(half0.get_partner_link(), &half2);
    EXPECT_EQ(half2.get_partner_link(), &half0);
    EXPECT_EQ(half0.get_neighbour_at(-1, 0), &left);
    EXPECT_TRUE(half2.is_drawn_before(half0));  // direction 2 first in one cell
    EXPECT_FALSE(half0.is_drawn_before(half2));
}

TEST_F(Blocks, CoveredTops) {
    struct Case {
        const char* below;
        const char* above;  // null: none
        bool covered;
        bool partly;
    } cases[] = {
        {"cube", nullptr, false, false},       {"cube", "thin_cube", false, false},
        {"cube", "cube", true, true},          {"triangle_0", "cube", true, true},
        {"triangle_0", "triangle_0", true, true}, {"triangle_0", "triangle_2", false, false},
        {"cube", "triangle_2", false, true},
    };
    for (const Case& k : cases) {
        kxCollisionBlock low, high;
        low.set_placement(bases.get_base_by_name(k.below), at(0, 0, 0), 64);
        if (k.above) {
            high.set_placement(bases.get_base_by_name(k.above), at(0, 0, -1), 64);
            low.set_above(&high);
        }
        EXPECT_EQ(low.is_covered(), k.covered) << k.below << " under " << (k.above ? k.above : "nothing");
        EXPECT_EQ(low.is_partly_covered(), k.partly) << k.below << " under " << (k.above ? k.above : "nothing");
    }
}

TEST_F(Blocks, StepTargets) {
    c->create_floor(kxPair(2, 1));
    add(1, 0, -1, "slope_up");  // not a merge partner of anything; see the slice tests
    c->remove_blocks_at(at(1, 0, -1), false);
    kxCollisionBlock* start = c->find_block(at(0, 0, 0));
    const kxFixedCube q(kxFixedVector3(10, 10, -20), kxFixedVector3(30, 30, 0));
    kxFixed z = fx(99);
    EXPECT_EQ(start->find_step_target(q, kxFixedVector2(10, 10), z), start);
    EXPECT_EQ(z, fx(99));  // not written without movement
    EXPECT_EQ(start->find_step_target(q, kxFixedVector2(60, 10), z), c->find_block(at(1, 0, 0)));
    EXPECT_EQ(z, fx(0));
    EXPECT_EQ(start->find_step_target(q, kxFixedVector2(10, 60), z), nullptr);  // no block in row 1

    // a registered body on the target blocks the way
    kxCollisionBody body;
    body.set_type(2);
    body.set_all_flags(151);
    body.cube = kxFixedCube(kxFixedVector3(70, 10, -20), kxFixedVector3(90, 30, 0));
    body.add_to_container(*c);
    EXPECT_EQ(start->find_step_target(q, kxFixedVector2(60, 10), z), nullptr);
    int blocked = -1;
    EXPECT_EQ(start->find_step_target_flagged(q, kxFixedVector2(60, 10), z, blocked), c->find_block(at(1, 0, 0)));
    EXPECT_EQ(blocked, 1);
    EXPECT_FALSE(c->find_block(at(1, 0, 0))->can_hold_box(kxFixedBox(kxFixedVector2(64, 0), kxFixedVector2(128, 64))));
    EXPECT_TRUE(start->can_hold_box(kxFixedBox(kxFixedVector2(0, 0), kxFixedVector2(64, 64))));
}

kxBatcherData lit_definition() {
    kxBatcherData d;
    d.name = "blocks";
    d.primitive = PRIMITIVE_QUAD;
    d.init_count = 256;
    return d;
}

// The colour a quad of the batcher would have had, drawn lit in the given base colour.
kxColor lit(const kxSimpleBatcher3d& drawn, int quad, const kxColor& base) {
    kxSimpleBatcher3d ref;
    ref.set_data(lit_definition());
    const kxSimpleVertex3d* v = drawn.get_vertices() + quad * 4;
    ref.add_lit_quad(v[0].position, v[1].position, v[2].position, v[3].position, base);
    return ref.get_vertices()[0].color;
}

TEST_F(Blocks, FacesAndColours) {
    kxSimpleBatcher3d batcher;
    batcher.set_data(lit_definition());
    kxCollisionBlock* b = add(0, 0, 0, "cube");
    b->highlighted = true;
    b->add_to_batcher3d(batcher, -5, 10);
    ASSERT_EQ(batcher.get_count(), 6 * 4);  // four open sides, top, bottom
    EXPECT_EQ(kxCollisionBlock::highlight_side_color(), kxColor(178, 178, 0));
    for (int q = 0; q < 4; ++q) EXPECT_EQ(batcher.get_vertices()[q * 4].color, lit(batcher, q, kxColor(178, 178, 0))) << q;
    EXPECT_EQ(batcher.get_vertices()[16].color, lit(batcher, 4, kxColor::yellow));
    EXPECT_EQ(batcher.get_vertices()[20].color, lit(batcher, 5, kxColor::red));

    batcher.clear();
    b->highlighted = false;
    add(1, 0, 0, "cube");
    b->add_to_batcher3d(batcher, 0, 0);  // an empty fade range shows full colours
    ASSERT_EQ(batcher.get_count(), 5 * 4);  // the side toward the neighbour is hidden
    EXPECT_EQ(batcher.get_vertices()[12].color, lit(batcher, 3, kxColor::blue));
    batcher.clear();
    b->add_to_batcher3d(batcher, -5, 10);  // z 0 of levels -5..10: a third of the way down
    EXPECT_EQ(batcher.get_vertices()[12].color, lit(batcher, 3, kxColor(0, 0, 170)));
}

// ---- slices ------------------------------------------------------------------------------------

TEST_F(Blocks, SliceLookups) {
    add(0, 2, 3, "cube");
    kxCollisionBlock* first_at_1 = add(0, 2, 1, "slope_up_a");
    add(0, 2, 1, "slope_up_b");
    const kxCollisionBlockSlice* s = c->get_slice(0);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->get_count(), 3);
    // drawing order: z 1 before z 3, direction 2 first within the cell
    EXPECT_EQ(s->get_block(0)->get_shape()->get_name(), "slope_up_b");
    EXPECT_EQ(s->find_first_below(2, 0), s->get_block(0));
    EXPECT_EQ(s->find_first_below(2, 2)->get_grid_position(), at(0, 2, 3));
    EXPECT_EQ(s->find_first_below(5, 0), nullptr);
    EXPECT_EQ(s->find_block_of_kind(at(0, 2, 1), kind("slope_up_a")), first_at_1);
    EXPECT_EQ(c->get_block_types(at(0, 2, 1)), kxPair(kind("slope_up_b"), kind("slope_up_a")));
    EXPECT_EQ(c->get_block_types(at(0, 2, 2)), kxPair(-1, -1));
    EXPECT_EQ(c->get_block_types(at(7, 0, 0)), kxPair(-1, -1));
    EXPECT_EQ(c->get_column_direction(0, 2, nullptr), -1);  // a cube and sloped blocks
    EXPECT_EQ(c->get_column_direction(0, 3, nullptr), -2);
    EXPECT_EQ(c->get_column_direction(0, 2, c->find_block(at(0, 2, 3))), -1);  // two directions differ
}

TEST_F(Blocks, SliceRemovalKeepsOrderAndIsIdempotent) {
    kxCollisionBlock* only = add(4, 0, 0, "cube");
    kxCollisionBlockSlice* s = c->get_slice(4);
    s->remove_block(only);
    EXPECT_EQ(s->get_count(), 0);
    s->remove_block(only);
    EXPECT_EQ(s->get_count(), 0);
}

// ---- the container's placing rules ------------------------------------------------------------

TEST_F(Blocks, MergeRules) {
    struct Case {
        std::vector<Cell> placed;
        std::vector<Cell> expected;  // newest first
    } cases[] = {
        {{{0, 0, 0, "triangle_0"}, {0, 0, 0, "triangle_2"}}, {{0, 0, 0, "cube"}}},
        {{{0, 0, 0, "triangle_2"}, {0, 0, 0, "triangle_0"}}, {{0, 0, 0, "cube"}}},
        {{{0, 0, 0, "thin_triangle_0"}, {0, 0, 0, "thin_triangle_2"}}, {{0, 0, 0, "thin_cube"}}},
        {{{0, 0, 0, "slope_up_a"}, {0, 0, 0, "cube"}}, {{0, 0, 0, "cube"}}},
        {{{0, 0, 0, "slope_up_a"}, {0, 0, 0, "slope_up_b"}}, {{0, 0, 0, "slope_up_b"}, {0, 0, 0, "slope_up_a"}}},
        {{{0, 0, 0, "triangle_0"}, {0, 0, 0, "triangle_0"}}, {{0, 0, 0, "triangle_0"}}},
        // a sloped shape on a single cube turns the cube into the matching half
        {{{0, 0, 1, "cube"}, {0, 0, 0, "triangle_2"}}, {{0, 0, 0, "triangle_2"}, {0, 0, 1, "triangle_0"}}},
        {{{0, 0, 1, "cube"}, {0, 0, 0, "triangle_0"}}, {{0, 0, 0, "triangle_0"}, {0, 0, 1, "triangle_2"}}},
        {{{0, 0, 1, "cube"}, {0, 0, 0, "thin_triangle_2"}}, {{0, 0, 0, "thin_triangle_2"}, {0, 0, 1, "cube"}}},
        // a cube under a single non-thin half becomes the other half
        {{{0, 0, 0, "triangle_2"}, {0, 0, 1, "cube"}}, {{0, 0, 1, "triangle_0"}, {0, 0, 0, "triangle_2"}}},
        {{{0, 0, 0, "triangle_0"}, {0, 0, 1, "cube"}}, {{0, 0, 1, "triangle_2"}, {0, 0, 0, "triangle_0"}}},
        {{{0, 0, 0, "thin_triangle_2"}, {0, 0, 1, "cube"}}, {{0, 0, 1, "cube"}, {0, 0, 0, "thin_triangle_2"}}},
    };
    for (const Case& k : cases) {
        c->set_tile_size(64);
        for (const Cell& p : k.placed) add(std::get<0>(p), std::get<1>(p), std::get<2>(p), std::get<3>(p).c_str());
        EXPECT_EQ(cells(), k.expected) << std::get<3>(k.placed[0]) << " then " << std::get<3>(k.placed[1]);
    }
}

// An editor's grid: the blocks above and below keep their shapes, and so does a cube placed
// under a half; the halves of one cell still merge into a cube.
TEST_F(Blocks, WithoutNeighbourShapingEveryBlockKeepsItsShape) {
    c->set_neighbour_shaping(false);
    const std::vector<Cell> cases[] = {
        {{0, 0, 1, "cube"}, {0, 0, 0, "triangle_2"}},
        {{0, 0, 1, "cube"}, {0, 0, 0, "slope_up_a"}},
        {{0, 0, 0, "triangle_0"}, {0, 0, 1, "cube"}},
        {{0, 0, 0, "left_hill_2"}, {0, 0, 1, "cube"}},
    };
    for (const std::vector<Cell>& placed : cases) {
        c->set_tile_size(64);
        for (const Cell& p : placed) add(std::get<0>(p), std::get<1>(p), std::get<2>(p), std::get<3>(p).c_str());
        EXPECT_EQ(cells(), std::vector<Cell>(placed.rbegin(), placed.rend())) << std::get<3>(placed[1]);
    }
    EXPECT_FALSE(c->get_neighbour_shaping());  // clear keeps the setting
    c->set_tile_size(64);
    add(0, 0, 0, "triangle_0");
    add(0, 0, 0, "triangle_2");
    EXPECT_EQ(cells(), std::vector<Cell>{Cell(0, 0, 0, "cube")});
}

TEST_F(Blocks, FloorBoundsAndWriteOrder) {
    EXPECT_EQ(c->get_bounds(), kxFixedCube());  // no slices: a zero cube
    c->create_floor(kxPair(3, 2));
    EXPECT_EQ(c->get_block_count(), 6);
    const kxIntCube b = c->get_slice_bounds();
    EXPECT_EQ(b.top_left, at(0, 0, 0));
    EXPECT_EQ(b.bottom_right, at(2, 1, 0));
    EXPECT_EQ(c->get_bounds(), kxFixedCube(kxFixedVector3(0, 0, 0), kxFixedVector3(192, 128, 64)));

    c->set_tile_size(64);
    add(0, 0, 0, "cube");
    add(1, 0, 0, "cube");
    kxXmlDocument doc;
    c->write_xml(doc.create("blocks"));
    std::string text;
    doc.print_text(text);
    const size_t first = text.find("x=\"1\"");
    const size_t second = text.find("x=\"0\"");
    ASSERT_NE(first, std::string::npos);
    EXPECT_GT(first, second);  // in the order placed
    EXPECT_NE(text.find("tile_size=\"64\""), std::string::npos);
}

TEST_F(Blocks, PoolLimits) {
    // 16192 blocks fill the pool: 64 columns x 253 rows
    for (int x = 0; x < 64; ++x)
        for (int y = 0; y < 253; ++y) ASSERT_NE(c->add_block(at(x, y, 0), BLOCK_SHAPE_CUBE), nullptr);
    ASSERT_EQ(c->get_block_count(), 16192);
    std::string out = kxtest::capture_stdout([&] { EXPECT_EQ(add(0, 0, 0, "triangle_0"), nullptr); });
    EXPECT_EQ(out, "ERROR kxCollisionBlockContainer: Out of blocks!\n");
    EXPECT_EQ(c->get_block_types(at(0, 0, 0)), kxPair(kind("cube"), -1));  // nothing removed first

    c->set_tile_size(64);
    for (int x = 0; x < 256; ++x) ASSERT_NE(add(x, 0, 0, "cube"), nullptr);
    out = kxtest::capture_stdout([&] { EXPECT_EQ(add(256, 0, 0, "cube"), nullptr); });
    EXPECT_EQ(out, "ERROR kxCollisionBlockContainer: Not enough slices!!\n");
    EXPECT_EQ(c->get_block_count(), 256);

    c->set_tile_size(64);
    for (int y = 0; y < 256; ++y) ASSERT_NE(add(0, y, 0, "cube"), nullptr);
    out = kxtest::capture_stdout([&] { EXPECT_EQ(add(0, 256, 0, "cube"), nullptr); });
    EXPECT_EQ(out, "ERROR kxCollisionBlockContainer: Slice 0 is full!\n");
    EXPECT_EQ(c->get_block_count(), 256);
}

TEST_F(Blocks, RemovingTheLastBlockFreesTheSlice) {
    add(3, 0, 0, "cube");
    add(3, 0, -1, "cube");
    EXPECT_TRUE(c->remove_block(at(3, 0, 0), kind("cube"), false));
    EXPECT_NE(c->get_slice(3), nullptr);
    EXPECT_FALSE(c->remove_block(at(3, 0, 0), kind("cube"), false));
    EXPECT_TRUE(c->remove_blocks_at(at(3, 0, -1), true));
    EXPECT_NE(c->get_slice(3), nullptr);  // kept
    EXPECT_FALSE(c->remove_block(at(3, 0, 0), kind("cube"), false));  // frees the empty slice anyway
    EXPECT_EQ(c->get_slice(3), nullptr);
    EXPECT_EQ(c->get_slice_count(), 0);
}

TEST_F(Blocks, LinksAndAboveLinks) {
    kxCollisionBlock* a = add(0, 0, 0, "cube");
    kxCollisionBlock* b = add(1, 0, 0, "cube");
    kxCollisionBlock* top = add(0, 0, -1, "cube");
    EXPECT_EQ(a->get_link(0), b);
    EXPECT_EQ(b->get_link(2), a);
    EXPECT_EQ(a->get_above(), top);
    c->remove_block(top, false);
    EXPECT_EQ(a->get_above(), nullptr);
    c->remove_block(b, false);
    EXPECT_EQ(a->get_link(0), nullptr);
}

// ---- queries -----------------------------------------------------------------------------------

TEST_F(Blocks, FloorAndSurfaceQueries) {
    c->create_floor(kxPair(2, 1));
    add(1, 0, -2, "cube");
    const kxFixedCube walker(kxFixedVector3(10, 10, -40), kxFixedVector3(30, 30, -2));
    EXPECT_EQ(c->find_floor_block(walker), c->find_block(at(0, 0, 0)));
    const kxFixedCube high(kxFixedVector3(74, 10, -300), kxFixedVector3(94, 30, -200));
    EXPECT_EQ(c->find_floor_block(high), c->find_block(at(1, 0, -2)));
    // a tolerance of one tile: a top 28 above z still counts, one 78 above does not
    const kxFixedBox column(kxFixedVector2(74, 10), kxFixedVector2(94, 30));
    EXPECT_EQ(c->find_floor_block_at(column, fx(-100)), c->find_block(at(1, 0, -2)));
    EXPECT_EQ(c->find_floor_block_at(column, fx(-50)), c->find_block(at(1, 0, 0)));
    kxIntVector3 surface;
    EXPECT_TRUE(c->find_surface_block(at(1, 0, -5), surface));
    EXPECT_EQ(surface, at(1, 0, -2));
    EXPECT_FALSE(c->find_surface_block(at(1, 0, 0), surface));

    kxCollisionBlockContainer::BlockList blocks;
    kxCollisionBlockContainer::BodyList bodies;
    kxCollisionBlockContainer::IsometricList isos;
    kxCollisionBlockContainer::WallList ws;
    c->collect_for_move(nullptr, kxFixedCube(kxFixedVector3(-10, 10, -10), kxFixedVector3(70, 30, 10)), blocks, bodies,
                        isos, ws);
    EXPECT_EQ(blocks.get_count(), 2);
    EXPECT_EQ(ws.get_count(), 0);  // walls are entered in blocks by the file readers
    c->register_all_walls();
    c->collect_for_move(nullptr, kxFixedCube(kxFixedVector3(-10, 10, -10), kxFixedVector3(70, 30, 10)), blocks, bodies,
                        isos, ws);
    EXPECT_EQ(ws.get_count(), 1);  // the left edge x = 0
}

TEST_F(Blocks, VolumesStayWithTheirSlices) {
    add(2, 0, 0, "cube");
    const kxFixedCube water(kxFixedVector3(128, 0, -10), kxFixedVector3(192, 64, 1000));
    EXPECT_EQ(c->add_volume(5, water, fx(1), fx(1)), nullptr);  // no slice
    kxCollisionVolume* v = c->add_volume(2, water, fx(2), kxFixed::from_raw(500));
    ASSERT_NE(v, nullptr);
    kxCollisionBlockContainer::VolumeList found;
    c->collect_volumes(kxFixedCube(kxFixedVector3(130, 10, 0), kxFixedVector3(140, 20, 10)), found);
    EXPECT_EQ(found.get_count(), 1);
    c->clear();
    EXPECT_EQ(c->get_volume_pool().get_count(), 1);  // clear leaves volumes alone
    kxCollisionVolume stranger;
    EXPECT_EQ(kxtest::capture_stdout([&] { c->remove_volume(2, &stranger); }),
              "ERROR in kxDataListFixed: Removing from wrong array!\n");
}

TEST_F(Blocks, HalfCellsStepAcrossTheirHypotenuse) {
    // cell (1, 0): "triangle_0" fills its +x/+y half, "thin_triangle_2" the other; both stay
    add(0, 0, 0, "cube");
    kxCollisionBlock* solid = add(1, 0, 0, "triangle_0");
    kxCollisionBlock* plate = add(1, 0, 0, "thin_triangle_2");
    ASSERT_EQ(c->get_block_types(at(1, 0, 0)), kxPair(kind("thin_triangle_2"), kind("triangle_0")));
    kxCollisionBlock* start = c->find_block(at(0, 0, 0));
    EXPECT_EQ(start->get_link(0), plate);
    EXPECT_EQ(plate->get_link(0), solid);  // the raw link into its own cell
    EXPECT_EQ(solid->get_link(2), plate);
    const kxFixedCube q(kxFixedVector3(10, 10, -20), kxFixedVector3(20, 20, 0));
    kxFixed z;
    EXPECT_EQ(start->find_step_target(q, kxFixedVector2(66, 2), z), plate);   // the top-left half
    EXPECT_EQ(start->find_step_target(q, kxFixedVector2(110, 40), z), solid);  // across the hypotenuse
    const kxFixedBox cell(kxFixedVector2(64, 0), kxFixedVector2(128, 64));
    EXPECT_TRUE(solid->can_hold_box(cell));
    EXPECT_FALSE(solid->can_hold_box(kxFixedBox(kxFixedVector2(60, 0), kxFixedVector2(124, 64))));  // not inside
    c->remove_block(plate, false);
    EXPECT_FALSE(solid->can_hold_box(cell));  // no partner
    EXPECT_EQ(start->find_step_target(q, kxFixedVector2(66, 2), z), nullptr);
}

TEST_F(Blocks, ReachableWithinThreeLinksAlongXThenY) {
    c->create_floor(kxPair(5, 5));
    const kxCollisionBlock* origin = c->find_block(at(0, 0, 0));
    struct Case {
        int x, y;
        bool reachable;
    } cases[] = {{3, 0, true}, {4, 0, false}, {0, 3, true}, {0, 4, false}, {2, 2, true}, {3, 3, true}, {3, 4, false}};
    for (const Case& k : cases)
        EXPECT_EQ(origin->is_reachable(c->find_block(at(k.x, k.y, 0))), k.reachable) << k.x << "," << k.y;
    EXPECT_TRUE(c->find_block(at(4, 4, 0))->is_reachable(c->find_block(at(1, 1, 0))));
}

TEST_F(Blocks, FrontAndAboveTests) {
    struct Case {
        std::vector<Cell> others;  // around the block b at (0, 0, 0), a cube
        bool front_and_above;
        bool shape_above;
    } cases[] = {
        {{}, false, false},
        {{{0, 0, -1, "cube"}}, false, true},                          // nothing in the front row
        {{{0, 0, -1, "cube"}, {0, 1, 0, "cube"}}, true, true},
        {{{0, 0, -1, "cube"}, {0, 1, 1, "cube"}}, false, true},      // the front row is lower
        {{{0, 0, -1, "cube"}, {0, 1, -1, "cube"}}, true, true},      // only higher in front
        {{{0, 0, -1, "thin_cube"}, {0, 1, 0, "cube"}}, false, false},  // a thin block above
    };
    for (const Case& k : cases) {
        c->set_tile_size(64);
        kxCollisionBlock* b = add(0, 0, 0, "cube");
        for (const Cell& o : k.others) add(std::get<0>(o), std::get<1>(o), std::get<2>(o), std::get<3>(o).c_str());
        EXPECT_EQ(c->test_front_and_above(b), k.front_and_above) << k.others.size();
        EXPECT_EQ(c->has_shape_above(b), k.shape_above) << k.others.size();
    }
    c->set_tile_size(64);
    kxCollisionBlock* b = add(0, 0, 0, "cube");
    add(0, 1, 1, "cube");
    const kxCollisionBlockSlice* s = c->get_slice(0);
    EXPECT_TRUE(s->has_lower_block_in_front(b));
    kxCollisionBlock* last = c->find_block(at(0, 1, 1));
    EXPECT_FALSE(s->has_lower_block_in_front(last));
    add(0, 1, 2, "cube");  // lower in the last row
    EXPECT_TRUE(s->has_lower_block_in_front(last));
}

// A mover keeps the blocks of the cells its cube spans from one move to the next: what it
// collects is what walking the columns collects, while it walks and jumps, while blocks come
// and go (also taken straight out of a slice), and in another container.
TEST_F(Blocks, KeptMoveCellsCollectWhatTheColumnsGive) {
    std::mt19937 rng(52);
    auto any = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const char* shapes[] = {"cube", "triangle_0", "triangle_2", "thin_cube"};
    auto build = [&]() {
        for (int x = 0; x < 12; ++x)
            for (int y = 0; y < 12; ++y) add(x, y, 0, "cube");
        for (int i = 0; i < 30; ++i) add(any(12), any(12), -1, shapes[any(4)]);
    };
    build();
    std::vector<std::unique_ptr<kxCollisionBody>> bodies;
    for (int i = 0; i < 12; ++i) {
        bodies.emplace_back(new kxCollisionBody);
        const int x = any(700), y = any(700);
        bodies.back()->set_cube(kxFixedCube(kxFixedVector3(x, y, -90), kxFixedVector3(x + 20, y + 20, -64)));
        c->add_body(bodies.back().get());
    }
    using C = kxCollisionBlockContainer;
    C::MoveCells cells;
    int x = 300, y = 300, kept_hits = 0;
    for (int step = 0; step < 800; ++step) {
        if (step % 23 == 22) {
            // under the cube: added, removed by the container or straight out of its slice
            const int gx = x / 64, gy = y / 64;
            if (any(3) == 0) {
                add(gx, gy, -1 - any(2), shapes[any(4)]);
            } else if (kxCollisionBlockSlice* s = c->get_slice(gx)) {
                for (int k = s->get_count() - 1; k >= 0; --k) {
                    kxCollisionBlock* b = s->get_block(k);
                    if (b->get_grid_position().y != gy) continue;
                    if (any(2)) s->remove_block(b);
                    else c->remove_block(b, true);
                    break;
                }
            }
        }
        if (step == 400) {
            // a new container: the kept list is not carried over
            make(64);
            build();
        }
        if (any(40) == 0) {
            x = any(760);
            y = any(760);
        } else {
            x += any(13) - 6;
            y += any(13) - 6;
        }
        const int w = 14 + any(40);
        const kxFixedCube cube(kxFixedVector3(x, y, -100 + any(60)), kxFixedVector3(x + w, y + w, any(30)));
        C::BlockList b1, b2;
        C::BodyList o1, o2;
        C::IsometricList i1, i2;
        C::WallList w1, w2;
        const uint32_t changes = kxCollisionBlockSlice::get_change_count();
        const bool kept = cells.count >= 0 && cells.changes == changes && cells.container == c.get();
        c->collect_for_move(nullptr, cube, b1, o1, i1, w1, &cells);
        c->collect_for_move(nullptr, cube, b2, o2, i2, w2);
        if (kept && cells.x0 == x / 64) ++kept_hits;
        ASSERT_EQ(b1.get_count(), b2.get_count()) << step;
        for (int k = 0; k < b1.get_count(); ++k) ASSERT_EQ(b1[k], b2[k]) << step;
        ASSERT_EQ(o1.get_count(), o2.get_count()) << step;
        for (int k = 0; k < o1.get_count(); ++k) ASSERT_EQ(o1[k], o2[k]) << step;
        ASSERT_EQ(w1.get_count(), w2.get_count()) << step;
        for (int k = 0; k < w1.get_count(); ++k) ASSERT_EQ(w1[k], w2[k]) << step;
        ASSERT_EQ(i1.get_count(), i2.get_count()) << step;
    }
    EXPECT_GT(kept_hits, 200);
}

TEST_F(Blocks, FloorSearchGathersIsometricsOfEveryCandidate) {
    c->create_floor(kxPair(2, 1));
    kxCollisionIsometric plate;
    plate.iso_cube = kxFixedIsoCube(kxFixedVector3(60, 0, -3), kxFixedVector3(20, 20, 3));
    plate.add_to_container(*c);
    kxCollisionBlockContainer::FloorIsometricList found;
    const kxFixedCube hovering(kxFixedVector3(54, 0, -40), kxFixedVector3(74, 20, -5));
    EXPECT_EQ(c->find_floor_block_and_isometrics(hovering, found), c->find_block(at(0, 0, 0)));
    EXPECT_EQ(found.get_count(), 2);  // registered in both blocks, listed twice
    found.clear();
    const kxFixedCube standing(kxFixedVector3(54, 0, -35), kxFixedVector3(74, 20, 0));
    EXPECT_NE(c->find_floor_block_and_isometrics(standing, found), nullptr);
    EXPECT_EQ(found.get_count(), 0);  // the first candidate at distance 0 ends the search
}

// ---- files -------------------------------------------------------------------------------------

class BlockFiles : public Blocks {
protected:
    bool load_text(const std::string& text, const char* name = "test") {
        kxXmlDocument doc;
        doc.read_text(text.data(), text.size());
        return c->load_xml(doc.get_root(), name);
    }
    bool load_file(const std::string& path) {
        kxXmlDocument doc;
        if (!doc.read_file(path.c_str())) return false;
        return c->load_xml(doc.get_root(), path.c_str());
    }
    void save_xml(const std::string& path) {
        kxXmlDocument doc;
        c->write_xml(doc.create("blocks"));
        ASSERT_TRUE(doc.write_file(path.c_str()));
    }
    void save_binary(const std::string& path) {
        kxBinaryFileStd f;
        ASSERT_TRUE(f.open_write(path.c_str()));
        EXPECT_TRUE(c->serialize(f));
        ASSERT_TRUE(f.close());
    }
    bool load_binary(const std::string& path) {
        kxBinaryFileStd f;
        if (!f.open_read(path.c_str())) return false;
        const bool ok = c->serialize(f);
        f.close();
        return ok;
    }
    static std::vector<Cell> sorted(std::vector<Cell> v) {
        std::sort(v.begin(), v.end());
        return v;
    }
};

// A block file read and written again keeps its order (and so its bytes); the cache's form
// reverses it, which nothing compares.
TEST_F(BlockFiles, TheFileKeepsItsOrderAndTheCacheReversesIt) {
    const std::string text = "<?xml version='1.0' encoding='utf-8'?><blocks tile_size='64'><block type='cube' x='0' y='0' z='0'/>"
                             "<block type='triangle_0' x='1' y='0' z='0'/><block type='slope_left' x='0' y='1' z='0'/>"
                             "<block type='thin_cube' x='0' y='0' z='-1'/></blocks>";
    ASSERT_TRUE(load_text(text));
    const std::vector<Cell> loaded = cells();
    const std::vector<std::string> loaded_walls = walls();
    ASSERT_EQ(loaded.size(), 4u);
    kxtest::TempDir dir;
    save_xml(dir.file("b.xml"));
    kxXmlDocument read;
    read.read_text(text.data(), text.size());
    std::string expected;
    read.print_text(expected);
    EXPECT_EQ(kxtest::read_file(dir.file("b.xml")), expected);
    ASSERT_TRUE(load_file(dir.file("b.xml")));
    EXPECT_EQ(cells(), loaded);
    save_binary(dir.file("b.bin"));
    ASSERT_TRUE(load_binary(dir.file("b.bin")));
    EXPECT_EQ(c->get_tile_size(), 64);
    std::vector<Cell> reversed(loaded.rbegin(), loaded.rend());
    EXPECT_EQ(cells(), reversed);
    EXPECT_EQ(walls(), loaded_walls);
}

TEST_F(BlockFiles, BadInputGivesOneLine) {
    struct Case {
        const char* xml;
        bool ok;
        int blocks;
        const char* line;
    } cases[] = {
        {"<blocks><block type='cube'/></blocks>", false, 0, "ERROR kxCollisionBlockContainer: test has no tile size above 0.\n"},
        {"<blocks tile_size='0'><block type='cube'/></blocks>", false, 0,
         "ERROR kxCollisionBlockContainer: test has no tile size above 0.\n"},
        {"<blocks tile_size='64'><block type='pyramid'/><block type='cube' x='1'/></blocks>", true, 1,
         "ERROR kxCollisionBlockContainer: unknown block type \"pyramid\" in test\n"},
        {"<blocks tile_size='64'><block type='cube' x='2147483647' y='-5'/><block type='cube'/></blocks>", true, 1,
         "ERROR kxCollisionBlockContainer: block (2147483647, -5, 0) lies outside the world.\n"},
        // the shapes' tile size wins: a huge or tiny one would let cells reach past what the
        // shapes' coordinates hold
        {"<blocks tile_size='2147483647'><block type='cube' x='1'/></blocks>", true, 1,
         "ERROR kxCollisionBlockContainer: test has tile size 2147483647 but the block shapes are 64; using 64.\n"},
        {"<blocks tile_size='1'><block type='cube' z='1000000'/><block type='cube' z='-31248'/></blocks>", true, 1,
         "ERROR kxCollisionBlockContainer: test has tile size 1 but the block shapes are 64; using 64.\n"
         "ERROR kxCollisionBlockContainer: block (0, 0, 1000000) lies outside the world.\n"},
    };
    for (const Case& k : cases) {
        c->set_tile_size(64);
        add(5, 5, 5, "cube");
        bool ok = false;
        EXPECT_EQ(kxtest::capture_stdout([&] { ok = load_text(k.xml); }), k.line) << k.xml;
        EXPECT_EQ(ok, k.ok) << k.xml;
        EXPECT_EQ(c->get_block_count(), k.blocks) << k.xml;
    }
}

TEST_F(BlockFiles, BadBinaryInput) {
    kxtest::TempDir dir;
    auto words = [](std::vector<int32_t> w) { return std::string(reinterpret_cast<const char*>(w.data()), w.size() * 4); };
    struct Case {
        std::string bytes;
        int blocks;
        const char* contains;
    } cases[] = {
        {words({64, -1}), 0, "count"},
        {words({64, 1000000, 0, 0, 0, 0}), 0, "count"},
        {words({64, 2, 0, 0, 0, 99, 1, 0, 0, 0}), 1, "unknown block kind 99"},
        {words({64, 2, 0, 0, 0, 0, 1, 0}), 0, "count"},  // cut in the middle
        {words({0, 0}), 0, "no tile size above 0"},
        // a cache's tile size is the shapes' too
        {words({1, 1, 0, 0, 5, 0}), 1, "has tile size 1 but the block shapes are 64"},
    };
    for (const Case& k : cases) {
        const std::string path = dir.file("bad.bin");
        ASSERT_TRUE(kxtest::write_file(path, k.bytes));
        c->set_tile_size(64);
        add(5, 5, 5, "cube");
        const std::string out = kxtest::capture_stdout([&] { load_binary(path); });
        EXPECT_NE(out.find(k.contains), std::string::npos) << out;
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
        EXPECT_EQ(c->get_block_count(), k.blocks) << out;
    }
}

TEST_F(BlockFiles, SampleRooms) {
    struct Room {
        const char* path;
        int blocks, slices;
        std::vector<std::string> walls;
    } rooms[] = {
        // the floors (with the street's crate and low wall) and the ring of edge blocks two
        // levels high around them: the outline walls run round the ring
        {"Data/Maps/street/street_blocks.xml", 63 + 2 * 36, 12,
         {"-48,-48--48,336:1", "-48,-48-528,-48:0", "-48,336-528,336:0", "528,-48-528,336:1"}},
        {"Data/Maps/shop/shop_blocks.xml", 30 + 2 * 26, 8,
         {"-48,-48--48,288:1", "-48,-48-336,-48:0", "-48,288-336,288:0", "336,-48-336,288:1"}},
    };
    kxtest::TempDir dir;
    for (const Room& r : rooms) {
        make(48);
        ASSERT_TRUE(load_file(kxtest::source_dir() + "/" + r.path)) << r.path;
        EXPECT_EQ(c->get_block_count(), r.blocks) << r.path;
        EXPECT_EQ(c->get_slice_count(), r.slices) << r.path;
        EXPECT_EQ(walls(), r.walls) << r.path;
        const std::vector<Cell> loaded = sorted(cells());
        save_xml(dir.file("room.xml"));
        ASSERT_TRUE(load_file(dir.file("room.xml")));
        EXPECT_EQ(sorted(cells()), loaded);
        EXPECT_EQ(walls(), r.walls);
        save_binary(dir.file("room.bin"));
        ASSERT_TRUE(load_binary(dir.file("room.bin")));
        EXPECT_EQ(sorted(cells()), loaded);
        EXPECT_EQ(walls(), r.walls);
    }
    // the street's crate stands on the floor cell (5, 1)
    EXPECT_EQ(c->get_block_count(), 82);
    make(48);
    ASSERT_TRUE(load_file(kxtest::source_dir() + "/Data/Maps/street/street_blocks.xml"));
    EXPECT_NE(c->find_block(at(5, 1, 0)), nullptr);
    EXPECT_NE(c->find_block(at(5, 1, -1)), nullptr);
    EXPECT_EQ(c->find_block(at(5, 1, 0))->get_above(), c->find_block(at(5, 1, -1)));
    // the edge rises two levels on every side of the floor and at its corners, also beside the
    // doors; the doors lie on the floor's border cells, inside it
    for (const kxIntVector3& p : {at(-1, 0, -1), at(-1, 5, -2), at(10, 0, -2), at(10, 2, -1), at(10, 3, -2), at(10, 5, -1),
                                  at(4, -1, -1), at(5, -1, -2), at(0, 6, -1), at(9, 6, -2), at(-1, -1, -2), at(10, 6, -1)})
        EXPECT_NE(c->find_block(p), nullptr) << p.x << "," << p.y << "," << p.z;
    for (const kxIntVector3& p : {at(10, 2, 0), at(4, -1, 0), at(4, 6, 0), at(4, -1, -3), at(-2, 0, -1), at(4, 7, -1)})
        EXPECT_EQ(c->find_block(p), nullptr) << p.x << "," << p.y << "," << p.z;
}


// ---- row scans against the whole-column scans -------------------------------------------------

// Everything a placement leaves behind, in pool order: each block with its links, above link,
// walls (as wall pool indexes) and the front-and-above and shape-above answers; the walls; the
// slices with their blocks in order and their bounds; a slice lookup for every x around them.
std::string state_of(const kxCollisionBlockContainer& c) {
    using kxtest::cell_text;
    std::string out;
    std::map<const kxCollisionWall*, int> wall_index;
    for (const kxCollisionWall& w : c.get_wall_pool()) {
        const kxFixedBox& b = w.get_box();
        out += "wall " + std::to_string(b.top_left.x.value) + " " + std::to_string(b.top_left.y.value) + " " +
               std::to_string(b.bottom_right.x.value) + " " + std::to_string(b.bottom_right.y.value) + " " +
               std::to_string(w.get_type()) + "\n";
        const int n = static_cast<int>(wall_index.size());
        wall_index[&w] = n;
    }
    for (const kxCollisionBlock& b : c.get_block_pool()) {
        out += "block " + cell_text(&b) + " links";
        for (int side = 0; side < 4; ++side) out += " " + cell_text(b.get_link(side));
        out += " above " + cell_text(b.get_above()) + " walls";
        for (int k = 0; k < b.get_walls().get_count(); ++k) out += " " + std::to_string(wall_index[b.get_walls()[k]]);
        out += std::string(" front_above ") + (c.test_front_and_above(&b) ? "1" : "0") +
               (c.has_shape_above(&b) ? " shape_above" : "") + "\n";
    }
    for (const kxCollisionBlockSlice& s : c.get_slice_pool()) {
        out += "slice " + std::to_string(s.get_x()) + ":" + kxtest::order_text(kxtest::order_of(s));
        const kxIntCube& g = s.grid_bounds;
        out += " | " + std::to_string(g.top_left.y) + " " + std::to_string(g.bottom_right.y) + " " +
               std::to_string(s.world_bounds.bottom_right.z.value) + "\n";
        for (int x = s.get_x() - 1; x <= s.get_x() + 1; ++x) {
            const kxCollisionBlockSlice* walked = nullptr;
            for (const kxCollisionBlockSlice& o : c.get_slice_pool())
                if (o.get_x() == x) walked = &o;
            if (c.get_slice(x) != walked) out += "lookup of " + std::to_string(x) + " differs\n";
        }
    }
    return out;
}

// The derived codes of every block, in pool order: what the tile slices are drawn from.
std::string codes_of(const kxCollisionBlockContainer& c) {
    std::string out;
    for (const kxCollisionBlock& b : c.get_block_pool()) {
        kxCollisionBlockNeighbours n;
        kx_get_neighbour_shapes(c, &b, n);
        kxCollisionBlockBases::derive_codes(n);
        out += std::to_string(n.upper_code) + " " + std::to_string(n.code) + " " + std::to_string(n.lower_code) + " " +
               std::to_string(n.upper_height.value) + " " + std::to_string(n.height.value) + " " +
               std::to_string(n.lower_height.value) + " " + std::to_string(n.enabled) + "\n";
    }
    return out;
}

// The text's 64-bit FNV-1a digest, as the pins below write it.
std::string digest_of(const std::string& text) { return kxtest::StateHash().bytes(text.data(), text.size()).hex(); }

// A row search of a slice inserts where the walk from the back of the whole column did: the
// drawing order sorts by row first, so that walk passes every later row and stops in b's. Blocks
// of every shape kind, up to two a cell (the halves a cell keeps and any other pair), in the
// rows before and after the others and in cells already held, with removals between.
TEST(SliceOrder, ARowSearchInsertsWhereTheWalkFromTheBackDid) {
    kxCollisionBlockBases bases;
    bases.create_bases(48);
    for (unsigned seed = 1; seed <= 8; ++seed) {
        std::mt19937 rng(seed);
        auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
        std::vector<std::unique_ptr<kxCollisionBlock>> made;
        kxCollisionBlockSlice slice;
        kxtest::BlockOrder walked;
        for (int step = 0; step < 300; ++step) {
            if (!walked.empty() && pick(0, 3) == 0) {
                const kxCollisionBlock* b = walked[pick(0, static_cast<int>(walked.size()) - 1)];
                slice.remove_block(const_cast<kxCollisionBlock*>(b));
                kxtest::erase_block(walked, b);
            } else {
                // a few rows and levels, so that cells fill and rows gain blocks on both sides
                const kxIntVector3 p(0, pick(-1, 3), pick(-2, 1));
                const bool opposite = pick(0, 2) > 0;
                const kxCollisionBlock* other = nullptr;
                int held = 0;
                for (const kxCollisionBlock* b : walked)
                    if (b->get_grid_position() == p && ++held == 1) other = b;
                if (held >= 2) continue;
                int kind = pick(0, BLOCK_SHAPE_KIND_COUNT - 1);
                if (other && opposite)
                    for (int k = 0; k < BLOCK_SHAPE_KIND_COUNT; ++k) {
                        const int d = bases.get_base(k)->get_slope_direction();
                        if (d != -1 && d == ((other->get_slope_direction() + 2) & 3) && pick(0, 1) == 0) kind = k;
                    }
                made.emplace_back(new kxCollisionBlock);
                kxCollisionBlock* b = made.back().get();
                b->set_placement(bases.get_base(kind), p, 48);
                ASSERT_TRUE(slice.insert_block(b));
                kxtest::insert_walking_from_back(walked, b);
            }
            ASSERT_EQ(kxtest::order_text(kxtest::order_of(slice)), kxtest::order_text(walked))
                << "seed " << seed << " step " << step;
        }
    }
}

// A block beside the column and a row off shares no side with one placed: every shape's
// footprint starts at its cell's corner, so neither extent is the same. Linking reads only the
// same row of the columns beside.
TEST(Links, ABlockARowOffBesideTheColumnSharesNoSide) {
    const struct {
        int dx, dy;
    } offsets[] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
    for (int tile : {48, 64}) {
        kxCollisionBlockBases bases;
        bases.create_bases(tile);
        for (int a = 0; a < BLOCK_SHAPE_KIND_COUNT; ++a)
            for (int k = 0; k < BLOCK_SHAPE_KIND_COUNT; ++k)
                for (const auto& o : offsets)
                    for (int dz = -1; dz <= 1; ++dz) {
                        kxCollisionBlock b, c;
                        b.set_placement(bases.get_base(a), kxIntVector3(3, 3, 0), tile);
                        c.set_placement(bases.get_base(k), kxIntVector3(3 + o.dx, 3 + o.dy, dz), tile);
                        int sides[4];
                        EXPECT_EQ(b.get_shape()->get_shared_sides(b.get_position(), *c.get_shape(), c.get_position(), sides), 0)
                            << "tile " << tile << " kinds " << a << " and " << k << " at " << o.dx << "," << o.dy << ","
                            << dz;
                    }
        // the same row beside does share one
        kxCollisionBlock b, c;
        b.set_placement(bases.get_base(BLOCK_SHAPE_CUBE), kxIntVector3(3, 3, 0), tile);
        c.set_placement(bases.get_base(BLOCK_SHAPE_CUBE), kxIntVector3(4, 3, 0), tile);
        int sides[4];
        EXPECT_EQ(b.get_shape()->get_shared_sides(b.get_position(), *c.get_shape(), c.get_position(), sides), 1);
    }
}

// A container's row ranges, slice orders and look-ups held to the whole-column scans after
// placements and removals; what the placements left (walls, links, above links and the answers
// of state_of, in pool order) pinned to what a container scanning whole columns left for the same
// placements.
class RowScans : public kxcollision_test::BlockContainerTest {
protected:
    void SetUp() override { make(48); }
    // state_of, after the checks.
    std::string checked_state(const std::string& what) {
        EXPECT_EQ(kxtest::column_scan_faults(*c), "") << what;
        const std::string state = state_of(*c);
        EXPECT_EQ(state.find("differs"), std::string::npos) << what;
        return state;
    }
};

TEST_F(RowScans, SampleRoomsFromTheirFilesAndTheCacheForm) {
    kxtest::TempDir dir;
    std::string digests;
    for (const std::string& room : kxtest::sample_block_rooms()) {
        ASSERT_TRUE(kxtest::load_sample_blocks(*c, room)) << room;
        EXPECT_GT(c->get_block_count(), 50) << room;
        digests += room + " " + digest_of(checked_state(room));
        const std::string bin = dir.file("room.bin");
        {
            kxBinaryFileStd f;
            ASSERT_TRUE(f.open_write(bin.c_str()));
            ASSERT_TRUE(c->serialize(f));
            ASSERT_TRUE(f.close());
        }
        kxBinaryFileStd f;
        ASSERT_TRUE(f.open_read(bin.c_str()));
        ASSERT_TRUE(c->serialize(f));
        digests += " " + digest_of(checked_state(room + " from the cache form")) + "\n";
    }
    EXPECT_EQ(digests,
              "street/street 41310c463afc072d 3cb211e04ec5a5c9\n"
              "shop/shop f9eedd6bac175a21 21e91e91606e5939\n"
              "pond/pond 193b9154f85b20e1 30ce9dbd5d8673f1\n"
              "workshop/workshop d6a59fb0a783367c 4e909a81aadd6a36\n");
}

// Random shapes on a small grid, so that cells fill, merge, reshape the cells below and empty
// again, with whole cells and single blocks taken out between.
TEST_F(RowScans, RandomPlacementsAndRemovals) {
    std::string digests;
    for (unsigned seed = 1; seed <= 6; ++seed) {
        std::mt19937 rng(seed);
        auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
        c->clear();
        std::string states;
        for (int step = 0; step < 400; ++step) {
            const kxIntVector3 p(pick(-2, 4), pick(-1, 8), pick(-3, 0));
            const int action = pick(0, 9);
            const int kind = pick(0, BLOCK_SHAPE_KIND_COUNT - 1);
            const bool keep_slice = pick(0, 1) == 1;
            if (action == 0) c->remove_blocks_at(p, keep_slice);
            else if (action == 1) c->remove_block(p, kind, false);
            else c->add_block(p, kind);
            if (step % 50 == 49) states += checked_state("seed " + std::to_string(seed) + " step " + std::to_string(step));
        }
        digests += "seed " + std::to_string(seed) + " " + digest_of(states) + "\n";
    }
    EXPECT_EQ(digests,
              "seed 1 8e90ee7ff8a7bca8\n"
              "seed 2 5c798771fd0d541b\n"
              "seed 3 d05ef4aaac8ab710\n"
              "seed 4 0cba95b01e6055d8\n"
              "seed 5 7a3f7e544140c915\n"
              "seed 6 5e9c2f411f5fe1e2\n");
}

}  // namespace

// ---- what placement leaves behind, against the placement before it was made cheaper ----------

// The digests of state_of and the derived codes of the sample rooms read from their cache form
// and of a seeded run of placements and removals, as the placement gave them while every block
// rebuilt its walls, links and directions by the plain walks. A cheaper placement must leave
// every wall (in pool order), link, above link, wall listing, slice and code exactly as that
// one did.
TEST_F(RowScans, PlacementLeavesWhatThePlainWalksLeft) {
    kxtest::TempDir dir;
    std::string digests;
    for (const std::string& room : kxtest::sample_block_rooms()) {
        ASSERT_TRUE(kxtest::load_sample_blocks(*c, room)) << room;
        const std::string bin = dir.file("room.bin");
        {
            kxBinaryFileStd f;
            ASSERT_TRUE(f.open_write(bin.c_str()));
            ASSERT_TRUE(c->serialize(f));
            ASSERT_TRUE(f.close());
        }
        kxBinaryFileStd f;
        ASSERT_TRUE(f.open_read(bin.c_str()));
        ASSERT_TRUE(c->serialize(f));
        digests += room + " " + digest_of(state_of(*c) + codes_of(*c)) + "\n";
    }
    std::mt19937 rng(11);
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    c->clear();
    for (int step = 0; step < 600; ++step) {
        const int x = pick(-2, 4), y = pick(-1, 8), z = pick(-3, 0);
        const kxIntVector3 p(x, y, z);
        const int action = pick(0, 9);
        const int kind = pick(0, BLOCK_SHAPE_KIND_COUNT - 1);
        if (action == 0) c->remove_blocks_at(p, pick(0, 1) == 1);
        else if (action == 1) c->remove_block(p, kind, false);
        else c->add_block(p, kind);
        if (step % 100 == 99)
            digests += "step " + std::to_string(step) + " " + digest_of(state_of(*c) + codes_of(*c)) + "\n";
    }
    EXPECT_EQ(digests,
              "street/street d703c8a1f477343d\n"
              "shop/shop e4812d43e6623a9d\n"
              "pond/pond 8478c61dff66426d\n"
              "workshop/workshop 61efad88efbdf974\n"
              "step 99 d256e31aac05f28e\n"
              "step 199 198031e70a9f1b0b\n"
              "step 299 c904bccd09566697\n"
              "step 399 c88b5a1f73d242f3\n"
              "step 499 6526627c3fff0efa\n"
              "step 599 c5c85222ee824348\n");
}
