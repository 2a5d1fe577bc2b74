// Spots of the path grid (a third of a tile), the occupants the robots publish (where they
// will be in the next ticks) and the table of reserved spots a time-mode search reads.
#pragma once

#include <cstdint>

#include "foundation/kxFixed.h"
#include "foundation/kxFixedCube.h"

class kxCollisionBlock;
class kxCollisionOccupancy;
class kxCollisionPathPlanner;
class kxSimpleBatcher;

// One cell of the path grid: the cube an agent occupies there and the block it stands on.
class kxCollisionSpot {
public:
    kxFixedCube cube;
    const kxCollisionBlock* block = nullptr;
    int wait = 0;          // ticks at the previous spot before moving here
    uint8_t marked = 0;    // a waypoint produced by a search
    uint8_t flag = 0;      // the neighbour rule's blocked flag for the move into this cell

    void clear() {
        block = nullptr;
        wait = 0;
        flag = 0;
    }
    bool equals(const kxFixedCube& c) const { return cube == c; }
    kxFixedVector3 get_bottom_centre() const { return cube.get_anchor_point(4, 2); }
    // "Spot: " cube ". Time: " time
    void print(int time) const;

    // The centre of the grid cell holding the point (x-y).
    static kxFixedVector2 get_cell_centre(const kxFixedVector2& p, kxFixed step);
    // The neighbour spots of the successor rule, without the unmoved cell and the parent's
    // cell; at most max (9) written. With flagged the blocked flag is kept as the spot's flag
    // and blocked moves stay in. Returns the count.
    static int get_neighbours(const kxCollisionSpot& current, const kxFixedCube* parent, kxFixed step, bool flagged,
                              kxCollisionSpot* out, int max);
};

// Where a robot will be: its cube now and up to three further cubes of its path.
class kxCollisionOccupant {
public:
    enum { MAX_BOXES = 4, MAX_TICKS = 600 };
    struct Box {
        kxFixedCube cube;
        int wait = 0;
    };

    kxCollisionOccupant() = default;
    // A copy is not watched; assigning to a watched occupant tells its table.
    kxCollisionOccupant(const kxCollisionOccupant& o) : speed(o.speed), count(o.count), bounds(o.bounds) {
        for (int i = 0; i < count; ++i) boxes[i] = o.boxes[i];
    }
    kxCollisionOccupant& operator=(const kxCollisionOccupant& o);

    void clear() {
        count = 0;
        changed();
    }
    void set_speed(kxFixed s) {
        speed = s;
        changed();
    }
    kxFixed get_speed() const { return speed; }
    void set_box(const kxFixedCube& cube, int wait);
    void add_box(const kxFixedCube& cube, int wait);
    int get_box_count() const { return count; }
    const Box& get_box(int i) const { return boxes[i]; }

    // False when the occupant has no boxes.
    bool get_cube_at(int tick, kxFixedCube& out) const;
    // An occupant without speed stands on its first box.
    const kxFixedCube& get_last_cube() const { return boxes[get_moving_count() - 1].cube; }
    const kxFixedCube& get_union() const { return bounds; }
    // Boxes 2 to 4 in order; returns their count.
    int get_path_cubes(kxFixedCube* out) const;
    // First tick at which the two cubes overlap strictly; -1 when the unions are apart or this
    // one reaches its last cube first. With before: only ticks below it count (a search for
    // the smallest of several needs no later answer).
    int get_conflict_time(const kxCollisionOccupant& other, int before = MAX_TICKS + 1) const;

    // Tells the table of every later change (null: no table).
    void watch(kxCollisionOccupancy* table, int slot);

    // The walk laid out once (each box's first tick, travel ticks, carried distance and
    // direction), so that following it tick by tick takes no square root.
    class Walk {
    public:
        explicit Walk(const kxCollisionOccupant& o) { lay_out(o); }
        Walk() = default;
        void lay_out(const kxCollisionOccupant& o);
        // False when the occupant has no boxes. Fastest when the ticks do not decrease.
        bool get_cube_at(int tick, kxFixedCube& out);

