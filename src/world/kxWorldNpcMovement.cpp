// The movement states of characters: turning one octant at a time, wandering, following paths
// with their waitings, fading out and in when stuck, custom animations and the short
// interruptions (facing a hero, looking at a partner, a glance).
#include <cmath>
#include <cstdio>

#include "collision/kxCollisionObject.h"
#include "collision/kxCollisionWorld.h"
#include "foundation/kxDataReport.h"
#include "game/kxScriptRequest.h"
#include "world/kxCharactersData.h"
#include "world/kxWorldNpc.h"
#include "world/kxWorldPath.h"
#include "world/kxWorldRoom.h"

namespace {

// Only x and y count, so a height difference never changes the octant.
int octant_toward(const kxFixedVector3& from, const kxFixedVector3& to) {
    return kxFixedVector2(to.x - from.x, to.y - from.y).get_direction8();
}

// The distance is computed in floats and converted back to fixed point.
kxFixed distance3(const kxFixedVector3& a, const kxFixedVector3& b) {
    const float dx = (a.x - b.x).get_float(), dy = (a.y - b.y).get_float(), dz = (a.z - b.z).get_float();
    return kxFixed::from_float(std::sqrt(dx * dx + dy * dy + dz * dz));
}

}  // namespace

// turn_timer counts the calls since the last step, and a step is taken only once it has reached 7,
// so a turning character moves one octant every 7 calls. While aligned the timer stays at 7, so
// the first call after a new target turns at once. For example, from 0 toward 6, up is 6 and the
// step goes to 7; from 0 toward 4, up is 4 and the step goes to 1.
void kxWorldNpc::turn_step() {
    if (drawn_direction == target_direction) {
        if (turn_timer < 7) ++turn_timer;
        return;
    }
    if (turn_timer <= 6) {
        ++turn_timer;
        return;
    }
    turn_timer = 1;
    const int up = (target_direction - drawn_direction + 8) % 8;
    // the shorter way; opposite turns the increasing way
    drawn_direction = (drawn_direction + (up <= 4 ? 1 : 7)) % 8;
}

// With no horizontal velocity the character turns toward its existing target and plays idle.
// Otherwise the target becomes the octant of the velocity.
void kxWorldNpc::animate_walk() {
    const kxFixedVector3& v = robot.get_velocity();
    if (v.x == kxFixed::zero && v.y == kxFixed::zero) {
        turn_step();
        animations.update(kxLayeredAnimationSet::KIND_IDLE, body_render, drawn_direction);
        return;
    }
    target_direction = kxFixedVector2(v.x, v.y).get_direction8();
    turn_step();
    // The walk frame is read before the update, so the shadow choice and the footstep follow the
    // frame that was current on entry.
    const kxPair frame = animations.get_walk_frame();
    animations.update(kxLayeredAnimationSet::KIND_WALK, body_render, drawn_direction);
    // Odd walk frames use the second shadow record.
    if (frame.x & 1) first_shadow = 0;
    // A footstep sounds only on walk frames 0 and 2 while frame.y is 1, and only when the record
    // names a step sound.
    if ((frame.x == 0 || frame.x == 2) && frame.y == 1 && data && body && owner && data->walk_step.has_name())
        owner->get_sounds().add(&data->walk_step, body->cube.get_anchor_point(4, 2));
}

