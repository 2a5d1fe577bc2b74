/*
 * Tests kxXmlDocument and kxXmlNode. Reading works from files and from memory, with line breaks
 * joined out of the text before parsing, and navigation answers defaults on missing nodes. The
 * tests also cover typed attribute readers and writers, printing and writing files, and the limits
 * on nesting depth and node count. Syntax errors normally print and exit, so they are checked as
 * death tests, or with HandlerScope installing a handler that turns them into ParseError
 * exceptions. A heap counter measures that reading again releases the previous tree. The last
 * group compares kx_xml_prepare_text, which prepares the text in place, against a reference built
 * from two passes.
 */
#include <gtest/gtest.h>
#include <malloc.h>
#include <unistd.h>
#ifdef __SANITIZE_ADDRESS__
// the sanitizer's allocator keeps its own count
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/kxColor.h"
#include "foundation/kxFixed.h"
#include "foundation/kxFixedBox.h"
#include "foundation/kxFixedCube.h"
#include "foundation/kxFixedIsoCube.h"
#include "foundation/kxFixedVector2.h"
#include "foundation/kxFixedVector3.h"
#include "foundation/kxIdName.h"
#include "foundation/kxIntVector3.h"
#include "foundation/kxPair.h"
#include "foundation/kxPairBox.h"
#include "foundation/kxSpeedCurve.h"
#include "foundation/kxString.h"
#include "foundation/kxXmlDocument.h"
#include "foundation/kxXmlText.h"
#include "support/kxReferenceXmlText.h"
#include "support/kxTestUtil.h"

