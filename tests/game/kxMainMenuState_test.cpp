/*
 * Tests the intro of the main-menu state over a fake engine and a temporary data folder. Sets are
 * either appended straight into the state's intro data or loaded by enter() from the intro XML or
 * the binary cache. frame() queues this frame's key events, polls them and runs one update, so
 * each test can trace brightness, phase and counter frame by frame. The tests cover fade timing,
 * skipping by key or mouse, Escape, files that yield no set, the cap of four sets and four images,
 * and the clamping of out-of-range values read from a cut cache.
 */
#include "game/kxMainMenuState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/kxImage.h"
#include "foundation/kxBinaryFile.h"
#include "foundation/kxConfig.h"
#include "foundation/kxDataReport.h"
#include "foundation/kxFolderControl.h"
#include "support/kxFakeEngine.h"
#include "support/kxTestUtil.h"

namespace {

// The intro state over the fake engine and a data folder of its own; keys are pressed through
// SDL events as the engine's event pump would hand them over.
class Intro : public ::testing::Test {
protected:
    // The base folder is pointed at the temporary folder before the engine and the state are set
    // up, and the state's init output is captured so it does not reach the test log.
    void SetUp() override {
        folders.set_base_folder(dir.path().c_str());
        engine.init();
        kxtest::capture_stdout([&] { state.init(nullptr); });
    }

    // Appends a set with no images, bypassing any file; in, main and out are the frame counts of
    // the fade in, the hold and the fade out. For example, 30, 60, 30 gives 30 rising frames, 60
    // at full brightness and 30 falling.
    void add_set(int in, int main, int out) {
        kxIntroData& data = state.get_intro_data();
        kxIntroSet& s = data.sets[data.set_count++];
        s.in = in;
        s.main = main;
        s.out = out;
        s.image_count = 0;
    }

    // Only the type and the key code are set; every other field of the event stays zeroed.
    static SDL_Event key_event(Uint32 type, SDL_Keycode key) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = key;
        return e;
    }

    // One frame of input and update; a pressed key is let go again at the next frame.
    void frame(SDL_Keycode press = SDLK_UNKNOWN) {
        // Last frame's key goes up before any new key goes down, so a press lasts exactly one
        // frame and the next press is a fresh key-down.
        if (released != SDLK_UNKNOWN) engine.queue_event(key_event(SDL_KEYUP, released));
        released = SDLK_UNKNOWN;
        if (press != SDLK_UNKNOWN) {
            engine.queue_event(key_event(SDL_KEYDOWN, press));
            released = press;
        }
        // Events are polled before the update, so the state sees this frame's input in this frame.
        engine.poll_events();
        state.update();
    }

    void write_data_file(const std::string& name, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(dir.file(name)).parent_path());
        ASSERT_TRUE(kxtest::write_file(dir.file(name), text));
    }

    kxtest::TempDir dir;
    kxFolderControl folders;
    kxFakeEngine engine;  // 640 x 360
    kxMainMenuState state;
    // The key pressed in the previous frame that is still down, or SDLK_UNKNOWN when none is.
    SDL_Keycode released = SDLK_UNKNOWN;
};

TEST_F(Intro, FadeInHoldFadeOutThenTheNextSet) {
    add_set(30, 60, 30);
    add_set(10, 5, 5);
    state.start_intro();
    EXPECT_EQ(state.get_current_set(), &state.get_intro_data().sets[0]);
    std::vector<float> seen;
    for (int f = 1; f <= 121; ++f) {
        frame();
        seen.push_back(state.get_brightness());
    }
    // seen[k - 1] holds the brightness after frame k: frames 1 to 30 rise by 1/30, frames 31 to 90
    // hold at 1, and frames 91 to 120 fall to 0.
    for (int k = 1; k <= 30; ++k) EXPECT_FLOAT_EQ(seen[k - 1], k / 30.0f) << "fade in frame " << k;
    for (int k = 31; k <= 90; ++k) EXPECT_FLOAT_EQ(seen[k - 1], 1.0f) << "hold frame " << k;
    for (int k = 1; k <= 30; ++k) EXPECT_FLOAT_EQ(seen[90 + k - 1], (30 - k) / 30.0f) << "fade out frame " << k;
    // the next set follows on the next frame
    EXPECT_EQ(state.get_current_set(), &state.get_intro_data().sets[1]);
    // Frame 121 is the second set's first fade-in frame, 1 of 10, which gives 0.1. Since 0.1 × 255
    // = 25.5, the root's colour below shows 26.
    EXPECT_FLOAT_EQ(seen[120], 1 / 10.0f);
    EXPECT_EQ(state.get_phase(), kxMainMenuState::phase_fade_in);
    // the brightness is the root's colour
    EXPECT_EQ(state.get_root().get_color(), kxColor(26, 26, 26, 255));
}

