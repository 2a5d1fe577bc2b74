/*
 * Moves a body along paths from a shared path planner. Each update, by state, it waits for its
 * query, walks from waypoint to waypoint under a per-update distance budget, falls, or steps in
 * place. The query holds the ends and the path and is enqueued with the planner. The occupant
 * taken from the planner carries the robot's box and published reservations, from which the
 * planner reports the next conflict time. All motion goes through move_by_velocity and the mover.
 * init must come first and needs a planner; release gives the occupant back.
 */
#include "collision/kxCollisionRobot.h"

#include <cstdio>

#include "collision/kxCollisionBlock.h"
#include "collision/kxCollisionWorld.h"
#include "foundation/kxDataReport.h"
#include "foundation/kxMessageLimit.h"
#include "foundation/kxRandom.h"
#include "foundation/kxVector2.h"
#include "render/kxSimpleBatcher.h"

namespace {

// The cube is shifted so that its (4, 2) anchor, the one get_bottom_centre uses, lands on the
// point. An anchor at (8, 8, 16) and a point at (20, 8, 16) shift the cube by (12, 0, 0).
kxFixedCube placed_at(const kxFixedCube& cube, const kxFixedVector3& point) {
    const kxFixedVector3 bottom = cube.get_anchor_point(4, 2);
    return cube + (point - bottom);
}

}  // namespace

void kxCollisionRobot::init(kxCollisionWorld* w, kxCollisionPathPlanner* p, kxCollisionBody* b, kxFixed speed,
                            kxFixed g) {
    // A robot that is initialised again gives back the occupant it holds first, so it never keeps
    // two.
    if (planner && occupant) release();
    world = w;
    planner = p;
    body = b;
    gravity = g;
    occupant = planner->take_occupant();
    // take_occupant may return null, and every later use checks for it.
    if (occupant) occupant->clear();
    query.reset();
    query.clear_status();
    query.speed = speed;
    // budget is the distance left to walk this update; update refills it to query.speed at its
    // end.
    budget = speed;
    velocity = kxFixedVector3::zero;
    wander_count = 0;
    replanned = patient = walking = 0;
    waypoint_wait = stuck = 0;
    stepping = false;
    state = STATE_IDLE;
    // target and destination start where the body stands, so get_state_or_retry asks for the spot
    // already held.
    if (body) target = destination = get_bottom_centre();
}

void kxCollisionRobot::reset() {
    // Only the world and body are dropped; the planner and occupant stay. update does nothing
    // until init sets a body again.
    query.reset();
    query.clear_status();
    world = nullptr;
    body = nullptr;
    replanned = patient = walking = 0;
    state = STATE_IDLE;
}

void kxCollisionRobot::release() {
    if (planner && occupant) {
        // A pending query is withdrawn before the occupant goes back.
        if (planner->is_pending(&query)) planner->remove(&query);
        planner->give_occupant(occupant);
    }
    occupant = nullptr;
    query.clear_path();
    world = nullptr;
    body = nullptr;
    planner = nullptr;
}

kxFixedVector3 kxCollisionRobot::get_bottom_centre() const { return body->cube.get_anchor_point(4, 2); }

void kxCollisionRobot::set_occupant_to_body() {
    if (!occupant) return;
    occupant->set_speed(query.speed);
    occupant->set_box(body->cube, 0);
}

// ---- updates ----------------------------------------------------------------------------------

void kxCollisionRobot::update() {
    if (!body) return;
    // Without a carrier the robot only falls: horizontal motion stops and the state is left alone,
    // so walking resumes after landing.
    if (body->has_no_carrier()) {
        velocity.x = velocity.y = kxFixed::zero;
        move_by_velocity();
        set_occupant_to_body();
        budget = query.speed;
        return;
    }
    // replanned marks a replaced path for this update only, for the owner to read after update.
    replanned = 0;
    switch (state) {
    case STATE_REQUEST_PATH: request_update(); break;
    case STATE_MOVE_PATH: walking_update(); break;
    case STATE_AIR: fall(); break;
    default: step(); break;
    }
    budget = query.speed;
}

