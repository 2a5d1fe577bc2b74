/*
 * Checks how picture, colour and text records read XML and write binary. It covers which children
 * a text record requires, what absent attributes and children default to, and the exact bytes of a
 * picture record followed by a text record. Those bytes are then read back field by field through
 * the same serialize calls. Each XML case parses a string into a reused document and reads its
 * root.
 */
#include "gui/kxGuiPictureData.h"

#include <gtest/gtest.h>

#include "foundation/kxBinaryFileStd.h"
#include "foundation/kxXmlDocument.h"
#include "gui/kxGuiTextData.h"
#include "support/kxTestUtil.h"

namespace {

// Replaces the document's content with the text and returns its root node.
kxXmlNode parse(kxXmlDocument& doc, const std::string& text) {
    doc.read_text(text.c_str(), text.size());
    return doc.get_root();
}

TEST(kxGuiPictureData, XmlWithAndWithoutChildren) {
    kxXmlDocument doc;
    kxGuiPictureData p;
    // With no children, the colour, scale and offset take the defaults white, 1 x 1 and 0 x 0.
    p.read_xml(parse(doc, "<p sprite=\"arrow\" place=\"5\"/>"));
    EXPECT_STREQ(p.sprite.get_chars(), "arrow");
    EXPECT_EQ(p.place, 5);
    EXPECT_EQ(p.color, kxColor::white);
    EXPECT_EQ(p.scale, kxFixedVector2(1, 1));
    EXPECT_EQ(p.offset, kxPair(0, 0));

    // Reading again sets place back to 0 when it is absent. Colour channels not given are 255, and
    // a scale child with only x reads y as 0, not 1.
    p.read_xml(parse(doc, "<p sprite=\"b\"><scale x=\"0.5\"/><color r=\"9\" a=\"7\"/><offset x=\"-3\" y=\"4\"/></p>"));
    EXPECT_EQ(p.place, 0);
    EXPECT_EQ(p.color, kxColor(9, 255, 255, 7));
    EXPECT_EQ(p.scale, kxFixedVector2(kxFixed::from_raw(500), kxFixed::from_raw(0)));
    EXPECT_EQ(p.offset, kxPair(-3, 4));
}

TEST(kxGuiColorData, BackgroundOnlyWhenAnyBackgroundChannelIsGiven) {
    kxXmlDocument doc;
    kxGuiColorData c;
    // ba alone turns the background on, and its other channels are 255.
    c.read_xml(parse(doc, "<c ba=\"40\" r=\"1\"/>"));
    EXPECT_TRUE(c.has_background);
    EXPECT_EQ(c.background_color, kxColor(255, 255, 255, 40));
    EXPECT_EQ(c.color, kxColor(1, 255, 255, 255));
    // With no background channel, has_background is cleared but background_color keeps its last
    // value.
    c.read_xml(parse(doc, "<c g=\"2\"/>"));
    EXPECT_FALSE(c.has_background);
    EXPECT_EQ(c.background_color, kxColor(255, 255, 255, 40));  // kept
    EXPECT_EQ(c.color, kxColor(255, 2, 255, 255));
}

TEST(kxGuiTextData, XmlReadsItsChildrenAndDefaultsTheScale) {
    kxXmlDocument doc;
    kxGuiTextData t;
    // br="0" turns the background on with red 0; align and line_offset come from stats.
    t.read_xml(parse(doc,
                     "<title value=\"Hello\" place=\"4\"><box_size x=\"100\" y=\"20\"/><offset x=\"1\" y=\"2\"/>"
                     "<color r=\"10\" br=\"0\"/><stats align=\"2\" line_offset=\"3\"/></title>"));
    EXPECT_STREQ(t.value.get_chars(), "Hello");
    EXPECT_EQ(t.place, 4);
    EXPECT_EQ(t.box_size, kxPair(100, 20));
    EXPECT_EQ(t.offset, kxPair(1, 2));
    EXPECT_EQ(t.color.color, kxColor(10, 255, 255, 255));
    EXPECT_TRUE(t.color.has_background);
    EXPECT_EQ(t.color.background_color, kxColor(0, 255, 255, 255));
    EXPECT_EQ(t.align, 2);
    EXPECT_EQ(t.line_offset, 3);
    EXPECT_EQ(t.scale, kxFixed::from_int(1));

    // Empty box_size, offset and color children read as defaults, while stats gives scale 0.75,
    // which is raw 750.
    t.read_xml(parse(doc, "<title><box_size/><offset/><color/><stats scale=\"0.75\"/></title>"));
    EXPECT_EQ(t.scale, kxFixed::from_raw(750));
}

TEST(kxGuiTextData, AMissingRequiredChildIsNamedAndReadAsEmpty) {
    kxXmlDocument doc;
    kxGuiTextData t;
    // Each of box_size, color and stats that is absent is named. The read still finishes, leaving
    // defaults for them.
    const std::string out = kxtest::capture_stdout([&] { t.read_xml(parse(doc, "<name value=\"x\"><offset x=\"5\"/></name>")); });
    EXPECT_EQ(out,
              "ERROR kxGuiTextData: missing element box_size in name\n"
              "ERROR kxGuiTextData: missing element color in name\n"
              "ERROR kxGuiTextData: missing element stats in name\n");
    EXPECT_EQ(t.offset, kxPair(5, 0));
    EXPECT_EQ(t.box_size, kxPair(0, 0));
    EXPECT_EQ(t.color.color, kxColor::white);
    EXPECT_EQ(t.scale, kxFixed::from_int(1));
}

TEST(kxGuiLayoutRecords, BinaryOrderAndRoundTrip) {
    kxtest::TempDir dir;
    const std::string path = dir.file("records.bin");
    kxGuiPictureData p;
    p.sprite = "ab";
    p.place = 3;
    p.offset = kxPair(-1, 2);
    p.color = kxColor(1, 2, 3, 4);
    p.scale = kxFixedVector2(kxFixed::from_raw(1500), kxFixed::from_raw(-250));
    kxGuiTextData t;
    t.value = "v";
    t.color.color = kxColor(5, 6, 7, 8);
    t.color.background_color = kxColor(9, 10, 11, 12);
    t.color.has_background = true;
    t.scale = kxFixed::from_raw(2000);
    t.line_offset = 13;
    t.place = 14;
    t.align = 15;
    t.offset = kxPair(16, 17);
    t.box_size = kxPair(18, 19);
    {
        kxBinaryFileStd f;
        ASSERT_TRUE(f.open_write(path.c_str()));
        p.serialize(f);
        t.serialize(f);
        ASSERT_TRUE(f.close());
    }
    const std::string bytes = kxtest::read_file(path);
    // picture: sprite, place, offset, colour, scale
    const unsigned char picture[] = {2, 0, 0, 0, 'a', 'b', 3, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 2, 0, 0, 0,
                                     1, 2, 3, 4, 0xdc, 0x05, 0, 0, 0x06, 0xff, 0xff, 0xff};
    ASSERT_GE(bytes.size(), sizeof picture);
    EXPECT_EQ(bytes.substr(0, sizeof picture), std::string(reinterpret_cast<const char*>(picture), sizeof picture));
    // text: value, colour record, scale, line offset, place, align, offset, box size
    EXPECT_EQ(bytes.size(), sizeof picture + 5 + 9 + 4 * 8);

    kxGuiPictureData p2;
    kxGuiTextData t2;
    kxBinaryFileStd f;
    ASSERT_TRUE(f.open_read(path.c_str()));
    p2.serialize(f);
    t2.serialize(f);
    EXPECT_FALSE(f.has_error());
    // Reading uses up exactly the written bytes, so the read order matches the write order for
    // both records.
    EXPECT_EQ(f.get_bytes_left(), 0u);
    EXPECT_STREQ(p2.sprite.get_chars(), "ab");
    EXPECT_EQ(p2.place, 3);
    EXPECT_EQ(p2.offset, kxPair(-1, 2));
    EXPECT_EQ(p2.color, kxColor(1, 2, 3, 4));
    EXPECT_EQ(p2.scale, p.scale);
    EXPECT_STREQ(t2.value.get_chars(), "v");
    EXPECT_EQ(t2.color.color, kxColor(5, 6, 7, 8));
    EXPECT_EQ(t2.color.background_color, kxColor(9, 10, 11, 12));
    EXPECT_TRUE(t2.color.has_background);
    EXPECT_EQ(t2.scale, kxFixed::from_raw(2000));
    EXPECT_EQ(t2.line_offset, 13);
    EXPECT_EQ(t2.place, 14);
    EXPECT_EQ(t2.align, 15);
    EXPECT_EQ(t2.offset, kxPair(16, 17));
    EXPECT_EQ(t2.box_size, kxPair(18, 19));
}

}  // namespace
