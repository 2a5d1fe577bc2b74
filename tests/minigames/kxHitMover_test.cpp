// The movement solver in small scenarios: pushing by mass, platforms and riders, slopes,
// landing, walking off, separation, limits, cables and the pure can_move test.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "minigames/physics/kxHitMover.h"
#include "minigames/physics/kxHitSpace.h"
#include "support/kxFixedShorthands.h"
#include "support/kxTestUtil.h"

using namespace kxtest::fixed;

namespace {

// A space of 32-pixel tiles from rows of texts ("..." empty); the builder's lines are swallowed.
std::unique_ptr<kxHitSpace> make_space(std::vector<std::vector<const char*>> rows, int columns = 10, int height = 10) {
    // init takes the size in tiles and then the tile size in pixels, so the default room is 10 by
    // 10 tiles of 32, that is 320 by 320 pixels.
    std::unique_ptr<kxHitSpace> s(new kxHitSpace());
    s->init(kxPair(columns, height), kxPair(32, 32));
    // The outer list is rows (y) and each inner list is columns (x); a short row or an empty list
    // leaves the remaining tiles empty.
    for (size_t y = 0; y < rows.size(); ++y)
        for (size_t x = 0; x < rows[y].size(); ++x)
            if (std::string(rows[y][x]) != "...") s->get_geometry().set_shape_text(kxPair(int(x), int(y)), rows[y][x]);
    // finish runs once, after every tile has its text and before any body is moved over the
    // geometry.
    kxtest::capture_stdout([&] { s->get_geometry().finish(); });
    return s;
}

// The body's size comes from the box's width and height, and the whole mass is turned into fixed
// point; the box is set only after add_body, which places a new body at the origin.
kxHitBody* add(kxHitSpace& s, const kxFixedBox& where, int mass, int type = 1, int flags = 1) {
    kxHitBodyStats st;
    st.w = where.get_width();
    st.h = where.get_height();
    st.mass = fx(mass);
    st.type = type;
    st.flags = flags;
    kxHitBody* b = s.add_body(st);
    b->box = where;
    return b;
}

// The mover is returned by value so a test can still read its hit flags, remaining and iterations
// after solve.
kxHitMover solve(kxHitSpace& s, kxHitBody* b, kxFixed dx, kxFixed dy) {
    kxHitMover m(b, &s, kxFixedVector2(dx, dy));
    m.solve();
    return m;
}

// A linear search that matches both end points in this order, so an edge is found only in the
// direction a to b; nullptr when none matches, which callers assert against.
kxHitEdge* edge_from(kxHitSpace& s, const kxFixedVector2& a, const kxFixedVector2& b) {
    kxHitTileGeometry& g = s.get_geometry();
    for (int i = 0; i < g.get_edge_count(); ++i)
        if (g.get_edge(i).a == a && g.get_edge(i).b == b) return &g.get_edge(i);
    return nullptr;
}

}  // namespace

// The expected numbers fit the pushed distance being dx times the mover's mass over the whole mass
// moved: 10 × 1/(1+1) = 5, and with a rider of 2 on b, 10 × 1/(1+1+2) = 2.5.
TEST(kxHitMover, PushingSharesByTotalMass) {
    struct Row {
        int rider_mass;  // 0: no rider
        int moved;       // raw, both bodies
    };
    // Values are raw thousandths of a pixel: fx(10) is 10000, so 5000 is five pixels.
    const Row rows[] = {{0, 5000}, {2, 2500}};
    for (const Row& r : rows) {
        std::unique_ptr<kxHitSpace> s = make_space({});
        kxHitBody* a = add(*s, box(0, 100, 10, 110), 1);
        kxHitBody* b = add(*s, box(10, 100, 20, 110), 1);
        kxHitBody* rider = nullptr;
        if (r.rider_mass) {
            rider = add(*s, box(12, 90, 18, 100), r.rider_mass, 4, 4);  // collides with nothing but its carrier's push
            rider->attach_body(b);
        }
        // a's right side and b's left side meet at x 10, so the push starts with the first unit of
        // movement.
        const kxHitMover m = solve(*s, a, fx(10), raw(0));
        EXPECT_EQ(a->box.left().value, r.moved) << "rider " << r.rider_mass;
        EXPECT_EQ(b->box.left().value, 10000 + r.moved);
        EXPECT_TRUE(m.has_hit(kxHitMover::HIT_PUSH));
        EXPECT_FALSE(m.has_hit(kxHitMover::HIT_SIDE));
        if (rider) {
            EXPECT_EQ(rider->box.left().value, 12000 + r.moved) << "the rider is carried";
        }
    }
}

