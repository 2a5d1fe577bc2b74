/*
 * Reads and writes the layout records of the GUI windows. Each record's read_xml takes its values
 * from fixed child elements and attributes. Its serialize writes or reads the same values through
 * one kxBinaryFile, so a single function serves both directions. Need wraps kx_gui_required_child,
 * so a missing element is reported once under the record's name. Integers pass through kx_gui_int
 * when read from XML and through kx_gui_number or the kx_gui_serialize helpers in the binary,
 * which keep them within plus or minus kx_gui_max_number. Strings, colours and fixed-point values
 * take no bound check in these calls. The order of the calls in serialize is the binary layout
 * itself: the XML may be read in another order, but changing serialize's order makes existing
 * binary caches read into the wrong fields.
 */
#include "gui/kxGuiLayoutRecords.h"

#include "foundation/kxBinaryFile.h"
#include "foundation/kxXmlNode.h"
#include "gui/kxGuiFrameData.h"
#include "gui/kxGuiText.h"

namespace {

// The required child of a record's element (one line naming it when missing). Below a missing
// element nothing more is reported: its absence was already told.
struct Need {
    // The record name that every missing-element message carries.
    const char* record;
    kxXmlNode operator()(const kxXmlNode& node, const char* name) const {
        // A missing parent yields an empty node without any call, so only the highest missing
        // element is reported. Example: with no selection element in the yes/no record, positive
        // and negative are not reported again, and their strings are read from the empty node.
        return node.is_valid() ? kx_gui_required_child(node, name, record) : kxXmlNode();
    }
};

// Writes or reads n strings in a row through the same call, in either mode of the file.
void strings(kxBinaryFile& f, kxString* s, int n) {
    for (int i = 0; i < n; ++i) f.serialize_string(s[i]);
}

// left, middle, right of three row elements.
void read_tiles(kxString* out, const kxXmlNode& top, const kxXmlNode& middle, const kxXmlNode& bottom) {
    // The output index r * 3 + c puts the tiles in anchor order: top row 0..2, middle row 3..5,
    // bottom row 6..8. Example: the right tile of the middle row lands at 5, the same order as the
    // tile frame's nine names.
    const kxXmlNode rows[3] = {top, middle, bottom};
    for (int r = 0; r < 3; ++r) {
        out[r * 3 + 0] = rows[r].get_string("left");
        out[r * 3 + 1] = rows[r].get_string("middle");
        out[r * 3 + 2] = rows[r].get_string("right");
    }
}

}  // namespace

// ---- shared small records ----

void kxGuiRectData::read_xml(const kxXmlNode& node) {
    // Each of the four values is bounded like any layout number.
    x = kx_gui_int(node, "x");
    y = kx_gui_int(node, "y");
    w = kx_gui_int(node, "w");
    h = kx_gui_int(node, "h");
}

// Binary order is x, y, w, h, all in one checked run.
void kxGuiRectData::serialize(kxBinaryFile& f) { kx_gui_serialize_ints(f, x, y, w, h); }

void kxGuiMargins::read_xml(const kxXmlNode& node) {
    // The binary keeps no names, so the five margins are identified only by the order left, right,
    // top, bottom, line, which serialize repeats.
    left = kx_gui_int(node, "left");
    right = kx_gui_int(node, "right");
    top = kx_gui_int(node, "top");
    bottom = kx_gui_int(node, "bottom");
    line = kx_gui_int(node, "line");
}

void kxGuiMargins::serialize(kxBinaryFile& f) { kx_gui_serialize_ints(f, left, right, top, bottom, line); }

void kxGuiTextColor::read_xml(const kxXmlNode& node) {
    color = node.get_color();
    background_color = node.get_background_color();
    has_background = node.has_background_color();
    // The scale falls back to 1 only when the attribute is absent. A value that is present, zero
    // included, is kept after the bound check.
    scale = node.has_attribute("scale") ? kx_gui_int(node, "scale") : 1;
}

void kxGuiTextColor::serialize(kxBinaryFile& f) {
    // Only the scale passes the bound check; the two colours and the flag are written or read as
    // they are.
    f.serialize_fields(color, background_color, has_background, kx_gui_number(scale));
}

void kxGuiTextColor::apply_to_style(kxGuiTextStyle& style) const {
    style.color = color;
    style.background_color = background_color;
    style.has_background = has_background;
    // The whole-number scale is converted for the style, e.g. 2 becomes 2.0f.
    style.scale = float(scale);
}

void kxGuiYesNoData::read_xml(const kxXmlNode& node) {
    const Need need{"kxGuiYesNoData"};
    // The frame, text colour and margin records each read from their own required child.
    frame.read_xml(need(node, "tile_box"));
    text_color.read_xml(need(node, "text_color"));
    margins.read_xml(need(node, "margin"));
    // The offset is the x and y of its own element.
    button_offset = kx_gui_point(need(node, "button_offset"));
    // positive and negative sit under selection, and each carries a button sprite, a key sprite
    // and a text.
    const kxXmlNode selection = need(node, "selection");
    const kxXmlNode positive = need(selection, "positive");
    const kxXmlNode negative = need(selection, "negative");
    positive_button = positive.get_string("button_sprite");
    negative_button = negative.get_string("button_sprite");
    positive_key = positive.get_string("key_sprite");
    negative_key = negative.get_string("key_sprite");
    positive_text = positive.get_string("text");
    negative_text = negative.get_string("text");
}

// Binary order follows the reading order: frame, colour, margins, offset, then the six strings as
// button, key and text pairs.
void kxGuiYesNoData::serialize(kxBinaryFile& f) {
    frame.serialize(f);
    text_color.serialize(f);
    margins.serialize(f);
    kx_gui_serialize_pair(f, button_offset);
    f.serialize_string(positive_button);
    f.serialize_string(negative_button);
    f.serialize_string(positive_key);
    f.serialize_string(negative_key);
    f.serialize_string(positive_text);
    f.serialize_string(negative_text);
}

void kxGuiPageArrowData::read_xml(const kxXmlNode& node) {
    sprite = node.get_string("sprite");
    // A missing shake element is reported under this record's name, and shake then loads from the
    // empty node.
    shake.load_xml(Need{"kxGuiPageArrowData"}(node, "shake"));
}

void kxGuiPageArrowData::serialize(kxBinaryFile& f) {
    f.serialize_string(sprite);
    shake.serialize(f);
}

