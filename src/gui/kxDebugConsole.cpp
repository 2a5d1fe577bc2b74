/*
 * Keeps a ring of the last 128 printed lines and mirrors them into text elements inside a scroll
 * area, above an input line whose submissions are echoed, kept in a 16-entry history and offered
 * to the caller for one frame. print and the other print functions append to the ring and mark the
 * line texts stale. Depending on deferred_rebuild, they rebuild at once or leave it to the next
 * update or draw. init registers the console with the static log functions, builds the element
 * tree and runs layout, which must run again on resize. update reads F2, the pointer, start and
 * the menu direction from the input passed to show.
 */
#include "gui/kxDebugConsole.h"

#include <cstring>

#include "collision/kxCollisionPathPlanner.h"
#include "engine/kxEngine.h"
#include "engine/kxInputState.h"
#include "engine/kxKeyboard.h"
#include "foundation/kxBinaryFile.h"
#include "foundation/kxFixedBox.h"
#include "foundation/kxFixedCube.h"
#include "foundation/kxFixedIsoCube.h"
#include "foundation/kxFixedVector2.h"
#include "foundation/kxXmlNode.h"
#include "gui/kxGuiContext.h"
#include "gui/kxGuiFrameData.h"
#include "render/kxSpriteFont.h"

// The one console that log and log_int reach; init and register_log set it, and only the console
// it points at clears it on destruction.
kxDebugConsole* kxDebugConsole::p_console = nullptr;

// ---- record ----

void kxGuiConsoleData::read_xml(const kxXmlNode& node) {
    // The record's name goes with every required-child lookup below.
    const char* r = "kxGuiConsoleData";
    sprite = kx_gui_required_child(node, "sprite", r).get_string("name");
    const kxXmlNode text = kx_gui_required_child(node, "text", r);
    text_color.read_xml(text);
    text_scale = text.get_fixed("scale");
    text_margin = kx_gui_int(text, "margin");
    const kxXmlNode margin = kx_gui_required_child(node, "margin", r);
    margin_left = kx_gui_int(margin, "left");
    margin_top = kx_gui_int(margin, "top");
    margin_right = kx_gui_int(margin, "right");
    margin_bottom = kx_gui_int(margin, "bottom");
    input_height = kx_gui_int(kx_gui_required_child(node, "input", r), "height");
    scroll_width = kx_gui_int(kx_gui_required_child(node, "scroll", r), "width");
    input_color = kx_gui_required_child(node, "input_color", r).get_color();
    scroll_color = kx_gui_required_child(node, "scroll_color", r).get_color();
    window_color = kx_gui_required_child(node, "window_color", r).get_color();
}

// The order of these fields is the binary layout. reserved_color is written although read_xml
// never fills it, and text_margin comes after scroll_width here even though read_xml takes it from
// the text element.
void kxGuiConsoleData::serialize(kxBinaryFile& file) {
    file.serialize_string(sprite);
    file.serialize_color(reserved_color);
    text_color.serialize(file);
    file.serialize_fields(text_scale, kx_gui_number(margin_left), kx_gui_number(margin_top),
                          kx_gui_number(margin_right), kx_gui_number(margin_bottom), kx_gui_number(input_height),
                          kx_gui_number(scroll_width), kx_gui_number(text_margin), input_color, scroll_color,
                          window_color);
}

// ---- logging ----

// The path planner's lines reach whichever console is registered.
kxDebugConsole::kxDebugConsole() { kx_set_collision_console(&kxDebugConsole::log_int); }

// A console that was replaced by a later registration leaves the newer one in place.
kxDebugConsole::~kxDebugConsole() {
    if (p_console == this) p_console = nullptr;
}

void kxDebugConsole::log(const char* text) {
    if (p_console) p_console->print(text);
}

void kxDebugConsole::log_int(const char* text, int n) {
    if (p_console) p_console->print_int(text, n);
}

// lines is a ring: slot (line_start + i) % max_lines holds line i, oldest first. When full, the
// oldest line is dropped by advancing line_start. For example, start 0 and count 128 become start
// 1 and count 127, and the new line is written at (1 + 127) % 128 = 0, the old oldest slot,
// bringing the count back to 128.
void kxDebugConsole::append_line(const char* text, int n) {
    if (line_count == max_lines) {
        line_count = max_lines - 1;
        line_start = (line_start + 1) % max_lines;
    }
    lines[(line_start + line_count) % max_lines].set_chars(text, n);
    ++line_count;
}

