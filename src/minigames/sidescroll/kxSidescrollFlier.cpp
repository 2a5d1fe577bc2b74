/*
 * Makes a flier enemy by looking up its record by placement.sub, creating a body and binding its
 * fly, struck and death animations to the room's sprites. The flight state moves the body directly
 * each frame: x advances by fly_speed in the placement's direction, and y swings on a sine around
 * the spawn point's height. A hit that leaves hp above zero pauses the flier in the struck state
 * for struck_time frames. A hit that leaves none plays the death animation and drops loot once,
 * then enters the shared respawn cycle.
 */
#include "minigames/sidescroll/kxSidescrollFlier.h"

#include "minigames/physics/kxHitBody.h"
#include "minigames/sidescroll/kxSidescrollObjectData.h"
#include "minigames/sidescroll/kxSidescrollRoom.h"

void kxSidescrollFlier::spawn() {
    data = room ? room->get_data()->find_flier(placement.sub) : nullptr;
    // A missing record is reported, and spawn_body then fails on the null record, so nothing below
    // runs.
    if (!data) report_missing("kxSidescrollFlier");
    if (!spawn_body(data)) return;
    kxSpriteDataContainer& sprites = room->get_sprites();
    fly_animation.set_data(data->fly_animation, sprites);
    struck_animation.set_data(data->struck_animation, sprites);
    death_animation.set_data(data->death_animation, sprites);
    reset();
}

void kxSidescrollFlier::reset() {
    if (!body || !data) return;
    // The body is detached before it is moved back, so that no attachment from the last life
    // carries over to the spawn point.
    body->detach();
    body->set_anchored_position(placement.bounds.get_anchor_point(4), 4);
    direction = placement.get_direction();
    hp = data->hp;
    fly_animation.reset_sprite(sprite);
    sprite.flip = placement.flip;
    update_hit_box();
    cycle_frame = 0;
    set_state(STATE_FLY);
}

void kxSidescrollFlier::take_damage(kxFixed& amount, int from) {
    (void)from;
    hp -= amount;
    set_state(hp.value > 0 ? STATE_STRUCK : STATE_DIE);
}

void kxSidescrollFlier::update() {
    if (!body || !data) return;
    switch (state) {
    case STATE_FLY: update_fly(); break;
    case STATE_STRUCK: update_struck(); break;
    case STATE_DIE: update_die(); break;
    case STATE_WAIT_RESPAWN: wait_respawn(); break;
    case STATE_WAIT_AWAY: wait_away(); break;
    default: break;
    }
}

void kxSidescrollFlier::update_fly() {
    // a wave of no length is a straight flight
    kxFixed angle;
    if (data->cycle_time > 0) {
        // cycle_frame wraps at cycle_time, and the angle is its fraction of a full turn. For
        // example, with a cycle_time of 60, frame 15 gives π/2, and the sine of 1 puts y one
        // radius, in tile heights, away from the spawn point's y.
        if (++cycle_frame >= data->cycle_time) cycle_frame = 0;
        angle = kxFixed(cycle_frame, data->cycle_time) * (kxFixed::pi + kxFixed::pi);
    }
    kxFixedVector2 centre = body->get_anchor_point(4);
    // fly_speed is the distance per frame; the body passes through walls because its position is
    // set directly.
    centre.x += direction == -1 ? -data->fly_speed : data->fly_speed;
    centre.y = placement.bounds.get_anchor_point(4).y +
               angle.get_sin_precise() * data->radius * room->get_space().get_tile_size().y;
    body->set_anchored_position(centre, 4);
    update_hit_box();
    touch_heroes();
    fly_animation.update_sprite(sprite);
    // This runs last, so the move and the animation of this frame stand even when the flier
    // leaves.
    leave_out_of_range();
}

void kxSidescrollFlier::update_struck() {
    if (state_frame == 0) {
        struck_animation.reset_sprite(sprite);
        room->play_sound(data->struck_sound);
    }
    struck_animation.update_sprite(sprite);
    // While struck, the flier neither moves nor hurts heroes; flight resumes with the wave where
    // it stopped.
    if (++state_frame >= data->struck_time) set_state(STATE_FLY);
}

void kxSidescrollFlier::update_die() {
    if (state_frame == 0) {
        death_animation.reset_sprite(sprite);
        room->play_sound(data->die_sound);
        drop_loot();
        // Setting state_frame to 1 makes the sound, the animation reset and the loot drop happen
        // once.
        state_frame = 1;
    }
    death_animation.update_sprite(sprite);
    if (death_animation.is_done()) set_state(STATE_WAIT_AWAY);
}
