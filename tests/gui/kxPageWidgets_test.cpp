// The widgets the in-game menu pages share: the item grid (cursor, scrolling, clicks, drags and
// its cells), the yes/no box and the page arrow, driven headless by the input driver.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "engine/kxGlyphTable.h"
#include "foundation/kxActionBindings.h"
#include "foundation/kxMessageLimit.h"
#include "gui/kxGuiContext.h"
#include "gui/kxGuiGlyphs.h"
#include "gui/kxGuiLayoutRecords.h"
#include "gui/kxItemGrid.h"
#include "gui/kxPageArrow.h"
#include "gui/kxYesNoBox.h"
#include "render/kxSpriteDataContainer.h"
#include "kxGuiTestFont.h"
#include "kxPagesFixture.h"
#include "support/kxFakeEngine.h"
#include "support/kxGlyphTables.h"
#include "support/kxTestInput.h"
#include "support/kxTestUtil.h"

namespace {

using kxtest::TestFont;

std::string extra_sprites() {
    std::string s = TestFont::sprite("cell", 0, 1100, 20, 20) + TestFont::sprite("icon", 30, 1100, 16, 16) +
                    TestFont::sprite("up", 60, 1100, 10, 6) + TestFont::sprite("down", 80, 1100, 10, 6) +
                    TestFont::sprite("arrow", 100, 1100, 10, 12) + TestFont::sprite("key_c", 120, 1100, 12, 12) +
                    TestFont::sprite("key_x", 140, 1100, 12, 12) + TestFont::sprite("key_z", 160, 1100, 12, 12);
    const char* borders[] = {"tl", "tm", "tr", "ml", "mr", "bl", "bm", "br"};
    for (int i = 0; i < 8; ++i) s += TestFont::sprite(std::string("b_") + borders[i], 200 + 10 * i, 1100, 4, 4);
    s += TestFont::sprite("bg", 300, 1100, 8, 8);
    return s;
}

// A test window: the font, the input driver on a 640 x 360 window, a root of the screen's size.
class PageWidgets : public ::testing::Test {
protected:
    PageWidgets() : font(8, 16, extra_sprites()), input(engine) {}
    void SetUp() override {
        engine.init();
        kxtest::init_gui_batcher(batcher);
        context.batcher = &batcher;
        context.sprite_container = &font.container;
        context.font = &font.font;
        context.screen_size = kxVector2(640, 360);
        root.reset_to_size(kxVector2(640, 360));
        kxtest::add_glyph(keys, KX_KEY_C, "key_c");
        kxtest::add_glyph(keys, KX_KEY_X, "key_x");
        kxtest::add_glyph(keys, KX_KEY_Z, "key_z");
    }
    void frame() { input.frame(state); }
    void move(int x, int y) { mouse.move(x, y); }
    void press(int x, int y) { mouse.press(x, y); }
    void release() { mouse.release(); }
    // Down in this frame, up at the next.
    void click(int x, int y) {
        press(x, y);
        frame_after = true;
    }
    void frame_hook() {
        if (frame_after) {
            frame();
            release();
            frame_after = false;
            return;
        }
        frame();
    }
    bool frame_after = false;

    kxFakeEngine engine;
    TestFont font;
    kxtest::InputDriver input;
    kxInputState state;
    kxBasicBatcher batcher;
    kxGuiContext context;
    kxGuiElement root;
    kxKeyGlyphTable keys;
    kxButtonGlyphTable buttons;
    kxtest::MousePointer mouse{engine, input};
};

// ---- item grid ----

// 4 columns, 2 visible rows of 20 x 20 cells 2 apart; the grid's top-left at (100, 100); the
// arrows right of the cells.
class ItemGrid : public PageWidgets {
protected:
    void SetUp() override {
        PageWidgets::SetUp();
        data.reveal_grid_size = kxPair(4, 2);
        data.item_sprite = "cell";
        data.item_offset = kxPair(2, 2);
        data.frame_size = kxPair(100, 44);
        data.arrow_up_sprite = "up";
        data.arrow_down_sprite = "down";
        data.arrow_up_position = kxPair(90, 0);
        data.arrow_down_position = kxPair(90, 38);
        build();
    }
    void build() {
        if (grid) grid->detach();
        grid = std::make_unique<kxItemGrid>();
        grid->init(data, &font.font, &font.container, &batcher, context.screen_size);
        root.add_child(&grid->get_frame());
        grid->get_frame().place_in_parent_xy(0, 100, 100);
        root.update_transform();
        grid->open(&state);
    }
    void fill(int n) {
        for (int i = 0; i < n; ++i) grid->add_item("icon", 10 + i, i % 3 + 1);
    }
    void step() {
        frame_hook();
        grid->update();
    }
    void tap(int key) {
        input.key_down(key);
        step();
        input.key_up(key);
        step();
    }
    // Centre of cell (c, r) on screen at scroll offset 0.
    static int cx(int c) { return 110 + 22 * c; }
    static int cy(int r) { return 110 + 22 * r; }

