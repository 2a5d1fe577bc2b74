// Gamepads through SDL's virtual joysticks: plugging in and out by events, button and axis
// translation and scaling as the event pump hands them to the slots.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>

#include "engine/kxInputDevicesSDL.h"

namespace {

// One SDL button value and the engine code it must become.
struct ButtonCase {
    int sdl;
    int expected;
};

// translate_button gives each SDL controller button its own engine code, and anything past the
// mapped ones (misc, touchpad, invalid) becomes 16. translate_axis keeps axes 0 to 5 unchanged and
// gives 7 for everything else, including SDL's invalid axis value of -1.
TEST(GamepadTranslation, ButtonsAndAxes) {
    const ButtonCase buttons[] = {
        {SDL_CONTROLLER_BUTTON_A, KX_BUTTON_A},
        {SDL_CONTROLLER_BUTTON_B, KX_BUTTON_B},
        {SDL_CONTROLLER_BUTTON_X, KX_BUTTON_X},
        {SDL_CONTROLLER_BUTTON_Y, KX_BUTTON_Y},
        {SDL_CONTROLLER_BUTTON_BACK, KX_BUTTON_BACK},
        {SDL_CONTROLLER_BUTTON_GUIDE, KX_BUTTON_GUIDE},
        {SDL_CONTROLLER_BUTTON_START, KX_BUTTON_START},
        {SDL_CONTROLLER_BUTTON_LEFTSTICK, KX_BUTTON_L3},
        {SDL_CONTROLLER_BUTTON_RIGHTSTICK, KX_BUTTON_R3},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, KX_BUTTON_L},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, KX_BUTTON_R},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, KX_BUTTON_UP},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, KX_BUTTON_DOWN},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, KX_BUTTON_LEFT},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, KX_BUTTON_RIGHT},
        {SDL_CONTROLLER_BUTTON_MISC1, 16},  // anything above 14
        {SDL_CONTROLLER_BUTTON_TOUCHPAD, 16},
        {SDL_CONTROLLER_BUTTON_INVALID, 16},
    };
    for (const ButtonCase& c : buttons) EXPECT_EQ(kxGamepadSDL::translate_button(c.sdl), c.expected) << c.sdl;
    for (int a = 0; a < 6; ++a) EXPECT_EQ(kxGamepadSDL::translate_axis(a), a);
    EXPECT_EQ(kxGamepadSDL::translate_axis(6), 7);  // anything above 5
    EXPECT_EQ(kxGamepadSDL::translate_axis(SDL_CONTROLLER_AXIS_INVALID), 7);
}

// Positive values are divided by 32767, so 32767 gives exactly 1 and 16384 gives 16384/32767.
// Negative values are divided by 32768, so -32768 gives -1 and -16384 gives exactly -0.5.
TEST(GamepadTranslation, AxisScaling) {
    EXPECT_EQ(kxGamepadSDL::scale_axis(32767), 1.0f);
    EXPECT_EQ(kxGamepadSDL::scale_axis(-32768), -1.0f);
    EXPECT_EQ(kxGamepadSDL::scale_axis(0), 0.0f);
    EXPECT_EQ(kxGamepadSDL::scale_axis(16384), 16384.0f / 32767.0f);
    EXPECT_EQ(kxGamepadSDL::scale_axis(-16384), -0.5f);
}

// Real SDL joystick handling with virtual devices: the tests drive SDL state, pump its events and
// feed each one to kxInputDevicesSDL, which updates the four pad slots.
class VirtualPadTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // If starting the haptic subsystem fails, the controller subsystem is started alone so the
        // tests still run.
        if (SDL_Init(SDL_INIT_GAMECONTROLLER | SDL_INIT_HAPTIC) != 0) SDL_Init(SDL_INIT_GAMECONTROLLER);
    }
    static void TearDownTestSuite() { SDL_Quit(); }

    // After each test every slot is closed, every virtual joystick detached and the resulting
    // events drained. The next test therefore starts with no SDL devices and free slots, and the
    // output of this cleanup is captured and thrown away.
    void TearDown() override {
        testing::internal::CaptureStdout();
        for (int i = 0; i < gamepad_count; ++i) pads[i].close();
        while (SDL_NumJoysticks() > 0) SDL_JoystickDetachVirtual(0);
        pump();
        fflush(stdout);
        testing::internal::GetCapturedStdout();
    }

    // Builds a virtual joystick typed as a game controller with every standard axis and button, so
    // SDL treats it as a controller. Returns the device index, or a negative value on failure.
    static int attach() {
        SDL_VirtualJoystickDesc desc;
        SDL_zero(desc);
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "virtual test pad";
        return SDL_JoystickAttachVirtualEx(&desc);
    }

    // The event pump's share: every pending event to the devices.
    void pump() {
        SDL_PumpEvents();
        SDL_Event e;
        while (SDL_PollEvent(&e)) devices.handle_event(e);
    }

    // A slot keeps the SDL instance id rather than the joystick, so the test looks the joystick up
    // by that id to drive its buttons and axes.
    SDL_Joystick* joystick_of(int slot) { return SDL_JoystickFromInstanceID(pads[slot].get_instance_id()); }

    static const int gamepad_count = 4;
    kxKeyboardSDL keyboard;
    kxMouse mouse;
    kxGamepadSDL pads[gamepad_count];
    kxInputDevicesSDL devices{&keyboard, &mouse, pads, gamepad_count};
};