void kxCollisionRobot::step() {
    // Only the first step after another kind of update zeroes horizontal velocity. While stepping
    // stays set, later steps keep the velocity held.
    if (!stepping) velocity.x = velocity.y = kxFixed::zero;
    move_by_velocity();
    set_occupant_to_body();
    stepping = true;
}

void kxCollisionRobot::stand() {
    stepping = false;
    velocity.x = velocity.y = kxFixed::zero;
    move_by_velocity();
}

void kxCollisionRobot::fall() {
    stepping = false;
    move_by_velocity();
    set_occupant_to_body();
    // Landing returns the robot to idle.
    if (body->has_carrier()) state = STATE_IDLE;
}

void kxCollisionRobot::move_by_velocity() {
    // Gravity builds up on each update without a carrier, and the carrier's own motion is added to
    // the velocity.
    if (body->has_no_carrier()) velocity.z += gravity;
    mover.init(body, world, body->get_carried_velocity(velocity));
    // The stop point keeps the mover from carrying the body past the step target.
    if (!velocity.x.is_zero() || !velocity.y.is_zero()) mover.set_stop_point(step_target.x, step_target.y);
    mover.move();
    // Vertical speed is cancelled once the body is carried or the mover stops it vertically.
    if (body->has_carrier() || mover.has_vertical_stop()) velocity.z = kxFixed::zero;
}

bool kxCollisionRobot::can_move() {
    const kxCollisionBlock* block = body->get_carrier_block();
    if (!block) return true;
    // The shift from the bottom centre to the step target, applied to the top-left corner, gives
    // the box's place after the step; the carrier block judges it.
    const kxFixedVector2 shift = step_target - get_bottom_centre().get_xy();
    const kxFixedVector2 to = body->cube.top_left.get_xy() + shift;
    kxFixed z;
    if (block->find_step_target(body->cube, to, z)) return true;
    // a robot held where it cannot step asks every update: at most once a second, and the
    // boxes are written only for a line that prints
    static kxMessageLimit limit;
    if (!kxDataReport::is_due(limit)) return false;
    kxFixedBox moved = body->cube.get_box_xy();
    moved.move(shift);
    char from[kxFixedBox::text_bytes], into[kxFixedBox::text_bytes];
    kxDataReport::print_limited(limit, "can't move in can_move from: %s to %s\n",
                                body->cube.get_box_xy().get_text(from, sizeof from), moved.get_text(into, sizeof into));
    return false;
}

void kxCollisionRobot::request_update() {
    stepping = false;
    // A found path starts walking in this same update. A failed one leaves the robot failed and
    // stepping in place. Otherwise it waits where it stands, still under gravity.
    if (query.is_found()) {
        state = STATE_MOVE_PATH;
        walking_update();
        return;
    }
    if (query.is_failed()) {
        state = STATE_FAILED;
        step();
        return;
    }
    velocity.x = velocity.y = kxFixed::zero;
    move_by_velocity();
    set_occupant_to_body();
}

