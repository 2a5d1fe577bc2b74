/*
 * Keeps the world's collision blocks in one slice per grid column x, found through a slice index
 * sorted by x. Each slice keeps its blocks ordered by row and, within a row, by drawing order.
 * place_block is the one path that adds blocks. It checks limits, applies merge and shaping rules
 * that may replace blocks in the same cell and the cell below, then links neighbours and updates
 * walls; remove_block undoes these steps in reverse. A shared change count and a slice stamp
 * invalidate the cached column look-up and the cell lists that collect_for_move keeps. Queries
 * turn fixed-point extents into columns with to_grid and scan only those slices, and loading
 * replays placement from XML or binary.
 */
#include "collision/kxCollisionBlockContainer.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#include "foundation/kxBinaryFile.h"
#include "foundation/kxDataReport.h"
#include "foundation/kxStoreSizes.h"
#include "foundation/kxString.h"
#include "foundation/kxWorldLimits.h"
#include "foundation/kxXmlNode.h"
#include "render/kxRenderer3d.h"
#include "render/kxSimpleBatcher.h"
#include "render/kxSimpleBatcher3d.h"

// ---- slices ----------------------------------------------------------------------------------

uint32_t kxCollisionBlockSlice::change_count = 0;

// A binary search finds the first block of row y0 or later, then a walk stops past row y1. This
// relies on the slice being ordered by row, which insert_block keeps. Example: rows 2, 2, 3, 5
// with y0 = 3 and y1 = 4 give begin 2 and end 3; no match gives begin == end.
void kxCollisionBlockSlice::get_rows(int y0, int y1, int& begin, int& end) const {
    int lo = 0, hi = count;
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (blocks[mid]->get_grid_position().y < y0) lo = mid + 1;
        else hi = mid;
    }
    begin = lo;
    // a row holds a few blocks: walked, not searched
    while (lo < count && blocks[lo]->get_grid_position().y <= y1) ++lo;
    end = lo;
}

// A cell can hold two blocks, and this returns the first in slice order; remove_blocks_at calls it
// repeatedly until the cell is empty.
kxCollisionBlock* kxCollisionBlockSlice::find_block(const kxIntVector3& p) const {
    int begin = 0, end = 0;
    get_rows(p.y, p.y, begin, end);
    for (int i = begin; i < end; ++i)
        if (blocks[i]->get_grid_position() == p) return blocks[i];
    return nullptr;
}

kxCollisionBlock* kxCollisionBlockSlice::find_block_of_kind(const kxIntVector3& p, int kind) const {
    int begin = 0, end = 0;
    get_rows(p.y, p.y, begin, end);
    for (int i = begin; i < end; ++i)
        if (blocks[i]->get_grid_position() == p && blocks[i]->get_shape_kind() == kind) return blocks[i];
    return nullptr;
}

// Larger z is lower, so this returns the highest block of row y at or below the given level.
kxCollisionBlock* kxCollisionBlockSlice::find_first_below(int y, int level) const {
    kxCollisionBlock* best = nullptr;
    int begin = 0, end = 0;
    get_rows(y, y, begin, end);
    for (int i = begin; i < end; ++i) {
        const kxIntVector3& g = blocks[i]->get_grid_position();
        if (g.y != y || g.z < level) continue;
        if (!best || g.z < best->get_grid_position().z) best = blocks[i];
    }
    return best;
}

// The first two blocks of the cell in slice order; a missing one keeps -1.
kxPair kxCollisionBlockSlice::get_block_kinds(const kxIntVector3& p) const {
    kxPair kinds(-1, -1);
    int found = 0;
    int begin = 0, end = 0;
    get_rows(p.y, p.y, begin, end);
    for (int i = begin; i < end && found < 2; ++i) {
        if (blocks[i]->get_grid_position() != p) continue;
        if (found++ == 0) kinds.x = blocks[i]->get_shape_kind();
        else kinds.y = blocks[i]->get_shape_kind();
    }
    return kinds;
}

void kxCollisionBlockSlice::remove_block(kxCollisionBlock* b) {
    // Only one block below points at b, because link_block sets a single above link.
    for (int i = 0; i < count; ++i) {
        if (blocks[i]->get_above() != b) continue;
        blocks[i]->set_above(nullptr);
        break;
    }
    // Side links are undone before b leaves the array, so neighbours never keep a pointer to a
    // removed block.
    b->unlink_neighbours();
    for (int i = 0; i < count; ++i) {
        if (blocks[i] != b) continue;
        // Shifting keeps the row and drawing order; change_count changes only when b was in the
        // slice.
        for (int j = i + 1; j < count; ++j) blocks[j - 1] = blocks[j];
        blocks[--count] = nullptr;
        ++change_count;
        return;
    }
}

bool kxCollisionBlockSlice::has_lower_block_in_front(const kxCollisionBlock* b) const {
    const kxIntVector3& g = b->get_grid_position();
    // The slice's last row has no row in front, so there a lower block in b's own row counts as
    // being in front.
    const bool last_row = g.y == grid_bounds.bottom_right.y;
    int begin = 0, end = 0;
    get_rows(g.y, g.y + 1, begin, end);
    for (int i = begin; i < end; ++i) {
        const kxIntVector3& o = blocks[i]->get_grid_position();
        // Larger z is lower, so o.z > g.z means the block sits below b's level.
        if (o.y == g.y + 1 && o.z > g.z) return true;
        if (last_row && blocks[i] != b && o.y == g.y && o.z > g.z) return true;
    }
    return false;
}

bool kxCollisionBlockSlice::insert_block(kxCollisionBlock* b) {
    // A full slice is left unchanged; place_block reports a full slice before it gets here.
    if (count >= MAX_BLOCKS) return false;
    // the place an insertion sort of the appended block would give. The order is not a strict
    // weak one, so only the rows are searched: a walk from the back would pass every block of a
    // later row and stop at an earlier one; within b's row it is walked.
    const int y = b->get_grid_position().y;
    // This finds the end of b's row. Blocks of later rows move up by one, then b moves back past
    // each earlier block it is drawn before. Example: rows 1, 1, 2, 3 with b in row 2 give lo = 3,
    // and b stays at 3 unless it is drawn before the block at 2.
    int lo = 0, hi = count;
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (blocks[mid]->get_grid_position().y <= y) lo = mid + 1;
        else hi = mid;
    }
    for (int k = count; k > lo; --k) blocks[k] = blocks[k - 1];
    int j = lo;
    while (j > 0 && b->is_drawn_before(*blocks[j - 1])) {
        blocks[j] = blocks[j - 1];
        --j;
    }
    blocks[j] = b;
    ++count;
    // Any insertion anywhere bumps the shared count, which invalidates every MoveCells list.
    ++change_count;
    return true;
}

