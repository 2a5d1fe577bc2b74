// Quests: the authored steps (statuses) of one quest with their links and rewards, read from
// the quest file or the world cache, and the state of one active quest inside the progress:
// which statuses are open (with a counter each) and which are done.
#pragma once

#include <functional>

#include "foundation/kxIdName.h"
#include "foundation/kxString.h"

class kxBinaryFile;
class kxGameProgress;
class kxWorldEventList;
class kxXmlNode;

// Up to 32 character ids, with a count; further ids are dropped.
class kxNpcList {
public:
    static const int capacity = 32;
    int ids[capacity] = {};
    int count = 0;

    void add(int id) {
        if (count < capacity) ids[count++] = id;
    }
};

class kxQuestStatus {
public:
    enum Type { TYPE_ITEM = 0, TYPE_TALK = 1, TYPE_MANUAL = 2, TYPE_GATHER = 3 };
    static const int max_open = 4;

    int id = 0;
    kxString text;
    int type = TYPE_MANUAL;
    int room_id = -1;
    int target_id = -1;  // item, character or yard
    int count = 1;
    int open_list[max_open] = {};
    int open_count = 0;

    // One "status" element. An unknown stats type reads as manual, with one line.
    void load_xml(const kxXmlNode& node);
    // id, text, type, room id, target id, count, open list
    void serialize(kxBinaryFile& file);
};

class kxQuestData {
public:
    static const int max_open = 4;
    static const int max_statuses = 16;
    static const int max_rewards = 16;
    // Smallest stored quest: id, name, description, three counts, side, money, xp, auto finish.
    static const int min_stored_size = 34;

    class Reward {
    public:
        int item_id = 0;
        int count = 1;
        void serialize(kxBinaryFile& file);
    };

    kxIdName id_name;
    kxString description;
    int open_list[max_open] = {};
    int open_count = 0;
    kxQuestStatus statuses[max_statuses];
    int status_count = 0;
    bool side = false;
    Reward rewards[max_rewards];
    int reward_count = 0;
    int reward_money = 0;
    int reward_experience = 0;
    bool auto_finish = true;

    // One "quest" element. Open-list ids that name no status of the quest are dropped with
    // one line each, so the state machine never meets them.
    void load_xml(const kxXmlNode& node);
    void serialize(kxBinaryFile& file);

    int get_id() const { return id_name.id; }
    const kxString& get_name() const { return id_name.name; }
    const kxQuestStatus* find_status(int status_id) const;

private:
    void drop_unknown_ids(int* list, int& count, const char* where);
};

class kxQuestState {
public:
    static const int max_done = 16;
    static const int max_open = 16;

    class Open {
    public:
        int status_id = 0;
        int value = 0;
        // The quest data's status of that id (not saved; set when opened or linked), so a
        // frame's events need no look-up per open status.
        const kxQuestStatus* status = nullptr;
        void serialize(kxBinaryFile& file);
    };

    kxQuestState() = default;

    // Empties both lists, stores the links and the quest id, opens the quest's open list.
    void begin(kxWorldEventList* events, const kxQuestData* quest, kxGameProgress* progress);
    // Never opens a status that is already open or done (two statuses may open each other).
    void open_status(kxWorldEventList* events, const kxQuestStatus& status);
    void complete_status(kxWorldEventList* events, const kxQuestStatus& status);
    // When the status is open: removes it and completes it.
    void complete_status_by_id(kxWorldEventList* events, int status_id);
    // Matches the frame's object events against the open statuses.
    void update(kxWorldEventList* events);

    bool is_finished() const { return open_count == 0; }
    bool is_status_done(int status_id) const;
    bool is_status_open(int status_id) const;
    // -1 when the status is not open.
    int get_status_value(int status_id) const;
    // Character ids of the open talk statuses in that room.
    void collect_npcs(int room_id, kxNpcList& list) const;

    int get_quest_id() const { return quest_id; }
    const kxQuestData* get_quest_data() const { return quest; }
    int get_done_count() const { return done_count; }
    int get_done(int i) const { return done[i]; }
    int get_open_count() const { return open_count; }
    const Open& get_open(int i) const { return open[i]; }

    // quest id, done ids, open (status id, value) pairs; reading keeps the first 16 of each.
    void serialize(kxBinaryFile& file);
    void link(const kxQuestData* quest_data, kxGameProgress* progress_);
    // Leaves out the done and the open statuses the quest has none of (the done ones first,
    // each in list order), handing each id to dropped.
    void drop_statuses_not_in(const kxQuestData& quest_data, const std::function<void(int)>& dropped);
    void clear();

private:
    int find_open(int status_id) const;
    void remove_open(int index);
    bool add_done(int status_id);
    void open_followers(kxWorldEventList* events, const int* list, int count);

    int done[max_done] = {};
    int done_count = 0;
    Open open[max_open];
    int open_count = 0;
    int quest_id = 0;
    const kxQuestData* quest = nullptr;
    kxGameProgress* progress = nullptr;
};
