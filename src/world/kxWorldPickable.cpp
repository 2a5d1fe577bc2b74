/*
 * Implements an object that can be picked up, carried, thrown or dropped. It has four states:
 * hidden, resting, carried and falling. Its collision body is the first part that is a body. While
 * resting, the body sits in the world's collision container as a character; pick_up takes it out.
 * While carried, follow or carry_to moves the object along with the carrier. throw_at and drop
 * borrow a dynamic body and a fall simulation from the collision world. update then calls land
 * every frame until the dynamic body has a carrier, after which the object rests and the dynamic
 * body is returned.
 */
#include "world/kxWorldStaticObject.h"

#include <cstdio>

#include "collision/kxCollisionBodyStats.h"
#include "collision/kxCollisionMover.h"
#include "collision/kxCollisionWorld.h"
#include "foundation/kxDataReport.h"
#include "game/kxWorldRenderer.h"
#include "world/kxWorldArea.h"
#include "world/kxWorldDebugDrawer.h"
#include "world/kxWorldRoom.h"

namespace {

// One move of a body through the collision world.
void move_body(kxCollisionBody* body, kxCollisionWorld* world, const kxFixedVector3& d) {
    kxCollisionMover mover;
    mover.init(body, world, d);
    mover.move();
}

}  // namespace

void kxWorldPickable::build() {
    part_count = projection_count = light_count = 0;
    body = nullptr;
    dynamic_body = nullptr;
    const kxWorldArea* area = owner ? owner->get_area() : nullptr;
    // The kind's data is looked up by placement.sub in the room's area. Without it, the object
    // stays disabled and hidden and builds no parts.
    pickable = area ? area->get_objects().get_pickable(placement.sub) : nullptr;
    data = pickable;
    if (!data) {
        enabled = 0;
        state = STATE_HIDDEN;
        return;
    }
    build_parts();
    for (int i = 0; i < part_count && !body; ++i)
        if (parts[i].collision && parts[i].collision->is_body()) body = static_cast<kxCollisionBody*>(parts[i].collision);
    // The offset is kept so that follow can place the object at the same distance from a carrier
    // cube's anchor (4, 2) as it has from its own body.
    if (body) carry_offset = position - body->cube.get_anchor_point(4, 2);
    load_state();
}

void kxWorldPickable::give_back_dynamic_body() {
    if (!dynamic_body) return;
    // The fall is released before the dynamic body goes back to the world's pool.
    fall.release();
    kxCollisionWorld* w = get_world();
    if (w) w->dynamic_bodies.remove(dynamic_body);
    dynamic_body = nullptr;
}

void kxWorldPickable::release() {
    give_back_dynamic_body();
    kxWorldStaticObject::release();
    body = nullptr;
}

void kxWorldPickable::load_state() {
    // An object restored during a fall gives up its dynamic body, and its body is then put back
    // into the container as a character.
    give_back_dynamic_body();
    kxWorldStaticObject::load_state();
    kxCollisionWorld* w = get_world();
    if (body && w) {
        body->set_type(COLLISION_TYPE_CHARACTER);
        body->add_to_container(w->container);
    }
    state = enabled ? STATE_RESTING : STATE_HIDDEN;
    state_timer = 0;
}

void kxWorldPickable::update() {
    kxWorldStaticObject::update();
    // state_timer counts the frames spent in the current state, since every state change sets it
    // to 0.
    ++state_timer;
    if (state == STATE_FALLING) land();
}

void kxWorldPickable::draw(kxWorldRenderer* renderer) {
    // A carried object is drawn only through draw_carried.
    if (state == STATE_CARRIED || state == STATE_HIDDEN) return;
    kxWorldStaticObject::draw(renderer);
}

void kxWorldPickable::draw_carried(kxWorldRenderer* renderer) {
    if (state == STATE_CARRIED) kxWorldStaticObject::draw(renderer);
}

void kxWorldPickable::draw_debug(kxWorldDebugDrawer* drawer) {
    // While carried, the body is out of the collision container, so its cube is drawn here in
    // grey.
    if (drawer && state == STATE_CARRIED && body && drawer->is_on(kxWorldDebugDrawer::SWITCH_COLLISION))
        drawer->get_batcher().add_cube(body->cube, kxColor(127, 127, 127, 255));
    kxWorldStaticObject::draw_debug(drawer);
}

void kxWorldPickable::pick_up() {
    if (body) {
        kxCollisionWorld* w = get_world();
        if (w) body->remove_from_container(w->container);
        // Type 0 and removal from the container keep a carried body out of collisions. Detaching
        // it frees it from whatever it stood on.
        body->set_type(0);
        body->detach_from_carrier();
    }
    state = STATE_CARRIED;
    state_timer = 0;
}

void kxWorldPickable::follow(const kxFixedCube& cube) {
    const kxFixedVector3 p = cube.get_anchor_point(4, 2) + carry_offset;
    move_to(p, false, 1);
    // The activation volume moves with the object unless its data has no activation.
    if (data && data->activation != kxStaticObjectData::ACTIVATION_NONE) activation_volume = data->activation_bounds + p;
}

void kxWorldPickable::carry_to(const kxFixedVector3& point, int anchor, int z_anchor) {
    if (!body) return;
    body->cube.set_anchored_position(point, anchor, z_anchor);
    follow(body->cube);
}

