// The keyboard controls and gamepad options windows headless: rebinding and defaults.
#include <gtest/gtest.h>

#include "kxMenuTest.h"

using namespace kxmenu_test;

namespace {

// ---- keyboard controls and gamepad options ----

// Every key but F and Esc has a glyph; every pad button but the guide.
class Controls : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        for (int k = 0; k < KX_KEY_COUNT; ++k)
            if (k != KX_KEY_F && k != KX_KEY_ESC) kxtest::add_glyph(keys, k, k == KX_KEY_UP ? "key_up" : "key_c");
        for (int b = 0; b < KX_BUTTON_GUIDE; ++b) kxtest::add_glyph(buttons, b, "key_s");
        fill_controls(key_record, pad_record);
        engine.show_cursor(false);
    }
    // One frame in which the pad's button goes down (or only up with -1 after a press).
    void pad_frame(int down, int up, const std::function<void()>& step) {
        engine.poll_events();
        if (up >= 0) engine.pad(0).release_button(up);
        if (down >= 0) engine.pad(0).press_button(down);
        driver.fill(input);
        step();
    }

    kxConfig config;
    kxKeyGlyphTable keys;
    kxButtonGlyphTable buttons;
    kxGuiKeyboardOptionsData key_record;
    kxGuiGamepadOptionsData pad_record;
};

TEST_F(Controls, KeyboardRebindsSwapsAndRestoresDefaults) {
    auto window = std::make_unique<kxKeyboardControlsWindow>();
    window->init(&key_record, &keys, context());
    EXPECT_TRUE(window->is_closed());
    window->open(&input);
    auto step = [&] { window->update(); };
    frame(step);
    EXPECT_EQ(window->get_state(), kxControlsWindowBase::STATE_CHOOSING);
    EXPECT_EQ(window->get_navigator().get_selected(), &window->get_back_box());
    EXPECT_EQ(text_of(window->get_label(11)), "drop object");

    // the grid: back, defaults, row 11; right to the column of rows 12 to 15
    struct Move {
        int key;
        const kxGuiElement* expected;
    } moves[] = {{SDLK_UP, &window->get_defaults_box()}, {SDLK_UP, &window->get_box(11)},
                 {SDLK_RIGHT, &window->get_box(15)},     {SDLK_UP, &window->get_box(14)},
                 {SDLK_LEFT, &window->get_box(10)},      {SDLK_UP, &window->get_box(9)},
                 {SDLK_UP, &window->get_box(8)}};
    for (const Move& m : moves) {
        press(m.key, step);
        EXPECT_EQ(window->get_navigator().get_selected(), m.expected) << m.key;
    }
    // jump takes the key run holds; run gets jump's old key
    press(SDLK_c, step);
    EXPECT_EQ(window->get_state(), kxControlsWindowBase::STATE_WAITING);
    EXPECT_EQ(window->get_prompt().get_parent(), &window->get_box(8));
    EXPECT_TRUE(window->get_glyph(8).is_hidden());
    EXPECT_TRUE(window->get_highlight().is_hidden());
    // keys that cannot be bound are refused on the line under the boxes, and the wait goes on
    EXPECT_EQ(window->get_refusal().get_parent(), nullptr);
    for (int sdl_key : {SDLK_f,           // no glyph
                        SDLK_F5,          // a glyph here, but named "undefined", which reads back as another key
                        SDLK_CAPSLOCK,    // no key code
                        SDLK_ESCAPE}) {   // back is not taken while waiting, and has no glyph here
        press(sdl_key, step);
        EXPECT_EQ(window->get_state(), kxControlsWindowBase::STATE_WAITING) << sdl_key;
        EXPECT_EQ(config.key_bindings.get_key(KX_KEY_ACTION_A), KX_KEY_S) << sdl_key;
        EXPECT_EQ(window->get_refusal().get_parent(), window->get_back_box().get_parent()) << sdl_key;
        EXPECT_EQ(text_of(window->get_refusal()), kxControlsWindowBase::refusal_text);
    }
    press(SDLK_d, step);
    EXPECT_EQ(window->get_state(), kxControlsWindowBase::STATE_CHOOSING);
    EXPECT_EQ(config.key_bindings.get_key(KX_KEY_ACTION_A), KX_KEY_D);
    EXPECT_EQ(config.key_bindings.get_key(KX_KEY_ACTION_X), KX_KEY_S);
    EXPECT_EQ(window->get_prompt().get_parent(), nullptr);
    EXPECT_EQ(window->get_refusal().get_parent(), nullptr);
    EXPECT_FALSE(window->get_glyph(8).is_hidden());
    EXPECT_FALSE(window->get_highlight().is_hidden());

    // the key of back itself: l, which held z, gets escape
    press(SDLK_UP, step);
    ASSERT_EQ(window->get_navigator().get_selected(), &window->get_box(7));
    press(SDLK_c, step);
    press(SDLK_z, step);
    EXPECT_EQ(config.key_bindings.get_key(KX_KEY_ACTION_BACK), KX_KEY_Z);
    EXPECT_EQ(config.key_bindings.get_key(KX_KEY_ACTION_L), KX_KEY_ESC);
    EXPECT_STREQ(window->get_glyph(0).get_sprite().sprite_data->get_name(), "key_up");

    // the defaults box restores all sixteen
    for (int i = 0; i < 5; ++i) press(SDLK_DOWN, step);
    ASSERT_EQ(window->get_navigator().get_selected(), &window->get_defaults_box());
    press(SDLK_c, step);
    const kxKeyboardBindings defaults;
    for (int i = 0; i < KX_KEY_ACTION_COUNT; ++i) EXPECT_EQ(config.key_bindings.get_key(i), defaults.get_key(i)) << i;

    // back leaves from choosing in the same frame
    EXPECT_FALSE(window->is_closed());
    driver.key_down(SDLK_ESCAPE);
    frame(step);
    EXPECT_TRUE(window->is_closed());
}