void kxGuiTimeBoxData::read_xml(const kxXmlNode& node) {
    const Need need{"kxGuiTimeBoxData"};
    const kxXmlNode pos = need(node, "position");
    // One element supplies both the point and its place number.
    position = kx_gui_point(pos);
    place = kx_gui_int(pos, "place");
    const kxXmlNode sprites = need(node, "sprites");
    // The sprites element supplies the background here and the four arrows further down.
    background = sprites.get_string("background");
    day_text.read_xml(need(node, "day_text"));
    time_text.read_xml(need(node, "time_text"));
    // These key tables fix the indices: arrows[i] comes from arrow_i, time_names[i] from time_i
    // and day_names[i] from day_i.
    const char* arrow_keys[4] = {"arrow_0", "arrow_1", "arrow_2", "arrow_3"};
    const char* time_keys[4] = {"time_0", "time_1", "time_2", "time_3"};
    const char* day_keys[7] = {"day_0", "day_1", "day_2", "day_3", "day_4", "day_5", "day_6"};
    const kxXmlNode times = need(node, "time_names");
    const kxXmlNode days = need(node, "day_names");
    for (int i = 0; i < 4; ++i) arrows[i] = sprites.get_string(arrow_keys[i]);
    for (int i = 0; i < 4; ++i) time_names[i] = times.get_string(time_keys[i]);
    for (int i = 0; i < 7; ++i) day_names[i] = days.get_string(day_keys[i]);
}

// Binary order: position, place, background, the day and time text records, then 4 + 4 + 7 = 15
// strings as arrows, times, days.
void kxGuiTimeBoxData::serialize(kxBinaryFile& f) {
    kx_gui_serialize_pair(f, position);
    kx_gui_serialize_int(f, place);
    f.serialize_string(background);
    day_text.serialize(f);
    time_text.serialize(f);
    strings(f, arrows, 4);
    strings(f, time_names, 4);
    strings(f, day_names, 7);
}

void kxGuiStatusViewData::read_xml(const kxXmlNode& node) {
    // The overlay colour is the colour of a required child.
    overlay_color = Need{"kxGuiStatusViewData"}(node, "overlay_color").get_color();
}

void kxGuiStatusViewData::serialize(kxBinaryFile& f) { f.serialize_color(overlay_color); }

// ---- the script-driven windows ----

void kxGuiDialogueData::read_xml(const kxXmlNode& node) {
    const Need need{"kxGuiDialogueData"};
    // These two are attributes of the record's own element, not of a child.
    bottom_offset = kx_gui_int(node, "bottom_offset");
    mid_count = kx_gui_int(node, "mid_count");
    // The order of parts fixes the index in both outline and frame: 0 is left_name, 2 is mid and 4
    // is right_name.
    const char* parts[5] = {"left_name", "left", "mid", "right", "right_name"};
    const kxXmlNode o = need(node, "outline");
    const kxXmlNode fr = need(node, "frame");
    for (int i = 0; i < 5; ++i) outline[i] = o.get_string(parts[i]);
    for (int i = 0; i < 5; ++i) frame[i] = fr.get_string(parts[i]);
    overlay_color = need(node, "overlay_color").get_color();
    const kxXmlNode inner = need(node, "inner");
    inner_sprite = inner.get_string("name");
    inner_x_left = kx_gui_int(inner, "x_left");
    inner_x_right = kx_gui_int(inner, "x_right");
    inner_y_top = kx_gui_int(inner, "y_top");
    inner_y_bottom = kx_gui_int(inner, "y_bottom");
    inner_color = need(node, "inner_color").get_color();
    const kxXmlNode text = need(node, "text");
    // Fixed-point values such as this scale and the two shake values take no bound check.
    text_scale = text.get_fixed("scale");
    text_left_margin = kx_gui_int(text, "left_margin");
    text_right_margin = kx_gui_int(text, "right_margin");
    text_name_y = kx_gui_int(text, "name_y");
    text_up_y = kx_gui_int(text, "up_y");
    text_row_offset = kx_gui_int(text, "row_offset");
    text_color.read_xml(need(node, "text_color"));
    name_color.read_xml(need(node, "name_color"));
    const kxXmlNode shake = need(node, "shake");
    shake_offset = shake.get_fixed("offset");
    shake_velocity = shake.get_fixed("velocity");
    shake_count = kx_gui_int(shake, "count");
    const kxXmlNode hide = need(node, "hide_button");
    hide_button = kx_gui_point(hide);
    hide_button_place = kx_gui_int(hide, "place");
}

void kxGuiDialogueData::serialize(kxBinaryFile& f) {
    // Binary order: the two counts, the five outline strings, the five frame strings, the overlay
    // colour, then the inner sprite.
    kx_gui_serialize_ints(f, bottom_offset, mid_count);
    strings(f, outline, 5);
    strings(f, frame, 5);
    f.serialize_color(overlay_color);
    f.serialize_string(inner_sprite);
    // One run mixes bounded numbers with the unchecked inner colour and text scale; its order here
    // is the binary order.
    f.serialize_fields(kx_gui_number(inner_x_left), kx_gui_number(inner_x_right), kx_gui_number(inner_y_top),
                       kx_gui_number(inner_y_bottom), inner_color, text_scale, kx_gui_number(text_left_margin),
                       kx_gui_number(text_right_margin), kx_gui_number(text_name_y), kx_gui_number(text_up_y),
                       kx_gui_number(text_row_offset));
    text_color.serialize(f);
    name_color.serialize(f);
    // The shake offset and velocity are unchecked; only the count is bounded.
    f.serialize_fields(shake_offset, shake_velocity, kx_gui_number(shake_count));
    kx_gui_serialize_pair(f, hide_button);
    kx_gui_serialize_int(f, hide_button_place);
}

void kxGuiSelectionFrameData::read_xml(const kxXmlNode& node) {
    const Need need{"kxGuiSelectionFrameData"};
    frame.read_xml(need(node, "tile_box"));
    text_color.read_xml(need(node, "text_color"));
    margins.read_xml(need(node, "margin"));
    const kxXmlNode selection = need(node, "selection");
    const kxXmlNode button = need(selection, "button");
    const kxXmlNode key = need(selection, "key");
    // These names fix indices 0..3 alike in buttons and keys.
    const char* order[4] = {"first", "second", "third", "fourth"};
    for (int i = 0; i < 4; ++i) buttons[i] = button.get_string(order[i]);
    for (int i = 0; i < 4; ++i) keys[i] = key.get_string(order[i]);
    button_offset = kx_gui_point(need(node, "button_offset"));
}

// Binary order is the reading order: frame, colour, margins, the four buttons, the four keys, then
// the offset.
void kxGuiSelectionFrameData::serialize(kxBinaryFile& f) {
    frame.serialize(f);
    text_color.serialize(f);
    margins.serialize(f);
    strings(f, buttons, 4);
    strings(f, keys, 4);
    kx_gui_serialize_pair(f, button_offset);
}

void kxGuiSpeechBubbleData::read_xml(const kxXmlNode& node) {
    const Need need{"kxGuiSpeechBubbleData"};
    const kxXmlNode top = need(node, "top");
    const kxXmlNode bottom = need(node, "bottom");
    const kxXmlNode middle = need(node, "middle");
    const kxXmlNode pointer = need(node, "pointer");
    // The corner and edge strings are read in a mixed order that serialize repeats exactly. The
    // binary layout is that sequence, not the anchor order.
    top_left = top.get_string("left");
    bottom_right = bottom.get_string("right");
    top_right = top.get_string("right");
    bottom_left = bottom.get_string("left");
    top_middle = top.get_string("middle");
    bottom_middle = bottom.get_string("middle");
    // The centre sprite is the middle attribute of the middle element.
    centre = middle.get_string("middle");
    pointer_left = pointer.get_string("left");
    pointer_right = pointer.get_string("right");
    pointer_x_offset = kx_gui_int(pointer, "x_offset");
    // The bubble's text colour is read from an element named text.
    text_color.read_xml(need(node, "text"));
    const kxXmlNode margin = need(node, "margin");
    margin_left = kx_gui_int(margin, "left");
    margin_right = kx_gui_int(margin, "right");
    margin_top = kx_gui_int(margin, "top");
    margin_bottom = kx_gui_int(margin, "bottom");
    npc_offset = kx_gui_point(need(node, "npc_offset"));
}

