/*
 * Finds a path between two collision spots with A* over a fixed node pool, using a binary heap of
 * open nodes ordered by f, an array of closed nodes and a hashed index from cube to listed node.
 * begin seeds the start node and run spends up to a given number of steps, each popping the lowest
 * f and either ending on the goal's cube or expanding its neighbours. In plain mode g sums
 * rounded-up distances; in time mode g is the arrival tick, which waits out windows reserved in
 * the spots table. On success child links run from start to goal, and one shared cursor walks the
 * solution either way until free_nodes resets the pool.
 */
#include "collision/kxCollisionPathfindTimeAstar.h"

#include <cstdio>
#include <cstring>

#include "collision/kxCollisionBlock.h"
#include "foundation/kxDataReport.h"

namespace {

// Mixes the three top-left coordinates one whole int at a time, xor then multiply, and folds high
// bits down because only the low bits pick an index slot.
uint32_t hash_cube(const kxFixedCube& c) {
    uint32_t h = 2166136261u;
    const int32_t v[3] = {c.top_left.x.value, c.top_left.y.value, c.top_left.z.value};
    for (int32_t x : v) h = (h ^ static_cast<uint32_t>(x)) * 16777619u;
    return h ^ (h >> 15);
}

}  // namespace

kxCollisionPathfindTimeAstar::kxCollisionPathfindTimeAstar() { reset(); }

// Also empties the reservation table, which free_nodes keeps between searches.
void kxCollisionPathfindTimeAstar::reset() {
    spots.clear();
    free_nodes();
}

// Nothing is cleared node by node: the pool hands out the untouched nodes in array order after
// the given-back ones, and a new generation empties the index, so a short search pays nothing
// for the 2048 nodes it never touched.
void kxCollisionPathfindTimeAstar::free_nodes() {
    free_head = nullptr;
    fresh = 0;
    used_count = 0;
    open_count = closed_count = successor_count = 0;
    start_node = goal_node = nullptr;
    cursor = nullptr;
    relaxed = 0;
    state = STATE_IDLE;
    clear_index();
}

// Given-back nodes are reused first, then untouched entries in array order; null when both run
// out. Links, list (0 = on no list) and heap index are reset, other fields are the caller's to
// set.
kxCollisionPathfindNode* kxCollisionPathfindTimeAstar::take_node() {
    kxCollisionPathfindNode* n = free_head;
    if (n) free_head = n->next;
    else if (fresh < MAX_NODES) n = &nodes[fresh++];
    else return nullptr;
    n->next = nullptr;
    n->parent = n->child = nullptr;
    n->list = 0;
    n->heap_index = -1;
    ++used_count;
    return n;
}

void kxCollisionPathfindTimeAstar::give_node(kxCollisionPathfindNode* n) {
    // list 0 makes find_listed skip the node while its index entry, never removed, keeps probe
    // chains unbroken.
    n->list = 0;
    n->next = free_head;
    free_head = n;
    --used_count;
}

// ---- costs ------------------------------------------------------------------------------------

// A speed of 0 or less counts as one unit per tick: nothing divides by it.
int kxCollisionPathfindTimeAstar::travel_ticks(kxFixed distance, kxFixed speed, bool up) const {
    const kxFixed t = speed.value > 0 ? distance / speed : distance;
    // Moves round up so an arrival is never early; estimates round down, e.g. distance 7 at speed
    // 2 is 3.5: 4 ticks as a move, 3 as an estimate.
    return up ? t.get_ceil_int() : t.get_floor_int();
}

int kxCollisionPathfindTimeAstar::estimate(const kxCollisionPathfindNode& n) const {
    // Straight-line distance between top-left corners, in ticks at the node's speed in time mode.
    const kxFixed d = n.spot.cube.top_left.get_distance_trig(goal_node->spot.cube.top_left);
    if (mode == MODE_TIME) return travel_ticks(d, n.speed, false);
    return d.get_floor_int();
}

// ---- start ------------------------------------------------------------------------------------

