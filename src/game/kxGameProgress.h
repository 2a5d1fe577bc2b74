// The player's changing state: inventory, stats, money, time and day, play timer, room and
// portal, script variables, relationship values, stored object states, active quests and the
// ids of completed quests. Scripts, windows and world objects read and write it; once a frame
// it advances the timer and the quests and pays the rewards of quests that finish. One save
// file holds all of it (serialize).
//
// About 140 KB: create it on the heap.
#pragma once

#include <climits>
#include <memory>

#include "foundation/kxDataListDynamic.h"
#include "foundation/kxRandom.h"
#include "foundation/kxString.h"
#include "game/kxHeldSumReport.h"
#include "game/kxQuestData.h"
#include "world/kxObjectPlacement.h"

class kxBinaryFile;
class kxBinaryFileSDL;
class kxItemData;
class kxScript;
class kxWorldDatabase;
class kxWorldEventList;

class kxNamedValue {
public:
    kxString name;
    int value = 0;
    // Not saved: the stored name held a NUL byte, and name is the part before it.
    bool cut_at_nul = false;
    void serialize(kxBinaryFile& file);
};

// (item id, count)
class kxItemCount {
public:
    int item_id = 0;
    int count = 0;
    void serialize(kxBinaryFile& file);
};

class kxGameProgress {
public:
    static const int max_inventory = 512;
    static const int max_relationships = 32;
    static const int max_quest_states = 32;
    static const int save_version = 1;

    // Every field as reset leaves it, the stats 0; the generator reset, then seeded from the clock.
    kxGameProgress();
    ~kxGameProgress();
    kxGameProgress(const kxGameProgress&) = delete;
    kxGameProgress& operator=(const kxGameProgress&) = delete;

    // The two links, before anything else.
    void attach(kxWorldDatabase* database, kxWorldEventList* events);
    // A new game; the stats go back to 0 too.
    void reset();
    // Timer, quest statuses from the frame's events, finished quests paid and removed.
    void update();

    // ---- money, time, day ----
    int get_money() const { return money; }
    void set_money(int v) { money = v; }
    // A price of any int may be taken away.
    void add_money(long long delta) { money = held_sum(money + delta, "add_money", "money"); }
    int get_time() const { return time_of_day; }
    void set_time(int v) { time_of_day = v; }
    int get_day() const { return day; }
    void set_day(int v) { day = v; }
    void add_day(int delta) { day = held_sum(static_cast<long long>(day) + delta, "add_day", "day"); }
    // day % 7, the sign following the day.
    int get_weekday() const { return day % 7; }
    int get_random(int a, int b) { return random.get_int_range(a, b); }
    kxRandom& get_random_generator() { return random; }

    // ---- sums ----
    // Every sum the progress keeps (money, the day, item counts, variables, relationships, the
    // play timer, the stats a script adds to): a value within the ends of an int is kept as it
    // is, money owed and counts below zero too; past them the sum is held at the nearest end
    // rather than wrapping round, with one line, "<word> <what> <sum> lies outside -2147483648
    // to 2147483647, <end> used", given to the sum report, or else printed as
    // "ERROR kxGameProgress: <text>", at most once a second for each word.
    int held_sum(long long sum, const char* word, const char* what) {
        return is_int(sum) ? static_cast<int>(sum) : hold(sum, word, what);
    }
    // The report for the lines of held sums (null: the progress prints them); returns the one
    // it replaces.
    kxHeldSumReport* set_sum_report(kxHeldSumReport* report) {
        kxHeldSumReport* outer = sum_report;
        sum_report = report;
        return outer;
    }

    // ---- stats ----
    int strength = 0;
    int agility = 0;
    int charisma = 0;
    int intelligence = 0;
    int karma = 0;

    // ---- inventory ----
    int get_item(int id) const;
    // Adds to the pair (or appends one while there is room), then posts one event of n units
    // when n > 0, also when nothing could be stored.
    void add_item(int id, int n);
    void set_item(int id, int n);
    int get_inventory_count() const { return inventory_count; }
    const kxItemCount& get_inventory_pair(int i) const { return inventory[i]; }
    kxItemData* get_item_data(int id);
    kxScript* get_script(int id);

    // ---- object states, keyed room id first ----
    kxObjectState* find_object_state(int room_id, int object_id);
    int get_visible(int room_id, int object_id) const;
    int get_position(int room_id, int object_id) const;
    int get_active(int room_id, int object_id) const;
    int get_light(int room_id, int object_id) const;
    int get_sound(int room_id, int object_id) const;
    int get_particle(int room_id, int object_id) const;
    int get_animation(int room_id, int object_id) const;
    void set_visible(int room_id, int object_id, int v) { state_for(room_id, object_id).visible = v; }
    void set_position(int room_id, int object_id, int v) { state_for(room_id, object_id).position = v; }
    void set_active(int room_id, int object_id, int v) { state_for(room_id, object_id).active = v; }
    void set_light(int room_id, int object_id, int v) { state_for(room_id, object_id).light = v; }
    void set_sound(int room_id, int object_id, int v) { state_for(room_id, object_id).sound = v; }
    void set_animation(int room_id, int object_id, int v) { state_for(room_id, object_id).animation = v; }
    void set_particle(int room_id, int object_id, int v) { state_for(room_id, object_id).particle = v; }
    int get_object_state_count() const { return object_states.get_count(); }
    const kxObjectState& get_object_state(int i) const { return object_states[i]; }

