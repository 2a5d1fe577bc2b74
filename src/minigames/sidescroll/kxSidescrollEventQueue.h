// What the side-scroller's objects report to the game: defeats, the hero's death, collections,
// rescues and merchants met, in posting order. The game handles them after each room update
// and empties the queue; a heap block once taken is kept for later frames.
#pragma once

#include "foundation/kxDataListDynamic.h"

class kxSidescrollObject;

class kxSidescrollEvent {
public:
    enum Type { TYPE_HIT = 1, TYPE_DEAD = 2, TYPE_COLLECTED = 3, TYPE_RESCUED = 4, TYPE_MERCHANT_MET = 5 };

    kxSidescrollObject* object = nullptr;  // the one acting or affected
    kxSidescrollObject* other = nullptr;
    int type = 0;
};

class kxSidescrollEventQueue {
public:
    kxSidescrollEvent& post_hit(kxSidescrollObject* attacker, kxSidescrollObject* victim) {
        return post(kxSidescrollEvent::TYPE_HIT, attacker, victim);
    }
    kxSidescrollEvent& post_dead(kxSidescrollObject* hero) { return post(kxSidescrollEvent::TYPE_DEAD, hero, nullptr); }
    kxSidescrollEvent& post_collected(kxSidescrollObject* hero, kxSidescrollObject* collectable) {
        return post(kxSidescrollEvent::TYPE_COLLECTED, hero, collectable);
    }
    kxSidescrollEvent& post_rescued(kxSidescrollObject* hero, kxSidescrollObject* rescuee) {
        return post(kxSidescrollEvent::TYPE_RESCUED, hero, rescuee);
    }
    kxSidescrollEvent& post_merchant_met(kxSidescrollObject* hero, kxSidescrollObject* merchant) {
        return post(kxSidescrollEvent::TYPE_MERCHANT_MET, hero, merchant);
    }

    void clear() { events.clear(); }
    int get_count() const { return events.get_count(); }
    const kxSidescrollEvent& get(int i) const { return events[i]; }
    bool is_inline() const { return events.is_inline(); }

private:
    kxSidescrollEvent& post(int type, kxSidescrollObject* object, kxSidescrollObject* other) {
        kxSidescrollEvent& e = *events.alloc();
        e.object = object;
        e.other = other;
        e.type = type;
        return e;
    }

    kxDataListDynamic<kxSidescrollEvent, 32> events;
};