TEST_F(Controls, GamepadErrorBindingSliderAxisAndDefaults) {
    auto window = std::make_unique<kxGamepadOptionsWindow>();
    window->init(&pad_record, &buttons, context());
    EXPECT_TRUE(window->is_closed());
    window->open(&input);
    auto step = [&] { window->update(); };
    frame(step);
    EXPECT_EQ(window->get_navigator().get_selected(), &window->get_back_box());
    EXPECT_EQ(text_of(window->get_label(7)), "drop item");
    EXPECT_EQ(text_of(window->get_axis_text()), "off");
    EXPECT_FLOAT_EQ(window->get_slider().get_value(), 0.25f);

    // no pad: the error text for 120 frames, then back to choosing with the bind text
    for (int i = 0; i < 7; ++i) press(SDLK_UP, step);  // defaults, axis, slider, rows 7 to 4
    ASSERT_EQ(window->get_navigator().get_selected(), &window->get_box(4));
    press(SDLK_c, step);
    EXPECT_EQ(window->get_state(), kxGamepadOptionsWindow::STATE_ERROR);
    EXPECT_EQ(text_of(window->get_prompt()), "No gamepad connected");
    EXPECT_EQ(window->get_prompt().get_parent(), &window->get_box(4));
    for (int i = 0; i < 118; ++i) frame(step);
    EXPECT_EQ(window->get_state(), kxGamepadOptionsWindow::STATE_ERROR);
    frame(step);
    EXPECT_EQ(window->get_state(), kxControlsWindowBase::STATE_CHOOSING);
    EXPECT_EQ(text_of(window->get_prompt()), "Press a key");
    EXPECT_EQ(window->get_prompt().get_parent(), nullptr);
    EXPECT_FALSE(window->get_glyph(4).is_hidden());

    // with pad 0: jump takes activate's button, activate jump's; back while waiting is ignored
    engine.pad(0).set_connected(true);
    press(SDLK_c, step);
    EXPECT_EQ(window->get_state(), kxControlsWindowBase::STATE_WAITING);
    press(SDLK_ESCAPE, step);
    EXPECT_EQ(window->get_state(), kxControlsWindowBase::STATE_WAITING);
    pad_frame(KX_BUTTON_GUIDE, -1, step);  // no glyph
    pad_frame(-1, KX_BUTTON_GUIDE, step);
    EXPECT_EQ(window->get_state(), kxControlsWindowBase::STATE_WAITING);
    pad_frame(KX_BUTTON_A, -1, step);
    pad_frame(-1, KX_BUTTON_A, step);
    EXPECT_EQ(window->get_state(), kxControlsWindowBase::STATE_CHOOSING);
    EXPECT_EQ(config.gamepad_bindings.get_button(KX_PAD_ACTION_A), KX_BUTTON_A);
    EXPECT_EQ(config.gamepad_bindings.get_button(KX_PAD_ACTION_B), KX_BUTTON_Y);

    // the dead zone slider: ten frames of the d-pad's right add 0.5
    for (int i = 0; i < 4; ++i) press(SDLK_DOWN, step);
    ASSERT_EQ(window->get_navigator().get_selected(), &window->get_slider_box());
    pad_frame(KX_BUTTON_RIGHT, -1, step);
    for (int i = 0; i < 9; ++i) pad_frame(-1, -1, step);
    EXPECT_TRUE(window->get_slider().is_pressed());
    pad_frame(-1, KX_BUTTON_RIGHT, step);
    EXPECT_FALSE(window->get_slider().is_pressed());
    EXPECT_NEAR(window->get_slider().get_value(), 0.75f, 1e-5);
    EXPECT_EQ(config.gamepad_bindings.axis_dead_zone, kxFixed::from_raw(750));

    // the axis box flips with left, right and a confirmation
    press(SDLK_DOWN, step);
    ASSERT_EQ(window->get_navigator().get_selected(), &window->get_axis_box());
    const std::pair<int, const char*> flips[] = {{SDLK_RIGHT, "on"}, {SDLK_LEFT, "off"}, {SDLK_c, "on"}};
    for (const auto& f : flips) {
        press(f.first, step);
        EXPECT_EQ(text_of(window->get_axis_text()), f.second);
        EXPECT_EQ(config.gamepad_bindings.axis_switch_xy, std::string(f.second) == "on");
    }

    // defaults: twelve buttons, axis off, dead zone 0.25, and the slider follows
    press(SDLK_DOWN, step);
    press(SDLK_c, step);
    const kxGamepadBindings defaults;
    for (int i = 0; i < KX_PAD_ACTION_COUNT; ++i)
        EXPECT_EQ(config.gamepad_bindings.get_button(i), defaults.get_button(i)) << i;
    EXPECT_FALSE(config.gamepad_bindings.axis_switch_xy);
    EXPECT_EQ(config.gamepad_bindings.axis_dead_zone, kxFixed::from_raw(250));
    EXPECT_FLOAT_EQ(window->get_slider().get_value(), 0.25f);
    EXPECT_EQ(text_of(window->get_axis_text()), "off");

    press(SDLK_DOWN, step);
    press(SDLK_c, step);
    EXPECT_TRUE(window->is_closed());
}

}  // namespace
