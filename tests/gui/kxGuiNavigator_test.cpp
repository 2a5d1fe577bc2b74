#include "gui/kxGuiNavigator.h"

#include <gtest/gtest.h>

#include <map>

#include "engine/kxInputState.h"
#include "gui/kxGuiPicture.h"
#include "support/kxFakeEngine.h"
#include "support/kxTestInput.h"

namespace {

// Entries 40 x 20 pixels at (100 + 50 x, 100 + 30 y) of a 640 x 360 GUI (the window's size).
class Navigator : public ::testing::Test {
protected:
    Navigator() : input(engine) {}
    void SetUp() override {
        engine.init();
        nav.set_pointer_scale(kxPair(640, 360));
        nav.set_highlight(&highlight);
    }
    kxGuiElement* add(int x, int y) {
        kxGuiElement* e = &cells[{x, y}];
        e->set_size(kxVector2(40, 20));
        e->set_position(kxVector2(100.0f + 50.0f * x, 100.0f + 30.0f * y), 0);
        e->update_transform();
        nav.add(e, kxPair(x, y));
        return e;
    }
    kxGuiElement* at(int x, int y) { return &cells[{x, y}]; }
    void frame() {
        input.frame(state);
        nav.update();
    }
    void tap(int sdl_key) {
        input.key_down(sdl_key);
        frame();
        input.key_up(sdl_key);
    }

    kxFakeEngine engine;
    kxtest::InputDriver input;
    kxInputState state;
    kxGuiNavigator nav;
    kxGuiPicture highlight;
    std::map<std::pair<int, int>, kxGuiElement> cells;
};

TEST_F(Navigator, StepsWrapAlongRowsAndColumns) {
    add(0, 0), add(1, 0), add(2, 0), add(0, 1), add(1, 1);
    struct Case {
        int x, y, dx, dy, to_x, to_y;
    } cases[] = {
        {2, 0, 1, 0, 0, 0},   // right past the row's end wraps to its start
        {0, 1, -1, 0, 1, 1},  // left past the start wraps to the end
        {2, 0, 0, 1, 1, 1},   // down: nearest x in row 1, clamped to its end
        {0, 0, 0, -1, 0, 1},  // up from the top row wraps to the bottom one
        {1, 1, 0, 1, 1, 0},   // down from the bottom row wraps to the top one
        {0, 0, 1, 0, 1, 0},
    };
    for (const Case& c : cases) {
        nav.reset(at(c.x, c.y), nullptr);
        nav.move(kxPair(c.dx, c.dy));
        EXPECT_EQ(nav.get_selected(), at(c.to_x, c.to_y)) << c.x << "," << c.y << " by " << c.dx << "," << c.dy;
    }
}

TEST_F(Navigator, EmptyRowsAreSkipped) {
    add(0, 0), add(1, 0), add(3, 2), add(0, 2), add(5, 1000000000);
    nav.reset(at(1, 0), nullptr);
    nav.move(kxPair(0, 1));
    EXPECT_EQ(nav.get_selected(), at(0, 2));  // nearest x to 1 in row 2, the first on a tie
    nav.move(kxPair(0, 1));
    EXPECT_EQ(nav.get_selected(), at(5, 1000000000));
    nav.move(kxPair(0, 1));
    EXPECT_EQ(nav.get_selected(), at(1, 0));
    nav.move(kxPair(0, -1));
    EXPECT_EQ(nav.get_selected(), at(5, 1000000000));
}

TEST_F(Navigator, KeysMoveTheHighlightAndConfirm) {
    add(0, 0), add(1, 0), add(0, 1);
    frame();
    nav.reset(at(0, 0), &state);
    EXPECT_FALSE(nav.is_mouse_mode());
    EXPECT_EQ(highlight.get_parent(), at(0, 0));
    tap(SDLK_RIGHT);
    EXPECT_EQ(nav.get_selected(), at(1, 0));
    EXPECT_EQ(highlight.get_parent(), at(1, 0));
    EXPECT_EQ(at(1, 0)->get_child(0), &highlight);
    EXPECT_FALSE(nav.is_confirmed());
    tap(SDLK_c);  // menu_a
    EXPECT_TRUE(nav.is_confirmed());
    frame();
    EXPECT_FALSE(nav.is_confirmed());
    tap(SDLK_RETURN);  // start
    EXPECT_TRUE(nav.is_confirmed());
}

TEST_F(Navigator, MouseHidesTheHighlightUntilOverAnEntry) {
    add(0, 0), add(1, 0), add(0, 1);
    frame();
    nav.reset(at(0, 0), &state);
    input.mouse_move(5, 5);  // over nothing
    frame();
    EXPECT_TRUE(nav.is_mouse_mode());
    EXPECT_EQ(highlight.get_parent(), nullptr);
    EXPECT_EQ(nav.get_selected(), at(0, 0));  // the selection stays
    input.mouse_move(155, 105);  // over (1, 0)
    frame();
    EXPECT_EQ(nav.get_selected(), at(1, 0));
    EXPECT_EQ(highlight.get_parent(), at(1, 0));
    EXPECT_FALSE(nav.is_confirmed());
    input.mouse_button(true, 155, 105);
    frame();
    EXPECT_FALSE(nav.is_confirmed());
    input.mouse_button(false, 155, 105);
    frame();
    EXPECT_TRUE(nav.is_confirmed());
    input.mouse_move(5, 5);
    frame();
    EXPECT_EQ(highlight.get_parent(), nullptr);
    // a direction key switches back without moving in that frame
    input.key_down(SDLK_DOWN);
    frame();
    EXPECT_FALSE(nav.is_mouse_mode());
    EXPECT_EQ(nav.get_selected(), at(1, 0));
    EXPECT_EQ(highlight.get_parent(), at(1, 0));
}

TEST_F(Navigator, A65thEntryIsIgnoredButGrowsTheBounds) {
    kxGuiElement many[65];
    for (int i = 0; i < 64; ++i) nav.add(&many[i], kxPair(i % 8, i / 8));
    nav.add(&many[64], kxPair(20, 30));
    EXPECT_EQ(nav.get_count(), 64);
    EXPECT_EQ(nav.get_bounds(), kxPairBox(0, 0, 20, 30));
    nav.reset(&many[64], nullptr);
    EXPECT_EQ(nav.get_selected(), &many[0]);
    nav.clear();
    nav.reset(nullptr, nullptr);
    EXPECT_EQ(nav.get_selected(), nullptr);
    nav.move(kxPair(1, 0));
    EXPECT_EQ(nav.get_selected(), nullptr);
}

}  // namespace
