/*
 * Lays text out into positioned glyph records and draws them as font sprites. set_text walks the
 * string once, handling escapes, placing words at pen offsets and wrapping whole words to the box
 * width, then shifts lines for alignment and moves the block onto the element's box.
 * update_transform turns each glyph's local centre into a pixel-snapped world sprite, and draw
 * submits the first shown_count of them. Spaces become sprite-less blank glyphs, so glyph indices
 * follow the visible characters. Font, scale, alignment and box size must be set before set_text,
 * since the layout reads them.
 */
#include "gui/kxGuiText.h"

#include <cmath>
#include <cstdlib>

#include "foundation/kxGeometry.h"
#include "gui/kxGuiCut.h"
#include "gui/kxGuiTextData.h"
#include "render/kxBasicBatcher.h"
#include "render/kxSpriteData.h"
#include "render/kxSpriteFont.h"

namespace {

bool ends_word(char c) { return c == 0 || c == ' ' || c == '\n'; }

// The number between "[" and "]" of a colour escape: digits up to the bracket or the string's end.
int read_color_id(const char* text, int begin, int end) {
    char digits[16];
    int n = 0;
    // At most 15 characters are copied, so the buffer keeps its terminator; strtol gives 0 when no
    // digits lead, and the clamp keeps the long within int range.
    for (int i = begin; i < end && n < 15; ++i) digits[n++] = text[i];
    digits[n] = 0;
    const long v = strtol(digits, nullptr, 10);
    return v > 1000000 ? 1000000 : (v < -1000000 ? -1000000 : static_cast<int>(v));
}

}  // namespace

void kxGuiTextStyle::set_size_for_lines(float width, int n) {
    const float h = font ? font->get_space_size().y * scale : 0.0f;
    // n lines with n - 1 gaps: space height 16, scale 2, n 3 and line offset 4 give 3 * 32 + 2 * 4
    // = 104.
    box = kxVector2(width, n * h + (n - 1) * line_offset);
}

kxGuiText::kxGuiText() = default;

kxGuiText::~kxGuiText() = default;

void kxGuiText::init_from_data(const kxSpriteFont* f, const kxGuiTextData& data) {
    scale = data.scale.get_float();
    font = f;
    line_offset = data.line_offset;
    text_color = data.color.color;
    background_color = data.color.background_color;
    has_background = data.color.has_background;
    align = data.align;
    size = kxVector2(static_cast<float>(data.box_size.x), static_cast<float>(data.box_size.y));
    // Size, font and alignment are stored before set_text because the layout reads them; placing
    // comes last.
    set_text(data.value.get_chars());
    place_from_data(data);
}

void kxGuiText::place_from_data(const kxGuiTextData& data) {
    place_in_parent(data.place, kxVector2(static_cast<float>(data.offset.x), static_cast<float>(data.offset.y)));
}

void kxGuiText::set_text_with_style(const char* text, const kxGuiTextStyle& style) {
    size = style.box;
    align = style.align;
    font = style.font;
    scale = style.scale;
    line_offset = style.line_offset;
    text_color = style.color;
    background_color = style.background_color;
    has_background = style.has_background;
    set_text(text);
}

void kxGuiText::set_size_for_lines(float width, int n) {
    const float h = font ? font->get_space_size().y * scale : 0.0f;
    size = kxVector2(width, n * h + (n - 1) * line_offset);
}

const kxSpriteData* kxGuiText::get_measure_sprite(const kxGuiGlyph& g) const {
    if (!g.sprite.sprite_data) return nullptr;
    // An outlined layout measures by the background sprite, so widths include the outline; a glyph
    // without its own sprite measures as nothing.
    if (has_background && g.background.sprite_data) return g.background.sprite_data;
    return g.sprite.sprite_data;
}

// Sprite transforms and colours are written by update_transform; a new glyph sets the rest.
kxGuiGlyph* kxGuiText::add_glyph(int8_t key, float pen_x) {
    kxGuiGlyph* g = glyphs.alloc();
    g->sprite.flip = false;
    g->background.flip = false;
    g->sprite.sprite_data = font->get_glyph(key);
    // backgrounds are a layout setting: without them the second look-up is saved
    g->background.sprite_data = has_background ? font->get_glyph_background(key) : nullptr;
    g->color = current_color;
    g->background_color = current_background;
    const kxSpriteData* m = get_measure_sprite(*g);
    const float w = m ? m->orig_size.x : 0.0f, o = m ? m->offset.x : 0.0f;
    // x puts the frame's centre where the trimmed image's left edge falls on pen_x, the inverse of
    // get_char_left; y is the middle of a line's band. Both stay word-relative until end_word adds
    // the line offsets.
    g->position = kxVector2(pen_x + (w * 0.5f - o) * scale, char_size.y * 0.5f);
    return g;
}

