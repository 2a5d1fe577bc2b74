/*
 * Keeps the collision state of one world block: a shape placed at its grid position, links to the
 * blocks on its four sides and to the one above, and the objects and walls inside it. Sides run 0
 * = +x, 1 = +y, 2 = -x, 3 = -y, so (i + 2) & 3 is the opposite side, and a second block in the
 * same cell is stepped over to reach the next cell. Geometry queries read the shape through
 * position, so set_placement comes first. find_step and can_hold_box combine the links, cover
 * tests and contents tests to judge moves.
 */
#include "collision/kxCollisionBlock.h"

#include "collision/kxCollisionWall.h"
#include "foundation/kxVector3.h"
#include "render/kxSimpleBatcher3d.h"

namespace {
// box anchors of the corners 0..3
const int corner_anchor[4] = {0, 2, 8, 6};
}  // namespace

// shape and position are set only by set_placement.
kxCollisionBlock::kxCollisionBlock() {
    kind = COLLISION_KIND_BLOCK;
    collision_type = COLLISION_TYPE_BLOCK;
    collision_flags = COLLISION_FLAGS_STATIC;
}

// Keeps shape and placement; unlike unlink_neighbours, this leaves the neighbours' links back to
// this block untouched.
void kxCollisionBlock::reset() {
    for (auto& n : neighbours) n = nullptr;
    above = nullptr;
    objects.clear();
    walls.clear();
    clear_riders();
}

// Only the shape pointer is kept, so the shape must outlive its use here.
void kxCollisionBlock::set_placement(const kxCollisionBlockBase* block_shape, const kxIntVector3& grid, int tile_size) {
    shape = block_shape;
    grid_position = grid;
    position = kxFixedVector3(kx_grid_to_world(grid.x, tile_size), kx_grid_to_world(grid.y, tile_size),
                              kx_grid_to_world(grid.z, tile_size));
}

// Example: the +x neighbour (side 0) holds this block at side 2, and both links are cleared.
void kxCollisionBlock::unlink_neighbours() {
    for (int i = 0; i < 4; ++i) {
        kxCollisionBlock* n = neighbours[i];
        if (!n) continue;
        n->neighbours[(i + 2) & 3] = nullptr;
        neighbours[i] = nullptr;
    }
}

// side is masked, so 5 acts as 1; a same-cell block is skipped, which may give null.
kxCollisionBlock* kxCollisionBlock::get_neighbour(int side) const {
    kxCollisionBlock* n = neighbours[side & 3];
    if (n && same_cell(n)) n = n->neighbours[side & 3];
    return n;
}

// Only slopes 0 and 2 have a partner, at side 2 and side 0; find_step and can_hold_box repeat this
// pairing inline.
kxCollisionBlock* kxCollisionBlock::get_partner_link() const {
    const int d = get_slope_direction();
    if (d == 0) return neighbours[2];
    if (d == 2) return neighbours[0];
    return nullptr;
}

// Only the signs count: one step along x, then one along y, so (1, -1) is the -y neighbour of the
// +x neighbour, and (0, 0) is this block.
const kxCollisionBlock* kxCollisionBlock::get_neighbour_at(int dx, int dy) const {
    const kxCollisionBlock* b = this;
    if (dx != 0) {
        const int side = dx > 0 ? 0 : 2;
        b = b->neighbours[side];
        if (b && same_cell(b)) b = b->neighbours[side];
        if (!b) return nullptr;
    }
    if (dy != 0) {
        const int side = dy > 0 ? 1 : 3;
        b = b->neighbours[side];
        if (b && same_cell(b)) b = b->neighbours[side];
    }
    return b;
}

// Accepts a null start; j is not masked and must be 0..3.
kxCollisionBlock* kxCollisionBlock::step_over(const kxCollisionBlock* from, int j) {
    if (!from) return nullptr;
    kxCollisionBlock* n = from->neighbours[j];
    if (n && n->grid_position.x == from->grid_position.x && n->grid_position.y == from->grid_position.y)
        n = n->neighbours[j];
    return n;
}

// For each side k, accepts the neighbour, either block of the next cell, or the diagonal reached
// via k then (k + 1) & 3, which counts only if the route the other way round reaches it too.
bool kxCollisionBlock::is_joined(const kxCollisionBlock* other) const {
    if (!other) return false;
    for (int k = 0; k < 4; ++k) {
        const int k2 = (k + 1) & 3;
        if (other == neighbours[k]) return true;
        const kxCollisionBlock* n = step_over(this, k);
        if (!n) continue;
        if (other == n || other == n->neighbours[k]) return true;
        const kxCollisionBlock* m = step_over(n, k2);
        if (!m || (other != m && other != m->neighbours[k2])) continue;
        const kxCollisionBlock* s = step_over(this, k2);
        const kxCollisionBlock* t = step_over(s, k);
        if (t && (other == t || other == t->neighbours[k])) return true;
    }
    return false;
}

