/*
 * Moves one collision body through the world by a requested displacement and settles what it hits.
 * init must come first: it sets the body, the displacement and fully open limits, so set_limit_box
 * and set_stop_point only take effect after it. move gathers nearby walls, blocks, isometrics and
 * bodies once, then runs passes. Each pass plans per-axis steps, clips each step in step_axis and
 * resolves the hit by pushing, sliding, landing, stopping or stepping up. finish_pass then drops a
 * carrier that is no longer underfoot. Riders follow through move_body, and overlapping characters
 * are pushed apart by a nested mover at depth 1.
 */
#include "collision/kxCollisionMover.h"

#include "collision/kxCollisionMoverIsometric.h"

#include "collision/kxCollisionBlock.h"
#include "collision/kxCollisionObject.h"
#include "collision/kxCollisionWall.h"
#include "collision/kxCollisionWorld.h"

namespace {

kxFixed abs_of(kxFixed v) { return v.get_abs(); }

}  // namespace

void kxCollisionMover::init(kxCollisionBody* b, kxCollisionWorld* w, const kxFixedVector3& d) {
    start(w, d, b->cube);
    // Limits apply to the bottom centre. They start unbounded, and set_limit_box narrows only x
    // and y, so z stays unbounded.
    limit.top_left = kxFixedVector3(kxFixed::min, kxFixed::min, kxFixed::min);
    limit.bottom_right = kxFixedVector3(kxFixed::max, kxFixed::max, kxFixed::max);
    has_stop_point = false;
    body = b;
}

void kxCollisionMover::set_limit_box(const kxFixedBox& box) {
    // The box is shrunk by half the body's footprint so the whole body stays inside. For example,
    // box x 0..1000 with width 80 lets the centre range over 40..960.
    const kxFixed hw = kxFixedBox::get_half(body->cube.get_width());
    const kxFixed hh = kxFixedBox::get_half(body->cube.get_height());
    limit.top_left.x = box.top_left.x + hw;
    limit.top_left.y = box.top_left.y + hh;
    limit.bottom_right.x = box.bottom_right.x - hw;
    limit.bottom_right.y = box.bottom_right.y - hh;
}

void kxCollisionMover::set_stop_point(kxFixed x, kxFixed y) {
    stop_point = kxFixedVector2(x, y);
    has_stop_point = true;
}

kxFixedVector3 kxCollisionMover::get_bottom_centre() const { return body->cube.get_anchor_point(4, 2); }

void kxCollisionMover::collect() {
    blocks.clear();
    bodies.clear();
    isometrics.clear();
    walls.clear();
    for (kxCollisionBody& other : world->dynamic_bodies) {
        // Skips the body itself, bodies outside the swept volume and bodies the mover may not
        // collide with.
        if (&other == body || !other.cube.collides(swept) || !body->can_collide(&other)) continue;
        // Once add fails, the remaining dynamic bodies are not considered.
        if (!bodies.add(&other)) break;
    }
    world->container.collect_for_move(body, swept, blocks, bodies, isometrics, walls, &cells);
}

// ---- the move ---------------------------------------------------------------------------------

void kxCollisionMover::move() {
    collect();
    for (;;) {
        plan_pass();
        while (axis_count > 0) {
            // Axes run from the last planned to the first. run_axis receives step_axis's result
            // for each.
            run_axis(axes[--axis_count], [this](int axis) { return step_axis(axis); });
        }
        finish_pass();
        // Passes repeat while displacement remains, bounded by MAX_PASSES through pass_count.
        if (displacement == kxFixedVector3::zero || pass_count >= MAX_PASSES) break;
    }
    // Only the top-level mover separates characters. The nested mover it starts runs at depth 1
    // and cannot start another.
    if (body->get_type() == COLLISION_TYPE_CHARACTER && depth == 0) push_apart();
}

