// The physics space (its pool of bodies, ids and bounds), rays against the edges, and the tile
// path records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "minigames/physics/kxHitRay.h"
#include "minigames/physics/kxHitSpace.h"
#include "minigames/physics/kxHitTilePath.h"
#include "support/kxFixedShorthands.h"
#include "support/kxHitSpaceFixture.h"
#include "support/kxSteepSegments.h"
#include "support/kxTestUtil.h"

using namespace kxtest::fixed;

namespace {

// Each body is 8 by 8 pixels, as the reused slot's box shows below.
kxHitBodyStats small_body() { return kxtest::hit_body_stats(8, 8, 1); }

// The space lives on the heap: 256 bodies are no small local.
std::unique_ptr<kxHitSpace> make_space() {
    std::unique_ptr<kxHitSpace> s(new kxHitSpace());
    // 40 by 12 tiles of 32 give bounds of 1280 by 384 pixels.
    s->init(kxPair(40, 12), kxPair(32, 32));
    return s;
}

}  // namespace

TEST(kxHitSpace, ConstructionInitAndBounds) {
    std::unique_ptr<kxHitSpace> fresh(new kxHitSpace());
    // Before init, a space's bounds run from the smallest fixed value to the largest.
    EXPECT_EQ(fresh->get_bounds(), kxFixedBox(kxFixedVector2(kxFixed::min, kxFixed::min), kxFixedVector2(kxFixed::max, kxFixed::max)));
    EXPECT_EQ(fresh->get_body_count(), 0);

    std::unique_ptr<kxHitSpace> s = make_space();
    EXPECT_EQ(s->get_bounds(), kxFixedBox(pt(0, 0), pt(1280, 384)));
    EXPECT_EQ(s->get_tile_size(), pt(32, 32));
    EXPECT_EQ(s->get_geometry().get_width(), 40);

    // A failed init does not keep the old room: the bounds become an empty box and the geometry's
    // width becomes 0.
    std::string out = kxtest::capture_stdout([&] { EXPECT_FALSE(s->init(kxPair(0, 12), kxPair(32, 32))); });
    EXPECT_EQ(out, "ERROR kxHitTileGeometry init: bad size, 0 x 12 tiles of 32 x 32 pixels\n");
    EXPECT_EQ(s->get_bounds(), kxFixedBox());
    EXPECT_EQ(s->get_geometry().get_width(), 0);
}

TEST(kxHitSpace, PoolOf256NewestFirstAndSlotReuse) {
    std::unique_ptr<kxHitSpace> s = make_space();
    std::vector<kxHitBody*> bodies;
    // The ids are handed out in order, 0 to 255, one for each slot in the pool.
    for (int i = 0; i < 256; ++i) {
        kxHitBody* b = s->add_body(small_body());
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->get_id(), i);
        bodies.push_back(b);
    }
    // A full pool returns nullptr without adding a body or changing the count.
    EXPECT_EQ(s->add_body(small_body()), nullptr);
    EXPECT_EQ(s->get_body_count(), 256);
    EXPECT_EQ(s->get_bodies().get_first(), bodies.back());
    EXPECT_EQ(s->get_bodies().get_index(bodies[0]), 0) << "the free list hands out slots in order";

    // The move before removal shows that a reused slot is reset to the origin with the stats'
    // size.
    bodies[7]->move_x(kxFixed::from_int(50));
    s->remove_body(bodies[7]);
    EXPECT_EQ(s->get_body_count(), 255);
    kxHitBody* again = s->add_body(small_body());
    EXPECT_EQ(again, bodies[7]);
    // Freeing slot 7 does not give its id back: the next id is 256, and the slot goes to the front
    // of the list.
    EXPECT_EQ(again->get_id(), 256) << "ids count on";
    EXPECT_EQ(again->get_box(), kxFixedBox(pt(0, 0), pt(8, 8)));
    EXPECT_EQ(s->get_bodies().get_first(), again);

    s->clear();
    EXPECT_EQ(s->get_body_count(), 0);
    for (int i = 0; i < 256; ++i) ASSERT_NE(s->add_body(small_body()), nullptr);
    // After clear, ids restart: 256 new bodies take ids 0 to 255, and the newest, 255, is first.
    EXPECT_EQ(s->get_bodies().get_first()->get_id(), 255);
}