// ---- life ------------------------------------------------------------------------------------

void kxCollisionBlockContainer::set_tile_size(int ts) {
    tile_size = ts;
    // Blocks placed with the old size have the wrong cells, so changing the size empties the
    // container.
    clear();
}

void kxCollisionBlockContainer::clear() {
    for (kxCollisionBlockSlice& s : slices) s.clear();
    slices.clear();
    slice_index_count = 0;
    // The stamp change drops the kept column look-up, whose slices were just freed.
    ++slice_stamp;
    blocks.clear();
    clear_walls();
}

void kxCollisionBlockContainer::store_sizes(kxStoreSizes& sizes) {
    sizes.pool(blocks);
    sizes.pool(volumes);
    sizes.pool(slices);
    sizes.pool(walls);
}

int kxCollisionBlockContainer::to_grid(kxFixed v) const {
    if (tile_size <= 0) return 0;
    // Floor division by tile_size * 1000 raw, so a whole unit is 1000 raw. With tile 48, raw
    // 100000 gives 2, -1 gives -1, -48000 gives -1 and -48001 gives -2. A tile size of 0 or less
    // maps everything to column 0.
    const int64_t unit = static_cast<int64_t>(tile_size) * 1000;
    const int64_t r = v.value;
    return static_cast<int>(r >= 0 ? r / unit : -((-r + unit - 1) / unit));
}

int kxCollisionBlockContainer::to_grid_ceil(kxFixed v) const {
    if (tile_size <= 0) return 0;
    // Ceiling division: with tile 48, raw 48001 gives 2 and -47999 gives 0.
    const int64_t unit = static_cast<int64_t>(tile_size) * 1000;
    const int64_t r = v.value;
    return static_cast<int>(r >= 0 ? (r + unit - 1) / unit : -((-r) / unit));
}

kxCollisionBlockContainer::ColumnRange kxCollisionBlockContainer::get_range(const kxFixedCube& c, int widen) const {
    ColumnRange r;
    r.x0 = to_grid(c.top_left.x);
    // Both ends use floor division, so a cube ending exactly on a cell edge also takes the next
    // cell. Widen grows only the z range, by whole levels on each side.
    r.x1 = to_grid(c.bottom_right.x);
    r.y0 = to_grid(c.top_left.y);
    r.y1 = to_grid(c.bottom_right.y);
    r.z0 = to_grid(c.top_left.z) - widen;
    r.z1 = to_grid(c.bottom_right.z) + widen;
    return r;
}

// ---- blocks ----------------------------------------------------------------------------------

namespace {
template <class Entry>
int first_entry_from(const Entry* entries, int count, int x) {
    // This gives the first entry whose x is at or past the key; the index must stay sorted by x,
    // which new_slice and free_slice keep.
    int lo = 0, hi = count;
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (entries[mid].x < x) lo = mid + 1;
        else hi = mid;
    }
    return lo;
}
}  // namespace

kxCollisionBlockSlice* kxCollisionBlockContainer::get_slice(int x) const {
    const int i = first_entry_from(slice_index, slice_index_count, x);
    // Only an exact x match counts; a neighbouring column gives null.
    return i < slice_index_count && slice_index[i].x == x ? slice_index[i].slice : nullptr;
}

kxCollisionBlockSlice* kxCollisionBlockContainer::new_slice(int x) {
    kxCollisionBlockSlice* s = slices.alloc();
    // A full slice pool gives null here; place_block checks slices.is_full before calling.
    if (!s) return nullptr;
    s->clear();
    s->x = x;
    const int i = first_entry_from(slice_index, slice_index_count, x);
    // Later entries move up one so the index stays sorted, and the stamp change drops the kept
    // column look-up.
    for (int j = slice_index_count; j > i; --j) slice_index[j] = slice_index[j - 1];
    slice_index[i] = SliceEntry{x, s};
    ++slice_index_count;
    ++slice_stamp;
    return s;
}

void kxCollisionBlockContainer::free_slice(kxCollisionBlockSlice* s) {
    const int i = first_entry_from(slice_index, slice_index_count, s->x);
    // The entry is removed only when the one found at s->x is this slice, but the slice goes back
    // to the pool either way.
    if (i < slice_index_count && slice_index[i].slice == s) {
        for (int j = i + 1; j < slice_index_count; ++j) slice_index[j - 1] = slice_index[j];
        --slice_index_count;
    }
    ++slice_stamp;
    s->clear();
    slices.remove(s);
}

kxCollisionBlock* const* kxCollisionBlockContainer::get_slice_blocks(int x) const {
    const kxCollisionBlockSlice* s = get_slice(x);
    return s ? s->get_blocks() : nullptr;
}

kxCollisionBlock* kxCollisionBlockContainer::add_block_by_name(const kxIntVector3& p, const char* name) {
    // A missing table or an unknown name reports and places nothing; a null name is printed as
    // empty text.
    const kxCollisionBlockBase* s = shapes ? shapes->get_base_by_name(name) : nullptr;
    if (!s) {
        kxDataReport::print("ERROR kxCollisionBlockContainer: no block shape named \"%s\"\n", name ? name : "");
        return nullptr;
    }
    return place_block(p, s);
}

kxCollisionBlock* kxCollisionBlockContainer::add_block(const kxIntVector3& p, int kind) {
    const kxCollisionBlockBase* s = shapes ? shapes->get_base(kind) : nullptr;
    if (!s) {
        kxDataReport::print("ERROR kxCollisionBlockContainer: no block shape of kind %d\n", kind);
        return nullptr;
    }
    return place_block(p, s);
}

