// Tile shapes and the edge builder: shape texts, the edges of each shape, elimination, merging,
// linking, ladders, cables, capacities and bad input.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "foundation/kxBinaryFileStd.h"
#include "minigames/physics/kxHitTileGeometry.h"
#include "support/kxFixedShorthands.h"
#include "support/kxTestUtil.h"

using namespace kxtest::fixed;

namespace {

// A geometry of 32-pixel tiles from rows of three-digit texts ("..." for an empty cell).
struct Grid {
    kxHitTileGeometry g;
    std::string printed;

    // Row count gives the height and the first row's size the width, so every row must hold at
    // least that many texts because row[x] is read for each x below it. "..." cells are left
    // unset, and finish runs once after all shapes are placed, with its edge report kept in
    // printed for comparison.
    Grid(std::initializer_list<std::vector<const char*>> rows, int tile = 32) {
        const int h = static_cast<int>(rows.size());
        const int w = static_cast<int>(rows.begin()->size());
        g.init(kxPair(w, h), kxPair(tile, tile));
        int y = 0;
        for (const auto& row : rows) {
            for (int x = 0; x < w; ++x)
                if (strcmp(row[x], "...") != 0) g.set_shape_text(kxPair(x, y), row[x]);
            ++y;
        }
        printed = kxtest::capture_stdout([&] { g.finish(); });
    }
    // Index of the edge from a to b, -1 when none.
    int find(const kxFixedVector2& a, const kxFixedVector2& b) const {
        // Linear scan that matches direction as well as position, so an edge from b to a is not
        // found when asking for a to b.
        for (int i = 0; i < g.get_edge_count(); ++i)
            if (g.get_edge(i).a == a && g.get_edge(i).b == b) return i;
        return -1;
    }
};

// Builds the three-line report finish prints after each pass; two adjacent solid tiles, for
// example, give counts(8, 6, 4).
std::string counts(int begin, int eliminated, int merged) {
    return "finishing edges, in the beginning: " + std::to_string(begin) + " edges.\n" +
           "finishing edges, after elimination: " + std::to_string(eliminated) + " edges.\n" +
           "finishing edges, after merge: " + std::to_string(merged) + " edges.\n";
}

// ---- the passes as written out: every pair, in order ----
void reference_finish(std::vector<kxHitEdge>& e) {
    // Rebuilds the list without degenerate edges while keeping order, so indexes after a drop
    // differ from those before it.
    auto drop = [&] {
        std::vector<kxHitEdge> kept;
        for (const kxHitEdge& x : e)
            if (!x.is_degenerate()) kept.push_back(x);
        e = kept;
    };
    const int n = static_cast<int>(e.size());
    // Elimination: each live edge collapses together with the first later live edge that is its
    // reverse, and the break stops it pairing twice. With two side-by-side solid tiles, the shared
    // wall appears once in each direction and both copies go, taking 8 edges to 6.
    for (int i = 0; i < n; ++i) {
        if (e[i].is_degenerate()) continue;
        for (int j = i + 1; j < n; ++j) {
            if (e[j].is_degenerate() || !e[i].is_reverse_of(e[j])) continue;
            e[i].collapse();
            e[j].collapse();
            break;
        }
    }
    drop();
    // Merging repeats whole passes until a pass merges nothing, with a drop after each pass, so
    // each later pass sees compacted indexes.
    bool merged = true;
    while (merged) {
        merged = false;
        for (size_t i = 0; i < e.size(); ++i) {
            if (e[i].is_degenerate()) continue;
            for (size_t j = i + 1; j < e.size(); ++j)
                if (!e[j].is_degenerate() && e[i].merge(e[j])) merged = true;
        }
        drop();
    }
    // Linking runs after merging, calling link once for every unordered pair with the lower index
    // as the receiver.
    for (size_t i = 0; i < e.size(); ++i)
        for (size_t j = i + 1; j < e.size(); ++j) e[i].link(e[j]);
}

}  // namespace

