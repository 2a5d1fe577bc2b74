/*
 * Holds the player's progress: counters, inventory, variables, relationships, per-object states,
 * open quest states and completed quests. update steps the open quests; finished ones are paid,
 * recorded and removed. Sums are computed in long long and passed to held_sum; hold reports an
 * out-of-range sum and picks the int limit. Save files share one serialize for reading and
 * writing. load_game reads into a scratch object, cleans it and copies it over only if the whole
 * file read, so a failed load leaves the current progress untouched. attach links the database and
 * event list; without them, look-ups fall back to defaults.
 */
#include "game/kxGameProgress.h"

#include <cstdio>
#include <cstring>

#include "engine/kxBinaryFileSDL.h"
#include "foundation/kxBinaryFile.h"
#include "foundation/kxDataReport.h"
#include "foundation/kxFolderControl.h"
#include "foundation/kxMessageLimit.h"
#include "game/kxWorldEventList.h"
#include "world/kxWorldDatabase.h"

namespace {

// Smallest stored elements, for the count checks of a save.
const int min_stored_named_value = 8;
// A named value with an empty name takes the 4-byte length prefix counted in
// kxNamedValue::serialize plus its value, which accounts for the 8 above.
const int min_stored_object_state = 36;
const int min_stored_item_count = 8;
const int min_stored_quest_state = 12;

// The once-a-second limits of the held-sum lines, one per word.
kxMessageLimit& sum_limit(const char* word) {
    // Eight static slots. Each new word claims the first free slot, and words are compared by
    // text, so equal strings share a limit. The pointer is stored, not the text, so a word must
    // outlive the program.
    static struct {
        const char* word;
        kxMessageLimit limit;
    } limits[8];
    for (auto& l : limits) {
        if (l.word && strcmp(l.word, word) == 0) return l.limit;
        if (!l.word) {
            l.word = word;
            return l.limit;
        }
    }
    // A ninth distinct word shares slot 0's limit.
    return limits[0].limit;
}

// Leaves out the entries of list[0 .. count - 1] whose name held a NUL byte, with one line each
// naming the file; the new count.
int keep_names_without_nul(kxNamedValue* list, int count, const char* what) {
    // The file named in each message is the one of the current data scope.
    const char* file = kxDataScope::current_file();
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        if (list[i].cut_at_nul) {
            kxDataReport::print("ERROR %s: save %s %d name holds a NUL byte after \"%s\", skipped\n", file, what, i + 1,
                                list[i].name.get_chars());
            continue;
        }
        // Compacts in place and keeps the order: for A, B (cut), C, the entry C moves to index 1
        // and the result is 2.
        if (kept != i) list[kept] = list[i];
        ++kept;
    }
    return kept;
}

// With no database attached, look-ups answer this empty quest.
const kxQuestData& empty_quest() {
    // A static default-constructed quest, so the quest look-up has an object to point at even with
    // no database.
    static const kxQuestData quest;
    return quest;
}

}  // namespace

void kxNamedValue::serialize(kxBinaryFile& file) {
    const size_t at = file.get_position();
    file.serialize_string(name);
    // the file's text ends at a NUL among its bytes: fewer characters than it passed over
    cut_at_nul = file.is_reading() && file.get_position() - at != 4 + static_cast<size_t>(name.get_length());
    file.serialize_int(value);
}

void kxItemCount::serialize(kxBinaryFile& file) { file.serialize_fields(item_id, count); }

// Every progress, the load scratch included, seeds its generator from the time.
kxGameProgress::kxGameProgress() {
    reset();
    random.reset();
    random.seed_from_time();
}

kxGameProgress::~kxGameProgress() = default;

// The pointers are kept as given and can be null; quest states and look-ups read them later.
void kxGameProgress::attach(kxWorldDatabase* database, kxWorldEventList* events) {
    world_database = database;
    event_list = events;
}

// Attached pointers, the random generator and the save and scratch objects are left alone. Quest
// slots are cleared up to the old count before the count is zeroed; relationship and inventory
// entries are only hidden by their counts.
void kxGameProgress::reset() {
    play_timer = 0;
    money = 0;
    time_of_day = 0;
    day = 7;
    portal_id = -1;
    activated_object_id = -1;
    room_id = -1;
    inventory_count = 0;
    variables.clear();
    relationship_count = 0;
    object_states.clear();
    for (int i = 0; i < quest_state_count; ++i) quest_states[i].clear();
    quest_state_count = 0;
    completed_quests.clear();
    hearts = 3;
    spare_value = 300;
    autosaved = false;
    // a new game after a loaded one starts from 0
    strength = agility = charisma = intelligence = karma = 0;
}

