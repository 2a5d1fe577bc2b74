/*
 * Tests kxScriptList, which reads script text into named, numbered scripts made of normalised
 * lines, together with its helpers that strip comments and split one source line into statements.
 * Text enters through load_text or load_file, with the messages printed to standard output
 * captured and checked. The tests cover header forms, brace handling, the one-line reports for
 * damaged scripts, the script and line caps, paths that are no regular file, lookups by id and
 * name, and the binary cache that serialize writes and reads back. lines_of, compile_line and
 * parse turn results into plain strings so cases can be compared directly.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/kxBinaryFileStd.h"
#include "game/kxScriptList.h"
#include "support/kxTestUtil.h"

namespace {

std::vector<std::string> lines_of(const kxScript& s) {
    std::vector<std::string> out;
    // Copies each stored line out as a std::string for comparison.
    for (const kxString& line : s.lines) out.push_back(line.get_chars());
    return out;
}

std::vector<std::string> compile_line(const char* source) {
    kxStringList out;
    // split_script_line may turn one source line into several, such as a condition followed by a
    // braced body.
    split_script_line(kxString(source), out);
    std::vector<std::string> lines;
    for (const kxString& l : out) lines.push_back(l.get_chars());
    return lines;
}

// A list parsed from text; the text's own messages are returned in printed.
std::unique_ptr<kxScriptList> parse(const std::string& text, std::string* printed = nullptr) {
    std::unique_ptr<kxScriptList> list(new kxScriptList());
    // No file name is passed, so messages name the source as "the text".
    std::string out = kxtest::capture_stdout([&] { list->load_text(text.data(), text.size()); });
    if (printed) *printed = out;
    return list;
}

typedef std::vector<std::string> Lines;

}  // namespace

TEST(ScriptComment, CommentsGoOutsideQuotesOnly) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"// note", ""},
        {"  \tx = 1 //", "x = 1"},
        {"print(\"a // b\") // c", "print(\"a // b\")"},
        {"a\tb", "a b"},
        {"print(\"\tq\")", "print(\"\tq\")"},
        {"x", "x"},
        {"/", "/"},
        {"say(\"open // quote", "say(\"open // quote"},
    };
    for (const Case& c : cases) {
        kxString line(c.in);
        strip_script_comment(line);
        EXPECT_EQ(std::string(line.get_chars()), c.out) << c.in;
    }
}

TEST(ScriptLine, StatementsAndConditionsNormalise) {
    struct Case {
        const char* in;
        Lines out;
    } cases[] = {
        {"do_dialogue(d);", {"do_dialogue(d)"}},
        {"print( \"a b\" )", {"print(\"a b\")"}},
        {"f(g(x), y)", {"f(g(x), y)"}},
        {"x=5", {"x = 5"}},
        {"int  a   =  1;", {"int a = 1"}},
        {"b=a<=c", {"b = a <= c"}},
        {"a!=b", {"a != b"}},
        {"if(a==1)", {"if a == 1"}},
        {"if(a==1) x = 2;", {"if a == 1", "{", "x = 2", "}"}},
        {"while(n<10)", {"while n < 10"}},
        {"if((a==1) && (b==2))", {"if ( a == 1 ) && ( b == 2 )"}},
        {"if(get_quest(3)==2) do_x();", {"if get_quest(3) == 2", "{", "do_x()", "}"}},
        {"else if(x!=0)", {"else if x != 0"}},
        {"if(a||b)", {"if a || b"}},
        {"if(s==\"a (b) c\")", {"if s == \"a (b) c\""}},
        {"else", {"else"}},
        {"else do_x();", {"else", "{", " do_x()", "}"}},
    };
    for (const Case& c : cases) EXPECT_EQ(compile_line(c.in), c.out) << c.in;
    // A condition keyword must stand as a whole word, so names that merely begin with "if" or
    // "else" are not conditions.
    EXPECT_TRUE(is_script_condition_line(kxString("while (x)")));
    EXPECT_FALSE(is_script_condition_line(kxString("iffy = 2")));
    EXPECT_FALSE(is_script_condition_line(kxString("elsewhere()")));
}

TEST(ScriptList, HeaderFormsGiveTheSameScript) {
    const char* sources[] = {
        "script foo 7\n{\nint a = 1;\n};\n",
        "script foo 7 {\nint a = 1;\n};\n",
        "script(\"foo\", 7){\r\n  int a = 1;\r\n};\r\n",
        "// header next\nScript foo 7\nignored line\n{\n\tint a = 1; // one\n};\n",
    };
    for (const char* text : sources) {
        std::unique_ptr<kxScriptList> list = parse(text);
        ASSERT_EQ(list->get_count(), 1) << text;
        EXPECT_EQ(std::string((*list)[0].name.get_chars()), "foo") << text;
        EXPECT_EQ((*list)[0].id, 7) << text;
        EXPECT_EQ(lines_of((*list)[0]), Lines({"int a = 1"})) << text;
    }
}

TEST(ScriptList, BlocksBracesAndOddHeaders) {
    std::string printed;
    std::unique_ptr<kxScriptList> list = parse(
        "outside();\n"
        "script foo 7{\n"
        "dropped();\n"
        "{\n"
        "if(a==1) {\n"
        "x = 2;\n"
        "} else {\n"
        "y = 3;\n"
        "} else if(x!=0) {\n"
        "}\n"
        "script inner 1\n"
        "};\n"
        "script\n"
        "{\n"
        "z();\n"
        "};\n"
        "script tail 12abc {\n"
        "last();\n",
        &printed);
    // Only foo and the nameless script survive: text outside any script and the lines up to foo's
    // lone "{" are dropped, and tail is left out because its block is never closed.
    ASSERT_EQ(list->get_count(), 2);
    const kxScript& foo = (*list)[0];
    EXPECT_EQ(foo.id, 7);
    // "} else {" is split into "}", "else" and "{", and a script header inside an open block is
    // kept as an ordinary line.
    EXPECT_EQ(lines_of(foo), Lines({"if a == 1", "{", "x = 2", "}", "else", "{", "y = 3", "}", "else if x != 0", "{", "}",
                                     "script inner 1"}));
    // a header of exactly "script" takes an empty name after the sub-string message; a block
    // the text cuts short is left out with its line
    EXPECT_EQ(printed, "Error kxString sub_str: too far beginning index\n"
                       "ERROR script: script tail 12 in the text is not closed by \"};\", left out\n");
    EXPECT_EQ(std::string((*list)[1].name.get_chars()), "");
    EXPECT_EQ((*list)[1].id, 0);
    EXPECT_EQ(lines_of((*list)[1]), Lines({"z()"}));
}

// A damaged script file: each fault is one line naming the script and the file, and the script
// with it is left out (the interpreter would stumble over it when it runs); the others stay.
TEST(ScriptList, DamagedScriptsAreLeftOutWithALine) {
    const std::string good = "script good 1 {\nprint(\"ok\");\n};\n";
    struct Case {
        const char* what;
        std::string text;
        std::string line;  // after "ERROR script: "
        int kept;
    } cases[] = {
        {"empty", "", "no script in s.hpp", 0},
        {"zeroed", std::string(64, '\0'), "no script in s.hpp", 0},
        {"comments only", "// nothing here\n", "no script in s.hpp", 0},
        {"cut", good + "script cut 2 {\nif(a==1) {\nx = 1;", "script cut 2 in s.hpp is not closed by \"};\", left out", 1},
        {"never opened", good + "script shut 3\nx = 1;\n};\n", "script shut 3 in s.hpp never opens with \"{\", left out", 1},
        {"brace not closed", good + "script b 4 {\nif(a==1) {\nx = 1;\n};\n", "script b 4 in s.hpp has unbalanced braces, left out", 1},
        {"brace closed first", good + "script b 5 {\n}\nx = 1;\n{\n};\n", "script b 5 in s.hpp has unbalanced braces, left out", 1},
        {"negative id", good + "script neg -1 {\n};\n", "script neg in s.hpp has the id -1, not one from 0 to 2147483647; left out", 1},
        {"id past INT_MAX", good + "script big 2147483648 {\n};\n",
         "script big in s.hpp has the id 2147483648, not one from 0 to 2147483647; left out", 1},
        {"id at INT_MIN", good + "script small -2147483648 {\n};\n",
         "script small in s.hpp has the id -2147483648, not one from 0 to 2147483647; left out", 1},
        {"argument past INT_MAX", good + "script m 6 {\nset_money(2147483648);\n};\n",
         "script m 6 in s.hpp holds a number past the range of an int, left out", 1},
        {"argument below INT_MIN", good + "script m 7 {\nint a = -2147483649;\n};\n",
         "script m 7 in s.hpp holds a number past the range of an int, left out", 1},
        {"unknown sub-script", good + "script c 8 {\ndo_script(9);\n};\n",
         "script c 8 in s.hpp calls do_script(9), which is no script of its list", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<kxScriptList> list(new kxScriptList());
        const std::string out = kxtest::capture_stdout([&] { list->load_text(c.text.data(), c.text.size(), "s.hpp"); });
        EXPECT_EQ(out, "ERROR script: " + c.line + "\n");
        EXPECT_EQ(list->get_count(), c.kept);
        if (c.kept > 0) {
            // The good script always comes first, so it must survive untouched whatever follows
            // it.
            EXPECT_EQ(lines_of((*list)[0]), Lines({"print(\"ok\")"}));
        }
    }
    // the limits of a number pass
    std::unique_ptr<kxScriptList> list = parse("script n 2147483647 {\nset_money(2147483647);\nint a = -2147483648;\nb2147483648 = 1;\n};\n");
    EXPECT_EQ(list->get_count(), 1);
}

// A list holds at most max_scripts scripts and max_lines lines: a file past either is read up to
// there, with one line.
TEST(ScriptList, AFilePastTheListsCapacityStopsWithALine) {
    std::string many;
    // One script more than max_scripts; the message names 4096 as the cap and exactly max_scripts
    // are kept.
    for (int i = 0; i <= kxScriptList::max_scripts; ++i) many += "script s " + std::to_string(i) + " {\n};\n";
    std::unique_ptr<kxScriptList> list(new kxScriptList());
    std::string out = kxtest::capture_stdout([&] { list->load_text(many.data(), many.size(), "many.hpp"); });
    EXPECT_EQ(out, "ERROR script: many.hpp holds more than 4096 scripts, the rest are not read\n");
    EXPECT_EQ(list->get_count(), kxScriptList::max_scripts);

    std::string longer = "script first 1 {\nx = 1;\n};\nscript long 2 {\n";
    // max_lines lines in the second script plus the first script's one line exceed the cap counted
    // over the whole list, so the second script is not kept and the first stays.
    for (int i = 0; i < kxScriptList::max_lines; ++i) longer += "x = 1;\n";
    longer += "};\n";
    list.reset(new kxScriptList());
    out = kxtest::capture_stdout([&] { list->load_text(longer.data(), longer.size(), "long.hpp"); });
    EXPECT_EQ(out, "ERROR script: long.hpp holds more than 262144 script lines, the rest are not read\n");
    ASSERT_EQ(list->get_count(), 1);
    EXPECT_EQ((*list)[0].id, 1);

    // a cache past the capacity: the rest is read over, and what follows the list stays in step
    auto int_bytes = [](int v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
    // The cache holds a script count, then three ints per script, the last being its line count,
    // and each line as a length followed by its bytes; here max_scripts + 1 scripts are declared.
    std::string cache = int_bytes(kxScriptList::max_scripts + 1);
    for (int i = 0; i <= kxScriptList::max_scripts; ++i) cache += int_bytes(i) + int_bytes(0) + int_bytes(i == 0 ? 1 : 0);
    // Inserted after the count and the first script's three ints (4 + 12 bytes), giving that
    // script its one line "x".
    cache.insert(4 + 12, int_bytes(1) + "x");  // the first script's one line
    // A trailing 77 after the list checks that reading past the cap still consumes exactly the
    // list's bytes.
    cache += int_bytes(77);
    kxtest::TempDir dir;
    ASSERT_TRUE(kxtest::write_file(dir.file("s.bin"), cache));
    kxBinaryFileStd file;
    ASSERT_TRUE(file.open_read(dir.file("s.bin").c_str()));
    out = kxtest::capture_stdout([&] { list->serialize(file); });
    EXPECT_EQ(out, "ERROR script: " + dir.file("s.bin") + " holds more than 4096 scripts or 262144 script lines, the rest are not kept\n");
    EXPECT_EQ(list->get_count(), kxScriptList::max_scripts);
    EXPECT_EQ(lines_of((*list)[0]), Lines({"x"}));
    int after = 0;
    file.serialize_int(after);
    EXPECT_EQ(after, 77);
}

// A cache holding exactly max_lines lines drops nothing, so it reads without a line.
TEST(ScriptList, ACacheAtTheLineCapacityKeepsEveryLineQuietly) {
    auto int_bytes = [](int v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
    // One script whose line count equals max_lines, each line one byte "x".
    std::string cache = int_bytes(1) + int_bytes(1) + int_bytes(0) + int_bytes(kxScriptList::max_lines);
    for (int i = 0; i < kxScriptList::max_lines; ++i) cache += int_bytes(1) + "x";
    kxtest::TempDir dir;
    ASSERT_TRUE(kxtest::write_file(dir.file("s.bin"), cache));
    kxBinaryFileStd file;
    ASSERT_TRUE(file.open_read(dir.file("s.bin").c_str()));
    std::unique_ptr<kxScriptList> list(new kxScriptList());
    EXPECT_EQ(kxtest::capture_stdout([&] { list->serialize(file); }), "");
    ASSERT_EQ(list->get_count(), 1);
    EXPECT_EQ((*list)[0].lines.get_count(), kxScriptList::max_lines);
}

TEST(ScriptList, FilesAppendAndLookUpsTakeTheFirst) {
    kxtest::TempDir dir;
    // Both files are appended in order, so id 1 appears twice and script index 2 is the one from
    // b.hpp.
    kxtest::write_file(dir.file("a.hpp"), "script one 1 {\na();\n};\nscript two 2 {\n};\n");
    kxtest::write_file(dir.file("b.hpp"), "script again 1 {\nb();\n};\n");
    std::unique_ptr<kxScriptList> list(new kxScriptList());
    list->load_file(dir.file("a.hpp").c_str());
    list->load_file(dir.file("b.hpp").c_str());
    const std::string missing = dir.file("none.hpp");
    // A missing file prints one line and leaves the list as it was.
    const std::string printed = kxtest::capture_stdout([&] { list->load_file(missing.c_str()); });
    EXPECT_EQ(printed, "Can't open script file: " + missing + "\n");
    ASSERT_EQ(list->get_count(), 3);
    EXPECT_EQ(std::string((*list)[2].name.get_chars()), "again");
    // Lookup by id returns the first script with that id, and lookup by name is case-sensitive.
    EXPECT_EQ(list->get_script(1), &(*list)[0]);
    EXPECT_EQ(list->get_script_by_name("again"), &(*list)[2]);
    EXPECT_EQ(list->get_script(3), nullptr);
    EXPECT_EQ(list->get_script_by_name("Again"), nullptr);

    const std::string dump = kxtest::capture_stdout([&] { list->print(); });
    // print writes a separator line, then "script: <name>, <id>", then each line followed by "|".
    EXPECT_EQ(dump.substr(0, 44), "==================\nscript: one, 1\na()|\n\n====");

    list->clear();
    EXPECT_EQ(list->get_count(), 0);
}

TEST(ScriptList, WhatIsNoRegularFileWithinTheTextCapIsRefusedWithItsLine) {
    const long long cap = 64LL * 1024 * 1024;
    const struct {
        const char* kind;
        std::function<bool(const std::string&)> make;
        std::string why;
    } cases[] = {
        {"link to /dev/zero", [](const std::string& p) { return symlink("/dev/zero", p.c_str()) == 0; }, " is not a regular file\n"},
        {"FIFO", [](const std::string& p) { return mkfifo(p.c_str(), 0600) == 0; }, " is not a regular file\n"},
        {"folder", [](const std::string& p) { return mkdir(p.c_str(), 0700) == 0; }, " is not a regular file\n"},
        {"over the cap",
         [&](const std::string& p) { return kxtest::write_file(p, "") && truncate(p.c_str(), cap + 1) == 0; },
         " is larger than 67108864 bytes\n"},
        {"empty", [](const std::string& p) { return kxtest::write_file(p, ""); }, ""},
    };
    const std::string empty_line = "ERROR script: no script in ";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        kxtest::TempDir dir;
        const std::string path = dir.file("s.hpp");
        ASSERT_TRUE(c.make(path));
        std::unique_ptr<kxScriptList> list(new kxScriptList());
        const std::string printed = kxtest::capture_stdout([&] { list->load_file(path.c_str()); });
        // A refused path prints its reason and then the open-failure line; an empty regular file
        // opens but reports that it holds no script.
        EXPECT_EQ(printed, c.why.empty() ? empty_line + path + "\n" : path + c.why + "Can't open script file: " + path + "\n");
        EXPECT_EQ(list->get_count(), 0);
    }
}

TEST(ScriptList, BinaryCacheKeepsScriptsLinesAndOrder) {
    std::string text;
    for (int i = 0; i < 300; ++i) {
        // Ids repeat as i % 7, so the cache must keep order rather than rely on lookup, and script
        // 5 gets 300 lines to test a longer count.
        text += "script s" + std::to_string(i) + " " + std::to_string(i % 7) + " {\n";
        for (int j = 0; j < (i == 5 ? 300 : 2); ++j) text += "print(\"line " + std::to_string(j) + "\");\n";
        text += "};\n";
    }
    std::unique_ptr<kxScriptList> list = parse(text);
    ASSERT_EQ(list->get_count(), 300);
    EXPECT_EQ((*list)[5].lines.get_count(), 300);

    kxtest::TempDir dir;
    const std::string path = dir.file("scripts.bin");
    kxBinaryFileStd file;
    ASSERT_TRUE(file.open_write(path.c_str()));
    list->serialize(file);
    ASSERT_TRUE(file.close());

    std::unique_ptr<kxScriptList> back(new kxScriptList());
    // back already holds one script; after reading the cache it holds exactly 300, so reading
    // replaces the list rather than adding to it.
    back->load_text("script old 1 {\n};\n", 18);
    ASSERT_TRUE(file.open_read(path.c_str()));
    back->serialize(file);
    // Reading consumes every byte that writing produced.
    EXPECT_EQ(file.get_bytes_left(), 0u);
    file.close();
    ASSERT_EQ(back->get_count(), 300);
    for (int i = 0; i < 300; ++i) {
        EXPECT_EQ((*back)[i].id, (*list)[i].id);
        EXPECT_EQ((*back)[i].name, (*list)[i].name);
        EXPECT_EQ(lines_of((*back)[i]), lines_of((*list)[i]));
    }

    // a cut file keeps the scripts read whole and reports the rest
    const std::string bytes = kxtest::read_file(path);
    // Cutting the cache in half ends it partway through the scripts, so reading stops early and
    // prints a message.
    kxtest::write_file(path, bytes.substr(0, bytes.size() / 2));
    ASSERT_TRUE(file.open_read(path.c_str()));
    const std::string printed = kxtest::capture_stdout([&] { back->serialize(file); });
    file.close();
    EXPECT_FALSE(printed.empty());
    EXPECT_GT(back->get_count(), 0);
    EXPECT_LT(back->get_count(), 300);
}
