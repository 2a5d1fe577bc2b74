/*
 * Builds a scrolling list of up to max_rows text rows inside a clipping parent cut, each row with
 * a marker picture and an int value. init must run first: it builds the element tree once (content
 * under the parent, each row's element holding its text and marker, the highlight, two arrows),
 * sizes it, then detaches the rows and the highlight. add_row attaches the next row at count *
 * row_height, select moves the highlight into a row and scrolls it into view, and scroll_to shifts
 * content up from content_home by first rows. update reads the mouse each frame through the input
 * given to open, using arrow_state to remember a held arrow.
 */
#include "game/kxQuestList.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/kxInputState.h"
#include "foundation/kxDataReport.h"
#include "foundation/kxString.h"
#include "gui/kxGuiCut.h"
#include "render/kxSpriteFont.h"

namespace {

// Where a fitted text ends, in its parent: the middle of its right edge, moved left and down to
// the end of its last line when it wraps.
kxVector2 quest_row_text_end(const kxGuiText& t) {
    const kxVector2 edge = t.get_anchor_point(5, false);
    const int n = t.get_char_count();
    // An empty text keeps the plain anchor point and never reads glyph n - 1.
    if (n == 0) return edge;
    // Glyph positions plus their right extents give each glyph's right edge inside the text; the
    // largest is where the widest line ends.
    float widest = 0.0f;
    for (int i = 0; i < n; ++i) {
        const float right = t.get_glyph(i).position.x + t.get_char_right(i);
        // The first glyph seeds the maximum, so negative right edges still work.
        if (i == 0 || right > widest) widest = right;
    }
    const kxVector2& last = t.get_glyph(n - 1).position;
    // The right edge is pulled left by the gap between the widest line and the last glyph: widest
    // 120, last glyph ending at 80 gives edge.x - 40; a one-line text whose last glyph is widest
    // keeps edge.x.
    return kxVector2(edge.x - (widest - (last.x + t.get_char_right(n - 1))), edge.y + last.y);
}

}  // namespace

kxQuestList::kxQuestList() = default;

void kxQuestList::init(kxGuiCut* p, const char* down_sprite, const char* up_sprite, const char* highlight_sprite,
                       float height, float top) {
    // A null parent is stored too and leaves the list unbuilt; add_row and get_pointer check for
    // it.
    parent = p;
    if (!parent) return;
    // The negated comparison also catches NaN, which a plain height < 1 test would let through.
    if (!(height >= 1.0f)) {
        kxDataReport::print("ERROR kxQuestList: row height %g, using 1\n", double(height));
        height = 1.0f;
    }
    row_height = height;
    top_offset = top;
    parent->add_child(&content);
    // Each row's text and marker stay under its element for good; only the element itself is
    // attached and detached later.
    for (Row& r : rows) {
        content.add_child(&r.element);
        r.element.add_child(&r.text);
        r.element.add_child(&r.marker);
    }
    content.add_child(&highlight);
    parent->add_child(&arrow_up);
    parent->add_child(&arrow_down);
    // The rows and highlight are still under content here, so what these calls pass down through
    // content reaches them before they are detached below.
    content.set_batcher(parent->get_batcher(), true);
    content.set_sprite_container(parent->get_sprite_container(), true);
    content.set_clip(parent, true);
    for (kxGuiPicture* a : {&arrow_up, &arrow_down}) {
        a->set_batcher(parent->get_batcher(), false);
        a->set_sprite_container(parent->get_sprite_container(), false);
    }
    const kxVector2 size = parent->get_size();
    // Content is tall enough for every possible row, so scrolling only moves it and never resizes
    // it.
    content.set_size(kxVector2(size.x, float(max_rows) * row_height));
    content.place_in_parent_xy(0, 0.0f, top_offset);
    // Taken after placement: this is content's position when first is 0, and scroll_to and open
    // offset from it.
    content_home = content.get_transform(false).position;
    arrow_up.set_sprite(up_sprite);
    arrow_down.set_sprite(down_sprite);
    // Read after set_sprite so the picture already has its size; both arrows are shifted by the up
    // arrow's width.
    const float shift = arrow_up.get_size().x;
    arrow_up.place_in_parent_xy(2, shift, 0.0f);
    arrow_down.place_in_parent_xy(8, shift, 0.0f);
    for (Row& r : rows) {
        r.element.set_size(kxVector2(size.x, row_height));
        r.element.remove_from_parent();
    }
    highlight.set_sprite(highlight_sprite);
    highlight.scale_to_size(kxVector2(size.x, row_height));
    highlight.remove_from_parent();
    // Only whole rows count: a parent 300 high, top offset 20 and rows 56 high give floor(280 /
    // 56) = 5; a top offset past the parent's height gives a negative count, clamped to 0.
    visible_rows = int(std::floor((size.y - top_offset) / row_height));
    if (visible_rows < 0) visible_rows = 0;
    count = 0;
    // With first 0 and count 0 both arrows end up disabled.
    update_arrows();
}

