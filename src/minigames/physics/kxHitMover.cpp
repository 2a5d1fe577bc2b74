/*
 * Moves one body by a displacement through the edges, bodies and, when enabled, cables found once
 * in a sweep box around it. solve repeats iterations: plan turns the body's attachment into a
 * step, move_axis runs on the first axis until it stops, then on the other, and end_iteration
 * refreshes the attachment and counts. Each axis move shrinks the amount at every strict cut,
 * clamps it to the limits, moves the body, carries its riders and then handles the nearest hit.
 * Pushes and carried riders run as nested movers whose depth is counted in one shared counter.
 */
#include "minigames/physics/kxHitMover.h"

#include <cstdio>
#include <iostream>

#include "foundation/kxSortPredicates.h"
#include "minigames/physics/kxHitBody.h"
#include "minigames/physics/kxHitCable.h"
#include "minigames/physics/kxHitEdge.h"
#include "minigames/physics/kxHitMoveSteps.h"
#include "minigames/physics/kxHitSpace.h"

using namespace kxHitMoveSteps;

namespace {

// Shared by every kxHitMover. nested_move raises it before the inner solve and lowers it after, so
// pushes that cause further pushes stop at MAX_DEPTH.
int g_depth = 0;  // nested moves under way; one thread

// A vector with amount on the given axis and zero on the other.
kxFixedVector2 along(int axis, kxFixed amount) { return axis == 0 ? kxFixedVector2(amount, kxFixed()) : kxFixedVector2(kxFixed(), amount); }

// Where a box lies along the direction of a move, for sorting riders farthest ahead first.
int32_t lead_coordinate(const kxFixedBox& b, int axis, int dir) {
    // A negative direction negates left or top so that larger always means farther ahead. Moving
    // left with lefts 5 and 2, the keys are -5 and -2, so the box at 2 sorts first.
    if (axis == 0) return dir > 0 ? b.right().value : -b.left().value;
    return dir > 0 ? b.bottom().value : -b.top().value;
}

}  // namespace

// The limits start at the full range, so nothing is clamped until set_limits, set_min, set_max or
// clamp_to_world narrows them. The sweep grows every side by the larger absolute component: d =
// (3, -7) grows each side by 7. saturate keeps the 64-bit sums inside int32 raw values.
kxHitMover::kxHitMover(kxHitBody* moving, kxHitSpace* owner, const kxFixedVector2& d)
    : remaining(d), min_limit(kxFixed::min, kxFixed::min), max_limit(kxFixed::max, kxFixed::max), body(moving),
      space(owner), displacement(d) {
    const kxFixed ax = d.x.get_abs(), ay = d.y.get_abs();
    const int64_t grow = ax.value > ay.value ? ax.value : ay.value;
    const kxFixedBox& b = body->box;
    sweep = kxFixedBox(kxFixedVector2(kxFixed::from_raw(saturate(b.left().value - grow)), kxFixed::from_raw(saturate(b.top().value - grow))),
                       kxFixedVector2(kxFixed::from_raw(saturate(b.right().value + grow)),
                                      kxFixed::from_raw(saturate(b.bottom().value + grow))));
}

// This only tightens the limits: a limit already inside the bounds is kept. y is left as it is.
void kxHitMover::clamp_to_world() {
    const kxFixedBox& bounds = space->get_bounds();
    if (min_limit.x.value < bounds.left().value) min_limit.x = bounds.left();
    if (max_limit.x.value > bounds.right().value) max_limit.x = bounds.right();
}