void kxGuiSpeechBubbleData::serialize(kxBinaryFile& f) {
    // The nine strings, then the pointer offset, the text colour, the four margins and the npc
    // offset.
    f.serialize_string(top_left);
    f.serialize_string(bottom_right);
    f.serialize_string(top_right);
    f.serialize_string(bottom_left);
    f.serialize_string(top_middle);
    f.serialize_string(bottom_middle);
    f.serialize_string(centre);
    f.serialize_string(pointer_left);
    f.serialize_string(pointer_right);
    kx_gui_serialize_int(f, pointer_x_offset);
    text_color.serialize(f);
    kx_gui_serialize_ints(f, margin_left, margin_right, margin_top, margin_bottom);
    kx_gui_serialize_pair(f, npc_offset);
}

void kxGuiInfoBoxData::read_xml(const kxXmlNode& node) {
    const Need need{"kxGuiInfoBoxData"};
    frame.read_xml(need(node, "tile_box"));
    // The text colour, the item colour id and the item margins come from children of frame, while
    // the tile box and the object offset sit directly under the record's element.
    const kxXmlNode fr = need(node, "frame");
    text_color.read_xml(need(fr, "text_color"));
    // color_id is read from a required item child of frame.
    item_color_id = kx_gui_int(need(fr, "item"), "color_id");
    object_offset = kx_gui_point(need(node, "object_offset"));
    const kxXmlNode margin = need(fr, "margin");
    item_margin_left = kx_gui_int(margin, "left");
    item_margin_top = kx_gui_int(margin, "top");
    item_margin_right = kx_gui_int(margin, "right");
    item_margin_bottom = kx_gui_int(margin, "bottom");
    const kxXmlNode selection = need(node, "selection");
    const kxXmlNode button = need(selection, "button");
    const kxXmlNode key = need(selection, "key");
    first_button = button.get_string("first");
    first_key = key.get_string("first");
    second_button = button.get_string("second");
    second_key = key.get_string("second");
    // The answer spacing is selection's own y_margin attribute.
    answer_spacing = kx_gui_int(selection, "y_margin");
}

// The binary interleaves buttons and keys: first button, first key, second button, second key,
// then the spacing.
void kxGuiInfoBoxData::serialize(kxBinaryFile& f) {
    frame.serialize(f);
    text_color.serialize(f);
    kx_gui_serialize_int(f, item_color_id);
    kx_gui_serialize_pair(f, object_offset);
    kx_gui_serialize_ints(f, item_margin_left, item_margin_top, item_margin_right, item_margin_bottom);
    f.serialize_string(first_button);
    f.serialize_string(first_key);
    f.serialize_string(second_button);
    f.serialize_string(second_key);
    kx_gui_serialize_int(f, answer_spacing);
}

void kxGuiOverlayBoxData::read_xml(const kxXmlNode& node) {
    const Need need{"kxGuiOverlayBoxData"};
    const kxXmlNode sprites = need(node, "sprites");
    left = sprites.get_string("left");
    middle = sprites.get_string("middle");
    right = sprites.get_string("right");
    const kxXmlNode times = need(node, "times");
    // The reveal, show and hide times are bounded like every other layout number.
    reveal_time = kx_gui_int(times, "reveal");
    show_time = kx_gui_int(times, "show");
    hide_time = kx_gui_int(times, "hide");
    text_color.read_xml(need(node, "text"));
}

void kxGuiOverlayBoxData::serialize(kxBinaryFile& f) {
    f.serialize_string(left);
    f.serialize_string(middle);
    f.serialize_string(right);
    kx_gui_serialize_ints(f, reveal_time, show_time, hide_time);
    text_color.serialize(f);
}

void kxGuiNoticeData::read_xml(const kxXmlNode& node) {
    const Need need{"kxGuiNoticeData"};
    // The sprite element carries the main sprite, its place and the background sprite.
    const kxXmlNode sprite = need(node, "sprite");
    main_sprite = sprite.get_string("main");
    main_place = kx_gui_int(sprite, "place");
    background_sprite = sprite.get_string("background");
    background_color = need(node, "background_color").get_color();
    // The sound name is the name attribute of a required sound child.
    sound_name = need(node, "sound").get_string("name");
}

void kxGuiNoticeData::serialize(kxBinaryFile& f) {
    f.serialize_string(main_sprite);
    kx_gui_serialize_int(f, main_place);
    f.serialize_string(background_sprite);
    f.serialize_color(background_color);
    f.serialize_string(sound_name);
}

// ---- menu windows ----

void kxGuiMainMenuData::read_xml(const kxXmlNode& node) {
    const Need need{"kxGuiMainMenuData"};
    const kxXmlNode title = need(node, "title");
    title_sprite = title.get_string("sprite");
    title_position = kx_gui_point(title);
    const kxXmlNode link = need(node, "link_button");
    // The link element serves both the button record and the url string.
    link_button.read_xml(link);
    link_url = link.get_string("url");
    cursor_sprite = need(node, "cursor").get_string("sprite");
    background_color = need(node, "background_color").get_color();
    background_sprite = need(node, "background").get_string("sprite");
    const kxXmlNode panel = need(node, "default_size");
    // The panel size is the w and h of default_size.
    panel_size = kxPair(kx_gui_int(panel, "w"), kx_gui_int(panel, "h"));
    const kxXmlNode entry = need(node, "selection_size");
    entry_size = kxPair(kx_gui_int(entry, "w"), kx_gui_int(entry, "h"));
    entry_text_scale = need(node, "selection_text").get_fixed("scale");
    // The names fix entry indices 0..6. The list must stay in step with ENTRY_COUNT.
    const char* names[ENTRY_COUNT] = {"save_game", "resume_game", "new_game", "load_game", "options", "credits", "quit"};
    // Each entry element is fetched once and used twice, first for positions and later for texts,
    // so each missing one is reported only once.
    kxXmlNode entries[ENTRY_COUNT];
    for (int i = 0; i < ENTRY_COUNT; ++i) entries[i] = need(node, names[i]);
    for (int i = 0; i < ENTRY_COUNT; ++i) entry_positions[i] = kx_gui_point(entries[i]);
    text_color.read_xml(need(node, "text_color"));
    for (int i = 0; i < ENTRY_COUNT; ++i) entry_texts[i] = entries[i].get_string("text");
    const kxXmlNode version = need(node, "version");
    version_position = kx_gui_point(version);
    version_text = version.get_string("text");
    version_scale = version.get_fixed("scale");
    cursor_pattern.load_xml(need(node, "cursor_pattern"));
}

