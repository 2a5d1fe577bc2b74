#include "foundation/kxDataReport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "foundation/kxFixed.h"
#include "foundation/kxFolderControl.h"
#include "foundation/kxMessageLimit.h"
#include "foundation/kxXmlDocument.h"
#include "support/kxTestUtil.h"

namespace {

std::string printed(const std::function<void()>& f) { return kxtest::capture_stdout(f); }

int64_t fake_now = 0;
int64_t fake_clock() { return fake_now; }

}  // namespace

TEST(kxDataReport, LinesPrintAsPrintfWouldWithTextArgumentsCutAndCleaned) {
    const std::string long_name(100000, 'n');
    const char* none = nullptr;  // a variable: the format check refuses a null constant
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
        {printed([none] {
             kxDataReport::print("%hhd %hu %jd %td %lu %llx %+.2e %g %Lg %#o %-3c| %*.*f|%5s|%-5s|%s\n", 300, 65537u,
                                 intmax_t(-3), ptrdiff_t(-4), 5ul, 0xABCull, 1234.5, 0.5, 2.5L, 8u, 'z', 6, 2, 3.14159,
                                 "ab", "cd", none);
         }),
         "44 1 -3 -4 5 abc +1.23e+03 0.5 2.5 010 z  |   3.14|   ab|cd   |(null)\n"},
        // a name is cut at 256 bytes, and control bytes (tab aside) show as '?'
        {printed([&] { kxDataReport::print("Can't find sprite data: %s\n", long_name.c_str()); }),
         "Can't find sprite data: " + std::string(256, 'n') + "...\n"},
        {printed([] { kxDataReport::print("name %s!\n", std::string(256, 'e').c_str()); }),
         "name " + std::string(256, 'e') + "!\n"},
        {printed([] { kxDataReport::print("name %s\n", "a\nb\x1b[2J\tc\x7f"); }), "name a?b?[2J\tc?\n"},
        // with a precision the text is read no further, as printf reads it: it need not end in a NUL
        {printed([] {
             const char unended[4] = {'a', 'b', 'c', 'd'};
             kxDataReport::print("[%.4s|%.*s|%.*s]\n", unended, 2, unended, -1, "whole");
         }),
         "[abcd|ab|whole]\n"},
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

// A file whose lines count only once it is accepted: its lines and its count line wait for the
// release (an inner hold's go to the outer one), a hold ended without it drops them, and the
// file's own refusal passes every hold at once.
TEST(kxDataReport, AHoldKeepsAFilesLinesUntilItsReleaseAndDropsThemWithoutOne) {
    auto file_of_faults = [](const char* name) {
        kxDataScope scope(name);
        for (int i = 0; i < 21; ++i) kxDataReport::print("ERROR spawn %d\n", i);
    };
    std::string faults;
    for (int i = 0; i < 20; ++i) faults += "ERROR spawn " + std::to_string(i) + "\n";
    const std::string out = printed([&] {
        {
            kxDataHold hold;
            file_of_faults("base.bin");
            kxDataReport::print("before\n");
            {
                kxDataHold::Pass pass;
                kxDataReport::print("ERROR base.bin is cut short\n");
            }
        }
        kxDataHold outer;
        {
            kxDataHold hold;
            file_of_faults("room1.bin");
            hold.release();
            kxDataReport::print("after the release, not released\n");
        }
        kxDataReport::print("outer\n");
        outer.release();
    });
    EXPECT_EQ(out, "ERROR base.bin is cut short\n" + faults + "room1.bin: 1 more lines like \"ERROR spawn 0\" not shown\n" +
                       "outer\n");
    EXPECT_EQ(printed([] { kxDataReport::print("no hold\n"); }), "no hold\n");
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

// A decimal read into a kxFixed keeps the thousandths its digits give, truncated toward zero as
// kxFixed::parse_text keeps them, exponent or not (a double would make 1.005 into 1.00499...);
// past the range the text is shown as written.
TEST(kxDataReport, ADecimalReadWholeKeepsTheThousandthsItsDigitsGive) {
    const struct {
        const char* text;
        int32_t raw;
        std::string line;
    } cases[] = {
        {"1.005", 1005, ""},
        {"1.0059", 1005, ""},
        {"-1.0059", -1005, ""},
        {"+2.5e2", 250000, ""},
        {"5E-3", 5, ""},
        {"-0.0005", 0, ""},
        {".5", 500, ""},
        {"7.", 7000, ""},
        {" 12 ", 12000, ""},
        {"1e-99999999999", 0, ""},
        {"8192.001", 8192000, "ERROR r.xml: light radius 8192.001 lies outside -8192 to 8192, 8192 used\n"},
        {"99999999999999999999999", 8192000,
         "ERROR r.xml: light radius 99999999999999999999999 lies outside -8192 to 8192, 8192 used\n"},
        {"-1e99999999999", -8192000, "ERROR r.xml: light radius -1e99999999999 lies outside -8192 to 8192, -8192 used\n"},
        {"1e", 1000, "ERROR r.xml: light radius \"1e\" is not a number, 1 used\n"},
        {".", 1000, "ERROR r.xml: light radius \".\" is not a number, 1 used\n"},
        {"0x10", 1000, "ERROR r.xml: light radius \"0x10\" is not a number, 1 used\n"},
    };
    for (const auto& c : cases) {
        const std::string xml = std::string("<light radius=\"") + c.text + "\"/>";
        kxXmlDocument doc;
        doc.read_text(xml.data(), xml.size());
        kxFixed got;
        const std::string out = printed([&] {
            kxDataScope scope("r.xml");
            kxDataRange("light").read_fixed(doc.get_root(), "radius", got, kxFixed::from_int(-8192), kxFixed::from_int(8192),
                                             kxFixed::one);
        });
        EXPECT_EQ(got.value, c.raw) << c.text;
        EXPECT_EQ(out, c.line) << c.text;
    }
}

// A name is cut at 256 bytes, back to the start of a character that would be split, then "...";
// control bytes and DEL show as '?', a tab and UTF-8 stay.
TEST(kxDataReport, ANameIsCutAt256BytesNeverInsideACharacter) {
    const std::string e_acute = "\xC3\xA9", euro = "\xE2\x82\xAC";
    const struct {
        std::string name;
        std::string shown;
    } cases[] = {
        {std::string(256, 'a'), std::string(256, 'a')},
        {std::string(257, 'a'), std::string(256, 'a') + "..."},
        // a two-byte character on bytes 256 and 257 goes whole
        {std::string(255, 'a') + e_acute, std::string(255, 'a') + "..."},
        {std::string(254, 'a') + e_acute + "b", std::string(254, 'a') + e_acute + "..."},
        // a three-byte character on bytes 255 to 257 goes whole
        {std::string(254, 'a') + euro, std::string(254, 'a') + "..."},
        {std::string(253, 'a') + euro + "z", std::string(253, 'a') + euro + "..."},
        {"t\tab" + e_acute + "\x01\x7f", "t\tab" + e_acute + "??"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kxDataReport::shown(c.name.c_str()), c.shown) << c.name.size();
        EXPECT_EQ(printed([&] { kxDataReport::print("[%s]\n", c.name.c_str()); }), "[" + c.shown + "]\n")
            << c.name.size();
    }
}

// A name longer than the cut ends in the reporter's mark and nothing else, through the lines that
// echo it as well as through the reporter itself; a character the cut would split goes whole.
TEST(kxDataReport, ALongNameEndsInTheReportersMarkThroughTheLinesThatEchoIt) {
    const std::string e_acute = "\xC3\xA9";
    const struct {
        std::string name;
        std::string shown;
    } names[] = {
        {std::string(300, 'p'), std::string(256, 'p') + "..."},
        {std::string(255, 'q') + e_acute + "tail", std::string(255, 'q') + "..."},
        {std::string(254, 'r') + e_acute + "tail", std::string(254, 'r') + e_acute + "..."},
    };
    for (const auto& n : names) {
        const char* name = n.name.c_str();
        const struct {
            std::string line;
            std::string expected;
        } cases[] = {
            {printed([&] { kxDataReport::print("Can't find sprite data: %s\n", name); }),
             "Can't find sprite data: " + n.shown + "\n"},
            {printed([&] { kx_record_id_usable(-1, "kxWorldDatabase", "item", name); }),
             "ERROR kxWorldDatabase: item id -1 in " + n.shown + " is below 0, left out\n"},
            {printed([&] { kx_list_has_room(8, 8, "kxWorldDatabase", "quest", name); }),
             "ERROR kxWorldDatabase: no room for more than 8 quest elements, the rest of " + n.shown + " is not read\n"},
            {printed([&] { kxFolderControl::open_with_shell(("ftp://" + n.name).c_str()); }),
             "Error open_with_shell: only http:// and https:// addresses are opened: ftp://" + n.name.substr(0, 250) +
                 "...\n"},
        };
        for (const auto& c : cases) EXPECT_EQ(c.line, c.expected) << n.name.size();
    }
}

// The count line names the file as a line shows a name; a frame fault inside a file is counted
// by the file, not held to once a second; a file with more kinds of line than the table holds
// counts the rest together under the last kind.
TEST(kxDataReport, CountLinesShowTheFileAndKindsPastTheTableShareTheLast) {
    const std::string file = "Data/\x1b" + std::string(300, 'f');
    const std::string shown_file = "Data/?" + std::string(250, 'f') + "...";
    static const char* const kinds[] = {"k0 %d\n",  "k1 %d\n",  "k2 %d\n",  "k3 %d\n",  "k4 %d\n",  "k5 %d\n",
                                        "k6 %d\n",  "k7 %d\n",  "k8 %d\n",  "k9 %d\n",  "k10 %d\n", "k11 %d\n",
                                        "k12 %d\n", "k13 %d\n", "k14 %d\n", "k15 %d\n", "k16 %d\n", "k17 %d\n",
                                        "k18 %d\n", "k19 %d\n", "k20 %d\n", "k21 %d\n", "k22 %d\n", "k23 %d\n",
                                        "k24 %d\n", "k25 %d\n", "k26 %d\n", "k27 %d\n", "k28 %d\n", "k29 %d\n",
                                        "k30 %d\n", "k31 %d\n", "k32 %d\n"};
    const std::string out = printed([&] {
        kxDataScope scope(file.c_str());
        static kxMessageLimit limit;
        for (int i = 0; i < 22; ++i) kxDataReport::print_limited(limit, "frame fault %d\n", i);
        for (const char* k : kinds)
            for (int i = 0; i < 12; ++i) kxDataReport::print(k, i);
    });
    std::string expected;
    for (int i = 0; i < 20; ++i) expected += "frame fault " + std::to_string(i) + "\n";
    // 32 slots: the frame fault and k0..k30; k31 and k32 share k30's, of which 20 lines print
    for (int k = 0; k <= 31; ++k)
        for (int i = 0; i < (k < 31 ? 12 : 8); ++i) expected += "k" + std::to_string(k) + " " + std::to_string(i) + "\n";
    expected += shown_file + ": 2 more lines like \"frame fault 0\" not shown\n";
    expected += shown_file + ": 16 more lines like \"k30 0\" not shown\n";
    EXPECT_EQ(out, expected);
}
