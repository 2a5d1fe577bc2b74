// A weekday and a time of day on screen: background, day name, time name and the time's arrow
// picture, from a time-box layout record. The time box shows the live progress with one; the
// file window one per save slot.
#pragma once

#include "foundation/kxVector2.h"
#include "gui/kxGuiPicture.h"
#include "gui/kxGuiText.h"

class kxGuiTimeBoxData;
struct kxGuiContext;

class kxTimeOfDayPanel {
public:
    kxTimeOfDayPanel() = default;
    kxTimeOfDayPanel(const kxTimeOfDayPanel&) = delete;
    kxTimeOfDayPanel& operator=(const kxTimeOfDayPanel&) = delete;

    // The background holds the arrow and both texts; the shown values become -1.
    void init(const kxGuiTimeBoxData* record, const kxGuiContext& context);
    // The background under the parent, placed by the record, then set_time.
    void attach(int weekday, int time, kxGuiElement& parent);
    // Only the placing part of attach (no values shown yet).
    void attach(kxGuiElement& parent);
    void place(const kxVector2& size, int pixel_snap);
    // The weekday wraps into 0..6, the time is clamped to 0..3 (3 is night); an unchanged value
    // lays nothing out again.
    void set_time(int weekday, int time);
    // Hiding keeps the texts; showing again shows them whole.
    void set_shown(bool on);

    int get_shown_day() const { return shown_day; }
    int get_shown_time() const { return shown_time; }
    // Text layouts done since init.
    int get_layout_count() const { return layout_count; }
    kxGuiPicture& get_background() { return background; }
    const kxGuiText& get_day_text() const { return day_text; }
    const kxGuiText& get_time_text() const { return time_text; }
    const kxGuiPicture& get_arrow() const { return arrow; }

private:
    const kxGuiTimeBoxData* record = nullptr;
    kxGuiPicture background;
    kxGuiText day_text;
    kxGuiText time_text;
    kxGuiPicture arrow;
    int shown_time = -1;
    int shown_day = -1;
    bool shown = true;
    int layout_count = 0;
};
