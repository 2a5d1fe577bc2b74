// One frame's world events: object events (activations, items received, yard counts) that
// the quest statuses read, and notices (character effects, quest begun / updated /
// completed) that the runner turns into effects and pop-ups. The runner clears both lists
// after handling them, so every event lives for exactly one frame.
#pragma once

#include "foundation/kxDataListDynamic.h"

// {kind, first, second, third}
class kxWorldEvent {
public:
    int kind = 0;
    int first = 0;
    int second = 0;
    int third = 0;
};

class kxWorldEventList {
public:
    enum Kind {
        EVENT_ACTIVATED = 0,  // object id, room id
        EVENT_ITEM = 1,       // item id, units
        EVENT_YARD = 2,       // yard id, room id, number inside
        EVENT_EFFECT_ON = 4,  // character id, room id
        EVENT_EFFECT_OFF = 5,
        EVENT_QUEST_BEGUN = 6,  // quest id
        EVENT_QUEST_UPDATED = 7,
        EVENT_QUEST_COMPLETED = 8,
    };

    kxWorldEventList() = default;

    // Both lists empty and back on their inline storage.
    void reset();
    // Both counts to 0; the storage stays.
    void clear();

    void add_activate_event(int room_id, int object_id);
    // One event for all units received at once (a script may hand out millions).
    void add_item_event(int item_id, int units = 1);
    void add_yard_event(int room_id, int yard_id, int count);

    void add_npc_effect_on(int room_id, int character_id);
    void add_npc_effect_off(int room_id, int character_id);
    void add_quest_begun(int quest_id);
    // Nothing while a begun, updated or completed notice of the quest is queued.
    void add_quest_updated(int quest_id);
    // Turns a queued begun, updated or completed notice of the quest into completed, else
    // appends one.
    void add_quest_completed(int quest_id);

    int get_object_event_count() const { return object_events.get_count(); }
    const kxWorldEvent& get_object_event(int i) const { return object_events[i]; }
    int get_notice_count() const { return notices.get_count(); }
    const kxWorldEvent& get_notice(int i) const { return notices[i]; }
    bool is_object_events_inline() const { return object_events.is_inline(); }

private:
    void add(kxDataListDynamic<kxWorldEvent, 32>& list, int kind, int first, int second, int third);
    void add_notice(int kind, int first, int second = 0, int third = 0);
    // The queued quest notice of that quest, or -1.
    int find_quest_notice(int quest_id) const;

    kxDataListDynamic<kxWorldEvent, 32> object_events;
    kxDataListDynamic<kxWorldEvent, 16> notices;
};