// Binary order follows the reading order: all entry positions come before the text colour, and the
// entry texts come after it.
void kxGuiMainMenuData::serialize(kxBinaryFile& f) {
    f.serialize_string(title_sprite);
    kx_gui_serialize_pair(f, title_position);
    link_button.serialize(f);
    f.serialize_string(link_url);
    f.serialize_string(cursor_sprite);
    f.serialize_color(background_color);
    f.serialize_string(background_sprite);
    kx_gui_serialize_pair(f, panel_size);
    kx_gui_serialize_pair(f, entry_size);
    f.serialize_fixed(entry_text_scale);
    for (kxPair& p : entry_positions) kx_gui_serialize_pair(f, p);
    text_color.serialize(f);
    strings(f, entry_texts, ENTRY_COUNT);
    kx_gui_serialize_pair(f, version_position);
    f.serialize_string(version_text);
    f.serialize_fixed(version_scale);
    cursor_pattern.serialize(f);
}

void kxGuiOptionsData::read_xml(const kxXmlNode& node) {
    const Need need{"kxGuiOptionsData"};
    const kxXmlNode size = need(node, "default_size");
    window_size = kxPair(kx_gui_int(size, "w"), kx_gui_int(size, "h"));
    const kxXmlNode background = need(node, "background");
    background_color = background.get_color();
    background_sprite = background.get_string("sprite");
    const kxXmlNode selection = need(node, "selection");
    selection_sprite = selection.get_string("sprite");
    selection_size = kxPair(kx_gui_int(selection, "w"), kx_gui_int(selection, "h"));
    const kxXmlNode slider = need(node, "slider");
    slider_bg = slider.get_string("bg");
    slider_fg = slider.get_string("fg");
    slider_active = slider.get_string("active");
    slider_inactive = slider.get_string("inactive");
    // labels[i] and controls[i] together make row i. The label element gives the label position
    // and the text; the control element gives only the control position.
    const char* labels[ROW_COUNT] = {"sound", "music", "screen", "resolution", "controls"};
    const char* controls[ROW_COUNT] = {"sound_slider", "music_slider", "screen_cycler", "resolution_cycler",
                                       "controls_cycler"};
    for (int i = 0; i < ROW_COUNT; ++i) {
        const kxXmlNode label = need(node, labels[i]);
        rows[i].label_position = kx_gui_point(label);
        rows[i].control_position = kx_gui_point(need(node, controls[i]));
        rows[i].text = label.get_string("text");
    }
    const kxXmlNode edit = need(node, "edit_controls");
    edit_controls_position = kx_gui_point(edit);
    edit_controls_keyboard_text = edit.get_string("keyboard_text");
    edit_controls_gamepad_text = edit.get_string("gamepad_text");
    const kxXmlNode back = need(node, "back");
    back_text = back.get_string("text");
    back_position = kx_gui_point(back);
    text_color.read_xml(need(node, "text_color"));
    cursor_pattern.load_xml(need(node, "cursor_pattern"));
}

void kxGuiOptionsData::serialize(kxBinaryFile& f) {
    kx_gui_serialize_pair(f, window_size);
    f.serialize_color(background_color);
    f.serialize_string(background_sprite);
    f.serialize_string(selection_sprite);
    kx_gui_serialize_pair(f, selection_size);
    f.serialize_string(slider_bg);
    f.serialize_string(slider_fg);
    f.serialize_string(slider_active);
    f.serialize_string(slider_inactive);
    // Each row is written as label position, control position, text.
    for (kxGuiOptionsRow& r : rows) {
        kx_gui_serialize_pair(f, r.label_position);
        kx_gui_serialize_pair(f, r.control_position);
        f.serialize_string(r.text);
    }
    kx_gui_serialize_pair(f, edit_controls_position);
    f.serialize_string(edit_controls_keyboard_text);
    f.serialize_string(edit_controls_gamepad_text);
    f.serialize_string(back_text);
    kx_gui_serialize_pair(f, back_position);
    text_color.serialize(f);
    cursor_pattern.serialize(f);
}

void kxGuiCreditsItem::read_xml(const kxXmlNode& node, const kxGuiColorData& default_color) {
    const kxXmlNode stats = Need{"kxGuiCreditsItem"}(node, "stats");
    // Only the type "text" makes a text item. Any other value makes a sprite item, whose value is
    // the stats element's sprite attribute.
    is_text = kxString(node.get_string("type")) == "text";
    space_below = kx_gui_int(stats, "space_below");
    if (is_text) {
        value = stats.get_string("text");
        // The colour child is optional: it is not read through Need, so its absence prints nothing
        // and the record's default colour is copied instead.
        const kxXmlNode c = node.get_child("color");
        if (c.is_valid()) {
            color.read_xml(c);
        } else {
            color = default_color;
        }
    } else {
        // A sprite item leaves its colour untouched.
        value = stats.get_string("sprite");
    }
}

// The colour is written for every item, text or sprite. The type flag comes last, so reading the
// value does not depend on the type.
void kxGuiCreditsItem::serialize(kxBinaryFile& f) {
    f.serialize_string(value);
    kx_gui_serialize_int(f, space_below);
    color.serialize(f);
    f.serialize_bool(is_text);
}

void kxGuiCreditsData::read_xml(const kxXmlNode& node) {
    const Need need{"kxGuiCreditsData"};
    // The count is reset so that a repeated read starts with no items.
    item_count = 0;
    // The default colour is read before the items, because text items without their own colour
    // copy it.
    default_text_color.read_xml(need(node, "default_text_color"));
    // Items beyond max_items are ignored without a message.
    for (kxXmlNode item = need(node, "items").get_child("item"); item.is_valid() && item_count < max_items;
         item = item.get_next("item")) {
        items[item_count++].read_xml(item, default_text_color);
    }
    window_size = kx_gui_point(need(node, "default_size"));
    const kxXmlNode background = need(node, "background");
    background_color = background.get_color();
    background_sprite = background.get_string("sprite");
    const kxXmlNode stats = need(node, "stats");
    move_speed = stats.get_fixed("move_speed");
    press_speed = stats.get_fixed("press_speed");
}

void kxGuiCreditsData::serialize(kxBinaryFile& f) {
    // The count comes first and is bounded like other numbers. A negative count from the file is
    // read as zero items.
    kx_gui_serialize_int(f, item_count);
    if (item_count < 0) item_count = 0;
    // stored keeps the count as it was in the file. Items beyond max_items are still read into a
    // throwaway item, so the fields after the list start at the right place. Example: a file
    // holding max_items + 2 items reads the last two into dropped, and item_count ends at
    // max_items.
    const int stored = item_count;
    if (item_count > max_items) item_count = max_items;
    for (int i = 0; i < stored; ++i) {
        if (i < max_items) {
            items[i].serialize(f);
        } else {
            kxGuiCreditsItem dropped;
            dropped.serialize(f);
        }
        // After a file error no further items are read.
        if (f.has_error()) break;
    }
    // The window fields follow the whole item list in the binary.
    kx_gui_serialize_pair(f, window_size);
    default_text_color.serialize(f);
    f.serialize_color(background_color);
    f.serialize_string(background_sprite);
    f.serialize_fields(move_speed, press_speed);
}