// A radius of zero or less never notices anyone. Only heroes that are characters with a body
// count, and a box test runs before the exact top-to-top distance. The first hero in range wins.
bool kxWorldNpc::notice_hero(int& direction) {
    if (radius <= kxFixed::zero || !owner || !body) return false;
    const kxFixedVector3 centre = body->cube.get_anchor_point(4, 1);
    const kxFixedVector3 r(radius, radius, radius);
    const kxFixedCube area(centre - r, centre + r);
    const kxFixedVector3 me = body->cube.get_anchor_point(4, 0);
    kxWorldObjectContainer& objects = owner->get_objects();
    for (int i = 0; i < objects.get_hero_count(); ++i) {
        const kxWorldNpc* hero = dynamic_cast<const kxWorldNpc*>(objects.get_hero(i));
        if (!hero || hero == this || !hero->body || !hero->body->cube.collides(area)) continue;
        const kxFixedVector3 there = hero->body->cube.get_anchor_point(4, 0);
        if (distance3(me, there) > radius) continue;
        direction = octant_toward(me, there);
        // A hero exactly opposite the drawn direction would make turn_step turn the increasing
        // way. Instead the neighbour octant closer to the true angle is taken: facing 0 with the
        // hero at an angle of 3.0, the gap to octant 3 (about 2.36) is smaller than to octant 5
        // (about 3.93), so the direction becomes 3. Equal gaps keep 4.
        if (((direction - drawn_direction + 8) % 8) == 4) {
            // not straight behind: the neighbour octant nearer the hero's angle
            const float angle = std::atan2((there.y - me.y).get_float(), (there.x - me.x).get_float());
            const float lower = static_cast<float>((direction + 7) % 8) * static_cast<float>(M_PI) / 4.0f;
            const float upper = static_cast<float>((direction + 1) % 8) * static_cast<float>(M_PI) / 4.0f;
            auto gap = [angle](float a) {
                float d = std::fabs(std::remainder(angle - a, 2.0f * static_cast<float>(M_PI)));
                return d;
            };
            const float dl = gap(lower), du = gap(upper);
            if (dl < du) direction = (direction + 7) % 8;
            else if (du < dl) direction = (direction + 1) % 8;
        }
        return true;
    }
    return false;
}

// A whole of zero or less gives full opacity. For example, part 30 of 60 gives 30 * 255 / 60 =
// 127.
void kxWorldNpc::set_alpha(int part, int whole) {
    if (whole <= 0) part = whole = 1;
    if (part < 0) part = 0;
    if (part > whole) part = whole;
    body_render.set_alpha(static_cast<uint8_t>(static_cast<int64_t>(part) * 255 / whole));
}

// timer 0 starts the fade-out from its beginning; the fade-in ends in restore_state with these
// saved values.
void kxWorldNpc::get_stuck(int resume_state, int resume_timer) {
    saved_state = resume_state;
    saved_timer = resume_timer;
    timer = 0;
    state = STATE_STUCK_OUT;
}

// The glance turns at once without turn_step. Its length, 30 to 50 frames, is drawn on the first
// update.
void kxWorldNpc::glance_at(const kxFixedCube& cube) {
    // a walker held for the hero's talk goes back to its round, not to the hold
    if (state != STATE_GLANCE && state != STATE_FACE_HERO) {
        saved_state = state;
        saved_timer = timer;
    }
    state = STATE_GLANCE;
    timer = 0;
    drawn_direction = octant_toward(get_anchor_point(4, 1), cube.get_anchor_point(4, 1));
    animations.update(kxLayeredAnimationSet::KIND_IDLE, body_render, drawn_direction);
}

// Calling this every frame keeps resetting a running hold to 1, so update_face_hero's count to 60
// starts over. The character therefore walks on about 59 frames after the last call. Only states 1
// to 4 (wandering, its pause, path and node waits) are held.
void kxWorldNpc::hold_for_talk(const kxFixedCube& cube) {
    const int d = octant_toward(get_anchor_point(4, 1), cube.get_anchor_point(4, 1));
    if (state == STATE_FACE_HERO) {
        target_direction = d;
        if (timer > 0) timer = 1;  // a hold not yet begun still pauses the robot
        return;
    }
    if (state < STATE_WANDER || state > STATE_NODE_WAITS) return;
    saved_state = state;
    saved_timer = timer;
    state = STATE_FACE_HERO;
    target_direction = d;
    timer = 0;
}

// The state is saved only when entering, so chaining custom animations still returns to what came
// before them. For example, a duration of 20 played 3 times gives 60 frames. A direction outside
// 0..7 keeps the current target.
void kxWorldNpc::play_custom_animation(int id, int times, bool looping, int direction) {
    if (state != STATE_CUSTOM) {
        saved_state = state;
        saved_timer = timer;
    }
    loop = looping ? 1 : 0;
    if (direction >= 0 && direction < 8) target_direction = direction;
    kxCharactersData* characters = get_characters();
    if (characters) animations.set_custom_animation(id, characters->get_sprites());
    state_value = animations.get_custom_duration() * (times > 0 ? times : 1);
    state = STATE_CUSTOM;
    timer = 0;
}