bool kxWorldPickable::take_dynamic_body() {
    kxCollisionWorld* w = get_world();
    // A dynamic body that is already held is reused, so drop can call throw_at without taking a
    // second one.
    if (!dynamic_body && w) dynamic_body = w->dynamic_bodies.alloc();
    if (!dynamic_body) {
        kxDataReport::print("ERROR : out of dynamics, might crash!\n");
        return false;
    }
    kxCollisionBodyStats stats;
    stats.size = body ? body->cube.get_size() : kxFixedVector3::zero;
    // The mass comes from the kind's data, and the size and flags come from the body. Friction and
    // density are passed to the fall.
    stats.mass = pickable ? pickable->mass : kxFixed::zero;
    stats.collision_type = COLLISION_TYPE_CHARACTER;
    stats.collision_flags = body ? body->get_flags() : COLLISION_FLAGS_DEFAULT_BODY;
    dynamic_body->set_stats(stats);
    dynamic_body->clear_ignored();
    fall.init(dynamic_body, w, pickable ? pickable->friction : kxFixed::zero, kxFixed::one,
              pickable ? pickable->density : kxFixed::one);
    return true;
}

void kxWorldPickable::throw_at(const kxFixedVector3& velocity) {
    if (!body) return;
    // When no dynamic body can be had, the state is left unchanged.
    if (!take_dynamic_body()) return;  // stays where it is (carried or resting)
    body->set_type(0);
    dynamic_body->cube = body->cube;
    state = STATE_FALLING;
    state_timer = 0;
    fall.set_velocity(velocity);
}

void kxWorldPickable::drop(const kxFixedCube& carrier, int direction) {
    if (!body) return;
    if (!take_dynamic_body()) {
        // without a body to fall with it rests where it was carried
        kxCollisionWorld* w = get_world();
        body->set_type(COLLISION_TYPE_CHARACTER);
        if (w) body->add_to_container(w->container);
        state = STATE_RESTING;
        state_timer = 0;
        return;
    }
    kxCollisionWorld* w = get_world();
    dynamic_body->cube = body->cube;
    // The dynamic body starts at the carrier's anchor (4, 0). The table gives, for each direction,
    // the carrier anchor and the cube anchor that place the target beside the carrier. For
    // example, direction 1 puts the target's anchor 0 on the carrier's anchor 8. Any direction
    // outside 0..6 uses the last row.
    dynamic_body->cube.set_anchored_position(carrier.get_anchor_point(4, 0), 4, 0);
    static const int table[8][2] = {{5, 3}, {8, 0}, {7, 1}, {6, 2}, {3, 5}, {0, 8}, {1, 7}, {2, 6}};
    const int d = direction >= 0 && direction < 7 ? direction : 7;
    kxFixedCube target = dynamic_body->cube;
    target.set_anchored_position(carrier.get_anchor_point(table[d][0], 2), table[d][1], 2);
    const kxFixedVector3 a0 = dynamic_body->cube.get_anchor_point(0, 2);
    const kxFixedVector3 t0 = target.get_anchor_point(0, 2);
    // The move goes through the collision world in steps: first across x and y, then along z, then
    // a final x/y correction measured at anchor (4, 0). Anything solid on the way stops the body
    // short of the target.
    move_body(dynamic_body, w, kxFixedVector3(t0.x - a0.x, t0.y - a0.y, kxFixed::zero));
    move_body(dynamic_body, w, kxFixedVector3(kxFixed::zero, kxFixed::zero, t0.z - a0.z));
    const kxFixedVector3 a4 = dynamic_body->cube.get_anchor_point(4, 0);
    const kxFixedVector3 t4 = target.get_anchor_point(4, 0);
    const kxFixedVector3 rest(t4.x - a4.x, t4.y - a4.y, kxFixed::zero);
    if (rest != kxFixedVector3::zero) move_body(dynamic_body, w, rest);
    body->cube = dynamic_body->cube;
    follow(dynamic_body->cube);
    // A zero-velocity throw reuses the dynamic body already held and starts the fall from the spot
    // reached.
    throw_at(kxFixedVector3::zero);
}

void kxWorldPickable::land() {
    if (!dynamic_body) return;
    fall.update();
    if (fall.entered_water() && owner)
        owner->splash(dynamic_body->cube, fall.get_velocity(), pickable ? pickable->density : kxFixed::one);
    follow(dynamic_body->cube);
    // The object keeps falling until the dynamic body stands on something.
    if (!dynamic_body->has_carrier()) return;
    // The static body takes the landing spot and re-enters the container as a character before the
    // dynamic body is given back.
    body->cube.set_anchored_position(dynamic_body->cube.get_anchor_point(4, 2), 4, 2);
    kxCollisionWorld* w = get_world();
    body->set_type(COLLISION_TYPE_CHARACTER);
    if (w) body->add_to_container(w->container);
    const kxFixedVector3 at = body->cube.get_anchor_point(4, 2);
    char x[32], y[32], z[32];
    printf("body pos is: (%s, %s, %s)\n", at.x.get_text(x, 32), at.y.get_text(y, 32), at.z.get_text(z, 32));
    state = STATE_RESTING;
    state_timer = 0;
    dynamic_body->detach_from_carrier();
    give_back_dynamic_body();
}

// Without a body, the size is zero and the cube is a default cube.
kxFixedVector3 kxWorldPickable::get_body_size() const { return body ? body->cube.get_size() : kxFixedVector3::zero; }

kxFixedCube kxWorldPickable::get_body_cube() const { return body ? body->cube : kxFixedCube(); }