TEST(kxHitSpace, IdsRestartAfterInitAndForeignBodiesAreRefused) {
    std::unique_ptr<kxHitSpace> s = make_space();
    kxHitBody* a = s->add_body(small_body());
    kxHitBody* b = s->add_body(small_body());
    kxHitBody* c = s->add_body(small_body());
    EXPECT_EQ(a->get_id(), 0);
    EXPECT_EQ(b->get_id(), 1);
    EXPECT_EQ(c->get_id(), 2);
    s->remove_body(b);
    // Removing b does not give id 1 back; the next id is 3.
    EXPECT_EQ(s->add_body(small_body())->get_id(), 3);
    s->init(kxPair(40, 12), kxPair(32, 32));
    EXPECT_EQ(s->add_body(small_body())->get_id(), 0);
    // The bodies are a, c, the one with id 3 and the new one: 4 in all.
    EXPECT_EQ(s->get_body_count(), 4) << "init keeps the bodies";

    kxHitBody stranger;
    // A body from outside the pool is refused with a printed error, and the count stays at 4.
    const std::string out = kxtest::capture_stdout([&] { s->remove_body(&stranger); });
    EXPECT_EQ(out, "ERROR in kxDataListFixed: Removing from wrong array!\n");
    EXPECT_EQ(s->get_body_count(), 4);

    // removing leaves the attachments to the caller
    kxHitBody* rider = s->add_body(small_body());
    rider->attach_body(a);
    s->remove_body(a);
    EXPECT_EQ(rider->get_attached_body(), a);
}

// Tile (3, 2) covers x 48 to 64 and y 32 to 48; tile (6, 2) covers x 96 to 112; the tile at (1, 6)
// covers x 16 to 32 from y 96.
TEST(kxHitRay, EndPointsNearestHitAndEveryKindOfEdge) {
    kxHitTileGeometry g;
    g.init(kxPair(10, 10), kxPair(16, 16));
    // walls at x 48 and x 96, a ceiling and a one-way platform
    g.set_shape_text(kxPair(3, 2), "102");
    g.set_shape_text(kxPair(6, 2), "102");
    g.set_shape_text(kxPair(1, 6), "302");
    kxtest::capture_stdout([&] { g.finish(); });

    struct Row {
        kxFixedVector2 from, to;
        bool hit;
        kxFixedVector2 at;
    };
    const Row rows[] = {
        {pt(150, 40), pt(10, 40), true, pt(112, 40)},  // across two solid tiles: the nearer side
        {pt(10, 40), pt(150, 40), true, pt(48, 40)},
        {pt(10, 40), pt(48, 40), false, pt(0, 0)},      // ends on the wall
        {pt(10, 32), pt(150, 32), false, pt(0, 0)},     // runs along the floors' line
        {pt(56, 60), pt(56, 20), true, pt(56, 48)},     // up into a ceiling
        {pt(24, 120), pt(24, 80), true, pt(24, 96)},    // up through a one-way platform
        {pt(0, 96), pt(16, 80), true, pt(0, 0)},        // meets the platform's end point only: no hit
        {pt(10, 150), pt(150, 150), false, pt(0, 0)},
    };
    for (const Row& r : rows) {
        kxHitRay ray(r.from, r.to);
        bool hit = ray.cast(g);
        // That row is checked only for the absence of a hit; neither its flag nor its hit point is
        // compared.
        if (r.from == pt(0, 96)) {
            EXPECT_FALSE(hit) << "touching an end point";
            continue;
        }
        EXPECT_EQ(hit, r.hit) << r.from.x << "," << r.from.y;
        EXPECT_EQ(ray.has_hit(), r.hit);
        if (r.hit) {
            // the crossing carries the line's own truncation: within a thousandth
            EXPECT_NEAR(ray.get_hit_point().x.value, r.at.x.value, 1) << r.from.x << "," << r.from.y;
            EXPECT_NEAR(ray.get_hit_point().y.value, r.at.y.value, 1) << r.from.x << "," << r.from.y;
        }
    }
}

// Where a ray first crosses the geometry's edges, strictly inside both, in doubles.
kxtest::kxExactCrossing exact_first_hit(const kxHitTileGeometry& g, const kxFixedVector2& from, const kxFixedVector2& to) {
    // A default crossing is not strict, so the first strict crossing is always taken;
    // nearest_distance is read only after that.
    kxtest::kxExactCrossing nearest;
    double nearest_distance = 0;
    for (int i = 0; i < g.get_edge_count(); ++i) {
        const kxtest::kxExactCrossing e = kxtest::exact_crossing(from, to, g.get_edge(i).a, g.get_edge(i).b);
        // Distances are in raw units, matching the raw coordinates of the exact crossing.
        const double distance = std::hypot(e.x - from.x.value, e.y - from.y.value);
        if (e.strict && (!nearest.strict || distance < nearest_distance)) {
            nearest = e;
            nearest_distance = distance;
        }
    }
    return nearest;
}

