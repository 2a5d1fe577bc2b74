// The simulated computer desktop that a script's do_computer opens: the working computer's
// wallpaper, a toolbar, the icons of its top-level files, up to 16 windows and a pointer. Files
// open in windows when clicked and may run scripts, as may the computer's start script, in a
// script runner of the desktop's own; those scripts show dialogue lines and choices, fade the
// screen, ask for a minigame or close the desktop.
//
// The running world updates it in its desktop sub-state and reads back the done flag and the
// selected minigame each frame. Every widget is built once into fixed slots and refilled at
// every open; a frame allocates nothing.
#pragma once

#include <memory>

#include "foundation/kxDataListFixed.h"
#include "foundation/kxPair.h"
#include "gui/kxGuiElement.h"
#include "minigames/desktop/kxComputerCursor.h"
#include "minigames/desktop/kxComputerWidgets.h"
#include "minigames/desktop/kxComputerWindow.h"
#include "render/kxBasicBatcher.h"
#include "render/kxSimpleBatcher.h"
#include "render/kxSpriteFont.h"
#include "world/kxWorldRoomScript.h"

class kxComputerData;
class kxComputerFile;
class kxComputerStore;
class kxComputerTheme;
class kxInputState;
class kxScriptRunner;
class kxSystemDialogue;
class kxWorldRoom;

class kxSystemEngine {
public:
    enum State { DESKTOP = 0, DIALOGUE = 1, FADING_IN = 2, FADING_OUT = 3, CLOSED = 4 };
    static const int max_windows = 16;
    // Requests the desktop passes over in one step before it gives the script up.
    static const int max_unserved_requests = 64;

    kxSystemEngine();
    ~kxSystemEngine();
    kxSystemEngine(const kxSystemEngine&) = delete;
    kxSystemEngine& operator=(const kxSystemEngine&) = delete;

    // Size and scale of the screen, and the store whose theme and working record it shows.
    void init(kxPair window_size, int pixel_scale, kxComputerStore* store);
    void set_dialogue_window(kxSystemDialogue* window) { dialogue = window; }
    // Shows the computer the store loaded last; its start script runs in the room's progress.
    void open(kxWorldRoom* room, kxInputState* input);
    void update();
    void draw();
    void resize(kxPair window_size, int pixel_scale);
    void close();

    bool get_done_flag() const { return done; }
    int get_selected_minigame() const { return selected_minigame; }
    int get_selected_computer() const { return selected_minigame; }
    kxInputState* get_input() const { return input; }
    // Clears the selection and lets the script go on after its do_minigame.
    void reset_selection();

    // ---- the desktop's own steps, open for tests ----
    void reset_desktop(kxInputState* input, kxComputerData* computer);
    void step_script(int result);
    void run_file_script(const kxComputerFile* file);
    void open_file(const kxComputerFile* file);
    kxComputerWindow* find_window(const kxComputerFile* file);
    void bring_to_front(kxComputerWindow* window);
    void close_window(kxComputerWindow* window);
    void clear_windows();

    // ---- inspection ----
    int get_state() const { return state; }
    int get_timer() const { return timer; }
    float get_fade_alpha() const { return fade_alpha; }
    int get_fade_duration() const { return fade_duration; }
    bool is_dragging() const { return dragging; }
    int get_window_count() const { return stack_count; }
    // Stacking order: 0 the bottom-most.
    kxComputerWindow* get_window(int i) const { return i >= 0 && i < stack_count ? stack[i] : nullptr; }
    kxComputerWindow* get_pool_window(int i) { return windows.get_at_index(i); }
    kxGuiElement& get_root() { return root; }
    kxComputerBackground& get_background() { return background; }
    kxComputerToolbar& get_toolbar() { return toolbar; }
    kxComputerCursor& get_cursor() { return cursor; }
    kxComputerDesktop& get_desktop() { return desktop; }
    kxBasicBatcher& get_batcher() { return batcher; }
    kxSimpleBatcher& get_fade_batcher() { return fade_batcher; }
    kxComputerData* get_computer() const { return computer; }
    kxPair get_window_size() const { return window_size; }

private:
    void update_desktop();
    void update_dialogue();
    void update_fade_in();
    void update_fade_out();
    void start_script(int id);
    void remove_from_stack(kxComputerWindow* window);
    void place_widgets();
    kxComputerGuiContext make_context() const;

    kxPair window_size;
    int scale = 1;
    kxComputerTheme* theme = nullptr;
    kxComputerData* computer = nullptr;
    kxInputState* input = nullptr;
    kxWorldRoom* room = nullptr;
    kxComputerBackground background;
    kxComputerToolbar toolbar;
    kxComputerCursor cursor;
    kxComputerDesktop desktop;
    kxDataListFixed<kxComputerWindow, max_windows> windows;
    kxComputerWindow* stack[max_windows] = {};
    int stack_count = 0;
    bool dragging = false;
    kxBasicBatcher batcher;
    kxSimpleBatcher fade_batcher;
    kxSpriteFont font;
    int timer = 0;
    int state = CLOSED;
    bool done = false;
    kxGuiElement root;
    // about 2 MB of scopes: kept off the owner's frame
    std::unique_ptr<kxScriptRunner> runner;
    kxWorldRoomScript room_script;
    kxSystemDialogue* dialogue = nullptr;
    int fade_duration = 0;
    float fade_alpha = 0.0f;
    int selected_minigame = -1;
};