void kxGuiFileWindowData::read_xml(const kxXmlNode& node) {
    const Need need{"kxGuiFileWindowData"};
    window_size = kx_gui_point(need(node, "default_size"));
    // Here the default text colour is a plain colour, not a text colour record.
    default_text_color = need(node, "default_text_color").get_color();
    const kxXmlNode background = need(node, "background");
    background_color = background.get_color();
    background_sprite = background.get_string("sprite");
    // The exit element groups the label, the nested position and size, the selection sprite and
    // the text colour.
    const kxXmlNode exit = need(node, "exit");
    exit_label = exit.get_string("text");
    exit_position = kx_gui_point(need(exit, "position"));
    exit_size = kx_gui_point(need(exit, "size"));
    exit_selection_sprite = exit.get_string("selection_sprite");
    exit_text_color.read_xml(need(exit, "text"));
    cursor_pattern.load_xml(need(node, "cursor_pattern"));
    // The slot element nests the size, the three points, the velocity, the time margins, two text
    // colour records, the room text and the time box.
    const kxXmlNode slot = need(node, "slot");
    slot_size = kx_gui_point(need(slot, "size"));
    slot_frame = slot.get_string("frame");
    slot_text_color.read_xml(need(slot, "text"));
    slot_auto_position = kx_gui_point(need(slot, "auto_position"));
    slot_position = kx_gui_point(need(slot, "position"));
    slot_offset = kx_gui_point(need(slot, "offset"));
    slot_velocity = need(slot, "velocity").get_fixed("base");
    time_margins.read_xml(need(slot, "time_margin"));
    time_text_color.read_xml(need(slot, "time_text"));
    room_text.read_xml(need(slot, "room_text"));
    slot_time_box.read_xml(need(slot, "time"));
}

void kxGuiFileWindowData::serialize(kxBinaryFile& f) {
    kx_gui_serialize_pair(f, window_size);
    // The default text colour and the background colour are written together, as two unchecked
    // fields.
    f.serialize_fields(default_text_color, background_color);
    f.serialize_string(background_sprite);
    f.serialize_string(exit_label);
    kx_gui_serialize_pair(f, exit_position);
    kx_gui_serialize_pair(f, exit_size);
    f.serialize_string(exit_selection_sprite);
    exit_text_color.serialize(f);
    cursor_pattern.serialize(f);
    kx_gui_serialize_pair(f, slot_size);
    f.serialize_string(slot_frame);
    slot_text_color.serialize(f);
    kx_gui_serialize_pair(f, slot_auto_position);
    kx_gui_serialize_pair(f, slot_position);
    kx_gui_serialize_pair(f, slot_offset);
    f.serialize_fixed(slot_velocity);
    time_margins.serialize(f);
    time_text_color.serialize(f);
    room_text.serialize(f);
    slot_time_box.serialize(f);
}

// Shared by the gamepad and keyboard records. button_name forms two element names: "key" gives
// key_top_left and key_size. record names the caller in the messages.
void kxGuiControlsOptionsBase::read_base(const kxXmlNode& node, const char* button_name, const char* record) {
    const Need need{record};
    text_color.read_xml(need(node, "text_color"));
    const kxXmlNode text_top_left_node = need(node, "text_top_left");
    text_place = kx_gui_int(text_top_left_node, "place");
    text_top_left = kx_gui_point(text_top_left_node);
    text_size = kx_gui_point(need(node, "text_size"));
    offset = kx_gui_point(need(node, "offset"));
    // The names are kept in locals so that their characters outlive the need calls below.
    const kxString top_left_name = kxString(button_name) + "_top_left";
    const kxString size_name = kxString(button_name) + "_size";
    const kxXmlNode button_top_left_node = need(node, top_left_name.get_chars());
    // One element supplies both the button's place and its top-left point.
    button_place = kx_gui_int(button_top_left_node, "place");
    button_size = kx_gui_point(need(node, size_name.get_chars()));
    button_top_left = kx_gui_point(button_top_left_node);
    const kxXmlNode background = need(node, "background");
    background_sprite = background.get_string("sprite");
    background_color = background.get_color();
    const kxXmlNode selection = need(node, "selection");
    selection_sprite = selection.get_string("sprite");
    selection_size = kxPair(kx_gui_int(selection, "w"), kx_gui_int(selection, "h"));
    cursor_pattern.load_xml(need(node, "cursor_pattern"));
}

// This stops before the selection and the cursor pattern, which serialize_tail writes, so a
// derived record places its own fields between the two. The binary order is base, own fields,
// tail, even though read_base reads all of them at once.
void kxGuiControlsOptionsBase::serialize_base(kxBinaryFile& f) {
    text_color.serialize(f);
    kx_gui_serialize_int(f, text_place);
    kx_gui_serialize_pair(f, text_top_left);
    kx_gui_serialize_pair(f, text_size);
    kx_gui_serialize_pair(f, offset);
    kx_gui_serialize_int(f, button_place);
    kx_gui_serialize_pair(f, button_size);
    kx_gui_serialize_pair(f, button_top_left);
    f.serialize_string(background_sprite);
    f.serialize_color(background_color);
}

void kxGuiControlsOptionsBase::serialize_tail(kxBinaryFile& f) {
    f.serialize_string(selection_sprite);
    kx_gui_serialize_pair(f, selection_size);
    cursor_pattern.serialize(f);
}

void kxGuiGamepadOptionsData::read_xml(const kxXmlNode& node) {
    const char* record = "kxGuiGamepadOptionsData";
    // The shared part is read first, then the slider and texts of this record.
    read_base(node, "button", record);
    const Need need{record};
    const kxXmlNode slider = need(node, "slider");
    slider_bg = slider.get_string("bg");
    slider_fg = slider.get_string("fg");
    slider_active = slider.get_string("active");
    slider_inactive = slider.get_string("inactive");
    const kxXmlNode texts = need(node, "texts");
    text_bind = texts.get_string("bind");
    text_error = texts.get_string("error");
    text_back = texts.get_string("back");
    text_deadzone = texts.get_string("deadzone");
    text_xy = texts.get_string("xy");
    text_defaults = texts.get_string("defaults");
}

// Between the base and the tail come four slider sprites and six texts.
void kxGuiGamepadOptionsData::serialize(kxBinaryFile& f) {
    serialize_base(f);
    f.serialize_string(slider_bg);
    f.serialize_string(slider_fg);
    f.serialize_string(slider_active);
    f.serialize_string(slider_inactive);
    f.serialize_string(text_bind);
    f.serialize_string(text_error);
    f.serialize_string(text_back);
    f.serialize_string(text_deadzone);
    f.serialize_string(text_xy);
    f.serialize_string(text_defaults);
    serialize_tail(f);
}

