#include "minigames/sidescroll/kxSidescrollBystander.h"

#include "minigames/physics/kxControllers.h"
#include "minigames/physics/kxHitBody.h"
#include "minigames/physics/kxHitSpace.h"
#include "minigames/sidescroll/kxSidescrollObject.h"
#include "minigames/sidescroll/kxSidescrollRoom.h"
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
    if (!body) return nullptr;
    kxHitPhysicsParams params;
    params.gravity = gravity;
    controller.bind(&room.get_space(), body, params);
    return body;
}

void place(kxHitBody& body, const kxFixedBox& placement, const kxFixedBox& box, kxHitPhysicsController& controller) {
    body.detach();
    body.set_anchored_position(placement.get_anchor_point(0) + box.get_anchor_point(0), 0);
    controller.restart();
}

int fade_alpha(int fade, int timer) {
    if (fade <= 0) return 0;
    const int alpha = (kxFixed(fade - timer - 1, fade) * kxFixed::from_int(255)).get_int();
    return alpha < 0 ? 0 : (alpha > 255 ? 255 : alpha);
}

bool has_fallen_out(const kxSidescrollRoom& room, const kxFixedBox& box) {
    const kxSidescrollData* data = room.get_data();
    const kxFixed floor = room.get_bounds().bottom() + (data ? data->logic_view.y : kxFixed());
    return box.top() > floor;
}

void draw(kxSprite& sprite, const kxHitBody& body, const kxFixedBox& box, const kxFixedBox& view, int pixel_scale,
          kxBasicBatcher& batcher) {
    const kxFixedBox& own = body.get_box();
    kxFixedVector2 top_left = own.top_left - box.top_left;
    if (sprite.flip) {
        const float width = sprite.sprite_data ? sprite.sprite_data->orig_size.x : 0.0f;
        top_left.x = own.right() + box.left() - kxFixed::from_float(width);
    }
    kxSidescrollObject::queue_sprite(sprite, top_left, view, pixel_scale, batcher);
}

}  // namespace kxSidescrollBystander
