// The script words that act at once (values, state, sound and debug) and the builders of the
// blocking requests.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/kxEngine.h"
#include "engine/kxSoundEngine.h"
#include "foundation/kxColor.h"
#include "game/kxGameProgress.h"
#include "game/kxScriptRoom.h"
#include "game/kxScriptRunner.h"
#include "game/kxWorldLighting.h"
#include "gui/kxDebugConsole.h"
#include "world/kxWorldDatabase.h"

namespace {

// The five stats by the word's ending, null for another word; named is the stat's name.
int* find_stat(kxGameProgress& p, const char* stat, int n, const char** named = nullptr) {
    // Each stat word maps to a member pointer, so one match serves reading and writing.
    static const struct {
        const char* name;
        int kxGameProgress::*field;
    } stats[] = {{"strength", &kxGameProgress::strength},
                 {"agility", &kxGameProgress::agility},
                 {"intelligence", &kxGameProgress::intelligence},
                 {"charisma", &kxGameProgress::charisma},
                 {"karma", &kxGameProgress::karma}};
    for (const auto& s : stats) {
        // The length check comes first, so a prefix such as "str" or a longer word such as
        // "karmas" never matches.
        if (n != static_cast<int>(strlen(s.name)) || memcmp(stat, s.name, static_cast<size_t>(n)) != 0) continue;
        if (named) *named = s.name;
        return &(p.*s.field);
    }
    return nullptr;
}

struct StateWord {
    const char* word;
    int length;
    int field;
};

// Each length must equal its word's strlen, or that word can never match.
const StateWord object_words[] = {{"visible", 7, kxScriptRoom::VISIBLE},   {"position", 8, kxScriptRoom::POSITION},
                                  {"active", 6, kxScriptRoom::ACTIVE},     {"animation", 9, kxScriptRoom::ANIMATION},
                                  {"light", 5, kxScriptRoom::LIGHT},       {"sound", 5, kxScriptRoom::SOUND},
                                  {"particle", 8, kxScriptRoom::PARTICLE}, {"visible_delay", 13, kxScriptRoom::VISIBLE_DELAY}};

// The object-state field named by the word's ending, -1 for another word.
int find_object_field(const char* ending, int n) {
    for (const StateWord& w : object_words)
        if (n == w.length && memcmp(ending, w.word, static_cast<size_t>(n)) == 0) return w.field;
    return -1;
}

int stored_field(const kxGameProgress& p, int field, int room_id, int object_id) {
    switch (field) {
        case kxScriptRoom::VISIBLE: return p.get_visible(room_id, object_id);
        case kxScriptRoom::POSITION: return p.get_position(room_id, object_id);
        case kxScriptRoom::ACTIVE: return p.get_active(room_id, object_id);
        case kxScriptRoom::ANIMATION: return p.get_animation(room_id, object_id);
        case kxScriptRoom::LIGHT: return p.get_light(room_id, object_id);
        case kxScriptRoom::SOUND: return p.get_sound(room_id, object_id);
        default: return p.get_particle(room_id, object_id);
    }
}

// VISIBLE_DELAY is stored in the same slot as VISIBLE.
void store_field(kxGameProgress& p, int field, int room_id, int object_id, int v) {
    switch (field) {
        case kxScriptRoom::VISIBLE:
        case kxScriptRoom::VISIBLE_DELAY: p.set_visible(room_id, object_id, v); break;
        case kxScriptRoom::POSITION: p.set_position(room_id, object_id, v); break;
        case kxScriptRoom::ACTIVE: p.set_active(room_id, object_id, v); break;
        case kxScriptRoom::ANIMATION: p.set_animation(room_id, object_id, v); break;
        case kxScriptRoom::LIGHT: p.set_light(room_id, object_id, v); break;
        case kxScriptRoom::SOUND: p.set_sound(room_id, object_id, v); break;
        default: p.set_particle(room_id, object_id, v); break;
    }
}

// A lone double quote counts as quoted, since it is both the first and the last character.
bool is_quoted(const kxString& s) { return s.get_length() > 0 && s[0] == '"' && s.get_last_char() == '"'; }

}  // namespace

// ---------------------------------------------------------------- arguments

kxStringList* kxScriptRunner::begin_call(const kxString& token, kxString& name) {
    // Each nesting level has its own argument list, so a word evaluated inside an argument cannot
    // overwrite the caller's arguments; every non-null return must be paired with end_call.
    if (call_nesting >= max_call_nesting) return nullptr;
    kxStringList* args = &call_args[call_nesting++];
    args->clear();
    parse_script_call(token, name, *args);
    return args;
}

