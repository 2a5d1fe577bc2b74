// Building a room's edges (kxHitTileGeometry::finish) against a plain build with hash maps for
// reverse pairs and joins, and line-of-sight rays (kxHitRay::cast) against a plain loop over
// every edge without the box test.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "foundation/kxFixedLine.h"
#include "minigames/physics/kxHitRay.h"
#include "minigames/physics/kxHitTileGeometry.h"

namespace {

// Tile size in pixels on both axes. Cell coordinates are scaled by it, so cell (2,3) spans pixels
// 32..48 across and 48..64 down.
const int kTile = 16;

// A room of about 30 % solid cells: blocks, slopes both ways, one-way platforms and ladders.
// A ladder is a run of two or three cells with empty cells around it.
std::vector<kxHitTileShape> make_room(int w, int h, unsigned seed) {
    // Fixed seed: BM_Finish and BM_PlainBuild both pass 7 and so get the same room, which lets
    // BM_Finish compare the two edge lists.
    std::mt19937 rng(seed);
    std::vector<kxHitTileShape> cells(static_cast<size_t>(w * h));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // One draw in 0..99 decides each cell: 0-21 top(0,2), which tile_edges turns into a
            // whole square, 22-24 and 25-27 the two slopes, 28-29 bottom shapes, 30-32 one-way
            // platforms, and the rest stay empty, 33 in 100 in all.
            const unsigned r = rng() % 100;
            kxHitTileShape& s = cells[static_cast<size_t>(y * w + x)];
            if (r < 22) s = kxHitTileShape::top(0, 2);
            else if (r < 25) s = kxHitTileShape::top(6, 2);
            else if (r < 28) s = kxHitTileShape::top(0, 8);
            else if (r < 30) s = kxHitTileShape::bottom(0, 2);
            else if (r < 33) s = kxHitTileShape::passable(0, 2);
        }
    }
    // One ladder per 200 cells, rounded down, so 64x32 gives 10 ladders and 400x100 gives 200.
    // Ladders come after the random fill and overwrite whatever lies in their frame.
    for (int i = 0; i < w * h / 200; ++i) {
        const int x = 1 + static_cast<int>(rng() % static_cast<unsigned>(w - 2));
        // With x in 1..w-2 and y in 1..h-4, the cleared frame (columns x-1..x+1, rows y-1..y+n
        // with n at most 3) stays on the grid. This needs w of at least 3 and h of at least 5.
        const int y = 1 + static_cast<int>(rng() % static_cast<unsigned>(h - 4));
        const int n = 2 + static_cast<int>(rng() % 2);
        for (int yy = y - 1; yy <= y + n; ++yy)
            for (int xx = x - 1; xx <= x + 1; ++xx) cells[static_cast<size_t>(yy * w + xx)] = kxHitTileShape::none();
        // The ladder fills rows y..y+n-1 of column x and keeps a cleared row above and below it. A
        // later ladder may clear or touch an earlier one.
        for (int yy = y; yy < y + n; ++yy) cells[static_cast<size_t>(yy * w + x)] = kxHitTileShape::ladder();
    }
    return cells;
}

// Loads the cells row by row into a fresh grid; calling finish is left to the caller.
void fill(kxHitTileGeometry& g, const std::vector<kxHitTileShape>& cells, int w, int h) {
    g.init(kxPair(w, h), kxPair(kTile, kTile));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) g.set_shape(kxPair(x, y), cells[static_cast<size_t>(y * w + x)]);
}

// ---- the plain build ----
struct PlainEdge {
    // Endpoints in whole pixels. A solid edge from a to b is cancelled by one from b to a.
    int ax, ay, bx, by;
    bool passable;
    // Full lexicographic order, so sorting both edge lists puts equal edges at equal places for
    // the equality test in BM_Finish.
    bool operator<(const PlainEdge& o) const {
        return std::tie(ax, ay, bx, by, passable) < std::tie(o.ax, o.ay, o.bx, o.by, o.passable);
    }
    bool operator==(const PlainEdge& o) const {
        return ax == o.ax && ay == o.ay && bx == o.bx && by == o.by && passable == o.passable;
    }
};

// Packs x into the high 32 bits and y into the low 32, going through uint32_t so that negative
// coordinates still give distinct keys; (1,2) becomes 0x100000002.
uint64_t key(int x, int y) { return (static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32) | static_cast<uint32_t>(y); }

