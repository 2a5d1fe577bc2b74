/*
 * Builds a tile room's collision data. init allocates the shape grid and an edge list of four
 * edges per cell, and the set_shape calls fill the grid. finish then turns each cell into edges,
 * ladders and cables, merges ladders and cables, cancels reverse pairs, merges joined edges until
 * a pass changes nothing, links floors and ceilings, and indexes the edges by tile column for
 * visit_edges_near. The edge passes look up end points in hash indexes, yet give the result of
 * testing every pair in index order.
 */
#include "minigames/physics/kxHitTileGeometry.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "foundation/kxColor.h"
#include "foundation/kxDataReport.h"
#include "render/kxSimpleBatcher.h"

namespace {

// x fills the high 32 bits and y the low ones, so two points share a key only when both raw
// coordinates are equal.
uint64_t point_key(const kxFixedVector2& p) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(p.x.value)) << 32) | static_cast<uint32_t>(p.y.value);
}

// Edge indices by one end point, in a hash table whose chains list the edges in index order:
// the passes below ask "which edges start (or end) here" instead of testing every pair, and
// visit the answers in index order, as the pair loops would.
class kxEdgeEndIndex {
public:
    // The table is a power of two from 16 with at least twice as many slots as edges: for 20
    // edges, size goes 16, 32, 64 (since 32 < 40), so bits is 6 and shift 58.
    void build(const kxDataVector<kxHitEdge>& edges, bool by_start) {
        const int n = edges.get_count();
        size_t size = 16;
        int bits = 4;
        while (size < static_cast<size_t>(n) * 2) {
            size *= 2;
            ++bits;
        }
        mask = size - 1;
        shift = 64 - bits;
        keys.assign(size, 0);
        heads.assign(size, -1);
        chain.assign(static_cast<size_t>(n), -1);
        // inserted from the last edge so that every chain runs in index order
        for (int i = n - 1; i >= 0; --i) {
            // Degenerate edges keep chain -1 and are never listed under any point.
            if (edges[i].is_degenerate()) continue;
            const uint64_t key = point_key(by_start ? edges[i].a : edges[i].b);
            size_t slot = find_slot(key);
            // find_slot stops only at a free slot or the matching key, so an occupied slot already
            // holds this key.
            if (heads[slot] < 0) keys[slot] = key;
            // Prepending while walking downwards leaves the lowest index at the head.
            chain[static_cast<size_t>(i)] = heads[slot];
            heads[slot] = i;
        }
    }
    // The first edge of that end point, -1 when none.
    int first(uint64_t key) const { return heads[find_slot(key)]; }
    // The next edge of the same end point, -1 after the last.
    int next(int i) const { return chain[static_cast<size_t>(i)]; }

private:
    // Linear probing: at most half the slots are used, so a free slot (head -1) is always reached
    // when the key is absent.
    size_t find_slot(uint64_t key) const {
        // the product's top bits depend on every bit of both coordinates
        size_t slot = static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> shift);
        while (heads[slot] >= 0 && keys[slot] != key) slot = (slot + 1) & mask;
        return slot;
    }

    std::vector<uint64_t> keys;
    std::vector<int> heads;
    std::vector<int> chain;
    size_t mask = 0;
    int shift = 60;
};

}  // namespace

// shapes is null before init and after clear, which delete[] accepts.
kxHitTileGeometry::~kxHitTileGeometry() { delete[] shapes; }

