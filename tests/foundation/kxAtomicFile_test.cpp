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