// A missing argument is 0; a present one is evaluated and may run further words.
int kxScriptRunner::value_arg(const kxStringList& args, int i) { return i < args.get_count() ? evaluate(args[i]) : 0; }

const char* kxScriptRunner::name_arg(const kxStringList& args, int i, kxString& out) {
    // The returned text lives in out, so it stays valid only until out is written again.
    if (i < args.get_count()) unquote_script_text(args[i], out);
    else out = "";
    return out.get_chars();
}

int kxScriptRunner::run_value_command(const kxString& token) {
    kxString name;
    const kxStringList* args = begin_call(token, name);
    if (!args) return 0;
    // Without progress a value word gives 0, but the call level is still released.
    const int v = progress ? value_command(name, *args) : 0;
    end_call();
    return v;
}

void kxScriptRunner::run_state_command(const kxString& token) {
    kxString name;
    const kxStringList* args = begin_call(token, name);
    if (!args) return;
    if (progress) {
        // a sum the word holds at the ends of an int is named with this script
        kxHeldSumReport* outer = progress->set_sum_report(this);
        state_command(name, *args);
        progress->set_sum_report(outer);
    }
    end_call();
}

void kxScriptRunner::run_sound_or_debug_command(const kxString& token) {
    kxString name;
    const kxStringList* args = begin_call(token, name);
    if (!args) return;
    // Runs without progress, so sound and print still work; the words that need progress check it
    // themselves.
    sound_or_debug_command(name, *args);
    end_call();
}

kxScriptRequest* kxScriptRunner::build_request(const kxString& token) {
    kxString name;
    const kxStringList* args = begin_call(token, name);
    if (!args) return nullptr;
    kxScriptRequest* r = request_command(name, *args);
    end_call();
    return r;
}

// ---------------------------------------------------------------- values

int kxScriptRunner::value_command(const kxString& name, const kxStringList& args) {
    kxGameProgress& p = *progress;
    const char* w = name.get_chars();
    int wl = name.get_length();
    // Up to four arguments fill red, green, blue and alpha in order, and missing ones keep
    // white's; each is cut to a byte, so 300 gives 44.
    if (kx_script_text_is(name, "Color")) {
        kxColor c = kxColor::white;
        uint8_t* channels[4] = {&c.r, &c.g, &c.b, &c.a};
        for (int i = 0; i < 4 && i < args.get_count(); ++i)
            *channels[i] = static_cast<uint8_t>(kx_script_leading_int(args[i].get_chars()));
        return static_cast<int>(c.get_hex());
    }
    // Every other value word needs the get_ prefix; only the part after it is matched.
    if (strncmp(w, "get_", 4) != 0) return 0;
    w += 4;
    wl -= 4;
    if (int* stat = find_stat(p, w, wl)) return *stat;
    if (kx_script_text_is(w, wl, "time")) return p.get_time();
    if (kx_script_text_is(w, wl, "day")) return p.get_day();
    if (kx_script_text_is(w, wl, "weekday")) return p.get_weekday();
    if (kx_script_text_is(w, wl, "money")) return p.get_money();
    if (kx_script_text_is(w, wl, "variable")) return p.get_variable(name_arg(args, 0, scratch_name));
    if (kx_script_text_is(w, wl, "relationship")) return p.get_relationship(name_arg(args, 0, scratch_name));
    if (kx_script_text_is(w, wl, "item")) return p.get_item(value_arg(args, 0));
    const kxWorldDatabase* db = p.get_world_database();
    if (kx_script_text_is(w, wl, "quest")) return p.get_quest(value_arg(args, 0));
    // With a database, an unknown quest or status is reported and gives 0 without reading
    // progress; without one, the stored status is read as it is.
    if (kx_script_text_is(w, wl, "quest_status")) {
        const int quest = value_arg(args, 0);
        const int status = value_arg(args, 1);
        if (db) {
            const kxQuestData* q = db->find_quest_data(quest);
            if (!names_one(q != nullptr, quest, name, "quest", "quests")) return 0;
            const std::string whose = "quest " + std::to_string(quest) + "'s";
            if (!names_one(q->find_status(status) != nullptr, status, name, "status", "statuses", whose.c_str()))
                return 0;
        }
        return p.get_quest_status(quest, status);
    }
    if (kx_script_text_is(w, wl, "random")) {
        // No argument gives 1 to 100, one argument n gives 1 to n, and two give the range between
        // them.
        if (args.get_count() == 0) return p.get_random(1, 100);
        const int a = args.get_count() == 1 ? 1 : value_arg(args, 0);
        const int b = value_arg(args, args.get_count() == 1 ? 0 : 1);
        return p.get_random(a, b);  // b below a gives a value between them as well
    }
    if (kx_script_text_is(w, wl, "portal")) return p.get_portal_id();
    if (kx_script_text_is(w, wl, "id")) return p.get_source_id();
    if (kx_script_text_is(w, wl, "patrol")) return p.get_activated_object_id();
    if (kx_script_text_is(w, wl, "lighting")) {
        if (!has_room(name.get_chars())) return -1;
        const int key = value_arg(args, 0);
        const kxWorldLighting* lighting = room->get_lighting();
        return lighting ? lighting->get_script_lighting(key) : -1;
    }
    // Any remaining ending is tried as an object-state word.
    const int field = find_object_field(w, wl);
    if (field >= 0) return object_state_value(args, field, name.get_chars());
    return 0;
}

