// The time of day and weekday on screen during play, refreshed from the progress each frame.
// Without a progress it keeps its last values.
#pragma once

#include "gui/kxTimeOfDayPanel.h"

class kxGameProgress;

class kxTimeBox {
public:
    void init(const kxGuiTimeBoxData* record, const kxGuiContext& context);
    void resize(const kxVector2& screen_size, int pixel_snap);
    // Stores it and refreshes.
    void set_progress(const kxGameProgress* p);
    void refresh();
    void draw() { root.draw(); }

    kxTimeOfDayPanel& get_panel() { return panel; }
    kxGuiElement& get_root() { return root; }

private:
    const kxGameProgress* progress = nullptr;
    const kxGuiTimeBoxData* record = nullptr;
    kxTimeOfDayPanel panel;
    kxGuiElement root;
};
