// The asset_tool program, run as a separate process in a temporary working folder with its own
// CONFIG.txt and a copy of the sample data: every entry on the sample, its usage and examples,
// and failed runs, which exit with 1 and one line and leave every earlier output as it was.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/kxTestUtil.h"

namespace {

// WK_BUILD_DIR, when set, names the folder holding the tool; otherwise it is looked for next to
// this test binary through /proc/self/exe.
std::string program_path() {
    const char* build = std::getenv("WK_BUILD_DIR");
    if (build) return std::string(build) + "/asset_tool";
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "asset_tool").string();
}

// status stays -1 unless the child exited normally; out holds everything it wrote to stdout and
// stderr.
struct ToolRun {
    int status = -1;
    std::string out;
};

// Starts the program directly (no shell) in folder; stdout and stderr go to a file.
ToolRun run(const std::string& folder, const std::vector<std::string>& args) {
    // execv needs a null-terminated array of char pointers; the strings stay alive in program and
    // args until the child has exec'd.
    const std::string program = program_path();
    const std::string log = folder + "/run.log";
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // Flushing first keeps buffered test output from being written a second time by the forked
    // child.
    fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        // In the child the log is opened before chdir, so its path resolves as given; exit code
        // 127 marks a failed set-up or exec.
        const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || chdir(folder.c_str()) != 0) _exit(127);
        // Both streams share one file, so their lines land in the order they were written.
        dup2(fd, 1);
        dup2(fd, 2);
        execv(program.c_str(), argv.data());
        // Reached only when execv fails; _exit leaves the copied parent state alone.
        _exit(127);
    }
    ToolRun r;
    int status = 0;
    // A failed fork or wait, or death by a signal, leaves status at -1.
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) r.status = WEXITSTATUS(status);
    r.out = kxtest::read_file(log);
    return r;
}

// A working folder with its CONFIG.txt and a copy of the sample data the tools read.
void prepare(const std::string& folder) {
    // Only these three entries are copied; root=Data/ is relative, so the tool finds its data
    // below whichever folder it is started in.
    const std::string data = kxtest::source_dir() + "/Data/";
    std::filesystem::create_directories(folder + "/Data");
    for (const char* p : {"sprite_cutter.xml", "Sheets", "Models"})
        std::filesystem::copy(data + p, folder + "/Data/" + p, std::filesystem::copy_options::recursive);
    kxtest::write_file(folder + "/CONFIG.txt", "root=Data/\n");
}

// Every file (with its bytes) and folder under the folder, the run's log left out.
std::map<std::string, std::string> snapshot(const std::string& folder) {
    std::map<std::string, std::string> tree;
    // Folders are recorded as well, so creating or removing one counts as a change; keys are
    // relative paths.
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
        const std::string relative = std::filesystem::relative(e.path(), folder).string();
        // run.log is rewritten on every run, so it would always differ.
        if (relative == "run.log") continue;
        tree[relative] = e.is_regular_file() ? "file: " + kxtest::read_file(e.path().string()) : "folder";
    }
    return tree;
}

// The names in after that are not in before, or whose content changed.
std::vector<std::string> changed(const std::map<std::string, std::string>& before, const std::map<std::string, std::string>& after) {
    // New or changed names come in map order, then vanished names marked (gone); an empty result
    // means nothing changed.
    std::vector<std::string> names;
    for (const auto& [name, content] : after) {
        const auto it = before.find(name);
        if (it == before.end() || it->second != content) names.push_back(name);
    }
    for (const auto& [name, content] : before)
        if (!after.count(name)) names.push_back(name + " (gone)");
    return names;
}

std::vector<std::string> split_words(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    // Whitespace of any length separates words, and no empty words are kept.
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

class AssetToolProgram : public testing::Test {
protected:
    // ASSERT in SetUp stops the test before prepare when the program has not been built.
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::exists(program_path())) << "build the asset_tool program first";
        prepare(dir.path());
    }
    bool exists(const std::string& relative) const { return std::filesystem::exists(dir.file(relative)); }

    // A fresh folder per test, so the runs within one test share its files.
    kxtest::TempDir dir;
};

}  // namespace