// A device-added event fills the first free slot, and a removal event closes the slot holding the
// event's instance id. Each step prints its own line.
TEST_F(VirtualPadTest, OpensOnDeviceAddedAndClosesOnRemovedByInstanceId) {
    testing::internal::CaptureStdout();
    const int device = attach();
    ASSERT_GE(device, 0) << SDL_GetError();
    pump();
    ASSERT_TRUE(pads[0].is_connected());
    const int id = pads[0].get_instance_id();
    EXPECT_GE(id, 0);
    EXPECT_FALSE(pads[1].is_connected());

    // a virtual pad cannot rumble: the call is taken and does nothing
    EXPECT_FALSE(pads[0].is_rumble_available());
    // The expected output has no line for this call, so rumbling a pad without haptics prints
    // nothing.
    pads[0].rumble(0.75f, 200);

    // a removal for an instance id no slot holds changes nothing
    devices.close_gamepad(id + 100);
    EXPECT_TRUE(pads[0].is_connected());

    SDL_JoystickDetachVirtual(device);
    pump();
    EXPECT_FALSE(pads[0].is_connected());
    EXPECT_EQ(pads[0].get_instance_id(), id);  // kept after closing
    fflush(stdout);
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string id_text = std::to_string(id);
    // Exactly three lines appear, each with the instance id: plugging in, no haptic support, and
    // unplugging.
    EXPECT_EQ(out, "Plugging in joystick id " + id_text + ".\njoystick not haptic\nunplugging controller with id " +
                       id_text + ".\n");
}

TEST_F(VirtualPadTest, ButtonsAndAxesArriveTranslatedAndScaled) {
    testing::internal::CaptureStdout();
    ASSERT_GE(attach(), 0) << SDL_GetError();
    pump();
    ASSERT_TRUE(pads[0].is_connected());
    SDL_Joystick* js = joystick_of(0);
    ASSERT_NE(js, nullptr);

    // begin_frame clears the per-frame pressed and released edges, so each block sees only the
    // edges its own events cause, while hold lasts as long as the button stays down.
    devices.begin_frame();
    SDL_JoystickSetVirtualButton(js, SDL_CONTROLLER_BUTTON_START, SDL_PRESSED);
    SDL_JoystickSetVirtualButton(js, SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_PRESSED);
    SDL_JoystickSetVirtualAxis(js, SDL_CONTROLLER_AXIS_LEFTX, -32768);
    SDL_JoystickSetVirtualAxis(js, SDL_CONTROLLER_AXIS_RIGHTY, 32767);
    pump();
    EXPECT_TRUE(pads[0].get_button(KX_BUTTON_START).pressed);
    EXPECT_TRUE(pads[0].get_button(KX_BUTTON_LEFT).hold);
    // With START and LEFT both pressed in one pump, LEFT is the button reported. In the next frame
    // no button is newly pressed and the value is 16, even though LEFT is still held.
    EXPECT_EQ(pads[0].get_pressed_button(), KX_BUTTON_LEFT);
    EXPECT_EQ(pads[0].get_axis(0), -1.0f);
    EXPECT_EQ(pads[0].get_axis(3), 1.0f);
    // Full deflection on two axes makes the pad count as active at a threshold of 0.25.
    EXPECT_TRUE(pads[0].is_active(0.25f));

    devices.begin_frame();
    SDL_JoystickSetVirtualButton(js, SDL_CONTROLLER_BUTTON_START, SDL_RELEASED);
    SDL_JoystickSetVirtualAxis(js, SDL_CONTROLLER_AXIS_LEFTX, -16384);
    pump();
    EXPECT_TRUE(pads[0].get_button(KX_BUTTON_START).released);
    EXPECT_FALSE(pads[0].get_button(KX_BUTTON_START).hold);
    EXPECT_FALSE(pads[0].get_button(KX_BUTTON_LEFT).pressed);
    EXPECT_EQ(pads[0].get_pressed_button(), 16);
    EXPECT_EQ(pads[0].get_axis(0), -0.5f);
    fflush(stdout);
    testing::internal::GetCapturedStdout();
}

// Only four slots exist: five attached pads give four plugging-in lines and four distinct instance
// ids. A pad that leaves frees its slot for the next arrival.
TEST_F(VirtualPadTest, AFifthPadFindsNoSlot) {
    testing::internal::CaptureStdout();
    for (int i = 0; i < 5; ++i) ASSERT_GE(attach(), 0) << SDL_GetError();
    pump();
    fflush(stdout);
    const std::string out = testing::internal::GetCapturedStdout();
    size_t plugged = 0;
    // Counts the plugging-in lines by searching again one character past each match.
    for (size_t at = out.find("Plugging in"); at != std::string::npos; at = out.find("Plugging in", at + 1)) ++plugged;
    EXPECT_EQ(plugged, 4u);
    testing::internal::CaptureStdout();
    int ids[gamepad_count];
    for (int i = 0; i < gamepad_count; ++i) {
        EXPECT_TRUE(pads[i].is_connected()) << i;
        ids[i] = pads[i].get_instance_id();
        for (int j = 0; j < i; ++j) EXPECT_NE(ids[i], ids[j]);
    }
    // the second pad leaves: its slot is free for the next one
    const int second = ids[1];
    // Device index 1 is the second pad attached, and the first pump put it in slot 1.
    SDL_JoystickDetachVirtual(1);
    pump();
    EXPECT_FALSE(pads[1].is_connected());
    EXPECT_TRUE(pads[0].is_connected());
    // After the removal, find_gamepad no longer finds the departed instance id.
    EXPECT_EQ(devices.find_gamepad(second), nullptr);
    ASSERT_GE(attach(), 0);
    pump();
    EXPECT_TRUE(pads[1].is_connected());
    // The newly attached pad takes the freed slot 1 under a new instance id.
    EXPECT_NE(pads[1].get_instance_id(), second);
    fflush(stdout);
    testing::internal::GetCapturedStdout();
}

}  // namespace
