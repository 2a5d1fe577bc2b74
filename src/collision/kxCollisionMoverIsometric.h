// Moves one isometric object (a pushable crate) by a displacement through its room, one axis
// at a time, against walls, blocks, other isometric objects and bodies; it lands on what lies
// below and carries the bodies that ride on it. It pushes nothing: whatever it meets stops it
// on that axis. A mover lives for one move; its lists are fixed arrays.
#pragma once

#include "collision/kxCollisionBlockContainer.h"
#include "foundation/kxFixedCube.h"
#include "foundation/kxFixedVector3.h"

class kxCollisionIsometric;
class kxCollisionWorld;

class kxCollisionMoverIsometric {
public:
    enum { MAX_PASSES = 10, MAX_CARRIED = 8 };

    void init(kxCollisionIsometric* object, kxCollisionWorld* world, const kxFixedVector3& displacement);
    void collect();
    void move();

    bool has_landed() const { return landed; }
    bool has_vertical_stop() const { return vertical_stop; }
    bool has_slid() const { return slid; }
    const kxFixedVector3& get_displacement() const { return displacement; }
    int get_pass_count() const { return pass_count; }

private:
    void plan_pass();
    void step_axis(int axis);
    void finish_pass();
    void carry_riders(int axis, kxFixed m);

    bool landed = false;
    bool vertical_stop = false;
    bool slid = false;
    kxFixedCube swept;
    kxFixedVector3 displacement;
    kxFixedVector3 pass;
    int axes[3] = {};
    int axis_count = 0;
    int pass_count = 0;
    kxCollisionIsometric* object = nullptr;
    kxCollisionWorld* world = nullptr;
    kxCollisionBlockContainer::BlockList blocks;
    kxCollisionBlockContainer::BodyList bodies;
    kxCollisionBlockContainer::IsometricList isometrics;
    kxCollisionBlockContainer::WallList walls;
};