// Each mode on the sample must exit 0, print exactly the given text and make the listed files.
TEST_F(AssetToolProgram, EveryEntryRunsOnTheSample) {
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> files;
        std::string out;
    };
    // slice-tiles writes below the working folder itself; the other modes write below Data/.
    const Case cases[] = {
        {{"sprite-cutter"}, {"Data/Sheets/Cut/hero/herowalk_0.png", "Data/Sheets/Cut/hero/herojump_1.png"}, ""},
        {{"pair-boxes", "Data/Sheets/", "figures.png", "255", "0", "255", "255", "32", "48", "8", "8"},
         {"Data/Sheets/Diffuse/figures_0.png", "Data/Sheets/Diffuse/figures_1.png"},
         ""},
        {{"slice-tiles", "Sheets/", "tiles.png", "32", "32"}, {"Sheets/tiles/tiles_0.png", "Sheets/tiles/tiles_4.png"}, ""},
        {{"bake-view", "Models", "crate", "64", "0", "1", "0.5", "crate.png"},
         {"Data/Models/Diffuse/crate.png", "Data/Models/Speculars/crate_s.png", "Data/Models/crate.txt"},
         "zero pos: (32, 32)\n"},
        {{"bake-turn", "Models", "crate", "2", "1", "0.5"},
         {"Data/Models/Normals/crate0_n.png", "Data/Models/Depths/crate1_d.png", "Data/Models/crate1.txt"},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0]);
        const ToolRun r = run(dir.path(), c.args);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, c.out);
        for (const std::string& f : c.files) EXPECT_TRUE(exists(f)) << f;
    }
    // figures_1 and tiles_4 exist but the next indices do not, which pins the number of figures
    // and tiles the sample yields.
    EXPECT_FALSE(exists("Data/Sheets/Diffuse/figures_2.png"));
    EXPECT_FALSE(exists("Sheets/tiles/tiles_5.png"));
}

// Every malformed call exits 1 and starts with the usage head. No mode or an unknown mode prints
// the whole usage; a known mode prints only its own, shorter part.
TEST_F(AssetToolProgram, BadArgumentsPrintTheUsage) {
    // Wrong argument counts, trailing text, hex, a fraction where a whole number goes, and nan are
    // all malformed calls, not range errors.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"unknown"},
        {"sprite-cutter", "extra"},
        {"slice-tiles", "Sheets/", "tiles.png", "32"},
        {"slice-tiles", "Sheets/", "tiles.png", "32", "32x"},
        {"slice-tiles", "Sheets/", "tiles.png", "32", "0x20"},
        {"pair-boxes", "Data/Sheets/", "figures.png", "25.5", "0", "255", "255", "32", "48", "8", "8"},
        {"bake-view", "Models", "crate", "64", "0", "1", "nan"},
        {"bake-turn", "Models", "crate", "1.5", "1", "0.5"},
        {"bake-turn", "Models", "crate", "2", "1", "0.5", "a.png", "b.png"},
    };
    // The whole usage, from a run with no arguments, to compare against.
    const std::string whole = run(dir.path(), {}).out;
    for (const auto& args : cases) {
        SCOPED_TRACE(args.empty() ? std::string("none") : args.back());
        const ToolRun r = run(dir.path(), args);
        EXPECT_EQ(r.status, 1);
        // a mode it does not know is named first
        const std::string named = !args.empty() && args[0] == "unknown" ? "ERROR asset_tool: unknown mode \"unknown\"\n" : "";
        // rfind at position 0 checks that the output starts with the expected text.
        EXPECT_EQ(r.out.rfind(named + "usage: asset_tool <mode> <arguments>", 0), 0u) << r.out;
        // a known mode shows its own part of the usage only
        if (args.empty() || args[0] == "unknown") {
            EXPECT_EQ(r.out, named + whole);
        } else {
            EXPECT_LT(r.out.size(), whole.size());
            // A mode's part begins on a new line, indented by two spaces.
            EXPECT_NE(r.out.find("\n  " + args[0]), std::string::npos) << r.out;
        }
    }
}