int kxScriptRunner::object_state_value(const kxStringList& args, int field, const char* word) {
    // Animation uses -2 as its "not found" value, every other field -1; the stored lookup's result
    // is compared against it.
    const int missing = field == kxScriptRoom::ANIMATION ? -2 : -1;
    int room_id, object_id;
    // Two arguments give room and object; one gives an object in the current room, which must
    // exist.
    if (args.get_count() >= 2) {
        room_id = value_arg(args, 0);
        object_id = value_arg(args, 1);
    } else {
        if (!has_room(word)) return missing;
        room_id = room->get_room_id();
        object_id = value_arg(args, 0);
    }
    const int stored = stored_field(*progress, field, room_id, object_id);
    // A stored value wins; the live room is asked only when nothing is stored and the object is in
    // the current room.
    if (stored != missing || !room || room_id != room->get_room_id()) return stored;
    int live = missing;
    // A live object found for POSITION still gives -1.
    if (room->get_object_value(object_id, field, live)) return field == kxScriptRoom::POSITION ? -1 : live;
    if (field == kxScriptRoom::ACTIVE && room->has_yard(object_id)) return room->get_yard_active(object_id);
    kx_script_error("ERROR script: Can't find object with id: ", object_id);
    return missing;
}

// ---------------------------------------------------------------- state

