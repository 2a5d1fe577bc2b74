/*
 * A standing character placed in a room, moving through idle, done, fading and gone. spawn looks
 * up its record by the placement's sub, sets the animations and adds a body, reset puts it back in
 * place and idle on each restart, and release gives up the body. meet is called from outside while
 * can_meet holds; it starts the done state and plays the enter sound. update moves the states
 * along, using one timer that each state starts at 0, and does nothing once the character is lost
 * or has no body.
 */
#include "minigames/sidescroll/kxSidescrollMerchant.h"

#include <cstdio>

#include "foundation/kxDataReport.h"
#include "minigames/physics/kxHitBody.h"
#include "minigames/physics/kxHitSpace.h"
#include "minigames/sidescroll/kxSidescrollBystander.h"
#include "minigames/sidescroll/kxSidescrollObjectData.h"
#include "minigames/sidescroll/kxSidescrollRoom.h"

void kxSidescrollMerchant::spawn() {
    body = nullptr;
    // Without a room there is no record, which gives the same error line and no body.
    data = room ? room->get_data()->find_merchant(placement.sub) : nullptr;
    if (!data) {
        kxDataReport::print("ERROR kxSidescrollMerchant: no data with id %d\n", placement.sub);
        return;
    }
    idle_animation.set_data(data->idle_animation, room->get_sprites());
    done_animation.set_data(data->done_animation, room->get_sprites());
    body = kxSidescrollBystander::add_body(*room, data->bounds, data->mass, data->gravity, controller);
}

void kxSidescrollMerchant::reset() {
    lost = false;
    // Clearing lost comes before this test, so even a merchant without a body or record is no
    // longer marked lost.
    if (!body || !data) return;
    kxSidescrollBystander::restore(sprite, idle_animation, placement.flip, *body, placement.bounds, data->bounds,
                                   controller);
    bounds = body->get_box();
    state = STATE_IDLE;
    timer = 0;
    hero = nullptr;
}

void kxSidescrollMerchant::release() {
    if (room) kxSidescrollBystander::release(*room, body);
}

void kxSidescrollMerchant::meet(kxSidescrollObject* by) {
    state = STATE_DONE;
    timer = 0;
    hero = by;
    if (data) room->play_sound(data->enter_sound);
}

void kxSidescrollMerchant::update() {
    if (!body || !data || lost) return;
    // Once gone, the timer is pinned at 1 and the body is neither moved nor animated.
    if (state == STATE_GONE) {
        timer = 1;
        return;
    }
    // The state step runs only on frames where fall gives true; otherwise this frame does nothing
    // more, and lost may have been set.
    if (!kxSidescrollBystander::fall(*room, *body, controller, bounds, lost)) return;
    switch (state) {
    case STATE_IDLE:
        // A timer of 0 marks the first idle frame, where the animation restarts from its
        // beginning.
        if (timer == 0) {
            idle_animation.reset_sprite(sprite);
            timer = 1;
        }
        idle_animation.update_sprite(sprite);
        break;
    case STATE_DONE:
        // The done sound plays only while the timer is still 0, before thank_step has moved the
        // timer on.
        if (timer == 0) room->play_sound(data->done_sound);
        if (kxSidescrollBystander::thank_step(sprite, done_animation, hero, bounds, data->done, timer)) {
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

void kxSidescrollMerchant::draw(const kxFixedBox& view, int pixel_scale, kxBasicBatcher& batcher) {
    // A gone or lost merchant, or one without a body or record, draws nothing.
    if (!body || !data || lost || state == STATE_GONE) return;
    kxSidescrollBystander::draw(sprite, *body, data->bounds, view, pixel_scale, batcher);
}
