// The asset_tool program, run as a separate process in a temporary working folder with its own
// CONFIG.txt and a copy of the sample data.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/kxTestUtil.h"

namespace {

std::string program_path() {
    const char* build = std::getenv("WK_BUILD_DIR");
    if (build) return std::string(build) + "/asset_tool";
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "asset_tool").string();
}

struct ToolRun {
    int status = -1;
    std::string out;
};

// Starts the program directly (no shell) in folder; stdout and stderr go to a file.
ToolRun run(const std::string& folder, const std::vector<std::string>& args) {
    const std::string program = program_path();
    const std::string log = folder + "/run.log";
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || chdir(folder.c_str()) != 0) _exit(127);
        dup2(fd, 1);
        dup2(fd, 2);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    ToolRun r;
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) r.status = WEXITSTATUS(status);
    r.out = kxtest::read_file(log);
    return r;
}

class AssetToolProgram : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::exists(program_path())) << "build the asset_tool program first";
        const std::string data = kxtest::source_dir() + "/Data/";
        std::filesystem::create_directories(dir.file("Data"));
        for (const char* p : {"sprite_cutter.xml", "Sheets", "Models"})
            std::filesystem::copy(data + p, dir.file(std::string("Data/") + p), std::filesystem::copy_options::recursive);
        kxtest::write_file(dir.file("CONFIG.txt"), "root=Data/\n");
    }
    bool exists(const std::string& relative) const { return std::filesystem::exists(dir.file(relative)); }

    kxtest::TempDir dir;
};

}  // namespace

TEST_F(AssetToolProgram, EveryEntryRunsOnTheSample) {
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> files;
        std::string out;
    };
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
    EXPECT_FALSE(exists("Data/Sheets/Diffuse/figures_2.png"));
    EXPECT_FALSE(exists("Sheets/tiles/tiles_5.png"));
}

TEST_F(AssetToolProgram, BadArgumentsPrintTheUsageLine) {
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"unknown"},
        {"sprite-cutter", "extra"},
        {"slice-tiles", "Sheets/", "tiles.png", "32"},
        {"slice-tiles", "Sheets/", "tiles.png", "32", "32x"},
        {"slice-tiles", "Sheets/", "tiles.png", "32", "99999999999"},
        {"pair-boxes", "Data/Sheets/", "figures.png", "256", "0", "255", "255", "32", "48", "8", "8"},
        {"bake-view", "Models", "crate", "64", "0", "1", "nan"},
        {"bake-turn", "Models", "crate", "1.5", "1", "0.5"},
        {"bake-turn", "Models", "crate", "2", "1", "0.5", "a.png", "b.png"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(args.empty() ? std::string("none") : args.back());
        const ToolRun r = run(dir.path(), args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out.rfind("usage: asset_tool sprite-cutter | pair-boxes <folder> <file>", 0), 0u) << r.out;
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1);
    }
}

TEST_F(AssetToolProgram, FailedReadsAndWritesExitWithOne) {
    std::filesystem::create_directories(dir.file("Data/Sheets/Diffuse/figures_0.png"));
    ToolRun r = run(dir.path(), {"pair-boxes", "Data/Sheets/", "figures.png", "255", "0", "255", "255", "32", "48", "8", "8"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "Error kxImageSDL: can't write image Data/Sheets/Diffuse/figures_0.png\n");

    r = run(dir.path(), {"bake-view", "Models", "none", "64", "0", "1", "0.5"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "ERROR kxProjectionModel: no vertices in Data/Models/none.ply\n");

    kxtest::write_file(dir.file("Data/sprite_cutter.xml"), "<r><models/></r>");
    r = run(dir.path(), {"sprite-cutter"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "ERROR kxSpriteCutter: missing element process\n");
}