// deferred_rebuild starts true, so by default a print only marks the texts stale.
void kxDebugConsole::lines_changed() {
    lines_stale = true;
    if (!deferred_rebuild) rebuild_lines();
}

// While disabled, nothing is stored and nothing is marked stale. Each line feed ends a line, so
// "a\nb" gives two lines, "a\n" gives "a" and an empty line, and an empty or null text gives one
// empty line.
void kxDebugConsole::print(const char* text) {
    if (!enabled) return;
    if (!text) text = "";
    for (;;) {
        const char* end = strchr(text, '\n');
        if (!end) {
            append_line(text, static_cast<int>(strlen(text)));
            break;
        }
        append_line(text, static_cast<int>(end - text));
        text = end + 1;
    }
    lines_changed();
}

// No splitting here: a line feed inside text stays inside the single stored line, and the number
// follows the text with no separator.
void kxDebugConsole::print_int(const char* text, int n) {
    if (!enabled) return;
    kxString line = text ? text : "";
    line.append_int(n);
    append_line(line.get_chars(), line.get_length());
    lines_changed();
}

static void append_fixed(kxString& s, kxFixed v) {
    kxString t;
    t.set_fixed(v);
    s += t;
}

// The print_fixed functions build the whole description first and pass it through print, so they
// follow the same enabled check and line splitting.
void kxDebugConsole::print_fixed_box(const kxFixedBox& b) {
    kxString s = "fixed box top left(";
    append_fixed(s, b.top_left.x);
    s += ", ";
    append_fixed(s, b.top_left.y);
    s += ") bottom right(";
    append_fixed(s, b.bottom_right.x);
    s += ", ";
    append_fixed(s, b.bottom_right.y);
    s += ")";
    print(s.get_chars());
}

void kxDebugConsole::print_fixed_cube(const kxFixedCube& c) {
    kxString s = "fixed cube top left(";
    append_fixed(s, c.top_left.x);
    s += ", ";
    append_fixed(s, c.top_left.y);
    s += ", ";
    append_fixed(s, c.top_left.z);
    s += ") bottom right(";
    append_fixed(s, c.bottom_right.x);
    s += ", ";
    append_fixed(s, c.bottom_right.y);
    s += ", ";
    append_fixed(s, c.bottom_right.z);
    s += ")";
    print(s.get_chars());
}

void kxDebugConsole::print_fixed_iso_cube(const kxFixedIsoCube& c) {
    kxString s = "fixed iso cube top left(";
    append_fixed(s, c.top_left.x);
    s += ", ";
    append_fixed(s, c.top_left.y);
    s += ", ";
    append_fixed(s, c.top_left.z);
    s += ") size(";
    append_fixed(s, c.size.x);
    s += ", ";
    append_fixed(s, c.size.y);
    s += ", ";
    append_fixed(s, c.size.z);
    s += ")";
    print(s.get_chars());
}

void kxDebugConsole::print_fixed_vector(const kxFixedVector2& v) {
    kxString s = "fixed2(";
    append_fixed(s, v.x);
    s += ", ";
    append_fixed(s, v.y);
    s += ")";
    print(s.get_chars());
}

// ---- window ----

float kxDebugConsole::get_line_height() const {
    if (!record || !font) return 0.0f;
    return record->text_scale.get_float() * font->get_space_size().y;
}

void kxDebugConsole::update_scroll_length() {
    if (!record) return;
    // The content is exactly one line height per stored line, for example 16 × 10 = 160 for ten
    // lines.
    scroll.set_content_length(get_line_height() * static_cast<float>(line_count));
}

