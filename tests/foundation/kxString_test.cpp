/*
 * Tests kxString's storage rules and its text operations. A string of up to 67 characters lies
 * inline inside the object; a longer one takes a heap block. That block is sized exactly length
 * plus one on assignment, set_length, copies, reversal and sub-strings, while appending grows it
 * geometrically and assignment reuses a block that is already large enough. The storage tests
 * follow texts that alias the string's own storage and strings held in growing containers, where
 * every inline copy must point into itself afterwards. The remaining tests run tables of inputs
 * through sub-strings, queries, conversions, trimming, case changes and splitting, catching
 * sub-string errors from stdout.
 */
#include "foundation/kxString.h"

#include <gtest/gtest.h>

#include "support/kxTestUtil.h"

#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>

#include "foundation/kxDataListDynamic.h"
#include "foundation/kxDataVector.h"
#include "foundation/kxFixed.h"

namespace {

using kxtest::capture_stdout;

// Builds n copies of c, which puts a text just below or just above the 67-character inline limit.
std::string text_of(int n, char c = 'x') { return std::string(static_cast<size_t>(n), c); }

// An inline text's characters lie inside the object itself.
bool points_into_itself(const kxString& s) {
    uintptr_t p = reinterpret_cast<uintptr_t>(s.get_chars());
    uintptr_t o = reinterpret_cast<uintptr_t>(&s);
    // An inline text's pointer falls within the object's own bytes. A heap block, or a pointer
    // into some other object, falls outside them, which is how copies moved by containers are
    // checked.
    return p >= o && p < o + sizeof(kxString);
}

const char* const kSubStrError = "Error kxString sub_str: too far beginning index\n";

}  // namespace

// ---- storage rules ----

TEST(kxStringStorage, AssignChoosesInlineOrExactBlock) {
    kxString s;
    EXPECT_TRUE(s.is_inline());
    EXPECT_EQ(s.get_length(), 0);
    EXPECT_STREQ(s.get_chars(), "");

    // 67 characters plus the terminator still fit inline; 68 need the exact 69-byte block checked
    // below.
    s = text_of(67).c_str();
    EXPECT_TRUE(s.is_inline());
    EXPECT_EQ(s.get_heap_capacity(), 0);

    s = text_of(68).c_str();
    EXPECT_FALSE(s.is_inline());
    EXPECT_EQ(s.get_heap_capacity(), 69);
    EXPECT_EQ(s.get_length(), 68);

    // A short text moves back inline, and the heap capacity reads 0 again.
    s = "abc";
    EXPECT_TRUE(s.is_inline());
    EXPECT_EQ(s.get_heap_capacity(), 0);
    EXPECT_STREQ(s.get_chars(), "abc");
}

TEST(kxStringStorage, AssignReusesLargeEnoughBlock) {
    kxString s(text_of(199).c_str());
    ASSERT_EQ(s.get_heap_capacity(), 200);
    const char* block = s.get_chars();
    // 100 characters plus the terminator fit the 200-byte block, so the same pointer is kept.
    s = text_of(100, 'y').c_str();
    EXPECT_EQ(s.get_heap_capacity(), 200);
    EXPECT_EQ(s.get_chars(), block);
    EXPECT_EQ(std::string(s.get_chars()), text_of(100, 'y'));
    // a longer text than the block holds gets a new exact block
    s = text_of(300).c_str();
    EXPECT_EQ(s.get_heap_capacity(), 301);
}