// Dry run: clips a copy of each axis's displacement against the collected objects without moving
// the body. Axes are tried from the given one, cycling through all three. Walls, limits and the
// stop point are not consulted.
bool kxCollisionMover::can_move(int axis) {
    collect();
    for (int k = 0; k < 3; ++k) {
        const int a = (axis + k) % 3;
        const kxFixed d = axis_of(displacement, a);
        if (d.is_zero()) continue;
        kxFixed m = d;
        for (kxCollisionBlock* b : blocks) {
            const kxFixedCube local = b->to_local_cube(body->cube);
            const kxCollisionBlockBase* shape = b->get_shape();
            if (a < 2) shape->clip_cube_move(a, local, m);
            else if (m.is_negative()) shape->clip_cube_move_up_axis(2, local, m);
            shape->clip_surface_move(a, local, m);
        }
        for (kxCollisionIsometric* iso : isometrics) iso->iso_cube.clip_move_on_axis(a, body->cube, m);
        for (kxCollisionBody* other : bodies) {
            if (a == 2 && other->get_type() == COLLISION_TYPE_CHARACTER && body->get_type() == COLLISION_TYPE_CHARACTER) continue;
            other->cube.clip_move_on_axis(a, body->cube, m);
        }
        // Any shortening on any axis means the full move is not possible.
        if (m != d) return false;
    }
    return true;
}

// ---- planning ---------------------------------------------------------------------------------

void kxCollisionMover::plan_pass() {
    axis_count = 0;
    pass = kxFixedVector3::zero;
    kxCollisionObject* carrier = body->get_carrier();
    // Standing on a block plans from the block and the bottom centre. Otherwise the possibly null
    // carrier and the bottom z are used.
    if (carrier && carrier->is_block()) plan_on_block(body, static_cast<kxCollisionBlock*>(carrier), get_bottom_centre());
    else plan_free(carrier, body->cube.bottom_right.z);
    last_slide_axis = -1;
}

void kxCollisionMover::finish_pass() {
    kxCollisionObject* carrier = body->get_carrier();
    if (carrier) {
        bool held = true;
        if (carrier->is_block()) {
            const kxCollisionBlock* b = static_cast<kxCollisionBlock*>(carrier);
            // A carrier is kept only while the body's xy footprint still overlaps it, tested in
            // the block's local space for blocks.
            held = b->get_shape()->collides_box(b->to_local_box(body->cube.get_box_xy()));
        } else if (carrier->is_body()) {
            held = static_cast<kxCollisionBody*>(carrier)->cube.collides_xy(body->cube);
        } else if (carrier->is_isometric()) {
            held = static_cast<kxCollisionIsometric*>(carrier)->iso_cube.collides_cube_xy(body->cube);
        }
        if (!held) body->detach_from_carrier();
    }
    ++pass_count;
}

// ---- one axis ---------------------------------------------------------------------------------