int kxGameProgress::hold(long long sum, const char* word, const char* what) {
    // The reported fallback is the limit on the sum's side: 2147483648 gives INT_MAX and prints
    // "... 2147483648 lies outside -2147483648 to 2147483647, 2147483647 used".
    const int end = sum < 0 ? INT_MIN : INT_MAX;
    const std::string text =
        kxDataReport::format("%s %s %lld lies outside %d to %d, %d used", word, what, sum, INT_MIN, INT_MAX, end);
    // An attached sum report takes the text instead of the once-a-second limited print.
    if (sum_report) {
        sum_report->report_held_sum(word, what, text);
    } else {
        kxMessageLimit& limit = sum_limit(word);
        kxDataReport::print_line(&limit, &limit, "ERROR kxGameProgress: " + text + "\n");
    }
    return end;
}

void kxGameProgress::update() {
    // The addition is done in long long so it cannot overflow; held_sum decides what is stored.
    play_timer = held_sum(static_cast<long long>(play_timer) + 1, "update", "play timer");
    // Every open state sees the frame's events before any reward is paid.
    for (int i = 0; i < quest_state_count; ++i) quest_states[i].update(event_list);
    // rewards after every status has seen the events: reward units count from the next frame
    int i = 0;
    // A removal shifts the next state into slot i, so i only advances past unfinished states. For
    // A (finished), B, C (finished): A is paid and removed, B is kept, C is paid and removed,
    // leaving only B.
    while (i < quest_state_count) {
        if (!quest_states[i].is_finished()) {
            ++i;
            continue;
        }
        const int id = quest_states[i].get_quest_id();
        completed_quests.push_back(id);
        if (event_list) event_list->add_quest_completed(id);
        const kxQuestData* quest = quest_states[i].get_quest_data();
        if (quest) {
            // A finished state without quest data is recorded and removed but pays nothing.
            add_money(quest->reward_money);
            for (int r = 0; r < quest->reward_count; ++r) add_item(quest->rewards[r].item_id, quest->rewards[r].count);
        }
        for (int j = i + 1; j < quest_state_count; ++j) {
            quest_states[j - 1] = quest_states[j];
        }
        --quest_state_count;
    }
}

// ---------------------------------------------------------------- inventory

int kxGameProgress::get_item(int id) const {
    for (int i = 0; i < inventory_count; ++i)
        if (inventory[i].item_id == id) return inventory[i].count;
    return 0;
}

// A linear search finds the id's slot; i equal to inventory_count means it is not held.
void kxGameProgress::add_item(int id, int n) {
    int i = 0;
    while (i < inventory_count && inventory[i].item_id != id) ++i;
    if (i < inventory_count) {
        const long long sum = static_cast<long long>(inventory[i].count) + n;
        // The name text is built only for an out-of-range sum. At most "item -2147483648 count" is
        // written, 22 characters, within the 32.
        char what[32] = "";
        if (!is_int(sum)) snprintf(what, sizeof(what), "item %d count", id);
        inventory[i].count = held_sum(sum, "add_item", what);
    } else if (inventory_count < max_inventory) {
        inventory[inventory_count].item_id = id;
        inventory[inventory_count++].count = n;
    }
    if (n > 0 && event_list) event_list->add_item_event(id, n);
}

// Unlike add_item, this raises no event and applies no limit.
void kxGameProgress::set_item(int id, int n) {
    for (int i = 0; i < inventory_count; ++i) {
        if (inventory[i].item_id == id) {
            inventory[i].count = n;
            return;
        }
    }
    if (inventory_count < max_inventory) {
        inventory[inventory_count].item_id = id;
        inventory[inventory_count++].count = n;
    }
}

kxItemData* kxGameProgress::get_item_data(int id) { return world_database ? &world_database->get_item_data(id) : nullptr; }

kxScript* kxGameProgress::get_script(int id) { return world_database ? world_database->get_scripts().get_script(id) : nullptr; }

// ---------------------------------------------------------------- object states

const kxObjectState* kxGameProgress::find_state(int room, int object) const {
    for (const kxObjectState& s : object_states)
        if (s.is_key(room, object)) return &s;
    return nullptr;
}

