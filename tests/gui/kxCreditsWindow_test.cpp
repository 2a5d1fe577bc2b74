// The credits window on an 800 x 600 screen: automatic scroll, held directions, mouse drags,
// closing and the item limits.
#include "gui/kxCreditsWindow.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/kxInputState.h"
#include "gui/kxGuiLayoutRecords.h"
#include "kxGuiTestFont.h"

namespace {

using kxtest::TestFont;

class Credits : public ::testing::Test {
protected:
    Credits() : font(8, 16, TestFont::sprite("logo", 0, 1100, 32, 20) + TestFont::sprite("cbg", 40, 1100, 16, 16)) {
        kxtest::init_gui_batcher(batcher, 800, 600);
        record = std::make_unique<kxGuiCreditsData>();
        record->window_size = kxPair(400, 300);
        record->background_sprite = "cbg";
        record->move_speed = kxFixed::from_int(1);
        record->press_speed = kxFixed::from_int(3);
    }
    void add(bool text, const char* value, int space) {
        kxGuiCreditsItem& item = record->items[record->item_count++];
        item.is_text = text;
        item.value = value;
        item.space_below = space;
    }
    void build() {
        window = std::make_unique<kxCreditsWindow>();
        window->init(record.get(), &font.container, &batcher, &font.font, kxVector2(800, 600), 1);
        window->open(&input);
    }
    // the content's top-centre in the window
    float content_top() const { return window->get_content().get_anchor_point(1, false).y; }

    TestFont font;
    kxBasicBatcher batcher;
    std::unique_ptr<kxGuiCreditsData> record;
    std::unique_ptr<kxCreditsWindow> window;
    kxInputState input;
};

TEST_F(Credits, ScrollsUpAndStopsAtTheEnd) {
    add(true, "Made by", 10);   // 16 + 10
    add(false, "logo", 4);      // 20 + 4
    add(true, "thanks", 0);     // 16
    build();
    EXPECT_EQ(window->get_end(), -66);
    EXPECT_FLOAT_EQ(content_top(), 300);
    window->update();
    EXPECT_FLOAT_EQ(window->get_scroll(), -1);
    EXPECT_FLOAT_EQ(content_top(), 299);
    for (int i = 0; i < 100; ++i) window->update();
    EXPECT_FLOAT_EQ(window->get_scroll(), -66);
    EXPECT_FALSE(window->is_closing());

    // items placed down the content: the logo's top-centre below the first text
    EXPECT_EQ(window->get_text_count(), 2);
    EXPECT_EQ(window->get_picture_count(), 1);
    EXPECT_FLOAT_EQ(window->get_picture(0).get_anchor_point(1, false).y, -150 + 26);
    EXPECT_FLOAT_EQ(window->get_text(1).get_anchor_point(1, false).y, -150 + 50);
}

TEST_F(Credits, HeldDirectionsAndMouseDrags) {
    for (int i = 0; i < 10; ++i) add(true, "line", 84);  // 1000 in all
    build();
    for (int i = 0; i < 10; ++i) window->update();
    ASSERT_FLOAT_EQ(window->get_scroll(), -10);
    // holding down moves back by the press speed; the automatic scroll pauses
    input.down.hold = true;
    window->update();
    EXPECT_FLOAT_EQ(window->get_scroll(), -7);
    input.down.hold = false;

    struct Case {
        const char *mx, *my, *movement_y;
        float change;
    } cases[] = {
        {"0.5", "0.5", "-0.01", -6},  // dragged up by 1% of 600
        {"0.5", "0.5", "0.02", 12},
        {"0", "0.5", "0.02", -1},  // on the edge: not inside, automatic scroll
        {"0.5", "1", "0.02", -1},
    };
    window->update();  // -8
    for (const Case& c : cases) {
        const float before = window->get_scroll();
        input.mouse_left.hold = true;
        input.mouse_position = kxFixedVector2(kxFixed(c.mx), kxFixed(c.my));
        input.mouse_movement = kxFixedVector2(kxFixed(), kxFixed(c.movement_y));
        window->update();
        EXPECT_NEAR(window->get_scroll() - before, c.change, 0.01f) << c.mx << " " << c.my;
    }
}

TEST_F(Credits, CloseButtonsAndItemLimits) {
    const char* names[] = {"back", "start", "menu_b"};
    for (int b = 0; b < 3; ++b) {
        record->item_count = 0;
        for (int i = 0; i < 33; ++i) add(false, "logo", 1);
        build();
        EXPECT_EQ(window->get_picture_count(), 32);
        // the 33rd picture is not shown, its space still counts
        EXPECT_FLOAT_EQ(window->get_end(), -(32 * 21 + 1));
        window->update();
        kxInputState pressed;
        kxButtonState* buttons[] = {&pressed.back, &pressed.start, &pressed.menu_b};
        buttons[b]->pressed = true;
        window->open(&pressed);
        window->update();
        EXPECT_TRUE(window->is_closing()) << names[b];
        EXPECT_FALSE(window->is_close_acknowledged());
        EXPECT_FLOAT_EQ(window->get_scroll(), -1) << "the frame's scroll is applied";
        window->update();
        EXPECT_TRUE(window->is_close_acknowledged());
        EXPECT_FLOAT_EQ(window->get_scroll(), -1);
    }
}

}  // namespace