TEST_F(Intro, APressDuringTheFadeInStartsTheFadeOutFromTheSameBrightness) {
    add_set(20, 60, 30);
    state.start_intro();
    for (int f = 1; f <= 4; ++f) frame();
    frame(SDLK_SPACE);
    EXPECT_FLOAT_EQ(state.get_brightness(), 5 / 20.0f);
    EXPECT_EQ(state.get_phase(), kxMainMenuState::phase_fade_out);
    // The fade out starts at the matching brightness: (30 − c) / 30 = 0.25 gives c = 22.5, which
    // is kept as 22. The next frame moves it to 23, so the brightness becomes 7/30.
    EXPECT_EQ(state.get_counter(), 22);
    frame();
    EXPECT_FLOAT_EQ(state.get_brightness(), (30 - 23) / 30.0f);
}

TEST_F(Intro, AMouseButtonCutsTheHoldShort) {
    add_set(1, 100, 4);
    state.start_intro();
    frame();
    frame();
    EXPECT_EQ(state.get_phase(), kxMainMenuState::phase_hold);
    // The mouse press is queued and polled by hand because frame() only sends keys; the button is
    // never released.
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    engine.queue_event(e);
    engine.poll_events();
    state.update();
    EXPECT_EQ(state.get_phase(), kxMainMenuState::phase_fade_out);
    EXPECT_EQ(state.get_counter(), 0);
}

TEST_F(Intro, APressDuringTheFadeOutSkipsToTheNextSetInTheSameFrame) {
    add_set(2, 2, 30);
    add_set(3, 3, 3);
    state.start_intro();
    // With in 2 and main 2, frames 1 and 2 fade in, frames 3 and 4 hold, and frame 5 is the first
    // fade-out frame, so the counter is 1.
    for (int f = 1; f <= 5; ++f) frame();
    EXPECT_EQ(state.get_phase(), kxMainMenuState::phase_fade_out);
    EXPECT_EQ(state.get_counter(), 1);
    frame(SDLK_a);
    EXPECT_EQ(state.get_current_set(), &state.get_intro_data().sets[1]);
    EXPECT_EQ(state.get_phase(), kxMainMenuState::phase_fade_in);
    EXPECT_EQ(state.get_counter(), 0);
    EXPECT_FLOAT_EQ(state.get_brightness(), 0.0f);
}

TEST_F(Intro, PhasesOfNoLengthCompleteAtOnce) {
    add_set(0, 0, 0);
    // The second set's negative fade in and fade out are expected to act like lengths of zero.
    add_set(-5, 1, -1);
    state.start_intro();
    frame();  // fade in of 0 frames: full brightness at once
    EXPECT_FLOAT_EQ(state.get_brightness(), 1.0f);
    EXPECT_EQ(state.get_phase(), kxMainMenuState::phase_hold);
    frame();
    EXPECT_EQ(state.get_phase(), kxMainMenuState::phase_fade_out);
    frame();  // fade out of 0 frames
    EXPECT_EQ(state.get_current_set(), &state.get_intro_data().sets[1]);
    // a press in a fade in of negative length leaves nothing to fade out
    frame(SDLK_b);
    EXPECT_EQ(state.get_phase(), kxMainMenuState::phase_fade_out);
    EXPECT_EQ(state.get_counter(), 0);
    frame();
    // After the last set's fade out there is no set left, so the intro ends dark.
    EXPECT_EQ(state.get_phase(), kxMainMenuState::phase_done);
    EXPECT_FLOAT_EQ(state.get_brightness(), 0.0f);
}

