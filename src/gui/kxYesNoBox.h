// The two-answer confirmation of the shop (buy) and the inventory (sell): the positive and the
// negative answer, each with the glyph of the key that picks it. Its owner reads the answer
// right after the update that set it, acts once and closes the box; the box then lingers on the
// chosen answer for a moment (or until any key) and reports finished.
#pragma once

#include "foundation/kxVector2.h"
#include "gui/kxGuiGlyphs.h"
#include "gui/kxGuiPicture.h"
#include "gui/kxGuiText.h"
#include "gui/kxGuiTileBox.h"

class kxButtonGlyphTable;
class kxGuiYesNoData;
class kxInputState;
class kxKeyGlyphTable;
struct kxGuiContext;

class kxYesNoBox {
public:
    enum { CHOOSING, CONFIRMING, FINISHED };
    // Updates the confirmation lasts without input.
    static const int confirm_time = 20;

    kxYesNoBox();
    kxYesNoBox(const kxYesNoBox&) = delete;
    kxYesNoBox& operator=(const kxYesNoBox&) = delete;

    void init(const kxGuiYesNoData& data, const kxKeyGlyphTable* keys, const kxButtonGlyphTable* buttons,
              const kxGuiContext& context);
    void set_position(const kxVector2& screen, int pixel_snap);
    void open(const kxInputState* input);
    void update();
    bool chose_answer_0() const { return answer == 0 && !closing; }
    bool chose_answer_1() const { return answer == 1 && !closing; }
    // From now on both answer queries read false; the answer itself stays stored.
    void close() { closing = true; }
    bool is_finished() const { return state == FINISHED; }
    kxGuiElement& get_root() { return frame.get_root(); }

    int get_state() const { return state; }
    int get_answer() const { return answer; }
    kxGuiPicture& get_glyph(int i) { return glyphs[i]; }
    kxGuiText& get_text(int i) { return texts[i]; }

private:
    void update_glyphs();
    // Union of the answer's glyph and text world boxes.
    kxRect get_area(int i) const;

    kxVector2 screen_size;
    const kxKeyGlyphTable* key_glyphs = nullptr;
    const kxButtonGlyphTable* button_glyphs = nullptr;
    const kxInputState* input = nullptr;
    const kxGuiYesNoData* data = nullptr;
    kxGuiTileBox frame;
    kxGuiPicture glyphs[2];  // positive, negative
    kxGuiKeyGlyph glyph_names[2];
    kxGuiText texts[2];
    int state = FINISHED;
    int timer = 0;
    int answer = -1;
    bool closing = false;
};
