// The notice that something is not available yet: one picture from its layout record, its sound
// on opening, three frames before a press is taken and three after. Opened by set_input, polled
// with is_finished.
#pragma once

#include "gui/kxGuiElement.h"
#include "gui/kxGuiPicture.h"

class kxBasicBatcher;
class kxGuiNoticeData;
class kxInputState;
class kxSpriteDataContainer;
class kxSpriteFont;

class kxUnderConstructionBox {
public:
    enum State { OPENING = 0, SHOWING = 1, CLOSING = 2, FINISHED = 3 };

    kxUnderConstructionBox();
    // The font is not used.
    void init(const kxGuiNoticeData* record, kxSpriteDataContainer* container, const kxSpriteFont* font,
              kxBasicBatcher* batcher, const kxVector2& size, int pixel_snap);
    void resize(const kxVector2& size, int pixel_snap);
    // Opens the box for the input of the hero that caused it.
    void set_input(kxInputState* in);
    void update();
    bool is_finished() const { return state == FINISHED; }
    void draw();

    int get_state() const { return state; }
    kxGuiPicture& get_picture() { return main; }
    kxGuiElement& get_root() { return root; }

private:
    const kxGuiNoticeData* record = nullptr;
    kxBasicBatcher* batcher = nullptr;
    kxGuiElement root;
    kxGuiPicture spare;  // the record's background, never shown
    kxGuiPicture main;
    kxInputState* input = nullptr;
    kxVector2 size;
    int state = FINISHED;
    int counter = 0;
};