void kxScriptRunner::state_command(const kxString& name, const kxStringList& args) {
    kxGameProgress& p = *progress;
    const char* w = name.get_chars();
    // Only set_ and add_ words reach the stat, money, day, variable, relationship and item cases.
    const bool set = strncmp(w, "set_", 4) == 0;
    const bool add = strncmp(w, "add_", 4) == 0;
    const char* what = w + 4;
    const int wl = name.get_length() - 4;
    if (set || add) {
        // a sum is held at the ends of an int by the progress (kxGameProgress::held_sum); any
        // value within them (money owed, a day before the first) is kept as it is
        const char* stat_name = nullptr;
        // set_ assigns directly; add_ sums in long long and lets held_sum hold the result at the
        // ends of an int, named with the word and the stat.
        if (int* stat = find_stat(p, what, wl, &stat_name)) {
            const int v = value_arg(args, 0);
            *stat = set ? v : p.held_sum(static_cast<long long>(*stat) + v, w, stat_name);
            return;
        }
        if (kx_script_text_is(what, wl, "money")) {
            const int v = value_arg(args, 0);
            if (set) p.set_money(v);
            else p.add_money(v);
            return;
        }
        if (kx_script_text_is(what, wl, "day")) {
            const int v = value_arg(args, 0);
            if (set) p.set_day(v);
            else p.add_day(v);
            return;
        }
        if (kx_script_text_is(what, wl, "variable") || kx_script_text_is(what, wl, "relationship")) {
            kxString key;
            name_arg(args, 0, key);
            // Without a second argument the value is 1, for set_ and add_ alike.
            const int v = args.get_count() >= 2 ? value_arg(args, 1) : 1;
            // The two words differ in their first letter, which picks variables or relationships.
            if (what[0] == 'v') {
                if (set) p.set_variable(key.get_chars(), v);
                else p.add_variable(key.get_chars(), v);
            } else {
                if (set) p.set_relationship(key.get_chars(), v);
                else p.add_relationship(key.get_chars(), v);
            }
            return;
        }
        if (kx_script_text_is(what, wl, "item")) {
            // any id is kept: the inventory shows only the items the database lists
            const int id = value_arg(args, 0);
            // set_item without a count sets 0, while add_item without one adds 1.
            if (set) p.set_item(id, value_arg(args, 1));
            else p.add_item(id, args.get_count() >= 2 ? value_arg(args, 1) : 1);
            return;
        }
    }
    // Every word that is not set_ ends here; only the full names begin_quest and
    // complete_quest_status act.
    if (!set) {
        // a quest id that names no quest of the game is skipped with a line
        const kxWorldDatabase* db = p.get_world_database();
        // Without a database every quest id counts as known.
        const auto known_quest = [&](int id) { return !db || names_one(db->has_quest(id), id, name, "quest", "quests"); };
        if (kx_script_text_is(w, name.get_length(), "begin_quest")) {
            const int id = value_arg(args, 0);
            if (!known_quest(id)) return;
            p.begin_quest(id);
        } else if (kx_script_text_is(w, name.get_length(), "complete_quest_status")) {
            const int quest = value_arg(args, 0);
            if (!known_quest(quest)) return;
            p.complete_quest_status(quest, value_arg(args, 1));
        }
        return;
    }
    // Time is the only set_ word handled before the object fields.
    if (kx_script_text_is(what, wl, "time")) {
        // any time a lighting pack may key; the time box keeps its own four in range
        p.set_time(value_arg(args, 0));
        return;
    }
    const int field = find_object_field(what, wl);
    if (field >= 0) {
        object_state_command(args, field, w);
        return;
    }
    // the words below act on the room
    const bool lighting = kx_script_text_is(what, wl, "lighting");
    // Any other set_ word ends here without a message; the five room words need a current room.
    if (!lighting && !kx_script_text_is(what, wl, "emotion") && !kx_script_text_is(what, wl, "outfit") &&
        !kx_script_text_is(what, wl, "hero_outfit") && !kx_script_text_is(what, wl, "base_movement"))
        return;
    if (!has_room(w)) return;
    if (lighting) {
        const int key = value_arg(args, 0);
        const int light_id = value_arg(args, 1);
        kxWorldLighting* l = room->get_lighting();
        if (!l) return;
        if (const kxWorldDatabase* db = p.get_world_database()) {
            // an unknown light gives the first
            if (light_id != -1 && db->get_room_light_count() > 0)
                names_one(db->has_room_light(light_id), light_id, name, "room light", "room lights", "the game's",
                          (std::to_string(db->get_room_light(light_id).id) + " used").c_str());
            // The light id is passed on even when unknown; without a database only -1 acts,
            // removing the key's override.
            l->set_script_lighting(key, light_id, *db);
        } else if (light_id == -1) {
            l->remove_override(key);
        }
    } else if (kx_script_text_is(what, wl, "emotion")) {
        const int npc = value_arg(args, 0);
        const int emotion = value_arg(args, 1);
        const kxWorldDatabase* db = p.get_world_database();
        // an unknown emotion shows the first
        const kxCharactersData* characters = db ? &db->get_characters() : nullptr;
        if (emotion != -1 && characters && characters->get_emotion_count() > 0)
            names_one(characters->has_emotion(emotion), emotion, name, "emotion", "emotions", "the game's",
                      (std::to_string(characters->get_emotion(emotion).get_id()) + " used").c_str());
        // The character is reported only when the room could not set that emotion.
        names_one(room->set_npc_emotion(npc, emotion), npc, name, "character", "characters", "the room's");
    } else if (kx_script_text_is(what, wl, "outfit")) {
        const int npc = value_arg(args, 0);
        const int outfit = value_arg(args, 1);
        room->set_npc_outfit(npc, outfit, args.get_count() >= 3 ? value_arg(args, 2) : 0);
    } else if (kx_script_text_is(what, wl, "hero_outfit")) {
        const int outfit = value_arg(args, 0);
        room->set_hero_outfit(outfit, args.get_count() >= 2 ? value_arg(args, 1) : 0);
    } else {
        const int npc = value_arg(args, 0);
        // When no character of that id is in the room, the hero's movement is restored instead.
        if (!names_one(room->restore_npc_movement(npc), npc, name, "character", "characters", "the room's",
                       "the first hero used"))
            room->restore_hero_movement();
    }
}

