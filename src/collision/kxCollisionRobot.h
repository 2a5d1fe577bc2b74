// Makes a body walk to a point like a person: it files a path query with the room's planner,
// walks from waypoint to waypoint with the mover, publishes where it will be so that other
// robots plan around it, repairs its path when one comes in its way and gives up or jumps
// ahead when it stays stuck. Holds its query and mover inline: keep it inside its owner.
#pragma once

#include <cstdint>

#include "collision/kxCollisionMover.h"
#include "collision/kxCollisionPathPlanner.h"

class kxRandom;
class kxSimpleBatcher;

class kxCollisionRobot {
public:
    enum { STATE_IDLE = 0, STATE_PAUSE, STATE_REQUEST_PATH, STATE_MOVE_PATH, STATE_AIR, STATE_TELEPORT, STATE_FAILED };
    enum { MAX_WANDER = 4, WANDER_TRIES = 32, STUCK_LIMIT = 60 };

    void init(kxCollisionWorld* w, kxCollisionPathPlanner* p, kxCollisionBody* b, kxFixed speed, kxFixed g);
    void reset();
    void release();

    void update();
    void step();
    void fall();
    void move_by_velocity();
    bool can_move();

    void request_path(const kxFixedVector3& point);
    void request_path_flagged(const kxFixedVector3& point, bool be_patient);
    void request_path_checked(const kxFixedVector3& point);
    void request_path_to_cube(const kxFixedCube& cube);
    void request_wander(const kxFixedBox& area, kxRandom& random);
    // Walks the waypoints the query holds (the owner filled it).
    void follow_query();

    void stop();
    void pause();
    void unpause();
    void set_velocity(const kxFixedVector3& v);
    void set_speed(kxFixed s) { query.speed = s; }
    void place_at(const kxFixedVector3& point);
    void snap_to_spot();

    int get_state() const { return state; }
    bool is_idle() const { return state == STATE_IDLE; }
    bool is_failed() const { return state == STATE_FAILED; }
    bool is_teleporting() const { return state == STATE_TELEPORT; }
    bool get_replanned() const { return replanned != 0; }
    const kxFixedVector3& get_velocity() const { return velocity; }
    kxCollisionOccupant* get_occupant() const { return occupant; }
    bool is_at_target() const;
    int get_state_or_retry();
    kxFixedVector3 get_destination() const;
    bool can_take_request() const;
    int get_next_conflict_time() const;
    kxCollisionPathQuery& get_query() { return query; }
    kxFixed get_budget() const { return budget; }
    void set_budget(kxFixed b) { budget = b; }
    int get_stuck_count() const { return stuck; }

    void print_state() const;
    void draw_debug(kxSimpleBatcher& batcher) const;

private:
    void request_update();
    void walking_update();
    void stand();
    void give_up();
    void set_occupant_to_body();
    kxFixedVector3 get_bottom_centre() const;

    kxFixed budget;
    kxFixed gravity;
    kxCollisionWorld* world = nullptr;
    kxCollisionBody* body = nullptr;
    kxCollisionPathPlanner* planner = nullptr;
    kxCollisionPathQuery query;
    kxFixedVector3 velocity;
    kxFixedVector2 step_target;
    kxFixedVector2 wander[MAX_WANDER];
    int wander_count = 0;
    kxFixedVector3 target;
    kxFixedVector3 destination;
    uint8_t replanned = 0;
    uint8_t patient = 0;
    int state = STATE_IDLE;
    int saved_state = STATE_IDLE;
    int saved_value = 0;
    uint8_t walking = 0;
    int waypoint_wait = 0;
    int stuck = 0;
    bool stepping = false;  // the last update was a plain step
    kxCollisionOccupant* occupant = nullptr;
    kxCollisionMover mover;
};
