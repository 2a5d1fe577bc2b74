// The built game as a player meets it, under an X display: it starts with a CONFIG.txt of its
// own, shows the studio screen of the intro (a screenshot taken during the hold is checked
// pixel by pixel and kept as wanderkid_intro.png in the build folder), quits on Escape with
// status 0, and prints the start-up self-test. Needs xdotool and ImageMagick's import.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/kxProgramRun.h"
#include "support/kxTestUtil.h"

namespace {

using kxtest::describe;
using kxtest::has_tool;
using kxtest::near;
using kxtest::Probe;
using kxtest::run_tool;
using kxtest::Screenshot;
using kxtest::take_screenshot;
using Clock = std::chrono::steady_clock;

class Wanderkid : public ::testing::Test {
protected:
    // Starts the game in the temp folder, its stdout and stderr into out.txt there.
    void start() {
        const std::string program = kxtest::build_dir() + "/wanderkid";
        ASSERT_TRUE(game.start(program, {}, dir.path(), dir.file("out.txt"))) << "not built: " << program;
    }

    kxtest::TempDir dir;
    kxtest::ProgramRun game;
};

TEST_F(Wanderkid, ShowsTheIntroQuitsOnEscapeAndPrintsTheSelfTest) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "needs an X display (run under xvfb-run)";
    ASSERT_TRUE(has_tool("xdotool") && has_tool("import")) << "needs the Debian packages xdotool and imagemagick";
    ASSERT_TRUE(kxtest::write_file(dir.file("CONFIG.txt"), "root=" + kxtest::source_dir() +
                                                             "/Data/\nwindow_w=1280\nwindow_h=720\nfullscreen=0\nvsync=false\n"));
    start();

    // the window
    const std::string window = game.find_window();
    ASSERT_FALSE(window.empty()) << "no window; the program printed:\n" << kxtest::read_file(dir.file("out.txt"));

    // The studio screen at full brightness (the hold). The 640 x 360 picture fills the
    // 1280 x 720 window, each picture pixel 2 x 2. Screenshots are taken until every probe shows
    // its colour: the fade in must be over, and windows of other tests may cover ours a while.
    const Probe probes[] = {
        {640, 140, 240, 190, 80},   // the emblem's ring, at picture (320, 70)
        {640, 240, 60, 110, 70},    // the stone, at picture (320, 120)
        {640, 305, 18, 24, 48},     // the dark band across the stone
        {240, 460, 235, 235, 240},  // the left stroke of the M of the studio name
        {5, 5, 18, 24, 48},         // background, top-left corner
        {1275, 715, 18, 24, 48},    // background, bottom-right corner
    };
    const std::string shot = dir.file("shot.png");
    EXPECT_EQ(kxtest::wait_for_probes(window, shot, probes, sizeof probes / sizeof probes[0]), "");
    kxtest::write_file(kxtest::build_dir() + "/wanderkid_intro.png", kxtest::read_file(shot));

    // Escape ends the program normally
    EXPECT_EQ(game.press_until_exit(window, "Escape", std::chrono::seconds(30)), 0);

    const std::string out = kxtest::read_file(dir.file("out.txt"));
    EXPECT_NE(out.find("\nview size: (1280, 720)\n"), std::string::npos) << out;
    EXPECT_NE(out.find("\ntop_left: (165.000, 1680.000), bottom_right: (180.000, 1692.000)\n"
                       "top_left: (144.500, 1698.000), bottom_right: (159.500, 1710.000)\n"
                       "collides? 0\nsecond test: 1\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find("ERROR"), std::string::npos) << out;
    EXPECT_EQ(out.find("Error"), std::string::npos) << out;
}

// As a player: a key other than escape skips the intro, Enter starts a new game, and after
// the fade the street shows (kept as wanderkid_street.png); escape opens the pause menu, escape
// again selects quit and Enter ends the program.
TEST_F(Wanderkid, SkipsTheIntroStartsANewGameOnTheStreetAndQuitsFromThePauseMenu) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "needs an X display (run under xvfb-run)";
    ASSERT_TRUE(has_tool("xdotool") && has_tool("import")) << "needs the Debian packages xdotool and imagemagick";
    // saves and caches would go into the data root: a copy
    std::filesystem::copy(kxtest::source_dir() + "/Data", dir.file("Data"), std::filesystem::copy_options::recursive);
    ASSERT_TRUE(kxtest::write_file(dir.file("CONFIG.txt"),
                                   "root=" + dir.file("Data") + "/\nwindow_w=1280\nwindow_h=720\nfullscreen=0\nvsync=false\n"));
    start();
    const std::string window = game.find_window();
    ASSERT_FALSE(window.empty()) << "no window; the program printed:\n" << kxtest::read_file(dir.file("out.txt"));
    run_tool({"xdotool", "windowfocus", "--sync", window});
    // the pointer away from the menu's entries, so that keys drive it
    run_tool({"xdotool", "mousemove", "--window", window, "1270", "10"});
    auto key = [&](const char* name, int pause_ms) {
        run_tool({"xdotool", "key", "--window", window, name});
        std::this_thread::sleep_for(std::chrono::milliseconds(pause_ms));
    };
    for (int i = 0; i < 6; ++i) key("space", 300);  // two intro sets, each cut in and out
    // Enter on the title menu until the black around the street shows
    const std::string title_shot = dir.file("title.png");
    for (const Clock::time_point end = Clock::now() + std::chrono::seconds(20); Clock::now() < end;) {
        if (take_screenshot(window, title_shot) &&
            near(Screenshot(title_shot).at(40, 360), 17, 16, 22))
            break;
        key("Return", 400);
    }

    // The street at scale 2, the room smaller than the view and so centred: its floor, the
    // crate, the bush, the hero at the start tile, the apple, and the black around the room.
    const Probe probes[] = {
        {300, 450, 112, 99, 76},   // floor
        {690, 60, 127, 85, 41},    // the crate's top
        {690, 170, 89, 56, 28},    // the crate's front
        {860, 180, 37, 92, 35},    // the bush
        {396, 322, 53, 86, 152},   // the hero's shirt, at the edge of the lamp's glow
        {750, 488, 149, 28, 21},   // the apple
        {40, 360, 17, 16, 22},     // background left of the room
        {1200, 650, 17, 16, 22},   // background at the bottom right
    };
    const std::string shot = dir.file("street.png");
    EXPECT_EQ(kxtest::wait_for_probes(window, shot, probes, sizeof probes / sizeof probes[0]), "");
    kxtest::write_file(kxtest::build_dir() + "/wanderkid_street.png", kxtest::read_file(shot));

    key("Escape", 1000);  // the pause menu
    key("Escape", 800);   // quit selected
    key("Return", 0);
    EXPECT_EQ(game.wait_for_exit(std::chrono::seconds(15)), 0);
    const std::string out = kxtest::read_file(dir.file("out.txt"));
    EXPECT_EQ(out.find("ERROR"), std::string::npos) << out;
}

TEST_F(Wanderkid, StopsWithAMessageWhenTheResourcesAreMissing) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "needs an X display (run under xvfb-run)";
    std::filesystem::create_directories(dir.file("Empty"));
    ASSERT_TRUE(kxtest::write_file(dir.file("CONFIG.txt"), "root=" + dir.path() + "/Empty/\nvsync=false\n"));
    start();
    EXPECT_EQ(game.wait_for_exit(std::chrono::seconds(30)), 1);
    const std::string out = kxtest::read_file(dir.file("out.txt"));
    EXPECT_NE(out.find("Can't open file: " + dir.path() + "/Empty/resources.xml. Going to crash.\n"), std::string::npos)
        << out;
}

