// Shows a cutscene: each frame, a picture and a text over a tinted background, fades in from
// black, stays for its show time and fades out. Holding menu_a runs the timers four times as
// fast; start skips to the next frame. The fades tint the root, so everything fades together.
#pragma once

#include "foundation/kxPair.h"
#include "foundation/kxVector2.h"
#include "gui/kxGuiElement.h"
#include "gui/kxGuiPicture.h"
#include "gui/kxGuiText.h"

class kxBasicBatcher;
class kxCutsceneData;
class kxCutsceneFrame;
class kxInputState;
class kxSpriteDataContainer;
class kxSpriteFont;

class kxCutscenePlayer {
public:
    enum State { STATE_FADE_IN = 0, STATE_FADE_OUT = 1, STATE_SHOW = 2, STATE_DONE = 3 };

    kxCutscenePlayer() = default;
    kxCutscenePlayer(const kxCutscenePlayer&) = delete;
    kxCutscenePlayer& operator=(const kxCutscenePlayer&) = delete;

    // Builds the tree and binds the cutscene (null: none until start gives one).
    void open(kxPair screen_size, int pixel_snap, const kxCutsceneData* scene, const kxSpriteFont* text_font,
              kxSpriteDataContainer* sprites, kxBasicBatcher* batcher);
    // Binds another cutscene and begins it.
    void start(const kxCutsceneData* scene, kxInputState* state);
    // Begins the bound cutscene again from its first frame; without frames it is done at once.
    void start(kxInputState* state);
    void update();
    bool is_done() const { return state == STATE_DONE; }
    void resize(kxPair screen_size, int pixel_snap);
    void draw();

    int get_state() const { return state; }
    int get_timer() const { return timer; }
    // Index of the current frame in the cutscene; -1 without one.
    int get_frame_index() const;
    const kxGuiElement& get_root() const { return root; }
    const kxGuiPicture& get_background() const { return background; }
    const kxGuiPicture& get_picture() const { return picture; }
    const kxGuiText& get_text() const { return text; }

private:
    void show_background();
    void layout_frame();
    // Lays out the frame after the current one and fades it in; past the last, the cutscene
    // is done.
    void next_frame();
    void step_timer();
    void fade_in();
    void set_tint(int timer_now, int duration, bool rising);

    int state = STATE_DONE;
    int timer = 0;
    kxVector2 size;
    const kxCutsceneData* cutscene = nullptr;
    kxInputState* input = nullptr;
    kxGuiElement root;
    kxGuiPicture background;
    kxGuiPicture picture;
    kxGuiText text;
    const kxCutsceneFrame* frame = nullptr;
    const kxSpriteFont* font = nullptr;
};