kxObjectState* kxGameProgress::find_object_state(int room, int object) { return const_cast<kxObjectState*>(find_state(room, object)); }

kxObjectState& kxGameProgress::state_for(int room, int object) {
    // Returns the existing state if there is one; otherwise it appends a fresh state keyed by room
    // and object.
    if (kxObjectState* s = find_object_state(room, object)) return *s;
    kxObjectState* s = object_states.alloc();
    *s = kxObjectState(room, object);
    return *s;
}

// These getters answer -1 when the object has no recorded state; the animation getter answers -2.
int kxGameProgress::get_visible(int room, int object) const {
    const kxObjectState* s = find_state(room, object);
    return s ? s->visible : -1;
}
int kxGameProgress::get_position(int room, int object) const {
    const kxObjectState* s = find_state(room, object);
    return s ? s->position : -1;
}
int kxGameProgress::get_active(int room, int object) const {
    const kxObjectState* s = find_state(room, object);
    return s ? s->active : -1;
}
int kxGameProgress::get_light(int room, int object) const {
    const kxObjectState* s = find_state(room, object);
    return s ? s->light : -1;
}
int kxGameProgress::get_sound(int room, int object) const {
    const kxObjectState* s = find_state(room, object);
    return s ? s->sound : -1;
}
int kxGameProgress::get_particle(int room, int object) const {
    const kxObjectState* s = find_state(room, object);
    return s ? s->particle : -1;
}
int kxGameProgress::get_animation(int room, int object) const {
    const kxObjectState* s = find_state(room, object);
    return s ? s->animation : -2;
}

// ---------------------------------------------------------------- variables

kxNamedValue* kxGameProgress::find_variable(const char* name) {
    // A null name is searched as the empty string, so null and "" name the same variable.
    if (!name) name = "";
    for (kxNamedValue& v : variables)
        if (v.name == name) return &v;
    return nullptr;
}

int kxGameProgress::get_variable(const char* name) const {
    const kxNamedValue* v = const_cast<kxGameProgress*>(this)->find_variable(name);
    // An unknown variable reads as 0 and is not created.
    return v ? v->value : 0;
}

void kxGameProgress::set_variable(const char* name, int value) {
    if (kxNamedValue* v = find_variable(name)) {
        v->value = value;
        return;
    }
    kxNamedValue* v = variables.alloc();
    v->name = name;
    v->value = value;
}

void kxGameProgress::add_variable(const char* name, int delta) {
    if (kxNamedValue* v = find_variable(name)) {
        v->value = held_sum(static_cast<long long>(v->value) + delta, "add_variable", name ? name : "");
        return;
    }
    kxNamedValue* v = variables.alloc();
    v->name = name;
    // A new variable starts at delta itself, which is already an int, so no limit check is needed.
    v->value = delta;
}

// ---------------------------------------------------------------- relationships

kxNamedValue* kxGameProgress::find_relationship_entry(const char* name) {
    if (!name) name = "";
    for (int i = 0; i < relationship_count; ++i)
        if (relationships[i].name == name) return &relationships[i];
    return nullptr;
}

const kxNamedValue* kxGameProgress::find_relationship(const char* name) const {
    return const_cast<kxGameProgress*>(this)->find_relationship_entry(name);
}

int kxGameProgress::get_relationship(const char* name) const {
    if (const kxNamedValue* v = find_relationship(name)) return v->value;
    // A name never set falls back to the database's starting value, or 0 without a database.
    return world_database ? world_database->get_relationship_data().get_init_value(name) : 0;
}

void kxGameProgress::set_relationship(const char* name, int value) {
    if (kxNamedValue* v = find_relationship_entry(name)) {
        v->value = value;
    } else if (relationship_count < max_relationships) {
        relationships[relationship_count].name = name;
        relationships[relationship_count++].value = value;
    }
}

void kxGameProgress::add_relationship(const char* name, int delta) {
    if (kxNamedValue* v = find_relationship_entry(name)) {
        v->value = held_sum(static_cast<long long>(v->value) + delta, "add_relationship", name ? name : "");
    } else if (relationship_count < max_relationships) {
        // A new entry starts from the database's starting value plus delta: a start of 50 with
        // delta 10 stores 60.
        const int init = world_database ? world_database->get_relationship_data().get_init_value(name) : 0;
        relationships[relationship_count].name = name;
        relationships[relationship_count++].value =
            held_sum(static_cast<long long>(init) + delta, "add_relationship", name ? name : "");
    }
}

