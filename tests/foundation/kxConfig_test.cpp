/*
 * Tests kxConfig. Constructing one sets the defaults and points the global p_config at it until it
 * is destroyed. load takes a folder prefix and reads CONFIG.txt there: it parses key=value lines,
 * keeps only values that pass validation, reports malformed lines, and chooses the data root,
 * setting data_path and the base folder of the live kxFolderControl. save writes every setting
 * through a temporary file. Most tests load through ConfigFolder and compare the printed text
 * exactly, because every report goes to stdout.
 */
#include "foundation/kxConfig.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "foundation/kxFolderControl.h"
#include "support/kxTestUtil.h"

namespace {

// The exact text save writes for a config left at its defaults, one line per setting in fixed
// order; music and sound are shown with three decimals, and bindings by name.
const char* const k_default_file =
    "root=../../../../Data/\n"
    "binary=false\n"
    "fullscreen=off\n"
    "window_w=640\n"
    "window_h=360\n"
    "vsync=on\n"
    "music=0.500\n"
    "sound=0.500\n"
    "key_up=up\n"
    "key_down=down\n"
    "key_left=left\n"
    "key_right=right\n"
    "key_l=z\n"
    "key_r=v\n"
    "key_start=enter\n"
    "key_back=esc\n"
    "key_a=s\n"
    "key_b=c\n"
    "key_x=d\n"
    "key_y=x\n"
    "key_menu_a=c\n"
    "key_menu_b=x\n"
    "key_menu_x=d\n"
    "key_menu_y=s\n"
    "button_l=L\n"
    "button_r=R\n"
    "button_start=start\n"
    "button_back=back\n"
    "button_a=Y\n"
    "button_b=A\n"
    "button_x=X\n"
    "button_y=B\n"
    "button_menu_a=A\n"
    "button_menu_b=B\n"
    "button_menu_x=X\n"
    "button_menu_y=Y\n"
    "axis_switch_xy=false\n"
    "axis_dead_zone=0.25\n";

// Flushes first so printf output from kxConfig reaches the capture before it is read.
std::string captured() {
    fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

// Runs a path through simplify_path, so the expected data_path is formed the same way load forms
// it from folder plus root.
std::string simplified(const std::string& path) {
    kxString s = path.c_str();
    kxFolderControl::simplify_path(s);
    return s.c_str();
}

// A temporary folder with a Data/ folder beside CONFIG.txt, so the data-root test passes.
struct ConfigFolder {
    kxtest::TempDir dir;
    kxFolderControl folders;
    kxConfig config;

    ConfigFolder() { mkdir(dir.file("Data").c_str(), 0777); }
    std::string prefix() const { return dir.path() + "/"; }
    // Loads CONFIG.txt holding the text; returns what was printed.
    std::string load(const std::string& text) {
        // Capture starts before load, so everything load prints, and nothing from writing the
        // file, is returned.
        kxtest::write_file(dir.file("CONFIG.txt"), text);
        testing::internal::CaptureStdout();
        config.load(prefix().c_str());
        return captured();
    }
};

}  // namespace

// The global pointer lives only as long as its object; leaving the block must reset it to nullptr.
TEST(kxConfig, ConstructorSetsDefaultsAndTheGlobalPointer) {
    {
        kxConfig c;
        EXPECT_EQ(p_config, &c);
        EXPECT_STREQ(c.root.c_str(), "../../../../Data/");
        EXPECT_FALSE(c.binary);
        EXPECT_EQ(c.window_w, 640);
        EXPECT_EQ(c.window_h, 360);
        EXPECT_TRUE(c.vsync);
        EXPECT_TRUE(c.is_windowed());
        EXPECT_EQ(c.music.value, 500);
        EXPECT_EQ(c.sound.value, 500);
        EXPECT_EQ(c.key_bindings.keys[KX_KEY_ACTION_L], KX_KEY_Z);
        EXPECT_EQ(c.gamepad_bindings.buttons[KX_PAD_ACTION_A], KX_BUTTON_Y);
        c.set_borderless();
        EXPECT_TRUE(c.is_borderless());
        c.set_fullscreen();
        EXPECT_TRUE(c.is_fullscreen());
    }
    EXPECT_EQ(p_config, nullptr);
}

// On a missing file, load resets every setting to its default, including a field changed
// beforehand. It keeps the default root without checking that folder, and writes nothing until
// save is called.
TEST(kxConfig, MissingFileKeepsTheDefaultsAndSavesTheDefaultFile) {
    kxtest::TempDir dir;
    kxFolderControl folders;
    kxConfig config;
    config.window_w = 1;  // the defaults are set again
    const std::string prefix = dir.path() + "/";
    testing::internal::CaptureStdout();
    config.load(prefix.c_str());
    EXPECT_EQ(captured(), "Can't find CONFIG.txt. Creating defaults.\n");
    EXPECT_EQ(config.window_w, 640);
    // the default root stands, untested, and nothing is written
    EXPECT_STREQ(config.root.c_str(), "../../../../Data/");
    EXPECT_STREQ(config.folder.c_str(), prefix.c_str());
    EXPECT_EQ(config.data_path.c_str(), simplified(prefix + "../../../../Data/"));
    EXPECT_STREQ(folders.get_base_folder().c_str(), config.data_path.c_str());
    EXPECT_FALSE(kxFolderControl::file_exists(dir.file("CONFIG.txt").c_str()));

    // save prints nothing on success and leaves no .tmp file behind; the file matches the default
    // text byte for byte.
    testing::internal::CaptureStdout();
    config.save();
    EXPECT_EQ(captured(), "");
    EXPECT_EQ(kxtest::read_file(dir.file("CONFIG.txt")), k_default_file);
    EXPECT_FALSE(kxFolderControl::file_exists(dir.file("CONFIG.txt.tmp").c_str()));
}

// The folder is everything up to the last '/' or '\\', after surrounding spaces are trimmed; with
// no separator it is empty. The load output is captured and discarded.
TEST(kxConfig, FolderIsThePathUpToItsLastSeparator) {
    const struct {
        const char* path;
        const char* folder;
    } cases[] = {{"", ""}, {"no_separator_here", ""}, {"  cfg\\ ", "cfg\\"}, {"a/b\\c/x.txt", "a/b\\c/"}};
    for (const auto& c : cases) {
        kxConfig config;
        testing::internal::CaptureStdout();
        config.load(c.path);
        captured();
        EXPECT_STREQ(config.folder.c_str(), c.folder) << c.path;
    }
}

// Values at the edges (window height 4000, sound 1.000, borderless mode 2 and an unbound pad
// action) must all survive save then load without any report.
TEST(kxConfig, RoundTripKeepsEverySetting) {
    ConfigFolder f;
    kxConfig& c = f.config;
    c.folder = f.prefix().c_str();
    c.root = "Data/";
    c.binary = true;
    c.fullscreen = 2;
    c.window_w = 1024;
    c.window_h = 4000;
    c.vsync = false;
    c.music = kxFixed::from_raw(250);
    c.sound = kxFixed::from_raw(1000);
    c.key_bindings.set_key(KX_KEY_ACTION_UP, KX_KEY_W);
    c.key_bindings.set_key(KX_KEY_ACTION_MENU_B, KX_KEY_NUM_MULTIPLY);
    c.gamepad_bindings.set_button(KX_PAD_ACTION_START, KX_BUTTON_GUIDE);
    c.gamepad_bindings.buttons[KX_PAD_ACTION_MENU_X] = KX_BUTTON_UNDEFINED;
    c.gamepad_bindings.axis_switch_xy = true;
    c.gamepad_bindings.axis_dead_zone = kxFixed::from_raw(500);
    c.save();

    kxConfig r;
    testing::internal::CaptureStdout();
    r.load(f.prefix().c_str());
    EXPECT_EQ(captured(), "");
    EXPECT_STREQ(r.root.c_str(), "Data/");
    EXPECT_EQ(r.data_path.c_str(), simplified(f.prefix() + "Data/"));
    EXPECT_TRUE(r.binary);
    EXPECT_EQ(r.fullscreen, 2);
    EXPECT_EQ(r.window_w, 1024);
    EXPECT_EQ(r.window_h, 4000);
    EXPECT_FALSE(r.vsync);
    EXPECT_EQ(r.music.value, 250);
    EXPECT_EQ(r.sound.value, 1000);
    for (int i = 0; i < KX_KEY_ACTION_COUNT; ++i) EXPECT_EQ(r.key_bindings.keys[i], c.key_bindings.keys[i]) << i;
    for (int i = 0; i < KX_PAD_ACTION_COUNT; ++i) {
        EXPECT_EQ(r.gamepad_bindings.buttons[i], c.gamepad_bindings.buttons[i]) << i;
    }
    EXPECT_TRUE(r.gamepad_bindings.axis_switch_xy);
    EXPECT_EQ(r.gamepad_bindings.axis_dead_zone.value, 500);
}

// A key with no name of its own is saved as "undefined", and "undefined" loads as
// KX_KEY_NUM_MULTIPLY, so the binding changes across a round trip.
TEST(kxConfig, KeysWithoutANameOfTheirOwnReadBackAsKeypadMultiply) {
    ConfigFolder f;
    f.config.folder = f.prefix().c_str();
    f.config.key_bindings.keys[KX_KEY_ACTION_A] = KX_KEY_F7;
    f.config.save();
    EXPECT_NE(kxtest::read_file(f.dir.file("CONFIG.txt")).find("\nkey_a=undefined\n"), std::string::npos);
    kxConfig r;
    r.load(f.prefix().c_str());
    EXPECT_EQ(r.key_bindings.keys[KX_KEY_ACTION_A], KX_KEY_NUM_MULTIPLY);
}

TEST(kxConfig, ValidationAndValues) {
    const struct {
        const char* file;
        int w, h;
        int music, sound;  // raw
        int fullscreen;
        bool vsync, binary;
    } cases[] = {
        {"window_w=100\n", 800, 600, 500, 500, 0, true, false},
        {"window_h=100\n", 800, 600, 500, 500, 0, true, false},
        {"window_w=4000\nwindow_h=200\n", 4000, 200, 500, 500, 0, true, false},
        {"window_w=4001\n", 800, 600, 500, 500, 0, true, false},
        {"window_w=199\nwindow_h=300\n", 800, 600, 500, 500, 0, true, false},
        {"window_w=1280px\nwindow_h=720\n", 1280, 720, 500, 500, 0, true, false},
        {"window_w=wide\n", 800, 600, 500, 500, 0, true, false},
        {"window_w=99999999999999\n", 800, 600, 500, 500, 0, true, false},
        {"music=1.5\n", 640, 360, 500, 500, 0, true, false},
        {"music=1\n", 640, 360, 1000, 500, 0, true, false},
        {"music=-0.2\nsound=0\n", 640, 360, 500, 0, 0, true, false},
        {"sound=2\nmusic=0.1234\n", 640, 360, 123, 500, 0, true, false},
        {"fullscreen=b\n", 640, 360, 500, 500, 2, true, false},
        {"fullscreen=borderless\n", 640, 360, 500, 500, 2, true, false},
        {"fullscreen=2\n", 640, 360, 500, 500, 2, true, false},
        {"fullscreen=on\n", 640, 360, 500, 500, 1, true, false},
        {"fullscreen=yes\nfullscreen=off\n", 640, 360, 500, 500, 0, true, false},  // last value wins
        {"fullscreen=no\n", 640, 360, 500, 500, 0, true, false},
        {"vsync = off \n", 640, 360, 500, 500, 0, false, false},
        {" vsync\t=\toff\r\n", 640, 360, 500, 500, 0, false, false},
        {"binary==1\n", 640, 360, 500, 500, 0, true, true},  // a run of '=' is one separator
        {"binary=yes", 640, 360, 500, 500, 0, true, true},   // last line without a line end
        {"Binary=true\nvsync=On\n", 640, 360, 500, 500, 0, false, false},
    };
    for (const auto& c : cases) {
        ConfigFolder f;
        EXPECT_EQ(f.load(c.file), "") << c.file;
        const kxConfig& r = f.config;
        EXPECT_EQ(r.window_w, c.w) << c.file;
        EXPECT_EQ(r.window_h, c.h) << c.file;
        EXPECT_EQ(r.music.value, c.music) << c.file;
        EXPECT_EQ(r.sound.value, c.sound) << c.file;
        EXPECT_EQ(r.fullscreen, c.fullscreen) << c.file;
        EXPECT_EQ(r.vsync, c.vsync) << c.file;
        EXPECT_EQ(r.binary, c.binary) << c.file;
    }
}

// validate puts a screen mode outside its range back to 0, windowed.
TEST(kxConfig, ValidateBringsBackAScreenModeSetOutsideItsRange) {
    kxConfig c;
    c.fullscreen = 7;
    c.validate();
    EXPECT_EQ(c.fullscreen, 0);
}

// A line needs a non-empty key, one run of '=' and a non-empty value with no further '='; any
// other line, blank ones included, is echoed once. Well-formed lines with unknown keys are ignored
// without a report.
TEST(kxConfig, MalformedLinesPrintOneLineEach) {
    const struct {
        const char* file;
        const char* output;
    } cases[] = {
        {"root=a=b\n", "Error in config file line: root=a=b\n"},
        {"\n", "Error in config file line: \n"},
        {"binary=true\n\nvsync=off\n", "Error in config file line: \n"},
        {"novalue\n", "Error in config file line: novalue\n"},
        {"=x\n", "Error in config file line: =x\n"},
        {"x=\n", "Error in config file line: x=\n"},
        {"  \t\n", "Error in config file line:   \t\n"},
        {"unknown=1\nkey_jump=q\naxis_tilt=1\n", ""},
    };
    for (const auto& c : cases) {
        ConfigFolder f;
        EXPECT_EQ(f.load(c.file), c.output) << c.file;
    }
    // a second "=" inside the value leaves the earlier root in place
    ConfigFolder f;
    mkdir(f.dir.file("Game").c_str(), 0777);
    // A rejected line changes nothing, so the root from the earlier valid line stands.
    EXPECT_EQ(f.load("root=Game/\nroot=Game/a=b\n"), "Error in config file line: root=Game/a=b\n");
    EXPECT_STREQ(f.config.root.c_str(), "Game/");
}

// Only the first 20 bad lines are echoed; the other 9980 are only counted, and good lines before
// and after still apply. The counter starts again at the next load.
TEST(kxConfig, ManyBadLinesEchoTheFirstTwentyThenTheirCount) {
    ConfigFolder f;
    std::string text = "vsync=off\n";
    for (int i = 0; i < 10000; ++i) text += "bad line " + std::to_string(i) + "\n";
    text += "binary=true\n";
    const std::string out = f.load(text);
    std::string expected;
    for (int i = 0; i < 20; ++i) expected += "Error in config file line: bad line " + std::to_string(i) + "\n";
    expected += "Error in config file: 9980 more bad lines not shown\n";
    EXPECT_EQ(out, expected);
    // the good lines around them still count
    EXPECT_FALSE(f.config.vsync);
    EXPECT_TRUE(f.config.binary);
    // the count starts again with the next file
    EXPECT_EQ(f.load("one\n"), "Error in config file line: one\n");
}

// Echoed lines replace control bytes and DEL with '?' but keep tabs and bytes of 0x80 and above.
TEST(kxConfig, EchoedLinesShowControlBytesAsQuestionMarks) {
    const struct {
        std::string line;
        std::string shown;
    } cases[] = {
        {"a\x1b[2Jb", "a?[2Jb"},             // an escape sequence
        {"tab\tkept", "tab\tkept"},             // tabs stay
        {std::string("nul\0inside", 10), "nul?inside"},
        {"del\x7f bell\x07", "del? bell?"},
        {"\x80\xff high bytes", "\x80\xff high bytes"},  // UTF-8 and the like pass
    };
    for (const auto& c : cases) {
        ConfigFolder f;
        EXPECT_EQ(f.load(c.line + "\n"), "Error in config file line: " + c.shown + "\n") << c.shown;
    }
    // a very long line is cut
    ConfigFolder f;
    // A line is cut to 256 characters, followed by "...".
    const std::string out = f.load(std::string(100000, 'x') + "\n");
    EXPECT_EQ(out, "Error in config file line: " + std::string(256, 'x') + "...\n");
}

// A folder named CONFIG.txt is reported twice (not a regular file, then unreadable), which differs
// from the missing-file message; the defaults stay.
TEST(kxConfig, AnUnreadableFileSaysSoAndKeepsTheDefaults) {
    ConfigFolder f;
    mkdir(f.dir.file("CONFIG.txt").c_str(), 0777);
    testing::internal::CaptureStdout();
    f.config.load(f.prefix().c_str());
    const std::string path = f.dir.file("CONFIG.txt");
    EXPECT_EQ(captured(), path + " is not a regular file\nCan't read CONFIG.txt: " + path + ". Using defaults.\n");
    EXPECT_STREQ(f.config.root.c_str(), "../../../../Data/");
}

// Spaces around '=' are allowed. An unknown key name such as f5 keeps the old binding without a
// report. "undefined" maps a key to KX_KEY_NUM_MULTIPLY but a button to KX_BUTTON_UNDEFINED. The
// dead zone 2 is cut to 1.000 and saved with two decimals.
TEST(kxConfig, BindingLines) {
    ConfigFolder f;
    EXPECT_EQ(f.load("key_up = q\nkey_down=f5\nkey_left=undefined\nbutton_a=a\nbutton_b=undefined\n"
                     "button_l=start\naxis_dead_zone=2\naxis_switch_xy=yes\n"),
              "");
    const kxConfig& c = f.config;
    EXPECT_EQ(c.key_bindings.keys[KX_KEY_ACTION_UP], KX_KEY_Q);
    EXPECT_EQ(c.key_bindings.keys[KX_KEY_ACTION_DOWN], KX_KEY_DOWN);  // no key named f5
    EXPECT_EQ(c.key_bindings.keys[KX_KEY_ACTION_LEFT], KX_KEY_NUM_MULTIPLY);
    EXPECT_EQ(c.gamepad_bindings.buttons[KX_PAD_ACTION_A], KX_BUTTON_Y);  // "a" is a key, not a button
    EXPECT_EQ(c.gamepad_bindings.buttons[KX_PAD_ACTION_B], KX_BUTTON_UNDEFINED);
    EXPECT_EQ(c.gamepad_bindings.buttons[KX_PAD_ACTION_L], KX_BUTTON_START);
    EXPECT_EQ(c.gamepad_bindings.buttons[KX_PAD_ACTION_START], KX_BUTTON_START);  // read without a swap
    EXPECT_EQ(c.gamepad_bindings.axis_dead_zone.value, 1000);
    EXPECT_TRUE(c.gamepad_bindings.axis_switch_xy);

    f.config.save();
    const std::string saved = kxtest::read_file(f.dir.file("CONFIG.txt"));
    EXPECT_NE(saved.find("\nbutton_b=undefined\n"), std::string::npos);
    EXPECT_NE(saved.find("\naxis_dead_zone=1.00\n"), std::string::npos);
}

// An existing root is kept as written; data_path is its simplified form without the trailing '/',
// while the base folder gets one. A root that is missing becomes "Data/" even when that folder
// does not exist, and so does the default root when the file names none.
TEST(kxConfig, DataRootChoice) {
    {  // the configured root exists beside CONFIG.txt
        ConfigFolder f;
        mkdir(f.dir.file("Game").c_str(), 0777);
        mkdir(f.dir.file("Game/Data").c_str(), 0777);
        f.load("root=./Game/bin/../Data\n");
        EXPECT_STREQ(f.config.root.c_str(), "./Game/bin/../Data");
        EXPECT_EQ(f.config.data_path.c_str(), f.dir.path() + "/Game/Data");
        EXPECT_EQ(f.folders.get_base_folder().c_str(), f.dir.path() + "/Game/Data/");
    }
    {  // missing: "Data/" beside CONFIG.txt, not tested again
        kxtest::TempDir dir;
        kxFolderControl folders;
        kxConfig config;
        kxtest::write_file(dir.file("CONFIG.txt"), "root=Nowhere/\n");
        config.load((dir.path() + "/").c_str());
        EXPECT_STREQ(config.root.c_str(), "Data/");
        EXPECT_EQ(config.data_path.c_str(), dir.path() + "/Data/");
        EXPECT_FALSE(kxFolderControl::folder_exists(config.data_path.c_str()));
        EXPECT_EQ(folders.get_base_folder().c_str(), dir.path() + "/Data/");
    }
    {  // the default root, read from a file that does not name one
        ConfigFolder f;
        f.load("binary=false\n");
        EXPECT_STREQ(f.config.root.c_str(), "Data/");
    }
}

// A directory in the place of CONFIG.txt.tmp makes the open fail: save prints a message with no
// line end and leaves the old file untouched. A missing folder gives the same message.
TEST(kxConfig, FailedSaveKeepsTheOldFile) {
    ConfigFolder f;
    f.config.folder = f.prefix().c_str();
    kxtest::write_file(f.dir.file("CONFIG.txt"), "binary=true\n");
    mkdir(f.dir.file("CONFIG.txt.tmp").c_str(), 0777);  // the temporary file cannot be opened
    testing::internal::CaptureStdout();
    f.config.save();
    EXPECT_EQ(captured(), "Unable to open config file.");
    EXPECT_EQ(kxtest::read_file(f.dir.file("CONFIG.txt")), "binary=true\n");

    kxConfig other;
    other.folder = f.dir.file("missing/").c_str();
    testing::internal::CaptureStdout();
    other.save();
    EXPECT_EQ(captured(), "Unable to open config file.");
}
