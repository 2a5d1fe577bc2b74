// The in-game console: a log of the last 128 printed lines with a scroll bar, and an input line
// whose submissions the script glue runs. F2 switches the logging; the glue shows and hides
// the window. Code anywhere logs through the static log functions, which reach the console that
// init registered and do nothing while there is none.
#pragma once

#include "foundation/kxColor.h"
#include "foundation/kxFixed.h"
#include "foundation/kxString.h"
#include "foundation/kxVector2.h"
#include "gui/kxGuiCut.h"
#include "gui/kxGuiElement.h"
#include "gui/kxGuiPicture.h"
#include "gui/kxGuiScrollArea.h"
#include "gui/kxGuiText.h"
#include "gui/kxGuiTextData.h"
#include "gui/kxGuiTextField.h"

class kxBinaryFile;
class kxFixedBox;
class kxFixedCube;
class kxFixedIsoCube;
class kxFixedVector2;
class kxInputState;
class kxXmlNode;
struct kxGuiContext;

// Layout record of the console (element "console").
class kxGuiConsoleData {
public:
    kxString sprite;
    kxColor reserved_color;  // not read from XML
    kxGuiColorData text_color;
    kxFixed text_scale;
    int margin_left = 0, margin_top = 0, margin_right = 0, margin_bottom = 0;
    int input_height = 0;
    int scroll_width = 0;
    int text_margin = 0;
    kxColor input_color, scroll_color, window_color;

    // sprite (name), text (colour attributes, scale, margin), margin (left, top, right,
    // bottom), input (height), scroll (width), input_color, scroll_color, window_color.
    void read_xml(const kxXmlNode& node);
    void serialize(kxBinaryFile& file);
};

class kxDebugConsole {
public:
    static const int max_lines = 128;
    static const int max_history = 16;
    static const int key_f2 = 75;

    kxDebugConsole();
    // Leaves no global console behind.
    ~kxDebugConsole();
    kxDebugConsole(const kxDebugConsole&) = delete;
    kxDebugConsole& operator=(const kxDebugConsole&) = delete;

    // ---- logging through the registered console; nothing without one ----
    static kxDebugConsole* get_console() { return p_console; }
    static void log(const char* text);
    static void log_int(const char* text, int n);
    // Makes this console the one the log functions reach, without building its window.
    void register_log() { p_console = this; }

    // Split at line feeds, one line per piece; dropped while disabled.
    void print(const char* text);
    // The text and the number as one line.
    void print_int(const char* text, int n);
    void print_fixed_box(const kxFixedBox& b);
    void print_fixed_cube(const kxFixedCube& c);
    void print_fixed_iso_cube(const kxFixedIsoCube& c);
    void print_fixed_vector(const kxFixedVector2& v);
    void set_enabled(bool on) { enabled = on; }
    bool is_enabled() const { return enabled; }

    // ---- window ----
    // Registers this console for the log functions, builds and lays out the tree.
    void init(const kxGuiConsoleData& data, const kxGuiContext& context, const kxSpriteFont* font);
    void resize(const kxVector2& screen, int pixel_snap);
    void show(const kxInputState* input);
    void hide() {
        shown = false;
        command_ready = false;
    }
    bool is_shown() const { return shown; }
    void update();
    void draw();
    // A submission of this frame and its text.
    bool is_command_ready() const { return command_ready; }
    const kxString& get_command() const { return command; }

    // Prints mark the line texts and the scroll length stale and the next update or draw
    // rebuilds them once; off, every print rebuilds at once.
    void set_deferred_rebuild(bool on) { deferred_rebuild = on; }
    // The line texts and the scroll length now, whatever is pending.
    void rebuild_lines();

    // ---- inspection ----
    int get_line_count() const { return line_count; }
    // 0 is the oldest line held.
    const kxString& get_line(int i) const { return lines[(line_start + i) % max_lines]; }
    int get_history_count() const { return history_count; }
    // 0 is the newest entry.
    const kxString& get_history(int i) const { return history[(history_start + i) % max_history]; }
    int get_texts_in_use() const { return texts_in_use; }
    kxGuiText& get_line_text(int k) { return line_texts[k]; }
    kxGuiTextField& get_input_field() { return input_field; }
    kxGuiScrollArea& get_scroll() { return scroll; }
    kxGuiCut& get_clip() { return clip; }
    kxGuiElement& get_root() { return root; }
    kxGuiElement& get_log_area() { return log_area; }

private:
    static kxDebugConsole* p_console;

    void append_line(const char* text, int n);
    void lines_changed();
    void update_scroll_length();
    float get_line_height() const;
    void layout();
    void push_history(const kxString& entry);

    bool enabled = true;
    const kxInputState* input = nullptr;
    const kxGuiConsoleData* record = nullptr;
    kxVector2 screen_size;
    bool shown = false;
    kxString lines[max_lines];
    int line_start = 0, line_count = 0;
    bool command_ready = false;
    kxString command;
    kxString history[max_history];
    int history_start = 0, history_count = 0, browse = -1;
    kxGuiElement root, frame, log_area;
    kxGuiScrollArea scroll;
    kxGuiCut clip;
    kxGuiPicture window_background;
    kxGuiElement input_area;
    kxGuiPicture input_background;
    kxGuiTextField input_field;
    kxGuiText line_texts[max_lines];
    int texts_in_use = 0;
    const kxSpriteFont* font = nullptr;
    bool lines_stale = false;
    bool deferred_rebuild = true;
};