// first_shadow is set back to the first record each frame before update_state may switch it. Only
// states up to STATE_ABSENT are run.
void kxWorldNpc::update() {
    first_shadow = 1;
    if (state <= STATE_ABSENT) update_state();
    if (body && body->has_no_carrier()) first_shadow = 0;
    emotion.update();
    quest_marker.update();
}

void kxWorldNpc::update_state() {
    // Every state except absent needs a body; without one the frame is skipped.
    if (state != STATE_ABSENT && !body) return;
    switch (state) {
    case STATE_IDLE: update_idle(); break;
    case STATE_WANDER: update_wander(); break;
    case STATE_WANDER_PAUSE: update_wander_pause(); break;
    case STATE_PATH: update_path(); break;
    case STATE_NODE_WAITS: update_node_waits(); break;
    case STATE_GO_TO_POINT: update_go_to_point(); break;
    // The fade-in runs over state_value frames. With 30, timer 1 gives alpha 255 / 30 = 8 and
    // timer 30 gives 255, and then the character turns idle.
    case STATE_SPAWN:
        if (timer == 0) animations.start(kxLayeredAnimationSet::KIND_IDLE, body_render, drawn_direction);
        ++timer;
        set_alpha(timer, state_value);
        robot.update();
        animations.update(kxLayeredAnimationSet::KIND_IDLE, body_render, drawn_direction);
        if (timer >= state_value) {
            state = STATE_IDLE;
            timer = 0;
            set_alpha(1, 1);
        }
        break;
    // The robot is stopped once. Afterwards the rock only turns toward a noticed hero, or back to
    // its stored direction, and never moves.
    case STATE_ROCK: {
        if (timer == 0) {
            robot.stop();
            timer = 1;
        }
        int d;
        target_direction = notice_hero(d) ? d : stored_direction;
        turn_step();
        animations.update(kxLayeredAnimationSet::KIND_IDLE, body_render, drawn_direction);
        break;
    }
    case STATE_STUCK_OUT: update_fade(true); break;
    case STATE_STUCK_IN: update_fade(false); break;
    case STATE_FOLLOW: update_follow(); break;
    // A looping animation keeps timer at 1, so it never ends by itself; only a new state ends it.
    case STATE_CUSTOM:
        if (timer == 0) {
            robot.stop();
            animations.start(kxLayeredAnimationSet::KIND_CUSTOM, body_render, drawn_direction);
            animations.set_custom_loop(true);
            timer = 1;
        }
        if (!loop) ++timer;
        turn_step();
        robot.update();
        animations.update(kxLayeredAnimationSet::KIND_CUSTOM, body_render, drawn_direction);
        // timer started at 1 on the first frame: the animation has run timer - 1 frames
        if (!loop && timer - 1 >= state_value) {
            state = STATE_IDLE;
            timer = 0;
        }
        break;
    case STATE_FACE_HERO: update_face_hero(); break;
    // The turn ends in the idle state as soon as the drawn direction reaches the target.
    case STATE_TURN:
        if (timer == 0) {
            robot.stop();
            timer = 1;
        }
        robot.update();
        turn_step();
        animations.update(kxLayeredAnimationSet::KIND_IDLE, body_render, drawn_direction);
        if (drawn_direction == target_direction) {
            state = STATE_IDLE;
            timer = 0;
        }
        break;
    // The character keeps facing a partner that is a character with a body. Nothing in this case
    // leaves the state.
    case STATE_INTERACTION: {
        if (timer == 0) {
            robot.stop();
            timer = 1;
        }
        robot.update();
        const kxWorldNpc* other = dynamic_cast<const kxWorldNpc*>(partner);
        if (other && other->body) target_direction = octant_toward(body->cube.get_anchor_point(4, 1), other->body->cube.get_anchor_point(4, 1));
        turn_step();
        animations.update(kxLayeredAnimationSet::KIND_IDLE, body_render, drawn_direction);
        break;
    }
    case STATE_VANISH: update_vanish(); break;
    case STATE_GLANCE:
        if (timer == 0) {
            robot.pause();
            // The glance lasts 40 plus or minus 10 frames, or exactly 40 without an owner. The
            // robot stays paused for that time and then picks up where it was.
            state_value = 40 + (owner ? owner->get_random().get_int_range(-10, 10) : 0);
            timer = 1;
        }
        robot.update();
        animations.update(kxLayeredAnimationSet::KIND_IDLE, body_render, drawn_direction);
        if (++timer >= state_value) {
            robot.unpause();
            restore_state();
        }
        break;
    case STATE_ABSENT:
        // Absent characters only keep timer at 1.
        timer = 1;
        break;
    default: break;
    }
}