    kxGuiItemGridData data;
    std::unique_ptr<kxItemGrid> grid;
};

TEST_F(ItemGrid, CursorWrapsStaysAndLeavesUpwards) {
    fill(6);
    struct Case {
        int key;
        kxPair cursor;
        int state;
    } cases[] = {
        {SDLK_RIGHT, {1, 0}, kxItemGrid::NAVIGATING}, {SDLK_RIGHT, {2, 0}, 0}, {SDLK_RIGHT, {3, 0}, 0},
        {SDLK_RIGHT, {0, 0}, 0},  // column 3 + 1 wraps to 0 of the same row
        {SDLK_LEFT, {3, 0}, 0},   {SDLK_DOWN, {3, 1}, 0},
        {SDLK_DOWN, {3, 1}, 0},   // the last row in use holds
        {SDLK_UP, {3, 0}, 0},     {SDLK_UP, {3, 0}, kxItemGrid::LEFT_TOP},
    };
    for (const Case& c : cases) {
        tap(c.key);
        EXPECT_EQ(grid->get_cursor(), c.cursor) << c.key;
        EXPECT_EQ(grid->get_state(), c.state) << c.key;
    }
    EXPECT_TRUE(grid->has_left_top());
    EXPECT_FALSE(grid->is_focused());
    grid->select_last_row();
    EXPECT_EQ(grid->get_cursor(), kxPair(3, 1));
    EXPECT_TRUE(grid->is_waiting());
    step();
    EXPECT_FALSE(grid->is_waiting());
    EXPECT_EQ(grid->get_selected_id(), -1);  // (3, 1) is an empty frame of the second row
    grid->select_first_row();
    EXPECT_EQ(grid->get_selected_id(), 13);
}

TEST_F(ItemGrid, DoubleClicksWithin29Frames) {
    fill(3);
    for (int apart : {29, 30}) {
        grid->clear();
        fill(3);
        click(cx(1), cy(0));
        step();
        EXPECT_FALSE(grid->is_activated());
        for (int i = 1; i < apart; ++i) step();
        click(cx(1), cy(0));
        step();
        EXPECT_EQ(grid->is_activated(), apart == 29) << apart;
        EXPECT_EQ(grid->get_selected_id(), 11);
        step();
        EXPECT_FALSE(grid->is_activated());  // only in the update of the double click
        if (apart == 30) {
            // the late click began a new pair
            click(cx(1), cy(0));
            step();
            EXPECT_TRUE(grid->is_activated());
        }
    }
    // a click on an empty frame selects it and confirms nothing
    click(cx(3), cy(0));
    step();
    click(cx(3), cy(0));
    step();
    EXPECT_FALSE(grid->is_activated());
    EXPECT_EQ(grid->get_cursor(), kxPair(3, 0));
}

TEST_F(ItemGrid, PressBetweenCellsDragsAndScrollsByWholeRows) {
    fill(20);  // 5 rows, 2 visible: offsets 0..3
    EXPECT_FALSE(grid->get_arrow_up().is_enabled());
    EXPECT_TRUE(grid->get_arrow_down().is_enabled());
    // a press on a cell never drags
    press(cx(0), cy(0));
    step();
    EXPECT_EQ(grid->get_state(), kxItemGrid::NAVIGATING);
    release();
    step();
    // the gap between the first two rows
    press(cx(1), 121);
    step();
    EXPECT_EQ(grid->get_state(), kxItemGrid::DRAGGING);
    // two rows and a bit upwards: the content follows the mouse
    move(cx(1), 121 - 48);
    step();
    EXPECT_NEAR(grid->get_content().get_transform(false).position.y, -48.0f, 0.5f);  // fixed-point mouse
    EXPECT_EQ(grid->get_offset(), 2);
    EXPECT_EQ(grid->get_cursor(), kxPair(0, 2));  // the cursor keeps its place in the view
    // far beyond the end: held at the lowest position, the down arrow off
    move(cx(1), 2);
    step();
    EXPECT_FLOAT_EQ(grid->get_content().get_transform(false).position.y, -66.0f);
    EXPECT_FALSE(grid->get_arrow_down().is_enabled());
    EXPECT_TRUE(grid->get_arrow_up().is_enabled());
    move(cx(1), 12);  // back by 10: -56 is 2.55 rows
    step();
    release();
    step();
    EXPECT_EQ(grid->get_state(), kxItemGrid::NAVIGATING);
    EXPECT_EQ(grid->get_offset(), 3);
    EXPECT_FLOAT_EQ(grid->get_content().get_transform(false).position.y, -66.0f);  // snapped to a row

    // the wheel scrolls one row, the cursor with it
    const kxPair before = grid->get_cursor();
    move(cx(0), cy(0));
    frame();
    state.mouse_wheel = -1;
    grid->update();
    EXPECT_EQ(grid->get_offset(), 2);
    EXPECT_EQ(grid->get_cursor().y, before.y - 1);
}

TEST_F(ItemGrid, AllRowsVisibleNothingScrolls) {
    fill(6);
    EXPECT_FALSE(grid->get_arrow_up().is_enabled());
    EXPECT_FALSE(grid->get_arrow_down().is_enabled());
    press(cx(1), 121);
    step();
    move(cx(1), 60);
    step();
    EXPECT_FLOAT_EQ(grid->get_content().get_transform(false).position.y, 0.0f);
    EXPECT_FALSE(grid->get_arrow_up().is_enabled());
    EXPECT_FALSE(grid->get_arrow_down().is_enabled());
    EXPECT_EQ(grid->get_offset(), 0);
}

TEST_F(ItemGrid, HeldArrowRepeatsOnThePressAfter25FramesThenEvery7) {
    fill(40);  // 10 rows
    const int x = 100 + 95, y = 100 + 38 + 3;  // the down arrow
    move(x, y);
    press(x, y);
    step();
    EXPECT_EQ(grid->get_state(), kxItemGrid::PRESSING_DOWN);
    EXPECT_EQ(grid->get_offset(), 1);
    int scrolled_at[3] = {};
    int n = 0;
    for (int f = 1; f <= 40 && n < 3; ++f) {
        const int before = grid->get_offset();
        step();
        if (grid->get_offset() != before) scrolled_at[n++] = f;
    }
    EXPECT_EQ(scrolled_at[0], 25);
    EXPECT_EQ(scrolled_at[1], 32);
    EXPECT_EQ(scrolled_at[2], 39);
    // leaving the arrow ends the press
    move(cx(0), cy(0));
    step();
    EXPECT_EQ(grid->get_state(), kxItemGrid::NAVIGATING);
}

TEST_F(ItemGrid, CellsCountsClearAndCapacity) {
    fill(6);
    EXPECT_EQ(grid->get_attached_cells(), 8);
    EXPECT_EQ(grid->get_count_text(0).get_shown_count(), 0);  // one piece: no count
    EXPECT_EQ(grid->get_count_text(1).get_shown_count(), 1);  // "2"
    struct Case {
        int count;
        bool icon;
        int shown;
        int id;
    } cases[] = {{2, true, 1, 12}, {1, true, 0, 12}, {12, true, 2, 12}, {0, false, 0, -1}};
    for (const Case& c : cases) {
        grid->set_item_count(12, c.count);
        EXPECT_EQ(!grid->get_icon(2).is_hidden(), c.icon) << c.count;
        EXPECT_EQ(grid->get_count_text(2).get_shown_count(), c.shown) << c.count;
        EXPECT_EQ(grid->get_cell_id(2), c.id) << c.count;
    }
    grid->set_item_count(999, 5);  // no cell shows it: nothing

    grid->clear();
    EXPECT_EQ(grid->get_attached_cells(), 4);  // one row of empty frames
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(grid->get_icon(i).is_hidden());
    EXPECT_EQ(grid->get_rows_in_use(), 1);

    fill(70);
    EXPECT_EQ(grid->get_item_count(), 64);  // the 65th is not added
    EXPECT_EQ(grid->get_cell_id(63), 10 + 63);
}

TEST_F(ItemGrid, BadGridSizesAreClamped) {
    struct Case {
        kxPair size;
        int columns, visible, capacity;
    } cases[] = {{{0, 2}, 1, 2, 64}, {{100, 0}, 64, 1, 64}, {{3, 1}, 3, 1, 63}};
    for (const Case& c : cases) {
        data.reveal_grid_size = c.size;
        const std::string out = kxtest::capture_stdout([&] { build(); });
        EXPECT_EQ(out.empty(), c.size.x == 3) << out;
        EXPECT_EQ(grid->get_columns(), c.columns);
        EXPECT_EQ(grid->get_visible_rows(), c.visible);
        fill(70);
        EXPECT_EQ(grid->get_item_count(), c.capacity);
    }
    // a row height of 0 keeps the offset at 0 while dragging
    data.reveal_grid_size = kxPair(4, 1);
    data.item_sprite = "none";
    data.item_offset = kxPair(0, 0);
    kxtest::capture_stdout([&] { build(); });
    fill(8);
    press(150, 110);
    step();
    move(150, 50);
    step();
    EXPECT_EQ(grid->get_offset(), 0);
}

// ---- yes/no box ----

class YesNo : public PageWidgets {
protected:
    void SetUp() override {
        PageWidgets::SetUp();
        const char* borders[] = {"tl", "tm", "tr", "ml", "mr", "bl", "bm", "br"};
        for (int i = 0; i < 8; ++i) data.frame.borders[i] = (std::string("b_") + borders[i]).c_str();
        data.frame.background = "bg";
        data.frame.top_left = kxPair(4, 4);
        data.frame.bottom_right = kxPair(4, 4);
        data.margins.left = data.margins.top = data.margins.right = data.margins.bottom = 2;
        data.margins.line = 4;
        data.button_offset = kxPair(3, 0);
        data.positive_button = "key_c";
        data.negative_button = "key_x";
        data.positive_text = "Yes";
        data.negative_text = "No";
        box.init(data, &keys, &buttons, context);
        root.add_child(&box.get_root());
        box.get_root().place_in_parent_xy(0, 200, 100);
        root.update_transform();
        frame();
        box.open(&state);
    }
    void step() {
        frame_hook();
        box.update();
    }
    kxVector2 centre(kxGuiElement& e) { return e.get_box().get_anchor_point(4); }

