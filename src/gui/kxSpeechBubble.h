// A character's short line as a comic bubble beside it in the world. The bubble's width is
// searched so that the wrapped text is about twice as wide as high (bisection between the widest
// word and the whole line, preferring layouts whose first line is the longest); it stands above
// the speaker towards the screen's centre, its tail on the speaker's side.
#pragma once

#include "foundation/kxRect.h"
#include "gui/kxGuiElement.h"
#include "gui/kxGuiPicture.h"
#include "gui/kxGuiText.h"

class kxBasicBatcher;
class kxGuiSpeechBubbleData;
class kxInputState;
class kxScriptSpeechBubbleRequest;
class kxSpriteDataContainer;
class kxSpriteFont;

class kxSpeechBubble {
public:
    enum Mode { TYPING = 0, WAITING = 1, FINISHED = 2 };
    enum Piece { TOP_LEFT, TOP_MIDDLE, TOP_RIGHT, MIDDLE, BOTTOM_MIDDLE, BOTTOM_RIGHT, BOTTOM_LEFT, PIECE_COUNT };
    static const int reveal_period = 3;
    static const int max_search_steps = 10;

    kxSpeechBubble();
    void init(const kxGuiSpeechBubbleData* record, kxSpriteDataContainer* container, const kxSpriteFont* font,
              kxBasicBatcher* batcher, const kxVector2& screen_size, int pixel_snap);
    void resize(const kxVector2& screen_size, int pixel_snap);
    // view: the world rectangle the screen shows; speaker: a world point.
    void show(const kxScriptSpeechBubbleRequest& request, kxInputState* input, const kxRect& view,
              const kxVector2& speaker);
    void update();
    void draw();
    bool is_finished() const { return mode == FINISHED; }

    int get_mode() const { return mode; }
    // Layouts made by the last show, the final one included.
    int get_layout_count() const { return layouts; }
    kxGuiElement& get_bubble() { return bubble; }
    kxGuiText& get_text() { return text; }
    kxGuiPicture& get_piece(int i) { return pieces[i]; }
    kxGuiPicture& get_left_tail() { return left_tail; }
    kxGuiPicture& get_right_tail() { return right_tail; }

private:
    void shape(const kxVector2& content);
    // Lays the text out wrapping at the width; its content size.
    kxVector2 lay_out(const char* s, float width);

    int mode = FINISHED;
    int timer = 0;
    int shown = 0;
    kxInputState* input = nullptr;
    kxVector2 screen;
    kxBasicBatcher* batcher = nullptr;
    kxVector2 npc_offset;
    kxGuiElement root;
    kxGuiElement bubble;
    kxGuiPicture pieces[PIECE_COUNT];
    kxGuiPicture left_tail, right_tail;
    kxGuiText text;
    float margin_left = 0, margin_top = 0, margin_right = 0, margin_bottom = 0;
    float tail_offset = 0;
    int layouts = 0;
};
