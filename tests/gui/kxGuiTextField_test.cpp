/*
 * Tests the text field on a fake engine whose keyboard events the input driver queues. It covers
 * held-key repeat, editing at the cursor, the length limit, bytes with no glyph, caret blinking,
 * clicks that move the cursor or end editing, and what the field draws. Each frame polls the
 * engine before updating, so the field sees that frame's events. The test font's 8 x 16 glyphs
 * plus a 4 x 4 background sprite form the atlas the field looks its sprites up in.
 */
#include "gui/kxGuiTextField.h"

#include <gtest/gtest.h>

#include "kxGuiTestFont.h"
#include "support/kxFakeEngine.h"
#include "support/kxTestInput.h"

namespace {

class Field : public ::testing::Test {
protected:
    // input is declared after engine, so the engine it is built on already exists.
    Field() : font(8, 16, kxtest::TestFont::sprite("field_bg", 0, 1100, 4, 4)), input(engine) {}
    void SetUp() override {
        engine.init();
        field.set_sprite_container(&font.container, false);
        // a 100 x 16 text box with 2-pixel side margins, its top-left at (10, 20)
        style.font = &font.font;
        style.box = kxVector2(100, 16);
        style.background_sprite = "field_bg";
        style.max_length = 20;
        style.margin_left = style.margin_right = 2;
        style.color = kxColor(1, 2, 3, 255);
        field.init("", style);
        field.set_position(kxVector2(10, 20), 0);
        field.update_transform();
    }
    // One frame of the field with the keyboard's events of this frame.
    void frame(const kxVector2& pointer = kxVector2(), bool clicked = false) {
        engine.poll_events();
        field.update(pointer, clicked);
    }
    kxtest::TestFont font;
    kxFakeEngine engine;
    kxtest::InputDriver input;
    kxGuiTextFieldStyle style;
    kxGuiTextField field;
};

TEST_F(Field, HeldKeyRepeatsAfter25FramesThenEvery3) {
    field.set_text("0123456789");
    field.activate();
    // Activating puts the cursor at the end of the text.
    EXPECT_EQ(field.get_cursor(), 10);
    input.key_down(SDLK_LEFT);
    std::vector<int> moves;
    for (int f = 0; f < 70; ++f) {
        const int before = field.get_cursor();
        frame();
        if (field.get_cursor() != before) moves.push_back(f);
    }
    // The first press moves at once; the repeat starts 25 frames later and then comes every 3
    // frames. Ten moves reach 0, after which the held key changes nothing.
    const std::vector<int> want = {0, 25, 28, 31, 34, 37, 40, 43, 46, 49};
    EXPECT_EQ(moves, want);
    EXPECT_EQ(field.get_cursor(), 0);
    input.key_up(SDLK_LEFT);
    frame();

    // backspace at 0 and delete at the end change nothing
    input.key_down(SDLK_BACKSPACE);
    frame();
    EXPECT_STREQ(field.get_text().get_chars(), "0123456789");
    input.key_up(SDLK_BACKSPACE);
    // Activating again puts the cursor back at the end, 10, so the delete has nothing after it.
    field.activate();
    input.key_down(SDLK_DELETE);
    frame();
    EXPECT_STREQ(field.get_text().get_chars(), "0123456789");
    input.key_up(SDLK_DELETE);
    frame();
    // backspace in the middle removes the character before the cursor
    input.key_down(SDLK_LEFT);
    frame();
    input.key_up(SDLK_LEFT);
    input.key_down(SDLK_BACKSPACE);
    frame();
    // LEFT took the cursor to 9, so backspace removed the 8 and left the cursor at 8.
    EXPECT_STREQ(field.get_text().get_chars(), "012345679");
    EXPECT_EQ(field.get_cursor(), 8);
}

TEST_F(Field, TypingStopsAtTheMaximumAndRefusesBytesWithoutGlyphs) {
    style.max_length = 5;
    field.init("abcd", style);
    field.activate();
    input.type("xyz");
    frame();
    // Only x fits under the maximum of 5; y and z are dropped.
    EXPECT_STREQ(field.get_text().get_chars(), "abcdx");
    EXPECT_EQ(field.get_text_widget().get_char_count(), 5);

    field.set_text("");
    field.activate();
    // The test font has glyphs only for 33..126 and the blank. So the two bytes above 126 and the
    // tab are refused, while the space is kept.
    input.type("a\xc3\xa9 b\t");
    frame();
    EXPECT_STREQ(field.get_text().get_chars(), "a b");
    EXPECT_EQ(field.get_cursor(), 3);
}

TEST_F(Field, InsertAndDelete) {
    struct Case {
        const char* start;
        char c;
        int at;
        const char* result;
    } cases[] = {
        {"ab", 'q', -1, "qab"}, {"", 'q', -1, "q"}, {"ab", 'q', 0, "qab"}, {"ab", 'q', 1, "aqb"},
        {"ab", 'q', 2, "abq"},  {"ab", 'q', 9, "abq"},
    };
    // A position below 0 inserts at the front, and a position at or past the end appends.
    for (const Case& c : cases) {
        field.set_text(c.start);
        field.insert_char(c.c, c.at);
        EXPECT_STREQ(field.get_text().get_chars(), c.result) << c.start << " " << c.at;
    }
    field.set_text("abc");
    // Positions outside the text delete nothing.
    field.delete_char(3);
    field.delete_char(-1);
    EXPECT_STREQ(field.get_text().get_chars(), "abc");
    field.delete_char(1);
    EXPECT_STREQ(field.get_text().get_chars(), "ac");
    field.append_char('z');
    EXPECT_STREQ(field.get_text().get_chars(), "acz");
    EXPECT_EQ(field.get_cursor(), 3);
    field.delete_last();
    EXPECT_STREQ(field.get_text().get_chars(), "ac");

    // init cuts to the maximum, set_text does not
    style.max_length = 3;
    field.init("abcdef", style);
    EXPECT_STREQ(field.get_text().get_chars(), "abc");
    field.set_text("abcdef");
    EXPECT_STREQ(field.get_text().get_chars(), "abcdef");
    // The text is already over the maximum of 3, so the insert is refused.
    field.insert_char('x', 0);
    EXPECT_STREQ(field.get_text().get_chars(), "abcdef");
    field.set_int(-42);
    EXPECT_EQ(field.get_int(), -42);
    field.set_text("2.5");
    EXPECT_FLOAT_EQ(field.get_float(), 2.5f);
}

TEST_F(Field, CaretBlinksAndClicksMoveOrEndEditing) {
    field.set_text("abcd");
    field.update_transform();
    field.activate();
    std::vector<bool> shown;
    for (int f = 0; f < 120; ++f) {
        frame();
        shown.push_back(field.is_caret_visible());
    }
    // The caret blinks with a period of 59 frames: shown for 29, hidden for 30.
    for (int f = 0; f < 120; ++f) EXPECT_EQ(shown[f], (f % 59) < 29) << f;

    // a click between b and c (the gap at x 10 + 2 + 17.5) puts the cursor there
    frame(kxVector2(10 + 2 + 18, 28), true);
    EXPECT_TRUE(field.is_active());
    EXPECT_EQ(field.get_cursor(), 2);
    // Offsets 15 and 12 both lie over b, which starts at offset 9 and ends at the 17.5 gap, yet
    // they give cursors 2 and 1.
    frame(kxVector2(10 + 2 + 15, 28), true);
    EXPECT_EQ(field.get_cursor(), 2);
    frame(kxVector2(10 + 2 + 12, 28), true);
    EXPECT_EQ(field.get_cursor(), 1);
    // the caret's left edge lies on b's left edge (its centre there, snapped)
    EXPECT_FLOAT_EQ(field.get_caret().get_anchor(0).x, 10 + 2 + 9);

    // outside: inactive; the next frame hides the caret and puts the cursor to 0
    frame(kxVector2(300, 300), true);
    EXPECT_FALSE(field.is_active());
    frame();
    EXPECT_FALSE(field.is_caret_visible());
    EXPECT_EQ(field.get_cursor(), 0);
    // a click inside starts editing at the click
    frame(kxVector2(10 + 2 + 33, 28), true);
    EXPECT_TRUE(field.is_active());
    EXPECT_EQ(field.get_cursor(), 4);
}

TEST_F(Field, DrawsTheCaretOnlyWhileEditingAndShown) {
    kxBasicBatcher b;
    kxtest::init_gui_batcher(b);
    field.set_batcher(&b, true);
    field.set_text("ab");
    field.update_transform();
    field.draw();
    const int without = b.get_count();
    EXPECT_EQ(without, 3 * 4);  // background and two glyphs
    b.clear();
    field.activate();
    frame();
    field.draw();
    // After one active frame the caret adds a fourth quad, queued after the others and drawn in
    // the style's colour.
    EXPECT_EQ(b.get_count(), without + 4);
    const kxBasicVertex* v = reinterpret_cast<const kxBasicVertex*>(b.get_vertex_bytes());
    EXPECT_EQ(v[without].color, kxColor(1, 2, 3, 255));
}

}  // namespace
