/*
 * A lighter mover with no attachments, riders or cables. Each iteration moves the whole of
 * remaining, y before x. Edges are clipped with their corner tests, and any edge or massless body
 * stops the axis. A movable body takes a mass share and is pushed by a nested simple mover,
 * counted in a shared depth counter. hit[0] marks a block and hit[1] a push.
 */
#include "minigames/physics/kxHitSimpleMover.h"

#include "minigames/physics/kxHitBody.h"
#include "minigames/physics/kxHitEdge.h"
#include "minigames/physics/kxHitMoveSteps.h"
#include "minigames/physics/kxHitSpace.h"

using namespace kxHitMoveSteps;

namespace {

// Kept apart from the full mover's counter, so the two kinds of nesting are capped independently.
int g_simple_depth = 0;  // nested simple moves under way; one thread

}  // namespace

// The limits start at the full range, and the sweep grows every side by the larger absolute
// component, as in the full mover.
kxHitSimpleMover::kxHitSimpleMover(kxHitBody* moving, kxHitSpace* owner, const kxFixedVector2& d)
    : remaining(d), min_limit(kxFixed::min, kxFixed::min), max_limit(kxFixed::max, kxFixed::max), body(moving), space(owner) {
    const kxFixed ax = d.x.get_abs(), ay = d.y.get_abs();
    const int64_t grow = ax.value > ay.value ? ax.value : ay.value;
    const kxFixedBox& b = body->box;
    sweep = kxFixedBox(kxFixedVector2(kxFixed::from_raw(saturate(b.left().value - grow)), kxFixed::from_raw(saturate(b.top().value - grow))),
                       kxFixedVector2(kxFixed::from_raw(saturate(b.right().value + grow)),
                                      kxFixed::from_raw(saturate(b.bottom().value + grow))));
}

void kxHitSimpleMover::clamp_to_world() {
    const kxFixedBox& bounds = space->get_bounds();
    if (min_limit.x.value < bounds.left().value) min_limit.x = bounds.left();
    if (max_limit.x.value > bounds.right().value) max_limit.x = bounds.right();
}

void kxHitSimpleMover::gather() {
    edge_count = body_count = 0;
    kxHitTileGeometry& g = space->get_geometry();
    if (body->collides_with_edges()) {
        // A linear scan of all edges that stops once MAX_EDGES are held.
        for (int i = 0; i < g.get_edge_count() && edge_count < MAX_EDGES; ++i)
            if (g.get_edge(i).overlaps(sweep)) edges[edge_count++] = &g.get_edge(i);
    }
    for (kxHitBody& other : space->get_bodies()) {
        if (body_count >= MAX_BODIES) break;
        if (other.box.collides(sweep) && body->can_collide(other)) bodies[body_count++] = &other;
    }
}

// Returns the amount after every strict cut and records the last body and edge that shortened it.
// The outputs are written only on a hit, so callers must pass them in as null.
kxFixed kxHitSimpleMover::clip(int axis, const kxFixedBox& moving, kxFixed amount, kxHitBody** hit_body,
                               kxHitEdge** hit_edge) const {
    const int dir = amount.value < 0 ? -1 : 1;
    const int lead = axis == 0 ? (dir > 0 ? kxHitBody::SIDE_RIGHT : kxHitBody::SIDE_LEFT)
                               : (dir > 0 ? kxHitBody::SIDE_BOTTOM : kxHitBody::SIDE_TOP);
    const int facing = (lead + 2) & 3;
    if (body->is_side_solid(lead)) {
        for (int i = 0; i < body_count; ++i) {
            if (!bodies[i]->is_side_solid(facing)) continue;
            const kxFixed before = amount;
            const bool cut = axis == 0 ? bodies[i]->box.clip_move_x(moving, amount) : bodies[i]->box.clip_move_y(moving, amount);
            if (cut && shorter(amount, before)) *hit_body = bodies[i];
        }
    }
    for (int i = 0; i < edge_count; ++i) {
        const kxFixed before = amount;
        const bool cut = axis == 0 ? edges[i]->clip_move_x_corner(moving, amount) : edges[i]->clip_move_y_corner(moving, amount);
        if (cut && shorter(amount, before)) *hit_edge = edges[i];
    }
    return amount;
}

