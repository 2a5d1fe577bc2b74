#include "world/kxWorldTileContainer.h"

#include <cstdio>

#include "collision/kxCollisionBlock.h"
#include "collision/kxCollisionBlockContainer.h"
#include "foundation/kxDataReport.h"
#include "foundation/kxFixedCube.h"
#include "foundation/kxGeometry.h"
#include "foundation/kxSortPredicates.h"
#include "foundation/kxStoreSizes.h"

namespace {

int abs_int(int v) { return v < 0 ? -v : v; }

// A front face with a whole block before it lies inside the solid.
bool is_face_inside(const kxCollisionBlock* b) {
    const kxCollisionBlock* f = b->get_neighbour(1);
    return f && !f->is_thin() && f->get_slope_direction() == -1;
}

// The grid z of the top of the stack of blocks that b stands in.
int stack_top(const kxCollisionBlock* b) {
    while (b->get_above()) b = b->get_above();
    return b->get_grid_position().z;
}

// Of a face inside the solid, one whose own stack rises above the one against it is a wall
// that a block was set against, and may still hold what hung there; one with the stack in
// front as high or higher lies inside the ground and holds nothing.
bool is_face_under_wall(const kxCollisionBlock* b) { return stack_top(b) < stack_top(b->get_neighbour(1)); }

}  // namespace

void kxWorldTileContainer::clear() { slices.clear(); }

void kxWorldTileContainer::store_sizes(kxStoreSizes& sizes) { sizes.pool(slices); }

void kxWorldTileContainer::build(const kxCollisionBlockContainer* blocks, kxWaterMotion* water_motion, bool graphics,
                                 bool fade) {
    slices.clear();
    block_container = blocks;
    if (!blocks) return;
    tile_size = blocks->get_tile_size();
    if (blocks->get_slice_count() > 0) {
        const kxIntCube range = blocks->get_slice_bounds();
        for (int x = range.top_left.x; x <= range.bottom_right.x; ++x) build_column(x, graphics, fade);
    }
    const kxPairBox g = get_grid_bounds();
    // the grid was bounded by the block reader; 64 bits keep a stray size from overflowing
    bounds = kxFixedBox(kxFixedVector2(kx_grid_to_world(g.top_left.x, tile_size), kx_grid_to_world(g.top_left.y, tile_size)),
                        kxFixedVector2(kx_grid_to_world(g.bottom_right.x + 1, tile_size),
                                       kx_grid_to_world(g.bottom_right.y + 1, tile_size)));
    for (kxWorldTileSlice& s : slices) s.set_water_motion(water_motion);
}

void kxWorldTileContainer::build_column(int x, bool graphics, bool fade) {
    if (!block_container) return;
    const kxCollisionBlockSlice* column = block_container->get_slice(x);
    if (!column || column->get_count() == 0) return;
    kxCollisionBlock* order[kxCollisionBlockSlice::MAX_BLOCKS];
    int count = 0;
    for (int i = 0; i < column->get_count(); ++i) {
        kxCollisionBlock* b = column->get_block(i);
        if (!b) break;
        order[count++] = b;
    }
    kx_sort(order, count, kx_sort_drawn_before_ptr<kxCollisionBlock>);

    // Only 16 slices are tried for later blocks, but every slice made is finished.
    kxWorldTileSlice* open[MAX_OPEN_SLICES];
    int open_count = 0;
    kxWorldTileSlice* made[MAX_SLICES];
    int made_count = 0;
    for (int i = 0; i < count; ++i) {
        kxCollisionBlock* b = order[i];
        if (block_container->test_front_and_above(b, column)) continue;
        kxWorldTileSlice* taker = nullptr;
        for (int k = 0; k < open_count && !taker; ++k)
            if (open[k]->can_add(b)) taker = open[k];
        if (taker) {
            taker->add_block(b);
            bool merged = true;
            while (merged) {
                merged = false;
                for (int k = 0; k < open_count; ++k) {
                    kxWorldTileSlice* t = open[k];
                    if (t == taker || !taker->connects(*t)) continue;
                    taker->merge(*t);
                    for (int m = k; m + 1 < open_count; ++m) open[m] = open[m + 1];
                    --open_count;
                    for (int m = 0; m < made_count; ++m)
                        if (made[m] == t) {
                            for (int j = m; j + 1 < made_count; ++j) made[j] = made[j + 1];
                            --made_count;
                            break;
                        }
                    slices.remove(t);
                    merged = true;
                    break;
                }
            }
            continue;
        }
        kxWorldTileSlice* s = slices.alloc();
        if (!s) {
            kxDataReport::print("Error kxWorldTileContainer: Not enough room for slices.\n");
            continue;
        }
        s->set_texture(texture);
        if (open_count < MAX_OPEN_SLICES) open[open_count++] = s;
        made[made_count++] = s;
        s->reset(tile_size, x);
        s->add_block(b);
    }
    for (int i = 0; i < made_count; ++i) made[i]->finish(*block_container, graphics, fade);
}