void kxScriptRunner::object_state_command(const kxStringList& args, int field, const char* word) {
    int room_id, object_id, v;
    // Three arguments give room, object and value; two act on the current room, which must exist.
    if (args.get_count() >= 3) {
        room_id = value_arg(args, 0);
        object_id = value_arg(args, 1);
        v = value_arg(args, 2);
    } else {
        if (!has_room(word)) return;
        room_id = room->get_room_id();
        object_id = value_arg(args, 0);
        v = value_arg(args, 1);
    }
    // The value is stored for any room; only the current room's live object is also changed.
    store_field(*progress, field, room_id, object_id, v);
    if (!room || room_id != room->get_room_id()) return;
    if (room->apply_object_state(object_id, field, v)) return;
    // An active state the room could not apply to an object resets the yard of that id, if one
    // exists.
    if (field == kxScriptRoom::ACTIVE && room->has_yard(object_id)) {
        room->reset_yard(object_id);
        return;
    }
    kx_script_error("ERROR script: Can't find object with id: ", object_id);
}

// ---------------------------------------------------------------- sound and debug

void kxScriptRunner::sound_or_debug_command(const kxString& name, const kxStringList& args) {
    const char* w = name.get_chars();
    // play_ and stop_ words need the sound engine; the first argument is read as the name even by
    // stop_music, and any other play_ or stop_ word does nothing.
    if (strncmp(w, "play_", 5) == 0 || strncmp(w, "stop_", 5) == 0) {
        kxSoundEngine* se = kx_sound_engine();
        if (!se) return;
        const char* what = name_arg(args, 0, scratch_name);
        if (strcmp(w, "play_music") == 0) se->play_song(what, -1);
        else if (strcmp(w, "play_tune") == 0) se->play_tune(what, 1);
        else if (strcmp(w, "play_sound") == 0) se->play_sound(what, 1.0f);
        else if (strcmp(w, "play_loop") == 0) se->play_looped_sound(what, 1.0f);
        else if (strcmp(w, "stop_music") == 0) se->halt_music();
        else if (strcmp(w, "stop_loop") == 0) se->stop_looped_sound(what);
        return;
    }
    if (strcmp(w, "print") == 0) {
        // A quoted first argument prints as text; anything else is evaluated, and no argument
        // prints 0.
        if (args.get_count() > 0 && is_quoted(args[0])) {
            unquote_script_text(args[0], scratch_text);
        } else {
            scratch_text.set_int(value_arg(args, 0));
        }
        kxDebugConsole::log(scratch_text.get_chars());
        return;
    }
    if (strcmp(w, "Sprites") == 0) {
        sprites_command(args);
        return;
    }
    // The words below need progress.
    if (!progress) return;
    if (strcmp(w, "auto_save") == 0) {
        // Slot 0 is the autosave, and the flag is set only when saving succeeded.
        if (progress->save_game(0)) progress->set_autosaved(true);
    } else if (strcmp(w, "print_variables") == 0) {
        progress->print_variables();
    } else if (strcmp(w, "print_relationships") == 0) {
        progress->print_relationships();
    } else if (strcmp(w, "print_objects") == 0) {
        progress->print_objects();
    }
}

void kxScriptRunner::sprites_command(const kxStringList& args) {
    const int n = args.get_count();
    // The object, the group and at least one more argument are needed.
    if (n < 3) {
        kx_script_error("ERROR script: Not enough parameters for Sprites-function.");
        return;
    }
    kxScriptObject* o = current->find_object(args[0].get_chars());
    if (!o) {
        kx_script_error("ERROR script: Can't find variable for settings Sprites.");
        return;
    }
    const int group = kx_script_leading_int(args[1].get_chars());
    if (group < 0 || group > 7) {
        kx_script_error("ERROR script: dynamic value in Sprites out of bounds.");
        return;
    }
    const kxString& last = args[n - 1];
    // A last argument that is an int of 0 or more is a place: (obj, 1, "a", "b", 3) names sprites
    // 0 and 1 and gives both place 3, (obj, 1, 5) gives place 5 to sprites 0 to 7, and (obj, 1,
    // "a") only names sprite 0.
    const bool has_place = last.is_int() && kx_script_leading_int(last.get_chars()) >= 0;
    const int names_end = has_place ? n - 1 : n;
    char key[64];
    kxString text;
    int k = 0;
    for (int i = 2; i < names_end; ++i, ++k) {
        snprintf(key, sizeof key, "dynamic[%d].sprite[%d].name", group, k);
        unquote_script_text(args[i], text);
        o->set_string(key, text.get_chars());
    }
    if (!has_place) return;
    const int places = k > 0 ? k : 8;
    for (int j = 0; j < places; ++j) {
        snprintf(key, sizeof key, "dynamic[%d].sprite[%d].place", group, j);
        o->set_string(key, last.get_chars());
    }
}