bool kxCollisionMover::step_axis(int axis) {
    // Returns true only after a successful push of a body or isometric object. Positive z is
    // downward here, as going_down shows.
    kxFixed m = axis_of(pass, axis);
    if (m.is_zero()) return false;
    const bool going_down = axis == 2 && m.is_positive();
    // Riders are lifted before the body rises, so the body's own upward step is not blocked by
    // them.
    if (axis == 2 && m.is_negative() && body->has_riders()) lift_riders(m);

    kxCollisionBlock* standing = body->get_carrier_block();
    // A floor is looked for only on horizontal or downward steps.
    kxCollisionBlock* floor = (axis < 2 || m.is_positive()) ? find_floor_block(get_bottom_centre(), standing) : nullptr;
    // Each clip can only shorten m. When several objects clip, the last one tested decides the hit
    // kind, in the order walls, blocks, isometrics, then bodies.
    int hit = HIT_NONE;
    kxCollisionWall* hit_wall = nullptr;
    kxCollisionBlock* hit_block = nullptr;
    kxCollisionIsometric* hit_iso = nullptr;
    kxCollisionBody* hit_body = nullptr;
    const kxFixedCube cube = body->cube;

    if (axis < 2) {
        for (kxCollisionWall* w : walls) {
            if (!w->clip_move(axis, cube, m)) continue;
            hit = HIT_WALL;
            hit_wall = w;
        }
    }
    for (kxCollisionBlock* b : blocks) {
        // The standing block and blocks joined to it are ignored, so the body never collides with
        // what carries it.
        if (standing && (b == standing || standing->is_joined(b))) continue;
        const kxCollisionBlockBase* shape = b->get_shape();
        const kxFixedCube local = b->to_local_cube(cube);
        // When airborne above a floor, horizontal steps test the floor and its joined blocks as
        // surfaces only, not as sides.
        const bool surface_only = !standing && floor && axis < 2 && (b == floor || floor->is_joined(b));
        if (axis < 2) {
            if (!surface_only && shape->clip_cube_move(axis, local, m)) {
                hit = HIT_BLOCK_SIDE;
                hit_block = b;
            }
            if (shape->clip_surface_move(axis, local, m)) {
                hit = HIT_BLOCK_SURFACE;
                hit_block = b;
            }
        } else if (m.is_positive()) {
            if (shape->clip_surface_move(2, local, m)) {
                hit = HIT_BLOCK_SURFACE;
                hit_block = b;
            }
        } else if (shape->clip_cube_move_up_axis(2, local, m)) {
            hit = HIT_BLOCK_CEILING;
            hit_block = b;
        }
    }
    for (kxCollisionIsometric* iso : isometrics) {
        if (!iso->iso_cube.clip_move_on_axis(axis, cube, m)) continue;
        hit = HIT_ISOMETRIC;
        hit_iso = iso;
    }
    for (kxCollisionBody* other : bodies) {
        // Two characters never clip each other vertically.
        if (axis == 2 && other->get_type() == COLLISION_TYPE_CHARACTER && body->get_type() == COLLISION_TYPE_CHARACTER) continue;
        if (!other->cube.clip_move_on_axis(axis, cube, m)) continue;
        hit = HIT_BODY;
        hit_body = other;
    }

    // limits and the stop point
    const kxFixed c = axis_of(get_bottom_centre(), axis);
    const kxFixed lo = axis_of(limit.top_left, axis), hi = axis_of(limit.bottom_right, axis);
    // Clamps to the limit and zeroes that axis's displacement so later passes do not retry. For
    // example, c=950, hi=960 and m=30 give m=10, while c already past hi gives 0.
    if (c + m > hi && m.is_positive()) {
        m = hi > c ? hi - c : kxFixed::zero;
        axis_of(displacement, axis) = kxFixed::zero;
    } else if (c + m < lo && m.is_negative()) {
        m = lo < c ? lo - c : kxFixed::zero;
        axis_of(displacement, axis) = kxFixed::zero;
    }
    if (has_stop_point && axis < 2) {
        const kxFixed s = axis == 0 ? stop_point.x : stop_point.y;
        if (c == s) {
            m = kxFixed::zero;
            axis_of(displacement, axis) = kxFixed::zero;
        } else if ((m.is_positive() && c < s && s <= c + m) || (m.is_negative() && s < c && c + m <= s)) {
            m = s - c;
            axis_of(displacement, axis) = kxFixed::zero;
        }
    }

    body->cube.move_on_axis(axis, m);
    reduce(axis, m);
    // Upward carrying was done by lift_riders before the move, so only horizontal and downward
    // moves carry riders here.
    if (!m.is_zero() && body->has_riders() && (axis < 2 || m.is_positive())) carry_riders(axis, m);

    const kxFixed own_total = body->get_total_mass();
    switch (hit) {
    case HIT_BODY: {
        kxFixed& d = axis_of(displacement, axis);
        if (axis < 2 && hit_body->is_movable()) {
            const kxFixed other_total = hit_body->get_total_mass();
            // The pushed body moves by a mass-based share. This body's displacement and pass
            // shrink to that share, and a zero share or a failed push stops the axis.
            const kxFixed share = get_share(d, own_total, other_total);
            kxFixedVector3 push;
            axis_of(push, axis) = share;
            d = share;
            axis_of(pass, axis) = share;
            pushed = true;
            if (share.is_zero() || !move_body(hit_body, push)) {
                d = kxFixed::zero;
                axis_of(pass, axis) = kxFixed::zero;
                return false;
            }
            return true;
        }
        if (axis < 2) {
            slid = true;
            // An immovable body is slid around, using the step threshold when choosing the offset.
            deflect(axis, hit_body->cube.get_slide_offset(axis, d.get_sign(), body->cube, body->get_step_threshold()));
            return false;
        }
        if (going_down) {
            body->set_carrier(hit_body);
            landed = true;
            // Clearing pass ends the rest of this pass once landed.
            pass = kxFixedVector3::zero;
            return false;
        }
        // upward
        if (hit_body->is_movable()) {
            const kxFixed share = get_share(d, own_total, hit_body->get_total_mass());
            if (!share.is_zero() && move_body(hit_body, kxFixedVector3(kxFixed::zero, kxFixed::zero, share))) {
                d = share;
                axis_of(pass, 2) = share;
                return true;
            }
        }
        vertical_stop = true;
        d = kxFixed::zero;
        axis_of(pass, 2) = kxFixed::zero;
        // With a carrier, a blocked upward move cancels the whole displacement, not just z.
        if (body->has_carrier()) displacement = pass = kxFixedVector3::zero;
        return false;
    }
    case HIT_ISOMETRIC: {
        if (axis == 2) {
            if (going_down) {
                body->set_carrier(hit_iso);
                landed = true;
                pass = kxFixedVector3::zero;
                return false;
            }
            vertical_stop = true;
            displacement.z = pass.z = kxFixed::zero;
            if (body->has_carrier()) displacement = pass = kxFixedVector3::zero;
            return false;
        }
        const kxFixed d = axis_of(displacement, axis);
        if (hit_iso->is_immovable() && hit_iso->step) {
            // Rise is the gap from the body's bottom up to the object's top. Within the step
            // threshold the body is lifted by min(|d|, rise) and d shrinks by that much. For
            // example, d=20 and rise=8 lift 8 and leave 12, while d=5 and rise=8 lift 5 and leave
            // 0.
            const kxFixed rise = body->cube.bottom_right.z - hit_iso->iso_cube.top_left.z;
            if (rise.value >= 0 && rise <= body->get_step_threshold()) {
                stepped = true;
                body->detach_from_carrier();
                const kxFixed up = abs_of(d) < rise ? abs_of(d) : rise;
                body->cube.move_z(-up);
                kxFixed& dd = axis_of(displacement, axis);
                dd = dd.get_sign() < 0 ? dd + up : dd - up;
                if (dd.get_sign() != d.get_sign()) dd = kxFixed::zero;
                return false;
            }
        }
        if (hit_iso->is_movable() && push_isometric(axis, hit_iso)) return true;
        // pushed_iso means a push was tried and failed, so the body stops instead of sliding.
        if (pushed_iso) return false;
        slid = true;
        deflect(axis, hit_iso->iso_cube.get_slide_offset(axis, d.get_sign(), body->cube, body->get_step_threshold()));
        return false;
    }
    case HIT_BLOCK_SIDE: {
        slid = true;
        const kxFixed d = axis_of(displacement, axis);
        // An immovable body stops on the axis rather than sliding along the block.
        if (body->is_immovable()) {
            axis_of(displacement, axis) = kxFixed::zero;
            return false;
        }
        const kxFixedBox local = hit_block->to_local_box(body->cube.get_box_xy());
        // The slide comes from the block shape, using the footprint in the block's local space.
        deflect(axis, hit_block->get_shape()->get_diagonal_slide(axis, d.get_sign(), local));
        return false;
    }
    // A surface hit lands the body even on a horizontal step.
    case HIT_BLOCK_SURFACE:
        body->set_carrier(hit_block);
        landed = true;
        pass = kxFixedVector3::zero;
        return false;
    case HIT_BLOCK_CEILING:
        vertical_stop = true;
        displacement.z = kxFixed::zero;
        pass.z = kxFixed::zero;
        if (body->has_carrier()) displacement = pass = kxFixedVector3::zero;
        return false;
    case HIT_WALL: {
        slid = true;
        const kxFixed d = axis_of(displacement, axis);
        deflect(axis, hit_wall->get_slide_distance(axis, d.get_sign(), body->cube.get_box_xy()));
        return false;
    }
    default:
        return false;
    }
}

