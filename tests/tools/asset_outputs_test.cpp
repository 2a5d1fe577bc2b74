// The outputs of one asset tool run: replaced all together or not at all, staged beside them in
// one folder per run and output folder that Ctrl+C removes at once and the next run removes
// after a kill.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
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
    // The children forked here are waited for: an inherited SIGCHLD ignored would reap them unseen.
    void SetUp() override {
        AssetToolsTest::SetUp();
        struct sigaction action;
        memset(&action, 0, sizeof action);
        action.sa_handler = SIG_DFL;
        sigemptyset(&action.sa_mask);
        sigaction(SIGCHLD, &action, &old_chld);
    }
    void TearDown() override {
        sigaction(SIGCHLD, &old_chld, nullptr);
        AssetToolsTest::TearDown();
    }
    // A child whose standard output goes to the log (0 in the child, -1 when none started). Its
    // SIGINT, SIGTERM and SIGHUP start at their default actions, let through, whatever this
    // program inherited: a program started in the background of a script has SIGINT ignored,
    // one under nohup SIGHUP, one from a launcher's thread may have them blocked, and a case
    // for a signal not ignored would test an ignored or a held one.
    static pid_t start_child(const std::string& log) {
        fflush(stdout);
        const pid_t pid = fork();
        if (pid != 0) return pid;
        const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || dup2(fd, 1) < 0) _exit(2);
        sigset_t set;
        sigemptyset(&set);
        for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
            signal(sig, SIG_DFL);
            sigaddset(&set, sig);
        }
        sigprocmask(SIG_UNBLOCK, &set, nullptr);
        return 0;
    }
    // Every file (with its bytes) and folder under the data root.
    std::map<std::string, std::string> snapshot() const {
        std::map<std::string, std::string> tree;
        for (const auto& e : std::filesystem::recursive_directory_iterator(temp.path())) {
            const std::string name = std::filesystem::relative(e.path(), temp.path()).string();
            tree[name] = e.is_regular_file() ? "file: " + kxtest::read_file(e.path().string()) : "folder";
        }
        return tree;
    }
    // The run folders staged in the folder (relative to the data root).
    std::vector<std::string> run_folders(const std::string& folder) const {
        std::vector<std::string> runs;
        const std::string parent = at(folder + "/.asset_tool_staging");
        if (std::filesystem::is_directory(parent))
            for (const auto& e : std::filesystem::directory_iterator(parent)) runs.push_back(e.path().string());
        return runs;
    }
    // Stages new bytes for each of the paths.
    static void stage(kxAssetOutputs& outputs, const std::vector<std::string>& paths) {
        for (const std::string& p : paths) {
            const std::string bytes = "new " + p;
            ASSERT_TRUE(outputs.add_text(p.c_str(), bytes.data(), bytes.size())) << p;
        }
    }

private:
    struct sigaction old_chld;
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