// The set-up runs first put earlier outputs on disk. Each out-of-range call must then exit 1 with
// one error line and change nothing. A range the usage states must appear in that mode's usage as
// the name followed by the range.
TEST_F(AssetToolProgram, NumbersOutsideTheirRangesAreOneLineAndWriteNothing) {
    // outputs of earlier runs to keep
    for (const std::vector<std::string>& args : {std::vector<std::string>{"bake-view", "Models", "crate", "64", "0.785", "1", "1"},
                                                std::vector<std::string>{"bake-turn", "Models", "crate", "2", "1", "0.5"},
                                                std::vector<std::string>{"slice-tiles", "Sheets/", "tiles.png", "32", "32"}})
        ASSERT_EQ(run(dir.path(), args).status, 0) << args[0];
    struct Case {
        std::vector<std::string> args;
        std::string line;
        bool in_usage;  // the range is the one the usage states (not one the model sets)
    };
    auto view = [](const char* cell, const char* angle, const char* scale, const char* ratio) {
        return std::vector<std::string>{"bake-view", "Models", "crate", cell, angle, scale, ratio};
    };
    auto turn = [](const char* count, const char* scale, const char* ratio) {
        return std::vector<std::string>{"bake-turn", "Models", "crate", count, scale, ratio};
    };
    auto boxes = [](const char* r, const char* canvas_w, const char* min_h) {
        return std::vector<std::string>{"pair-boxes", "Data/Sheets/", "figures.png", r, "0", "255", "255", canvas_w, "48", "8", min_h};
    };
    const Case cases[] = {
        {view("64", "0", "0", "1"), "scale 0 outside 0.001 .. 8192", true},
        {view("64", "0", "0.0001", "1"), "scale 0.0001 outside 0.001 .. 8192", true},
        {view("64", "0", "-1", "1"), "scale -1 outside 0.001 .. 8192", true},
        {view("64", "0", "1e50", "1"), "scale 1e50 outside 0.001 .. 8192", true},
        {view("64", "0", "1", "0"), "ratio 0 outside 0.01 .. 100", true},
        {view("64", "0", "1", "-0.5"), "ratio -0.5 outside 0.01 .. 100", true},
        {view("64", "7", "1", "1"), "angle 7 outside -6.2832 .. 6.2832", true},
        {view("0", "0", "1", "1"), "cell 0 outside 1 .. 8192", true},
        {view("99999999999", "0", "1", "1"), "cell 99999999999 outside 1 .. 8192", true},
        // the first one out of range is named
        {view("0", "0", "0", "0"), "cell 0 outside 1 .. 8192", true},
        // the crate is 16 units across: under a pixel, or wider than the largest map
        {view("64", "0", "0.01", "1"), "scale 0.01 outside 0.0625 .. 254 for the model Models/crate, 16 units across", false},
        {view("64", "0", "600", "1"), "scale 600 outside 0.0625 .. 254 for the model Models/crate, 16 units across", false},
        // turned, the crate reaches higher: past scale 210.42 its maps pass 8192 pixels a side
        {view("64", "0.785", "220", "1"), "scale 220 outside 0.0625 .. 210.42 for the model Models/crate, 16 units across", false},
        {turn("0", "1", "1"), "count 0 outside 1 .. 360", true},
        {turn("100000", "1", "1"), "count 100000 outside 1 .. 360", true},
        {turn("-4", "1", "1"), "count -4 outside 1 .. 360", true},
        {turn("4", "0", "1"), "scale 0 outside 0.001 .. 8192", true},
        {turn("4", "1", "0"), "ratio 0 outside 0.01 .. 100", true},
        {turn("4", "0.001", "1"), "scale 0.001 outside 0.0625 .. 341.333 for the model Models/crate, 16 units across", false},
        {boxes("256", "32", "8"), "r 256 outside 0 .. 255", true},
        {boxes("-1", "32", "8"), "r -1 outside 0 .. 255", true},
        {boxes("255", "0", "8"), "canvas w 0 outside 1 .. 8192", true},
        {boxes("255", "32", "9000"), "min h 9000 outside 0 .. 8192", true},
        {{"slice-tiles", "Sheets/", "tiles.png", "0", "32"}, "tile w 0 outside 1 .. 8192", true},
        {{"slice-tiles", "Sheets/", "tiles.png", "32", "99999999999"}, "tile h 99999999999 outside 1 .. 8192", true},
    };
    // Every case is compared with this one snapshot; the usage runs inside the loop rewrite only
    // run.log, which snapshot skips.
    const std::string usage = run(dir.path(), {}).out;
    const auto before = snapshot(dir.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const ToolRun r = run(dir.path(), c.args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "ERROR asset_tool: " + c.line + "\n");
        EXPECT_EQ(changed(before, snapshot(dir.path())), std::vector<std::string>());
        // the usage of the mode states the range
        const std::string mode_usage = run(dir.path(), {c.args[0]}).out;
        // The text before " outside " is the name plus the value, and the range follows the nine
        // characters of " outside ". E.g. "canvas w 0 outside 1 .. 8192" gives name "canvas w" and
        // range "1 .. 8192".
        const std::string head = c.line.substr(0, c.line.find(" outside "));
        const std::string name = head.substr(0, head.rfind(' '));
        const std::string range = c.line.substr(head.size() + 9);
        if (c.in_usage) {
            EXPECT_NE(mode_usage.find(name + " " + range), std::string::npos) << name << "\n" << mode_usage;
        }
    }
    // The full usage also states the limits.
    EXPECT_NE(usage.find("limits: "), std::string::npos) << usage;
}