kxCollisionBlock* kxCollisionBlockContainer::place_block(const kxIntVector3& p, const kxCollisionBlockBase* s) {
    // A container whose tile size was never set, or was set to 0 or less, refuses every block.
    if (tile_size <= 0) {
        kxDataReport::print("ERROR kxCollisionBlockContainer: no tile size set.\n");
        return nullptr;
    }
    if (!kxWorldLimits::holds_cell(p.x, tile_size) || !kxWorldLimits::holds_cell(p.y, tile_size) ||
        !kxWorldLimits::holds_cell(p.z, tile_size)) {
        kxDataReport::print("ERROR kxCollisionBlockContainer: block (%d, %d, %d) lies outside the world.\n", p.x, p.y,
                            p.z);
        return nullptr;
    }
    // own is null for a column that has no blocks yet; the look-up is cached.
    kxCollisionBlockSlice* slice = get_columns(p.x).own;
    // every refusal comes before the merge rules remove anything
    if (!slice && slices.is_full()) {
        kxDataReport::print("ERROR kxCollisionBlockContainer: Not enough slices!!\n");
        return nullptr;
    }
    if (blocks.is_full()) {
        kxDataReport::print("ERROR kxCollisionBlockContainer: Out of blocks!\n");
        return nullptr;
    }
    if (slice && slice->is_full()) {
        kxDataReport::print("ERROR kxCollisionBlockContainer: Slice %d is full!\n", p.x);
        return nullptr;
    }
    if (!slice) slice = new_slice(p.x);

    // Up to two blocks each are collected from the same cell, the cell above (z - 1) and the cell
    // below (z + 1), before anything is removed.
    kxCollisionBlock* same[2];
    kxCollisionBlock* upper[2];
    kxCollisionBlock* lower[2];
    int same_count = 0, upper_count = 0, lower_count = 0;
    int begin = 0, end = 0;
    slice->get_rows(p.y, p.y, begin, end);
    for (int i = begin; i < end; ++i) {
        kxCollisionBlock* b = slice->blocks[i];
        const kxIntVector3& g = b->get_grid_position();
        if (g.y != p.y) continue;
        if (g.z == p.z && same_count < 2) same[same_count++] = b;
        else if (g.z == p.z - 1 && upper_count < 2) upper[upper_count++] = b;
        else if (g.z == p.z + 1 && lower_count < 2) lower[lower_count++] = b;
    }

    const int sd = s->get_slope_direction();
    int kept = 0;
    // A block in the cell stays only when the new shape has a direction and the old block faces
    // the opposite way, (sd + 2) & 3: a new 0 keeps an old 2. Every other block is removed,
    // keeping the slice so the pointer stays valid, and a new shape with direction -1 clears the
    // cell.
    for (int i = 0; i < same_count; ++i) {
        if (sd != -1 && same[i]->get_slope_direction() == ((sd + 2) & 3)) same[kept++] = same[i];
        else remove_block(same[i], true);
    }
    // A kept opposite half merges with the new one: triangle_0 and triangle_2 become a cube, and
    // the thin pair becomes thin_cube. Other opposite pairs, such as slope_up_a and slope_up_b,
    // stay as two blocks.
    if (kept == 1) {
        const int k = same[0]->get_shape_kind();
        const int sk = s->get_kind();
        const char* merged = nullptr;
        if ((k == BLOCK_SHAPE_TRIANGLE_0 && sk == BLOCK_SHAPE_TRIANGLE_2) ||
            (k == BLOCK_SHAPE_TRIANGLE_2 && sk == BLOCK_SHAPE_TRIANGLE_0))
            merged = "cube";
        else if ((k == BLOCK_SHAPE_THIN_TRIANGLE_0 && sk == BLOCK_SHAPE_THIN_TRIANGLE_2) ||
                 (k == BLOCK_SHAPE_THIN_TRIANGLE_2 && sk == BLOCK_SHAPE_THIN_TRIANGLE_0))
            merged = "thin_cube";
        if (merged) {
            remove_block(same[0], true);
            const kxCollisionBlockBase* m = shapes->get_base_by_name(merged);
            if (m) s = m;
        }
    }
    // With neighbour shaping, a cube under exactly one solid block becomes triangle_0 when that
    // block faces 2 and triangle_2 when it faces 0.
    if (neighbour_shaping && s->get_kind() == BLOCK_SHAPE_CUBE && upper_count == 1 && !upper[0]->is_thin()) {
        const int ud = upper[0]->get_slope_direction();
        const kxCollisionBlockBase* m = nullptr;
        if (ud == 2) m = shapes->get_base_by_name("triangle_0");
        else if (ud == 0) m = shapes->get_base_by_name("triangle_2");
        if (m) s = m;
    }
    const int d = s->get_slope_direction();
    // A solid, sloped new block over exactly one cube replaces that cube with the matching
    // triangle: facing 2 gives triangle_0 below. add_block_by_name runs place_block again for that
    // cell, with its own rules.
    if (neighbour_shaping && lower_count == 1 && d != -1 && !s->is_thin() &&
        lower[0]->get_shape_kind() == BLOCK_SHAPE_CUBE) {
        remove_block(lower[0], true);
        const kxIntVector3 below(p.x, p.y, p.z + 1);
        if (d == 2) add_block_by_name(below, "triangle_0");
        else if (d == 0) add_block_by_name(below, "triangle_2");
    }

    kxCollisionBlock* b = blocks.alloc();
    // The earlier is_full check does not count the block that may have been added below, so the
    // allocation is checked again.
    if (!b) {
        kxDataReport::print("ERROR kxCollisionBlockContainer: Out of blocks!\n");
        return nullptr;
    }
    b->reset();
    b->highlighted = false;
    b->set_placement(s, p, tile_size);

    const kxFixedCube bounds = b->get_bounds();
    // The first block sets the slice's bounds and later blocks widen them; removing blocks does
    // not shrink them.
    if (slice->count == 0) {
        slice->world_bounds = bounds;
        slice->grid_bounds.set(p, p);
    } else {
        slice->world_bounds.merge(bounds);
        slice->grid_bounds.add_point(p);
    }
    // The block is inserted before the rows are read, so row_ranges and link_block see it in the
    // slice.
    slice->insert_block(b);
    const Columns columns = get_columns(p.x);
    const RowRanges rows = row_ranges(columns, p.y);
    link_block(b, columns, rows);
    update_walls(b, true, columns, rows);
    return b;
}

kxCollisionBlockContainer::Columns kxCollisionBlockContainer::get_columns(int x) const {
    // a room's blocks come column by column: the last look-up is kept until the slices change
    if (kept_columns_stamp != slice_stamp || kept_columns_x != x) {
        // left is column x - 1 and right is x + 1, and any of the three may be null.
        kept_columns = Columns{get_slice(x), get_slice(x - 1), get_slice(x + 1)};
        kept_columns_x = x;
        kept_columns_stamp = slice_stamp;
    }
    return kept_columns;
}

kxCollisionBlockContainer::RowRanges kxCollisionBlockContainer::row_ranges(const Columns& columns, int y) const {
    RowRanges rows{0, 0, 0, 0, 0, 0};
    // The own column gives rows y - 1 to y + 1; the side columns give only row y, as link_block
    // needs.
    if (columns.own) columns.own->get_rows(y - 1, y + 1, rows.own_begin, rows.own_end);
    if (columns.left) columns.left->get_rows(y, y, rows.left_begin, rows.left_end);
    if (columns.right) columns.right->get_rows(y, y, rows.right_begin, rows.right_end);
    return rows;
}