TEST_F(Intro, EscapeQuitsFromAnyPhase) {
    add_set(10, 10, 10);
    state.start_intro();
    frame();
    frame();
    frame(SDLK_ESCAPE);
    EXPECT_FALSE(engine.is_running());
    EXPECT_EQ(state.get_phase(), kxMainMenuState::phase_done);
    EXPECT_EQ(state.get_counter(), 0);
    EXPECT_FLOAT_EQ(state.get_brightness(), 0.0f);
    // Escape stops the engine but leaves the state unfinished, unlike the natural end in the
    // missing-intro test below.
    EXPECT_FALSE(state.is_finished());
}

TEST_F(Intro, AMissingIntroGoesStraightToItsEnd) {
    std::string out = kxtest::capture_stdout([&] { state.enter(); });
    EXPECT_NE(out.find("ERROR xml: Can't read file: "), std::string::npos) << out;
    EXPECT_EQ(state.get_phase(), kxMainMenuState::phase_done);
    EXPECT_EQ(state.get_current_set(), nullptr);
    // The first update in phase_done counts 1 and finishes the state.
    frame();
    EXPECT_EQ(state.get_phase(), kxMainMenuState::phase_done);
    EXPECT_EQ(state.get_counter(), 1);
    EXPECT_TRUE(state.is_finished());  // the play state is queued once the intro has ended
    state.exit();
}

TEST_F(Intro, AnEmptyIntroGoesStraightToItsEnd) {
    write_data_file("Intro/intro_data.xml", "<intro_data></intro_data>");
    std::string out = kxtest::capture_stdout([&] { state.enter(); });
    // A root with no sets loads zero sets and ends the intro at once.
    EXPECT_EQ(state.get_intro_data().set_count, 0);
    EXPECT_EQ(state.get_phase(), kxMainMenuState::phase_done);
    state.exit();
}

// An intro file that yields no set ends the intro at once, with one line naming the file.
TEST_F(Intro, AnIntroFileWithoutASetNamesItselfAndEndsAtOnce) {
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"zeroed", std::string(256, '\0')},
        {"no elements", "<?xml version=\"1.0\"?>\n"},
        {"a bare root", "<intro_data/>"},
        {"graphics only", "<intro_data><graphics texture=\"Intro/none.png\" sprite=\"Intro/none.xml\"/></intro_data>"},
    };
    const std::string line = "ERROR kxIntroData: no intro set in " + dir.file("Intro/intro_data.xml") + "\n";
    for (const Case& c : cases) {
        write_data_file("Intro/intro_data.xml", c.bytes);
        // Each case re-enters the state and exits it again afterwards, so every case starts from a
        // fresh load.
        const std::string out = kxtest::capture_stdout([&] { state.enter(); });
        EXPECT_NE(out.find(line), std::string::npos) << c.what << ": " << out;
        // The first and the last occurrence are at the same place, so the line is printed exactly
        // once.
        EXPECT_EQ(out.find(line), out.rfind(line)) << c.what;
        EXPECT_EQ(state.get_phase(), kxMainMenuState::phase_done) << c.what;
        EXPECT_EQ(state.get_current_set(), nullptr) << c.what;
        kxtest::capture_stdout([&] { state.exit(); });
    }
}

TEST_F(Intro, ACacheWithoutASetNamesItselfAndEndsAtOnce) {
    // With the binary flag set, the state reads Bin/intro.bin instead of the XML, as the error
    // naming that file shows.
    kxConfig config;
    config.binary = true;
    std::filesystem::create_directories(dir.file("Bin"));
    write_data_file("Bin/intro.bin", std::string(64, '\0'));  // no set, an empty atlas, no image
    const std::string out = kxtest::capture_stdout([&] { state.enter(); });
    EXPECT_NE(out.find("ERROR kxIntroData: no intro set in " + dir.file("Bin/intro.bin") + "\n"), std::string::npos) << out;
    EXPECT_EQ(state.get_phase(), kxMainMenuState::phase_done);
    kxtest::capture_stdout([&] { state.exit(); });
}