void kxDebugConsole::rebuild_lines() {
    // Cleared before the early return, so prints made before init do not keep asking for a
    // rebuild.
    lines_stale = false;
    if (!record || !font) return;
    // the scroll length too: it puts the log back to its newest lines
    update_scroll_length();
    const float h = get_line_height();
    kxGuiTextStyle style;
    style.font = font;
    style.align = 3;
    style.box = kxVector2(scroll.get_content().get_size().x, h);
    style.color = record->text_color.color;
    style.background_color = record->text_color.background_color;
    style.has_background = record->text_color.has_background;
    style.scale = record->text_scale.get_float();
    // Text k shows line count-1-k, so text 0 holds the newest line at offset 0 and each older line
    // sits one line height further in the negative y direction.
    for (int k = 0; k < line_count; ++k) {
        kxGuiText& t = line_texts[k];
        t.set_text_with_style(get_line(line_count - 1 - k).get_chars(), style);
        t.place_in_parent_xy(6, static_cast<float>(record->text_margin), -k * h);
        t.update_transform();
    }
    for (int k = line_count; k < texts_in_use; ++k) line_texts[k].set_text("");
    texts_in_use = line_count;
}

void kxDebugConsole::init(const kxGuiConsoleData& data, const kxGuiContext& context, const kxSpriteFont* f) {
    // Registration comes first, so output logged during the rest of init already reaches this
    // console.
    p_console = this;
    record = &data;
    font = f;
    screen_size = context.screen_size;

    root.add_child(&frame);
    frame.add_child(&log_area);
    log_area.add_child(&window_background);
    // The scroll area is initialised before its content and track are attached to log_area and
    // frame.
    scroll.init(data.sprite.get_chars(), 1, false, context);
    log_area.add_child(&scroll.get_content());
    log_area.add_child(&clip);
    for (kxGuiText& t : line_texts) {
        scroll.get_content().add_child(&t);
        t.set_font(f);
        // Every line text is clipped to the log area's cut, whose size layout sets.
        t.set_clip(&clip, false);
    }
    frame.add_child(&scroll.get_track());
    frame.add_child(&input_area);
    input_area.add_child(&input_background);
    input_area.add_child(&input_field);

    input_background.set_picture_color(data.input_color);
    scroll.get_track_picture().set_picture_color(data.scroll_color);
    window_background.set_picture_color(data.window_color);
    root.set_batcher(context.batcher, true);
    root.set_sprite_container(context.sprite_container, true);
    root.set_pixel_snap(context.pixel_snap, true);
    input_background.set_sprite(data.sprite.get_chars());
    window_background.set_sprite(data.sprite.get_chars());
    layout();
}

// Sizes come from the screen minus the record's margins. For example, a 1280×720 screen with
// margins of 10, a scroll width of 16 and an input height of 24 gives a 1260×700 frame at (10,10),
// a 1244×676 log area, a 16×676 track and a 1260×24 input area.
void kxDebugConsole::layout() {
    if (!record) return;
    const kxGuiConsoleData& d = *record;
    const float l = static_cast<float>(d.margin_left), t = static_cast<float>(d.margin_top);
    const float s = static_cast<float>(d.scroll_width), i = static_cast<float>(d.input_height);
    const kxVector2 frame_size = screen_size - kxVector2(l + static_cast<float>(d.margin_right), t + static_cast<float>(d.margin_bottom));
    frame.set_size(frame_size);
    frame.set_position(kxVector2(l, t), 0);
    const kxVector2 log_size(frame_size.x - s, frame_size.y - i);
    log_area.set_size(log_size);
    // The transform is reset so that scale_to_size starts from the identity instead of scaling the
    // previous layout's transform again.
    window_background.set_transform(kxTransform());
    window_background.scale_to_size(log_size);
    clip.set_size_and_screen_size(log_size, screen_size);
    scroll.set_size(log_size, kxVector2(s, frame_size.y - i));
    input_area.set_size(kxVector2(frame_size.x, i));
    input_background.set_transform(kxTransform());
    input_background.scale_to_size(input_area.get_size());
    log_area.place_in_parent_xy(0, 0.0f, 0.0f);
    input_area.place_in_parent_xy(6, 0.0f, 0.0f);
    scroll.get_track().place_in_parent_xy(2, 0.0f, 0.0f);

    kxGuiTextFieldStyle style;
    style.font = font;
    style.color = d.text_color.color;
    style.background_color = kxColor(255, 255, 255, 0);
    style.has_background = d.text_color.has_background;
    style.scale = d.text_scale.get_float();
    style.align = 3;
    // The input text box is the frame width less the text margin on both sides.
    style.box = kxVector2(frame_size.x - 2.0f * static_cast<float>(d.text_margin), i);
    style.line_offset = 0;
    style.background_sprite = d.sprite;
    style.max_length = 128;
    style.margin_left = style.margin_right = static_cast<float>(d.text_margin);
    style.margin_top = style.margin_bottom = 0.0f;
    const kxGuiTextFieldStyle& field_style = style;
    input_field.init("", field_style);
    // the field's background keeps the style's invisible colour
    input_field.get_background().set_picture_color(kxColor(255, 255, 255, 0));
    root.update_transform();
    update_scroll_length();
    // The line texts were styled for the old content width, so the next update or draw restyles
    // them.
    lines_stale = true;
}

