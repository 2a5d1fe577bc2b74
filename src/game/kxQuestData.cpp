/*
 * Reads quest definitions from XML, writes them to the binary file and keeps the running state of
 * one quest. kxQuestData holds up to sixteen statuses; each status names the statuses it opens
 * when completed. kxQuestState starts from begin, which opens the quest's own open list.
 * open_status either completes an item status on the spot or adds it to the open list. update
 * matches the frame's world events against the open statuses, and complete_status records the id
 * as done, posts a quest update and opens the followers. Open entries point into the quest data's
 * status array, so after a save is read, link must run again before update or collect_npcs.
 */
#include "game/kxQuestData.h"

#include <cstdio>
#include <cstring>

#include "foundation/kxBinaryFile.h"
#include "foundation/kxDataReport.h"
#include "foundation/kxXmlNode.h"
#include "game/kxGameProgress.h"
#include "game/kxWorldEventList.h"

namespace {

void read_ids(const kxXmlNode& list, int* ids, int& count, int capacity) {
    // Appends to count, which the caller resets; ids past capacity are ignored.
    for (kxXmlNode s = list.get_child("status"); s.is_valid() && count < capacity; s = s.get_next("status")) ids[count++] = s.get_int("id");
}

// The fallback applies only when the attribute is absent; a present attribute always goes to
// get_int.
int int_or(const kxXmlNode& node, const char* name, int fallback) { return node.has_attribute(name) ? node.get_int(name) : fallback; }

}  // namespace

// ---------------------------------------------------------------- status

void kxQuestStatus::load_xml(const kxXmlNode& node) {
    id = node.get_int("id");
    text = node.get_child("description").get_string("text");
    kxXmlNode stats = node.get_child("stats");
    const char* word = stats.get_string("type");
    if (strcmp(word, "item") == 0) {
        type = TYPE_ITEM;
        target_id = stats.get_int("id");
        count = int_or(stats, "count", 1);
    } else if (strcmp(word, "npc") == 0) {
        type = TYPE_TALK;
        room_id = stats.get_int("room_id");
        target_id = stats.get_int("id");
        count = 1;
    } else if (strcmp(word, "gather") == 0) {
        type = TYPE_GATHER;
        room_id = stats.get_int("room_id");
        target_id = stats.get_int("id");
        count = int_or(stats, "count", 1);
    } else {
        // Only a literal "manual" is silent; any other word, including an empty one, is reported
        // and then read as manual, with -1 for a missing room or id.
        if (strcmp(word, "manual") != 0)
            kxDataReport::print("Error kxQuestStatus: status %d has unknown type \"%s\", read as manual\n", id, word);
        type = TYPE_MANUAL;
        room_id = int_or(stats, "room_id", -1);
        target_id = int_or(stats, "id", -1);
        count = 1;
    }
    open_count = 0;
    read_ids(node.get_child("open_list"), open_list, open_count, max_open);
}

void kxQuestStatus::serialize(kxBinaryFile& file) {
    file.serialize_int(id);
    file.serialize_string(text);
    file.serialize_fields(type, room_id, target_id, count);
    file.serialize_list(open_list, open_count, max_open);
}

// ---------------------------------------------------------------- quest data

void kxQuestData::Reward::serialize(kxBinaryFile& file) { file.serialize_fields(item_id, count); }

void kxQuestData::load_xml(const kxXmlNode& node) {
    id_name.load_xml(node);
    side = node.get_bool("side");
    auto_finish = node.has_attribute("auto_finish") ? node.get_bool("auto_finish") : true;
    description = node.get_child("description").get_string("text");
    open_count = 0;
    read_ids(node.get_child("open_list"), open_list, open_count, max_open);
    status_count = 0;
    kxXmlNode statuses_node = node.get_child("statuses");
    for (kxXmlNode s = statuses_node.get_child("status"); s.is_valid() && status_count < max_statuses; s = s.get_next("status")) {
        // Each slot is reset first because an item status never sets room_id; without the reset it
        // would keep a room from whatever was loaded into that slot before.
        statuses[status_count] = kxQuestStatus();
        statuses[status_count++].load_xml(s);
    }
    kxXmlNode rewards_node = node.get_child("rewards");
    kxXmlNode basic = rewards_node.get_child("basic");
    reward_money = basic.get_int("money");
    // "experience" wins when both are present; "xp" is read otherwise.
    reward_experience = basic.has_attribute("experience") ? basic.get_int("experience") : basic.get_int("xp");
    reward_count = 0;
    for (kxXmlNode r = rewards_node.get_child("item"); r.is_valid() && reward_count < max_rewards; r = r.get_next("item")) {
        rewards[reward_count].item_id = r.get_int("id");
        rewards[reward_count++].count = int_or(r, "count", 1);
    }

    // Runs only after all statuses are loaded, because find_status sees only the statuses read so
    // far and an earlier pass would drop forward links.
    drop_unknown_ids(open_list, open_count, "quest");
    for (int i = 0; i < status_count; ++i) drop_unknown_ids(statuses[i].open_list, statuses[i].open_count, "status");
}