// Rows added before this call keep the font and layout they were built with.
void kxQuestList::set_text_style(const kxSpriteFont* f, const kxVector2& offset, const kxVector2& margin, bool colon) {
    font = f;
    text_offset = offset;
    marker_margin = margin;
    colon_style = colon;
}

void kxQuestList::set_highlight(const kxColor& color, const kxVector2& top_left, const kxVector2& bottom_right) {
    highlight_top_left = top_left;
    highlight_bottom_right = bottom_right;
    const float w = parent ? parent->get_size().x : 0.0f;
    // Parent width 400, corners (4, 2) and (4, 2), rows 40 high give a 392 by 36 highlight; in
    // colon style select rescales it for each row.
    highlight.scale_to_size(kxVector2(w - top_left.x - bottom_right.x, row_height - top_left.y - bottom_right.y));
    highlight.set_picture_color(color);
}

void kxQuestList::open(const kxInputState* in) {
    input = in;
    // Rows are kept; only the scroll position and selection go back to the start.
    first = 0;
    selected = -1;
    highlight.remove_from_parent();
    content.set_local_position(content_home);
    // A hold left over from the last time the list was open is dropped.
    arrow_state = ARROW_IDLE;
    update_arrows();
    content.update_transform();
}

void kxQuestList::clear() {
    // Only the rows in use are attached; their text and values stay until add_row overwrites them.
    for (int i = 0; i < count; ++i) rows[i].element.remove_from_parent();
    count = 0;
}

void kxQuestList::add_row(int value, const char* text, const kxColor& color, const char* marker_sprite) {
    // Silent when the list is full or init had no parent.
    if (count >= max_rows || !parent) return;
    Row& r = rows[count];
    kxString shown;
    // Colon style shows "Find key" as Find key : and the other style as "Find key" in double
    // quotes.
    if (colon_style) {
        shown = text;
        shown.append_chars(" :");
    } else {
        shown = "\"";
        shown.append_chars(text);
        shown.append_char('"');
    }
    r.value = value;
    r.marker.set_sprite(marker_sprite);
    // Without a font the gap before the marker is 0.
    const float space = font ? font->get_space_size().x : 0.0f;
    kxGuiTextStyle style;
    style.font = font;
    style.color = color;
    // The box starts at the row's size; in colon style a row 400 wide with text offset 10, space
    // 8, marker 24 and margin 6 gives 400 - 10 - 8 - 24 - 6 = 352, and never less than one space.
    style.box = r.element.get_size();
    // the marker follows the text's last line: every line leaves it room inside the row
    if (colon_style)
        style.box.x = std::max(space, style.box.x - text_offset.x - space - r.marker.get_size().x - marker_margin.x);
    r.text.set_text_with_style(shown.get_chars(), style);
    // Shrinking the text to its laid-out size makes its anchor points, used by quest_row_text_end,
    // lie on the actual text.
    r.text.fit_to_content();
    r.text.place_in_parent(0, text_offset);
    if (colon_style) {
        r.marker.set_position(quest_row_text_end(r.text) + kxVector2(space, 0.0f), 3);
    } else {
        // The other style pins the marker to the row's anchor 5, moved in by the margin, whatever
        // the text's length.
        r.marker.place_in_parent_xy(5, -marker_margin.x, 0.0f);
    }
    content.add_child(&r.element);
    // Row number count sits count row heights below content's anchor 0: the third row (count 2)
    // starts at 2 * row_height.
    r.element.place_in_parent_xy(0, 0.0f, float(count) * row_height);
    ++count;
    r.element.update_transform();
    // A new row past the visible ones enables the down arrow.
    update_arrows();
}