TEST(kxHitMover, MasslessPlatformLiftsPushesAndCarries) {
    std::unique_ptr<kxHitSpace> s = make_space({});
    // A mass of 0 is not shared out by mass; the platform moves its whole distance and hands all
    // of it on.
    kxHitBody* platform = add(*s, box(100, 200, 164, 210), 0);
    kxHitBody* standing = add(*s, box(120, 180, 130, 200), 1);
    standing->attach_body(platform);
    ASSERT_TRUE(standing->is_standing());

    // Lifting by 3 takes the platform's top from 200 to 197, and the rider's bottom follows from
    // 200 to 197.
    const kxHitMover up = solve(*s, platform, raw(0), fx(-3));
    EXPECT_EQ(platform->box.top(), fx(197));
    EXPECT_EQ(standing->box.bottom(), fx(197)) << "the rider ahead is pushed the whole 3";
    EXPECT_TRUE(up.has_hit(kxHitMover::HIT_PUSH));

    // beside's left side touches the platform's right side at x 164, and its y range 190 to 207
    // overlaps the lifted platform's 197 to 207.
    kxHitBody* beside = add(*s, box(164, 190, 174, 207), 1);
    // Moving by 8 takes the platform from 100 to 108 and its right side to 172, which is where
    // beside ends; the rider is carried from 120 to 128.
    solve(*s, platform, fx(8), raw(0));
    EXPECT_EQ(platform->box.left(), fx(108));
    EXPECT_EQ(beside->box.left(), fx(172)) << "a body at its side is pushed the whole distance";
    EXPECT_EQ(standing->box.left(), fx(128)) << "the standing rider is carried along";
    EXPECT_EQ(standing->box.bottom(), fx(197));
}

TEST(kxHitMover, SlopeFallWalkOffAndLimits) {
    // a 45-degree floor rising to the right over three tiles, then a flat floor
    std::unique_ptr<kxHitSpace> s = make_space({{"...", "...", "...", "...", "...", "..."},
                                                {"...", "...", "...", "...", "...", "..."},
                                                {"...", "...", "162", "102", "102", "..."},
                                                {"...", "162", "102", "102", "102", "..."},
                                                {"162", "102", "102", "102", "102", "..."}});
    kxHitEdge* slope = edge_from(*s, pt(0, 160), pt(96, 64));
    ASSERT_NE(slope, nullptr);
    // Once attached to the edge, horizontal movement follows the line instead of the tile tests.
    kxHitBody* b = add(*s, box(35, 108, 45, 124), 1);  // bottom-centre (40, 124) on the slope
    b->attach_edge(slope);
    // The 10 is spent along the 45-degree line, so x gains 10 × cos 45° ≈ 7.071: 40000 + 7071
    // gives the raw 47071 below.
    solve(*s, b, fx(10), raw(0));
    const kxFixedVector2 foot = b->box.get_anchor_point(7);
    EXPECT_EQ(foot.x, raw(47071));
    EXPECT_EQ(foot.y, slope->y_at_x(foot.x, 0)) << "the bottom-centre stays on the line";
    EXPECT_EQ(b->get_attached_edge(), slope);

    // falling onto the flat top: landed, standing, nothing left to move
    kxHitBody* faller = add(*s, box(120, 40, 130, 54), 1);
    // The faller's bottom is at 54 and the flat top lies at 64, so it lands after 10 of the 20;
    // landing drops the other 10, leaving remaining at zero.
    kxHitMover fall(faller, s.get(), kxFixedVector2(raw(0), fx(20)));
    fall.solve();
    EXPECT_TRUE(fall.has_hit(kxHitMover::HIT_FLOOR));
    EXPECT_TRUE(faller->is_standing());
    EXPECT_EQ(faller->box.bottom(), fx(64));
    EXPECT_EQ(fall.remaining, kxFixedVector2());

    // walking off the far end keeps dx and leaves the body in the air; it falls next frame
    solve(*s, faller, fx(40), raw(0));
    EXPECT_EQ(faller->box.left(), fx(160));
    EXPECT_EQ(faller->box.bottom(), fx(64));
    EXPECT_TRUE(faller->is_in_air());
    // Nothing below, so the whole 5 is taken: bottom 64 + 5 = 69.
    solve(*s, faller, raw(0), fx(5));
    EXPECT_EQ(faller->box.bottom(), fx(69));

    // with the world's limits a body at x 0 moving left stays, unflagged
    kxHitBody* edge_body = add(*s, box(0, 0, 10, 10), 1);
    kxHitMover held(edge_body, s.get(), kxFixedVector2(fx(-5), raw(0)));
    // clamp_to_world must come before solve; the space's bounds start at x 0, so the move of -5 is
    // cut to nothing.
    held.clamp_to_world();
    held.solve();
    EXPECT_EQ(edge_body->box.left(), fx(0));
    // All four flag indices, 0 to 3, are checked clear.
    for (int f = 0; f < 4; ++f) EXPECT_FALSE(held.has_hit(f));
}

