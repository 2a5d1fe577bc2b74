/*
 * Shows a weekday and a time of day under one background picture, with names and arrow sprites
 * taken from a time-box record. init builds the children, and attach hangs the background on a
 * parent. set_time normalises the values and caches them, so unchanged ones are not laid out
 * again, and set_shown hides or reveals everything. Without a record, set_time does nothing.
 */
#include "gui/kxTimeOfDayPanel.h"

#include "gui/kxGuiContext.h"
#include "gui/kxGuiLayoutRecords.h"

void kxTimeOfDayPanel::init(const kxGuiTimeBoxData* r, const kxGuiContext& context) {
    record = r;
    background.add_child(&arrow);
    background.add_child(&day_text);
    background.add_child(&time_text);
    background.set_batcher(context.batcher, true);
    background.set_sprite_container(context.sprite_container, true);
    background.set_pixel_snap(context.pixel_snap, false);
    if (record) {
        // records never named leave empty names: nothing to look up
        if (!record->background.is_empty()) background.set_sprite(record->background.get_chars());
        if (!record->arrows[0].is_empty()) arrow.set_sprite(record->arrows[0].get_chars());
        day_text.init_from_data(context.font, record->day_text);
        time_text.init_from_data(context.font, record->time_text);
    }
    // -1 matches no wrapped weekday and no clamped time, so the next set_time lays both out.
    shown_time = -1;
    shown_day = -1;
    layout_count = 0;
}

void kxTimeOfDayPanel::attach(kxGuiElement& parent) {
    parent.add_child(&background);
    if (record)
        background.place_in_parent(record->place, kxVector2(float(record->position.x), float(record->position.y)));
}

void kxTimeOfDayPanel::attach(int weekday, int time, kxGuiElement& parent) {
    attach(parent);
    set_time(weekday, time);
}

// The size is not used; only the snap and the record's place are applied again.
void kxTimeOfDayPanel::place(const kxVector2&, int pixel_snap) {
    background.set_pixel_snap(pixel_snap, true);
    if (record)
        background.place_in_parent(record->place, kxVector2(float(record->position.x), float(record->position.y)));
    background.update_transform();
}

void kxTimeOfDayPanel::set_time(int weekday, int time) {
    if (!record) return;
    // Negative weekdays wrap as well: -1 becomes 6 and 9 becomes 2. A time of -4 becomes 0 and 5
    // becomes 3.
    weekday = ((weekday % 7) + 7) % 7;
    if (time < 0) time = 0;
    if (time > 3) time = 3;
    if (weekday != shown_day) {
        shown_day = weekday;
        day_text.set_text(record->day_names[weekday].get_chars());
        // While hidden, a new text stays at zero shown glyphs, so set_shown(true) is what reveals
        // it.
        if (!shown) day_text.set_shown_count(0);
        ++layout_count;
        day_text.update_transform();
    }
    if (time != shown_time) {
        shown_time = time;
        time_text.set_text(record->time_names[time].get_chars());
        if (!shown) time_text.set_shown_count(0);
        ++layout_count;
        // An empty arrow name keeps the previous arrow picture.
        if (!record->arrows[time].is_empty()) arrow.set_sprite(record->arrows[time].get_chars());
        time_text.update_transform();
        arrow.update_transform();
    }
}

void kxTimeOfDayPanel::set_shown(bool on) {
    shown = on;
    background.set_hidden(!on);
    arrow.set_hidden(!on);
    if (on) {
        day_text.show_all();
        time_text.show_all();
    } else {
        day_text.set_shown_count(0);
        time_text.set_shown_count(0);
    }
}
