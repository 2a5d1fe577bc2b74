// Input devices and the unified input state, driven by synthetic SDL events through the
// fake engine's event pump.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "foundation/kxActionBindings.h"
#include "engine/kxInputState.h"
#include "support/kxFakeEngine.h"

namespace {

// Zero-initialising the event leaves every field the test does not set, such as scancode and
// modifiers, at zero. A nonzero repeat marks SDL's own auto-repeat.
SDL_Event key_event(Uint32 type, SDL_Keycode sym, int repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.repeat = static_cast<Uint8>(repeat);
    return e;
}

// Each test gets its own engine, bindings and state, so held keys and repeat counters never carry
// from one test to the next.
class InputTest : public ::testing::Test {
protected:
    void SetUp() override { engine.init(); }
    // One frame: the pump with whatever was queued, then the keyboard fill.
    void frame() {
        // The pump must run before the fill, so the bindings copy keyboard state that already
        // includes this frame's queued events.
        engine.poll_events();
        keys.fill_input(engine.keyboard(), state);
    }
    kxFakeEngine engine;
    kxKeyboardBindings keys;
    kxGamepadBindings pad_keys;
    kxInputState state;
};

// Frame 0 counts as fired because of the press. Then 25 held frames give the first repeat and
// every 7 more give the next: 25, 32, 39, with 46 past the loop. The timer drops back to 18 after
// each repeat, so after 39 it counts 18 + 6 = 24.
TEST(ButtonState, RepeatFiresAfter25ThenEvery7) {
    kxButtonState b;
    b.press();  // frame P
    std::vector<int> fired = {0};
    for (int f = 1; f <= 45; ++f) {
        // The press edge from frame 0 has to be cleared. Otherwise update_repeat would see a fresh
        // press each frame and reset both timers, as the next test shows.
        b.clear_edges();
        b.update_repeat();
        if (b.repeat_pressed) fired.push_back(f);
    }
    EXPECT_EQ(fired, (std::vector<int>{0, 25, 32, 39}));
    EXPECT_EQ(b.repeat_timer, 18 + 45 - 39);
    EXPECT_EQ(b.hold_timer, 45);
}

TEST(ButtonState, PressedResetsBothTimersAndReleaseClearsThem) {
    kxButtonState b;
    b.hold = true;
    // Thirty frames of hold alone run both timers up, so the zeros checked below come from the
    // press and not from a fresh button.
    for (int i = 0; i < 30; ++i) b.update_repeat();
    b.pressed = true;
    b.update_repeat();
    EXPECT_TRUE(b.repeat_pressed);
    EXPECT_EQ(b.hold_timer, 0);
    EXPECT_EQ(b.repeat_timer, 0);
    b.pressed = false;
    b.hold = false;
    b.update_repeat();
    EXPECT_FALSE(b.repeat_pressed);
    EXPECT_EQ(b.repeat_timer, 0);
}

// The second argument is the press edge, given only at frame 0. The schedule matches
// kxButtonState's: 0, then 25, then 7 later.
TEST(RepeatState, PressedThenHeldFiresInFrames0_25_32) {
    kxRepeatState r;
    std::vector<int> fired;
    // The loop ends at frame 32 so the second repeat is the last frame seen. update(false, false)
    // then returns the counter to 0.
    for (int f = 0; f < 32 + 1; ++f) {
        r.update(true, f == 0);
        if (r.is_fired()) fired.push_back(f);
    }
    EXPECT_EQ(fired, (std::vector<int>{0, 25, 32}));
    r.update(false, false);
    EXPECT_EQ(r.counter, 0);
}

TEST_F(InputTest, KeyRepeatFramesThroughKeyboardAndMenuDirection) {
    std::vector<int> key_repeats, menu_steps;
    for (int f = 0; f <= 45; ++f) {
        if (f == 5) engine.queue_event(key_event(SDL_KEYDOWN, SDLK_RIGHT));
        // The expected frames below are the same as those without SDL's repeats, so these events
        // add no presses or repeats of their own.
        if (f > 5) engine.queue_event(key_event(SDL_KEYDOWN, SDLK_RIGHT, 1));  // SDL's own repeats
        frame();
        if (engine.keyboard().get_key_state(KX_KEY_RIGHT).repeat_pressed) key_repeats.push_back(f);
        // The menu direction steps in exactly the frames where the key repeats, so it follows the
        // key's own repeat schedule.
        if (state.get_menu_direction().x == 1) menu_steps.push_back(f);
    }
    const std::vector<int> expected = {5, 30, 37, 44};  // P, P+25, P+32, P+39
    EXPECT_EQ(key_repeats, expected);
    EXPECT_EQ(menu_steps, expected);
    EXPECT_TRUE(state.keyboard_active);
    EXPECT_EQ(state.get_held_direction(), kxPair(1, 0));
}

TEST_F(InputTest, KeyUpWithoutKeyDownStillReportsReleased) {
    // The key-up arrives with no matching key-down, yet it still produces a released edge with no
    // hold.
    engine.queue_event(key_event(SDL_KEYUP, SDLK_c));
    frame();
    EXPECT_TRUE(engine.keyboard().is_key_released(KX_KEY_C));
    EXPECT_FALSE(engine.keyboard().is_key_held(KX_KEY_C));
    EXPECT_TRUE(state.b.released);  // key_b is c
    frame();
    // Once its released edge has been seen, the key's entry is dropped from tracking.
    EXPECT_EQ(engine.keyboard().get_tracked_count(), 0);
}

TEST_F(InputTest, KeyPressedAndReleasedInOneFrameIsDroppedAtTheNextFrame) {
    // Down and up in the same poll: the key reads as pressed and released in that frame but never
    // held.
    engine.queue_event(key_event(SDL_KEYDOWN, SDLK_s));
    engine.queue_event(key_event(SDL_KEYUP, SDLK_s));
    frame();
    const kxButtonState s = engine.keyboard().get_key_state(KX_KEY_S);
    EXPECT_TRUE(s.pressed);
    EXPECT_TRUE(s.released);
    EXPECT_FALSE(s.hold);
    EXPECT_EQ(engine.keyboard().get_pressed_key(), KX_KEY_S);
    frame();
    EXPECT_EQ(engine.keyboard().get_tracked_count(), 0);
    EXPECT_EQ(engine.keyboard().get_pressed_key(), KX_KEY_NONE);
}

TEST_F(InputTest, ManyHeldKeysAreAllTrackedAndUnknownKeysGetNoCode) {
    // These are 40 distinct keycodes starting at F13 plus the keypad period. A count of 41 means
    // each one gets its own entry, even those with no kx code.
    for (int i = 0; i < 40; ++i) engine.queue_event(key_event(SDL_KEYDOWN, SDLK_F13 + i));
    engine.queue_event(key_event(SDL_KEYDOWN, SDLK_KP_PERIOD));
    frame();
    EXPECT_EQ(engine.keyboard().get_tracked_count(), 41);
    // At least one of these keys has no kx code, and such keys read as held under KX_KEY_NONE.
    EXPECT_TRUE(engine.keyboard().is_key_held(KX_KEY_NONE));
    EXPECT_TRUE(engine.keyboard().is_any_key_held());
}

TEST_F(InputTest, TextInputCollectsTheFramesText) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // The '%' passes through unchanged. Two events in one frame are joined, and the next frame
    // starts with empty text.
    strcpy(e.text.text, "50%");
    engine.queue_event(e);
    engine.queue_event(e);
    frame();
    EXPECT_STREQ(engine.keyboard().get_text().get_chars(), "50%50%");
    frame();
    EXPECT_STREQ(engine.keyboard().get_text().get_chars(), "");
}