// Takes at most three links along x toward other's column, collecting blocks on that column as
// starts (at most seven, this one included), then at most three links up or down y from each
// start. Example: other at x + 2, y + 1 is found from the start at x + 2.
bool kxCollisionBlock::is_reachable(const kxCollisionBlock* other) const {
    if (!other) return false;
    const kxCollisionBlock* starts[7] = {this};
    int start_count = 1;
    const int ox = other->grid_position.x;
    for (int pass = 0; pass < 2; ++pass) {
        const bool forward = pass == 0;
        if (forward ? !(ox >= grid_position.x) : !(ox <= grid_position.x)) continue;
        const kxCollisionBlock* b = this;
        for (int i = 0; i < 3; ++i) {
            b = b->neighbours[forward ? 0 : 2];
            if (!b) break;
            if (b == other) return true;
            if (forward ? b->grid_position.x > ox : b->grid_position.x < ox) break;
            if (b->grid_position.x == ox && start_count < 7) starts[start_count++] = b;
        }
    }
    const int oy = other->grid_position.y;
    for (int s = 0; s < start_count; ++s) {
        if (oy >= grid_position.y) {
            const kxCollisionBlock* b = starts[s];
            for (int i = 0; i < 3 && b; ++i) {
                b = b->neighbours[1];
                if (b == other) return true;
            }
        }
        if (oy <= grid_position.y) {
            const kxCollisionBlock* b = starts[s];
            for (int i = 0; i < 3 && b; ++i) {
                b = b->neighbours[3];
                if (b == other) return true;
            }
        }
    }
    return false;
}

// A flat block above covers anything, a sloped one covers only a block sloping the same way, and a
// thin one covers nothing.
bool kxCollisionBlock::is_covered() const {
    if (!above || above->is_thin()) return false;
    const int d = above->get_slope_direction();
    if (d == -1) return true;
    return d == get_slope_direction();
}

// Kinds above 9 never count; a slope is partly covered unless the block above slopes the opposite
// way, so d = 1 under an upper slope of 3 gives false.
bool kxCollisionBlock::is_partly_covered() const {
    if (!above || above->get_shape_kind() > 9) return false;
    const int d = get_slope_direction();
    if (d == -1) return true;
    return above->get_slope_direction() != ((d + 2) & 3);
}

kxFixed kxCollisionBlock::get_floor_at(const kxFixedBox& b) const {
    kxFixedVector2 p;
    shape->get_nearest_top_point(to_local_box(b), p);
    return position.z + shape->get_height_at(p);
}

// Uses the smallest y of the top at that x; get_wall_floor_point takes the largest.
kxFixedVector3 kxCollisionBlock::get_floor_point(kxFixed x) const {
    const kxFixed lx = x - position.x;
    const kxFixed ly = shape->get_min_y_at(lx);
    return kxFixedVector3(x, position.y + ly, position.z + shape->get_height_at(kxFixedVector2(lx, ly)));
}

kxFixedVector3 kxCollisionBlock::get_wall_floor_point(kxFixed x) const {
    const kxFixed lx = x - position.x;
    const kxFixed ly = shape->get_max_y_at(lx);
    return kxFixedVector3(x, position.y + ly, position.z + shape->get_height_at(kxFixedVector2(lx, ly)));
}

kxFixedVector3 kxCollisionBlock::get_wall_point(kxFixed x) const {
    const kxFixed lx = x - position.x;
    return kxFixedVector3(x, position.y + shape->get_max_y_at(lx), position.z + shape->get_bottom());
}

// The dropped corner d is swapped for 3 - d, so d = 1 yields corner 2; a corner outside 0..3 gives
// x and y zero.
kxFixedVector3 kxCollisionBlock::get_edge_point(int corner) const {
    if (corner < 0 || corner > 3) return kxFixedVector3(kxFixed::zero, kxFixed::zero, get_corner_z(corner));
    const int d = get_slope_direction();
    if (d >= 0 && corner == d) corner = 3 - d;
    const kxFixedVector2 p = get_box_xy().get_anchor_point(corner_anchor[corner]);
    return kxFixedVector3(p.x, p.y, get_corner_z(corner));
}

