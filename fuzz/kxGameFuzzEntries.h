// Entry functions of the progress's fuzz targets (save files; quest and relationship files
// through the XML target), shared with the test that replays their corpus. Save bytes are
// served from memory into a heap progress attached to a small database built in code.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "game/kxGameProgress.h"
#include "game/kxQuestData.h"
#include "game/kxRelationshipData.h"
#include "game/kxWorldEventList.h"
#include "kxFuzzEntries.h"
#include "world/kxWorldDatabase.h"

namespace kxfuzz {

// Two quests: 1 (item 1 x2, then a talk to character 12 in room 1, then a gather of yard 3),
// and 2 (two satisfied item statuses that open each other, then a manual one).
inline void fill_small_database(kxWorldDatabase& db) {
    kxQuestData* q = db.add_quest();
    q->id_name.id = 1;
    q->id_name.name = "Apple";
    q->open_list[q->open_count++] = 1;
    kxQuestStatus* s = &q->statuses[q->status_count++];
    s->id = 1, s->type = kxQuestStatus::TYPE_ITEM, s->target_id = 1, s->count = 2;
    s->open_list[s->open_count++] = 2;
    s = &q->statuses[q->status_count++];
    s->id = 2, s->type = kxQuestStatus::TYPE_TALK, s->room_id = 1, s->target_id = 12;
    s->open_list[s->open_count++] = 3;
    s = &q->statuses[q->status_count++];
    s->id = 3, s->type = kxQuestStatus::TYPE_GATHER, s->room_id = 1, s->target_id = 3, s->count = 4;
    q->reward_money = 10;
    q->rewards[q->reward_count++] = {1, 1};

    q = db.add_quest();
    q->id_name.id = 2;
    q->open_list[q->open_count++] = 1;
    s = &q->statuses[q->status_count++];
    s->id = 1, s->type = kxQuestStatus::TYPE_ITEM, s->target_id = 5, s->count = 0;
    s->open_list[s->open_count++] = 2;
    s = &q->statuses[q->status_count++];
    s->id = 2, s->type = kxQuestStatus::TYPE_ITEM, s->target_id = 5, s->count = 0;
    s->open_list[s->open_count++] = 1;
    s->open_list[s->open_count++] = 3;
    s = &q->statuses[q->status_count++];
    s->id = 3, s->type = kxQuestStatus::TYPE_MANUAL;

    kxRelationshipData& r = db.get_relationship_data();
    r.entries[0].name = "Baker";
    r.entries[0].init_value = 7;
    r.entry_count = 1;
}

struct GameFuzzWorld {
    std::unique_ptr<kxWorldDatabase> db{new kxWorldDatabase()};
    kxWorldEventList events;
    std::unique_ptr<kxGameProgress> progress{new kxGameProgress()};
    std::unique_ptr<kxGameProgress> again{new kxGameProgress()};
    GameFuzzWorld() {
        fill_small_database(*db);
        progress->attach(db.get(), &events);
        again->attach(db.get(), &events);
    }
};

inline GameFuzzWorld& game_world() {
    static GameFuzzWorld world;
    return world;
}

inline std::string write_progress(kxGameProgress& p) {
    kxBinaryFileMemory file;
    file.open_write("save.bin");
    p.serialize(file);
    file.close();
    return file.get_written();
}

inline void check_progress(const kxGameProgress& p) {
    check(p.get_inventory_count() >= 0 && p.get_inventory_count() <= kxGameProgress::max_inventory, "inventory count");
    check(p.get_relationship_count() >= 0 && p.get_relationship_count() <= kxGameProgress::max_relationships, "relationships");
    check(p.get_quest_state_count() >= 0 && p.get_quest_state_count() <= kxGameProgress::max_quest_states, "quest states");
    for (int i = 0; i < p.get_quest_state_count(); ++i) {
        const kxQuestState& s = p.get_quest_state(i);
        check(s.get_quest_data() != nullptr, "quest state not linked");
        check(s.get_open_count() <= kxQuestState::max_open && s.get_done_count() <= kxQuestState::max_done, "quest state lists");
    }
}

// A save file read into the live progress (what load_game reads into its scratch record),
// written again and read back unchanged; then one frame with events runs on what was read.
inline int save_entry(const uint8_t* data, size_t size) {
    GameFuzzWorld& w = game_world();
    w.progress->reset();
    kxBinaryFileMemory file;
    file.set_source(data, size);
    file.open_read("save.bin");
    w.progress->serialize(file);
    check(file.get_position() <= size, "read past the end");
    file.close();
    check_progress(*w.progress);

    const std::string bytes = write_progress(*w.progress);
    w.again->reset();
    kxBinaryFileMemory second;
    second.set_source(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    second.open_read("again.bin");
    w.again->serialize(second);
    check(second.is_reading() && !second.has_error() && second.get_bytes_left() == 0, "written save does not read back");
    second.close();
    check(write_progress(*w.again) == bytes, "save changed on its way through a file");

    w.events.clear();
    w.progress->begin_quest(2);
    w.progress->add_item(1, 3);
    w.events.add_activate_event(1, 12);
    w.events.add_yard_event(1, 3, 5);
    w.progress->update();
    w.progress->update();
    check_progress(*w.progress);
    w.events.clear();
    return 0;
}

template <class T>
std::string write_bytes_of(T& record) {
    kxBinaryFileMemory file;
    file.open_write("record.bin");
    record.serialize(file);
    file.close();
    return file.get_written();
}

template <class T>
void check_round_trip(T& record) {
    const std::string bytes = write_bytes_of(record);
    std::unique_ptr<T> again(new T());
    kxBinaryFileMemory file;
    file.set_source(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    file.open_read("record.bin");
    again->serialize(file);
    check(file.is_reading() && !file.has_error() && file.get_bytes_left() == 0, "written record does not read back");
    file.close();
    check(write_bytes_of(*again) == bytes, "record changed on its way through a file");
}

// A document as a quest file (every "quest" child of the root, and the root itself) and as
// a relationship file; each read record goes through its binary form, and every quest is
// begun and run one frame.
inline int quest_xml_entry(const uint8_t* data, size_t size) {
    kxXmlDocument::set_parse_error_handler(throw_parse_error);
    kxXmlDocument doc;
    if (!parse(doc, reinterpret_cast<const char*>(data), size)) return 0;
    kxXmlNode root = doc.get_root();
    GameFuzzWorld& w = game_world();
    std::unique_ptr<kxQuestData> quest(new kxQuestData());
    int read = 0;
    for (kxXmlNode n = root; n.is_valid() && read < 8; n = read == 1 ? root.get_child("quest") : n.get_next("quest")) {
        *quest = kxQuestData();
        quest->load_xml(n);
        ++read;
        check(quest->open_count <= kxQuestData::max_open && quest->status_count <= kxQuestData::max_statuses &&
                  quest->reward_count <= kxQuestData::max_rewards,
              "quest lists");
        for (int i = 0; i < quest->open_count; ++i) check(quest->find_status(quest->open_list[i]) != nullptr, "open id kept");
        check_round_trip(*quest);
        w.progress->reset();
        w.events.clear();
        kxQuestState state;
        state.begin(&w.events, quest.get(), w.progress.get());
        w.events.add_item_event(quest->status_count > 0 ? quest->statuses[0].target_id : 1, 3);
        state.update(&w.events);
        w.events.clear();
    }
    std::unique_ptr<kxRelationshipData> relationships(new kxRelationshipData());
    relationships->load_xml(root);
    check(relationships->entry_count <= kxRelationshipData::max_entries, "relationship count");
    check_round_trip(*relationships);
    return 0;
}

}  // namespace kxfuzz