TEST(kxStringStorage, AppendSpillsExactlyThenGrowsGeometrically) {
    kxString s(text_of(67).c_str());
    s += 'a';
    EXPECT_FALSE(s.is_inline());
    EXPECT_EQ(s.get_heap_capacity(), 69);  // exact block on first spill
    s += 'b';
    EXPECT_EQ(s.get_heap_capacity(), 137);  // max(70, 2 * 68 + 1)
    EXPECT_EQ(s.get_length(), 69);
    EXPECT_EQ(s.get_last_char(), 'b');

    s += "cd";  // fits: stays in its block
    EXPECT_EQ(s.get_heap_capacity(), 137);
    EXPECT_EQ(s.get_length(), 71);

    s += text_of(200, 'z').c_str();  // t + 1 = 272 beats 2 * 71 + 1
    EXPECT_EQ(s.get_heap_capacity(), 272);

    kxString t("0123456789");
    t += text_of(100).c_str();  // straight from inline: exact t + 1
    EXPECT_EQ(t.get_heap_capacity(), 111);
}

TEST(kxStringStorage, SetLengthAlwaysTakesNewExactBlock) {
    kxString s;
    // Starting from empty, set_length(100) takes a 101-byte block with a terminator at index 100.
    s.set_length(100);
    EXPECT_EQ(s.get_heap_capacity(), 101);
    EXPECT_EQ(s.get_length(), 100);
    EXPECT_EQ(s.get_char(100), 0);
    s.set_length(80);  // even though 101 bytes would do
    EXPECT_EQ(s.get_heap_capacity(), 81);
    // 67 is within the inline limit, so the heap block is given up.
    s.set_length(67);
    EXPECT_TRUE(s.is_inline());
    EXPECT_EQ(s.get_length(), 67);
    s.set_length(0);
    EXPECT_STREQ(s.get_chars(), "");
}

TEST(kxStringStorage, KeepFirstCutsInPlace) {
    for (int length : {10, 100}) {
        const std::string text(static_cast<size_t>(length), 'k');
        // n runs below zero, at zero, inside, at the end and past it, and kept clamps it to
        // 0..length. For example, length 10 with n 13 keeps all 10. In every case the characters
        // stay where they were, inline or in the block.
        for (int n : {-1, 0, 5, length - 1, length, length + 3}) {
            kxString s(text.c_str());
            const char* block = s.get_chars();
            s.keep_first(n);
            const size_t kept = static_cast<size_t>(n < 0 ? 0 : (n > length ? length : n));
            EXPECT_EQ(std::string(s.get_chars()), text.substr(0, kept)) << length << " " << n;
            EXPECT_EQ(s.get_length(), static_cast<int>(kept));
            EXPECT_EQ(s.get_chars(), block);
        }
    }
}

TEST(kxStringStorage, CopiesNeverShareBlocks) {
    kxString a(text_of(90).c_str());
    // The copy of a 90-character heap string gets its own exact 91-byte block rather than the
    // source's pointer.
    kxString b(a);
    EXPECT_NE(a.get_chars(), b.get_chars());
    EXPECT_EQ(b.get_heap_capacity(), 91);
    EXPECT_TRUE(a == b);
    kxString c("short");
    kxString d(c);
    EXPECT_TRUE(points_into_itself(d));
    EXPECT_STREQ(d.get_chars(), "short");
}

// Source text inside the same string's storage.
TEST(kxStringStorage, SourceInsideOwnStorage) {
    kxString s("abcdef");
    // The source pointer lies inside s itself; the result must still read "cdef" although source
    // and destination overlap.
    s = s.get_chars_from(2);
    EXPECT_STREQ(s.get_chars(), "cdef");

    std::string longer = "01" + text_of(100, 'q');
    kxString h(longer.c_str());
    h = h.get_chars_from(2);  // stays in its block
    EXPECT_EQ(std::string(h.get_chars()), text_of(100, 'q'));
    // 102 characters sat in a 103-byte block, so the shorter 100-character text reuses it.
    EXPECT_EQ(h.get_heap_capacity(), 103);

    h = h.get_chars_from(50);  // 50 characters: back inline, copied before the block is freed
    EXPECT_TRUE(h.is_inline());
    EXPECT_EQ(std::string(h.get_chars()), text_of(50, 'q'));

    kxString self("xyz");
    // Self-assignment and setting the string to its own characters must both leave "xyz"
    // unchanged.
    self = self;
    self.set_chars(self.get_chars());
    EXPECT_STREQ(self.get_chars(), "xyz");

    kxString twice(text_of(40).c_str());
    twice += twice;  // spills: source copied before anything is freed
    EXPECT_EQ(std::string(twice.get_chars()), text_of(80));
    twice += twice;  // grows from a heap block
    EXPECT_EQ(std::string(twice.get_chars()), text_of(160));
    // Appending the last 10 characters of a 160-character string gives 170.
    twice += twice.get_chars_from(150);
    EXPECT_EQ(twice.get_length(), 170);
}

