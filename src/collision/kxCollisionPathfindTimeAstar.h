// A* over the spots of the path grid, in plain mode (shortest walk) or in time mode (states
// carry their arrival tick; reserved spots make the agent wait or go around). All memory is
// fixed: 2048 nodes, a 2048-entry binary heap and a 2048-entry closed list. Large: keep it
// inside its owner on the heap, never on the stack.
#pragma once

#include <cstdint>

#include "collision/kxCollisionSpots.h"
#include "foundation/kxLazyArray.h"

class kxCollisionPathfindNode {
public:
    kxCollisionSpot spot;
    int time = 0;
    kxFixed speed;
    kxFixed grid_step;
    int g = 0;
    int h = 0;
    int f = 0;
    kxCollisionPathfindNode* parent = nullptr;
    kxCollisionPathfindNode* child = nullptr;
    kxCollisionPathfindNode* next = nullptr;  // free list
    int8_t list = 0;                           // 0 none, 1 open, 2 closed
    int heap_index = -1;
};

class kxCollisionPathfindTimeAstar {
public:
    enum { MAX_NODES = 2048, MAX_OPEN = 2048, MAX_CLOSED = 2048, MAX_SUCCESSORS = 9 };
    enum { STATE_IDLE = 0, STATE_SEARCHING = 1, STATE_SUCCEEDED = 2, STATE_FAILED = 3 };
    enum { MODE_PLAIN = 0, MODE_TIME = 1 };

    kxCollisionPathfindTimeAstar();
    kxCollisionPathfindTimeAstar(const kxCollisionPathfindTimeAstar&) = delete;
    kxCollisionPathfindTimeAstar& operator=(const kxCollisionPathfindTimeAstar&) = delete;

    void reset();
    void start(const kxCollisionSpot& from, const kxCollisionSpot& to, kxFixed grid_step, kxFixed speed);
    void start_timed(const kxCollisionSpot& from, const kxCollisionSpot& to, kxFixed grid_step, kxFixed speed);
    void step();
    // Up to n expansions while searching.
    void run(int n);
    bool add_successor(const kxCollisionSpot& spot);
    void free_nodes();

    bool is_idle() const { return state == STATE_IDLE; }
    bool is_searching() const { return state == STATE_SEARCHING; }
    bool has_succeeded() const { return state == STATE_SUCCEEDED; }
    bool has_failed() const { return state == STATE_FAILED; }
    int get_state() const { return state; }
    int get_steps() const { return steps; }
    int get_mode() const { return mode; }
    void set_mode(int m) { mode = static_cast<uint8_t>(m); }

    const kxCollisionPathfindNode* get_solution_start();
    const kxCollisionPathfindNode* get_solution_next();
    const kxCollisionPathfindNode* get_solution_end();
    const kxCollisionPathfindNode* get_solution_previous();

    kxCollisionSpots& get_spots() { return spots; }
    const kxCollisionSpots& get_spots() const { return spots; }
    int get_open_count() const { return open_count; }
    int get_closed_count() const { return closed_count; }
    int get_used_nodes() const { return used_count; }

    void print_open() const;
    void print_closed() const;

private:
    kxCollisionPathfindNode* take_node();
    void give_node(kxCollisionPathfindNode* n);
    void begin(const kxCollisionSpot& from, const kxCollisionSpot& to, kxFixed grid_step, kxFixed speed, int m);
    int estimate(const kxCollisionPathfindNode& n) const;
    int travel_ticks(kxFixed distance, kxFixed speed, bool up) const;
    bool generate(kxCollisionPathfindNode* n);
    // One node per spot lives on the open or closed list; the index finds it without a scan.
    kxCollisionPathfindNode* find_listed(const kxFixedCube& cube) const;
    void index_node(kxCollisionPathfindNode* n);
    void clear_index();

    void heap_push(kxCollisionPathfindNode* n);
    kxCollisionPathfindNode* heap_pop();
    void sift_up(int i);
    void sift_down(int i);
    void heap_set(int i, kxCollisionPathfindNode* n) {
        open[i] = n;
        n->heap_index = i;
    }

    uint8_t mode = MODE_PLAIN;
    uint8_t relaxed = 0;
    kxCollisionSpots spots;
    // Nodes are built as searches first reach them; the lists are read below their counts only,
    // and the index is zeroed when a search first fills it: a planner no one asks takes no pages.
    kxLazyArray<kxCollisionPathfindNode, MAX_NODES> nodes;
    kxCollisionPathfindNode* free_head = nullptr;  // nodes given back, the last first
    int fresh = 0;                                 // nodes [fresh, MAX_NODES) not taken since free_nodes
    int used_count = 0;
    kxCollisionPathfindNode* open[MAX_OPEN];
    int open_count = 0;
    kxCollisionPathfindNode* closed[MAX_CLOSED];
    int closed_count = 0;
    kxCollisionPathfindNode* successors[MAX_SUCCESSORS] = {};
    int successor_count = 0;
    kxCollisionPathfindNode* start_node = nullptr;
    kxCollisionPathfindNode* goal_node = nullptr;
    const kxCollisionPathfindNode* cursor = nullptr;
    int state = STATE_IDLE;
    int steps = 0;
    enum { INDEX_SIZE = 4096 };
    // Entries count only while their stamp is the generation; the stamps are zeroed when a
    // search first fills the index, so that a planner no one asks takes no pages for it.
    kxCollisionPathfindNode* index[INDEX_SIZE];
    uint32_t index_generation[INDEX_SIZE];
    uint32_t generation = 0;
    bool index_zeroed = false;
};
