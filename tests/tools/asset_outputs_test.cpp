// The outputs of one asset tool run: replaced all together or not at all, staged in one folder
// per run that Ctrl+C removes at once and the next run removes after a kill.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "kxAssetToolsFixture.h"
#include "tools/asset_tools/kxAssetFiles.h"

using kxtest::capture_stdout;

namespace {

class AssetOutputsTest : public kxtest::AssetToolsTest {
protected:
    // Every file (with its bytes) and folder under the data root.
    std::map<std::string, std::string> snapshot() const {
        std::map<std::string, std::string> tree;
        for (const auto& e : std::filesystem::recursive_directory_iterator(temp.path())) {
            const std::string name = std::filesystem::relative(e.path(), temp.path()).string();
            tree[name] = e.is_regular_file() ? "file: " + kxtest::read_file(e.path().string()) : "folder";
        }
        return tree;
    }
    std::string staging() const { return at(".asset_tool_staging"); }
    // Stages new bytes for each of the paths.
    static void stage(kxAssetOutputs& outputs, const std::vector<std::string>& paths) {
        for (const std::string& p : paths) {
            const std::string bytes = "new " + p;
            ASSERT_TRUE(outputs.add_text(p.c_str(), bytes.data(), bytes.size())) << p;
        }
    }
};

}  // namespace

TEST_F(AssetOutputsTest, AFailedCommitLeavesEveryOutputAsItWas) {
    // four outputs in two folders, one of them new; after staging, one place becomes a folder
    // with a file in it, which no rename can replace (as root too)
    for (int blocked = 0; blocked < 4; ++blocked) {
        SCOPED_TRACE(blocked);
        std::filesystem::remove_all(at("Out"));
        make_dirs("Out/Maps");
        const std::vector<std::string> paths = {at("Out/a.txt"), at("Out/Maps/b.txt"), at("Out/c.txt"), at("Out/Maps/d.txt")};
        for (int i = 0; i < 4; ++i)
            if (i != 1) kxtest::write_file(paths[i], "old " + std::to_string(i));
        auto before = snapshot();
        kxAssetOutputs outputs("test");
        stage(outputs, paths);
        std::filesystem::remove(paths[blocked]);
        std::filesystem::create_directories(paths[blocked]);
        kxtest::write_file(paths[blocked] + "/kept", "kept");
        const std::string name = std::filesystem::relative(paths[blocked], temp.path()).string();
        before[name] = "folder";
        before[name + "/kept"] = "file: kept";
        std::string out = capture_stdout([&] { EXPECT_FALSE(outputs.commit()); });
        EXPECT_EQ(out, "ERROR test: can't write " + paths[blocked] + "\n");
        // every output as it was, and nothing staged left anywhere
        EXPECT_EQ(snapshot(), before);
    }
    // without the block every output is replaced, and nothing else is left
    std::filesystem::remove_all(at("Out"));
    make_dirs("Out");
    kxtest::write_file(at("Out/a.txt"), "old");
    const auto before = snapshot();
    kxAssetOutputs outputs("test");
    stage(outputs, {at("Out/a.txt"), at("Out/b.txt")});
    EXPECT_EQ(capture_stdout([&] { EXPECT_TRUE(outputs.commit()); }), "");
    auto expected = before;
    expected["Out/a.txt"] = "file: new " + at("Out/a.txt");
    expected["Out/b.txt"] = "file: new " + at("Out/b.txt");
    EXPECT_EQ(snapshot(), expected);
}