// A space's glyph has no sprite: draw skips it, but it keeps an index and a caret position.
void kxGuiText::add_blank(float x, float y) {
    kxGuiGlyph* g = glyphs.alloc();
    g->sprite.flip = false;
    g->background.flip = false;
    g->sprite.sprite_data = nullptr;
    g->background.sprite_data = nullptr;
    g->color = current_color;
    g->background_color = current_background;
    g->position = kxVector2(x, y);
}

int kxGuiText::get_line_end(int first) const {
    // Lines are told apart by height: a glyph below the first line's band starts the next one.
    const float h = char_size.y;
    const int n = glyphs.get_count();
    if (first >= n) return n;
    const float y0 = glyphs[first].position.y;
    // Without a positive height (NaN included), a line is the run of glyphs at exactly the first
    // one's y.
    if (!(h > 0.0f)) {
        int i = first + 1;
        while (i < n && glyphs[i].position.y == y0) ++i;
        return i;
    }
    // The band of the first glyph: the smallest multiple of h (at least h) that is not above it.
    float threshold = h;
    if (y0 > h) {
        // Example: h 20 and a line step of 24 put the second line's glyphs at y 34; ceil(1.7) * 20
        // = 40, so glyphs up to 40 stay in that line, and the third line's 58 starts a new one.
        // The added h covers rounding that leaves threshold just under y0.
        threshold = std::ceil(y0 / h) * h;
        if (threshold < y0) threshold += h;
    }
    int i = first + 1;
    while (i < n && !(glyphs[i].position.y > threshold)) ++i;
    return i;
}

