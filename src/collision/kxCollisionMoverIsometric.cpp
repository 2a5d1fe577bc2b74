#include "collision/kxCollisionMoverIsometric.h"

#include "collision/kxCollisionBlock.h"
#include "collision/kxCollisionMover.h"
#include "collision/kxCollisionObject.h"
#include "collision/kxCollisionWall.h"
#include "collision/kxCollisionWorld.h"

namespace {

kxFixed& axis_of(kxFixedVector3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

kxFixedIsoCube to_local(const kxCollisionBlock* b, const kxFixedIsoCube& q) {
    return kxFixedIsoCube(q.top_left - b->get_position(), q.size);
}

}  // namespace

void kxCollisionMoverIsometric::init(kxCollisionIsometric* o, kxCollisionWorld* w, const kxFixedVector3& d) {
    landed = vertical_stop = slid = false;
    displacement = d;
    pass = kxFixedVector3::zero;
    axis_count = 0;
    pass_count = 0;
    object = o;
    world = w;
    blocks.clear();
    bodies.clear();
    isometrics.clear();
    walls.clear();
    const kxFixed xy = d.x.get_abs() + d.y.get_abs();
    const kxFixed z = d.z.get_abs();
    const kxFixed margin = (z > xy ? z : xy) + kxCollisionMover::SWEEP_MARGIN;
    swept = o->iso_cube.get_bounds();
    swept.top_left -= kxFixedVector3(margin, margin, margin);
    swept.bottom_right += kxFixedVector3(margin, margin, margin);
}

void kxCollisionMoverIsometric::collect() {
    blocks.clear();
    bodies.clear();
    isometrics.clear();
    walls.clear();
    for (kxCollisionBody& other : world->dynamic_bodies) {
        if (!other.cube.collides(swept)) continue;
        if (!bodies.add(&other)) break;
    }
    kxCollisionBlockContainer::IsometricList found;
    world->container.collect_for_move(nullptr, swept, blocks, bodies, found, walls);
    for (kxCollisionIsometric* iso : found)
        if (iso != object) isometrics.add(iso);
}

void kxCollisionMoverIsometric::move() {
    if (!object || !world) return;
    collect();
    for (;;) {
        plan_pass();
        while (axis_count > 0) step_axis(axes[--axis_count]);
        finish_pass();
        if (displacement == kxFixedVector3::zero || pass_count >= MAX_PASSES) break;
    }
    if (object->is_registered()) object->add_to_container(world->container);
}

void kxCollisionMoverIsometric::plan_pass() {
    axis_count = 0;
    pass = displacement;
    kxCollisionObject* carrier = object->get_carrier();
    if (carrier && !carrier->is_block()) {
        const kxFixed top = carrier->is_isometric() ? static_cast<kxCollisionIsometric*>(carrier)->iso_cube.top_left.z
                                                    : static_cast<kxCollisionBody*>(carrier)->cube.top_left.z;
        pass.z = top - object->iso_cube.get_bottom_z();
    } else if (carrier && pass.z.value > 0) {
        pass.z = displacement.z = kxFixed::zero;  // supported by its block
    }
    // Pushed last runs first: a fall runs after the slide, a rise before it.
    if (pass.z.value > 0) axes[axis_count++] = 2;
    if (!pass.y.is_zero()) axes[axis_count++] = 1;
    if (!pass.x.is_zero()) axes[axis_count++] = 0;
    if (pass.z.value < 0) axes[axis_count++] = 2;
}

void kxCollisionMoverIsometric::step_axis(int axis) {
    kxFixed m = axis_of(pass, axis);
    if (m.is_zero()) return;
    const kxFixedIsoCube& q = object->iso_cube;
    const kxCollisionBlock* standing = object->get_carrier_block();
    enum { NONE, WALL, SIDE, SURFACE, CEILING, ISO, BODY } hit = NONE;
    kxCollisionObject* hit_object = nullptr;
    if (axis < 2)
        for (kxCollisionWall* w : walls)
            if (w->clip_move_iso(axis, q, m)) hit = WALL;
    for (kxCollisionBlock* b : blocks) {
        if (b == standing || (standing && b->is_joined(standing))) continue;
        const kxCollisionBlockBase* shape = b->get_shape();
        const kxFixedIsoCube local = to_local(b, q);
        if (shape->clip_iso_move_side(axis, local, m)) hit = SIDE;
        if (shape->clip_iso_surface_move(axis, local, m)) hit = SURFACE, hit_object = b;
        if (shape->clip_iso_move_up(axis, local, m)) hit = CEILING;
    }
    for (kxCollisionIsometric* iso : isometrics)
        if (iso->iso_cube.clip_iso_move_on_axis(axis, q, m)) hit = ISO, hit_object = iso;
    for (kxCollisionBody* other : bodies) {
        if (object->carries(other)) continue;
        // the gap between the two is the same whichever of them moves
        kxFixed back = -m;
        if (q.clip_move_on_axis(axis, other->cube, back)) {
            m = -back;
            hit = BODY;
            hit_object = other;
        }
    }

    axis_of(object->iso_cube.top_left, axis) += m;
    kxFixed& d = axis_of(displacement, axis);
    const kxFixed left = d - m;
    d = (left.value ^ d.value) < 0 ? kxFixed::zero : left;
    if (!m.is_zero() && (axis < 2 || m.value > 0)) carry_riders(axis, m);
    axis_of(pass, axis) = kxFixed::zero;

    if (hit == NONE) return;
    if (axis == 2 && m.value >= 0 && hit_object && hit != SIDE && hit != CEILING) {
        if (object->get_carrier() != hit_object) {
            object->detach_from_carrier();
            object->set_carrier(hit_object);
            landed = true;
        }
        pass = kxFixedVector3::zero;
        d = kxFixed::zero;
        return;
    }
    if (axis == 2) {
        vertical_stop = true;
        d = kxFixed::zero;
        return;
    }
    if (hit == WALL || hit == SIDE) slid = true;
    d = kxFixed::zero;
}

void kxCollisionMoverIsometric::carry_riders(int axis, kxFixed m) {
    kxCollisionBody* carried[MAX_CARRIED];
    int count = 0;
    int index = 0;
    while (kxCollisionObject* rider = object->next_rider(index))
        if (rider->is_body() && count < MAX_CARRIED) carried[count++] = static_cast<kxCollisionBody*>(rider);
    for (int i = 0; i < count; ++i) {
        kxCollisionBody* rider = carried[i];
        kxFixedVector3 d;
        axis_of(d, axis) = m;
        d.z = object->iso_cube.top_left.z - rider->cube.bottom_right.z;
        rider->detach_from_carrier();
        kxCollisionMover mover;
        mover.init(rider, world, d);
        mover.move();
        if (rider->has_no_carrier() && object->iso_cube.collides_cube_xy(rider->cube)) rider->set_carrier(object);
    }
}

void kxCollisionMoverIsometric::finish_pass() {
    kxCollisionObject* carrier = object->get_carrier();
    if (carrier) {
        bool held = false;
        if (carrier->is_block()) {
            const kxCollisionBlock* b = static_cast<kxCollisionBlock*>(carrier);
            held = b->get_shape()->footprint_collides_iso_box(to_local(b, object->iso_cube).get_iso_box());
        } else if (carrier->is_isometric()) {
            held = static_cast<kxCollisionIsometric*>(carrier)->iso_cube.collides_cube_xy(object->iso_cube.get_bounds());
        } else {
            held = object->iso_cube.collides_cube_xy(static_cast<kxCollisionBody*>(carrier)->cube);
        }
        if (!held) object->detach_from_carrier();
    }
    ++pass_count;
}