// ---- others -----------------------------------------------------------------------------------

// Pushes an isometric object along x or y. Against the slanted side along y the body slides
// instead (false, nothing pushed); a push that cannot move the object stops the body on the
// axis (false, pushed_iso set). The body follows the object along x after a push along y.
bool kxCollisionMover::push_isometric(int axis, kxCollisionIsometric* iso) {
    pushed_iso = false;
    kxFixed& d = axis_of(displacement, axis);
    if (axis == 1) {
        const int s = d.get_sign();
        if (!meets_straight_edge(iso->iso_cube, s, s < 0 ? body->cube.top_left.x : body->cube.bottom_right.x)) return false;
        // A push along y moves the displacement scaled by ISO_PUSH_SCALE.
        d = d * ISO_PUSH_SCALE;
    }
    pushed_iso = true;
    kxFixed x_moved;
    const kxFixed moved = push_isometric_object(iso, axis, d, body->get_total_mass(), x_moved);
    // The object did not move, so the axis stops. pushed_iso stays set for the caller.
    if (moved.is_zero()) {
        d = kxFixed::zero;
        axis_of(pass, axis) = kxFixed::zero;
        return false;
    }
    displacement.x += x_moved;
    pushed = true;
    d = moved;
    axis_of(pass, axis) = moved;
    return true;
}