void kxGuiText::set_text(const char* text) {
    glyphs.clear();
    shown_count = 0;
    if (!text || !text[0] || !font) return;

    const float s = scale;
    const kxVector2 space = font->get_space_size();
    // A and H are the scaled space cell, L the step between lines, M the gap between glyphs of one
    // word, and W the wrap width.
    const float A = space.x * s, H = space.y * s;
    const float L = H + static_cast<float>(line_offset);
    const float M = static_cast<float>(font->get_mark_offset()) * s;
    const float W = size.x;
    char_size = kxVector2(A, H);

    float pen_x = 0.0f, line_x = 0.0f, line_y = 0.0f, widest = 0.0f;
    int word_start = 0;
    bool span = false;
    current_color = text_color;
    current_background = background_color;

    auto end_word = [&]() {
        const int n = glyphs.get_count();
        if (n > word_start) {
            // A word wraps only when the line already holds something and the word would pass W,
            // so a word wider than W sits alone on a line rather than being split.
            if (!(line_x < 0.01f || line_x + pen_x <= W)) {
                line_y += L;
                line_x = 0.0f;
            }
            for (int k = word_start; k < n; ++k) {
                glyphs[k].position.x += line_x;
                glyphs[k].position.y += line_y;
            }
            line_x += pen_x;
            // widest is the furthest visible right edge over all words; alignment and the text
            // size use it.
            const float right = glyphs[n - 1].position.x + get_char_right(n - 1);
            if (right > widest) widest = right;
        }
        pen_x = 0.0f;
        word_start = n;
    };
    // A glyph for key; next is the raw character after what it consumed.
    auto glyph = [&](char key, char next) {
        const kxGuiGlyph* g = add_glyph(static_cast<int8_t>(key), pen_x);
        const kxSpriteData* m = get_measure_sprite(*g);
        pen_x += (m ? m->size.x : 0.0f) * s;
        // The mark gap goes only between glyphs of the same word, never after the last one.
        if (!ends_word(next)) pen_x += M;
    };

    int i = 0;
    for (;;) {
        const char c = text[i];
        if (c == '\\') {
            const char next = text[i + 1];
            if (next == 0) {
                // a trailing backslash: shown, and its word placed at the terminator below
                glyph('\\', 0);
                ++i;
                continue;
            }
            const char letter = (next >= 'a' && next <= 'z') ? static_cast<char>(next - 'a' + 'A') : next;
            if (letter == 'C') {
                i += 2;
                // A second colour escape closes the open span and restores the base colours,
                // whatever follows it.
                if (span) {
                    span = false;
                    current_color = text_color;
                    current_background = background_color;
                    continue;
                }
                if (text[i]) ++i;  // the "["
                const int begin = i;
                while (text[i] && text[i] != ']') ++i;
                const int id = read_color_id(text, begin, i);
                if (text[i]) ++i;  // the "]"
                span = true;
                current_color = font->get_color(id);
                current_background = font->get_background_color(id);
                continue;
            }
            if (letter == 'N') {
                end_word();
                line_y += L;
                line_x = 0.0f;
                i += 2;
                continue;
            }
            // Any other escape shows a single backslash and consumes the character after it.
            glyph('\\', next);
            i += 2;
            continue;
        }
        if (c == '\'' && text[i + 1] == '\'') {
            glyph('"', text[i + 2]);
            i += 2;
            continue;
        }
        if (ends_word(c)) {
            end_word();
            if (c == ' ') {
                add_blank(line_x + A * 0.5f, line_y + H * 0.5f);
                // word_start moves past the blank, so the next end_word leaves it in place; the
                // blank advances the line by one cell width.
                word_start = glyphs.get_count();
                line_x += A;
            } else if (c == '\n') {
                line_y += L;
                line_x = 0.0f;
            } else {
                // The last line adds H rather than L, so the height is (lines - 1) * L + H: two
                // lines with H 20 and offset 4 give 44.
                line_y += H;
                break;
            }
            ++i;
            continue;
        }
        glyph(c, text[i + 1]);
        ++i;
    }
    const int count = glyphs.get_count();
    shown_count = count;

    // Lines within the widest: only for the centre and right columns, and never without a line
    // height (the bands that tell lines apart would not grow).
    const bool centre = align == 1 || align == 4 || align == 7;
    const bool right = align == 2 || align == 5 || align == 8;
    if ((centre || right) && H > 0.0f) {
        int first = 0;
        while (first < count) {
            const int end = get_line_end(first);
            const kxGuiGlyph& last = glyphs[end - 1];
            float shift;
            if (right) {
                // Right alignment moves each line so its last glyph's right edge meets widest:
                // widest 100 and an edge at 60 give a shift of 40. Centring moves half the gap to
                // a line end measured by half the last glyph's width.
                shift = widest - (last.position.x + get_char_right(end - 1));
            } else {
                const kxSpriteData* m = get_measure_sprite(last);
                const float e = last.position.x + (m ? m->size.x * s * 0.5f : A * 0.5f);
                shift = (widest - e) * 0.5f;
            }
            for (int k = first; k < end; ++k) glyphs[k].position.x += shift;
            first = end;
        }
    }
    // The block on the same anchor of the element's box.
    const kxRect block(0.0f, 0.0f, widest, line_y);
    const kxRect area(-size.x * 0.5f, -size.y * 0.5f, size.x, size.y);
    // The same anchor of the text block and of the origin-centred element box are made to
    // coincide, which brings glyph positions into the element's local space.
    const kxVector2 d = area.get_anchor_point(align) - block.get_anchor_point(align);
    for (int k = 0; k < count; ++k) glyphs[k].position += d;
    text_size = kxVector2(widest, line_y);
}

void kxGuiText::set_text_color(const kxColor& c) {
    text_color = c;
    // Recolouring every glyph also drops colours set by escapes or by set_range_color.
    for (int i = 0; i < glyphs.get_count(); ++i) glyphs[i].color = c;
}

void kxGuiText::set_range_color(int first, int n, const kxColor& c) {
    // -1 means 999 glyphs; a negative first shortens the range by the part before 0, so first -2
    // with n 5 colours glyphs 0 to 2.
    if (n == -1) n = 999;
    if (first < 0) {
        n += first;
        first = 0;
    }
    const int end = n > glyphs.get_count() - first ? glyphs.get_count() : first + n;
    for (int i = first; i < end; ++i) glyphs[i].color = c;
}

void kxGuiText::set_shown_count(int n) {
    const int count = glyphs.get_count();
    // draw submits only the first shown_count glyphs; the value is clamped to 0..count.
    shown_count = n < 0 ? 0 : (n > count ? count : n);
}

// These give the distances from a glyph's centre to its visible left and right edges; out-of-range
// indices give 0, and sprite-less glyphs give half a cell.
float kxGuiText::get_char_left(int i) const {
    if (i < 0 || i >= glyphs.get_count()) return 0.0f;
    const kxSpriteData* m = get_measure_sprite(glyphs[i]);
    if (!m) return char_size.x * 0.5f;
    return (m->orig_size.x * 0.5f - m->offset.x) * scale;
}

