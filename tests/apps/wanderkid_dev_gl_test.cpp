// The developer program on an X display of the test's own (Xvfb), on copies of the sample data:
// the block editor opens the workshop (a screenshot is checked and kept as block_editor.png in
// the build folder), saves its blocks on Shift+B and ends on Escape, and a selected block changes
// nothing of what it saves; the object editor shows the town lamp and its light panel (kept as
// object_editor.png), saves on Shift+S and ends on Escape; build-caches writes the caches without
// an error line, the same under the binary flag and without a sound device; without an entry it
// prints its usage. Needs Xvfb, xdotool and ImageMagick's import.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "foundation/kxVector2.h"
#include "foundation/kxVector3.h"
#include "render/kxCamera3d.h"
#include "support/kxBlockSet.h"
#include "support/kxProgramRun.h"
#include "support/kxTestUtil.h"

namespace {

namespace fs = std::filesystem;

class WanderkidDev : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(screen.start(dir.file("xvfb.txt")), ""); }
    // A copy of the sample data and a CONFIG.txt naming it.
    void copy_data() {
        fs::copy(kxtest::source_dir() + "/Data", dir.file("Data"), fs::copy_options::recursive);
        ASSERT_TRUE(kxtest::write_file(dir.file("CONFIG.txt"),
                                       "root=" + dir.file("Data") + "/\nwindow_w=1280\nwindow_h=720\nfullscreen=0\nvsync=false\n"));
    }
    // Runs the program with the arguments to its end; its status (-1 when it did not end).
    int run(const std::vector<std::string>& args) {
        if (!program.start(path(), args, dir.path(), dir.file("out.txt"))) return -2;
        return program.wait_for_exit(std::chrono::seconds(60));
    }
    std::string out() const { return kxtest::read_file(dir.file("out.txt")); }
    static std::string path() { return kxtest::build_dir() + "/wanderkid_dev"; }
    // Where the block editor's starting camera over the workshop's 8 x 6 plane shows a point.
    static kxPair editor_pixel(const kxVector3& p) {
        kxCamera3d camera;
        camera.set_projection(25.0f, 25000.0f, 3.14159265f / 2.0f, 1280.0f / 720.0f, true);
        camera.set_up_vector(kxVector3(0.0f, 0.0f, -1.0f));
        camera.set_position(kxVector3(384.0f, 432.0f, -1200.0f));
        camera.look_at(kxVector3(0.0f, 0.0f, 0.0f));
        const kxVector2 s = camera.project_to_screen(p);
        return kxPair(static_cast<int>(s.x * 1280.0f), static_cast<int>(s.y * 720.0f));
    }
    // Starts the block editor on the sample data and waits for its first picture; its window.
    std::string open_block_editor() {
        copy_data();
        if (!program.start(path(), {"block-editor"}, dir.path(), dir.file("out.txt"))) return "";
        const std::string window = program.find_window();
        // The logo at the bottom-right corner (its orange rim and navy field), the clear colour in
        // the top-left corner.
        const kxtest::Probe probes[] = {
            {1218, 698, 255, 140, 0},
            {1220, 708, 20, 30, 80},
            {5, 5, 0, 0, 0},
        };
        if (!window.empty()) {
            EXPECT_EQ(kxtest::wait_for_probes(window, shot(), probes, sizeof probes / sizeof probes[0]), "") << program.state();
        }
        return window;
    }
    std::string shot() const { return dir.file("shot.png"); }

    kxtest::TempDir dir;
    kxtest::XServer screen;
    kxtest::ProgramRun program;
};