// Enemies look down through a slope tile, upright and nearly so, near x = 0 and 32,000 units to
// the right in a room of 2,048 cells: each ray is blocked, or not, where the slope really lies.
TEST(kxHitRay, SteepRaysMeetASlopeWhereExactArithmeticSays) {
    std::unique_ptr<kxHitTileGeometry> g(new kxHitTileGeometry());
    // The geometry is 2048 tiles wide, so the slopes lie near both ends of a long room.
    g->init(kxPair(2048, 12), kxPair(16, 16));
    // a slope rising to the right in row 10 (y 160 to 176), its middle at each place
    for (int x : kxtest::steep_x) g->set_shape(kxPair(x / 16, 10), kxHitTileShape::top(6, 2));
    kxtest::capture_stdout([&] { g->finish(); });

    struct Cast {
        std::string what;
        kxHitRay ray;
        bool hit;
    };
    std::vector<Cast> casts;
    // A fixed seed gives the same spread of rays on every run.
    std::mt19937 rng(5);
    const std::string lines = kxtest::capture_stdout([&] {
        for (int x : kxtest::steep_x) {
            for (int dx : kxtest::steep_dx_raw) {
                kxHitRay ray(pt(x, 100), kxFixedVector2(raw(x * 1000 + dx), fx(172)));
                const bool hit = ray.cast(*g);
                casts.push_back({"x " + std::to_string(x) + " dx " + std::to_string(dx), ray, hit});
            }
            // and a spread of near-upright rays around the tile, up and down
            for (int i = 0; i < 2000; ++i) {
                // Each spread ray starts within 10 pixels of x across and between y 140 and 180;
                // it moves at most 2 pixels sideways and 20 to 100 pixels along y, downward for
                // odd i and upward for even i.
                const int x0 = (x - 10) * 1000 + static_cast<int>(rng() % 20001);
                const int y0 = 140000 + static_cast<int>(rng() % 40001);
                const int dx = static_cast<int>(rng() % 4001) - 2000;
                const int dy = (20000 + static_cast<int>(rng() % 80001)) * (i % 2 ? 1 : -1);
                kxHitRay ray(raw_pt(x0, y0), raw_pt(x0 + dx, y0 + dy));
                const bool hit = ray.cast(*g);
                casts.push_back({"raw (" + std::to_string(x0) + ", " + std::to_string(y0) + ") by (" + std::to_string(dx) +
                                     ", " + std::to_string(dy) + ")",
                                 ray, hit});
            }
        }
    });
    // Casting prints nothing for any of these rays.
    EXPECT_EQ(lines, "");
    int wrong = 0;
    for (const Cast& c : casts) {
        SCOPED_TRACE(c.what);
        const kxtest::kxExactCrossing e = exact_first_hit(*g, c.ray.start, c.ray.end);
        // A cast is right when its hit matches a strict exact crossing and, if it hit, the point
        // lies within 10 raw units, that is a hundredth of a pixel, on each axis.
        const bool right = c.hit == e.strict && (!c.hit || (std::abs(c.ray.get_hit_point().x.value - e.x) <= 10 &&
                                                            std::abs(c.ray.get_hit_point().y.value - e.y) <= 10));
        // the first few wrong ones in full
        if (!right && ++wrong <= 8) kxtest::expect_crossing(c.hit, c.ray.get_hit_point(), e.strict, e);
    }
    EXPECT_EQ(wrong, 0) << "of " << casts.size() << " rays";
}

