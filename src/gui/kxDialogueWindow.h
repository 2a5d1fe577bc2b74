// The window of a script's dialogue lines and choices: a framed text box at the bottom of the
// screen with the speaker's name on a tab at its left or right end and the line revealed glyph by
// glyph, up to eight groups of free pictures (the line's dynamic sprites) on a layer behind it,
// an optional sideways shake before the text starts, and the embedded choice box. Holding l, r
// or the right mouse button lifts the box away so the scene can be seen.
//
// The runner (or the desktop) calls show_line or open_choices, then update and draw each frame
// until is_closed; get_choice gives the answer of the last choice.
#pragma once

#include "foundation/kxColor.h"
#include "gui/kxDialogueChoiceBox.h"
#include "gui/kxGuiCut.h"
#include "gui/kxGuiElement.h"
#include "gui/kxGuiGlyphs.h"
#include "gui/kxGuiPicture.h"
#include "gui/kxGuiText.h"
#include "render/kxBasicBatcher.h"

class kxButtonGlyphTable;
class kxGameGui;
class kxGuiDialogueData;
class kxGuiSelectionFrameData;
class kxInputState;
class kxKeyGlyphTable;
class kxScriptDialogueRequest;
class kxScriptSelectionRequest;
struct kxGuiContext;

class kxDialogueWindow {
public:
    enum Mode { OPENING = 0, TYPING = 2, WAITING = 3, CHOOSING = 4, CLOSED = 5 };
    enum Side { LEFT = -1, NONE = 0, RIGHT = 1 };
    static const int max_mid = 12;
    static const int group_count_max = 8;
    static const int group_size = 8;
    // One glyph every second frame, the first on the third.
    static const int reveal_period = 3;

    struct Group {
        kxGuiPicture pictures[group_size];
        int count = 0;
        kxBasicBatcher batcher;
    };

    kxDialogueWindow();
    // The choice record (null on a re-layout) initialises the choice box first.
    void init(const kxGuiDialogueData* record, const kxGuiSelectionFrameData* choice_record, kxGameGui* gui,
              const kxGuiContext& context, const kxKeyGlyphTable* keys, const kxButtonGlyphTable* buttons);
    // Lays the window out again; a line being typed, shaken or waited on goes on where it was.
    void resize(const kxVector2& screen_size, int pixel_snap);
    void show_line(const kxScriptDialogueRequest* line, kxInputState* input);
    void open_choices(const kxScriptSelectionRequest& request, kxInputState* input);
    void update();
    void draw();
    bool is_closed() const { return mode == CLOSED; }
    int get_choice() const { return choice.get_choice(); }
    kxColor get_overlay_color() const { return overlay_color; }

    // ---- state for the runner's tests ----
    int get_mode() const { return mode; }
    int get_timer() const { return timer; }
    int get_shown() const { return shown; }
    int get_mid_count() const { return mid_count; }
    int get_shake_x() const { return shake_x; }
    kxDialogueChoiceBox& get_choice_box() { return choice; }
    kxGuiElement& get_root() { return root; }
    kxGuiElement& get_layer() { return layer; }
    kxGuiElement& get_box() { return box; }
    kxGuiText& get_body() { return body; }
    kxGuiText& get_name_text(int side) { return side > 0 ? right_name_text : left_name_text; }
    // Pieces in row order: left name, left, middles 0..11, right, right name.
    kxGuiPicture& get_frame_piece(int i) { return frame_pieces[i]; }
    kxGuiPicture& get_outline_piece(int i) { return outline_pieces[i]; }
    kxGuiPicture& get_inner() { return inner; }
    const kxGuiCut& get_cut() const { return cut; }
    kxGuiPicture& get_corner_glyph() { return corner_glyph; }
    kxGuiPicture& get_hide_glyph() { return hide_glyph; }
    int get_group_count() const { return group_count; }
    Group& get_group(int i) { return groups[i]; }

    static const int piece_count = max_mid + 4;
    static const int LEFT_NAME = 0, LEFT_PIECE = 1, FIRST_MID = 2;
    static int right_piece() { return FIRST_MID + max_mid; }
    static int right_name_piece() { return FIRST_MID + max_mid + 1; }

private:
    void set_frame_color(const kxColor& c);
    void set_speaker(int side, const char* name);
    void clear_groups();
    void update_glyphs();
    void step_typing();
    void step_shake();
    bool has_text() const;
    // One line when the body's rows reach past the box's ground (the cut hides them).
    void report_overflow() const;

    kxDialogueChoiceBox choice;
    const kxGuiDialogueData* record = nullptr;
    const kxScriptDialogueRequest* line = nullptr;
    kxGameGui* gui = nullptr;
    const kxKeyGlyphTable* key_glyphs = nullptr;
    const kxButtonGlyphTable* button_glyphs = nullptr;
    kxColor overlay_color;

    kxGuiElement root;
    kxGuiElement layer;
    kxGuiElement box;
    kxGuiPicture inner;
    kxGuiCut cut;  // the inner picture's area: the body draws no row past the box
    kxGuiPicture frame_pieces[piece_count];
    kxGuiPicture outline_pieces[piece_count];
    kxGuiText left_name_text, right_name_text, body;
    kxGuiPicture corner_glyph;
    kxGuiPicture hide_glyph;
    kxGuiKeyGlyph corner_key, hide_key;
    bool corner_found = true, hide_found = true;

    int mid_count = 0;
    Group groups[group_count_max];
    int group_count = 0;
    bool groups_ready = false;

    kxVector2 screen;
    int screen_w = 0, screen_h = 0;
    kxBasicBatcher* batcher = nullptr;
    kxInputState* input = nullptr;
    int mode = CLOSED;
    int timer = 0;
    int shown = 0;
    bool relaying = false;  // a resize shows the line again: no second report

    int shake_x = 0, shake_y = 0, swings = 0, direction = 1;
};
