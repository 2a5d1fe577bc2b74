/*
 * Runs the save and load slot screen: one element tree holding a window, an exit button, a fixed
 * slot 0 and a strip of slots 1 onward that is clipped to whole slots and scrolls sideways. open
 * fills the slots from save headers; update then animates the cursor, follows mouse or buttons,
 * scrolls the strip and acts on a slot. Focus moves between the exit button, slot 0 (shown only
 * when loading) and the strip, where selected picks a slot from 1 to 9. close records chosen_slot,
 * where -1 means exit or back, and from then on update only animates the cursor.
 */
#include "gui/kxFileWindow.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/kxInputState.h"
#include "foundation/kxDataReport.h"
#include "game/kxGameProgress.h"
#include "gui/kxGuiContext.h"
#include "gui/kxGuiLayoutRecords.h"
#include "world/kxWorldDatabase.h"

namespace {

// Halves away from zero.
float round_away(float v) { return std::round(v); }

}  // namespace

void kxFileWindow::init(const kxGuiFileWindowData* r, const kxGuiContext& context) {
    record = r;
    screen_size = context.screen_size;
    screen_root.reset_to_size(screen_size);
    screen_root.add_child(&window);
    window.add_child(&background);
    window.add_child(&strip_frame);
    window.add_child(&strip_cut);
    window.add_child(&strip);
    window.add_child(&exit_button);
    exit_button.add_child(&exit_label);
    window.add_child(&slots[0].slot);
    // Slot 0 hangs from the window; the others hang from the strip and move with strip_x.
    for (int i = 1; i < slot_count; ++i) strip.add_child(&slots[i].slot);
    for (SlotView& v : slots) {
        v.slot.add_child(&v.frame);
        v.slot.add_child(&v.time_text);
        v.slot.add_child(&v.free_text);
        v.slot.add_child(&v.room_text);
    }
    screen_root.add_child(&cursor);
    screen_root.set_batcher(context.batcher, true);
    screen_root.set_sprite_container(context.sprite_container, true);
    // The cursor is attached above only so the recursive batcher and container calls reach it; it
    // waits off the tree until place_cursor.
    cursor.remove_from_parent();
    focus = FOCUS_EXIT;
    selected = 1;
    chosen_slot = -1;
    strip_x = 0.0f;
    resting_slot = 1;
    // Without a record the tree stays empty of sprites and sizes; update then ignores input.
    if (!record) return;

    const kxVector2 slot_size = point_of(record->slot_size);
    window.set_size(point_of(record->window_size));
    if (!record->background_sprite.is_empty()) background.set_sprite(record->background_sprite.get_chars());
    background.set_picture_color(record->background_color);
    background.scale_to_size(screen_size);
    pattern = record->cursor_pattern;
    if (!record->exit_selection_sprite.is_empty()) cursor.set_sprite(record->exit_selection_sprite.get_chars());

    exit_button.set_size(point_of(record->exit_size));
    kxGuiTextStyle style;
    style.font = context.font;
    record->exit_text_color.apply_to_style(style);
    style.align = 4;
    style.box = exit_button.get_size();
    exit_label.set_text_with_style(record->exit_label.get_chars(), style);

    kxGuiTextStyle time_style;
    time_style.font = context.font;
    record->time_text_color.apply_to_style(time_style);
    time_style.align = 0;
    // The time text is sized for one line across the slot's width less its time margins.
    time_style.set_size_for_lines(record->time_margins.get_inner_size(slot_size).x, 1);
    kxGuiTextStyle free_style;
    free_style.font = context.font;
    record->slot_text_color.apply_to_style(free_style);
    free_style.align = 4;
    free_style.box = slot_size;
    for (int i = 0; i < slot_count; ++i) {
        SlotView& v = slots[i];
        v.slot.set_size(slot_size);
        if (!record->slot_frame.is_empty()) v.frame.set_sprite(record->slot_frame.get_chars());
        v.frame.scale_to_size(slot_size);
        v.time_text.set_text_with_style("00:00", time_style);
        v.time_text.place_in_parent(0, record->time_margins.get_top_left());
        v.room_text.init_from_data(context.font, record->room_text);
        v.free_text.set_text_with_style("Free", free_style);
        v.panel.init(&record->slot_time_box, context);
        v.panel.attach(0, 0, v.slot);
        if (i == 0)
            v.slot.place_in_parent(0, point_of(record->slot_position));
        else
            v.slot.place_in_parent(0, point_of(record->slot_auto_position) + kxVector2(float(i - 1) * get_step(), 0.0f));
    }
    strip.set_clip(&strip_cut, true);
    fit_to_screen();
    place_strip();
    screen_root.set_pixel_snap(context.pixel_snap, true);
    cursor.set_pixel_snap(context.pixel_snap, true);
    screen_root.update_transform();
}