// ---- strings inside containers keep pointing into themselves ----

TEST(kxStringStorage, GrowingVectorCopiesStringsByAssignment) {
    kxDataVector<kxString> v;
    // With room for 2, the third push has to resize, and the resize announces itself on stdout.
    // The strings carried across must still point into their own new slots when inline.
    v.create(2);
    v.push_back_resize(kxString("first"));
    v.push_back_resize(kxString(text_of(80).c_str()));
    std::string out = capture_stdout([&] { v.push_back_resize(kxString("third")); });
    EXPECT_EQ(out, "resizing for kxDataVector 8kxString\n");
    ASSERT_EQ(v.get_count(), 3);
    EXPECT_STREQ(v[0].get_chars(), "first");
    EXPECT_TRUE(points_into_itself(v[0]));
    EXPECT_TRUE(points_into_itself(v[2]));
    EXPECT_EQ(std::string(v[1].get_chars()), text_of(80));
}

TEST(kxStringStorage, StringListMovesToHeapInOrder) {
    kxStringList list;
    // The first 16 strings fit the list's inline array. The 17th moves the list to a 32-slot heap
    // block and the 33rd to 64, keeping the order.
    for (int i = 0; i < 16; ++i) *list.alloc() = kxString(i);
    EXPECT_TRUE(list.is_inline());
    *list.alloc() = "16";
    EXPECT_EQ(list.get_capacity(), 32);
    for (int i = 17; i < 33; ++i) list.push_back(kxString(i));
    EXPECT_EQ(list.get_capacity(), 64);
    ASSERT_EQ(list.get_count(), 33);
    for (int i = 0; i < 33; ++i) {
        EXPECT_EQ(list[i].get_int(), i);
        EXPECT_TRUE(points_into_itself(list[i]));
    }
    // emptied, the list keeps its block and the old texts until reassigned
    list.clear();
    // After clear, the first slot handed out still holds "0" from before, so alloc does not reset
    // it.
    EXPECT_EQ(list.alloc()->get_int(), 0);
    EXPECT_EQ(list.get_capacity(), 64);
}

TEST(kxStringStorage, ScriptLineListCreate) {
    kxScriptLineList lines;
    // create(5) gives exactly five slots; the sixth push doubles that to 10.
    lines.create(5);
    EXPECT_EQ(lines.get_capacity(), 5);
    EXPECT_EQ(lines.get_count(), 0);
    for (int i = 0; i < 6; ++i) lines.push_back(kxString(i));
    EXPECT_EQ(lines.get_capacity(), 10);
    EXPECT_EQ(lines[5].get_int(), 5);

    // no lines: the list goes back to its inline array and keeps working
    lines.create(0);
    EXPECT_TRUE(lines.is_inline());
    lines.clear();
    for (int i = 0; i < 300; ++i) lines.push_back(kxString(i));
    EXPECT_EQ(lines.get_capacity(), 512);
    EXPECT_EQ(lines[299].get_int(), 299);
    lines.create(-3);
    EXPECT_TRUE(lines.is_inline());
    EXPECT_LE(lines.get_count(), 256);
}

// ---- sub-strings ----