TEST_F(AssetOutputsTest, StagedFilesLiveInOneFolderPerRunThatTheNextRunRemoves) {
    make_dirs("Out/Maps");
    kxtest::write_file(at("Out/a.txt"), "old a");
    {
        kxAssetOutputs outputs("test");
        stage(outputs, {at("Out/a.txt"), at("Out/Maps/b.txt"), at("Out/c.txt")});
        // nothing beside the outputs; one folder of this run holds the three
        EXPECT_FALSE(exists("Out/a.txt.tmp"));
        EXPECT_FALSE(exists("Out/Maps/b.txt.tmp"));
        ASSERT_TRUE(std::filesystem::is_directory(staging()));
        std::vector<std::string> runs;
        for (const auto& e : std::filesystem::directory_iterator(staging())) runs.push_back(e.path().string());
        ASSERT_EQ(runs.size(), 1u);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(runs[0]), std::filesystem::directory_iterator()), 3);
        // a second batch while this one runs keeps its hands off this one's folder
        {
            kxAssetOutputs other("test");
            stage(other, {at("Out/d.txt")});
            EXPECT_TRUE(std::filesystem::is_directory(runs[0]));
        }
        EXPECT_TRUE(std::filesystem::is_directory(runs[0]));
    }
    EXPECT_FALSE(exists(".asset_tool_staging"));
    EXPECT_EQ(kxtest::read_file(at("Out/a.txt")), "old a");

    // what a run killed while staging left is removed by the next
    make_dirs(".asset_tool_staging/99999.0");
    kxtest::write_file(at(".asset_tool_staging/99999.0/0"), "staged");
    // a run killed inside its commit: a.txt was moved aside and replaced, the new b.txt placed
    make_dirs(".asset_tool_staging/99998.0");
    kxtest::write_file(at(".asset_tool_staging/99998.0/commit"), "1 " + at("Out/a.txt") + "\n0 " + at("Out/b.txt") + "\n");
    kxtest::write_file(at(".asset_tool_staging/99998.0/0.old"), "old a");
    kxtest::write_file(at("Out/a.txt"), "new a");
    kxtest::write_file(at("Out/b.txt"), "new b");
    {
        kxAssetOutputs outputs("test");
        stage(outputs, {at("Out/e.txt")});
        EXPECT_FALSE(exists(".asset_tool_staging/99999.0"));
        EXPECT_FALSE(exists(".asset_tool_staging/99998.0"));
        EXPECT_EQ(kxtest::read_file(at("Out/a.txt")), "old a");
        EXPECT_FALSE(exists("Out/b.txt"));
        EXPECT_TRUE(outputs.commit());
    }
    EXPECT_FALSE(exists(".asset_tool_staging"));
    EXPECT_EQ(kxtest::read_file(at("Out/e.txt")), "new " + at("Out/e.txt"));
}

TEST_F(AssetOutputsTest, CtrlCRemovesTheStagedFilesAtOnceAndKillNineLeavesThemToTheNextRun) {
    make_dirs("Out");
    kxtest::write_file(at("Out/a.txt"), "old a");
    const std::vector<std::string> paths = {at("Out/a.txt"), at("Out/b.txt"), at("Out/c.txt")};
    for (int sig : {SIGINT, SIGTERM, SIGKILL}) {
        SCOPED_TRACE(sig);
        const auto before = snapshot();
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        fflush(stdout);
        const pid_t pid = fork();
        if (pid == 0) {
            close(ready[0]);
            kxAssetOutputs* outputs = new kxAssetOutputs("test");
            for (const std::string& p : paths) outputs->add_text(p.c_str(), "new", 3);
            if (write(ready[1], "r", 1) != 1) _exit(2);
            for (;;) pause();
        }
        close(ready[1]);
        char c = 0;
        ASSERT_EQ(read(ready[0], &c, 1), 1);
        close(ready[0]);
        EXPECT_TRUE(std::filesystem::is_directory(staging()));
        kill(pid, sig);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
        if (sig != SIGKILL) {
            // gone at once
            EXPECT_EQ(snapshot(), before);
        } else {
            EXPECT_TRUE(std::filesystem::is_directory(staging()));
            kxAssetOutputs next("test");
            stage(next, {at("Out/d.txt")});
            next.discard();
            EXPECT_EQ(snapshot(), before);
        }
    }
}
