/*
 * Three controllers that each move one body through a space by building a kxHitMover from a
 * displacement, solving it, and reacting to the hit flags and the body's new attachment kind. The
 * physics controller integrates gravity, friction, spin and bounces; the platform controller steps
 * along a closed list of points toward one target at a time; the walk controller runs a small mode
 * machine that turns walk and go requests into horizontal moves bounded by a limit. Body and space
 * pointers come from the caller, and each update returns at once while either is null.
 */
#include "minigames/physics/kxControllers.h"

#include "foundation/kxGeometry.h"
#include "minigames/physics/kxHitBody.h"
#include "minigames/physics/kxHitEdge.h"
#include "minigames/physics/kxHitMover.h"
#include "minigames/physics/kxHitSpace.h"

// ---- physics controller -------------------------------------------------------------------

void kxHitPhysicsController::bind(kxHitSpace* owner, kxHitBody* moving, const kxHitPhysicsParams& p) {
    space = owner;
    body = moving;
    params = p;
    angle = p.initial_angle;
    angular_velocity = p.initial_angular_velocity;
    velocity = p.initial_velocity;
    if (body) {
        body->set_side_second(kxHitBody::SIDE_RIGHT);
        body->set_side_second(kxHitBody::SIDE_BOTTOM);
        body->set_side_second(kxHitBody::SIDE_LEFT);
    }
    hit = 0;
}

void kxHitPhysicsController::restart() {
    angle = params.initial_angle;
    angular_velocity = params.initial_angular_velocity;
    velocity = params.initial_velocity;
    if (body) {
        // The body and anything attached to it are released so the next update starts unattached
        // with the initial velocity.
        body->detach_riders();
        body->detach();
    }
    hit = 0;
    // One update runs at once, so the body has already moved one frame when restart returns.
    update();
}

void kxHitPhysicsController::bounce(bool ceiling) {
    // turn starts at zero and stays so with no edge or a horizontal one, which skips both
    // rotations.
    kxFixed turn;
    const kxHitEdge* edge = body->get_attached_edge();
    if (edge && !edge->is_horizontal()) {
        // Rotating by minus the edge's angle makes y the component across the edge; a ceiling uses
        // the edge's reversed direction.
        turn = ceiling ? (edge->a - edge->b).get_angle() : (edge->b - edge->a).get_angle();
        velocity.set_angle(velocity.get_angle() - turn);
    }
    // Example: vy 5, threshold 2 and factor 0.5 give vy -2.5 and the body leaves the edge; vy 1 is
    // not above 2, so on a floor it is zeroed.
    if (velocity.y.get_abs().value > params.bounce_threshold.value) {
        velocity.y = -(velocity.y * params.bounce_factor);
        body->detach();
    } else if (!ceiling || velocity.y.value < 0) {
        velocity.y.set_zero();
    }
    if (turn.value != 0) velocity.set_angle(velocity.get_angle() + turn);
}

void kxHitPhysicsController::update() {
    hit = 0;
    if (!body || !space) return;
    int kind = body->get_attachment_kind();
    // Standing bodies get no gravity; a body attached left or right gets gravity but neither
    // friction.
    if (kind == kxHitBody::ATTACH_STAND) {
        velocity.x *= params.ground_friction;
    } else {
        velocity.y += params.gravity;
        if (kind == kxHitBody::ATTACH_NONE) velocity.x *= params.air_friction;
        else if (kind == kxHitBody::ATTACH_BELOW) velocity.x *= params.ground_friction;
    }
    if (params.spin) {
        const kxFixed g5 = kxFixed::from_raw(params.gravity.value / 5);
        kxFixed d = params.spin_damping;
        // When speed falls below a fifth of gravity the damping factor is cut to a fifth, so the
        // spin dies quickly near rest.
        if (velocity.get_length_trig().value < g5.value) d = kxFixed::from_raw(d.value / 5);
        angular_velocity *= d;
        angle += angular_velocity;
        wrap_radians_fixed(angle);
    }
    kxHitMover mover(body, space, velocity);
    mover.solve();
    // The solver changes the attachment, so kind is read again before reacting to hits.
    kind = body->get_attachment_kind();

    if (mover.has_hit(kxHitMover::HIT_SIDE)) {
        hit = 1;
        // A slow side hit stops x; a fast one reflects x only when the body ended on a wall,
        // otherwise x is kept and the ceiling and floor checks follow.
        if (velocity.x.get_abs().value <= params.bounce_threshold.value) {
            velocity.x.set_zero();
        } else if (kind == kxHitBody::ATTACH_LEFT || kind == kxHitBody::ATTACH_RIGHT) {
            velocity.x = -(velocity.x * params.bounce_factor);
            body->detach();
            if (mover.has_hit(kxHitMover::HIT_CEILING)) velocity.y.set_zero();
            if (mover.has_hit(kxHitMover::HIT_FLOOR)) velocity.y.set_zero();
            return;
        }
    }
    if (mover.has_hit(kxHitMover::HIT_CEILING)) {
        hit = 1;
        // Attached below after a ceiling hit, the body bounces in the reversed frame and is
        // detached; a floor hit in the same move still zeroes vy.
        if (kind == kxHitBody::ATTACH_BELOW) {
            bounce(true);
            body->detach();
            if (mover.has_hit(kxHitMover::HIT_FLOOR)) velocity.y.set_zero();
            return;
        }
        velocity.y.set_zero();
    }
    if (mover.has_hit(kxHitMover::HIT_FLOOR)) {
        hit = 1;
        // Only a body that ended standing bounces off the floor; any other floor hit just stops
        // vy.
        if (kind == kxHitBody::ATTACH_STAND) bounce(false);
        else velocity.y.set_zero();
    }
}