void kxQuestData::drop_unknown_ids(int* list, int& count, const char* where) {
    // The compaction keeps order: {3, 9, 5} with no status 9 becomes {3, 5}, with count 2.
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        if (find_status(list[i])) {
            list[kept++] = list[i];
        } else {
            kxDataReport::print("Error kxQuestData: quest %d: %s open list names no status %d, dropped\n", id_name.id,
                                where, list[i]);
        }
    }
    count = kept;
}

void kxQuestData::serialize(kxBinaryFile& file) {
    id_name.serialize(file);
    file.serialize_string(description);
    file.serialize_list(open_list, open_count, max_open);
    file.serialize_list(statuses, status_count, max_statuses, 28);
    file.serialize_bool(side);
    file.serialize_list(rewards, reward_count, max_rewards, 8);
    file.serialize_fields(reward_money, reward_experience, auto_finish);
}

const kxQuestStatus* kxQuestData::find_status(int status_id) const {
    // A linear scan, so with duplicate ids the first status wins.
    for (int i = 0; i < status_count; ++i)
        if (statuses[i].id == status_id) return &statuses[i];
    return nullptr;
}

// ---------------------------------------------------------------- quest state

void kxQuestState::Open::serialize(kxBinaryFile& file) { file.serialize_fields(status_id, value); }

void kxQuestState::clear() {
    done_count = 0;
    open_count = 0;
}

void kxQuestState::link(const kxQuestData* quest_data, kxGameProgress* progress_) {
    quest = quest_data;
    progress = progress_;
    // The pointers are not saved, so after a save is read every open entry is re-resolved here; a
    // null quest nulls them all, and those entries are then skipped by update.
    for (int i = 0; i < open_count; ++i) open[i].status = quest ? quest->find_status(open[i].status_id) : nullptr;
}

void kxQuestState::drop_statuses_not_in(const kxQuestData& quest_data, const std::function<void(int)>& dropped) {
    int kept = 0;
    // Both lists are compacted in place in list order, and each dropped id is reported exactly
    // once.
    for (int i = 0; i < done_count; ++i) {
        if (quest_data.find_status(done[i])) done[kept++] = done[i];
        else dropped(done[i]);
    }
    done_count = kept;
    kept = 0;
    for (int i = 0; i < open_count; ++i) {
        if (quest_data.find_status(open[i].status_id)) open[kept++] = open[i];
        else dropped(open[i].status_id);
    }
    open_count = kept;
}

void kxQuestState::begin(kxWorldEventList* events, const kxQuestData* quest_data, kxGameProgress* progress_) {
    // Cleared before link, so link has no stale entries to resolve; the quest id is 0 without
    // data.
    clear();
    link(quest_data, progress_);
    quest_id = quest_data ? quest_data->get_id() : 0;
    if (quest_data) open_followers(events, quest_data->open_list, quest_data->open_count);
}

void kxQuestState::open_followers(kxWorldEventList* events, const int* list, int count) {
    if (!quest) return;
    for (int i = 0; i < count; ++i) {
        // Ids with no status are skipped silently.
        const kxQuestStatus* s = quest->find_status(list[i]);
        if (s) open_status(events, *s);
    }
}

int kxQuestState::find_open(int status_id) const {
    for (int i = 0; i < open_count; ++i)
        if (open[i].status_id == status_id) return i;
    return -1;
}

bool kxQuestState::is_status_open(int status_id) const { return find_open(status_id) >= 0; }

bool kxQuestState::is_status_done(int status_id) const {
    for (int i = 0; i < done_count; ++i)
        if (done[i] == status_id) return true;
    return false;
}

int kxQuestState::get_status_value(int status_id) const {
    const int i = find_open(status_id);
    return i >= 0 ? open[i].value : -1;
}

void kxQuestState::remove_open(int index) {
    // Later entries shift down to keep their order; the index must lie below open_count.
    for (int j = index + 1; j < open_count; ++j) open[j - 1] = open[j];
    --open_count;
}

bool kxQuestState::add_done(int status_id) {
    // Duplicates are not checked; a full list refuses the id and returns false.
    if (done_count >= max_done) return false;
    done[done_count++] = status_id;
    return true;
}