void kxCollisionMover::reattach(kxCollisionBody* rider, kxCollisionBody* carrier) {
    // The carrier is restored only if the rider's own move left it without a carrier and it still
    // overlaps the carrier in xy.
    if (rider->has_no_carrier() && rider->cube.collides_xy(carrier->cube)) rider->set_carrier(carrier);
}

void kxCollisionMover::lift_riders(kxFixed m) {
    // At most MAX_CARRIED body riders are gathered, and the walk over next_rider ends before any
    // rider is detached.
    kxCollisionBody* riders[MAX_CARRIED];
    int n = 0;
    int index = 0;
    while (kxCollisionObject* r = body->next_rider(index))
        if (r->is_body() && n < MAX_CARRIED) riders[n++] = static_cast<kxCollisionBody*>(r);
    for (int i = 0; i < n; ++i) {
        kxCollisionBody* r = riders[i];
        r->detach_from_carrier();
        // Puts the rider's bottom at the body's new top. For example, top 100, m=-10 and rider
        // bottom 100 give a z move of -10.
        move_body(r, kxFixedVector3(kxFixed::zero, kxFixed::zero, body->cube.top_left.z + m - r->cube.bottom_right.z));
        reattach(r, body);
    }
}

void kxCollisionMover::carry_riders(int axis, kxFixed m) {
    kxCollisionBody* riders[MAX_CARRIED];
    int n = 0;
    int index = 0;
    while (kxCollisionObject* r = body->next_rider(index))
        if (r->is_body() && n < MAX_CARRIED) riders[n++] = static_cast<kxCollisionBody*>(r);
    // riders nearest the direction of travel go first
    for (int i = 1; i < n; ++i) {
        for (int k = i; k > 0; --k) {
            const kxCollisionBody* a = riders[k - 1];
            const kxCollisionBody* b = riders[k];
            const bool swap = axis == 2 ? false
                              : m.is_negative() ? axis_of(b->cube.top_left, axis) < axis_of(a->cube.top_left, axis)
                                                : axis_of(a->cube.bottom_right, axis) < axis_of(b->cube.bottom_right, axis);
            if (!swap) break;
            riders[k - 1] = riders[k];
            riders[k] = const_cast<kxCollisionBody*>(a);
        }
    }
    for (int i = 0; i < n; ++i) {
        kxCollisionBody* r = riders[i];
        r->detach_from_carrier();
        kxFixedVector3 d;
        if (axis < 2) axis_of(d, axis) = m;
        // Re-seats the rider on the body's top, which has already moved.
        d.z = body->cube.top_left.z - r->cube.bottom_right.z;
        move_body(r, d);
        reattach(r, body);
    }
}