bool kxHitTileGeometry::init(const kxPair& grid, const kxPair& tile) {
    // Releases any earlier grid and edges, so init may be called again.
    clear();
    tile_w = tile.x;
    tile_h = tile.y;
    tile_size = kxFixedVector2(tile.x, tile.y);
    // The products are taken in 64 bits so that they cannot overflow before they are checked.
    const int64_t cells = static_cast<int64_t>(grid.x) * grid.y;
    const int64_t room_w = static_cast<int64_t>(grid.x) * tile.x;
    const int64_t room_h = static_cast<int64_t>(grid.y) * tile.y;
    if (grid.x < 1 || grid.y < 1 || tile.x < 1 || tile.y < 1 || cells > MAX_CELLS || room_w > 2147483 ||
        room_h > 2147483) {
        kxDataReport::print("ERROR kxHitTileGeometry init: bad size, %d x %d tiles of %d x %d pixels\n", grid.x, grid.y,
                            tile.x, tile.y);
        // width and height stay 0 from clear, so is_inside rejects every cell and finish builds
        // nothing.
        tile_w = tile_h = 0;
        tile_size.set_zero();
        return false;
    }
    width = grid.x;
    height = grid.y;
    shapes = new kxHitTileShape[static_cast<size_t>(cells)]();
    // Ladder edges and add_free_edge share this capacity; once it is full, further edges are
    // dropped.
    edges.create(static_cast<int>(cells * 4));
    return true;
}

void kxHitTileGeometry::clear() {
    edges.destroy();
    column_first.destroy();
    column_edges.destroy();
    columns_ready = false;
    delete[] shapes;
    shapes = nullptr;
    width = height = 0;
    ladder_count = 0;
    cable_count = 0;
}

bool kxHitTileGeometry::check_cell(const kxPair& cell) const {
    if (is_inside(cell)) return true;
    kxDataReport::print("ERROR kxHitTileGeometry: cell (%d, %d) is off the %d x %d grid\n", cell.x, cell.y, width,
                        height);
    return false;
}

bool kxHitTileGeometry::set_shape(const kxPair& cell, const kxHitTileShape& shape) {
    if (!check_cell(cell)) return false;
    shapes[cell.y * width + cell.x] = shape;
    return true;
}

bool kxHitTileGeometry::set_shape_text(const kxPair& cell, const char* text) {
    if (!check_cell(cell)) return false;
    kxHitTileShape shape;
    const bool ok = shape.read_text(text);
    // The shape is written whether or not the text read; the result says which.
    shapes[cell.y * width + cell.x] = shape;
    return ok;
}

bool kxHitTileGeometry::clear_shape(const kxPair& cell) { return set_shape(cell, kxHitTileShape::none()); }

kxHitTileShape kxHitTileGeometry::get_shape(const kxPair& cell) const {
    if (!is_inside(cell)) return kxHitTileShape::outside();
    return shapes[cell.y * width + cell.x];
}

kxFixedBox kxHitTileGeometry::get_tile_box(int column, int row) const {
    const kxFixedVector2 top_left(column * tile_w, row * tile_h);
    return kxFixedBox(top_left, top_left + tile_size);
}

// Nothing is added once the list is full.
void kxHitTileGeometry::add_edge(const kxFixedVector2& from, const kxFixedVector2& to, bool passable) {
    if (kxHitEdge* e = add_free_edge(from, to)) e->set_passable(passable);
}

kxHitEdge* kxHitTileGeometry::add_free_edge(const kxFixedVector2& from, const kxFixedVector2& to) {
    if (edges.get_count() >= edges.get_capacity()) return nullptr;
    // Until index_columns runs again, visit_edges_near scans every edge, so the new one is still
    // seen.
    columns_ready = false;  // not in the columns' lists
    kxHitEdge* e = edges.alloc();
    *e = kxHitEdge(from, to);
    return e;
}