// Runs once per solve or can_move. Whatever lies past a capacity is ignored: the edge visitor
// returns false when the array is full, which ends the visit. Bodies must both meet the sweep and
// pass can_collide. Cables are gathered only after include_cables.
void kxHitMover::gather() {
    edge_count = body_count = cable_count = 0;
    kxHitTileGeometry& g = space->get_geometry();
    if (body->collides_with_edges()) {
        g.visit_edges_near(sweep, [&](kxHitEdge& e) {
            if (e.overlaps(sweep)) edges[edge_count++] = &e;
            return edge_count < MAX_EDGES;
        });
    }
    for (kxHitBody& other : space->get_bodies()) {
        if (body_count >= MAX_BODIES) break;
        if (other.box.collides(sweep) && body->can_collide(other)) bodies[body_count++] = &other;
    }
    if (cables_on) {
        for (int i = 0; i < g.get_cable_count() && cable_count < MAX_CABLES; ++i)
            if (g.get_cable(i).overlaps(sweep)) cables[cable_count++] = &g.get_cable(i);
    }
}

// Iterations end when remaining is zero or after MAX_ITERATIONS. Each axis repeats while move_axis
// reports a push that moved the other body.
void kxHitMover::solve() {
    gather();
    while (!done) {
        plan();
        const int first = vertical_first ? 1 : 0;
        while (move_axis(first)) {
        }
        while (move_axis(1 - first)) {
        }
        end_iteration();
    }
    // Overlaps between collision_type 2 bodies are pulled apart only by a top-level move. A pushed
    // mover skips this step, and the pull-apart runs as a pushed move, so it does not repeat
    // itself.
    if (!pushed && body->collision_type == 2) separate();
}

// Sets step and, where the attachment forbids an axis, drops that axis from remaining. A free body
// takes the whole of remaining, y first. A vertical edge or a ladder keeps y only. A sloped edge
// or a cable follows the ground. A body on another body moves freely when pushed, keeps y only at
// a wall, and otherwise keeps x only.
void kxHitMover::plan() {
    kxHitObject* on = body->get_attached_object();
    const int kind = body->get_attachment_kind();
    if (!on || kind == kxHitBody::ATTACH_NONE) {
        step = remaining;
        vertical_first = 1;
        return;
    }
    if (kxHitEdge* edge = body->get_attached_edge()) {
        if (edge->is_vertical()) {
            step = kxFixedVector2(kxFixed(), remaining.y);
            remaining.x.set_zero();
            vertical_first = 1;
            return;
        }
        kxHitGroundStep ground;
        ground.box = body->box;
        ground.r = remaining.x;
        // ground.r goes in as the x distance still to go and comes back as what this object could
        // not use. ground.next names the neighbour that takes over.
        kxFixedVector2 m = edge->get_ground_movement(ground);
        // hand over along the chain; a ring of edges cannot hold the body for ever
        for (int handovers = 0; ground.next && ground.next->is_edge() && handovers < 64; ++handovers) {
            edge = static_cast<kxHitEdge*>(ground.next);
            body->attach_edge(edge);
            m = edge->get_ground_movement(ground);
        }
        step = m;
        // The unused ground distance is added back to x so a later iteration continues. With m =
        // (4, 2) and r = 3, remaining becomes (7, 2), and after the full step moves, 3 is left in
        // x.
        remaining = kxFixedVector2(m.x + ground.r, m.y);
        vertical_first = ground.vertical_first ? 1 : 0;
        return;
    }
    if (kxHitCable* cable = body->get_attached_cable()) {
        kxHitGroundStep ground;
        ground.box = body->box;
        ground.r = remaining.x;
        kxFixedVector2 m = cable->get_ground_movement(ground);
        // Only neighbours of the same type are followed. Any other neighbour ends the chain, and
        // the movement from the last cable is used.
        for (int handovers = 0; ground.next && ground.next->is_cable() && handovers < 64; ++handovers) {
            cable = static_cast<kxHitCable*>(ground.next);
            body->attach_cable(cable);
            m = cable->get_ground_movement(ground);
        }
        step = m;
        remaining = kxFixedVector2(m.x + ground.r, m.y);
        vertical_first = ground.vertical_first ? 1 : 0;
        return;
    }
    if (body->get_attached_ladder()) {
        step = kxFixedVector2(kxFixed(), remaining.y);
        remaining.x.set_zero();
        vertical_first = 1;
        return;
    }
    if (body->get_attached_body()) {
        // A pushed body must follow the pusher in both axes, so it is not held to its support's
        // axis.
        if (pushed) {
            step = remaining;
            vertical_first = 0;
        } else if (body->is_at_wall()) {
            step = kxFixedVector2(kxFixed(), remaining.y);
            remaining.x.set_zero();
            vertical_first = 1;
        } else {
            step = kxFixedVector2(remaining.x, kxFixed());
            remaining.y.set_zero();
            vertical_first = 0;
        }
        return;
    }
    step = remaining;
    vertical_first = 1;
}

