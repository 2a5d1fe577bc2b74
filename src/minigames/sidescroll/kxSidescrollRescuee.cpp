/*
 * Runs a rescuee placed in the room. spawn finds its record by the placement's sub, loads three
 * animations and takes a body through the kxSidescrollBystander helpers. The room's restart calls
 * reset, which puts the body back at the placement. Each update lets the body fall first. It then
 * runs idle, which may switch to waving, or rescued, then fading, then gone. The room calls rescue
 * when a hero touches a rescuee for which can_rescue is true. While lost is set, update and draw
 * do nothing until the next reset.
 */
#include "minigames/sidescroll/kxSidescrollRescuee.h"

#include <cstdio>

#include "foundation/kxDataReport.h"
#include "minigames/physics/kxHitBody.h"
#include "minigames/physics/kxHitSpace.h"
#include "minigames/sidescroll/kxSidescrollBystander.h"
#include "minigames/sidescroll/kxSidescrollHero.h"
#include "minigames/sidescroll/kxSidescrollObjectData.h"
#include "minigames/sidescroll/kxSidescrollRoom.h"

// body is cleared first, so a missing record leaves no body. The room takes that as "not created".
void kxSidescrollRescuee::spawn() {
    body = nullptr;
    data = room ? room->get_data()->find_rescuee(placement.sub) : nullptr;
    if (!data) {
        kxDataReport::print("ERROR kxSidescrollRescuee: no data with id %d\n", placement.sub);
        return;
    }
    kxSpriteDataContainer& sprites = room->get_sprites();
    idle_animation.set_data(data->idle_animation, sprites);
    wave_animation.set_data(data->wave_animation, sprites);
    rescue_animation.set_data(data->rescue_animation, sprites);
    // The bystander helper may return null, and the room then undoes the placement.
    body = kxSidescrollBystander::add_body(*room, data->bounds, data->mass, data->gravity, controller);
}

void kxSidescrollRescuee::reset() {
    // lost is cleared even when the rescuee has no body or record.
    lost = false;
    if (!body || !data) return;
    kxSidescrollBystander::restore(sprite, idle_animation, placement.flip, *body, placement.bounds, data->bounds,
                                   controller);
    // bounds is copied from the restored body. It is what the room tests hero contact against, and
    // what facing and falling use.
    bounds = body->get_box();
    state = STATE_IDLE;
    timer = 0;
    cooldown = 0;
    rescuer = nullptr;
}

void kxSidescrollRescuee::release() {
    if (room) kxSidescrollBystander::release(*room, body);
}

// The state is set without a check here, so callers test can_rescue first. The rescue sound needs
// a record.
void kxSidescrollRescuee::rescue(kxSidescrollObject* hero) {
    state = STATE_RESCUED;
    timer = 0;
    rescuer = hero;
    if (data) room->play_sound(data->rescue_sound);
}

void kxSidescrollRescuee::update() {
    if (!body || !data || lost) return;
    // A rescuee that is gone does nothing more and keeps its timer pinned at 1.
    if (state == STATE_GONE) {
        timer = 1;
        return;
    }
    // When the fall step returns false, the state logic is skipped for this frame.
    if (!kxSidescrollBystander::fall(*room, *body, controller, bounds, lost)) return;
    switch (state) {
    case STATE_IDLE: update_idle(); break;
    case STATE_WAVING:
        // The first waving frame plays the sound, restarts the wave animation and sets the
        // cooldown, so idle waits that many frames before it looks for a hero again.
        if (timer == 0) {
            room->play_sound(data->wave_sound);
            wave_animation.reset_sprite(sprite);
            cooldown = data->wave_cooldown;
        }
        ++timer;
        wave_animation.update_sprite(sprite);
        // For example, with wave 40 the rescuee returns to idle on the 40th waving frame, with the
        // timer at 0 so idle restarts its animation.
        if (timer >= data->wave) {
            state = STATE_IDLE;
            timer = 0;
        }
        break;
    case STATE_RESCUED:
        // Once the thank step reports it is done, fading begins from timer 0.
        if (kxSidescrollBystander::thank_step(sprite, rescue_animation, rescuer, bounds, data->rescue, timer)) {
            state = STATE_FADING;
            timer = 0;
        }
        break;
    case STATE_FADING:
        if (kxSidescrollBystander::fade_step(sprite, data->fade, timer)) {
            state = STATE_GONE;
            timer = 0;
        }
        break;
    default:
        break;
    }
}

void kxSidescrollRescuee::update_idle() {
    if (timer == 0) {
        idle_animation.reset_sprite(sprite);
        // timer only marks that idle has started here, so the animation is reset once per stay in
        // idle.
        timer = 1;
    }
    idle_animation.update_sprite(sprite);
    // For example, a cooldown of 90 reaches 0 on the 90th idle frame, and the search runs on that
    // same frame.
    if (cooldown > 0) --cooldown;
    if (cooldown != 0) return;
    // The search needs line of sight and no shared support or vertical overlap, within the
    // record's view range.
    const kxSidescrollHero* hero = room->find_nearest_hero(body, false, true, false, data->view);
    if (!hero) return;
    const kxFixed dx = hero->get_bounds().get_anchor_point(4).x - bounds.get_anchor_point(4).x;
    // The rescuee turns to face the hero, and keeps its facing when the hero is exactly level on
    // x.
    if (dx.value > 0) sprite.flip = false;
    else if (dx.value < 0) sprite.flip = true;
    state = STATE_WAVING;
    timer = 0;
}

void kxSidescrollRescuee::draw(const kxFixedBox& view, int pixel_scale, kxBasicBatcher& batcher) {
    // A rescuee that has fallen out or is gone is not drawn.
    if (!body || !data || lost || state == STATE_GONE) return;
    kxSidescrollBystander::draw(sprite, *body, data->bounds, view, pixel_scale, batcher);
}
