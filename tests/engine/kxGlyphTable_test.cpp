/*
 * Checks the glyph tables that map engine key and button codes to sprite names. A table fills from
 * the matching children of an XML element in document order, up to a fixed capacity of 128 keys or
 * 24 buttons, and a lookup returns the first entry with the code: an empty string for an entry
 * with no sprite, and null when no entry has the code. One serialize call both writes and reads,
 * depending on how the kxBinaryFileStd was opened. The stored form is a count, then each entry's
 * code and its length-prefixed name. On reading, stored entries past the capacity are consumed and
 * dropped, and corrupt data prints one line and sets the file's error.
 */
#include "engine/kxGlyphTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "foundation/kxBinaryFileStd.h"
#include "foundation/kxXmlDocument.h"
#include "support/kxTestUtil.h"

namespace {

std::string captured() {
    fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

void read_layout(kxXmlDocument& doc, const std::string& text) { doc.read_text(text.c_str(), text.size()); }

// The int's four bytes in host order, to spell out the expected file in the same order the file
// class writes them.
std::string int_bytes(int v) {
    std::string s(4, '\0');
    std::memcpy(&s[0], &v, 4);
    return s;
}

// A length-prefixed string: its size as four bytes, then its characters with no terminator.
std::string string_bytes(const std::string& text) { return int_bytes(static_cast<int>(text.size())) + text; }

}  // namespace

// Only <key> children fill the key table and only <button> children fill the button table.
// Duplicate codes are all kept, but a lookup returns the first.
TEST(kxGlyphTable, ReadsKeyAndButtonTablesFromTheLayout) {
    kxXmlDocument doc;
    read_layout(doc,
                "<layout>"
                "<keyboard>"
                "<key name=\"z\" sprite=\"key_z\"/>"
                "<key name=\"enter\" sprite=\"key_enter\"/>"
                "<button name=\"A\" sprite=\"not_a_key\"/>"
                "<key name=\"f5\" sprite=\"key_f5\"/>"
                "<key name=\"z\" sprite=\"key_z_again\"/>"
                "<key name=\"esc\"/>"
                "</keyboard>"
                "<gamepad>"
                "<button name=\"A\" sprite=\"pad_a\"/>"
                "<button name=\"start\" sprite=\"pad_start\"/>"
                "<button name=\"Start\" sprite=\"pad_bad\"/>"
                "<button name=\"undefined\" sprite=\"pad_none\"/>"
                "</gamepad>"
                "</layout>");
    kxKeyGlyphTable keys;
    keys.read_xml(doc.get_root().get_child("keyboard"));
    // Of the six keyboard children the <button> is skipped, leaving five. The "f5" entry is kept
    // with code KX_KEY_NONE and its sprite.
    ASSERT_EQ(keys.count, 5);  // the "button" child is not a key; a name without a code still counts
    EXPECT_EQ(keys.entries[2].code, KX_KEY_NONE);
    EXPECT_STREQ(keys.entries[2].sprite_name.c_str(), "key_f5");
    EXPECT_STREQ(keys.get_sprite_name(KX_KEY_Z), "key_z");  // the first of two entries
    EXPECT_STREQ(keys.get_sprite_name(KX_KEY_ENTER), "key_enter");
    // "esc" has an entry without a sprite attribute, so its lookup gives an empty string, while Q
    // has no entry at all and gives null.
    EXPECT_STREQ(keys.get_sprite_name(KX_KEY_ESC), "");
    EXPECT_EQ(keys.get_sprite_name(KX_KEY_Q), nullptr);

    kxButtonGlyphTable buttons;
    buttons.read_xml(doc.get_root().get_child("gamepad"));
    ASSERT_EQ(buttons.count, 4);
    EXPECT_STREQ(buttons.get_sprite_name(KX_BUTTON_A), "pad_a");
    EXPECT_STREQ(buttons.get_sprite_name(KX_BUTTON_START), "pad_start");
    // Names are case-sensitive: "Start" is stored as KX_BUTTON_NONE, and a lookup of that code
    // finds its entry.
    EXPECT_STREQ(buttons.get_sprite_name(KX_BUTTON_NONE), "pad_bad");
    EXPECT_STREQ(buttons.get_sprite_name(KX_BUTTON_UNDEFINED), "pad_none");
    EXPECT_EQ(buttons.get_sprite_name(KX_BUTTON_B), nullptr);

    // a missing element reads as an empty table
    buttons.read_xml(doc.get_root().get_child("no_such_element"));
    EXPECT_EQ(buttons.count, 0);
}

// Entries past the capacity are ignored: of 130 keys the first 128 (s0 to s127) are kept, and of
// 26 buttons the first 24.
TEST(kxGlyphTable, KeepsTheFirstEntriesThatFit) {
    std::string text = "<keyboard>";
    for (int i = 0; i < 130; ++i) text += "<key name=\"q\" sprite=\"s" + std::to_string(i) + "\"/>";
    text += "</keyboard>";
    kxXmlDocument doc;
    read_layout(doc, text);
    kxKeyGlyphTable keys;
    keys.read_xml(doc.get_root());
    ASSERT_EQ(keys.count, 128);
    EXPECT_STREQ(keys.entries[127].sprite_name.c_str(), "s127");

    text = "<gamepad>";
    for (int i = 0; i < 26; ++i) text += "<button name=\"A\" sprite=\"b" + std::to_string(i) + "\"/>";
    text += "</gamepad>";
    // The same document object is read again, and its root is now <gamepad>.
    read_layout(doc, text);
    kxButtonGlyphTable buttons;
    buttons.read_xml(doc.get_root());
    ASSERT_EQ(buttons.count, 24);
    EXPECT_STREQ(buttons.entries[23].sprite_name.c_str(), "b23");
}

// Writes a key table and a button table back to back, checks the exact bytes, then reads both back
// in the same order from the one file.
TEST(kxGlyphTable, BinaryRoundTripAndLayout) {
    kxtest::TempDir dir;
    const std::string path = dir.file("glyphs.bin");
    kxKeyGlyphTable keys;
    keys.count = 3;
    keys.entries[0].code = KX_KEY_Q;
    keys.entries[0].sprite_name = "ab";
    keys.entries[1].code = KX_KEY_NONE;
    keys.entries[1].sprite_name = "";
    keys.entries[2].code = KX_KEY_F4;
    // A 100-character name checks that names are stored at full length.
    keys.entries[2].sprite_name = std::string(100, 'x').c_str();
    kxButtonGlyphTable buttons;
    buttons.count = 1;
    buttons.entries[0].code = KX_BUTTON_UNDEFINED;
    buttons.entries[0].sprite_name = "u";

    kxBinaryFileStd file;
    ASSERT_TRUE(file.open_write(path.c_str()));
    keys.serialize(file);
    buttons.serialize(file);
    ASSERT_TRUE(file.close());

    // Each table is its count followed, for every entry, by the code as an int and the
    // length-prefixed name. The empty name is just a zero length.
    const std::string expected = int_bytes(3) + int_bytes(4) + string_bytes("ab") + int_bytes(86) +
                                 string_bytes("") + int_bytes(77) + string_bytes(std::string(100, 'x')) +
                                 int_bytes(1) + int_bytes(15) + string_bytes("u");
    EXPECT_EQ(kxtest::read_file(path), expected);

    kxKeyGlyphTable keys2;
    kxButtonGlyphTable buttons2;
    ASSERT_TRUE(file.open_read(path.c_str()));
    keys2.serialize(file);
    buttons2.serialize(file);
    EXPECT_FALSE(file.has_error());
    file.close();
    ASSERT_EQ(keys2.count, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(keys2.entries[i].code, keys.entries[i].code) << i;
        EXPECT_STREQ(keys2.entries[i].sprite_name.c_str(), keys.entries[i].sprite_name.c_str()) << i;
    }
    ASSERT_EQ(buttons2.count, 1);
    EXPECT_EQ(buttons2.entries[0].code, KX_BUTTON_UNDEFINED);
    EXPECT_STREQ(buttons2.entries[0].sprite_name.c_str(), "u");
}

// A 24-entry table reads 30 stored entries. All 30 are consumed, so the file position ends right
// after the table and the following int reads back as 12345, but only the first 24 are kept.
TEST(kxGlyphTable, StoredEntriesPastTheCapacityAreReadAndDropped) {
    kxtest::TempDir dir;
    const std::string path = dir.file("glyphs.bin");
    std::string bytes = int_bytes(30);
    // Codes cycle through 0 to 14, so every stored code is accepted.
    for (int i = 0; i < 30; ++i) bytes += int_bytes(i % 15) + string_bytes("b" + std::to_string(i));
    bytes += int_bytes(12345);  // the field after the table
    ASSERT_TRUE(kxtest::write_file(path, bytes));

    kxBinaryFileStd file;
    ASSERT_TRUE(file.open_read(path.c_str()));
    kxButtonGlyphTable buttons;
    buttons.serialize(file);
    int after = 0;
    file.serialize_int(after);
    EXPECT_FALSE(file.has_error());
    file.close();
    ASSERT_EQ(buttons.count, 24);
    EXPECT_STREQ(buttons.entries[23].sprite_name.c_str(), "b23");
    EXPECT_EQ(after, 12345);
}

// Each corrupt input sets the file error, prints exactly one line and leaves at most one entry. In
// the "cut in the middle" case, for example, the count is 2 and the first entry is whole, but the
// second has its code 5 and no name.
TEST(kxGlyphTable, CorruptCachesGiveOneLineAndKeepTheTable) {
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"negative count", int_bytes(-1)},
        {"count past the end of the file", int_bytes(1000000) + int_bytes(4) + string_bytes("a")},
        {"code outside the table", int_bytes(1) + int_bytes(99) + string_bytes("a")},
        {"negative string length", int_bytes(1) + int_bytes(4) + int_bytes(-5)},
        {"file cut in the middle", int_bytes(2) + int_bytes(4) + string_bytes("abc") + int_bytes(5)},
    };
    kxtest::TempDir dir;
    const std::string path = dir.file("glyphs.bin");
    for (const auto& c : cases) {
        ASSERT_TRUE(kxtest::write_file(path, c.bytes));
        kxKeyGlyphTable keys;
        kxBinaryFileStd file;
        ASSERT_TRUE(file.open_read(path.c_str()));
        testing::internal::CaptureStdout();
        keys.serialize(file);
        const std::string out = captured();
        file.close();
        EXPECT_TRUE(file.has_error()) << c.what;
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << c.what << ": " << out;
        EXPECT_LE(keys.count, 1) << c.what;
    }
}
