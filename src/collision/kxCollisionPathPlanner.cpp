/*
 * Implements path queries and the planner that fills them. A query keeps its waypoints in a
 * 256-slot ring whose back is the next waypoint: pop_waypoint and repair work at the back, while
 * build_path appends found paths at the front. The planner serves queued queries one at a time
 * over update calls: pick starts a plain search, run_search spends steps_per_update steps per
 * call, and build_path thins the solution into waypoints. repair runs the time-mode search at once
 * on the same search object, so it needs that object idle, and it routes around the occupants
 * taken from the planner's pool.
 */
#include "collision/kxCollisionPathPlanner.h"

#include <cstdio>

#include "foundation/kxDataReport.h"
#include "foundation/kxStoreSizes.h"
#include "foundation/kxString.h"

#include "collision/kxCollisionBlock.h"
#include "collision/kxCollisionWorld.h"
#include "engine/kxDebugText.h"
#include "foundation/kxBinaryFile.h"
#include "foundation/kxVector2.h"
#include "render/kxSimpleBatcher.h"

namespace {
kxCollisionConsoleSink collision_console = nullptr;
}

void kx_set_collision_console(kxCollisionConsoleSink sink) { collision_console = sink; }

void kx_collision_console_line(const char* text, int value) {
    if (collision_console) collision_console(text, value);
}

namespace {

// Prints the raw value split at 1000 and adds the sign by hand when the whole part is 0: raw -250
// gives t = 0 and prints -0.250, while raw -1250 prints -1.250 from t.
void print_fixed(kxFixed f) {
    const int t = f.value / 1000;
    const int r = f.value % 1000 < 0 ? -(f.value % 1000) : f.value % 1000;
    printf("%s%d.%03d", (t == 0 && f.value < 0) ? "-" : "", t, r);
}

}  // namespace

// ---- query ------------------------------------------------------------------------------------

void kxCollisionPathQuery::reset() {
    // Status and speed are kept; only the spots, the ring and the repair flag are emptied.
    start.clear();
    goal.clear();
    current.clear();
    count = 0;
    head = 0;
    repair = 0;
}

// Clearing the status also makes pick skip any entry for this query still in the planner's queue.
void kxCollisionPathQuery::set_ends(const kxCollisionSpot& from, const kxCollisionSpot& to) {
    start = from;
    goal = to;
    count = 0;
    status = STATUS_NONE;
}

void kxCollisionPathQuery::advance(const kxCollisionSpot& to) {
    start = goal;
    goal = to;
    status = STATUS_NONE;
}

// The waypoint is copied into current so the returned pointer survives later pushes into its ring
// slot.
const kxCollisionSpot* kxCollisionPathQuery::pop_waypoint() {
    if (count == 0) return nullptr;
    current = path[slot(count - 1)];
    --count;
    return &current;
}

// A spot in the same cube as the next waypoint replaces it rather than adding a duplicate; a full
// ring drops the spot.
void kxCollisionPathQuery::push_waypoint(const kxCollisionSpot& spot) {
    if (count > 0 && path[slot(count - 1)].cube == spot.cube) {
        path[slot(count - 1)] = spot;
        return;
    }
    if (count >= MAX_WAYPOINTS) return;
    path[slot(count)] = spot;
    ++count;
}

void kxCollisionPathQuery::push_waypoint_front(const kxCollisionSpot& spot) {
    if (count > 0 && path[slot(0)].cube == spot.cube) {
        path[slot(0)] = spot;
        return;
    }
    if (count >= MAX_WAYPOINTS) return;
    // Steps the head back one slot with wrap-around, e.g. 0 becomes 255; the mask needs
    // MAX_WAYPOINTS to be a power of two.
    head = (head + MAX_WAYPOINTS - 1) & (MAX_WAYPOINTS - 1);
    path[head] = spot;
    ++count;
}

const kxCollisionSpot* kxCollisionPathQuery::get_waypoint(int i) const {
    if (i < 0 || i >= count) return nullptr;
    return &path[slot(count - 1 - i)];
}