void kxHitMover::end_iteration() {
    // Pushed bodies keep their attachment during the push; only the top-level mover re-reads it.
    if (!pushed) body->update_attachment();
    ++iterations;
    if (iterations >= MAX_ITERATIONS || remaining.is_zero()) done = true;
}

void kxHitMover::stop(int axis, int dir) {
    // Every x stop counts as a side hit; in y, moving down is a floor and moving up a ceiling.
    on_axis(remaining, axis).set_zero();
    hit[axis == 0 ? HIT_SIDE : (dir > 0 ? HIT_FLOOR : HIT_CEILING)] = 1;
}

bool kxHitMover::nested_move(kxHitBody* other, const kxFixedVector2& amount, bool as_pushed) {
    // At the depth cap the result reads as not moved, and every caller then zeroes the rest of its
    // axis. The inner mover has full-range limits and no cables.
    if (g_depth >= MAX_DEPTH) return false;
    const kxFixedBox before = other->box;
    ++g_depth;
    kxHitMover m(other, space, amount);
    m.pushed = as_pushed ? 1 : 0;
    m.solve();
    --g_depth;
    // Change is judged by comparing boxes, so a nested move that ends where it began counts as
    // blocked.
    return other->box != before;
}

// Riders are collected up to MAX_RIDERS and moved by the same amount on the same axis as pushed
// moves. Front riders go first, so they clear room for those behind.
void kxHitMover::carry_riders(int axis, kxFixed amount) {
    kxHitBody* riders[kxHitBody::MAX_RIDERS];
    int count = 0;
    body->collect_riders(riders, count, kxHitBody::MAX_RIDERS);
    const int dir = amount.value < 0 ? -1 : 1;
    // farthest ahead first; the stable sort keeps equal ones in their order and allocates nothing
    kx_sort(riders, count, [axis, dir](const kxHitBody* a, const kxHitBody* b) {
        return lead_coordinate(a->box, axis, dir) > lead_coordinate(b->box, axis, dir);
    });
    // riders ahead of the carrier are met as bodies and pushed instead
    const int ahead = axis == 0 ? (dir > 0 ? kxHitBody::ATTACH_LEFT : kxHitBody::ATTACH_RIGHT)
                                : (dir > 0 ? kxHitBody::ATTACH_BELOW : kxHitBody::ATTACH_STAND);
    for (int i = 0; i < count; ++i) {
        // Moving up, bodies standing on the carrier lie ahead and are skipped; moving right, those
        // attached on the left side are skipped.
        if (riders[i]->get_attachment_kind() == ahead) continue;
        nested_move(riders[i], along(axis, amount), true);
    }
}

