// The container's walls: the block-derived outline kept up to date on every placement and
// removal, the walls the room's data adds, and their registration in the blocks near them.
#include <cstdio>

#include "collision/kxCollisionBlockContainer.h"
#include "foundation/kxDataReport.h"
#include "render/kxRenderer3d.h"
#include "render/kxSimpleBatcher3d.h"

namespace {
// The line a wall of types 0 to 3 lies on, as one number (unsigned: wraps, never overflows).
uint32_t line_of(const kxCollisionWall& w) {
    const kxFixedBox& b = w.get_box();
    const uint32_t x0 = static_cast<uint32_t>(b.top_left.x.value), y0 = static_cast<uint32_t>(b.top_left.y.value);
    switch (w.get_type()) {
    case 0: return y0;
    case 1: return x0;
    case 2: return y0 - x0;
    default: return static_cast<uint32_t>(b.bottom_right.y.value) + x0;
    }
}

int bucket_of(const kxCollisionWall& w, int buckets) {
    const uint32_t h = (line_of(w) * 2654435761u) ^ static_cast<uint32_t>(w.get_type());
    return static_cast<int>((h ^ (h >> 16)) & static_cast<uint32_t>(buckets - 1));
}
}  // namespace

kxCollisionWall* kxCollisionBlockContainer::new_wall(const kxCollisionWall& value) {
    kxCollisionWall* w = walls.alloc();
    if (!w) return nullptr;
    *w = value;
    const int i = walls.get_index(w);
    wall_born[i] = ++wall_births;
    const int type = w->get_type();
    if (type <= 3) {
        int& head = wall_bucket_head[bucket_of(*w, WALL_BUCKETS)];
        wall_bucket_next[i] = head;
        head = i + 1;
        if (type >= 2) ++diagonal_walls[type - 2];
    }
    return w;
}

kxCollisionWall* kxCollisionBlockContainer::delete_wall(kxCollisionWall* wall) {
    const int i = walls.get_index(wall);
    const int type = wall->get_type();
    if (i >= 0 && type <= 3) {
        int* link = &wall_bucket_head[bucket_of(*wall, WALL_BUCKETS)];
        while (*link && *link != i + 1) link = &wall_bucket_next[*link - 1];
        if (*link) {
            *link = wall_bucket_next[i];
            if (type >= 2) --diagonal_walls[type - 2];
        }
    }
    return walls.remove(wall);
}

void kxCollisionBlockContainer::clear_walls() {
    walls.clear();
    for (int& h : wall_bucket_head) h = 0;
    wall_births = 0;
    diagonal_walls[0] = diagonal_walls[1] = 0;
}

template <class Take>
kxCollisionWall* kxCollisionBlockContainer::first_on_line(const kxCollisionWall& w, uint32_t before, Take take) {
    kxCollisionWall* best = nullptr;
    uint32_t best_born = 0;
    for (int k = wall_bucket_head[bucket_of(w, WALL_BUCKETS)]; k; k = wall_bucket_next[k - 1]) {
        const uint32_t born = wall_born[k - 1];
        if (born >= before || (best && born <= best_born)) continue;
        kxCollisionWall* c = walls.get_at_index(k - 1);
        if (!take(*c)) continue;
        best = c;
        best_born = born;
    }
    return best;
}

kxCollisionWall* kxCollisionBlockContainer::add_wall(const kxFixedVector2& p, const kxFixedVector2& q) {
    kxCollisionWall value;
    value.set(p, q);
    kxCollisionWall* w = new_wall(value);
    if (!w) {
        kxDataReport::print("ERROR: not enough walls.\n");
        return nullptr;
    }
    register_wall(w, false);
    return w;
}

void kxCollisionBlockContainer::remove_wall(kxCollisionWall* wall) {
    if (walls.get_index(wall) < 0) {
        walls.remove(wall);  // prints the pool's line
        return;
    }
    register_wall(wall, true);
    delete_wall(wall);
}

void kxCollisionBlockContainer::register_wall(kxCollisionWall* wall, bool remove) {
    const kxFixedBox& box = wall->get_box();
    const int x1 = to_grid(box.bottom_right.x);
    const kxFixed one = kxFixed::one;
    // A wall on a column's left edge also bounds the column before it: without this a floor's
    // right edge, which lies on the first empty column, was listed in no block and let bodies out.
    for (int x = to_grid(box.top_left.x - one); x <= x1; ++x) {
        kxCollisionBlockSlice* s = get_slice(x);
        if (!s) continue;
        for (int i = 0; i < s->count; ++i) {
            kxCollisionBlock* b = s->blocks[i];
            const kxFixedBox bb = b->get_box_xy();
            if (!bb.touches(box)) continue;
            // a wall along x or y that touches the block's box crosses it grown by a unit: only
            // the slanted ones need the line test
            const kxFixedBox grown(kxFixedVector2(bb.top_left.x - one, bb.top_left.y - one),
                                   kxFixedVector2(bb.bottom_right.x + one, bb.bottom_right.y + one));
            if (wall->get_type() > 1 && !wall->crosses_box(grown)) continue;
            if (remove) b->get_walls().remove(wall);
            else b->get_walls().push_back(wall);
        }
    }
}

