// The targets one shot or one melee attack has already damaged, so each is hurt once; a full
// list records nobody more, and those may be hit again on a later frame.
#pragma once

#include "foundation/kxFixed.h"
#include "foundation/kxFixedBox.h"

class kxSidescrollObject;
class kxSidescrollRoom;

class kxSidescrollHitList {
public:
    static constexpr int MAX_HITS = 16;

    kxSidescrollObject* hits[MAX_HITS] = {};
    int count = 0;

    void clear() { count = 0; }
    bool contains(const kxSidescrollObject* target) const;
    void add(kxSidescrollObject* target) {
        if (count < MAX_HITS) hits[count++] = target;
    }
    // Target can be hit now, is not the owner, is not listed yet and its bounds overlap box.
    bool can_strike(const kxSidescrollObject* target, const kxSidescrollObject* owner, const kxFixedBox& box) const;
    // The side target lies on seen from attacker_x: +1, -1, or 0 when level.
    static int get_direction(const kxSidescrollObject& target, kxFixed attacker_x);
    // can_strike, then the damage from that side and the target into the list. True when hit.
    bool strike(kxSidescrollObject* target, const kxSidescrollObject* owner, const kxFixedBox& box,
                kxFixed attacker_x, kxFixed damage);
    // The room's enemies in list order, each left inactive reported as {owner, enemy}, then its
    // crates in pool order (no owner test: a crate throws nothing; no report).
    void strike_enemies(kxSidescrollRoom& room, kxSidescrollObject* owner, const kxFixedBox& box, kxFixed attacker_x,
                        kxFixed damage);
    // The room's heroes in order, turned to stone with stone; each left inactive reported.
    void strike_heroes(kxSidescrollRoom& room, kxSidescrollObject* owner, const kxFixedBox& box, kxFixed attacker_x,
                       kxFixed damage, bool stone);
};
