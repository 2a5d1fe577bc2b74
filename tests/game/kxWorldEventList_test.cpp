/*
 * Tests for the per-frame event list. Quest notices posted in one frame collapse per quest, but
 * only against notices for the same quest. Object events store their arguments in fixed slots, and
 * npc effects go to the notice list instead. A hundred object events outgrow the inline storage.
 * clear() empties both lists and keeps that grown storage, while reset() goes back to inline
 * storage, so the checks after clear only hold before reset.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/kxWorldEventList.h"

namespace {

// Notice kinds as the list reports them. The npc effect notices show up as 4 (on) and 5 (off) in
// the tests below.
enum { BEGUN = 6, UPDATED = 7, COMPLETED = 8 };

// Gathers kinds in notice order so that a whole frame can be checked with one vector comparison.
std::vector<int> notice_kinds(const kxWorldEventList& list) {
    std::vector<int> kinds;
    for (int i = 0; i < list.get_notice_count(); ++i) kinds.push_back(list.get_notice(i).kind);
    return kinds;
}

}  // namespace

// One frame's quest notices for quest 4 and what is left of them.
TEST(WorldEventList, QuestNoticesOfOneFrame) {
    // Rules the table pins down: a completion replaces an earlier begun or updated notice, a
    // repeated update collapses to one, an update after begun or completed is dropped, and two
    // begun notices are both kept.
    struct Case {
        const char* name;
        std::vector<int> posted;
        std::vector<int> left;
    } cases[] = {
        {"begun + completed", {BEGUN, COMPLETED}, {COMPLETED}},
        {"updated twice", {UPDATED, UPDATED}, {UPDATED}},
        {"begun + updated", {BEGUN, UPDATED}, {BEGUN}},
        {"updated + completed", {UPDATED, COMPLETED}, {COMPLETED}},
        {"begun twice", {BEGUN, BEGUN}, {BEGUN, BEGUN}},
        {"completed + updated", {COMPLETED, UPDATED}, {COMPLETED}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kxWorldEventList list;
        for (int kind : c.posted) {
            if (kind == BEGUN) list.add_quest_begun(4);
            if (kind == UPDATED) list.add_quest_updated(4);
            if (kind == COMPLETED) list.add_quest_completed(4);
        }
        EXPECT_EQ(notice_kinds(list), c.left);
        // Every notice that survives carries the quest id 4 in its first slot.
        for (int i = 0; i < list.get_notice_count(); ++i) EXPECT_EQ(list.get_notice(i).first, 4);
    }
}

TEST(WorldEventList, DedupeLooksAtTheSameQuestOnly) {
    kxWorldEventList list;
    list.add_npc_effect_on(2, 12);
    list.add_quest_begun(1);
    list.add_quest_updated(2);
    list.add_quest_completed(3);
    list.add_quest_completed(1);
    ASSERT_EQ(list.get_notice_count(), 4);
    // Quest 1's completion takes the place of its begun notice at index 1 rather than being
    // appended. Quests 2 and 3 are left alone because they differ.
    EXPECT_EQ(notice_kinds(list), (std::vector<int>{4, COMPLETED, UPDATED, COMPLETED}));
    // add_npc_effect_on(2, 12) stores its arguments swapped: 12 goes in first and 2 in second.
    EXPECT_EQ(list.get_notice(0).first, 12);
    EXPECT_EQ(list.get_notice(0).second, 2);
    EXPECT_EQ(list.get_notice(1).first, 1);
}

TEST(WorldEventList, EntryLayouts) {
    kxWorldEventList list;
    list.add_activate_event(2, 17);
    list.add_item_event(5, 3);
    list.add_yard_event(2, 9, 4);
    list.add_npc_effect_off(2, 12);
    const kxWorldEvent& a = list.get_object_event(0);
    const kxWorldEvent& i = list.get_object_event(1);
    const kxWorldEvent& y = list.get_object_event(2);
    // Slot layouts: activate is kind 0 and stores (17, 2) from its (2, 17) arguments. Item is kind
    // 1 and keeps the argument order. Yard is kind 2 with (9, 2, 4).
    EXPECT_EQ((std::vector<int>{a.kind, a.first, a.second}), (std::vector<int>{0, 17, 2}));
    EXPECT_EQ((std::vector<int>{i.kind, i.first, i.second}), (std::vector<int>{1, 5, 3}));
    EXPECT_EQ((std::vector<int>{y.kind, y.first, y.second, y.third}), (std::vector<int>{2, 9, 2, 4}));
    // The npc effect-off call lands in the notice list as kind 5, not among the object events, so
    // object indices 0 to 2 hold only the first three calls.
    EXPECT_EQ(list.get_notice(0).kind, 5);
}

// A hundred events are more than the inline storage holds, so the list has moved to other storage
// by the time it is checked.
TEST(WorldEventList, HundredObjectEventsKeepTheirOrderAndClearEmptiesBoth) {
    kxWorldEventList list;
    for (int n = 0; n < 100; ++n) list.add_activate_event(1, n);
    list.add_quest_begun(1);
    ASSERT_EQ(list.get_object_event_count(), 100);
    EXPECT_FALSE(list.is_object_events_inline());
    for (int n = 0; n < 100; ++n) ASSERT_EQ(list.get_object_event(n).first, n);
    list.clear();
    EXPECT_EQ(list.get_object_event_count(), 0);
    EXPECT_EQ(list.get_notice_count(), 0);
    EXPECT_FALSE(list.is_object_events_inline());  // the storage stays for the next frame
    // Only reset() gives up the grown storage.
    list.reset();
    EXPECT_TRUE(list.is_object_events_inline());
}
