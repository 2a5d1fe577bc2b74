// Moves one body by a displacement through its room, one axis at a time: against blocks,
// walls, isometric objects and other bodies, along slopes, up stair objects, pushing lighter
// bodies, carrying riders, landing on what lies below, and pushing overlapping characters
// apart at the end. A mover lives for one move; its lists are fixed arrays, so keep it inside
// its owner (nested moves use a pool of their own, one mover per depth).
#pragma once

#include "collision/kxCollisionBlockContainer.h"
#include "collision/kxCollisionMoverBase.h"
#include "foundation/kxFixedCube.h"
#include "foundation/kxFixedVector3.h"

class kxCollisionBody;
class kxCollisionBlock;
class kxCollisionIsometric;
class kxCollisionObject;
class kxCollisionWall;
class kxCollisionWorld;

class kxCollisionMover : public kxCollisionMoverBase {
public:
    void init(kxCollisionBody* body, kxCollisionWorld* world, const kxFixedVector3& displacement);
    void set_limit_box(const kxFixedBox& box);
    void set_stop_point(kxFixed x, kxFixed y);
    void collect();
    void move();
    bool can_move(int axis);

private:
    void plan_pass();
    bool step_axis(int axis);
    void finish_pass();
    void push_apart();
    void carry_riders(int axis, kxFixed m);
    void lift_riders(kxFixed m);
    kxFixedVector3 get_bottom_centre() const;
    bool push_isometric(int axis, kxCollisionIsometric* iso);
    // Static pool first, then the dynamic pool.
    int pool_order(const kxCollisionBody* b) const;
    static void reattach(kxCollisionBody* rider, kxCollisionBody* carrier);

    bool pushed_iso = false;
    kxFixedCube limit;
    kxFixedVector2 stop_point;
    bool has_stop_point = false;
    kxCollisionBody* body = nullptr;
    kxCollisionBlockContainer::MoveCells cells;  // kept from one move to the next
};