    kxGuiYesNoData data;
    kxYesNoBox box;
};

TEST_F(YesNo, LayoutAndClicks) {
    // texts one line apart, each glyph left of its text
    EXPECT_FLOAT_EQ(box.get_text(1).get_box().y - box.get_text(0).get_box().y, 16.0f + 4.0f);
    EXPECT_FLOAT_EQ(box.get_glyph(0).get_box().get_right(), box.get_text(0).get_box().x - 3.0f);
    EXPECT_FLOAT_EQ(box.get_root().get_size().x, 4 + 2 + 12 + 3 + box.get_text(0).get_size().x + 2 + 4);
    // outside both areas: nothing
    click(10, 10);
    step();
    EXPECT_EQ(box.get_state(), kxYesNoBox::CHOOSING);
    const kxVector2 no = centre(box.get_text(1));
    click(int(no.x), int(no.y));
    step();
    EXPECT_TRUE(box.chose_answer_1());
    EXPECT_EQ(box.get_state(), kxYesNoBox::CONFIRMING);
    step();
    EXPECT_TRUE(box.get_glyph(0).is_hidden());
    EXPECT_EQ(box.get_text(0).get_shown_count(), 0);
    EXPECT_FALSE(box.get_glyph(1).is_hidden());
    box.close();
    EXPECT_FALSE(box.chose_answer_0());
    EXPECT_FALSE(box.chose_answer_1());
    EXPECT_EQ(box.get_answer(), 1);

    // menu_a wins over a click on the negative answer in the same frame
    box.open(&state);
    input.key_down(SDLK_c);
    click(int(no.x), int(no.y));
    step();
    EXPECT_TRUE(box.chose_answer_0());
}

TEST_F(YesNo, ConfirmationEndsAfter20UpdatesOrOnADirection) {
    for (bool direction : {false, true}) {
        box.open(&state);
        input.key_down(SDLK_c);
        step();
        input.key_up(SDLK_c);
        ASSERT_TRUE(box.chose_answer_0());
        int updates = 0;
        if (direction) input.key_down(SDLK_DOWN);
        while (!box.is_finished() && updates < 50) {
            step();
            ++updates;
        }
        if (direction) input.key_up(SDLK_DOWN);
        EXPECT_EQ(updates, direction ? 1 : 20);
    }
}

TEST_F(YesNo, GlyphsFollowTheBindingsAndHideWhenMissing) {
    step();
    EXPECT_EQ(box.get_glyph(0).get_sprite().sprite_data->get_name(), std::string("key_c"));
    EXPECT_EQ(box.get_glyph(1).get_sprite().sprite_data->get_name(), std::string("key_x"));
    state.keyboard_active = false;  // the pad table is empty
    box.update();
    EXPECT_TRUE(box.get_glyph(0).is_hidden());
    EXPECT_TRUE(box.get_glyph(1).is_hidden());
}

// The windows ask for their key glyphs at every update: a glyph the atlas lacks is named when
// its name changes, not at every update, and at most once a second while the input flips
// between keyboard and pad from frame to frame.
TEST_F(YesNo, AGlyphTheAtlasLacksIsNamedOnceAndAtMostOnceASecondWhileTheInputFlips) {
    const kxGamepadBindings pad;
    kxtest::add_glyph(buttons, pad.get_button(KX_PAD_ACTION_MENU_A), "lost_a");
    kxtest::add_glyph(buttons, pad.get_button(KX_PAD_ACTION_MENU_B), "lost_b");
    kxtest::add_glyph(buttons, pad.get_button(KX_PAD_ACTION_R), "lost_r");
    kxGuiPageArrowData arrow_data;
    arrow_data.sprite = "arrow";
    kxPageArrow arrow;
    arrow.build(arrow_data, context, false);
    static int64_t now = 0;
    kxMessageLimit::forget_all();
    kxMessageLimit::set_clock([] { return now; });
    const struct Case {
        const char* what;
        bool flip;
        int lo, hi;  // lines naming each lost glyph
    } cases[] = {{"the pad's glyphs for 100 updates", false, 1, 1}, {"keyboard and pad by turns for 2 s", true, 1, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string out = kxtest::capture_stdout([&] {
            for (int i = 0; i < (c.flip ? 120 : 100); ++i) {
                state.keyboard_active = c.flip && i % 2 == 0;
                box.update();
                arrow.set_glyph_sprite(kx_gui_glyph_name(&state, &keys, &buttons, KX_KEY_ACTION_R, KX_PAD_ACTION_R));
                now += 1000 / 60;
            }
        });
        for (const char* lost : {"lost_a", "lost_b", "lost_r"}) {
            const std::string line = std::string("Error kxSpriteDataContainer: Can't find sprite data: ") + lost + "\n";
            int n = 0;
            for (size_t at = out.find(line); at != std::string::npos; at = out.find(line, at + 1)) ++n;
            EXPECT_GE(n, c.lo) << lost << "\n" << out;
            EXPECT_LE(n, c.hi) << lost << "\n" << out;
        }
    }
    kxMessageLimit::set_clock(nullptr);
    // the last update was the pad's: the lost glyphs show the fallback, not a stale key
    EXPECT_EQ(box.get_glyph(0).get_sprite().sprite_data, kxSpriteDataContainer::get_fallback());
    EXPECT_EQ(arrow.get_glyph().get_sprite().sprite_data, kxSpriteDataContainer::get_fallback());
    EXPECT_FALSE(arrow.get_glyph().is_hidden());
}

// ---- page arrow ----

TEST_F(PageWidgets, PageArrowShakesAndHandsItsMotionOver) {
    kxGuiPageArrowData data;
    data.sprite = "arrow";
    data.shake.set_velocity(kxFixed::from_int(1));
    data.shake.add_point(kxFixed::from_int(0), kxFixed::from_int(0));
    data.shake.add_point(kxFixed::from_int(4), kxFixed::from_int(0));
    kxPageArrow a, b, still;
    a.build(data, context, true);
    b.build(data, context, false);
    for (kxPageArrow* p : {&a, &b}) {
        root.add_child(&p->get_root());
        p->get_root().place_in_parent_xy(3, 0, 0);
    }
    root.update_transform();
    EXPECT_EQ(a.get_root().get_size(), kxVector2(10, 12));
    EXPECT_TRUE(a.get_arrow().get_sprite().flip);
    const float x0 = a.get_arrow().get_box().x;
    a.update_motion();
    a.update_motion();
    EXPECT_FLOAT_EQ(a.get_arrow().get_box().x, x0 + 2.0f);
    kxMovePattern saved;
    a.save_motion(saved);
    b.restore_motion(saved);  // the same frame: b stands where a stands
    EXPECT_FLOAT_EQ(b.get_arrow().get_box().x, a.get_arrow().get_box().x);
    EXPECT_TRUE(b.contains(b.get_arrow().get_box().get_anchor_point(4)));

    kxGuiPageArrowData one;
    one.sprite = "arrow";
    one.shake.set_velocity(kxFixed::from_int(1));
    one.shake.add_point(kxFixed::from_int(5), kxFixed::from_int(0));
    still.build(one, context, false);
    root.add_child(&still.get_root());
    root.update_transform();
    const kxVector2 p = still.get_arrow().get_box().get_position();
    for (int i = 0; i < 5; ++i) still.update_motion();
    EXPECT_EQ(still.get_arrow().get_box().get_position(), p);

    still.set_glyph_sprite("key_z");
    EXPECT_FALSE(still.get_glyph().is_hidden());
    still.set_glyph_sprite(nullptr);
    EXPECT_TRUE(still.get_glyph().is_hidden());
}

}  // namespace
