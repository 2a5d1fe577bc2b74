// The SDL engine with its real window and GL context (run under xvfb-run, SDL_AUDIODRIVER=dummy):
// start-up and its information block, events pushed through SDL reaching the devices, screen
// modes, programs linked from the device's shaders, resource creation and the frame's clear.
// One engine serves the whole program, as in the game.
#include <gtest/gtest.h>

#include <GL/glew.h>
#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "engine/kxEngineSDL.h"
#include "engine/kxMixer.h"
#include "foundation/kxKeyNames.h"
#include "foundation/kxColor.h"
#include "foundation/kxConfig.h"
#include "foundation/kxXmlDocument.h"
#include "foundation/kxXmlNode.h"
#include "render/kxProgramGL.h"
#include "render/kxRenderDeviceGL.h"
#include "support/kxGlTestContext.h"
#include "support/kxTestUtil.h"

namespace {

using kxtest::capture_stdout;

// Runs the real SDL engine once for the whole suite: SetUpTestSuite builds a config and the
// engine, opens video and captures what init prints, and TearDownTestSuite shuts it down and
// expects the global engine pointers cleared. Every test shares that engine, so keys, buttons,
// window mode and shaders left by one test reach the next; that is why tests release what they
// press and restore the window size. Input tests queue SDL events and run a single poll_events
// pass through pump, then read the engine's keyboard, mouse or gamepads. The two shader sources
// make a minimal program with a vec2 position and a vec4 colour. Fullscreen start-ups run in child
// processes of their own.
const char* vs_source =
    "#version 330 core\n"
    "in vec2 in_pos;\n"
    "in vec4 in_col;\n"
    "out vec4 color;\n"
    "void main() { color = in_col; gl_Position = vec4(in_pos, 0.0, 1.0); }\n";
const char* fs_source =
    "#version 330 core\n"
    "in vec4 color;\n"
    "out vec4 out_color;\n"
    "void main() { out_color = color; }\n";

// Splits on newlines with getline, which drops each '\n'. A last line without a newline still
// counts, and empty text gives an empty vector.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) out.push_back(line);
    return out;
}

class EngineSDLGl : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // The 0 keeps a driver already set in the environment; the dummy driver lets the audio
        // device open without sound hardware.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        config = new kxConfig();
        config->window_w = 320;
        config->window_h = 200;
        config->vsync = false;
        // Raw 250 and 750 are expected back as volumes 0.25 and 0.75 in InitHandsOverThePlatform.
        config->music = kxFixed::from_raw(250);
        config->sound = kxFixed::from_raw(750);
        engine = new kxEngineSDL();
        kxtest::GlContext::open_video();  // the engine's start-up ends the program without a display
        // The captured start-up text is kept for InitPrintsTheGlInformationBlock, which splits it
        // into lines.
        init_output = new std::string(capture_stdout([] { engine->init(); }));
    }
    static void TearDownTestSuite() {
        // Shutdown is expected to drop the window; deleting the engine is then expected to leave
        // p_engine and p_sound_engine null.
        engine->shutdown();
        EXPECT_EQ(engine->get_window(), nullptr);
        delete engine;
        EXPECT_EQ(p_engine, nullptr);
        EXPECT_EQ(p_sound_engine, nullptr);
        delete config;
        delete init_output;
    }

    // Pushes the events, then one pass of the pump.
    static void pump(std::initializer_list<SDL_Event> events) {
        // SDL_PushEvent copies each event, so the loop's local copy may go. All events are queued
        // before the one poll_events pass, so they count as a single frame.
        for (SDL_Event e : events) SDL_PushEvent(&e);
        engine->poll_events();
    }
    // SDL_zero clears the fields that are not set, such as modifiers. The state follows the type,
    // and repeat 0 marks a fresh press.
    static SDL_Event key(Uint32 type, SDL_Keycode sym, Uint8 repeat = 0) {
        SDL_Event e;
        SDL_zero(e);
        e.type = type;
        e.key.keysym.sym = sym;
        e.key.repeat = repeat;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        return e;
    }
    static SDL_Event mouse_button(Uint32 type, Uint8 button) {
        SDL_Event e;
        SDL_zero(e);
        e.type = type;
        e.button.button = button;
        return e;
    }
    // `which` carries the joystick instance id that the engine matches against its gamepad slots.
    static SDL_Event pad_button(Uint32 type, SDL_JoystickID which, Uint8 button) {
        SDL_Event e;
        SDL_zero(e);
        e.type = type;
        e.cbutton.which = which;
        e.cbutton.button = button;
        return e;
    }

    // Shared by all tests of the suite and set up once; the output string lives on the heap beside
    // them.
    static kxConfig* config;
    static kxEngineSDL* engine;
    static std::string* init_output;
};
kxConfig* EngineSDLGl::config = nullptr;
kxEngineSDL* EngineSDLGl::engine = nullptr;
std::string* EngineSDLGl::init_output = nullptr;

