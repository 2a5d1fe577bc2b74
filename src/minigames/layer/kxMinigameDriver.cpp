/*
 * Connects the running world to the minigame manager. It remembers the engine's scaled screen and
 * resizes the manager when that changes, starts a minigame and tells the host, and steps it until
 * it finishes. init comes first; every method does nothing without a manager.
 */
#include "minigames/layer/kxMinigameDriver.h"

#include "engine/kxEngine.h"
#include "foundation/kxColor.h"
#include "minigames/layer/kxMinigameManager.h"

void kxMinigameDriver::init(kxMinigameManager* minigames, kxMinigameHost* world) {
    manager = minigames;
    host = world;
    view_scale = 1;
    view_size = p_engine ? p_engine->get_scaled_size(view_scale, requested_height) : kxPair(0, 0);
}

void kxMinigameDriver::check_screen() {
    if (!p_engine || !manager) return;
    int s = 1;
    const kxPair v = p_engine->get_scaled_size(s, requested_height);
    // Example: a 640x360 view at scale 2 gives the manager 320x180 at scale 4.
    if (v == view_size && s == view_scale) return;
    view_size = v;
    view_scale = s;
    manager->resize(get_minigame_size(v), get_minigame_scale(s));
}

void kxMinigameDriver::start(int index, kxInputState* input) {
    if (!manager) return;
    manager->start(index, input);
    if (p_engine) p_engine->set_clear_color(kxColor(0, 0, 0, 255));
    if (host) host->on_minigame_started();
}

void kxMinigameDriver::update() {
    if (!manager) return;
    manager->update();
    if (!manager->is_finished()) return;
    manager->stop();
    if (host) host->on_minigame_left();
}
