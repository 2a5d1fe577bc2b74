/*
 * Holds the planning and bookkeeping that both movers share. start resets a mover and grows the
 * swept cube around its bounds. plan_free or plan_on_block then fills pass and pushes its axes on
 * a stack that is popped last pushed first. While the axes are stepped, reduce takes what was
 * moved off displacement and pass, deflect turns part of a blocked axis into a slide along the
 * other axis, and stop_vertical ends vertical movement. Other objects are moved one depth deeper
 * through static pools that hold one mover of each kind per depth.
 */
#include "collision/kxCollisionMoverBase.h"

#include "collision/kxCollisionBlock.h"
#include "collision/kxCollisionMover.h"
#include "collision/kxCollisionMoverIsometric.h"
#include "collision/kxCollisionObject.h"
#include "collision/kxCollisionWorld.h"

constexpr kxFixed kxCollisionMoverBase::SWEEP_MARGIN;
constexpr kxFixed kxCollisionMoverBase::ISO_PUSH_SCALE;

kxCollisionMover* kxCollisionMoverBase::get_nested_mover(int d) {
    // Allocated on the first call and kept; the depth is clamped to 0..MAX_DEPTH.
    static kxCollisionMover* pool = new kxCollisionMover[MAX_DEPTH + 1];
    return &pool[d < 0 ? 0 : d > MAX_DEPTH ? MAX_DEPTH : d];
}

kxCollisionMoverIsometric* kxCollisionMoverBase::get_nested_isometric_mover(int d) {
    static kxCollisionMoverIsometric* pool = new kxCollisionMoverIsometric[MAX_DEPTH + 1];
    return &pool[d < 0 ? 0 : d > MAX_DEPTH ? MAX_DEPTH : d];
}

kxFixed kxCollisionMoverBase::get_carrier_top(const kxCollisionObject* carrier) {
    if (carrier->is_body()) return static_cast<const kxCollisionBody*>(carrier)->cube.top_left.z;
    if (carrier->is_isometric()) return static_cast<const kxCollisionIsometric*>(carrier)->iso_cube.top_left.z;
    return kxFixed::zero;
}

kxFixedCube kxCollisionMoverBase::get_bounds_of(const kxCollisionObject* object) {
    if (object->is_isometric()) return static_cast<const kxCollisionIsometric*>(object)->iso_cube.get_bounds();
    return static_cast<const kxCollisionBody*>(object)->cube;
}

kxFixed kxCollisionMoverBase::get_share(kxFixed d, kxFixed own_total, kxFixed other_total) {
    // Example: d = 10, own 2, other 3 gives 10 · 2 / 5 = 4.
    return own_total.is_zero() ? d : d.get_mul_div(own_total, own_total + other_total);
}

void kxCollisionMoverBase::start(kxCollisionWorld* w, const kxFixedVector3& d, const kxFixedCube& bounds) {
    pushed = landed = vertical_stop = slid = stepped = false;
    displacement = d;
    pass = kxFixedVector3::zero;
    axis_count = 0;
    last_slide_axis = -1;
    pass_count = 0;
    depth = 0;
    world = w;
    blocks.clear();
    bodies.clear();
    isometrics.clear();
    walls.clear();
    // Example: d = (3, -4, 1) gives 7 against 1, so every face moves out by 7 plus SWEEP_MARGIN.
    const kxFixed xy = d.x.get_abs() + d.y.get_abs();
    const kxFixed z = d.z.get_abs();
    const kxFixed margin = (z > xy ? z : xy) + SWEEP_MARGIN;
    swept = bounds;
    swept.top_left -= kxFixedVector3(margin, margin, margin);
    swept.bottom_right += kxFixedVector3(margin, margin, margin);
}