// Uses the x edge that avoids the dropped corner and returns rise over run, or zero when the run
// is zero.
kxFixed kxCollisionBlock::get_slope_x() const {
    const int d = get_slope_direction();
    const kxFixedVector3 a = get_edge_point(d == 0 || d == 1 ? 3 : 0);
    const kxFixedVector3 b = get_edge_point(d == 0 || d == 1 ? 2 : 1);
    const kxFixed dx = b.x - a.x;
    return dx == kxFixed::zero ? kxFixed::zero : (b.z - a.z) / dx;
}

kxFixed kxCollisionBlock::get_slope_y() const {
    const int d = get_slope_direction();
    const kxFixedVector3 a = get_edge_point(d == 0 || d == 3 ? 1 : 0);
    const kxFixedVector3 b = get_edge_point(d == 0 || d == 3 ? 2 : 3);
    const kxFixed dy = b.y - a.y;
    return dy == kxFixed::zero ? kxFixed::zero : (b.z - a.z) / dy;
}

// Writes four points: the top and bottom of corner a, then the bottom and top of corner b.
void kxCollisionBlock::get_front_face_points(kxFixedVector3* out) const {
    const int d = get_slope_direction();
    int a = 3, b = 2;
    if (d == 3) {
        a = 0;
        b = 2;
    } else if (d == 2) {
        a = 3;
        b = 1;
    }
    const kxFixedBox box = get_box_xy();
    const kxFixed bottom = get_bounds().bottom_right.z;
    const kxFixedVector2 pa = box.get_anchor_point(corner_anchor[a]);
    const kxFixedVector2 pb = box.get_anchor_point(corner_anchor[b]);
    out[0] = kxFixedVector3(pa.x, pa.y, get_corner_z(a));
    out[1] = kxFixedVector3(pa.x, pa.y, bottom);
    out[2] = kxFixedVector3(pb.x, pb.y, bottom);
    out[3] = kxFixedVector3(pb.x, pb.y, get_corner_z(b));
}

// A slope gives three points and the third is repeated, so out always gets four; a direction
// outside -1..3 writes nothing.
void kxCollisionBlock::get_top_points(kxFixedVector3* out) const {
    const int d = get_slope_direction();
    if (d < -1 || d > 3) return;
    const int order[4] = {0, 3, 2, 1};
    const kxFixedBox box = get_box_xy();
    int n = 0;
    for (int c : order) {
        if (c == d) continue;
        const kxFixedVector2 p = box.get_anchor_point(corner_anchor[c]);
        out[n++] = kxFixedVector3(p.x, p.y, get_corner_z(c));
    }
    if (n == 3) out[3] = out[2];
}

// Stops at the first body, isometric cube or wall segment the sweep meets.
bool kxCollisionBlock::sweep_hits_contents(const kxFixedSweptCube& swept) const {
    for (int i = 0; i < objects.get_count(); ++i) {
        const kxCollisionObject* o = objects[i];
        if (o->is_body() && swept.collides_cube(static_cast<const kxCollisionBody*>(o)->cube)) return true;
        if (o->is_isometric() && swept.collides_iso_cube(static_cast<const kxCollisionIsometric*>(o)->iso_cube))
            return true;
    }
    for (int i = 0; i < walls.get_count(); ++i) {
        kxFixedVector2 a, b;
        walls[i]->get_points(a, b);
        if (swept.collides_segment(a, b)) return true;
    }
    return false;
}

bool kxCollisionBlock::box_hits_contents(const kxFixedBox& box) const {
    for (int i = 0; i < objects.get_count(); ++i) {
        const kxCollisionObject* o = objects[i];
        if (o->is_body() && static_cast<const kxCollisionBody*>(o)->cube.get_box_xy().collides(box)) return true;
        if (o->is_isometric() && static_cast<const kxCollisionIsometric*>(o)->iso_cube.get_iso_box().collides_box(box))
            return true;
    }
    for (int i = 0; i < walls.get_count(); ++i)
        if (walls[i]->crosses_box(box)) return true;
    return false;
}

// Fails on a contents hit; the flagged form sets out_blocked to 1 and still returns the target.
const kxCollisionBlock* kxCollisionBlock::find_step_target(const kxFixedCube& q, const kxFixedVector2& target,
                                                           kxFixed& out_z) const {
    return find_step(q, target, out_z, nullptr);
}

const kxCollisionBlock* kxCollisionBlock::find_step_target_flagged(const kxFixedCube& q, const kxFixedVector2& target,
                                                                   kxFixed& out_z, int& out_blocked) const {
    out_blocked = 0;
    return find_step(q, target, out_z, &out_blocked);
}