// Without world.xml the intro plays, and the play state that follows it stops the game: the
// line naming the file, and status 1 (an empty world used to start and end with 0).
TEST_F(Wanderkid, StopsWithAFailureWhenTheWorldDataIsMissing) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "needs an X display (run under xvfb-run)";
    ASSERT_TRUE(has_tool("xdotool")) << "needs the Debian package xdotool";
    std::filesystem::copy(kxtest::source_dir() + "/Data", dir.file("Data"), std::filesystem::copy_options::recursive);
    std::filesystem::remove(dir.file("Data/world.xml"));
    ASSERT_TRUE(kxtest::write_file(dir.file("CONFIG.txt"), "root=" + dir.file("Data") + "/\nvsync=false\n"));
    start();
    const std::string window = game.find_window();
    ASSERT_FALSE(window.empty()) << "no window; the program printed:\n" << kxtest::read_file(dir.file("out.txt"));
    // any key but escape cuts the intro's sets short
    EXPECT_EQ(game.press_until_exit(window, "space", std::chrono::seconds(30)), 1);
    const std::string out = kxtest::read_file(dir.file("out.txt"));
    EXPECT_NE(out.find("ERROR xml: Can't read file: " + dir.file("Data/world.xml") + "|\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("Can't find sprite data"), std::string::npos) << out;
}

// Start-up resources that cannot serve (a corrupt cache, a zeroed or an empty resources.xml, a
// cache without programs) end the game like a missing file: the line, and status 1, never 0.
TEST_F(Wanderkid, StopsWithAMessageWhenTheResourcesCannotServe) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "needs an X display (run under xvfb-run)";
    std::string corrupt(85, '\0');
    corrupt.replace(0, 4, "\xff\xff\xff\x7f", 4);  // a shader count far past the file's end
    struct Case {
        const char* what;
        bool binary;
        std::string bytes;
    } cases[] = {
        {"corrupt cache", true, corrupt},
        {"zeroed cache", true, std::string(85, '\0')},
        {"zeroed xml", false, std::string(4096, '\0')},
        {"empty xml", false, ""},
    };
    for (const Case& c : cases) {
        const std::string root = dir.file(c.binary ? "Cache" : "Xml") + "/";
        const std::string file = root + (c.binary ? "Bin/resources.bin" : "resources.xml");
        std::filesystem::create_directories(std::filesystem::path(file).parent_path());
        ASSERT_TRUE(kxtest::write_file(file, c.bytes));
        ASSERT_TRUE(kxtest::write_file(dir.file("CONFIG.txt"), "root=" + root + "\nvsync=false\nbinary=" +
                                                                 (c.binary ? "1" : "0") + "\n"));
        start();
        const int status = game.wait_for_exit(std::chrono::seconds(30));
        EXPECT_EQ(status, 1) << c.what;
        game.stop();  // when still running, before the next case
        const std::string out = kxtest::read_file(dir.file("out.txt"));
        EXPECT_NE(out.find("Can't open file: " + file + ". Going to crash.\n"), std::string::npos) << c.what << "\n" << out;
    }
}

}  // namespace
