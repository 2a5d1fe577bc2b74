/*
 * Drives a breakable through its life in the room's hit space. spawn looks up the record by
 * placement.sub and adds a body of mass zero. reset puts the body back at its placement with the
 * record's hit points. take_damage lowers them, and at zero or below breaks the object and may
 * drop a collectable. update advances the animation until the object breaks. draw queues the
 * sprite while the object is unbroken. release removes the body, after its riders.
 */
#include "minigames/sidescroll/kxSidescrollBreakable.h"

#include <climits>
#include <cstdio>

#include "foundation/kxDataReport.h"
#include "minigames/physics/kxHitBody.h"
#include "minigames/physics/kxHitSpace.h"
#include "minigames/sidescroll/kxSidescrollRoom.h"

void kxSidescrollBreakable::spawn() {
    body = nullptr;
    data = room ? room->get_data()->find_breakable(placement.sub) : nullptr;
    if (!data) {
        kxDataReport::print("ERROR kxSidescrollBreakable: no data with id %d\n", placement.sub);
        return;
    }
    animation.set_data(data->animation, room->get_sprites());
    kxHitBodyStats stats;
    stats.w = data->bounds.get_width();
    stats.h = data->bounds.get_height();
    stats.mass = kxFixed::zero;
    stats.type = 4;
    stats.flags = 1;
    body = room->get_space().add_body(stats);
}

void kxSidescrollBreakable::reset() {
    if (!body || !data) return;
    animation.reset_sprite(sprite);
    body->detach_riders();
    // The body's top-left is the placement's plus the record's offset. draw takes the same offset
    // away to place the sprite.
    body->set_anchored_position(placement.bounds.get_anchor_point(0) + data->bounds.get_anchor_point(0), 0);
    bounds = body->get_box();
    body->set_flags(data->solid ? 15 : 1);
    hp = data->hp;
    broken = 0;
    state_frame = 0;
}

void kxSidescrollBreakable::release() {
    if (!body) return;
    body->detach();
    body->detach_riders();
    room->get_space().remove_body(body);
    body = nullptr;
}

void kxSidescrollBreakable::take_damage(kxFixed& amount, int direction) {
    (void)direction;
    if (!data) return;
    hp -= amount;
    // The test is on the raw fixed value. With hp 3 and a hit of 1, 2 is left and the struck sound
    // plays. With hp 1 and a hit of 2, hp is -1 and the object breaks.
    if (hp.value > 0) {
        room->play_sound(data->struck_sound);
        return;
    }
    room->play_sound(data->destroy_sound);
    broken = 1;
    state_frame = 0;
    // A first parameter of -1 means no drop. Otherwise that collectable appears at anchor point 7
    // of the body.
    if (placement.parameters[0] != -1 && body) room->drop_collectable(body->get_anchor_point(7), placement.parameters[0]);
}

void kxSidescrollBreakable::update() {
    if (!body || !data) return;
    if (!broken) {
        if (state_frame == 0) animation.reset_sprite(sprite);
        animation.update_sprite(sprite);
    }
    // The frame count stops at INT_MAX instead of wrapping.
    if (state_frame < INT_MAX) ++state_frame;
}

void kxSidescrollBreakable::draw(const kxFixedBox& view, int pixel_scale, kxBasicBatcher& batcher) {
    if (broken || !body || !data) return;
    queue_sprite(sprite, body->get_anchor_point(0) - data->bounds.get_anchor_point(0), view, pixel_scale, batcher);
}