TEST_F(AssetOutputsTest, StagedFilesLiveBesideTheirOutputsInOneFolderPerRunThatTheNextRunRemoves) {
    make_dirs("Out/Maps");
    kxtest::write_file(at("Out/a.txt"), "old a");
    {
        kxAssetOutputs outputs("test");
        stage(outputs, {at("Out/a.txt"), at("Out/Maps/b.txt"), at("Out/c.txt")});
        // nothing beside the outputs but one folder of this run in each of their folders
        EXPECT_FALSE(exists("Out/a.txt.tmp"));
        EXPECT_FALSE(exists("Out/Maps/b.txt.tmp"));
        EXPECT_FALSE(exists(".asset_tool_staging"));
        const std::vector<std::string> runs = run_folders("Out"), maps = run_folders("Out/Maps");
        ASSERT_EQ(runs.size(), 1u);
        ASSERT_EQ(maps.size(), 1u);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(runs[0]), std::filesystem::directory_iterator()), 2);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(maps[0]), std::filesystem::directory_iterator()), 1);
        // a second batch while this one runs keeps its hands off this one's folder
        {
            kxAssetOutputs other("test");
            stage(other, {at("Out/d.txt")});
            EXPECT_TRUE(std::filesystem::is_directory(runs[0]));
        }
        EXPECT_TRUE(std::filesystem::is_directory(runs[0]));
    }
    EXPECT_FALSE(exists("Out/.asset_tool_staging"));
    EXPECT_FALSE(exists("Out/Maps/.asset_tool_staging"));
    EXPECT_EQ(kxtest::read_file(at("Out/a.txt")), "old a");

    // what a run killed while staging left is removed by the next that stages there, and so is
    // what one left in the data root, where runs staged before
    for (const std::string& parent : {std::string(".asset_tool_staging"), std::string("Out/.asset_tool_staging")}) {
        SCOPED_TRACE(parent);
        make_dirs(parent + "/99999.0");
        kxtest::write_file(at(parent + "/99999.0/0"), "staged");
        // a run killed inside its commit: a.txt was moved aside and replaced, the new b.txt placed
        make_dirs(parent + "/99998.0");
        kxtest::write_file(at(parent + "/99998.0/commit"), "1 " + at("Out/a.txt") + "\n0 " + at("Out/b.txt") + "\n");
        kxtest::write_file(at(parent + "/99998.0/0.old"), "old a");
        kxtest::write_file(at("Out/a.txt"), "new a");
        kxtest::write_file(at("Out/b.txt"), "new b");
        {
            kxAssetOutputs outputs("test");
            stage(outputs, {at("Out/e.txt")});
            EXPECT_FALSE(exists(parent + "/99999.0"));
            EXPECT_FALSE(exists(parent + "/99998.0"));
            EXPECT_EQ(kxtest::read_file(at("Out/a.txt")), "old a");
            EXPECT_FALSE(exists("Out/b.txt"));
            EXPECT_TRUE(outputs.commit());
        }
        EXPECT_FALSE(exists(".asset_tool_staging"));
        EXPECT_FALSE(exists("Out/.asset_tool_staging"));
        EXPECT_EQ(kxtest::read_file(at("Out/e.txt")), "new " + at("Out/e.txt"));
    }
}

// A stop (Ctrl+C, SIGTERM, SIGHUP) removes the staged files at once, says so in one line and
// ends the run, also when the signal was ignored before the run (a job started in the
// background); after kill -9 the next run removes them.
TEST_F(AssetOutputsTest, AStopRemovesTheStagedFilesAtOnceAndSaysSoAndKillNineLeavesThemToTheNextRun) {
    make_dirs("Out");
    kxtest::write_file(at("Out/a.txt"), "old a");
    const std::vector<std::string> paths = {at("Out/a.txt"), at("Out/b.txt"), at("Out/c.txt")};
    const struct {
        int sig;
        bool ignored;
        const char* line;
    } cases[] = {{SIGINT, false, "ERROR test: stopped by SIGINT; every output is left as it was\n"},
                 {SIGTERM, false, "ERROR test: stopped by SIGTERM; every output is left as it was\n"},
                 {SIGINT, true, "ERROR test: stopped by SIGINT; every output is left as it was\n"},
                 {SIGHUP, true, "ERROR test: stopped by SIGHUP; every output is left as it was\n"},
                 {SIGKILL, false, ""}};
    kxtest::TempDir logs;
    const std::string log = logs.file("child.log");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.sig) + (c.ignored ? " ignored" : ""));
        const auto before = snapshot();
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t pid = start_child(log);
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(ready[0]);
            if (c.ignored) signal(c.sig, SIG_IGN);
            kxAssetOutputs* outputs = new kxAssetOutputs("test");
            for (const std::string& p : paths) outputs->add_text(p.c_str(), "new", 3);
            if (write(ready[1], "r", 1) != 1) _exit(2);
            // a run that goes on after the signal tries to finish
            pause();
            outputs->add_text(at("Out/d.txt").c_str(), "new", 3);
            outputs->commit();
            fflush(stdout);
            _exit(3);
        }
        close(ready[1]);
        char ch = 0;
        ASSERT_EQ(read(ready[0], &ch, 1), 1);
        close(ready[0]);
        EXPECT_TRUE(std::filesystem::is_directory(at("Out/.asset_tool_staging")));
        kill(pid, c.sig);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.sig) << status;
        EXPECT_EQ(kxtest::read_file(log), c.line);
        if (c.sig != SIGKILL) {
            // gone at once
            EXPECT_EQ(snapshot(), before);
        } else {
            EXPECT_TRUE(std::filesystem::is_directory(at("Out/.asset_tool_staging")));
            kxAssetOutputs next("test");
            stage(next, {at("Out/d.txt")});
            next.discard();
            EXPECT_EQ(snapshot(), before);
        }
    }
}

