/*
 * Reads the hero's tuning values and runs the hero's frame. update advances any action's frame
 * count, then calls input_rules for struck recovery, starting a requested action, jumping,
 * crouching and dropping through platforms. Next, physics_step handles horizontal speed, gravity,
 * a kxHitMover solve and reactions to floor, ceiling and wall hits. Finally the jump, ground and
 * request ages grow and the input is cleared. Ages count frames up to 100; setting one to 100
 * marks its event as used up.
 */
#include "minigames/physics/kxHeroController.h"

#include <cstdio>

#include "foundation/kxBinaryFile.h"
#include "foundation/kxDataReport.h"
#include "foundation/kxXmlNode.h"
#include "minigames/physics/kxHitBody.h"
#include "minigames/physics/kxHitEdge.h"
#include "minigames/physics/kxHitMover.h"
#include "minigames/physics/kxHitSpace.h"

namespace {

kxXmlNode child_or_report(const kxXmlNode& node, const char* name) {
    const kxXmlNode c = node.is_valid() ? node.get_child(name) : kxXmlNode();
    if (!c.is_valid()) kxDataReport::print("ERROR kxCharacterStats: missing element %s\n", name);
    return c;
}

kxFixed fixed_of(const kxXmlNode& n, const char* key) { return n.is_valid() ? n.get_fixed(key) : kxFixed(); }
bool bool_of(const kxXmlNode& n, const char* key) { return n.is_valid() && n.get_bool(key); }

void age(int& a) {
    if (a < 100) ++a;
}

}  // namespace

void kxCharacterStats::read_xml(const kxXmlNode& node) {
    const kxXmlNode s = child_or_report(node, "stats");
    crouch_height = fixed_of(s, "crouch_height");
    stand_height = fixed_of(s, "stand_height");
    jump_power = fixed_of(s, "jump_power");
    walk_speed = fixed_of(s, "walk_speed");
    acceleration = fixed_of(s, "acceleration");
    const kxXmlNode f = child_or_report(node, "forces");
    ground_friction = fixed_of(f, "ground_friction");
    air_friction = fixed_of(f, "air_friction");
    gravity = fixed_of(f, "gravity");
    land_threshold = fixed_of(f, "land_threshold");
    land_time = f.is_valid() ? f.get_int("land_time") : 0;
    struck_jump_power = fixed_of(f, "struck_jump_power");
    struck_move_speed = fixed_of(f, "struck_move_speed");
    const kxXmlNode a = child_or_report(node, "abilities");
    has_double_jump = bool_of(a, "has_double_jump");
    has_dash = bool_of(a, "has_dash");
    has_crouch = bool_of(a, "has_crouch");
    has_slide = bool_of(a, "has_slide");
    has_grab = bool_of(a, "has_grab");
    has_ceil = bool_of(a, "has_ceil");
}

void kxCharacterStats::serialize(kxBinaryFile& file) {
    kxFixed* fixed_fields[] = {&crouch_height, &stand_height, &jump_power, &walk_speed, &acceleration,
                               &ground_friction, &air_friction, &gravity, &land_threshold};
    for (kxFixed* f : fixed_fields) file.serialize_fixed(*f);
    file.serialize_fields(land_time, struck_jump_power, struck_move_speed);
    bool* flags[] = {&has_double_jump, &has_dash, &has_crouch, &has_slide, &has_grab, &has_ceil};
    for (bool* b : flags) file.serialize_bool(*b);
}

// ---- controller ---------------------------------------------------------------------------

void kxHeroController::bind(kxHitBody* moving, kxHitSpace* owner, const kxCharacterStats& character) {
    body = moving;
    space = owner;
    stats = character;
    input_blocked = 0;
}

bool kxHeroController::is_in_air() const { return !body || body->is_in_air(); }
bool kxHeroController::on_floor() const { return body && body->is_standing(); }

void kxHeroController::set_input(const kxPair& direction) {
    input = direction;
    // Input is always stored. Facing only turns on a horizontal press, never while struck or
    // blocked, and during an action only inside its lock while on the ground.
    if (direction.x != -1 && direction.x != 1) return;
    if (state == STATE_STRUCK || input_blocked) return;
    if (acting && (!within_lock() || is_in_air())) return;
    facing = direction.x;
}