float kxGuiText::get_char_right(int i) const {
    if (i < 0 || i >= glyphs.get_count()) return 0.0f;
    const kxSpriteData* m = get_measure_sprite(glyphs[i]);
    if (!m) return char_size.x * 0.5f;
    return (m->offset.x + m->size.x - m->orig_size.x * 0.5f) * scale;
}

kxVector2 kxGuiText::get_glyph_size(int i) const {
    if (i < 0 || i >= glyphs.get_count()) return kxVector2();
    const kxSpriteData* m = get_measure_sprite(glyphs[i]);
    if (!m) return char_size;
    // The width is the trimmed image's, the height the whole frame's.
    return kxVector2(m->size.x * scale, m->orig_size.y * scale);
}

void kxGuiText::get_line_widths(kxGuiWidthList& out) const {
    const int count = glyphs.get_count();
    int first = 0;
    while (first < count) {
        const int end = get_line_end(first);
        // Each entry is the x of a line's right edge in the element's space, appended to out
        // without clearing it.
        out.add(glyphs[end - 1].position.x + get_char_right(end - 1));
        first = end;
    }
}

void kxGuiText::get_word_widths(const char* text, kxGuiWidthList& out) const {
    if (!text) text = "";
    float run = 0.0f;
    bool in_run = false;
    for (int i = 0;; ++i) {
        const char c = text[i];
        // Measures raw text without escapes or the mark gap. A leading separator adds a 0, and
        // repeated separators add nothing, so "ab  c" gives the widths of "ab" and "c".
        const bool separator = c == 0 || c == ' ' || c == '\t' || c == '\n';
        if (separator) {
            if (in_run || i == 0) out.add(run);
            in_run = false;
            run = 0.0f;
            if (c == 0) break;
            continue;
        }
        in_run = true;
        const kxSpriteData* m = font ? font->get_glyph(static_cast<int8_t>(c)) : nullptr;
        if (has_background && font) {
            const kxSpriteData* bg = font->get_glyph_background(static_cast<int8_t>(c));
            if (bg) m = bg;
        }
        if (m) run += m->size.x * scale;
    }
}

int kxGuiText::get_index_at(const kxVector2& point) const {
    float best = 2000000.0f;
    int found = -1;
    for (int i = 0; i < glyphs.get_count(); ++i) {
        // Distances use the sprites' world positions, so update_transform must have run; a point
        // farther than 2000000 from every glyph gives 0.
        const float d = glyphs[i].sprite.transform.position.get_distance(point);
        if (d < best) {
            best = d;
            found = i;
        }
    }
    if (found < 0) return 0;
    // A point right of the nearest glyph's centre puts the index after that glyph.
    return point.x > glyphs[found].sprite.transform.position.x ? found + 1 : found;
}

kxVector2 kxGuiText::get_caret_position(int i) const {
    if (i < 0) i = 0;
    const int count = glyphs.get_count();
    kxVector2 p;
    // With no glyphs the caret steps by cell width from the box's left edge; past the end it sits
    // at the last glyph's right edge. The result is in world space.
    if (count == 0)
        p = kxVector2(-size.x * 0.5f + static_cast<float>(i) * char_size.x, 0.0f);
    else if (i < count)
        p = glyphs[i].position - kxVector2(get_char_left(i), 0.0f);
    else
        p = glyphs[count - 1].position + kxVector2(get_char_right(count - 1), 0.0f);
    world_transform.apply(p);
    return p;
}

void kxGuiText::fit_to_content() {
    const int count = glyphs.get_count();
    if (count == 0) return;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (int i = 0; i < count; ++i) {
        const kxVector2 h = get_glyph_size(i) * 0.5f;
        const kxVector2& p = glyphs[i].position;
        if (i == 0 || p.x - h.x < x0) x0 = p.x - h.x;
        if (i == 0 || p.y - h.y < y0) y0 = p.y - h.y;
        if (i == 0 || p.x + h.x > x1) x1 = p.x + h.x;
        if (i == 0 || p.y + h.y > y1) y1 = p.y + h.y;
    }
    // Glyphs are recentred on the box their sizes span, and the element moves by the same amount;
    // the size becomes that box, and update_transform refreshes the sprites.
    const kxVector2 c((x0 + x1) * 0.5f, (y0 + y1) * 0.5f);
    for (int i = 0; i < count; ++i) glyphs[i].position -= c;
    local_transform.position += c;
    size = kxVector2(x1 - x0, y1 - y0);
    update_transform();
}

