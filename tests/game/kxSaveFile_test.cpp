#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "foundation/kxFolderControl.h"
#include "foundation/kxMessageLimit.h"
#include "game/kxGameProgress.h"
#include "game/kxSaveHeader.h"
#include "game/kxWorldEventList.h"
#include "support/kxRecordRoundTrip.h"
#include "support/kxTestUtil.h"
#include "world/kxWorldDatabase.h"

namespace {

// Little-endian ints and strings, as a save stores them.
class Bytes {
public:
    Bytes& i(int v) {
        text.append(reinterpret_cast<const char*>(&v), 4);
        return *this;
    }
    Bytes& ints(std::vector<int> values) {
        for (int v : values) i(v);
        return *this;
    }
    Bytes& s(const std::string& t) {
        i(static_cast<int>(t.size()));
        text += t;
        return *this;
    }
    std::string text;
};

// The fourteen leading ints of a save: version, timer, room, hearts, time, day, portal, five
// stats, money, spare value.
Bytes head() { return Bytes().ints({1, 0, 1, 3, 0, 7, -1, 0, 0, 0, 0, 0, 0, 300}); }

class SaveFile : public testing::Test {
protected:
    void SetUp() override {
        folders.set_base_folder((dir.path() + "/").c_str());
        kxQuestData* q = db->add_quest();
        q->id_name.id = 4;
        q->open_list[q->open_count++] = 1;
        q->statuses[q->status_count].id = 1;
        q->statuses[q->status_count++].open_list[q->statuses[0].open_count++] = 2;
        q->statuses[q->status_count++].id = 2;
        progress->attach(db.get(), &events);
    }

    std::string slot_path(int slot) { return dir.file("Savedata/save_" + std::to_string(slot) + ".bin"); }
    void write_slot(int slot, const std::string& bytes) {
        std::filesystem::create_directories(dir.file("Savedata"));
        kxtest::write_file(slot_path(slot), bytes);
    }
    std::string saved(kxGameProgress& p, int slot = 0) {
        std::string out = kxtest::capture_stdout([&] { EXPECT_TRUE(p.save_game(slot)); });
        EXPECT_EQ(out, "");
        return kxtest::read_file(slot_path(slot));
    }
    // A progress with something in every field and list.
    void fill(kxGameProgress& p) {
        p.reset();
        p.set_room_id(2);
        p.set_portal_id(5);
        p.set_time(3);
        p.set_day(13);
        p.strength = 1, p.agility = 2, p.charisma = 3, p.intelligence = 4, p.karma = -5;
        p.set_money(20);
        p.set_variable("door", 1);
        p.set_variable("gold", 7);
        p.set_relationship("Baker", 12);
        p.set_active(2, 17, 1);
        p.set_animation(3, 4, 6);
        p.add_item(1, 2);
        p.add_item(9, -1);
        p.begin_quest(4);
        p.begin_quest(4)->complete_status_by_id(&events, 1);
        for (int i = 0; i < 3; ++i) p.update();
        events.clear();
    }

    kxtest::TempDir dir;
    kxFolderControl folders;
    std::unique_ptr<kxWorldDatabase> db{new kxWorldDatabase()};
    kxWorldEventList events;
    std::unique_ptr<kxGameProgress> progress{new kxGameProgress()};
};

}  // namespace

TEST_F(SaveFile, NewGameSaveIsEightyBytes) {
    progress->reset();
    progress->set_room_id(1);
    const std::string golden = head().ints({0, 0, 0, 0, 0, 0}).text;
    ASSERT_EQ(golden.size(), 80u);
    EXPECT_EQ(saved(*progress), golden);

    kxSaveHeader header;
    header.load(0);
    EXPECT_TRUE(header.valid);
    EXPECT_EQ(header.weekday, 0);
    EXPECT_EQ(header.room_id, 1);
    EXPECT_EQ(header.hearts, 3);
    int h = -1, m = -1, s = -1;
    header.get_play_time(h, m, s);
    EXPECT_EQ((std::vector<int>{h, m, s}), (std::vector<int>{0, 0, 0}));
    header.timer = 223261;
    header.get_play_time(h, m, s);
    EXPECT_EQ((std::vector<int>{h, m, s}), (std::vector<int>{1, 2, 1}));

    kxSaveHeader live;
    progress->set_day(13);
    live.init_from_progress(*progress);
    EXPECT_TRUE(live.valid);
    EXPECT_EQ(live.weekday, 6);
}

