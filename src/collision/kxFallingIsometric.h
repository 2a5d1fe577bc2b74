// A loose isometric object (a pushable crate) that falls under the room's gravity and floats in
// water until it lands; stepped once per world update by its owner. No friction of its own.
#pragma once

#include <cstdint>

#include "collision/kxCollisionMoverIsometric.h"
#include "foundation/kxFixedVector3.h"

class kxCollisionIsometric;
class kxCollisionWorld;

class kxFallingIsometric {
public:
    void init(kxCollisionIsometric* object, kxCollisionWorld* world, kxFixed weight);
    void clear() {
        object = nullptr;
        world = nullptr;
    }
    void stop() { velocity = kxFixedVector3::zero; }
    void set_velocity(const kxFixedVector3& v) { velocity = v; }
    void update();

    bool is_airborne() const;
    bool is_in_water() const { return in_water != 0; }
    bool hit_wall() const { return wall_hit != 0; }
    bool has_landed() const { return landed != 0; }
    bool entered_water() const { return water_entered != 0; }
    const kxFixedVector3& get_velocity() const { return velocity; }

private:
    kxFixedVector3 velocity;
    kxCollisionWorld* world = nullptr;
    kxCollisionIsometric* object = nullptr;
    uint8_t in_water = 0;
    kxFixed weight;
    uint8_t wall_hit = 0;
    uint8_t landed = 0;
    uint8_t water_entered = 0;
    kxCollisionMoverIsometric mover;
};