// The tile's edges in whole pixels, as the builder makes them.
void tile_edges(int cx, int cy, const kxHitTileShape& s, std::vector<PlainEdge>& out) {
    const int l = cx * kTile, t = cy * kTile, r = l + kTile, b = t + kTile;
    // Anchors 0..8 index a 3x3 grid of points: a%3 picks the left, middle or right column and a/3
    // the top, middle or bottom row. Anchor 5 on cell (0,0) is (16,8).
    auto anchor = [&](int a, int& x, int& y) {
        x = a % 3 == 0 ? l : (a % 3 == 1 ? (l + r) / 2 : r);
        y = a / 3 == 0 ? t : (a / 3 == 1 ? (t + b) / 2 : b);
    };
    int ax, ay, bx, by;
    anchor(s.a, ax, ay);
    anchor(s.b, bx, by);
    if (s.kind == kxHitTileShape::KIND_PASSABLE) out.push_back({ax, ay, bx, by, true});
    // A top shape is its a-to-b edge plus the bottom side and the sides down to it. The left side
    // is skipped when a is anchor 6, the bottom-left corner, and the right side when b is anchor
    // 8, because either would have no length.
    if (s.kind == kxHitTileShape::KIND_TOP) {
        out.push_back({ax, ay, bx, by, false});
        out.push_back({r, b, l, b, false});
        if (s.a != 6) out.push_back({l, b, ax, ay, false});
        if (s.b != 8) out.push_back({bx, by, r, b, false});
    }
    // A bottom shape mirrors this: the reversed a-to-b edge, the top side, and the sides up to the
    // top corners 0 and 2.
    if (s.kind == kxHitTileShape::KIND_BOTTOM) {
        out.push_back({bx, by, ax, ay, false});
        out.push_back({l, t, r, t, false});
        if (s.a != 0) out.push_back({ax, ay, l, t, false});
        if (s.b != 2) out.push_back({r, t, bx, by, false});
    }
}

// Facing and passable flag and slope, as one class: only edges of one class join.
std::tuple<int, bool, int, int> edge_class(const PlainEdge& e) {
    // Facing is 0 rightwards, 1 leftwards, 2 straight down and 3 straight up. Dividing by the gcd
    // reduces the slope, so (32,-16) and (16,-8) both become (2,-1) and may join.
    int dx = e.bx - e.ax, dy = e.by - e.ay;
    const int facing = dx > 0 ? 0 : dx < 0 ? 1 : dy > 0 ? 2 : 3;
    const int g = std::gcd(std::abs(dx), std::abs(dy));
    return {facing, e.passable, dx / g, dy / g};
}

