// The container's walls: the block-derived outline kept up to date on every placement and
// removal, the walls the room's data adds, and their registration in the blocks near them.
#include <cstdio>

#include "collision/kxCollisionBlockContainer.h"
#include "render/kxRenderer3d.h"
#include "render/kxSimpleBatcher3d.h"

kxCollisionWall* kxCollisionBlockContainer::add_wall(const kxFixedVector2& p, const kxFixedVector2& q) {
    kxCollisionWall* w = walls.alloc();
    if (!w) {
        printf("ERROR: not enough walls.\n");
        return nullptr;
    }
    w->set(p, q);
    register_wall(w, false);
    return w;
}

void kxCollisionBlockContainer::remove_wall(kxCollisionWall* wall) {
    if (walls.get_index(wall) < 0) {
        walls.remove(wall);  // prints the pool's line
        return;
    }
    register_wall(wall, true);
    walls.remove(wall);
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
    for (kxCollisionWall& c : walls) {
        if (!c.can_merge(w)) continue;
        c.merge(w);
        for (kxCollisionWall* o = walls.get_first(); o; o = walls.get_next(o)) {
            if (o == &c || !c.can_merge(*o)) continue;
            c.merge(*o);
            walls.remove(o);
            break;
        }
        return;
    }
    if (walls.is_full()) {
        printf("WHOAH: error: kxCollisionBlockContainer: not enough walls.\n");
        return;
    }
    *walls.alloc() = w;
}

namespace {
kxFixedBox make_box(kxFixed x0, kxFixed y0, kxFixed x1, kxFixed y1) {
    return kxFixedBox(kxFixedVector2(x0, y0), kxFixedVector2(x1, y1));
}
}  // namespace

void kxCollisionBlockContainer::remove_wall_segment(const kxFixedVector2& p, const kxFixedVector2& q) {
    kxCollisionWall w;
    w.set(p, q);
    cut_out_segment(w);
}

void kxCollisionBlockContainer::cut_out_segment(const kxCollisionWall& w) {
    const int type = w.get_type();
    kxCollisionWall* c = walls.get_first();
    while (c) {
        if (!c->holds(w)) {
            c = walls.get_next(c);
            continue;
        }
        const kxFixedBox cb = c->get_box();
        const kxFixedBox wb = w.get_box();
        if (cb == wb) {
            walls.remove(c);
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
            keep = make_box(cb.top_left.x, cb.top_left.y, wb.top_left.x, cb.bottom_right.y);
            rest = make_box(wb.bottom_right.x, cb.top_left.y, cb.bottom_right.x, cb.bottom_right.y);
            break;
        case 1:
            keep = make_box(cb.top_left.x, cb.top_left.y, cb.bottom_right.x, wb.top_left.y);
            rest = make_box(cb.top_left.x, wb.bottom_right.y, cb.bottom_right.x, cb.bottom_right.y);
            break;
        case 2:
            keep = make_box(cb.top_left.x, cb.top_left.y, wb.top_left.x, wb.top_left.y);
            rest = make_box(wb.bottom_right.x, wb.bottom_right.y, cb.bottom_right.x, cb.bottom_right.y);
            break;
        default:  // 3: left end (x0, y1), right end (x1, y0)
            keep = make_box(cb.top_left.x, wb.bottom_right.y, wb.top_left.x, cb.bottom_right.y);
            rest = make_box(wb.bottom_right.x, cb.top_left.y, cb.bottom_right.x, wb.top_left.y);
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
            walls.alloc()->set_box(rest, type);
            return;
        }
        c = walls.get_next(c);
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
            rising = falling = false;
            for (const kxCollisionWall& c : walls) {
                rising = rising || c.get_type() == 2;
                falling = falling || c.get_type() == 3;
            }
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