void kxQuestList::select(int index) {
    selected = index;
    // Any out-of-range index, -1 included, clears the selection and takes the highlight away.
    if (index < 0 || index >= count) {
        selected = -1;
        highlight.remove_from_parent();
        return;
    }
    Row& r = rows[index];
    // The text and marker are added again after the highlight, keeping the highlight ahead of them
    // in the row.
    r.element.add_child(&highlight);
    r.element.add_child(&r.text);
    r.element.add_child(&r.marker);
    if (colon_style) {
        // to the marker, or past a wrapped text's longer lines, and down over its last line
        const float right = std::max(r.marker.get_box(false).get_right(), r.text.get_box(false).get_right()) +
                            r.element.get_size().x * 0.5f;
        // With marker right 100, text right 80 and a row 400 wide, right is 100 + 200 = 300;
        // margin 6 and corner x values of 4 give a 298 wide highlight.
        const int n = r.text.get_char_count();
        // below is the last line's distance under the first, 0 for one line, so a two-line text
        // whose last glyph sits 20 lower adds 20 to the height.
        const float below = n > 0 ? r.text.get_glyph(n - 1).position.y - r.text.get_glyph(0).position.y : 0.0f;
        highlight.scale_to_size(kxVector2(right + marker_margin.x - highlight_top_left.x - highlight_bottom_right.x,
                                          row_height + below - highlight_top_left.y - highlight_bottom_right.y));
    }
    highlight.place_in_parent(0, highlight_top_left);
    // Scrolls only when the row is out of view: with first 3 and 5 visible rows, index 9 scrolls
    // to 5 so it becomes the last visible row, and index 1 scrolls to 1 so it becomes the top row.
    if (index < first)
        scroll_to(index);
    else if (index >= first + visible_rows)
        scroll_to(index - visible_rows + 1);
    r.element.update_transform();
}

bool kxQuestList::select_previous() {
    // No wrapping: nothing selected or the top row gives false.
    if (selected <= 0) return false;
    select(selected - 1);
    return true;
}

bool kxQuestList::select_next() {
    // With no selection this returns false, so stepping never starts a selection by itself.
    if (selected < 0 || selected >= count - 1) return false;
    select(selected + 1);
    return true;
}

void kxQuestList::scroll_up() {
    if (first == 0) return;
    scroll_to(first - 1);
    // The selection moves with the view by one row, and select may scroll again if it leaves the
    // window.
    if (selected >= 0) select_previous();
}

void kxQuestList::scroll_down() {
    // Stops once the rows from first to the end fit: 12 rows, 5 visible and first 7 leave 5, so
    // nothing happens.
    if (visible_rows >= count - first) return;
    scroll_to(first + 1);
    if (selected >= 0) select_next();
}

void kxQuestList::scroll_to(int f) {
    // Only a negative first is clamped, to 0.
    first = f < 0 ? 0 : f;
    // Content moves up by whole rows: first 3 with rows 40 high puts it 120 above its home.
    content.set_local_position(kxVector2(content_home.x, content_home.y - float(first) * row_height));
    update_arrows();
    content.update_transform();
}

void kxQuestList::update_arrows() {
    arrow_up.set_enabled(first > 0);
    // The down arrow is enabled only while rows exist past the last visible one.
    arrow_down.set_enabled(first + visible_rows < count);
    arrow_up.update_transform();
    arrow_down.update_transform();
}

kxVector2 kxQuestList::get_pointer() const {
    // Without input or parent the pointer is (-1, -1).
    if (!input || !parent) return kxVector2(-1.0f, -1.0f);
    const kxVector2 m = input->mouse_position.get_vector2();
    const kxVector2& s = parent->get_screen_size();
    // Input holds the mouse as a fraction of the screen: (0.5, 0.25) on a 1280 by 720 screen gives
    // (640, 180).
    return kxVector2(m.x * s.x, m.y * s.y);
}

void kxQuestList::update() {
    if (!input || !parent || !input->mouse_active) return;
    // The wheel acts only over the parent; a negative step scrolls up.
    if (input->mouse_wheel != 0 && over(*parent)) {
        if (input->mouse_wheel < 0)
            scroll_up();
        else
            scroll_down();
    }
    switch (arrow_state) {
    case ARROW_IDLE:
        if (!input->mouse_left.pressed) break;
        if (over(*parent)) {
            // The first row in use whose box holds the pointer is selected.
            for (int i = 0; i < count; ++i) {
                if (rows[i].element.get_box().contains(get_pointer())) {
                    select(i);
                    break;
                }
            }
        }
        // Arrows are checked even when the click missed the parent; a press scrolls once at once
        // and starts a hold.
        if (over(arrow_down)) {
            scroll_down();
            arrow_state = HOLDING_DOWN;
        } else if (over(arrow_up)) {
            scroll_up();
            arrow_state = HOLDING_UP;
        }
        break;
    default: {
        const bool up = arrow_state == HOLDING_UP;
        // The hold ends only when the pointer leaves that arrow; while on it, every repeat press
        // from input scrolls one more row.
        if (!over(up ? arrow_up : arrow_down)) {
            arrow_state = ARROW_IDLE;
        } else if (input->mouse_left.repeat_pressed) {
            if (up)
                scroll_up();
            else
                scroll_down();
        }
        break;
    }
    }
}
