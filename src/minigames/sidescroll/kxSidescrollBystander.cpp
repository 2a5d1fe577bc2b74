/*
 * Free functions that the rescuee and the merchant call at fixed points in their lives: add_body
 * on spawn, restore on reset, fall each frame while they live, thank_step and then fade_step once
 * met, draw each frame and release on removal. They keep no state of their own. The caller owns
 * the sprite, animation, body pointer, controller and timers that are passed in, and keeps them
 * between calls.
 */
#include "minigames/sidescroll/kxSidescrollBystander.h"

#include "minigames/physics/kxControllers.h"
#include "minigames/physics/kxHitBody.h"
#include "minigames/physics/kxHitSpace.h"
#include "minigames/sidescroll/kxSidescrollObject.h"
#include "minigames/sidescroll/kxSidescrollRoom.h"
#include "render/kxAnimation.h"
#include "render/kxSprite.h"
#include "render/kxSpriteData.h"

namespace kxSidescrollBystander {

kxHitBody* add_body(kxSidescrollRoom& room, const kxFixedBox& box, kxFixed mass, kxFixed gravity,
                    kxHitPhysicsController& controller) {
    kxHitBodyStats stats;
    stats.w = box.get_width();
    stats.h = box.get_height();
    stats.mass = mass;
    stats.type = 4;
    stats.flags = 1;
    kxHitBody* body = room.get_space().add_body(stats);
    // When the space gives no body, the controller stays unbound.
    if (!body) return nullptr;
    kxHitPhysicsParams params;
    params.gravity = gravity;
    controller.bind(&room.get_space(), body, params);
    return body;
}

void release(kxSidescrollRoom& room, kxHitBody*& body) {
    if (!body) return;
    body->detach();
    room.get_space().remove_body(body);
    body = nullptr;
}

void restore(kxSprite& sprite, kxAnimation& idle, bool flip, kxHitBody& body, const kxFixedBox& placement,
             const kxFixedBox& box, kxHitPhysicsController& controller) {
    sprite.color.a = 255;
    sprite.flip = flip;
    idle.reset_sprite(sprite);
    body.detach();
    body.set_anchored_position(placement.get_anchor_point(0) + box.get_anchor_point(0), 0);
    // Restarting the controller drops any motion left from before the reset.
    controller.restart();
}

bool fall(kxSidescrollRoom& room, kxHitBody& body, kxHitPhysicsController& controller, kxFixedBox& bounds,
          bool& lost) {
    controller.update();
    bounds = body.get_box();
    const kxSidescrollData* data = room.get_data();
    // The object is lost once its top passes the room's bottom plus one view height: with a bottom
    // of 480 and a view y of 270, at a top above 750. Without data the margin is 0.
    const kxFixed floor = room.get_bounds().bottom() + (data ? data->logic_view.y : kxFixed());
    lost = bounds.top() > floor;
    return !lost;
}

bool thank_step(kxSprite& sprite, kxAnimation& animation, const kxSidescrollObject* hero, const kxFixedBox& bounds,
                int length, int& timer) {
    if (timer == 0) animation.reset_sprite(sprite);
    ++timer;
    // The sprite is mirrored when the hero's anchor point 4 lies left of the object's.
    if (hero) sprite.flip = hero->get_bounds().get_anchor_point(4).x < bounds.get_anchor_point(4).x;
    animation.update_sprite(sprite);
    return timer >= length;
}

bool fade_step(kxSprite& sprite, int fade, int& timer) {
    int alpha = 0;
    // The timer is read before it is raised. With fade 4, timer 0 gives (4-0-1)/4 × 255 ≈ 191 and
    // timer 3 gives 0, so the last frame is invisible.
    if (fade > 0) alpha = (kxFixed(fade - timer - 1, fade) * kxFixed::from_int(255)).get_int();
    sprite.color.a = static_cast<uint8_t>(alpha < 0 ? 0 : (alpha > 255 ? 255 : alpha));
    // With a fade of 0 or less, the alpha is 0 and this returns true on the first call.
    return ++timer >= fade;
}

void draw(kxSprite& sprite, const kxHitBody& body, const kxFixedBox& box, const kxFixedBox& view, int pixel_scale,
          kxBasicBatcher& batcher) {
    const kxFixedBox& own = body.get_box();
    kxFixedVector2 top_left = own.top_left - box.top_left;
    if (sprite.flip) {
        const float width = sprite.sprite_data ? sprite.sprite_data->orig_size.x : 0.0f;
        // When mirrored, the sprite's right side lines up at the body's right edge plus the box's
        // left offset.
        top_left.x = own.right() + box.left() - kxFixed::from_float(width);
    }
    kxSidescrollObject::queue_sprite(sprite, top_left, view, pixel_scale, batcher);
}

}  // namespace kxSidescrollBystander