TEST(kxStringSubStr, Table) {
    // Each case gives begin and count, the expected text and whether the out-of-range message is
    // printed. A begin at or past the length, or below zero, is an error giving "", also on an
    // empty text. A negative count, or one running past the end, takes the rest, so "abcdef" from
    // 5 with count -7 gives "f".
    struct Case {
        const char* text;
        int begin, count;
        const char* result;
        bool error;
    } cases[] = {
        {"abcdef", 2, 3, "cde", false},  {"abcdef", 2, -1, "cdef", false}, {"abcdef", 4, 10, "ef", false},
        {"abcdef", 6, 0, "", true},      {"abcdef", -1, 2, "", true},      {"abcdef", 0, 0, "", false},
        {"abcdef", 0, 6, "abcdef", false}, {"", 0, 0, "", true},           {"abcdef", 5, -7, "f", false},
    };
    for (const Case& c : cases) {
        kxString s(c.text), r;
        std::string out = capture_stdout([&] { r = s.sub_str(c.begin, c.count); });
        EXPECT_STREQ(r.get_chars(), c.result) << c.text << " " << c.begin << " " << c.count;
        EXPECT_EQ(r.get_length(), static_cast<int>(strlen(c.result)));
        EXPECT_EQ(out, c.error ? kSubStrError : "") << c.begin << " " << c.count;
    }
}

TEST(kxStringSubStr, LongSubStringTakesExactBlock) {
    kxString s(text_of(150).c_str());
    kxString r = s.sub_str(10, 100);
    // A 100-character sub-string is past the inline limit and gets an exact 101-byte block.
    EXPECT_EQ(r.get_heap_capacity(), 101);
    EXPECT_EQ(r.get_length(), 100);
}

TEST(kxStringSubStr, GetLast) {
    // get_last(n) takes the last n characters, or all of them when n reaches the length or beyond.
    // An n of zero or less, or an empty text, prints the sub_str error and gives "".
    struct Case {
        const char* text;
        int n;
        const char* result;
        bool error;
    } cases[] = {
        {"abcdef", 2, "ef", false}, {"abcdef", 10, "abcdef", false}, {"abcdef", 6, "abcdef", false},
        {"abcdef", 0, "", true},    {"abcdef", -1, "", true},        {"", 1, "", true},
    };
    for (const Case& c : cases) {
        kxString s(c.text), r;
        std::string out = capture_stdout([&] { r = s.get_last(c.n); });
        EXPECT_STREQ(r.get_chars(), c.result) << c.n;
        EXPECT_EQ(out, c.error ? kSubStrError : "") << c.n;
    }
}

// ---- queries ----

TEST(kxStringQuery, IsInt) {
    // is_int takes an optional leading '-', then digits, then only trailing spaces. A lone "-" and
    // "- " therefore pass. A leading space, a '+', a point, a second '-' or the empty text fail.
    struct Case {
        const char* text;
        bool result;
    } cases[] = {
        {"", false},   {"-", true},    {"007", true},  {"12  ", true},  {" 12", false}, {"1 2", false},
        {"+1", false}, {"1.5", false}, {"-42", true},  {"12 a", false}, {"--1", false}, {"- ", true},
    };
    for (const Case& c : cases) EXPECT_EQ(kxString(c.text).is_int(), c.result) << '"' << c.text << '"';
}

TEST(kxStringQuery, FindAndBeginsWith) {
    kxString hello("hello");
    EXPECT_EQ(hello.find("lo"), 3);
    EXPECT_EQ(hello.find("x"), -1);
    EXPECT_EQ(hello.find(""), 0);
    kxString abc("abc");
    EXPECT_TRUE(abc.begins_with(""));
    EXPECT_TRUE(abc.begins_with("ab"));
    EXPECT_TRUE(abc.begins_with("abc"));
    EXPECT_FALSE(abc.begins_with("abcd"));
    EXPECT_FALSE(abc.begins_with("b"));
}