void kxCollisionPathfindTimeAstar::begin(const kxCollisionSpot& from, const kxCollisionSpot& to, kxFixed grid_step,
                                         kxFixed speed, int m) {
    // Any earlier search is dropped, so both takes below come from an empty pool.
    free_nodes();
    mode = static_cast<uint8_t>(m);
    steps = 0;
    start_node = take_node();
    // The goal node never goes on the open list; it receives the end of the path when a popped
    // node reaches its cube.
    goal_node = take_node();
    start_node->spot = from;
    goal_node->spot = to;
    // The goal's wait is later taken from the node that reaches it.
    if (m == MODE_TIME) start_node->spot.wait = goal_node->spot.wait = 0;
    for (kxCollisionPathfindNode* n : {start_node, goal_node}) {
        n->speed = speed;
        n->grid_step = grid_step;
        n->time = 0;
    }
    start_node->g = 0;
    start_node->h = estimate(*start_node);
    start_node->f = start_node->g + start_node->h;
    state = STATE_SEARCHING;
    heap_push(start_node);
    index_node(start_node);
}

void kxCollisionPathfindTimeAstar::start(const kxCollisionSpot& from, const kxCollisionSpot& to, kxFixed grid_step,
                                         kxFixed speed) {
    begin(from, to, grid_step, speed, MODE_PLAIN);
}

void kxCollisionPathfindTimeAstar::start_timed(const kxCollisionSpot& from, const kxCollisionSpot& to,
                                               kxFixed grid_step, kxFixed speed) {
    begin(from, to, grid_step, speed, MODE_TIME);
}

// ---- successors -------------------------------------------------------------------------------

bool kxCollisionPathfindTimeAstar::add_successor(const kxCollisionSpot& spot) {
    // False for a full successor array, reported here, or an empty pool; generate tells them apart
    // by the count.
    if (successor_count >= MAX_SUCCESSORS) {
        kxDataReport::print("Error kxCollisionPathfindTimeAstar: not enough room in successors\n");
        return false;
    }
    kxCollisionPathfindNode* n = take_node();
    if (!n) return false;
    n->spot = spot;
    successors[successor_count++] = n;
    return true;
}

bool kxCollisionPathfindTimeAstar::generate(kxCollisionPathfindNode* n) {
    successor_count = 0;
    kxCollisionSpot next[MAX_SUCCESSORS];
    const int count = kxCollisionSpot::get_neighbours(n->spot, n->parent ? &n->parent->spot.cube : nullptr,
                                                      n->grid_step, false, next, MAX_SUCCESSORS);
    for (int i = 0; i < count; ++i) {
        kxCollisionSpot& c = next[i];
        if (mode == MODE_TIME && spots.find(c.cube)) {
            int first = 0, last = 0;
            // When the parent's tick lies in the neighbour's reserved window, a window with an end
            // adds a wait up to it, e.g. tick 10 in window 8..14 waits 4; a window lasting for
            // ever drops the neighbour unless the relaxed retry's can_pass allows it.
            if (spots.get_window(n->spot, c.cube, first, last) && first <= n->time && n->time <= last) {
                if (last != kxCollisionSpotReservation::FOREVER) c.wait = last - n->time;
                else if (!relaxed || !spots.can_pass(n->spot, c.cube, n->speed)) continue;
            }
        }
        if (!add_successor(c)) {
            // A full array only loses this neighbour; an empty pool ends the expansion.
            if (successor_count >= MAX_SUCCESSORS) continue;
            return false;  // the pool is empty
        }
        kxCollisionPathfindNode* s = successors[successor_count - 1];
        s->speed = n->speed;
        s->grid_step = n->grid_step;
        if (mode == MODE_TIME) {
            const kxFixed d = n->spot.cube.top_left.get_distance_trig(s->spot.cube.top_left);
            // Arrival tick: the wait, plus the parent's tick, plus travel rounded up.
            s->time = s->spot.wait + n->time + travel_ticks(d, n->speed, true);
        } else {
            s->time = 0;
        }
    }
    return true;
}

// ---- the search -------------------------------------------------------------------------------

void kxCollisionPathfindTimeAstar::run(int n) {
    // n caps the steps; the loop stops once the search ends.
    for (int i = 0; i < n && state == STATE_SEARCHING; ++i) step();
}