// Step is one slot width plus the gap; 0 without a record, which scroll_strip and fit_to_screen
// treat as no scrolling.
float kxFileWindow::get_step() const {
    return record ? float(record->slot_size.x) + float(record->slot_offset.x) : 0.0f;
}

// Needs a non-null record; every caller checks it first.
void kxFileWindow::fit_to_screen() {
    const kxVector2 full = point_of(record->window_size);
    const float width = std::min(full.x, screen_size.x);
    window.set_size(kxVector2(width, full.y));
    window.place_in_parent(4, kxVector2());
    // On a screen narrower than the window, the exit button moves left by the width that was cut
    // off.
    exit_button.place_in_parent(0, point_of(record->exit_position) - kxVector2(full.x - width, 0.0f));
    slots[0].slot.place_in_parent(0, point_of(record->slot_position));
    // the strip frame: where a drag may start
    const kxVector2 strip_at = point_of(record->slot_auto_position);
    const kxVector2 slot_size = point_of(record->slot_size);
    strip_frame.set_size(kxVector2(width, slot_size.y));
    strip_frame.place_in_parent(0, strip_at);
    const float step = get_step();
    // Counts the slots that fit whole: width 800, strip at x 100, slot 110 and gap 10 (step 120)
    // gives floor(710 / 120) = 5, so the cut is 5 × 120 - 10 = 590 wide. At least one slot is
    // always shown.
    const int whole = step > 0.0f ? std::max(1, int((width - strip_at.x + float(record->slot_offset.x)) / step)) : 1;
    strip_cut.set_size_and_screen_size(kxVector2(float(whole) * step - float(record->slot_offset.x), slot_size.y),
                                       screen_size);
    if (step <= 0.0f) strip_cut.set_size_and_screen_size(slot_size, screen_size);
    strip_cut.place_in_parent(0, strip_at);
}

void kxFileWindow::place_strip() {
    // a strip of no size: its anchor 0 is its centre, the slots hang from it
    strip.place_in_parent(0, kxVector2(strip_x, 0.0f));
    strip.update_transform();
}

void kxFileWindow::set_slot_list(kxGameProgress* p) { progress = p; }

void kxFileWindow::resize(const kxVector2& size, int pixel_snap) {
    if (!is_built()) return;
    screen_size = size;
    screen_root.reset_to_size(size);
    screen_root.set_pixel_snap(pixel_snap, true);
    cursor.set_pixel_snap(pixel_snap, true);
    slots[0].slot.set_pixel_snap(pixel_snap, true);
    background.scale_to_size(size);
    if (record) fit_to_screen();
    place_strip();
    for (SlotView& v : slots) v.panel.place(size, pixel_snap);
    screen_root.update_transform();
    slots[0].slot.update_transform();
}

// Save files are read on the first open only; later opens reuse the headers held in memory.
void kxFileWindow::open(bool load, const kxInputState* in) {
    ensure_built();
    load_mode = load;
    if (!slot_list.loaded) slot_list.load();
    refresh_slots();
    for (int i = 0; i < slot_count; ++i) refresh_slot(i);
    chosen_slot = -1;
    input = in;
    pattern.restart();
    if (load_mode) {
        window.add_child(&slots[0].slot);
    } else {
        slots[0].slot.remove_from_parent();
        // Saving never shows slot 0, so focus on it moves to the strip.
        if (focus == FOCUS_SLOT_0) focus = FOCUS_STRIP;  // slot 0 is not there to hold it
    }
    if (mouse_mode)
        cursor.remove_from_parent();
    else
        place_cursor();
    closing = 0;
    closing_counter = 0;
    // With buttons the strip jumps straight to the selection; in mouse mode it stays where it was
    // left.
    if (!mouse_mode) {
        strip_x = (1.0f - float(selected)) * get_step();
        resting_slot = selected;
    }
    place_strip();
    screen_root.update_transform();
}

void kxFileWindow::refresh_slots() {
    // Slot 0 is refreshed from live progress only after an autosave, and the flag is cleared so
    // this happens once per autosave.
    if (!progress || !progress->is_autosaved()) return;
    progress->set_autosaved(false);
    slot_list.headers[0].init_from_progress(*progress);
}

