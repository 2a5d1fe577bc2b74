/*
 * Checks the framed GUI widgets built from sprites, and their data records. These are a tile frame
 * that grows in whole cells, a nine-slice that stretches its edges and centre, a three-part button
 * with text, and a tile box with borders, a fill and an arrow. Each widget case reads or fills a
 * data record, calls init with the test font's sprite container, then checks sizes, child order
 * and boxes. In every get_box(false) result checked here, coordinates are measured from the root's
 * centre, so a 200-wide root spans x -100 to 100. The record cases read XML, pass it through
 * binary and check the fresh copy.
 */
#include "gui/kxGuiFrames.h"

#include <gtest/gtest.h>

#include "gui/kxGuiFrameData.h"
#include "gui/kxGuiTileBox.h"
#include "kxGuiTestFont.h"
#include "support/kxRecordRoundTrip.h"

namespace {

using kxtest::TestFont;

// Builds sprite definitions for the four widget styles at y 1100, 1200, 1300 and 1400. Frame
// corners are 8 x 8 and frame edges are one 16-pixel cell long. Panel pieces are 10 x 10, button
// caps and middle are 8 x 16, and box borders are 12 x 12.
std::string frame_sprites() {
    std::string s;
    const char* corners[] = {"f_tl", "f_tr", "f_bl", "f_br"};
    for (int i = 0; i < 4; ++i) s += TestFont::sprite(corners[i], i * 8, 1100, 8, 8);
    s += TestFont::sprite("f_tm", 40, 1100, 16, 8) + TestFont::sprite("f_bm", 60, 1100, 16, 8);
    s += TestFont::sprite("f_ml", 80, 1100, 8, 16) + TestFont::sprite("f_mr", 90, 1100, 8, 16);
    s += TestFont::sprite("f_c", 100, 1100, 16, 16);
    const char* panel[] = {"p_tl", "p_tm", "p_tr", "p_ml", "p_c", "p_mr", "p_bl", "p_bm", "p_br"};
    for (int i = 0; i < 9; ++i) s += TestFont::sprite(panel[i], i * 10, 1200, 10, 10);
    s += TestFont::sprite("b_l", 0, 1300, 8, 16) + TestFont::sprite("b_m", 8, 1300, 8, 16) +
         TestFont::sprite("b_r", 16, 1300, 8, 16);
    const char* box[] = {"x_tl", "x_tm", "x_tr", "x_ml", "x_mr", "x_bl", "x_bm", "x_br"};
    for (int i = 0; i < 8; ++i) s += TestFont::sprite(box[i], i * 12, 1400, 12, 12);
    s += TestFont::sprite("x_bg", 100, 1400, 16, 16) + TestFont::sprite("x_arrow", 120, 1400, 16, 12);
    return s;
}

// Four columns by three rows of cells, where the corner and edge sprites fix the outer cells'
// sizes.
const char* frame_xml =
    "<frame><size x=\"4\" y=\"3\"/><top left=\"f_tl\" middle=\"f_tm\" right=\"f_tr\"/>"
    "<middle left=\"f_ml\" middle=\"f_c\" right=\"f_mr\"/><bottom left=\"f_bl\" middle=\"f_bm\" right=\"f_br\"/></frame>";

// The middle row names only left and right, and the centre is the background sprite x_bg with the
// margins and colour. The 176 x 76 fill checked below matches a 12-pixel inset on each side of 200
// x 100.
const char* box_xml =
    "<tile_box><size x=\"200\" y=\"100\"/><frame><top left=\"x_tl\" middle=\"x_tm\" right=\"x_tr\"/>"
    "<middle left=\"x_ml\" right=\"x_mr\"/><bottom left=\"x_bl\" middle=\"x_bm\" right=\"x_br\"/>"
    "<arrow sprite=\"x_arrow\"/></frame><background sprite=\"x_bg\"><top_left x=\"12\" y=\"12\"/>"
    "<bottom_right x=\"12\" y=\"12\"/><color r=\"10\" g=\"20\" b=\"30\" a=\"40\"/></background></tile_box>";

class Frames : public ::testing::Test {
protected:
    // Every case in this fixture gets a fresh font whose container holds frame_sprites().
    Frames() : font(8, 16, frame_sprites()) {}
    TestFont font;
};

TEST_F(Frames, TileFrameGrowsInWholeCells) {
    kxtest::XmlText doc(frame_xml);
    kxGuiTileFrameData data;
    data.read_xml(doc.root("frame"));
    kxGuiTileFrame frame;
    frame.init(data, &font.container);
    // Width is 8 + 16 + 16 + 8 = 48 and height is 8 + 16 + 8 = 32. Edge cells keep their sprite
    // size and each inner cell takes the 16-pixel edge or centre sprite.
    EXPECT_EQ(frame.get_root().get_size(), kxVector2(48, 32));
    // ASSERT stops the case before the cell lookups below if there are fewer than 4 x 3 cells; the
    // root holds one child per cell.
    ASSERT_EQ(frame.get_cell_count(), 12);
    EXPECT_EQ(frame.get_root().get_child_count(), 12);
    // The cells' anchor points are read only after this update of the root.
    frame.get_root().update_transform();
    // row by row: cell sprite by position and the cell's top-left
    struct Case {
        // Cell indices run row by row, four per row, so cell 10 is row 2, column 2.
        int cell;
        const char* sprite;
        float x, y;
    } cases[] = {
        {0, "f_tl", 0, 0},   {1, "f_tm", 8, 0},   {3, "f_tr", 40, 0},  {4, "f_ml", 0, 8},
        {5, "f_c", 8, 8},    {7, "f_mr", 40, 8},  {8, "f_bl", 0, 24},  {10, "f_bm", 24, 24},
        {11, "f_br", 40, 24},
    };
    for (const Case& c : cases) {
        kxGuiPicture& p = frame.get_cell(c.cell);
        EXPECT_STREQ(p.get_sprite().sprite_data->get_name(), c.sprite) << c.cell;
        // This is the cell's top-left relative to the frame's top-left. Cell 10 sits at x 8 + 16 =
        // 24 and y 8 + 16 = 24.
        const kxVector2 tl = p.get_anchor_point(0, false) - frame.get_root().get_anchor_point(0, false);
        EXPECT_EQ(tl, kxVector2(c.x, c.y)) << c.cell;
        // Each checked cell keeps scale 1, so growth adds cells instead of stretching sprites.
        EXPECT_EQ(p.get_transform(false).scale, kxVector2(1, 1));
    }
    // another style: the same cells, other sprites
    kxtest::XmlText other(
        "<frame><size x=\"4\" y=\"3\"/><top left=\"p_tl\" middle=\"p_tm\" right=\"p_tr\"/>"
        "<middle left=\"p_ml\" middle=\"p_c\" right=\"p_mr\"/><bottom left=\"p_bl\" middle=\"p_bm\" right=\"p_br\"/></frame>");
    kxGuiTileFrameData style;
    style.read_xml(other.root("frame"));
    // The new style is also 4 x 3, so the count stays 12 and cell 11, the bottom-right corner,
    // takes p_br.
    frame.set_style(style);
    EXPECT_STREQ(frame.get_cell(11).get_sprite().sprite_data->get_name(), "p_br");
    EXPECT_EQ(frame.get_cell_count(), 12);
}

TEST_F(Frames, TileFrameLimits) {
    kxtest::XmlText doc(frame_xml);
    kxGuiTileFrameData data;
    data.read_xml(doc.root("frame"));
    kxGuiTileFrame frame;
    // The cap is 128 cells. With 20 columns, 128 / 20 = 6 rows fit, giving 120 cells. With 300
    // columns the width itself is cut to 128 and one row is kept. A zero or negative dimension
    // builds nothing and prints nothing.
    struct Case {
        int columns, rows, cells;
        const char* out;
    } cases[] = {
        {20, 10, 120, "ERROR kxGuiTileFrame: 20 x 10 cells are more than 128, keeping 20 x 6\n"},
        {300, 2, 128, "ERROR kxGuiTileFrame: 300 x 2 cells are more than 128, keeping 128 x 1\n"},
        {0, 5, 0, ""},
        {3, -1, 0, ""},
        {4, 3, 12, ""},  // the same frame built again reuses its cells
    };
    for (const Case& c : cases) {
        // One frame is initialised again for every case. The child-count check shows that no cells
        // from an earlier case stay on the root.
        data.size = kxPair(c.columns, c.rows);
        const std::string out = kxtest::capture_stdout([&] { frame.init(data, &font.container); });
        EXPECT_EQ(out, c.out);
        EXPECT_EQ(frame.get_cell_count(), c.cells);
        EXPECT_EQ(frame.get_root().get_child_count(), c.cells);
        // An empty frame also has zero size.
        if (c.cells == 0) {
            EXPECT_EQ(frame.get_root().get_size(), kxVector2(0, 0));
        }
    }
}

TEST_F(Frames, NineSliceStretchesEdgesAndCentre) {
    kxGuiNineSliceData data;
    const char* names[] = {"p_tl", "p_tm", "p_tr", "p_ml", "p_c", "p_mr", "p_bl", "p_bm", "p_br"};
    for (int i = 0; i < 9; ++i) data.sprites.names[i] = names[i];
    // The pieces are 10 x 10, so the edges stretch over 100 - 20 = 80 across and 40 - 20 = 20
    // down.
    data.size = kxFixedVector2(100, 40);
    kxGuiNineSlice n;
    n.init_from_data(data, &font.container);
    EXPECT_EQ(n.get_root().get_size(), kxVector2(100, 40));
    // Piece indices follow the names row by row: 1 is the top middle, 3 the middle left, 4 the
    // centre and 8 the bottom right.
    EXPECT_EQ(n.get_piece(1).get_scaled_size(true), kxVector2(80, 10));
    EXPECT_EQ(n.get_piece(4).get_scaled_size(true), kxVector2(80, 20));
    EXPECT_EQ(n.get_piece(3).get_scaled_size(true), kxVector2(10, 20));
    // placed pieces stay on their anchors: the centre covers (10, 10) .. (90, 30)
    const kxRect c = n.get_piece(4).get_box(false);
    // Relative to the root's centre (50, 20), the centre piece's (10, 10) becomes (-40, -10), with
    // size 80 x 20.
    EXPECT_EQ(c, kxRect(-40, -10, 80, 20));
    // The bottom-right corner is at (90, 30) minus the centre (50, 20).
    EXPECT_EQ(n.get_piece(8).get_box(false), kxRect(40, 10, 10, 10));
}

TEST_F(Frames, ButtonCapsMiddleAndText) {
    kxGuiButtonData data;
    data.left = "b_l";
    data.middle = "b_m";
    data.right = "b_r";
    // The caps are 8 wide, so the middle stretches over 60 - 8 - 8 = 44, and the 16-pixel height
    // comes from the sprites.
    data.width = kxFixed::from_int(60);
    data.text.value = "ok";
    data.text.place = 4;
    data.text.box_size = kxPair(60, 16);
    kxGuiButton b;
    b.init(data, &font.container, &font.font);
    EXPECT_EQ(b.get_root().get_size(), kxVector2(60, 16));
    EXPECT_EQ(b.get_middle().get_scaled_size(true), kxVector2(44, 16));
    // From the root's centre, the middle spans -22 to 22. The right cap starts at 22 and ends at
    // the root's edge, 30.
    EXPECT_EQ(b.get_middle().get_box(false), kxRect(-22, -8, 44, 16));
    EXPECT_EQ(b.get_right().get_box(false), kxRect(22, -8, 8, 16));
    EXPECT_EQ(b.get_text().get_char_count(), 2);
    b.set_text("yes");
    EXPECT_EQ(b.get_text().get_char_count(), 3);
    // After set_text, the same text element still sits at child index 3 of the root.
    EXPECT_EQ(b.get_root().get_child(3), &b.get_text());
}

TEST_F(Frames, TileBoxBordersFillAndArrow) {
    kxtest::XmlText doc(box_xml);
    kxGuiTileBoxData data;
    data.read_xml(doc.root("tile_box"));
    kxGuiTileBox box;
    box.init(data, &font.container);
    kxGuiElement& root = box.get_root();
    EXPECT_EQ(root.get_size(), kxVector2(200, 100));
    // The fill is 200 - 12 - 12 by 100 - 12 - 12.
    EXPECT_EQ(box.get_fill().get_size(), kxVector2(176, 76));
    EXPECT_EQ(root.get_child(0), &box.get_fill());  // drawn under the borders
    // The arrow exists after init but stays hidden until it is placed.
    EXPECT_TRUE(box.get_arrow().is_hidden());
    EXPECT_EQ(box.get_border(kxGuiTileBoxData::TOP_MIDDLE).get_scaled_size(true), kxVector2(176, 12));
    // From the root's centre, the right border spans x 88 to 100 and the fill's height, -38 to 38.
    EXPECT_EQ(box.get_border(kxGuiTileBoxData::MIDDLE_RIGHT).get_box(false), kxRect(88, -38, 12, 76));
    EXPECT_EQ(box.get_fill().get_box(false), kxRect(-88, -38, 176, 76));

    // set_inner_size sets the fill's size and the root adds 24 on each axis. So 50 x 20 gives 74 x
    // 44, and 176 x 76 restores 200 x 100.
    box.set_inner_size(kxVector2(50, 20));
    EXPECT_EQ(root.get_size(), kxVector2(74, 44));
    box.set_inner_size(kxVector2(176, 76));
    EXPECT_EQ(root.get_size(), kxVector2(200, 100));

    // x is measured from the box's left edge, and the arrow's left edge follows it within a clamp:
    // 0 rises to 20, 190 drops to 180, and 100 is kept. Adding 100 to a.x turns the
    // centre-relative box back into that left-edge coordinate.
    struct Case {
        float x, left;
    } cases[] = {{0, 20}, {100, 100}, {190, 180}};  // clamped to T + c .. R - T - c
    for (const Case& c : cases) {
        box.place_arrow(c.x);
        EXPECT_FALSE(box.get_arrow().is_hidden());
        const kxRect a = box.get_arrow().get_box(false);
        EXPECT_FLOAT_EQ(a.x + 100, c.left) << c.x;
        EXPECT_FLOAT_EQ(a.get_bottom(), 50) << c.x;  // on the frame's bottom
    }
    // The argument is a fraction of the width: 0.5 of 200 lands on the same left edge as
    // place_arrow(100).
    box.place_arrow_at(0.5f);
    EXPECT_FLOAT_EQ(box.get_arrow().get_box(false).x + 100, 100);
    box.hide_arrow();
    EXPECT_TRUE(box.get_arrow().is_hidden());
}

// XML -> binary -> a fresh record, and the binary fields in the written order.
TEST(FrameRecords, XmlToBinaryToFreshRecord) {
    {
        kxtest::XmlText doc(frame_xml);
        kxGuiTileFrameData a, b;
        a.read_xml(doc.root("frame"));
        kxtest::round_trip(a, b);
        EXPECT_EQ(b.size, kxPair(4, 3));
        // Sprite names are stored in row order, three per row, so index 7 is the bottom row's
        // middle.
        EXPECT_STREQ(b.sprites.names[7].get_chars(), "f_bm");
    }
    {
        kxtest::XmlText doc(
            "<n><size x=\"100.5\" y=\"40\"/><top left=\"a\" middle=\"b\" right=\"c\"/><middle left=\"d\" middle=\"e\" "
            "right=\"f\"/><bottom left=\"g\" middle=\"h\" right=\"i\"/></n>");
        kxGuiNineSliceData a, b;
        a.read_xml(doc.root("n"));
        kxtest::round_trip(a, b);
        // The fixed-point size keeps 100.5 exactly through the round trip.
        EXPECT_EQ(b.size, kxFixedVector2(kxFixed("100.5"), kxFixed("40")));
        EXPECT_STREQ(b.sprites.names[8].get_chars(), "i");
        // the size is written first
        const std::string bytes = kxtest::written(a);
        int first = 0;
        // The first four bytes hold the raw fixed-point value at 1000 per unit, so 100.5 is
        // written as 100500.
        memcpy(&first, bytes.data(), 4);
        EXPECT_EQ(first, 100500);
    }
    {
        kxtest::XmlText doc(
            "<button width=\"64.5\"><sprites left=\"l\" middle=\"m\" right=\"r\"/><text value=\"go\" place=\"4\">"
            "<box_size x=\"60\" y=\"16\"/><offset x=\"1\" y=\"2\"/><color r=\"9\"/><stats align=\"4\"/></text></button>");
        kxGuiButtonData a, b;
        // width is an attribute of the button element itself, and the text's align comes from its
        // stats child.
        a.read_xml(doc.root("button"));
        kxtest::round_trip(a, b);
        EXPECT_STREQ(b.left.get_chars(), "l");
        EXPECT_STREQ(b.middle.get_chars(), "m");
        EXPECT_STREQ(b.right.get_chars(), "r");
        EXPECT_EQ(b.width, kxFixed("64.5"));
        EXPECT_STREQ(b.text.value.get_chars(), "go");
        EXPECT_EQ(b.text.align, 4);
        EXPECT_EQ(b.text.color.color.r, 9);
    }
    {
        kxtest::XmlText doc(box_xml);
        kxGuiTileBoxData a, b;
        a.read_xml(doc.root("tile_box"));
        kxtest::round_trip(a, b);
        EXPECT_EQ(b.size, kxPair(200, 100));
        EXPECT_STREQ(b.borders[kxGuiTileBoxData::MIDDLE_RIGHT].get_chars(), "x_mr");
        EXPECT_STREQ(b.background.get_chars(), "x_bg");
        EXPECT_EQ(b.top_left, kxPair(12, 12));
        EXPECT_STREQ(b.arrow.get_chars(), "x_arrow");
        EXPECT_EQ(b.background_color, kxColor(10, 20, 30, 40));
        // Removes the 25-character arrow element, so this box names no arrow.
        std::string no_arrow = box_xml;
        no_arrow.replace(no_arrow.find("<arrow sprite=\"x_arrow\"/>"), 25, "");
        kxtest::XmlText doc2(no_arrow);
        kxGuiTileBoxData c;
        // The value set before reading shows that an absent arrow clears the field instead of
        // leaving the old name.
        c.arrow = "old";
        c.read_xml(doc2.root("tile_box"));
        EXPECT_STREQ(c.arrow.get_chars(), "");
    }
    {
        // The size element also carries the row height, and arrow positions may be negative.
        kxtest::XmlText doc(
            "<list><size x=\"120\" y=\"80\" row=\"18\"/><arrow_up sprite=\"up\" x=\"3\" y=\"-4\"/>"
            "<arrow_down sprite=\"down\" x=\"5\" y=\"90\"/></list>");
        kxGuiScrollListData a, b;
        a.read_xml(doc.root("list"));
        kxtest::round_trip(a, b);
        EXPECT_EQ(b.size, kxPair(120, 80));
        EXPECT_EQ(b.row_height, 18);
        EXPECT_STREQ(b.arrow_up.get_chars(), "up");
        EXPECT_STREQ(b.arrow_down.get_chars(), "down");
        EXPECT_EQ(b.arrow_up_position, kxPair(3, -4));
        EXPECT_EQ(b.arrow_down_position, kxPair(5, 90));
    }
}

TEST(FrameRecords, MissingElementsAreNamed) {
    kxtest::XmlText doc("<frame><top left=\"a\"/></frame>");
    kxGuiTileFrameData d;
    // Each missing child prints its own line in document order: size, middle, bottom. Reading
    // still takes the top row's left name, and the size stays zero.
    const std::string out = kxtest::capture_stdout([&] { d.read_xml(doc.root("frame")); });
    EXPECT_EQ(out,
              "ERROR kxGuiTileFrameData: missing element size in frame\n"
              "ERROR kxGuiTileFrameData: missing element middle in frame\n"
              "ERROR kxGuiTileFrameData: missing element bottom in frame\n");
    EXPECT_EQ(d.size, kxPair(0, 0));
    EXPECT_STREQ(d.sprites.names[0].get_chars(), "a");
}

}  // namespace
