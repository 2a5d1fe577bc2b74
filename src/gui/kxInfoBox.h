// The small framed message over a character or object: a plain message, a message naming an
// item (with its picture) or a two-answer question in a second frame hanging from the first.
// The text is revealed like the dialogue's; the runner polls is_closed and reads get_answer.
#pragma once

#include "foundation/kxRect.h"
#include "gui/kxGuiElement.h"
#include "gui/kxGuiGlyphs.h"
#include "gui/kxGuiPicture.h"
#include "gui/kxGuiText.h"
#include "gui/kxGuiTileBox.h"

class kxBasicBatcher;
class kxButtonGlyphTable;
class kxGuiInfoBoxData;
class kxInputState;
class kxKeyGlyphTable;
class kxScriptInfoBoxRequest;
struct kxGuiContext;

class kxInfoBox {
public:
    enum Mode { MESSAGE = 0, ITEM_MESSAGE = 1, QUESTION = 2, ANSWERING = 3, ANSWER_SHOWN = 4, WAITING = 5, CLOSED = 6 };
    static const int reveal_period = 3;
    // Updates the taken answer stays alone at most.
    static const int answer_frames = 40;

    kxInfoBox();
    void init(const kxGuiInfoBoxData* record, const kxKeyGlyphTable* keys, const kxButtonGlyphTable* buttons,
              const kxGuiContext& context);
    void resize(const kxVector2& screen_size, int pixel_snap);
    // view: the world rectangle the screen shows; owner: the world point the box hangs over.
    void show_message(const char* text, kxInputState* input, const kxRect& view, const kxVector2& owner);
    void show_item_message(const char* text, const char* item_name, const char* item_sprite, kxInputState* input,
                           const kxRect& view, const kxVector2& owner);
    void show_question(const char* text, const char* first, const char* second, kxInputState* input,
                       const kxRect& view, const kxVector2& owner);
    // The request's kind of box.
    void show_request(const kxScriptInfoBoxRequest& request, kxInputState* input, const kxRect& view,
                      const kxVector2& owner);
    void update();
    void draw();
    bool is_closed() const { return mode == CLOSED; }
    // 0 first, 1 second.
    int get_answer() const { return answer; }

    int get_mode() const { return mode; }
    kxGuiTileBox& get_message_frame() { return message_frame; }
    kxGuiTileBox& get_answer_frame() { return answer_frame; }
    kxGuiText& get_message() { return message; }
    kxGuiPicture& get_item_picture() { return item_picture; }
    kxGuiText& get_answer_text(int i) { return answers[i]; }
    kxGuiPicture& get_glyph(int i) { return glyphs[i]; }

private:
    void begin_message(const char* text, kxInputState* input);
    void size_message_frame(const kxVector2& content);
    void place_over(const kxRect& view, const kxVector2& owner);
    void show_glyphs(bool on);
    void update_glyphs();
    // Each answer's area: its glyph's and text's boxes.
    int get_pointed_answer() const;

    const kxButtonGlyphTable* button_glyphs = nullptr;
    const kxKeyGlyphTable* key_glyphs = nullptr;
    const kxGuiInfoBoxData* record = nullptr;
    int mode = CLOSED;
    int timer = 0;
    int shown = 0;
    kxInputState* input = nullptr;
    kxVector2 screen;
    kxBasicBatcher* batcher = nullptr;
    kxGuiElement root;
    kxGuiTileBox message_frame;
    kxGuiText message;
    kxGuiPicture item_picture;
    kxGuiTileBox answer_frame;
    kxGuiPicture glyphs[2];
    kxGuiKeyGlyph glyph_keys[2];
    kxGuiText answers[2];
    bool glyph_found[2] = {true, true};
    bool glyph_wanted[2] = {false, false};
    int answer = 0;
};