TEST_F(WanderkidDev, BlockEditorShowsTheWorkshopSavesOnShiftBAndEndsOnEscape) {
    ASSERT_TRUE(kxtest::has_tool("xdotool") && kxtest::has_tool("import")) << "needs the Debian packages xdotool and imagemagick";
    const std::string window = open_block_editor();
    ASSERT_FALSE(window.empty()) << "no window (" << program.state() << "); it printed:\n" << out();
    const std::string kept = kxtest::kept_picture_path("block_editor.png");
    if (!kept.empty()) kxtest::write_file(kept, kxtest::read_file(shot()));

    // The floor under the plane's centre, seen by the editor's starting camera.
    const kxPair centre = editor_pixel(kxVector3(192.0f, 144.0f, 0.0f));
    const kxtest::Rgb floor = kxtest::Screenshot(shot()).at(centre.x, centre.y);
    EXPECT_FALSE(kxtest::near(floor, 0, 0, 0)) << kxtest::describe(floor) << " at " << centre.x << ", " << centre.y;

    // the script template is written after the blocks and their line
    const fs::path script = dir.file("Data/Maps/workshop/workshop_scripts.hpp");
    EXPECT_TRUE(kxtest::shift_key_until(window, "b", [&] { return fs::exists(script); }, std::chrono::seconds(60)));
    EXPECT_EQ(program.press_until_exit(window, "Escape", std::chrono::seconds(30)), 0);

    const std::string printed = out();
    EXPECT_NE(printed.find("loaded!\n"), std::string::npos) << printed;
    EXPECT_NE(printed.find("saved blocks xml!\n"), std::string::npos) << printed;
    EXPECT_EQ(printed.find("ERROR"), std::string::npos) << printed;
}

// A click selects a floor block (it turns yellow), Shift+B saves: the blocks file holds the
// workshop's blocks as they were, the floor under its slopes and half blocks included.
TEST_F(WanderkidDev, BlockEditorSelectThenSaveKeepsTheWorkshopsBlocks) {
    ASSERT_TRUE(kxtest::has_tool("xdotool") && kxtest::has_tool("import")) << "needs the Debian packages xdotool and imagemagick";
    const std::string window = open_block_editor();
    ASSERT_FALSE(window.empty()) << "no window (" << program.state() << "); it printed:\n" << out();
    const std::vector<std::string> original = kxtest::read_block_set(kxtest::source_dir() + "/Data/Maps/workshop/workshop_blocks.xml");
    ASSERT_FALSE(original.empty());

    // The pointer is put on the cell (3, 4, 0) and the click sent to our window; until the block
    // shows selected (frames are slow under load) it is tried again, a second apart: a second
    // click on the selected block after 19 frames only selects it again.
    const kxPair cell = editor_pixel(kxVector3(3.5f * 48.0f, 4.5f * 48.0f, 0.0f));
    const kxtest::Probe selected[] = {{cell.x, cell.y, 197, 197, 0}};
    std::string missing = "no click";
    for (int i = 0; i < 8 && !missing.empty(); ++i) {
        kxtest::run_tool({"xdotool", "mousemove", "--window", window, std::to_string(cell.x), std::to_string(cell.y)});
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        kxtest::run_tool({"xdotool", "click", "--window", window, "1"});
        missing = kxtest::wait_for_probes(window, shot(), selected, 1, std::chrono::seconds(2));
    }
    ASSERT_EQ(missing, "") << program.state();

    const fs::path script = dir.file("Data/Maps/workshop/workshop_scripts.hpp");
    EXPECT_TRUE(kxtest::shift_key_until(window, "b", [&] { return fs::exists(script); }, std::chrono::seconds(60)));
    EXPECT_EQ(program.press_until_exit(window, "Escape", std::chrono::seconds(30)), 0);
    EXPECT_NE(out().find("saved blocks xml!\n"), std::string::npos) << out();
    EXPECT_EQ(kxtest::read_block_set(dir.file("Data/Maps/workshop/workshop_blocks.xml")), original);
}