void kxCollisionRobot::walking_update() {
    stepping = false;
    // each round either ends the update or reaches a waypoint with budget left
    for (int round = 0; round < 64; ++round) {
        if (!walking) {
            const kxCollisionSpot* wp = query.pop_waypoint();
            if (!wp) {
                // With no waypoint left, the robot waits only for a running search or a queued
                // full request; otherwise it goes idle.
                if (query.is_searching() || (query.is_queued() && !query.repair)) {
                    state = STATE_REQUEST_PATH;
                    request_update();
                } else {
                    state = STATE_IDLE;
                    step();
                }
                return;
            }
            const kxFixedVector3 p = wp->get_bottom_centre();
            step_target = p.get_xy();
            target = p;
            waypoint_wait = wp->wait;
            walking = 1;
        }
        // A waypoint reached exactly is dropped, and the next one is taken in the same round loop.
        if (get_bottom_centre().get_xy() == step_target) {
            walking = 0;
            continue;
        }
        if (waypoint_wait > 0) {
            // Each update spends one tick of the wait standing, and the remaining wait is
            // published with the reservations.
            --waypoint_wait;
            stand();
            if (occupant) query.publish(*occupant, *body, waypoint_wait);
            return;
        }
        if (query.is_repair_due() && occupant) {
            const int first = query.get_index_within(*body, 13);
            // looked records whether the search was idle before the repair, so a failure counts as
            // replanned only when a repair could actually have been tried.
            const bool looked = planner->get_search().is_idle();  // a busy search tries nothing
            if (planner->repair(occupant, *body, &query, first)) {
                walking = 0;
                query.clear_status();
                continue;
            }
            // No way around the others: the owner hears of it wherever the robot stands, so
            // that one whose goal or way another holds for good can choose again; the repair
            // filed again below would otherwise keep it standing there without end.
            if (looked) replanned = 1;
            // The repair is filed again only when the query has a mark within 4 and the body still
            // sits in the query's start cube. A path of one waypoint or none also reports
            // replanned.
            if (query.get_mark_within(4) && body->cube == query.start.cube) {
                if (query.get_waypoint_count() <= 1) replanned = 1;
                query.repair = 1;
                planner->enqueue(&query);
            }
        }
        if (occupant) query.publish(*occupant, *body, waypoint_wait);
        // -1 means no conflict ahead.
        const int c = get_next_conflict_time();
        bool walk = true;
        // A patient robot counts every update a conflict keeps it standing, wherever the other
        // robot stands: two robots held apart head-on would otherwise wait for each other for
        // good. Walking resets the count.
        if (c == -1 || c > 14 || !patient) stuck = 0;
        if (c != -1) {
            walk = c >= 40;
            // A patient robot held by a near conflict for STUCK_LIMIT updates gives up.
            if (c <= 14 && patient && ++stuck >= STUCK_LIMIT) {
                give_up();
                return;
            }
            if (!walk) {
                if (!query.is_queued()) {
                    // Without a mark within 8 the robot asks for a whole new path to its
                    // destination; otherwise a repair is queued.
                    if (!query.get_mark_within(8)) {
                        request_path(destination);
                        return;
                    }
                    query.repair = 1;
                    planner->enqueue(&query);
                }
                // A conflict within 14 stops the robot for this update. A later one lets it walk
                // on while the repair waits in the queue.
                if (c <= 14) {
                    velocity = kxFixedVector3::zero;
                    move_by_velocity();
                    set_occupant_to_body();
                    return;
                }
            }
        } else if (query.is_queued() && query.repair) {
            planner->remove(&query);
        }

        // walk towards the step target with what is left of the budget
        const kxFixedVector3 before = get_bottom_centre();
        const kxFixedVector2 diff = step_target - before.get_xy();
        const kxFixed distance = diff.get_length();
        // Under 10 raw units, each axis moves a whole budget by its sign so that a tiny remainder
        // is not rounded to zero; the mover's stop point ends the step at the target. Otherwise
        // the budget is split along the direction: a difference of (3, 4) with budget 2 gives
        // (1.2, 1.6).
        if (distance < kxFixed::from_raw(10)) {
            velocity.x = budget * kxFixed::from_int(diff.x.get_sign());
            velocity.y = budget * kxFixed::from_int(diff.y.get_sign());
        } else {
            velocity.x = diff.x.get_mul_div(budget, distance);
            velocity.y = diff.y.get_mul_div(budget, distance);
        }
        if (!can_move()) {
            // the new path starts where the robot stands: the step it could not take is
            // dropped, or every new path would begin with it again
            walking = 0;
            request_path(destination);
            return;
        }
        move_by_velocity();
        if (occupant) query.publish(*occupant, *body, waypoint_wait);
        const kxFixedVector3 after = get_bottom_centre();
        const kxFixed walked = before.get_xy().get_distance(after.get_xy());
        // Reaching the target with budget left carries the rest on to the next waypoint: a budget
        // of 2 after walking 0.5 leaves 1.5.
        if (after.get_xy() == step_target && walked < budget) {
            budget -= walked;
            walking = 0;
            continue;
        }
        // The budget is spent or the robot was stopped short, so the update ends.
        return;
    }
}