// target is the new top-left, and a zero move returns this block and leaves out_z unchanged. The
// result is the first block, scanning dy then dx from -1 to 1, that holds anchor point 4 of the
// moved box.
const kxCollisionBlock* kxCollisionBlock::find_step(const kxFixedCube& q, const kxFixedVector2& target, kxFixed& out_z,
                                                    int* out_blocked) const {
    const kxFixedVector2 d = target - q.top_left.get_xy();
    if (d.x == kxFixed::zero && d.y == kxFixed::zero) return this;
    kxFixedBox moved = q.get_box_xy();
    moved.move(d);
    const kxFixedBox sweep = kxFixedBox::get_union(q.get_box_xy(), moved);
    const kxFixedVector2 c = moved.get_anchor_point(4);
    const kxFixedBox cell = get_box_xy();
    const kxFixed w = cell.get_width();

    const kxCollisionBlock* candidates[MAX_STEP_CANDIDATES];
    int count = 0;
    candidates[count++] = this;
    const kxCollisionBlock* result = nullptr;
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            kxFixedBox other = cell;
            // Cells are offset by the width along both axes.
            other.move(kxFixedVector2(w * kxFixed::from_int(dx), w * kxFixed::from_int(dy)));
            if (!sweep.collides(other)) continue;
            const kxCollisionBlock* n = get_neighbour_at(dx, dy);
            // A touched cell with no block, or with a covered block, fails the whole step.
            if (!n || n->is_covered()) return nullptr;
            // Candidates past MAX_STEP_CANDIDATES get no contents test.
            if (count < MAX_STEP_CANDIDATES) candidates[count++] = n;
            const int nd = n->get_slope_direction();
            // Overlapping the opposite-facing shadowpart of a slope needs the partner block;
            // slopes 1 and 3 have none and fail.
            if (nd >= 0 && nd <= 3) {
                const kxCollisionShadowpart empty(n->get_box_xy(), kxFixed::zero, (nd + 2) & 3);
                if (empty.collides_box(moved)) {
                    const kxCollisionBlock* p = nd == 0 ? n->neighbours[2] : (nd == 2 ? n->neighbours[0] : nullptr);
                    if (!p || p->is_covered()) return nullptr;
                    if (!result && p->contains_point(c)) result = p;
                    if (count < MAX_STEP_CANDIDATES) candidates[count++] = p;
                }
            }
            if (!result && n->contains_point(c)) result = n;
        }
    }
    if (!result) return nullptr;
    out_z = result->get_floor_height(c);
    // The sweep also moves by out_z minus the cube's bottom, so contents are tested along the rise
    // or drop.
    const kxFixedSweptCube swept(q, kxFixedVector3(d.x, d.y, out_z - q.bottom_right.z));
    for (int i = 0; i < count; ++i) {
        if (!candidates[i]->sweep_hits_contents(swept)) continue;
        if (!out_blocked) return nullptr;
        *out_blocked = 1;
        break;
    }
    return result;
}

// The box must lie inside the cell, miss the contents and be uncovered. On a slope it must also
// overlap the opposite-facing shadowpart, and the partner must exist, be uncovered and miss the
// box, so slopes 1 and 3 are refused.
bool kxCollisionBlock::can_hold_box(const kxFixedBox& box) const {
    const kxFixedBox cell = get_box_xy();
    if (kxFixedBox::get_union(box, cell) != cell) return false;
    if (box_hits_contents(box) || is_covered()) return false;
    const int d = get_slope_direction();
    if (d < 0 || d > 3) return true;
    const kxCollisionShadowpart empty(cell, kxFixed::zero, (d + 2) & 3);
    if (!empty.collides_box(box)) return false;
    const kxCollisionBlock* p = d == 0 ? neighbours[2] : (d == 2 ? neighbours[0] : nullptr);
    if (!p || p->box_hits_contents(box) || p->is_covered()) return false;
    return true;
}

namespace {
// f stays in 0..1, so each channel fits a byte and is truncated: 255 * 0.5 gives 127.
kxColor scaled(const kxColor& c, float f) {
    return kxColor(static_cast<uint8_t>(c.r * f), static_cast<uint8_t>(c.g * f), static_cast<uint8_t>(c.b * f), c.a);
}
}  // namespace