kxPairBox kxWorldTileContainer::get_grid_bounds() const {
    bool any = false;
    kxPairBox box(0, 0, 1, 1);
    for (const kxWorldTileSlice& s : slices) {
        if (!any) {
            box = kxPairBox(s.get_column(), s.get_first_row(), s.get_column(), s.get_last_row());
            any = true;
            continue;
        }
        if (s.get_column() < box.top_left.x) box.top_left.x = s.get_column();
        if (s.get_column() > box.bottom_right.x) box.bottom_right.x = s.get_column();
        if (s.get_first_row() < box.top_left.y) box.top_left.y = s.get_first_row();
        if (s.get_last_row() > box.bottom_right.y) box.bottom_right.y = s.get_last_row();
    }
    return box;
}

kxFixedVector3 kxWorldTileContainer::get_tile_anchor_point(const kxIntVector3& g, int anchor, int depth_anchor) const {
    const kxFixed ts = kxFixed::from_int(tile_size);
    const kxFixedVector3 corner(kx_grid_to_world(g.x, tile_size), kx_grid_to_world(g.y, tile_size),
                                kx_grid_to_world(g.z, tile_size));
    const kxFixedCube cube(corner, corner + kxFixedVector3(ts, ts, ts));
    return cube.get_anchor_point(anchor, depth_anchor);
}

void kxWorldTileContainer::get_slices_at(const kxPair& cell, SliceList& out) const {
    out.count = 0;
    for (const kxWorldTileSlice& s : slices) {
        if (out.count >= MAX_LEVELS) break;
        if (s.get_column() != cell.x || cell.y < s.get_first_row() || cell.y > s.get_last_row()) continue;
        if (s.get_code(cell.y) == -1) continue;
        out.items[out.count++] = const_cast<kxWorldTileSlice*>(&s);
    }
    kx_sort(out.items, out.count, kx_sort_drawn_before_ptr<kxWorldTileSlice>);
}

bool kxWorldTileContainer::has_slices_at(const kxPair& cell) const {
    SliceList l;
    get_slices_at(cell, l);
    return l.count > 0;
}

int kxWorldTileContainer::get_codes_at(const kxPair& cell, int* out) const {
    SliceList l;
    get_slices_at(cell, l);
    int n = 0;
    for (int i = 0; i < l.count; ++i) {
        const int code = l.items[i]->get_code(cell.y);
        if (code != -1) out[n++] = code;
    }
    return n;
}

void kxWorldTileContainer::set_sprite(const kxPair& cell, int level, const kxSpriteData* sprite) {
    SliceList l;
    get_slices_at(cell, l);
    if (level >= 0 && level < l.count) l.items[level]->set_sprite(cell.y, sprite);
}

void kxWorldTileContainer::set_transparent(const kxPair& cell, int level, int shape_code, int group) {
    SliceList l;
    get_slices_at(cell, l);
    if (level >= 0 && level < l.count) l.items[level]->set_transparent(cell.y, shape_code, group);
}