// ---------------------------------------------------------------- requests

kxScriptRequest* kxScriptRunner::request_command(const kxString& name, const kxStringList& args) {
    if (!name.begins_with("do_")) return nullptr;
    const char* w = name.get_chars() + 3;
    const bool dialogue_word = strcmp(w, "dialogue") == 0;
    const bool selection_word = strcmp(w, "selection") == 0;
    const bool bubble_word = strcmp(w, "speech_bubble") == 0;
    const bool info_word = strcmp(w, "info_box") == 0;
    const bool movement_word = strcmp(w, "movement") == 0;
    if (dialogue_word || selection_word || bubble_word || info_word || movement_word) {
        // These five words take a script object named by the first argument; without arguments the
        // name is empty.
        const kxScriptObject* o = current->find_object(args.get_count() > 0 ? args[0].get_chars() : "");
        if (!o) return nullptr;
        check_indices(*o, name);
        // Indices are checked for all five words, ids only for bubbles, info boxes and movements.
        if (bubble_word || info_word || movement_word) check_ids(*o, name);
        // movement is the default, so the last branch needs no assignment.
        kxScriptRequest* r = &movement;
        if (dialogue_word) {
            dialogue.read_arguments(*o);
            r = &dialogue;
        } else if (selection_word) {
            selection.read_arguments(*o);
            r = &selection;
        } else if (bubble_word) {
            speech_bubble.read_arguments(*o);
            r = &speech_bubble;
        } else if (info_word) {
            info_box.read_arguments(*o);
            r = &info_box;
        } else {
            movement.read_arguments(*o);
        }
        cut_names(*r, name);
        // The runner's own request is returned, so the next word of the same kind rewrites it.
        return r;
    }
    // One shared request serves every kind below, and each kind writes only the fields it uses.
    const kxWorldDatabase* db = progress ? progress->get_world_database() : nullptr;
    if (strcmp(w, "teleport") == 0) {
        plain.kind = kxScriptRequest::TELEPORT;
        plain.first = value_arg(args, 0);
        plain.second = value_arg(args, 1);
    } else if (strcmp(w, "fade_in") == 0) {
        plain.kind = kxScriptRequest::FADE_IN;
        // The frame count is kept between 0 and max_fade_frames, with a report naming the word
        // when it is not.
        plain.third = bounded(value_arg(args, 0), 0, max_fade_frames, name, "frames");
    } else if (strcmp(w, "fade_out") == 0) {
        plain.kind = kxScriptRequest::FADE_OUT;
        plain.third = bounded(value_arg(args, 0), 0, max_fade_frames, name, "frames");
    } else if (strcmp(w, "minigame") == 0) {
        const int id = value_arg(args, 0);
        // the manager starts nothing for it, the world takes it back the next frame
        if (db) names_one(db->get_minigames().has_minigame(id), id, name, "minigame", "minigames", "the game's",
                          "nothing started");
        plain.kind = kxScriptRequest::MINIGAME;
        plain.first = id;
    } else if (strcmp(w, "computer") == 0) {
        const int id = value_arg(args, 0);
        // the store opens its first computer for it
        if (db) names_one(db->get_computer_store().has_computer(id), id, name, "computer", "computers", "the game's",
                          "the first used");
        plain.kind = kxScriptRequest::COMPUTER;
        plain.first = id;
    } else if (strcmp(w, "shop") == 0) {
        const int id = value_arg(args, 0);
        // the world opens its first shop for an id no shop has; a game without shops has none
        if (db && !db->has_shop(id)) {
            const bool none = db->get_shop_count() == 0;
            names_one(false, id, name, "shop", "shops", "the game's", none ? "skipped" : "the first used");
            if (none) return nullptr;
        }
        plain.kind = kxScriptRequest::SHOP;
        plain.first = id;
    } else if (strcmp(w, "quit") == 0) {
        plain.kind = kxScriptRequest::QUIT;
    } else if (strcmp(w, "enter_portal") == 0) {
        plain.kind = kxScriptRequest::ENTER_PORTAL;
    } else {
        // An unknown do_ word gives no request.
        return nullptr;
    }
    return &plain;
}
