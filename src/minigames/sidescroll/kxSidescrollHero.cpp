/*
 * Runs the hero's life between rooms and as a target: set_data binds its record and animations,
 * enter_room trades the body held in the old room's space for a new one in the new room and
 * resets, and damage, stone hits, time-outs and healing change hp and state. A death of any kind
 * posts a dead event to the room's queue for the game to act on. release, reset and forget_body
 * keep the body pointer and the controller's copy in step with what the room's space holds.
 */
#include "minigames/sidescroll/kxSidescrollHero.h"

#include <cstdio>

#include "foundation/kxDataReport.h"
#include "minigames/physics/kxHitBody.h"
#include "minigames/physics/kxHitSpace.h"
#include "minigames/sidescroll/kxSidescrollData.h"
#include "minigames/sidescroll/kxSidescrollEventQueue.h"
#include "minigames/sidescroll/kxSidescrollRoom.h"

kxSidescrollHero::kxSidescrollHero() { placement.type = "hero"; }

void kxSidescrollHero::set_data(int id, kxSidescrollData& definition) {
    data = definition.find_hero(id);
    if (!data) {
        kxDataReport::print("ERROR kxSidescrollHero: no data with id %d\n", id);
        return;
    }
    kxSpriteDataContainer& sprites = definition.sprites;
    // The order must match AnimationIndex, from idle at 0 to crouch attack at 10, because the loop
    // binds by position.
    const kxAnimationData* sources[ANIM_COUNT] = {
        &data->idle_animation,  &data->crouch_animation, &data->walk_animation,   &data->jump_animation,
        &data->land_animation,  &data->fall_animation,   &data->struck_animation, &data->die_animation,
        &data->death_animation, &data->attack.main_animation, &data->attack.crouch_animation};
    for (int i = 0; i < ANIM_COUNT; ++i) animations[i].set_data(*sources[i], sprites);
    throw_animation.set_data(data->throw_data.animation, sprites);
    stone_meter.set_data(&data->stoned, sprites);
}

void kxSidescrollHero::enter_room(kxSidescrollRoom* owner, const kxFixedVector2& feet, bool flip) {
    // The body of the room left behind goes back first, so walking to and fro leaks none.
    release();
    room = owner;
    // A one-by-one box anchored with its point 7 on the feet, which reset then passes to the
    // controller.
    placement.bounds = kxFixedBox(kxFixedVector2(kxFixed::one, kxFixed::one));
    placement.bounds.set_anchored_position(feet, 7);
    placement.flip = flip;
    if (room && data) {
        body = room->space.add_body(data->body);
        if (body) controller.bind(body, &room->space, data->controller);
    }
    reset();
}

void kxSidescrollHero::release() {
    // Only a body still listed in the room's space is detached and removed; either way the
    // pointers are dropped.
    if (body && room && holds_body_of(room->space)) {
        body->detach();
        room->space.remove_body(body);
    }
    forget_body();
}

bool kxSidescrollHero::holds_body_of(const kxHitSpace& space) const {
    // A linear scan of the space's bodies, so a pointer left over from a cleared space is never
    // removed.
    for (const kxHitBody& b : space.get_bodies())
        if (&b == body) return true;
    return false;
}

void kxSidescrollHero::reset() {
    const int facing = placement.flip ? -1 : 1;
    if (body) {
        controller.place(placement.bounds.get_anchor_point(7), facing);
        ground_edge = controller.find_floor_below();
    } else {
        ground_edge = nullptr;
    }
    state = STATE_IDLE;
    state_frame = 0;
    ammo = 0;
    // Without a record the hero starts with zero hp and so counts as inactive.
    hp = data ? data->hp : kxFixed();
    animations[ANIM_IDLE].reset_sprite(sprite);
    // At SPLASH_TIME the next frame may splash at once.
    splash_timer = SPLASH_TIME;
    touched_portal = nullptr;
    sprite.flip = placement.flip;
}

kxFixedBox kxSidescrollHero::get_bounds() const { return body ? body->get_box() : bounds; }

void kxSidescrollHero::take_damage(kxFixed& amount, int direction) { hurt(amount, direction, false); }

void kxSidescrollHero::stone_hit(kxFixed& amount, int direction) { hurt(amount, direction, true); }

bool kxSidescrollHero::can_be_hit() const {
    // A struck or stoned hero takes no further hits until that state ends.
    return hp.value > 0 && state != STATE_STRUCK && state != STATE_STONED;
}

bool kxSidescrollHero::is_active() const { return hp.value > 0 && state != STATE_STONED; }

// Goes straight to death, skipping the die state.
void kxSidescrollHero::time_out() {
    hp = kxFixed();
    state = STATE_DEATH;
    state_frame = 0;
    post_dead();
}

void kxSidescrollHero::heal(kxFixed amount) {
    hp += amount;
    // Without a record healing has no cap.
    if (data && hp > data->hp) hp = data->hp;
}

kxFixedVector2 kxSidescrollHero::get_middle() const {
    kxFixedVector2 p = get_bounds().get_anchor_point(7);
    if (data) p.y -= kxFixedBox::get_half(data->controller.stand_height);
    return p;
}

void kxSidescrollHero::hurt(kxFixed amount, int direction, bool stone) {
    hp -= amount;
    if (hp.value > 0) {
        // Stone applies only when the hero survives the hit; a fatal stone hit is an ordinary
        // death.
        state = stone ? STATE_STONED : STATE_STRUCK;
        if (stone) controller.set_input_blocked(true);
    } else {
        state = STATE_DIE;
        post_dead();
    }
    state_frame = 0;
    // The knock-back is applied even on a fatal hit.
    controller.strike(direction);
}

void kxSidescrollHero::post_dead() {
    if (room && room->events) room->events->post_dead(this);
}

void kxSidescrollHero::set_state(int next) {
    // Setting the same state again keeps the frame count running.
    if (next != state) state_frame = 0;
    state = next;
}