namespace {

std::string captured() {
    // stdout is flushed first, so that output still in the C buffer reaches the capture before it
    // is collected.
    fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

void parse(kxXmlDocument& doc, const std::string& text) { doc.read_text(text.data(), text.size()); }

// Bytes the program holds on the heap now.
size_t heap_in_use() {
#ifdef __SANITIZE_ADDRESS__
    return __sanitizer_get_current_allocated_bytes();
#else
    // Without the sanitizer, the in-use bytes are those allocated from the arena plus those in
    // mmapped blocks, so large buffers count too.
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
#endif
}

// A syntax error normally ends the program; here it comes back as an exception.
struct ParseError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// Throwing is the only way out of this handler, so the parse is abandoned at the error instead of
// returning into it.
[[noreturn]] void throw_parse_error(const char* message) { throw ParseError(message); }

class HandlerScope {
public:
    // The handler is set on the class, not on one document, so the destructor resets it to null
    // and later tests see the printing and exiting behaviour again.
    HandlerScope() { kxXmlDocument::set_parse_error_handler(throw_parse_error); }
    ~HandlerScope() { kxXmlDocument::set_parse_error_handler(nullptr); }
};

}  // namespace

// ---- reading files ----

TEST(kxXmlDocument, ReadsFileWithByteOrderMarkAndCrLfLikePlainFile) {
    kxtest::TempDir dir;
    const std::string plain = "<?xml version=\"1.0\"?>\n<world name=\"w\">\n\t<area id=\"3\" title=\"ab\ncd\"/>\n</world>\n";
    std::string crlf;
    // The CRLF copy turns every '\n' into "\r\n", including the one inside the title value.
    for (char c : plain) crlf += (c == '\n') ? std::string("\r\n") : std::string(1, c);
    ASSERT_TRUE(kxtest::write_file(dir.file("plain.xml"), plain));
    ASSERT_TRUE(kxtest::write_file(dir.file("bom.xml"), "\xEF\xBB\xBF" + crlf));

    for (const char* name : {"plain.xml", "bom.xml"}) {
        SCOPED_TRACE(name);
        kxXmlDocument doc;
        ASSERT_TRUE(doc.read_file(dir.file(name).c_str()));
        kxXmlNode root = doc.get_root();
        EXPECT_STREQ(root.get_name(), "world");
        EXPECT_STREQ(root.get_string("name"), "w");
        kxXmlNode area = root.get_child("area");
        EXPECT_EQ(area.get_int("id"), 3);
        // the line break inside the value separates nothing
        EXPECT_STREQ(area.get_string("title"), "abcd");
    }
}

TEST(kxXmlDocument, JoinsLinesWithNothingBetween) {
    kxXmlDocument doc;
    // a lone '\r' inside a line stays; one '\r' before each '\n' goes, and one at the very end
    parse(doc, "<a v=\"x\r\ny\ra\r\n\nz\"\r\n>text\r\nmore</a>\r");
    kxXmlNode a = doc.get_root();
    // In v, "x\r\ny" joins to "xy", the lone '\r' before "a" stays, and "\r\n\n" joins to nothing,
    // giving "xy\raz". The element text loses its "\r\n" the same way.
    EXPECT_STREQ(a.get_string("v"), "xy\raz");
    EXPECT_STREQ(a.get_value(), "textmore");
}

TEST(kxXmlDocument, MissingFileReportsAndKeepsOldTree) {
    kxtest::TempDir dir;
    ASSERT_TRUE(kxtest::write_file(dir.file("a.xml"), "<first x=\"1\"/>"));
    kxXmlDocument doc;
    ASSERT_TRUE(doc.read_file(dir.file("a.xml").c_str()));
    const std::string missing = dir.file("missing.xml");
    testing::internal::CaptureStdout();
    // A missing file prints the error, returns false and leaves the tree read from a.xml in place.
    EXPECT_FALSE(doc.read_file(missing.c_str()));
    EXPECT_EQ(captured(), "ERROR xml: Can't read file: " + missing + "|\n");
    EXPECT_STREQ(doc.get_root().get_name(), "first");
    EXPECT_EQ(doc.get_root().get_int("x"), 1);
    // a folder is no file either
    testing::internal::CaptureStdout();
    // A folder gets an extra line before the same error.
    EXPECT_FALSE(doc.read_file(dir.path().c_str()));
    EXPECT_EQ(captured(), dir.path() + " is not a regular file\nERROR xml: Can't read file: " + dir.path() + "|\n");
    EXPECT_STREQ(doc.get_root().get_name(), "first");
}

TEST(kxXmlDocument, EmptyFileGivesEmptyTree) {
    kxtest::TempDir dir;
    ASSERT_TRUE(kxtest::write_file(dir.file("empty.xml"), ""));
    kxXmlDocument doc;
    EXPECT_TRUE(doc.read_file(dir.file("empty.xml").c_str()));
    // An empty file reads as success with no root at all, not even a declaration.
    EXPECT_FALSE(doc.get_root().is_valid());
    EXPECT_FALSE(doc.get_root(nullptr).is_valid());
}

TEST(kxXmlDocument, SecondFileReplacesTree) {
    kxXmlDocument doc;
    parse(doc, "<one/>");
    parse(doc, "<two/>");
    EXPECT_STREQ(doc.get_root().get_name(), "two");
    // The second read replaces the first tree entirely, and clear empties it.
    EXPECT_FALSE(doc.get_root("one").is_valid());
    doc.clear();
    EXPECT_FALSE(doc.get_root().is_valid());
}

TEST(kxXmlDocument, RootSkipsDeclarationUnlessAskedWithNullName) {
    kxXmlDocument doc;
    parse(doc, "<?xml version=\"1.0\"?><!-- note --><a/><b/>");
    // get_root with no name takes the first element, skipping the declaration and the comment. A
    // name picks that root among several, and nullptr asks for the declaration itself.
    EXPECT_STREQ(doc.get_root().get_name(), "a");
    EXPECT_STREQ(doc.get_root("b").get_name(), "b");
    kxXmlNode decl = doc.get_root(nullptr);
    ASSERT_TRUE(decl.is_valid());
    EXPECT_STREQ(decl.get_string("version"), "1.0");
    EXPECT_FALSE(doc.get_root("c").is_valid());
}

// ---- navigation ----

TEST(kxXmlNode, ChildrenSiblingsAndValues) {
    kxXmlDocument doc;
    parse(doc, "<r><s n=\"1\"/><t/><s n=\"2\"/><s n=\"3\">  42 &amp; more</s><S/></r>");
    kxXmlNode r = doc.get_root();
    // With no name every child counts: three s, one t and one S make 5.
    EXPECT_EQ(r.get_child_count("s"), 3);
    EXPECT_EQ(r.get_child_count(), 5);
    EXPECT_EQ(r.get_child_count("none"), 0);
    EXPECT_EQ(r.get_child_count("S"), 1);  // names are case-sensitive

    int sum = 0;
    for (kxXmlNode s = r.get_child("s"); s.is_valid(); s = s.get_next("s")) sum += s.get_int("n");
    EXPECT_EQ(sum, 6);
    EXPECT_STREQ(r.get_child().get_next().get_name(), "t");

    kxXmlNode third = r.get_child("s").get_next("s").get_next("s");
    // The value is the unescaped element text with its leading spaces, and get_value_int reads 42
    // past those spaces.
    EXPECT_STREQ(third.get_value(), "  42 & more");
    EXPECT_EQ(third.get_value_int(), 42);
    EXPECT_STREQ(r.get_value(), "");
    EXPECT_FALSE(r.get_next().is_valid());
}

TEST(kxXmlNode, MissingNodeAnswersDefaults) {
    kxXmlDocument doc;
    parse(doc, "<r/>");
    // Asking a missing node for a child gives another missing node, so chains need no check at
    // each step.
    kxXmlNode missing = doc.get_root().get_child("types").get_child("stats");
    EXPECT_FALSE(missing.is_valid());
    EXPECT_STREQ(missing.get_name(), "");
    EXPECT_STREQ(missing.get_value(), "");
    EXPECT_EQ(missing.get_value_int(), 0);
    EXPECT_FALSE(missing.get_child().is_valid());
    EXPECT_FALSE(missing.get_next("x").is_valid());
    EXPECT_EQ(missing.get_child_count(), 0);
    EXPECT_FALSE(missing.has_attribute(nullptr));
    int i = 7;
    missing.read_int("x", &i);
    EXPECT_EQ(i, 7);
    EXPECT_EQ(missing.get_int("x"), 0);
    EXPECT_STREQ(missing.get_string("x"), "");
    // On a missing node, read_int leaves the variable alone, get_int gives 0, get_color has red
    // 255 and get_cube is empty.
    EXPECT_EQ(missing.get_color().r, 255);
    EXPECT_EQ(missing.get_cube().get_width().value, 0);
    // writers do nothing
    EXPECT_FALSE(missing.add_child("c").is_valid());
    missing.set_int("x", 1);
    EXPECT_FALSE(missing.remove_child(doc.get_root()).is_valid());
}

// ---- typed attribute readers ----

struct AttributeCase {
    const char* text;
    int as_int;
    float as_float;
    int fixed_raw;
    bool read_bool;
    bool get_bool;
};

TEST(kxXmlNode, TypedReadersOfPresentAttributes) {
    // Each row gives a value and what each reader makes of it: as_int, as_float, the raw kxFixed
    // (the number times 1000, cut after three decimals), what read_bool writes and what get_bool
    // returns. " -7x" gives -7 as an integer but raw 0 as fixed. "1e300" is 1 as an integer and as
    // fixed but infinite as a float. read_bool is true for yes, true, t, t1 and y; get_bool also
    // takes "on", and both are case-sensitive.
    const AttributeCase cases[] = {
        {"12", 12, 12.0f, 12000, false, false},   {" -7x", -7, -7.0f, 0, false, false},
        {"2.5", 2, 2.5f, 2500, false, false},     {"1.23456", 1, 1.23456f, 1234, false, false},
        {"abc", 0, 0.0f, 0, false, false},        {"", 0, 0.0f, 0, false, false},
        {"yes", 0, 0.0f, 0, true, true},          {"true", 0, 0.0f, 0, true, true},
        {"t", 0, 0.0f, 0, true, true},            {"t1", 0, 0.0f, 0, true, true},
        {"y", 0, 0.0f, 0, true, true},            {"on", 0, 0.0f, 0, false, true},
        {"Yes", 0, 0.0f, 0, false, false},        {"True", 0, 0.0f, 0, false, false},
        {"1", 1, 1.0f, 1000, false, false},       {"off", 0, 0.0f, 0, false, false},
        {"onward", 0, 0.0f, 0, false, false},     {"1e300", 1, INFINITY, 1000, false, false},
    };
    for (const AttributeCase& c : cases) {
        SCOPED_TRACE(c.text);
        kxXmlDocument doc;
        parse(doc, std::string("<a v=\"") + c.text + "\"/>");
        kxXmlNode a = doc.get_root();
        int i = 99;
        float f = 99.0f;
        // b starts opposite to the expected result, so the check proves that read_bool wrote it.
        bool b = !c.read_bool;
        kxFixed x = kxFixed::from_int(99);
        kxString s = "old";
        a.read_int("v", &i);
        a.read_float("v", &f);
        a.read_bool("v", &b);
        a.read_fixed("v", &x);
        a.read_string("v", &s);
        EXPECT_EQ(i, c.as_int);
        EXPECT_EQ(a.get_int("v"), c.as_int);
        EXPECT_FLOAT_EQ(f, c.as_float);
        EXPECT_FLOAT_EQ(a.get_float("v"), c.as_float);
        EXPECT_EQ(x.value, c.fixed_raw);
        EXPECT_EQ(a.get_fixed("v").value, c.fixed_raw);
        EXPECT_EQ(b, c.read_bool);
        EXPECT_EQ(a.get_bool("v"), c.get_bool);
        EXPECT_STREQ(s.get_chars(), c.text);
        EXPECT_STREQ(a.get_string("v"), c.text);
        EXPECT_TRUE(a.has_attribute("v"));
    }
}

// Past kxFixed's range a number is held at its nearest end, never wrapped into another number
// (the readers that know the field's range say so in their line); only the first seven integer
// digits count, as ever.
TEST(kxXmlNode, FixedReadersHoldHugeNumbersAtTheEnds) {
    // raw is the kxFixed value, the number times 1000, held at INT32_MAX or INT32_MIN past the
    // range. 2147484 is the first whole number whose thousandfold, 2147484000, passes INT32_MAX,
    // while 2147483 would still fit. 12345678 keeps only its first seven digits, giving
    // 1234567000.
    const struct {
        const char* text;
        int32_t raw;
    } cases[] = {
        {"99999999999", INT32_MAX},   {"-99999999999", INT32_MIN}, {"4294967328", INT32_MAX},
        {"2147484", INT32_MAX},       {"-2147484", INT32_MIN},     {"2147483.648", INT32_MAX},
        {"2147483.647", INT32_MAX},   {"-2147483.648", INT32_MIN}, {"-2147483.649", INT32_MIN},
        {"12345678", 1234567000},     {"1234567.5", 1234567500},   {"-0.5", -500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        kxXmlDocument doc;
        parse(doc, std::string("<a v=\"") + c.text + "\"/>");
        kxFixed x;
        doc.get_root().read_fixed("v", &x);
        EXPECT_EQ(x.value, c.raw);
        EXPECT_EQ(doc.get_root().get_fixed("v").value, c.raw);
    }
}

TEST(kxXmlNode, MissingAttributeKeepsValueOrGivesDefault) {
    kxXmlDocument doc;
    parse(doc, "<a other=\"5\"/>");
    kxXmlNode a = doc.get_root();
    int i = 3;
    float f = 2.5f;
    bool b = true;
    kxFixed x = kxFixed::from_int(4);
    kxString s = "keep";
    a.read_int("v", &i);
    a.read_float("v", &f);
    a.read_bool("v", &b);
    a.read_fixed("v", &x);
    a.read_string("v", &s);
    // An absent attribute leaves each read_* target unchanged, while each get_* returns zero,
    // false or an empty text.
    EXPECT_EQ(i, 3);
    EXPECT_EQ(f, 2.5f);
    EXPECT_TRUE(b);
    EXPECT_EQ(x.value, 4000);
    EXPECT_STREQ(s.get_chars(), "keep");
    EXPECT_EQ(a.get_int("v"), 0);
    EXPECT_EQ(a.get_float("v"), 0.0f);
    EXPECT_FALSE(a.get_bool("v"));
    EXPECT_EQ(a.get_fixed("v").value, 0);
    EXPECT_STREQ(a.get_string("v"), "");
    EXPECT_FALSE(a.has_attribute("v"));
    // Attribute names are case-sensitive: "Other" does not find other.
    EXPECT_FALSE(a.has_attribute("Other"));
    // a null name takes the first attribute
    EXPECT_TRUE(a.has_attribute(nullptr));
    EXPECT_EQ(a.get_int(nullptr), 5);
}

// ---- composite keys ----

TEST(kxXmlNode, Colours) {
    kxXmlDocument doc;
    parse(doc, "<r><c r=\"300\" g=\"0\" b=\"-1\"/><none/><bg bb=\"7\"/></r>");
    kxXmlNode r = doc.get_root();
    kxColor c = r.get_child("c").get_color();
    // Channels wrap to a byte, so 300 becomes 44 and -1 becomes 255; the absent alpha is 255.
    EXPECT_EQ(c.r, 44);
    EXPECT_EQ(c.g, 0);
    EXPECT_EQ(c.b, 255);
    EXPECT_EQ(c.a, 255);
    kxColor none = r.get_child("none").get_color();
    // With no attributes the colour is white, 0xFFFFFFFF.
    EXPECT_EQ(none.get_hex(), 0xFFFFFFFFu);
    EXPECT_FALSE(r.get_child("none").has_background_color());
    EXPECT_TRUE(r.get_child("bg").has_background_color());
    kxColor bg = r.get_child("bg").get_background_color();
    // bb=7 shows up as the 07 byte of 0xFFFF07FF, the other bytes staying 255.
    EXPECT_EQ(bg.get_hex(), 0xFFFF07FFu);
}

TEST(kxXmlNode, PointsRectsAndCubes) {
    kxXmlDocument doc;
    parse(doc, "<r><p x=\"3\" y=\"-4\"/><f x=\"1.5\" y=\"2\" w=\"3.25\" h=\"1\"/>"
               "<c x=\"1\" y=\"10\" z=\"2\" w=\"3\" h=\"4\" d=\"5\"/>"
               "<i x=\"1\" y=\"10\" z=\"2\" w=\"3.5\" h=\"4\" d=\"5\"/></r>");
    kxXmlNode r = doc.get_root();
    kxPair p = r.get_child("p").get_int_point();
    EXPECT_EQ(p.x, 3);
    EXPECT_EQ(p.y, -4);
    kxFixedVector2 fp = r.get_child("f").get_fixed_point();
    EXPECT_EQ(fp.x.value, 1500);
    EXPECT_EQ(fp.y.value, 2000);
    kxFixedBox box = r.get_child("f").get_fixed_rect();
    EXPECT_EQ(box.top_left.x.value, 1500);
    // The rect's bottom right is the corner plus the size: 1.5 + 3.25 = 4.75 and 2 + 1 = 3.
    EXPECT_EQ(box.bottom_right.x.value, 4750);
    EXPECT_EQ(box.bottom_right.y.value, 3000);

    // (x, y) is the left-bottom corner; the XML z counts upward
    kxFixedCube cube = r.get_child("c").get_cube();
    // With x 1, y 10, z 2, w 3, h 4 and d 5, the top is y - h = 6 and the right is x + w = 4. z
    // becomes -(z + d) = -7 at the top left and -z = -2 at the bottom right.
    EXPECT_EQ(cube.top_left, kxFixedVector3(1, 6, -7));
    EXPECT_EQ(cube.bottom_right, kxFixedVector3(4, 10, -2));

    kxFixedIsoCube iso = r.get_child("i").get_iso_cube();
    EXPECT_EQ(iso.top_left, kxFixedVector3(5, 6, -7));
    // The iso cube keeps its size as read, including the 3.5 width.
    EXPECT_EQ(iso.size, kxFixedVector3(kxFixed::from_raw(3500), kxFixed::from_int(4), kxFixed::from_int(5)));

    // the writers invert the readers (whole numbers; decimals are dropped)
    kxXmlDocument out;
    kxXmlNode root = out.create("r");
    root.add_child("c").set_cube(cube);
    root.add_child("i").set_iso_cube(iso);
    std::string text;
    out.print_text(text);
    EXPECT_NE(text.find("<c x=\"1\" y=\"10\" z=\"2\" w=\"3\" h=\"4\" d=\"5\"/>"), std::string::npos) << text;
    // The iso cube's 3.5 width is written back as 3.
    EXPECT_NE(text.find("<i x=\"1\" y=\"10\" z=\"2\" w=\"3\" h=\"4\" d=\"5\"/>"), std::string::npos) << text;
    EXPECT_EQ(root.get_child("c").get_cube().top_left, cube.top_left);
    EXPECT_EQ(root.get_child("c").get_cube().bottom_right, cube.bottom_right);
}

// ---- writers ----

TEST(kxXmlNode, WritersFormatsAndReplaceInPlace) {
    kxXmlDocument doc;
    kxXmlNode n = doc.create("n");
    n.set_fixed("a", kxFixed::from_raw(2500));
    n.set_fixed("b", kxFixed::from_raw(1234));
    n.set_int_pair("p", kxPair(3, -4));
    n.set_bool("t", true);
    n.set_bool("f", false);
    n.set_int("i", -15);
    n.set_string("s", "x\"y<z");
    // Setting an existing attribute keeps its position, so a stays first in the printed line.
    n.set_int("a", 9);  // replaced where it stands
    n.add_child("c").set_color(kxColor(1, 2, 3, 4));
    std::string text;
    doc.print_text(text);
    // Fixed values print with two decimals, pairs as "x, y" and booleans as words. A value holding
    // a double quote is written in single quotes with < escaped. Children are indented by tabs
    // under an XML declaration.
    EXPECT_EQ(text,
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
              "<n a=\"9\" b=\"1.23\" p=\"3, -4\" t=\"true\" f=\"false\" i=\"-15\" s='x\"y&lt;z'>\n"
              "\t<c r=\"1\" g=\"2\" b=\"3\" a=\"4\"/>\n"
              "</n>\n");
}

TEST(kxXmlNode, SetFixedWritesTwoDecimals) {
    kxXmlDocument doc;
    kxXmlNode n = doc.create("n");
    n.set_fixed("a", kxFixed::from_raw(2500));
    EXPECT_STREQ(n.get_string("a"), "2.50");
    n.set_fixed("a", kxFixed::from_raw(1234));
    EXPECT_STREQ(n.get_string("a"), "1.23");
    n.set_fixed("a", kxFixed::from_raw(-500));
    EXPECT_STREQ(n.get_string("a"), "-0.50");
}

TEST(kxXmlNode, InsertAndRemoveChildren) {
    kxXmlDocument doc;
    kxXmlNode r = doc.create("r");
    kxXmlNode b = r.add_child("b");
    r.insert_child_before(b, "a");
    r.insert_child_after(b, "c");
    // An invalid reference node puts the new child last for insert_child_before and first for
    // insert_child_after, giving the order 0 a b c e f.
    r.insert_child_before(kxXmlNode(), "e");  // invalid: at the end
    r.insert_child_after(kxXmlNode(), "0");   // invalid: first
    r.insert_child_after(r.get_child("e"), "f");
    std::string names;
    for (kxXmlNode c = r.get_child(); c.is_valid(); c = c.get_next()) names += c.get_name();
    EXPECT_EQ(names, "0abcef");

    kxXmlNode removed = r.remove_child(b);
    // remove_child returns the node it took out, equal to the handle passed in.
    EXPECT_EQ(removed, b);
    EXPECT_EQ(r.get_child_count(), 5);
    // a node outside the document takes no changes
    EXPECT_FALSE(removed.add_child("x").is_valid());
    removed.set_int("x", 1);
    EXPECT_FALSE(removed.has_attribute("x"));
    EXPECT_FALSE(removed.get_next().is_valid());
    // not our child
    EXPECT_FALSE(r.get_child("a").remove_child(r.get_child("c")).is_valid());
    EXPECT_EQ(r.get_child_count(), 5);
}

TEST(kxXmlDocument, WriteThenReadBack) {
    kxtest::TempDir dir;
    const std::string path = dir.file("out.xml");
    {
        kxXmlDocument doc;
        kxXmlNode root = doc.create("world");
        kxXmlNode area = root.add_child("area");
        kxIdName id_name;
        id_name.id = 7;
        id_name.name = "hall & stairs";
        id_name.save_xml(area);
        area.add_child("exit").set_int("to", 2);
        root.add_child("empty");
        ASSERT_TRUE(doc.write_file(path.c_str()));
    }
    // The ampersand in the name is escaped as &amp; on writing and reads back as &.
    EXPECT_EQ(kxtest::read_file(path),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
              "<world>\n"
              "\t<area id=\"7\" name=\"hall &amp; stairs\">\n"
              "\t\t<exit to=\"2\"/>\n"
              "\t</area>\n"
              "\t<empty/>\n"
              "</world>\n");
    // No file with a .tmp suffix is left beside the written one.
    EXPECT_FALSE(std::ifstream(path + ".tmp").good());

    kxXmlDocument back;
    ASSERT_TRUE(back.read_file(path.c_str()));
    kxIdName read;
    read.load_xml(back.get_root().get_child("area"));
    EXPECT_EQ(read.id, 7);
    EXPECT_STREQ(read.name.get_chars(), "hall & stairs");
    EXPECT_EQ(back.get_root().get_child("area").get_child("exit").get_int("to"), 2);
    EXPECT_TRUE(back.get_root().get_child("empty").is_valid());
}

TEST(kxXmlDocument, ReferenceToCharacterZeroEndsTheTextAlsoWhenWritten) {
    kxXmlDocument doc;
    parse(doc, "<r v=\"a&#0;b\"><c>x&#x;y</c></r>");
    // A reference to character 0, decimal or an empty hex one, ends the text there, and the
    // printed tree carries only what is left.
    EXPECT_STREQ(doc.get_root().get_string("v"), "a");
    EXPECT_STREQ(doc.get_root().get_child().get_value(), "x");
    std::string text;
    doc.print_text(text);
    EXPECT_EQ(text, "<r v=\"a\">\n\t<c>x</c>\n</r>\n");
}

TEST(kxXmlDocument, WriteFailureReportsAndLeavesNothing) {
    kxtest::TempDir dir;
    const std::string path = dir.file("no_such_folder/out.xml");
    kxXmlDocument doc;
    doc.create("r");
    testing::internal::CaptureStdout();
    EXPECT_FALSE(doc.write_file(path.c_str()));
    // When the folder does not exist, write_file returns false and prints one line.
    EXPECT_EQ(captured(), "Error can't write xml " + path + " to file.\n");
}

// ---- syntax errors ----

TEST(kxXmlDocumentDeathTest, SyntaxErrorPrintsAndExits) {
    // The parse runs inside EXPECT_EXIT in a child process, which must exit with code 1 after
    // printing the message.
    kxXmlDocument doc;
    // the message goes to stdout; route it to stderr for the death-test matcher
    EXPECT_EXIT(
        {
            dup2(2, 1);
            parse(doc, "text<a/>");
        },
        testing::ExitedWithCode(1), "Parse error: expected <\n");
}

TEST(kxXmlDocumentDeathTest, SyntaxErrorInAFileNamesTheFileFirst) {
    kxtest::TempDir dir;
    const std::string path = dir.file("broken.xml");
    // x=1 has no quotes, which is where the parser stops.
    ASSERT_TRUE(kxtest::write_file(path, "<a><b x=1/></a>"));
    kxXmlDocument doc;
    EXPECT_EXIT(
        {
            dup2(2, 1);
            doc.read_file(path.c_str());
        },
        testing::ExitedWithCode(1), "^Parse error in " + path + "\nParse error: expected ' or \"\n$");
    // text from memory names no file, also after a file was read
    ASSERT_TRUE(kxtest::write_file(path, "<a/>"));
    ASSERT_TRUE(doc.read_file(path.c_str()));
    EXPECT_EXIT(
        {
            dup2(2, 1);
            parse(doc, "<a><b x=1/></a>");
        },
        testing::ExitedWithCode(1), "^Parse error: expected ' or \"\n$");
}

TEST(kxXmlDocument, ReadingAgainReleasesThePreviousTree) {
    kxtest::TempDir dir;
    const std::string path = dir.file("many.xml");
    std::string text = "<root>";
    // 2000 items of four attributes make a tree large enough that keeping old ones would show in
    // the heap count.
    for (int i = 0; i < 2000; ++i) text += "<item id=\"" + std::to_string(i) + "\" name=\"n\" x=\"1\" y=\"2\"/>";
    text += "</root>";
    ASSERT_TRUE(kxtest::write_file(path, text));
    kxXmlDocument doc;
    // the first two reads settle the text buffer and the pool
    ASSERT_TRUE(doc.read_file(path.c_str()));
    ASSERT_TRUE(doc.read_file(path.c_str()));
    const size_t held = heap_in_use();
    // Fifty further reads must end near the settled heap size, which holds only if each read frees
    // the previous tree.
    for (int i = 0; i < 50; ++i) ASSERT_TRUE(doc.read_file(path.c_str()));
    EXPECT_EQ(doc.get_root().get_child_count(), 2000);
    // one tree of 2,000 elements takes half a MB; fifty kept would take far more
    EXPECT_LT(heap_in_use(), held + 512 * 1024);
    // Reading from memory after files must release the file tree as well.
    doc.read_text(text.data(), text.size());
    EXPECT_LT(heap_in_use(), held + 512 * 1024);
}

TEST(kxXmlDocument, HandlerSeesSyntaxErrors) {
    HandlerScope scope;
    // Each of these texts ends in a syntax error, which the handler turns into a ParseError.
    const char* bad[] = {"text", "<a>", "<a x=1/>", "<a></a", "<!-- open", "<a><b></a>x"};
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        kxXmlDocument doc;
        EXPECT_THROW(parse(doc, text), ParseError);
    }
    // closing tags are not checked against their names
    kxXmlDocument doc;
    EXPECT_NO_THROW(parse(doc, "<a><b></c></d>"));
}

TEST(kxXmlDocument, DeepNestingIsASyntaxError) {
    HandlerScope scope;
    auto nested = [](int depth, const char* open, const char* close) {
        std::string s;
        for (int i = 0; i < depth; ++i) s += open;
        for (int i = 0; i < depth; ++i) s += close;
        return s;
    };
    kxXmlDocument doc;
    // Exactly MAX_DEPTH levels parse; one more fails with the message checked below.
    EXPECT_NO_THROW(parse(doc, nested(kxXmlDocument::MAX_DEPTH, "<a>", "</a>")));
    EXPECT_EQ(doc.get_root().get_child("a").get_child_count("a"), 1);
    try {
        parse(doc, nested(kxXmlDocument::MAX_DEPTH + 1, "<a>", "</a>"));
        ADD_FAILURE() << "no error";
    } catch (const ParseError& e) {
        EXPECT_STREQ(e.what(), "elements nested too deeply");
    }
    // quoted text, comments and declarations cannot hide a level
    EXPECT_THROW(parse(doc, nested(5000, "<a x='></'>", "</a>")), ParseError);
    EXPECT_THROW(parse(doc, nested(5000, "<a><!-- </a> -->", "</a>")), ParseError);
    EXPECT_THROW(parse(doc, nested(5000, "<a><?xml v='?></a>'?>", "</a>")), ParseError);
    // many siblings are no depth
    EXPECT_NO_THROW(parse(doc, "<r>" + nested(1, "<b x='1'/><c></c>", "") + std::string(20000, ' ') +
                                   nested(10000, "<d/>", "") + "</r>"));
}

// Every element, attribute and declaration costs the parser a node: a document of more than
// MAX_NODES is refused before parsing with one line, from a file or from memory.
TEST(kxXmlDocument, MoreThanAMillionNodesAreRefusedWithALine) {
    // Take MAX_NODES as 1048576, as the message shows, so pairs is 524288. at_limit holds the
    // root, 524287 pairs and one more element: 1 + 1048574 + 1 = 1048576 nodes. past_limit
    // replaces that element with one more pair, one node over.
    const long long pairs = kxXmlDocument::MAX_NODES / 2;  // an element and its attribute each
    std::string body;
    body.reserve(static_cast<size_t>(pairs) * 10 + 16);
    for (long long i = 0; i < pairs - 1; ++i) body += "<a b='1'/>";
    const std::string at_limit = "<r>" + body + "<c/></r>";  // the root, the pairs, one more element
    const std::string past_limit = "<r>" + body + "<a b='1'/></r>";
    kxtest::TempDir dir;
    kxXmlDocument doc;
    ASSERT_TRUE(kxtest::write_file(dir.file("at.xml"), at_limit));
    EXPECT_EQ(kxtest::capture_stdout([&] { EXPECT_TRUE(doc.read_file(dir.file("at.xml").c_str())); }), "");
    EXPECT_EQ(doc.get_root().get_child_count("a"), pairs - 1);

    ASSERT_TRUE(kxtest::write_file(dir.file("past.xml"), past_limit));
    std::string out = kxtest::capture_stdout([&] { EXPECT_FALSE(doc.read_file(dir.file("past.xml").c_str())); });
    EXPECT_EQ(out, "ERROR xml: more than 1048576 nodes in " + dir.file("past.xml") + ", not read\n");
    // Unlike a missing file, a refused file leaves no tree behind.
    EXPECT_FALSE(doc.get_root().is_valid());
    // read_root refuses the same file with the same line and an invalid node.
    out = kxtest::capture_stdout([&] { EXPECT_FALSE(doc.read_root(dir.file("past.xml").c_str()).is_valid()); });
    EXPECT_EQ(out, "ERROR xml: more than 1048576 nodes in " + dir.file("past.xml") + ", not read\n");

    out = kxtest::capture_stdout([&] { parse(doc, past_limit); });
    // From memory, the line says "the text" in place of a path.
    EXPECT_EQ(out, "ERROR xml: more than 1048576 nodes in the text, not read\n");
    EXPECT_FALSE(doc.get_root().is_valid());
}

// ---- preparing the text ----

namespace {

// The text prepared in place against the reference's two passes: the same joined bytes, the same
// depth and node count (also where the walk stops at a limit).
testing::AssertionResult prepared_as_reference(const std::string& raw, int depth_limit, long long node_limit) {
    std::vector<char> place(raw.begin(), raw.end());
    // place[raw.size()] must come back as 0, showing that the preparation writes its end mark into
    // the byte after the text.
    place.push_back('#');  // the byte behind the text, which takes its end mark
    const kxXmlTextShape got = kx_xml_prepare_text(place.data(), raw.size(), depth_limit, node_limit);
    const kxtest::XmlTextShape want = kxtest::reference_xml_text(raw, depth_limit, node_limit);
    std::string quoted;
    for (char c : raw) quoted += c == '\n' ? std::string("\\n") : c == '\r' ? std::string("\\r") : std::string(1, c);
    // start and length must lie within the raw text before they are used to cut out the joined
    // bytes.
    if (got.start > got.length || got.length > raw.size())
        return testing::AssertionFailure() << "text " << quoted << ": start " << got.start << " length " << got.length;
    const std::string joined(place.data() + got.start, got.length - got.start);
    if (joined != want.text || place[got.length] != 0 || got.depth != want.depth || got.nodes != want.nodes)
        return testing::AssertionFailure() << "text " << quoted << " limits " << depth_limit << "/" << node_limit
                                           << ": depth " << got.depth << " (" << want.depth << "), nodes "
                                           << got.nodes << " (" << want.nodes << "), joined "
                                           << (joined == want.text ? "same" : "differs");
    return testing::AssertionSuccess();
}

// Besides the real limits, small ones make the walk stop early, so the place where it stops is
// compared too.
const int depth_limits[] = {kxXmlDocument::MAX_DEPTH, 0, 1, 2};
const long long node_limits[] = {kxXmlDocument::MAX_NODES, 2, 4};

}  // namespace

// Every case as it is, cut after each byte, and with a line feed, a carriage return and both
// put in at each place: inside names, values, comments and markers a break joins what it split.
TEST(kxXmlText, PreparedAsTheTwoPassesPrepareIt) {
    // The cases include broken markup, a byte order mark, a NUL inside the text and trailing
    // carriage returns, so the comparison also covers text the parser would reject.
    const std::string cases[] = {
        "<?xml version=\"1.0\" encoding='utf-8'?>\n<map a=\"1\">\n <b x='>' y=\"/\"/>\n <c>text</c>\n</map>\n",
        "<a><!-- <b> </a> --><c/></a>",
        "<a><![CDATA[<b></a>]]><c></c></a>",
        "<a x='></' y=\"'/>\"><b/></a>",
        "<?pi some ?> <?xml?><a/>",
        "<?XmL v='1' ?><a/><?xmlx?>",
        "<!DOCTYPE a [<!ELEMENT a (b)> [x] ]><a><b/></a>",
        "<!other stuff><a><!x></a>",
        "<a\tb = 'c' d=\"e\" ><b/ ></a >",
        "\xEF\xBB\xBF<a/>",
        "<a>text < b</a>",
        "<a></a> <b></b>",
        "</a>",
        "<a><b><c><d></d></c></b></a>",
        "<a b='1' c='2' d='3'/><e f='4'/>",
        "<a>\r\r\n</a>\r",
        "<a/>\r\r",
        std::string("<a>\0<b/></a>", 12),
        "<a><b></b  ></a>",
        "< a/>",
        "<a b='1'c='2'/>",
        "<a b=1/>",
        "<a><b/><c x='1'/></a><d/>",
    };
    for (const std::string& text : cases) {
        for (int depth_limit : depth_limits) {
            for (long long node_limit : node_limits) {
                ASSERT_TRUE(prepared_as_reference(text, depth_limit, node_limit));
                for (size_t i = 0; i <= text.size(); ++i) {
                    ASSERT_TRUE(prepared_as_reference(text.substr(0, i), depth_limit, node_limit));
                    for (const char* brk : {"\n", "\r", "\r\n"})
                        ASSERT_TRUE(prepared_as_reference(text.substr(0, i) + brk + text.substr(i), depth_limit, node_limit));
                }
            }
        }
    }
}

// Texts put together at random from pieces of markup, line breaks among them.
TEST(kxXmlText, RandomMarkupIsPreparedAsTheTwoPassesPrepareIt) {
    const char* pieces[] = {"<a",   "<b x='1'", ">",     "/>",   "</a>",       "</b >", "\n",   "\r",    "\r\n",
                            " ",    "\t",       "<!--",  "-->",  "<![CDATA[", "]]>",   "<?xml ", "<?p", "?>",
                            "<!DOCTYPE ", "[", "]",  "'",    "\"",         "=",     "/",    "x",     "\xEF\xBB\xBF",
                            "<",    "y=\"2\"",  "<c/>",  "text", "!"};
    const size_t n_pieces = sizeof(pieces) / sizeof(pieces[0]);
    std::mt19937 rng(63);
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        // Up to 39 pieces per text, with the limits cycling through their lists by round.
        const unsigned count = rng() % 40;
        for (unsigned i = 0; i < count; ++i) text += pieces[rng() % n_pieces];
        ASSERT_TRUE(prepared_as_reference(text, depth_limits[round % 4], node_limits[round % 3]));
    }
    // whole documents written a line an element, as editors write them, with breaks put in at random
    for (int round = 0; round < 300; ++round) {
        std::string text = "<?xml version=\"1.0\"?>\r\n<map>\n";
        int depth = 1;
        // depth counts the open elements, map included. Kind 0 closes one when any e is open and
        // kind 2 opens one; the others write an empty element, kind 1 with a long quoted value
        // holding > and /.
        for (unsigned i = 0, count = rng() % 300; i < count; ++i) {
            text += std::string(static_cast<size_t>(depth), ' ');
            const unsigned kind = rng() % 4;
            if (kind == 0 && depth > 1) {
                text += "</e>";
                --depth;
            } else {
                text += "<e id=\"" + std::to_string(rng() % 1000) + "\"";
                if (kind == 1) text += " v='a>b/c" + std::string(rng() % 120, 'w') + "'";
                text += kind == 2 ? ">" : "/>";
                depth += kind == 2;
            }
            text += rng() % 3 == 0 ? "\r\n" : "\n";
        }
        // the closing tags on one last line, long or short
        while (depth-- > 1) text += "</e>";
        text += "</map>\n";
        for (unsigned i = 0, breaks = rng() % 4; i < breaks; ++i)
            text.insert(rng() % (text.size() + 1), rng() % 2 ? "\n" : "\r\n");
        // The node limits are multiplied by 40 here, giving 80 and 160 beside the full limit.
        ASSERT_TRUE(prepared_as_reference(text, depth_limits[round % 4], node_limits[round % 3] * 40));
    }
}

