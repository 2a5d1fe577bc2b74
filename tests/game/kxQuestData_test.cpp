/*
 * Checks quest definitions read from XML and the per-quest state machine driven through
 * kxGameProgress. The data tests parse text with load_quest, which returns whatever load_xml
 * printed, then compare error lines, defaults, capacity caps and a byte-identical binary round
 * trip. The QuestState fixture builds quests straight into a kxWorldDatabase with quest() and
 * attaches the progress to that database and the event list. Each test then drives begin_quest,
 * add_item, queued events and update, and reads the results through done_ids, open_ids and
 * notices_of_kind.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/kxXmlDocument.h"
#include "game/kxGameProgress.h"
#include "game/kxQuestData.h"
#include "game/kxWorldEventList.h"
#include "support/kxRecordRoundTrip.h"
#include "support/kxTestUtil.h"
#include "world/kxWorldDatabase.h"

namespace {

// Reads the text as one quest element; returns what it printed.
std::string load_quest(kxQuestData& quest, const std::string& xml) {
    kxXmlDocument doc;
    doc.read_text(xml.data(), xml.size());
    // Only the load_xml call is captured, so the returned text holds just the lines the parse
    // printed; an empty string means nothing was logged.
    return kxtest::capture_stdout([&] { quest.load_xml(doc.get_root()); });
}

// One status for quest(): id, type, target id, required count, room (-1 in these tests where the
// status has none) and the ids it opens when done.
struct StatusRow {
    int id;
    int type;
    int target;
    int count;
    int room;
    std::vector<int> opens;
};

class QuestState : public testing::Test {
protected:
    // Every test starts with the progress pointing at this database and event list; a test that
    // swaps the database must attach again.
    void SetUp() override { progress->attach(db.get(), &events); }

    // Appends a quest to the database and fills its lists through the count fields, each used as
    // the next free slot, so callers keep to the capacities the data test shows (four open ids,
    // sixteen statuses). Returns the stored quest.
    kxQuestData& quest(int id, std::vector<int> open, const std::vector<StatusRow>& statuses) {
        kxQuestData* q = db->add_quest();
        q->id_name.id = id;
        for (int s : open) q->open_list[q->open_count++] = s;
        for (const StatusRow& row : statuses) {
            kxQuestStatus& s = q->statuses[q->status_count++];
            s.id = row.id;
            s.type = row.type;
            s.target_id = row.target;
            s.count = row.count;
            s.room_id = row.room;
            for (int o : row.opens) s.open_list[s.open_count++] = o;
        }
        return *q;
    }
    std::vector<int> done_ids(const kxQuestState& s) {
        std::vector<int> ids;
        for (int i = 0; i < s.get_done_count(); ++i) ids.push_back(s.get_done(i));
        return ids;
    }
    std::vector<int> open_ids(const kxQuestState& s) {
        std::vector<int> ids;
        for (int i = 0; i < s.get_open_count(); ++i) ids.push_back(s.get_open(i).status_id);
        return ids;
    }
    // Each matching notice adds the bool comparison, 1 or 0.
    int notices_of_kind(int kind) {
        int n = 0;
        for (int i = 0; i < events.get_notice_count(); ++i) n += events.get_notice(i).kind == kind;
        return n;
    }

    // Held through a pointer so the item-unit test can replace the database for each case.
    std::unique_ptr<kxWorldDatabase> db{new kxWorldDatabase()};
    kxWorldEventList events;
    // Declared last, so it is destroyed before the database and event list it is attached to.
    std::unique_ptr<kxGameProgress> progress{new kxGameProgress()};
};

const int ITEM = kxQuestStatus::TYPE_ITEM;
const int TALK = kxQuestStatus::TYPE_TALK;
const int MANUAL = kxQuestStatus::TYPE_MANUAL;
const int GATHER = kxQuestStatus::TYPE_GATHER;

}  // namespace

// ---------------------------------------------------------------- data

TEST(QuestData, XmlDefaults) {
    kxQuestData q;
    const std::string out = load_quest(q,
        "<quest id='3' name='Errand'><description text='Go.'/><open_list><status id='1'/></open_list><statuses>"
        "<status id='1'><description text='Fetch.'/><stats type='item' id='9'/><open_list><status id='2'/></open_list></status>"
        "<status id='2'><stats type='manual'/></status>"
        "<status id='3'><stats type='gather' id='4' room_id='2'/></status>"
        "<status id='4'><stats type='npc' id='12' room_id='1' count='5'/></status>"
        "<status id='5'><stats type='dance' id='6' room_id='3' count='7'/></status>"
        "</statuses><rewards><basic money='10' xp='25'/><item id='1'/><item id='2' count='3'/></rewards></quest>");
    // Only status 5 logs: "npc" is taken as the talk type, while "dance" is unknown and falls back
    // to manual.
    EXPECT_EQ(out, "Error kxQuestStatus: status 5 has unknown type \"dance\", read as manual\n");
    EXPECT_EQ(q.get_id(), 3);
    EXPECT_STREQ(q.get_name().get_chars(), "Errand");
    EXPECT_STREQ(q.description.get_chars(), "Go.");
    EXPECT_FALSE(q.side);
    EXPECT_TRUE(q.auto_finish);
    EXPECT_EQ(q.reward_money, 10);
    EXPECT_EQ(q.reward_experience, 25);
    ASSERT_EQ(q.reward_count, 2);
    EXPECT_EQ(q.rewards[0].count, 1);
    EXPECT_EQ(q.rewards[1].count, 3);
    ASSERT_EQ(q.status_count, 5);
    struct Want {
        int type, room, target, count;
    } want[] = {{ITEM, -1, 9, 1}, {MANUAL, -1, -1, 1}, {GATHER, 2, 4, 1}, {TALK, 1, 12, 1}, {MANUAL, 3, 6, 1}};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const kxQuestStatus& s = q.statuses[i];
        EXPECT_EQ(s.type, want[i].type);
        EXPECT_EQ(s.room_id, want[i].room);
        EXPECT_EQ(s.target_id, want[i].target);
        EXPECT_EQ(s.count, want[i].count);
    }
    EXPECT_STREQ(q.statuses[0].text.get_chars(), "Fetch.");
    EXPECT_EQ(q.statuses[0].open_count, 1);
    // find_status looks up by status id, not index: id 4 sits at index 3, and 6 names no status.
    EXPECT_EQ(q.find_status(4), &q.statuses[3]);
    EXPECT_EQ(q.find_status(6), nullptr);
}

TEST(QuestData, ListsKeepTheirCapacityAndUnknownOpenIdsAreDropped) {
    // side and auto_finish are set against the defaults the first test shows, false and true.
    std::string xml = "<quest id='1' side='true' auto_finish='false'><open_list>";
    for (int i = 1; i <= 5; ++i) xml += "<status id='" + std::to_string(i) + "'/>";
    xml += "<status id='99'/></open_list><statuses>";
    for (int i = 1; i <= 17; ++i) xml += "<status id='" + std::to_string(i) + "'><stats type='manual'/></status>";
    // Both experience and xp are given; the expected 4 shows experience wins.
    xml += "</statuses><rewards><basic money='1' experience='4' xp='9'/>";
    for (int i = 1; i <= 17; ++i) xml += "<item id='" + std::to_string(i) + "'/>";
    xml += "</rewards></quest>";
    kxQuestData q;
    EXPECT_EQ(load_quest(q, xml), "");  // the 99 is past the fourth id, never read
    // Each list stops at its capacity: 4 open ids of 6, 16 statuses of 17, 16 rewards of 17, and
    // nothing is logged for what is cut.
    EXPECT_EQ(q.open_count, 4);
    EXPECT_EQ(q.status_count, 16);
    EXPECT_EQ(q.reward_count, 16);
    EXPECT_EQ(q.reward_experience, 4);
    EXPECT_TRUE(q.side);
    EXPECT_FALSE(q.auto_finish);

    kxQuestData r;
    // Open ids naming no status of the quest are logged and dropped, both in the quest's open list
    // and in a status's own list, and the valid ones keep their order.
    EXPECT_EQ(load_quest(r, "<quest id='7'><open_list><status id='2'/><status id='1'/></open_list><statuses>"
                            "<status id='1'><stats type='manual'/><open_list><status id='5'/></open_list></status>"
                            "</statuses></quest>"),
              "Error kxQuestData: quest 7: quest open list names no status 2, dropped\n"
              "Error kxQuestData: quest 7: status open list names no status 5, dropped\n");
    ASSERT_EQ(r.open_count, 1);
    EXPECT_EQ(r.open_list[0], 1);
    EXPECT_EQ(r.statuses[0].open_count, 0);
}

TEST(QuestData, BinaryRoundTripIsByteIdentical) {
    kxQuestData q;
    load_quest(q, "<quest id='3' name='Errand' side='true'><description text='Go.'/><open_list><status id='1'/></open_list>"
                  "<statuses><status id='1'><description text='Fetch.'/><stats type='item' id='9' count='4'/>"
                  "<open_list><status id='2'/></open_list></status><status id='2'><stats type='npc' id='12' room_id='1'/>"
                  "</status></statuses><rewards><basic money='10' xp='25'/><item id='1' count='2'/></rewards></quest>");
    std::unique_ptr<kxQuestData> again(new kxQuestData());
    // round_trip writes q and reads the bytes into again; writing again must give the same bytes.
    const std::string bytes = kxtest::round_trip(q, *again);
    EXPECT_EQ(kxtest::written(*again), bytes);
    EXPECT_EQ(again->statuses[1].target_id, 12);
    EXPECT_TRUE(again->side);
}

// ---------------------------------------------------------------- state machine

TEST_F(QuestState, SatisfiedItemStatusIsDoneAtOnceWithoutUpdatedNotice) {
    // Item 5 with count 2 is already held when the quest begins, so status 1 completes inside
    // begin_quest and opens status 2; kind 6 is queued once and kind 7 never.
    quest(1, {1}, {{1, ITEM, 5, 2, -1, {2}}, {2, MANUAL, -1, 1, -1, {}}});
    progress->set_item(5, 2);
    kxQuestState* s = progress->begin_quest(1);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(done_ids(*s), std::vector<int>{1});
    EXPECT_EQ(open_ids(*s), std::vector<int>{2});
    EXPECT_EQ(notices_of_kind(7), 0);
    EXPECT_EQ(notices_of_kind(6), 1);
}

TEST_F(QuestState, SatisfiedItemStatusesOpeningEachOtherEndAtOnce) {
    // Status 2 reopens status 1, which is already done, so only status 3 stays open; the chain of
    // satisfied item statuses ends within begin_quest.
    quest(1, {1}, {{1, ITEM, 5, 1, -1, {2}}, {2, ITEM, 5, 1, -1, {1, 3}}, {3, MANUAL, -1, 1, -1, {}}});
    progress->set_item(5, 1);
    kxQuestState* s = progress->begin_quest(1);
    EXPECT_EQ(done_ids(*s), (std::vector<int>{1, 2}));
    EXPECT_EQ(open_ids(*s), std::vector<int>{3});
}

TEST_F(QuestState, ItemUnitsOfOneEventCountAsSingleEvents) {
    // Status 1 (item 7, count a) opens status 2 (item 7, count b), which reads what is held
    // when it opens (all units of the frame are held by then).
    struct Case {
        int held, count_a, count_b;
        std::vector<int> units;  // one event each
        std::vector<int> done;
        int value_1, value_2;  // -1: not open
    } cases[] = {
        {1, 3, 9, {1}, {}, 2, -1},
        {1, 3, 9, {1, 1}, {1}, -1, 3},  // the second unit completes it
        {1, 3, 9, {2}, {1}, -1, 3},
        {0, 2, 10, {1, 1, 1, 1, 1}, {1}, -1, 8},
        {0, 2, 10, {5}, {1}, -1, 8},
        {0, 2, 10, {3, 2}, {1}, -1, 8},
        {0, 1, 4, {7}, {1, 2}, -1, -1},  // the units left over are dropped
    };
    // For {0, 2, 10, {5}}: status 1 takes 2 of the 5 units, status 2 opens on the 5 held, and the
    // 3 units past status 1's count add on, giving 8; the same 5 units as five events, or as 3 and
    // 2, give the same 8.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.units));
        // A fresh database per case keeps quest 1 unique; attach must follow because SetUp
        // attached the old database, and reset starts the progress over.
        db.reset(new kxWorldDatabase());
        progress->attach(db.get(), &events);
        progress->reset();
        quest(1, {1}, {{1, ITEM, 7, c.count_a, -1, {2}}, {2, ITEM, 7, c.count_b, -1, {}}});
        progress->set_item(7, c.held);
        kxQuestState* s = progress->begin_quest(1);
        // Notices from begin_quest are dropped, so update sees only what add_item queued.
        events.clear();
        for (int n : c.units) progress->add_item(7, n);
        s->update(&events);
        EXPECT_EQ(done_ids(*s), c.done);
        // get_status_value gives -1 once a status is not open, as for a done one.
        EXPECT_EQ(s->get_status_value(1), c.value_1);
        EXPECT_EQ(s->get_status_value(2), c.value_2);
        events.clear();
    }
}

TEST_F(QuestState, TalkNeedsCharacterAndRoom) {
    quest(1, {1}, {{1, TALK, 12, 1, 2, {}}});
    kxQuestState* s = progress->begin_quest(1);
    ASSERT_EQ(events.get_notice_count(), 2);
    // The second notice of begin_quest carries the talk target as first and its room as second.
    EXPECT_EQ(events.get_notice(1).kind, 4);
    EXPECT_EQ(events.get_notice(1).first, 12);
    EXPECT_EQ(events.get_notice(1).second, 2);
    events.clear();
    // add_activate_event takes the room, then the character; the status completes only when both
    // match.
    events.add_activate_event(3, 12);  // other room
    events.add_activate_event(2, 11);  // other character
    EXPECT_EQ(kxtest::capture_stdout([&] { s->update(&events); }), "");
    EXPECT_TRUE(s->is_status_open(1));
    events.add_activate_event(2, 12);
    EXPECT_EQ(kxtest::capture_stdout([&] { s->update(&events); }), "Quest status completed, talked to npc.\n");
    EXPECT_TRUE(s->is_status_done(1));
    EXPECT_EQ(notices_of_kind(5), 1);
    EXPECT_EQ(notices_of_kind(7), 1);
}

TEST_F(QuestState, GatherTakesTheYardsNumberAndIgnoresTheRoom) {
    quest(1, {1}, {{1, GATHER, 3, 4, 1, {}}});
    kxQuestState* s = progress->begin_quest(1);
    events.add_yard_event(9, 3, 2);
    events.add_yard_event(9, 3, 1);
    events.add_yard_event(9, 8, 6);  // another yard
    s->update(&events);
    // The value is set to an event's number, not added: 2 then 1 leaves 1, and yard 8 is ignored;
    // the events' first argument, 9, differs from room 1 yet still counts.
    EXPECT_EQ(s->get_status_value(1), 1);
    events.clear();
    events.add_yard_event(5, 3, 4);
    s->update(&events);
    EXPECT_TRUE(s->is_status_done(1));
}

TEST_F(QuestState, QuestCompletesInTheSameUpdateForEventsAndTheNextForScripts) {
    quest(1, {1}, {{1, ITEM, 5, 1, -1, {}}});
    quest(2, {1}, {{1, MANUAL, -1, 1, -1, {}}});
    progress->begin_quest(1);
    progress->begin_quest(2);
    // A first update and clear settle the notices from beginning both quests.
    progress->update();
    events.clear();

    progress->add_item(5, 1);
    progress->update();
    // get_quest answers 2 for a finished quest and 1 for a running one; the item event finishes
    // quest 1 in this same update with a single kind 8 notice.
    EXPECT_EQ(progress->get_quest(1), 2);
    ASSERT_EQ(events.get_notice_count(), 1);
    EXPECT_EQ(events.get_notice(0).kind, 8);
    events.clear();

    // A scripted completion queues kind 7 at once but leaves the quest running until the next
    // update.
    progress->complete_quest_status(2, 1);
    ASSERT_EQ(events.get_notice_count(), 1);
    EXPECT_EQ(events.get_notice(0).kind, 7);
    EXPECT_EQ(progress->get_quest(2), 1);
    EXPECT_EQ(progress->get_quest_status(2, 1), 2);
    progress->update();
    EXPECT_EQ(progress->get_quest(2), 2);
    ASSERT_EQ(events.get_notice_count(), 1);
    EXPECT_EQ(events.get_notice(0).kind, 8);  // replaced the queued updated notice
    // Once finished, a quest answers 2 for any status id, even 7, which it lacks.
    EXPECT_EQ(progress->get_quest_status(2, 7), 2);
}

TEST_F(QuestState, CompleteStatusByIdOfAStatusNotOpenDoesNothing) {
    quest(1, {1}, {{1, MANUAL, -1, 1, -1, {2}}, {2, MANUAL, -1, 1, -1, {}}});
    kxQuestState* s = progress->begin_quest(1);
    events.clear();
    // Status 2 is not yet open and 9 does not exist; neither call changes the lists or queues
    // notices.
    s->complete_status_by_id(&events, 2);
    s->complete_status_by_id(&events, 9);
    EXPECT_EQ(open_ids(*s), std::vector<int>{1});
    EXPECT_EQ(s->get_done_count(), 0);
    EXPECT_EQ(events.get_notice_count(), 0);
    s->complete_status_by_id(&events, 1);
    // Completing the same id twice closes it once; the second call no longer finds it open.
    s->complete_status_by_id(&events, 1);
    EXPECT_EQ(done_ids(*s), std::vector<int>{1});
    EXPECT_EQ(open_ids(*s), std::vector<int>{2});
}

TEST_F(QuestState, CollectNpcsListsOpenTalksOfTheRoom) {
    quest(1, {1, 2, 3}, {{1, TALK, 12, 1, 2, {}}, {2, TALK, 13, 1, 3, {}}, {3, TALK, 14, 1, 2, {}}});
    progress->begin_quest(1);
    // Beginning quest 1 twice gives two states, and each contributes its talks.
    progress->begin_quest(1);
    kxNpcList npcs;
    progress->notify_quests(2, npcs);
    // Only talks in room 2 are listed, state by state in status order, duplicates kept; 13 is in
    // room 3.
    EXPECT_EQ(std::vector<int>(npcs.ids, npcs.ids + npcs.count), (std::vector<int>{12, 14, 12, 14}));
}