// A stable tie-break: static bodies by index, then dynamic ones after MAX_STATIC_BODIES, and
// bodies in neither pool last.
int kxCollisionMover::pool_order(const kxCollisionBody* b) const {
    const int s = world->static_bodies.get_index(b);
    if (s >= 0) return s;
    const int d = world->dynamic_bodies.get_index(b);
    return d >= 0 ? kxCollisionWorld::MAX_STATIC_BODIES + d : 2147483647;
}

// Sums an xy push away from each overlapping character and moves by the total with a nested mover
// at depth 1, with no z movement.
void kxCollisionMover::push_apart() {
    kxFixedVector2 sum;
    const kxFixedVector2 own = body->cube.get_anchor_point(4, 1).get_xy();
    for (kxCollisionBody* other : bodies) {
        if (other->get_type() != COLLISION_TYPE_CHARACTER || !other->cube.collides(body->cube)) continue;
        kxFixed k = kxFixed::from_raw(100);
        // a massless mover has no ratio to take: it keeps the plain factor
        if (other->get_mass().is_positive() && body->get_mass().is_positive()) {
            const kxFixed ratio = other->get_mass() / body->get_mass();
            // A lighter other body, with a ratio below one, scales this body's push down.
            if (ratio < kxFixed::one) k = k * ratio;
        }
        kxFixedVector2 dir = own - other->cube.get_anchor_point(4, 1).get_xy();
        if (dir.is_zero()) {
            // When the anchors coincide, the pool order sends the two bodies toward opposite
            // diagonals, so they separate.
            dir = pool_order(body) < pool_order(other) ? kxFixedVector2(-1, -1) : kxFixedVector2(1, 1);
        }
        dir.normalize();
        kxFixed px = k * other->cube.get_width() * dir.x;
        kxFixed py = k * other->cube.get_height() * dir.y;
        // ox and oy are the overlap widths (min right minus max left), and each push component is
        // capped to them.
        const kxFixed ox = (body->cube.bottom_right.x < other->cube.bottom_right.x ? body->cube.bottom_right.x
                                                                                   : other->cube.bottom_right.x) -
                           (body->cube.top_left.x > other->cube.top_left.x ? body->cube.top_left.x : other->cube.top_left.x);
        const kxFixed oy = (body->cube.bottom_right.y < other->cube.bottom_right.y ? body->cube.bottom_right.y
                                                                                   : other->cube.bottom_right.y) -
                           (body->cube.top_left.y > other->cube.top_left.y ? body->cube.top_left.y : other->cube.top_left.y);
        if (abs_of(px) > ox) px = px.is_negative() ? -ox : ox;
        if (abs_of(py) > oy) py = py.is_negative() ? -oy : oy;
        sum += kxFixedVector2(px, py);
    }
    if (sum.is_zero()) return;
    kxCollisionMover* m = get_nested_mover(1);
    m->init(body, world, kxFixedVector3(sum.x, sum.y, kxFixed::zero));
    m->set_depth(1);
    m->move();
}