// Returns the first index reached after more than ticks, counting current as -1, or count when all
// are reached in time. Each leg is floored to whole ticks and the rest carried: at speed 2, legs
// of 5 and 4 give 2 ticks carrying 1, then (4 + 1) / 2 = 2, total 4, so ticks = 3 returns 0.
int kxCollisionPathQuery::get_index_within(const kxCollisionBody& body, int ticks) const {
    kxFixedVector3 from = body.get_cube().get_anchor_point(4, 2);
    kxFixed carried;
    int total = 0;
    for (int i = -1; i < count; ++i) {
        const kxFixedVector3 to = (i < 0 ? current : *get_waypoint(i)).get_bottom_centre();
        const kxFixed d = from.get_distance_trig(to) + carried;
        // a speed of 0 or less counts as one unit per tick
        const kxFixed v = speed.value > 0 ? speed : kxFixed::one;
        const int k = (d / v).get_floor_int();
        carried = d - v * kxFixed::from_int(k);
        total += k;
        if (total > ticks) return i;
        from = to;
    }
    return count;
}

bool kxCollisionPathQuery::get_mark_within(int n) const {
    for (int i = 0; i < n && i < count; ++i)
        if (get_waypoint(i)->marked) return true;
    return current.marked != 0;
}

int kxCollisionPathQuery::cut_after(const kxFixedCube& spot, kxCollisionSpot* out, int& out_count) {
    out_count = 0;
    int found = -1;
    for (int i = 0; i < count; ++i) {
        if (get_waypoint(i)->cube == spot) {
            found = i;
            break;
        }
    }
    // Nothing is cut when the spot is missing or already next. Otherwise, e.g. count 5 with the
    // spot at index 2, waypoints 0 and 1 are copied out, count becomes 3 and the spot is next;
    // past MAX_CUT waypoints are removed without being copied.
    if (found <= 0) return count;
    for (int i = 0; i < found; ++i) {
        if (out_count < MAX_CUT) out[out_count++] = *get_waypoint(0);
        --count;  // the back is the next waypoint
    }
    return count;
}

// The occupant gets the body's box with the given wait, then current, next and second waypoint
// while they exist, each box carrying the wait of the spot after it or 0.
void kxCollisionPathQuery::publish(kxCollisionOccupant& occupant, const kxCollisionBody& body, int wait) const {
    occupant.set_speed(speed);
    occupant.set_box(body.get_cube(), wait);
    const kxCollisionSpot* next = get_waypoint(0);
    occupant.add_box(current.cube, next ? next->wait : 0);
    if (!next) return;
    const kxCollisionSpot* second = get_waypoint(1);
    occupant.add_box(next->cube, second ? second->wait : 0);
    if (!second) return;
    const kxCollisionSpot* third = get_waypoint(2);
    occupant.add_box(second->cube, third ? third->wait : 0);
}

void kxCollisionPathQuery::print() const {
    printf("Query result: ");
    for (int i = 0; i < count; ++i) {
        const kxCollisionSpot& s = *get_waypoint(i);
        printf("(");
        print_fixed(s.cube.top_left.x);
        printf(", ");
        print_fixed(s.cube.top_left.y);
        printf(")%s, ", s.marked ? "o" : "n");
    }
    printf("\n");
}

void kxCollisionPathQuery::draw_debug(kxSimpleBatcher& batcher) const {
    for (int i = 0; i < count; ++i) {
        const kxVector2 p = get_waypoint(i)->get_bottom_centre().get_view_xy().get_vector2();
        if (i + 1 < count)
            batcher.add_line(p, get_waypoint(i + 1)->get_bottom_centre().get_view_xy().get_vector2(), kxColor::blue);
        const kxVector2 a(p.x - 2, p.y - 2), b(p.x + 2, p.y + 2);
        batcher.add_quad_outline(a, kxVector2(b.x, a.y), b, kxVector2(a.x, b.y), kxColor::yellow);
        batcher.add_line(a, b, kxColor::yellow);
        batcher.add_line(kxVector2(b.x, a.y), kxVector2(a.x, b.y), kxColor::yellow);
    }
}

// ---- planner ----------------------------------------------------------------------------------

void kxCollisionPathPlanner::reset() {
    occupancy.clear();
    occupants.clear();
    pending_head = pending_count = 0;
    state = STATE_PICK;
    current = nullptr;
    search.reset();
}

void kxCollisionPathPlanner::init(kxCollisionWorld* w, const kxFixedVector3& agent, int steps) {
    world = w;
    agent_size = agent;
    steps_per_update = steps;
    pending_head = pending_count = 0;
    // A third of a tile, so occupancy cells of three steps match one tile; a null world gives step
    // 0, for which find_spot returns cubes unchanged.
    grid_step = w ? w->get_tile_size() / kxFixed::from_int(3) : kxFixed::zero;
    occupancy.set_cell_size(grid_step * kxFixed::from_int(3));
}