// Once at its target, the character faces a noticed hero or its stored direction. Until then it
// keeps walking there with the walk animation.
void kxWorldNpc::update_idle() {
    if (timer == 0) {
        robot.stop();
        timer = 1;
    }
    if (robot.is_at_target()) {
        int d;
        target_direction = notice_hero(d) ? d : stored_direction;
        turn_step();
        robot.update();
        animations.update(kxLayeredAnimationSet::KIND_IDLE, body_render, drawn_direction);
    } else {
        robot.update();
        animate_walk();
    }
    // A failed robot fades out and in, and then resumes idling with timer 0.
    if (robot.is_failed()) get_stuck(STATE_IDLE);
}

// A new wander goal is requested whenever timer is 0. A failed request sets it back to 0 so the
// next frame tries again, and after 240 replans the goal is also dropped for a new one.
void kxWorldNpc::update_wander() {
    if (timer == 0) {
        if (owner) robot.request_wander(wander_box, owner->get_random());
        timer = 1;
    }
    robot.update();
    animate_walk();
    if (robot.is_idle()) {
        state = STATE_WANDER_PAUSE;
        timer = 0;
    } else if (robot.is_failed()) {
        timer = 0;
    } else if (robot.get_replanned()) {
        if (++timer > 239) timer = 0;
    }
}

// With a wait of 300 the spread is 30, giving 270 to 330 frames. A wait of 5 has a spread of 0 and
// lasts exactly 5 frames. A wait of 0 gives 108 to 132 frames.
void kxWorldNpc::update_wander_pause() {
    if (timer == 0) {
        robot.stop();
        const int wait = placement.wait_time;
        kxRandom* random = owner ? &owner->get_random() : nullptr;
        if (wait != 0) {
            const int spread = wait / 10;
            state_value = wait + (spread != 0 && random ? random->get_int_range(-spread, spread) : 0);
        } else {
            state_value = 120 + (random ? random->get_int_range(-12, 12) : 0);
        }
    }
    robot.update();
    animate_walk();
    if (++timer >= state_value) {
        state = STATE_WANDER;
        timer = 0;
    }
}

// Only patrolling characters stop for a hero. The timer is saved so the interrupted state resumes
// where it was.
bool kxWorldNpc::face_noticed_hero(int resume_state) {
    int d;
    if (placement.patrol <= 0 || !notice_hero(d)) return false;
    saved_state = resume_state;
    saved_timer = timer;
    state = STATE_FACE_HERO;
    target_direction = d;
    timer = 0;
    return true;
}

// A character that is not vanishing snaps to a free spot and stands idle.
void kxWorldNpc::end_path_walk() {
    if (vanish) {
        state = STATE_VANISH;
    } else {
        robot.snap_to_spot();
        state = STATE_IDLE;
    }
    timer = 0;
}