TEST(kxStringQuery, Characters) {
    kxString e;
    EXPECT_EQ(e.get_first_char(), 0);
    EXPECT_EQ(e.get_last_char(), 0);
    // 0xe9 is above 127, so get_char must read it as an unsigned byte, not a negative char; s[3]
    // is the terminator.
    kxString s("a\xe9z");
    EXPECT_EQ(s.get_first_char(), 'a');
    EXPECT_EQ(s.get_char(1), 0xe9);  // unsigned byte
    EXPECT_EQ(s[2], 'z');
    EXPECT_EQ(s[3], 0);
    EXPECT_EQ(s.get_last_char(), 'z');
    EXPECT_STREQ(s.get_chars_from(3), "");
    EXPECT_STREQ(kxString("abc").get_reversed().get_chars(), "cba");
    EXPECT_STREQ(kxString().get_reversed().get_chars(), "");
    // Reversing a 70-character text gives a heap string with an exact 71-byte block.
    EXPECT_EQ(kxString(text_of(70).c_str()).get_reversed().get_heap_capacity(), 71);
}

TEST(kxStringQuery, ComparisonsFollowStrcmpOnBytes) {
    // sign is the sign of the byte comparison. Each operator is checked against both another
    // kxString and a plain C string.
    struct Case {
        const char* a;
        const char* b;
        int sign;
    } cases[] = {
        {"abc", "abc", 0}, {"ab", "abc", -1}, {"abc", "ab", 1}, {"", "a", -1},
        {"Zebra", "apple", -1},  // capitals first
        {"\xe9", "z", 1},        // bytes compare unsigned
        {"abd", "abc", 1},
    };
    for (const Case& c : cases) {
        kxString a(c.a), b(c.b);
        EXPECT_EQ(a == b, c.sign == 0) << c.a << " " << c.b;
        EXPECT_EQ(a == c.b, c.sign == 0);
        EXPECT_EQ(a != b, c.sign != 0);
        EXPECT_EQ(a != c.b, c.sign != 0);
        EXPECT_EQ(a < b, c.sign < 0);
        EXPECT_EQ(a < c.b, c.sign < 0);
        EXPECT_EQ(a > b, c.sign > 0);
        EXPECT_EQ(a > c.b, c.sign > 0);
    }
}

// ---- conversions ----

TEST(kxStringConvert, Numbers) {
    EXPECT_STREQ(kxString(-15).get_chars(), "-15");
    kxString s;
    s.set_int(2147483647);
    EXPECT_STREQ(s.get_chars(), "2147483647");
    struct Case {
        float f;
        const char* text;
    } floats[] = {{2.0f, "2.00"}, {1.0f, "1.00"}, {-0.5f, "-0.50"}, {123.456f, "123.46"}, {0.0f, "0.00"}};
    for (const Case& c : floats) {
        s.set_float(c.f);
        EXPECT_STREQ(s.get_chars(), c.text);
    }
    // get_int reads a leading number and stops at the first non-digit, giving 0 when there is
    // none. get_float gives 0 for text that is not a number.
    EXPECT_EQ(kxString("42abc").get_int(), 42);
    EXPECT_EQ(kxString("abc").get_int(), 0);
    EXPECT_FLOAT_EQ(kxString("2.5").get_float(), 2.5f);
    EXPECT_EQ(kxString("x").get_float(), 0.0f);
    s = "n=";
    s.append_int(-7);
    EXPECT_STREQ(s.get_chars(), "n=-7");
}

TEST(kxStringConvert, Fixed) {
    // get_fixed keeps three decimals and drops the rest, so 3.14159 becomes raw 3141, not 3142.
    EXPECT_EQ(kxString("3.14159").get_fixed().value, 3141);
    EXPECT_EQ(kxString("-0.25").get_fixed().value, -250);
    kxString s;
    s.set_fixed(kxFixed::from_raw(2000));
    EXPECT_STREQ(s.get_chars(), "2.0");
    s.set_fixed(kxFixed::from_raw(-250));
    EXPECT_STREQ(s.get_chars(), "-0.250");
    // The text form of set_fixed depends on the raw value: 2000 prints as "2.0", while -250 and
    // 1005 keep all three decimals.
    s.set_fixed(kxFixed::from_raw(1005));
    EXPECT_STREQ(s.get_chars(), "1.005");
}

