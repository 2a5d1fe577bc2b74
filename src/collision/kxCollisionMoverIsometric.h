// Moves one isometric object (a pushable crate) by a displacement through its room, one axis
// at a time, with the box mover's plan and responses in iso shapes: it walks block surfaces and
// slopes, slides along walls, block hypotenuses and around corners, pushes bodies and other
// isometric objects by the mass share, lands on what lies below, lifts its riders (bodies and
// isometric objects) before it rises and carries them along. A mover lives for one move; its
// lists are fixed arrays.
#pragma once

#include "collision/kxCollisionMoverBase.h"

class kxCollisionBody;
class kxCollisionIsometric;
class kxCollisionObject;
class kxCollisionWorld;

class kxCollisionMoverIsometric : public kxCollisionMoverBase {
public:
    // How far sideways an object slips around a corner it bumps into (objects have no step
    // threshold of their own: the default body's).
    static constexpr kxFixed SLIDE_LIMIT = kxFixed::from_raw(8000);

    void init(kxCollisionIsometric* object, kxCollisionWorld* world, const kxFixedVector3& displacement);
    void collect();
    void move();

private:
    void plan_pass();
    bool step_axis(int axis);
    void finish_pass();
    // Riders (bodies and isometric objects, up to MAX_CARRIED), nearest the direction of
    // travel first when axis and m say so.
    int get_riders(kxCollisionObject** out, int axis, kxFixed m) const;
    void carry_riders(int axis, kxFixed m);
    void lift_riders(kxFixed m);
    // Moves a rider by d (detached first), then takes it back when it is airborne above.
    void move_rider(kxCollisionObject* rider, const kxFixedVector3& d);
    kxFixedVector3 get_bottom_centre() const;
    // Along y only an object met at its straight edge is pushed (else the mover slides); one
    // that does not move stops the mover on the axis.
    enum { PUSH_SLIDE = 0, PUSH_MOVED, PUSH_STOPPED };
    int push_isometric(int axis, kxCollisionIsometric* other);

    kxCollisionIsometric* object = nullptr;
};