void kxCollisionBlockContainer::link_block(kxCollisionBlock* b, const Columns& columns, const RowRanges& rows) {
    const kxIntVector3& g = b->get_grid_position();
    const kxCollisionBlockSlice* own = columns.own;
    const kxCollisionBlockSlice* visit[3] = {own, columns.left, columns.right};
    // beside the column only the same row can share a side: every shape's footprint starts at
    // its cell's corner, so a block a row off there shares neither extent with b's
    const int begins[3] = {rows.own_begin, rows.left_begin, rows.right_begin};
    const int ends[3] = {rows.own_end, rows.left_end, rows.right_end};
    // the first blocks of the own column one level up and one down, met on the way
    kxCollisionBlock* up = nullptr;
    kxCollisionBlock* down = nullptr;
    for (int v = 0; v < 3; ++v) {
        const kxCollisionBlockSlice* s = visit[v];
        if (!s) continue;
        for (int i = begins[v]; i < ends[v]; ++i) {
            kxCollisionBlock* c = s->blocks[i];
            if (c == b) continue;
            const kxIntVector3& o = c->get_grid_position();
            const int dy = o.y - g.y, dz = o.z - g.z;
            // Only cells within one row and one level qualify; get_shared_sides then decides which
            // of b's sides touch c.
            if (dy < -1 || dy > 1 || dz < -1 || dz > 1) continue;
            // up and down come only from b's own row in its own column. When a cell holds two
            // blocks, the first in slice order wins.
            if (s == own && dy == 0) {
                if (dz == -1 && !up) up = c;
                else if (dz == 1 && !down) down = c;
            }
            int sides[4];
            const int n = b->get_shape()->get_shared_sides(b->get_position(), *c->get_shape(), c->get_position(), sides);
            for (int k = 0; k < n; ++k) {
                b->set_link(sides[k], c);
                // Links go both ways and c takes the opposite side, so b's side 1 pairs with c's
                // side 3.
                c->set_link((sides[k] + 2) & 3, b);
            }
        }
    }
    // b's above link may become null, and the block directly below now points at b.
    b->set_above(up);
    if (down) down->set_above(b);
}

void kxCollisionBlockContainer::free_slice_if_empty(kxCollisionBlockSlice* slice, bool keep_slice) {
    if (keep_slice || !slice || slice->count > 0) return;
    free_slice(slice);
}

bool kxCollisionBlockContainer::remove_block(kxCollisionBlock* b, bool keep_slice) {
    // A pointer that is not in the block pool is refused. Walls go first and the pool last, so
    // wall and link updates still see b placed.
    if (!b || blocks.get_index(b) < 0) return false;
    kxCollisionBlockSlice* slice = get_slice(b->get_grid_position().x);
    if (!slice) return false;
    update_walls(b, false);
    slice->remove_block(b);
    blocks.remove(b);
    // keep_slice lets callers that go on using the slice, such as the merge rules and
    // remove_blocks_at, avoid freeing it.
    free_slice_if_empty(slice, keep_slice);
    return true;
}

bool kxCollisionBlockContainer::remove_block(const kxIntVector3& p, int kind, bool keep_slice) {
    kxCollisionBlockSlice* slice = get_slice(p.x);
    if (!slice) return false;
    kxCollisionBlock* b = slice->find_block_of_kind(p, kind);
    if (!b) {
        // A slice that is already empty is freed even when no block was found.
        free_slice_if_empty(slice, keep_slice);
        return false;
    }
    return remove_block(b, keep_slice);
}

bool kxCollisionBlockContainer::remove_blocks_at(const kxIntVector3& p, bool keep_slice) {
    kxCollisionBlockSlice* slice = get_slice(p.x);
    if (!slice) return false;
    bool any = false;
    // The slice is kept during the loop because its pointer is used again; it is freed at the end
    // if empty.
    while (kxCollisionBlock* b = slice->find_block(p)) {
        remove_block(b, true);
        any = true;
    }
    free_slice_if_empty(slice, keep_slice);
    return any;
}

void kxCollisionBlockContainer::create_floor(const kxPair& size) {
    // Every cube goes through place_block, so the tile size must be set and the shaping rules
    // apply.
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x) add_block(kxIntVector3(x, y, 0), BLOCK_SHAPE_CUBE);
}

kxPair kxCollisionBlockContainer::get_block_types(const kxIntVector3& p) const {
    const kxCollisionBlockSlice* s = get_slice(p.x);
    return s ? s->get_block_kinds(p) : kxPair(-1, -1);
}

kxCollisionBlock* kxCollisionBlockContainer::find_block(const kxIntVector3& p) const {
    const kxCollisionBlockSlice* s = get_slice(p.x);
    return s ? s->find_block(p) : nullptr;
}

kxIntCube kxCollisionBlockContainer::get_slice_bounds() const {
    kxIntCube r;
    r.set(kxIntVector3(0, 0, 0), kxIntVector3(0, 0, 0));
    bool first = true;
    for (const kxCollisionBlockSlice& s : slices) {
        // The first slice's bounds seed the result, and a container without slices gives a zero
        // cube at the origin.
        if (first) r = s.grid_bounds;
        else r.add_box(s.grid_bounds);
        first = false;
    }
    return r;
}

kxFixedCube kxCollisionBlockContainer::get_bounds() const {
    kxFixedCube r;  // zero cube without slices
    bool first = true;
    for (const kxCollisionBlockSlice& s : slices) {
        if (first) r = s.world_bounds;
        else r.merge(s.world_bounds);
        first = false;
    }
    return r;
}

int kxCollisionBlockContainer::get_column_direction(int x, int y, const kxCollisionBlock* excluded) const {
    return column_direction(get_slice(x), y, excluded);
}

void kxCollisionBlockContainer::row_directions(const kxCollisionBlockSlice* s, const RowRanges& rows, int y,
                                               const kxCollisionBlock* excluded, RowDirections& out) const {
    // -2 means no block in that row. Each result follows column_direction, and without is row y
    // skipping the excluded block.
    out = RowDirections{-2, -2, -2, -2};
    if (!s) return;
    // column_direction of the three rows in one walk, row y once more without the excluded block
    bool done[4] = {};
    // Once a row gives -1 its flag latches it. Otherwise the first direction is taken, and a
    // different later one turns the result to -1.
    auto step = [&done](int& result, int k, int d) {
        if (done[k]) return;
        if (d == -1 || (result != -2 && result != d)) {
            result = -1;
            done[k] = true;
        } else {
            result = d;
        }
    };
    // The own range of row_ranges covers rows y - 1 to y + 1, so s must be the own column that
    // range was read from.
    for (int i = rows.own_begin; i < rows.own_end; ++i) {
        const kxCollisionBlock* b = s->blocks[i];
        const int by = b->get_grid_position().y;
        const int d = b->get_slope_direction();
        if (by == y - 1) {
            step(out.previous, 0, d);
        } else if (by == y) {
            step(out.with, 1, d);
            if (b != excluded) step(out.without, 2, d);
        } else if (by == y + 1) {
            step(out.next, 3, d);
        }
    }
}