TEST_F(WanderkidDev, ObjectEditorShowsTheLampAndItsLightPanelSavesOnShiftSAndEndsOnEscape) {
    ASSERT_TRUE(kxtest::has_tool("xdotool") && kxtest::has_tool("import")) << "needs the Debian packages xdotool and imagemagick";
    copy_data();
    ASSERT_TRUE(program.start(path(), {"object-editor"}, dir.path(), dir.file("out.txt"))) << "not built: " << path();
    const std::string window = program.find_window();
    ASSERT_FALSE(window.empty()) << "no window (" << program.state() << "); it printed:\n" << out();

    // The plane (120, 160, 110) under the day light (230, 230, 220), the logo, and the town
    // lamp's lights outlined in halved yellow while the body kind is current.
    const kxtest::Probe plane[] = {
        {100, 100, 108, 144, 94},
        {1218, 698, 255, 140, 0},
        {1220, 708, 20, 30, 80},
        {640, 296, 127, 127, 0},
    };
    const std::string shot = dir.file("shot.png");
    EXPECT_EQ(kxtest::wait_for_probes(window, shot, plane, sizeof plane / sizeof plane[0]), "") << program.state();

    // right Shift steps the lamp's kinds (body, area, light) until the light panel shows; each
    // step is given a few seconds to show (slow frames, other windows over ours)
    const kxtest::Probe panel[] = {{1045, 265, 40, 70, 130}};
    std::string missing = "no press";
    for (int i = 0; i < 9 && !missing.empty(); ++i) {
        // The step is right Shift alone: with left Shift held it is a Shift command. xdotool wraps
        // a modifier's keysym in the modifier's first key (Shift_R comes as Shift_L down, Shift_R
        // down, Shift_L up, Shift_R up), and when a busy machine splits those over two frames the
        // program sees both Shifts held. The keycode (62 in the X server's standard keymap) is
        // sent bare; the keysym is kept as a last resort for a server mapped otherwise.
        kxtest::run_tool({"xdotool", "key", "--window", window, i < 6 ? "62" : "Shift_R"});
        missing = kxtest::wait_for_probes(window, shot, panel, 1, std::chrono::seconds(3));
    }
    EXPECT_EQ(missing, "") << program.state();
    // the selected light's yellow outline (drawn over the other light's, which shares its box)
    // and its footprint, opaque black under it
    const kxtest::Probe light[] = {{1045, 265, 40, 70, 130}, {640, 296, 255, 255, 0}, {639, 428, 0, 0, 0}, {100, 100, 108, 144, 94}};
    EXPECT_EQ(kxtest::wait_for_probes(window, shot, light, sizeof light / sizeof light[0]), "") << program.state();
    const std::string kept = kxtest::kept_picture_path("object_editor.png");
    if (!kept.empty()) kxtest::write_file(kept, kxtest::read_file(shot));

    const fs::path saved = dir.file("Data/Maps/town_objects_edited.xml");
    EXPECT_TRUE(kxtest::shift_key_until(window, "s", [&] { return fs::exists(saved); }, std::chrono::seconds(60)));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(program.press_until_exit(window, "Escape", std::chrono::seconds(30)), 0);

    const std::string printed = out();
    EXPECT_NE(printed.find("Saved object data as " + dir.file("Data/Maps/town_objects_edited.xml") + "\n"), std::string::npos) << printed;
    EXPECT_EQ(printed.find("ERROR"), std::string::npos) << printed;
    // every kind of the file read comes back in the file written
    const std::string written = kxtest::read_file(saved.string());
    for (const char* kind : {"name=\"lamp\"", "name=\"bush\"", "name=\"terminal\"", "name=\"street_lamp\"", "name=\"apple\""})
        EXPECT_NE(written.find(kind), std::string::npos) << kind;
}