// On its first frame the walk finds the placement's path if none is set yet, resets an index
// beyond the nodes to 0, and requests the node at path_index.
void kxWorldNpc::update_path() {
    if (timer == 0) {
        if (!path && owner) path = owner->get_path(placement.path_id);
        const int count = path ? path->get_node_count() : 0;
        if (count == 0) {
            // a path without nodes has nowhere to go
            kxDataReport::print("Error kxWorldNpc: object %d has a path without nodes, standing still\n", placement.id);
            state = STATE_IDLE;
            return;
        }
        if (path_index < 0 || path_index >= count) path_index = 0;
        node = path->next_node(path_index);
        robot.request_path(node->position);
        timer = 1;
        robot.update();
        animate_walk();
        return;
    }
    robot.update();
    animate_walk();
    if (face_noticed_hero(STATE_PATH)) return;
    // A node without waits is chained as soon as the robot can take a request, so the walk goes on
    // without stopping. A non-looping walk ends when path_index is back at 0 and the robot has
    // gone idle.
    if (robot.can_take_request() && node && !node->has_waits()) {
        if (!loop && path_index == 0) {
            if (robot.is_idle()) end_path_walk();
            return;
        }
        node = path->next_node(path_index);
        robot.request_path_checked(node->position);
    } else if (robot.is_idle()) {
        patient = 0;
        if (!loop && path_index == 0)
            end_path_walk();
        else if (node && node->has_waits()) {
            state = STATE_NODE_WAITS;
            waiting = 0;
            timer = 0;
        } else {
            timer = 0;
        }
    } else if (robot.get_replanned()) {
        if (!node || !node->has_waits()) timer = 0;
    } else if (robot.is_teleporting()) {
        get_stuck(STATE_PATH);
    } else if (robot.is_failed()) {
        patient = 0;
        if (node && node->has_waits()) {
            waiting = 0;
            get_stuck(STATE_NODE_WAITS);
        } else {
            get_stuck(STATE_PATH);
        }
    }
}

// state_value -1 marks that the stand point has been computed. It goes back to 0 when the waits
// end, so the next node's waits compute their own point.
void kxWorldNpc::update_node_waits() {
    if (!node || waiting >= node->wait_count) {
        state = STATE_PATH;
        timer = 0;
        return;
    }
    if (timer == 0 && state_value >= 0) {
        // The stand point is the node taken as the bottom anchor of a body-sized cube; the
        // planner's spot replaces it when it reports a block.
        kxFixedCube c = body->cube;
        c.set_anchored_position(node->position, 4, 2);
        stand_point = c.get_anchor_point(4, 2);
        if (owner) {
            const kxCollisionSpot spot = owner->get_planner().find_spot(c);
            if (spot.block) stand_point = spot.cube.get_anchor_point(4, 2);
        }
        robot.stop();
        state_value = -1;  // the stand point is known until the waitings end
    }
    const kxWorldPathWait& w = node->waits[waiting];
    // A wait direction outside 0..7 keeps the current direction.
    target_direction = w.direction >= 0 && w.direction < 8 ? w.direction : drawn_direction;
    // More than one unit from the stand point, the character walks there first, and its frames do
    // not count toward the wait. It keeps its drawn direction while still away.
    if (distance3(body->cube.get_anchor_point(4, 2), stand_point) > kxFixed::one) {
        if (robot.is_idle()) robot.request_path_flagged(stand_point, patient != 0);
        robot.update();
        if (distance3(body->cube.get_anchor_point(4, 2), stand_point) > kxFixed::one) target_direction = drawn_direction;
        animate_walk();
        // A stuck walk resumes these waits with the current timer.
        if (robot.is_failed()) get_stuck(STATE_NODE_WAITS, timer);
        return;
    }
    ++timer;
    robot.update();
    animate_walk();
    if (face_noticed_hero(STATE_NODE_WAITS)) return;
    if (timer >= w.frames) {
        timer = 0;
        if (++waiting >= node->wait_count) {
            state = STATE_PATH;
            state_value = 0;
        }
    }
}