// Brightness fades with top height over fade_from..fade_to block widths. Example: 2 and 6 with
// width 16 give a span of 64; a top at 64 gives q = (64 - 32) / 64 = 0.5, so a 255 channel becomes
// 127.
void kxCollisionBlock::add_to_batcher3d(kxSimpleBatcher3d& batcher, int fade_from, int fade_to) const {
    const kxFixedCube bounds = get_bounds();
    kxColor top, bottom, side;
    if (highlighted) {
        top = kxColor::yellow;
        bottom = kxColor::red;
        side = highlight_side_color();
    } else {
        const kxFixed w = bounds.get_width();
        const kxFixed span = kxFixed::from_int(fade_to - fade_from) * w;
        float f = 1.0f;
        // an empty range (the editor sets it) shows every block at full brightness
        if (span != kxFixed::zero) {
            const kxFixed q = (bounds.top_left.z - kxFixed::from_int(fade_from) * w) / span;
            if (q < kxFixed::zero) f = 1.0f;
            else if (q > kxFixed::one) f = 0.0f;
            else f = (kxFixed::one - q).get_float();
        }
        top = scaled(kxColor::blue, f);
        bottom = scaled(kxColor::green, f);
        side = scaled(kxColor::white, f);
    }

    const kxFixedBox box = bounds.get_box_xy();
    kxVector3 t[4], b[4];
    for (int i = 0; i < 4; ++i) {
        const kxFixedVector2 p = box.get_anchor_point(corner_anchor[i]);
        t[i] = kxFixedVector3(p.x, p.y, get_corner_z(i)).get_vector3();
        b[i] = kxFixedVector3(p.x, p.y, bounds.bottom_right.z).get_vector3();
    }
    // Tall blocks also draw the -y side when flat, and the -x and -y sides of slope 2, whatever
    // their neighbours.
    const bool tall = bounds.get_width() < bounds.get_depth();
    const int d = get_slope_direction();
    auto side_face = [&](int s) {
        const kxCollisionBlock* n = neighbours[s];
        // Otherwise a side shows only with no neighbour there or one of different thinness.
        bool draw = !n || n->is_thin() != is_thin();
        if (tall && ((d == -1 && s == 3) || (d == 2 && (s == 2 || s == 3)))) draw = true;
        if (!draw) return;
        static const int seq[4][4] = {{2, 2, 1, 1}, {3, 3, 2, 2}, {0, 0, 3, 3}, {1, 1, 0, 0}};
        batcher.add_lit_quad(t[seq[s][0]], b[seq[s][1]], b[seq[s][2]], t[seq[s][3]], side);
    };
    // Flat: four sides, the top unless covered, and the bottom always.
    if (d < 0 || d > 3) {
        for (int s = 0; s < 4; ++s) side_face(s);
        if (!is_covered()) batcher.add_lit_quad(t[0], t[3], t[2], t[1], top);
        batcher.add_lit_quad(b[3], b[0], b[1], b[2], bottom);
        return;
    }
    // Slope: the triangles leave out corner d, hyp[d] joins the two corners beside it, and
    // sides[d] names the two straight sides.
    const int top_seq[4] = {0, 3, 2, 1};
    const int bottom_seq[4] = {3, 0, 1, 2};
    kxVector3 tri[3];
    int n = 0;
    for (int c : top_seq)
        if (c != d) tri[n++] = t[c];
    if (!is_covered()) batcher.add_lit_triangle(tri[0], tri[1], tri[2], top);
    n = 0;
    for (int c : bottom_seq)
        if (c != d) tri[n++] = b[c];
    batcher.add_lit_triangle(tri[0], tri[1], tri[2], bottom);
    static const int hyp[4][2] = {{1, 3}, {2, 0}, {3, 1}, {0, 2}};
    batcher.add_lit_quad(t[hyp[d][0]], b[hyp[d][0]], b[hyp[d][1]], t[hyp[d][1]], side);
    static const int sides[4][2] = {{0, 1}, {2, 1}, {2, 3}, {3, 0}};
    side_face(sides[d][0]);
    side_face(sides[d][1]);
}

// A BLOCK_SHAPE_TRIANGLE_2 with a BLOCK_SHAPE_THIN_TRIANGLE_0 at side 0 hands its shadow, placed
// at the shape's lowest top, to that neighbour.
kxCollisionShadowpart kxCollisionBlock::make_shadow_part() const {
    const kxCollisionBlock* receiver = this;
    if (get_shape_kind() == BLOCK_SHAPE_TRIANGLE_2 && neighbours[0] &&
        neighbours[0]->get_shape_kind() == BLOCK_SHAPE_THIN_TRIANGLE_0)
        receiver = neighbours[0];
    return kxCollisionShadowpart(get_box_xy(), position.z + shape->get_lowest_top(), get_slope_direction(),
                                 const_cast<kxCollisionBlock*>(receiver));
}