bool kxCollisionPathPlanner::serialize(kxBinaryFile& file, kxCollisionWorld* w) {
    const kxFixed old_step = grid_step;
    const kxFixedVector3 old_agent = agent_size;
    const int old_steps = steps_per_update;
    // A zero step never advances a search. Each number is refused as soon as it is read, so a
    // file cut after it cannot leave it unchecked; a record not read whole leaves the planner
    // as it was (its occupancy table stays sized for the old step).
    file.serialize_fixed(grid_step);
    // Only a read is checked; writing stores the values as they are.
    bool refused = file.is_reading() && grid_step <= kxFixed::zero;
    if (!refused) {
        file.serialize_fixed3(&agent_size.x);
        file.serialize_int(steps_per_update);
        refused = file.is_reading() && steps_per_update <= 0;
    }
    if (refused) {
        kxString step;
        step.set_fixed(grid_step);
        kxDataReport::print("ERROR kxCollisionPathPlanner: grid step %s or steps per update %d of %s is not above 0\n",
                            step.get_chars(), steps_per_update, file.get_path());
    }
    if (refused || file.has_error()) {
        grid_step = old_step;
        agent_size = old_agent;
        steps_per_update = old_steps;
        return false;
    }
    // After a whole read the queue is emptied and occupancy cells are resized to three of the new
    // steps.
    if (file.is_reading()) {
        pending_head = pending_count = 0;
        world = w;
        occupancy.set_cell_size(grid_step * kxFixed::from_int(3));
    }
    return true;
}

void kxCollisionPathPlanner::store_sizes(kxStoreSizes& sizes) { sizes.pool(occupants); }

kxCollisionOccupant* kxCollisionPathPlanner::take_occupant() {
    kxCollisionOccupant* o = occupants.alloc();
    if (o) occupancy.add(o, occupants.get_index(o));
    return o;
}

void kxCollisionPathPlanner::give_occupant(kxCollisionOccupant* occupant) {
    // The slot is looked up before the pool releases the occupant, since it is the occupancy
    // table's key.
    const int slot = occupants.get_index(occupant);
    if (slot >= 0) occupancy.remove(slot);
    occupants.remove(occupant);
}

void kxCollisionPathPlanner::enqueue(kxCollisionPathQuery* query) {
    if (pending_count >= MAX_PENDING) {
        query->set_failed();  // a refused query must not leave its robot waiting for ever
        return;
    }
    query->set_queued();
    pending[(pending_head + pending_count) % MAX_PENDING] = query;
    ++pending_count;
}

// Compacts the queue in place, keeping the others' order and dropping every entry for this query.
void kxCollisionPathPlanner::remove(kxCollisionPathQuery* query) {
    query->set_failed();
    int kept = 0;
    for (int i = 0; i < pending_count; ++i) {
        kxCollisionPathQuery* q = pending[(pending_head + i) % MAX_PENDING];
        if (q != query) pending[(pending_head + kept++) % MAX_PENDING] = q;
    }
    pending_count = kept;
}

bool kxCollisionPathPlanner::is_pending(const kxCollisionPathQuery* query) const {
    for (int i = 0; i < pending_count; ++i)
        if (pending[(pending_head + i) % MAX_PENDING] == query) return true;
    return false;
}

void kxCollisionPathPlanner::update() {
    if (state == STATE_PICK) pick();
    else if (state == STATE_SEARCH) run_search();
    else build_path();
}

void kxCollisionPathPlanner::pick() {
    while (pending_count > 0) {
        kxCollisionPathQuery* q = pending[pending_head];
        pending_head = (pending_head + 1) % MAX_PENDING;
        --pending_count;
        // Entries whose status changed since enqueue are dropped.
        if (!q->is_queued()) continue;
        current = q;
        // A query flagged for repair is only marked repair due: current points at it, no search
        // starts and the state stays PICK.
        if (q->repair) {
            q->set_repair_due();
            return;
        }
        q->set_searching();
        search.start(q->start, q->goal, grid_step, q->speed);
        state = STATE_SEARCH;
        run_search();
        return;
    }
}

void kxCollisionPathPlanner::run_search() {
    kxDebugText* text = kxDebugText::get_instance();
    text->start_ticks();
    search.run(steps_per_update);
    text->lap_ticks();
    if (search.has_succeeded()) {
        state = STATE_BUILD;
        // Builds at once when the whole search used under a fifth of one call's budget: with 100
        // steps, a search finished in 19 steps builds now, one of 20 on the next call. A search
        // still running keeps the state SEARCH.
        if (search.get_steps() < steps_per_update / 5) build_path();
    } else if (!search.is_searching()) {
        search.free_nodes();
        current->set_failed();
        state = STATE_PICK;
    }
}