void kxFileWindow::refresh_slot(int i) {
    ensure_built();
    if (i < 0 || i >= slot_count) return;
    SlotView& v = slots[i];
    const kxSaveHeader& h = slot_list.headers[i];
    if (h.valid) {
        v.panel.set_shown(true);
        v.panel.set_time(h.weekday, h.time_of_day);
        int hours = 0, minutes = 0, seconds = 0;
        h.get_play_time(hours, minutes, seconds);
        char text[48];
        // Play time prints as hours:minutes:seconds, for example 12:05:09.
        snprintf(text, sizeof(text), "%d:%02d:%02d", hours, minutes, seconds);
        v.time_text.set_text(text);
        v.free_text.set_text("");
        const kxWorldDatabase* db = progress ? progress->get_world_database() : nullptr;
        // asked only of a listed room: the database names an unknown one in a line of its own
        const kxString* name = db && db->has_room(h.room_id) ? db->get_room_name(h.room_id) : nullptr;
        if (name) {
            v.room_text.set_text(name->get_chars());
        } else if (db && !(v.room_reported && v.reported_room == h.room_id)) {
            // an old or edited save; loading it takes the start room without a second line
            kxString save;
            kxGameProgress::get_save_path(save, i);
            kxDataReport::print("ERROR %s: save room %d is none of the game's rooms, no room name shown\n",
                                save.get_chars(), h.room_id);
            v.room_reported = true;
            v.reported_room = h.room_id;
        }
        v.slot.set_enabled(true);
    } else {
        v.time_text.set_text("");
        v.room_text.set_text("");
        v.free_text.set_text("Free");
        v.panel.set_shown(false);
        // An empty slot can be chosen only for saving.
        v.slot.set_enabled(!load_mode);
    }
    v.slot.update_transform();
}

bool kxFileWindow::reported_lost_room(int slot, int room_id) const {
    if (slot < 0 || slot >= slot_count) return false;
    const kxSaveHeader& h = slot_list.headers[slot];
    const SlotView& v = slots[slot];
    // True only while the slot's current header still holds that room and it has been reported.
    return h.valid && h.room_id == room_id && v.room_reported && v.reported_room == room_id;
}

void kxFileWindow::save_to_slot(int slot) {
    ensure_built();
    if (!progress || slot < 0 || slot >= slot_count) return;
    // a failed save keeps the slot's old header: nothing may look saved that is not on disk
    if (!progress->save_game(slot)) return;
    slot_list.headers[slot].init_from_progress(*progress);
    refresh_slot(slot);
}

void kxFileWindow::place_cursor() {
    // The cursor hangs from whatever it marks, so it follows a scrolling slot; before the exit
    // button it goes in front.
    if (focus == FOCUS_EXIT)
        exit_button.add_child_front(&cursor);
    else if (focus == FOCUS_SLOT_0)
        slots[0].slot.add_child(&cursor);
    else
        slots[selected].slot.add_child(&cursor);
    const kxFixedVector2& p = pattern.get_position();
    cursor.set_position(kxVector2(p.x.get_float(), p.y.get_float()), 4);
    cursor.update_transform();
}

void kxFileWindow::close(int slot) {
    closing = 1;
    closing_counter = 0;
    chosen_slot = slot;
}

void kxFileWindow::act_on_slot(int slot) {
    if (load_mode) {
        if (slot_list.headers[slot].valid) close(slot);
    } else {
        save_to_slot(slot);
    }
}

kxVector2 kxFileWindow::get_pointer() const {
    // Mouse positions come as fractions of the screen and are scaled to pixels here.
    return kxVector2(input->mouse_position.x.get_float() * screen_size.x,
                     input->mouse_position.y.get_float() * screen_size.y);
}

void kxFileWindow::update() {
    ensure_built();
    pattern.update();
    const kxFixedVector2& p = pattern.get_position();
    cursor.set_position(kxVector2(p.x.get_float(), p.y.get_float()), 4);
    cursor.update_transform();
    // Once closing, input is ignored; the cursor keeps animating and closing_counter marks the
    // first closing frame.
    if (closing == 1) {
        if (closing_counter == 0) closing_counter = 1;
        return;
    }
    if (!input || !record) return;
    // A frame that switched to buttons only places the cursor; scrolling and back wait for the
    // next one.
    if (!handle_input()) return;
    scroll_strip(get_pointer());
    if (input->back.pressed) close(-1);
}

bool kxFileWindow::handle_input() {
    const bool mouse = input->is_mouse_active();
    const bool any = input->is_any_input();
    // The mode changes only when input arrived this frame and came from the other device.
    if ((mouse || any) && mouse != mouse_mode) {
        mouse_mode = mouse;
        if (!mouse) {
            place_cursor();
            return false;
        }
        cursor.remove_from_parent();
    }
    if (mouse_mode)
        handle_mouse(get_pointer());
    else
        handle_buttons();
    return true;
}

