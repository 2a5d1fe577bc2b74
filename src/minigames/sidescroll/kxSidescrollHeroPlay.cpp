// The hero's frame: input, controller, state choice and the state handlers, and its drawing.
#include "minigames/sidescroll/kxSidescrollHero.h"

#include "engine/kxInputState.h"
#include "minigames/physics/kxHitBody.h"
#include "minigames/sidescroll/kxSidescrollData.h"
#include "minigames/sidescroll/kxSidescrollRoom.h"
#include "render/kxBasicBatcher.h"

namespace {

// Keeps the frame counter from overflowing in long states.
const int frame_cap = 1 << 30;

void count_frame(int& frame) {
    if (frame < frame_cap) ++frame;
}

// Attacks (kind 0) and throws (kind 1) let the hero jump within their lock; only attacks crouch.
kxHeroAction make_action(int lock, int duration, int kind, bool crouch_in_lock) {
    kxHeroAction action;
    action.lock = lock;
    action.duration = duration;
    action.kind = kind;
    action.jump_in_lock = 1;
    action.crouch_in_lock = crouch_in_lock ? 1 : 0;
    return action;
}

}  // namespace

// A gone hero is frozen: no input, no drawing, no collecting.
void kxSidescrollHero::update() {
    if (state == STATE_GONE) return;
    // Cleared every frame, so a portal counts only while touched on this frame.
    touched_portal = nullptr;
    const int old_state = state;
    // A dead hero ignores input and the controller is not stepped.
    if (state != STATE_DEATH) {
        const kxPair direction = input ? input->get_movement_sign() : kxPair();
        controller.set_input(direction);
        if (input && input->a.pressed) controller.press_jump();
        // The attack uses modify_time as its lock; a throw can be requested only with ammunition.
        if (input && input->x.pressed && data)
            controller.request_action(make_action(data->attack.modify_time, data->attack.total_time, 0, true));
        if (input && input->b.pressed && ammo > 0 && data)
            controller.request_action(make_action(data->throw_data.throw_time, data->throw_data.total_time, 1, false));
        if (body) controller.update();
        ground_edge = body ? controller.find_floor_below() : nullptr;
        // After a splash the timer runs from 1 up to 60, so splashes are at least 60 frames apart.
        if (splash_timer < SPLASH_TIME) {
            ++splash_timer;
        } else if (room && body && room->water.splash(get_bounds(), controller.get_velocity())) {
            splash_timer = 1;
        }
    }
    // A stoned hero keeps its state until the stone meter frees it.
    if (old_state != STATE_STONED) {
        // first match wins; a new action restarts its state from the first frame
        int next = state;
        bool restart = false;
        if (controller.is_struck()) {
            next = hp.value > 0 ? STATE_STRUCK : STATE_DIE;
        } else if (hp.value <= 0) {
            next = STATE_DEATH;
        } else if (controller.action_just_started()) {
            next = controller.get_action_kind() != 0 ? STATE_THROW : STATE_ATTACK;
            restart = true;
        } else if (controller.is_acting()) {
            next = controller.get_action_kind() != 0 ? STATE_THROW : STATE_ATTACK;
        } else if (controller.is_crouching()) {
            next = STATE_CROUCH;
        } else if (controller.is_in_air()) {
            next = controller.is_rising() ? STATE_JUMP : STATE_FALL;
        } else if (controller.is_landing()) {
            next = STATE_LAND;
        } else if (controller.is_still()) {
            next = STATE_IDLE;
        } else if (controller.is_moving()) {
            next = STATE_WALK;
        }
        if (restart) state_frame = 0;
        set_state(next);
    }
    sprite.flip = controller.get_facing() != 1;

    // The whole box lies below the room's bottom edge.
    if (state != STATE_DEATH && room && body && room->get_bounds().bottom() < get_bounds().top()) {
        // fell out of the room: dead at once, without the die animation
        hp = kxFixed();
        controller.freeze();
        state = STATE_DEATH;
        state_frame = 0;
        post_dead();
    }

    // ---- the state's handler ----
    const bool first = state_frame == 0;
    auto simple = [&](int animation) {
        if (first) animations[animation].reset_sprite(sprite);
        else animations[animation].update_sprite(sprite);
    };
    auto with_sound = [&](int animation, const kxString& sound) {
        if (first && room) room->play_sound(sound);
        simple(animation);
    };
    switch (state) {
        case STATE_IDLE: simple(ANIM_IDLE); break;
        case STATE_WALK: simple(ANIM_WALK); break;
        case STATE_CROUCH: simple(ANIM_CROUCH); break;
        case STATE_FALL: simple(ANIM_FALL); break;
        case STATE_JUMP: with_sound(ANIM_JUMP, data ? data->jump_sound : kxString()); break;
        case STATE_LAND: with_sound(ANIM_LAND, data ? data->land_sound : kxString()); break;
        case STATE_STRUCK: with_sound(ANIM_STRUCK, data ? data->struck_sound : kxString()); break;
        case STATE_DIE: with_sound(ANIM_DIE, data ? data->die_sound : kxString()); break;
        case STATE_DEATH:
            simple(ANIM_DEATH);
            if (animations[ANIM_DEATH].is_done()) {
                state = STATE_GONE;
                // state_frame is set to -1 and counted back to 0 below, so the gone state still
                // has its first frame to come.
                state_frame = -1;  // counted to 0 below: the gone state's first frame is still to come
            }
            break;
        case STATE_ATTACK: {
            if (first) {
                // Both attack animations advance together, so crouching mid-attack switches images
                // without losing time.
                animations[ANIM_ATTACK].reset();
                animations[ANIM_CROUCH_ATTACK].reset();
                if (data) melee.start(false, true, this, room, &data->attack.main_melee);
            } else {
                animations[ANIM_ATTACK].update();
                animations[ANIM_CROUCH_ATTACK].update();
            }
            const bool crouching = controller.is_crouching();
            animations[crouching ? ANIM_CROUCH_ATTACK : ANIM_ATTACK].get_sprite(sprite);
            // The melee takes whichever box fits the current posture each frame.
            if (data) melee.set_attack(crouching ? &data->attack.crouch_melee : &data->attack.main_melee);
            if (melee.is_at_begin() && room && data) room->play_sound(data->attack.sound);
            melee.update(get_bounds().get_anchor_point(7), controller.get_facing());
            break;
        }
        case STATE_THROW:
            if (first) {
                // Ammunition is spent on the throw's first frame, before the projectile leaves.
                if (ammo > 0) --ammo;
                throw_animation.reset_sprite(sprite);
            } else {
                throw_animation.update_sprite(sprite);
            }
            // state_frame is counted after the handler, so the first frame is 0 and the projectile
            // leaves when the count equals throw_time.
            if (data && room && state_frame == data->throw_data.throw_time) {
                const int facing = controller.get_facing();
                kxFixedVector2 point = get_bounds().get_anchor_point(7);
                // The x offset is mirrored for a hero facing left.
                point.x += facing == 1 ? data->throw_data.position.x : -data->throw_data.position.x;
                point.y += data->throw_data.position.y;
                room->spawn_projectile(false, true, point, facing, this, data->projectile);
                room->play_sound(data->throw_data.sound);
            }
            break;
        case STATE_STONED: {
            if (first) {
                stone_meter.clear();
                if (room && data) room->play_sound(data->struck_sound);
            }
            const kxPair direction = input ? input->get_movement_sign() : kxPair();
            // Horizontal input feeds the stone meter until it reports the hero free.
            stone_meter.feed(direction.x);
            if (const kxSpriteData* image = stone_meter.get_image(sprite.flip)) sprite.sprite_data = image;
            const bool bumped = controller.landed || controller.hit_wall || controller.hit_ceiling;
            if ((bumped || stone_meter.sound_now) && room && data) room->play_sound(data->stoned.sound);
            if (stone_meter.is_free()) {
                state = STATE_IDLE;
                // As with the gone state, -1 becomes 0, so idle begins on the next frame with the
                // input unblocked.
                state_frame = -1;
                controller.set_input_blocked(false);
            }
            break;
        }
        default: break;
    }
    count_frame(state_frame);

    // Only an active hero with a body collects, rescues, meets merchants or touches portals.
    if (!is_active() || !room || !body) return;
    room->collect_collectables(this);
    room->rescue_rescuees(this);
    room->meet_merchants(this);
    const kxFixedBox box = get_bounds();
    for (int i = 0; i < room->portals.count; ++i) {
        // The first portal in the room's list that the box enters wins.
        if (room->portals[i].is_entered_by(box)) {
            touched_portal = &room->portals[i];
            break;
        }
    }
}

void kxSidescrollHero::draw(const kxFixedBox& view, int pixel_scale, kxBasicBatcher& batcher) {
    if (state == STATE_GONE || !sprite.sprite_data || !data) return;
    kxFixedVector2 feet = get_bounds().get_anchor_point(7);
    const int offset_x = data->sprite_offset.x;
    feet.x += kxFixed::from_int(sprite.flip ? -offset_x : offset_x);
    feet.y += kxFixed::from_int(data->sprite_offset.y);
    // A pixel scale below 1 is treated as 1 before the feet are rounded with get_round_to.
    const int n = pixel_scale < 1 ? 1 : pixel_scale;
    sprite.set_anchored_position(kxVector2(feet.x.get_round_to(n).get_float(), feet.y.get_round_to(n).get_float()), 7);
    // The sprite is batched only when it overlaps the view.
    if (sprite.intersects(view.get_rect())) batcher.add_sprite(sprite);
}

void kxSidescrollHero::draw_debug(const kxFixedBox& view, kxSimpleBatcher& batcher) {
    // The melee boxes are drawn only while attacking.
    if (state == STATE_ATTACK) melee.draw_debug(view, batcher);
}