TEST_F(InputTest, MouseEventsWheelNegatedAndMovement) {
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.x = 2;
    // The wheel's y is negated: (2, 1) reads as (2, -1).
    wheel.wheel.y = 1;  // turned away from the user
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = 100;
    move.motion.y = 50;
    move.motion.xrel = 3;
    move.motion.yrel = -4;
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_RIGHT;
    engine.queue_event(wheel);
    engine.queue_event(move);
    engine.queue_event(down);
    engine.poll_events();
    kxMouse& m = engine.get_mouse();
    EXPECT_EQ(m.get_wheel(), kxPair(2, -1));
    EXPECT_EQ(m.get_position(), kxPair(100, 50));
    // Movement is the change in position since the last poll, (0, 0) to (100, 50), while motion is
    // SDL's relative (3, -4).
    EXPECT_EQ(m.get_movement(), kxPair(100, 50));
    EXPECT_EQ(m.get_motion(), kxPair(3, -4));
    // Mouse index 2 is SDL's right button, so indices are SDL button numbers minus one. That
    // matches get_button(0) for left further down.
    EXPECT_TRUE(m.is_pressed(2));
    EXPECT_TRUE(m.get_button(2).repeat_pressed);
    engine.queue_event(move);  // the same position again
    engine.poll_events();
    // The same position again gives no movement, the wheel resets each poll, and the button stays
    // down without a new press.
    EXPECT_EQ(m.get_movement(), kxPair(0, 0));
    EXPECT_EQ(m.get_wheel(), kxPair(0, 0));
    EXPECT_TRUE(m.is_down(2));
    EXPECT_FALSE(m.any_pressed());
}

