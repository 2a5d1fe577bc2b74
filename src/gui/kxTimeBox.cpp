/*
 * Holds one time-of-day panel under a screen-sized root. init sets up the root and lets resize
 * place the panel. set_progress, or refresh each frame, copies the progress's weekday and time
 * into the panel, which lays out only the values that changed.
 */
#include "gui/kxTimeBox.h"

#include "game/kxGameProgress.h"
#include "gui/kxGuiContext.h"

void kxTimeBox::init(const kxGuiTimeBoxData* r, const kxGuiContext& context) {
    record = r;
    root.set_batcher(context.batcher, true);
    root.set_pixel_snap(context.pixel_snap, true);
    root.set_sprite_container(context.sprite_container, true);
    panel.init(record, context);
    panel.attach(root);
    resize(context.screen_size, context.pixel_snap);
}

void kxTimeBox::resize(const kxVector2& screen_size, int pixel_snap) {
    root.set_pixel_snap(pixel_snap, true);
    root.reset_to_size(screen_size);
    panel.place(screen_size, pixel_snap);
    root.update_transform();
}

void kxTimeBox::set_progress(const kxGameProgress* p) {
    progress = p;
    refresh();
}

void kxTimeBox::refresh() {
    if (progress) panel.set_time(progress->get_weekday(), progress->get_time());
}