int kxCollisionBlockContainer::column_direction(const kxCollisionBlockSlice* s, int y,
                                                const kxCollisionBlock* excluded) const {
    if (!s) return -2;
    int begin = 0, end = 0;
    s->get_rows(y, y, begin, end);
    return column_direction(s, begin, end, y, excluded);
}

int kxCollisionBlockContainer::column_direction(const kxCollisionBlockSlice* s, int begin, int end, int y,
                                                const kxCollisionBlock* excluded) const {
    if (!s) return -2;
    // -2 means no block in row y. Any block without a direction, or two different directions, give
    // -1; directions 0 and 0 give 0.
    int result = -2;
    for (int i = begin; i < end; ++i) {
        const kxCollisionBlock* b = s->blocks[i];
        if (b == excluded || b->get_grid_position().y != y) continue;
        const int d = b->get_slope_direction();
        if (d == -1) return -1;
        if (result == -2) result = d;
        else if (result != d) return -1;
    }
    return result;
}

kxFixedBox kxCollisionBlockContainer::get_cell_box(int x, int y) const {
    // wrapping like kxFixed: callers far outside the world get garbage, not a trap
    auto at = [this](int v) { return kxFixed::from_product(v, tile_size); };
    return kxFixedBox(kxFixedVector2(at(x), at(y)), kxFixedVector2(at(x) + kxFixed::from_int(tile_size), at(y) + kxFixed::from_int(tile_size)));
}

// ---- collision objects -------------------------------------------------------------------------

void kxCollisionBlockContainer::add_body(kxCollisionBody* body) {
    const kxFixedCube& cube = body->cube;
    // The blocks whose bounds overlap the body in x and y record it, with the slice bounds as a
    // first filter. The column range runs from floor to ceiling.
    const int x1 = to_grid_ceil(cube.bottom_right.x);
    for (int x = to_grid(cube.top_left.x); x <= x1; ++x) {
        kxCollisionBlockSlice* s = get_slice(x);
        if (!s || !s->world_bounds.collides_xy(cube)) continue;
        for (int i = 0; i < s->count; ++i)
            if (s->blocks[i]->get_bounds().collides_xy(cube)) s->blocks[i]->get_objects().push_back(body);
    }
}

void kxCollisionBlockContainer::add_isometric(kxCollisionIsometric* object) {
    const kxFixedIsoCube& iso = object->iso_cube;
    // The columns span anchor point 6's x to anchor point 2's x, taken with z 0.
    const int x1 = to_grid_ceil(iso.get_anchor_point(2, 0).x);
    for (int x = to_grid(iso.get_anchor_point(6, 0).x); x <= x1; ++x) {
        kxCollisionBlockSlice* s = get_slice(x);
        if (!s || !iso.collides_cube_xy(s->world_bounds)) continue;
        for (int i = 0; i < s->count; ++i)
            if (iso.collides_cube_xy(s->blocks[i]->get_bounds())) s->blocks[i]->get_objects().push_back(object);
    }
}

void kxCollisionBlockContainer::remove_object(kxCollisionObject* object, const kxFixedBox& box) {
    // Only blocks whose xy box overlaps the given box are visited, so the box must cover where the
    // object was added for every entry to go.
    const int x1 = to_grid_ceil(box.bottom_right.x);
    for (int x = to_grid(box.top_left.x); x <= x1; ++x) {
        kxCollisionBlockSlice* s = get_slice(x);
        if (!s || !s->world_bounds.get_box_xy().collides(box)) continue;
        for (int i = 0; i < s->count; ++i)
            if (s->blocks[i]->get_box_xy().collides(box)) s->blocks[i]->get_objects().remove(object);
    }
}

void kxCollisionBlockContainer::remove_isometric(kxCollisionIsometric* object, const kxFixedIsoBox& box) {
    const int x1 = to_grid_ceil(box.get_anchor_point(2).x);
    for (int x = to_grid(box.get_anchor_point(6).x); x <= x1; ++x) {
        kxCollisionBlockSlice* s = get_slice(x);
        if (!s || !box.collides_box(s->world_bounds.get_box_xy())) continue;
        for (int i = 0; i < s->count; ++i)
            if (box.collides_box(s->blocks[i]->get_box_xy())) s->blocks[i]->get_objects().remove(object);
    }
}

// ---- volumes -----------------------------------------------------------------------------------

kxCollisionVolume* kxCollisionBlockContainer::add_volume(int x, const kxFixedCube& cube, kxFixed density, kxFixed drag) {
    kxCollisionBlockSlice* s = get_slice(x);
    // A volume attaches only to a column that already has a slice; a full pool gives null without
    // a line.
    if (!s) return nullptr;
    if (s->volume_count >= kxCollisionBlockSlice::MAX_VOLUMES) {
        kxDataReport::print("ERROR kxCollisionBlockContainer: Slice %d has no room for another volume!\n", x);
        return nullptr;
    }
    kxCollisionVolume* v = volumes.alloc();
    if (!v) return nullptr;
    v->cube = cube;
    v->density = density;
    v->drag = drag;
    s->volumes[s->volume_count++] = v;
    return v;
}

void kxCollisionBlockContainer::remove_volume(int x, kxCollisionVolume* volume) {
    if (volumes.get_index(volume) < 0) {
        volumes.remove(volume);  // prints the pool's line
        return;
    }
    kxCollisionBlockSlice* s = get_slice(x);
    if (s) {
        for (int i = 0; i < s->volume_count; ++i) {
            if (s->volumes[i] != volume) continue;
            // The slice's remaining volumes keep their order before the volume goes back to the
            // pool.
            for (int j = i + 1; j < s->volume_count; ++j) s->volumes[j - 1] = s->volumes[j];
            --s->volume_count;
            break;
        }
    }
    volumes.remove(volume);
}

// ---- queries -----------------------------------------------------------------------------------