void kxCollisionMoverBase::plan_free(const kxCollisionObject* carrier, kxFixed bottom_z) {
    pass = displacement;
    if (carrier) {
        // carried: z closes the gap to the carrier's top; a wish to rise detaches first
        pass.z = get_carrier_top(carrier) - bottom_z;
        displacement.z = kxFixed::zero;
    }
    // the stack runs last pushed first
    const bool z_down = pass.z.is_positive();
    // z grows downward. When carried and falling, z is pushed first, so it runs after x and y;
    // otherwise it is pushed at the end and runs before them.
    if (carrier && z_down) push_axis(2);
    // After a slide into x, y runs before x; otherwise x runs first. Axes with zero movement are
    // left out.
    if (last_slide_axis == 0 || last_slide_axis == 2) {
        if (!pass.x.is_zero()) push_axis(0);
        if (!pass.y.is_zero()) push_axis(1);
    } else {
        if (!pass.y.is_zero()) push_axis(1);
        if (!pass.x.is_zero()) push_axis(0);
    }
    if (!pass.z.is_zero() && !(carrier && z_down)) push_axis(2);
}

void kxCollisionMoverBase::plan_on_block(kxCollisionObject* object, kxCollisionBlock* block, const kxFixedVector3& bottom) {
    // supported: a fall is already over, a rise must detach first
    displacement.z = kxFixed::zero;
    // Only one horizontal axis is walked per pass: the larger one, with x on a tie, unless the
    // last slide's axis still has displacement.
    int axis = displacement.y.get_abs() > displacement.x.get_abs() ? 1 : 0;
    if ((last_slide_axis == 0 || last_slide_axis == 1) && !axis_of(displacement, last_slide_axis).is_zero())
        axis = last_slide_axis;
    const kxFixed d = axis_of(displacement, axis);
    if (d.is_zero()) return;
    // walk over to the neighbour while standing at the block's edge
    for (int guard = 0; guard < 4; ++guard) {
        const kxFixedVector2 p = bottom.get_xy() - block->get_position().get_xy();
        kxCollisionBlock* next = nullptr;
        if (d.is_negative() && block->get_shape()->is_before_near_extent(axis, p)) next = block->get_back_neighbour(axis);
        else if (d.is_positive() && block->get_shape()->is_beyond_far_extent(axis, p))
            next = block->get_front_neighbour(axis);
        // A missing neighbour, or one equal to the block, ends the walk; there are at most four
        // hops, and each one makes the neighbour the carrier.
        if (!next || next == block) break;
        object->set_carrier(next);
        block = next;
    }
    kxCollisionSlopeStep step;
    step.position = bottom - block->get_position();
    step.movement = d;
    block->get_shape()->move_on_surface(axis, step);
    // The displacement keeps applied plus remaining, or only remaining when the surface sent the
    // walk against d; reduce later takes off what the step really moves.
    axis_of(pass, axis) = step.applied;
    pass.z = step.z_change;
    // what the walk did not use stays for the later passes
    axis_of(displacement, axis) = step.applied.get_sign() == -d.get_sign() ? step.remaining : step.applied + step.remaining;
    // A descent over the slope (positive z) runs after the horizontal step, and a rise runs before
    // it.
    if (pass.z.is_positive()) push_axis(2);
    push_axis(axis);
    if (pass.z.is_negative()) push_axis(2);
}

kxCollisionBlock* kxCollisionMoverBase::find_floor_block(const kxFixedVector3& bottom,
                                                         const kxCollisionBlock* standing) const {
    kxCollisionBlock* best = nullptr;
    kxFixed best_distance;
    for (kxCollisionBlock* b : blocks) {
        if (!b->contains_point(bottom.get_xy())) continue;
        const kxFixed surface =
            b->get_position().z + b->get_shape()->get_height_at_clamped(bottom.get_xy() - b->get_position().get_xy());
        // A positive distance means a surface below the point. Example: bottom z 10 with surfaces
        // at 12 and 9.5 gives 2 and -0.5, so the second wins; one at 8.5 (-1.5) is skipped.
        const kxFixed distance = surface - bottom.z;
        if (distance < -kxFixed::one) continue;
        if (!best || distance < best_distance || (distance == best_distance && b == standing)) {
            best = b;
            best_distance = distance;
        }
    }
    return best;
}

