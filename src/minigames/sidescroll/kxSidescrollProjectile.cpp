#include "minigames/sidescroll/kxSidescrollProjectile.h"

#include "minigames/sidescroll/kxSidescrollSharedData.h"

bool kxSidescrollProjectile::start(bool heroes, bool enemies, const kxFixedVector2& point, int direction,
                                   kxSpriteDataContainer& sprites, kxSidescrollObject* thrower,
                                   kxSidescrollRoom* owner_room, const kxSidescrollProjectileData& record) {
    (void)point;
    (void)direction;
    (void)sprites;
    hits_heroes = heroes;
    hits_enemies = enemies;
    owner = thrower;
    room = owner_room;
    data = &record;
    hit_list.clear();
    return false;
}

void kxSidescrollProjectile::update() {}

void kxSidescrollProjectile::release() { body = nullptr; }

void kxSidescrollProjectile::destroy() {
    if (state == STATE_DESTROYED) return;
    state = STATE_DESTROYED;
    state_frame = 0;
}

bool kxSidescrollProjectile::is_breakable() const { return data && data->destructible; }

void kxSidescrollProjectile::draw(const kxFixedBox& view, int pixel_scale, kxBasicBatcher& batcher) {
    (void)view;
    (void)pixel_scale;
    (void)batcher;
}

void kxSidescrollProjectile::draw_debug(const kxFixedBox& view, kxSimpleBatcher& batcher) const {
    (void)view;
    (void)batcher;
}

void kxSidescrollProjectile::update_moving() {}
void kxSidescrollProjectile::update_turning() {}
void kxSidescrollProjectile::update_destroyed() {}
void kxSidescrollProjectile::update_fading() {}
bool kxSidescrollProjectile::hit_test() { return false; }
void kxSidescrollProjectile::follow_body() {}
