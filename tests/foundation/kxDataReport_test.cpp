#include "foundation/kxDataReport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "foundation/kxFixed.h"
#include "foundation/kxMessageLimit.h"
#include "support/kxTestUtil.h"

namespace {

std::string printed(const std::function<void()>& f) { return kxtest::capture_stdout(f); }

int64_t fake_now = 0;
int64_t fake_clock() { return fake_now; }

}  // namespace

TEST(kxDataReport, LinesPrintAsPrintfWouldWithTextArgumentsCutAndCleaned) {
    const std::string long_name(100000, 'n');
    const struct {
        std::string line;
        std::string expected;
    } cases[] = {
        {printed([] { kxDataReport::print("id %d of %u: %s\n", -5, 7u, "kid_d_0"); }), "id -5 of 7: kid_d_0\n"},
        {printed([] { kxDataReport::print("%lld %ld %zu %x %c %%\n", LLONG_MIN, -2L, size_t(9), 255u, 'k'); }),
         std::to_string(LLONG_MIN) + " -2 9 ff k %\n"},
        {printed([] { kxDataReport::print("[%5d|%-4s|%04.1f|%.3s]\n", 42, "ab", 2.25, "abcdef"); }),
         "[   42|ab  |02.2|abc]\n"},
        {printed([] { kxDataReport::print("[%*d|%.*s]\n", 4, 7, 2, "xyz"); }), "[   7|xy]\n"},
        // a name is cut at 256 bytes, and control bytes (tab aside) show as '?'
        {printed([&] { kxDataReport::print("Can't find sprite data: %s\n", long_name.c_str()); }),
         "Can't find sprite data: " + std::string(256, 'n') + "...\n"},
        {printed([] { kxDataReport::print("name %s!\n", std::string(256, 'e').c_str()); }),
         "name " + std::string(256, 'e') + "!\n"},
        {printed([] { kxDataReport::print("name %s\n", "a\nb\x1b[2J\tc\x7f"); }), "name a?b?[2J\tc?\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.line, c.expected);
    EXPECT_EQ(kxDataReport::shown(std::string("nul\0in", 6).c_str(), 6), "nul?in");
}

TEST(kxDataReport, WithinAFileTwentyLinesOfAKindPrintThenOneLineCountsTheRest) {
    std::string expected;
    const std::string out = printed([] {
        kxDataScope scope("Data/world.xml");
        for (int i = 0; i < 25; ++i) kxDataReport::print("Maximum number of rooms reached!\n");
        for (int i = 0; i < 22; ++i) kxDataReport::print("Can't find sprite data: %s\n", i % 2 ? "a" : "b");
        kxDataReport::print("Maximum number of rooms reached!\n");
    });
    for (int i = 0; i < 20; ++i) expected += "Maximum number of rooms reached!\n";
    for (int i = 0; i < 20; ++i) expected += std::string("Can't find sprite data: ") + (i % 2 ? "a" : "b") + "\n";
    expected += "Data/world.xml: 6 more lines like \"Maximum number of rooms reached!\" not shown\n";
    expected += "Data/world.xml: 2 more lines like \"Can't find sprite data: b\" not shown\n";
    EXPECT_EQ(out, expected);
    // outside a scope nothing is held back
    std::string all;
    for (int i = 0; i < 30; ++i) all += "x\n";
    EXPECT_EQ(printed([] {
                  for (int i = 0; i < 30; ++i) kxDataReport::print("x\n");
              }),
              all);
}

// A file read again only to warm stores up prints nothing, count lines included; the next
// line outside the quiet stretch prints as ever.
TEST(kxDataReport, AQuietReadPrintsNoLineOfAFileNorItsCount) {
    const std::string out = printed([] {
        {
            kxDataQuiet quiet;
            kxDataScope scope("Bin/room1.bin");
            for (int i = 0; i < 25; ++i) kxDataReport::print("ERROR tile size %d\n", 24);
            kxDataReport::print("loose\n");
        }
        kxDataReport::print("after\n");
    });
    EXPECT_EQ(out, "after\n");
    EXPECT_FALSE(kxDataQuiet::is_on());
}

TEST(kxDataReport, ScopesNestAndTheInnerFileCountsItsOwnLines) {
    std::string expected;
    const std::string out = printed([] {
        kxDataScope outer("world.xml");
        EXPECT_STREQ(kxDataScope::current_file(), "world.xml");
        {
            kxDataScope inner("items.xml", "items.xml: %d more bad items\n");
            EXPECT_STREQ(kxDataScope::current_file(), "items.xml");
            for (int i = 0; i < 21; ++i) kxDataReport::print("bad item\n");
        }
        EXPECT_STREQ(kxDataScope::current_file(), "world.xml");
        for (int i = 0; i < 21; ++i) kxDataReport::print("bad item\n");
    });
    for (int i = 0; i < 20; ++i) expected += "bad item\n";
    expected += "items.xml: 1 more bad items\n";
    for (int i = 0; i < 20; ++i) expected += "bad item\n";
    expected += "world.xml: 1 more lines like \"bad item\" not shown\n";
    EXPECT_EQ(out, expected);
    EXPECT_STREQ(kxDataScope::current_file(), "");
    EXPECT_EQ(nullptr, kxDataScope::get_current());
}

TEST(kxDataReport, AFrameFaultPrintsOnceASecondOutsideAFile) {
    kxMessageLimit::set_clock(fake_clock);
    kxMessageLimit::forget_all();
    static kxMessageLimit limit;
    std::string out;
    fake_now = 5000;
    for (int frame = 0; frame < 130; ++frame) {
        out += printed([] { kxDataReport::print_limited(limit, "not enough packs\n"); });
        fake_now += 16;
    }
    kxMessageLimit::set_clock(nullptr);
    // frames 0, 63 and 126 print; each later one counts the lines held back before it
    EXPECT_EQ(out, "not enough packs\nnot enough packs\n(repeats of the line above not printed: 62)\n"
                   "not enough packs\n(repeats of the line above not printed: 62)\n");
}

TEST(kxDataReport, ANumberOutsideItsRangeIsNamedWithTheFileAndClampedOrRefused) {
    const struct {
        const char* file;  // null: no scope
        long long value;
        long long clamped;
        bool in_range;
        std::string line;
    } cases[] = {
        {"Data/world.xml", 2147483647, 41664, false,
         "ERROR Data/world.xml: spawn x 2147483647 lies outside -41664 to 41664, 41664 used\n"},
        {"Data/world.xml", INT_MIN, -41664, false,
         "ERROR Data/world.xml: spawn x -2147483648 lies outside -41664 to 41664, -41664 used\n"},
        {"Data/world.xml", -41664, -41664, true, ""},
        {nullptr, 41665, 41664, false, "ERROR spawn x 41665 lies outside -41664 to 41664, 41664 used\n"},
    };
    for (const auto& c : cases) {
        long long got = 0;
        const std::string out = printed([&] {
            std::unique_ptr<kxDataScope> scope(c.file ? new kxDataScope(c.file) : nullptr);
            got = kxDataReport::clamp("spawn x", c.value, -41664, 41664);
        });
        EXPECT_EQ(got, c.clamped) << c.value;
        EXPECT_EQ(out, c.line) << c.value;
        bool ok = false;
        const std::string refused = printed([&] {
            kxDataScope scope("a.tmx");
            ok = kxDataReport::check("object y", c.value, -41664, 41664);
        });
        EXPECT_EQ(ok, c.in_range);
        if (!c.in_range)
            EXPECT_EQ(refused, "ERROR a.tmx: object y " + std::to_string(c.value) + " lies outside -41664 to 41664, skipped\n");
        else
            EXPECT_EQ(refused, "");
    }
}

TEST(kxDataReport, AFixedPointNumberOutsideWholeBoundsIsShownAsTheDataWroteIt) {
    const struct {
        int32_t raw;
        int32_t clamped;
        std::string line;
    } cases[] = {
        {2000000000, 1024000, "ERROR characters.xml: body d 2000000 lies outside 0 to 1024, 1024 used\n"},
        {-1500, 0, "ERROR characters.xml: body d -1.5 lies outside 0 to 1024, 0 used\n"},
        {-250, 0, "ERROR characters.xml: body d -0.25 lies outside 0 to 1024, 0 used\n"},
        {1024001, 1024000, "ERROR characters.xml: body d 1024.001 lies outside 0 to 1024, 1024 used\n"},
        {INT_MIN, 0, "ERROR characters.xml: body d -2147483.648 lies outside 0 to 1024, 0 used\n"},
        {1024000, 1024000, ""},
        {0, 0, ""},
    };
    for (const auto& c : cases) {
        kxFixed got;
        const std::string out = printed([&] {
            kxDataScope scope("characters.xml");
            got = kxDataReport::clamp("body d", kxFixed::from_raw(c.raw), 0, 1024);
        });
        EXPECT_EQ(got.value, c.clamped) << c.raw;
        EXPECT_EQ(out, c.line) << c.raw;
    }
}
