// The built game as a player meets it, on an X display of the test's own (Xvfb): it starts with
// a CONFIG.txt of its own, shows the studio screen of the intro (a screenshot taken during the
// hold is checked pixel by pixel and kept as wanderkid_intro.png in the build folder), quits on
// Escape with status 0, and prints the start-up self-test. Needs Xvfb, xdotool and ImageMagick's
// import.
#include <gtest/gtest.h>

#include <chrono>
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
    void SetUp() override { ASSERT_EQ(screen.start(dir.file("xvfb.txt")), ""); }
    // Starts the game in the temp folder, its stdout and stderr into out.txt there.
    void start() {
        const std::string program = kxtest::build_dir() + "/wanderkid";
        ASSERT_TRUE(game.start(program, {}, dir.path(), dir.file("out.txt"))) << "not built: " << program;
    }

    kxtest::TempDir dir;
    kxtest::XServer screen;
    kxtest::ProgramRun game;
};

TEST_F(Wanderkid, ShowsTheIntroQuitsOnEscapeAndPrintsTheSelfTest) {
    ASSERT_TRUE(has_tool("xdotool") && has_tool("import")) << "needs the Debian packages xdotool and imagemagick";
    ASSERT_TRUE(kxtest::write_file(dir.file("CONFIG.txt"), "root=" + kxtest::source_dir() +
                                                             "/Data/\nwindow_w=1280\nwindow_h=720\nfullscreen=0\nvsync=false\n"));
    start();

    // the window
    const std::string window = game.find_window();
    ASSERT_FALSE(window.empty()) << "no window (" << game.state() << "); it printed:\n" << kxtest::read_file(dir.file("out.txt"));

    // The studio screen at full brightness (the hold). The 640 x 360 picture fills the
    // 1280 x 720 window, each picture pixel 2 x 2. Screenshots are taken until every probe shows
    // its colour: the fade in must be over.
    const Probe probes[] = {
        {640, 140, 240, 190, 80},   // the emblem's ring, at picture (320, 70)
        {640, 240, 60, 110, 70},    // the stone, at picture (320, 120)
        {640, 305, 18, 24, 48},     // the dark band across the stone
        {240, 460, 235, 235, 240},  // the left stroke of the M of the studio name
        {5, 5, 18, 24, 48},         // background, top-left corner
        {1275, 715, 18, 24, 48},    // background, bottom-right corner
    };
    const std::string shot = dir.file("shot.png");
    EXPECT_EQ(kxtest::wait_for_probes(window, shot, probes, sizeof probes / sizeof probes[0]), "") << game.state();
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
    ASSERT_TRUE(has_tool("xdotool") && has_tool("import")) << "needs the Debian packages xdotool and imagemagick";
    // saves and caches would go into the data root: a copy
    std::filesystem::copy(kxtest::source_dir() + "/Data", dir.file("Data"), std::filesystem::copy_options::recursive);
    ASSERT_TRUE(kxtest::write_file(dir.file("CONFIG.txt"),
                                   "root=" + dir.file("Data") + "/\nwindow_w=1280\nwindow_h=720\nfullscreen=0\nvsync=false\n"));
    start();
    const std::string window = game.find_window();
    ASSERT_FALSE(window.empty()) << "no window (" << game.state() << "); it printed:\n" << kxtest::read_file(dir.file("out.txt"));
    run_tool({"xdotool", "windowfocus", "--sync", window});
    // the pointer away from the menu's entries, so that keys drive it
    run_tool({"xdotool", "mousemove", "--window", window, "1270", "10"});
    auto key = [&](const char* name, int pause_ms) {
        run_tool({"xdotool", "key", "--window", window, name});
        std::this_thread::sleep_for(std::chrono::milliseconds(pause_ms));
    };
    // Until the black around the street shows: space cuts the intro short (two sets, each cut in
    // and out); on the title menu it only brings the menu's cursor back (the pointer moved), and
    // Enter starts the game. Enter in play opens the player's window over the street, and on a
    // loaded machine an Enter can wait unread while screenshots still show the menu: it is sent
    // again only when the menu still shows 10 s later.
    const std::string title_shot = dir.file("title.png");
    bool entered = false;
    Clock::time_point last_enter;
    for (const Clock::time_point end = Clock::now() + std::chrono::seconds(60); Clock::now() < end && !game.ended();) {
        if (!take_screenshot(window, title_shot)) continue;
        const kxtest::Rgb left = Screenshot(title_shot).at(40, 360);
        if (near(left, 17, 16, 22)) break;
        if (!near(left, 24, 28, 52)) {
            // the intro, or the street fading in
            if (entered) std::this_thread::sleep_for(std::chrono::milliseconds(200));
            else key("space", 400);
        } else if (entered && Clock::now() - last_enter < std::chrono::seconds(10)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        } else {
            key("space", 600);
            key("Return", 400);
            entered = true;
            last_enter = Clock::now();
        }
    }

    // The street at scale 2, centred across (the room is narrower than the view) and scrolled
    // down to the hero (it is taller): its cobbles, the crate, the bush, the hero at the start
    // tile, the apple, the side wall's bricks and the black around the room.
    const Probe probes[] = {
        {300, 450, 95, 85, 76},    // floor
        {690, 60, 141, 96, 54},    // the crate's top
        {690, 170, 135, 96, 58},   // the crate's front
        {860, 180, 43, 84, 38},    // the bush
        {396, 340, 52, 88, 152},   // the hero's shirt, at the edge of the lamp's glow
        {750, 512, 152, 27, 28},   // the apple
        {1200, 650, 126, 59, 43},  // the east wall's bricks by the floor's front
        {40, 360, 17, 16, 22},     // background left of the room
        {1250, 700, 17, 16, 22},   // background at the bottom right
    };
    const std::string shot = dir.file("street.png");
    EXPECT_EQ(kxtest::wait_for_probes(window, shot, probes, sizeof probes / sizeof probes[0]), "") << game.state();
    kxtest::write_file(kxtest::build_dir() + "/wanderkid_street.png", kxtest::read_file(shot));

    // Escape until the pause menu shows (in the menu it only selects quit), then escape and
    // Enter; again when the program still runs, for a slow frame can take two keys as one.
    const Probe menu[] = {
        {40, 360, 24, 28, 52},     // the menu's background
        {640, 60, 240, 200, 60},   // the title box
        {1200, 690, 80, 160, 240}  // the link button
    };
    int status = -1;
    for (int i = 0; i < 4 && status == -1; ++i) {
        std::string missing = "no press";
        for (int j = 0; j < 8 && !missing.empty(); ++j) {
            key("Escape", 0);
            missing = kxtest::wait_for_probes(window, dir.file("menu.png"), menu, sizeof menu / sizeof menu[0], std::chrono::seconds(3));
        }
        ASSERT_EQ(missing, "") << "no pause menu; " << game.state();
        key("Escape", 300);  // quit selected
        key("Return", 0);
        status = game.wait_for_exit(std::chrono::seconds(5));
    }
    EXPECT_EQ(status, 0) << game.state();
    const std::string out = kxtest::read_file(dir.file("out.txt"));
    EXPECT_EQ(out.find("ERROR"), std::string::npos) << out;
}