// Cables, bodies and edges each shorten amount. Because a later cut must be strictly shorter, the
// recorded hit is the nearest obstacle. An edge hit wins over a body, and a body over a cable. The
// result is true only when a push moved another body.
bool kxHitMover::move_axis(int axis) {
    const kxFixed v = on_axis(step, axis);
    if (v.value == 0) return false;
    const int dir = v.value < 0 ? -1 : 1;
    kxFixed amount = v;
    kxHitCable* hit_cable = nullptr;
    kxHitBody* hit_body = nullptr;
    kxHitEdge* hit_edge = nullptr;

    // Cables catch only a body in the air.
    if (cables_on && body->is_in_air()) {
        for (int i = 0; i < cable_count; ++i)
            if (cables[i]->clip_move(axis, body->box, amount)) hit_cable = cables[i];
    }
    const int lead = axis == 0 ? (dir > 0 ? kxHitBody::SIDE_RIGHT : kxHitBody::SIDE_LEFT)
                               : (dir > 0 ? kxHitBody::SIDE_BOTTOM : kxHitBody::SIDE_TOP);
    // The side of the other body that meets lead, taken two places round from it modulo 4.
    const int facing = (lead + 2) & 3;
    if (body->is_side_solid(lead)) {
        for (int i = 0; i < body_count; ++i) {
            kxHitBody* other = bodies[i];
            if (!other->is_side_solid(facing)) continue;
            // Two collision_type 2 bodies do not block each other vertically; their overlap is
            // left to separate.
            if (axis == 1 && body->collision_type == 2 && other->collision_type == 2) continue;
            const kxFixed before = amount;
            const bool cut = axis == 0 ? other->box.clip_move_x(body->box, amount) : other->box.clip_move_y(body->box, amount);
            // A cut to the same amount as an earlier one does not replace it, so ties keep the
            // first one found.
            if (cut && shorter(amount, before)) hit_body = other;
        }
    }
    const kxHitEdge* attached = body->get_attached_edge();
    for (int i = 0; i < edge_count; ++i) {
        // The body rests on this edge and plan already follows it, so clipping against it would
        // stop the ground movement.
        if (edges[i] == attached) continue;
        const kxFixed before = amount;
        const bool cut = axis == 0 ? edges[i]->clip_move_x(body->box, amount) : edges[i]->clip_move_y(body->box, amount);
        if (cut && shorter(amount, before)) hit_edge = edges[i];
    }

    if (amount.value != 0) {
        const int64_t low = axis == 0 ? body->box.left().value : body->box.top().value;
        const int64_t high = axis == 0 ? body->box.right().value : body->box.bottom().value;
        if (amount.value < 0) {
            const int64_t floor_at = on_axis(min_limit, axis).value;
            // The leading side stops at the limit, and a side already past it gives 0 instead of a
            // move backwards. With left 10, minimum 8 and amount -5, the amount becomes -2; with
            // left 7 it becomes 0.
            if (low + amount.value < floor_at) amount = kxFixed::from_raw(saturate(floor_at - low < 0 ? floor_at - low : 0));
        } else {
            const int64_t ceiling_at = on_axis(max_limit, axis).value;
            if (high + amount.value > ceiling_at) amount = kxFixed::from_raw(saturate(ceiling_at - high > 0 ? ceiling_at - high : 0));
        }
    }
    if (amount.value != 0) {
        body->move_axis(axis, amount);
        // Only what actually moved leaves remaining, and riders are carried by that same amount.
        on_axis(remaining, axis) -= amount;
        if (body->get_rider_count() > 0) carry_riders(axis, amount);
    }

    if (hit_edge) {
        // A body with mass attaches to the edge if it is in the air. A vertical edge always ends
        // x, whichever axis met it; any other edge ends y.
        if (body->has_mass()) {
            if (body->is_in_air()) body->attach_edge(hit_edge);
            if (hit_edge->is_vertical()) {
                hit[HIT_SIDE] = 1;
                remaining.x.set_zero();
            } else {
                remaining.y.set_zero();
                hit[hit_edge->is_ceiling() ? HIT_CEILING : HIT_FLOOR] = 1;
            }
        } else if (hit_edge->is_vertical()) {
            remaining.x.set_zero();
            hit[HIT_SIDE] = 1;
        } else {
            // A massless body loses only the moving axis on a sloped or flat edge.
            on_axis(remaining, axis).set_zero();
            hit[hit_edge->is_ceiling() ? HIT_CEILING : HIT_FLOOR] = 1;
        }
        return false;
    }
    if (hit_body) return resolve_body(hit_body, axis, dir);
    if (hit_cable) {
        printf("attaching to cable\n");
        body->attach_cable(hit_cable);
        return false;
    }
    return false;
}

