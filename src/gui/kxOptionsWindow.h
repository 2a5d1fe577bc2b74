// The options: sound and music volumes (sliders), the screen mode, the window resolution in
// windowed mode, keyboard or gamepad controls, and the ways on to the controls editors or back.
// Choices go straight into the engine and the configuration; the dispatcher writes CONFIG.txt
// when the player leaves through back.
#pragma once

#include "foundation/kxPair.h"
#include "foundation/kxString.h"
#include "foundation/kxVector2.h"
#include "gui/kxGuiPicture.h"
#include "gui/kxGuiSlider.h"
#include "gui/kxGuiText.h"
#include "gui/kxLateBuild.h"
#include "gui/kxMovePattern.h"

class kxBasicBatcher;
class kxGuiOptionsData;
class kxInputState;
class kxSpriteDataContainer;
class kxSpriteFont;

class kxOptionsWindow : public kxLateBuild {
public:
    enum { ROW_SOUND, ROW_MUSIC, ROW_SCREEN, ROW_RESOLUTION, ROW_CONTROLS, ROW_EDIT_CONTROLS, ROW_BACK, ROW_COUNT };
    enum { MODE_FULLSCREEN, MODE_BORDERLESS, MODE_WINDOWED };
    enum { STATE_OPENING, STATE_ACTIVE, STATE_LEAVING, STATE_CLOSED };
    enum { RESULT_BACK, RESULT_KEYBOARD, RESULT_GAMEPAD };
    static const int max_resolutions = 32;
    static const int transition_frames = 30;

    kxOptionsWindow() = default;
    kxOptionsWindow(const kxOptionsWindow&) = delete;
    kxOptionsWindow& operator=(const kxOptionsWindow&) = delete;

    // apply_configuration, then build.
    void init(const kxGuiOptionsData* layout, kxSpriteDataContainer* sprites, const kxSpriteFont* font,
              kxBasicBatcher* batcher, const kxVector2& size, int pixel_snap);
    // The resolution list (from the desktop size) and the configured screen mode, applied
    // through the engine: done at start even when the window is built later.
    void apply_configuration();
    // The tree, with the volumes and the screen mode's texts from the configuration.
    void build(const kxGuiOptionsData* layout, kxSpriteDataContainer* sprites, const kxSpriteFont* font,
               kxBasicBatcher* batcher, const kxVector2& size, int pixel_snap);
    void resize(const kxVector2& size, int pixel_snap);
    void open(const kxInputState* input, bool from_controls);
    // One frame: back leaves at once in any state; otherwise the state's step.
    void step();
    void draw();

    bool is_leaving_back() const { return ensure_built(), state == STATE_LEAVING && result == RESULT_BACK; }
    bool is_leaving_for_keyboard() const { return ensure_built(), state == STATE_LEAVING && result == RESULT_KEYBOARD; }
    bool is_leaving_for_gamepad() const { return ensure_built(), state == STATE_LEAVING && result == RESULT_GAMEPAD; }
    // Nothing when already windowed.
    void set_windowed_mode();
    // The four slider sprites by name (pressed handle, handle, bar, fill); names the layout
    // leaves empty are not looked up.
    static void set_slider_sprites(kxGuiSlider& slider, const kxString& pressed_handle, const kxString& handle,
                                   const kxString& bar, const kxString& fill);

    // ---- for tests ----
    int get_state() const { return ensure_built(), state; }
    int get_result() const { return ensure_built(), result; }
    const kxGuiElement& get_root() const { return ensure_built(), root; }
    int get_selected_row() const { return ensure_built(), selected_row; }
    int get_screen_mode() const { return ensure_built(), screen_mode; }
    bool is_keyboard() const { return ensure_built(), keyboard; }
    bool is_mouse_mode() const { return ensure_built(), mouse_mode; }
    int get_resolution_count() const { return ensure_built(), resolution_count; }
    const kxPair& get_resolution(int i) const { return ensure_built(), resolutions[i]; }
    int get_selected_resolution() const { return ensure_built(), selected_resolution; }
    const kxGuiSlider& get_sound_slider() const { return ensure_built(), sound_slider; }
    const kxGuiSlider& get_music_slider() const { return ensure_built(), music_slider; }
    const kxGuiText& get_screen_text() const { return ensure_built(), value_texts[0]; }
    const kxGuiText& get_resolution_text() const { return ensure_built(), value_texts[1]; }
    const kxGuiText& get_controls_text() const { return ensure_built(), value_texts[2]; }
    const kxGuiText& get_edit_controls_text() const { return ensure_built(), edit_text; }
    const kxGuiElement& get_row(int i) const { return ensure_built(), rows[i]; }
    const kxGuiPicture& get_selection() const { return ensure_built(), selection; }

private:
    void update_opening();
    void update();
    void step_leaving();
    kxPair get_chosen_resolution() const;
    // The screen mode into the engine and the configuration, and into the texts.
    void send_screen_mode();
    void show_screen_mode();
    void apply_screen_mode();
    void next_screen_mode();
    void prev_screen_mode();
    void next_resolution(int direction);
    void toggle_controls();
    void apply_sound_volume();
    void apply_music_volume();
    void place_selection();
    void leave(int result);
    void add_resolution(int w, int h);
    void set_text(kxGuiText& text, const char* value);

    const kxGuiOptionsData* layout = nullptr;
    kxBasicBatcher* batcher = nullptr;
    const kxInputState* input = nullptr;
    kxVector2 size;
    kxMovePattern pattern;
    bool mouse_mode = false;
    int selected_row = ROW_BACK;
    int screen_mode = MODE_WINDOWED;
    kxPair resolutions[max_resolutions];
    int resolution_count = 0;
    int selected_resolution = 0;
    kxGuiElement root;
    kxGuiElement container;
    kxGuiPicture background;
    kxGuiPicture selection;
    kxGuiSlider sound_slider;
    kxGuiSlider music_slider;
    kxGuiText value_texts[3];  // screen mode, resolution, controls
    kxGuiText edit_text;
    kxGuiText labels[5];
    kxGuiElement rows[ROW_COUNT];
    kxGuiText back_text;
    int state = STATE_CLOSED;
    int counter = 0;
    bool keyboard = true;
    int result = RESULT_BACK;
};