TEST_F(EngineSDLGl, InitOpensTheTitledWindowWithA33CoreContext) {
    SDL_Window* w = engine->get_window();
    ASSERT_NE(w, nullptr);
    EXPECT_STREQ(SDL_GetWindowTitle(w), "Wander Kid Journeys");
    const Uint32 flags = SDL_GetWindowFlags(w);
    EXPECT_TRUE(flags & SDL_WINDOW_OPENGL);
    EXPECT_TRUE(flags & SDL_WINDOW_SHOWN);
    EXPECT_TRUE(flags & SDL_WINDOW_ALLOW_HIGHDPI);
    // Neither fullscreen flag is set, so the window starts in windowed mode.
    EXPECT_FALSE(flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP));
    int ww = 0, wh = 0;
    SDL_GetWindowSize(w, &ww, &wh);
    EXPECT_EQ(kxPair(ww, wh), kxPair(320, 200));
    EXPECT_EQ(engine->get_window_size(), kxPair(320, 200));
    EXPECT_TRUE(engine->is_windowed());

    SDL_DisplayMode mode;
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &mode), 0);
    // The engine's desktop size is expected to equal display 0's desktop mode.
    EXPECT_EQ(engine->get_desktop_size(), kxPair(mode.w, mode.h));

    int major = 0, minor = 0, profile = 0;
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, &major);
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, &minor);
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, &profile);
    EXPECT_EQ(major, 3);
    EXPECT_EQ(minor, 3);
    EXPECT_EQ(profile, SDL_GL_CONTEXT_PROFILE_CORE);
    // The global p_gl_context is expected to be the context SDL made current.
    EXPECT_EQ(SDL_GL_GetCurrentContext(), p_gl_context);
    GLint gl_major = 0, gl_minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &gl_major);
    glGetIntegerv(GL_MINOR_VERSION, &gl_minor);
    // Major and minor are folded together, so 4.6 gives 46 and 3.3 gives 33; any 3.3 or later
    // driver passes.
    EXPECT_GE(gl_major * 10 + gl_minor, 33);
}

TEST_F(EngineSDLGl, InitPrintsTheGlInformationBlock) {
    const std::string rule(64, '-');
    const std::vector<std::string> lines = lines_of(*init_output);
    // A rule, a title, four info lines and a closing rule make seven lines; more output after them
    // is allowed.
    ASSERT_GE(lines.size(), 7u) << *init_output;
    // The live driver strings are compared, so the test never hard-codes a vendor. The cast is
    // needed because glGetString returns GLubyte pointers.
    auto gl = [](GLenum name) { return std::string(reinterpret_cast<const char*>(glGetString(name))); };
    EXPECT_EQ(lines[0], rule);
    EXPECT_EQ(lines[1], "OpenGL Info");
    EXPECT_EQ(lines[2], "    Version: " + gl(GL_VERSION));
    EXPECT_EQ(lines[3], "     Vendor: " + gl(GL_VENDOR));
    EXPECT_EQ(lines[4], "   Renderer: " + gl(GL_RENDERER));
    EXPECT_EQ(lines[5], "    Shading: " + gl(GL_SHADING_LANGUAGE_VERSION));
    EXPECT_EQ(lines[6], rule);
}