    // ---- variables ----
    int get_variable(const char* name) const;
    void set_variable(const char* name, int value);
    void add_variable(const char* name, int delta);
    int get_variable_count() const { return variables.get_count(); }
    const kxNamedValue& get_variable_at(int i) const { return variables[i]; }

    // ---- relationships ----
    // The stored value, else the character's init value in the relationship data.
    int get_relationship(const char* name) const;
    void set_relationship(const char* name, int value);
    void add_relationship(const char* name, int delta);
    const kxNamedValue* find_relationship(const char* name) const;
    int get_relationship_count() const { return relationship_count; }
    const kxNamedValue& get_relationship_at(int i) const { return relationships[i]; }

    // ---- quests ----
    // Null (and no notice) while 32 quests are active. Does not check for an active or
    // completed quest of that id.
    kxQuestState* begin_quest(int id);
    // 1 active, 2 completed, 0 neither.
    int get_quest(int id) const;
    int get_quest_status(int quest_id, int status_id) const;
    void complete_quest_status(int quest_id, int status_id);
    kxQuestState* find_quest_state(int quest_id);
    const kxQuestData* get_quest_data(int quest_id) const;
    void notify_quests(int room_id, kxNpcList& npcs) const;
    int get_quest_state_count() const { return quest_state_count; }
    const kxQuestState& get_quest_state(int i) const { return quest_states[i]; }
    int get_completed_count() const { return completed_quests.get_count(); }
    int get_completed(int i) const { return completed_quests[i]; }

    // ---- ids, timer, links ----
    int get_play_timer() const { return play_timer; }
    int get_room_id() const { return room_id; }
    void set_room_id(int id) { room_id = id; }
    int get_portal_id() const { return portal_id; }
    void set_portal_id(int id) { portal_id = id; }
    int get_source_id() const { return source_id; }
    void set_source_id(int id) { source_id = id; }
    int get_activated_object_id() const { return activated_object_id; }
    void set_activated_object_id(int id) { activated_object_id = id; }
    int get_hearts() const { return hearts; }
    int get_spare_value() const { return spare_value; }
    bool is_autosaved() const { return autosaved; }
    void set_autosaved(bool on) { autosaved = on; }
    kxWorldDatabase* get_world_database() const { return world_database; }
    kxWorldEventList* get_event_list() const { return event_list; }

    // ---- debug dumps: the debug console and standard output ----
    void print_variables() const;
    void print_relationships() const;
    void print_objects() const;

    // ---- save files ----
    // Every saved field in file order, after the version word (reading refuses any other
    // version); reading relinks the quest states.
    void serialize(kxBinaryFile& file);
    // "Savedata/save_<slot>.bin" under the data root, the folder created when missing; true
    // when the file was stored.
    bool save_game(int slot);
    // Read into a separate progress and taken over only when the whole file was read and
    // nothing follows it; false (one line, nothing changed) otherwise.
    bool load_game(int slot);
    static void get_save_path(kxString& out, int slot);

private:
    static bool is_int(long long v) { return v >= INT_MIN && v <= INT_MAX; }
    int hold(long long sum, const char* word, const char* what);
    kxObjectState& state_for(int room_id, int object_id);
    const kxObjectState* find_state(int room_id, int object_id) const;
    kxNamedValue* find_variable(const char* name);
    kxNamedValue* find_relationship_entry(const char* name);
    bool is_completed(int quest_id) const;
    void relink_quests();
    // The fields a save holds, from a progress that read a whole file.
    void take_saved_fields(const kxGameProgress& other);
    // The quest states of a save whose quest the game lacks, and the statuses their quest
    // lacks, left out with one line each: nothing could advance or show them; a state whose
    // open statuses all went goes too (with a line), so that no quest finishes by the drop.
    // Every number else comes back as it was saved.
    void drop_unknown_quests();
    // The variables and relationships of a save whose name held a NUL byte, left out with one
    // line each: a name holds none, and the part before it may be another's name.
    void drop_names_with_nul();

    bool autosaved = false;
    kxItemCount inventory[max_inventory];
    int inventory_count = 0;
    kxDataListDynamic<int, 64> completed_quests;
    kxQuestState quest_states[max_quest_states];
    int quest_state_count = 0;
    int portal_id = -1;
    int room_id = -1;
    int source_id = -1;
    int activated_object_id = -1;
    int hearts = 3;
    int spare_value = 300;
    kxRandom random;
    int play_timer = 0;
    kxWorldDatabase* world_database = nullptr;
    kxWorldEventList* event_list = nullptr;
    kxHeldSumReport* sum_report = nullptr;
    int money = 0;
    int time_of_day = 0;
    int day = 7;
    kxDataListDynamic<kxNamedValue, 1024> variables;
    kxNamedValue relationships[max_relationships];
    int relationship_count = 0;
    kxDataListDynamic<kxObjectState, 1024> object_states;
    // What load_game reads into, made at the first load and kept: building 140 KB anew
    // costs more than reading a full save.
    std::unique_ptr<kxGameProgress> load_scratch;
    // What save_game writes through, made at the first save and kept with its buffer: a
    // buffer grown anew for every save moved the heap top up and back each time.
    std::unique_ptr<kxBinaryFileSDL> save_file;
};
