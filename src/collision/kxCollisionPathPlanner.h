// The room's path service: robots file queries (start and goal spots), the planner answers
// them one after the other over several updates with the plain search and writes waypoints
// into the query; a synchronous repair re-plans the next stretch around other robots with the
// time-mode search. It owns the pool of occupants the robots publish. Large: keep it inside
// its owner on the heap.
#pragma once

#include <cstdint>

#include "collision/kxCollisionOccupancy.h"
#include "collision/kxCollisionPathfindTimeAstar.h"
#include "collision/kxCollisionSpots.h"
#include "foundation/kxDataListFixed.h"
#include "foundation/kxFixedVector3.h"

class kxBinaryFile;
class kxCollisionBody;
class kxCollisionWorld;
class kxSimpleBatcher;
class kxStoreSizes;

// Lines meant for the game's debug console. Collision does not link the interface, so the
// console hands in its log function when it is built; until then the lines are dropped.
using kxCollisionConsoleSink = void (*)(const char* text, int value);
void kx_set_collision_console(kxCollisionConsoleSink sink);
void kx_collision_console_line(const char* text, int value);

class kxCollisionPathQuery {
public:
    enum { MAX_WAYPOINTS = 256, MAX_CUT = 32 };
    enum { STATUS_NONE = 0, STATUS_QUEUED = 1, STATUS_SEARCHING = 2, STATUS_FOUND = 3, STATUS_FAILED = 4,
           STATUS_REPAIR_DUE = 5 };

    kxFixed speed;
    kxCollisionSpot start;
    kxCollisionSpot goal;
    kxCollisionSpot current;
    uint8_t repair = 0;

    void reset();
    void set_ends(const kxCollisionSpot& from, const kxCollisionSpot& to);
    void advance(const kxCollisionSpot& to);
    void clear_path() { count = 0; }

    const kxCollisionSpot* pop_waypoint();
    void push_waypoint(const kxCollisionSpot& spot);
    void push_waypoint_front(const kxCollisionSpot& spot);
    // 0 = the next waypoint (the back of the ring)
    const kxCollisionSpot* get_waypoint(int i) const;
    const kxCollisionSpot* get_next_waypoint() const { return get_waypoint(0); }
    const kxCollisionSpot* get_second_waypoint() const { return get_waypoint(1); }
    const kxCollisionSpot* get_third_waypoint() const { return get_waypoint(2); }
    int get_waypoint_count() const { return count; }
    bool has_several_waypoints() const { return count > 1; }
    int get_index_within(const kxCollisionBody& body, int ticks) const;
    bool get_mark_within(int n) const;
    // Removes the waypoints before the spot (searched from the next one on) into out (at most
    // 32, in order); returns the new count.
    int cut_after(const kxFixedCube& spot, kxCollisionSpot* out, int& out_count);
    void publish(kxCollisionOccupant& occupant, const kxCollisionBody& body, int wait) const;

    int get_status() const { return status; }
    bool is_idle() const { return status == STATUS_NONE; }
    bool is_queued() const { return status == STATUS_QUEUED; }
    bool is_searching() const { return status == STATUS_SEARCHING; }
    bool is_found() const { return status == STATUS_FOUND; }
    bool is_failed() const { return status == STATUS_FAILED; }
    bool is_repair_due() const { return status == STATUS_REPAIR_DUE; }
    void set_queued() { status = STATUS_QUEUED; }
    void set_searching() { status = STATUS_SEARCHING; }
    void set_found() { status = STATUS_FOUND; }
    void set_failed() { status = STATUS_FAILED; }
    void set_repair_due() { status = STATUS_REPAIR_DUE; }
    void clear_status() { status = STATUS_NONE; }

    void print() const;
    void draw_debug(kxSimpleBatcher& batcher) const;

private:
    int slot(int i) const { return (head + i) & (MAX_WAYPOINTS - 1); }
    // ring: index 0 is the front, count - 1 the back
    kxCollisionSpot path[MAX_WAYPOINTS];
    int head = 0;
    int count = 0;
    int status = STATUS_NONE;
};

class kxCollisionPathPlanner {
public:
    enum { MAX_OCCUPANTS = 128, MAX_PENDING = 64 };
    enum { STATE_PICK = 0, STATE_SEARCH = 1, STATE_BUILD = 2 };

    kxCollisionPathPlanner() = default;
    kxCollisionPathPlanner(const kxCollisionPathPlanner&) = delete;
    kxCollisionPathPlanner& operator=(const kxCollisionPathPlanner&) = delete;

    void reset();
    void init(kxCollisionWorld* w, const kxFixedVector3& agent, int steps);
    bool serialize(kxBinaryFile& file, kxCollisionWorld* w);

    void enqueue(kxCollisionPathQuery* query);
    void remove(kxCollisionPathQuery* query);
    bool is_pending(const kxCollisionPathQuery* query) const;
    int get_pending_count() const { return pending_count; }
    void update();
    // True when a way was found.
    bool repair(kxCollisionOccupant* occupant, const kxCollisionBody& body, kxCollisionPathQuery* query,
                int first_index);

    kxCollisionSpot find_spot(const kxFixedCube& cube) const;
    kxCollisionSpot get_body_spot(const kxCollisionBody& body) const;
    kxFixedCube snap_to_cell(const kxFixedCube& cube) const;
    // Whether b's cell is one step from a's (a's block gives b's block).
    bool is_direct_step(const kxCollisionSpot& a, const kxCollisionSpot& b) const;

    kxFixed get_grid_step() const { return grid_step; }
    const kxFixedVector3& get_agent_size() const { return agent_size; }
    int get_state() const { return state; }
    int get_steps_per_update() const { return steps_per_update; }
    kxCollisionWorld* get_world() const { return world; }
    kxCollisionPathfindTimeAstar& get_search() { return search; }
    // Occupants come from the planner's pool and go back to it, so that its table knows them.
    // Null when the pool is full.
    kxCollisionOccupant* take_occupant();
    // The occupants built (see kxStoreSizes).
    void store_sizes(kxStoreSizes& sizes);
    // One that is not of the pool prints the pool's line.
    void give_occupant(kxCollisionOccupant* occupant);
    const kxDataListFixed<kxCollisionOccupant, MAX_OCCUPANTS>& get_occupants() const { return occupants; }
    // The smallest conflict time of the occupant with every other one of the pool, -1 none.
    int get_next_conflict_time(const kxCollisionOccupant& occupant) { return occupancy.get_first_conflict(occupant); }

    void draw_debug(kxSimpleBatcher& batcher) const;

private:
    void pick();
    void run_search();
    void build_path();

    kxDataListFixed<kxCollisionOccupant, MAX_OCCUPANTS> occupants;
    kxCollisionOccupancy occupancy;
    kxCollisionWorld* world = nullptr;
    kxCollisionPathQuery* pending[MAX_PENDING] = {};
    int pending_head = 0;
    int pending_count = 0;
    int state = STATE_PICK;
    int steps_per_update = 100;
    kxCollisionPathQuery* current = nullptr;
    kxFixed grid_step;
    kxFixedVector3 agent_size;
    kxCollisionPathfindTimeAstar search;
};