std::vector<PlainEdge> plain_build(const std::vector<kxHitTileShape>& cells, int w, int h) {
    std::vector<PlainEdge> raw;
    // tile_edges adds at most four edges per tile, so only the ladder tops can grow the vector
    // past this reserve.
    raw.reserve(cells.size() * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) tile_edges(x, y, cells[static_cast<size_t>(y * w + x)], raw);
    // ladders stand in columns of their own: the top of each run gets its one-way edge; as in
    // the builder, ladder cells after the 256th in reading order are dropped
    std::vector<char> ladder(cells.size(), 0);
    int ladder_cells = 0;
    for (size_t i = 0; i < cells.size(); ++i)
        if (cells[i].is_ladder() && ladder_cells < kxHitTileGeometry::MAX_LADDERS) ladder[i] = 1, ++ladder_cells;
    // Only the first cell of a vertical run of kept ladder cells, one with no kept ladder cell
    // above it, adds a one-way edge across its top, left to right.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (ladder[static_cast<size_t>(y * w + x)] && (y == 0 || !ladder[static_cast<size_t>((y - 1) * w + x)]))
                raw.push_back({x * kTile, y * kTile, (x + 1) * kTile, y * kTile, true});
    // reverse pairs cancel
    std::unordered_set<uint64_t> solid;
    // Maps a solid edge's end pair to its index. A later edge with the same key overwrites the
    // earlier one.
    std::unordered_map<uint64_t, int> by_ends;
    by_ends.reserve(raw.size() * 2);
    // Mixes both end keys into one key. Unrelated pairs may share it, which the endpoint test
    // below rules out.
    auto pair_key = [](const PlainEdge& e) { return key(e.ax, e.ay) * 1000003u ^ key(e.bx, e.by); };
    for (size_t i = 0; i < raw.size(); ++i)
        if (!raw[i].passable) by_ends[pair_key(raw[i])] = static_cast<int>(i);
    std::vector<char> gone(raw.size(), 0);
    for (size_t i = 0; i < raw.size(); ++i) {
        const PlainEdge& e = raw[i];
        if (e.passable || gone[i]) continue;
        // Looks up the reversed edge. Skipping partners already gone means each cancellation
        // removes one edge and its one reverse.
        auto it = by_ends.find(pair_key({e.bx, e.by, e.ax, e.ay, false}));
        if (it == by_ends.end() || gone[static_cast<size_t>(it->second)]) continue;
        const PlainEdge& f = raw[static_cast<size_t>(it->second)];
        // The key may collide, so the stored edge must really be e reversed before both are marked
        // gone. Two squares side by side give (16,0)-(16,16) and (16,16)-(16,0) on their shared
        // side, and both drop.
        if (f.ax != e.bx || f.ay != e.by || f.bx != e.ax || f.by != e.ay) continue;
        gone[i] = gone[static_cast<size_t>(it->second)] = 1;
    }
    // joins: follow each chain of one class from its first edge
    std::vector<int> alive;
    std::unordered_map<uint64_t, std::vector<int>> starts;
    starts.reserve(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
        // Zero-length edges are dropped here, which also keeps edge_class from dividing by a zero
        // gcd.
        if (gone[i] || (raw[i].ax == raw[i].bx && raw[i].ay == raw[i].by)) continue;
        alive.push_back(static_cast<int>(i));
        // Indexes live edges by start point, so a chain can find what begins where an edge ends.
        // Indices go in rising order.
        starts[key(raw[i].ax, raw[i].ay)].push_back(static_cast<int>(i));
    }
    // Returns the first live edge of the same class that starts at i's end, or -1. With several
    // candidates, the earliest in raw order wins.
    auto follower = [&](int i) {
        auto it = starts.find(key(raw[static_cast<size_t>(i)].bx, raw[static_cast<size_t>(i)].by));
        if (it == starts.end()) return -1;
        for (int j : it->second)
            if (edge_class(raw[static_cast<size_t>(j)]) == edge_class(raw[static_cast<size_t>(i)])) return j;
        return -1;
    };
    // Marks every edge that some other edge leads into. Only unmarked edges start a merged chain,
    // so no chain is emitted twice.
    std::vector<char> has_leader(raw.size(), 0);
    for (int i : alive) {
        const int j = follower(i);
        if (j >= 0) has_leader[static_cast<size_t>(j)] = 1;
    }
    std::vector<PlainEdge> out;
    for (int i : alive) {
        if (has_leader[static_cast<size_t>(i)]) continue;
        PlainEdge e = raw[static_cast<size_t>(i)];
        // Walks the chain, keeping its start and moving its end. Three block tops in a row,
        // (0,0)-(16,0), (16,0)-(32,0) and (32,0)-(48,0), merge into (0,0)-(48,0).
        for (int j = follower(i); j >= 0; j = follower(j)) {
            e.bx = raw[static_cast<size_t>(j)].bx;
            e.by = raw[static_cast<size_t>(j)].by;
        }
        out.push_back(e);
    }
    return out;
}

// Reads the builder's edges back in whole pixels from their fixed-point ends, so they compare with
// the plain build's.
std::vector<PlainEdge> edges_of(const kxHitTileGeometry& g) {
    std::vector<PlainEdge> out;
    for (int i = 0; i < g.get_edge_count(); ++i) {
        const kxHitEdge& e = g.get_edge(i);
        out.push_back({e.a.x.get_int(), e.a.y.get_int(), e.b.x.get_int(), e.b.y.get_int(), e.is_passable()});
    }
    return out;
}

// Room sizes in cells, chosen by the benchmark argument 0..2 that DenseRange supplies.
const int kSizes[3][2] = {{64, 32}, {200, 50}, {400, 100}};

void BM_Finish(benchmark::State& state) {
    const int w = kSizes[state.range(0)][0], h = kSizes[state.range(0)][1];
    const std::vector<kxHitTileShape> cells = make_room(w, h, 7);
    std::unique_ptr<kxHitTileGeometry> g(new kxHitTileGeometry());
    fill(*g, cells, w, h);
    // the builder prints three lines a room: keep them out of the figures
    FILE* saved = stdout;
    stdout = fopen("/dev/null", "w");
    for (auto _ : state) {
        g->finish();
        benchmark::DoNotOptimize(g->get_edge_count());
    }
    fclose(stdout);
    stdout = saved;
    // The comparison runs after the timed loop on the last finish's result, so its cost stays out
    // of the figures.
    std::vector<PlainEdge> mine = edges_of(*g), plain = plain_build(cells, w, h);
    std::sort(mine.begin(), mine.end());
    std::sort(plain.begin(), plain.end());
    if (mine != plain) state.SkipWithError("the plain build gives other edges");
    state.counters["edges"] = static_cast<double>(g->get_edge_count());
    state.SetLabel(std::to_string(w) + "x" + std::to_string(h));
}