void kxGuiKeyboardOptionsData::read_xml(const kxXmlNode& node) {
    const char* record = "kxGuiKeyboardOptionsData";
    read_base(node, "key", record);
    // The keyboard record adds only three texts to the shared part.
    const kxXmlNode texts = Need{record}(node, "texts");
    text_bind = texts.get_string("bind");
    text_back = texts.get_string("back");
    text_defaults = texts.get_string("defaults");
}

// Base, then three texts, then the tail.
void kxGuiKeyboardOptionsData::serialize(kxBinaryFile& f) {
    serialize_base(f);
    f.serialize_string(text_bind);
    f.serialize_string(text_back);
    f.serialize_string(text_defaults);
    serialize_tail(f);
}

// ---- in-game pages ----

void kxGuiQuestWindowData::read_xml(const kxXmlNode& node) {
    const Need need{"kxGuiQuestWindowData"};
    box_sprite = need(node, "box_sprite").get_string("name");
    // The three row elements give the nine frame tiles in anchor order.
    read_tiles(frame_tiles, need(node, "frame_tiles_top"), need(node, "frame_tiles_middle"),
               need(node, "frame_tiles_bottom"));
    const kxXmlNode check = need(node, "check_mark_sprites");
    check_on = check.get_string("on");
    check_off = check.get_string("off");
    const kxXmlNode arrows = need(node, "arrows");
    arrow_up = arrows.get_string("up_sprite");
    arrow_down = arrows.get_string("down_sprite");
    special_sprite = need(node, "special").get_string("exlamation_sprite");
    // colors[i] comes from the i-th name of this list.
    const char* color_names[7] = {"top_frame_color",     "box_frame_color",     "selection_frame_color",
                                  "header_text_color",   "complete_text_color", "progress_text_color",
                                  "description_text_color"};
    for (int i = 0; i < 7; ++i) colors[i] = need(node, color_names[i]).get_color();
    const kxXmlNode left_size = need(node, "left_frame_size_in_tiles");
    left_frame_tiles = kxPair(kx_gui_int(left_size, "w"), kx_gui_int(left_size, "h"));
    const kxXmlNode right_size = need(node, "right_frame_size_in_tiles");
    right_frame_tiles = kxPair(kx_gui_int(right_size, "w"), kx_gui_int(right_size, "h"));
    // margins and bounds follow their name lists, five each.
    const char* margin_names[5] = {"quest_margin", "status_margin", "description_margin", "quest_cursor_margin",
                                   "status_cursor_margin"};
    for (int i = 0; i < 5; ++i) margins[i].read_xml(need(node, margin_names[i]));
    const kxXmlNode quest_element = need(node, "quest_list_element");
    const kxXmlNode status_element = need(node, "status_list_element");
    // The heights and margins of the two list elements are bounded numbers.
    quest_element_height = kx_gui_int(quest_element, "height");
    quest_element_margin_y = kx_gui_int(quest_element, "margin_y");
    status_element_height = kx_gui_int(status_element, "height");
    status_element_margin_y = kx_gui_int(status_element, "margin_y");
    const kxXmlNode header = need(node, "box_header");
    box_header_margin_x = kx_gui_int(header, "margin_x");
    box_header_margin_y = kx_gui_int(header, "margin_y");
    box_header_height = kx_gui_int(header, "height");
    const char* bound_names[5] = {"main_quest_bounds", "side_quest_bounds", "description_bounds", "status_bounds",
                                  "rewards_bounds"};
    for (int i = 0; i < 5; ++i) bounds[i].read_xml(need(node, bound_names[i]));
    money_sprite = need(node, "money").get_string("sprite");
    item_count_offset = kx_gui_point(need(node, "item_count_offset"));
    rewards_margin.read_xml(need(node, "rewards_margin"));
    item_count_text_color = need(node, "item_count_text_color").get_color();
    item_offset = kx_gui_point(need(node, "item_offset"));
}

void kxGuiQuestWindowData::serialize(kxBinaryFile& f) {
    f.serialize_string(box_sprite);
    // The nine tiles in anchor order, then the check, arrow and special sprites.
    strings(f, frame_tiles, 9);
    f.serialize_string(check_on);
    f.serialize_string(check_off);
    f.serialize_string(arrow_up);
    f.serialize_string(arrow_down);
    f.serialize_string(special_sprite);
    for (kxColor& c : colors) f.serialize_color(c);
    kx_gui_serialize_pair(f, left_frame_tiles);
    kx_gui_serialize_pair(f, right_frame_tiles);
    for (kxGuiMargins& m : margins) m.serialize(f);
    // Seven list and header numbers go in one bounded run, in this order.
    kx_gui_serialize_ints(f, quest_element_height, quest_element_margin_y, status_element_height,
                          status_element_margin_y, box_header_margin_x, box_header_margin_y, box_header_height);
    for (kxGuiRectData& b : bounds) b.serialize(f);
    f.serialize_string(money_sprite);
    kx_gui_serialize_pair(f, item_count_offset);
    rewards_margin.serialize(f);
    f.serialize_color(item_count_text_color);
    kx_gui_serialize_pair(f, item_offset);
}

void kxGuiItemGridData::read_xml(const kxXmlNode& node) {
    const Need need{"kxGuiItemGridData"};
    reveal_grid_size = kx_gui_point(need(node, "reveal_grid_size"));
    item_sprite = need(node, "item").get_string("sprite");
    item_position = kx_gui_point(need(node, "item_position"));
    item_offset = kx_gui_point(need(node, "item_offset"));
    frame_size = kx_gui_point(need(node, "frame_size"));
    // Each arrow element supplies both its sprite and its point. The binary writes both sprites,
    // then the up position, then the down position.
    const kxXmlNode down = need(node, "arrow_down");
    const kxXmlNode up = need(node, "arrow_up");
    arrow_down_sprite = down.get_string("sprite");
    arrow_up_sprite = up.get_string("sprite");
    arrow_up_position = kx_gui_point(up);
    arrow_down_position = kx_gui_point(down);
    item_count_color = need(node, "item_count_color").get_color();
    item_count_offset = kx_gui_point(need(node, "item_count_offset"));
}

void kxGuiItemGridData::serialize(kxBinaryFile& f) {
    kx_gui_serialize_pair(f, reveal_grid_size);
    f.serialize_string(item_sprite);
    kx_gui_serialize_pair(f, item_position);
    kx_gui_serialize_pair(f, item_offset);
    kx_gui_serialize_pair(f, frame_size);
    f.serialize_string(arrow_down_sprite);
    f.serialize_string(arrow_up_sprite);
    kx_gui_serialize_pair(f, arrow_up_position);
    kx_gui_serialize_pair(f, arrow_down_position);
    f.serialize_color(item_count_color);
    kx_gui_serialize_pair(f, item_count_offset);
}

