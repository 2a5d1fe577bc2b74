// The credits: the credits record's texts and pictures scroll up over a background. The player
// can hold them back or speed them up, drag them with the mouse, and closes with start, back or
// menu_b. Holds 128 texts: keep it inside an owner on the heap.
#pragma once

#include "foundation/kxVector2.h"
#include "gui/kxGuiPicture.h"
#include "gui/kxGuiText.h"
#include "gui/kxLateBuild.h"

class kxBasicBatcher;
class kxGuiCreditsData;
class kxInputState;
class kxSpriteDataContainer;
class kxSpriteFont;

class kxCreditsWindow : public kxLateBuild {
public:
    static const int max_texts = 128;
    static const int max_pictures = 32;

    kxCreditsWindow() = default;
    kxCreditsWindow(const kxCreditsWindow&) = delete;
    kxCreditsWindow& operator=(const kxCreditsWindow&) = delete;

    void init(const kxGuiCreditsData* record, kxSpriteDataContainer* sprites, kxBasicBatcher* batcher,
              const kxSpriteFont* font, const kxVector2& screen_size, int pixel_snap);
    void resize(const kxVector2& screen_size, int pixel_snap);
    void open(const kxInputState* state);
    void update();
    // The owner closes the window in the frame whose update made this true.
    bool is_closing() const { return ensure_built(), state == 1; }
    bool is_close_acknowledged() const { return ensure_built(), close_acknowledged; }
    void draw() {
        ensure_built();
        window.draw();
    }

    float get_scroll() const { return ensure_built(), scroll; }
    float get_end() const { return ensure_built(), end; }
    int get_text_count() const { return ensure_built(), text_count; }
    int get_picture_count() const { return ensure_built(), picture_count; }
    const kxGuiElement& get_content() const { return ensure_built(), content; }
    const kxGuiElement& get_window() const { return ensure_built(), window; }
    const kxGuiText& get_text(int i) const { return ensure_built(), texts[i]; }
    const kxGuiPicture& get_picture(int i) const { return ensure_built(), pictures[i]; }

private:
    void apply_scroll();

    const kxGuiCreditsData* record = nullptr;
    const kxInputState* input = nullptr;
    kxVector2 screen_size;
    kxGuiElement root;
    kxGuiPicture background;
    kxGuiElement content;
    kxGuiElement window;
    kxGuiText texts[max_texts];
    int text_count = 0;
    kxGuiPicture pictures[max_pictures];
    int picture_count = 0;
    float scroll = 0.0f;
    float end = 0.0f;
    int state = 0;
    bool close_acknowledged = false;
};