// A window resized or moved under a still pointer is followed by the pointer's new place in it:
// the place is taken, but the player moved nothing. Other window events leave a motion as it is,
// and the motion after the first counts again.
TEST_F(InputTest, WindowChangesAreNoMouseMovement) {
    // moved tells whether the first motion after this window event still counts as the player's
    // movement.
    struct Case {
        Uint8 window_event;
        bool moved;
    };
    const Case cases[] = {{SDL_WINDOWEVENT_SIZE_CHANGED, false}, {SDL_WINDOWEVENT_RESIZED, false},
                          {SDL_WINDOWEVENT_MOVED, false}, {SDL_WINDOWEVENT_EXPOSED, true},
                          {SDL_WINDOWEVENT_FOCUS_GAINED, true}};
    auto motion = [](int x, int y, int xrel, int yrel) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        e.motion.xrel = xrel;
        e.motion.yrel = yrel;
        return e;
    };
    kxMouse& m = engine.get_mouse();
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.window_event));
        // Setting a known position with zero relative motion first means the next motion's change
        // is known: (100, 50) to (40, 70).
        engine.queue_event(motion(100, 50, 0, 0));
        engine.poll_events();
        SDL_Event w{};
        w.type = SDL_WINDOWEVENT;
        w.window.event = c.window_event;
        engine.queue_event(w);
        engine.poll_events();
        engine.queue_event(motion(40, 70, -60, 20));
        engine.poll_events();
        // The position is always taken. Only movement and motion are zeroed after a size change,
        // resize or move.
        EXPECT_EQ(m.get_position(), kxPair(40, 70));
        EXPECT_EQ(m.get_movement(), c.moved ? kxPair(-60, 20) : kxPair(0, 0));
        EXPECT_EQ(m.get_motion(), c.moved ? kxPair(-60, 20) : kxPair(0, 0));
        // Only the first motion after the window event is discounted. This one counts in full.
        engine.queue_event(motion(43, 71, 3, 1));
        engine.poll_events();
        EXPECT_EQ(m.get_movement(), kxPair(3, 1));
        EXPECT_EQ(m.get_motion(), kxPair(3, 1));
    }
}

TEST(Gamepad, DisconnectedPadReportsNoButtonEvenWithAStaleFlag) {
    kxGamepad pad;
    pad.set_connected(true);
    pad.press_button(KX_BUTTON_START);
    pad.press_button(KX_BUTTON_B);
    // With START and B both pressed, B is the one reported.
    EXPECT_EQ(pad.get_pressed_button(), KX_BUTTON_B);
    pad.set_connected(false);
    // Disconnecting does not clear the button flags, but the pad then reports no button and no
    // activity.
    EXPECT_EQ(pad.get_pressed_button(), KX_BUTTON_NONE);
    EXPECT_FALSE(pad.is_active(0.25f));
}

TEST(Gamepad, UndefinedAndNoneButtonsReadAsEmptyRecords) {
    kxGamepad pad;
    pad.set_connected(true);
    for (int i = 0; i < kxGamepad::button_count; ++i) pad.press_button(i);
    pad.press_button(KX_BUTTON_UNDEFINED);
    pad.press_button(KX_BUTTON_NONE);
    // Index 14 is the last real button. 15 is KX_BUTTON_UNDEFINED, and out-of-range indices also
    // read as empty records, even after UNDEFINED and NONE were pressed.
    for (int n : {-1, 15, 16, 1000}) {
        EXPECT_FALSE(pad.get_button(n).hold) << n;
        EXPECT_FALSE(pad.get_button(n).pressed) << n;
    }
    EXPECT_TRUE(pad.get_button(14).hold);
    EXPECT_TRUE(pad.is_active(0.25f));
}