void kxDebugConsole::resize(const kxVector2& screen, int pixel_snap) {
    screen_size = screen;
    root.set_pixel_snap(pixel_snap, true);
    layout();
    // Rebuilt at once so the resized log is right before the next draw.
    rebuild_lines();
}

void kxDebugConsole::show(const kxInputState* in) {
    shown = true;
    // A submission from before the console was hidden is not reported again.
    command_ready = false;
    input = in;
    update_scroll_length();
    input_field.activate();
}

// history_start always points at the newest entry, and each push moves it back one slot. When the
// ring is full, the count is capped first, so the write lands on the oldest entry: count 16 and
// start 0 become count 15 and start 15, history[15] is overwritten, and the count returns to 16.
// Empty and repeated commands are stored too.
void kxDebugConsole::push_history(const kxString& entry) {
    if (history_count > 0) {
        if (history_count == max_history) history_count = max_history - 1;
        history_start = (history_start + max_history - 1) % max_history;
    }
    history[history_start] = entry;
    ++history_count;
}

void kxDebugConsole::update() {
    const kxKeyboard* keyboard = p_engine ? p_engine->get_keyboard() : nullptr;
    // F2 is read even while the window is hidden. Disabling prints before switching off and
    // enabling prints after switching on, so both messages are logged.
    if (keyboard && keyboard->is_key_pressed(key_f2)) {
        if (enabled) {
            print("Console disabled, press f2 to enable.");
            enabled = false;
        } else {
            enabled = true;
            print("Console enabled, press f2 to disable.");
        }
    }
    if (!shown) return;
    // A submission is reported only for the update that produced it.
    command_ready = false;
    if (lines_stale) rebuild_lines();
    if (!input) return;
    // The mouse position is multiplied by the screen size, so 0.5 on a 1280-wide screen becomes x
    // = 640.
    const kxVector2 pointer(input->mouse_position.x.get_float() * screen_size.x,
                           input->mouse_position.y.get_float() * screen_size.y);
    scroll.handle_pointer(input->mouse_left.pressed, input->mouse_left.released, pointer);
    input_field.update(pointer, input->mouse_left.pressed);
    if (!input_field.is_active()) return;
    if (input->start.pressed) {
        command = input_field.get_text();
        kxString echo = "--- ";
        echo += command;
        print(echo.get_chars());
        input_field.set_text("");
        push_history(command);
        // A new submission restarts browsing from the newest entry.
        browse = -1;
        command_ready = true;
        return;
    }
    if (history_count == 0) return;
    // Up (y = -1) steps to an older entry and stops at the oldest; down steps back to newer ones.
    // From entry 0, down returns browse to -1 and empties the field. For example, with 3 entries,
    // browse goes -1, 0, 1, 2 on up presses and stays at 2.
    const kxPair d = input->get_menu_direction();
    if (d.y == -1 && browse < history_count - 1) {
        ++browse;
        input_field.set_text(get_history(browse).get_chars());
    } else if (d.y == 1 && browse != -1) {
        --browse;
        input_field.set_text(browse == -1 ? "" : get_history(browse).get_chars());
    }
}

void kxDebugConsole::draw() {
    if (!shown) return;
    // Lines printed since the last update are rebuilt here, so they appear in this frame's draw.
    if (lines_stale) rebuild_lines();
    root.draw();
}