// ---- platform controller ------------------------------------------------------------------

void kxPlatformController::start(kxHitSpace* owner, kxHitBody* moving, const kxPlatformPath& path) {
    space = owner;
    body = moving;
    // The count is clamped to 0..32, so a negative count acts as an empty path; the points are
    // copied, so the path need not outlive the controller.
    count = path.count < 0 ? 0 : (path.count > kxPlatformPath::MAX_POINTS ? kxPlatformPath::MAX_POINTS : path.count);
    for (int i = 0; i < count; ++i) points[i] = path.points[i];
    speed = path.speed;
    restart();
}

void kxPlatformController::restart() {
    velocity.set_zero();
    step.set_zero();
    index = 0;
    if (!body || count == 0) return;
    body->detach_riders();
    body->detach();
    // The body goes to the first point with anchor 0, and choose_target makes point 1 the first
    // target, or point 0 again on a one-point path.
    body->set_anchored_position(points[0], 0);
    choose_target();
}

void kxPlatformController::choose_target() {
    const kxFixedVector2 from = points[index];
    // index wraps from the last point to 0, so the path is closed: with 3 points the targets run
    // 1, 2, 0, 1 and on.
    index = index + 1 < count ? index + 1 : 0;
    target = points[index];
    const kxFixedVector2 d = target - from;
    // Equal consecutive points give a zero step, so the next update finds both axes there and
    // advances the target without moving.
    if (d.is_zero()) {
        step.set_zero();
    } else if (d.x.value == 0) {
        step = kxFixedVector2(kxFixed(), d.y.value < 0 ? -speed : speed);
    } else if (d.y.value == 0) {
        step = kxFixedVector2(d.x.value < 0 ? -speed : speed, kxFixed());
    } else {
        // Diagonal legs normalise in floats and scale back: d (3, 4) gives unit (0.6, 0.8) and, at
        // speed 10, a step of (6, 8).
        kxVector2 unit = d.get_vector2();
        unit.normalize();
        const kxFixedVector2 u = unit.get_fixed();
        step = kxFixedVector2(u.x * speed, u.y * speed);
    }
    velocity = step;
}

void kxPlatformController::update() {
    if (!body || !space || count == 0) return;
    const kxFixedVector2 p = body->box.top_left;
    kxFixedVector2 next = p + step;
    // not past the target in the direction of the step
    if (step.x.value > 0 && next.x.value > target.x.value) next.x = target.x;
    if (step.x.value < 0 && next.x.value < target.x.value) next.x = target.x;
    if (step.y.value > 0 && next.y.value > target.y.value) next.y = target.y;
    if (step.y.value < 0 && next.y.value < target.y.value) next.y = target.y;
    // A blocked move leaves the body short of the target, which is then kept and tried again on
    // later frames.
    kxHitMover mover(body, space, next - p);
    mover.solve();
    // an axis without a step never reaches its target coordinate when the body starts off the
    // path's line: only the axes that move must arrive
    const kxFixedVector2 now = body->box.top_left;
    // Arrival is exact equality, which the clamping above makes reachable when the move is not
    // blocked.
    const bool x_there = step.x.value == 0 || now.x == target.x;
    const bool y_there = step.y.value == 0 || now.y == target.y;
    if (x_there && y_there) choose_target();
}

// ---- walk controller ----------------------------------------------------------------------

namespace {

// The last floor along the previous (side -1) or next (side 1) links; a ring stops the walk.
const kxHitEdge* floor_end(const kxHitEdge* e, int side) {
    const kxHitEdge* start = e;
    // The cap bounds the walk even on a cycle that never passes through the starting edge.
    for (int n = 0; n < 100000; ++n) {
        const kxHitEdge* more = side < 0 ? e->get_previous() : e->get_next();
        if (!more || !more->is_floor() || more == start) break;
        e = more;
    }
    // With no floor neighbour on that side, e itself is returned.
    return e;
}

}  // namespace