TEST(kxHitMover, BodyAndEdgeAtTheSameDistanceTheBodyCounts) {
    std::unique_ptr<kxHitSpace> s = make_space({{"...", "..."}, {"...", "..."}, {"...", "..."}, {"102", "102"}});
    kxHitBody* plank = add(*s, box(10, 86, 40, 96), 0);
    kxHitBody* faller = add(*s, box(20, 60, 30, 76), 1);
    // The faller's bottom is at 76 and the plank's top at 86, so after 10 of the 30 the body ends
    // on the plank, attached to it and not to the floor.
    kxHitMover m(faller, s.get(), kxFixedVector2(raw(0), fx(30)));
    m.solve();
    EXPECT_EQ(faller->box.bottom(), fx(86));
    EXPECT_EQ(faller->get_attached_body(), plank);
    EXPECT_TRUE(m.has_hit(kxHitMover::HIT_FLOOR));
    // a wall stops sideways movement with hit flag 0
    kxHitBody* walker = add(*s, box(80, 100, 90, 110), 1);
    // The walker's y range 100 to 110 lies within the block's row, y 96 to 128; from 80, it stops
    // at the block's right side, 64, after 16 of the 60.
    kxHitMover side(walker, s.get(), kxFixedVector2(fx(-60), raw(0)));
    side.solve();
    EXPECT_EQ(walker->box.left(), fx(64)) << "stopped by the right wall of the block";
    EXPECT_TRUE(side.has_hit(kxHitMover::HIT_SIDE));
}

TEST(kxHitMover, TypeTwoBodiesDriftApart) {
    struct Row {
        int a_left, b_left;
        int a_after, b_after;
    };
    // Boxes are 20 wide, so the overlaps are 10, 1 and 20; with zero movement, solving each body
    // alone moves them apart by these amounts.
    const Row rows[] = {{0, 10, -2000, 12000}, {0, 19, -1000, 19000}, {5, 5, 3000, 7000}};
    for (const Row& r : rows) {
        std::unique_ptr<kxHitSpace> s = make_space({});
        kxHitBody* a = add(*s, box(r.a_left, 100, r.a_left + 20, 120), 1, 2, 2);
        kxHitBody* b = add(*s, box(r.b_left, 100, r.b_left + 20, 120), 1, 2, 2);
        // The expected numbers assume a stands ahead of b in the pool's order and is solved first.
        ASSERT_LT(s->get_bodies().get_index(a), s->get_bodies().get_index(b));
        solve(*s, a, raw(0), raw(0));
        solve(*s, b, raw(0), raw(0));
        EXPECT_EQ(a->box.left().value, r.a_after) << r.a_left << " " << r.b_left;
        EXPECT_EQ(b->box.left().value, r.b_after) << r.a_left << " " << r.b_left;
        EXPECT_EQ(a->box.top(), fx(100));
    }
}

TEST(kxHitMover, CanMoveChangesNothing) {
    std::unique_ptr<kxHitSpace> s = make_space({{"...", "..."}, {"...", "..."}, {"102", "102"}});
    kxHitBody* b = add(*s, box(10, 40, 20, 60), 1);
    kxHitMover free_move(b, s.get(), kxFixedVector2(fx(5), fx(3)));
    // With the floor at y 64, moving (5, 3) takes the bottom from 60 to 63, which is free; (5, 10)
    // would reach 70, inside the floor.
    EXPECT_TRUE(free_move.can_move(1));
    kxHitMover blocked(b, s.get(), kxFixedVector2(fx(5), fx(10)));
    EXPECT_FALSE(blocked.can_move(1));
    // can_move leaves the box, the flags and the in-air state as they were.
    EXPECT_EQ(b->box, box(10, 40, 20, 60));
    for (int f = 0; f < 4; ++f) EXPECT_FALSE(blocked.has_hit(f));
    EXPECT_TRUE(b->is_in_air());
}