void kxGuiItemBoxData::read_xml(const kxXmlNode& node) {
    const Need need{"kxGuiItemBoxData"};
    // The box record reads from its own required child.
    box.read_xml(need(node, "box"));
    const kxXmlNode money = need(node, "money");
    money_sprite = money.get_string("sprite");
    money_position = kx_gui_point(money);
    // margins[0..3] and colors[0..4] follow these name lists.
    const char* margin_names[4] = {"money_margin", "title_margin", "description_margin", "stat_margin"};
    for (int i = 0; i < 4; ++i) margins[i].read_xml(need(node, margin_names[i]));
    const char* color_names[5] = {"title_color", "description_color", "positive_stat_color", "negative_stat_color",
                                  "money_color"};
    for (int i = 0; i < 5; ++i) colors[i] = need(node, color_names[i]).get_color();
}

void kxGuiItemBoxData::serialize(kxBinaryFile& f) {
    box.serialize(f);
    f.serialize_string(money_sprite);
    kx_gui_serialize_pair(f, money_position);
    for (kxGuiMargins& m : margins) m.serialize(f);
    for (kxColor& c : colors) f.serialize_color(c);
}

void kxGuiInventoryFrameData::read_xml(const kxXmlNode& node) {
    const Need need{"kxGuiInventoryFrameData"};
    const char* grid_names[4] = {"grid_box_a", "grid_box_b", "grid_box_c", "grid_box_d"};
    // The four grid boxes are read here and written below in a-to-d order, as tile-frame records.
    for (int i = 0; i < 4; ++i) grid_boxes[i].read_xml(need(node, grid_names[i]));
    money_header.read_xml(need(node, "money_header"));
    scroll.read_xml(need(node, "scroll"));
    money_header_position = kx_gui_point(need(node, "money_header_position"));
    scroll_position = kx_gui_point(need(node, "scroll_position"));
    box_sprite = need(node, "box").get_string("sprite");
    // The button names fix the category indices; the list must stay in step with CATEGORY_COUNT.
    const char* buttons[CATEGORY_COUNT] = {"food_button", "gear_button", "weapons_button", "misc_button"};
    for (int i = 0; i < CATEGORY_COUNT; ++i) {
        const kxXmlNode b = need(node, buttons[i]);
        category_sprites[i] = b.get_string("sprite");
        category_positions[i] = kx_gui_point(b);
    }
    const kxXmlNode frame = need(node, "item_frame");
    // The item_frame element feeds both the grid record and its position; item_box feeds its
    // record and position in the same way.
    item_grid.read_xml(frame);
    item_grid_position = kx_gui_point(frame);
    const kxXmlNode box = need(node, "item_box");
    item_box.read_xml(box);
    item_box_position = kx_gui_point(box);
    popup_offset = kx_gui_point(need(node, "popup_offset"));
    popup.read_xml(need(node, "popup"));
    const kxXmlNode money = need(node, "money");
    money_sprite = money.get_string("sprite");
    money_position = kx_gui_point(money);
    cursor_sprite = need(node, "cursor").get_string("sprite");
    cursor_category_offset = kx_gui_point(need(node, "cursor_category_offset"));
    cursor_item_offset = kx_gui_point(need(node, "cursor_item_offset"));
}

void kxGuiInventoryFrameData::serialize(kxBinaryFile& f) {
    // Binary order: grid boxes, money header, scroll, their two positions, box sprite, then each
    // category's sprite and position.
    for (kxGuiTileFrameData& g : grid_boxes) g.serialize(f);
    money_header.serialize(f);
    scroll.serialize(f);
    kx_gui_serialize_pair(f, money_header_position);
    kx_gui_serialize_pair(f, scroll_position);
    f.serialize_string(box_sprite);
    for (int i = 0; i < CATEGORY_COUNT; ++i) {
        f.serialize_string(category_sprites[i]);
        kx_gui_serialize_pair(f, category_positions[i]);
    }
    item_grid.serialize(f);
    kx_gui_serialize_pair(f, item_grid_position);
    item_box.serialize(f);
    kx_gui_serialize_pair(f, item_box_position);
    kx_gui_serialize_pair(f, popup_offset);
    popup.serialize(f);
    f.serialize_string(money_sprite);
    kx_gui_serialize_pair(f, money_position);
    f.serialize_string(cursor_sprite);
    kx_gui_serialize_pair(f, cursor_category_offset);
    kx_gui_serialize_pair(f, cursor_item_offset);
}

void kxGuiStatusFrameData::read_xml(const kxXmlNode& node) {
    const Need need{"kxGuiStatusFrameData"};
    header_position = kx_gui_point(need(node, "header_position"));
    header.read_xml(need(node, "header"));
    stat_box_position = kx_gui_point(need(node, "stat_box_position"));
    stat_box.read_xml(need(node, "stat_box"));
    grid_box.read_xml(need(node, "grid_box"));
    // The two reserved strings take no XML value and are emptied on each read. They still take two
    // strings in the binary, between the grid box and the item box sprite.
    reserved[0] = "";
    reserved[1] = "";
    const kxXmlNode boxes = need(node, "boxes");
    item_box_sprite = boxes.get_string("item");
    avatar_box_sprite = boxes.get_string("avatar");
    const kxXmlNode karma = need(node, "karma_icons");
    karma_bad = karma.get_string("bad");
    karma_neutral = karma.get_string("neutral");
    karma_good = karma.get_string("good");
    const char* position_names[4] = {"clothes_position", "tool_position", "accessory_position",
                                     "avatar_box_position"};
    // positions[i] comes from the i-th name of this list.
    for (int i = 0; i < 4; ++i) positions[i] = kx_gui_point(need(node, position_names[i]));
    stats_margin.read_xml(need(node, "stats_margin"));
    const char* color_names[8] = {"charisma_text_color", "strength_text_color",  "intelligence_text_color",
                                  "agility_text_color",  "karma_text_color",     "karma_negative_color",
                                  "karma_neutral_color", "karma_positive_color"};
    // colors[0..7] follow this list.
    for (int i = 0; i < 8; ++i) colors[i] = need(node, color_names[i]).get_color();
    const kxXmlNode thresholds = need(node, "karma_thresholds");
    // Both thresholds are bounded like other numbers.
    karma_bad_threshold = kx_gui_int(thresholds, "bad");
    karma_good_threshold = kx_gui_int(thresholds, "good");
}

void kxGuiStatusFrameData::serialize(kxBinaryFile& f) {
    kx_gui_serialize_pair(f, header_position);
    header.serialize(f);
    kx_gui_serialize_pair(f, stat_box_position);
    stat_box.serialize(f);
    grid_box.serialize(f);
    strings(f, reserved, 2);
    f.serialize_string(item_box_sprite);
    f.serialize_string(avatar_box_sprite);
    f.serialize_string(karma_bad);
    f.serialize_string(karma_neutral);
    f.serialize_string(karma_good);
    for (kxPair& p : positions) kx_gui_serialize_pair(f, p);
    stats_margin.serialize(f);
    for (kxColor& c : colors) f.serialize_color(c);
    kx_gui_serialize_ints(f, karma_bad_threshold, karma_good_threshold);
}

// The inventory record is written first, then the status record.
void kxGuiInventoryData::serialize(kxBinaryFile& f) {
    inventory.serialize(f);
    status.serialize(f);
}

