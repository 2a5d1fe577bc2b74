/*
 * Runs the ground enemies: one state machine for idle, wake, walk, struck, die, spawn and the two
 * wait states, used as it stands by the walker and extended by the knight with following and a
 * melee attack. Each kind's spawn finds its record in the room's data, takes a body through
 * spawn_ground, binds the animations and a walk controller in bind_data, then resets to its
 * placement. Every frame, update dispatches on state; a handler does its setup when state_frame is
 * 0 and moves on through set_state. A walk turns back when the controller reports standing, taken
 * as the floor's end.
 */
#include "minigames/sidescroll/kxSidescrollGroundEnemy.h"

#include "minigames/physics/kxHitBody.h"
#include "minigames/sidescroll/kxMeleeAttackData.h"
#include "minigames/sidescroll/kxSidescrollHero.h"
#include "minigames/sidescroll/kxSidescrollObjectData.h"
#include "minigames/sidescroll/kxSidescrollRoom.h"

// The controller has no space, body or speeds until bind_data replaces it.
kxSidescrollGroundEnemy::kxSidescrollGroundEnemy() : controller(nullptr, nullptr, kxFixed(), kxFixed()) {}

// Needs room and body already set: spawn_ground calls spawn_body before this. The controller is
// rebuilt on the room's space around the current body.
void kxSidescrollGroundEnemy::bind_data(const kxSidescrollWalkerData* record) {
    walker_data = record;
    kxSpriteDataContainer& sprites = room->get_sprites();
    if (record->has_idle) animations[ANIM_IDLE].set_data(record->idle_animation, sprites);
    if (record->has_wake) animations[ANIM_WAKE].set_data(record->wake_animation, sprites);
    animations[ANIM_WALK].set_data(record->walk_animation, sprites);
    animations[ANIM_STRUCK].set_data(record->struck_animation, sprites);
    animations[ANIM_DEATH].set_data(record->death_animation, sprites);
    animations[ANIM_SPAWN].set_data(record->spawn_animation, sprites);
    controller = kxWalkController(&room->get_space(), body, record->walk_speed, record->gravity);
}

void kxSidescrollGroundEnemy::reset() {
    // Without a body or a record there is nothing to place, so the enemy stays as it was.
    if (!body || !walker_data) return;
    direction = placement.get_direction();
    controller.place(placement.bounds.get_anchor_point(7), direction);
    hp = walker_data->hp;
    sprite.flip = placement.flip;
    update_hit_box();
    // A record without an idle animation starts walking at once, so ANIM_IDLE is never used
    // unbound.
    if (walker_data->has_idle) {
        set_state(STATE_IDLE);
        animations[ANIM_IDLE].reset_sprite(sprite);
    } else {
        set_state(STATE_WALK);
        animations[ANIM_WALK].reset_sprite(sprite);
    }
}

void kxSidescrollGroundEnemy::take_damage(kxFixed& amount, int from) {
    (void)from;
    hp -= amount;
    // Hit points are compared by raw value. A sleeping enemy with a wake animation is woken by the
    // first hit instead of being struck; any blow that takes hp to 0 or below kills, whatever the
    // state.
    if (hp.value > 0) set_state(state == STATE_IDLE && walker_data && walker_data->has_wake ? STATE_WAKE : STATE_STRUCK);
    else set_state(STATE_DIE);
}

// A spawning enemy cannot be hurt until its spawn animation ends.
bool kxSidescrollGroundEnemy::can_be_hit() const { return hp.value > 0 && state != STATE_SPAWN; }

void kxSidescrollGroundEnemy::spawn_at(const kxFixedBox& box) {
    set_state(STATE_SPAWN);
    animations[ANIM_SPAWN].reset_sprite(sprite);
    controller.place_on_floors(box, kxFixed::from_raw(430));
    update_hit_box();
}

int kxSidescrollGroundEnemy::direction_to(const kxSidescrollObject& hero) const {
    // The sign of the x gap between the hero's anchor point 4 and this hit centre; with a gap of 0
    // the current direction is kept.
    const int side = (hero.get_bounds().get_anchor_point(4).x - get_hit_centre().x).get_sign();
    return side != 0 ? side : direction;
}

