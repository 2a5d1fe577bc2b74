/*
 * Per-update fall step for an isometric object: a volume lookup over its iso cube, then
 * kxFallingObject::apply_gravity, then a move through kxCollisionMoverIsometric whose outcome sets
 * the event flags and trims the velocity. init must supply an object and a world before update
 * does anything.
 */
#include "collision/kxFallingIsometric.h"

#include "collision/kxCollisionObject.h"
#include "collision/kxCollisionWorld.h"
#include "collision/kxFallingObject.h"

void kxFallingIsometric::init(kxCollisionIsometric* o, kxCollisionWorld* w, kxFixed object_weight) {
    object = o;
    world = w;
    weight = object_weight;
    velocity = kxFixedVector3::zero;
    in_water = wall_hit = landed = water_entered = 0;
}

bool kxFallingIsometric::is_airborne() const { return object && object->has_no_carrier(); }

void kxFallingIsometric::update() {
    // Nothing moves while the object is carried; the flags reset below hold a single update's
    // events.
    if (!object || !world || object->has_carrier()) return;
    wall_hit = landed = water_entered = 0;
    kxCollisionBlockContainer::VolumeList volumes;
    world->container.collect_volumes_iso(object->iso_cube, volumes);
    const kxCollisionVolume* water = volumes.get_count() > 0 ? volumes[0] : nullptr;
    kxFallingObject::apply_gravity(water, object->iso_cube.get_bounds(), world->gravity, weight, velocity, in_water,
                                   water_entered);

    mover.init(object, world, velocity);
    mover.move();
    if (mover.has_landed()) landed = 1;
    if (mover.has_slid()) {
        wall_hit = 1;
        velocity.x = velocity.y = kxFixed::zero;
    }
    if (mover.has_vertical_stop() && velocity.z.is_negative()) velocity.z = kxFixed::zero;
    if (object->has_carrier()) velocity = kxFixedVector3::zero;
    // A carried object lighter than the water's density is let go, so buoyancy can lift it on the
    // next update.
    if (water && in_water && object->has_carrier() && weight < water->density) object->detach_from_carrier();
}
