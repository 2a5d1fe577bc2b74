// The save-slot window. In load mode the player picks a slot holding a save (slot 0, the
// automatic save, sits apart from the strip); in save mode the game is saved into the picked slot
// at once and the window stays open. Slots 1 to 9 lie on a strip that scrolls to the selected
// slot, or follows and settles after a mouse drag. Each used slot shows its play time, weekday,
// time of day and room; an empty one "Free".
#pragma once

#include "foundation/kxVector2.h"
#include "game/kxSaveHeader.h"
#include "gui/kxGuiCut.h"
#include "gui/kxGuiPicture.h"
#include "gui/kxGuiText.h"
#include "gui/kxLateBuild.h"
#include "gui/kxMovePattern.h"
#include "gui/kxTimeOfDayPanel.h"

class kxGameProgress;
class kxGuiFileWindowData;
class kxInputState;
struct kxGuiContext;

class kxFileWindow : public kxLateBuild {
public:
    static const int slot_count = kxSaveSlotList::slot_count;
    enum { FOCUS_EXIT, FOCUS_STRIP, FOCUS_SLOT_0 };

    kxFileWindow() = default;
    kxFileWindow(const kxFileWindow&) = delete;
    kxFileWindow& operator=(const kxFileWindow&) = delete;

    void init(const kxGuiFileWindowData* record, const kxGuiContext& context);
    // set_slot_list, get_selected_slot, clear_selection and refresh_slots touch no element: the
    // world calls them while the window is still unbuilt, and they leave it so.
    // The progress that save mode writes and whose autosaved flag refreshes slot 0.
    void set_slot_list(kxGameProgress* progress);
    void open(bool load_mode, const kxInputState* input);
    void update();
    void draw() {
        ensure_built();
        screen_root.draw();
    }
    void resize(const kxVector2& size, int pixel_snap);

    bool is_closing() const { return ensure_built(), closing == 1; }
    // The slot chosen in load mode, -1 for none.
    int get_selected_slot() const { return chosen_slot; }
    void clear_selection() { chosen_slot = -1; }

    // Slot 0 from the live progress when an automatic save happened since.
    void refresh_slots();
    void refresh_slot(int slot);
    // The header and the view change only when the save reached the disk.
    void save_to_slot(int slot);
    // Whether the slot's header, as read from its file, named that room as none of the game's
    // in a line already: the load of that save then says no more of it. Touches no element.
    bool reported_lost_room(int slot, int room_id) const;

    // ---- for tests and benchmarks ----
    kxSaveSlotList& get_slot_list() { return ensure_built(), slot_list; }
    bool is_load_mode() const { return ensure_built(), load_mode; }
    bool is_mouse_mode() const { return ensure_built(), mouse_mode; }
    int get_focus() const { return ensure_built(), focus; }
    int get_strip_selection() const { return ensure_built(), selected; }
    float get_strip_x() const { return ensure_built(), strip_x; }
    // The slot the strip rests on, -1 while it moves.
    int get_resting_slot() const { return ensure_built(), resting_slot; }
    int get_closing_counter() const { return ensure_built(), closing_counter; }
    const kxGuiElement& get_slot(int i) const { return ensure_built(), slots[i].slot; }
    const kxGuiText& get_time_text(int i) const { return ensure_built(), slots[i].time_text; }
    const kxGuiText& get_free_text(int i) const { return ensure_built(), slots[i].free_text; }
    const kxGuiText& get_room_text(int i) const { return ensure_built(), slots[i].room_text; }
    kxTimeOfDayPanel& get_panel(int i) { return ensure_built(), slots[i].panel; }
    const kxGuiElement& get_exit_button() const { return ensure_built(), exit_button; }
    const kxGuiElement& get_strip_frame() const { return ensure_built(), strip_frame; }
    const kxGuiCut& get_strip_cut() const { return ensure_built(), strip_cut; }
    const kxGuiPicture& get_cursor() const { return ensure_built(), cursor; }
    const kxGuiElement& get_root() const { return ensure_built(), screen_root; }

private:
    struct SlotView {
        kxGuiElement slot;
        kxGuiText time_text;
        kxGuiPicture frame;
        kxGuiText free_text;
        kxGuiText room_text;
        kxTimeOfDayPanel panel;
        // The unknown room last named in a line, so that each opening does not name it again.
        bool room_reported = false;
        int reported_room = 0;
    };

    void place_cursor();
    void close(int slot);
    // Load mode: a valid slot closes with it; save mode: saves into it.
    void act_on_slot(int slot);
    // False when the frame ends here (the switch back to buttons).
    bool handle_input();
    void handle_mouse(const kxVector2& pointer);
    void handle_buttons();
    void scroll_strip(const kxVector2& pointer);
    void place_strip();
    // The window within the screen's width (the exit keeps its margin from the right side) and
    // the strip's cut: as many whole slots as fit from the strip's left to the window's right.
    void fit_to_screen();
    float get_step() const;
    kxVector2 get_pointer() const;

    kxSaveSlotList slot_list;
    const kxGuiFileWindowData* record = nullptr;
    kxGameProgress* progress = nullptr;
    kxGuiElement window;
    const kxInputState* input = nullptr;
    kxVector2 screen_size;
    kxGuiPicture background;
    kxGuiElement screen_root;
    kxGuiElement strip;
    kxGuiElement strip_frame;
    kxGuiCut strip_cut;
    SlotView slots[slot_count];
    kxGuiText exit_label;
    kxGuiElement exit_button;
    kxGuiPicture cursor;
    kxMovePattern pattern;
    bool load_mode = true;
    int focus = FOCUS_EXIT;
    int selected = 1;
    int closing = 0;
    int closing_counter = 0;
    int chosen_slot = -1;
    bool mouse_mode = false;
    float strip_x = 0.0f;
    int resting_slot = 1;
};
