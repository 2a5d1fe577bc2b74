// A loose body that falls under the room's gravity, floats in water and slides until it lands;
// stepped once per world update by its owner.
#pragma once

#include <cstdint>

#include "collision/kxCollisionMover.h"
#include "foundation/kxFixedVector3.h"

class kxCollisionVolume;

class kxCollisionBody;
class kxCollisionWorld;

class kxFallingObject {
public:
    void init(kxCollisionBody* body, kxCollisionWorld* w, kxFixed horizontal, kxFixed vertical, kxFixed object_weight);
    void release();
    void set_velocity(const kxFixedVector3& v);
    void set_collides_with_blocks(bool on);
    void set_collides_with_bodies(bool on);
    void set_solid(bool on) {
        set_collides_with_blocks(on);
        set_collides_with_bodies(on);
    }
    void update();

    bool is_airborne() const;
    bool is_in_water() const { return in_water != 0; }
    bool hit_wall() const { return wall_hit != 0; }
    bool has_landed() const { return landed != 0; }
    bool entered_water() const { return water_entered != 0; }
    const kxFixedVector3& get_velocity() const { return velocity; }

    // The share of a cube's depth inside a volume; a flat cube counts as wholly in or out.
    static kxFixed get_submerged_fraction(const kxFixedCube& object, const kxFixedCube& volume);
    // One frame's gravity, or buoyancy and drag in the water volume (null: none), on velocity;
    // in_water follows, water_entered is set on the frame it goes in. Shared with crates.
    static void apply_gravity(const kxCollisionVolume* water, const kxFixedCube& object, kxFixed gravity,
                              kxFixed weight, kxFixedVector3& velocity, uint8_t& in_water, uint8_t& water_entered);

private:
    kxCollisionBody* object = nullptr;
    kxCollisionWorld* world = nullptr;
    kxFixedVector3 velocity;
    kxFixed horizontal_friction;
    kxFixed vertical_friction;
    uint8_t in_water = 0;
    kxFixed weight;
    uint8_t wall_hit = 0;
    uint8_t landed = 0;
    uint8_t water_entered = 0;
    kxCollisionMover mover;
};