// Each text is read into a shape that starts as top(4, 4), so a failed read must be shown to reset
// the shape to kind 0 with anchors 0 and 0, not to keep the old value. The digits map to kind,
// first anchor and second anchor in that order, as the table's own columns show.
TEST(kxHitTileShape, TextsOneTable) {
    struct Row {
        const char* text;
        bool ok;
        int kind, a, b;
    };
    const Row rows[] = {
        {"102", true, 1, 0, 2}, {"162", true, 1, 6, 2}, {"302", true, 3, 0, 2}, {"435", true, 4, 3, 5},
        {"500", true, 5, 0, 0}, {"000", true, 0, 0, 0}, {"288", true, 2, 8, 8},
        {"", false, 0, 0, 0},   {"10", false, 0, 0, 0}, {"1a2", false, 0, 0, 0}, {"902", false, 0, 0, 0},
        {"1 2", false, 0, 0, 0}, {"192", false, 0, 0, 0}, {"1029", false, 0, 0, 0}, {"-12", false, 0, 0, 0},
        {"6\xff" "2", false, 0, 0, 0},
    };
    for (const Row& r : rows) {
        kxHitTileShape s = kxHitTileShape::top(4, 4);
        bool ok = false;
        const std::string out = kxtest::capture_stdout([&] { ok = s.read_text(r.text); });
        EXPECT_EQ(ok, r.ok) << r.text;
        EXPECT_EQ(s, kxHitTileShape(r.kind, r.a, r.b)) << r.text;
        // A failed read prints exactly one error line that quotes the text given; a successful
        // read prints nothing.
        EXPECT_EQ(out, r.ok ? std::string() : "ERROR kxHitTileShape: bad shape text \"" + std::string(r.text) + "\"\n");
        if (r.ok) {
            EXPECT_STREQ(s.get_text(), r.text);
        }
    }
    kxHitTileShape none;
    // A null text is reported like an empty one, with nothing between the quotes.
    EXPECT_EQ(kxtest::capture_stdout([&] { none.read_text(nullptr); }), "ERROR kxHitTileShape: bad shape text \"\"\n");

    // one shared buffer
    const char* first = kxHitTileShape::top(0, 2).get_text();
    // get_text returns a pointer into one shared buffer, so this second call overwrites the text
    // first pointed to; a caller must copy it before calling get_text again.
    const char* second = kxHitTileShape::ladder().get_text();
    EXPECT_EQ(first, second);
    EXPECT_STREQ(second, "500");
}

TEST(kxHitTileShape, KindsNamesAndTests) {
    const char* names[] = {"none", "top", "bottom", "passable", "cable", "ladder"};
    for (int k = 0; k < 6; ++k) {
        // Kind numbers 0 to 5 and their names convert both ways.
        EXPECT_STREQ(kxHitTileShape::get_kind_name(k), names[k]);
        EXPECT_EQ(kxHitTileShape::get_kind_from_name(names[k]), k);
    }
    // Lookup is case-sensitive, and an unknown name or null gives 0, the kind named "none".
    EXPECT_EQ(kxHitTileShape::get_kind_from_name("Ladder"), 0);
    EXPECT_EQ(kxHitTileShape::get_kind_from_name(nullptr), 0);
    EXPECT_TRUE(kxHitTileShape::bottom(0, 2).makes_edges());
    EXPECT_TRUE(kxHitTileShape::passable(0, 2).makes_edges());
    EXPECT_FALSE(kxHitTileShape::cable(3, 5).makes_edges());
    EXPECT_TRUE(kxHitTileShape::cable(3, 5).is_cable());
    EXPECT_TRUE(kxHitTileShape::ladder().is_ladder());
    EXPECT_FALSE(kxHitTileShape::none().has_shape());
    // get_shape returns this outside shape for cells off the grid, as checked further down.
    EXPECT_EQ(kxHitTileShape::outside(), kxHitTileShape::top(0, 2));
}