void kxCollisionPathfindTimeAstar::step() {
    if (state != STATE_SEARCHING) return;
    if (open_count == 0) {
        state = STATE_FAILED;
        return;
    }
    ++steps;
    kxCollisionPathfindNode* n = heap_pop();
    // On the goal's cube the popped node's path data move into goal_node, the popped node returns
    // to the pool unless it is the start, and child links are laid along the parents for forward
    // walks.
    if (n->spot.cube == goal_node->spot.cube) {
        goal_node->parent = n->parent;
        goal_node->spot.wait = n->spot.wait;
        goal_node->time = n->time;
        goal_node->g = n->g;
        if (n != start_node) give_node(n);
        goal_node->child = nullptr;
        for (kxCollisionPathfindNode* c = goal_node; c->parent; c = c->parent) c->parent->child = c;
        state = STATE_SUCCEEDED;
        return;
    }
    bool generated = generate(n);
    // If the first time-mode expansion finds every neighbour blocked, it is redone once with
    // relaxed set.
    if (generated && mode == MODE_TIME && steps == 1 && successor_count == 0) {
        relaxed = 1;
        generated = generate(n);
        relaxed = 0;
    }
    if (!generated) {
        kxDataReport::print("Error kxcollisionpathfindtimeastar, out of memory\n");
        state = STATE_FAILED;
        return;
    }
    for (int i = 0; i < successor_count; ++i) {
        kxCollisionPathfindNode* s = successors[i];
        int g;
        // Time mode uses the arrival tick as g; plain mode adds the distance rounded up.
        if (mode == MODE_TIME) {
            g = s->time;
        } else {
            const kxFixed d = n->spot.cube.top_left.get_distance_trig(s->spot.cube.top_left);
            g = n->g + d.get_ceil_int();
        }
        kxCollisionPathfindNode* old = find_listed(s->spot.cube);
        // An open or closed node on the same cube with equal or better g wins, and the new node
        // goes back to the pool.
        if (old && old->g <= g) {
            give_node(s);
            continue;
        }
        s->parent = n;
        s->g = g;
        s->h = estimate(*s);
        s->f = s->g + s->h;
        if (old) {
            // Re-open the old node in place: nodes below it keep a valid parent chain.
            old->spot = s->spot;
            old->time = s->time;
            old->parent = n;
            old->g = s->g;
            old->h = s->h;
            old->f = s->f;
            give_node(s);
            // The cube, and so h, is unchanged and g dropped, so an open node only needs to move
            // up.
            if (old->list == 1) {
                sift_up(old->heap_index);
                continue;
            }
            // A closed node leaves the closed array, the last entry filling its place, and is
            // pushed back open; its index entry already exists.
            for (int k = 0; k < closed_count; ++k) {
                if (closed[k] != old) continue;
                closed[k] = closed[--closed_count];
                break;
            }
            s = old;
        }
        // A full open list fails the whole search.
        if (open_count >= MAX_OPEN) {
            kxDataReport::print("Error kxCollisionPathfindTimeAstar: open list is full\n");
            state = STATE_FAILED;
            return;
        }
        heap_push(s);
        if (!old) index_node(s);
    }
    successor_count = 0;
    if (closed_count >= MAX_CLOSED) {
        kxDataReport::print("Error kxCollisionPathfindTimeAstar: closed list is full\n");
        state = STATE_FAILED;
        return;
    }
    // Closed only now: until here heap_pop left it on no list, so find_listed never matched it
    // against its own successors.
    closed[closed_count++] = n;
    n->list = 2;
}

// ---- solution ---------------------------------------------------------------------------------

const kxCollisionPathfindNode* kxCollisionPathfindTimeAstar::get_solution_start() {
    if (state != STATE_SUCCEEDED) return cursor = nullptr;
    const kxCollisionPathfindNode* n = goal_node;
    while (n->parent) n = n->parent;
    return cursor = n;
}

const kxCollisionPathfindNode* kxCollisionPathfindTimeAstar::get_solution_next() {
    if (cursor) cursor = cursor->child;
    return cursor;
}