void kxHitTileGeometry::add_tile(int column, int row, const kxHitTileShape& shape) {
    if (!shape.is_valid()) return;
    const kxFixedBox box = get_tile_box(column, row);
    const kxFixedVector2 a = box.get_anchor_point(shape.a);
    const kxFixedVector2 b = box.get_anchor_point(shape.b);
    switch (shape.kind) {
    case kxHitTileShape::KIND_PASSABLE:
        add_edge(a, b, true);
        break;
    // The four edges form one closed loop around the solid part below the surface (a to b, down
    // the right, right to left along the bottom, up the left), and a side is left out where the
    // surface already ends on that bottom corner. Neighbouring full tiles draw their shared side
    // in opposite directions, which is what eliminate_reverse_pairs cancels.
    case kxHitTileShape::KIND_TOP: {
        const kxFixedVector2 bottom_left = box.get_anchor_point(6);
        const kxFixedVector2 bottom_right = box.get_anchor_point(8);
        add_edge(a, b, false);
        add_edge(bottom_right, bottom_left, false);
        if (shape.a != 6) add_edge(bottom_left, a, false);
        if (shape.b != 8) add_edge(b, bottom_right, false);
        break;
    }
    // The same loop turned over, around the solid part above the surface: top-left to top-right,
    // down to b, b to a, back up to top-left.
    case kxHitTileShape::KIND_BOTTOM: {
        const kxFixedVector2 top_left = box.get_anchor_point(0);
        const kxFixedVector2 top_right = box.get_anchor_point(2);
        add_edge(b, a, false);
        add_edge(top_left, top_right, false);
        if (shape.a != 0) add_edge(a, top_left, false);
        if (shape.b != 2) add_edge(top_right, b, false);
        break;
    }
    case kxHitTileShape::KIND_CABLE:
        if (cable_count >= MAX_CABLES) break;
        if (a.x == b.x) {
            kxDataReport::print("ERROR kxHitTileGeometry: upright cable in cell (%d, %d) skipped\n", column, row);
            break;
        }
        // a cable runs left to right whichever way the tile draws it
        cables[cable_count++] = a.x.value < b.x.value ? kxHitCable(a, b) : kxHitCable(b, a);
        break;
    case kxHitTileShape::KIND_LADDER:
        if (ladder_count < MAX_LADDERS) ladders[ladder_count++] = kxHitLadder(box);
        break;
    default:
        break;
    }
}

// Everything is rebuilt from the shapes, so edges added earlier by add_free_edge are dropped too.
// Ladders come first so that their top edges take part in the merges of finish_edges.
void kxHitTileGeometry::finish() {
    edges.clear();
    ladder_count = 0;
    cable_count = 0;
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column) add_tile(column, row, shapes[row * width + column]);
    finish_ladders();
    finish_cables();
    finish_edges();
    index_columns();
}

void kxHitTileGeometry::index_columns() {
    columns_ready = false;
    // After a failed init, columns_ready stays false and visits fall back to the whole list.
    if (width < 1 || tile_w < 1) return;
    column_first.create(width + 1);
    column_first.set_count(width + 1);
    for (int c = 0; c <= width; ++c) column_first[c] = 0;
    // count per column, then offsets, then the lists in index order
    const int count = edges.get_count();
    for (int i = 0; i < count; ++i) {
        const int32_t ax = edges[i].a.x.value, bx = edges[i].b.x.value;
        const int last = column_of(ax < bx ? bx : ax);
        // A count goes into c + 1, so that after the prefix sum column_first[c] is where column c
        // starts.
        for (int c = column_of(ax < bx ? ax : bx); c <= last; ++c) ++column_first[c + 1];
    }
    for (int c = 0; c < width; ++c) column_first[c + 1] += column_first[c];
    column_edges.create(column_first[width]);
    column_edges.set_count(column_first[width]);
    for (int i = 0; i < count; ++i) {
        const int32_t ax = edges[i].a.x.value, bx = edges[i].b.x.value;
        const int last = column_of(ax < bx ? bx : ax);
        // The outer loop runs in index order, which keeps each column's list ascending, as the
        // merge in visit_edges_near needs. With counts 2 and 3 for two columns, the offsets go 0,
        // 2, 5, then 2, 5, 5 after the fill, and 0, 2, 5 after the shift.
        for (int c = column_of(ax < bx ? ax : bx); c <= last; ++c) column_edges[column_first[c]++] = i;
    }
    // the fill moved each offset to the next column's start: shift back
    for (int c = width; c > 0; --c) column_first[c] = column_first[c - 1];
    column_first[0] = 0;
    columns_ready = true;
}