TEST(kxHitMover, FallingBodyCatchesACableWhenAsked) {
    std::unique_ptr<kxHitSpace> s = make_space({{"...", "..."}, {"435", "435"}});
    kxHitBody* b = add(*s, box(20, 20, 30, 40), 1);
    kxHitMover ignoring(b, s.get(), kxFixedVector2(raw(0), fx(40)));
    ignoring.solve();
    // Ignoring the cable row, the body falls the full 40, from a top of 20 to 60.
    EXPECT_EQ(b->box.top(), fx(60)) << "cables take part only when asked";
    // The box goes back to its start so both solves begin from the same place.
    b->box = box(20, 20, 30, 40);
    kxHitMover m(b, s.get(), kxFixedVector2(raw(0), fx(40)));
    m.include_cables();
    // The cable attachment prints a line, which is captured so it can be checked.
    const std::string out = kxtest::capture_stdout([&] { m.solve(); });
    EXPECT_EQ(out, "attaching to cable\n");
    EXPECT_TRUE(b->is_on_cable());
    EXPECT_EQ(b->box.top(), fx(48));
}

TEST(kxHitMover, MasslessPlatformPushesARowOfTouchingBoxes) {
    // every push hands on half of what is left (equal masses), so a short row moves as one and
    // a row of 32 holds the platform; either way no box ends inside another
    struct Row {
        int boxes;
        int platform_left;  // raw, after pushing 5
    };
    const Row rows[] = {{1, 5000}, {8, 4873}, {32, 0}};
    for (const Row& r : rows) {
        // No geometry is built: 40 tiles of 32 give room for the 32 boxes, the last of which ends
        // at x 330.
        std::unique_ptr<kxHitSpace> s(new kxHitSpace());
        s->init(kxPair(40, 10), kxPair(32, 32));
        kxHitBody* platform = add(*s, box(0, 100, 10, 110), 0);
        std::vector<kxHitBody*> row;
        for (int i = 0; i < r.boxes; ++i) row.push_back(add(*s, box(10 + 10 * i, 100, 20 + 10 * i, 110), 1));
        const kxHitMover m = solve(*s, platform, fx(5), raw(0));
        EXPECT_TRUE(m.has_hit(kxHitMover::HIT_PUSH));
        EXPECT_EQ(platform->box.left().value, r.platform_left) << r.boxes;
        kxFixed last = platform->box.right();
        for (int i = 0; i < r.boxes; ++i) {
            // Each box keeps its starting gap of 10 and shifts by exactly as much as the platform
            // moved.
            EXPECT_EQ(row[static_cast<size_t>(i)]->box.left().value, 10000 + 10000 * i + r.platform_left) << "box " << i;
            EXPECT_GE(row[static_cast<size_t>(i)]->box.left().value, last.value) << "box " << i << " overlaps the one before";
            last = row[static_cast<size_t>(i)]->box.right();
        }
    }
}

TEST(kxHitMover, TheTenthIterationDropsWhatRemains) {
    // a zigzag of 16-pixel slopes: every iteration ends at an edge's end, so ten iterations
    // cross about ten edges and the rest of a long step is dropped
    std::unique_ptr<kxHitSpace> s(new kxHitSpace());
    // Tiles of 16 pixels, so each slope is 16 wide.
    s->init(kxPair(40, 4), kxPair(16, 16));
    for (int x = 0; x < 40; ++x) s->get_geometry().set_shape_text(kxPair(x, 2), x % 2 ? "108" : "162");
    kxtest::capture_stdout([&] { s->get_geometry().finish(); });
    kxHitEdge* first = edge_from(*s, pt(0, 48), pt(16, 32));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->get_next(), nullptr);
    kxHitBody* b = add(*s, box(3, 34, 7, 42), 1);  // bottom-centre (5, 42) on the first slope
    b->attach_edge(first);
    // A 300-pixel step is far longer than ten 16-pixel edges can take.
    kxHitMover m(b, s.get(), kxFixedVector2(fx(300), raw(0)));
    m.solve();
    EXPECT_EQ(m.iterations, kxHitMover::MAX_ITERATIONS);
    EXPECT_TRUE(m.remaining.x.value > 0) << "what is left is dropped, not moved";
    const kxFixed moved = b->box.left() - fx(3);
    // The move must be over 100 pixels but under 168, that is ten tiles of 16 plus half a tile.
    EXPECT_GT(moved.value, 100000);
    EXPECT_LT(moved.value, 10 * 16000 + 8000);
    EXPECT_FALSE(b->is_in_air());
}