void kxCollisionMoverBase::reduce(int axis, kxFixed m) {
    kxFixed& d = axis_of(displacement, axis);
    // An overshoot that would flip the sign clamps to zero: d = 3, m = 5 gives 0, not -2.
    const int s = d.get_sign();
    d -= m;
    if (d.get_sign() != s) d = kxFixed::zero;
    kxFixed& p = axis_of(pass, axis);
    const int ps = p.get_sign();
    p -= m;
    if (p.get_sign() != ps) p = kxFixed::zero;
}

void kxCollisionMoverBase::deflect(int axis, kxFixed s) {
    kxFixed& d = axis_of(displacement, axis);
    // Half the blocked displacement (truncated), capped at |s|, moves to the other horizontal axis
    // with the sign of s. Example: d = 10, s = -3 gives h = 5, capped to 3, so d becomes 7 and the
    // other axis loses 3.
    if (s.is_zero() || axis == 2) {
        d = kxFixed::zero;
        return;
    }
    const int other = axis == 0 ? 1 : 0;
    kxFixed h = kxFixed::from_raw(d.value / 2);
    if (h.get_abs() > s.get_abs()) h = h.is_negative() ? -s.get_abs() : s.get_abs();
    d -= h;
    axis_of(displacement, other) += s.is_negative() ? -h.get_abs() : h.get_abs();
    last_slide_axis = other;
}

void kxCollisionMoverBase::stop_vertical(bool supported) {
    vertical_stop = true;
    displacement.z = pass.z = kxFixed::zero;
    if (supported) displacement = pass = kxFixedVector3::zero;
}

bool kxCollisionMoverBase::move_body(kxCollisionBody* other, const kxFixedVector3& d) {
    // At MAX_DEPTH nothing moves and the result is false, which ends chains of pushes. Success is
    // judged by comparing the cube before and after the move.
    if (depth >= MAX_DEPTH) return false;
    const kxFixedCube before = other->cube;
    kxCollisionMover* m = get_nested_mover(depth + 1);
    m->init(other, world, d);
    m->set_depth(depth + 1);
    m->move();
    return other->cube != before;
}

bool kxCollisionMoverBase::move_isometric(kxCollisionIsometric* other, const kxFixedVector3& d) {
    if (depth >= MAX_DEPTH) return false;
    const kxFixedIsoCube before = other->iso_cube;
    kxCollisionMoverIsometric* m = get_nested_isometric_mover(depth + 1);
    // init runs start, which sets depth to 0, so set_depth must follow it.
    m->init(other, world, d);
    m->set_depth(depth + 1);
    m->move();
    return other->iso_cube != before;
}

kxFixed kxCollisionMoverBase::push_isometric_object(kxCollisionIsometric* iso, int axis, kxFixed d, kxFixed own_total,
                                                    kxFixed& x_moved) {
    x_moved = kxFixed::zero;
    const int32_t unit = kxFixed::one.value;
    const kxFixed raw = get_share(d, own_total, iso->get_total_mass());
    // Rounds half away from zero: half a unit with the share's sign is added and the division
    // truncates, so 2.5 gives 3, -1.4 gives -1 and 0.4 gives no push.
    const kxFixed share = kxFixed::from_raw((raw.value + (raw.value < 0 ? -unit / 2 : unit / 2)) / unit * unit);
    if (share.is_zero()) return kxFixed::zero;
    const kxFixed before = axis_of(iso->iso_cube.top_left, axis);
    kxFixedVector3 push;
    axis_of(push, axis) = share;
    move_isometric(iso, push);
    const kxFixed moved = axis_of(iso->iso_cube.top_left, axis) - before;
    // The object then moves along x by the same amount the other way (y +2 gives x -2); x_moved is
    // what that move actually made.
    if (axis == 1 && !moved.is_zero()) {
        const kxFixed x0 = iso->iso_cube.top_left.x;
        move_isometric(iso, kxFixedVector3(moved.is_positive() ? -moved.get_abs() : moved.get_abs(), kxFixed::zero, kxFixed::zero));
        x_moved = iso->iso_cube.top_left.x - x0;
    }
    return moved;
}