void kxCollisionBlockContainer::collect_block_for_move(kxCollisionBlock* b, const kxCollisionBody* mover,
                                                       const kxFixedCube& cube, bool take_iso, BlockList& out_blocks,
                                                       BodyList& out_bodies, IsometricList& out_isometrics,
                                                       WallList& out_walls) const {
    // The block is taken only when it overlaps, but its objects and walls are checked anyway;
    // add_unique keeps an object registered with several blocks to a single entry.
    if (b->get_bounds().collides(cube)) out_blocks.add(b);
    const auto& objects = b->get_objects();
    for (int k = 0; k < objects.get_count(); ++k) {
        kxCollisionObject* o = objects[k];
        if (o->is_isometric()) {
            kxCollisionIsometric* iso = static_cast<kxCollisionIsometric*>(o);
            // Isometrics are taken only when the mover accepts them and their flags are non-zero.
            if (take_iso && iso->get_flags() != 0 && iso->iso_cube.collides_cube(cube)) out_isometrics.add_unique(iso);
        } else if (o->is_body()) {
            kxCollisionBody* body = static_cast<kxCollisionBody*>(o);
            // A null mover takes every overlapping body; otherwise the mover's can_collide filters
            // them.
            if (body->cube.collides(cube) && (!mover || mover->can_collide(body))) out_bodies.add_unique(body);
        }
    }
    const auto& ws = b->get_walls();
    for (int k = 0; k < ws.get_count(); ++k)
        if (ws[k]->crosses_cube(cube)) out_walls.add_unique(ws[k]);
}

void kxCollisionBlockContainer::collect_for_move(const kxCollisionBody* mover, const kxFixedCube& cube, BlockList& out_blocks,
                                                 BodyList& out_bodies, IsometricList& out_isometrics,
                                                 WallList& out_walls, MoveCells* cells) const {
    const ColumnRange r = get_range(cube, 0);
    const bool take_iso = !mover || mover->collides_with_isometric();
    // The change count is shared by every slice of every container, so any insertion or removal
    // anywhere makes every kept list stale.
    const uint32_t changes = kxCollisionBlockSlice::get_change_count();
    // A kept list is reused only for this container, an unchanged count and the same columns and
    // rows. It holds every level of those rows, so z is not part of the key.
    if (cells && cells->count >= 0 && cells->container == this && cells->changes == changes && cells->x0 == r.x0 &&
        cells->x1 == r.x1 && cells->y0 == r.y0 && cells->y1 == r.y1) {
        for (int i = 0; i < cells->count; ++i)
            collect_block_for_move(cells->blocks[i], mover, cube, take_iso, out_blocks, out_bodies, out_isometrics,
                                   out_walls);
        return;
    }
    int kept = 0;
    for (int x = r.x0; x <= r.x1; ++x) {
        const kxCollisionBlockSlice* s = get_slice(x);
        if (!s) continue;
        for (int i = 0; i < s->count; ++i) {
            kxCollisionBlock* b = s->blocks[i];
            const int y = b->get_grid_position().y;
            if (y < r.y0 || y > r.y1) continue;
            // Counting goes on past MAX_BLOCKS so that the overflow shows in kept.
            if (cells && kept < MoveCells::MAX_BLOCKS) cells->blocks[kept] = b;
            ++kept;
            collect_block_for_move(b, mover, cube, take_iso, out_blocks, out_bodies, out_isometrics, out_walls);
        }
    }
    if (!cells) return;
    // more blocks than the list holds: nothing kept, the columns are walked each time
    cells->count = kept <= MoveCells::MAX_BLOCKS ? kept : -1;
    cells->container = this;
    cells->changes = changes;
    cells->x0 = r.x0;
    cells->x1 = r.x1;
    cells->y0 = r.y0;
    cells->y1 = r.y1;
}

void kxCollisionBlockContainer::collect_blocks(const kxFixedCube& cube, BlockList& out) const {
    // Widen 1 adds one level above and one below. The bounds test then decides, and the grid
    // filters only cut the scan.
    const ColumnRange r = get_range(cube, 1);
    for (int x = r.x0; x <= r.x1; ++x) {
        const kxCollisionBlockSlice* s = get_slice(x);
        if (!s) continue;
        for (int i = 0; i < s->count; ++i) {
            kxCollisionBlock* b = s->blocks[i];
            const kxIntVector3& g = b->get_grid_position();
            if (g.y < r.y0 || g.y > r.y1 || g.z < r.z0 || g.z > r.z1) continue;
            if (b->get_bounds().collides(cube)) out.add(b);
        }
    }
}

void kxCollisionBlockContainer::collect_shadow_blocks(const kxFixedCube& cube, const kxFixedBox& area,
                                                      ShadowBlockList& out) const {
    const ColumnRange r = get_range(cube, 1);
    for (int x = r.x0; x <= r.x1; ++x) {
        const kxCollisionBlockSlice* s = get_slice(x);
        if (!s) continue;
        for (int i = 0; i < s->count; ++i) {
            kxCollisionBlock* b = s->blocks[i];
            const kxIntVector3& g = b->get_grid_position();
            if (g.y < r.y0 || g.y > r.y1 || g.z < r.z0 || g.z > r.z1) continue;
            const kxFixedCube bounds = b->get_bounds();
            // Blocks that are partly covered are left out; the rest are tested by their projected
            // box against area.
            if (!bounds.collides(cube) || b->is_partly_covered()) continue;
            if (bounds.get_projected_box().collides(area)) out.add(b);
        }
    }
}

void kxCollisionBlockContainer::collect_volumes(const kxFixedCube& cube, VolumeList& out) const {
    // Both column ends use floor division here, unlike add_body's ceiling end.
    const int x1 = to_grid(cube.bottom_right.x);
    for (int x = to_grid(cube.top_left.x); x <= x1; ++x) {
        const kxCollisionBlockSlice* s = get_slice(x);
        if (!s) continue;
        for (int i = 0; i < s->volume_count; ++i)
            if (s->volumes[i]->cube.collides(cube)) out.add(s->volumes[i]);
    }
}

void kxCollisionBlockContainer::collect_volumes_iso(const kxFixedIsoCube& cube, VolumeList& out) const {
    const int x1 = to_grid(cube.get_anchor_point(2, 0).x);
    for (int x = to_grid(cube.top_left.x); x <= x1; ++x) {
        const kxCollisionBlockSlice* s = get_slice(x);
        if (!s) continue;
        for (int i = 0; i < s->volume_count; ++i)
            if (cube.collides_cube(s->volumes[i]->cube)) out.add(s->volumes[i]);
    }
}

