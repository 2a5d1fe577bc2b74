/*
 * A collectable falls under its record's gravity through a controller bound in spawn, and spawn
 * ends with reset, so it starts at its placement. update runs the controller and the animation
 * until it is collected or falls out of the room. collect plays its sound and freezes it. draw
 * shows it only while it is neither collected nor lost.
 */
#include "minigames/sidescroll/kxSidescrollCollectable.h"

#include <climits>
#include <cstdio>

#include "foundation/kxDataReport.h"
#include "minigames/physics/kxHitBody.h"
#include "minigames/physics/kxHitSpace.h"
#include "minigames/sidescroll/kxSidescrollRoom.h"

void kxSidescrollCollectable::spawn() {
    body = nullptr;
    data = room ? room->get_data()->find_collectable(placement.sub) : nullptr;
    if (!data) {
        kxDataReport::print("ERROR kxSidescrollCollectable: no data with id %d\n", placement.sub);
        return;
    }
    animation.set_data(data->animation, room->get_sprites());
    kxHitBodyStats stats;
    stats.w = data->bounds.get_width();
    stats.h = data->bounds.get_height();
    stats.mass = data->mass;
    stats.type = 4;
    stats.flags = 1;
    body = room->get_space().add_body(stats);
    if (!body) return;
    kxHitPhysicsParams params;
    params.gravity = data->gravity;
    controller.bind(&room->get_space(), body, params);
    reset();
}

void kxSidescrollCollectable::reset() {
    // lost is cleared even when there is no body to place.
    lost = false;
    if (!body || !data) return;
    animation.reset_sprite(sprite);
    // The body is detached before it is moved, so it is not put back onto what it rested on.
    body->detach();
    body->set_anchored_position(placement.bounds.get_anchor_point(0) + data->bounds.get_anchor_point(0), 0);
    bounds = body->get_box();
    controller.restart();
    collected = 0;
    state_frame = 0;
}

void kxSidescrollCollectable::release() {
    if (!body) return;
    body->detach();
    room->get_space().remove_body(body);
    body = nullptr;
}

void kxSidescrollCollectable::update() {
    if (!body || !data || lost) return;
    // Once collected, neither physics nor animation runs. state_frame then counts the frames since
    // collection.
    if (!collected) {
        if (state_frame == 0) animation.reset_sprite(sprite);
        animation.update_sprite(sprite);
        controller.update();
        bounds = body->get_box();
        // nothing holds a body inside the room: one that fell a whole view below it stops
        const kxFixed floor = room->get_bounds().bottom() + room->get_data()->logic_view.y;
        if (bounds.top() > floor) lost = true;
    }
    if (state_frame < INT_MAX) ++state_frame;
}

void kxSidescrollCollectable::collect() {
    if (data) room->play_sound(data->collect_sound);
    collected = 1;
    // Restarting the frame count lets the animation-free frames after pickup be measured from 0.
    state_frame = 0;
}

void kxSidescrollCollectable::draw(const kxFixedBox& view, int pixel_scale, kxBasicBatcher& batcher) {
    if (collected || lost || !body || !data) return;
    queue_sprite(sprite, body->get_anchor_point(0) - data->bounds.get_anchor_point(0), view, pixel_scale, batcher);
}