void kxGuiShopWindowData::read_xml(const kxXmlNode& node) {
    const Need need{"kxGuiShopWindowData"};
    const kxXmlNode frame = need(node, "item_frame");
    item_grid.read_xml(frame);
    // One element gives both the grid record and its position.
    item_grid_position = kx_gui_point(frame);
    frame_size = kx_gui_point(need(node, "frame_size"));
    // Three row elements give the nine frame tiles in anchor order.
    read_tiles(frame_tiles, need(node, "frame_tiles_top"), need(node, "frame_tiles_middle"),
               need(node, "frame_tiles_bottom"));
    blank_box = need(node, "boxes").get_string("blank");
    const kxXmlNode buy = need(node, "buy_button");
    const kxXmlNode sell = need(node, "sell_button");
    const kxXmlNode exit = need(node, "exit_button");
    buy_sprite = buy.get_string("sprite");
    buy_position = kx_gui_point(buy);
    sell_sprite = sell.get_string("sprite");
    sell_position = kx_gui_point(sell);
    exit_sprite = exit.get_string("sprite");
    exit_position = kx_gui_point(exit);
    const kxXmlNode box = need(node, "item_box");
    item_box.read_xml(box);
    item_box_position = kx_gui_point(box);
    cursor_sprite = need(node, "cursor").get_string("sprite");
    cursor_header_offset = kx_gui_point(need(node, "cursor_header_offset"));
    cursor_item_offset = kx_gui_point(need(node, "cursor_item_offset"));
    popup_offset = kx_gui_point(need(node, "popup_offset"));
    popup.read_xml(need(node, "popup"));
}

// Binary order: grid, positions, tiles, blank box, then the buy, sell and exit sprites each with
// its position, the item box, the cursor and the popup.
void kxGuiShopWindowData::serialize(kxBinaryFile& f) {
    item_grid.serialize(f);
    kx_gui_serialize_pair(f, item_grid_position);
    kx_gui_serialize_pair(f, frame_size);
    strings(f, frame_tiles, 9);
    f.serialize_string(blank_box);
    f.serialize_string(buy_sprite);
    kx_gui_serialize_pair(f, buy_position);
    f.serialize_string(sell_sprite);
    kx_gui_serialize_pair(f, sell_position);
    f.serialize_string(exit_sprite);
    kx_gui_serialize_pair(f, exit_position);
    item_box.serialize(f);
    kx_gui_serialize_pair(f, item_box_position);
    f.serialize_string(cursor_sprite);
    kx_gui_serialize_pair(f, cursor_header_offset);
    kx_gui_serialize_pair(f, cursor_item_offset);
    kx_gui_serialize_pair(f, popup_offset);
    popup.serialize(f);
}

void kxGuiRelationshipData::read_xml(const kxXmlNode& node) {
    const Need need{"kxGuiRelationshipData"};
    const kxXmlNode frames = need(node, "frames");
    // The grid size and the three tile rows all sit under frames.
    grid_size = kx_gui_point(need(frames, "grid_size"));
    read_tiles(frame_tiles, need(frames, "top"), need(frames, "middle"), need(frames, "bottom"));
    const kxXmlNode character = need(node, "character_frame");
    const kxXmlNode meter = need(character, "meter");
    meter_background = meter.get_string("background");
    meter_cursor = meter.get_string("cursor");
    meter_position = kx_gui_point(meter);
    // The meter element carries both sprites, the point and two bounded offsets.
    meter_left_offset = kx_gui_int(meter, "left_offset");
    meter_right_offset = kx_gui_int(meter, "right_offset");
    const kxXmlNode sprites = need(character, "sprites");
    character_sprites[0] = sprites.get_string("a");
    character_sprites[1] = sprites.get_string("b");
    const kxXmlNode position = need(character, "position");
    character_position = kx_gui_point(position);
    // One position element gives the character's point and its offset.
    character_offset = kx_gui_int(position, "offset");
    name_position = kx_gui_point(need(character, "name"));
    name_text_color.read_xml(need(character, "name_text"));
    const kxXmlNode smiley = need(character, "smiley_icons");
    smiley_good = smiley.get_string("good");
    smiley_neutral = smiley.get_string("neutral");
    smiley_bad = smiley.get_string("bad");
    smiley_special = smiley.get_string("special");
    smiley_position = kx_gui_point(need(character, "smiley_position"));
    const kxXmlNode arrows = need(node, "arrows");
    const kxXmlNode up = need(arrows, "up");
    const kxXmlNode down = need(arrows, "down");
    arrow_up_sprite = up.get_string("sprite");
    arrow_up_position = kx_gui_point(up);
    arrow_down_sprite = down.get_string("sprite");
    arrow_down_position = kx_gui_point(down);
    const kxXmlNode header = need(node, "header");
    const kxXmlNode header_sprites = need(header, "sprites");
    header_left = header_sprites.get_string("left");
    header_right = header_sprites.get_string("right");
    header_middle = header_sprites.get_string("middle");
    const kxXmlNode header_pos = need(header, "header_position");
    header_position = kx_gui_point(header_pos);
    header_text_position = kx_gui_point(need(header, "header_text_position"));
    // The total width is read from the header_position element, not from header.
    header_total_width = kx_gui_int(header_pos, "total_width");
    // The header text is an attribute of the header element itself.
    header_text = header.get_string("text");
    header_text_color.read_xml(need(header, "header_text"));
    const kxXmlNode cut = need(node, "cut");
    cut_top = kx_gui_int(cut, "top");
    cut_bottom = kx_gui_int(cut, "bottom");
}

// Binary order: grid and tiles, meter, character, name, the four smileys, arrows, header, then the
// two cut values.
void kxGuiRelationshipData::serialize(kxBinaryFile& f) {
    kx_gui_serialize_pair(f, grid_size);
    strings(f, frame_tiles, 9);
    f.serialize_string(meter_background);
    f.serialize_string(meter_cursor);
    kx_gui_serialize_pair(f, meter_position);
    kx_gui_serialize_ints(f, meter_left_offset, meter_right_offset);
    strings(f, character_sprites, 2);
    kx_gui_serialize_pair(f, character_position);
    kx_gui_serialize_int(f, character_offset);
    kx_gui_serialize_pair(f, name_position);
    name_text_color.serialize(f);
    f.serialize_string(smiley_good);
    f.serialize_string(smiley_neutral);
    f.serialize_string(smiley_bad);
    f.serialize_string(smiley_special);
    kx_gui_serialize_pair(f, smiley_position);
    f.serialize_string(arrow_up_sprite);
    kx_gui_serialize_pair(f, arrow_up_position);
    f.serialize_string(arrow_down_sprite);
    kx_gui_serialize_pair(f, arrow_down_position);
    f.serialize_string(header_left);
    f.serialize_string(header_right);
    f.serialize_string(header_middle);
    kx_gui_serialize_pair(f, header_position);
    kx_gui_serialize_pair(f, header_text_position);
    kx_gui_serialize_int(f, header_total_width);
    f.serialize_string(header_text);
    header_text_color.serialize(f);
    kx_gui_serialize_ints(f, cut_top, cut_bottom);
}