TEST_F(Wanderkid, StopsWithAMessageWhenTheResourcesAreMissing) {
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
    ASSERT_TRUE(has_tool("xdotool")) << "needs the Debian package xdotool";
    std::filesystem::copy(kxtest::source_dir() + "/Data", dir.file("Data"), std::filesystem::copy_options::recursive);
    std::filesystem::remove(dir.file("Data/world.xml"));
    ASSERT_TRUE(kxtest::write_file(dir.file("CONFIG.txt"), "root=" + dir.file("Data") + "/\nvsync=false\n"));
    start();
    const std::string window = game.find_window();
    ASSERT_FALSE(window.empty()) << "no window (" << game.state() << "); it printed:\n" << kxtest::read_file(dir.file("out.txt"));
    // any key but escape cuts the intro's sets short
    EXPECT_EQ(game.press_until_exit(window, "space", std::chrono::seconds(30)), 1);
    const std::string out = kxtest::read_file(dir.file("out.txt"));
    EXPECT_NE(out.find("ERROR xml: Can't read file: " + dir.file("Data/world.xml") + "|\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("Can't find sprite data"), std::string::npos) << out;
}

// Start-up resources that cannot serve (a corrupt cache, a zeroed or an empty resources.xml, a
// cache without programs) end the game like a missing file: the line, and status 1, never 0.
TEST_F(Wanderkid, StopsWithAMessageWhenTheResourcesCannotServe) {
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
