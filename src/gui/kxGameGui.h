// The GUI manager of the running world: owns the game's windows by value and the three batchers
// they draw into, lays the windows out again when the window changes, and keeps the dialogue's
// dynamic sprite sets in a cache of four. Large: construct it on the heap.
#pragma once

#include "gui/kxCreditsWindow.h"
#include "gui/kxDialogueWindow.h"
#include "gui/kxFileWindow.h"
#include "gui/kxGameCursor.h"
#include "gui/kxGamepadOptionsWindow.h"
#include "gui/kxGuiContext.h"
#include "gui/kxInfoBox.h"
#include "gui/kxInventoryWindow.h"
#include "gui/kxKeyboardControlsWindow.h"
#include "gui/kxMainMenuWindow.h"
#include "gui/kxOptionsWindow.h"
#include "gui/kxPopupTextBox.h"
#include "gui/kxQuestWindow.h"
#include "gui/kxRelationshipPage.h"
#include "gui/kxSpeechBubble.h"
#include "gui/kxTimeBox.h"
#include "gui/kxUnderConstructionBox.h"
#include "gui/kxWorldConsole.h"
#include "game/kxShopWindow.h"
#include "render/kxBasicBatcher.h"
#include "render/kxSimpleBatcher.h"
#include "world/kxDynamicSlot.h"

class kxDynamicList;
class kxGuiData;

class kxGameGui {
public:
    static const int slot_count = 4;

    kxGameGui() = default;
    kxGameGui(const kxGameGui&) = delete;
    kxGameGui& operator=(const kxGameGui&) = delete;

    // Builds the batchers from the engine's definitions and lays out the windows a new game
    // shows; the others (menu pages, shop, options, controls, credits, save slots) build on
    // their first use, laid out as if built here and resized since.
    void init(int w, int h, int pixel_snap, kxGuiData* data, kxDynamicList* dynamics);
    // Builds every window not built yet.
    void build_windows();
    // Window size check (and resize of every window), the console and the cursor; counts frames.
    void update();
    // The size check's second half: a differing size or divisor is stored, printed as
    // "window size changed", and every window is resized.
    void set_size(int w, int h, int pixel_snap);
    // game_gui, overlay, engine_world_gui, in that order.
    void submit_batchers();
    // Fills the overlay batcher's view with the colour.
    void draw_overlay_shape(const kxColor& color);
    // The cached slot holding the named set, loaded when needed; an unknown name gives an
    // empty slot outside the cache (error sprites, no texture).
    kxDynamicSlot& get_dynamic_set(const char* name);

    // ---- windows: each built by init or on its first use, laid out again by set_size ----
    kxSpeechBubble speech_bubble;
    kxInfoBox info_box;
    kxQuestWindow quest_window;
    kxInventoryWindow inventory_window;
    kxShopController shop;
    kxRelationshipPage relationship_page;
    kxUnderConstructionBox notice_box;
    kxDialogueWindow dialogue_window;
    kxPopupTextBox popup_text_box;
    kxMainMenuWindow main_menu;
    kxOptionsWindow options;
    kxGamepadOptionsWindow gamepad_options;
    kxKeyboardControlsWindow keyboard_controls;
    kxCreditsWindow credits;
    kxFileWindow file_window;
    kxWorldConsole world_console;
    kxGameCursor cursor;
    kxTimeBox time_box;

    bool load_binary = false;

    int get_frame() const { return frame; }
    int get_width() const { return width; }
    int get_height() const { return height; }
    int get_pixel_snap() const { return pixel_snap; }
    const kxGuiContext& get_context() const { return context; }
    kxBasicBatcher& get_engine_world_gui_batcher() { return engine_world_gui_batcher; }
    kxBasicBatcher& get_game_gui_batcher() { return game_gui_batcher; }
    kxSimpleBatcher& get_overlay_batcher() { return overlay_batcher; }
    int get_slots_in_use() const { return slots_in_use; }
    kxDynamicSlot& get_slot(int i) { return slots[i]; }
    // Resizes done and dynamic sets loaded since init.
    int get_resize_count() const { return resize_count; }
    int get_set_loads() const { return set_loads; }

private:
    // The window's build, held until its first use. One used after a resize catches up with
    // the size of that moment, as the windows built at start did through resize_windows.
    template <class Window, class Build>
    void build_later(Window& window, Build build) {
        window.build_later([this, &window, build] {
            build();
            if (resize_count > 0) window.resize(kxVector2(float(width), float(height)), pixel_snap);
        });
    }
    void set_views();
    void resize_windows();

    int frame = 0;
    int width = 0, height = 0, pixel_snap = 1;
    kxDynamicList* dynamics = nullptr;
    kxGuiData* data = nullptr;
    kxGuiContext context;
    kxBasicBatcher engine_world_gui_batcher;
    kxSimpleBatcher overlay_batcher;
    kxBasicBatcher game_gui_batcher;
    bool engine_world_gui_set = false, overlay_set = false, game_gui_set = false;
    kxDynamicSlot slots[slot_count];
    int slots_in_use = 0;
    kxDynamicSlot unknown_set;
    int resize_count = 0;
    int set_loads = 0;
};