// An atlas of two sprites, studio at 40 × 20 and title at 30 × 10, used by the image entries
// below.
const char* const atlas_xml =
    "<TextureAtlas imagePath=\"intro.png\" width=\"64\" height=\"64\">\n"
    "<sprite n=\"studio\" x=\"0\" y=\"0\" w=\"40\" h=\"20\"/>\n"
    "<sprite n=\"title\" x=\"0\" y=\"20\" w=\"30\" h=\"10\"/>\n"
    "</TextureAtlas>\n";

TEST_F(Intro, AFifthSetAndAFifthImageAreIgnored) {
    write_data_file("Intro/atlas.xml", atlas_xml);
    std::string xml = "<intro_data><graphics texture=\"Intro/none.png\" sprite=\"Intro/atlas.xml\"/>";
    xml += "<set><times in=\"1\" main=\"2\" out=\"3\"/>";
    for (int i = 0; i < 5; ++i)
        xml += "<image sprite=\"title\" place=\"" + std::to_string(i) + "\"><offset x=\"" + std::to_string(i) +
               "\" y=\"-2\"/></image>";
    xml += "</set>";
    // Sets 1 to 4 have fade-ins of 10, 20, 30 and 40. Only four sets are kept in total, so the
    // last one loaded is the set with 30.
    for (int s = 1; s < 5; ++s)
        xml += "<set><times in=\"" + std::to_string(10 * s) + "\" main=\"4\" out=\"5\"/><image sprite=\"studio\" place=\"4\">"
               "<color r=\"10\" g=\"20\"/></image></set>";
    xml += "</intro_data>";
    write_data_file("Intro/intro_data.xml", xml);
    kxtest::capture_stdout([&] { state.enter(); });

    const kxIntroData& data = state.get_intro_data();
    ASSERT_EQ(data.set_count, 4);
    EXPECT_EQ(data.sets[0].image_count, 4);
    EXPECT_EQ(data.sets[0].in, 1);
    EXPECT_EQ(data.sets[0].main, 2);
    EXPECT_EQ(data.sets[0].out, 3);
    EXPECT_EQ(data.sets[0].images[3].place, 3);
    EXPECT_EQ(data.sets[0].images[3].offset, kxPair(3, -2));
    EXPECT_EQ(data.sets[0].images[3].color, kxColor::white);
    EXPECT_EQ(data.sets[3].in, 30);
    // Only r and g are given, so b and alpha stay at 255.
    EXPECT_EQ(data.sets[3].images[0].color, kxColor(10, 20, 255, 255));
    EXPECT_EQ(data.sets[3].images[0].offset, kxPair(0, 0));

    // the first set's pictures are placed in the 640 x 360 screen by their anchors and offsets
    ASSERT_EQ(state.get_picture_count(), 4);
    const kxGuiPicture& p0 = state.get_picture(0);
    EXPECT_EQ(p0.get_size(), kxVector2(30, 10));
    // The first picture has place 0 and offset (0, −2), so its box starts 2 pixels above the
    // screen's top-left corner.
    EXPECT_EQ(p0.get_box().get_position(), kxVector2(0, -2));
    // The third picture has place 2 and offset (2, −2), so its anchor point 2 lands at the
    // screen's width plus 2.
    EXPECT_EQ(state.get_picture(2).get_box().get_anchor_point(2), kxVector2(640 + 2, -2));
    state.exit();
}