kxIntVector3 kxWorldTileContainer::get_block_position(const kxPair& cell, int level) const {
    SliceList l;
    get_slices_at(cell, l);
    if (l.count == 0) {
        kxDataReport::print("Error kxWorldTileContainer, no slices found with grid pos: (%d, %d)\n", cell.x, cell.y);
        return kxIntVector3(0, 0, 0);
    }
    if (level < 0 || level >= l.count) level = l.count - 1;
    const kxCollisionBlock* b = l.items[level]->get_block_for_row(cell.y);
    if (!b) {
        kxDataReport::print("Error kxWorldTileContainer, can't find any block in slice. (%d, %d)and layer %d\n", cell.x,
                            cell.y, level);
        return kxIntVector3(0, 0, 0);
    }
    return b->get_grid_position();
}

kxFixedVector3 kxWorldTileContainer::get_world_position(const kxFixedVector2& p, int level) const {
    return find_position(p, level, false);
}

kxFixedVector3 kxWorldTileContainer::get_wall_position(const kxFixedVector2& p, int level) const {
    return find_position(p, level, true);
}

int kxWorldTileContainer::find_candidates(const kxFixedVector2& p, int level, bool wall, Candidate* found) const {
    int found_count = 0;
    const int32_t ts_raw = tile_size * 1000;
    if (ts_raw <= 0 || !block_container) return 0;
    const int cx = floor_div(p.x.value, ts_raw), cy = floor_div(p.y.value, ts_raw);
    const bool on_left = p.x.value == cx * ts_raw, on_top = p.y.value == cy * ts_raw;
    kxPair cells[MAX_CANDIDATES];
    int cell_count = 0;
    cells[cell_count++] = kxPair(cx, cy);
    if (on_left) cells[cell_count++] = kxPair(cx - 1, cy);
    if (on_top) cells[cell_count++] = kxPair(cx, cy - 1);
    if (on_left && on_top) cells[cell_count++] = kxPair(cx - 1, cy - 1);
    for (int c = 0; c < cell_count; ++c) {
        SliceList l;
        get_slices_at(cells[c], l);
        if (l.count == 0) continue;
        const int i = level >= 0 && level < l.count ? level : l.count - 1;
        const kxCollisionBlock* b = wall ? l.items[i]->get_wall_block_for_row(cells[c].y)
                                         : l.items[i]->get_block_for_row(cells[c].y);
        if (!b) continue;
        if (wall ? b->get_above() != nullptr : block_container->has_shape_above(b)) continue;
        Candidate k = measure(b, p, wall);
        k.i = i;
        found[found_count++] = k;
    }
    return found_count;
}

kxWorldTileContainer::Candidate kxWorldTileContainer::measure(const kxCollisionBlock* b, const kxFixedVector2& p,
                                                               bool wall) const {
    const kxFixedVector3 a = wall ? b->get_wall_floor_point(p.x) : b->get_floor_point(p.x);
    const kxFixedVector3 e = wall ? b->get_wall_point(p.x) : b->get_wall_floor_point(p.x);
    const kxFixed ya = a.y + a.z, yb = e.y + e.z;
    Candidate k;
    k.x = p.x;
    k.distance = p.y < ya ? ya - p.y : (p.y > yb ? p.y - yb : kxFixed::zero);
    if (wall) {
        k.y = a.y;
        k.z = yb != ya ? (p.y - ya).get_mul_div(e.z, yb - ya) + (yb - p.y).get_mul_div(a.z, yb - ya) : a.z;
    } else if (yb != ya) {
        k.y = (p.y - ya).get_mul_div(e.y, yb - ya) + (yb - p.y).get_mul_div(a.y, yb - ya);
        k.z = b->get_floor_height(kxFixedVector2(p.x, k.y));
    } else {
        k.y = e.y;
        k.z = e.z;
    }
    return k;
}