TEST_F(InputTest, ActionBoundToUndefinedButtonIsNeverHeld) {
    kxGamepad& pad = engine.pad(0);
    pad.set_connected(true);
    pad_keys.read_config("button_a", "undefined");  // reads as 15
    ASSERT_EQ(pad_keys.get_button(KX_PAD_ACTION_A), KX_BUTTON_UNDEFINED);
    for (int i = 0; i < kxGamepad::button_count; ++i) pad.press_button(i);
    // Every real button is held, yet A, bound to no real button, stays up while START does not. A
    // pad fill leaves keyboard_active false.
    pad_keys.fill_input(pad, state);
    EXPECT_FALSE(state.a.hold);
    EXPECT_TRUE(state.start.hold);
    EXPECT_FALSE(state.keyboard_active);
}

struct StickCase {
    float x, y;
    bool swap;
    // 1.0 on an axis gives 1000, so these are thousandths.
    int expect_x, expect_y;  // raw kxFixed
};

TEST_F(InputTest, StickDeadZonePerAxisLengthLimitAndSwap) {
    // 0.9f itself lies just below 0.9 and truncates to 0.899: take the next float up
    const float nine_tenths = std::nextafter(0.9f, 1.0f);
    // Cases, in order: the dead zone of 0.25 applies to each axis alone, so x drops while y keeps
    // 900. Exactly 0.25 is inside. Length 1.27 is scaled to 1, giving 707 each. Swap turns right
    // into down. Both axes inside give zero.
    const StickCase cases[] = {
        {0.2f, nine_tenths, false, 0, 900},  // x alone under the dead zone
        {0.25f, -0.5f, false, 0, -500},   // at the dead zone counts as inside
        {0.9f, 0.9f, false, 707, 707},    // limited to length 1
        {1.0f, 0.0f, true, 0, 1000},      // right becomes down
        {0.1f, 0.1f, false, 0, 0},
    };
    kxGamepad& pad = engine.pad(0);
    pad.set_connected(true);
    for (const StickCase& c : cases) {
        // Axes 2 and 3 get the same values as 0 and 1, so the right stick must come out equal to
        // the left, swap included.
        pad.set_axis(c.x, 0);
        pad.set_axis(c.y, 1);
        pad.set_axis(c.x, 2);
        pad.set_axis(c.y, 3);
        pad_keys.axis_switch_xy = c.swap;
        pad_keys.fill_input(pad, state);
        EXPECT_EQ(state.left_stick.x.value, c.expect_x) << c.x << "," << c.y;
        EXPECT_EQ(state.left_stick.y.value, c.expect_y) << c.x << "," << c.y;
        EXPECT_EQ(state.right_stick, state.left_stick);
    }
}

TEST_F(InputTest, TriggersHaveNoDeadZone) {
    kxGamepad& pad = engine.pad(0);
    pad.set_connected(true);
    // 0.1 on a trigger gives 100, though it lies under the sticks' 0.25 dead zone.
    pad.set_axis(0.1f, 4);
    pad.set_axis(1.0f, 5);
    pad_keys.fill_input(pad, state);
    EXPECT_EQ(state.left_trigger.value, 100);
    EXPECT_EQ(state.right_trigger.value, 1000);
    EXPECT_TRUE(state.is_any_input());
}

TEST_F(InputTest, StickHeldRightStepsMenusInFrames1_26_51) {
    kxGamepad& pad = engine.pad(0);
    pad.set_connected(true);
    pad.set_axis(1.0f, 0);
    std::vector<int> steps;
    for (int f = 1; f <= 60; ++f) {
        engine.poll_events();
        pad_keys.fill_input(pad, state);
        // Steps fall 25 frames apart, 1, 26 and 51, with no shorter 7-frame repeats as the
        // keyboard has.
        if (state.get_menu_direction().x == 1) steps.push_back(f);
    }
    EXPECT_EQ(steps, (std::vector<int>{1, 26, 51}));
}