TEST_F(WanderkidDev, BuildCachesWritesTheCachesOrFailsWithStatusOne) {
    copy_data();
    EXPECT_EQ(run({"build-caches"}), 0) << out();
    EXPECT_EQ(out().find("ERROR"), std::string::npos) << out();
    for (const char* name : {"resources.bin", "intro.bin", "editor.bin", "base.bin"})
        EXPECT_TRUE(fs::is_regular_file(dir.file("Data/Bin/") + name)) << name;

    std::vector<std::pair<std::string, std::string>> first;
    for (const auto& e : fs::directory_iterator(dir.file("Data/Bin")))
        first.emplace_back(e.path().filename().string(), kxtest::read_file(e.path().string()));
    const auto same_as_first = [&] {
        for (const auto& f : first) EXPECT_TRUE(f.second == kxtest::read_file(dir.file("Data/Bin/" + f.first))) << f.first;
    };

    // without a sound device (an audio driver SDL has not, one that finds no card to open) the
    // same caches: a program that only writes caches opens no audio and says nothing about sound
    for (const char* driver : {"no_such_driver", "alsa"}) {
        SCOPED_TRACE(driver);
        program.audio_driver = driver;
        fs::remove_all(dir.file("Data/Bin"));
        EXPECT_EQ(run({"build-caches"}), 0) << out();
        same_as_first();
        for (const char* sound : {"Mix_", "SDL_mixer", "udio", "ALSA"}) EXPECT_EQ(out().find(sound), std::string::npos) << out();
    }
    program.audio_driver = "dummy";

    // under the binary flag the caches are built from the sources all the same
    ASSERT_TRUE(kxtest::write_file(dir.file("CONFIG.txt"), kxtest::read_file(dir.file("CONFIG.txt")) + "binary=true\n"));
    EXPECT_EQ(run({"build-caches"}), 0) << out();
    EXPECT_EQ(out().find("ERROR"), std::string::npos) << out();
    same_as_first();

    // a file where the Bin folder should be: nothing can be written
    fs::remove_all(dir.file("Data/Bin"));
    ASSERT_TRUE(kxtest::write_file(dir.file("Data/Bin"), "not a folder"));
    EXPECT_EQ(run({"build-caches"}), 1) << out();
}

// A plane larger than the blocks can hold is refused with a line for each side and the editor
// opens on the room; each editor ends on SIGTERM as on Escape (status 0, its output flushed).
TEST_F(WanderkidDev, HugePlaneIsRefusedAndTheEditorsEndOnSigterm) {
    ASSERT_TRUE(kxtest::has_tool("xdotool")) << "needs the Debian package xdotool";
    copy_data();
    const std::string settings = dir.file("Data/block_editor.xml");
    std::string text = kxtest::read_file(settings);
    const std::string plane = "<plane w=\"8\" h=\"6\"/>";
    ASSERT_NE(text.find(plane), std::string::npos);
    text.replace(text.find(plane), plane.size(), "<plane w=\"100000\" h=\"100000\"/>");
    ASSERT_TRUE(kxtest::write_file(settings, text));
    for (const char* entry : {"block-editor", "object-editor"}) {
        SCOPED_TRACE(entry);
        ASSERT_TRUE(program.start(path(), {entry}, dir.path(), dir.file("out.txt")));
        const std::string window = program.find_window();
        ASSERT_FALSE(window.empty()) << "no window (" << program.state() << "); it printed:\n" << out().substr(0, 2000);
        // the editor has entered its room once a frame is drawn (a fixed wait lost the race under load)
        ASSERT_TRUE(kxtest::wait_for_drawing(window, dir.file("shot.png"))) << program.state();
        ASSERT_EQ(kill(program.get_pid(), SIGTERM), 0);
        EXPECT_EQ(program.wait_for_exit(std::chrono::seconds(30)), 0) << program.state();
        program.stop();
        const std::string printed = out();
        if (std::string(entry) == "block-editor") {
            const std::string file = "ERROR " + dir.file("Data/block_editor.xml") + ": ";
            const std::string sides = file + "plane w 100000 lies outside 1 to 256, 4 used\n" + file +
                                      "plane h 100000 lies outside 1 to 256, 2 used\n";
            const size_t at = printed.find(sides);
            EXPECT_NE(at, std::string::npos) << printed.substr(0, 2000);
            EXPECT_NE(printed.find("loaded!\n"), std::string::npos) << printed.substr(0, 2000);
            // no other error
            if (at != std::string::npos) {
                EXPECT_EQ((printed.substr(0, at) + printed.substr(at + sides.size())).find("ERROR"), std::string::npos)
                    << printed.substr(0, 2000);
            }
        }
    }
}

TEST_F(WanderkidDev, WithoutAnEntryItPrintsTheUsage) {
    for (const std::vector<std::string>& args : {std::vector<std::string>{}, {"object-maker"}, {"block-editor", "x"}}) {
        EXPECT_EQ(run(args), 1);
        EXPECT_EQ(out(), "usage: wanderkid_dev block-editor | object-editor | build-caches\n");
    }
}

}  // namespace
