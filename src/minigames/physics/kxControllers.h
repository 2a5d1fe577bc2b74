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
    static constexpr int MAX_POINTS = 32;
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

// A walking character that does not walk off its floor unless told to roam.
class kxWalkController : public kxBaseController {
public:
    enum Mode { MODE_STAND = 0, MODE_WALK_LEFT = 1, MODE_WALK_RIGHT = 2, MODE_GO_LEFT = 3, MODE_GO_RIGHT = 4 };
    static constexpr int MAX_PLACE_EDGES = 128;

    int mode = MODE_STAND;
    unsigned char started = 0;
    kxFixed gravity;
    kxFixed walk_speed;
    int limit_side = 0;  // -1 a minimum x, 1 a maximum x
    kxFixed limit_x;
    kxFixed target_x;
    unsigned char free_roam = 0;
    unsigned char blocked_left_flag = 0;
    unsigned char blocked_right_flag = 0;
    int facing = 1;

    kxWalkController(kxHitSpace* owner, kxHitBody* moving, kxFixed speed, kxFixed fall);

    void walk_left() { set_mode(MODE_WALK_LEFT); }
    void walk_right() { set_mode(MODE_WALK_RIGHT); }
    void walk(int direction) { set_mode(direction == 1 ? MODE_WALK_RIGHT : MODE_WALK_LEFT); }
    void stand() { set_mode(MODE_STAND); }
    // Left by -dx or right by dx from the box's side; roaming ignores the floor's ends.
    void go_by(kxFixed dx, bool roam);
    // Bottom-centre on the point, standing, then one update.
    void place(const kxFixedVector2& point, int new_facing);
    // A spot at that fraction along the walkable floors inside the area.
    void place_on_floors(const kxFixedBox& area, kxFixed fraction);
    void update();

    bool is_standing() const { return mode == MODE_STAND; }
    int get_facing() const { return facing; }
    bool is_in_air() const;
    bool blocked_left() const { return blocked_left_flag != 0; }
    bool blocked_right() const { return blocked_right_flag != 0; }
    // The ends of the floor it stands on, where its bottom-centre can go.
    kxFixedVector2 left_end_point() const;
    kxFixedVector2 right_end_point() const;

private:
    void set_mode(int m) {
        mode = m;
        started = 0;
    }
    void basic_step();
    void run_mode();
    // The signed distance from the body's side to the end of its floor on that side.
    kxFixed distance_to_end(int side) const;
};