void kxHeroController::strike(int direction) {
    state = STATE_STRUCK;
    counter = 0;
    velocity.y = stats.struck_jump_power;
    // Counter 0 makes the next input_rules detach the body once, so it flies with this velocity.
    velocity.x = stats.struck_move_speed * kxFixed::from_int(direction);
}

void kxHeroController::place(const kxFixedVector2& point, int new_facing) {
    if (!body) return;
    input_blocked = 0;
    facing = new_facing;
    body->detach();
    body->set_size_anchored(kxFixedVector2(body->box.get_width(), stats.stand_height), 7);
    body->detach_riders();
    body->set_anchored_position(point, 7);
    // Ages of 100 drop any buffered jump, ground grace or action request from before the move.
    jump_age = ground_age = request_age = 100;
    acting = 0;
    late_landing = 0;
    input = previous_input = kxPair();
    state = STATE_FREE;
    counter = 0;
    velocity.set_zero();
    physics_step();
}

kxHitEdge* kxHeroController::find_floor_below() const {
    if (!body || !space) return nullptr;
    kxHitTileGeometry& g = space->get_geometry();
    kxHitEdge* best = nullptr;
    kxFixed nearest = kxFixed::max;
    for (int i = 0; i < g.get_edge_count(); ++i) {
        kxHitEdge& e = g.get_edge(i);
        if (!e.is_floor()) continue;
        const kxFixedBox eb = e.get_box();
        // Only floors that overlap the body strictly on x count. Each one is given the largest dy
        // by clip_move_y, and the accepted edge with the smallest result is kept.
        if (!(eb.left().value < body->box.right().value && body->box.left().value < eb.right().value)) continue;
        kxFixed dy = kxFixed::max;
        if (e.clip_move_y(body->box, dy) && dy.value < nearest.value) {
            nearest = dy;
            best = &e;
        }
    }
    return best;
}

bool kxHeroController::try_stand() {
    const kxFixed height = body->box.get_height();
    if (height == stats.stand_height) return true;
    // Growing goes upward. With crouch 8 and stand 16 the probe moves by -8, negative being up,
    // and standing fails if the space above is blocked.
    kxHitMover probe(body, space, kxFixedVector2(kxFixed(), height - stats.stand_height));
    if (!probe.can_move(1)) return false;
    body->set_size_anchored(kxFixedVector2(body->box.get_width(), stats.stand_height), 7);
    return true;
}

void kxHeroController::crouch_size() {
    body->set_size_anchored(kxFixedVector2(body->box.get_width(), stats.crouch_height), 7);
}

bool kxHeroController::drop_through() {
    if (!on_floor()) return false;
    const kxHitEdge* edge = body->get_attached_edge();
    const kxHitBody* under = body->get_attached_body();
    // Only a passable edge, or a carrying body whose bottom side is open, can be dropped through.
    const bool one_way = (edge && edge->is_passable()) || (under && !under->is_side_solid(kxHitBody::SIDE_BOTTOM));
    if (!one_way) return false;
    const kxFixedVector2 down(kxFixed(), kxFixed::from_raw(11));
    kxHitMover probe(body, space, down);
    // The body must fit 11 raw units lower and also be able to stand before it leaves the floor.
    if (!probe.can_move(1) || !try_stand()) return false;
    body->detach();
    body->move_y(down.y);
    return true;
}

void kxHeroController::jump() {
    state = STATE_FREE;
    // Resetting both ages uses up the buffered press and the ground grace, so one press gives one
    // jump.
    ground_age = 100;
    jump_age = 100;
    body->detach();
    velocity.y = stats.jump_power;
}