void kxGuiText::fit_to_content_width() {
    const int count = glyphs.get_count();
    if (count == 0) return;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (int i = 0; i < count; ++i) {
        const kxVector2 h = get_glyph_size(i) * 0.5f;
        const kxVector2& p = glyphs[i].position;
        if (i == 0 || p.x - h.x < x0) x0 = p.x - h.x;
        if (i == 0 || p.y - h.y < y0) y0 = p.y - h.y;
        if (i == 0 || p.x + h.x > x1) x1 = p.x + h.x;
        if (i == 0 || p.y + h.y > y1) y1 = p.y + h.y;
    }
    const float cx = (x0 + x1) * 0.5f;
    // Only x is recentred, but the size still takes both dimensions of the box.
    for (int i = 0; i < count; ++i) glyphs[i].position.x -= cx;
    local_transform.position.x += cx;
    size = kxVector2(x1 - x0, y1 - y0);
    update_transform();
}

void kxGuiText::update_transform() {
    kxGuiElement::update_transform();
    const float snap = static_cast<float>(pixel_snap > 0 ? pixel_snap : 1);
    // Every glyph sits in the text's world transform: its angle's sine and cosine once for all.
    const kxTransform& w = world_transform;
    const float c = std::cos(w.rotation), s = std::sin(w.rotation);
    const kxVector2 glyph_scale(w.scale.x * scale, w.scale.y * scale);
    const kxVector2 blank_half(char_size.x * w.scale.x * 0.5f, char_size.y * w.scale.y * 0.5f);
    const bool white = world_color == kxColor(255, 255, 255, 255);
    const int n = glyphs.get_count();
    for (int i = 0; i < n; ++i) {
        kxGuiGlyph& g = glyphs[i];
        kxSprite& sprite = g.sprite;
        const kxVector2& p = g.position;
        // Glyph positions are rotated, then scaled per axis, then moved by the world position.
        const kxVector2 centre((p.x * c - p.y * s) * w.scale.x + w.position.x, (p.x * s + p.y * c) * w.scale.y + w.position.y);
        sprite.transform.rotation = w.rotation;
        sprite.transform.scale = glyph_scale;
        // the top-left corner of the glyph's frame (or of a blank's char cell) on the pixel grid
        const kxVector2 half = sprite.sprite_data ? kxVector2(sprite.sprite_data->orig_size.x * glyph_scale.x * 0.5f,
                                                              sprite.sprite_data->orig_size.y * glyph_scale.y * 0.5f)
                                                  : blank_half;
        // The top-left corner is rounded and the half size added back, so each sprite's edge lands
        // on the grid while its position stays a centre; a snap of 1 rounds each coordinate
        // directly.
        kxVector2 top_left = centre - half;
        if (snap == 1.0f) {
            top_left.x = round_float(top_left.x);
            top_left.y = round_float(top_left.y);
        } else {
            top_left.round_to(snap);
        }
        sprite.transform.position = top_left + half;
        // A white world colour skips the multiply; a disabled text halves alpha for glyphs and
        // backgrounds alike.
        sprite.color = white ? g.color : multiply(g.color, world_color);
        if (!world_enabled) sprite.color.a = static_cast<uint8_t>(sprite.color.a >> 1);
        // a background sprite exists only for outlined layouts
        if (g.background.sprite_data) {
            // The background shares the glyph's transform, so the outline stays aligned with the
            // glyph.
            g.background.transform = sprite.transform;
            g.background.color = white ? g.background_color : multiply(g.background_color, world_color);
            if (!world_enabled) g.background.color.a = static_cast<uint8_t>(g.background.color.a >> 1);
        }
    }
}

void kxGuiText::draw() {
    if (batcher && shown_count > 0) {
        const kxRect box = get_box(true);
        // The whole text box is culled against the view once; glyphs are not culled one by one
        // here.
        if (box.overlaps(batcher->get_view())) {
            if (clip) {
                if (clip->overlaps(box)) {
                    for (int i = 0; i < shown_count; ++i) {
                        const kxGuiGlyph& g = glyphs[i];
                        if (!g.sprite.sprite_data) continue;
                        // Backgrounds go first so outlines lie under their glyphs; blanks have no
                        // sprite and are skipped.
                        if (has_background && g.background.sprite_data) clip->draw_sprite(g.background, batcher);
                        clip->draw_sprite(g.sprite, batcher);
                    }
                }
            } else {
                for (int i = 0; i < shown_count; ++i) {
                    const kxGuiGlyph& g = glyphs[i];
                    if (!g.sprite.sprite_data) continue;
                    if (has_background && g.background.sprite_data) batcher->add_sprite(g.background);
                    batcher->add_sprite(g.sprite);
                }
            }
        }
    }
    kxGuiElement::draw();
}