kxWalkController::kxWalkController(kxHitSpace* owner, kxHitBody* moving, kxFixed speed, kxFixed fall)
    : gravity(fall), walk_speed(speed) {
    space = owner;
    body = moving;
}

bool kxWalkController::is_in_air() const { return !body || body->is_in_air(); }

void kxWalkController::go_by(kxFixed dx, bool roam) {
    free_roam = roam ? 1 : 0;
    started = 0;
    // A zero dx or a missing body just stands.
    if (!body || dx.value == 0) {
        mode = MODE_STAND;
        return;
    }
    if (dx.value < 0) {
        mode = MODE_GO_LEFT;
        // Example: box left 100 and dx -30 give target_x 70.
        target_x = body->box.left() + dx;
    } else {
        mode = MODE_GO_RIGHT;
        target_x = body->box.right() + dx;
    }
}

kxFixed kxWalkController::distance_to_end(int side) const {
    // The result is negative on the left and positive on the right while floor is left: box left
    // 50 on floors starting at x 20 gives -30.
    if (const kxHitEdge* e = body->get_attached_edge()) {
        if (body->is_standing()) {
            const kxHitEdge* end = floor_end(e, side);
            return side < 0 ? end->a.x - body->box.left() : end->b.x - body->box.right();
        }
    }
    if (const kxHitBody* under = body->get_attached_body()) {
        if (body->is_standing()) return side < 0 ? under->box.left() - body->box.left() : under->box.right() - body->box.right();
    }
    // Standing on neither an edge nor a body gives 0, which run_mode reads as no room to move.
    return kxFixed();
}

kxFixedVector2 kxWalkController::left_end_point() const {
    const kxHitEdge* e = body->get_attached_edge();
    // Off any floor the body's own bottom-centre is returned.
    if (!e || !e->is_floor()) return body->box.get_anchor_point(7);
    const kxHitEdge* end = floor_end(e, -1);
    // x is half a body width in from the chain's first point so the whole box stays on the floor;
    // y is the edge's height there.
    const kxFixed x = end->a.x + kxFixedBox::get_half(body->box.get_width());
    return kxFixedVector2(x, end->y_at_x(x, 0));
}

kxFixedVector2 kxWalkController::right_end_point() const {
    const kxHitEdge* e = body->get_attached_edge();
    if (!e || !e->is_floor()) return body->box.get_anchor_point(7);
    const kxHitEdge* end = floor_end(e, 1);
    const kxFixed x = end->b.x - kxFixedBox::get_half(body->box.get_width());
    return kxFixedVector2(x, end->y_at_x(x, 0));
}

void kxWalkController::basic_step() {
    // The flags report only this step's side hit.
    blocked_left_flag = blocked_right_flag = 0;
    if (body->is_in_air()) velocity.y += gravity;
    kxHitMover mover(body, space, velocity);
    // limit_x bounds the solve on the side named by limit_side, so the box stops there instead of
    // overshooting.
    if (limit_side < 0) mover.set_min(0, limit_x);
    if (limit_side > 0) mover.set_max(0, limit_x);
    mover.solve();
    const int kind = body->get_attachment_kind();
    // Only a standing attachment is kept; left, right and below attachments are released every
    // step.
    if (kind == kxHitBody::ATTACH_LEFT || kind == kxHitBody::ATTACH_RIGHT || kind == kxHitBody::ATTACH_BELOW) body->detach();
    if (mover.has_hit(kxHitMover::HIT_SIDE)) {
        // A vx of 0 counts as blocked on the right.
        if (velocity.x.value < 0) blocked_left_flag = 1;
        else blocked_right_flag = 1;
        velocity.x.set_zero();
    }
    if (mover.has_hit(kxHitMover::HIT_FLOOR)) velocity.y.set_zero();
}

