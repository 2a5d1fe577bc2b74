#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/kxDataReport.h"
#include "foundation/kxXmlDocument.h"
#include "support/kxTestUtil.h"
#include "world/kxWorldRippleData.h"

namespace {

kxWorldRippleData* read_back(const std::string& text, kxWorldRippleData& out) {
    kxXmlDocument doc;
    doc.read_text(text.c_str(), text.size());
    if (!doc.get_root().is_valid()) return nullptr;
    out.load_xml(doc.get_root());
    return &out;
}

// w x h RGBA pixels, all transparent
std::vector<unsigned char> image(int w, int h) { return std::vector<unsigned char>(static_cast<size_t>(w) * h * 4, 0); }
void put(std::vector<unsigned char>& px, int w, int x, int y, int red) {
    unsigned char* p = &px[(static_cast<size_t>(y) * w + x) * 4];
    p[0] = static_cast<unsigned char>(red);
    p[3] = 255;
}

}  // namespace

TEST(RippleData, WriterBytesAndReadingBack) {
    kxWorldRippleData r;
    r.name = "ring";
    r.width = 32;
    r.height = 16;
    r.error_depth = 7;
    r.sections[0] = {200, 3, 4, 9};
    r.sections[1] = {190, 4, 2, 11};
    r.section_count = 2;
    kxtest::TempDir dir;
    const std::string path = dir.file("ring.xml");
    ASSERT_TRUE(r.write_xml(path.c_str()));
    const std::string text = kxtest::read_file(path);
    EXPECT_EQ(text,
              "\n\n<ripple name=\"ring\">\n\t<image_size w=\"32\" h=\"16\"/>\n\t<error_depth>7</error_depth>\n\t<sections>\n"
              "\t\t<section depth=\"200\" y=\"3\" left=\"4\" right=\"9\"/>\n"
              "\t\t<section depth=\"190\" y=\"4\" left=\"2\" right=\"11\"/>\n\t</sections>\n</ripple>");
    kxWorldRippleData back;
    ASSERT_NE(read_back(text, back), nullptr);
    EXPECT_EQ(back.name, "ring");
    EXPECT_EQ(back.height, 16);
    EXPECT_EQ(back.error_depth, 7);
    ASSERT_EQ(back.section_count, 2);
    EXPECT_EQ(back.sections[1].right, 11);

    std::string many = "<ripple name=\"m\"><image_size w=\"1\" h=\"1\"/><error_depth>1</error_depth><sections>";
    for (int i = 0; i < 130; ++i) many += "<section depth=\"1\" y=\"" + std::to_string(i) + "\" left=\"0\" right=\"0\"/>";
    ASSERT_NE(read_back(many + "</sections></ripple>", back), nullptr);
    EXPECT_EQ(back.section_count, 128);
    EXPECT_EQ(back.sections[127].y, 127);
}

TEST(RippleData, SectionsFromAnImage) {
    kxWorldRippleData r;
    std::vector<unsigned char> none = image(4, 4);
    r.build_from_image("none", none.data(), 4, 4);
    EXPECT_EQ(r.section_count, 0);
    EXPECT_EQ(r.error_depth, 255);

    // rows of falling red: each row starts a section under the row above
    const int w = 6;
    std::vector<unsigned char> px = image(w, 4);
    for (int x = 0; x < w; ++x) put(px, w, x, 0, 100);
    for (int x = 1; x < w; ++x) put(px, w, x, 1, x == 4 ? 91 : 90);  // 91 differs by one: joins; runs to the end
    for (int x = 0; x < 3; ++x) put(px, w, x, 2, 80);                // x 0: nothing opaque above
    put(px, w, 3, 2, 70);                                            // a new depth: a new section
    r.build_from_image("ring", px.data(), w, 4);
    ASSERT_EQ(r.section_count, 3);
    EXPECT_EQ(r.name, "ring");
    const struct { int depth, y, left, right; } expected[] = {{90, 1, 1, 5}, {80, 2, 1, 2}, {70, 2, 3, 3}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(r.sections[i].depth, expected[i].depth) << i;
        EXPECT_EQ(r.sections[i].y, expected[i].y) << i;
        EXPECT_EQ(r.sections[i].left, expected[i].left) << i;
        EXPECT_EQ(r.sections[i].right, expected[i].right) << i;
    }
    // notes 10 and 20: the middle half from index 2 / 4 = 0, one note (10), x 3/4, truncated
    EXPECT_EQ(r.error_depth, 7);
}

TEST(RippleData, BoxesChainThroughNeighbouringRows) {
    kxWorldRippleData r;
    r.width = 20;
    r.height = 10;
    r.error_depth = 5;
    r.sections[0] = {128, 2, 0, 5};
    r.sections[1] = {130, 3, 4, 8};    // overlaps the first in the next row: joins
    r.sections[2] = {127, 6, 0, 19};   // right depth, no neighbour taken: left out
    r.sections[3] = {10, 4, 0, 19};    // wrong depth
    r.section_count = 4;
    kxFixedBox boxes[kxWorldRippleData::max_boxes];
    const kxFixedVector2 c(kxFixed::from_int(100), kxFixed::from_int(50));
    // p halfway between 0 and 100 gives depth 127
    const int n = r.get_boxes(50.0f, 0.0f, 100.0f, c, 4, boxes);
    ASSERT_EQ(n, 2);
    // origin (90, 45); section y 2, s 4: rows y - 1 .. y + 3
    EXPECT_EQ(boxes[0], kxFixedBox(kxFixedVector2(kxFixed::from_int(90), kxFixed::from_int(46)),
                                   kxFixedVector2(kxFixed::from_int(96), kxFixed::from_int(50))));
    EXPECT_EQ(boxes[1].left(), kxFixed::from_int(94));
    EXPECT_EQ(r.get_boxes(1.0f, 0.0f, 100.0f, c, 4, boxes), 0);   // too near the start
    EXPECT_EQ(r.get_boxes(99.0f, 0.0f, 100.0f, c, 4, boxes), 0);  // too near the end
}

// A failed write names its path as every data line names one: cut at 256 bytes, control bytes
// as '?', and within a file's scope 20 lines of the kind and then their count.
TEST(RippleData, AFailedWriteNamesItsPathAsADataLine) {
    kxtest::TempDir dir;
    ASSERT_TRUE(kxtest::write_file(dir.file("plain"), "x"));
    const std::string path = dir.file("plain") + "/\x1b" + std::string(300, 'r');
    std::string shown = dir.file("plain") + "/?" + std::string(300, 'r');
    shown = shown.substr(0, 256) + "...";
    kxWorldRippleData r;
    const std::string out = kxtest::capture_stdout([&] {
        kxDataScope scope("ripples");
        for (int i = 0; i < 22; ++i) EXPECT_FALSE(r.write_xml(path.c_str()));
    });
    std::string expected;
    for (int i = 0; i < 20; ++i) expected += "Error kxWorldRippleData: can't write " + shown + "\n";
    expected += "ripples: 2 more lines like \"Error kxWorldRippleData: can't write " + shown + "\" not shown\n";
    EXPECT_EQ(out, expected);
}