kxFixedVector3 kxWorldTileContainer::get_placed_position(const kxFixedVector2& p, int level, const kxFixedBox& footprint,
                                                         bool wall) const {
    const int32_t ts_raw = tile_size * 1000;
    if (ts_raw <= 0 || !block_container) return find_position(p, level, wall);
    bool in = false;
    // Above level 0 the level's tiles draw the surface the thing is put on: where that surface
    // holds the whole thing, it stands there, whatever stands in front or behind. Kept for the
    // end, where nothing holds the thing and the query decides.
    bool asked = false;
    kxFixedVector3 query;
    if (level > 0) {
        Candidate found[MAX_CANDIDATES];
        const int found_count = find_candidates(p, level, wall, found);
        if (found_count > 0) {
            const Candidate best = pick_candidate(found, found_count, level, wall);
            query = kxFixedVector3(best.x, best.y, best.z);
            asked = true;
            if (holds_footprint(query, footprint, wall, in)) return query;
        }
    }
    // Every surface the view point lies on, hidden ones too (the query's levels count only those
    // drawn, and a block put in front of a thing draws its top over the one it stands on), that
    // holds the whole footprint, from back to front (by y): the level counts among them, so a
    // block beside a thing only puts surfaces in front of the one it stands on. A front face
    // with a whole block against it counts only where no open face holds the thing: a block put
    // against a picture leaves it hanging, but the faces inside a floor are no wall.
    Held open, inside;
    const int cx = floor_div(p.x.value, ts_raw);
    const bool on_left = static_cast<int64_t>(p.x.value) == static_cast<int64_t>(cx) * ts_raw;
    for (int x = on_left ? cx - 1 : cx; x <= cx; ++x) {
        const kxCollisionBlockSlice* column = block_container->get_slice(x);
        for (int i = 0; column && i < column->get_count(); ++i) {
            const kxCollisionBlock* b = column->get_block(i);
            // a block's top and front face show within two rows of the row a cube's top shows
            // in there (a hill rises two levels, a face reaches a row down): others are passed by
            const kxIntVector3& g = b->get_grid_position();
            const int64_t row = static_cast<int64_t>(g.y) + g.z;
            if (p.y.value < (row - 2) * ts_raw || p.y.value > (row + 2) * ts_raw) continue;
            // a thing stands on a top with no shape on it, or hangs on a front face
            if (!wall && block_container->has_shape_above(b)) continue;
            const Candidate c = measure(b, p, wall);
            if (c.distance != kxFixed::zero) continue;
            const kxFixedVector3 w(p.x, c.y, c.z);
            // the same surface from both columns along their edge, or from two blocks
            if (open.has(w) || inside.has(w) || !holds_footprint(w, footprint, wall, in)) continue;
            (in ? inside : open).add(w);
        }
    }
    const Held& held = open.count > 0 ? open : inside;
    if (held.count == 0) return asked ? query : find_position(p, level, wall);
    return held.items[level >= 0 && level < held.count ? level : held.count - 1];
}

bool kxWorldTileContainer::Held::has(const kxFixedVector3& w) const {
    for (int n = 0; n < count; ++n)
        if (items[n] == w) return true;
    return false;
}

void kxWorldTileContainer::Held::add(const kxFixedVector3& w) {
    int at = 0;
    while (at < count && items[at].y < w.y) ++at;
    // the level counts from the back and is below MAX_LEVELS: what lies past the kept ones
    // toward the front is never picked
    if (at == MAX_HELD) return;
    if (count < MAX_HELD) ++count;
    for (int n = count - 1; n > at; --n) items[n] = items[n - 1];
    items[at] = w;
}

