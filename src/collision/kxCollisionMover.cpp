#include "collision/kxCollisionMover.h"

#include "collision/kxCollisionMoverIsometric.h"

#include "collision/kxCollisionBlock.h"
#include "collision/kxCollisionObject.h"
#include "collision/kxCollisionWall.h"
#include "collision/kxCollisionWorld.h"

namespace {

kxFixed& axis_of(kxFixedVector3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }
kxFixed axis_of(const kxFixedVector3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }
kxFixed abs_of(kxFixed v) { return v.get_abs(); }
int sign_of(kxFixed v) { return v.value < 0 ? -1 : (v.value > 0 ? 1 : 0); }
kxFixed half_of(kxFixed v) { return kxFixed::from_raw(v.value / 2); }

// Nested moves take the mover of their depth; one thread, so one pool serves every room.
kxCollisionMoverIsometric* nested_isometric_mover(int depth) {
    static kxCollisionMoverIsometric* pool = new kxCollisionMoverIsometric[kxCollisionMover::MAX_DEPTH + 1];
    return &pool[depth];
}

kxFixed round_to_unit(kxFixed v) {
    const int32_t unit = kxFixed::one.value;
    const int32_t half = v.value < 0 ? -unit / 2 : unit / 2;
    return kxFixed::from_raw((v.value + half) / unit * unit);
}

kxCollisionMover* nested_mover(int depth) {
    static kxCollisionMover* pool = new kxCollisionMover[kxCollisionMover::MAX_DEPTH + 1];
    return &pool[depth];
}

}  // namespace

constexpr kxFixed kxCollisionMover::SWEEP_MARGIN;

void kxCollisionMover::init(kxCollisionBody* b, kxCollisionWorld* w, const kxFixedVector3& d) {
    pushed = landed = vertical_stop = slid = stepped = false;
    limit.top_left = kxFixedVector3(kxFixed::min, kxFixed::min, kxFixed::min);
    limit.bottom_right = kxFixedVector3(kxFixed::max, kxFixed::max, kxFixed::max);
    has_stop_point = false;
    displacement = d;
    pass = kxFixedVector3::zero;
    axis_count = 0;
    last_slide_axis = -1;
    pass_count = 0;
    depth = 0;
    body = b;
    world = w;
    blocks.clear();
    bodies.clear();
    isometrics.clear();
    walls.clear();
    const kxFixed xy = abs_of(d.x) + abs_of(d.y);
    const kxFixed z = abs_of(d.z);
    const kxFixed margin = (z > xy ? z : xy) + SWEEP_MARGIN;
    swept = b->cube;
    swept.top_left -= kxFixedVector3(margin, margin, margin);
    swept.bottom_right += kxFixedVector3(margin, margin, margin);
}

void kxCollisionMover::set_limit_box(const kxFixedBox& box) {
    const kxFixed hw = half_of(body->cube.get_width());
    const kxFixed hh = half_of(body->cube.get_height());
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
        if (&other == body || !other.cube.collides(swept) || !body->can_collide(&other)) continue;
        if (!bodies.add(&other)) break;
    }
    world->container.collect_for_move(body, swept, blocks, bodies, isometrics, walls);
}

// ---- the move ---------------------------------------------------------------------------------

void kxCollisionMover::move() {
    collect();
    for (;;) {
        plan_pass();
        while (axis_count > 0) {
            const int axis = axes[--axis_count];
            int repeats = 0;
            while (step_axis(axis)) {
                if (++repeats >= MAX_REPEATS) {
                    axis_of(displacement, axis) = kxFixed::zero;
                    axis_of(pass, axis) = kxFixed::zero;
                    break;
                }
            }
        }
        finish_pass();
        if (displacement == kxFixedVector3::zero || pass_count >= MAX_PASSES) break;
    }
    if (body->get_type() == COLLISION_TYPE_CHARACTER && depth == 0) push_apart();
}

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
        if (m != d) return false;
    }
    return true;
}

// ---- planning ---------------------------------------------------------------------------------

void kxCollisionMover::plan_pass() {
    axis_count = 0;
    pass = kxFixedVector3::zero;
    kxCollisionObject* carrier = body->get_carrier();
    if (carrier && carrier->is_block()) {
        plan_on_block(static_cast<kxCollisionBlock*>(carrier));
    } else {
        pass = displacement;
        if (carrier) {
            // carried: z closes the gap to the carrier's top; a wish to rise detaches first
            kxFixed top = kxFixed::zero;
            if (carrier->is_body()) top = static_cast<kxCollisionBody*>(carrier)->cube.top_left.z;
            else if (carrier->is_isometric()) top = static_cast<kxCollisionIsometric*>(carrier)->iso_cube.top_left.z;
            pass.z = top - body->cube.bottom_right.z;
            displacement.z = kxFixed::zero;
        }
        const bool z_down = pass.z.is_positive();
        if (carrier && !z_down && !pass.z.is_zero()) push_axis(2);  // rising runs last
        if (last_slide_axis == 0 || last_slide_axis == 2) {
            if (!pass.x.is_zero()) push_axis(0);
            if (!pass.y.is_zero()) push_axis(1);
        } else {
            if (!pass.y.is_zero()) push_axis(1);
            if (!pass.x.is_zero()) push_axis(0);
        }
        if (carrier) {
            if (z_down) push_axis(2);
        } else if (!pass.z.is_zero()) {
            push_axis(2);
        }
    }
    last_slide_axis = -1;
}