// The wait flag of the last mover decides how the request treats blocking. When it arrives, the
// character vanishes or snaps to a spot and stands idle.
void kxWorldNpc::update_go_to_point() {
    if (timer == 0) {
        robot.request_path_flagged(target_point, patient != 0);
        timer = 1;
    }
    robot.update();
    animate_walk();
    if (robot.is_idle()) {
        patient = 0;
        if (vanish) {
            state = STATE_VANISH;
        } else {
            robot.snap_to_spot();
            state = STATE_IDLE;
        }
        timer = 0;
    } else if (robot.is_teleporting() || robot.is_failed()) {
        patient = 0;
        get_stuck(STATE_GO_TO_POINT);
    }
}

// The path to the partner's bottom point is requested again every 10 frames: timer 0 requests, and
// the count wraps after reaching 10.
void kxWorldNpc::update_follow() {
    const kxWorldNpc* other = dynamic_cast<const kxWorldNpc*>(partner);
    if (timer == 0 && other && other->body) robot.request_path(other->body->cube.get_anchor_point(4, 2));
    robot.update();
    animate_walk();
    ++timer;
    // Inside the partner's talk cube the robot stops. A non-looping follow ends there, while a
    // looping one waits and chases again once the partner moves away.
    if (other && other->body && body->cube.collides(other->get_talk_cube())) {
        robot.stop();
        if (!loop) {
            robot.snap_to_spot();
            state = STATE_IDLE;
            timer = 0;
        }
    } else if (timer > 9) {
        timer = 0;
    }
}

// The robot is paused, not stopped, so its route survives the stop.
void kxWorldNpc::update_face_hero() {
    if (timer == 0) {
        robot.pause();
        timer = 1;
    }
    robot.update();
    // A patroller watches a hero within its radius. A walker held for a talk is held by the
    // hero's prompt alone (hold_for_talk): a hero who only stays near it, as after a talk, lets
    // it walk on, as before the talk.
    int d;
    // While a patroller notices a hero the count stays at 1. Once the character faces its target
    // the count rises, and at 60 the robot unpauses and the saved state returns.
    if (placement.patrol > 0 && notice_hero(d)) {
        target_direction = d;
        timer = 1;
    } else if (drawn_direction == target_direction) {
        ++timer;
    }
    turn_step();
    animate_walk();
    if (timer >= 60) {
        robot.unpause();
        restore_state();
    }
}

// The fade-out runs alpha from 59/60 down to 0 over 60 frames. The fade-in first moves the
// character to the robot's destination and raises alpha over another 60 frames before restoring
// the saved state.
void kxWorldNpc::update_fade(bool out) {
    if (!out && timer == 0) robot.place_at(robot.get_destination());
    ++timer;
    robot.update();
    animations.update(kxLayeredAnimationSet::KIND_IDLE, body_render, drawn_direction);
    set_alpha(out ? stuck_fade - timer : timer, stuck_fade);
    if (timer < stuck_fade) return;
    if (out) {
        set_alpha(0, 1);
        state = STATE_STUCK_IN;
        timer = 0;
    } else {
        set_alpha(1, 1);
        restore_state();
    }
}

// On the first frame the body gets its record mass back if immovable, all its flags are cleared
// and the robot is released. The fade then runs 60 frames, after which the body returns to the
// pool.
void kxWorldNpc::update_vanish() {
    if (timer == 0 && body) {
        if (data && body->is_immovable()) body->set_mass(data->body.mass);
        body->set_all_flags(0);
        robot.release();
    }
    ++timer;
    set_alpha(stuck_fade - timer, stuck_fade);
    if (timer > 59) {
        release();
        state = STATE_ABSENT;
        timer = 0;
    }
}

// ---- script movers ----

namespace {

// A direction from a script outside 0..7 indexes 8-entry tables: it becomes 0 with one line.
int mover_direction(int d) {
    if (d >= 0 && d < 8) return d;
    kxDataReport::print("Error kxWorldNpc: mover direction %d is not 0 to 7, using 0\n", d);
    return 0;
}

}  // namespace

