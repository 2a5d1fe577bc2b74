// Controllers turn a body's wishes into one solver call a frame: things that fall and bounce,
// platforms that travel a closed path, and walkers that stop at the end of their floor.
#pragma once

#include "foundation/kxFixed.h"
#include "foundation/kxFixedBox.h"
#include "foundation/kxFixedVector2.h"
#include "foundation/kxVector2.h"

class kxHitBody;
class kxHitSpace;

class kxBaseController {
public:
    kxHitBody* body = nullptr;
    kxHitSpace* space = nullptr;
    kxFixedVector2 velocity;

    kxBaseController() = default;
    virtual ~kxBaseController() = default;

    const kxFixedVector2& get_velocity() const { return velocity; }
    kxVector2 get_velocity_float() const { return velocity.get_vector2(); }
};

// How a thrown, falling or bouncing thing behaves.
struct kxHitPhysicsParams {
    kxFixedVector2 initial_velocity;
    kxFixed gravity = kxFixed::one;
    kxFixed air_friction = kxFixed::one;
    kxFixed ground_friction = kxFixed::one;
    unsigned char spin = 0;
    kxFixed initial_angle;
    kxFixed initial_angular_velocity;
    kxFixed spin_damping = kxFixed::one;
    kxFixed bounce_threshold = kxFixed::max;  // an impact at or below it stops instead of bouncing
    kxFixed bounce_factor = kxFixed::one;
};

class kxHitPhysicsController : public kxBaseController {
public:
    kxHitPhysicsParams params;
    kxFixed angle;
    kxFixed angular_velocity;
    unsigned char hit = 0;

    void bind(kxHitSpace* owner, kxHitBody* moving, const kxHitPhysicsParams& p);
    void update();
    // Back to the first throw, detached, then one update.
    void restart();

    kxFixedVector2& get_initial_velocity() { return params.initial_velocity; }
    void set_velocity(const kxFixedVector2& v) { velocity = v; }
    kxFixed get_angle() const { return angle; }
    kxFixed get_angular_velocity() const { return angular_velocity; }
    bool was_hit() const { return hit != 0; }

private:
    // Reflects vy off the edge the body rests on, in the edge's own frame; reversed for a ceiling.
    void bounce(bool ceiling);
};

// The path of a moving platform: up to 32 points in whole pixels and a speed.
struct kxPlatformPath {
    static const int MAX_POINTS = 32;
    kxFixedVector2 points[MAX_POINTS];
    int count = 0;
    kxFixed speed = kxFixed::from_int(10);

    // A 33rd point does nothing.
    void add_point(int x, int y) {
        if (count < MAX_POINTS) points[count++] = kxFixedVector2(x, y);
    }
};

class kxPlatformController : public kxBaseController {
public:
    kxFixedVector2 points[kxPlatformPath::MAX_POINTS];
    int count = 0;
    kxFixed speed = kxFixed::from_int(10);
    int index = 0;
    kxFixedVector2 target;
    kxFixedVector2 step;

    // A path without points leaves the body where it is and moves nothing.
    void start(kxHitSpace* owner, kxHitBody* moving, const kxPlatformPath& path);
    void restart();
    void update();

private:
    void choose_target();
};