void kxCollisionMover::plan_on_block(kxCollisionBlock* block) {
    // supported: a fall is already over, a rise must detach first
    displacement.z = kxFixed::zero;
    int axis = abs_of(displacement.y) > abs_of(displacement.x) ? 1 : 0;
    if ((last_slide_axis == 0 || last_slide_axis == 1) && !axis_of(displacement, last_slide_axis).is_zero())
        axis = last_slide_axis;
    const kxFixed d = axis_of(displacement, axis);
    if (d.is_zero()) return;
    // walk over to the neighbour while standing at the block's edge
    for (int guard = 0; guard < 4; ++guard) {
        const kxFixedVector2 p = get_bottom_centre().get_xy() - block->get_position().get_xy();
        kxCollisionBlock* next = nullptr;
        if (d.is_negative() && block->get_shape()->is_before_near_extent(axis, p)) next = block->get_back_neighbour(axis);
        else if (d.is_positive() && block->get_shape()->is_beyond_far_extent(axis, p))
            next = block->get_front_neighbour(axis);
        if (!next || next == block) break;
        body->set_carrier(next);
        block = next;
    }
    kxCollisionSlopeStep step;
    const kxFixedVector3 bottom = get_bottom_centre();
    step.position = bottom - block->get_position();
    step.movement = d;
    block->get_shape()->move_on_surface(axis, step);
    axis_of(pass, axis) = step.applied;
    pass.z = step.z_change;
    // what the walk did not use stays for the later passes
    axis_of(displacement, axis) = sign_of(step.applied) == -sign_of(d) ? step.remaining : step.applied + step.remaining;
    if (pass.z.is_positive()) push_axis(2);
    push_axis(axis);
    if (pass.z.is_negative()) push_axis(2);
}