TEST(kxHitTileShape, BinaryRoundTripAndRangeCheck) {
    kxtest::TempDir dir;
    const std::string path = dir.file("shapes.bin");
    // Two of these shapes are out of range, kind 7 and anchor 9; serialize writes them anyway, and
    // the range check happens only on reading.
    kxHitTileShape written[] = {kxHitTileShape::top(6, 2), kxHitTileShape(7, 0, 2), kxHitTileShape(1, 9, 2),
                                kxHitTileShape::cable(3, 5)};
    {
        kxBinaryFileStd file;
        ASSERT_TRUE(file.open_write(path.c_str()));
        for (kxHitTileShape& s : written) s.serialize(file);
        ASSERT_TRUE(file.close());
    }
    kxBinaryFileStd file;
    ASSERT_TRUE(file.open_read(path.c_str()));
    kxHitTileShape back[4];
    bool ok[4];
    const std::string out = kxtest::capture_stdout([&] {
        // Bad records return false, come back as none and print one line each; the fourth still
        // reads correctly, so a rejected record still consumes its full size in the file.
        for (int i = 0; i < 4; ++i) ok[i] = back[i].serialize(file);
    });
    file.close();
    EXPECT_EQ(out,
              "ERROR kxHitTileShape: bad shape in binary file: kind 7, anchors 0 and 2\n"
              "ERROR kxHitTileShape: bad shape in binary file: kind 1, anchors 9 and 2\n");
    EXPECT_TRUE(ok[0] && !ok[1] && !ok[2] && ok[3]);
    EXPECT_EQ(back[0], kxHitTileShape::top(6, 2));
    EXPECT_EQ(back[1], kxHitTileShape::none());
    EXPECT_EQ(back[2], kxHitTileShape::none());
    EXPECT_EQ(back[3], kxHitTileShape::cable(3, 5)) << "the fields after a bad shape stay aligned";
}

TEST(kxHitTileGeometry, TwoSolidTilesGiveFourEdges) {
    // Four edges per tile give 8; the shared wall pair is eliminated, leaving 6; the two tops and
    // the two bottoms then merge pairwise into 4.
    Grid t({{"102", "102"}});
    EXPECT_EQ(t.printed, counts(8, 6, 4));
    ASSERT_EQ(t.g.get_edge_count(), 4);
    // Edges wind one way round the solid: the floor at y 0 runs left to right, the right wall runs
    // down, the ceiling at y 32 runs right to left and the left wall runs up.
    const int floor = t.find(pt(0, 0), pt(64, 0));
    const int ceiling = t.find(pt(64, 32), pt(0, 32));
    EXPECT_GE(floor, 0);
    EXPECT_GE(ceiling, 0);
    EXPECT_GE(t.find(pt(0, 32), pt(0, 0)), 0);
    EXPECT_GE(t.find(pt(64, 0), pt(64, 32)), 0);
    EXPECT_EQ(t.g.get_edge(floor).get_length(), kxFixed::from_int(64));
    EXPECT_EQ(t.g.get_edge_capacity(), 8) << "four edges a tile, never grown";
}

TEST(kxHitTileGeometry, SlopeTileKeepsTheNeighboursSide) {
    // A lone slope tile gives three edges: the slope from its bottom-left to its top-right corner,
    // the bottom running right to left, and the right wall running down.
    Grid slope({{"162"}});
    EXPECT_EQ(slope.g.get_edge_count(), 3);
    EXPECT_GE(slope.find(pt(0, 32), pt(32, 0)), 0);
    EXPECT_GE(slope.find(pt(32, 32), pt(0, 32)), 0);
    EXPECT_GE(slope.find(pt(32, 0), pt(32, 32)), 0);

    Grid pair({{"102", "162"}});
    // 4 + 3 edges give 7; none is eliminated because the slope tile has no left wall to cancel the
    // solid's right wall, and only the two bottoms merge, giving 6.
    EXPECT_EQ(pair.printed, counts(7, 7, 6));
    EXPECT_GE(pair.find(pt(32, 0), pt(32, 32)), 0) << "the solid tile's right side stays";
    EXPECT_GE(pair.find(pt(64, 32), pt(0, 32)), 0);
}

