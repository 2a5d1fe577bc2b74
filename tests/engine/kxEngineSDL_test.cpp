// The SDL engine without a window: frame limiter arithmetic, the screen mode chosen from the
// configuration, the tick timer, the pools and the program block. Window, context and events
// are in kxEngineSDL_gl_test.cpp.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/kxEngineSDL.h"
#include "render/kxProgramGL.h"
#include "render/kxSprite.h"
#include "support/kxTestUtil.h"

namespace {

using kxtest::capture_stdout;

// get_frame_delay returns what is left of a 16 ms frame, 16 minus the elapsed time, and 0 once 16
// or more have passed. For example, 1 ms elapsed gives 15, and 0xFFFFFFFF also gives 0 rather than
// a wrapped-around unsigned difference.
TEST(EngineSDL, FrameDelayFillsTheFrameUpTo16Milliseconds) {
    const struct {
        uint32_t elapsed, delay;
    } cases[] = {{0, 16}, {1, 15}, {15, 1}, {16, 0}, {17, 0}, {1000, 0}, {0xFFFFFFFFu, 0}};
    for (const auto& c : cases) EXPECT_EQ(kxEngineSDL::get_frame_delay(c.elapsed), c.delay) << c.elapsed;
}

// get_screen_mode_for turns configuration 1 into fullscreen with SDL_WINDOW_FULLSCREEN and 2 into
// borderless with SDL_WINDOW_FULLSCREEN_DESKTOP. Every other value, 3 and -1 included, falls back
// to windowed with a flag of 0.
TEST(EngineSDL, ScreenModeFromTheConfiguration) {
    const struct {
        int config;
        int mode;
        uint32_t flag;
    } cases[] = {
        {0, kxEngine::mode_windowed, 0},
        {1, kxEngine::mode_fullscreen, SDL_WINDOW_FULLSCREEN},
        {2, kxEngine::mode_borderless, SDL_WINDOW_FULLSCREEN_DESKTOP},
        {3, kxEngine::mode_windowed, 0},
        {-1, kxEngine::mode_windowed, 0},
    };
    for (const auto& c : cases) {
        // The flag is seeded with a nonzero value so the check below proves it is written in every
        // case, including the windowed ones, where it must become 0.
        uint32_t flag = 12345;
        EXPECT_EQ(kxEngineSDL::get_screen_mode_for(c.config, &flag), c.mode) << c.config;
        EXPECT_EQ(flag, c.flag) << c.config;
    }
}

// Pausing a timer that was never started does nothing. While paused, get_ticks stays frozen, and
// after unpause it counts on from that value. stop clears both flags and reads 0 again.
TEST(TickTimer, StoppedPausedAndRunning) {
    kxTickTimer t;
    EXPECT_FALSE(t.is_started());
    EXPECT_EQ(t.get_ticks(), 0u);
    t.pause();  // not started: nothing
    EXPECT_FALSE(t.is_paused());

    t.start();
    EXPECT_TRUE(t.is_started());
    t.pause();
    EXPECT_TRUE(t.is_paused());
    const uint32_t at_pause = t.get_ticks();
    // The 3 ms sleep gives a running clock time to move, so an unchanged reading shows that the
    // pause really froze it.
    SDL_Delay(3);
    EXPECT_EQ(t.get_ticks(), at_pause);  // frozen while paused
    t.unpause();
    EXPECT_FALSE(t.is_paused());
    // Only "not less" can be checked here, because the wall-clock time passed since unpause is not
    // fixed.
    EXPECT_GE(t.get_ticks(), at_pause);

    t.stop();
    EXPECT_FALSE(t.is_started());
    EXPECT_FALSE(t.is_paused());
    EXPECT_EQ(t.get_ticks(), 0u);
}

class EngineSDLPools : public testing::Test {
protected:
    // Each test gets a fresh engine that is constructed but never init()-ed, so only pool and
    // state logic runs. The unique_ptr lets a test destroy the engine early.
    std::unique_ptr<kxEngineSDL> engine = std::make_unique<kxEngineSDL>();
};

TEST_F(EngineSDLPools, ConstructionTouchesNoPlatformAndSharesTheSpriteContainer) {
    EXPECT_EQ(engine->get_window(), nullptr);
    EXPECT_EQ(engine->get_binary_file(), nullptr);
    EXPECT_EQ(engine->get_window_size(), kxPair(0, 0));
    EXPECT_EQ(engine->get_gamepad_slots(), 0);
    // Construction stores the engine's sprite container in the static kxSprite::p_container, and
    // destruction (the reset below) puts it back to null.
    EXPECT_EQ(kxSprite::p_container, &engine->get_sprite_container());
    EXPECT_GE(engine->get_sprite_container().get_capacity(), kxEngineSDL::sprite_room);
    // Relative mouse mode, the shown cursor and the running flag all start true, and quit clears
    // only the running flag.
    EXPECT_TRUE(engine->is_relative_mouse_mode());
    EXPECT_TRUE(engine->is_cursor_shown());
    EXPECT_TRUE(engine->is_running());
    engine->quit();
    EXPECT_FALSE(engine->is_running());
    engine.reset();
    EXPECT_EQ(kxSprite::p_container, nullptr);
}

// Before init no pad is connected, yet slot 0 already exists as an object. Index 4 lies past the
// last slot and gives null.
TEST_F(EngineSDLPools, NoGamepadSlotIsInUseBeforeInit) {
    EXPECT_EQ(engine->get_connected_gamepad(0), nullptr);
    EXPECT_NE(engine->get_gamepad(0), nullptr);
    EXPECT_EQ(engine->get_gamepad(4), nullptr);
}

// The image pool lends 8 images laid out in one array, in order of address. A ninth request prints
// one line and returns null.
TEST_F(EngineSDLPools, NinthImageFailsUntilOneComesBack) {
    kxImage* handed[8];
    for (int i = 0; i < 8; ++i) {
        handed[i] = engine->new_image();
        ASSERT_NE(handed[i], nullptr);
        EXPECT_FALSE(handed[i]->is_free());
        // Pointer arithmetic on kxImageSDL shows the eight are consecutive elements of one array,
        // lent from its start.
        EXPECT_EQ(handed[i], static_cast<kxImageSDL*>(handed[0]) + i) << i;  // in order
    }
    kxImage* ninth = nullptr;
    EXPECT_EQ(capture_stdout([&] { ninth = engine->new_image(); }), "Error kxEngineSDL: Can't get free image\n");
    EXPECT_EQ(ninth, nullptr);

    // after all 8 went out, the first free one comes back
    handed[5]->release();
    handed[2]->release();
    EXPECT_EQ(engine->new_image(), handed[2]);
    EXPECT_EQ(engine->new_image(), handed[5]);

    // release_images takes every image back, so the handed-out count resets and lending starts
    // again at the first slot.
    engine->release_images();
    EXPECT_EQ(engine->get_images_handed_out(), 0);
    EXPECT_EQ(engine->new_image(), handed[0]);
    EXPECT_EQ(engine->new_image(), handed[1]);
}

// While fewer than 8 have ever gone out, a freed image is not reused: lending goes on at the next
// unused slot. So the two requests give different images and the count reads 2.
TEST_F(EngineSDLPools, ImagesAreHandedOutInOrder) {
    kxImage* first = engine->new_image();
    first->release();  // free again, but the first 8 still go out in order
    kxImage* second = engine->new_image();
    EXPECT_NE(second, first);
    EXPECT_EQ(engine->get_images_handed_out(), 2);
}

TEST_F(EngineSDLPools, ProgramWithMissingShadersStaysTakenNamedAndUnlinked) {
    // p starts as a non-null dummy value so the test can tell that create_program really wrote
    // null.
    kxProgramGL* p = reinterpret_cast<kxProgramGL*>(1);
    // A program whose vertex shader cannot be found still takes a slot and keeps its name.
    // get_program then finds it unlinked and without printing, and only the shader lookup prints a
    // line.
    EXPECT_EQ(capture_stdout([&] { p = engine->create_program("sprites", "sprite_vs", "sprite_fs"); }),
              "ERROR kxEngineSDL: Can't find shader sprite_vs\n");
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(engine->get_programs_handed_out(), 1);

    kxProgramGL* found = nullptr;
    EXPECT_EQ(capture_stdout([&] { found = engine->get_program("sprites"); }), "");
    ASSERT_NE(found, nullptr);
    EXPECT_STREQ(found->get_name(), "sprites");
    EXPECT_FALSE(found->is_linked());

    // Looking up a name that no slot holds prints one line and returns null.
    EXPECT_EQ(capture_stdout([&] { found = engine->get_program("lights"); }),
              "ERROR kxEngineSDL: Cant find program lights.\n");
    EXPECT_EQ(found, nullptr);
}

// The program block holds 32 entries. A 33rd create prints an out-of-memory line and returns null,
// and the count stays 32 with the earlier entries still found by name.
TEST_F(EngineSDLPools, ProgramBlockRunsOutAfter32) {
    capture_stdout([&] {  // 32 lines of missing shaders
        for (int i = 0; i < 32; ++i) engine->create_program(("p" + std::to_string(i)).c_str(), "v", "f");
    });
    EXPECT_EQ(engine->get_programs_handed_out(), 32);
    kxProgramGL* p = reinterpret_cast<kxProgramGL*>(1);
    EXPECT_EQ(capture_stdout([&] { p = engine->create_program("p32", "v", "f"); }),
              "ERROR kxEngineSDL: Out of memory for program.\n");
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(engine->get_programs_handed_out(), 32);
    kxProgramGL* last = nullptr;
    EXPECT_EQ(capture_stdout([&] { last = engine->get_program("p31"); }), "");
    ASSERT_NE(last, nullptr);
    EXPECT_STREQ(last->get_name(), "p31");
}

// get_sound searches newest first. Of two sounds named "door" the later one wins until it is
// deleted, then the older one is found again.
TEST_F(EngineSDLPools, SoundsAreFoundNewestFirstAndGoBack) {
    // load_song records the path joined from folder, name and extension ("Music", "town", ".ogg"
    // gives "Music/town.ogg") and does not open the file yet.
    ASSERT_NE(engine->load_song("Music", "town", ".ogg"), nullptr);
    kxSound* a = engine->new_sound();
    ASSERT_NE(a, nullptr);
    a->set_name("door");
    kxSound* b = engine->new_sound();
    b->set_name("door");
    EXPECT_EQ(engine->get_sound("door"), b);
    EXPECT_EQ(engine->get_sound("bell"), nullptr);
    engine->delete_sound(b);
    EXPECT_EQ(engine->get_sound("door"), a);
    EXPECT_EQ(engine->get_sounds_in_use(), 1);

    kxSong* town = engine->get_song("town");
    ASSERT_NE(town, nullptr);
    EXPECT_EQ(std::string(town->get_path()), "Music/town.ogg");
    EXPECT_FALSE(town->is_loaded());  // opened when first played
    // Deleting the song frees its slot, so the name is no longer found and the in-use count drops
    // back to 0.
    engine->delete_song(town);
    EXPECT_EQ(engine->get_song("town"), nullptr);
    EXPECT_EQ(engine->get_songs_in_use(), 0);
}

// Each pool has a fixed size given by its count constant. Once a pool is full, its new_* call and
// the load_* call built on it return null without printing anything.
TEST_F(EngineSDLPools, PoolsRunDryWithoutAMessage) {
    std::string out = capture_stdout([&] {
        for (int i = 0; i < kxEngineSDL::sound_count; ++i) ASSERT_NE(engine->new_sound(), nullptr);
        EXPECT_EQ(engine->new_sound(), nullptr);
        EXPECT_EQ(engine->load_sound("Sounds", "door", ".wav"), nullptr);
        for (int i = 0; i < kxEngineSDL::song_count; ++i) ASSERT_NE(engine->new_song(), nullptr);
        EXPECT_EQ(engine->new_song(), nullptr);
        EXPECT_EQ(engine->load_song("Music", "town", ".ogg"), nullptr);
        for (int i = 0; i < kxEngineSDL::texture_count; ++i) ASSERT_NE(engine->new_texture(), nullptr);
        EXPECT_EQ(engine->new_texture(), nullptr);
        for (int i = 0; i < kxEngineSDL::surface_count; ++i) ASSERT_NE(engine->new_surface(), nullptr);
        EXPECT_EQ(engine->new_surface(), nullptr);
        for (int i = 0; i < kxEngineSDL::model_count; ++i) ASSERT_NE(engine->new_model(), nullptr);
        EXPECT_EQ(engine->new_model(), nullptr);
    });
    EXPECT_EQ(out, "");
}

// Giving a pool an element it never lent prints the list's wrong-array line. An element from the
// pool goes back cleanly and is the next one lent out.
TEST_F(EngineSDLPools, GivingBackAForeignElementIsReported) {
    const std::string wrong = "ERROR in kxDataListFixed: Removing from wrong array!\n";
    kxSoundSDL foreign_sound;
    kxSongSDL foreign_song;
    kxTextureImplementationGL foreign_texture;
    kxSurfaceImplementationGL foreign_surface;
    kxSimpleModelGL foreign_model;
    EXPECT_EQ(capture_stdout([&] { engine->delete_sound(&foreign_sound); }), wrong);
    EXPECT_EQ(capture_stdout([&] { engine->delete_song(&foreign_song); }), wrong);
    EXPECT_EQ(capture_stdout([&] { engine->delete_texture(&foreign_texture); }), wrong);
    EXPECT_EQ(capture_stdout([&] { engine->delete_surface(&foreign_surface); }), wrong);
    EXPECT_EQ(capture_stdout([&] { engine->delete_model(&foreign_model); }), wrong);

    kxTextureImplementationGL* t = engine->new_texture();
    EXPECT_EQ(engine->get_textures_in_use(), 1);
    engine->delete_texture(t);
    EXPECT_EQ(engine->get_textures_in_use(), 0);
    EXPECT_EQ(engine->new_texture(), t);  // the one given back comes out first
}

// When SDL_Init fails, init prints its error line and exits the process with code 1, so the check
// runs in a death-test child process.
TEST(EngineSDLInit, AFailedStepEndsTheProgramWithItsLine) {
    // The threadsafe style re-runs the test binary for the child instead of forking the current
    // process with its SDL state.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            dup2(STDERR_FILENO, STDOUT_FILENO);  // the line goes to stdout; the matcher reads stderr
            setenv("SDL_VIDEODRIVER", "no_such_driver", 1);
            kxEngineSDL* engine = new kxEngineSDL();
            engine->init();
        },
        testing::ExitedWithCode(1), "SDL could not initialize! SDL Error: ");
}

}  // namespace
