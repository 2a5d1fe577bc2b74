/*
 * Falling behaviour for a body. update gathers the volumes at the body's cube, treats the first as
 * water, adds gravity or buoyancy through apply_gravity, applies friction, and hands the velocity
 * to the mover, whose result sets the event flags. apply_gravity and get_submerged_fraction are
 * also used by kxFallingIsometric. Setting a velocity first frees the body from its carrier,
 * because update does nothing while the body is carried.
 */
#include "collision/kxFallingObject.h"

#include "collision/kxCollisionObject.h"
#include "collision/kxCollisionWorld.h"

void kxFallingObject::init(kxCollisionBody* body, kxCollisionWorld* w, kxFixed horizontal, kxFixed vertical,
                           kxFixed object_weight) {
    object = body;
    world = w;
    horizontal_friction = horizontal;
    vertical_friction = vertical;
    weight = object_weight;
    // velocity is left as it was.
    in_water = wall_hit = landed = water_entered = 0;
}

void kxFallingObject::release() {
    if (object) {
        // Links to the carrier and to riders are undone before the pointer is dropped.
        object->detach_from_carrier();
        object->release_riders();
    }
    object = nullptr;
    world = nullptr;
}

void kxFallingObject::set_velocity(const kxFixedVector3& v) {
    velocity = v;
    if (!object) return;
    object->detach_from_carrier();
    object->release_riders();
}

void kxFallingObject::set_collides_with_blocks(bool on) {
    if (!object) return;
    if (on) object->set_flags(1);
    else object->clear_flags(1);
}

void kxFallingObject::set_collides_with_bodies(bool on) {
    if (!object) return;
    if (on) object->set_flags(2 | 4 | 16);
    else object->clear_flags(2 | 4 | 16);
}

bool kxFallingObject::is_airborne() const { return object && object->has_no_carrier(); }

kxFixed kxFallingObject::get_submerged_fraction(const kxFixedCube& cube, const kxFixedCube& volume) {
    const kxFixed depth = cube.get_depth();
    // A flat cube counts as fully in or fully out, judged by its z against the volume and by its
    // x-y overlap.
    if (depth.value <= 0) {
        const bool inside = volume.contains_on_axis(2, cube.top_left.z) && cube.collides_xy(volume);
        return inside ? kxFixed::one : kxFixed::zero;
    }
    const kxFixed top = cube.top_left.z > volume.top_left.z ? cube.top_left.z : volume.top_left.z;
    const kxFixed bottom = cube.bottom_right.z < volume.bottom_right.z ? cube.bottom_right.z : volume.bottom_right.z;
    if (bottom <= top) return kxFixed::zero;
    // This is the share of the cube's depth inside the volume: cube z 0 to 10 and volume 4 to 20
    // give 6 / 10 = 0.6.
    return (bottom - top) / depth;
}

void kxFallingObject::apply_gravity(const kxCollisionVolume* water, const kxFixedCube& object, kxFixed gravity,
                                    kxFixed weight, kxFixedVector3& velocity, uint8_t& in_water, uint8_t& water_entered) {
    if (!water) {
        velocity.z += gravity;
        in_water = 0;
        return;
    }
    if (!in_water) water_entered = 1;
    in_water = 1;
    const kxFixed f = get_submerged_fraction(object, water->cube);
    // Buoyancy: with weight 1, density 2 and f 1 the added term is gravity times -1, so the pull
    // is reversed.
    velocity.z += gravity * (weight - f * water->density);
    // Damping scales velocity by 1 - f (1 - drag): unchanged out of water and multiplied by drag
    // when fully under. f 0.5 and drag 0.8 give 0.9.
    velocity *= kxFixed::one + f * water->drag - f;
}

void kxFallingObject::update() {
    if (!object || !world || object->has_carrier()) return;
    wall_hit = landed = water_entered = 0;
    kxCollisionBlockContainer::VolumeList volumes;
    world->container.collect_volumes(object->cube, volumes);
    const kxCollisionVolume* water = volumes.get_count() > 0 ? volumes[0] : nullptr;
    apply_gravity(water, object->cube, world->gravity, weight, velocity, in_water, water_entered);
    // Friction is applied after gravity and before the move.
    velocity.x *= horizontal_friction;
    velocity.y *= horizontal_friction;
    velocity.z *= vertical_friction;

    mover.init(object, world, velocity);
    mover.move();
    if (mover.has_landed()) landed = 1;
    if (mover.has_slid()) {
        wall_hit = 1;
        velocity.x = velocity.y = kxFixed::zero;
    }
    if (mover.has_vertical_stop() && velocity.z.is_negative()) velocity.z = kxFixed::zero;
    if (object->has_carrier()) velocity = kxFixedVector3::zero;
    if (water && in_water && object->has_carrier() && weight < water->density) object->detach_from_carrier();
}