void kxCollisionPathPlanner::build_path() {
    // The solution is copied into an array because thinning looks one node ahead of the last kept
    // one, which the cursor cannot.
    const kxCollisionPathfindNode* nodes[kxCollisionPathfindTimeAstar::MAX_NODES];
    int n = 0;
    for (const kxCollisionPathfindNode* p = search.get_solution_start(); p && n < kxCollisionPathfindTimeAstar::MAX_NODES;
         p = search.get_solution_next())
        nodes[n++] = p;
    kxCollisionPathQuery* q = current;
    auto push = [q](const kxCollisionPathfindNode* node) {
        kxCollisionSpot s = node->spot;
        s.marked = 1;
        // Pushing at the front puts the path after any waypoints the query already holds, with its
        // start reached first.
        q->push_waypoint_front(s);
    };
    if (n > 0) {
        push(nodes[0]);
        int a = 0;
        int i = 1;
        while (i < n) {
            // Node i is skipped when node i + 1 is a direct step from the last kept node a: nodes
            // 0..4 where 0 reaches 2 but 2 does not reach 4 keep 0, 2, 3, 4.
            if (i + 1 < n && is_direct_step(nodes[a]->spot, nodes[i + 1]->spot)) {
                a = i + 1;
                i += 2;
            } else {
                a = i;
                i += 1;
            }
            push(nodes[a]);
        }
    }
    q->set_found();
    state = STATE_PICK;
    search.free_nodes();
}

bool kxCollisionPathPlanner::is_direct_step(const kxCollisionSpot& a, const kxCollisionSpot& b) const {
    if (!a.block) return false;
    kxFixed z;
    return a.block->find_step_target(a.cube, b.cube.top_left.get_xy(), z) == b.block;
}

// ---- spots ------------------------------------------------------------------------------------

kxCollisionSpot kxCollisionPathPlanner::find_spot(const kxFixedCube& cube) const {
    kxCollisionSpot result;
    result.cube = cube;
    // Tries square rings around the grid cell of the cube's bottom anchor: the cell, its 8
    // neighbours, then the 16 cells bordering the 5 by 5 square. The first ring with a fitting
    // cell wins, even if a fit in the next ring lies nearer the anchor; with none the cube comes
    // back unchanged with no block.
    if (!world || grid_step.value <= 0) return result;
    const kxFixedVector3 bottom = cube.get_anchor_point(4, 2);
    const kxFixedVector2 centre = kxCollisionSpot::get_cell_centre(bottom.get_xy(), grid_step);
    const kxFixed half_w = kxFixed::from_raw(cube.get_width().value / 2);
    const kxFixed half_h = kxFixed::from_raw(cube.get_height().value / 2);
    for (int r = 0; r <= 2; ++r) {
        const kxCollisionBlock* best = nullptr;
        kxFixedVector2 best_point;
        kxFixed best_distance = kxFixed::max;
        for (int dy = -r; dy <= r; ++dy) {
            for (int dx = -r; dx <= r; ++dx) {
                if ((dx < 0 ? -dx : dx) != r && (dy < 0 ? -dy : dy) != r) continue;
                const kxFixedVector2 p(centre.x + grid_step * kxFixed::from_int(dx),
                                       centre.y + grid_step * kxFixed::from_int(dy));
                const kxFixed distance = p.get_distance_trig(bottom.get_xy());
                // Farther points skip the floor lookup; equal distances are still tried, so the
                // later cell in scan order wins ties.
                if (best && distance > best_distance) continue;
                // The box spans the full width, not twice the half, so raw width 5 gives half 2
                // and a box from p - 2 to p + 3.
                const kxFixedBox box(kxFixedVector2(p.x - half_w, p.y - half_h),
                                     kxFixedVector2(p.x - half_w + cube.get_width(), p.y - half_h + cube.get_height()));
                const kxCollisionBlock* b = world->container.find_floor_block_at(box, bottom.z);
                if (!b || !b->can_hold_box(box)) continue;
                best = b;
                best_point = p;
                best_distance = distance;
            }
        }
        if (!best) continue;
        // Moves in x and y so the anchor lands on the chosen point, then sets the bottom to that
        // block's floor there.
        result.cube.move(kxFixedVector3(best_point.x - bottom.x, best_point.y - bottom.y, kxFixed::zero));
        result.cube.set_bottom_z(best->get_floor_height(best_point));
        result.block = best;
        return result;
    }
    return result;
}