bool kxWorldTileContainer::holds_footprint(const kxFixedVector3& w, const kxFixedBox& footprint, bool wall,
                                           bool& inside) const {
    inside = false;
    const int64_t ts = static_cast<int64_t>(tile_size) * 1000;
    // The cells under the footprint, half-open: a side on a cell's edge reaches no further, and
    // a point on an edge lies in the cell right of it or below it.
    const int64_t x0 = static_cast<int64_t>(w.x.value) + footprint.top_left.x.value;
    const int64_t x1 = static_cast<int64_t>(w.x.value) + footprint.bottom_right.x.value;
    const int64_t y0 = static_cast<int64_t>(w.y.value) + footprint.top_left.y.value;
    const int64_t y1 = static_cast<int64_t>(w.y.value) + footprint.bottom_right.y.value;
    if (x1 < x0 || y1 < y0) return false;
    const int64_t i0 = floor_div64(x0, ts), i1 = x1 > x0 ? floor_div64(x1 - 1, ts) : i0;
    const int64_t j0 = floor_div64(y0, ts), j1 = y1 > y0 ? floor_div64(y1 - 1, ts) : j0;
    // no thing is that large; a footprint beyond it is left to the plain query
    if (i1 - i0 >= MAX_SPAN || j1 - j0 >= MAX_SPAN) return false;
    // the coordinate nearest the thing's own within the footprint's side lo..hi and cell n
    auto nearest = [ts](int64_t v, int64_t lo, int64_t hi, int64_t n) {
        const int64_t last = hi > lo ? hi - 1 : hi;
        const int64_t from = lo > n * ts ? lo : n * ts, to = last < (n + 1) * ts - 1 ? last : (n + 1) * ts - 1;
        return kxFixed::from_raw(static_cast<int32_t>(v < from ? from : (v > to ? to : v)));
    };
    for (int64_t i = i0; i <= i1; ++i) {
        const kxCollisionBlockSlice* column = block_container->get_slice(static_cast<int>(i));
        if (!column) return false;
        const kxFixed x = nearest(w.x.value, x0, x1, i);
        bool column_holds = false;
        if (wall) {
            // the face goes on at the same y, as high as the point; open to the front, or else
            // with a whole block against it
            bool column_inside = false;
            for (int n = 0; n < column->get_count() && !column_holds; ++n) {
                const kxCollisionBlock* b = column->get_block(n);
                const kxFixedVector3 top = b->get_wall_floor_point(x), bottom = b->get_wall_point(x);
                if (top.y != w.y || w.z < top.z || w.z > bottom.z) continue;
                if (!is_face_inside(b)) column_holds = true;
                else if (is_face_under_wall(b)) column_inside = true;
            }
            if (!column_holds && !column_inside) return false;
            inside = inside || !column_holds;
            continue;
        }
        for (int64_t j = j0; j <= j1; ++j) {
            const kxFixedVector2 at(x, nearest(w.y.value, y0, y1, j));
            int begin = 0, end = 0;
            column->get_rows(static_cast<int>(j), static_cast<int>(j), begin, end);
            bool cell_holds = false;
            for (int n = begin; n < end && !cell_holds; ++n) {
                const kxCollisionBlock* b = column->get_block(n);
                cell_holds = !block_container->has_shape_above(b) && b->contains_point(at) && b->get_floor_height(at) == w.z;
            }
            if (!cell_holds) return false;
        }
    }
    return true;
}

kxFixedVector3 kxWorldTileContainer::find_position(const kxFixedVector2& p, int level, bool wall) const {
    Candidate found[MAX_CANDIDATES];
    const int found_count = find_candidates(p, level, wall, found);
    if (found_count == 0) {
        char xs[16], ys[16];
        kxDataReport::print("%s: Can't find any blocks for (%s, %s) with layer %d\n",
                            wall ? "ERROR WorldTileContainer wall pos" : "ERROR WorldTileContainer",
                            p.x.get_text(xs, 3), p.y.get_text(ys, 3), level);
        return kxFixedVector3(p.x, p.y, kxFixed::zero);
    }
    const Candidate best = pick_candidate(found, found_count, level, wall);
    return kxFixedVector3(best.x, best.y, best.z);
}

kxWorldTileContainer::Candidate kxWorldTileContainer::pick_candidate(const Candidate* found, int found_count, int level,
                                                                      bool wall) {
    Candidate best = found[0];
    for (int n = 1; n < found_count; ++n) {
        const Candidate& c = found[n];
        bool take = false;
        if (c.distance < best.distance) take = true;
        else {
            const int dc = abs_int(level - c.i), db = abs_int(level - best.i);
            if (dc < db) take = true;
            else if (c.i == best.i) {
                const kxFixed cv = wall ? c.y : c.z, bv = wall ? best.y : best.z;
                if (c.i < level) take = cv < bv;
                else if (c.i > level) take = cv > bv;
            }
        }
        if (take) best = c;
    }
    return best;
}