// The width and height a PNG file's header gives (0, 0 when it has none).
std::pair<int, int> png_size(const std::string& path) {
    // A PNG opens with an 8-byte signature and the IHDR chunk's length and type, so width and
    // height are the big-endian 32-bit words at offsets 16 and 20.
    const std::string bytes = kxtest::read_file(path);
    if (bytes.size() < 24) return {0, 0};
    auto number = [&](size_t at) {
        // The unsigned char casts stop bytes above 127 from sign-extending before the shifts.
        return (static_cast<unsigned char>(bytes[at]) << 24) | (static_cast<unsigned char>(bytes[at + 1]) << 16) |
               (static_cast<unsigned char>(bytes[at + 2]) << 8) | static_cast<unsigned char>(bytes[at + 3]);
    };
    return {number(16), number(20)};
}

// The largest scale a refusal names bakes, and its maps reach the largest side the usage names.
TEST_F(AssetToolProgram, TheLargestScaleARefusalNamesBakes) {
    // a thin wall 100 units high, both sides facing out: a view of it is one cell wide and as
    // high as the scale makes it
    kxtest::write_file(dir.file("Data/Models/tall.ply"),
                       "ply\nformat ascii 1.0\nelement vertex 4\nelement face 2\nend_header\n"
                       "-0.01 0 0 0 -1 0\n0.01 0 0 0 -1 0\n0.01 0 100 0 -1 0\n-0.01 0 100 0 -1 0\n"
                       "4 0 1 2 3\n4 3 2 1 0\n");
    // Scale 1000 is refused, and the refusal names 81.88 as the upper bound; that bound must then
    // bake.
    ToolRun r = run(dir.path(), {"bake-view", "Models", "tall", "8", "0", "1000", "1"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "ERROR asset_tool: scale 1000 outside 0.01 .. 81.88 for the model Models/tall, 100 units across\n");
    r = run(dir.path(), {"bake-view", "Models", "tall", "8", "0", "81.88", "1"});
    EXPECT_EQ(r.status, 0) << r.out;
    // One 8-pixel cell across, and exactly the 8192-pixel limit down.
    EXPECT_EQ(png_size(dir.file("Data/Models/Diffuse/tall.png")), std::make_pair(8, 8192));
    // what the usage says of the maps
    const std::string usage = run(dir.path(), {"bake-view"}).out;
    EXPECT_NE(usage.find("at most 8192 pixels a side"), std::string::npos) << usage;
}

// The usage names the data root. Each mode's part says where its paths lie and gives an example,
// which must run as printed.
TEST_F(AssetToolProgram, UsageSaysWhereEachModesPathsLieAndItsExamplesRun) {
    const ToolRun usage = run(dir.path(), {});
    EXPECT_EQ(usage.status, 1);
    EXPECT_NE(usage.out.find("the data root is root= of CONFIG.txt in the working folder"), std::string::npos) << usage.out;
    for (const char* mode : {"sprite-cutter", "pair-boxes", "slice-tiles", "bake-view", "bake-turn"}) {
        SCOPED_TRACE(mode);
        // the mode's part: its arguments, where its paths lie, one example
        const size_t at = usage.out.find("\n  " + std::string(mode));
        ASSERT_NE(at, std::string::npos) << usage.out;
        // The part runs from the mode's two-space line through the lines indented deeper. It stops
        // at the next two-space line or at the end, and keeps its closing newline.
        const size_t next = usage.out.find("\n  ", at + 3);
        size_t end = next;
        while (end != std::string::npos && usage.out[end + 3] == ' ') end = usage.out.find("\n  ", end + 3);
        const std::string part = usage.out.substr(at + 1, end == std::string::npos ? std::string::npos : end - at);
        EXPECT_NE(part.find("data root"), std::string::npos) << part;
        // the mode without its arguments shows that part alone (sprite-cutter takes none)
        if (std::string(mode) != "sprite-cutter") {
            const ToolRun r = run(dir.path(), {mode});
            EXPECT_EQ(r.status, 1);
            // Expected output: the usage's first line, then the mode's part, byte for byte.
            EXPECT_EQ(r.out, usage.out.substr(0, usage.out.find('\n') + 1) + part);
        }
        const std::string marker = "    example: ";
        const size_t example = part.find(marker);
        ASSERT_NE(example, std::string::npos) << part;
        // The example runs from the marker to the end of its line.
        const std::string line = part.substr(example + marker.size(), part.find('\n', example) - example - marker.size());
        std::vector<std::string> words = split_words(line);
        ASSERT_GE(words.size(), 2u) << line;
        EXPECT_EQ(words[0], "asset_tool");
        EXPECT_EQ(words[1], mode);
        // which runs on the sample data as it stands
        words.erase(words.begin());
        const ToolRun ran = run(dir.path(), words);
        EXPECT_EQ(ran.status, 0) << line << "\n" << ran.out;
    }
    // modes that write under the working folder say so
    for (const char* mode : {"pair-boxes", "slice-tiles"}) {
        const std::string out = run(dir.path(), {mode}).out;
        // Searched after the first mode line, so the general head alone cannot satisfy it.
        EXPECT_NE(out.find("working folder", out.find("\n  ")), std::string::npos) << out;
    }
    // the slice-tiles example names its folder without a '/': the tiles go below it
    EXPECT_TRUE(exists("Sheets/tiles/tiles_0.png"));
    // Sheetstiles would exist if the folder name were joined to the tile folder without a
    // separator.
    EXPECT_FALSE(exists("Sheetstiles"));
}

// Each case gets a fresh folder and first makes a good run there. Every file that run wrote is
// overwritten with marker text, and one obstacle is set up. A failing run must then exit 1, end
// with the given line and leave every file and folder as it found them.
TEST_F(AssetToolProgram, AFailedRunLeavesEveryEarlierOutputAsItWas) {
    struct Case {
        const char* what;
        std::vector<std::string> good;
        // set-up between the two runs, in the working folder: a folder where an output goes
        // (the file there removed first), or a file written with the given bytes
        std::string folder_at;
        std::string file_at, file_bytes;
        std::vector<std::string> bad;
        std::string line;
    };
    const std::vector<std::string> bake = {"bake-view", "Models", "crate", "64", "0.785", "1", "1"};
    // args is taken by value, so each call returns a new list with the texture name appended.
    auto with = [](std::vector<std::string> args, const char* last) {
        args.push_back(last);
        return args;
    };
    const Case cases[] = {
        {"bake-view, no such texture", with(bake, "crate.png"), "", "", "", with(bake, "nosuch.png"),
         "Error kxImageSDL: can't open image Data/Models/nosuch.png\n"},
        {"bake-view, a text file as texture", with(bake, "crate.png"), "", "Data/Models/notes.png", "not an image\n",
         with(bake, "notes.png"), "Error kxImageSDL: can't open image Data/Models/notes.png\n"},
        {"bake-view, a model cut short", with(bake, "crate.png"), "", "Data/Models/crate.ply",
         "ply\nformat ascii 1.0\nelement vertex 3\nelement face 1\nend_header\n0 0 0 0 0 1\n", bake,
         "ERROR kxPlyData: file ends before its counts: Data/Models/crate.ply\n"},
        {"bake-turn, the last view's map unwritable", {"bake-turn", "Models", "crate", "2", "1", "0.5"},
         "Data/Models/Speculars/crate1_s.png", "", "", {"bake-turn", "Models", "crate", "2", "1", "0.5"},
         "ERROR kxProjectionModel: can't write Data/Models//Speculars/crate1_s.png\n"},
        {"pair-boxes, the second figure unwritable", {"pair-boxes", "Data/Sheets/", "figures.png", "255", "0", "255", "255", "32", "48", "8", "8"},
         "Data/Sheets/Diffuse/figures_1.png", "", "", {"pair-boxes", "Data/Sheets/", "figures.png", "255", "0", "255", "255", "32", "48", "8", "8"},
         "ERROR build_pair_boxes: can't write Data/Sheets/Diffuse/figures_1.png\n"},
        {"slice-tiles, a tile wider than the sheet", {"slice-tiles", "Sheets/", "tiles.png", "32", "32"}, "", "", "",
         {"slice-tiles", "Sheets/", "tiles.png", "500", "32"},
         "ERROR slice_tiles: tile 500 x 32 larger than the sheet 128 x 64: Data/Sheets/tiles.png\n"},
        {"slice-tiles, a later tile unwritable", {"slice-tiles", "Sheets/", "tiles.png", "32", "32"}, "Sheets/tiles/tiles_3.png", "", "",
         {"slice-tiles", "Sheets/", "tiles.png", "32", "32"}, "ERROR slice_tiles: can't write Sheets/tiles/tiles_3.png\n"},
        {"sprite-cutter, a later sprite unwritable", {"sprite-cutter"}, "Data/Sheets/Cut/hero/herojump_0.png", "", "", {"sprite-cutter"},
         "ERROR kxSpriteCutter: can't write Data/Sheets/Cut/hero/herojump_0.png\n"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Folders case0, case1 and so on keep the cases apart inside the test's folder.
        const std::string folder = dir.file("case" + std::to_string(n++));
        prepare(folder);
        const auto before = snapshot(folder);
        const ToolRun good = run(folder, c.good);
        ASSERT_EQ(good.status, 0) << good.out;
        // every output of the good run gets bytes of its own, so that any rewrite shows
        const auto written = snapshot(folder);
        // Only files are overwritten; folders the good run made are left as they are.
        int outputs = 0;
        for (const std::string& name : changed(before, written)) {
            if (written.at(name) == "folder") continue;
            kxtest::write_file(folder + "/" + name, "earlier output " + name);
            ++outputs;
        }
        // More than one file must be written, so the failing run has several earlier outputs to
        // keep.
        EXPECT_GT(outputs, 1);
        if (!c.folder_at.empty()) {
            std::filesystem::remove(folder + "/" + c.folder_at);
            std::filesystem::create_directories(folder + "/" + c.folder_at);
        }
        if (!c.file_at.empty()) kxtest::write_file(folder + "/" + c.file_at, c.file_bytes);
        // Taken after the set-up, so the obstacle itself does not count as a change.
        const auto kept = snapshot(folder);
        const ToolRun bad = run(folder, c.bad);
        EXPECT_EQ(bad.status, 1);
        // Only the last line is compared. rfind from size - 2 skips the closing newline and finds
        // the one before it; with a single line it returns npos, and npos + 1 wraps to 0, taking
        // the whole output.
        EXPECT_EQ(bad.out.substr(bad.out.rfind('\n', bad.out.size() - 2) + 1), c.line) << bad.out;
        EXPECT_EQ(changed(kept, snapshot(folder)), std::vector<std::string>());
    }
}

// Damaged copies of crate.ply, each written as broken.ply, must give one error line, exit 1 and
// write nothing.
TEST_F(AssetToolProgram, BrokenModelsExitWithOneAndWriteNothing) {
    const std::string crate = kxtest::read_file(dir.file("Data/Models/crate.ply"));
    // A pattern that is not found fails the test through EXPECT_NE and returns the crate text
    // unchanged.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = crate;
        const size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    };
    std::string first_twenty;
    // Keeps the first 20 lines, each with its newline, which stops short of the counts the header
    // declares.
    for (size_t at = 0, lines = 0; lines < 20 && at < crate.size(); ++lines) {
        const size_t end = crate.find('\n', at);
        first_twenty += crate.substr(at, end - at + 1);
        at = end + 1;
    }
    struct Case {
        const char* what;
        std::string text;  // none: no file
        std::string line;
    };
    const std::string name = "Data/Models/broken.ply";
    const Case cases[] = {
        {"the first 20 lines", first_twenty, "ERROR kxPlyData: file ends before its counts: " + name},
        {"index 999", replaced("4 0 1 2 3\n", "4 0 1 2 999\n"), "ERROR kxPlyData: faces with bad indices left empty: " + name},
        {"index -5", replaced("4 0 1 2 3\n", "4 0 -5 2 3\n"), "ERROR kxPlyData: faces with bad indices left empty: " + name},
        {"NaN coordinate", replaced("-8 -8 -8 0 0 -1", "nan -8 -8 0 0 -1"),
         "ERROR kxPlyData: values that are not finite numbers read as 0: " + name},
        {"negative face count", replaced("element face 6", "element face -6"), "ERROR kxPlyData: negative counts 24 and -6: " + name},
        {"a face of no index", replaced("4 0 1 2 3\n", "0\n"),
         "ERROR kxPlyData: faces with an index count outside 1 .. 255 left empty: " + name},
        {"a face of 300 indices", replaced("4 0 1 2 3\n", "300 0 1 2 3\n"),
         "ERROR kxPlyData: faces with an index count outside 1 .. 255 left empty: " + name},
        {"no file", "", "ERROR kxProjectionModel: can't read " + name},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removed first, so the previous case's file never lingers.
        std::filesystem::remove(dir.file(name));
        // An empty text writes no file, which gives the no-file case.
        if (!c.text.empty()) kxtest::write_file(dir.file(name), c.text);
        const auto before = snapshot(dir.path());
        const ToolRun r = run(dir.path(), {"bake-view", "Models", "broken", "64", "0", "1", "1"});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, c.line + "\n");
        EXPECT_EQ(changed(before, snapshot(dir.path())), std::vector<std::string>());
    }
}