const kxCollisionPathfindNode* kxCollisionPathfindTimeAstar::get_solution_end() {
    // The cursor is shared, so starting from the end abandons any forward walk.
    return cursor = state == STATE_SUCCEEDED ? goal_node : nullptr;
}

const kxCollisionPathfindNode* kxCollisionPathfindTimeAstar::get_solution_previous() {
    if (cursor) cursor = cursor->parent;
    return cursor;
}

// ---- index ------------------------------------------------------------------------------------

// An entry belongs to the index only while its stamp is the current generation.
void kxCollisionPathfindTimeAstar::clear_index() {
    if (++generation != 0) return;
    memset(index_generation, 0, sizeof index_generation);  // wrapped: old stamps could come back
    // Generation 0 is never live, so zeroed stamps count as empty.
    generation = 1;
}

void kxCollisionPathfindTimeAstar::index_node(kxCollisionPathfindNode* n) {
    // Stamps are zeroed on first use, not at construction, and find_listed finds nothing before
    // that.
    if (!index_zeroed) {
        memset(index_generation, 0, sizeof index_generation);
        if (generation == 0) generation = 1;
        index_zeroed = true;
    }
    uint32_t i = hash_cube(n->spot.cube) & (INDEX_SIZE - 1);
    while (index_generation[i] == generation) i = (i + 1) & (INDEX_SIZE - 1);
    index[i] = n;
    index_generation[i] = generation;
}

kxCollisionPathfindNode* kxCollisionPathfindTimeAstar::find_listed(const kxFixedCube& cube) const {
    if (!index_zeroed) return nullptr;
    uint32_t i = hash_cube(cube) & (INDEX_SIZE - 1);
    while (index_generation[i] == generation) {
        kxCollisionPathfindNode* n = index[i];
        // Slots whose node went back to the pool or was reused for another cube are passed over
        // without ending the probe.
        if (n->list != 0 && n->spot.cube == cube) return n;
        i = (i + 1) & (INDEX_SIZE - 1);
    }
    return nullptr;
}

// ---- binary heap, smallest f on top -----------------------------------------------------------

void kxCollisionPathfindTimeAstar::heap_push(kxCollisionPathfindNode* n) {
    // list 1 marks the node open.
    n->list = 1;
    heap_set(open_count, n);
    sift_up(open_count++);
}

kxCollisionPathfindNode* kxCollisionPathfindTimeAstar::heap_pop() {
    // Needs open_count > 0, which step checks; the last node fills the root and sinks.
    kxCollisionPathfindNode* top = open[0];
    --open_count;
    if (open_count > 0) {
        heap_set(0, open[open_count]);
        sift_down(0);
    }
    top->list = 0;
    top->heap_index = -1;
    return top;
}

void kxCollisionPathfindTimeAstar::sift_up(int i) {
    kxCollisionPathfindNode* n = open[i];
    while (i > 0) {
        const int p = (i - 1) / 2;
        // Equal f stops the climb, so the node already above stays there.
        if (open[p]->f <= n->f) break;
        heap_set(i, open[p]);
        i = p;
    }
    heap_set(i, n);
}

void kxCollisionPathfindTimeAstar::sift_down(int i) {
    kxCollisionPathfindNode* n = open[i];
    for (;;) {
        int c = 2 * i + 1;
        if (c >= open_count) break;
        // The right child is taken only when strictly smaller.
        if (c + 1 < open_count && open[c + 1]->f < open[c]->f) ++c;
        if (n->f <= open[c]->f) break;
        heap_set(i, open[c]);
        i = c;
    }
    heap_set(i, n);
}

// ---- debug ------------------------------------------------------------------------------------

void kxCollisionPathfindTimeAstar::print_open() const {
    printf("open: ");
    // Heap order, not sorted by f.
    for (int i = 0; i < open_count; ++i) printf("(%d, %d, %d) ", open[i]->f, open[i]->h, open[i]->g);
    printf("\n");
}

void kxCollisionPathfindTimeAstar::print_closed() const {
    printf("closed: ");
    for (int i = 0; i < closed_count; ++i) printf("(%d, %d, %d) ", closed[i]->f, closed[i]->h, closed[i]->g);
    printf("\n");
}