// Stops walking and frees its reservations, so that the robot it stood against (updated after
// it) finds the way clear and only one of the two gives way. The waypoints up to the first one
// that holds no heavy body are dropped: that one is where its owner moves it.
void kxCollisionRobot::give_up() {
    stuck = 0;
    velocity = kxFixedVector3::zero;
    move_by_velocity();
    // The robot's reservations are cleared so that the other robot can plan through.
    if (occupant) occupant->clear();
    while (const kxCollisionSpot* next = query.get_next_waypoint()) {
        // The first waypoint holding no heavy body other than this one becomes the teleport place,
        // which get_destination reports. If none is clear, the robot fails.
        if (!world->has_heavy_body_in(next->cube, body)) {
            state = STATE_TELEPORT;
            return;
        }
        query.pop_waypoint();
    }
    state = STATE_FAILED;
}

// ---- requests ---------------------------------------------------------------------------------

void kxCollisionRobot::request_path(const kxFixedVector3& point) {
    const kxCollisionSpot from = planner->get_body_spot(*body);
    const kxCollisionSpot to = planner->find_spot(placed_at(body->cube, point));
    destination = to.get_bottom_centre();
    // A path is asked for only when both the start and the destination land on a block. replanned
    // is set when a walk in progress is replaced.
    if (from.block && to.block) {
        if (planner->is_pending(&query)) planner->remove(&query);
        query.set_ends(from, to);
        query.repair = 0;
        planner->enqueue(&query);
        if (state == STATE_MOVE_PATH) replanned = 1;
        state = STATE_REQUEST_PATH;
        return;
    }
    if (!from.block) printf("cant find res\n");
    if (!to.block) printf("cant find end either\n");
    printf("path failed\n");
    state = STATE_FAILED;
}

void kxCollisionRobot::request_path_flagged(const kxFixedVector3& point, bool be_patient) {
    // patient changes only here; request_path and the other requests keep its last value.
    patient = be_patient ? 1 : 0;
    request_path(point);
}

void kxCollisionRobot::request_path_checked(const kxFixedVector3& point) {
    const kxCollisionSpot to = planner->find_spot(placed_at(body->cube, point));
    destination = to.get_bottom_centre();
    // The query is advanced to the new spot rather than given new ends from the body, and this
    // needs a goal already held.
    if (query.goal.block && to.block) {
        query.advance(to);
        if (planner->is_pending(&query)) planner->remove(&query);
        query.repair = 0;
        planner->enqueue(&query);
        state = STATE_REQUEST_PATH;
        return;
    }
    state = STATE_FAILED;
}

void kxCollisionRobot::request_path_to_cube(const kxFixedCube& cube) { request_path(cube.get_anchor_point(4, 2)); }

void kxCollisionRobot::request_wander(const kxFixedBox& area, kxRandom& random) {
    const kxCollisionSpot own = planner->get_body_spot(*body);
    // Up to WANDER_TRIES random points are tried at the body's height. A point with no block or on
    // the robot's own spot is skipped.
    for (int i = 0; i < WANDER_TRIES; ++i) {
        const int x = random.get_int_range(area.top_left.x.get_floor_int(), area.bottom_right.x.get_floor_int());
        const int y = random.get_int_range(area.top_left.y.get_floor_int(), area.bottom_right.y.get_floor_int());
        const kxFixedVector3 point(kxFixed::from_int(x), kxFixed::from_int(y), get_bottom_centre().z);
        const kxCollisionSpot to = planner->find_spot(placed_at(body->cube, point));
        if (!to.block || to.cube == own.cube) continue;
        // wander keeps the last MAX_WANDER chosen points, shifting the oldest out.
        if (wander_count == MAX_WANDER) {
            for (int k = 1; k < MAX_WANDER; ++k) wander[k - 1] = wander[k];
            --wander_count;
        }
        wander[wander_count++] = to.get_bottom_centre().get_xy();
        destination = to.get_bottom_centre();
        if (planner->is_pending(&query)) planner->remove(&query);
        query.set_ends(own, to);
        query.repair = 0;
        planner->enqueue(&query);
        state = STATE_REQUEST_PATH;
        return;
    }
    // If every try fails, the robot stays idle.
    state = STATE_IDLE;
}