void kxHeroController::jump_rule() {
    const bool lock_allows = !acting || (within_lock() && active.jump_in_lock);
    // For example, walking off a ledge 5 frames ago (ground_age 5) with a press 3 frames ago
    // (jump_age 3) still jumps. While landing, only a press made this frame jumps.
    if (jump_age <= JUMP_BUFFER && ground_age <= GROUND_GRACE && lock_allows) {
        if (state == STATE_CROUCHED) {
            if (try_stand()) jump();
        } else if (state == STATE_LANDING) {
            if (jump_age == 0 && try_stand()) jump();
        } else {
            jump();
        }
    }
    stand_rule();
}

void kxHeroController::try_crouch() {
    const bool lock_allows = !acting || (within_lock() && active.crouch_in_lock);
    if (!on_floor() || !lock_allows) {
        jump_rule();
        return;
    }
    crouch_size();
    state = STATE_CROUCHED;
    velocity.x.set_zero();
    if (jump_age <= JUMP_BUFFER && ground_age <= GROUND_GRACE) {
        if ((!acting || (within_lock() && active.jump_in_lock)) && try_stand()) jump();
        return;
    }
    stand_rule();
}

void kxHeroController::stand_rule() {
    // On the floor the state stays unless the hero is crouched with down released. Otherwise it
    // tries to stand and becomes free on success.
    if ((state == STATE_CROUCHED && input.y == 1) || state != STATE_CROUCHED) {
        if (on_floor()) return;
    }
    if (acting && !(within_lock() && active.jump_in_lock)) return;
    if (try_stand()) state = STATE_FREE;
}

void kxHeroController::input_rules() {
    if (state == STATE_STRUCK) {
        if (counter != 0) {
            ++counter;
            return;
        }
        // On the first struck frame, a crouched-height body that cannot stand becomes crouched and
        // stops. Otherwise it leaves its support.
        if (body->box.get_height() == stats.crouch_height && !try_stand()) {
            state = STATE_CROUCHED;
            velocity.set_zero();
        }
        if (state == STATE_STRUCK) body->detach();
        ++counter;
        acting = 0;
        if (state == STATE_STRUCK) return;
    }
    if (input_blocked) return;
    // An action starts if none runs and the request is at most ACTION_BUFFER frames old. It also
    // starts if one runs, the body landed after that action's lock, and the request came this
    // frame.
    if ((!acting && request_age <= ACTION_BUFFER) || (acting && late_landing && request_age == 0)) {
        bool may_start = true;
        // An action that is not allowed in a crouch needs the body to stand first; if it cannot,
        // the request keeps ageing.
        if (!pending.crouch_in_lock && (state == STATE_CROUCHED || state == STATE_LANDING)) may_start = try_stand();
        if (may_start) {
            late_landing = 0;
            if (on_floor()) velocity.x.set_zero();
            if (state == STATE_LANDING) state = STATE_CROUCHED;
            request_age = 100;
            counter = 0;
            acting = 1;
            active = pending;
        }
    }
    if (input.y != 1) {
        jump_rule();
        return;
    }
    const bool recovering = state == STATE_CROUCHED || state == STATE_LANDING;
    // Down without a fresh jump press, or during an action past its lock, only crouches or keeps
    // recovering.
    if (jump_age != 0) {
        if (recovering) jump_rule();
        else try_crouch();
        return;
    }
    if (acting && !within_lock()) {
        if (recovering) jump_rule();
        else try_crouch();
        return;
    }
    // Down plus a fresh press drops through a one-way floor. The ages are cleared so the same
    // press does not also jump.
    if (drop_through()) {
        jump_age = ground_age = 100;
        state = STATE_FREE;
        try_crouch();
        return;
    }
    if (recovering) jump_rule();
    else try_crouch();
}