void kxHitTileGeometry::finish_ladders() {
    bool merged = true;
    // Passes repeat because a merge can make a ladder reach one the pass has already gone by; the
    // removed ones are packed out after each pass.
    while (merged) {
        merged = false;
        for (int i = 0; i < ladder_count; ++i) {
            if (ladders[i].is_removed()) continue;
            for (int j = i + 1; j < ladder_count; ++j)
                if (!ladders[j].is_removed() && ladders[i].merge(ladders[j])) merged = true;
        }
        int kept = 0;
        for (int i = 0; i < ladder_count; ++i)
            if (!ladders[i].is_removed()) ladders[kept++] = ladders[i];
        ladder_count = kept;
    }
    for (int i = 0; i < ladder_count; ++i) {
        kxHitEdge* e = edges.alloc();
        // When the list is full, the ladder stays without a top edge.
        if (!e) continue;
        *e = kxHitEdge(ladders[i].get_anchor_point(0), ladders[i].get_anchor_point(2));
        e->set_passable(true);
    }
}

void kxHitTileGeometry::finish_cables() {
    bool merged = true;
    while (merged) {
        merged = false;
        for (int i = 0; i < cable_count; ++i) {
            if (cables[i].is_degenerate()) continue;
            for (int j = i + 1; j < cable_count; ++j)
                if (!cables[j].is_degenerate() && cables[i].merge(cables[j])) merged = true;
        }
        int kept = 0;
        for (int i = 0; i < cable_count; ++i)
            if (!cables[i].is_degenerate()) cables[kept++] = cables[i];
        cable_count = kept;
    }
    // Links are cleared and rebuilt because the merges moved the cables in the array.
    for (int i = 0; i < cable_count; ++i) cables[i].previous = cables[i].next = nullptr;
    for (int i = 0; i < cable_count; ++i)
        for (int j = i + 1; j < cable_count; ++j) cables[i].link(cables[j]);
}

void kxHitTileGeometry::finish_edges() {
    printf("finishing edges, in the beginning: %d edges.\n", edges.get_count());
    // Reverse pairs are cancelled before any merging, while the shared sides still match exactly.
    // Linking comes last because it stores pointers into the list, which the deleting passes move.
    eliminate_reverse_pairs(edges);
    remove_degenerate_edges(edges);
    printf("finishing edges, after elimination: %d edges.\n", edges.get_count());
    while (merge_pass(edges)) {
    }
    printf("finishing edges, after merge: %d edges.\n", edges.get_count());
    link_edges(edges);
}

void kxHitTileGeometry::eliminate_reverse_pairs(kxDataVector<kxHitEdge>& edges) {
    kxEdgeEndIndex starts;
    starts.build(edges, true);
    for (int i = 0; i < edges.get_count(); ++i) {
        kxHitEdge& e = edges[i];
        if (e.is_degenerate()) continue;
        // the reverse starts where this one ends; only edges that never changed are listed
        for (int j = starts.first(point_key(e.b)); j >= 0; j = starts.next(j)) {
            if (j <= i || edges[j].is_degenerate() || !e.is_reverse_of(edges[j])) continue;
            e.collapse();
            edges[j].collapse();
            break;
        }
    }
}

bool kxHitTileGeometry::merge_pass(kxDataVector<kxHitEdge>& edges) {
    // Within a pass only the edge in hand grows: every later edge keeps its points or
    // collapses, so both indexes stay true while the pass runs.
    kxEdgeEndIndex starts, ends;
    starts.build(edges, true);
    ends.build(edges, false);
    bool merged_any = false;
    std::vector<int> candidates;
    for (int i = 0; i < edges.get_count(); ++i) {
        kxHitEdge& e = edges[i];
        if (e.is_degenerate()) continue;
        int cursor = i + 1;
        for (;;) {
            candidates.clear();
            // The candidates are later edges that start where e ends or end where e starts, sorted
            // so that the lowest index is tried first.
            for (int j = starts.first(point_key(e.b)); j >= 0; j = starts.next(j))
                if (j >= cursor) candidates.push_back(j);
            for (int j = ends.first(point_key(e.a)); j >= 0; j = ends.next(j))
                if (j >= cursor) candidates.push_back(j);
            std::sort(candidates.begin(), candidates.end());
            int taken = -1;
            for (int j : candidates) {
                if (edges[j].is_degenerate()) continue;
                if (e.merge(edges[j])) {
                    taken = j;
                    break;
                }
            }
            if (taken < 0) break;
            merged_any = true;
            // e's end points changed, so the next lookup uses them, and only edges after the taken
            // one are tried, as a pair loop would go on. With edges 0 (0 to 16), 1 (16 to 32) and
            // 2 (32 to 48), and merge joining them, edge 0 takes 1, then looks up 32 and takes 2,
            // all in one pass.
            cursor = taken + 1;
        }
    }
    remove_degenerate_edges(edges);
    return merged_any;
}