// Returns true only when the other body moved, which lets move_axis try the axis again. A massless
// other is a solid wall. A rider is pushed by the whole rest. Otherwise the other may be detached,
// and it takes a mass share of the rest.
bool kxHitMover::resolve_body(kxHitBody* other, int axis, int dir) {
    kxFixed& rest = on_axis(remaining, axis);
    if (body->has_mass()) {
        if (other->is_massless()) {
            if (body->is_in_air()) body->attach_body(other);
            stop(axis, dir);
            return false;
        }
        if (body->is_rider(other)) {
            if (!nested_move(other, along(axis, rest), true)) {
                rest.set_zero();
                return false;
            }
            return true;
        }
        const int kind = other->get_attachment_kind();
        // a body on a ladder lets go unless it is half as heavy again as the mover
        const bool ladder_lets_go = kind == kxHitBody::ATTACH_LADDER &&
                                    !(other->get_mass().get_mul_div_int(3, 2).value > body->get_mass().value);
        if (axis == 0) {
            hit[HIT_PUSH] = 1;
            if (kind == (dir > 0 ? kxHitBody::ATTACH_LEFT : kxHitBody::ATTACH_RIGHT)) other->detach();
            else if (ladder_lets_go) other->detach();
        } else if (dir > 0) {
            hit[HIT_FLOOR] = 1;
            if (kind == kxHitBody::ATTACH_BELOW) other->detach();
            // Landing on a body that itself stands ends the fall here: the mover rests on it
            // instead of pushing it down.
            if (other->get_attachment_kind() == kxHitBody::ATTACH_STAND) {
                remaining.y.set_zero();
                if (body->is_in_air()) body->attach_body(other);
                return false;
            }
        } else {
            hit[HIT_CEILING] = 1;
            if (kind == kxHitBody::ATTACH_STAND) other->detach();
        }
        const kxFixed tm = body->get_total_mass();
        const kxFixed tc = other->get_total_mass();
        // The mover keeps its share of the distance: with masses 2 and 6 and a rest of 8, the
        // other body is pushed 2.
        rest = rest.get_mul_div(tm, tm + tc);
        if (!nested_move(other, along(axis, rest), false)) {
            rest.set_zero();
            return false;
        }
        return true;
    }
    // A massless mover shares no mass, so the other body is pushed by the whole rest. Only riders
    // keep their attachment.
    if (other->is_massless()) {
        stop(axis, dir);
        return false;
    }
    hit[HIT_PUSH] = 1;
    const bool rider = body->is_rider(other);
    if (!rider) {
        const int kind = other->get_attachment_kind();
        bool ahead;
        if (axis == 0) ahead = kind == kxHitBody::ATTACH_LADDER || kind == (dir > 0 ? kxHitBody::ATTACH_LEFT : kxHitBody::ATTACH_RIGHT);
        else ahead = kind == (dir > 0 ? kxHitBody::ATTACH_BELOW : kxHitBody::ATTACH_STAND);
        if (ahead) other->detach();
    }
    if (!nested_move(other, along(axis, rest), rider)) {
        rest.set_zero();
        return false;
    }
    return true;
}