kxCollisionBlock* kxCollisionBlockContainer::find_floor(const kxFixedCube& cube, kxFixed tolerance, bool reach_step,
                                                        FloorIsometricList* isometrics) const {
    // cube: the query (its bottom is compared); the search cube reaches 100 depths down
    kxFixedCube search = cube;
    // Larger z is lower, so growing bottom_right.z extends the search downward.
    search.bottom_right.z += cube.get_depth() * kxFixed::from_int(100);
    BlockList candidates;
    collect_blocks(search, candidates);
    kxCollisionBlock* best = nullptr;
    kxFixed best_d;
    const kxFixedBox box = cube.get_box_xy();
    for (kxCollisionBlock* b : candidates) {
        const kxFixedBox local = b->to_local_box(box);
        kxFixedVector2 p;
        if (b->get_shape()->get_nearest_top_point(local, p)) {
            const kxFixed h = b->get_position().z + b->get_shape()->get_height_at(p);
            const kxFixed bottom = cube.bottom_right.z;
            // A surface higher than the bottom by more than the tolerance is ignored, and one
            // within it scores 0. With bottom 100 and tolerance 4.8, h 97 scores 0, h 110 scores
            // 10, and h 90 is skipped.
            if (!(h < bottom - tolerance)) {
                kxFixed d = h - bottom;
                if (d < kxFixed::zero) d = kxFixed::zero;
                // A strictly smaller distance is needed, so the first of two equal candidates
                // stays.
                if (!best || d < best_d) {
                    best = b;
                    best_d = d;
                }
                // A distance of 0 ends the walk, so isometrics of candidates after it are not
                // collected.
                if (d == kxFixed::zero) break;
            }
        }
        if (isometrics) {
            const auto& objects = b->get_objects();
            for (int k = 0; k < objects.get_count(); ++k) {
                if (!objects[k]->is_isometric()) continue;
                kxCollisionIsometric* iso = static_cast<kxCollisionIsometric*>(objects[k]);
                // An isometric is taken when its top is at or below the query's bottom and it
                // overlaps the query in x and y.
                if (iso->iso_cube.top_left.z >= cube.bottom_right.z && iso->iso_cube.collides_cube_xy(cube))
                    isometrics->add(iso);
            }
        }
    }
    if (!best || !reach_step) return best;
    const kxFixedVector2 centre = box.get_anchor_point(4);
    // When best does not contain the box's centre, the first other candidate that does and that
    // best can reach takes over.
    if (best->contains_point(centre)) return best;
    for (kxCollisionBlock* b : candidates)
        if (b != best && b->contains_point(centre) && best->is_reachable(b)) return b;
    return best;
}

kxCollisionBlock* kxCollisionBlockContainer::find_floor_block(const kxFixedCube& cube) const {
    // The tolerance is a tenth of a tile: 4.8 units for a tile of 48.
    return find_floor(cube, kxFixed::from_int(tile_size).get_mul_div_int(1, 10), true, nullptr);
}

kxCollisionBlock* kxCollisionBlockContainer::find_floor_block_and_isometrics(const kxFixedCube& cube,
                                                                            FloorIsometricList& out) const {
    return find_floor(cube, kxFixed::from_int(tile_size).get_mul_div_int(1, 10), true, &out);
}

kxCollisionBlock* kxCollisionBlockContainer::find_floor_block_at(const kxFixedBox& box, kxFixed z) const {
    // a flat query at z; 100 depths of one tile each reach 100 tiles down
    kxFixedCube cube(kxFixedVector3(box.top_left.x, box.top_left.y, z - kxFixed::from_int(tile_size)),
                     kxFixedVector3(box.bottom_right.x, box.bottom_right.y, z));
    // A whole tile of tolerance and no step search are used for this flat query.
    return find_floor(cube, kxFixed::from_int(tile_size), false, nullptr);
}

bool kxCollisionBlockContainer::find_surface_block(const kxIntVector3& p, kxIntVector3& out) const {
    const kxCollisionBlockSlice* s = get_slice(p.x);
    if (!s) return false;
    const kxCollisionBlock* best = nullptr;
    int begin = 0, end = 0;
    s->get_rows(p.y, p.y, begin, end);
    for (int i = begin; i < end; ++i) {
        const kxCollisionBlock* b = s->blocks[i];
        const kxIntVector3& g = b->get_grid_position();
        // The highest block below p in p's row with no above link, that is, the first free surface
        // under p.
        if (g.y != p.y || g.z <= p.z || b->get_above()) continue;
        if (!best || g.z < best->get_grid_position().z) best = b;
    }
    if (!best) return false;
    out = best->get_grid_position();
    return true;
}

bool kxCollisionBlockContainer::has_shape_above(const kxCollisionBlock* block) const {
    const kxCollisionBlockSlice* s = get_slice(block->get_grid_position().x);
    if (!s) return false;
    const kxIntVector3& g = block->get_grid_position();
    const kxCollisionBlock* found[2];
    int n = 0;
    int begin = 0, end = 0;
    s->get_rows(g.y, g.y, begin, end);
    for (int i = begin; i < end && n < 2; ++i) {
        const kxCollisionBlock* b = s->blocks[i];
        const kxIntVector3& o = b->get_grid_position();
        // Only solid blocks in the cell directly above count.
        if (o.y == g.y && o.z == g.z - 1 && !b->is_thin()) found[n++] = b;
    }
    if (n == 0) return false;
    // Two solid blocks always cover; one covers when it has no direction or shares the block's
    // direction.
    if (n == 2) return true;
    const int d = found[0]->get_slope_direction();
    return d == -1 || d == block->get_slope_direction();
}

bool kxCollisionBlockContainer::test_front_and_above(const kxCollisionBlock* b) const {
    return test_front_and_above(b, get_slice(b->get_grid_position().x));
}

bool kxCollisionBlockContainer::test_front_and_above(const kxCollisionBlock* b, const kxCollisionBlockSlice* s) const {
    if (!s) return false;
    const kxIntVector3& g = b->get_grid_position();
    const kxCollisionBlockBase* above[2];
    const kxCollisionBlockBase* front[2];
    int na = 0, nf = 0;
    bool front_row = false, front_lower = false;
    int begin = 0, end = 0;
    s->get_rows(g.y, g.y + 1, begin, end);
    for (int i = begin; i < end; ++i) {
        const kxCollisionBlock* o = s->blocks[i];
        const kxIntVector3& q = o->get_grid_position();
        if (q.y == g.y && q.z == g.z - 1 && na < 2) above[na++] = o->get_shape();
        if (q.y == g.y + 1) {
            front_row = true;
            if (q.z > g.z) front_lower = true;
            if (q.z == g.z && nf < 2) front[nf++] = o->get_shape();
        }
    }
    // Nothing above, or any thin shape above, answers false; solid shapes above must share b's
    // direction or have none.
    if (na == 0) return false;
    for (int i = 0; i < na; ++i)
        if (above[i]->is_thin()) return false;
    const int bd = b->get_slope_direction();
    int common = above[0]->get_slope_direction();
    if (na == 2 && above[1]->get_slope_direction() != common) common = -1;
    if (common != -1 && common != bd) return false;
    // With no front blocks at b's level, or with b facing 1, 2 or 3, the answer is true only when
    // the front row has blocks, none of them lower than b, and b does not face 2.
    if (nf == 0 || (bd != -1 && bd != 0)) return front_row && !front_lower && bd != 2;
    if (!b->is_thin()) {
        for (int i = 0; i < nf; ++i) {
            const int fd = front[i]->get_slope_direction();
            // A solid b fails when a front block is thin and back facing (-1, 2 or 3).
            if (front[i]->is_thin() && (fd == -1 || fd == 2 || fd == 3)) return false;
        }
    }
    int fcommon = front[0]->get_slope_direction();
    if (nf == 2 && front[1]->get_slope_direction() != fcommon) fcommon = -1;
    // Otherwise the front shapes must share direction 2 or have no common direction.
    return fcommon == -1 || fcommon == 2;
}