// ---- editing ----

TEST(kxStringEdit, Trim) {
    // set lists the characters trimmed from both ends, and an empty set trims nothing. Trimming
    // stops at the first character not in the set, so "a b" keeps its inner space.
    struct Case {
        const char* text;
        const char* set;
        const char* result;
    } cases[] = {
        {"  a b  ", " \t", "a b"}, {"   ", " \t", ""},       {"", " ", ""},          {" x ", "", " x "},
        {"\t\"q\"\n", "\n\t\v\r\f ", "\"q\""}, {"\"q\"", "\"", "q"}, {"abc", " ", "abc"}, {"abc  ", " ", "abc"},
    };
    for (const Case& c : cases) {
        kxString s(c.text);
        s.trim(c.set);
        EXPECT_STREQ(s.get_chars(), c.result) << '"' << c.text << '"';
        EXPECT_EQ(s.get_length(), static_cast<int>(strlen(c.result)));
    }
}

TEST(kxStringEdit, TrimMovesShortResultInline) {
    // 25 spaces, 50 letters and 25 spaces make 100 characters in a 101-byte block. The 50 left
    // after trimming fit inline, so the block is released.
    std::string padded = text_of(25, ' ') + text_of(50, 'k') + text_of(25, ' ');
    kxString s(padded.c_str());
    ASSERT_EQ(s.get_heap_capacity(), 101);
    s.trim(" ");
    EXPECT_TRUE(s.is_inline());
    EXPECT_EQ(s.get_heap_capacity(), 0);
    EXPECT_EQ(std::string(s.get_chars()), text_of(50, 'k'));

    // 84 characters take an 85-byte block, which the 80 left after trimming keep.
    std::string wide = "  " + text_of(80, 'w') + "  ";
    kxString h(wide.c_str());
    h.trim(" ");  // still long: shifted inside its block
    EXPECT_EQ(h.get_heap_capacity(), 85);
    EXPECT_EQ(std::string(h.get_chars()), text_of(80, 'w'));

    // A text of only blanks trims to empty and goes back inline.
    kxString blanks(text_of(90, ' ').c_str());
    blanks.trim(" ");
    EXPECT_TRUE(blanks.is_inline());
    EXPECT_EQ(blanks.get_length(), 0);
}

TEST(kxStringEdit, CaseAndConcatenation) {
    // Case changes touch only ASCII letters; the digit and the byte 0xC9 are left as they are.
    kxString s("MiXeD 1\xc9");
    s.to_lower();
    EXPECT_STREQ(s.get_chars(), "mixed 1\xc9");
    s.to_upper();
    EXPECT_STREQ(s.get_chars(), "MIXED 1\xc9");

    kxString a("ab");
    EXPECT_STREQ((a + kxString("cd")).get_chars(), "abcd");
    EXPECT_STREQ((a + "cd").get_chars(), "abcd");
    EXPECT_STREQ((a + 'c').get_chars(), "abc");
    // Concatenation builds a new string and leaves a untouched, as the next check shows; a C
    // string on the left works too.
    EXPECT_STREQ(("x" + a).get_chars(), "xab");
    EXPECT_STREQ(a.get_chars(), "ab");
    a += kxString("1");
    a += "2";
    a += '3';
    a += '\0';
    EXPECT_STREQ(a.get_chars(), "ab123");

    std::ostringstream os;
    os << kxString("out") << '|';
    EXPECT_EQ(os.str(), "out|");
}

// ---- splitting ----

namespace {
std::string joined(const kxStringList& list) {
    std::string r;
    // Wraps each token in brackets, so an empty token would show as "[]" and a lost one changes
    // the string.
    for (int i = 0; i < list.get_count(); ++i) r += std::string("[") + list[i].get_chars() + "]";
    return r;
}
}  // namespace

