/*
 * Builds and queries one column's run of collision blocks, drawn as tile rows. Blocks enter
 * through add_block, which keeps them sorted back to front and grows the world cube, after can_add
 * or connects has used blocks_join to check that they continue an end of the slice. finish must
 * then run to fix the screen row range, the screen rectangle and each row's shape code. Map data
 * and per-frame see-through state are keyed by screen row (grid y plus z) and stored at index row
 * minus first_row. The order methods compare slices with each other and with object cubes, and
 * serialize saves the rows for a rebuilt slice to read back.
 */
#include "world/kxWorldTileSlice.h"

#include <cmath>
#include <cstdio>

#include "collision/kxCollisionBlock.h"
#include "collision/kxCollisionBlockCodes.h"
#include "collision/kxCollisionBlockContainer.h"
#include "collision/kxCollisionShadowpart.h"
#include "foundation/kxBinaryFile.h"
#include "foundation/kxDataReport.h"
#include "foundation/kxFixedIsoBox.h"
#include "render/kxSpriteData.h"
#include "render/kxSpriteDataContainer.h"
#include "world/kxTileGeometry.h"

namespace {

// A block's screen row is grid y plus z, so a block at (x, 3, 2) sits in row 5, the same row as
// one at (x, 4, 1).
int screen_row(const kxCollisionBlock* b) {
    const kxIntVector3& g = b->get_grid_position();
    return g.y + g.z;
}

// True when the shape box's top_left z is negative; the row lookups then let such a block one
// screen row further on answer for the row.
bool rises(const kxCollisionBlock* b) { return b->get_shape()->get_box().top_left.z < kxFixed::zero; }

bool same_grid(const kxIntVector3& a, const kxIntVector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

}  // namespace

kxWorldTileSlice::kxWorldTileSlice() : light_color(kxColor::white) {}

// Sets the tile size and column before a rebuild; clear drops the blocks, rows and groups but
// keeps both.
void kxWorldTileSlice::reset(int ts, int x) {
    tile_size = ts;
    column = x;
    clear();
}

// row_count 0 keeps has_row false for every row until finish runs; the see-through list is emptied
// too.
void kxWorldTileSlice::clear() {
    block_count = 0;
    row_count = 0;
    group_count = 0;
    see_through_count = 0;
    first_row = 0;
    last_row = -1;
    clear_polygons();
}

// Both blocks must share grid x. A thin b after a non-thin a joins only in the same cell, with b's
// slope direction 2 and a's shape kind triangle 0; a non-thin b after a thin a never joins.
bool kxWorldTileSlice::blocks_join(const kxCollisionBlock* a, const kxCollisionBlock* b) {
    const kxIntVector3& ga = a->get_grid_position();
    const kxIntVector3& gb = b->get_grid_position();
    if (ga.x != gb.x) return false;
    const int da = a->get_slope_direction(), db = b->get_slope_direction();
    if (a->is_thin() != b->is_thin())
        return b->is_thin() && ga.y == gb.y && ga.z == gb.z && db == 2 && a->get_shape_kind() == BLOCK_SHAPE_TRIANGLE_0;
    // Corner heights as the block reports them, compared by corner index.
    auto h = [](const kxCollisionBlock* k, int corner) { return k->get_corner_z(corner); };
    // Same cell, same thinness: a must have direction 0 and b direction 2, and a must reach at
    // least as high as b at corners 3 and 1.
    if (ga.y == gb.y && ga.z == gb.z) return da == 0 && db == 2 && h(a, 3) >= h(b, 3) && h(a, 1) >= h(b, 1);
    // b one z step before a at the same y: equal directions join only when b has no non-thin block
    // above it and a's shape starts at z zero.
    if (ga.y == gb.y && gb.z + 1 == ga.z) {
        if (da == db) {
            const kxCollisionBlock* over = b->get_above();
            if (over && !over->is_thin()) return false;
            return a->get_shape()->get_box().top_left.z == kxFixed::zero;
        }
        if (da == 0 && db == 2) return h(a, 3) >= h(b, 3) && h(a, 1) >= h(b, 1);
        return false;
    }
    // b one y step before a, at the same z or one z before: b must be flat (-1) or direction 0, a
    // flat or direction 2, and a's corners 0 and 1 must reach b's corners 3 and 2.
    if (gb.y + 1 == ga.y && (ga.z == gb.z || gb.z + 1 == ga.z))
        return (db == -1 || db == 0) && (da == -1 || da == 2) && h(a, 0) >= h(b, 3) && h(a, 1) >= h(b, 2);
    return false;
}

bool kxWorldTileSlice::can_add(const kxCollisionBlock* b) const {
    // An empty slice accepts anything; otherwise b must join an end block, tested as the second
    // argument against the first block and as the first argument against the last. Blocks in the
    // middle are not tested.
    return block_count == 0 || blocks_join(blocks[0], b) || blocks_join(b, blocks[block_count - 1]);
}

bool kxWorldTileSlice::connects(const kxWorldTileSlice& o) const {
    // Tests both pairings of one slice's first block with the other's last; an empty slice never
    // connects.
    if (block_count == 0 || o.block_count == 0) return false;
    return blocks_join(blocks[0], o.blocks[o.block_count - 1]) || blocks_join(o.blocks[0], blocks[block_count - 1]);
}

void kxWorldTileSlice::add_block(kxCollisionBlock* b) {
    // A null block or a full slice ignores the add without any report.
    if (!b || block_count >= MAX_BLOCKS) return;
    // In place, from the back, as a stable sort after every add would put it: blocks of one
    // column differ in (y, z) or are the two halves of a cell, which the order tells apart, so
    // the order is total. A column's blocks come in that order, so an add mostly appends.
    int j = block_count++;
    while (j > 0 && b->is_drawn_before(*blocks[j - 1])) {
        blocks[j] = blocks[j - 1];
        --j;
    }
    blocks[j] = b;
    b->set_shadow_receiver(this);
    // The first block sets the world cube outright, so the default cube never takes part in the
    // merge.
    if (block_count == 1) world_cube = b->get_bounds();
    else world_cube.merge(b->get_bounds());
    // Both end positions are refreshed on every add because an insert may land at either end.
    first_block = blocks[0]->get_grid_position();
    last_block = blocks[block_count - 1]->get_grid_position();
}

// Moves every block of other into this slice through add_block, which re-sorts them and drops any
// beyond MAX_BLOCKS. other keeps its rows and only loses its block count.
void kxWorldTileSlice::merge(kxWorldTileSlice& other) {
    for (int i = 0; i < other.block_count; ++i) add_block(other.blocks[i]);
    other.block_count = 0;
}

// Stores code plus shade offset at a screen row; code -1 means no shape, and rows outside the
// slice are ignored. With only_empty set, a row that already holds a code keeps it, so an upper or
// lower code only fills a gap.
void kxWorldTileSlice::put_code(int row, int code, kxFixed z, int offset, bool only_empty) {
    if (code == -1 || !has_row(row)) return;
    Row& r = rows[row_index(row)];
    if (only_empty && r.code != -1) return;
    r.code = code + offset;
    r.z = z;
}

// Rebuilds every row from scratch, so any set_sprite or set_transparent data set before this call
// is lost.
void kxWorldTileSlice::finish(const kxCollisionBlockContainer& container, bool graphics, bool fade) {
    row_count = 0;
    if (block_count == 0) return;
    kxCollisionBlockNeighbours n;
    // The range runs from the screen row of the first block in sort order to that of the last.
    first_row = screen_row(blocks[0]);
    last_row = screen_row(blocks[block_count - 1]);
    kx_get_neighbour_shapes(container, blocks[0], n);
    kxCollisionBlockBases::derive_codes(n);
    // An upper code on the first block widens the range by one row before it, and a lower code on
    // the last block adds one after; rows 4 to 7 with both codes become 3 to 8.
    if (n.upper_code != -1) --first_row;
    kx_get_neighbour_shapes(container, blocks[block_count - 1], n);
    kxCollisionBlockBases::derive_codes(n);
    if (n.lower_code != -1) ++last_row;

    const kxFixed ts = kxFixed::from_int(tile_size);
    const kxFixed x0 = kxFixed::from_int(column * tile_size);
    // One tile wide at the column and spanning the rows in y: tile size 48, column 2, rows 3 to 8
    // give x 96 to 144 and y 144 to 432.
    screen_rect = kxFixedBox(kxFixedVector2(x0, kxFixed::from_int(first_row * tile_size)),
                             kxFixedVector2(x0 + ts, kxFixed::from_int((last_row + 1) * tile_size)));
    // Clamped to 0 to MAX_ROWS; a longer range keeps only its first rows, and has_row rejects the
    // rest.
    int count = last_row - first_row + 1;
    if (count > MAX_ROWS) count = MAX_ROWS;
    if (count < 0) count = 0;
    row_count = count;
    for (int i = 0; i < row_count; ++i) rows[i] = Row();

    if (graphics) {
        const kxCollisionBlockBases* shapes = container.get_shapes();
        for (int i = 0; i < block_count; ++i) {
            const kxCollisionBlock* b = blocks[i];
            // Consecutive blocks in one cell are coded once, from the first of them.
            if (i > 0 && same_grid(b->get_grid_position(), blocks[i - 1]->get_grid_position())) continue;
            kx_get_neighbour_shapes(container, b, n);
            kxCollisionBlockBases::derive_codes(n);
            // With fade and shapes, each code this block writes gets a shade offset chosen by its
            // grid z; otherwise the offset is 0.
            const int offset = fade && shapes ? shapes->get_shade_row_offset(b->get_grid_position().z) : 0;
            const int row = screen_row(b);
            put_code(row, n.code, n.height, offset, false);
            // A row-above code also fills the slice's first row: the upper half of a ramp at the
            // back of a slice is drawn there.
            put_code(row - 1, n.upper_code, n.upper_height, offset, true);
            put_code(row + 1, n.lower_code, n.lower_height, offset, true);
        }
    }
    // Centres the working sprite in the column: tile size 48, column 2 gives x 120.
    sprite.transform.position.x = static_cast<float>(tile_size / 2 + column * tile_size);
    sprite.color = kxColor::white;
}

// row is a screen row, translated to an index; a row outside the slice is reported and ignored.
void kxWorldTileSlice::set_sprite(int row, const kxSpriteData* data) {
    if (!has_row(row)) {
        kxDataReport::print("Error Tile slice new: at set_sprite.\n");
        return;
    }
    rows[row_index(row)].sprite = data;
}

// The group is listed once per slice. When MAX_GROUPS are already listed, a new group is set on
// the row but not listed, so set_see_through_groups can never mark it.
void kxWorldTileSlice::set_transparent(int row, int shape_code, int group) {
    if (!has_row(row)) {
        kxDataReport::print("Error Tile slice new: at set_transparent.\n");
        return;
    }
    Row& r = rows[row_index(row)];
    r.shape_code = shape_code;
    r.group = group;
    for (int i = 0; i < group_count; ++i)
        if (groups[i] == group) return;
    if (group_count < MAX_GROUPS) groups[group_count++] = group;
}

// Returns -1 both for a row outside the slice and for a row without a shape.
int kxWorldTileSlice::get_code(int row) const { return has_row(row) ? rows[row_index(row)].code : -1; }

// A block in the row itself wins at once (the first in sort order). Otherwise the last rising
// block in the next row is returned, else the last block in the row before, else null.
kxCollisionBlock* kxWorldTileSlice::get_block_for_row(int row) const {
    kxCollisionBlock* rising_below = nullptr;
    kxCollisionBlock* above = nullptr;
    for (int i = 0; i < block_count; ++i) {
        kxCollisionBlock* b = blocks[i];
        const int r = screen_row(b);
        if (r == row) return b;
        if (r == row + 1 && rises(b)) rising_below = b;
        if (r == row - 1) above = b;
    }
    return rising_below ? rising_below : above;
}

// The wall lookup prefers the row before, whose first block wins at once. After that comes the
// last block in the row itself, then the last rising block in the next row.
kxCollisionBlock* kxWorldTileSlice::get_wall_block_for_row(int row) const {
    kxCollisionBlock* same = nullptr;
    kxCollisionBlock* rising_below = nullptr;
    for (int i = 0; i < block_count; ++i) {
        kxCollisionBlock* b = blocks[i];
        const int r = screen_row(b);
        if (r == row - 1) return b;
        if (r == row) same = b;
        if (r == row + 1 && rises(b)) rising_below = b;
    }
    return same ? same : rising_below;
}

// The end rows answer from the stored end positions, even when finish widened the range past the
// end blocks. Other rows take the first block in the row, or a rising block in the next row. A
// miss is reported and returns the origin.
kxIntVector3 kxWorldTileSlice::get_world_tile_pos(int row) const {
    if (block_count > 0) {
        if (row == first_row) return first_block;
        if (row == last_row) return last_block;
        for (int i = 0; i < block_count; ++i) {
            const int r = screen_row(blocks[i]);
            if (r == row || (r == row + 1 && rises(blocks[i]))) return blocks[i]->get_grid_position();
        }
    }
    kxDataReport::print("Error kxWorldTileSlice: get_world_tile_pos out of bounds\n");
    return kxIntVector3(0, 0, 0);
}

// Matches grid y alone, not the screen row, and returns the first such block in sort order or
// null.
kxCollisionBlock* kxWorldTileSlice::get_block_in_row(int grid_y) const {
    for (int i = 0; i < block_count; ++i)
        if (blocks[i]->get_grid_position().y == grid_y) return blocks[i];
    return nullptr;
}

bool kxWorldTileSlice::has_block(const kxCollisionBlock* b) const {
    for (int i = 0; i < block_count; ++i)
        if (blocks[i] == b) return true;
    return false;
}

bool kxWorldTileSlice::has_block_at(const kxIntVector3& grid) const {
    for (int i = 0; i < block_count; ++i)
        if (same_grid(blocks[i]->get_grid_position(), grid)) return true;
    return false;
}

// begin truncates and end rounds up, so partly visible rows at both ends are kept; both are
// clamped to 0 to row_count. Tile size 48 and first row 2 give base 96; top 100 gives 4/48,
// truncated to 0, and bottom 250 gives 154/48 = 3.2, rounded up to 4.
void kxWorldTileSlice::get_rows_in_view(float top, float bottom, int& begin, int& end) const {
    const float ts = static_cast<float>(tile_size);
    const float base = static_cast<float>(first_row) * ts;
    const float b = std::trunc((top - base) / ts);
    const float e = std::ceil((bottom - base) / ts);
    begin = b > 0.0f ? (b < static_cast<float>(row_count) ? static_cast<int>(b) : row_count) : 0;
    end = e < static_cast<float>(row_count) ? (e > 0.0f ? static_cast<int>(e) : 0) : row_count;
}

// Appends the groups of the visible rows to out from the caller's count, skipping any group
// already in out, so one array can gather groups over many slices. Rows without a group are
// skipped, and appends stop at capacity.
void kxWorldTileSlice::get_groups_in_view(float top, float bottom, int* out, int& count, int capacity) const {
    int begin = 0, end = 0;
    get_rows_in_view(top, bottom, begin, end);
    for (int i = begin; i < end; ++i) {
        const int g = rows[i].group;
        if (g < 0) continue;
        bool seen = false;
        for (int k = 0; k < count && !seen; ++k) seen = out[k] == g;
        if (!seen && count < capacity) out[count++] = g;
    }
}

// Marks only those listed groups that this slice has, skipping duplicates and any beyond
// MAX_SEE_THROUGH; marks add up until clear_see_through.
void kxWorldTileSlice::set_see_through_groups(const int* list, int count) {
    for (int i = 0; i < group_count; ++i) {
        bool listed = false;
        for (int k = 0; k < count && !listed; ++k) listed = list[k] == groups[i];
        if (!listed) continue;
        bool held = false;
        for (int k = 0; k < see_through_count && !held; ++k) held = see_through[k] == groups[i];
        if (!held && see_through_count < MAX_SEE_THROUGH) see_through[see_through_count++] = groups[i];
    }
}

bool kxWorldTileSlice::is_group_see_through(int group) const {
    for (int i = 0; i < see_through_count; ++i)
        if (see_through[i] == group) return true;
    return false;
}

void kxWorldTileSlice::set_see_through_shape(int shape_code) {
    sprite.color.a = shape_code >= 1 && shape_code <= 6 ? 255 : 160;
}

// row is an index into rows, not a screen row. The shared working sprite gets the row's sprite and
// its y centre (tile size 48, first row 3, index 1 gives 4 * 48 + 24 = 216). It also gets the
// light colour, which undoes any alpha a previous see-through row set.
void kxWorldTileSlice::build_row_quads(const kxTileGeometry& geometry, int row, kxTilePolygonList& out, bool fade) {
    if (row < 0 || row >= row_count || !rows[row].sprite || rows[row].code < 0) return;
    sprite.sprite_data = rows[row].sprite;
    sprite.transform.position.y = static_cast<float>(row * tile_size + first_row * tile_size + tile_size / 2);
    sprite.color = light_color;
    if (fade && rows[row].group >= 0 && is_group_see_through(rows[row].group)) set_see_through_shape(rows[row].shape_code);
    kxSubSprite quad;
    sprite.get_sub_sprite(quad);
    quad.set_sub(1.0f);
    quad.color = sprite.color;
    // The row's code selects the geometry, and its z is passed as a float.
    geometry.build(rows[row].code, quad, rows[row].z.get_float(), out);
}

// Fans out from corner 0: 5 corners give {0,1,2,3} and {0,3,4}, and 6 give {0,1,2,3} and
// {0,3,4,5}. With 3 or 4 corners the one piece uses the first count entries of {0,1,2,3}.
int kxWorldTileSlice::cut_fan(int count, int pieces[2][4], int sizes[2]) {
    static const int fan[2][4] = {{0, 1, 2, 3}, {0, 3, 4, 5}};
    switch (count) {
    case 3:
    case 4:
        for (int i = 0; i < 4; ++i) pieces[0][i] = fan[0][i];
        sizes[0] = count;
        return 1;
    case 5:
    case 6:
        for (int i = 0; i < 4; ++i) {
            pieces[0][i] = fan[0][i];
            pieces[1][i] = fan[1][i];
        }
        sizes[0] = 4;
        sizes[1] = count - 2;
        return 2;
    default:
        return 0;
    }
}

// Looks for a block of this slice at the grid y of the other slice's first block, else of its
// last; the bool results become 1 or 0. The lower z decides. On equal z, the first-block case
// gives 1 for slope direction 0, and the last-block case gives 1 unless the direction is 2. No
// shared y gives -1.
int kxWorldTileSlice::compare_block_rows(const kxCollisionBlock* first, const kxCollisionBlock* last) const {
    if (const kxCollisionBlock* s = get_block_in_row(first->get_grid_position().y)) {
        const int fz = first->get_grid_position().z, sz = s->get_grid_position().z;
        if (fz != sz) return fz < sz;
        return first->get_slope_direction() == 0;
    }
    if (const kxCollisionBlock* s = get_block_in_row(last->get_grid_position().y)) {
        const int lz = last->get_grid_position().z, sz = s->get_grid_position().z;
        if (lz != sz) return lz < sz;
        return last->get_slope_direction() != 2;
    }
    return -1;
}

// An empty slice on either side gives true. In one column this slice tests the other's end blocks
// first. If that is undecided, the other tests this slice's ends and its answer is inverted; still
// undecided gives true.
bool kxWorldTileSlice::compare_slices(const kxWorldTileSlice& o) const {
    if (block_count == 0 || o.block_count == 0) return true;
    if (column == o.column) {
        const int a = compare_block_rows(o.blocks[0], o.blocks[o.block_count - 1]);
        if (a >= 0) return a == 1;
        const int b = o.compare_block_rows(blocks[0], blocks[block_count - 1]);
        if (b >= 0) return b == 0;
        return true;
    }
    // p is the left column and q the right, so both askers reach the same p_first, flipped for q.
    // A slice whose first block shares grid y with the other at a lower z goes second. Otherwise
    // the slice whose world cube ends further in y goes second, with p first on a tie.
    const bool this_is_p = column < o.column;
    const kxWorldTileSlice& p = this_is_p ? *this : o;
    const kxWorldTileSlice& q = this_is_p ? o : *this;
    const int pf = p.first_block.y, qf = q.first_block.y;
    bool p_first;
    const kxCollisionBlock* qb = q.get_block_in_row(pf);
    const kxCollisionBlock* pb = p.get_block_in_row(qf);
    if (pf >= qf && pf <= q.last_block.y && qb && p.first_block.z < qb->get_grid_position().z) p_first = false;
    else if (pf <= qf && qf <= p.last_block.y && pb && q.first_block.z < pb->get_grid_position().z) p_first = true;
    else p_first = q.world_cube.bottom_right.y >= p.world_cube.bottom_right.y;
    return this_is_p ? p_first : !p_first;
}

// Slices whose grid y ranges do not overlap are ordered by y alone; otherwise compare_slices
// decides.
bool kxWorldTileSlice::is_drawn_before(const kxWorldTileSlice& o) const {
    if (block_count > 0 && o.block_count > 0) {
        if (last_block.y < o.first_block.y) return true;
        if (o.last_block.y < first_block.y) return false;
    }
    return compare_slices(o);
}

// Mirrors is_drawn_before with the result inverted, so a slice wholly after the other in y returns
// true.
bool kxWorldTileSlice::is_behind_slice(const kxWorldTileSlice& o) const {
    if (block_count > 0 && o.block_count > 0) {
        if (last_block.y < o.first_block.y) return false;
        if (first_block.y > o.last_block.y) return true;
    }
    return !compare_slices(o);
}

// Fills the probe from the cube's floor anchors 8 and 3 and its front y. With no iso box,
// decide_order tests blocks in sort order and skips the outline test.
bool kxWorldTileSlice::is_behind_cube(const kxFixedCube& k) const {
    OrderProbe probe;
    probe.bounds = k;
    probe.corner = k.get_anchor_point(8, 0);
    probe.side_y = k.get_anchor_point(3, 0).y;
    probe.front_y = k.top_left.y;
    return decide_order(probe);
}

bool kxWorldTileSlice::is_behind_iso(const kxFixedIsoCube& iso) const {
    OrderProbe probe;
    probe.bounds = iso.get_bounds();
    probe.corner = iso.get_anchor_point(8, 0);
    probe.side_y = iso.get_anchor_point(3, 0).y;
    probe.front_y = iso.top_left.y;
    // The probe points at this local box, which stays valid only while decide_order runs inside
    // this call.
    const kxFixedIsoBox floor = iso.get_iso_box();
    probe.iso = &floor;
    return decide_order(probe);
}

// The first check that decides wins: z separation, then y separation, then the first block's
// sloped edge, then the block under or beside the object. Last comes the slice's y against the
// object's front.
bool kxWorldTileSlice::decide_order(const OrderProbe& o) const {
    const kxFixedCube& sc = world_cube;
    const kxFixedCube& k = o.bounds;
    if (sc.top_left.z >= k.bottom_right.z) return true;
    if (k.top_left.z >= sc.bottom_right.z || sc.top_left.y >= k.bottom_right.y) return false;
    if (k.top_left.y >= sc.bottom_right.y) return true;
    // Without blocks only the y fallback can decide.
    if (block_count == 0) return sc.top_left.y < o.front_y;
    const kxCollisionBlock* first = blocks[0];
    if (first->get_slope_direction() == 0) {
        const kxCollisionShadowpart edge(first->get_box_xy(), kxFixed::zero, 0);
        // When the first block has direction 0 and its edge at the corner's y lies at or past the
        // corner's x, the slice is not drawn first.
        if (edge.get_edge_position(o.corner.y) >= o.corner.x) return false;
    }
    const bool overlap_x = k.top_left.x < sc.bottom_right.x && sc.top_left.x < k.bottom_right.x;
    // The first block met in xy, and for an iso object also by its shadow part, decides. The slice
    // goes first when the object's local top_left z is below the shape's height at its nearest top
    // point; blocks without such a point are skipped.
    if (overlap_x) {
        // an isometric object meets the nearest block first
        for (int n = 0; n < block_count; ++n) {
            const kxCollisionBlock* b = blocks[o.iso ? block_count - 1 - n : n];
            if (!b->get_bounds().collides_xy(k)) continue;
            if (o.iso && !b->make_shadow_part().collides_iso_box(*o.iso)) continue;
            const kxFixedCube local = b->to_local_cube(k);
            kxFixedVector2 top;
            if (!b->get_shape()->get_nearest_top_point(local.get_box_xy(), top)) continue;
            return local.top_left.z < b->get_shape()->get_height_at(top);
        }
    } else {
        // Beside the slice, the first block spanning the object's side y decides by the shape
        // height at the slice's near x edge. Directions 3 and 0 are skipped when the object is on
        // the left, and 1 and 2 when on the right.
        const kxFixed y = o.side_y;
        const bool left = k.bottom_right.x <= sc.top_left.x;
        const kxFixed ref_x = left ? sc.top_left.x : sc.bottom_right.x;
        for (int i = 0; i < block_count; ++i) {
            const kxCollisionBlock* b = blocks[i];
            const kxFixedCube bb = b->get_bounds();
            if (y < bb.top_left.y || y > bb.bottom_right.y) continue;
            const int d = b->get_slope_direction();
            if (left ? (d == 3 || d == 0) : (d == 1 || d == 2)) continue;
            const kxFixedVector2 local(ref_x - b->get_position().x, y - b->get_position().y);
            return k.top_left.z - b->get_position().z < b->get_shape()->get_height_at(local);
        }
    }
    return sc.top_left.y < o.front_y;
}

// Reading and writing go through the same calls in the same order: per row the sprite name, then
// code, z, shape code and group, then the group list. Both sides must therefore have the same
// row_count from finish.
void kxWorldTileSlice::serialize(kxSpriteDataContainer& sprites, kxBinaryFile& file) {
    for (int i = 0; i < row_count; ++i) {
        Row& r = rows[i];
        kxString name = r.sprite ? kxString(r.sprite->get_name()) : kxString();
        file.serialize_string(name);
        if (file.is_reading()) {
            // a name the atlas lacks is drawn as nothing, not as the whole atlas over its neighbours
            r.sprite = name.get_length() > 0 ? sprites.get_sprite_data(name.get_chars()) : nullptr;
            if (r.sprite == kxSpriteDataContainer::get_fallback()) r.sprite = nullptr;
        }
        file.serialize_fields(r.code, r.z, r.shape_code, r.group);
    }
    file.serialize_list(groups, group_count, MAX_GROUPS);
}

// Prints each block's grid position and shape name, then each row's code, to standard output.
void kxWorldTileSlice::dump() const {
    printf("=================\n");
    printf("Slice: block count: %d\n", block_count);
    printf("Positions:\n");
    for (int i = 0; i < block_count; ++i) {
        const kxIntVector3& g = blocks[i]->get_grid_position();
        printf("%d, %d, %d name: %s\n", g.x, g.y, g.z, blocks[i]->get_shape()->get_name().c_str());
    }
    printf("graphics: \n");
    for (int i = 0; i < row_count; ++i) printf("%d, ", rows[i].code);
    printf("\n");
}
