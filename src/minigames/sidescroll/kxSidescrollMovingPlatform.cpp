/*
 * Brings a moving platform into a room and keeps it there. spawn looks up its record by the
 * placement's sub id, builds up to MAX_LAYERS animation layers, borrows a hit body whose four
 * sides follow the record's edges, and starts the controller on a two-point path taken from the
 * placement's parameters. reset puts the body back at the placement's anchor plus the record's
 * offset. update steps the controller and the layers, then copies the body's box into bounds. draw
 * queues every layer at one shared corner, and release hands the body back to the room's space.
 */
#include "minigames/sidescroll/kxSidescrollMovingPlatform.h"

#include <cstdio>

#include "foundation/kxDataReport.h"
#include "minigames/physics/kxHitBody.h"
#include "minigames/physics/kxHitSpace.h"
#include "minigames/sidescroll/kxSidescrollObjectData.h"
#include "minigames/sidescroll/kxSidescrollRoom.h"
#include "render/kxSpriteData.h"

void kxSidescrollMovingPlatform::spawn() {
    body = nullptr;
    layer_count = 0;
    // Without a room there is no record, so spawn takes the error path and leaves body null; every
    // later call then returns at once.
    record = room ? room->get_data()->find_moving_platform(placement.sub) : nullptr;
    if (!record) {
        kxDataReport::print("ERROR kxSidescrollMovingPlatform: no data with id %d\n", placement.sub);
        return;
    }
    // A negative count is treated as zero, and a count above MAX_LAYERS is cut to the first four
    // animations.
    const int count = record->animation_count < 0 ? 0 : record->animation_count;
    for (int i = 0; i < count && i < MAX_LAYERS; ++i) {
        layers[i].animation.set_data(record->animations[i], room->get_sprites());
        ++layer_count;
    }
    kxHitBodyStats stats;
    stats.w = record->bounds.get_width();
    stats.h = record->bounds.get_height();
    stats.type = 1;
    stats.flags = 15;
    body = room->get_space().add_body(stats);
    if (!body) return;
    // Side indices 0 to 3 follow the record's edge order: right, bottom, left, top.
    for (int side = 0; side < 4; ++side) {
        if (record->edges[side]) body->set_side_solid(side);
        else body->set_side_open(side);
    }
    visible_box = kxFixedBox();
    // The visible box takes the size of the first layer's first frame; with no layers or no frame
    // it stays a default box.
    if (layer_count > 0) {
        const kxSpriteData* first = layers[0].animation.get_frame(0);
        if (first) visible_box = kxFixedBox(kxFixedVector2(), first->fixed_orig_size);
    }
    kxPlatformPath path;
    path.add_point(placement.parameters[0], placement.parameters[1]);
    path.add_point(placement.parameters[2], placement.parameters[3]);
    path.speed = record->speed;
    // The controller needs the body, so it can start only after add_body succeeds; reset then
    // moves the body to its start.
    controller.start(&room->get_space(), body, path);
    reset();
}

kxFixedVector2 kxSidescrollMovingPlatform::get_sprite_corner() const {
    // This undoes the offset that reset adds. For example, placement anchor (10,4) plus record
    // anchor (2,1) puts the body at (12,5), and the corner comes back as (10,4).
    return body->get_anchor_point(0) - record->bounds.get_anchor_point(0);
}

void kxSidescrollMovingPlatform::reset() {
    if (!body || !record) return;
    for (int i = 0; i < layer_count; ++i) layers[i].animation.reset_sprite(layers[i].sprite);
    // Riders are dropped before the body jumps back to its placement.
    body->detach_riders();
    body->set_anchored_position(placement.bounds.get_anchor_point(0) + record->bounds.get_anchor_point(0), 0);
    bounds = body->get_box();
    visible_box.set_anchored_position(get_sprite_corner(), 0);
}

void kxSidescrollMovingPlatform::release() {
    if (!body) return;
    body->detach();
    body->detach_riders();
    // Clearing the pointer makes later reset, update and draw calls return early.
    room->get_space().remove_body(body);
    body = nullptr;
}

void kxSidescrollMovingPlatform::update() {
    if (!body || !record) return;
    controller.update();
    for (int i = 0; i < layer_count; ++i) layers[i].animation.update_sprite(layers[i].sprite);
    bounds = body->get_box();
    visible_box.set_anchored_position(get_sprite_corner(), 0);
}

void kxSidescrollMovingPlatform::draw(const kxFixedBox& view, int pixel_scale, kxBasicBatcher& batcher) {
    // Culling tests visible_box, which update positions, not the body's box.
    if (!body || !record || !visible_box.collides(view)) return;
    const kxFixedVector2 corner = get_sprite_corner();
    for (int i = 0; i < layer_count; ++i) queue_sprite(layers[i].sprite, corner, view, pixel_scale, batcher);
}