void kxQuestState::open_status(kxWorldEventList* events, const kxQuestStatus& status) {
    if (is_status_open(status.id) || is_status_done(status.id)) return;
    int value = 0;
    if (status.type == kxQuestStatus::TYPE_ITEM) {
        // An item status starts from the count already held: with count 3 and 5 held it is done
        // here and never opened.
        value = progress ? progress->get_item(status.target_id) : 0;
        if (value >= status.count) {
            // a done list full of a loaded save's ids cannot record it: opening the followers
            // then could come back here without end
            if (add_done(status.id)) open_followers(events, status.open_list, status.open_count);
            return;
        }
    } else if (status.type == kxQuestStatus::TYPE_TALK) {
        // the effect shows even when the open list is full
        if (events) events->add_npc_effect_on(status.room_id, status.target_id);
    }
    // With 16 open statuses a new one is not recorded, though a talk status's effect was already
    // added.
    if (open_count < max_open) {
        open[open_count].status_id = status.id;
        open[open_count].status = &status;
        open[open_count++].value = value;
    }
}

void kxQuestState::complete_status(kxWorldEventList* events, const kxQuestStatus& status) {
    // Does not remove the open entry; callers remove it first. A full done list still opens the
    // followers.
    add_done(status.id);
    if (events) events->add_quest_updated(quest_id);
    open_followers(events, status.open_list, status.open_count);
}

void kxQuestState::complete_status_by_id(kxWorldEventList* events, int status_id) {
    const int i = find_open(status_id);
    // Ids that are not open, or a state with no quest, are ignored.
    if (i < 0 || !quest) return;
    remove_open(i);
    const kxQuestStatus* s = quest->find_status(status_id);
    if (s) complete_status(events, *s);
}

void kxQuestState::update(kxWorldEventList* events) {
    if (!events || !quest) return;
    const int n = events->get_object_event_count();
    for (int e = 0; e < n; ++e) {
        const kxWorldEvent ev = events->get_object_event(e);
        if (ev.kind == kxWorldEventList::EVENT_ACTIVATED) {
            for (int i = 0; i < open_count; ++i) {
                const kxQuestStatus* s = open[i].status;
                // For an activation, first is the character id and second the room; only the first
                // matching talk status completes.
                if (!s || s->type != kxQuestStatus::TYPE_TALK || s->target_id != ev.first || s->room_id != ev.second) continue;
                remove_open(i);
                complete_status(events, *s);
                events->add_npc_effect_off(s->room_id, s->target_id);
                printf("Quest status completed, talked to npc.\n");
                // Stops the scan because complete_status may have changed the open list.
                break;
            }
        } else if (ev.kind == kxWorldEventList::EVENT_ITEM) {
            // the units go as single events would: each to the first open status of the item
            int units = ev.second;
            while (units > 0) {
                int i = 0;
                const kxQuestStatus* s = nullptr;
                for (; i < open_count; ++i) {
                    s = open[i].status;
                    if (s && s->type == kxQuestStatus::TYPE_ITEM && s->target_id == ev.first) break;
                }
                if (i == open_count) break;
                // Example: A needs 5 and holds 3, while B needs 2 and holds 0, both for the same
                // item, and 4 units arrive. A takes 2 and completes, then B takes the other 2. A
                // status already at its count takes 1, so the loop always advances. Units with no
                // open status are lost. Followers opened by a completion can take the units that
                // remain. The 64-bit difference keeps count - value from overflowing.
                long long need = static_cast<long long>(s->count) - open[i].value;
                const int take = need < 1 ? 1 : (need < units ? static_cast<int>(need) : units);
                units -= take;
                open[i].value = static_cast<int>(static_cast<long long>(open[i].value) + take);
                if (open[i].value >= s->count) {
                    remove_open(i);
                    complete_status(events, *s);
                }
            }
        } else if (ev.kind == kxWorldEventList::EVENT_YARD) {
            for (int i = 0; i < open_count; ++i) {
                const kxQuestStatus* s = open[i].status;
                if (!s || s->type != kxQuestStatus::TYPE_GATHER || s->target_id != ev.first) continue;
                // A yard event carries the total in third, so the value is replaced, not added;
                // only the first matching gather status is updated.
                open[i].value = ev.third;
                if (ev.third >= s->count) {
                    remove_open(i);
                    complete_status(events, *s);
                }
                break;
            }
        }
    }
}

void kxQuestState::collect_npcs(int room_id, kxNpcList& list) const {
    if (!quest) return;
    for (int i = 0; i < open_count; ++i) {
        const kxQuestStatus* s = open[i].status;
        // Capped at 32 by the list itself.
        if (s && s->type == kxQuestStatus::TYPE_TALK && s->room_id == room_id) list.add(s->target_id);
    }
}

void kxQuestState::serialize(kxBinaryFile& file) {
    file.serialize_int(quest_id);
    file.serialize_list(done, done_count, max_done);
    // Only ids and values are written, so link must run after reading.
    file.serialize_list(open, open_count, max_open, 8);
}
