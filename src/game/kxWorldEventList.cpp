/*
 * Fills two per-frame lists of kxWorldEvent records, each a kind and up to three ints. Object
 * events are added through add and notices through add_notice. Quest notices are merged:
 * find_quest_notice looks for a queued begun, updated or completed notice of the same quest. An
 * update that finds one is dropped, and a completion rewrites the found notice in place instead of
 * appending. clear keeps any grown storage for the next frame, while reset also gives the heap
 * back.
 */
#include "game/kxWorldEventList.h"

void kxWorldEventList::reset() {
    object_events.clear();
    object_events.release_heap();
    notices.clear();
    notices.release_heap();
}

void kxWorldEventList::clear() {
    object_events.clear();
    notices.clear();
}

void kxWorldEventList::add(kxDataListDynamic<kxWorldEvent, 32>& list, int kind, int first, int second, int third) {
    kxWorldEvent* e = list.alloc();
    e->kind = kind;
    e->first = first;
    e->second = second;
    e->third = third;
}

void kxWorldEventList::add_notice(int kind, int first, int second, int third) {
    kxWorldEvent* e = notices.alloc();
    e->kind = kind;
    e->first = first;
    e->second = second;
    e->third = third;
}

// The arguments are swapped on the way in: the record stores the object id first and the room id
// second, as the kind's comment lists them.
void kxWorldEventList::add_activate_event(int room_id, int object_id) { add(object_events, EVENT_ACTIVATED, object_id, room_id, 0); }

void kxWorldEventList::add_item_event(int item_id, int units) { add(object_events, EVENT_ITEM, item_id, units, 0); }

void kxWorldEventList::add_yard_event(int room_id, int yard_id, int count) { add(object_events, EVENT_YARD, yard_id, room_id, count); }

void kxWorldEventList::add_npc_effect_on(int room_id, int character_id) { add_notice(EVENT_EFFECT_ON, character_id, room_id); }

void kxWorldEventList::add_npc_effect_off(int room_id, int character_id) { add_notice(EVENT_EFFECT_OFF, character_id, room_id); }

void kxWorldEventList::add_quest_begun(int quest_id) { add_notice(EVENT_QUEST_BEGUN, quest_id); }

int kxWorldEventList::find_quest_notice(int quest_id) const {
    for (int i = 0; i < notices.get_count(); ++i) {
        const kxWorldEvent& e = notices[i];
        // Only kinds 6 to 8 are quest notices; effect notices share the list and are skipped even
        // when their first field equals the quest id.
        if (e.kind >= EVENT_QUEST_BEGUN && e.kind <= EVENT_QUEST_COMPLETED && e.first == quest_id) return i;
    }
    return -1;
}

void kxWorldEventList::add_quest_updated(int quest_id) {
    if (find_quest_notice(quest_id) >= 0) return;
    add_notice(EVENT_QUEST_UPDATED, quest_id);
}

void kxWorldEventList::add_quest_completed(int quest_id) {
    const int at = find_quest_notice(quest_id);
    if (at >= 0) {
        // Overwriting the kind keeps the notice at its queued position, so at most one quest
        // notice per quest is ever queued.
        notices[at].kind = EVENT_QUEST_COMPLETED;
        return;
    }
    add_notice(EVENT_QUEST_COMPLETED, quest_id);
}