TEST_F(InputTest, MovementAddsStickAndDirectionThenNormalises) {
    kxGamepad& pad = engine.pad(0);
    pad.set_connected(true);
    pad.press_button(KX_BUTTON_RIGHT);
    pad.set_axis(-1.0f, 0);
    // The D-pad's right and the stick's full left add to zero, so there is no direction and the
    // strength written back is 0.
    pad_keys.fill_input(pad, state);
    kxFixed strength = kxFixed::one;
    EXPECT_TRUE(state.get_movement(strength).is_zero());
    EXPECT_EQ(strength.value, 0);

    pad.release_button(KX_BUTTON_RIGHT);
    pad.set_axis(0.0f, 0);
    pad.set_axis(0.5f, 1);
    pad_keys.fill_input(pad, state);
    const kxFixedVector2 v = state.get_movement(strength);
    EXPECT_EQ(v.x.value, 0);
    // The direction is normalised to length 1000, while the strength carries the stick's length,
    // 500.
    EXPECT_EQ(v.y.value, 1000);
    EXPECT_EQ(strength.value, 500);
    EXPECT_EQ(state.get_movement_sign(), kxPair(0, 1));

    pad.press_button(KX_BUTTON_DOWN);
    pad.press_button(KX_BUTTON_LEFT);
    // Down and left added to the stick's 0.5 down give (-1, 1.5). Its length is over 1, so the
    // strength is limited.
    pad_keys.fill_input(pad, state);
    EXPECT_EQ(state.get_movement(strength).x.get_sign(), -1);
    EXPECT_EQ(strength.value, 1000);  // limited to 1
    EXPECT_EQ(state.get_movement_sign(), kxPair(-1, 1));
}

TEST_F(InputTest, MenuActionsAloneAreNoInputButAMenuPress) {
    keys.set_key(KX_KEY_ACTION_MENU_A, KX_KEY_M);
    engine.queue_event(key_event(SDL_KEYDOWN, SDLK_m));
    frame();
    EXPECT_TRUE(state.menu_a.hold);
    // A menu action alone does not count as input.
    EXPECT_FALSE(state.is_any_input());
    EXPECT_TRUE(state.is_menu_button_pressed());
    frame();
    // The key is still held, but the menu press is only an edge and lasts one frame.
    EXPECT_FALSE(state.is_menu_button_pressed());
}

// Motion, a held button, or a button pressed in the frame: a click pressed and let go between two
// polls (a touchpad's tap) is down in no frame, but is the mouse in use all the same. A button
// only let go in the frame, or the wheel alone, is not.
TEST_F(InputTest, MouseActivity) {
    EXPECT_FALSE(state.is_mouse_active());
    // Any nonzero movement is enough.
    state.mouse_movement = kxFixedVector2(0, 1);
    EXPECT_TRUE(state.is_mouse_active());
    state.mouse_movement.set_zero();
    state.mouse_right.hold = true;
    EXPECT_TRUE(state.is_mouse_active());

    const struct Case {
        Uint8 button;
        bool down, up;  // events in the same frame
        bool active;
    } cases[] = {{SDL_BUTTON_LEFT, true, true, true}, {SDL_BUTTON_RIGHT, true, true, true}, {SDL_BUTTON_LEFT, true, false, true},
                 {SDL_BUTTON_LEFT, false, true, false}, {SDL_BUTTON_MIDDLE, true, true, false}};
    kxMouse& mouse = engine.get_mouse();
    for (const Case& c : cases) {
        // Releasing every button first keeps one case's held button out of the next.
        for (int b = 0; b < kxMouse::button_count; ++b) mouse.release(b);
        for (const bool press : {true, false}) {
            // Only the events a case names are queued, down before up.
            if (press ? !c.down : !c.up) continue;
            SDL_Event e{};
            e.type = press ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            e.button.button = c.button;
            engine.queue_event(e);
        }
        engine.poll_events();
        // A fresh state copies only the left and right buttons, so middle-button cases are
        // inactive whatever happened.
        kxInputState s;
        s.mouse_left = mouse.get_button(0);
        s.mouse_right = mouse.get_button(2);
        EXPECT_EQ(s.is_mouse_active(), c.active) << int(c.button) << " " << c.down << c.up;
    }
}

TEST_F(InputTest, LAndRRepeatForPaging) {
    std::vector<int> fired;
    for (int f = 0; f < 30; ++f) {
        if (f == 0) engine.queue_event(key_event(SDL_KEYDOWN, SDLK_z));  // key_l
        frame();
        // key_l is held from frame 0: it fires at 0 and 25, and the next repeat, at 32, lies past
        // the loop. Nothing is bound to R here.
        if (state.is_l_repeated()) fired.push_back(f);
        EXPECT_FALSE(state.is_r_repeated());
    }
    EXPECT_EQ(fired, (std::vector<int>{0, 25}));
}

}  // namespace
