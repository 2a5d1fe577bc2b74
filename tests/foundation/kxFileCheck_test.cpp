// Every reader of a data file refuses what is no regular file or passes its size cap, with one
// line and its own failure path, before it reads a byte.
#include "foundation/kxFileCheck.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "foundation/kxBinaryFileStd.h"
#include "foundation/kxConfig.h"
#include "foundation/kxXmlDocument.h"
#include "support/kxTestUtil.h"
#include "support/kxUnreadablePaths.h"

namespace {

using kxtest::EMPTY;
using kxtest::OVER_CAP;
using kxtest::PathKind;

long max_rss_kb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

struct Reader {
    const char* name;
    const char* file_name;
    long long cap;
    // reads path; true when it took its success path
    std::function<bool(const std::string& path)> read;
    // the reader's own line for a file it cannot read ("" when it prints none)
    std::function<std::string(const std::string& path)> failure_line;
    bool empty_file_reads;  // what an empty regular file gives
};

}  // namespace

TEST(kxFileCheck, ChecksWithoutOpening) {
    kxtest::TempDir dir;
    const std::string file = dir.file("f");
    ASSERT_TRUE(kxtest::write_file(file, "12345"));
    long long size = -1;
    std::string out;
    out = kxtest::capture_stdout([&] {
        EXPECT_EQ(kxFileCheck::check(file.c_str(), 5, &size), kxFileCheck::ok);
        EXPECT_EQ(size, 5);
        EXPECT_EQ(kxFileCheck::check(file.c_str(), 4), kxFileCheck::refused);
        EXPECT_EQ(kxFileCheck::check(dir.file("none").c_str(), 4), kxFileCheck::missing);
        EXPECT_EQ(kxFileCheck::check(dir.file("none/deeper").c_str(), 4), kxFileCheck::missing);
        EXPECT_EQ(kxFileCheck::check(nullptr, 4), kxFileCheck::missing);
        EXPECT_EQ(kxFileCheck::check("", 4), kxFileCheck::missing);
    });
    EXPECT_EQ(out, file + " is larger than 4 bytes\n");
    // a file of exactly the cap is read whole
    std::string bytes;
    EXPECT_EQ(kxFileCheck::read_all(file.c_str(), 5, bytes), kxFileCheck::ok);
    EXPECT_EQ(bytes, "12345");
}

TEST(kxFileCheck, EveryReaderRefusesWhatIsNoRegularFileWithinItsCap) {
    kxConfig config;
    const Reader readers[] = {
        {"XML", "data.xml", kxFileCheck::text_cap,
         [](const std::string& p) {
             kxXmlDocument doc;
             return doc.read_file(p.c_str());
         },
         [](const std::string& p) { return "ERROR xml: Can't read file: " + p + "|\n"; }, true},
        {"CONFIG.txt", "CONFIG.txt", kxFileCheck::text_cap,
         [&](const std::string& p) {
             config.load(p.c_str());
             return true;  // judged by its lines
         },
         [](const std::string& p) { return "Can't read CONFIG.txt: " + p + ". Using defaults.\n"; }, true},
        {"binary cache", "cache.bin", kxFileCheck::binary_cap,
         [](const std::string& p) {
             kxBinaryFileStd file;
             return file.open_read(p.c_str());
         },
         [](const std::string&) { return std::string(); }, true},
    };
    const long rss_before = max_rss_kb();
    for (const Reader& r : readers) {
        for (PathKind kind : kxtest::path_kinds) {
            SCOPED_TRACE(std::string(r.name) + ", " + kxtest::path_kind_names[kind]);
            kxtest::TempDir dir;
            const std::string path = dir.file(r.file_name);
            ASSERT_TRUE(kxtest::make_path(kind, path, r.cap));
            bool ok = false;
            const std::string out = kxtest::capture_stdout([&] { ok = r.read(path); });
            std::string expected;
            if (kind == OVER_CAP)
                expected = path + " is larger than " + std::to_string(r.cap) + " bytes\n" + r.failure_line(path);
            else if (kind != EMPTY)
                expected = path + " is not a regular file\n" + r.failure_line(path);
            EXPECT_EQ(out, expected);
            if (kind == EMPTY) {
                EXPECT_EQ(ok, r.empty_file_reads);
            } else if (std::string(r.name) != "CONFIG.txt") {
                EXPECT_FALSE(ok);
            }
        }
    }
    // none of them took the size of what it refused (the caps are 64 MB and 512 MB)
    EXPECT_LT(max_rss_kb() - rss_before, 32 * 1024);
}