void kxCollisionRobot::follow_query() {
    // A path filled into the query elsewhere is walked from its first waypoint.
    walking = 0;
    state = STATE_MOVE_PATH;
}

// ---- control ----------------------------------------------------------------------------------

void kxCollisionRobot::stop() {
    state = STATE_IDLE;
    query.clear_path();
    walking = 0;
}

void kxCollisionRobot::pause() {
    // A second pause is ignored so that the saved state is not overwritten with pause. While
    // paused, update falls through to step.
    if (state == STATE_PAUSE) return;
    saved_state = state;
    saved_value = waypoint_wait;
    state = STATE_PAUSE;
}

void kxCollisionRobot::unpause() {
    if (state != STATE_PAUSE) return;
    state = saved_state;
    waypoint_wait = saved_value;
}

void kxCollisionRobot::set_velocity(const kxFixedVector3& v) {
    velocity = v;
    state = STATE_IDLE;
    walking = 0;
}

void kxCollisionRobot::place_at(const kxFixedVector3& point) {
    // The body leaves its carrier and riders before it moves. The occupant is cleared before
    // snap_to_spot writes the new box.
    body->detach_from_carrier();
    body->release_riders();
    body->cube = placed_at(body->cube, point);
    if (occupant) occupant->clear();
    snap_to_spot();
    velocity = kxFixedVector3::zero;
    query.clear_path();
    walking = 0;
    state = STATE_IDLE;
}

void kxCollisionRobot::snap_to_spot() {
    const kxCollisionSpot s = planner->find_spot(body->cube);
    // The body takes the spot's cube, and a carrier only when the spot has a block.
    body->cube = s.cube;
    if (s.block) body->set_carrier(const_cast<kxCollisionBlock*>(s.block));
    target = destination = get_bottom_centre();
    set_occupant_to_body();
}

// ---- queries ----------------------------------------------------------------------------------

bool kxCollisionRobot::is_at_target() const { return get_bottom_centre() == target; }

int kxCollisionRobot::get_state_or_retry() {
    // An idle robot asks again for its target, and the state after that request is returned.
    if (state == STATE_IDLE) request_path(target);
    return state;
}

kxFixedVector3 kxCollisionRobot::get_destination() const {
    // While teleporting, the destination is the waypoint give_up stopped at.
    if (state == STATE_TELEPORT && query.get_next_waypoint()) return query.get_next_waypoint()->get_bottom_centre();
    return destination;
}

bool kxCollisionRobot::can_take_request() const {
    // New requests are accepted only with four waypoints or fewer left, nothing queued or
    // searching, and the robot not failed.
    return query.get_waypoint_count() <= 4 && !query.is_queued() && !query.is_searching() && state != STATE_FAILED;
}

// Without an occupant the answer is -1, the same as no conflict.
int kxCollisionRobot::get_next_conflict_time() const { return occupant ? planner->get_next_conflict_time(*occupant) : -1; }

void kxCollisionRobot::print_state() const {
    static const char* const names[] = {"idle", "pause", "request_path", "move_path", "air", "teleport", "failed"};
    // An out-of-range state prints as idle.
    printf("robot state: %s\n", state >= 0 && state <= STATE_FAILED ? names[state] : "idle");
}

void kxCollisionRobot::draw_debug(kxSimpleBatcher& batcher) const {
    // Lines run from the body to the step target at the body's height, then on to the next
    // waypoint.
    if (state == STATE_IDLE || !body) return;
    const kxFixedVector3 bottom = get_bottom_centre();
    const kxFixedVector3 step_point(step_target.x, step_target.y, bottom.z);
    batcher.add_line(bottom.get_view_xy().get_vector2(), step_point.get_view_xy().get_vector2(), kxColor::blue);
    if (const kxCollisionSpot* next = query.get_next_waypoint())
        batcher.add_line(step_point.get_view_xy().get_vector2(), next->get_bottom_centre().get_view_xy().get_vector2(),
                         kxColor::blue);
    query.draw_debug(batcher);
}
