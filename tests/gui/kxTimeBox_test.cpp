// Time-of-day panel, time box and the game cursor.
#include "gui/kxTimeBox.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/kxInputState.h"
#include "game/kxGameProgress.h"
#include "gui/kxGameCursor.h"
#include "gui/kxGuiContext.h"
#include "gui/kxGuiLayoutRecords.h"
#include "kxGuiTestFont.h"

namespace {

using kxtest::TestFont;

// The background, the four arrows a0 to a3 (chosen by time of day, so time 2 shows a2) and the
// mouse sprite used by the cursor test, all on one row of the test sheet.
std::string extra_sprites() {
    return TestFont::sprite("time_bg", 0, 1100, 64, 32) + TestFont::sprite("a0", 100, 1100, 8, 8) +
           TestFont::sprite("a1", 110, 1100, 8, 8) + TestFont::sprite("a2", 120, 1100, 8, 8) +
           TestFont::sprite("a3", 130, 1100, 8, 8) + TestFont::sprite("mouse", 140, 1100, 12, 12);
}

class TimePanel : public ::testing::Test {
protected:
    // Builds a 640 x 360 context and a record whose place 2 and position (-10, 10) put the panel
    // at the top right, 10 pixels in from the right edge.
    TimePanel() : font(8, 16, extra_sprites()) {
        kxtest::init_gui_batcher(batcher);
        context.batcher = &batcher;
        context.sprite_container = &font.container;
        context.font = &font.font;
        context.screen_size = kxVector2(640, 360);
        record.background = "time_bg";
        const char* days[7] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
        const char* times[4] = {"Morning", "Day", "Evening", "Night"};
        const char* arrows[4] = {"a0", "a1", "a2", "a3"};
        for (int i = 0; i < 7; ++i) record.day_names[i] = days[i];
        for (int i = 0; i < 4; ++i) record.time_names[i] = times[i];
        for (int i = 0; i < 4; ++i) record.arrows[i] = arrows[i];
        record.day_text.box_size = kxPair(64, 16);
        record.time_text.box_size = kxPair(64, 16);
        record.position = kxPair(-10, 10);
        record.place = 2;
    }
    // Gives an empty string when no sprite is set, so EXPECT_STREQ never compares against null.
    static const char* arrow_of(const kxTimeOfDayPanel& p) { return p.get_arrow().get_sprite().sprite_data ? p.get_arrow().get_sprite().sprite_data->get_name() : ""; }