TEST_F(SaveFile, ObjectStatesAreWrittenInFileOrder) {
    progress->reset();
    progress->set_visible(2, 17, 11);
    progress->set_position(2, 17, 12);
    progress->set_active(2, 17, 13);
    progress->set_light(2, 17, 14);
    progress->set_sound(2, 17, 15);
    progress->set_particle(2, 17, 16);
    progress->set_animation(2, 17, 17);
    const std::string bytes = saved(*progress);
    const std::string want = Bytes().ints({1, 2, 17, 11, 12, 13, 14, 15, 16, 17}).text;  // count, then the record
    EXPECT_EQ(bytes.substr(14 * 4 + 8, want.size()), want);
    // and read back as they were stored
    progress->reset();
    EXPECT_EQ(kxtest::capture_stdout([&] { EXPECT_TRUE(progress->load_game(0)); }), "");
    EXPECT_EQ(kxtest::written(*progress), bytes);
}

// What play can reach comes back from a save as it was: money owed and money past nine digits
// (the shop and quest rewards add without a bound), any time a lighting pack may key, a day
// before the first, any value a script stores in an object's state, for any room.
TEST_F(SaveFile, TheValuesPlayReachesComeBackAsTheyWere) {
    const struct Case {
        const char* name;
        std::function<void(kxGameProgress&)> play;
    } cases[] = {
        {"money owed", [](kxGameProgress& p) { p.add_money(-50); }},
        {"money past nine digits",
         [](kxGameProgress& p) {
             p.set_money(999999990);
             p.add_money(100);
         }},
        {"the last time a pack keys, and day -1",
         [](kxGameProgress& p) {
             p.set_time(9);
             p.set_day(-1);
         }},
        {"states a script stores",
         [](kxGameProgress& p) {
             p.set_visible(1, 5, 2);
             p.set_active(-7, 3, -9);
             p.set_light(99999, 2147483647, 5);
             p.set_particle(2, 4, -2147483647 - 1);
         }},
        {"stats and an item of any id",
         [](kxGameProgress& p) {
             p.strength = 2000000;
             p.karma = -2147483647 - 1;
             p.add_item(-3, 2);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fill(*progress);
        c.play(*progress);
        const std::string bytes = saved(*progress, 3);
        std::unique_ptr<kxGameProgress> loaded(new kxGameProgress());
        loaded->attach(db.get(), &events);
        EXPECT_EQ(kxtest::capture_stdout([&] { EXPECT_TRUE(loaded->load_game(3)); }), "");
        EXPECT_EQ(kxtest::written(*loaded), bytes);  // every field, in order
        EXPECT_EQ(loaded->get_money(), progress->get_money());
        EXPECT_EQ(loaded->get_time(), progress->get_time());
        EXPECT_EQ(loaded->get_day(), progress->get_day());
        EXPECT_EQ(loaded->get_weekday(), progress->get_weekday());
        EXPECT_EQ(loaded->get_visible(1, 5), progress->get_visible(1, 5));
        EXPECT_EQ(loaded->get_active(-7, 3), progress->get_active(-7, 3));
        EXPECT_EQ(loaded->get_item(-3), progress->get_item(-3));
    }
}

TEST_F(SaveFile, SaveThenLoadRestoresEveryFieldInOrder) {
    fill(*progress);
    const std::string bytes = saved(*progress, 3);
    std::unique_ptr<kxGameProgress> loaded(new kxGameProgress());
    loaded->attach(db.get(), &events);
    loaded->set_source_id(44);
    EXPECT_EQ(kxtest::capture_stdout([&] { EXPECT_TRUE(loaded->load_game(3)); }), "");
    EXPECT_EQ(saved(*loaded, 4), bytes);  // every field and list, in order
    EXPECT_EQ(loaded->get_time(), 3);
    EXPECT_EQ(loaded->get_weekday(), 6);
    EXPECT_EQ(loaded->get_play_timer(), 3);
    EXPECT_EQ(loaded->karma, -5);
    EXPECT_EQ(loaded->get_variable("gold"), 7);
    EXPECT_EQ(loaded->get_relationship("Baker"), 12);
    EXPECT_EQ(loaded->get_animation(3, 4), 6);
    EXPECT_EQ(loaded->get_item(9), -1);
    EXPECT_EQ(loaded->get_source_id(), 44);  // not saved
    ASSERT_EQ(loaded->get_quest_state_count(), 2);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(loaded->get_quest_state(i).get_quest_data(), &db->get_quest_data(4));
    EXPECT_EQ(loaded->get_quest_status(4, 1), 1);  // the first state
    EXPECT_TRUE(loaded->get_quest_state(1).is_status_done(1));
    EXPECT_TRUE(loaded->get_quest_state(1).is_status_open(2));
    // relinked to the loaded progress: a status reads its inventory
    loaded->complete_quest_status(4, 1);
    loaded->complete_quest_status(4, 2);
    loaded->update();
    EXPECT_EQ(loaded->get_quest(4), 1);  // the other state still waits
}

// Saves reuse one buffer: a short save after a long one holds its own bytes only, and a
// failed save leaves the next one whole.
TEST_F(SaveFile, EachSaveOfOneProgressHoldsOnlyItsOwnBytes) {
    fill(*progress);
    const std::string full = saved(*progress, 1);
    EXPECT_EQ(kxtest::written(*progress), full);
    progress->reset();
    progress->set_room_id(1);
    EXPECT_EQ(saved(*progress, 2), head().ints({0, 0, 0, 0, 0, 0}).text);
    std::filesystem::create_directories(dir.file("Savedata/save_5.bin/x"));  // a folder in the way
    kxtest::capture_stdout([&] { EXPECT_FALSE(progress->save_game(5)); });
    fill(*progress);
    EXPECT_EQ(saved(*progress, 1), full);
}

TEST_F(SaveFile, MissingSlotChangesNothing) {
    fill(*progress);
    const std::string before = saved(*progress);
    std::string out = kxtest::capture_stdout([&] { EXPECT_FALSE(progress->load_game(7)); });
    EXPECT_EQ(out, "error, cant read : " + slot_path(7) + "\n");
    EXPECT_EQ(saved(*progress), before);
    kxSaveHeader header;
    header.valid = true;
    kxtest::capture_stdout([&] { header.load(7); });
    EXPECT_FALSE(header.valid);

    kxSaveSlotList slots;
    slots.clear();
    out = kxtest::capture_stdout([&] { slots.load(); });
    EXPECT_TRUE(slots.loaded);
    EXPECT_TRUE(slots.headers[0].valid);
    EXPECT_FALSE(slots.headers[1].valid);
}

TEST_F(SaveFile, BadFilesLeaveTheProgressUnchanged) {
    fill(*progress);
    const std::string good = saved(*progress);
    // every field boundary of a file with something in every list
    std::vector<size_t> cuts;
    for (size_t n = 0; n < good.size(); n += 4) cuts.push_back(n);
    cuts.push_back(good.size() - 1);
    struct Case {
        std::string name, bytes;
    };
    std::vector<Case> cases;
    for (size_t n : cuts) cases.push_back({"cut at " + std::to_string(n), good.substr(0, n)});
    cases.push_back({"negative count", head().i(-1).text});
    cases.push_back({"count past the bytes left", head().ints({0, 0, 1000, 1, 2, 3}).text});
    cases.push_back({"string past the end", head().i(1).s("door").i(3).i(1).i(50).text + "Baker12345"});
    cases.push_back({"negative string length", head().i(1).i(-5).i(0).text});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_slot(1, c.bytes);
        std::string out = kxtest::capture_stdout([&] { EXPECT_FALSE(progress->load_game(1)); });
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
        EXPECT_EQ(kxtest::written(*progress), good);
    }
}

TEST_F(SaveFile, OversizedListsKeepTheirCapacityAndStayAligned) {
    kxQuestData& quest = db->get_quest_data(4);  // statuses 0 to 15, which the state below names
    for (int k = 0; k < kxQuestData::max_statuses; ++k) quest.statuses[k].id = k;
    quest.status_count = kxQuestData::max_statuses;
    Bytes b = head();
    b.i(0);  // variables
    b.i(40);
    for (int i = 0; i < 40; ++i) b.s("npc" + std::to_string(i)).i(i);
    b.i(0);  // object states
    b.i(600);
    for (int i = 0; i < 600; ++i) b.ints({i, i + 1});
    b.ints({1, 77});  // completed quests
    b.i(1).i(4).i(0).i(20);
    for (int i = 0; i < 20; ++i) b.ints({i, i * 2});
    write_slot(5, b.text);
    EXPECT_EQ(kxtest::capture_stdout([&] { EXPECT_TRUE(progress->load_game(5)); }), "");
    EXPECT_EQ(progress->get_relationship_count(), 32);
    EXPECT_EQ(progress->get_relationship("npc31"), 31);
    EXPECT_EQ(progress->get_inventory_count(), 512);
    EXPECT_EQ(progress->get_item(511), 512);
    EXPECT_EQ(progress->get_item(512), 0);
    EXPECT_EQ(progress->get_quest(77), 2);
    ASSERT_EQ(progress->get_quest_state_count(), 1);
    EXPECT_EQ(progress->get_quest_state(0).get_open_count(), 16);
    EXPECT_EQ(progress->get_quest_state(0).get_open(15).value, 30);
}

TEST_F(SaveFile, SavedataIsCreatedOrTheSaveFails) {
    progress->reset();
    EXPECT_FALSE(std::filesystem::exists(dir.file("Savedata")));
    EXPECT_TRUE(progress->save_game(9));
    EXPECT_TRUE(std::filesystem::is_regular_file(slot_path(9)));

    // a data root whose save folder's path is too long to be kept inline in a string
    kxtest::TempDir deep;
    const std::string root = deep.file(std::string(100, 'd'));
    std::filesystem::create_directories(root);
    kxFolderControl long_root;
    long_root.set_base_folder((root + "/").c_str());
    std::string saved_out = kxtest::capture_stdout([&] { EXPECT_TRUE(progress->save_game(2)); });
    EXPECT_EQ(saved_out, "");
    EXPECT_TRUE(std::filesystem::is_regular_file(root + "/Savedata/save_2.bin"));

    kxtest::TempDir other;
    kxFolderControl blocked;
    blocked.set_base_folder((other.path() + "/").c_str());
    kxtest::write_file(other.file("Savedata"), "not a folder");
    std::string out = kxtest::capture_stdout([&] { EXPECT_FALSE(progress->save_game(0)); });
    EXPECT_EQ(out, "error, cant write : " + other.file("Savedata/save_0.bin") + "\n");
}

// What a kill during a save leaves behind: the old save and a half-written "save_3.bin.tmp".
// The next save into the slot takes the temporary file's place, and the slot list reads slots
// by their own names only.
TEST_F(SaveFile, ATemporaryFileLeftByAKillGoesWithTheNextSave) {
    fill(*progress);
    const std::string old_save = saved(*progress, 3);
    std::filesystem::remove(slot_path(0));
    kxtest::write_file(slot_path(3) + ".tmp", old_save.substr(0, 37));
    kxtest::write_file(slot_path(4) + ".tmp", old_save.substr(0, 11));  // a slot never saved

    kxSaveSlotList slots;
    slots.clear();
    const std::string out = kxtest::capture_stdout([&] { slots.load(); });
    EXPECT_EQ(out.find(".tmp"), std::string::npos) << out;
    EXPECT_TRUE(slots.headers[3].valid);
    EXPECT_FALSE(slots.headers[4].valid);

    progress->set_money(99);
    const std::string new_save = saved(*progress, 3);
    EXPECT_FALSE(std::filesystem::exists(slot_path(3) + ".tmp"));
    EXPECT_NE(new_save, old_save);
    saved(*progress, 4);
    EXPECT_FALSE(std::filesystem::exists(slot_path(4) + ".tmp"));
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.file("Savedata"))) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"save_3.bin", "save_4.bin"}));
}