TEST_F(EngineSDLGl, InitHandsOverThePlatform) {
    EXPECT_EQ(p_engine, engine);
    EXPECT_NE(engine->get_binary_file(), nullptr);
    EXPECT_EQ(engine->get_gamepad_slots(), 4);
    EXPECT_FALSE(engine->is_relative_mouse_mode());
    EXPECT_TRUE(engine->is_cursor_shown());
    EXPECT_FALSE(engine->is_vsync());
    EXPECT_TRUE(engine->get_frame_timer().is_started());  // no VSync: the timer runs from start-up
    // These come from the raw 250 and 750 set in SetUpTestSuite.
    EXPECT_FLOAT_EQ(engine->get_sound_engine()->get_music_volume(), 0.25f);
    EXPECT_FLOAT_EQ(engine->get_sound_engine()->get_sound_volume(), 0.75f);
    EXPECT_EQ(p_sound_engine, engine->get_sound_engine());
    // the mixer, opened on the sound engine's first need, holds the audio device open
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    EXPECT_TRUE(kxMixer::get().is_loaded());
    // A non-zero result means the audio device is open and reports its format.
    EXPECT_NE(kxMixer::get().query_spec(&frequency, &format, &channels), 0);
    EXPECT_EQ(frequency, 44100);
    EXPECT_EQ(channels, 2);
}

TEST_F(EngineSDLGl, KeyEventsIgnoreRepeats) {
    // A fresh press of a and a repeat-only b go through the same pass.
    pump({key(SDL_KEYDOWN, SDLK_a), key(SDL_KEYDOWN, SDLK_b, 1)});
    kxKeyboard* k = engine->get_keyboard();
    const int a = kxKeyboardSDL::translate_key(SDLK_a);
    const int b = kxKeyboardSDL::translate_key(SDLK_b);
    EXPECT_TRUE(k->is_key_pressed(a));
    EXPECT_TRUE(k->is_key_held(a));
    EXPECT_FALSE(k->is_key_held(b));  // a repeat alone is no press

    // A repeat while held keeps the key held, but pressed lasts only for the pass with the first
    // down.
    pump({key(SDL_KEYDOWN, SDLK_a, 1)});
    EXPECT_FALSE(k->is_key_pressed(a));
    EXPECT_TRUE(k->is_key_held(a));

    SDL_Event text;
    SDL_zero(text);
    text.type = SDL_TEXTINPUT;
    strcpy(text.text.text, "hi");
    // The release and the text event share one pass.
    pump({key(SDL_KEYUP, SDLK_a), text});
    EXPECT_TRUE(k->is_key_released(a));
    EXPECT_FALSE(k->is_key_held(a));
    EXPECT_STREQ(k->get_text().get_chars(), "hi");
    // A pass with no text event empties the text, so typed text lasts one frame.
    pump({});
    EXPECT_STREQ(k->get_text().get_chars(), "");
}

TEST_F(EngineSDLGl, MouseButtonsMotionAndAFlippedWheel) {
    SDL_Event motion;
    SDL_zero(motion);
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 40;
    motion.motion.y = 30;
    motion.motion.xrel = 5;
    motion.motion.yrel = -2;
    SDL_Event wheel;
    SDL_zero(wheel);
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.x = 2;
    wheel.wheel.y = 1;  // turned away from the user
    pump({mouse_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT), mouse_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE),
          mouse_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT), mouse_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1), motion,
          wheel});
    kxMouse& m = engine->get_mouse();
    // Index 1 is released by the middle-button up below while 0 and 2 stay down, so 0, 1 and 2
    // stand for left, middle and right.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(m.is_pressed(i)) << i;
    EXPECT_EQ(m.get_position(), kxPair(40, 30));
    EXPECT_EQ(m.get_motion(), kxPair(5, -2));
    // The y of SDL's wheel comes back negated, so 1 becomes -1, while x keeps its 2.
    EXPECT_EQ(m.get_wheel(), kxPair(2, -1));

    pump({mouse_button(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE)});
    EXPECT_TRUE(m.is_released(1));
    EXPECT_FALSE(m.is_down(1));
    EXPECT_TRUE(m.is_down(0));
    EXPECT_TRUE(m.is_down(2));
    // With no wheel event in this pass, the wheel reads zero again.
    EXPECT_EQ(m.get_wheel(), kxPair(0, 0));
    // Left and right are released so no button stays down in later tests on the shared engine.
    pump({mouse_button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT), mouse_button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT)});
}

