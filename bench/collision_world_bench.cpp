// The block container's column-indexed queries in a generated 64 x 63 tile room of 4 levels
// (16,128 cubes) against a brute-force scan of every used block written here; placing blocks
// into a full column by insertion at their place against a sort after every append; and the
// free points of sloped walls by direct arithmetic against one-raw-unit stepping. Every pair is
// checked for equal results before timing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "collision/kxCollisionBlockContainer.h"
#include "foundation/kxSortPredicates.h"
#include "support/kxReferenceWallStepping.h"

namespace {

// Tile edge in units. It sets cube sizes, the query spread and the shadow area margin.
constexpr int k_tile = 48;
constexpr int k_queries = 256;

// A single room shared by the checks and both query benchmarks.
struct Room {
    kxCollisionBlockBases bases;
    std::unique_ptr<kxCollisionBlockContainer> c{new kxCollisionBlockContainer};
    std::vector<kxFixedCube> queries;  // each within one cell in x-y, so no two columns tie
    Room() {
        bases.create_bases(k_tile);
        c->set_shapes(&bases);
        c->set_tile_size(k_tile);
        // Four levels, z = 0 down to -3, of 64 x 63 cubes, give 16,128 blocks.
        for (int z = 0; z > -4; --z)
            for (int y = 0; y < 63; ++y)
                for (int x = 0; x < 64; ++x) c->add_block(kxIntVector3(x, y, z), BLOCK_SHAPE_CUBE);
        std::mt19937 rng(5);
        // The query x starts at cell * 48 + inner and is 24 wide. With inner at most 20 it ends by
        // cell * 48 + 44, still inside the cell: cell 10, inner 20 spans 500 to 524, under 528.
        // Each query is 60 deep, with its top between -300 and 40.
        std::uniform_int_distribution<int> cell(0, 62), inner(2, 20), top(-300, 40);
        for (int i = 0; i < k_queries; ++i) {
            const int x = cell(rng) * k_tile + inner(rng), y = cell(rng) * k_tile + inner(rng), z = top(rng);
            queries.push_back(kxFixedCube(kxFixedVector3(x, y, z), kxFixedVector3(x + 24, y + 24, z + 60)));
        }
    }
};

Room& room() {
    static Room r;
    return r;
}

// Copying and sorting the pointers makes two lists compare by content whatever order the query
// filled them in.
template <class List>
std::vector<const kxCollisionBlock*> sorted(const List& l) {
    std::vector<const kxCollisionBlock*> v(l.begin(), l.end());
    std::sort(v.begin(), v.end());
    return v;
}

// ---- brute force references ----

void brute_move(const kxCollisionBlockContainer& c, const kxFixedCube& q, kxCollisionBlockContainer::BlockList& out) {
    // Tests every pooled block's bounds with no column index; this is the reference for
    // collect_for_move's block list. The const_cast is there because the list stores non-const
    // pointers.
    for (const kxCollisionBlock& b : c.get_block_pool())
        if (b.get_bounds().collides(q)) out.add(const_cast<kxCollisionBlock*>(&b));
}

void brute_shadow(const kxCollisionBlockContainer& c, const kxFixedCube& q, const kxFixedBox& area,
                  kxCollisionBlockContainer::ShadowBlockList& out) {
    // The same bounds test, plus the two filters the shadow query applies: not partly covered, and
    // a projected box meeting the area.
    for (const kxCollisionBlock& b : c.get_block_pool()) {
        const kxFixedCube bounds = b.get_bounds();
        if (bounds.collides(q) && !b.is_partly_covered() && bounds.get_projected_box().collides(area))
            out.add(const_cast<kxCollisionBlock*>(&b));
    }
}

const kxCollisionBlock* brute_floor(const kxCollisionBlockContainer& c, const kxFixedCube& q) {
    kxFixedCube search = q;
    // Stretches the search along z by 100 query depths, 6,000 units for a 60-deep query, so floors
    // far from the query are still seen.
    search.bottom_right.z += q.get_depth() * kxFixed::from_int(100);
    // A tenth of a tile, 4.8 units for 48, by the helper's name.
    const kxFixed tolerance = kxFixed::from_int(k_tile).get_mul_div_int(1, 10);
    const kxCollisionBlock* best = nullptr;
    kxFixed best_d;
    for (const kxCollisionBlock& b : c.get_block_pool()) {
        if (!b.get_bounds().collides(search)) continue;
        kxFixedVector2 p;
        // Blocks whose shape reports no top point under the query's x-y box are skipped.
        if (!b.get_shape()->get_nearest_top_point(b.to_local_box(q.get_box_xy()), p)) continue;
        const kxFixed h = b.get_position().z + b.get_shape()->get_height_at(p);
        // Heights smaller than the query's bottom_right.z by more than the tolerance are rejected.
        if (h < q.bottom_right.z - tolerance) continue;
        kxFixed d = h - q.bottom_right.z;
        // Heights within the tolerance on that side clamp to distance 0. They tie, and the strict
        // comparison below keeps the first in pool order.
        if (d < kxFixed::zero) d = kxFixed::zero;
        if (!best || d < best_d) {
            best = &b;
            best_d = d;
        }
    }
    return best;
}

// The query's projected box grown by 48 units on each side, the area both shadow queries use.
kxFixedBox area_of(const kxFixedCube& q) {
    kxFixedBox a = q.get_projected_box();
    return kxFixedBox(a.top_left - kxFixedVector2(48, 48), a.bottom_right + kxFixedVector2(48, 48));
}

// Runs all three column queries and their brute-force versions on each query, and stops at the
// first mismatch.
bool check_queries() {
    Room& r = room();
    for (const kxFixedCube& q : r.queries) {
        kxCollisionBlockContainer::BlockList a, b;
        kxCollisionBlockContainer::BodyList bodies;
        kxCollisionBlockContainer::IsometricList isos;
        kxCollisionBlockContainer::WallList walls;
        r.c->collect_for_move(nullptr, q, a, bodies, isos, walls);
        brute_move(*r.c, q, b);
        if (sorted(a) != sorted(b)) return false;
        kxCollisionBlockContainer::ShadowBlockList s, t;
        r.c->collect_shadow_blocks(q, area_of(q), s);
        brute_shadow(*r.c, q, area_of(q), t);
        if (sorted(s) != sorted(t)) return false;
        // Compared by pointer, so both sides must choose the very same block, ties included.
        if (r.c->find_floor_block(q) != brute_floor(*r.c, q)) return false;
    }
    return true;
}

void BM_Queries_Columns(benchmark::State& state) {
    Room& r = room();
    // The check runs before timing, so a fast but wrong query is reported as an error, not as a
    // time.
    if (!check_queries()) {
        state.SkipWithError("column queries differ from the brute-force scan");
        return;
    }
    for (auto _ : state) {
        for (const kxFixedCube& q : r.queries) {
            kxCollisionBlockContainer::BlockList a;
            kxCollisionBlockContainer::BodyList bodies;
            kxCollisionBlockContainer::IsometricList isos;
            kxCollisionBlockContainer::WallList walls;
            r.c->collect_for_move(nullptr, q, a, bodies, isos, walls);
            kxCollisionBlockContainer::ShadowBlockList s;
            r.c->collect_shadow_blocks(q, area_of(q), s);
            benchmark::DoNotOptimize(r.c->find_floor_block(q));
            benchmark::DoNotOptimize(a);
            benchmark::DoNotOptimize(s);
        }
    }
    state.counters["blocks"] = r.c->get_block_count();
}
BENCHMARK(BM_Queries_Columns)->Unit(benchmark::kMicrosecond);

void BM_Queries_BruteForce(benchmark::State& state) {
    Room& r = room();
    for (auto _ : state) {
        for (const kxFixedCube& q : r.queries) {
            kxCollisionBlockContainer::BlockList a;
            brute_move(*r.c, q, a);
            kxCollisionBlockContainer::ShadowBlockList s;
            brute_shadow(*r.c, q, area_of(q), s);
            benchmark::DoNotOptimize(brute_floor(*r.c, q));
            benchmark::DoNotOptimize(a);
            benchmark::DoNotOptimize(s);
        }
    }
}
BENCHMARK(BM_Queries_BruteForce)->Unit(benchmark::kMicrosecond);

// ---- placing into a full column ----

struct Column {
    kxCollisionBlockBases bases;
    std::vector<kxCollisionBlock> blocks;
    // MAX_BLOCKS cubes in the column at x = 0. Cell c goes to y = c % 16, z = c / 16 - 8; for
    // example c = 37 gives y = 5, z = -6.
    Column() : blocks(kxCollisionBlockSlice::MAX_BLOCKS) {
        bases.create_bases(k_tile);
        std::vector<int> cells(kxCollisionBlockSlice::MAX_BLOCKS);
        for (int i = 0; i < static_cast<int>(cells.size()); ++i) cells[i] = i;
        // The shuffle, with a fixed seed, makes the insertion order scattered but repeatable.
        std::shuffle(cells.begin(), cells.end(), std::mt19937(9));
        for (size_t i = 0; i < cells.size(); ++i)
            blocks[i].set_placement(bases.get_base(BLOCK_SHAPE_CUBE), kxIntVector3(0, cells[i] % 16, cells[i] / 16 - 8), k_tile);
    }
};

Column& column() {
    static Column c;
    return c;
}

// Clears the slice and inserts the blocks in their shuffled order, so each pass does the full
// filling again.
void fill_by_insertion(kxCollisionBlockSlice& s, std::vector<kxCollisionBlock>& blocks) {
    s.clear();
    for (kxCollisionBlock& b : blocks) s.insert_block(&b);
}

// The reference appends and then sorts the whole prefix after every append: n sorts of arrays 1 to
// n long.
void fill_by_sorting(kxCollisionBlock** array, int& count, std::vector<kxCollisionBlock>& blocks) {
    count = 0;
    for (kxCollisionBlock& b : blocks) {
        array[count++] = &b;
        kx_sort(array, count, kx_sort_drawn_before_ptr<kxCollisionBlock>);
    }
}

void BM_Place_Insertion(benchmark::State& state) {
    Column& c = column();
    kxCollisionBlockSlice s;
    kxCollisionBlock* sorted_array[kxCollisionBlockSlice::MAX_BLOCKS];
    int count = 0;
    fill_by_insertion(s, c.blocks);
    fill_by_sorting(sorted_array, count, c.blocks);
    // The arrays must match in length and element by element; matching sets are not enough.
    if (count != s.get_count() || !std::equal(sorted_array, sorted_array + count, s.get_blocks())) {
        state.SkipWithError("insertion and sorting give different arrays");
        return;
    }
    for (auto _ : state) {
        fill_by_insertion(s, c.blocks);
        benchmark::DoNotOptimize(s.get_blocks());
    }
}
BENCHMARK(BM_Place_Insertion)->Unit(benchmark::kMicrosecond);

void BM_Place_SortAfterAppend(benchmark::State& state) {
    Column& c = column();
    kxCollisionBlock* array[kxCollisionBlockSlice::MAX_BLOCKS];
    int count = 0;
    for (auto _ : state) {
        fill_by_sorting(array, count, c.blocks);
        benchmark::DoNotOptimize(array);
    }
}
BENCHMARK(BM_Place_SortAfterAppend)->Unit(benchmark::kMicrosecond);

// ---- placing rooms with many walls ----

// Pillars one cell wide on a 3-cell pitch, 16 levels high, each outlined by its own walls:
// side 5 gives 400 blocks and 100 walls, side 16 4,096 blocks and 1,024 walls (the pool's
// capacity). Every placement merges its sides into the walls of its pillar; the cost per
// block should not grow with the walls the room already has.
void BM_PlacePillars(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    kxCollisionBlockBases bases;
    bases.create_bases(k_tile);
    std::unique_ptr<kxCollisionBlockContainer> c(new kxCollisionBlockContainer);
    c->set_shapes(&bases);
    int blocks = 0;
    for (auto _ : state) {
        c->set_tile_size(k_tile);
        for (int z = 0; z > -16; --z)
            for (int y = 0; y < side; ++y)
                for (int x = 0; x < side; ++x) c->add_block(kxIntVector3(x * 3, y * 3, z), BLOCK_SHAPE_CUBE);
        // Pool count after placing: side 5 gives 5 x 5 x 16 = 400.
        blocks = c->get_block_pool().get_count();
    }
    state.counters["blocks"] = blocks;
    state.counters["walls"] = c->get_wall_count();
    // Blocks times iterations as an inverted rate gives the time per placed block, which should
    // stay flat from side 5 to side 16.
    state.counters["per_block"] =
        benchmark::Counter(static_cast<double>(blocks) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlacePillars)->Arg(5)->Arg(16)->Unit(benchmark::kMillisecond);

// ---- free points of sloped walls ----

// 10,000 walls 1,000 units long, half along x rising 1..r units over their 1,000, half along y
// running 1..r across; the argument is r. The flatter the wall, the more raw offsets share one
// height and the farther the stepping walks: r = 2 is nearly flat, r = 999 any slope.
struct SlopedWalls {
    std::vector<kxCollisionWall> walls;
    std::vector<kxFixed> heights;
    std::vector<kxFixed> widths;
    // most_rise bounds the random rise r, so it decides how flat the walls can be.
    explicit SlopedWalls(int most_rise) {
        std::mt19937 rng(3);
        std::uniform_int_distribution<int> rise(1, most_rise), offset(-500, 500), frac(0, 999999), sign(0, 1);
        while (walls.size() < 10000) {
            const int x = offset(rng), y = offset(rng), r = rise(rng);
            const bool along_x = walls.size() % 2 == 0;
            // Walls along x run 1,000 in x and r in y; the others run r in x and 1,000 in y.
            const int dx = along_x ? 1000 : r, dy = along_x ? r : 1000;
            kxCollisionWall w;
            // The coin picks which end is at x, so both slope directions occur.
            if (sign(rng)) w.set(kxFixedVector2(x, y), kxFixedVector2(x + dx, y + dy));
            else w.set(kxFixedVector2(x + dx, y), kxFixedVector2(x, y + dy));
            // Walls with get_type below 4 are dropped, and the loop runs on until 10,000 are kept.
            if (w.get_type() < 4) continue;
            walls.push_back(w);
            // Integer y plus a raw fraction below dy * 1000 raw units, so each height spans the
            // wall's rise.
            heights.push_back(kxFixed::from_int(y) + kxFixed::from_raw(frac(rng) % (dy * 1000)));
            widths.push_back(kxFixed::from_int(x) + kxFixed::from_raw(frac(rng) % (dx * 1000)));
        }
    }
};

SlopedWalls& sloped(int most_rise) {
    // Three static sets, built on first use. Arguments up to 2 select the flat set, up to 20 the
    // shallow one, and anything larger the mixed one, so 2, 20 and 999 each get their own.
    static SlopedWalls flat(2), shallow(20), mixed(999);
    return most_rise <= 2 ? flat : (most_rise <= 20 ? shallow : mixed);
}

void BM_FreePoints_Direct(benchmark::State& state) {
    SlopedWalls& s = sloped(static_cast<int>(state.range(0)));
    for (size_t i = 0; i < s.walls.size(); ++i) {
        // Even walls step -1 and odd ones +1, so both directions are exercised.
        const int step = i % 2 ? 1 : -1;
        // Every wall is checked against the stepping reference with the same height, width and
        // step the timed loop uses.
        if (s.walls[i].get_free_x(s.heights[i], step) != kxtest::free_x_stepping(s.walls[i], s.heights[i], step) ||
            s.walls[i].get_free_y(s.widths[i], step) != kxtest::free_y_stepping(s.walls[i], s.widths[i], step)) {
            state.SkipWithError("direct and stepped free points differ");
            return;
        }
    }
    for (auto _ : state) {
        for (size_t i = 0; i < s.walls.size(); ++i) {
            const int step = i % 2 ? 1 : -1;
            benchmark::DoNotOptimize(s.walls[i].get_free_x(s.heights[i], step));
            benchmark::DoNotOptimize(s.walls[i].get_free_y(s.widths[i], step));
        }
    }
}
BENCHMARK(BM_FreePoints_Direct)->Arg(2)->Arg(20)->Arg(999)->Unit(benchmark::kMicrosecond);

void BM_FreePoints_Stepping(benchmark::State& state) {
    SlopedWalls& s = sloped(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        for (size_t i = 0; i < s.walls.size(); ++i) {
            const int step = i % 2 ? 1 : -1;
            // The same walls, heights, widths and steps as the direct benchmark, so only the
            // method differs.
            benchmark::DoNotOptimize(kxtest::free_x_stepping(s.walls[i], s.heights[i], step));
            benchmark::DoNotOptimize(kxtest::free_y_stepping(s.walls[i], s.widths[i], step));
        }
    }
}
BENCHMARK(BM_FreePoints_Stepping)->Arg(2)->Arg(20)->Arg(999)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