// Sums one push per overlapping collision_type 2 body, then moves once. The axis is y on a ladder
// or at a wall and x otherwise. The direction comes from comparing centres, and equal centres are
// split by index in the body list, so each of a pair picks the opposite way.
void kxHitMover::separate() {
    kxFixedVector2 apart;
    const bool vertical = body->is_on_ladder() || body->is_at_wall();
    const kxFixedBox& me = body->box;
    const int my_slot = space->get_bodies().get_index(body);
    for (int i = 0; i < body_count; ++i) {
        const kxHitBody* other = bodies[i];
        if (other->collision_type != 2 || !other->box.collides(me)) continue;
        // Each contribution is capped at the other body's width times raw 100.
        const kxFixed push = other->box.get_width() * kxFixed::from_raw(100);
        const kxFixedBox& o = other->box;
        const int axis = vertical ? 1 : 0;
        const kxFixed mine = axis == 0 ? kxFixedBox::get_half_sum(me.left(), me.right()) : kxFixedBox::get_half_sum(me.top(), me.bottom());
        const kxFixed theirs = axis == 0 ? kxFixedBox::get_half_sum(o.left(), o.right()) : kxFixedBox::get_half_sum(o.top(), o.bottom());
        bool back;  // up or left
        if (mine.value != theirs.value) back = mine.value < theirs.value;
        else back = my_slot < space->get_bodies().get_index(other);
        if (axis == 1) {
            if (back) {
                const kxFixed gap = o.top() - me.bottom();
                // Overlapping gives a negative gap, and the cap limits it. With bottom 10, the
                // other's top 7 and a push of 1, the gap is -3 and -1 is added.
                apart.y += gap.value > -push.value ? gap : -push;
            } else {
                const kxFixed gap = o.bottom() - me.top();
                apart.y += gap.value < push.value ? gap : push;
            }
        } else if (back) {
            const kxFixed gap = o.left() - me.right();
            apart.x += gap.value > -push.value ? gap : -push;
        } else {
            const kxFixed gap = o.right() - me.left();
            apart.x += gap.value < push.value ? gap : push;
        }
    }
    if (apart.is_nonzero()) nested_move(body, apart, true);
}

// Tests the displacement on a copy of the box; nothing moves, and cables and limits are ignored.
// It fails at the first strict cut, so a movable body blocks here just as an edge does. The
// attached object is skipped among both edges and bodies.
bool kxHitMover::can_move(int first_axis) {
    gather();
    kxFixedBox copy = body->box;
    const kxHitObject* attached = body->get_attached_object();
    for (int n = 0; n < 2; ++n) {
        const int axis = n == 0 ? first_axis : 1 - first_axis;
        const kxFixed v = on_axis(remaining, axis);
        if (v.value == 0) continue;
        kxFixed amount = v;
        for (int i = 0; i < edge_count; ++i) {
            if (edges[i] == attached) continue;
            const kxFixed before = amount;
            const bool cut = axis == 0 ? edges[i]->clip_move_x(copy, amount) : edges[i]->clip_move_y(copy, amount);
            if (cut && shorter(amount, before)) return false;
        }
        const int lead = axis == 0 ? (v.value > 0 ? kxHitBody::SIDE_RIGHT : kxHitBody::SIDE_LEFT)
                                   : (v.value > 0 ? kxHitBody::SIDE_BOTTOM : kxHitBody::SIDE_TOP);
        const int facing = (lead + 2) & 3;
        if (body->is_side_solid(lead)) {
            for (int i = 0; i < body_count; ++i) {
                if (bodies[i] == attached || !bodies[i]->is_side_solid(facing)) continue;
                const kxFixed before = amount;
                const bool cut = axis == 0 ? bodies[i]->box.clip_move_x(copy, amount) : bodies[i]->box.clip_move_y(copy, amount);
                if (cut && shorter(amount, before)) return false;
            }
        }
        // The copy moves by the full amount, so the second axis is tested from where the first
        // would end.
        if (axis == 0) copy.move_x(v);
        else copy.move_y(v);
    }
    return true;
}

// Prints the carrier's id and the rider's id for each rider whose box overlaps the carrier, with
// the displacement the mover was built for.
void kxHitMover::check_riders_inside() const {
    for (int i = 0; i < body->get_rider_count(); ++i) {
        const kxHitBody* r = body->get_rider(i);
        if (!r->box.collides(body->box)) continue;
        std::cout << "body inside " << body->get_id() << " " << r->get_id() << std::endl;
        std::cout << "movement: " << displacement.x << " " << displacement.y << std::endl;
    }
}