TEST_F(EngineSDLGl, ControllerEventsFindTheirPadByInstanceId) {
    // Declared as a game controller with every axis and button, so SDL can open it through the
    // controller API.
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "engine test pad";
    // The connection messages are captured and only shown when the pad check below fails.
    std::string out = capture_stdout([&] {
        const int device = SDL_JoystickAttachVirtualEx(&desc);
        // A failed ASSERT here only leaves the lambda, so the null check on the pad stops the
        // test.
        ASSERT_GE(device, 0) << SDL_GetError();
        // The pump turns the attach into the device-added event that poll_events handles.
        SDL_PumpEvents();
        engine->poll_events();  // the device-added event opens it in the first free slot
    });
    kxGamepad* pad = engine->get_connected_gamepad(0);
    ASSERT_NE(pad, nullptr) << out;
    EXPECT_EQ(pad, engine->get_gamepad(0));
    EXPECT_EQ(engine->get_connected_gamepad(1), nullptr);
    // Controller events carry this instance id, not the slot index, so the test reads it from the
    // opened pad.
    const SDL_JoystickID id = static_cast<kxGamepadSDL*>(pad)->get_instance_id();

    SDL_Event axis;
    SDL_zero(axis);
    axis.type = SDL_CONTROLLERAXISMOTION;
    axis.caxis.which = id;
    axis.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
    // The most negative axis value is expected to map to -1.0.
    axis.caxis.value = -32768;
    SDL_Event other_axis = axis;
    // No slot holds id + 100, so its B press and LEFTY motion are expected to leave this pad
    // untouched.
    other_axis.caxis.which = id + 100;
    other_axis.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
    other_axis.caxis.value = 32767;
    pump({pad_button(SDL_CONTROLLERBUTTONDOWN, id, SDL_CONTROLLER_BUTTON_A),
          pad_button(SDL_CONTROLLERBUTTONDOWN, id + 100, SDL_CONTROLLER_BUTTON_B), axis, other_axis});
    const int a = kxGamepadSDL::translate_button(SDL_CONTROLLER_BUTTON_A);
    const int b = kxGamepadSDL::translate_button(SDL_CONTROLLER_BUTTON_B);
    EXPECT_TRUE(pad->get_button(a).pressed);
    EXPECT_FALSE(pad->get_button(b).hold);  // no slot holds that instance id
    EXPECT_FLOAT_EQ(pad->get_axis(kxGamepadSDL::translate_axis(SDL_CONTROLLER_AXIS_LEFTX)), -1.0f);
    EXPECT_FLOAT_EQ(pad->get_axis(kxGamepadSDL::translate_axis(SDL_CONTROLLER_AXIS_LEFTY)), 0.0f);

    pump({pad_button(SDL_CONTROLLERBUTTONUP, id, SDL_CONTROLLER_BUTTON_A)});
    EXPECT_TRUE(pad->get_button(a).released);
    EXPECT_FALSE(pad->get_button(a).hold);

    capture_stdout([&] {
        // Detaching makes a device-removed event. The slot's pad object stays, so it can still be
        // asked whether it is connected.
        SDL_JoystickDetachVirtual(0);
        SDL_PumpEvents();
        engine->poll_events();
    });
    EXPECT_FALSE(pad->is_connected());
    EXPECT_EQ(engine->get_connected_gamepad(0), nullptr);
}

TEST_F(EngineSDLGl, WindowResizeEventsChangeNothing) {
    SDL_Event resize;
    SDL_zero(resize);
    resize.type = SDL_WINDOWEVENT;
    resize.window.event = SDL_WINDOWEVENT_RESIZED;
    // The window id matches the engine's own window, so the event reaches the engine as one of its
    // own.
    resize.window.windowID = SDL_GetWindowID(engine->get_window());
    resize.window.data1 = 100;
    resize.window.data2 = 80;
    const kxPair before = engine->get_window_size();
    pump({resize});
    // The engine's window size does not follow resize events.
    EXPECT_EQ(engine->get_window_size(), before);
    EXPECT_TRUE(engine->is_running());
}