TEST(kxHitTileGeometry, PassableEdgesAndLinks) {
    // a one-way platform under a solid tile is never eliminated with the ceiling above it
    Grid stacked({{"102"}, {"302"}});
    // The solid's ceiling and the platform's top are reverses of each other, yet all 5 edges
    // survive elimination and merging.
    EXPECT_EQ(stacked.printed, counts(5, 5, 5));
    EXPECT_TRUE(stacked.g.get_edge(stacked.find(pt(0, 32), pt(32, 32))).is_passable());

    // a slope joining a flat floor, and a sloped ceiling joining a flat one
    Grid t({{"162", "102"}, {"...", "..."}, {"208", "268"}});
    const int slope = t.find(pt(0, 32), pt(32, 0));
    const int flat = t.find(pt(32, 0), pt(64, 0));
    ASSERT_GE(slope, 0);
    ASSERT_GE(flat, 0);
    // Linked edges share an end, the earlier edge's b being the later edge's a; the slope starts
    // at (0, 32), where nothing ends, so it has no previous edge.
    EXPECT_EQ(t.g.get_edge(slope).get_next(), &t.g.get_edge(flat));
    EXPECT_EQ(t.g.get_edge(flat).get_previous(), &t.g.get_edge(slope));
    EXPECT_EQ(t.g.get_edge(slope).get_previous(), nullptr);
    const int sloped_ceiling = t.find(pt(32, 96), pt(0, 64));
    const int flat_ceiling = t.find(pt(64, 96), pt(32, 96));
    ASSERT_GE(sloped_ceiling, 0);
    ASSERT_GE(flat_ceiling, 0);
    // Ceilings run right to left, so here the flat ceiling comes first and the sloped one follows
    // it.
    EXPECT_EQ(t.g.get_edge(flat_ceiling).get_next(), &t.g.get_edge(sloped_ceiling));
    EXPECT_EQ(t.g.get_edge(sloped_ceiling).get_previous(), &t.g.get_edge(flat_ceiling));
    // walls have no neighbours
    for (int i = 0; i < t.g.get_edge_count(); ++i) {
        const kxHitEdge& e = t.g.get_edge(i);
        if (e.is_vertical()) {
            EXPECT_TRUE(e.get_previous() == nullptr && e.get_next() == nullptr);
        }
    }
}

TEST(kxHitTileGeometry, LaddersAndCables) {
    // The two ladder cells in column 0 join into one 32 x 64 ladder, and the two adjacent cable
    // cells join into one cable 64 pixels long. The only edge is the passable one laid along the
    // ladder's top.
    Grid t({{"500", "...", "435", "435"}, {"500", "...", "...", "..."}});
    ASSERT_EQ(t.g.get_ladder_count(), 1);
    EXPECT_EQ(t.g.get_ladder(0).get_box(), kxFixedBox(pt(0, 0), pt(32, 64)));
    ASSERT_EQ(t.g.get_edge_count(), 1);
    const kxHitEdge& top = t.g.get_edge(0);
    EXPECT_TRUE(top.is_passable());
    EXPECT_EQ(top.a, pt(0, 0));
    EXPECT_EQ(top.b, pt(32, 0));
    EXPECT_EQ(t.g.find_passable_top(t.g.get_ladder(0)), &t.g.get_edge(0));
    // A ladder box whose top sits 8 pixels below the edge finds no passable top.
    EXPECT_EQ(t.g.find_passable_top(kxHitLadder(kxFixedBox(pt(0, 8), pt(32, 40)))), nullptr);
    EXPECT_EQ(t.g.find_passable_top(kxHitLadder(kxFixedBox(pt(32, 0), pt(64, 40)))), nullptr) << "centre on the end";

    ASSERT_EQ(t.g.get_cable_count(), 1);
    // The joined cable runs across the middle of its tiles, at y 16.
    EXPECT_EQ(t.g.get_cable(0).a, pt(64, 16));
    EXPECT_EQ(t.g.get_cable(0).b, pt(128, 16));

    // a cable drawn right to left is turned round; an upright one is skipped with a line
    Grid odd({{"453", "417", "462"}});
    // Only the first printed line is compared, because the edge report follows it; the skipped
    // upright cable leaves just two cables.
    EXPECT_EQ(odd.printed.substr(0, odd.printed.find('\n') + 1), "ERROR kxHitTileGeometry: upright cable in cell (1, 0) skipped\n");
    ASSERT_EQ(odd.g.get_cable_count(), 2);
    EXPECT_EQ(odd.g.get_cable(0).a, pt(0, 16));
    EXPECT_EQ(odd.g.get_cable(0).b, pt(32, 16));
    EXPECT_EQ(odd.g.get_cable(1).a, pt(64, 32));
    EXPECT_EQ(odd.g.get_cable(1).b, pt(96, 0));
}