// ---------------------------------------------------------------- quests

const kxQuestData* kxGameProgress::get_quest_data(int quest_id) const {
    // Never null: without a database it points at the static empty quest.
    return world_database ? &world_database->get_quest_data(quest_id) : &empty_quest();
}

kxQuestState* kxGameProgress::begin_quest(int id) {
    // A full table answers null and raises no event.
    if (quest_state_count >= max_quest_states) return nullptr;
    kxQuestState* state = &quest_states[quest_state_count++];
    // The begun event is raised before the state starts, so it is queued ahead of any event begin
    // adds.
    if (event_list) event_list->add_quest_begun(id);
    state->begin(event_list, get_quest_data(id), this);
    return state;
}

bool kxGameProgress::is_completed(int quest_id) const {
    for (int id : completed_quests)
        if (id == quest_id) return true;
    return false;
}

kxQuestState* kxGameProgress::find_quest_state(int quest_id) {
    for (int i = 0; i < quest_state_count; ++i)
        if (quest_states[i].get_quest_id() == quest_id) return &quest_states[i];
    return nullptr;
}

int kxGameProgress::get_quest(int id) const {
    // An open state answers 1 before the completed list is checked, then 2 for completed and 0
    // otherwise.
    if (const_cast<kxGameProgress*>(this)->find_quest_state(id)) return 1;
    return is_completed(id) ? 2 : 0;
}

int kxGameProgress::get_quest_status(int quest_id, int status_id) const {
    // Every status of a completed quest reads as done.
    if (is_completed(quest_id)) return 2;
    const kxQuestState* s = const_cast<kxGameProgress*>(this)->find_quest_state(quest_id);
    if (!s) return 0;
    if (s->is_status_done(status_id)) return 2;
    return s->is_status_open(status_id) ? 1 : 0;
}

void kxGameProgress::complete_quest_status(int quest_id, int status_id) {
    if (is_completed(quest_id)) return;
    if (kxQuestState* s = find_quest_state(quest_id)) s->complete_status_by_id(event_list, status_id);
}

void kxGameProgress::notify_quests(int room, kxNpcList& npcs) const {
    for (int i = 0; i < quest_state_count; ++i) quest_states[i].collect_npcs(room, npcs);
}

void kxGameProgress::relink_quests() {
    // Each state is relinked to its quest data and to this object; states read from a file or
    // copied from another progress would otherwise keep stale links.
    for (int i = 0; i < quest_state_count; ++i) quest_states[i].link(get_quest_data(quest_states[i].get_quest_id()), this);
}

// ---------------------------------------------------------------- save files

void kxGameProgress::serialize(kxBinaryFile& file) {
    // a file that stops early still leaves every state it read linked
    const bool reading = file.is_reading();
    // The field and list order below is the save format itself; one function both writes and reads
    // it.
    file.serialize_version(save_version);
    file.serialize_fields(play_timer, room_id, hearts, time_of_day, day, portal_id, strength, agility, charisma,
                          intelligence, karma, money, spare_value);
    // Variables and object states are counted by their containers; relationships, inventory and
    // quest states are fixed arrays with a count and a maximum.
    file.serialize_list(variables, min_stored_named_value);
    file.serialize_list(relationships, relationship_count, max_relationships, min_stored_named_value);
    file.serialize_list(object_states, min_stored_object_state);
    file.serialize_list(inventory, inventory_count, max_inventory, min_stored_item_count);
    file.serialize_list(completed_quests);
    file.serialize_list(quest_states, quest_state_count, max_quest_states, min_stored_quest_state);
    if (reading) relink_quests();
}