        // The walk in stretches: stretch i holds its box, then leaves it in a straight line, up
        // to and with tick get_stretch_end(i); the last stretch stands for good. Within one
        // stretch every coordinate moves one way only, so the cubes at a stretch's two ends
        // bound every cube between them. Only for a smooth walk (boxes with waits of 0 or
        // more, numbers far from the fixed range's edges).
        bool is_smooth() const { return smooth; }
        int get_stretch_end(int i) const;
        void get_cube_in(int stretch, int tick, kxFixedCube& out) const;
        // The cubes of the stretch's ticks up to MAX_TICKS merged (a smooth walk).
        const kxFixedCube& get_sweep(int stretch) const { return sweep[stretch]; }

    private:
        const kxCollisionOccupant* occupant = nullptr;
        int moving = 0;
        int current = 0;
        bool smooth = true;
        int first[MAX_BOXES];
        int ticks[MAX_BOXES];
        kxFixed carried[MAX_BOXES];
        kxFixedVector3 direction[MAX_BOXES];
        kxFixedCube sweep[MAX_BOXES];
    };

    // The walk laid out once until the next change.
    const Walk& get_walk() const;

private:
    int get_moving_count() const { return speed.value > 0 ? count : (count > 0 ? 1 : 0); }
    void changed();

    kxFixed speed;
    Box boxes[MAX_BOXES];
    int count = 0;
    kxFixedCube bounds;
    kxCollisionOccupancy* watcher = nullptr;
    int watch_slot = -1;
    mutable Walk walk;  // copies lay theirs out anew
    mutable bool walk_laid = false;
};

class kxCollisionSpotReservation {
public:
    static constexpr int32_t FOREVER = 2147483647;

    kxCollisionSpot spot;
    int32_t begin = FOREVER;
    int32_t end = -1;

    void reset() {
        begin = FOREVER;
        end = -1;
    }
    void reserve_at(int t) {
        if (t < begin) begin = t;
        if (t > end) end = t;
    }
    void reserve_from(int t) {
        if (t < begin) begin = t;
        end = FOREVER;
    }
    void reserve_range(int t, int n) {
        if (t < begin) begin = t;
        if (t + n - 1 > end) end = t + n - 1;
    }
    bool covers(int t) const { return begin <= t && t <= end; }
    bool is_used() const { return begin != FOREVER; }
    bool has_end() const { return end != FOREVER; }
    int get_begin() const { return begin; }
    int get_end() const { return end; }
};

// The spots around a searching robot with the ticks at which other robots cover them.
class kxCollisionSpots {
public:
    enum { MAX_SPOTS = 70, MAX_OCCUPANTS = 32, MAX_WINDOW = 9 };

    void clear();
    void build(const kxCollisionOccupant& searching, const kxCollisionPathPlanner& planner);
    void add_occupant(const kxCollisionOccupant* occupant);
    // For tests and tools: a spot entered directly (no neighbours); null when full.
    kxCollisionSpotReservation* add_spot(const kxCollisionSpot& spot);

    kxCollisionSpotReservation* find(const kxFixedCube& cube);
    const kxCollisionSpotReservation* find(const kxFixedCube& cube) const;
    bool is_always_occupied(const kxFixedCube& cube) const;
    bool get_window(const kxCollisionSpot& spot, const kxFixedCube& candidate, int& out_first, int& out_last) const;
    bool can_pass(const kxCollisionSpot& spot, const kxFixedCube& candidate, kxFixed speed) const;

    int get_count() const { return count; }
    const kxCollisionSpotReservation& get(int i) const { return reservations[i]; }
    int get_occupant_count() const { return occupant_count; }
    const kxFixedCube& get_bounds() const { return bounds; }

    void print() const;
    void print_cells() const;
    void draw_debug(kxSimpleBatcher& batcher) const;

private:
    kxCollisionSpotReservation reservations[MAX_SPOTS];
    int count = 0;
    const kxCollisionOccupant* occupants[MAX_OCCUPANTS] = {};
    int occupant_count = 0;
    kxFixedCube bounds;
    const kxCollisionPathPlanner* planner = nullptr;
};