// A save is whole only with the version the game writes and nothing after its last list: one
// line naming the file, and the progress stays as it was.
TEST_F(SaveFile, AnotherVersionOrBytesAfterTheEndAreRefused) {
    fill(*progress);
    const std::string good = saved(*progress);
    std::string other_version = good;
    other_version[0] = 2;
    struct Case {
        const char* name;
        std::string bytes;
        std::string line;
    } cases[] = {
        {"version 2", other_version, "ERROR binary file: bad version 2 at byte 0 of " + slot_path(6) + "\n"},
        {"version 0", std::string(good.size(), '\0'), "ERROR binary file: bad version 0 at byte 0 of " + slot_path(6) + "\n"},
        {"bytes after the end", good + "junk",
         "ERROR binary file: " + slot_path(6) + " has 4 bytes after the end of its data\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_slot(6, c.bytes);
        EXPECT_EQ(kxtest::capture_stdout([&] { EXPECT_FALSE(progress->load_game(6)); }), c.line);
        EXPECT_EQ(kxtest::written(*progress), good);
    }
    // the slot list shows such a slot as free, with the same line
    write_slot(6, other_version);
    kxSaveHeader header;
    header.valid = true;
    EXPECT_EQ(kxtest::capture_stdout([&] { header.load(6); }),
              "ERROR binary file: bad version 2 at byte 0 of " + slot_path(6) + "\n");
    EXPECT_FALSE(header.valid);
}

// A save's numbers are read as they were written, whatever their value: nothing the game stores
// in them names anything that must exist (the runner checks the room and the portal).
TEST_F(SaveFile, EveryNumberOfASaveIsReadAsItWasWritten) {
    const int lowest = std::numeric_limits<int>::min(), highest = std::numeric_limits<int>::max();
    // a save with one object state: the head's 14 ints, two empty lists, the state's nine ints,
    // three empty lists
    const std::vector<int> state = {2, 17, 1, 3, 0, 1, 0, 1, 6};
    const std::string good = head().ints({0, 0, 1}).ints(state).ints({0, 0, 0}).text;
    const struct Field {
        const char* name;
        size_t offset;
    } fields[] = {
        {"play timer", 4},     {"room", 8},           {"hearts", 12},         {"time of day", 16},
        {"day", 20},           {"portal", 24},        {"strength", 28},       {"agility", 32},
        {"charisma", 36},      {"intelligence", 40},  {"karma", 44},          {"money", 48},
        {"spare value", 52},   {"state room", 68},    {"state object", 72},   {"state visible", 76},
        {"state position", 80}, {"state active", 84}, {"state light", 88},    {"state sound", 92},
        {"state particle", 96}, {"state animation", 100},
    };
    for (const Field& f : fields) {
        for (int value : {highest, -2, lowest, 1000000000}) {
            SCOPED_TRACE(std::string(f.name) + " " + std::to_string(value));
            std::string bytes = good;
            memcpy(&bytes[f.offset], &value, 4);
            write_slot(3, bytes);
            progress->reset();
            EXPECT_EQ(kxtest::capture_stdout([&] { EXPECT_TRUE(progress->load_game(3)); }), "");
            EXPECT_EQ(kxtest::written(*progress), bytes);
        }
    }
}

// A save near the limits goes on from there: the play timer and the money stop at the end of an
// int, with a line, as every sum does.
TEST_F(SaveFile, ASaveAtTheLimitsHoldsItsSums) {
    std::string bytes = head().ints({0, 0, 0, 0, 0, 0}).text;
    const int top = std::numeric_limits<int>::max();
    memcpy(&bytes[4], &top, 4);   // play timer
    memcpy(&bytes[48], &top, 4);  // money
    write_slot(1, bytes);
    ASSERT_EQ(kxtest::capture_stdout([&] { EXPECT_TRUE(progress->load_game(1)); }), "");
    kxMessageLimit::forget_all();
    const std::string range = " lies outside -2147483648 to 2147483647, 2147483647 used\n";
    EXPECT_EQ(kxtest::capture_stdout([&] {
                  progress->update();
                  progress->add_money(3);
              }),
              "ERROR kxGameProgress: update play timer 2147483648" + range +
                  "ERROR kxGameProgress: add_money money 2147483650" + range);
    EXPECT_EQ(progress->get_play_timer(), top);
    EXPECT_EQ(progress->get_money(), top);
}

// A name holds no NUL byte (no script can write one): a variable or relationship whose saved
// name does is left out with a line naming the save, rather than kept under the part before it,
// where it could meet another of that name.
TEST_F(SaveFile, NamesHoldingANulAreLeftOutWithALine) {
    const std::string nul("\0", 1);
    const std::string bytes = head()
                                  .i(3).s("door").i(1).s("a" + nul + "b").i(2).s("gold").i(3)
                                  .i(2).s("Ba" + nul + "ker").i(5).s(nul).i(6)
                                  .ints({0, 0, 0, 0})
                                  .text;
    write_slot(2, bytes);
    progress->reset();
    const std::string out = kxtest::capture_stdout([&] { EXPECT_TRUE(progress->load_game(2)); });
    const std::string at = "ERROR " + slot_path(2) + ": save ";
    EXPECT_EQ(out, at + "variable 2 name holds a NUL byte after \"a\", skipped\n" +
                       at + "relationship 1 name holds a NUL byte after \"Ba\", skipped\n" +
                       at + "relationship 2 name holds a NUL byte after \"\", skipped\n");
    EXPECT_EQ(kxtest::written(*progress),
              head().i(2).s("door").i(1).s("gold").i(3).i(0).ints({0, 0, 0, 0}).text);
}

// A quest state names a quest of the game, and its statuses are that quest's: a state or a
// status that names nothing could never advance or show, and is left out with one line naming
// the save. The rest loads as saved.
TEST_F(SaveFile, QuestStatesNamingNothingAreLeftOutWithALineEach) {
    // quest 4 has the statuses 1 and 2
    const std::string bytes = head()
                                  .ints({0, 0, 0, 0, 0})
                                  .i(3)                             // three quest states
                                  .ints({99, 1, 1, 1, 1, 0})        // quest 99: done 1, open (1, 0)
                                  .ints({4, 2, 7, 1, 2, 9, 3, 2, 5})  // quest 4: done 7 and 1, open (9, 3) and (2, 5)
                                  .ints({4, 0, 1, 8, 0})            // quest 4: open (8, 0) only
                                  .text;
    write_slot(2, bytes);
    db->get_quest_data(4).reward_money = 10;
    progress->reset();
    const std::string out = kxtest::capture_stdout([&] { EXPECT_TRUE(progress->load_game(2)); });
    const std::string at = "ERROR " + slot_path(2) + ": save quest state ";
    EXPECT_EQ(out, at + "1 quest 99 is none of the game's quests, skipped\n" +
                       at + "2 status 7 is none of quest 4's statuses, skipped\n" +
                       at + "2 status 9 is none of quest 4's statuses, skipped\n" +
                       at + "3 status 8 is none of quest 4's statuses, skipped\n" +
                       at + "3 has no open status of quest 4 left, skipped\n");
    ASSERT_EQ(progress->get_quest_state_count(), 1);
    const kxQuestState& kept = progress->get_quest_state(0);
    EXPECT_EQ(kept.get_quest_data(), &db->get_quest_data(4));
    ASSERT_EQ(kept.get_done_count(), 1);
    EXPECT_EQ(kept.get_done(0), 1);
    ASSERT_EQ(kept.get_open_count(), 1);
    EXPECT_EQ(kept.get_open(0).status_id, 2);
    EXPECT_EQ(kept.get_open(0).value, 5);
    // saved again: the states that name something
    EXPECT_EQ(kxtest::written(*progress), head().ints({0, 0, 0, 0, 0}).i(1).ints({4, 1, 1, 1, 2, 5}).text);
    // a state emptied by the drop finishes nothing and pays nothing
    progress->update();
    EXPECT_EQ(progress->get_completed_count(), 0);
    EXPECT_EQ(progress->get_money(), 0);
    EXPECT_EQ(progress->get_quest(4), 1);
}

// A state saved with no open status left (begun and saved before the frame that finishes it)
// finishes on the next update as it would have, paying its reward.
TEST_F(SaveFile, AStateSavedWithNothingOpenFinishesOnTheNextUpdate) {
    db->get_quest_data(4).reward_money = 10;
    write_slot(2, head().ints({0, 0, 0, 0, 0}).i(1).ints({4, 1, 1, 0}).text);
    progress->reset();
    EXPECT_EQ(kxtest::capture_stdout([&] { EXPECT_TRUE(progress->load_game(2)); }), "");
    ASSERT_EQ(progress->get_quest_state_count(), 1);
    progress->update();
    EXPECT_EQ(progress->get_quest(4), 2);
    EXPECT_EQ(progress->get_money(), 10);
}