// A speed of 0 or less keeps the robot's speed. Every mover sets patient and checks the direction,
// even movers that ignore it. All cases end with timer 0, so the new state does its setup on its
// next update.
void kxWorldNpc::apply_mover(const kxScriptMover& mover) {
    if (mover.speed > 0) robot.set_speed(kxFixed::from_int(mover.speed));
    patient = mover.wait ? 1 : 0;
    kxWorldObjectContainer* objects = owner ? &owner->get_objects() : nullptr;
    const int direction = mover_direction(mover.direction);
    switch (mover.type) {
    case kxScriptMover::BEACON:
        // The beacon is looked up and dereferenced without a check.
        if (owner) target_point = owner->get_content().get_beacon(mover.target_id)->position;
        vanish = mover.vanish ? 1 : 0;
        state = STATE_GO_TO_POINT;
        break;
    case kxScriptMover::PATH:
        // the node index stays; update_path starts again at 0 when it lies beyond the new path
        path = owner ? owner->get_path(mover.target_id) : nullptr;
        vanish = mover.vanish ? 1 : 0;
        loop = mover.loop ? 1 : 0;
        state = STATE_PATH;
        break;
    case kxScriptMover::NONE:
    case kxScriptMover::ROCK: {
        stored_direction = target_direction = direction;
        const kxCollisionWorld* w = get_collision_world();
        // Unlike to_distance, the mover's value always counts in tiles: 3 with tiles of 16 gives a
        // noticing radius of 48.
        radius = kxFixed::from_int(mover.value) * (w ? w->get_tile_size() : kxFixed::one);
        // The robot is placed at the body's current bottom point.
        if (body) robot.place_at(body->cube.get_anchor_point(4, 2));
        state = mover.type == kxScriptMover::ROCK ? STATE_ROCK : STATE_IDLE;
        break;
    }
    case kxScriptMover::WANDER: {
        const kxFixed half = to_distance(mover.value);
        // The wander box is centred on where the character stands now, or on its placement point
        // without a body.
        const kxFixedVector3 c = body ? body->cube.get_anchor_point(4, 1) : placement.position;
        const kxFixedVector2 centre(c.x, c.y);
        wander_box = kxFixedBox(centre - kxFixedVector2(half, half), centre + kxFixedVector2(half, half));
        if (owner) wander_box = kxFixedBox::get_intersection(wander_box, owner->get_collision_bounds());
        state = STATE_WANDER;
        break;
    }
    case kxScriptMover::ANIMATION:
        play_custom_animation(mover.target_id, mover.value, mover.loop, direction);
        break;
    case kxScriptMover::FOLLOW: {
        loop = mover.loop ? 1 : 0;
        kxWorldObject* found = objects ? objects->get_object(mover.target_id) : nullptr;
        // Only a character can be followed. Any other object, or none, falls back to the first
        // hero.
        partner = dynamic_cast<kxWorldNpc*>(found);
        if (!partner && objects && objects->get_hero_count() > 0) partner = objects->get_hero(0);
        state = STATE_FOLLOW;
        break;
    }
    case kxScriptMover::SPAWN:
        if (owner) target_point = owner->get_content().get_beacon(mover.target_id)->position;
        robot.place_at(target_point);
        stored_direction = target_direction = drawn_direction = direction;
        state_value = mover.value;
        // A nonzero value fades the character in over that many frames; zero shows it at once and
        // idle.
        if (mover.value != 0) {
            set_alpha(0, 1);
            state = STATE_SPAWN;
        } else {
            animations.start(kxLayeredAnimationSet::KIND_IDLE, body_render, drawn_direction);
            state = STATE_IDLE;
        }
        break;
    case kxScriptMover::TURN:
        target_direction = direction;
        state = STATE_TURN;
        break;
    case kxScriptMover::LOOK: {
        state = STATE_TURN;
        kxWorldObject* found = objects ? objects->get_object(mover.target_id) : nullptr;
        // An unknown target falls back to the first hero.
        if (!found && objects && objects->get_hero_count() > 0) found = objects->get_hero(0);
        // without a target the character turns toward the zero point
        const kxFixedVector3 there = found ? found->get_anchor_point(4, 1) : kxFixedVector3();
        target_direction = octant_toward(get_anchor_point(4, 1), there);
        break;
    }
    default: break;
    }
    timer = 0;
}
