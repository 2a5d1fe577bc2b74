// Text in a sprite font: every character becomes one glyph record (its sprite and, for outlined
// text, a background sprite drawn under it). set_text does the work once: it reads the string
// with its escapes, wraps words at the element's width, aligns the lines and the block, and keeps
// each glyph's position relative to the element's centre; update_transform turns them into
// sprites; draw queues the first N glyphs (the typewriter effect of the dialogue boxes).
//
// Escapes (the letter without case): \C[n] starts a span in font colour n, the next \C ends it
// (spans do not nest); \N is a line feed; a backslash before any other character shows one
// backslash and drops that character. Two single quotes show a double quote.
#pragma once

#include "foundation/kxColor.h"
#include "foundation/kxDataListLazy.h"
#include "foundation/kxVector2.h"
#include "gui/kxGuiElement.h"
#include "render/kxSprite.h"

class kxGuiTextData;
class kxSpriteFont;

// One laid-out character; a blank has no glyph sprite data.
struct kxGuiGlyph {
    kxSprite sprite;
    kxSprite background;
    kxVector2 position;  // centre of the full sprite box, relative to the text's centre
    kxColor color;
    kxColor background_color;
};

// Widths measured by a text: at most 64, further ones dropped.
struct kxGuiWidthList {
    static const int capacity = 64;
    float values[capacity];
    int count = 0;

    void add(float w) {
        if (count < capacity) values[count++] = w;
    }
};

// Settings that windows pass when they create texts in code.
class kxGuiTextStyle {
public:
    const kxSpriteFont* font = nullptr;
    int align = 0;
    kxVector2 box = kxVector2(100.0f, 100.0f);
    float scale = 1.0f;
    kxColor color;
    bool has_background = false;
    kxColor background_color = kxColor(56, 66, 74, 255);
    int line_offset = 0;

    // box := (width, n H + (n - 1) line offset), H the font's line height times the scale.
    void set_size_for_lines(float width, int n);
};

class kxGuiText : public kxGuiElement {
public:
    kxGuiText();
    ~kxGuiText() override;

    // Scale, font, line offset, colours and align from the record, size := its box, its value
    // laid out, then placed in the parent by its place and offset.
    void init_from_data(const kxSpriteFont* f, const kxGuiTextData& data);
    void set_text_with_style(const char* text, const kxGuiTextStyle& style);
    void set_size_for_lines(float width, int n);
    void set_area(const kxVector2& s) { size = s; }
    void set_font(const kxSpriteFont* f) { font = f; }
    const kxSpriteFont* get_font() const { return font; }
    void set_align(int a) { align = a; }
    float get_scale() const { return scale; }
    void set_scale_value(float s) { scale = s; }
    void set_line_offset(int n) { line_offset = n; }
    void set_background(bool on, const kxColor& c) {
        has_background = on;
        background_color = c;
    }
    void place_from_data(const kxGuiTextData& data);

    // Lays the string out; every glyph is shown afterwards. An empty string leaves no glyphs and
    // keeps the previous sizes.
    void set_text(const char* text);
    // Every glyph takes the colour (escape colours are overwritten); seen after update_transform.
    void set_text_color(const kxColor& c);
    const kxColor& get_text_color() const { return text_color; }
    // Glyphs first .. first + n - 1; n = -1 covers 999.
    void set_range_color(int first, int n, const kxColor& c);
    // The element becomes the bounding box of the glyphs without moving them on screen.
    void fit_to_content();
    void fit_to_content_width();

    int get_char_count() const { return glyphs.get_count(); }
    const kxGuiGlyph& get_glyph(int i) const { return glyphs[i]; }
    // Clamped to 0..glyph count.
    void set_shown_count(int n);
    int get_shown_count() const { return shown_count; }
    void show_all() { shown_count = glyphs.get_count(); }
    bool is_all_shown() const { return shown_count >= glyphs.get_count(); }

    // ---- measures, with the text scale and without the element's world scale ----
    // (space width, line height)
    const kxVector2& get_char_size() const { return char_size; }
    // Width of the widest line and total height of the last layout.
    const kxVector2& get_box_size() const { return text_size; }
    float get_char_left(int i) const;
    float get_char_right(int i) const;
    kxVector2 get_glyph_size(int i) const;
    void get_line_widths(kxGuiWidthList& out) const;
    // Widths of the raw string's words (no escapes read); a separator at the start gives 0.
    void get_word_widths(const char* text, kxGuiWidthList& out) const;
    // Caret index nearest to a world point; 0 without glyphs.
    int get_index_at(const kxVector2& point) const;
    // World position of the caret before glyph i.
    kxVector2 get_caret_position(int i) const;

    // The text box against the view, then the first N glyphs (backgrounds under them); children.
    void draw() override;
    // World values and children first, then every glyph's sprites: place, snap, colours.
    void update_transform() override;

private:
    // Full width, visible width and visible left offset of the sprite that measures a glyph.
    const kxSpriteData* get_measure_sprite(const kxGuiGlyph& g) const;
    kxGuiGlyph* add_glyph(int8_t key, float pen_x);
    void add_blank(float x, float y);
    // Index one past the last glyph of the line that starts at glyph first.
    int get_line_end(int first) const;

    kxDataListLazy<kxGuiGlyph, 32> glyphs;  // built as texts reach them: most texts are short
    int shown_count = 0;
    kxVector2 char_size;
    kxVector2 text_size;
    const kxSpriteFont* font = nullptr;
    kxColor text_color;
    kxColor background_color;
    bool has_background = false;
    float scale = 1.0f;
    int align = 0;
    int line_offset = 0;
    // The colours that glyphs added now take (a \C span changes them).
    kxColor current_color;
    kxColor current_background;
};
