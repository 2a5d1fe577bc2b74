// Writes through a temporary file: a failed write leaves the old file byte for byte and no
// temporary file behind.
#include "foundation/kxAtomicFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "foundation/kxBinaryFileStd.h"
#include "foundation/kxConfig.h"
#include "foundation/kxXmlDocument.h"
#include "support/kxTestUtil.h"

namespace {

bool exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

const std::string old_content = "old content\n\x01\x02 kept byte for byte";

}  // namespace

TEST(kxAtomicFile, WritesAndReplaces) {
    kxtest::TempDir dir;
    const std::string path = dir.file("f.txt");
    ASSERT_TRUE(kxtest::write_file(path, old_content));
    EXPECT_TRUE(kxAtomicFile::write(path.c_str(), "new", 3));
    EXPECT_EQ(kxtest::read_file(path), "new");
    EXPECT_FALSE(exists(path + ".tmp"));
    EXPECT_TRUE(kxAtomicFile::write(path.c_str(), "", 0));
    EXPECT_EQ(kxtest::read_file(path), "");
}

TEST(kxAtomicFile, FailedWritesKeepTheOldFileAndRemoveTheTemporaryOne) {
    const std::string big(256 * 1024, 'x');
    const struct {
        const char* name;
        // writes big (or a record holding it) to path; the writer's success
        std::function<bool(const std::string& path, const std::string& big)> write;
    } writers[] = {
        {"helper", [](const std::string& p, const std::string& b) { return kxAtomicFile::write(p.c_str(), b.data(), b.size()); }},
        {"XML document",
         [](const std::string& p, const std::string& b) {
             kxXmlDocument doc;
             doc.create("r").set_string("big", b.c_str());
             return doc.write_file(p.c_str());
         }},
        {"binary cache",
         [](const std::string& p, const std::string& b) {
             kxBinaryFileStd file;
             if (!file.open_write(p.c_str())) return false;
             kxString s;
             for (size_t i = 0; i < b.size() / 64; ++i) {
                 s = b.substr(0, 60).c_str();
                 file.serialize_string(s);
             }
             return file.close();
         }},
    };
    for (const auto& w : writers) {
        SCOPED_TRACE(w.name);
        kxtest::TempDir dir;
        const std::string path = dir.file("keep.dat");
        ASSERT_TRUE(kxtest::write_file(path, old_content));
        bool ok = true;
        kxtest::capture_stdout([&] {
            kxtest::FileSizeLimit limit(4096);
            ok = w.write(path, big);
        });
        EXPECT_FALSE(ok);
        EXPECT_EQ(kxtest::read_file(path), old_content);
        EXPECT_FALSE(exists(path + ".tmp"));

        // a folder that is not there is not made
        const std::string nowhere = dir.file("no/such/folder/f.dat");
        kxtest::capture_stdout([&] { ok = w.write(nowhere, "x"); });
        EXPECT_FALSE(ok);
        EXPECT_FALSE(exists(dir.file("no")));
    }
}

TEST(kxAtomicFile, ConfigSaveFailureKeepsTheOldFile) {
    kxtest::TempDir dir;
    const std::string path = dir.file("CONFIG.txt");
    ASSERT_TRUE(kxtest::write_file(path, old_content));
    kxConfig config;
    config.folder = (dir.path() + "/").c_str();
    const std::string out = kxtest::capture_stdout([&] {
        kxtest::FileSizeLimit limit(16);  // the settings take several hundred bytes
        config.save();
    });
    EXPECT_EQ(out, "Unable to write config file: " + path + "\n");
    EXPECT_EQ(kxtest::read_file(path), old_content);
    EXPECT_FALSE(exists(path + ".tmp"));
}

TEST(kxAtomicFile, AStaleTemporaryFileIsReplacedAndALinkThereNotFollowed) {
    kxtest::TempDir dir;
    const std::string path = dir.file("f.txt");
    const std::string elsewhere = dir.file("elsewhere.txt");
    ASSERT_TRUE(kxtest::write_file(elsewhere, old_content));
    ASSERT_EQ(symlink(elsewhere.c_str(), (path + ".tmp").c_str()), 0);
    EXPECT_TRUE(kxAtomicFile::write(path.c_str(), "new", 3));
    EXPECT_EQ(kxtest::read_file(path), "new");
    EXPECT_EQ(kxtest::read_file(elsewhere), old_content);
    EXPECT_FALSE(exists(path + ".tmp"));
}

// Files written together: all new, or each as it was. A file fails when its temporary file
// cannot be made (a folder in its place) or when the rename over it fails (it is a folder);
// the files renamed before it get their old content back, one that did not exist is removed.
TEST(kxAtomicFile, FilesWrittenTogetherAreAllNewOrAllAsTheyWere) {
    const struct {
        const char* name;
        std::string blocked;  // "" none, "a.tmp" or "b.tmp" (a temporary file), "b" (the file itself)
        bool a_exists;
        int failed;
    } cases[] = {
        {"all written", "", true, -1},           {"first temporary file", "a.tmp", true, 0},
        {"second temporary file", "b.tmp", true, 1}, {"second rename", "b", true, 1},
        {"second rename, first new", "b", false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        kxtest::TempDir dir;
        const std::string a = dir.file("a"), b = dir.file("b");
        const std::string old_a = c.a_exists ? old_content : "", old_b = c.blocked == "b" ? "" : "old b";
        if (c.a_exists) kxtest::write_file(a, old_a);
        if (!old_b.empty()) kxtest::write_file(b, old_b);
        if (!c.blocked.empty()) mkdir(dir.file(c.blocked).c_str(), 0755);
        const char* const paths[2] = {a.c_str(), b.c_str()};
        const std::string contents[2] = {"new a", "new b"};
        EXPECT_EQ(kxAtomicFile::write_together(paths, contents, 2), c.failed);
        const bool written = c.failed < 0;
        EXPECT_EQ(exists(a), written || c.a_exists);
        EXPECT_EQ(kxtest::read_file(a), written ? "new a" : old_a);
        EXPECT_EQ(kxtest::read_file(b), written ? "new b" : old_b);
        EXPECT_EQ(exists(a + ".tmp"), c.blocked == "a.tmp");
        EXPECT_EQ(exists(b + ".tmp"), c.blocked == "b.tmp");
    }
}