// Value types that read themselves from an element.
TEST(kxXmlValueTypes, LoadXmlReadsAttributesWithTheirDefaults) {
    const char text[] =
        "<root>"
        "<color r=\"300\" g=\"7\"/>"
        "<curve begin_speed=\"4.0\" exp=\"2\"/>"
        "<box x=\"2\" y=\"3\" w=\"10\"/>"
        "<vec y=\"-5\"/>"
        "</root>";
    kxXmlDocument doc;
    doc.read_text(text, sizeof(text) - 1);
    const kxXmlNode root = doc.get_root();

    kxColor c(1, 2, 3, 4);
    c.load_xml(root.get_child("color"));
    // kxColor's load_xml sets absent channels to 255 rather than keeping them, so b and a become
    // 255, and r wraps from 300 to 44.
    EXPECT_EQ(c, kxColor(44, 7, 255, 255));

    kxSpeedCurve curve(kxFixed::from_raw(1), kxFixed::from_raw(250), 1);
    curve.load_xml(root.get_child("curve"));
    EXPECT_EQ(curve.begin_speed.value, 4000);
    EXPECT_EQ(curve.exponent, 2);
    EXPECT_EQ(curve.end_speed.value, 250);  // missing: kept

    kxPairBox box(9, 9, 9, 9);
    box.load_xml(root.get_child("box"));
    // w 10 gives a right edge of 2 + 10 = 12. With no h the bottom equals y, 3, so none of the old
    // 9s survive.
    EXPECT_EQ(box, kxPairBox(2, 3, 12, 3));

    kxIntVector3 v(1, 2, 3);
    v.load_xml(root.get_child("vec"));
    // kxIntVector3 keeps absent coordinates, so only y changes.
    EXPECT_EQ(v, kxIntVector3(1, -5, 3));
}
