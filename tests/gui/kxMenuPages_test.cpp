// The in-game menu's pages: the quest list and the quest page (rows, selection and scrolling;
// the page's lists, statuses, rewards, the ring of the two quest lists, the status list and the
// mouse), the relationship page (rows, meter, smileys, scrolling and drags) and the pager that
// flips between them.
#include "gui/kxGameGui.h"
#include "gui/kxMenuPager.h"
#include "gui/kxQuestWindow.h"
#include "gui/kxRelationshipPage.h"
#include "world/kxCharactersData.h"
#include "world/kxDynamicData.h"
#include "render/kxBatcherData.h"
#include "engine/BaseResources.h"

#include "gui/kxGuiCut.h"
#include "gui/kxGuiLayoutRecords.h"
#include "kxPagesFixture.h"

namespace {

using kxtest::PagesFixture;

// ---- quest list ----

class QuestList : public PagesFixture {
protected:
    // Builds a 200-wide cut of the given height at (100, 100) on a 640 x 360 root, with the list
    // inside it. The visible row count the tests expect is the height divided by the row height:
    // 70 / 14 = 5 and 56 / 14 = 4. The second vector given to set_text_style holds the marker
    // margin of 6 that later checks use.
    void build(float parent_h, float row_h, bool colon = false) {
        cut.set_size_and_screen_size(kxVector2(200, parent_h), context.screen_size);
        cut.set_batcher(&batcher, false);
        cut.set_sprite_container(context.sprite_container, false);
        root.reset_to_size(kxVector2(640, 360));
        root.add_child(&cut);
        cut.place_in_parent_xy(0, 100, 100);
        list.init(&cut, "arrow_down", "arrow_up", "gui_white", row_h, 0);
        list.set_text_style(context.font, kxVector2(4, 3), kxVector2(6, 0), colon);
        list.set_highlight(kxColor(255, 0, 0, 255), kxVector2(1, 1), kxVector2(1, 1));
        // Transforms are worked out once, after all placement, so the boxes the tests read and the
        // mouse positions they press (100 + row offsets) match the cut's place.
        root.update_transform();
    }
    // Each row's value is its index, so a selected row and its value are the same number in these
    // tests. The list is opened only after the rows are added.
    void fill(int n) {
        list.clear();
        for (int i = 0; i < n; ++i) list.add_row(i, "Row", kxColor(), "check_off");
        list.open(&state);
    }
    kxGuiElement root;
    kxGuiCut cut;
    kxQuestList list;
};

TEST_F(QuestList, ScrollingAndSelection) {
    // Three rows in five visible slots leave nothing to scroll: both arrows are disabled and
    // scroll_down keeps first at 0.
    build(70, 14);  // 5 visible rows
    fill(3);
    EXPECT_EQ(list.get_visible_rows(), 5);
    EXPECT_FALSE(list.get_arrow_up().is_enabled());
    EXPECT_FALSE(list.get_arrow_down().is_enabled());
    list.scroll_down();
    EXPECT_EQ(list.get_first(), 0);

    // Ten rows in four slots: the last first row is 10 - 4 = 6 and the down arrow is enabled.
    build(56, 14);  // 4 visible
    fill(10);
    EXPECT_TRUE(list.get_arrow_down().is_enabled());
    list.select(3);
    // Moving from row 3 to row 4 while rows 0..3 show pushes first to 1, so row 4 becomes the
    // bottom visible row.
    EXPECT_TRUE(list.select_next());
    EXPECT_EQ(list.get_selected(), 4);
    EXPECT_EQ(list.get_first(), 1);
    EXPECT_TRUE(list.get_arrow_up().is_enabled());
    list.scroll_to(0);
    list.select(2);
    list.scroll_up();  // at first 0: nothing
    EXPECT_EQ(list.get_selected(), 2);
    list.scroll_down();  // the selection moves with the rows
    EXPECT_EQ(list.get_first(), 1);
    EXPECT_EQ(list.get_selected(), 3);
    // Row 9 is the last row, so select_next fails, and first is 9 - 4 + 1 = 6 to keep it in view.
    list.select(9);
    EXPECT_FALSE(list.select_next());
    EXPECT_EQ(list.get_first(), 6);
    // Selecting -1 leaves no selection: select_previous has nothing to step from, and the selected
    // value reads -1.
    list.select(-1);
    EXPECT_FALSE(list.select_previous());
    EXPECT_EQ(list.get_selected_value(), -1);

    // 130 more rows on top of the 10 already there stop at a cap of 128 rows.
    for (int i = 0; i < 130; ++i) list.add_row(i, "x", kxColor(), "check_on");
    EXPECT_EQ(list.get_count(), 128);
}

TEST_F(QuestList, ColonStyleAndQuotedRows) {
    // Both text styles are run on the same row. The colon style puts the marker right after the
    // text. The other style quotes the text and pins the marker to the row's right end.
    for (bool colon : {true, false}) {
        build(70, 14, colon);
        list.clear();
        list.add_row(7, "Find the key", kxColor(), "check_off");
        list.open(&state);
        // The colon style appends " :" to the text; the other style wraps it in double quotes.
        EXPECT_EQ(shown(list.get_text(0)), colon ? "Find the key :" : "\"Find the key\"");
        const kxRect text = list.get_text(0).get_box();
        const kxRect marker = list.get_marker(0).get_box();
        const kxRect row = list.get_row(0).get_box();
        if (colon) {
            // One space width of the font separates the text's end from the marker.
            EXPECT_FLOAT_EQ(marker.x, text.get_right() + context.font->get_space_size().x);
            list.select(0);  // the highlight ends past the marker by the marker margin, less the cursor margins
            // 6 is the marker margin given to set_text_style in build; the 1s are the margins
            // given to set_highlight.
            EXPECT_FLOAT_EQ(list.get_highlight().get_box().get_right(), marker.get_right() + 6 - 1 - 1 + 1);
        } else {
            // Without the colon the marker sits 6 (the marker margin) inside the row's right end.
            EXPECT_FLOAT_EQ(marker.get_right(), row.get_right() - 6);
        }
        // Anchor point 4 is the box centre. The marker is centred on the text line in colon style
        // and on the whole row otherwise.
        EXPECT_FLOAT_EQ(marker.get_anchor_point(4).y, colon ? text.get_anchor_point(4).y : row.get_anchor_point(4).y);
    }
}

TEST_F(QuestList, AWrappedColonRowEndsWithItsMarkerInsideTheRow) {
    build(70, 14, true);
    list.clear();
    list.add_row(1, "Tell the girl what the gardener said to you by the pond.", kxColor(), "check_off");
    list.open(&state);
    kxGuiText& text = list.get_text(0);
    const kxRect box = text.get_box(), marker = list.get_marker(0).get_box(), row = list.get_row(0).get_box();
    // This is an assert, so the checks below only run when the long text really wraps onto two or
    // more lines.
    ASSERT_GE(box.h, 2 * text.get_char_size().y);  // it wraps
    // room for a space, the marker and the marker margin after every line
    EXPECT_LE(marker.get_right() + 6, row.get_right());
    // one space after the last glyph, on the last line
    const int last = text.get_char_count() - 1;
    // The caret position after the last glyph is where the last line ends, which is where the
    // marker must start.
    const kxVector2 end = text.get_caret_position(last + 1);
    EXPECT_FLOAT_EQ(marker.x, end.x + context.font->get_space_size().x);
    const float middle = marker.get_anchor_point(4).y;
    // The marker's centre must fall inside the band of the last text line, within one character
    // height of the text's bottom.
    EXPECT_GT(middle, box.get_bottom() - text.get_char_size().y);
    EXPECT_LT(middle, box.get_bottom());
    // selected, the highlight lies under both lines and the marker
    list.select(0);
    // The highlight must reach past both the widest line and the marker, and down to the text's
    // bottom.
    const kxRect h = list.get_highlight().get_box();
    EXPECT_GE(h.get_right(), std::max(box.get_right(), marker.get_right()));
    EXPECT_GE(h.get_bottom(), box.get_bottom());
}

TEST_F(QuestList, MouseClicksWheelAndHeldArrows) {
    build(56, 14);
    fill(10);
    // The row 1 centre: the list top at 100, plus one 14-pixel row, plus half a row (7).
    press(150, 100 + 14 + 7);  // row 1
    frame();
    list.update();
    EXPECT_EQ(list.get_selected(), 1);
    release();
    // the down arrow beside the list: one row on the press, then by the repeat
    const kxVector2 down = list.get_arrow_down().get_box().get_anchor_point(4);
    // A press on the arrow's centre scrolls one row at once and leaves the list in the holding
    // state.
    press_at(down);
    frame();
    list.update();
    EXPECT_EQ(list.get_first(), 1);
    EXPECT_EQ(list.get_arrow_state(), kxQuestList::HOLDING_DOWN);
    // 25 more held frames give exactly one repeat step, so first goes from 1 to 2.
    for (int i = 0; i < 25; ++i) {
        frame();
        list.update();
    }
    EXPECT_EQ(list.get_first(), 2);
    release();
    // After the release, one update with the mouse away from the arrow returns it to idle.
    move(150, 110);
    frame();
    list.update();
    EXPECT_EQ(list.get_arrow_state(), kxQuestList::ARROW_IDLE);
    // A wheel value of -1 scrolls up one row, so first goes from 2 back to 1.
    state.mouse_wheel = -1;
    list.update();
    EXPECT_EQ(list.get_first(), 1);
}

TEST_F(QuestList, ARowHeightBelowOneIsOne) {
    // A row height of 0 is logged on stdout and replaced by 1, so the 56-high cut shows 56 rows.
    EXPECT_EQ(kxtest::capture_stdout([&] { build(56, 0); }), "ERROR kxQuestList: row height 0, using 1\n");
    EXPECT_EQ(list.get_visible_rows(), 56);
}

// ---- quest window, from the sample layout ----

class QuestWindow : public PagesFixture {
protected:
    // The window is built from the sample layout's quest window, page arrow and glyph tables.
    void SetUp() override {
        PagesFixture::SetUp();
        window = std::make_unique<kxQuestWindow>();
        window->init(gui_data().quest_window, gui_data().page_arrow, &gui_data().key_glyphs, &gui_data().button_glyphs,
                     context);
    }
    // The frame runs before open so the window reads current input. Two updates then finish the
    // opening, and the assert stops the test if the window is still not open.
    void open() {
        frame();
        window->open(progress.get(), &state);
        step();
        step();
        ASSERT_EQ(window->get_page_state(), kxQuestWindow::OPEN);
    }
    void step() {
        frame();
        window->update();
    }
    // A tap is a key down with an update, then a key up with an update, so each call counts as one
    // press.
    void tap(int key) {
        input.key_down(key);
        step();
        input.key_up(key);
        step();
    }
    // Main quest 1 (three apples, one held; one done manual status), side quest 3 active, side
    // quest 2 completed, main quest 4 with two reward items.
    void story() {
        kxQuestData& q1 = add_quest(1, "Find the key", false);
        add_status(q1, 10, "Collect apples", kxQuestStatus::TYPE_ITEM, 3, 1);
        add_status(q1, 11, "Ask", kxQuestStatus::TYPE_MANUAL, 1);
        add_status(q1, 12, "Later", kxQuestStatus::TYPE_MANUAL, 1);
        // The status list then shows two rows, "Collect apples" and "Ask".
        q1.open_count = 2;  // status 12 is not opened
        q1.reward_money = 30;
        // Reward item 2 with 3 pieces shows later as a "bread" picture with "+3".
        q1.rewards[q1.reward_count++] = {2, 3};
        kxQuestData& q2 = add_quest(2, "Old hat", true);
        add_status(q2, 20, "Fetch", kxQuestStatus::TYPE_MANUAL, 1);
        kxQuestData& q3 = add_quest(3, "Stick", true);
        add_status(q3, 30, "Find", kxQuestStatus::TYPE_MANUAL, 1);
        kxQuestData& q4 = add_quest(4, "Gifts", false);
        add_status(q4, 40, "Wait", kxQuestStatus::TYPE_MANUAL, 1);
        q4.rewards[q4.reward_count++] = {2, 1};
        q4.rewards[q4.reward_count++] = {3, 2};
        // One held apple against the 3 needed gives the status text "(1/3)".
        progress->add_item(1, 1);
        // Quest 2's only status is completed and progress->update runs before the other quests
        // begin. The tests then list quest 2 as completed, after the active side quest.
        progress->begin_quest(2);
        progress->complete_quest_status(2, 20);
        progress->update();
        // Completing status 11 of quest 1 gives "Ask" a check_on marker.
        progress->begin_quest(1);
        progress->complete_quest_status(1, 11);
        progress->begin_quest(3);
        progress->begin_quest(4);
    }
    std::unique_ptr<kxQuestWindow> window;
};

TEST_F(QuestWindow, NoQuests) {
    // With no quests there is no focus, the title falls back to "Quest", no statuses or rewards
    // show, and arrow keys leave the focus at none.
    open();
    EXPECT_EQ(window->get_focus(), kxQuestWindow::FOCUS_NONE);
    EXPECT_EQ(shown(window->get_title()), "\"Quest\"");
    EXPECT_EQ(window->get_status_list().get_count(), 0);
    EXPECT_EQ(window->get_reward_count(), 0);
    EXPECT_EQ(window->get_shown_quest(), -1);
    tap(SDLK_DOWN);
    tap(SDLK_LEFT);
    EXPECT_EQ(window->get_focus(), kxQuestWindow::FOCUS_NONE);
}

TEST_F(QuestWindow, ListsStatusesAndRewards) {
    story();
    open();
    kxQuestList& main = window->get_main_list();
    kxQuestList& side = window->get_side_list();
    ASSERT_EQ(main.get_count(), 2);
    ASSERT_EQ(side.get_count(), 2);
    EXPECT_EQ(side.get_value(0), 3);  // active first, then the completed one
    EXPECT_EQ(side.get_value(1), 2);
    const kxGuiQuestWindowData& d = gui_data().quest_window;
    // A completed quest's row uses colour slot 4 of the layout's quest window data.
    EXPECT_EQ(side.get_text(1).get_text_color(), d.colors[4]);
    EXPECT_EQ(sprite_name(side.get_marker(1)), "check_on");
    EXPECT_EQ(sprite_name(side.get_marker(0)), "check_off");
    // On opening, focus goes to the main list's first row, so quest 1 is shown.
    EXPECT_EQ(window->get_focus(), kxQuestWindow::FOCUS_MAIN);
    EXPECT_EQ(window->get_shown_quest(), 1);
    EXPECT_EQ(shown(window->get_title()), "\"Find the key\"");

    kxQuestList& status = window->get_status_list();
    ASSERT_EQ(status.get_count(), 2);  // the status not opened yet is not listed
    // Item statuses show held/needed counts, and status rows use the colon style.
    EXPECT_EQ(shown(status.get_text(0)), "Collect apples (1/3) :");
    EXPECT_EQ(sprite_name(status.get_marker(0)), "check_off");
    EXPECT_EQ(shown(status.get_text(1)), "Ask :");
    EXPECT_EQ(sprite_name(status.get_marker(1)), "check_on");

    // The money reward takes the first cell, then the item rewards follow.
    ASSERT_EQ(window->get_reward_count(), 2);
    EXPECT_EQ(sprite_name(window->get_reward_picture(0)), "money");
    EXPECT_EQ(shown(window->get_reward_text(0)), "+30");
    EXPECT_EQ(sprite_name(window->get_reward_picture(1)), "bread");
    EXPECT_EQ(shown(window->get_reward_text(1)), "+3");

    window->show_quest(4);  // no money: the items from the first cell, "+n" from 2 up
    ASSERT_EQ(window->get_reward_count(), 2);
    EXPECT_EQ(sprite_name(window->get_reward_picture(0)), "bread");
    EXPECT_EQ(shown(window->get_reward_text(0)), "");
    EXPECT_EQ(sprite_name(window->get_reward_picture(1)), "hat");
    EXPECT_EQ(shown(window->get_reward_text(1)), "+2");
    window->show_quest(1);  // the money cell takes the money sprite again
    EXPECT_EQ(sprite_name(window->get_reward_picture(0)), "money");

    window->show_quest(2);  // completed: every status checked
    EXPECT_EQ(sprite_name(window->get_status_list().get_marker(0)), "check_on");
}

TEST_F(QuestWindow, KeysRingMouseFocusAndClosing) {
    story();
    open();
    // Each key is tapped in turn, and focus and the shown quest are checked after it. Down walks
    // main 1, 4, side 3, 2, then wraps back to main 1. Right enters the status list of the shown
    // quest, and left returns to the side list.
    struct Case {
        int key;
        int focus;
        int quest;
    } cases[] = {
        {SDLK_DOWN, kxQuestWindow::FOCUS_MAIN, 4},  {SDLK_DOWN, kxQuestWindow::FOCUS_SIDE, 3},
        {SDLK_DOWN, kxQuestWindow::FOCUS_SIDE, 2},  {SDLK_DOWN, kxQuestWindow::FOCUS_MAIN, 1},
        {SDLK_UP, kxQuestWindow::FOCUS_SIDE, 2},    // before row 0: the other list's last row
        {SDLK_UP, kxQuestWindow::FOCUS_SIDE, 3},    {SDLK_RIGHT, kxQuestWindow::FOCUS_STATUS, 3},
        {SDLK_DOWN, kxQuestWindow::FOCUS_STATUS, 3},  // one status: wraps to itself
        {SDLK_LEFT, kxQuestWindow::FOCUS_SIDE, 3},
    };
    for (const Case& c : cases) {
        tap(c.key);
        EXPECT_EQ(window->get_focus(), c.focus) << c.key;
        EXPECT_EQ(window->get_shown_quest(), c.quest) << c.key;
    }
    // Only the focused list keeps a selection: the side list holds row 0 (quest 3), and the main
    // list's selection is cleared.
    EXPECT_EQ(window->get_side_list().get_selected(), 0);
    EXPECT_EQ(window->get_main_list().get_selected(), -1);

    // a click on the main list's second row takes the focus there
    press_at(window->get_main_list().get_row(1).get_box().get_anchor_point(4));
    // The press registers on one update and the release on the next. Focus moves to the main list
    // at quest 4, and the side list loses its selection.
    step();
    release();
    step();
    EXPECT_EQ(window->get_focus(), kxQuestWindow::FOCUS_MAIN);
    EXPECT_EQ(window->get_shown_quest(), 4);
    EXPECT_EQ(window->get_side_list().get_selected(), -1);

    // Return starts closing at once. The window reports closed only after a second update, as the
    // next two steps check.
    input.key_down(SDLK_RETURN);
    step();
    input.key_up(SDLK_RETURN);
    EXPECT_EQ(window->get_page_state(), kxQuestWindow::CLOSING);
    step();
    EXPECT_FALSE(window->is_closed());
    step();
    EXPECT_TRUE(window->is_closed());
}

TEST_F(QuestWindow, GlyphCellAndRewardColumnsOfABadLayout) {
    open();
    EXPECT_EQ(sprite_name(window->get_glyph_cell().get_glyph()), "key_z");  // l on the keyboard
    // The left glyph cell sits against the screen's left edge.
    EXPECT_EQ(window->get_glyph_cell().get_root().get_box().x, 0.0f);
    press_at(window->get_glyph_cell().get_arrow().get_box().get_anchor_point(4));
    step();
    release();
    step();
    // A click on the glyph cell's arrow is recorded. The sample layout leaves room for at least
    // two reward columns.
    EXPECT_TRUE(window->is_glyph_clicked());
    EXPECT_GE(window->get_reward_columns(), 2);

    kxGuiQuestWindowData bad = gui_data().quest_window;
    bad.item_offset = kxPair(-10, 0);  // cell width + offset is 0
    auto other = std::make_unique<kxQuestWindow>();
    // With no glyph tables and a zero column width, the window still builds and falls back to one
    // reward column.
    other->init(bad, gui_data().page_arrow, nullptr, nullptr, context);
    EXPECT_EQ(other->get_reward_columns(), 1);
}

// ---- relationship page ----

class RelationshipPage : public PagesFixture {
protected:
    void SetUp() override {
        PagesFixture::SetUp();
        // A range of -100..100, with -30 and 30 as the bad and good limits, for the meter and
        // smiley checks.
        kxRelationshipData& r = db->get_relationship_data();
        r.min_value = -100;
        r.max_value = 100;
        r.bad_limit = -30;
        r.good_limit = 30;
        page = std::make_unique<kxRelationshipPage>();
        page->init(gui_data().relationship, gui_data().page_arrow, &gui_data().key_glyphs, &gui_data().button_glyphs,
                   context);
    }
    // Appends one entry to the database's relationship list, visible by default and of type 0.
    void add(const char* name, int value, bool visible = true, bool special = false, int type = 0) {
        kxRelationshipData& r = db->get_relationship_data();
        kxRelationshipEntry& e = r.entries[r.entry_count++];
        e.name = name;
        e.init_value = value;
        e.init_visible = visible;
        e.special = special;
        e.type = type;
    }
    void open() {
        frame();
        page->open(progress.get(), &state);
    }
    void step() {
        frame();
        page->update();
    }
    kxRelationshipWindow& window() { return page->get_window(); }
    // The cursor's centre from the meter's centre.
    float cursor_x(int row) {
        return window().get_meter_cursor(row).get_box().get_anchor_point(4).x -
               window().get_meter(row).get_box().get_anchor_point(4).x;
    }
    std::unique_ptr<kxRelationshipPage> page;
};

TEST_F(RelationshipPage, RowsMeterAndSmileys) {
    add("Baker", 0);
    add("Ghost", 0, false);
    add("Guard", 150, true, false, 1);
    add("Cat", 30);
    add("Dog", -30);
    add("Owl", -90, true, true);
    open();
    ASSERT_EQ(window().get_rows_used(), 5);  // the ghost has no value yet
    const kxGuiRelationshipData& d = gui_data().relationship;
    const float mw = window().get_meter(0).get_size().x;
    const float left = float(d.meter_left_offset), right = float(d.meter_right_offset);
    // Value 0 in -100..100 is fraction 0.5 of the usable width, which lies between the left and
    // right offsets.
    EXPECT_FLOAT_EQ(cursor_x(0), -mw / 2 + left + (mw - left - right) / 2);  // the middle of the usable width
    // 150 is past the maximum of 100, so its fraction is 1 and the cursor stops at the right
    // offset.
    EXPECT_FLOAT_EQ(cursor_x(1), mw / 2 - right);                          // 150 is held at the right end
    // Row 1 is the guard, whose entry type 1 picks the second row background.
    EXPECT_EQ(sprite_name(window().get_background(1)), "rel_row_b");
    // 0 is neutral. 150 and 30 are good, since 30 equals the good limit. -30 is bad, since it
    // equals the bad limit. The special flag overrides the owl's -90.
    const char* smileys[] = {"smiley_neutral", "smiley_good", "smiley_good", "smiley_bad", "smiley_special"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(sprite_name(window().get_smiley(i)), smileys[i]) << i;
    EXPECT_EQ(shown(window().get_name(2)), "Cat");

    // The ghost had no value and was hidden. Once progress gives it a value it is listed, in its
    // entry order as row 1.
    progress->add_relationship("Ghost", 3);  // a script's first value shows it
    open();
    EXPECT_EQ(window().get_rows_used(), 6);
    EXPECT_EQ(shown(window().get_name(1)), "Ghost");

    // The fraction clamps below the minimum to 0. When min equals max, or min is above max, it is
    // 0.5. 25 in 0..100 gives 0.25.
    struct Case {
        int value, min, max;
        float fraction;
    } cases[] = {{0, -100, 100, 0.5f}, {-200, -100, 100, 0.0f}, {5, 10, 10, 0.5f}, {5, 10, 0, 0.5f}, {25, 0, 100, 0.25f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(kxRelationshipWindow::get_fraction(c.value, c.min, c.max), c.fraction) << c.value;
}

TEST_F(RelationshipPage, ScrollDragSnapAndAKeptFirstRow) {
    // Twenty rows with values 0..19, all inside the range, so scrolling has room.
    for (int i = 0; i < 20; ++i) add(("npc" + std::to_string(i)).c_str(), i);
    open();
    kxRelationshipWindow& w = window();
    // There must be more than two rows of scroll room for the snap to row 2 below.
    ASSERT_GT(w.get_last_first(), 2);
    EXPECT_FALSE(w.get_arrow_up().is_enabled());
    input.key_down(SDLK_DOWN);
    step();
    input.key_up(SDLK_DOWN);
    EXPECT_EQ(w.get_first(), 1);
    // a drag downwards past the first row stops there
    const kxVector2 c = w.get_view().get_box().get_anchor_point(4);
    press_at(c);
    step();
    EXPECT_EQ(w.get_mouse_state(), kxRelationshipWindow::DRAGGING);
    // 80 pixels down from row 1 would pass above row 0, so the container stops at position 0 and
    // the up arrow is disabled.
    move(int(c.x), int(c.y) + 80);
    step();
    EXPECT_FLOAT_EQ(w.get_row_container().get_transform(false).position.y, 0.0f);
    EXPECT_FALSE(w.get_arrow_up().is_enabled());
    // up by 1.6 rows, then the release snaps to the nearest whole row
    move(int(c.x), int(c.y) + 80 - int(1.6f * w.get_pitch()));
    step();
    release();
    step();
    EXPECT_EQ(w.get_mouse_state(), kxRelationshipWindow::IDLE);
    EXPECT_EQ(w.get_first(), 2);
    EXPECT_FLOAT_EQ(w.get_row_container().get_transform(false).position.y, -2.0f * w.get_pitch());

    // the first row carries over, clamped to a shorter list
    move(int(c.x), int(c.y));
    // Thirty wheel steps are more than the list can scroll, so first stops at the last first row.
    for (int i = 0; i < 30; ++i) {
        frame();
        state.mouse_wheel = 1;
        w.update();
    }
    EXPECT_EQ(w.get_first(), w.get_last_first());
    // Cutting the list to one entry and reopening keeps the first row but clamps it to the new
    // last first, which is 0.
    db->get_relationship_data().entry_count = 1;
    open();
    EXPECT_EQ(w.get_last_first(), 0);
    EXPECT_EQ(w.get_first(), 0);
}

TEST_F(RelationshipPage, GlyphOfRAndClosing) {
    open();
    // The relationship page's glyph is key_v, and its cell ends at the 640-pixel screen's right
    // edge.
    EXPECT_EQ(sprite_name(page->get_glyph_cell().get_glyph()), "key_v");
    EXPECT_FLOAT_EQ(page->get_glyph_cell().get_root().get_box().get_right(), 640.0f);
    // Escape puts the page into closing after one update.
    input.key_down(SDLK_ESCAPE);
    step();
    EXPECT_TRUE(page->is_closing());
}

// ---- pager, over the GUI manager's windows ----

class Pager : public PagesFixture {
protected:
    void SetUp() override {
        PagesFixture::SetUp();
        load_resources();
        // A script that opens a dialogue and one item of id 5 give the item-script test something
        // to run from the inventory.
        load_scripts("script read_note 3 {\nObject d;\nd.text = \"Hello.\";\ndo_dialogue(d);\n};\n");
        progress->add_item(5, 1);
        gui = std::make_unique<kxGameGui>();
        kxtest::capture_stdout([&] { gui->init(640, 360, 1, &gui_data(), &dynamics); });
        // the fake engine's own start-up definition comes first and has no room
        kxBatcherData* overlay = engine.get_resources().find_batcher_data("overlay_batcher");
        // A quad primitive with 64 initial slots gives the pager's dim overlay room for its quad.
        overlay->primitive = PRIMITIVE_QUAD;
        overlay->init_count = 64;
        pager.init(&gui_data().status_view.overlay_color, &gui->quest_window, &gui->inventory_window, &gui->shop,
                   &gui->relationship_page);
        hero = std::make_unique<kxHeroData>();
        hero->menu_icon.main_sprite = "kid_avatar";
        shop = std::make_unique<kxShopData>();
    }
    // The frame runs before open_page so the pager starts from current input.
    void open() {
        frame();
        pager.open_page(progress.get(), hero.get(), &state);
    }
    void step() {
        frame();
        pager.step_transition();
    }
    void tap(int key) {
        input.key_down(key);
        step();
        input.key_up(key);
        step();
    }
    // The key must finish the pager before it is closed and opened again.
    void leave_and_reopen(int key) {
        tap(key);
        ASSERT_TRUE(pager.is_finished());
        pager.close();
        open();
    }
    kxDynamicList dynamics;
    std::unique_ptr<kxGameGui> gui;
    kxMenuPager pager;
    std::unique_ptr<kxHeroData> hero;
    std::unique_ptr<kxShopData> shop;
};

TEST_F(Pager, FlipsRemembersAndLeaves) {
    EXPECT_EQ(pager.get_open_page(), kxMenuPager::CLOSED);
    open();
    EXPECT_EQ(pager.get_open_page(), kxMenuPager::INVENTORY);  // the first time
    step();
    // The pages lie in the order relationships, inventory, quests. v moves one page right and z
    // one page left, and both stop at the ends.
    struct Case {
        int key;
        int page;
    } cases[] = {{SDLK_v, kxMenuPager::QUESTS},         {SDLK_v, kxMenuPager::QUESTS},  // r from quests: nothing
                 {SDLK_z, kxMenuPager::INVENTORY},      {SDLK_z, kxMenuPager::RELATIONSHIPS},
                 {SDLK_z, kxMenuPager::RELATIONSHIPS},  // l from relationships: nothing
                 {SDLK_v, kxMenuPager::INVENTORY}};
    for (const Case& c : cases) {
        tap(c.key);
        EXPECT_EQ(pager.get_open_page(), c.page) << c.key;
        for (int i = 0; i < 3; ++i) step();  // past the quest page's opening
    }
    // r wins over l
    input.key_down(SDLK_z);
    input.key_down(SDLK_v);
    step();
    input.key_up(SDLK_z);
    input.key_up(SDLK_v);
    EXPECT_EQ(pager.get_open_page(), kxMenuPager::QUESTS);
    for (int i = 0; i < 3; ++i) step();
    // After escape and a reopen, the pager remembers the quest page and opens there without
    // finishing.
    leave_and_reopen(SDLK_ESCAPE);
    EXPECT_EQ(pager.get_remembered_page(), kxMenuPager::QUESTS);
    EXPECT_EQ(pager.get_open_page(), kxMenuPager::QUESTS);  // where the menu was left
    EXPECT_FALSE(pager.is_finished());
}

TEST_F(Pager, TheShopLeavesOnBackOnly) {
    frame();
    pager.open_shop(progress.get(), shop.get(), hero.get(), &state);
    EXPECT_EQ(pager.get_open_page(), kxMenuPager::SHOP);
    // Return does not leave the shop; only escape finishes it. The shop never becomes the
    // remembered page.
    tap(SDLK_RETURN);
    EXPECT_FALSE(pager.is_finished());
    tap(SDLK_ESCAPE);
    EXPECT_TRUE(pager.is_finished());
    EXPECT_EQ(pager.get_remembered_page(), kxMenuPager::INVENTORY);
}

TEST_F(Pager, DimmingOnlyWhileOpen) {
    pager.draw();
    // With the pager closed, draw adds no overlay vertices.
    EXPECT_EQ(pager.get_overlay_batcher().get_count(), 0);
    open();
    // The engine's list is emptied so that its last entry proves the overlay was added last.
    engine.batchers.clear();
    pager.draw();
    // The dim overlay is one quad of four vertices, tinted with the status view's overlay colour.
    ASSERT_EQ(pager.get_overlay_batcher().get_count(), 4);
    EXPECT_EQ(pager.get_overlay_batcher().get_vertices()[0].color, gui_data().status_view.overlay_color);
    EXPECT_EQ(engine.batchers.back(), &pager.get_overlay_batcher());
    // The batcher is emptied by hand here, so the count after close shows that a closed pager
    // draws nothing.
    pager.get_overlay_batcher().clear();
    pager.close();
    pager.draw();
    EXPECT_EQ(pager.get_overlay_batcher().get_count(), 0);
}

TEST_F(Pager, AnItemScriptHoldsThePagesButNotTheWayOut) {
    open();
    step();
    // Up, left to the misc tab, then down to reach an item whose use runs a script.
    tap(SDLK_UP);
    tap(SDLK_LEFT);  // misc
    tap(SDLK_DOWN);
    // c uses the selected item, which starts its script.
    input.key_down(SDLK_c);
    step();
    input.key_up(SDLK_c);
    ASSERT_TRUE(gui->inventory_window.is_running_script());
    // While the script runs, v and z do not flip pages, but return still finishes the pager.
    tap(SDLK_v);
    tap(SDLK_z);
    EXPECT_EQ(pager.get_open_page(), kxMenuPager::INVENTORY);
    tap(SDLK_RETURN);
    EXPECT_TRUE(pager.is_finished());
}

TEST_F(Pager, AFlippedToPageTakesOverTheArrowMotion) {
    open();
    // Seven steps let the inventory's left arrow move off its start, so the handover is
    // measurable.
    for (int i = 0; i < 7; ++i) step();
    kxPageArrow& left = gui->inventory_window.get_left_arrow();
    ASSERT_GT(left.get_pattern().get_position().x.value, 0);
    input.key_down(SDLK_v);
    step();  // the inventory moves its arrows, then hands the left one's motion over
    input.key_up(SDLK_v);
    ASSERT_EQ(pager.get_open_page(), kxMenuPager::QUESTS);
    const kxFixed x = left.get_pattern().get_position().x;
    // The quest page's glyph cell starts from the inventory left arrow's pattern position instead
    // of from rest.
    EXPECT_EQ(gui->quest_window.get_glyph_cell().get_pattern().get_position().x, x);
    // drawn where the left arrow was (both moved inward by the same glyph's overhang)
    EXPECT_FLOAT_EQ(gui->quest_window.get_glyph_cell().get_arrow().get_transform(false).position.x,
                    left.get_arrow().get_transform(false).position.x);
}

}  // namespace

// The page arrows shake at the screen's edges: through a whole shake, the arrows and the key
// glyphs they carry (12 wide, the arrows 10) stay within the screen's edges, at each GUI size the
// options give.
TEST_F(Pager, ThePageArrowsAndTheirGlyphsStayOnTheScreen) {
    // The three screen sizes are 640 x 360, 534 x 400 and 533 x 400, each at scale 1.
    for (const kxVector2 screen : {kxVector2(640, 360), kxVector2(534, 400), kxVector2(533, 400)}) {
        SCOPED_TRACE(std::to_string(int(screen.x)));
        gui->inventory_window.resize(screen, 1);
        gui->quest_window.resize(screen, 1);
        gui->relationship_page.resize(screen, 1);
        struct Arrow {
            kxPageArrow* arrow;
            const char* glyph;
        } arrows[] = {{&gui->inventory_window.get_right_arrow(), "key_v"},
                      {&gui->relationship_page.get_glyph_cell(), "key_v"},
                      {&gui->inventory_window.get_left_arrow(), "key_z"},
                      {&gui->quest_window.get_glyph_cell(), "key_z"}};
        // Each arrow carries the glyph it shows on its page, key_v on the right and key_z on the
        // left.
        for (const Arrow& a : arrows) a.arrow->set_glyph_sprite(a.glyph);
        // Forty motion updates cover a whole shake; every frame checks the arrow and glyph boxes
        // of all four arrows.
        for (int f = 0; f < 40; ++f) {
            for (const Arrow& a : arrows) {
                SCOPED_TRACE(a.glyph);
                a.arrow->update_motion();
                // Both the arrow and its glyph must start at or right of 0 and end at or left of
                // the screen width.
                for (const kxGuiPicture* p : {&a.arrow->get_arrow(), &a.arrow->get_glyph()}) {
                    const kxRect box = p->get_box();
                    EXPECT_GE(box.x, 0.0f) << f;
                    EXPECT_LE(box.get_right(), screen.x) << f;
                }
            }
        }
    }
}