TEST(kxHitTilePath, NeighboursShapesAndCosts) {
    const kxHitTileNode centre(5, 5);
    const kxHitTileNode expected[9] = {{4, 4}, {5, 4}, {6, 4}, {4, 5}, {5, 5}, {6, 5}, {4, 6}, {5, 6}, {6, 6}};
    // Directions 0 to 8 run row by row over the 3 by 3 block, so 4 is the centre itself; any
    // direction outside that range also gives the centre.
    for (int d = 0; d < 9; ++d) EXPECT_EQ(kxHitTileNode::neighbour(centre, d), expected[d]) << d;
    EXPECT_EQ(kxHitTileNode::neighbour(centre, 9), centre);
    EXPECT_EQ(kxHitTileNode::neighbour(centre, -1), centre);

    kxHitTileGeometry g;
    g.init(kxPair(3, 2), kxPair(16, 16));
    g.set_shape_text(kxPair(1, 0), "302");
    EXPECT_EQ(kxHitTileNode::shape_at(g, kxHitTileNode(0, 0), 5), kxHitTileShape::passable(0, 2));
    EXPECT_EQ(kxHitTileNode::shape_at(g, kxHitTileNode(2, 0), 5), kxHitTileShape::top(0, 2));
    EXPECT_EQ(kxHitTileNode::shape_at(g, kxHitTileNode(0, 0), 1), kxHitTileShape::top(0, 2));
    EXPECT_EQ(kxHitTileNode::shape_at(g, kxHitTileNode(0, 0), 7), kxHitTileShape::none());

    // distance is Euclidean: 3 and 4 give 5; step_cost adds to it, with 1.01 for a straight step
    // and 1.42 for a diagonal one.
    EXPECT_FLOAT_EQ(kxHitTileNode::distance(kxHitTileNode(0, 0), kxHitTileNode(3, 4)), 5.0f);
    EXPECT_FLOAT_EQ(kxHitTileNode::step_cost(kxHitTileNode(0, 0), kxHitTileNode(1, 0)), 1.01f);
    EXPECT_FLOAT_EQ(kxHitTileNode::step_cost(kxHitTileNode(1, 0), kxHitTileNode(2, 1)), 1.42f);
    EXPECT_TRUE(kxHitTileNode::passable(kxHitTileNode(-7, 3)));
    EXPECT_EQ(kxtest::capture_stdout([] { kxHitTileNode(3, -2).print(); }), "kxHitTileNode(3, -2)\n");
}

TEST(kxHitTilePath, ResultListCostAndPrint) {
    kxHitTileResult r;
    // an empty result reads nothing before its array
    EXPECT_EQ(r.get_first(), kxHitTileNode(-1, -1));
    EXPECT_EQ(r.get_last(), kxHitTileNode(-1, -1));
    EXPECT_EQ(r.get_next(), kxHitTileNode(-1, -1));

    r.add(kxHitTileNode(0, 0));
    r.add(kxHitTileNode(1, 0));
    r.add(kxHitTileNode(2, 1));
    // The totals fit 1 per straight step and 1.41 per diagonal step, not step_cost's figures: 1 +
    // 1.41 = 2.41, and later 63 straight steps give 63.
    EXPECT_FLOAT_EQ(r.get_total_cost(), 2.41f);
    EXPECT_EQ(kxtest::capture_stdout([&] { r.print(); }), "kxHitTileResult, total cost: 2.41\nNodes: (0, 0) (1, 0) (2, 1) \n");
    EXPECT_EQ(r.get_next(), kxHitTileNode(0, 0));
    EXPECT_EQ(r.get_next(), kxHitTileNode(1, 0));
    EXPECT_EQ(r.get_next(), kxHitTileNode(2, 1));
    // Reading past the end keeps returning the last node until rewind starts over from the first.
    EXPECT_EQ(r.get_next(), kxHitTileNode(2, 1));
    r.rewind();
    EXPECT_EQ(r.get_next(), kxHitTileNode(0, 0));

    r.clear();
    for (int i = 0; i < 64; ++i) r.add(kxHitTileNode(i, 0));
    EXPECT_FLOAT_EQ(r.get_total_cost(), 63.0f);
    r.add(kxHitTileNode(64, 1));
    // The list holds 64 nodes, so the 65th is not stored and the last stays (63, 0).
    EXPECT_EQ(r.get_count(), 64);
    EXPECT_EQ(r.get_last(), kxHitTileNode(63, 0));
    EXPECT_NEAR(r.get_total_cost(), 64.41f, 1e-4);
}

TEST(kxHitTilePath, SortKeyOrder) {
    std::vector<kxHitSortKey> keys = {kxHitSortKey::with_b(1, 5), kxHitSortKey::with_a(9, 5), kxHitSortKey::with_a(3, 9),
                                      kxHitSortKey::with_b(0, 1), kxHitSortKey::with_a(2, 5), kxHitSortKey::with_b(0, 5)};
    // The expected order puts higher y first; at y 5, the with_a keys (x 2, 9) come before the
    // with_b keys (x 0, 1), and each group is in rising x.
    std::stable_sort(keys.begin(), keys.end());
    const int xs[] = {3, 2, 9, 0, 1, 0};
    const int ys[] = {9, 5, 5, 5, 5, 1};
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(keys[i].x, xs[i]) << i;
        EXPECT_EQ(keys[i].y, ys[i]) << i;
    }
}
