#include "minigames/sidescroll/kxSidescrollObject.h"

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
    placement.type = "spawn";
}
