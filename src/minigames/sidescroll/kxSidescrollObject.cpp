/*
 * Gives the default behaviour of every side-scroller object. Damage only subtracts from hp and
 * ignores direction, and drawing does nothing. place stores the owning room and a copy of the
 * placement. queue_sprite snaps a sprite to the pixel grid before handing it to the batcher.
 */
#include "minigames/sidescroll/kxSidescrollObject.h"

#include <cmath>

#include "foundation/kxRect.h"
#include "render/kxBasicBatcher.h"
#include "render/kxSprite.h"

void kxSidescrollObject::take_damage(kxFixed& amount, int direction) {
    (void)direction;
    hp -= amount;
}

void kxSidescrollObject::draw(const kxFixedBox& view, int pixel_scale, kxBasicBatcher& batcher) {
    (void)view;
    (void)pixel_scale;
    (void)batcher;
}

void kxSidescrollObject::draw_debug(const kxFixedBox& view, kxSimpleBatcher& batcher) {
    (void)view;
    (void)batcher;
}

void kxSidescrollObject::place(kxSidescrollRoom* owner, const kxSidescrollPlacement& where) {
    room = owner;
    placement = where;
}

kxSidescrollSpawnPosition::kxSidescrollSpawnPosition() {
    // place later overwrites the whole placement, this type included.
    placement.type = "spawn";
}

void kxSidescrollObject::queue_sprite(kxSprite& sprite, const kxFixedVector2& top_left, const kxFixedBox& view,
                                      int pixel_scale, kxBasicBatcher& batcher) {
    // A scale below 1 is treated as 1, so the division never uses zero. For example, scale 3 and x
    // 2.4 give round(7.2) = 7, and 7/3 is about 2.333.
    const float snap = static_cast<float>(pixel_scale < 1 ? 1 : pixel_scale);
    const float x = std::round(top_left.x.get_float() * snap) / snap;
    const float y = std::round(top_left.y.get_float() * snap) / snap;
    sprite.set_anchored_position(kxVector2(x, y), 0);
    if (sprite.intersects(view.get_rect())) batcher.add_sprite(sprite);
}