void kxFileWindow::handle_mouse(const kxVector2& pointer) {
    const bool released = input->mouse_left.released;
    if (exit_button.get_box(true).contains(pointer)) {
        focus = FOCUS_EXIT;
        place_cursor();
        if (released) close(-1);
        return;
    }
    if (load_mode && slots[0].slot.get_box(true).contains(pointer)) {
        focus = FOCUS_SLOT_0;
        place_cursor();
        if (released && slot_list.headers[0].valid) close(0);
        return;
    }
    // Slots are hit-tested only while the strip rests, and then only the rested slot and its two
    // neighbours within 1 to 9.
    if (resting_slot >= 1) {
        const int first = resting_slot > 1 ? resting_slot - 1 : 1;
        const int last = resting_slot < 9 ? resting_slot + 1 : 9;
        for (int i = first; i <= last; ++i) {
            if (!slots[i].slot.get_box(true).contains(pointer)) continue;
            selected = i;
            focus = FOCUS_STRIP;
            place_cursor();
            if (released) act_on_slot(i);
            return;
        }
    }
    // A pointer over nothing hides the cursor.
    cursor.remove_from_parent();
}

void kxFileWindow::handle_buttons() {
    const kxPair d = input->get_menu_direction();
    // Up cycles exit, strip, slot 0 (the strip goes back to exit when saving); down cycles the
    // other way.
    if (d.y < 0) {
        focus = focus == FOCUS_EXIT ? FOCUS_STRIP : focus == FOCUS_STRIP ? (load_mode ? FOCUS_SLOT_0 : FOCUS_EXIT) : FOCUS_EXIT;
        place_cursor();
    } else if (d.y > 0) {
        focus = focus == FOCUS_EXIT ? (load_mode ? FOCUS_SLOT_0 : FOCUS_STRIP) : focus == FOCUS_STRIP ? FOCUS_EXIT : FOCUS_STRIP;
        place_cursor();
    }
    const bool confirm = input->menu_a.pressed || input->start.pressed;
    if (focus == FOCUS_EXIT) {
        if (confirm) close(-1);
    } else if (focus == FOCUS_SLOT_0) {
        if (confirm && slot_list.headers[0].valid) close(0);
    } else {
        if (d.x != 0) {
            // Sideways moves the selection one slot, clamped to 1..9.
            selected += d.x;
            if (selected < 1) selected = 1;
            if (selected > 9) selected = 9;
            place_cursor();
        }
        if (confirm) act_on_slot(selected);
    }
}

void kxFileWindow::scroll_strip(const kxVector2& pointer) {
    const float step = get_step();
    if (step <= 0.0f) {
        // no step to scroll by: the strip stays put on the selection
        strip_x = 0.0f;
        resting_slot = selected;
        place_strip();
        return;
    }
    const float slot_w = float(record->slot_size.x);
    const float velocity = record->slot_velocity.get_float();
    // A drag moves the strip with the mouse, clamped to a third of a slot past either end: slot
    // 110 and step 120 give bounds of 37 and round(-960 - 36.7) = -997.
    if (input->mouse_left.hold && strip_frame.get_box(true).contains(pointer)) {
        strip_x += input->mouse_movement.x.get_float() * screen_size.x;
        const float third = round_away(slot_w / 3.0f);
        const float low = round_away(-8.0f * step - third);
        if (strip_x < low) strip_x = low;
        if (strip_x > third) strip_x = third;
    } else if (mouse_mode) {
        // Released in mouse mode, the strip glides at velocity pixels a frame to the nearest slot
        // place.
        const float target = round_away(strip_x / step) * step;
        const float gap = target - strip_x;
        // a velocity of 0 or below would never arrive: jump
        if (velocity <= 0.0f || std::fabs(gap) <= velocity)
            strip_x = target;
        else
            strip_x += gap > 0.0f ? velocity : -velocity;
    } else {
        strip_x = (1.0f - float(selected)) * step;
    }
    // resting: close enough to a slot's place (a held click that does not move still rests)
    const float nearest = round_away(strip_x / step);
    const float left = std::fabs(nearest * step - strip_x);
    // The strip rests when within one velocity of a slot place, exactly on it if velocity is 0 or
    // less, and always with buttons; resting_slot = 1 - nearest, so strip_x -240 with step 120
    // rests on slot 3, and a moving strip gets -1.
    resting_slot = (velocity <= 0.0f ? left == 0.0f : left < velocity) || !mouse_mode ? 1 - int(nearest) : -1;
    place_strip();
}