void kxGameProgress::drop_unknown_quests() {
    // Without a database there is nothing to check against, so every state is kept.
    if (!world_database) return;
    const char* file = kxDataScope::current_file();
    int kept = 0;
    for (int i = 0; i < quest_state_count; ++i) {
        kxQuestState& s = quest_states[i];
        const int n = i + 1;
        const kxQuestData* quest = world_database->find_quest_data(s.get_quest_id());
        if (!quest) {
            kxDataReport::print("ERROR %s: save quest state %d quest %d is none of the game's quests, skipped\n", file, n,
                                s.get_quest_id());
            continue;
        }
        // Openness is taken before the drop, so only states emptied by the drop are removed here.
        const bool was_open = !s.is_finished();
        s.drop_statuses_not_in(*quest, [&](int status) {
            kxDataReport::print("ERROR %s: save quest state %d status %d is none of quest %d's statuses, skipped\n", file,
                                n, status, quest->get_id());
        });
        if (was_open && s.is_finished()) {
            // emptied by the drop, it would finish and pay its reward at the next update
            kxDataReport::print("ERROR %s: save quest state %d has no open status of quest %d left, skipped\n", file, n,
                                quest->get_id());
            continue;
        }
        if (kept != i) quest_states[kept] = s;
        ++kept;
    }
    // Slots past the kept count are cleared, so no stale state remains beyond it.
    for (int i = kept; i < quest_state_count; ++i) quest_states[i].clear();
    quest_state_count = kept;
}

void kxGameProgress::drop_names_with_nul() {
    variables.set_count(keep_names_without_nul(variables.get_data(), variables.get_count(), "variable"));
    relationship_count = keep_names_without_nul(relationships, relationship_count, "relationship");
}

void kxGameProgress::get_save_path(kxString& out, int slot) {
    kxString name("Savedata/save_");
    // Slot 2 gives "Savedata/save_2.bin", placed under the data root when a folder control exists
    // and left relative otherwise.
    name.append_int(slot);
    name += ".bin";
    if (p_folder_control) {
        p_folder_control->get_path(out, name.get_chars());
    } else {
        out = name;
    }
}

bool kxGameProgress::save_game(int slot) {
    kxString path;
    get_save_path(path, slot);
    kxString folder;
    kxFolderControl::get_folder_part(folder, path.get_chars());
    // "Savedata/" becomes "Savedata"; the length check keeps a lone "/".
    if (folder.get_length() > 1) folder.keep_first(folder.get_length() - 1);  // without the last '/'
    kxFolderControl::create_folder(folder.get_chars());
    // The write file is created on the first save and reused by later ones.
    if (!save_file) save_file.reset(new kxBinaryFileSDL());
    kxBinaryFileSDL& file = *save_file;
    if (!file.open_write(path.get_chars())) return false;
    serialize(file);
    // The error flag is read before close, and close's own result must also succeed.
    const bool stored = !file.has_error();
    return file.close() && stored;
}

bool kxGameProgress::load_game(int slot) {
    kxString path;
    get_save_path(path, slot);
    kxBinaryFileSDL file;
    if (!file.open_read(path.get_chars())) return false;
    kxDataScope scope(path.get_chars());
    // The scratch is reused across loads; reset and attach give the read a clean slate and the
    // database its relink needs.
    if (!load_scratch) load_scratch.reset(new kxGameProgress());
    kxGameProgress* loaded = load_scratch.get();
    loaded->reset();
    loaded->attach(world_database, event_list);
    loaded->serialize(file);
    file.check_end();
    const bool whole = file.is_reading() && !file.has_error();
    file.close();
    // A short or failed read returns before anything reaches this object.
    if (!whole) return false;
    // Cleaning happens on the scratch, with the database attached, before anything is copied over.
    loaded->drop_names_with_nul();
    loaded->drop_unknown_quests();
    // Only saved fields are copied; activated_object_id, autosaved and the generator keep their
    // current values.
    take_saved_fields(*loaded);
    return true;
}

void kxGameProgress::take_saved_fields(const kxGameProgress& other) {
    play_timer = other.play_timer;
    room_id = other.room_id;
    hearts = other.hearts;
    time_of_day = other.time_of_day;
    day = other.day;
    portal_id = other.portal_id;
    strength = other.strength;
    agility = other.agility;
    charisma = other.charisma;
    intelligence = other.intelligence;
    karma = other.karma;
    money = other.money;
    spare_value = other.spare_value;
    variables = other.variables;
    relationship_count = other.relationship_count;
    for (int i = 0; i < relationship_count; ++i) relationships[i] = other.relationships[i];
    object_states = other.object_states;
    inventory_count = other.inventory_count;
    for (int i = 0; i < inventory_count; ++i) inventory[i] = other.inventory[i];
    completed_quests = other.completed_quests;
    quest_state_count = other.quest_state_count;
    for (int i = 0; i < quest_state_count; ++i) quest_states[i] = other.quest_states[i];
    // The copied states still point at the scratch object, so they are relinked to this one.
    relink_quests();
}