void kxWalkController::run_mode() {
    switch (mode) {
    case MODE_WALK_LEFT:
    case MODE_WALK_RIGHT: {
        if (!started) {
            started = 1;
            velocity.x.set_zero();
        }
        // In the air the walk just falls, keeping its mode until the body lands.
        if (!body->is_standing()) {
            basic_step();
            return;
        }
        // Once standing, walking becomes a go to the floor's end without roaming, run at once so
        // no frame is lost; the go branch never returns to a walk mode, so this recursion is one
        // level deep.
        go_by(distance_to_end(mode == MODE_WALK_LEFT ? -1 : 1), false);
        run_mode();
        return;
    }
    case MODE_GO_LEFT:
    case MODE_GO_RIGHT: {
        const int side = mode == MODE_GO_LEFT ? -1 : 1;
        if (!started) {
            started = 1;
            // Example: box left 100 and go_by(-50) give target 50; with the floor ending at 70, d
            // is -30 and end 70 comes before 50, so limit_x becomes 70.
            limit_x = target_x;
            if (!free_roam && body->is_standing()) {
                const kxFixed d = distance_to_end(side);
                // A d at or past zero on the walking side means the box is already at its floor's
                // end, so the body stands this very frame.
                if (side < 0 ? d.value >= 0 : d.value <= 0) {
                    set_mode(MODE_STAND);
                    run_mode();
                    return;
                }
                const kxFixed end = (side < 0 ? body->box.left() : body->box.right()) + d;
                if (side < 0 ? end.value > limit_x.value : end.value < limit_x.value) limit_x = end;
            }
        }
        facing = side;
        limit_side = side;
        velocity.x = side < 0 ? -walk_speed : walk_speed;
        basic_step();
        // The mode ends when the leading side reaches limit_x; blocked by a wall short of it, the
        // mode stays and the body keeps pushing.
        if (side < 0 ? body->box.left().value <= limit_x.value : body->box.right().value >= limit_x.value) set_mode(MODE_STAND);
        return;
    }
    default:
        if (!started) {
            started = 1;
            velocity.x.set_zero();
        }
        // Standing drops the x limit but still steps, so gravity and floor contact keep working.
        limit_side = 0;
        basic_step();
        return;
    }
}

void kxWalkController::update() {
    if (!body || !space) return;
    run_mode();
}

void kxWalkController::place(const kxFixedVector2& point, int new_facing) {
    if (!body) return;
    body->detach_riders();
    body->detach();
    body->set_anchored_position(point, 7);
    facing = new_facing;
    set_mode(MODE_STAND);
    velocity.set_zero();
    // One update runs at once, so gravity and the solver act from the new spot before place
    // returns.
    update();
}

void kxWalkController::place_on_floors(const kxFixedBox& area, kxFixed fraction) {
    if (!body || !space) return;
    kxHitTileGeometry& g = space->get_geometry();
    const kxFixed half = kxFixedBox::get_half(body->box.get_width());
    const kxFixed width = body->box.get_width();
    const kxHitEdge* chosen[MAX_PLACE_EDGES];
    kxFixed low[MAX_PLACE_EDGES], high[MAX_PLACE_EDGES];
    int n = 0;
    int64_t total = 0;
    int64_t start = 0;
    const kxHitEdge* own = body->get_attached_edge();
    const kxFixed own_x = body->box.get_anchor_point(7).x;
    for (int i = 0; i < g.get_edge_count() && n < MAX_PLACE_EDGES; ++i) {
        const kxHitEdge& e = g.get_edge(i);
        if (!e.is_floor() || !e.overlaps(area)) continue;
        // Each kept edge gives an interval of bottom-centre x, shrunk by half a width at chain
        // ends and clipped to the area inset by half a width.
        kxFixed lo = e.a.x, hi = e.b.x;
        if (!e.get_previous() || !e.get_previous()->is_floor()) lo += half;
        if (!e.get_next() || !e.get_next()->is_floor()) hi -= half;
        if (lo.value < (area.left() + half).value) lo = area.left() + half;
        if (hi.value > (area.right() - half).value) hi = area.right() - half;
        // Intervals shorter than one body width are left out.
        if ((hi - lo).value < width.value) continue;
        // start is the body's x offset within its own edge's interval, clamped to that interval,
        // plus the lengths before it, so fraction is counted from where the body stands; if its
        // edge is not kept, start stays 0.
        if (&e == own) start = total + (own_x.value < lo.value ? 0 : (own_x.value > hi.value ? (hi - lo).value : (own_x - lo).value));
        chosen[n] = &e;
        low[n] = lo;
        high[n] = hi;
        ++n;
        total += (hi - lo).value;
    }
    if (total == 0) return;
    // Example: intervals 250 and 350 (total 600), start 100, fraction raw 500: spot is 100 + 300 =
    // 400, past 250, so k becomes 1 and x is low[1] + 150.
    int64_t spot = start + static_cast<int64_t>(fraction.value) * total / 1000;
    // One wrap brings a spot past the end back to the front of the list.
    if (spot >= total) spot -= total;
    int k = 0;
    // Intervals are walked in the geometry's edge order, and the last one takes any remainder.
    while (k + 1 < n && spot > (high[k] - low[k]).value) {
        spot -= (high[k] - low[k]).value;
        ++k;
    }
    const kxFixed x = low[k] + kxFixed::from_raw(static_cast<int32_t>(spot));
    body->detach();
    body->set_anchored_position(kxFixedVector2(x, chosen[k]->y_at_x(x, 0)), 7);
}