void kxCollisionBlockContainer::register_all_walls() {
    for (kxCollisionWall& w : walls) register_wall(&w, false);
}

void kxCollisionBlockContainer::add_wall_segment(const kxFixedVector2& p, const kxFixedVector2& q) {
    kxCollisionWall w;
    w.set(p, q);
    merge_in_segment(w);
}

void kxCollisionBlockContainer::merge_in_segment(kxCollisionWall w) {
    if (w.get_type() > 3) {
        // another slope merges only with copies of itself, which no line index holds
        for (kxCollisionWall& c : walls) {
            if (!c.can_merge(w)) continue;
            c.merge(w);
            for (kxCollisionWall* o = walls.get_first(); o; o = walls.get_next(o)) {
                if (o == &c || !c.can_merge(*o)) continue;
                c.merge(*o);
                delete_wall(o);
                break;
            }
            return;
        }
    } else if (kxCollisionWall* c = first_on_line(w, ~0u, [&](const kxCollisionWall& x) { return x.can_merge(w); })) {
        c->merge(w);
        // the grown wall may now reach the next one along its line
        kxCollisionWall* o = first_on_line(*c, ~0u, [&](const kxCollisionWall& x) { return &x != c && c->can_merge(x); });
        if (o) {
            c->merge(*o);
            delete_wall(o);
        }
        return;
    }
    if (walls.is_full()) {
        printf("WHOAH: error: kxCollisionBlockContainer: not enough walls.\n");
        return;
    }
    new_wall(w);
}

void kxCollisionBlockContainer::remove_wall_segment(const kxFixedVector2& p, const kxFixedVector2& q) {
    kxCollisionWall w;
    w.set(p, q);
    cut_out_segment(w);
}

void kxCollisionBlockContainer::cut_out_segment(const kxCollisionWall& w) {
    const int type = w.get_type();
    if (type > 3) return;  // no wall holds a segment of another slope
    // the walls that hold w, in list order: a cut changes only the wall it cuts
    uint32_t before = ~0u;
    while (kxCollisionWall* c = first_on_line(w, before, [&](const kxCollisionWall& x) { return x.holds(w); })) {
        before = wall_born[walls.get_index(c)];
        const kxFixedBox cb = c->get_box();
        const kxFixedBox wb = w.get_box();
        if (cb == wb) {
            delete_wall(c);
            return;
        }
        // type 1 runs along y; every other type is cut along x
        const bool along_y = type == 1;
        const kxFixed c0 = along_y ? cb.top_left.y : cb.top_left.x;
        const kxFixed c1 = along_y ? cb.bottom_right.y : cb.bottom_right.x;
        const kxFixed w0 = along_y ? wb.top_left.y : wb.top_left.x;
        const kxFixed w1 = along_y ? wb.bottom_right.y : wb.bottom_right.x;
        const bool left = c0 == w0, right = c1 == w1;
        kxFixedBox keep, rest;
        switch (type) {
        case 0:
            keep = kxFixedBox::from_edges(cb.top_left.x, cb.top_left.y, wb.top_left.x, cb.bottom_right.y);
            rest = kxFixedBox::from_edges(wb.bottom_right.x, cb.top_left.y, cb.bottom_right.x, cb.bottom_right.y);
            break;
        case 1:
            keep = kxFixedBox::from_edges(cb.top_left.x, cb.top_left.y, cb.bottom_right.x, wb.top_left.y);
            rest = kxFixedBox::from_edges(cb.top_left.x, wb.bottom_right.y, cb.bottom_right.x, cb.bottom_right.y);
            break;
        case 2:
            keep = kxFixedBox::from_edges(cb.top_left.x, cb.top_left.y, wb.top_left.x, wb.top_left.y);
            rest = kxFixedBox::from_edges(wb.bottom_right.x, wb.bottom_right.y, cb.bottom_right.x, cb.bottom_right.y);
            break;
        default:  // 3: left end (x0, y1), right end (x1, y0)
            keep = kxFixedBox::from_edges(cb.top_left.x, wb.bottom_right.y, wb.top_left.x, cb.bottom_right.y);
            rest = kxFixedBox::from_edges(wb.bottom_right.x, cb.top_left.y, cb.bottom_right.x, wb.top_left.y);
            break;
        }
        if (left) {
            c->set_box(rest, type);
        } else if (right) {
            c->set_box(keep, type);
        } else {
            c->set_box(keep, type);
            if (walls.is_full()) {
                printf("WHOAH: error: kxCollisionBlockContainer: not enough walls.\n");
                return;
            }
            kxCollisionWall part;
            part.set_box(rest, type);
            new_wall(part);
            return;
        }
    }
}

