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
        body->detach_riders();
        body->detach();
    }
    hit = 0;
    update();
}

void kxHitPhysicsController::bounce(bool ceiling) {
    kxFixed turn;
    const kxHitEdge* edge = body->get_attached_edge();
    if (edge && !edge->is_horizontal()) {
        turn = ceiling ? (edge->a - edge->b).get_angle() : (edge->b - edge->a).get_angle();
        velocity.set_angle(velocity.get_angle() - turn);
    }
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
        if (velocity.get_length_trig().value < g5.value) d = kxFixed::from_raw(d.value / 5);
        angular_velocity *= d;
        angle += angular_velocity;
        wrap_radians_fixed(angle);
    }
    kxHitMover mover(body, space, velocity);
    mover.solve();
    kind = body->get_attachment_kind();

    if (mover.has_hit(kxHitMover::HIT_SIDE)) {
        hit = 1;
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
        if (kind == kxHitBody::ATTACH_STAND) bounce(false);
        else velocity.y.set_zero();
    }
}

// ---- platform controller ------------------------------------------------------------------

void kxPlatformController::start(kxHitSpace* owner, kxHitBody* moving, const kxPlatformPath& path) {
    space = owner;
    body = moving;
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
    body->set_anchored_position(points[0], 0);
    choose_target();
}

void kxPlatformController::choose_target() {
    const kxFixedVector2 from = points[index];
    index = index + 1 < count ? index + 1 : 0;
    target = points[index];
    const kxFixedVector2 d = target - from;
    if (d.is_zero()) {
        step.set_zero();
    } else if (d.x.value == 0) {
        step = kxFixedVector2(kxFixed(), d.y.value < 0 ? -speed : speed);
    } else if (d.y.value == 0) {
        step = kxFixedVector2(d.x.value < 0 ? -speed : speed, kxFixed());
    } else {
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
    kxHitMover mover(body, space, next - p);
    mover.solve();
    // an axis without a step never reaches its target coordinate when the body starts off the
    // path's line: only the axes that move must arrive
    const kxFixedVector2 now = body->box.top_left;
    const bool x_there = step.x.value == 0 || now.x == target.x;
    const bool y_there = step.y.value == 0 || now.y == target.y;
    if (x_there && y_there) choose_target();
}
