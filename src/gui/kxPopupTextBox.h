// The notification strip at the top-right corner: queued texts slide in one at a time, stay a
// moment and slide out again. Up to 32 texts wait; more are dropped. The strip spans its text
// (its pieces stretch past eight middles), and a text wider than the screen allows wraps.
#pragma once

#include "foundation/kxString.h"
#include "gui/kxGuiElement.h"
#include "gui/kxGuiPicture.h"
#include "gui/kxGuiText.h"

class kxBasicBatcher;
class kxGuiOverlayBoxData;
class kxSpriteDataContainer;
class kxSpriteFont;

class kxPopupTextBox {
public:
    enum Mode { IDLE = 0, SLIDING_IN = 1, SHOWING = 2, SLIDING_OUT = 3 };
    static const int queue_size = 32;
    static const int middle_count = 8;

    kxPopupTextBox();
    void init(const kxGuiOverlayBoxData* record, kxBasicBatcher* batcher, kxSpriteDataContainer* container,
              const kxSpriteFont* font, const kxVector2& screen_size, int pixel_snap);
    // The strip keeps its fraction of the path.
    void resize(const kxVector2& screen_size, int pixel_snap);
    void queue_text(const char* text);
    void update();
    void draw();

    int get_mode() const { return mode; }
    int get_timer() const { return timer; }
    int get_queue_first() const { return first; }
    int get_queue_count() const { return count; }
    int get_middles_shown() const { return middles_shown; }
    // The strip's top-left in the root's centred coordinates.
    kxVector2 get_strip_position() const { return strip.get_anchor_point(0, false); }
    kxVector2 get_hidden_position() const { return hidden; }
    kxVector2 get_shown_position() const { return shown; }
    kxGuiElement& get_strip() { return strip; }
    kxGuiText& get_text() { return text; }
    kxGuiPicture& get_middle(int i) { return middles[i]; }

private:
    void take_next();
    // Sizes the strip around the shown text for the current screen; sets the shown position.
    void lay_out();
    // Phase times below one frame count as one.
    int get_time(int t) const { return t < 1 ? 1 : t; }
    void place_strip();

    int mode = IDLE;
    int timer = 0;
    const kxGuiOverlayBoxData* record = nullptr;
    kxBasicBatcher* batcher = nullptr;
    kxVector2 screen;
    kxGuiElement root;
    kxGuiElement strip;
    kxGuiPicture left, right;
    kxGuiPicture middles[middle_count];
    kxGuiText text;
    int middles_shown = 0;
    kxString queue[queue_size];
    kxString shown_text;
    int first = 0;
    int count = 0;
    kxVector2 hidden;
    kxVector2 shown;
};