void BM_PlainBuild(benchmark::State& state) {
    const int w = kSizes[state.range(0)][0], h = kSizes[state.range(0)][1];
    const std::vector<kxHitTileShape> cells = make_room(w, h, 7);
    size_t n = 0;
    for (auto _ : state) {
        std::vector<PlainEdge> out = plain_build(cells, w, h);
        n = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["edges"] = static_cast<double>(n);
    state.SetLabel(std::to_string(w) + "x" + std::to_string(h));
}

BENCHMARK(BM_Finish)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainBuild)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// ---- rays ----
// Solid tiles alone on a lattice, four edges each, so the count is exact.
struct RayRoom {
    std::unique_ptr<kxHitTileGeometry> g{new kxHitTileGeometry()};
    std::vector<kxHitRay> rays;
    int side = 0;
};

RayRoom make_ray_room(int edge_count) {
    RayRoom room;
    // Tiles sit on the even cells of a grid twice the lattice's side, so no two touch and no edges
    // cancel or join. For 2000 edges that means 500 tiles, a lattice of 23, a 46-cell side and
    // 2000 edges.
    const int tiles = edge_count / 4;
    const int lattice = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(tiles))));
    room.side = lattice * 2;
    room.g->init(kxPair(room.side, room.side), kxPair(kTile, kTile));
    // Fixed seed 3, so BM_RayCast and BM_RayPlain cast the same 10,000 rays.
    std::mt19937 rng(3);
    for (int i = 0; i < tiles; ++i)
        room.g->set_shape(kxPair((i % lattice) * 2, (i / lattice) * 2), kxHitTileShape::top(0, 2));
    FILE* saved = stdout;
    stdout = fopen("/dev/null", "w");
    room.g->finish();
    fclose(stdout);
    stdout = saved;
    const int extent = room.side * kTile;
    for (int i = 0; i < 10000; ++i) {
        // Starts are raw fixed values in 0..extent*1000-1. Angles run over 0..6.282 radians, close
        // to a full turn, and lengths over 0..319.999, scaled by the same 1000 for the end offset.
        const int x = static_cast<int>(rng() % static_cast<unsigned>(extent * 1000));
        const int y = static_cast<int>(rng() % static_cast<unsigned>(extent * 1000));
        const float angle = static_cast<float>(rng() % 6283) / 1000.0f;
        const float length = static_cast<float>(rng() % 320000) / 1000.0f;
        const kxFixedVector2 a(kxFixed::from_raw(x), kxFixed::from_raw(y));
        const kxFixedVector2 b(kxFixed::from_raw(x + static_cast<int>(std::cos(angle) * length * 1000.0f)),
                               kxFixed::from_raw(y + static_cast<int>(std::sin(angle) * length * 1000.0f)));
        room.rays.emplace_back(a, b);
    }
    return room;
}

const int kEdgeCounts[3] = {500, 2000, 5000};

void BM_RayCast(benchmark::State& state) {
    RayRoom room = make_ray_room(kEdgeCounts[state.range(0)]);
    int hits = 0;
    for (auto _ : state) {
        hits = 0;
        for (kxHitRay& r : room.rays) hits += r.cast(*room.g) ? 1 : 0;
        benchmark::DoNotOptimize(hits);
    }
    state.counters["edges"] = static_cast<double>(room.g->get_edge_count());
    state.counters["hits"] = hits;
}

void BM_RayPlain(benchmark::State& state) {
    RayRoom room = make_ray_room(kEdgeCounts[state.range(0)]);
    std::vector<kxFixedLine> lines;
    // Copies each finished edge into a line once, before timing, so the loop measures only the
    // intersection tests.
    for (int i = 0; i < room.g->get_edge_count(); ++i) lines.emplace_back(room.g->get_edge(i).a, room.g->get_edge(i).b);
    int hits = 0;
    for (auto _ : state) {
        hits = 0;
        for (const kxHitRay& r : room.rays) {
            const kxFixedLine ray(r.start, r.end);
            bool hit = false;
            // nearest is read only once hit is set, which the !hit test guards. Only the hit count
            // is reported.
            kxFixed nearest;
            for (const kxFixedLine& l : lines) {
                kxFixedVector2 p;
                if (!ray.get_intersection(l, p)) continue;
                const kxFixed d = r.start.get_distance_trig(p);
                if (!hit || d < nearest) nearest = d;
                hit = true;
            }
            hits += hit ? 1 : 0;
        }
        benchmark::DoNotOptimize(hits);
    }
    state.counters["edges"] = static_cast<double>(lines.size());
    state.counters["hits"] = hits;
}

BENCHMARK(BM_RayCast)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RayPlain)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
