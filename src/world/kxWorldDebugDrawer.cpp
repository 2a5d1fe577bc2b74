/*
 * Binds to the engine's line batcher and keyboard, lets the function keys toggle the debug
 * switches on each update, and submits the batcher on draw.
 */
#include "world/kxWorldDebugDrawer.h"

#include "engine/kxEngine.h"
#include "foundation/kxKeyNames.h"
#include "engine/kxKeyboard.h"

void kxWorldDebugDrawer::bind() {
    if (!p_engine) return;
    kxBatcherData* data = p_engine->get_resources().find_batcher_data("line_batcher");
    if (data) batcher.set_data(*data);
    keyboard = p_engine->get_keyboard();
}

void kxWorldDebugDrawer::update() {
    // Until bind has found a keyboard, update changes no switch.
    if (!keyboard) return;
    for (int i = 0; i < SWITCH_COUNT; ++i)
        if (keyboard->is_key_pressed(KX_KEY_F1 + i)) switches[i] = !switches[i];
}

void kxWorldDebugDrawer::draw() { batcher.draw(); }

void kxWorldDebugDrawer::reset() {
    for (bool& s : switches) s = false;
}