void kxCollisionMover::finish_pass() {
    kxCollisionObject* carrier = body->get_carrier();
    if (carrier) {
        bool held = true;
        if (carrier->is_block()) {
            const kxCollisionBlock* b = static_cast<kxCollisionBlock*>(carrier);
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

kxCollisionBlock* kxCollisionMover::find_floor_block() const {
    const kxFixedVector3 bottom = get_bottom_centre();
    kxCollisionBlock* best = nullptr;
    kxFixed best_distance;
    const kxCollisionBlock* standing = body->get_carrier_block();
    for (kxCollisionBlock* b : blocks) {
        if (!b->contains_point(bottom.get_xy())) continue;
        const kxFixed surface =
            b->get_position().z + b->get_shape()->get_height_at_clamped(bottom.get_xy() - b->get_position().get_xy());
        const kxFixed distance = surface - bottom.z;
        if (distance < -kxFixed::one) continue;
        if (!best || distance < best_distance || (distance == best_distance && b == standing)) {
            best = b;
            best_distance = distance;
        }
    }
    return best;
}

void kxCollisionMover::reduce(int axis, kxFixed m) {
    kxFixed& d = axis_of(displacement, axis);
    const int s = sign_of(d);
    d -= m;
    if (sign_of(d) != s) d = kxFixed::zero;
    kxFixed& p = axis_of(pass, axis);
    const int ps = sign_of(p);
    p -= m;
    if (sign_of(p) != ps) p = kxFixed::zero;
}

bool kxCollisionMover::step_axis(int axis) {
    kxFixed m = axis_of(pass, axis);
    if (m.is_zero()) return false;
    const bool going_down = axis == 2 && m.is_positive();
    if (axis == 2 && m.is_negative() && body->has_riders()) lift_riders(m);

    kxCollisionBlock* standing = body->get_carrier_block();
    kxCollisionBlock* floor = (axis < 2 || m.is_positive()) ? find_floor_block() : nullptr;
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
        if (standing && (b == standing || standing->is_joined(b))) continue;
        const kxCollisionBlockBase* shape = b->get_shape();
        const kxFixedCube local = b->to_local_cube(cube);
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
        if (axis == 2 && other->get_type() == COLLISION_TYPE_CHARACTER && body->get_type() == COLLISION_TYPE_CHARACTER) continue;
        if (!other->cube.clip_move_on_axis(axis, cube, m)) continue;
        hit = HIT_BODY;
        hit_body = other;
    }

    // limits and the stop point
    const kxFixed c = axis_of(get_bottom_centre(), axis);
    const kxFixed lo = axis_of(limit.top_left, axis), hi = axis_of(limit.bottom_right, axis);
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
    if (!m.is_zero() && body->has_riders() && (axis < 2 || m.is_positive())) carry_riders(axis, m);

    const kxFixed own_total = body->get_total_mass();
    switch (hit) {
    case HIT_BODY: {
        kxFixed& d = axis_of(displacement, axis);
        if (axis < 2 && hit_body->is_movable()) {
            const kxFixed other_total = hit_body->get_total_mass();
            const kxFixed share =
                own_total.is_zero() ? d : d.get_mul_div(own_total, own_total + other_total);
            kxFixedVector3 push;
            axis_of(push, axis) = share;
            d = share;
            axis_of(pass, axis) = share;
            pushed = true;
            if (share.is_zero() || !move_other(hit_body, push)) {
                d = kxFixed::zero;
                axis_of(pass, axis) = kxFixed::zero;
                return false;
            }
            return true;
        }
        if (axis < 2) {
            slid = true;
            deflect(axis, hit_body->cube.get_slide_offset(axis, sign_of(d), body->cube, body->get_step_threshold()));
            return false;
        }
        if (going_down) {
            body->set_carrier(hit_body);
            landed = true;
            pass = kxFixedVector3::zero;
            return false;
        }
        // upward
        if (hit_body->is_movable()) {
            const kxFixed share =
                own_total.is_zero() ? d : d.get_mul_div(own_total, own_total + hit_body->get_total_mass());
            if (!share.is_zero() && move_other(hit_body, kxFixedVector3(kxFixed::zero, kxFixed::zero, share))) {
                d = share;
                axis_of(pass, 2) = share;
                return true;
            }
        }
        vertical_stop = true;
        d = kxFixed::zero;
        axis_of(pass, 2) = kxFixed::zero;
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
            const kxFixed rise = body->cube.bottom_right.z - hit_iso->iso_cube.top_left.z;
            if (rise.value >= 0 && rise <= body->get_step_threshold()) {
                stepped = true;
                body->detach_from_carrier();
                const kxFixed up = abs_of(d) < rise ? abs_of(d) : rise;
                body->cube.move_z(-up);
                kxFixed& dd = axis_of(displacement, axis);
                dd = sign_of(dd) < 0 ? dd + up : dd - up;
                if (sign_of(dd) != sign_of(d)) dd = kxFixed::zero;
                return false;
            }
        }
        if (hit_iso->is_movable() && push_isometric(axis, hit_iso)) return true;
        if (pushed_iso) return false;
        slid = true;
        deflect(axis, hit_iso->iso_cube.get_slide_offset(axis, sign_of(d), body->cube, body->get_step_threshold()));
        return false;
    }
    case HIT_BLOCK_SIDE: {
        slid = true;
        const kxFixed d = axis_of(displacement, axis);
        if (body->is_immovable()) {
            axis_of(displacement, axis) = kxFixed::zero;
            return false;
        }
        const kxFixedBox local = hit_block->to_local_box(body->cube.get_box_xy());
        deflect(axis, hit_block->get_shape()->get_diagonal_slide(axis, sign_of(d), local));
        return false;
    }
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
        deflect(axis, hit_wall->get_slide_distance(axis, sign_of(d), body->cube.get_box_xy()));
        return false;
    }
    default:
        return false;
    }
}

void kxCollisionMover::deflect(int axis, kxFixed s) {
    kxFixed& d = axis_of(displacement, axis);
    if (s.is_zero() || axis == 2) {
        d = kxFixed::zero;
        return;
    }
    const int other = axis == 0 ? 1 : 0;
    kxFixed h = half_of(d);
    if (abs_of(h) > abs_of(s)) h = h.is_negative() ? -abs_of(s) : abs_of(s);
    d -= h;
    axis_of(displacement, other) += s.is_negative() ? -abs_of(h) : abs_of(h);
    last_slide_axis = other;
}

// ---- others -----------------------------------------------------------------------------------