TEST_F(EngineSDLGl, ScreenModes) {
    SDL_Window* w = engine->get_window();
    int ww = 0, wh = 0;
    const kxPair start = engine->get_window_size();

    // the size it has: only the mode matters
    EXPECT_TRUE(engine->set_windowed(start));
    EXPECT_TRUE(engine->is_windowed());

    EXPECT_TRUE(engine->set_windowed(kxPair(400, 240)));
    // Lets SDL process the resize before the size is read back.
    SDL_PumpEvents();
    SDL_GetWindowSize(w, &ww, &wh);
    EXPECT_EQ(kxPair(ww, wh), kxPair(400, 240));
    EXPECT_EQ(engine->get_window_size(), kxPair(400, 240));

    ASSERT_TRUE(engine->set_borderless());
    EXPECT_TRUE(engine->is_borderless());
    // Borderless takes the desktop size, not the size last asked for.
    EXPECT_EQ(engine->get_window_size(), engine->get_desktop_size());
    EXPECT_TRUE(SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN_DESKTOP);
    // already borderless: still true
    EXPECT_TRUE(engine->set_borderless());
    EXPECT_TRUE(engine->is_borderless());

    // exclusive fullscreen at the desktop size; a refusal keeps the old mode
    if (engine->set_fullscreen()) {
        EXPECT_TRUE(engine->is_fullscreen());
        EXPECT_TRUE(SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN);
        EXPECT_TRUE(engine->set_fullscreen());
    } else {
        EXPECT_TRUE(engine->is_borderless());
    }
    EXPECT_EQ(engine->get_window_size(), engine->get_desktop_size());

    // Back to the starting size so later tests see the window as set up.
    ASSERT_TRUE(engine->set_windowed(start));
    SDL_PumpEvents();
    EXPECT_TRUE(engine->is_windowed());
    EXPECT_FALSE(SDL_GetWindowFlags(w) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP));
    SDL_GetWindowSize(w, &ww, &wh);
    EXPECT_EQ(kxPair(ww, wh), start);
    EXPECT_EQ(engine->get_window_size(), start);
}

TEST_F(EngineSDLGl, ProgramsLinkFromTheDevicesShadersByName) {
    kxRenderDeviceGL* device = engine->get_render_device();
    // The character selects the stage: 'v' for vertex and 'f' for fragment, each with the name
    // that programs refer to.
    device->add_shader('v', "check_vs", vs_source);
    device->add_shader('f', "check_fs", fs_source);
    const int before = engine->get_programs_handed_out();

    kxProgramGL* p = nullptr;
    capture_stdout([&] { p = engine->create_program("check", "check_vs", "check_fs"); });
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->is_linked());
    EXPECT_EQ(p->get_vertex_size(), 12);  // in_pos + in_col

    // A non-null marker proves that create_program writes the null itself.
    kxProgramGL* half = reinterpret_cast<kxProgramGL*>(1);
    EXPECT_EQ(capture_stdout([&] { half = engine->create_program("half", "check_vs", "no_such_fs"); }),
              "ERROR kxEngineSDL: Can't find shader no_such_fs\n");
    EXPECT_EQ(half, nullptr);
    // Both calls are counted, the failed one too, and the failed program stays registered under
    // its name, unlinked.
    EXPECT_EQ(engine->get_programs_handed_out(), before + 2);
    kxProgramGL* unlinked = engine->get_program("half");
    ASSERT_NE(unlinked, nullptr);
    EXPECT_FALSE(unlinked->is_linked());

    // Clears the device's shaders so the later container test starts from none.
    device->release_shaders();
    EXPECT_EQ(device->get_shader_count(), 0);
}

