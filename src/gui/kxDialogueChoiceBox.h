// The answers of a script's selection inside the dialogue window: up to four one-line answers
// in a message frame centred on the screen, each with the glyph of the key that takes it
// (menu_a, menu_b, menu_y, menu_x for answers 0 to 3) or a left click on it. The taken answer
// stays alone in the frame for a moment, then the box reports finished.
#pragma once

#include "gui/kxGuiElement.h"
#include "gui/kxGuiGlyphs.h"
#include "gui/kxGuiPicture.h"
#include "gui/kxGuiText.h"
#include "gui/kxGuiTileBox.h"

class kxBasicBatcher;
class kxButtonGlyphTable;
class kxGuiSelectionFrameData;
class kxInputState;
class kxKeyGlyphTable;
class kxScriptSelectionRequest;
struct kxGuiContext;

class kxDialogueChoiceBox {
public:
    enum Mode { OPENING = 0, CHOOSING = 1, CONFIRMING = 2, FINISHED = 3 };
    static const int answer_count = 4;
    // Updates in the opening mode before answers are taken, and the confirmation's length.
    static const int opening_frames = 5;
    static const int confirm_frames = 120;

    kxDialogueChoiceBox();
    void init(const kxGuiSelectionFrameData* record, const kxKeyGlyphTable* keys, const kxButtonGlyphTable* buttons,
              const kxGuiContext& context);
    // The answers keep their layout.
    void resize(const kxVector2& screen_size, int pixel_snap);
    void open(const kxScriptSelectionRequest& request, kxInputState* input);
    void update();
    void draw();
    void set_hidden(bool on) { hidden = on; }
    bool is_hidden() const { return hidden; }
    bool is_finished() const { return mode == FINISHED; }
    void finish() { mode = FINISHED; }
    // 0 to 3, or -1 while nothing was taken since the box opened.
    int get_choice() const { return chosen; }

    int get_mode() const { return mode; }
    bool is_present(int i) const { return present[i]; }
    kxGuiText& get_text(int i) { return texts[i]; }
    kxGuiPicture& get_glyph(int i) { return glyphs[i]; }
    kxGuiTileBox& get_frame() { return frame; }
    kxGuiElement& get_root() { return root; }

private:
    void update_glyphs();
    // Glyph i shows when its answer is present and the table has its sprite.
    void show_glyph(int i, bool on);
    // The answer whose area (glyph and text boxes) holds the pointer, or -1.
    int get_pointed_answer() const;

    bool hidden = false;
    const kxButtonGlyphTable* button_glyphs = nullptr;
    const kxKeyGlyphTable* key_glyphs = nullptr;
    const kxGuiSelectionFrameData* record = nullptr;
    kxGuiElement root;
    kxGuiTileBox frame;
    kxGuiText texts[answer_count];
    kxGuiPicture glyphs[answer_count];
    kxGuiKeyGlyph glyph_keys[answer_count];
    kxInputState* input = nullptr;
    kxBasicBatcher* batcher = nullptr;
    kxVector2 screen;
    bool present[answer_count] = {true, true, true, true};
    bool glyph_found[answer_count] = {true, true, true, true};
    bool glyph_wanted[answer_count] = {false, false, false, false};
    int chosen = -1;
    int mode = FINISHED;
    int timer = 0;
};