// Minimum sizes no figure reaches: one line, nothing written (not even the folder), and the
// status of a run that did not make what it was asked for.
TEST_F(AssetToolProgram, PairBoxesWithNoFigureLargeEnoughSaySo) {
    const auto before = snapshot(dir.path());
    // Minimum width 100 is the argument that no figure of the sample reaches.
    const ToolRun r = run(dir.path(), {"pair-boxes", "Data/Sheets/", "figures.png", "255", "0", "255", "255", "32", "48", "100", "8"});
    EXPECT_EQ(r.status, 1);
    // Unlike the other failures, this line has no ERROR prefix.
    EXPECT_EQ(r.out, "build_pair_boxes: no figure of Data/Sheets/figures.png is at least 100 x 8 pixels; nothing written\n");
    EXPECT_EQ(changed(before, snapshot(dir.path())), std::vector<std::string>());
}

TEST_F(AssetToolProgram, SpriteSizesPastTheLimitsExitWithOneLine) {
    const std::string sample = kxtest::read_file(dir.file("Data/sprite_cutter.xml"));
    const std::string size = "<sprite_size x=\"32\" y=\"48\"/>";
    ASSERT_NE(sample.find(size), std::string::npos);
    // The largest 32-bit int, and 16384, twice the 8192-pixel limit.
    for (const char* side : {"2147483647", "16384"}) {
        SCOPED_TRACE(side);
        std::string text = sample;
        // Replaces the sample's 32 x 48 size with a square of the given side.
        text.replace(text.find(size), size.size(),
                     std::string("<sprite_size x=\"") + side + "\" y=\"" + side + "\"/>");
        kxtest::write_file(dir.file("Data/sprite_cutter.xml"), text);
        const auto before = snapshot(dir.path());
        const ToolRun r = run(dir.path(), {"sprite-cutter"});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, std::string("ERROR kxSpriteCutter: sprite size ") + side + " x " + side +
                             " of model 1 lies outside the limits (1 to 8192 pixels a side, 33554432 bytes)\n");
        EXPECT_EQ(changed(before, snapshot(dir.path())), std::vector<std::string>());
    }
}

TEST_F(AssetToolProgram, FailedReadsAndWritesExitWithOne) {
    // A folder where pair-boxes writes its first figure makes that write fail.
    std::filesystem::create_directories(dir.file("Data/Sheets/Diffuse/figures_0.png"));
    ToolRun r = run(dir.path(), {"pair-boxes", "Data/Sheets/", "figures.png", "255", "0", "255", "255", "32", "48", "8", "8"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "ERROR build_pair_boxes: can't write Data/Sheets/Diffuse/figures_0.png\n");

    r = run(dir.path(), {"bake-view", "Models", "none", "64", "0", "1", "0.5"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "ERROR kxProjectionModel: can't read Data/Models/none.ply\n");

    kxtest::write_file(dir.file("Data/sprite_cutter.xml"), "<r><models/></r>");
    r = run(dir.path(), {"sprite-cutter"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "ERROR kxSpriteCutter: missing element process\n");
}