TEST(kxHitTileGeometry, CapacitiesDropTheRest) {
    // 130 cables and 289 ladders, none touching another
    kxHitTileGeometry g;
    // Ladders sit on even rows and columns, 17 × 17 = 289 of them, and cables sit between them on
    // odd rows. Only the first 256 ladders and 128 cables are kept, and the output shows no line
    // for the ones dropped.
    g.init(kxPair(34, 34), kxPair(16, 16));
    for (int y = 0; y < 34; y += 2)
        for (int x = 0; x < 34; x += 2) g.set_shape(kxPair(x, y), kxHitTileShape::ladder());
    int cables = 0;
    for (int y = 1; y < 34 && cables < 130; y += 2)
        for (int x = 0; x < 34 && cables < 130; x += 2, ++cables) g.set_shape(kxPair(x, y), kxHitTileShape::cable(3, 5));
    const std::string out = kxtest::capture_stdout([&] { g.finish(); });
    EXPECT_EQ(g.get_ladder_count(), 256);
    EXPECT_EQ(g.get_cable_count(), 128);
    // Each kept ladder adds one passable top edge, and because none touch, none merge, so the
    // count stays 256 through every pass.
    EXPECT_EQ(out, counts(256, 256, 256));
    // the last ladder kept is the 256th in reading order
    EXPECT_EQ(g.get_ladder(255).get_box().top_left, pt(2 * 16 * (255 % 17), 2 * 16 * (255 / 17)));
}

TEST(kxHitTileGeometry, LongMergedSlope) {
    // fifty 40-pixel "162" tiles on a diagonal: one floor 2,000 pixels wide
    kxHitTileGeometry g;
    // Cell (i, 49 - i) climbs one 40-pixel tile per column, so the merged slope spans 50 × 40 =
    // 2000 pixels each way; its length is 2000·√2 ≈ 2828.427.
    g.init(kxPair(50, 50), kxPair(40, 40));
    for (int i = 0; i < 50; ++i) g.set_shape_text(kxPair(i, 49 - i), "162");
    kxtest::capture_stdout([&] { g.finish(); });
    const kxHitEdge* floor = nullptr;
    for (int i = 0; i < g.get_edge_count(); ++i)
        if (g.get_edge(i).is_floor()) floor = &g.get_edge(i);
    ASSERT_NE(floor, nullptr);
    EXPECT_EQ(floor->a, pt(0, 2000));
    EXPECT_EQ(floor->b, pt(2000, 0));
    EXPECT_EQ(floor->get_length(), raw(2828427));
    kxHitGroundStep step;
    // The box's bottom centre, (1000, 1000), lies on the slope, where y = 2000 - x. A step with r
    // of 10 moves about 10/√2 ≈ 7.071 right and the same up, since y grows downward.
    step.box = kxFixedBox(pt(995, 990), pt(1005, 1000));
    step.r = kxFixed::from_int(10);
    const kxFixedVector2 m = floor->get_ground_movement(step);
    EXPECT_EQ(m.x, raw(7071));
    EXPECT_EQ(m.y, raw(-7071));
}