TEST(kxStringSplit, Plain) {
    struct Case {
        // Runs of separators and separators at the ends make no empty tokens. An empty set keeps
        // the text whole, and plain split ignores quotes.
        const char* text;
        const char* set;
        const char* tokens;
    } cases[] = {
        {",a,,b,", ",", "[a][b]"}, {"a b\tc", " \t", "[a][b][c]"}, {"abc", "", "[abc]"},
        {"", ",", ""},             {",,,", ",", ""},              {"one \"two three\"", " ", "[one][\"two][three\"]"},
    };
    for (const Case& c : cases) {
        kxStringList list;
        kxString(c.text).split(list, c.set);
        EXPECT_EQ(joined(list), c.tokens) << c.text;
    }
}

TEST(kxStringSplit, Quoted) {
    struct Case {
        const char* text;
        const char* set;
        const char* tokens;
    } cases[] = {
        {"one \"two three\" four", " ", "[one][\"two three\"][four]"},
        {"a\"b c\"d e", " ", "[a\"b c\"d][e]"},
        {"x \"open to end", " ", "[x][\"open to end]"},
        {"  lead  trail  ", " ", "[lead][trail]"},
        {"\"\"", " ", "[\"\"]"},
        {"k=\"v,w\",z", "=,", "[k][\"v,w\"][z]"},
    };
    for (const Case& c : cases) {
        kxStringList list;
        kxString(c.text).split_quoted(list, c.set);
        EXPECT_EQ(joined(list), c.tokens) << c.text;
    }
}

TEST(kxStringSplit, AppendsAndSurvivesGrowth) {
    kxStringList list;
    *list.alloc() = "keep";
    std::string many;
    for (int i = 0; i < 40; ++i) many += std::to_string(i) + " ";
    // split appends after what the list already holds, so 40 numbers plus "keep" make 41; the
    // trailing separator adds no token.
    kxString(many.c_str()).split(list, " ");
    ASSERT_EQ(list.get_count(), 41);
    EXPECT_STREQ(list[0].get_chars(), "keep");
    EXPECT_STREQ(list[40].get_chars(), "39");

    // splitting a string that lives in the list it fills
    kxStringList self;
    *self.alloc() = many.c_str();
    // The source is element 0 of the list it fills, and 41 tokens take that list past its 16
    // inline slots. The split must therefore cope with its own text moving while it runs.
    self[0].split(self, " ");
    ASSERT_EQ(self.get_count(), 41);
    EXPECT_STREQ(self[40].get_chars(), "39");
}

TEST(kxStringSplit, Words) {
    kxString words[3];
    int count = -1;
    // split_words separates on spaces, tabs and line feeds, stops at the limit of 3 and sets count
    // to the number taken, so "four" and "five" are dropped.
    kxString("  one\ttwo\nthree four\r five").split_words(words, count, 3);
    EXPECT_EQ(count, 3);
    EXPECT_STREQ(words[0].get_chars(), "one");
    EXPECT_STREQ(words[1].get_chars(), "two");
    EXPECT_STREQ(words[2].get_chars(), "three");

    kxString("a b\r").split_words(words, count, 3);
    EXPECT_EQ(count, 2);
    EXPECT_STREQ(words[1].get_chars(), "b\r");  // carriage return is not a separator

    // A text of only spaces gives a count of 0.
    kxString("   ").split_words(words, count, 3);
    EXPECT_EQ(count, 0);
}

TEST(kxNamedStringList, HoldsNameAndSixteenStrings) {
    kxNamedStringList list;
    list.name = "outfits";
    // Lengths 60 to 75 put the later strings on the heap, so the copy's last string must have its
    // own block.
    for (int i = 0; i < 16; ++i) list.strings[i] = kxString(text_of(60 + i).c_str());
    kxNamedStringList copy = list;
    EXPECT_STREQ(copy.name.get_chars(), "outfits");
    EXPECT_EQ(copy.strings[15].get_length(), 75);
    EXPECT_NE(copy.strings[15].get_chars(), list.strings[15].get_chars());
}