namespace {
// get_anchor_point of a corner anchor (0, 2, 6 or 8: the only ones the sides use), without the
// call.
inline kxFixedVector2 corner_of(const kxFixedBox& box, int anchor) {
    return kxFixedVector2(anchor == 0 || anchor == 6 ? box.top_left.x : box.bottom_right.x,
                          anchor < 3 ? box.top_left.y : box.bottom_right.y);
}

kxCollisionWall segment_of(const kxFixedBox& box, int a, int b, bool whole) {
    kxCollisionWall w;
    if (whole) w.set_whole(corner_of(box, a), corner_of(box, b));
    else w.set(corner_of(box, a), corner_of(box, b));
    return w;
}
}  // namespace

void kxCollisionBlockContainer::add_segment_of(int side, int direction, const kxFixedBox& box, bool add, bool whole) {
    int a = 0, b = 0;
    kxCollisionBlockBase::get_side_anchors(side, direction, a, b);
    const kxCollisionWall w = segment_of(box, a, b, whole);
    if (add) merge_in_segment(w);
    else cut_out_segment(w);
}

void kxCollisionBlockContainer::update_walls(kxCollisionBlock* block, bool adding) {
    const Columns columns = get_columns(block->get_grid_position().x);
    update_walls(block, adding, columns, row_ranges(columns, block->get_grid_position().y));
}

void kxCollisionBlockContainer::update_walls(kxCollisionBlock* block, bool adding, const Columns& columns,
                                             const RowRanges& around) {
    const kxIntVector3& g = block->get_grid_position();
    RowDirections rows;
    row_directions(columns.own, around, g.y, block, rows);
    const int before = adding ? rows.without : rows.with;
    const int after = adding ? rows.with : rows.without;
    if (before == after) return;

    static const int dx[4] = {1, 0, -1, 0};
    static const int dy[4] = {0, 1, 0, -1};
    const int beside[4] = {column_direction(columns.right, around.right_begin, around.right_end, g.y, nullptr),
                           rows.next,
                           column_direction(columns.left, around.left_begin, around.left_end, g.y, nullptr),
                           rows.previous};
    const kxFixedBox own = block->get_box_xy();
    // a placed block stands on a cell within the world's limits, on whole units: its box is
    // whole when its shape's footprint is
    const bool whole = block->get_shape()->has_whole_footprint();
    auto covers = [](int d, int side) { return d != -2 && kxCollisionBlockBase::has_side(side, d); };
    auto same_segment = [](int side, int d0, int d1) {
        int a0 = 0, b0 = 0, a1 = 0, b1 = 0;
        kxCollisionBlockBase::get_side_anchors(side, d0, a0, b0);
        kxCollisionBlockBase::get_side_anchors(side, d1, a1, b1);
        return a0 == a1 && b0 == b1;
    };
    for (int i = 0; i < 4; ++i) {
        const int nx = g.x + dx[i], ny = g.y + dy[i];
        const int n = beside[i];
        // a placed cell and the cells beside it lie within the world's limits (holds_cell), so
        // this box's corners are whole units
        const kxFixedBox nbox = get_cell_box(nx, ny);
        const int opposite = (i + 2) & 3;
        const bool facing = covers(n, opposite);
        const bool own_after = covers(after, i);
        const bool own_before = covers(before, i);
        if (adding) {
            if (!facing || !own_after) {
                if (before == -2) {
                    add_segment_of(i, after, own, true, whole);
                } else if (!same_segment(i, before, after)) {
                    add_segment_of(i, before, own, false, whole);
                    add_segment_of(i, after, own, true, whole);
                }
            } else {
                add_segment_of(opposite, n, nbox, false, true);
            }
        } else {
            if (after == -2) {
                add_segment_of(i, before, own, false, whole);
            } else if (!same_segment(i, before, after)) {
                add_segment_of(i, before, own, false, whole);
                add_segment_of(i, after, own, true, whole);
            }
            if (facing && own_before && !own_after) add_segment_of(opposite, n, nbox, true, true);
        }
    }
    if (adding && after == -1 && before != -1) {
        // the diagonals of a square box on whole units are segments of types 2 and 3, which only
        // walls of those types hold: mostly there are none, and nothing is made or walked
        bool rising = true, falling = true;
        const kxFixed side = own.get_width();
        if (whole && side > kxFixed::zero && side == own.get_height()) {
            rising = diagonal_walls[0] > 0;
            falling = diagonal_walls[1] > 0;
        }
        if (rising) cut_out_segment(segment_of(own, 0, 8, whole));
        if (falling) cut_out_segment(segment_of(own, 2, 6, whole));
    }
}

void kxCollisionBlockContainer::add_walls_to_batcher3d(kxSimpleBatcher3d& batcher) const {
    static const kxColor colors[8] = {kxColor(255, 255, 255), kxColor(255, 255, 0),   kxColor(0, 255, 0),
                                      kxColor(0, 255, 255),   kxColor(255, 0, 255),   kxColor(255, 192, 203),
                                      kxColor(131, 41, 53),   kxColor(255, 0, 0)};
    int i = 0;
    for (const kxCollisionWall& w : walls) w.add_to_batcher3d(batcher, colors[i++ % 8]);
}

void kxCollisionBlockContainer::draw_walls_debug(kxRenderer3d& renderer) const {
    for (const kxCollisionWall& w : walls) w.draw_debug(renderer);
}