TEST(kxHitTileGeometry, BadCellsAndSizes) {
    kxHitTileGeometry g;
    g.init(kxPair(4, 3), kxPair(16, 16));
    // Cells on each side of the grid and one far out; every setter returns false and prints one
    // line naming the cell and the grid size.
    const kxPair off[] = {kxPair(-1, 0), kxPair(4, 0), kxPair(0, 3), kxPair(0, -1), kxPair(100000, 100000)};
    for (const kxPair& c : off) {
        const std::string line = "ERROR kxHitTileGeometry: cell (" + std::to_string(c.x) + ", " + std::to_string(c.y) +
                                 ") is off the 4 x 3 grid\n";
        EXPECT_EQ(kxtest::capture_stdout([&] { EXPECT_FALSE(g.set_shape(c, kxHitTileShape::top(0, 2))); }), line);
        EXPECT_EQ(kxtest::capture_stdout([&] { EXPECT_FALSE(g.set_shape_text(c, "102")); }), line);
        EXPECT_EQ(kxtest::capture_stdout([&] { EXPECT_FALSE(g.clear_shape(c)); }), line);
    }
    EXPECT_EQ(g.get_shape(kxPair(4, 0)), kxHitTileShape::outside());
    g.set_shape_text(kxPair(1, 1), "102");
    // A bad text on a cell that already holds a shape clears it to none instead of keeping "102".
    kxtest::capture_stdout([&] { g.set_shape_text(kxPair(1, 1), "1x2"); });
    EXPECT_EQ(g.get_shape(kxPair(1, 1)), kxHitTileShape::none()) << "a bad text leaves the cell none";

    struct Row {
        kxPair grid, tile;
    };
    // The first four sizes have a zero or negative part; the last two are rejected although every
    // number is positive.
    const Row bad[] = {{kxPair(0, 3), kxPair(16, 16)},   {kxPair(4, -1), kxPair(16, 16)}, {kxPair(4, 3), kxPair(0, 16)},
                       {kxPair(4, 3), kxPair(16, -2)},   {kxPair(1025, 1024), kxPair(1, 1)},
                       {kxPair(100000, 1), kxPair(64, 64)}};
    for (const Row& r : bad) {
        kxHitTileGeometry b;
        bool ok = true;
        const std::string out = kxtest::capture_stdout([&] { ok = b.init(r.grid, r.tile); });
        EXPECT_FALSE(ok);
        EXPECT_EQ(out, "ERROR kxHitTileGeometry init: bad size, " + std::to_string(r.grid.x) + " x " +
                           std::to_string(r.grid.y) + " tiles of " + std::to_string(r.tile.x) + " x " +
                           std::to_string(r.tile.y) + " pixels\n");
        // A failed init leaves width and edge capacity at 0, and finish still runs without error,
        // reporting zero edges in each pass.
        EXPECT_EQ(b.get_width(), 0);
        EXPECT_EQ(b.get_edge_capacity(), 0);
        const std::string after = kxtest::capture_stdout([&] { b.finish(); });
        EXPECT_EQ(after, counts(0, 0, 0));
    }
}

TEST(kxHitTileGeometry, IndexedPassesMatchEveryPairInOrder) {
    // random edges on a small lattice: shared ends, duplicates, reverse pairs and passable ones
    std::mt19937 rng(31);
    for (int round = 0; round < 300; ++round) {
        // Each round makes 2 to 41 edges on a 5 x 4 lattice of 16-pixel steps. About a third are
        // forced horizontal so merges happen, and about a fifth are passable.
        const int n = 2 + static_cast<int>(rng() % 40);
        std::vector<kxHitEdge> reference;
        kxDataVector<kxHitEdge> list;
        list.create(n);
        for (int i = 0; i < n; ++i) {
            const kxFixedVector2 a(static_cast<int>(rng() % 5) * 16, static_cast<int>(rng() % 4) * 16);
            kxFixedVector2 b(static_cast<int>(rng() % 5) * 16, static_cast<int>(rng() % 4) * 16);
            if (rng() % 3 == 0) b.y = a.y;
            kxHitEdge e(a, b);
            e.set_passable(rng() % 5 == 0);
            reference.push_back(e);
            *list.alloc() = e;
        }
        reference_finish(reference);
        // The four static passes run in the same order as the reference, with merge_pass repeated
        // until it returns false.
        kxHitTileGeometry::eliminate_reverse_pairs(list);
        kxHitTileGeometry::remove_degenerate_edges(list);
        while (kxHitTileGeometry::merge_pass(list)) {
        }
        kxHitTileGeometry::link_edges(list);
        ASSERT_EQ(list.get_count(), static_cast<int>(reference.size())) << "round " << round;
        for (int i = 0; i < list.get_count(); ++i) {
            const kxHitEdge& got = list[i];
            const kxHitEdge& want = reference[static_cast<size_t>(i)];
            ASSERT_TRUE(got.a == want.a && got.b == want.b && got.passable == want.passable) << "round " << round << " edge " << i;
            // Links point into different storage, so they are compared as indexes into their own
            // list, with -1 for null.
            const auto index_in = [](const kxHitEdge* p, const kxHitEdge* base) { return p ? static_cast<int>(p - base) : -1; };
            ASSERT_EQ(index_in(got.previous, &list[0]), index_in(want.previous, reference.data())) << "round " << round << " edge " << i;
            ASSERT_EQ(index_in(got.next, &list[0]), index_in(want.next, reference.data())) << "round " << round << " edge " << i;
        }
    }
}

