/*
 * Tests kxGuiText layout against the fixed-size test font: word wrapping, the line-break,
 * backslash and colour escapes, line and block alignment, caret and hit lookups, word and line
 * widths, fitting the element to its text, setup from a layout record, and what drawing queues.
 * The Text fixture's layout helper builds a style and passes it to set_text_with_style, and each
 * check reads the result back through get_glyph, get_box_size or the width lists. TextDraw adds a
 * batcher so that queued vertices can be counted and read one by one.
 */
#include "gui/kxGuiText.h"

#include <gtest/gtest.h>

#include <string>

#include "gui/kxGuiCut.h"
#include "gui/kxGuiTextData.h"
#include "kxGuiTestFont.h"

namespace {

// white is expected where an unknown colour id is used and where set_text_color or set_range_color
// overwrite glyphs; grey is the text colour that layout gives every style.
const kxColor white(255, 255, 255, 255);
const kxColor grey(100, 100, 100, 255);

// Fixture whose layout helper defaults to a 100 x 100 box, alignment 0 and a line offset of 2, so
// each line is 16 high and a second line starts 18 below the first.
class Text : public ::testing::Test {
protected:
    // 8 x 16 glyphs without trimming, mark offset 1, scale 1.
    void layout(kxGuiText& t, const char* s, float w = 100, int align = 0, int line_offset = 2, float h = 100) {
        // A fresh style on each call, so fields not set here go back to their defaults even when
        // the same kxGuiText is laid out again.
        kxGuiTextStyle style;
        style.font = &font.font;
        style.box = kxVector2(w, h);
        style.align = align;
        style.line_offset = line_offset;
        style.color = grey;
        t.set_text_with_style(s, style);
    }
    // Glyph checks compare sprite pointers against font.glyph(c) from this one font.
    kxtest::TestFont font;
};

TEST_F(Text, WrapsWordsAtTheWidth) {
    struct Case {
        const char* text;
        float width;
        float w, h;
    } cases[] = {
        {"aaa aaa", 40, 26, 34},  // the second word ends at 56 > 40: line 2 at 16 + 2
        {"aaa aaa", 100, 56, 16},
        {"aaaaaaaaaa", 40, 89, 16},  // one word wider than the box stays and overflows
        {"aaaaaaaaaa aa", 40, 89, 34},
        {"a\nb", 100, 8, 34},
        {"a\\Nb", 100, 8, 34},
        {"a\\nb", 100, 8, 34},  // escape letters compare without case
    };
    // A word of n glyphs is 8n + (n - 1) wide, so 'aaa' is 26 and ten a's are 89; the blank adds 4
    // with no mark offset around it, which gives 26 + 4 + 26 = 56 for 'aaa aaa'.
    for (const Case& c : cases) {
        kxGuiText t;
        layout(t, c.text, c.width);
        EXPECT_EQ(t.get_box_size(), kxVector2(c.w, c.h)) << c.text;
        // The char size stays (4, 16) whatever the text; the scale-2 record later gives (8, 32).
        EXPECT_EQ(t.get_char_size(), kxVector2(4, 16));
    }
    // the escape gives the line feed's layout exactly
    kxGuiText feed, escape;
    // A real line feed and the \N escape must both start a new line, so their glyph positions
    // match one for one.
    layout(feed, "ab\ncd");
    layout(escape, "ab\\Ncd");
    ASSERT_EQ(feed.get_char_count(), escape.get_char_count());
    for (int i = 0; i < feed.get_char_count(); ++i)
        EXPECT_EQ(feed.get_glyph(i).position, escape.get_glyph(i).position) << i;
    // a second line starts at the left edge; the second word's glyphs are the blank's neighbours
    kxGuiText two;
    // Box height 0 puts the top edge at y 0 and the 40-wide box's left edge at x -20. Positions
    // are glyph centres, so line one sits at y 8 and line two at 16 + 2 + 8 = 26.
    layout(two, "aaa aaa", 40, 0, 2, 0);
    ASSERT_EQ(two.get_char_count(), 7);
    EXPECT_EQ(two.get_glyph(3).sprite.sprite_data, nullptr);  // the blank
    // 'aaa' ends at 26, so the 4-wide blank spans 26 to 30 with its centre at 28.
    EXPECT_EQ(two.get_glyph(3).position, kxVector2(-20 + 28, 8));
    EXPECT_EQ(two.get_glyph(4).position, kxVector2(-20 + 4, 26));
    EXPECT_EQ(two.get_glyph(6).position, kxVector2(-20 + 22, 26));
}

TEST_F(Text, EscapesAndQuotes) {
    struct Case {
        const char* text;
        const char* shown;  // ' ' for a blank
    } cases[] = {
        {"a\\\\b", "a\\b"},
        {"a\\qb", "a\\b"},
        {"say ''hi''", "say \"hi\""},
        {"x\\C[1]y\\Cz", "xyz"},
        {"\\C[2]a\\C[3]b", "a[3]b"},
        {"ab\\", "ab\\"},  // a trailing backslash is shown
        {"ab\\C", "ab"},
        {"ab\\C[", "ab"},
        {"ab\\C[12", "ab"},
        {"\\c[1]open span", "open span"},
        {"\\", "\\"},
    };
    // Each shown character is matched to the font's sprite for it, and a blank has no sprite.
    // Unfinished \C escapes at the end ('\C', '\C[', '\C[12') vanish, while a lone or trailing
    // backslash shows as itself.
    for (const Case& c : cases) {
        kxGuiText t;
        layout(t, c.text);
        const std::string shown = c.shown;
        ASSERT_EQ(t.get_char_count(), static_cast<int>(shown.size())) << c.text;
        for (int i = 0; i < t.get_char_count(); ++i) {
            const kxSpriteData* want = shown[i] == ' ' ? nullptr : font.glyph(shown[i]);
            EXPECT_EQ(t.get_glyph(i).sprite.sprite_data, want) << c.text << " glyph " << i;
        }
    }
    // the trailing backslash is measured with its word: 8 + 1 + 8 + 1 + 8
    kxGuiText t;
    layout(t, "ab\\");
    EXPECT_EQ(t.get_box_size(), kxVector2(26, 16));
}

TEST_F(Text, ColourSpans) {
    kxGuiText t;
    // 'red', the blank and 'plain' give 9 glyphs; the \C escapes themselves make none.
    layout(t, "\\C[2]red\\C plain");
    ASSERT_EQ(t.get_char_count(), 9);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(t.get_glyph(i).color, kxColor(120, 200, 255, 255));
    for (int i = 3; i < 9; ++i) EXPECT_EQ(t.get_glyph(i).color, grey) << i;

    layout(t, "\\C[2]a\\C[3]b");  // the second escape ends the span: "[3]b" in the text colour
    EXPECT_EQ(t.get_glyph(0).color, kxColor(120, 200, 255, 255));
    for (int i = 1; i < 5; ++i) EXPECT_EQ(t.get_glyph(i).color, grey);

    layout(t, "\\C[7]x");  // an id the font lacks gives white
    EXPECT_EQ(t.get_glyph(0).color, white);
    // Lowercase \c sets a background colour as well as the text colour, both from id 1 of the test
    // font.
    layout(t, "\\c[1]x");
    EXPECT_EQ(t.get_glyph(0).color, kxColor(255, 214, 64, 255));
    EXPECT_EQ(t.get_glyph(0).background_color, kxColor(10, 20, 30, 255));

    // set_text_color overwrites the spans; set_range_color colours a clipped range
    t.set_text_color(white);
    EXPECT_EQ(t.get_glyph(0).color, white);
    layout(t, "abcdef");
    // An end of -1 runs the range to the last glyph, so glyph 5 changes and glyph 3, before the
    // start, does not.
    t.set_range_color(4, -1, white);
    EXPECT_EQ(t.get_glyph(3).color, grey);
    EXPECT_EQ(t.get_glyph(5).color, white);
    // This range covers glyph 1 and leaves glyph 3 in the text colour.
    t.set_range_color(1, 2, white);
    EXPECT_EQ(t.get_glyph(1).color, white);
    EXPECT_EQ(t.get_glyph(3).color, grey);
}

TEST_F(Text, LineAndBlockAlignment) {
    // "aaa a" over two lines in a 40 x 40 box: lines of 26 and 8 pixels, block 26 x 34
    struct Case {
        int align;
        float first_x, second_x, top;
    } cases[] = {
        {0, -20 + 4, -20 + 4, -20 + 8},
        {4, -13 + 4, -13 + 9 + 4, -17 + 8},  // both lines centred, the block centred
        {8, 20 - 26 + 4, 20 - 8 + 4, 20 - 34 + 8},
        {3, -20 + 4, -20 + 4, -17 + 8},
        {12, -13 + 4, -13 + 4, -17 + 8},  // above 8: the block centred, the lines left
    };
    // The align values act as a 3 x 3 grid read row by row: 0 top-left, 3 middle-left, 4 centre, 8
    // bottom-right. The box edges are at ±20 and the block is 26 wide and 34 high, so centring
    // puts its left edge at -13 and its top at -17. The centred 8-wide second line moves (26 - 8)
    // / 2 = 9 further right.
    for (const Case& c : cases) {
        kxGuiText t;
        layout(t, "aaa\na", 40, c.align, 2, 40);
        ASSERT_EQ(t.get_char_count(), 4);
        EXPECT_FLOAT_EQ(t.get_glyph(0).position.x, c.first_x) << c.align;
        EXPECT_FLOAT_EQ(t.get_glyph(3).position.x, c.second_x) << c.align;
        EXPECT_FLOAT_EQ(t.get_glyph(0).position.y, c.top) << c.align;
        // The second line's glyph lies one line height plus the offset, 16 + 2 = 18, below the
        // first.
        EXPECT_FLOAT_EQ(t.get_glyph(3).position.y, c.top + 18) << c.align;
    }
}

TEST_F(Text, DegenerateScalesAndLinesReturn) {
    const char* texts[] = {"ab\ncd", "ab cd ef", "a\\Nb"};
    const float scales[] = {0.0f, -1.0f};
    // A zero or negative scale must still lay out. The checks only ask for at least one glyph and
    // one line width, for texts with a line feed, blanks to wrap at and the \N escape.
    for (const char* s : texts) {
        for (float scale : scales) {
            kxGuiTextStyle style;
            style.font = &font.font;
            style.scale = scale;
            style.align = 4;
            style.line_offset = 2;
            style.box = kxVector2(10, 10);
            kxGuiText t;
            t.set_text_with_style(s, style);
            EXPECT_GT(t.get_char_count(), 0) << s << " " << scale;
            kxGuiWidthList widths;
            t.get_line_widths(widths);
            EXPECT_GE(widths.count, 1);
        }
    }
}

TEST_F(Text, EmptyStringKeepsSizesAndCountsClamp) {
    kxGuiText t;
    layout(t, "abc");
    const kxVector2 sizes = t.get_box_size();
    // An empty string clears the glyphs but keeps the box size measured for 'abc'.
    layout(t, "");
    EXPECT_EQ(t.get_char_count(), 0);
    EXPECT_EQ(t.get_box_size(), sizes);
    layout(t, "abc");
    // The shown count is clamped to 0..char count; is_all_shown is false at 0 and true once the
    // clamp reaches 3.
    t.set_shown_count(-5);
    EXPECT_EQ(t.get_shown_count(), 0);
    EXPECT_FALSE(t.is_all_shown());
    t.set_shown_count(100);
    EXPECT_EQ(t.get_shown_count(), 3);
    EXPECT_TRUE(t.is_all_shown());
}

TEST_F(Text, CaretAndIndex) {
    kxGuiText t;
    // With a box of 0 x 0 the element's position is the block's top-left corner, so glyph offsets
    // add directly to (50, 20) and the first line's centre line is y 28.
    layout(t, "abc", 0, 0, 0, 0);
    t.set_local_position(kxVector2(50, 20));
    t.update_transform();
    // glyph centres 4, 13, 22 from the block's left; the caret before glyph i is its left edge
    EXPECT_EQ(t.get_caret_position(0), kxVector2(50, 28));
    EXPECT_EQ(t.get_caret_position(-3), kxVector2(50, 28));
    // Caret i is glyph i's left edge: glyph 1 is centred at 13, so it spans 59 to 67.
    EXPECT_EQ(t.get_caret_position(1), kxVector2(59, 28));
    EXPECT_EQ(t.get_caret_position(100), kxVector2(76, 28));  // the third glyph's right edge
    // The hit lookup picks the nearest caret. x 52 lies left of glyph 0's centre at 54 and gives
    // 0, x 56 lies right of it and gives 1, and any x past the last glyph gives the count, 3.
    EXPECT_EQ(t.get_index_at(kxVector2(52, 28)), 0);
    EXPECT_EQ(t.get_index_at(kxVector2(56, 28)), 1);
    EXPECT_EQ(t.get_index_at(kxVector2(90, 28)), 3);
    EXPECT_EQ(t.get_index_at(kxVector2(3e6f, 0)), 0);  // too far for any glyph

    kxGuiText empty;
    empty.set_area(kxVector2(40, 16));
    layout(empty, "x", 40, 0, 0, 16);
    // Laying out 'x' and then '' keeps the box; the empty text still yields a caret, at x -12 in
    // this 40-wide box placed at the origin.
    layout(empty, "", 40, 0, 0, 16);
    empty.update_transform();
    EXPECT_EQ(empty.get_caret_position(2), kxVector2(-20 + 8, 0));
}

TEST_F(Text, WordAndLineWidths) {
    kxGuiText t;
    layout(t, "ab");
    struct Case {
        const char* text;
        std::vector<float> widths;
    } cases[] = {
        {"", {0}},
        {" ab", {0, 16}},
        {"ab  abc\tx\n", {16, 24, 8}},
    };
    // Word widths count 8 per glyph with no mark offset, so 'ab' is 16 and 'abc' is 24. A leading
    // blank gives a zero-width first word, while a run of blanks, a tab or a trailing line feed
    // adds none.
    for (const Case& c : cases) {
        kxGuiWidthList list;
        t.get_word_widths(c.text, list);
        ASSERT_EQ(list.count, static_cast<int>(c.widths.size())) << c.text;
        for (int i = 0; i < list.count; ++i) EXPECT_FLOAT_EQ(list.values[i], c.widths[i]) << c.text;
    }
    // Seventy words exceed the list, which stops at 64 entries.
    std::string many;
    for (int i = 0; i < 70; ++i) many += "ab ";
    kxGuiWidthList list;
    t.get_word_widths(many.c_str(), list);
    EXPECT_EQ(list.count, 64);

    // 'aaa ' ends at 30, that is 26 plus the 4-wide blank, and 'aaa a' ends at 38; both are offset
    // by the box's left edge at -20.
    layout(t, "aaa aaa a", 40, 0, 2, 0);
    kxGuiWidthList lines;
    t.get_line_widths(lines);
    ASSERT_EQ(lines.count, 2);
    // from the box's centre; the first line ends with its blank
    EXPECT_FLOAT_EQ(lines.values[0], -20 + 30);
    EXPECT_FLOAT_EQ(lines.values[1], -20 + 38);
}

TEST_F(Text, FitToContentMovesNothingOnScreen) {
    kxGuiText t;
    layout(t, "ab cd\nx", 200, 4, 2, 100);
    t.set_local_position(kxVector2(300, 200));
    t.update_transform();
    std::vector<kxVector2> before;
    for (int i = 0; i < t.get_char_count(); ++i) before.push_back(t.get_glyph(i).sprite.transform.position);
    t.fit_to_content();
    EXPECT_EQ(t.get_size(), kxVector2(38, 34));
    for (int i = 0; i < t.get_char_count(); ++i) EXPECT_EQ(t.get_glyph(i).sprite.transform.position, before[i]) << i;
    t.fit_to_content_width();
    for (int i = 0; i < t.get_char_count(); ++i) EXPECT_EQ(t.get_glyph(i).sprite.transform.position, before[i]) << i;
}

TEST_F(Text, InitFromRecord) {
    kxGuiElement parent;
    parent.reset_to_size(kxVector2(200, 100));
    kxGuiText t;
    parent.add_child(&t);
    kxGuiTextData d;
    d.value = "hi";
    d.scale = kxFixed::from_int(2);
    d.place = 0;
    d.offset = kxPair(5, 6);
    d.box_size = kxPair(80, 40);
    d.color.color = kxColor(1, 2, 3, 4);
    // Scale 2 gives the char size (8, 32). With place 0 the position is the parent's left/top edge
    // (-100, -50) plus half the 80 x 40 box plus the offset: -100 + 40 + 5 = -55 and -50 + 20 + 6
    // = -24.
    t.init_from_data(&font.font, d);
    EXPECT_EQ(t.get_size(), kxVector2(80, 40));
    EXPECT_EQ(t.get_char_size(), kxVector2(8, 32));
    EXPECT_EQ(t.get_glyph(0).color, kxColor(1, 2, 3, 4));
    EXPECT_EQ(t.get_transform(false).position, kxVector2(-100 + 40 + 5, -50 + 20 + 6));
    // without outlines no background sprite is taken
    EXPECT_EQ(t.get_glyph(0).background.sprite_data, nullptr);

    // sizes for n lines: n line heights (font height x scale) and n - 1 line offsets
    t.set_line_offset(3);
    // With a line offset of 3, three lines of 32 and two gaps of 3 give 102.
    t.set_size_for_lines(50, 3);
    EXPECT_EQ(t.get_size(), kxVector2(50, 3 * 32 + 2 * 3));
    kxGuiTextStyle style;
    style.font = &font.font;
    style.line_offset = 2;
    // At the style's default scale of 1, two lines of 16 plus one offset of 2 give 34.
    style.set_size_for_lines(70, 2);
    EXPECT_EQ(style.box, kxVector2(70, 2 * 16 + 2));
}

class TextDraw : public Text {
protected:
    // The batcher is set up before each TextDraw test; vertex reads its raw bytes as kxBasicVertex
    // values, four per queued quad.
    void SetUp() override { kxtest::init_gui_batcher(batcher); }
    const kxBasicVertex& vertex(int i) { return reinterpret_cast<const kxBasicVertex*>(batcher.get_vertex_bytes())[i]; }
    kxBasicBatcher batcher;
};

TEST_F(TextDraw, FirstGlyphsWithTheirBackgroundsFirst) {
    kxGuiText t;
    t.set_batcher(&batcher, false);
    kxGuiTextStyle style;
    style.font = &font.font;
    style.color = grey;
    style.has_background = true;
    style.background_color = kxColor(1, 2, 3, 200);
    t.set_text_with_style("ab c", style);
    t.set_local_position(kxVector2(100, 100));
    t.set_shown_count(3);  // a, b and the blank
    t.update_transform();
    t.draw();
    // Four quads: a background and a glyph for each of 'a' and 'b', each background first. The
    // shown blank adds nothing and 'c' lies past the shown count.
    ASSERT_EQ(batcher.get_count(), 4 * 4);
    EXPECT_EQ(vertex(0).color, kxColor(1, 2, 3, 200));
    EXPECT_EQ(vertex(4).color, grey);
    EXPECT_EQ(vertex(8).color, kxColor(1, 2, 3, 200));

    // disabled: both alphas halved when the geometry is rebuilt
    batcher.clear();
    t.set_enabled(false);
    // update_transform rebuilds the geometry so that the halved alphas apply: 200 becomes 100 and
    // 255 becomes 127.
    t.update_transform();
    t.draw();
    EXPECT_EQ(vertex(0).color.a, 100);
    EXPECT_EQ(vertex(4).color.a, 127);

    // outside the view nothing is queued
    batcher.clear();
    // At x -500 the text lies wholly left of the 640-wide view.
    t.set_local_position(kxVector2(-500, 100));
    t.update_transform();
    t.draw();
    EXPECT_EQ(batcher.get_count(), 0);
}

TEST_F(TextDraw, ClipKeepsGlyphsInsideItsBox) {
    kxGuiText t;
    t.set_batcher(&batcher, false);
    kxGuiCut cut;
    cut.set_size_and_screen_size(kxVector2(20, 40), kxVector2(640, 360));
    cut.set_local_position(kxVector2(110, 100));  // x 100..120
    cut.update_transform();
    t.set_clip(&cut, false);
    // The 200-wide text box centred at 200 has its left edge at 100. 'a' spans 100 to 108, 'b' 109
    // to 117 and 'c' 118 to 126, cut at 120; 'd' onward lies outside and queues nothing.
    layout(t, "abcdefgh", 200, 0, 0, 16);
    t.set_local_position(kxVector2(100 + 100, 100));  // the text from x 100
    t.update_transform();
    t.draw();
    // a and b whole, c cut at the clip's right edge; the view maps to the viewport (0..1)
    ASSERT_EQ(batcher.get_count(), 3 * 4);
    for (int i = 0; i < batcher.get_count(); ++i) {
        // Vertex x is in viewport units from 0 to 1, so multiplying by 640 gives pixels.
        const float x = vertex(i).position.x * 640;
        EXPECT_GE(x, 100 - 1e-3f) << i;
        EXPECT_LE(x, 120 + 1e-3f) << i;
    }
}

TEST_F(TextDraw, HighBytesShowTheUnknownGlyph) {
    kxGuiText t;
    // Bytes 0x80 and 0xff each make one glyph that uses the font's unknown sprite.
    layout(t, "a\x80\xff");
    ASSERT_EQ(t.get_char_count(), 3);
    EXPECT_EQ(t.get_glyph(1).sprite.sprite_data, font.font.get_unknown_sprite());
    EXPECT_EQ(t.get_glyph(2).sprite.sprite_data, font.font.get_unknown_sprite());
}

}  // namespace
