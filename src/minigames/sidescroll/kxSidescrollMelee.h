// One melee attack of a hero or a knight: the attack shape becomes a box each frame, every
// target the box touches is damaged once, and the other side's breakable shots are destroyed.
#pragma once

#include "foundation/kxFixedBox.h"
#include "foundation/kxFixedVector2.h"
#include "minigames/sidescroll/kxMeleeAttackData.h"
#include "minigames/sidescroll/kxSidescrollHitList.h"

class kxSidescrollObject;
class kxSidescrollRoom;
class kxSimpleBatcher;

class kxSidescrollMelee {
public:
    kxFixedBox box;
    kxFixedVector2 origin;
    int frame = 0;
    int direction = 1;
    bool hits_heroes = false;
    bool hits_enemies = false;
    kxSidescrollHitList hit_list;
    const kxMeleeAttackData* attack = nullptr;
    kxSidescrollObject* owner = nullptr;
    kxSidescrollRoom* room = nullptr;

    void start(bool heroes, bool enemies, kxSidescrollObject* attacker, kxSidescrollRoom* owner_room,
               const kxMeleeAttackData* shape);
    // The hero switches between its standing and crouching shape mid-attack.
    void set_attack(const kxMeleeAttackData* shape) { attack = shape; }
    bool is_at_begin() const;
    // One frame with the owner's feet and facing (+1 right, -1 left).
    void update(const kxFixedVector2& feet, int facing);
    void draw_debug(const kxFixedBox& view, kxSimpleBatcher& batcher) const;

    const kxFixedBox& get_box() const { return box; }
    int get_frame() const { return frame; }

private:
    kxMeleeAttacker get_attacker(int time) const;
};