// Signals are held while the outputs are swapped: a stop that came then ends the run once the
// swap is over, in one line that says how the outputs stand, the new ones all in place or, when
// a place could not be replaced, every old one back.
TEST_F(AssetOutputsTest, AStopHeldDuringTheSwapEndsTheRunAfterItAndSaysHowTheOutputsStand) {
    const struct {
        bool blocked;  // one output's place taken by a folder, which no rename replaces
        const char* line;
    } cases[] = {{false, "ERROR test: stopped by SIGINT; every output is the new one\n"},
                 {true, "ERROR test: stopped by SIGINT; every output is left as it was\n"}};
    kxtest::TempDir logs;
    const std::string log = logs.file("child.log");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.blocked);
        std::filesystem::remove_all(at("Out"));
        make_dirs("Out");
        kxtest::write_file(at("Out/a.txt"), "old a");
        const std::vector<std::string> paths = {at("Out/a.txt"), at("Out/b.txt")};
        const pid_t pid = start_child(log);
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            kxAssetOutputs* outputs = new kxAssetOutputs("test");
            for (const std::string& p : paths) outputs->add_text(p.c_str(), "new", 3);
            if (c.blocked) std::filesystem::create_directories(paths[1] + "/kept");
            // Ctrl+C while the swap holds signals: it waits until the swap is over
            sigset_t set;
            sigemptyset(&set);
            sigaddset(&set, SIGINT);
            sigprocmask(SIG_BLOCK, &set, nullptr);
            kill(getpid(), SIGINT);
            outputs->commit();
            fflush(stdout);
            _exit(3);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
        EXPECT_EQ(kxtest::read_file(log), std::string(c.blocked ? "ERROR test: can't write " + paths[1] + "\n" : "") + c.line);
        EXPECT_EQ(kxtest::read_file(paths[0]), c.blocked ? "old a" : "new");
        EXPECT_EQ(std::filesystem::is_regular_file(paths[1]), !c.blocked);
        // the next run finds nothing of this one's to put back or remove
        kxAssetOutputs next("test");
        stage(next, {at("Out/c.txt")});
        next.discard();
        EXPECT_FALSE(exists("Out/.asset_tool_staging"));
        EXPECT_EQ(kxtest::read_file(paths[0]), c.blocked ? "old a" : "new");
    }
}

// A program that reports stops (the asset tool) prints a stop's line also outside its batch:
// before it, and after its commit while the program winds up, where the line is the one a stop
// at the end of the swap prints; the process then ends by the signal as inside the batch. A
// signal ignored before the run stays ignored there, since nothing is lost by going on.
TEST_F(AssetOutputsTest, AReportedStopOutsideTheBatchSaysHowTheOutputsStand) {
    enum When { before_batch, after_commit, after_discard };
    const struct {
        When when;
        int sig;
        bool ignored;
        const char* line;  // null: the run goes on
    } cases[] = {
        {before_batch, SIGINT, false, "ERROR asset_tool: stopped by SIGINT; every output is left as it was\n"},
        {after_commit, SIGINT, false, "ERROR test: stopped by SIGINT; every output is the new one\n"},
        {after_commit, SIGTERM, false, "ERROR test: stopped by SIGTERM; every output is the new one\n"},
        {after_discard, SIGHUP, false, "ERROR test: stopped by SIGHUP; every output is left as it was\n"},
        {after_commit, SIGHUP, true, nullptr},
    };
    kxtest::TempDir logs;
    const std::string log = logs.file("child.log");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.when) + " " + std::to_string(c.sig) + (c.ignored ? " ignored" : ""));
        std::filesystem::remove_all(at("Out"));
        make_dirs("Out");
        kxtest::write_file(at("Out/a.txt"), "old a");
        const pid_t pid = start_child(log);
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            if (c.ignored) signal(c.sig, SIG_IGN);
            kxAssetOutputs::report_stops("asset_tool");
            if (c.when != before_batch) {
                kxAssetOutputs* outputs = new kxAssetOutputs("test");
                outputs->add_text(at("Out/a.txt").c_str(), "new", 3);
                if (c.when == after_commit) outputs->commit();
                delete outputs;
            }
            // the signal comes while the program winds up
            kill(getpid(), c.sig);
            fflush(stdout);
            _exit(3);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        if (c.line) EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.sig) << status;
        else EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << status;
        EXPECT_EQ(kxtest::read_file(log), c.line ? c.line : "");
        EXPECT_EQ(kxtest::read_file(at("Out/a.txt")), c.when == after_commit ? "new" : "old a");
        EXPECT_FALSE(exists("Out/.asset_tool_staging"));
    }
}