kxCollisionSpot kxCollisionPathPlanner::get_body_spot(const kxCollisionBody& body) const {
    kxCollisionSpot s;
    s.cube = body.get_cube();
    // A body on a carrier block keeps its cube's height unchanged; otherwise the floor found under
    // the cube sets it.
    if (body.get_carrier() && body.get_carrier()->get_kind() == COLLISION_KIND_BLOCK) {
        s.block = static_cast<const kxCollisionBlock*>(body.get_carrier());
        return s;
    }
    if (!world) return s;
    const kxCollisionBlock* b = world->container.find_floor_block(s.cube);
    if (!b) return s;
    s.cube.set_bottom_z(b->get_floor_height(s.cube.get_anchor_point(4, 2).get_xy()));
    s.block = b;
    return s;
}

kxFixedCube kxCollisionPathPlanner::snap_to_cell(const kxFixedCube& cube) const {
    const kxFixedVector3 centre = cube.get_anchor_point(4, 1);
    const kxFixedVector2 cell = kxCollisionSpot::get_cell_centre(centre.get_xy(), grid_step);
    return cube + kxFixedVector3(cell.x - centre.x, cell.y - centre.y, kxFixed::zero);
}

// ---- repair -----------------------------------------------------------------------------------

bool kxCollisionPathPlanner::repair(kxCollisionOccupant* occupant, const kxCollisionBody& body,
                                    kxCollisionPathQuery* query, int first_index) {
    // The planner's queue and repair share one search object, so repair is refused while that
    // search is not idle.
    if (!search.is_idle()) {
        query->set_failed();
        return false;
    }
    query->publish(*occupant, body, 0);
    // The reservations are rebuilt for this call from the query's own boxes, wait 0, and every
    // other occupant of the pool.
    kxCollisionSpots& spots = search.get_spots();
    spots.build(*occupant, *this);
    for (const kxCollisionOccupant& o : occupants)
        if (&o != occupant) spots.add_occupant(&o);
    search.set_mode(kxCollisionPathfindTimeAstar::MODE_TIME);

    const kxCollisionSpot from = get_body_spot(body);
    kxCollisionSpot candidates[9];
    int numbers[9];
    int n = 0;
    // Goals are tried as waypoint 2, then 1 and 0, then 7 down to 3, skipping those below
    // first_index or past the path; first_index -1 adds current last, so at most 9.
    static const int order[8] = {2, 1, 0, 7, 6, 5, 4, 3};
    for (int i : order) {
        if (i < first_index || i >= query->get_waypoint_count()) continue;
        numbers[n] = i;
        candidates[n++] = *query->get_waypoint(i);
    }
    if (first_index == -1) {
        numbers[n] = -1;
        candidates[n++] = query->current;
    }

    kxDebugText* text = kxDebugText::get_instance();
    text->start_ticks();
    bool found = false;
    // Each candidate gets one slice of steps_per_update steps and an unfinished search counts as
    // failed. With no candidates at all the status is left as it was.
    for (int k = 0; k < n && !found; ++k) {
        if (spots.is_always_occupied(candidates[k].cube)) {
            kx_collision_console_line("Always occupied at: ", numbers[k]);
            continue;
        }
        search.start_timed(from, candidates[k], grid_step, query->speed);
        search.run(steps_per_update);
        if (!search.has_succeeded()) {
            query->set_failed();
            continue;
        }
        query->set_found();
        kx_collision_console_line("solution good at: ", numbers[k]);
        kxCollisionSpot cut[kxCollisionPathQuery::MAX_CUT];
        int cut_count = 0;
        // Waypoints before the goal are cut, then the solution is pushed from goal to start onto
        // the back, so the start becomes next; when the goal is a waypoint it replaces that
        // waypoint instead of adding a copy. A new spot is marked only when a cut waypoint of the
        // same cube was.
        query->cut_after(candidates[k].cube, cut, cut_count);
        for (const kxCollisionPathfindNode* p = search.get_solution_end(); p; p = search.get_solution_previous()) {
            kxCollisionSpot s = p->spot;
            s.marked = 0;
            for (int c = 0; c < cut_count; ++c)
                if (cut[c].cube == s.cube && cut[c].marked) s.marked = 1;
            query->push_waypoint(s);
        }
        found = true;
    }
    search.free_nodes();
    text->lap_ticks();
    kx_collision_console_line("Pathfind took: ", text->get_elapsed());
    return found;
}

void kxCollisionPathPlanner::draw_debug(kxSimpleBatcher& batcher) const { search.get_spots().draw_debug(batcher); }
