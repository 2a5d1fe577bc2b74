#include "minigames/sidescroll/kxSidescrollMelee.h"

#include "minigames/sidescroll/kxMeleeAttackData.h"

void kxSidescrollMelee::start(bool heroes, bool enemies, kxSidescrollObject* attacker, kxSidescrollRoom* owner_room,
                              const kxMeleeAttackData* shape) {
    frame = 0;
    hit_list.clear();
    hits_heroes = heroes;
    hits_enemies = enemies;
    owner = attacker;
    room = owner_room;
    attack = shape;
}

bool kxSidescrollMelee::is_at_begin() const { return attack && frame == attack->begin; }

void kxSidescrollMelee::update(const kxFixedVector2& feet, int facing) {
    origin = feet;
    direction = facing;
    ++frame;
}

void kxSidescrollMelee::draw_debug(const kxFixedBox& view, kxSimpleBatcher& batcher) const {
    if (!attack || frame < attack->begin || !box.collides(view)) return;
    kxMeleeAttacker attacker;
    attacker.position = origin;
    attacker.time = frame;
    attacker.facing = direction == 1 ? 0 : 2;
    attack->draw_debug(view, batcher, attacker);
}
