/*
 * Drives a ground enemy that throws shots. update first lets the shared ground states run through
 * update_shared, and only when they do not handle the frame does it run aim, throw or pause.
 * Walking turns into AIM once a hero is visible within throw_range. AIM keeps a distance band
 * until the cooldown has passed, then starts a volley. THROW and PAUSE alternate until throw_count
 * throws are done, then control goes back to AIM. cooldown_counter grows on every update and is
 * reset at the start of each throw.
 */
#include "minigames/sidescroll/kxSidescrollThrower.h"

#include <climits>
#include <cstdio>

#include "foundation/kxDataReport.h"
#include "minigames/physics/kxHitBody.h"
#include "minigames/sidescroll/kxSidescrollHero.h"
#include "minigames/sidescroll/kxSidescrollObjectData.h"
#include "minigames/sidescroll/kxSidescrollRoom.h"

void kxSidescrollThrower::spawn() {
    data = room ? room->get_data()->find_thrower(placement.sub) : nullptr;
    // A missing data record prints this line. spawn_ground then decides whether anything spawns.
    if (!data) kxDataReport::print("ERROR: can't find thrower data\n");
    if (!spawn_ground(data)) return;
    throw_animation.set_data(data->throw_data.animation, room->get_sprites());
    reset();
}

void kxSidescrollThrower::reset() {
    kxSidescrollGroundEnemy::reset();
    volley_count = 0;
    // Starting at the full cooldown makes update_aim's cooldown test pass on the first look.
    if (data) cooldown_counter = data->cooldown;
}

void kxSidescrollThrower::update() {
    if (!body || !data) return;
    if (!update_shared()) {
        if (state == STATE_AIM) update_aim();
        else if (state == STATE_THROW) update_throw();
        else if (state == STATE_PAUSE) update_pause();
    }
    // Capped so that a long wait cannot overflow the counter.
    if (cooldown_counter < INT_MAX) ++cooldown_counter;
}

void kxSidescrollThrower::update_walk() {
    step_walk();
    if (kxSidescrollHero* hero = find_hero(false, data->visibility, true, data->throw_range)) {
        direction = direction_to(*hero);
        set_state(STATE_AIM);
    } else if (controller.is_standing()) {
        direction = -direction;
        state_frame = 0;
    }
    leave_out_of_range();
}

void kxSidescrollThrower::update_aim() {
    if (state_frame == 0) {
        controller.walk(direction);
        animations[ANIM_WALK].get_sprite(sprite);
        state_frame = 1;
    }
    kxSidescrollHero* hero = find_hero(false, data->visibility, true, data->throw_range);
    // Losing the hero goes back to walking, and one walk step runs at once.
    if (!hero) {
        set_state(STATE_WALK);
        update_walk();
        return;
    }
    const int side = direction_to(*hero);
    sprite.set_direction(side);
    // without a shot to throw it only keeps aiming
    if (cooldown_counter >= data->cooldown && data->projectile_count > 0) {
        set_state(STATE_THROW);
        // Each volley starts its count from zero.
        volley_count = 0;
        update_throw();
        return;
    }
    keep_distance(*hero, side);
}

void kxSidescrollThrower::keep_distance(const kxSidescrollObject& hero, int side) {
    const kxFixed w = room->get_space().get_tile_size().x;
    // The band is centred target_range tiles from the hero and reaches move_range tiles to each
    // side. With target_range 4, move_range 1 and 16-wide tiles, the band is 48..80.
    const kxFixed a = data->target_range * w;
    const kxFixed b = data->move_range * w;
    kxFixed lo = a - b;
    kxFixed hi = a + b;
    const kxFixedVector2 target = hero.get_bounds().get_anchor_point(4);
    const kxFixed to_left = target.get_distance_trig(controller.left_end_point());
    const kxFixed to_right = target.get_distance_trig(controller.right_end_point());
    const kxFixed d = target.get_distance_trig(get_hit_centre());
    // the band cannot reach past the far end of the ground, nor closer than its near end
    const kxFixed far_end = side == 1 ? to_left : to_right;
    const kxFixed near_end = side == 1 ? to_right : to_left;
    // A clamped band keeps its width of 2b and slides to sit against that end.
    if (hi > far_end) {
        hi = far_end;
        lo = far_end - b - b;
    } else if (lo < near_end) {
        lo = near_end;
        hi = near_end + b + b;
    }
    // Walking toward the hero, it turns when it comes within one walk_speed of the near edge or
    // crosses it. Walking away, the same applies at the far edge.
    if (direction == side) {
        if ((lo - d).get_abs() < walker_data->walk_speed || d < lo) direction = -direction;
    } else if ((hi - d).get_abs() < walker_data->walk_speed || d > hi) {
        direction = -direction;
    }

    const kxFixedVector2 before = get_feet();
    controller.walk(direction);
    controller.update();
    animations[ANIM_WALK].update_sprite(sprite);
    // If the feet did not move, the thrower is blocked, so it turns around.
    if (get_feet() == before) direction = -direction;
    update_hit_box();
    touch_heroes();
}

void kxSidescrollThrower::update_throw() {
    const kxSidescrollThrowData& throw_data = data->throw_data;
    if (state_frame == 0) {
        throw_animation.reset_sprite(sprite);
        // Resetting at the start of every throw makes the cooldown count from each throw's start.
        cooldown_counter = 0;
        controller.stand();
    }
    throw_animation.update_sprite(sprite);
    controller.update();
    update_hit_box();
    if (state_frame == throw_data.throw_time && data->projectile_count > 0) {
        // The shots cycle through the list. With three throws and two projectiles, it throws
        // projectiles 0, 1 and then 0.
        const kxSidescrollProjectileData& shot = data->projectiles[volley_count % data->projectile_count];
        kxFixedVector2 point = get_feet();
        point.x += sprite.flip ? -throw_data.position.x : throw_data.position.x;
        point.y += throw_data.position.y;
        room->spawn_projectile(true, false, point, sprite.get_direction(), this, shot);
        room->play_sound(throw_data.sound);
    }
    ++state_frame;
    touch_heroes();
    if (state_frame >= throw_data.total_time) {
        ++volley_count;
        // With throw_count 3, the first two throws each go to PAUSE and the third goes back to
        // AIM.
        set_state(volley_count < data->throw_count ? STATE_PAUSE : STATE_AIM);
    }
}

void kxSidescrollThrower::update_pause() {
    controller.update();
    update_hit_box();
    ++state_frame;
    touch_heroes();
    // After throw_delay frames of standing, the next throw in the volley begins.
    if (state_frame >= data->throw_delay) set_state(STATE_THROW);
}