TEST_F(Intro, TheBinaryCacheKeepsFourSetsAndFourImagesAndStaysAligned) {
    kxConfig config;
    config.binary = true;
    std::filesystem::create_directories(dir.file("Bin"));
    kxBinaryFile& f = engine.file();
    ASSERT_TRUE(f.open_write(dir.file("Bin/intro.bin").c_str()));
    // Five sets are written by hand in the order the reader expects for each set: the image count,
    // then the images, then in, main and out.
    int five = 5;
    f.serialize_int(five);
    for (int s = 0; s < 5; ++s) {
        // The first set has five images, so the reader has to read past the fifth image to stay
        // aligned for the sets that follow.
        int images = s == 0 ? 5 : 1;
        f.serialize_int(images);
        for (int i = 0; i < images; ++i) {
            kxIntroImage image;
            image.sprite = "studio";
            image.place = i;
            image.offset = kxPair(i, s);
            image.serialize(f);
        }
        int times[3] = {s + 1, 2, 3};
        f.serialize_int(times[0]);
        f.serialize_int(times[1]);
        f.serialize_int(times[2]);
    }
    // an atlas with one sprite, then the texture as an embedded image
    kxString image_path = "intro.png";
    f.serialize_string(image_path);
    int size[2] = {4, 4};
    f.serialize_int2(size);
    int one = 1;
    f.serialize_int(one);
    kxString sprite_name = "studio";
    f.serialize_string(sprite_name);
    int entry[8] = {0, 0, 4, 4, 4, 4, 0, 0};
    f.serialize_int_array(entry, 8);
    bool rotated = false;
    f.serialize_bool(rotated);
    kxImage* png = engine.new_image();
    png->create(4, 4, 4);
    f.serialize_image(*png);
    png->release();
    ASSERT_TRUE(f.close());

    const std::string out = kxtest::capture_stdout([&] { state.enter(); });
    EXPECT_EQ(out.find("ERROR"), std::string::npos) << out;
    const kxIntroData& data = state.get_intro_data();
    ASSERT_EQ(data.set_count, 4);
    EXPECT_EQ(data.sets[0].image_count, 4);
    EXPECT_EQ(data.sets[0].images[3].offset, kxPair(3, 0));
    // the sets after the one with five images were read from their right places
    EXPECT_EQ(data.sets[1].in, 2);
    EXPECT_EQ(data.sets[3].in, 4);
    EXPECT_EQ(data.sets[3].images[0].offset, kxPair(0, 3));
    EXPECT_EQ(state.get_intro_data().sprites.get_count(), 1);
    // The picture takes its 4 × 4 size from the atlas's single sprite.
    EXPECT_EQ(state.get_picture(0).get_size(), kxVector2(4, 4));
    state.exit();
}

// Sets kept from a cache cut in a later set are held to their ranges too (the check after the
// list was skipped once the file had stopped).
TEST_F(Intro, SetsKeptFromACacheCutLaterAreHeldToTheirRanges) {
    const std::string path = dir.file("intro.bin");
    kxBinaryFile& f = engine.file();
    ASSERT_TRUE(f.open_write(path.c_str()));
    // The cache announces two sets, but only the first is complete; the second set's image count
    // is the last value before the file ends.
    int two = 2, one = 1;
    f.serialize_int(two);
    f.serialize_int(one);
    kxIntroImage image;
    image.place = 9;
    image.serialize(f);
    int times[3] = {2147483647, -1, 30};
    f.serialize_int_array(times, 3);
    f.serialize_int(one);  // the second set's image count, and the file ends
    ASSERT_TRUE(f.close());

    // The data is read directly under a kxDataScope for the path, so each error line is prefixed
    // with that path.
    kxIntroData data;
    ASSERT_TRUE(f.open_read(path.c_str()));
    const std::string out = kxtest::capture_stdout([&] {
        kxDataScope scope(path.c_str());
        data.serialize(f);
    });
    f.close();
    ASSERT_EQ(data.set_count, 1);
    // The out-of-range values are clamped: the maximum int in becomes 36000, main −1 becomes 0,
    // and place 9 becomes 8. The errors number sets from 1.
    EXPECT_EQ(data.sets[0].in, 36000);
    EXPECT_EQ(data.sets[0].main, 0);
    EXPECT_EQ(data.sets[0].out, 30);
    EXPECT_EQ(data.sets[0].images[0].place, 8);
    for (const std::string line : {"set 1 in 2147483647 lies outside 0 to 36000, 36000 used",
                                   "set 1 main -1 lies outside 0 to 36000, 0 used",
                                   "set 1 image place 9 lies outside 0 to 8, 8 used"})
        EXPECT_NE(out.find("ERROR " + path + ": " + line + "\n"), std::string::npos) << out;
}

}  // namespace