namespace {

// The edges visit_edges_near hands over that really overlap box; stops after limit visits.
std::vector<int> visited(kxHitTileGeometry& g, const kxFixedBox& box, int limit = 1 << 30) {
    // The visitor may hand over edges that do not overlap the box, so only overlapping ones are
    // recorded. The edge index comes from the address difference to edge 0, which assumes all
    // edges lie in one contiguous block.
    std::vector<int> seen;
    int visits = 0;
    g.visit_edges_near(box, [&](kxHitEdge& e) {
        const int i = static_cast<int>(&e - &g.get_edge(0));
        EXPECT_TRUE(seen.empty() || seen.back() < i) << "in index order, each once";
        if (e.overlaps(box)) seen.push_back(i);
        // Returning false ends the visit, so a limit of 3 stops after the third edge.
        return ++visits < limit;
    });
    return seen;
}

// Brute-force check against which the visitor's filtered result must match exactly, in the same
// order.
std::vector<int> overlapping(const kxHitTileGeometry& g, const kxFixedBox& box) {
    std::vector<int> out;
    for (int i = 0; i < g.get_edge_count(); ++i)
        if (g.get_edge(i).overlaps(box)) out.push_back(i);
    return out;
}

}  // namespace

TEST(kxHitTileGeometry, EdgesNearABoxAreEveryOverlappingEdgeInOrder) {
    // random solids, slopes and platforms on 24 x 6 tiles of 16 px; boxes inside, across many
    // columns, off the grid, thin and on column lines
    std::mt19937 rng(7);
    // "102" appears twice, so solid tiles are drawn twice as often as each other shape.
    const char* texts[] = {"102", "162", "302", "435", "102"};
    for (int round = 0; round < 20; ++round) {
        std::unique_ptr<kxHitTileGeometry> g(new kxHitTileGeometry());
        g->init(kxPair(24, 6), kxPair(16, 16));
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 24; ++x)
                if (rng() % 3 == 0) g->set_shape_text(kxPair(x, y), texts[rng() % 5]);
        kxtest::capture_stdout([&] { g->finish(); });
        for (int k = 0; k < 200; ++k) {
            // Lefts range from -32 to 415 around a 384-pixel-wide grid, and tops from -8 to 103
            // around its 96-pixel height, so boxes fall partly or wholly off it. Widths run up to
            // 199 in about a quarter of boxes and up to 39 otherwise, with heights of 1 to 40.
            const int left = static_cast<int>(rng() % 448) - 32;
            const int width = static_cast<int>(rng() % 4 == 0 ? rng() % 200 : rng() % 40);
            const int top = static_cast<int>(rng() % 112) - 8;
            const kxFixedBox box(pt(left, top), pt(left + width, top + 1 + static_cast<int>(rng() % 40)));
            ASSERT_EQ(visited(*g, box), overlapping(*g, box)) << "round " << round << " box " << k;
        }
        const kxFixedBox line(pt(32, 0), pt(32, 96));  // a box of no width on a column line
        ASSERT_EQ(visited(*g, line), overlapping(*g, line));
    }

    // a stop after three visits; an edge added after finish is found far from the tiles
    std::unique_ptr<kxHitTileGeometry> g(new kxHitTileGeometry());
    g->init(kxPair(8, 2), kxPair(16, 16));
    // A row of eight solid tiles whose merged edges lie inside the box below, so the visit has
    // more than three edges it could hand over.
    for (int x = 0; x < 8; ++x) g->set_shape_text(kxPair(x, 1), "102");
    kxtest::capture_stdout([&] { g->finish(); });
    int visits = 0;
    g->visit_edges_near(kxFixedBox(pt(0, 0), pt(128, 32)), [&](kxHitEdge&) { return ++visits < 3; });
    EXPECT_EQ(visits, 3);
    // An edge added after finish goes into the same edge storage, since its index is taken from
    // edge 0. The visitor still finds it at x 500 to 600, far beyond the 128-pixel-wide tiles.
    kxHitEdge* free_edge = g->add_free_edge(pt(500, 10), pt(600, 10));
    ASSERT_NE(free_edge, nullptr);
    const kxFixedBox far(pt(520, 0), pt(540, 20));
    EXPECT_EQ(visited(*g, far), std::vector<int>{static_cast<int>(free_edge - &g->get_edge(0))});
}