// ---- block file and binary form ---------------------------------------------------------------

bool kxCollisionBlockContainer::take_file_tile_size(int ts, const char* source) {
    if (ts <= 0) {
        kxDataReport::print("ERROR kxCollisionBlockContainer: %s has no tile size above 0.\n", source);
        return false;
    }
    // the shapes were built for one tile size: blocks of another would not match them, and
    // their cells could reach past what the shapes' coordinates hold
    const int shape_size = shapes ? shapes->get_tile_size() : 0;
    // The shapes' tile size wins over the file's: a file of 32 with shapes of 48 reports and uses
    // 48. The maximum is checked only when no shapes are built.
    if (shape_size > 0 && ts != shape_size) {
        kxDataReport::print("ERROR kxCollisionBlockContainer: %s has tile size %d but the block shapes are %d; using %d.\n",
                            source, ts, shape_size, shape_size);
        ts = shape_size;
    } else if (ts > kxWorldLimits::max_tile_size) {
        kxDataReport::print("ERROR kxCollisionBlockContainer: %s has tile size %d, more than %d.\n", source, ts,
                            kxWorldLimits::max_tile_size);
        return false;
    }
    tile_size = ts;
    return true;
}

bool kxCollisionBlockContainer::load_xml(const kxXmlNode& root, const char* source) {
    // The container is cleared before the size check, so a failed load leaves it empty.
    clear();
    if (!take_file_tile_size(root.get_int("tile_size"), source)) return false;
    for (kxXmlNode n = root.get_child("block"); n.is_valid(); n = n.get_next("block")) {
        const kxIntVector3 p(n.get_int("x"), n.get_int("y"), n.get_int("z"));
        const char* type = n.get_string("type");
        const kxCollisionBlockBase* s = shapes ? shapes->get_base_by_name(type) : nullptr;
        if (!s) {
            kxDataReport::print("ERROR kxCollisionBlockContainer: unknown block type \"%s\" in %s\n", type, source);
            continue;
        }
        // Each block runs the merge and shaping rules, so a later block in the file can reshape or
        // remove an earlier one.
        place_block(p, s);
    }
    kxCollisionWall* w = walls.get_first();
    while (w) {
        // delete_wall returns the wall to go on from, so the walk continues after a deletion.
        if (w->is_zero_length()) w = delete_wall(w);
        else w = walls.get_next(w);
    }
    // Walls are registered only after every block is placed and zero-length walls are gone.
    register_all_walls();
    return true;
}

void kxCollisionBlockContainer::write_xml(const kxXmlNode& root) const {
    root.set_int("tile_size", tile_size);
    // The pool walks newest first: written oldest first, the blocks keep the order they were
    // read and placed in, and a file saved without an edit keeps its bytes.
    std::vector<const kxCollisionBlock*> placed;
    placed.reserve(static_cast<size_t>(blocks.get_count()));
    for (const kxCollisionBlock& b : blocks) placed.push_back(&b);
    for (auto it = placed.rbegin(); it != placed.rend(); ++it) {
        const kxCollisionBlock& b = **it;
        const kxXmlNode n = root.add_child("block");
        n.set_string("type", b.get_shape()->get_name().c_str());
        n.set_int("x", b.get_grid_position().x);
        n.set_int("y", b.get_grid_position().y);
        n.set_int("z", b.get_grid_position().z);
    }
}

bool kxCollisionBlockContainer::serialize(kxBinaryFile& file) {
    if (file.is_writing()) {
        int ts = tile_size;
        int n = blocks.get_count();
        file.serialize_int(ts);
        // The layout is the tile size, the block count, then each block's three grid coordinates
        // and shape kind, in pool order.
        file.serialize_count(n, 16);
        for (const kxCollisionBlock& b : blocks) {
            int g[3] = {b.get_grid_position().x, b.get_grid_position().y, b.get_grid_position().z};
            int kind = b.get_shape_kind();
            file.serialize_fields(g, kind);
        }
        return !file.has_error();
    }
    if (!file.is_reading()) return false;
    int ts = 0;
    file.serialize_int(ts);
    // Clearing comes after reading the size and before checking it, so a bad size leaves an empty
    // container.
    clear();
    if (file.has_error() || !take_file_tile_size(ts, file.get_path())) return false;
    int n = 0;
    if (!file.serialize_count(n, 16)) return false;
    for (int i = 0; i < n; ++i) {
        int g[3] = {0, 0, 0};
        int kind = -1;
        file.serialize_fields(g, kind);
        // Reading stops at the first error. An unknown kind is reported and skipped, and reading
        // goes on.
        if (file.has_error() || !file.is_reading()) break;
        const kxCollisionBlockBase* s = shapes ? shapes->get_base(kind) : nullptr;
        if (!s) {
            kxDataReport::print("ERROR kxCollisionBlockContainer: unknown block kind %d in %s\n", kind,
                                file.get_path());
            continue;
        }
        place_block(kxIntVector3(g[0], g[1], g[2]), s);
    }
    register_all_walls();
    return !file.has_error();
}

// ---- drawing -----------------------------------------------------------------------------------

void kxCollisionBlockContainer::draw_3d(kxRenderer3d& renderer) const {
    for (const kxCollisionBlock& b : blocks)
        b.get_shape()->add_to_renderer3d(b.get_position().get_vector3(), renderer, b.highlighted);
}

void kxCollisionBlockContainer::add_to_batcher3d(kxSimpleBatcher3d& batcher) const {
    for (const kxCollisionBlock& b : blocks) b.add_to_batcher3d(batcher, -5, 10);
}

void kxCollisionBlockContainer::draw_debug(const kxFixedBox& view, kxSimpleBatcher& batcher) const {
    // Only blocks whose projected box overlaps the view are outlined.
    for (const kxCollisionBlock& b : blocks)
        if (b.get_bounds().get_projected_box().collides(view))
            b.get_shape()->add_outline(b.get_position().get_vector3(), batcher);
}