void kxHeroController::physics_step() {
    if (state == STATE_LANDING) {
        ++counter;
        if (counter >= stats.land_time) {
            // After land_time frames the hero stays crouched if down is held with the crouch
            // ability, or if there is no room to stand.
            if ((input.y == 1 && stats.has_crouch) || !try_stand()) state = STATE_CROUCHED;
            else state = STATE_FREE;
        }
    }
    const bool in_air = body->is_in_air();
    // Steering runs only when free or on a cable, and during an action only in the air. For
    // example walk_speed 2, acceleration 0.5, vx 1.8 and right held gives 2.3, which is clamped to
    // 2.
    if ((state == STATE_FREE || state == STATE_CABLE) && (!acting || in_air)) {
        const int u = input_blocked ? 0 : input.x;
        const kxFixed f = in_air ? stats.air_friction : stats.ground_friction;
        const kxFixed max = stats.walk_speed;
        kxFixed& vx = velocity.x;
        if (vx.value > max.value) {
            if (u < 0) vx = vx * f - stats.acceleration;
            else if (u > 0) vx = max + (vx - max) * f;
            else vx = vx * f;
        } else if (vx.value < -max.value) {
            if (u > 0) vx = vx * f + stats.acceleration;
            else if (u < 0) vx = (vx + max) * f - max;
            else vx = vx * f;
        } else if (u == 0) {
            vx = vx * f;
            if (vx.get_abs().value < 100) vx.set_zero();
        } else {
            vx = vx + stats.acceleration * kxFixed::from_int(u);
            if (vx.value > max.value) vx = max;
            if (vx.value < -max.value) vx = -max;
        }
    }
    // Gravity is added only when the body was airborne at the start of the step; positive is down.
    if (in_air) velocity.y += stats.gravity;

    kxHitMover mover(body, space, velocity);
    mover.clamp_to_world();
    mover.solve();
    const int kind = body->get_attachment_kind();

    if (mover.has_hit(kxHitMover::HIT_CEILING) && velocity.y.value < 0) {
        hit_ceiling = 1;
        velocity.y.set_zero();
    }
    if (mover.has_hit(kxHitMover::HIT_FLOOR)) {
        landed = 1;
        if (acting) {
            velocity.x.set_zero();
            if (in_air && counter >= active.lock) late_landing = 1;
        }
        const bool struck = state == STATE_STRUCK;
        // A landing pause needs a fall from the air onto a floor. It also needs either a strike,
        // or a speed above land_threshold outside an action with a nonzero land_time.
        if (in_air && kind == kxHitBody::ATTACH_STAND &&
            (struck || (velocity.y.value > stats.land_threshold.value && stats.land_time > 0 && !acting))) {
            state = STATE_LANDING;
            counter = 0;
            velocity.x.set_zero();
            if (stats.has_crouch) crouch_size();
        } else if (struck && !in_air) {
            state = STATE_FREE;
            counter = 0;
        }
        velocity.y.set_zero();
    }
    if (mover.has_hit(kxHitMover::HIT_SIDE)) {
        velocity.x.set_zero();
        hit_wall = 1;
        // A wall contact is kept only while the input pushes into it.
        if ((kind == kxHitBody::ATTACH_LEFT && input.x != -1) || (kind == kxHitBody::ATTACH_RIGHT && input.x != 1)) body->detach();
    }
    if (body->is_on_cable() && state != STATE_CABLE) {
        state = STATE_CABLE;
        counter = 0;
    }
    if (body->get_attachment_kind() == kxHitBody::ATTACH_BELOW) body->detach();
    if (body->is_standing()) ground_age = 0;
    const int wall = body->get_attachment_kind();
    if (wall == kxHitBody::ATTACH_LEFT || wall == kxHitBody::ATTACH_RIGHT) {
        const bool pushing = (wall == kxHitBody::ATTACH_LEFT && input.x == -1) || (wall == kxHitBody::ATTACH_RIGHT && input.x == 1);
        // With the grab ability, pushing into a wall keeps the contact and renews the ground
        // grace, so jump_rule can jump from it.
        if (!pushing || !stats.has_grab) body->detach();
        else ground_age = 0;
    }
}

void kxHeroController::update() {
    if (!body || !space || state == STATE_FROZEN) return;
    landed = hit_wall = hit_ceiling = 0;
    if (acting) {
        ++counter;
        if (counter >= active.duration) {
            acting = 0;
            counter = 0;
        }
    }
    input_rules();
    physics_step();
    previous_input = input;
    age(ground_age);
    age(jump_age);
    age(request_age);
    // Input is used up each frame, so set_input must be called again every frame.
    input = kxPair();
}