// The walk case calls the virtual update_walk, so a knight gets its own walk through here. Follow,
// attack, throw, pause and any other state return false for the kind to handle.
bool kxSidescrollGroundEnemy::update_shared() {
    switch (state) {
    case STATE_IDLE: update_idle(); return true;
    case STATE_WALK: update_walk(); return true;
    case STATE_SPAWN: update_spawn(); return true;
    case STATE_WAKE: update_wake(); return true;
    case STATE_STRUCK: update_struck(); return true;
    case STATE_DIE: update_die(); return true;
    case STATE_WAIT_RESPAWN: wait_respawn(); return true;
    case STATE_WAIT_AWAY: wait_away(); return true;
    default: return false;
    }
}

void kxSidescrollGroundEnemy::update_idle() {
    // The first frame only stops the controller; later frames skip this.
    if (state_frame == 0) {
        controller.stand();
        state_frame = 1;
    }
    kxSidescrollHero* hero = find_hero(false, true, false, walker_data->wake_range);
    animations[ANIM_IDLE].update_sprite(sprite);
    controller.update();
    update_hit_box();
    face_controller();
    touch_heroes();
    // The idle animation, step and touch run every frame even when no hero is in wake_range.
    if (!hero) return;
    // only the sprite turns: the walk keeps its starting direction
    sprite.set_direction(direction_to(*hero));
    set_state(walker_data->has_wake ? STATE_WAKE : STATE_WALK);
}

void kxSidescrollGroundEnemy::update_wake() {
    if (state_frame == 0) {
        animations[ANIM_WAKE].reset_sprite(sprite);
        room->play_sound(walker_data->wake_sound);
        state_frame = 1;
    }
    animations[ANIM_WAKE].update_sprite(sprite);
    controller.update();
    update_hit_box();
    face_controller();
    touch_heroes();
    if (animations[ANIM_WAKE].is_done()) set_state(STATE_WALK);
}

void kxSidescrollGroundEnemy::step_walk() {
    if (state_frame == 0) {
        // The walk is issued once per state start; resetting state_frame to 0 is how the other
        // handlers make it turn.
        if (direction == -1) controller.walk_left();
        else controller.walk_right();
        state_frame = 1;
    }
    animations[ANIM_WALK].update_sprite(sprite);
    controller.update();
    update_hit_box();
    face_controller();
    touch_heroes();
}

bool kxSidescrollGroundEnemy::spawn_ground(const kxSidescrollWalkerData* record) {
    if (!spawn_body(record)) return false;
    bind_data(record);
    return true;
}

void kxSidescrollGroundEnemy::update_walk() {
    step_walk();
    // the end of the floor: back the other way from the next frame
    if (controller.is_standing()) {
        direction = -direction;
        state_frame = 0;
    }
    leave_out_of_range();
}

void kxSidescrollGroundEnemy::update_struck() {
    // state_frame is not set here; the increment below moves it past 0, so the setup runs once.
    if (state_frame == 0) {
        animations[ANIM_STRUCK].reset_sprite(sprite);
        controller.stand();
        room->play_sound(walker_data->struck_sound);
    }
    animations[ANIM_STRUCK].update_sprite(sprite);
    controller.update();
    // With struck_time 20, calls one to twenty raise state_frame from 1 to 20, and the twentieth
    // returns to walking.
    if (++state_frame >= walker_data->struck_time) set_state(STATE_WALK);
}

void kxSidescrollGroundEnemy::update_die() {
    if (state_frame == 0) {
        animations[ANIM_DEATH].reset_sprite(sprite);
        controller.stand();
        room->play_sound(walker_data->die_sound);
        // Loot is dropped once, on the first frame of dying.
        drop_loot();
        state_frame = 1;
    }
    animations[ANIM_DEATH].update_sprite(sprite);
    controller.update();
    // The body is not released here; the wait state that follows takes over.
    if (animations[ANIM_DEATH].is_done()) set_state(STATE_WAIT_AWAY);
}

void kxSidescrollGroundEnemy::update_spawn() {
    if (state_frame == 0) {
        animations[ANIM_SPAWN].reset_sprite(sprite);
        controller.stand();
        state_frame = 1;
    }
    animations[ANIM_SPAWN].update_sprite(sprite);
    controller.update();
    update_hit_box();
    // Like reset, a record without idle goes straight to walking.
    if (animations[ANIM_SPAWN].is_done()) set_state(walker_data->has_idle ? STATE_IDLE : STATE_WALK);
}

// ---- walker ----

void kxSidescrollWalker::spawn() {
    data = room ? room->get_data()->find_walker(placement.sub) : nullptr;
    // The missing record is reported, and spawn_ground then returns false for the null record, so
    // reset is skipped.
    if (!data) report_missing("kxSidescrollWalker");
    if (!spawn_ground(data)) return;
    reset();
}