// Pushes an isometric object along x or y. Against the slanted side along y the body slides
// instead (false, nothing pushed); a push that cannot move the object stops the body on the
// axis (false, pushed_iso set). Along y the object also shifts along x by as much, so it
// travels along its slanted sides; the body follows it on x.
bool kxCollisionMover::push_isometric(int axis, kxCollisionIsometric* iso) {
    pushed_iso = false;
    kxFixed& d = axis_of(displacement, axis);
    const int s = sign_of(d);
    const kxFixedIsoCube& q = iso->iso_cube;
    if (axis == 1) {
        if (s < 0 && body->cube.top_left.x >= q.top_left.x + q.size.x - q.size.y) return false;
        if (s > 0 && body->cube.bottom_right.x <= q.top_left.x) return false;
        d = d * kxFixed::from_raw(707);
    }
    pushed_iso = true;
    const kxFixed own_total = body->get_total_mass();
    const kxFixed share = round_to_unit(own_total.is_zero() ? d : d.get_mul_div(own_total, own_total + iso->get_total_mass()));
    const kxFixedVector3 before = q.top_left;
    if (!share.is_zero() && depth < MAX_DEPTH) {
        kxFixedVector3 push;
        axis_of(push, axis) = share;
        kxCollisionMoverIsometric* m = nested_isometric_mover(depth + 1);
        m->init(iso, world, push);
        m->move();
    }
    const kxFixed moved = axis_of(iso->iso_cube.top_left, axis) - axis_of(before, axis);
    if (moved.is_zero()) {
        d = kxFixed::zero;
        axis_of(pass, axis) = kxFixed::zero;
        return false;
    }
    if (axis == 1) {
        const kxFixed x0 = iso->iso_cube.top_left.x;
        kxCollisionMoverIsometric* m = nested_isometric_mover(depth + 1);
        m->init(iso, world, kxFixedVector3(moved.is_positive() ? -abs_of(moved) : abs_of(moved), kxFixed::zero, kxFixed::zero));
        m->move();
        displacement.x += iso->iso_cube.top_left.x - x0;
    }
    pushed = true;
    d = moved;
    axis_of(pass, axis) = moved;
    return true;
}

bool kxCollisionMover::move_other(kxCollisionBody* other, const kxFixedVector3& d) {
    if (depth >= MAX_DEPTH) return false;
    const kxFixedCube before = other->cube;
    kxCollisionMover* m = nested_mover(depth + 1);
    m->init(other, world, d);
    m->depth = depth + 1;
    m->move();
    return other->cube != before;
}

void kxCollisionMover::reattach(kxCollisionBody* rider, kxCollisionBody* carrier) {
    if (rider->has_no_carrier() && rider->cube.collides_xy(carrier->cube)) rider->set_carrier(carrier);
}

void kxCollisionMover::lift_riders(kxFixed m) {
    kxCollisionBody* riders[MAX_CARRIED];
    int n = 0;
    int index = 0;
    while (kxCollisionObject* r = body->next_rider(index))
        if (r->is_body() && n < MAX_CARRIED) riders[n++] = static_cast<kxCollisionBody*>(r);
    for (int i = 0; i < n; ++i) {
        kxCollisionBody* r = riders[i];
        r->detach_from_carrier();
        move_other(r, kxFixedVector3(kxFixed::zero, kxFixed::zero, body->cube.top_left.z + m - r->cube.bottom_right.z));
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
        d.z = body->cube.top_left.z - r->cube.bottom_right.z;
        move_other(r, d);
        reattach(r, body);
    }
}

int kxCollisionMover::pool_order(const kxCollisionBody* b) const {
    const int s = world->static_bodies.get_index(b);
    if (s >= 0) return s;
    const int d = world->dynamic_bodies.get_index(b);
    return d >= 0 ? kxCollisionWorld::MAX_STATIC_BODIES + d : 2147483647;
}

void kxCollisionMover::push_apart() {
    kxFixedVector2 sum;
    const kxFixedVector2 own = body->cube.get_anchor_point(4, 1).get_xy();
    for (kxCollisionBody* other : bodies) {
        if (other->get_type() != COLLISION_TYPE_CHARACTER || !other->cube.collides(body->cube)) continue;
        kxFixed k = kxFixed::from_raw(100);
        // a massless mover has no ratio to take: it keeps the plain factor
        if (other->get_mass().is_positive() && body->get_mass().is_positive()) {
            const kxFixed ratio = other->get_mass() / body->get_mass();
            if (ratio < kxFixed::one) k = k * ratio;
        }
        kxFixedVector2 dir = own - other->cube.get_anchor_point(4, 1).get_xy();
        if (dir.is_zero()) {
            dir = pool_order(body) < pool_order(other) ? kxFixedVector2(-1, -1) : kxFixedVector2(1, 1);
        }
        dir.normalize();
        kxFixed px = k * other->cube.get_width() * dir.x;
        kxFixed py = k * other->cube.get_height() * dir.y;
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
    kxCollisionMover* m = nested_mover(1);
    m->init(body, world, kxFixedVector3(sum.x, sum.y, kxFixed::zero));
    m->depth = 1;
    m->move();
}