TEST_F(EngineSDLGl, CreateResourcesLinksTheContainersProgramsAndDropsTheShaders) {
    kxtest::TempDir dir;
    // Two shader blocks, each with a name and a stage, holding the sources above.
    ASSERT_TRUE(kxtest::write_file(dir.file("check.shader"), std::string("shader \"res_vs\" \"vertex\"\n{\n") + vs_source +
                                                                 "};\nshader \"res_fs\" \"fragment\"\n{\n" + fs_source +
                                                                 "};\n"));
    BaseResources& resources = engine->get_resources();
    capture_stdout([&] { resources.read_shader_file(dir.file("check.shader").c_str()); });
    ASSERT_EQ(resources.get_shader_count(), 2);

    const std::string xml =
        "<resources><programs>"
        "<program name=\"res_program\" vs=\"res_vs\" fs=\"res_fs\"/>"
        "<program name=\"res_broken\" vs=\"res_vs\" fs=\"gone_fs\"/>"
        "</programs></resources>";
    kxXmlDocument doc;
    doc.read_text(xml.c_str(), xml.size());
    // One program refers to a shader that does not exist, to check that it is reported while the
    // other still links.
    resources.load(doc.get_root());
    ASSERT_EQ(resources.get_program_count(), 2);

    const int before = engine->get_programs_handed_out();
    // Links every program of the container, prints the missing shader, and leaves the device with
    // no shaders.
    const std::string out = capture_stdout([&] { engine->create_resources(); });
    EXPECT_NE(out.find("ERROR kxEngineSDL: Can't find shader gone_fs\n"), std::string::npos) << out;
    EXPECT_EQ(engine->get_programs_handed_out(), before + 2);
    kxProgramGL* p = engine->get_program("res_program");
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->is_linked());
    EXPECT_EQ(engine->get_render_device()->get_shader_count(), 0);

    // the shaders are gone once the container's programs are linked
    EXPECT_EQ(capture_stdout([&] { engine->create_program("late", "res_vs", "res_fs"); }),
              "ERROR kxEngineSDL: Can't find shader res_vs\n");
}

TEST_F(EngineSDLGl, TheFrameClearsToTheClearColour) {
    // Each component is chosen distinct, so a channel swap would show in the read-back.
    engine->set_clear_color(kxColor(200, 40, 10, 255));
    engine->get_render_device()->draw_frame();
    unsigned char rgba[4] = {};
    // The frame is still in the back buffer, not yet presented, when the pixel at (5, 5) is read.
    glReadPixels(5, 5, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    EXPECT_EQ(rgba[0], 200);
    EXPECT_EQ(rgba[1], 40);
    EXPECT_EQ(rgba[2], 10);
    engine->present();  // draws again and swaps
    // No GL error is expected to have built up over the frame and the swap.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(EngineSDLGl, QuitEventEndsTheRun) {
    SDL_Event quit;
    SDL_zero(quit);
    quit.type = SDL_QUIT;
    // After this the shared engine reports that it is no longer running.
    pump({quit});
    EXPECT_FALSE(engine->is_running());
}

}  // namespace

namespace {

// A start-up from a fullscreen configuration, in a child process of its own (one engine per
// process): exit status 0 when the mode and the window size are the expected ones.
void start_fullscreen(int config_fullscreen, int expected_mode) {
    // This is the same audio setup as the suite's, since this child process starts its own engine.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    kxConfig* config = new kxConfig();
    // Per the tests below, 2 starts borderless and 1 starts exclusive.
    config->fullscreen = config_fullscreen;
    config->window_w = 320;
    config->window_h = 200;
    kxEngineSDL* engine = new kxEngineSDL();
    kxtest::GlContext::open_video();
    capture_stdout([&] { engine->init(); });
    int w = 0, h = 0;
    SDL_GetWindowSize(engine->get_window(), &w, &h);
    // The desktop size must differ from 320 x 200, so a window left at the config size cannot pass
    // by chance.
    const bool ok = engine->get_screen_mode() == expected_mode && engine->get_window_size() == engine->get_desktop_size() &&
                    engine->get_desktop_size() != kxPair(320, 200) && kxPair(w, h) == engine->get_desktop_size();
    engine->shutdown();
    delete engine;
    // The status returns the result to the parent, where exit code 0 means success and 3 means a
    // check failed.
    std::exit(ok ? 0 : 3);
}

TEST(EngineSDLGlFullscreenStart, BorderlessTakesTheDesktopSize) {
    // The threadsafe style runs the test binary again in the child and runs only this test there,
    // so the child never meets the suite's engine.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The empty pattern accepts any stderr; only the exit code decides.
    EXPECT_EXIT(start_fullscreen(2, kxEngine::mode_borderless), testing::ExitedWithCode(0), "");
}

TEST(EngineSDLGlFullscreenStart, ExclusiveTakesTheDesktopSize) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(start_fullscreen(1, kxEngine::mode_fullscreen), testing::ExitedWithCode(0), "");
}

}  // namespace