void kxSidescrollWalker::update() {
    if (!body || !data) return;
    // A walker has no states of its own, so what update_shared returns is not used.
    update_shared();
}

// ---- knight ----

void kxSidescrollKnight::spawn() {
    data = room ? room->get_data()->find_knight(placement.sub) : nullptr;
    if (!data) report_missing("kxSidescrollKnight");
    if (!spawn_ground(data)) return;
    // The attack animation is bound only after spawn_ground has succeeded.
    attack_animation.set_data(data->attack_animation, room->get_sprites());
    reset();
}

void kxSidescrollKnight::update() {
    if (!body || !data) return;
    // Follow and attack are the only knight states handled past the shared ones.
    if (update_shared()) return;
    if (state == STATE_FOLLOW) update_follow();
    else if (state == STATE_ATTACK) update_attack();
}

void kxSidescrollKnight::update_walk() {
    step_walk();
    // A hero inside follow_range takes priority over turning at a floor's end.
    if (kxSidescrollHero* hero = find_hero(true, false, true, data->follow_range)) {
        set_state(STATE_FOLLOW);
        direction = direction_to(*hero);
    } else if (controller.is_standing()) {
        direction = -direction;
        state_frame = 0;
    }
    leave_out_of_range();
}

void kxSidescrollKnight::update_follow() {
    step_walk();
    // Reaching comes first: a hero within the blow's boxes starts the attack even while following.
    if (const int side = find_reach()) {
        set_state(STATE_ATTACK);
        direction = side;
        return;
    }
    kxSidescrollHero* hero = find_hero(true, false, true, data->follow_range);
    if (!hero) {
        set_state(STATE_WALK);
        return;
    }
    const int side = direction_to(*hero);
    // Resetting state_frame makes step_walk issue the walk the other way on the next frame.
    if (side != direction) {
        direction = side;
        state_frame = 0;
    }
}

int kxSidescrollKnight::find_reach() const {
    const kxFixedVector2 feet = get_feet();
    // The blow is measured at its end time, once with facing 0 and once with facing 2, and the two
    // boxes are merged, so a hero on either side is found.
    kxMeleeAttacker attacker;
    attacker.position = feet;
    attacker.time = data->melee.end;
    attacker.facing = 0;
    const kxFixedBox right = data->melee.get_box(attacker);
    attacker.facing = 2;
    const kxFixedBox reach = kxFixedBox::get_union(right, data->melee.get_box(attacker));

    const kxSidescrollHero* nearest = nullptr;
    kxFixed best = kxFixed::max;
    for (int i = 0; i < room->hero_count; ++i) {
        const kxSidescrollHero* hero = room->heroes[i];
        // Heroes that cannot be hit are skipped, so a struck or stoned hero does not draw an
        // attack.
        if (!hero->can_be_hit()) continue;
        const kxFixedBox other = hero->get_bounds();
        if (!other.collides(reach)) continue;
        const kxFixed d = other.get_anchor_point(4).get_distance_trig(feet);
        // A strict comparison: on equal distances the hero found first in room order is kept.
        if (!(d < best)) continue;
        nearest = hero;
        best = d;
    }
    if (!nearest) return 0;
    const int side = (nearest->get_bounds().get_anchor_point(4).x - feet.x).get_sign();
    // A hero level with the feet is taken to be on the side the controller faces.
    return side != 0 ? side : controller.get_facing();
}

void kxSidescrollKnight::update_attack() {
    if (state_frame == 0) {
        // The melee is started once per attack, then moved each frame with the feet and direction.
        melee.start(true, false, this, room, &data->melee);
        attack_animation.reset_sprite(sprite);
        controller.stand();
        // The sprite follows the direction chosen in find_reach, not the controller's facing.
        sprite.flip = direction != 1;
    }
    ++state_frame;
    attack_animation.update_sprite(sprite);
    if (melee.is_at_begin()) room->play_sound(data->attack_sound);
    melee.update(get_feet(), direction);
    controller.update();
    touch_heroes();
    // The attack lasts as many frames as the melee's end time, counted from 1 after the first
    // increment.
    if (state_frame >= data->melee.end) set_state(STATE_WALK);
}

void kxSidescrollKnight::draw_debug(const kxFixedBox& view, kxSimpleBatcher& batcher) {
    kxSidescrollEnemy::draw_debug(view, batcher);
    // Nothing is drawn on the attack's setup frame.
    if (state == STATE_ATTACK && state_frame > 0) melee.draw_debug(view, batcher);
}