bool kxWorldTileContainer::find_top_at(const kxFixedVector2& p, kxFixed z, kxFixedVector3& out) const {
    const int32_t ts_raw = tile_size * 1000;
    if (ts_raw <= 0 || !block_container) return false;
    // the world point that the view point p shows at height z
    const kxFixedVector2 w(p.x, p.y - z);
    const int cx = floor_div(w.x.value, ts_raw), cy = floor_div(w.y.value, ts_raw);
    const bool on_left = w.x.value == cx * ts_raw, on_top = w.y.value == cy * ts_raw;
    for (int x = on_left ? cx - 1 : cx; x <= cx; ++x) {
        const kxCollisionBlockSlice* s = block_container->get_slice(x);
        if (!s) continue;
        int begin = 0, end = 0;
        s->get_rows(on_top ? cy - 1 : cy, cy, begin, end);
        for (int i = begin; i < end; ++i) {
            const kxCollisionBlock* b = s->get_block(i);
            if (!b->contains_point(w) || b->get_floor_height(w) != z) continue;
            // a top under another block only along its edge, at that block's foot
            if (!on_left && !on_top && block_container->has_shape_above(b)) continue;
            out = kxFixedVector3(w.x, w.y, z);
            return true;
        }
    }
    return false;
}

void kxWorldTileContainer::settle_outline(const kxFixedVector2* points, kxFixedVector3* found, int count) const {
    const int32_t ts_raw = tile_size * 1000;
    if (ts_raw <= 0 || !block_container) return;
    if (count > MAX_OUTLINE) count = MAX_OUTLINE;
    // The heights the points were found at, and which points can lie at each: found there,
    // or, on a cell's edge or corner, on the edge of a top there.
    enum { MAX_HEIGHTS = 64 };
    kxFixed heights[MAX_HEIGHTS];
    int height_count = 0;
    int height_of[MAX_OUTLINE];
    for (int i = 0; i < count; ++i) {
        int h = 0;
        while (h < height_count && heights[h] != found[i].z) ++h;
        if (h == height_count) {
            // one bit each below; an outline at so many heights runs over slopes, not beside a block
            if (height_count == MAX_HEIGHTS) return;
            heights[height_count++] = found[i].z;
        }
        height_of[i] = h;
    }
    if (height_count < 2) return;
    bool on_edge[MAX_OUTLINE];
    for (int i = 0; i < count; ++i) {
        const int32_t x = points[i].x.value, y = points[i].y.value;
        on_edge[i] = x == floor_div(x, ts_raw) * ts_raw || y == floor_div(y, ts_raw) * ts_raw;
    }
    uint64_t can_lie[MAX_OUTLINE];
    for (int i = 0; i < count; ++i) {
        can_lie[i] = uint64_t(1) << height_of[i];
        kxFixedVector3 top;
        for (int h = 0; on_edge[i] && h < height_count; ++h)
            if (h != height_of[i] && find_top_at(points[i], heights[h], top)) can_lie[i] |= uint64_t(1) << h;
    }
    // Each point is weighed against the others as they were found, so the order does not matter.
    kxFixedVector3 settled[MAX_OUTLINE];
    for (int i = 0; i < count; ++i) {
        settled[i] = found[i];
        if (!on_edge[i]) continue;
        auto weigh = [&](int h, int& lie, int& on) {
            lie = on = 0;
            for (int j = 0; j < count; ++j) {
                if (j == i) continue;
                lie += (can_lie[j] >> h) & 1u;
                on += height_of[j] == h;
            }
        };
        int best_lie = 0, best_on = 0;
        weigh(height_of[i], best_lie, best_on);
        for (int h = 0; h < height_count; ++h) {
            if (h == height_of[i] || !((can_lie[i] >> h) & 1u)) continue;
            int lie, on;
            weigh(h, lie, on);
            if (lie < best_lie || (lie == best_lie && on <= best_on)) continue;
            best_lie = lie;
            best_on = on;
            find_top_at(points[i], heights[h], settled[i]);
        }
    }
    for (int i = 0; i < count; ++i) found[i] = settled[i];
}

void kxWorldTileContainer::reset_shadows() {
    for (kxWorldTileSlice& s : slices) s.clear_polygons();
}

void kxWorldTileContainer::serialize(kxSpriteDataContainer& sprites, kxBinaryFile& file) {
    for (kxWorldTileSlice& s : slices) s.serialize(sprites, file);
}

void kxWorldTileContainer::dump() const {
    for (const kxWorldTileSlice& s : slices) s.dump();
}