void kxHitSimpleMover::solve() {
    gather();
    while (!done) {
        // The whole of remaining is tried again each iteration, y first.
        step = remaining;
        while (move_axis(1)) {
        }
        while (move_axis(0)) {
        }
        ++iterations;
        if (iterations >= MAX_ITERATIONS || remaining.is_zero()) done = true;
    }
}

bool kxHitSimpleMover::move_axis(int axis) {
    const kxFixed v = on_axis(step, axis);
    if (v.value == 0) return false;
    kxHitBody* hit_body = nullptr;
    kxHitEdge* hit_edge = nullptr;
    kxFixed amount = clip(axis, body->box, v, &hit_body, &hit_edge);
    if (amount.value != 0) {
        const int64_t low = axis == 0 ? body->box.left().value : body->box.top().value;
        const int64_t high = axis == 0 ? body->box.right().value : body->box.bottom().value;
        if (amount.value < 0) {
            const int64_t floor_at = on_axis(min_limit, axis).value;
            // The leading side stops at the limit, and a side already past it gives 0 instead of a
            // move backwards.
            if (low + amount.value < floor_at) amount = kxFixed::from_raw(saturate(floor_at - low < 0 ? floor_at - low : 0));
        } else {
            const int64_t ceiling_at = on_axis(max_limit, axis).value;
            if (high + amount.value > ceiling_at) amount = kxFixed::from_raw(saturate(ceiling_at - high > 0 ? ceiling_at - high : 0));
        }
    }
    if (amount.value != 0) {
        body->move_axis(axis, amount);
        on_axis(remaining, axis) -= amount;
    }
    kxFixed& rest = on_axis(remaining, axis);
    // An edge or a massless body blocks outright and ends this axis.
    if (hit_edge || (hit_body && hit_body->is_massless())) {
        hit[0] = 1;
        rest.set_zero();
        return false;
    }
    if (!hit_body) return false;
    hit[1] = 1;
    if (body->has_mass()) {
        const kxFixed tm = body->get_total_mass();
        // A massless mover pushes with the whole rest. With masses 3 and 1 and a rest of 4, the
        // push is 3.
        rest = rest.get_mul_div(tm, tm + hit_body->get_total_mass());
    }
    bool changed = false;
    // Past the depth cap no push happens, so the box is unchanged and the rest is dropped.
    if (g_simple_depth < MAX_DEPTH) {
        const kxFixedBox before = hit_body->box;
        ++g_simple_depth;
        kxHitSimpleMover m(hit_body, space, axis == 0 ? kxFixedVector2(rest, kxFixed()) : kxFixedVector2(kxFixed(), rest));
        m.solve();
        --g_simple_depth;
        changed = hit_body->box != before;
    }
    if (!changed) {
        rest.set_zero();
        return false;
    }
    return true;
}

// Fails on any hit, including a movable body that solve would push. Limits are not applied.
bool kxHitSimpleMover::can_move(int first_axis) {
    gather();
    kxFixedBox copy = body->box;
    for (int n = 0; n < 2; ++n) {
        const int axis = n == 0 ? first_axis : 1 - first_axis;
        const kxFixed v = on_axis(remaining, axis);
        if (v.value == 0) continue;
        kxHitBody* hit_body = nullptr;
        kxHitEdge* hit_edge = nullptr;
        clip(axis, copy, v, &hit_body, &hit_edge);
        // Any recorded hit fails the test, even one that only shortened the move.
        if (hit_body || hit_edge) return false;
        if (axis == 0) copy.move_x(v);
        else copy.move_y(v);
    }
    return true;
}