    TestFont font;
    kxBasicBatcher batcher;
    kxGuiContext context;
    kxGuiTimeBoxData record;
};

TEST_F(TimePanel, SetTimeLaysOutOnlyWhatChanged) {
    kxGuiElement parent;
    parent.reset_to_size(kxVector2(640, 360));
    kxTimeOfDayPanel panel;
    panel.init(&record, context);
    EXPECT_EQ(panel.get_shown_day(), -1);
    EXPECT_EQ(panel.get_shown_time(), -1);
    panel.attach(0, 0, parent);
    // Attaching lays out both texts once, for weekday 0 and time 0 ("Mon", 3 chars; "Morning", 7
    // chars).
    EXPECT_EQ(panel.get_layout_count(), 2);
    EXPECT_EQ(panel.get_day_text().get_char_count(), 3);
    EXPECT_EQ(panel.get_time_text().get_char_count(), 7);
    panel.set_time(0, 0);
    // The same day and time as at attach cause no new layout.
    EXPECT_EQ(panel.get_layout_count(), 2);
    panel.set_time(0, 2);
    // Only the time changed, so only one more layout happens.
    EXPECT_EQ(panel.get_layout_count(), 3);
    EXPECT_STREQ(arrow_of(panel), "a2");
    // placed top-right with the record's offset
    parent.update_transform();
    // The right edge is 640 - 10 = 630.
    EXPECT_FLOAT_EQ(panel.get_background().get_box().x + panel.get_background().get_box().w, 630);

    // weekdays wrap, times clamp (a time above 3 is night)
    struct Case {
        int weekday, time, day, shown_time;
        const char* arrow;
    } cases[] = {{-1, 9, 6, 3, "a3"}, {7, -2, 0, 0, "a0"}, {15, 4, 1, 3, "a3"}, {-8, 3, 6, 3, "a3"}};
    for (const Case& c : cases) {
        panel.set_time(c.weekday, c.time);
        EXPECT_EQ(panel.get_shown_day(), c.day) << c.weekday;
        EXPECT_EQ(panel.get_shown_time(), c.shown_time) << c.time;
        EXPECT_STREQ(arrow_of(panel), c.arrow);
    }
}

TEST_F(TimePanel, HiddenPanelKeepsItsTexts) {
    kxGuiElement parent;
    kxTimeOfDayPanel panel;
    panel.init(&record, context);
    panel.attach(3, 1, parent);
    panel.set_shown(false);
    EXPECT_TRUE(panel.get_background().is_hidden());
    EXPECT_TRUE(panel.get_arrow().is_hidden());
    EXPECT_EQ(panel.get_day_text().get_shown_count(), 0);
    // Day 4 and time 2 give "Fri" and "Evening", which are counted below only after the panel is
    // shown again.
    panel.set_time(4, 2);  // changes while hidden stay unseen
    EXPECT_EQ(panel.get_day_text().get_shown_count(), 0);
    EXPECT_EQ(panel.get_time_text().get_shown_count(), 0);
    panel.set_shown(true);
    EXPECT_FALSE(panel.get_background().is_hidden());
    EXPECT_TRUE(panel.get_day_text().is_all_shown());
    EXPECT_EQ(panel.get_day_text().get_char_count(), 3);
    EXPECT_TRUE(panel.get_time_text().is_all_shown());
    EXPECT_EQ(panel.get_time_text().get_char_count(), 7);
}

TEST_F(TimePanel, TimeBoxFollowsItsProgress) {
    auto box = std::make_unique<kxTimeBox>();
    box->init(&record, context);
    // With no progress, refresh leaves the panel at its unset -1.
    box->refresh();  // no progress: nothing
    EXPECT_EQ(box->get_panel().get_shown_day(), -1);
    auto progress = std::make_unique<kxGameProgress>();
    progress->set_day(9);
    progress->set_time(2);
    box->set_progress(progress.get());
    // Setting progress refreshes at once: day 9 wraps to 2.
    EXPECT_EQ(box->get_panel().get_shown_day(), 2);
    EXPECT_EQ(box->get_panel().get_shown_time(), 2);
    progress->set_time(3);
    // Refresh must be called again to pick up a changed time.
    box->refresh();
    EXPECT_EQ(box->get_panel().get_shown_time(), 3);
    // without progress the last values stay
    box->set_progress(nullptr);
    EXPECT_EQ(box->get_panel().get_shown_time(), 3);
    box->resize(kxVector2(1000, 300), 1);
    EXPECT_EQ(box->get_root().get_size(), kxVector2(1000, 300));
}

TEST_F(TimePanel, CursorFollowsTheMouseOnlyWhileUsed) {
    kxGameCursor cursor;
    cursor.init("mouse", context);
    kxInputState input;
    cursor.set_input(&input);
    cursor.update();
    EXPECT_TRUE(cursor.get_picture().is_hidden());
    input.mouse_active = true;
    input.mouse_position = kxFixedVector2(kxFixed("0.5"), kxFixed("0.25"));
    cursor.update();
    EXPECT_FALSE(cursor.get_picture().is_hidden());
    // The mouse position is a fraction of the screen: 0.5 * 640 = 320 and 0.25 * 360 = 90.
    EXPECT_FLOAT_EQ(cursor.get_picture().get_box().x, 320);
    EXPECT_FLOAT_EQ(cursor.get_picture().get_box().y, 90);
    input.mouse_active = false;
    // The picture hides again as soon as the mouse is no longer active, whatever its last
    // position.
    cursor.update();
    EXPECT_TRUE(cursor.get_picture().is_hidden());
}

}  // namespace
