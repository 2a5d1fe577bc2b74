/*
 * Tests kxGameProgress, the running state of a game: money, day and time, inventory, per-object
 * states, variables, relationships and quest states. It is attached to a world database and to a
 * world event list. Item gains are posted to the event list as object events. update() advances
 * the play timer and moves quests on, reading events posted earlier and paying rewards. The
 * fixture gives the database one relationship, Baker, with init value 7, and attaches the progress
 * before each test. Other tests cover fixed capacities, int-range clamping with one error line per
 * clamp, the text dumps, and a sample world loaded from XML and round-tripped through binary
 * serialization.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/kxFolderControl.h"
#include "foundation/kxMessageLimit.h"
#include "game/kxGameProgress.h"
#include "game/kxWorldEventList.h"
#include "support/kxFakeEngine.h"
#include "support/kxTestUtil.h"
#include "world/kxWorldDatabase.h"

namespace {

class GameProgress : public testing::Test {
protected:
    void SetUp() override {
        // Baker gets a nonzero init value so tests can tell a value read from the database default
        // from one stored in the progress.
        kxRelationshipData& r = db->get_relationship_data();
        r.entries[0].name = "Baker";
        r.entries[0].init_value = 7;
        r.entry_count = 1;
        // attach must come first: quests and relationship defaults are read from db, and events
        // are posted into events.
        progress->attach(db.get(), &events);
    }

    // Only the id is set; every other field of the new quest data keeps its default until the test
    // fills it.
    kxQuestData& quest(int id) {
        kxQuestData* q = db->add_quest();
        q->id_name.id = id;
        return *q;
    }

    // Members are destroyed in reverse order, so progress, which holds pointers to db and events,
    // is destroyed before either of them.
    std::unique_ptr<kxWorldDatabase> db{new kxWorldDatabase()};
    kxWorldEventList events;
    std::unique_ptr<kxGameProgress> progress{new kxGameProgress()};
};

}  // namespace

TEST_F(GameProgress, ConstructedReadsAsResetLeavesIt) {
    kxGameProgress& p = *progress;
    EXPECT_EQ(p.get_play_timer(), 0);
    EXPECT_EQ(p.get_money(), 0);
    EXPECT_EQ(p.get_time(), 0);
    // A fresh game starts on day 7 with weekday 0, 3 hearts and a spare value of 300.
    EXPECT_EQ(p.get_day(), 7);
    EXPECT_EQ(p.get_weekday(), 0);
    EXPECT_EQ(p.get_room_id(), -1);
    EXPECT_EQ(p.get_portal_id(), -1);
    EXPECT_EQ(p.get_activated_object_id(), -1);
    EXPECT_EQ(p.get_hearts(), 3);
    EXPECT_EQ(p.get_spare_value(), 300);
    EXPECT_FALSE(p.is_autosaved());
    // The five stats are public fields; their sum being 0 checks all of them at once.
    EXPECT_EQ(p.strength + p.agility + p.charisma + p.intelligence + p.karma, 0);

    // a new game after a played one starts from the same values, the stats included
    p.strength = 4;
    p.karma = -2;
    p.set_money(9);
    p.set_day(30);
    p.set_autosaved(true);
    p.set_variable("door", 1);
    p.set_active(1, 2, 0);
    p.add_item(1, 1);
    p.begin_quest(1);
    // reset must also empty the variable, object-state, inventory and quest lists, so the sum of
    // their four counts is 0.
    p.reset();
    EXPECT_EQ(p.strength, 0);
    EXPECT_EQ(p.karma, 0);
    EXPECT_EQ(p.get_money(), 0);
    EXPECT_EQ(p.get_day(), 7);
    EXPECT_FALSE(p.is_autosaved());
    EXPECT_EQ(p.get_variable_count() + p.get_object_state_count() + p.get_inventory_count() + p.get_quest_state_count(), 0);
}

TEST_F(GameProgress, WeekdayFollowsTheDaysSignAndTimeTakesAnyValue) {
    // The weekday behaves like C++ % on the day: 13 % 7 is 6, -1 % 7 is -1 and -7 % 7 is 0, so
    // negative days give negative weekdays.
    for (auto [day, weekday] : std::vector<std::pair<int, int>>{{7, 0}, {13, 6}, {-1, -1}, {-7, 0}, {0, 0}}) {
        progress->set_day(day);
        EXPECT_EQ(progress->get_weekday(), weekday) << day;
    }
    // Time is stored as given: -1 and 1000 are not wrapped or clamped.
    for (int t : {12, -1, 0, 1000}) {
        progress->set_time(t);
        EXPECT_EQ(progress->get_time(), t);
    }
}

TEST_F(GameProgress, ItemsArePostedAsOneEventOfTheirUnits) {
    // One add_item call posts one object event: kind 1, first the item id, second the number of
    // units (3).
    progress->add_item(5, 3);
    ASSERT_EQ(progress->get_inventory_count(), 1);
    EXPECT_EQ(progress->get_inventory_pair(0).item_id, 5);
    EXPECT_EQ(progress->get_item(5), 3);
    ASSERT_EQ(events.get_object_event_count(), 1);
    EXPECT_EQ(events.get_object_event(0).kind, 1);
    EXPECT_EQ(events.get_object_event(0).first, 5);
    EXPECT_EQ(events.get_object_event(0).second, 3);

    // Adding -3 and then 0 posts nothing and brings the count back to 0. set_item stores a value
    // without posting.
    progress->add_item(5, -3);
    progress->add_item(5, 0);
    EXPECT_EQ(progress->get_item(5), 0);
    EXPECT_EQ(progress->get_inventory_count(), 1);  // a pair is never removed
    EXPECT_EQ(events.get_object_event_count(), 1);
    progress->set_item(6, 4);
    EXPECT_EQ(progress->get_item(6), 4);
    EXPECT_EQ(events.get_object_event_count(), 1);

    // a script handing out two billion units posts one event, at once
    progress->add_item(7, 2000000000);
    EXPECT_EQ(events.get_object_event_count(), 2);
    // An item id that was never added reads 0.
    EXPECT_EQ(progress->get_item(9), 0);
}

TEST_F(GameProgress, FullInventoryStoresNothingButStillPosts) {
    // set_item posts no events, so this fills the inventory quietly. The count expected below
    // shows max_inventory is 512.
    for (int i = 0; i < kxGameProgress::max_inventory; ++i) progress->set_item(1000 + i, 1);
    events.clear();
    // When full, neither call stores anything, but add_item still posts its event of 2 units.
    progress->add_item(5, 2);
    progress->set_item(6, 2);
    EXPECT_EQ(progress->get_inventory_count(), 512);
    EXPECT_EQ(progress->get_item(5), 0);
    EXPECT_EQ(progress->get_item(6), 0);
    ASSERT_EQ(events.get_object_event_count(), 1);
    EXPECT_EQ(events.get_object_event(0).second, 2);
}

TEST_F(GameProgress, ObjectStates) {
    // For an object with no state, animation reads -2, visible reads -1 and no state is found.
    EXPECT_EQ(progress->get_animation(2, 17), -2);
    EXPECT_EQ(progress->get_visible(2, 17), -1);
    EXPECT_EQ(progress->find_object_state(2, 17), nullptr);
    // Setting one field creates the state, and every other field takes its default: -1, or -2 for
    // animation.
    progress->set_active(2, 17, 1);
    const kxObjectState* s = progress->find_object_state(2, 17);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ((std::vector<int>{s->room_id, s->object_id, s->visible, s->position, s->active, s->light, s->sound, s->particle, s->animation}),
              (std::vector<int>{2, 17, -1, -1, 1, -1, -1, -1, -2}));
    // keyed room first: (17, 2) is another object
    progress->set_visible(17, 2, 0);
    // The set_visible above created a second state for room 17, object 2, so the count below is 2
    // and (2, 17) keeps visible -1.
    progress->set_animation(2, 17, 3);
    progress->set_light(2, 17, 1);
    progress->set_sound(2, 17, 0);
    progress->set_particle(2, 17, 1);
    progress->set_position(2, 17, 5);
    EXPECT_EQ(progress->get_object_state_count(), 2);
    EXPECT_EQ(progress->get_visible(2, 17), -1);
    EXPECT_EQ(progress->get_visible(17, 2), 0);
    EXPECT_EQ((std::vector<int>{progress->get_position(2, 17), progress->get_active(2, 17), progress->get_light(2, 17),
                                progress->get_sound(2, 17), progress->get_particle(2, 17), progress->get_animation(2, 17)}),
              (std::vector<int>{5, 1, 1, 0, 1, 3}));
}

TEST_F(GameProgress, VariablesAndRelationships) {
    // An unset variable reads 0, and add_variable accumulates: 2 + 3 gives 5.
    EXPECT_EQ(progress->get_variable("door"), 0);
    progress->add_variable("door", 2);
    progress->add_variable("door", 3);
    progress->set_variable("Door", 9);  // names are case-sensitive
    EXPECT_EQ(progress->get_variable("door"), 5);
    EXPECT_EQ(progress->get_variable("Door"), 9);
    EXPECT_EQ(progress->get_variable_count(), 2);

    // With no stored state, the relationship reads the database init value 7. add_relationship
    // then starts from it: 7 + 5 = 12.
    EXPECT_EQ(progress->get_relationship("Baker"), 7);
    EXPECT_EQ(progress->find_relationship("Baker"), nullptr);
    progress->add_relationship("Baker", 5);
    EXPECT_EQ(progress->get_relationship("Baker"), 12);
    ASSERT_NE(progress->find_relationship("Baker"), nullptr);
    EXPECT_EQ(progress->get_relationship("Smith"), 0);
    // Capacity is 32 names. Baker plus npc0 to npc30 fill it, so npc31 onward are dropped, and
    // adding to npc35 creates nothing.
    for (int i = 0; i < 40; ++i) progress->set_relationship(("npc" + std::to_string(i)).c_str(), i);
    EXPECT_EQ(progress->get_relationship_count(), 32);
    EXPECT_EQ(progress->get_relationship("npc30"), 30);
    EXPECT_EQ(progress->find_relationship("npc31"), nullptr);  // the 33rd name is dropped
    progress->add_relationship("npc35", 1);
    EXPECT_EQ(progress->get_relationship_count(), 32);
}

TEST_F(GameProgress, BeginQuestDoesNotCheckAndStopsAt32) {
    // Quest 3 has one open manual status. begin_quest does not look for an existing state, so
    // calling it twice gives two states.
    kxQuestData& q = quest(3);
    q.open_list[q.open_count++] = 1;
    q.statuses[q.status_count++].id = 1;  // manual
    EXPECT_NE(progress->begin_quest(3), nullptr);
    EXPECT_NE(progress->begin_quest(3), nullptr);
    EXPECT_EQ(progress->get_quest_state_count(), 2);
    for (int i = 2; i < 32; ++i) progress->begin_quest(3);
    events.clear();
    // The 33rd state is refused with nullptr, and no notice is posted for it.
    EXPECT_EQ(progress->begin_quest(3), nullptr);
    EXPECT_EQ(progress->get_quest_state_count(), 32);
    EXPECT_EQ(events.get_notice_count(), 0);
    // A begun quest reads 1; a quest never begun reads 0.
    EXPECT_EQ(progress->get_quest(3), 1);
    EXPECT_EQ(progress->get_quest(4), 0);
    // an unknown id begins the first quest's data under the first quest's id
    progress->reset();
    // After reset, id 99 matches no quest data and is bound to the first quest's data, q with id
    // 3.
    EXPECT_EQ(progress->begin_quest(99)->get_quest_data(), &q);
}

TEST_F(GameProgress, EmptyQuestFinishesNextUpdateAndPaysRewardsNoStatusCounts) {
    // paid has no statuses, so it finishes on the first update. waiting needs one unit of item 5.
    kxQuestData& paid = quest(1);
    paid.reward_money = 10;
    paid.rewards[paid.reward_count++] = {5, 2};
    kxQuestData& waiting = quest(2);
    waiting.open_list[waiting.open_count++] = 1;
    kxQuestStatus& s = waiting.statuses[waiting.status_count++];
    s.id = 1, s.type = kxQuestStatus::TYPE_ITEM, s.target_id = 5, s.count = 1;
    progress->begin_quest(2);
    progress->begin_quest(1);
    EXPECT_EQ(progress->get_quest(1), 1);
    progress->update();
    // After one update, quest 1 reads 2 (finished), its 10 money and 2 units of item 5 are paid,
    // and the play timer reads 1.
    EXPECT_EQ(progress->get_quest(1), 2);
    // Quest 1 has no status 5; for this finished quest such an id still reads 2.
    EXPECT_EQ(progress->get_quest_status(1, 5), 2);
    EXPECT_EQ(progress->get_money(), 10);
    EXPECT_EQ(progress->get_item(5), 2);
    EXPECT_EQ(progress->get_play_timer(), 1);
    // the reward's units were posted after the statuses saw this frame's events
    kxQuestState* w = progress->find_quest_state(2);
    ASSERT_NE(w, nullptr);
    // Item 5 now holds 2 units, yet waiting's item status still counts 0.
    EXPECT_EQ(w->get_status_value(1), 0);
    ASSERT_EQ(events.get_object_event_count(), 1);
    EXPECT_EQ(progress->get_completed_count(), 1);
    // the next frame counts them
    progress->update();
    // waiting finishes on the second frame; money stays at 10.
    EXPECT_EQ(progress->get_quest(2), 2);
    EXPECT_EQ(progress->get_money(), 10);
}

// A sum past an int is held at its end rather than wrapping round, with one line; every value
// within the ends (money owed, a count below zero) is kept as it is.
TEST_F(GameProgress, SumsPastAnIntAreHeldAtItsEndsWithALine) {
    // bottom is written as -2147483647 - 1 because the literal 2147483648 does not fit an int, so
    // -2147483648 would not be an int expression.
    const int top = 2147483647, bottom = -2147483647 - 1;
    const std::string range = " lies outside -2147483648 to 2147483647, ";
    const std::string at = "ERROR kxGameProgress: ";
    // Each case runs play on a reset progress, then compares the value left with held and the
    // output with line after the "ERROR kxGameProgress: " prefix.
    const struct Case {
        const char* name;
        std::function<int(kxGameProgress&)> play;  // the value the sum left
        int held;
        std::string line;
    } cases[] = {
        {"money up",
         [&](kxGameProgress& p) {
             p.set_money(top);
             p.add_money(1);
             return p.get_money();
         },
         top, "add_money money 2147483648" + range + "2147483647 used"},
        {"money owed past the bottom",
         [&](kxGameProgress& p) {
             // -5 + -2147483648 = -2147483653, below the bottom, so the bottom is kept.
             p.set_money(-5);
             p.add_money(bottom);
             return p.get_money();
         },
         bottom, "add_money money -2147483653" + range + "-2147483648 used"},
        {"variable twice",
         [&](kxGameProgress& p) {
             // 2147483647 + 2147483647 = 4294967294, so the top is kept.
             p.add_variable("v", top);
             p.add_variable("v", top);
             return p.get_variable("v");
         },
         top, "add_variable v 4294967294" + range + "2147483647 used"},
        {"relationship",
         [&](kxGameProgress& p) {
             p.set_relationship("r", top);
             p.add_relationship("r", 2);
             return p.get_relationship("r");
         },
         top, "add_relationship r 2147483649" + range + "2147483647 used"},
        {"a new relationship from its init value",
         [&](kxGameProgress& p) {
             // Baker has no stored value yet, so the sum starts from the init value: 7 +
             // 2147483647 = 2147483654.
             p.add_relationship("Baker", top);
             return p.get_relationship("Baker");
         },
         top, "add_relationship Baker 2147483654" + range + "2147483647 used"},
        {"item count",
         [&](kxGameProgress& p) {
             p.add_item(5, 1);
             p.add_item(5, top);
             return p.get_item(5);
         },
         top, "add_item item 5 count 2147483648" + range + "2147483647 used"},
        {"item count below",
         [&](kxGameProgress& p) {
             // -2147483648 - 1 = -2147483649, so the bottom is kept.
             p.set_item(5, bottom);
             p.add_item(5, -1);
             return p.get_item(5);
         },
         bottom, "add_item item 5 count -2147483649" + range + "-2147483648 used"},
        {"day",
         [&](kxGameProgress& p) {
             p.set_day(bottom);
             p.add_day(-1);
             return p.get_day();
         },
         bottom, "add_day day -2147483649" + range + "-2147483648 used"},
        // a sum that lands on an end is an int: no line
        {"money up to the top",
         [&](kxGameProgress& p) {
             // 2147483645 + 2 lands exactly on the top; it fits an int, so nothing is printed.
             p.set_money(top - 2);
             p.add_money(2);
             return p.get_money();
         },
         top, ""},
        {"day down to the bottom",
         [&](kxGameProgress& p) {
             p.set_day(bottom + 1);
             p.add_day(-1);
             return p.get_day();
         },
         bottom, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both the progress and kxMessageLimit are cleared before each case, so each case's output
        // is judged on its own.
        progress->reset();
        kxMessageLimit::forget_all();
        int left = 0;
        // An empty line in a case means the call must print nothing at all.
        EXPECT_EQ(kxtest::capture_stdout([&] { left = c.play(*progress); }), c.line.empty() ? "" : at + c.line + "\n");
        EXPECT_EQ(left, c.held);
    }
    // the values within the ends cost no line
    progress->reset();
    EXPECT_EQ(kxtest::capture_stdout([&] {
                  progress->add_money(-50);
                  progress->add_item(6, -3);
                  progress->add_variable("w", bottom);
                  // Baker starts from 7, so 7 + (-12) = -5. A value below zero is kept as it is.
                  progress->add_relationship("Baker", -7 - 5);
              }),
              "");
    EXPECT_EQ(progress->get_money(), -50);
    EXPECT_EQ(progress->get_item(6), -3);
    EXPECT_EQ(progress->get_variable("w"), bottom);
    EXPECT_EQ(progress->get_relationship("Baker"), -5);
}

// A quest's reward money and reward items are held at the ends of an int as any sum is.
TEST_F(GameProgress, RewardsNearTheLimitAreHeld) {
    kxQuestData& q = quest(1);
    q.reward_money = 10;
    q.rewards[q.reward_count++] = {5, 2};
    // Paying the reward gives 2147483640 + 10 = 2147483650 money and 2147483647 + 2 = 2147483649
    // units. Both are clamped, and the money line comes first.
    progress->set_money(2147483640);
    progress->set_item(5, 2147483647);
    progress->begin_quest(1);
    EXPECT_EQ(kxtest::capture_stdout([&] { progress->update(); }),
              "ERROR kxGameProgress: add_money money 2147483650 lies outside -2147483648 to 2147483647, 2147483647 used\n"
              "ERROR kxGameProgress: add_item item 5 count 2147483649 lies outside -2147483648 to 2147483647, 2147483647 "
              "used\n");
    EXPECT_EQ(progress->get_money(), 2147483647);
    EXPECT_EQ(progress->get_item(5), 2147483647);
}

TEST_F(GameProgress, RandomStaysInRangeAfterAReset) {
    // After a reset of the generator, 200 draws from get_random(1, 6) must all lie in 1 to 6, both
    // ends included.
    progress->get_random_generator().reset();
    for (int i = 0; i < 200; ++i) {
        const int v = progress->get_random(1, 6);
        ASSERT_GE(v, 1);
        ASSERT_LE(v, 6);
    }
}

TEST_F(GameProgress, DumpsPrintWholeLines) {
    progress->set_variable("door", 1);
    progress->set_variable("gold", -4);
    // The exact text is checked: a header, then one "name: value" line per variable.
    EXPECT_EQ(kxtest::capture_stdout([&] { progress->print_variables(); }), "Variable list:\ndoor: 1\ngold: -4\n");
    progress->set_relationship("Baker", 3);
    // The relationship dump opens with two blank lines before its header.
    EXPECT_EQ(kxtest::capture_stdout([&] { progress->print_relationships(); }), "\n\nRelationship variable list:\nBaker: 3\n");
    progress->set_active(2, 17, 1);
    EXPECT_EQ(kxtest::capture_stdout([&] { progress->print_objects(); }),
              "\n\nObjects:\nObject:\n  object id: 17\n  room id: 2\n  visible: -1\n  position: -1\n  active: 1\n"
              "  light: -1\n  sound: -1\n  particle: -1\n  animation: -2\n\n");
}

// The sample world: the apple for the baker, from world.xml and again from its base.bin.
TEST(GameProgressSample, TheBakersAndTheGirlsQuests) {
    kxFakeEngine engine;
    engine.init();
    kxFolderControl folders;
    // The shared Data folder is used directly; this test only reads world.xml and writes its cache
    // in a temp folder.
    folders.set_base_folder((kxtest::source_dir() + "/Data/").c_str());
    std::unique_ptr<kxWorldDatabase> db(new kxWorldDatabase());
    kxtest::capture_stdout([&] { db->load_xml(); });
    ASSERT_EQ(db->get_quest_count(), 2);
    EXPECT_STREQ(db->get_quest(0).get_name().get_chars(), "Apple for the Baker");
    EXPECT_STREQ(db->get_quest(1).get_name().get_chars(), "Hello from the Girl");
    EXPECT_EQ(db->get_relationship_data().good_limit, 20);

    kxtest::TempDir dir;
    const std::string cache = dir.file("base.bin");
    // The engine's single binary file object is used to write the cache, then reopened to read it
    // back.
    kxBinaryFile* file = p_engine->get_binary_file();
    ASSERT_TRUE(file->open_write(cache.c_str()));
    db->serialize(*file);
    ASSERT_TRUE(file->close());
    std::unique_ptr<kxWorldDatabase> cached(new kxWorldDatabase());
    ASSERT_TRUE(file->open_read(cache.c_str()));
    kxtest::capture_stdout([&] { cached->serialize(*file); });
    // The read must consume exactly the bytes written, with no error.
    EXPECT_TRUE(file->is_reading() && !file->has_error() && file->get_bytes_left() == 0);
    file->close();

    // Every check below runs once on the XML-loaded database and once on its binary copy, which
    // must behave alike.
    for (kxWorldDatabase* d : {db.get(), cached.get()}) {
        ASSERT_EQ(d->get_quest_count(), 2);
        ASSERT_EQ(d->get_relationship_data().entry_count, 3);
        EXPECT_STREQ(d->get_relationship_data().entries[0].name.get_chars(), "Baker");
        EXPECT_STREQ(d->get_relationship_data().entries[1].name.get_chars(), "Girl");
        EXPECT_STREQ(d->get_relationship_data().entries[2].name.get_chars(), "Gardener");
        EXPECT_EQ(d->get_relationship_data().min_value, -100);
        EXPECT_EQ(d->get_relationship_data().bad_limit, -20);
        kxWorldEventList events;
        std::unique_ptr<kxGameProgress> progress(new kxGameProgress());
        progress->attach(d, &events);
        progress->begin_quest(1);
        // The event list is cleared after begin_quest, so only the notice from this update is
        // counted.
        events.clear();
        progress->add_item(1, 1);
        progress->update();
        // Collecting item 1 completes status 1 (2) and opens status 2 (1), posting one
        // EVENT_QUEST_UPDATED notice.
        EXPECT_EQ(progress->get_quest_status(1, 1), 2);
        EXPECT_EQ(progress->get_quest_status(1, 2), 1);
        ASSERT_EQ(events.get_notice_count(), 1);
        EXPECT_EQ(events.get_notice(0).kind, kxWorldEventList::EVENT_QUEST_UPDATED);
        // the baker's script completes the last status; the quest pays 10 the frame after
        progress->complete_quest_status(1, 2);
        progress->update();
        EXPECT_EQ(progress->get_quest(1), 2);
        EXPECT_EQ(progress->get_money(), 10);
        // the girl's greeting: the gardener's script completes the first status, hers the second
        progress->begin_quest(2);
        EXPECT_EQ(progress->get_quest_status(2, 1), 1);
        progress->complete_quest_status(2, 1);
        progress->update();
        EXPECT_EQ(progress->get_quest_status(2, 2), 1);
        progress->complete_quest_status(2, 2);
        progress->update();
        EXPECT_EQ(progress->get_quest(2), 2);
        // The girl's quest adds 5 to the 10 already paid.
        EXPECT_EQ(progress->get_money(), 15);
    }
}