void kxHitTileGeometry::link_edges(kxDataVector<kxHitEdge>& edges) {
    // Linking every pair in order leaves, at each end, the last edge written there: the highest
    // later edge that joins, else the highest earlier one.
    kxEdgeEndIndex starts, ends;
    starts.build(edges, true);
    ends.build(edges, false);
    const int n = edges.get_count();
    for (int i = 0; i < n; ++i) {
        kxHitEdge& e = edges[i];
        e.previous = e.next = nullptr;
        const bool floor = e.is_floor();
        // Only floors and ceilings are linked, each only to edges of its own kind; the pointers
        // hold until the list changes.
        if (!floor && !e.is_ceiling()) continue;
        int best_later = -1, best_earlier = -1;
        for (int k = ends.first(point_key(e.a)); k >= 0; k = ends.next(k)) {
            if (k == i || (floor ? !edges[k].is_floor() : !edges[k].is_ceiling())) continue;
            if (k > i) best_later = std::max(best_later, k);
            else best_earlier = std::max(best_earlier, k);
        }
        const int previous = best_later >= 0 ? best_later : best_earlier;
        if (previous >= 0) e.previous = &edges[previous];
        best_later = best_earlier = -1;
        for (int k = starts.first(point_key(e.b)); k >= 0; k = starts.next(k)) {
            if (k == i || (floor ? !edges[k].is_floor() : !edges[k].is_ceiling())) continue;
            if (k > i) best_later = std::max(best_later, k);
            else best_earlier = std::max(best_earlier, k);
        }
        const int next = best_later >= 0 ? best_later : best_earlier;
        if (next >= 0) e.next = &edges[next];
    }
}

void kxHitTileGeometry::remove_degenerate_edges(kxDataVector<kxHitEdge>& edges) {
    int kept = 0;
    for (int i = 0; i < edges.get_count(); ++i) {
        if (edges[i].is_degenerate()) continue;
        // The compaction is stable, so the index order every pass relies on survives.
        if (kept != i) edges[kept] = edges[i];
        ++kept;
    }
    edges.set_count(kept);
}

kxHitEdge* kxHitTileGeometry::find_passable_top(const kxHitLadder& ladder) {
    const kxFixedVector2 p = ladder.get_anchor_point(1);
    for (int i = 0; i < edges.get_count(); ++i) {
        kxHitEdge& e = edges[i];
        if (!e.is_passable()) continue;
        // The test is strict, so a ladder whose top centre falls exactly on an edge's end point
        // matches nothing, and the y is compared exactly.
        if (!(e.get_low_x().value < p.x.value && p.x.value < e.get_high_x().value)) continue;
        if (e.y_at_x(p.x, 0) == p.y) return &e;
    }
    return nullptr;
}

void kxHitTileGeometry::draw_debug(const kxFixedBox& view, kxSimpleBatcher& batcher) const {
    // The tick is a quarter of a tile in whole pixels, so a 14-pixel tile gives 3.
    const float tick = static_cast<float>(tile_w / 4);
    for (int i = 0; i < edges.get_count(); ++i)
        if (edges[i].overlaps(view)) edges[i].draw_debug(batcher, tick);
    for (int i = 0; i < ladder_count; ++i)
        if (ladders[i].overlaps(view)) ladders[i].draw_debug(batcher);
    // Cables are given the view themselves rather than being culled here.
    for (int i = 0; i < cable_count; ++i) cables[i].draw_debug(view, batcher);
}
