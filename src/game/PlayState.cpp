/*
 * Runs the playable game. init caches the state manager and the engine's keyboard and mouse. enter
 * builds a kxWorld, loading it from binary data or XML according to the configuration and giving
 * it the first input record; if loading fails it deletes the world and asks the manager to stop
 * with a failure. Each update picks one device to fill that record, adds the mouse, tracks whether
 * the mouse is in use, steps the world and quits the engine when the world asks. exit deletes the
 * world and shows the cursor again.
 */
#include "game/PlayState.h"

#include "engine/kxEngine.h"
#include "engine/kxGamepad.h"
#include "engine/kxKeyboard.h"
#include "engine/kxMouse.h"
#include "foundation/kxConfig.h"
#include "game/kxGameStateManager.h"
#include "game/kxWorld.h"

PlayState::PlayState() { set_name("test_state"); }

void PlayState::init(kxGameStateManager* manager_) {
    manager = manager_;
    // Without an engine both pointers stay null; update then skips the keyboard branches, and
    // read_mouse leaves the record untouched.
    keyboard = p_engine ? p_engine->get_keyboard() : nullptr;
    mouse = p_engine ? &p_engine->get_mouse() : nullptr;
}

void PlayState::enter() {
    // Starting with the keyboard as the last device means that, with no input at all, update keeps
    // reading the keyboard rather than falling back to pad 0.
    keyboard_last = true;
    // hidden before the world opens its title menu, which then starts with its key cursor
    // (the mouse is not in use yet)
    if (p_engine) p_engine->show_cursor(false);
    world = new kxWorld();
    int scale = 1;
    // Without an engine the world is built at 640 by 360 with scale 1.
    const kxPair size = p_engine ? p_engine->get_scaled_size(scale, 360) : kxPair(640, 360);
    // With no configuration, or its binary flag off, the XML path is taken.
    const bool loaded = p_config && p_config->binary ? world->load_binary(size.x, size.y, scale, 1, &inputs[0])
                                                     : world->load_xml(size.x, size.y, scale, 1, &inputs[0]);
    mouse_in_use = false;
    // Clearing the pointer matters: update and draw test it, so a failed load leaves them doing
    // nothing.
    if (!loaded) {
        delete world;
        world = nullptr;
        if (manager) manager->stop_with_failure();
    }
}

void PlayState::exit() {
    delete world;
    world = nullptr;
    if (p_engine) p_engine->show_cursor(true);
}

void PlayState::read_mouse() {
    kxInputState& in = inputs[0];
    if (mouse) {
        const kxPair window = p_engine->get_window_size();
        // a minimised window reports no size: keep the last values
        if (window.x > 0 && window.y > 0) {
            const kxPair p = mouse->get_position(), m = mouse->get_movement();
            in.mouse_position = kxFixedVector2(kxFixed(p.x, window.x), kxFixed(p.y, window.y));
            in.mouse_movement = kxFixedVector2(kxFixed(m.x, window.x), kxFixed(m.y, window.y));
        }
        // Button 0 feeds the left flag and button 2 the right; only the vertical wheel component
        // is kept.
        in.mouse_left = mouse->get_button(0);
        in.mouse_right = mouse->get_button(2);
        in.mouse_wheel = mouse->get_wheel().y;
    }
}

void PlayState::update() {
    if (!p_engine) return;
    const kxFixed zone = p_config ? p_config->gamepad_bindings.axis_dead_zone : kxFixed();
    const float dead_zone = zone.get_float();
    kxGamepad* active = nullptr;
    // Stops at the first pad among the first input_count whose input passes the dead zone.
    for (int i = 0; i < input_count && !active; ++i) {
        kxGamepad* pad = p_engine->get_gamepad(i);
        if (pad && pad->is_active(dead_zone)) active = pad;
    }
    read_mouse();
    kxInputState& in = inputs[0];
    static const kxKeyboardBindings default_keys;
    static const kxGamepadBindings default_pads;
    const kxKeyboardBindings& keys = p_config ? p_config->key_bindings : default_keys;
    const kxGamepadBindings& pads = p_config ? p_config->gamepad_bindings : default_pads;
    // Priority is an active pad, then a held key, then the keyboard if it was used last, then pad
    // 0. After a player on pad 2 stops, the record is filled from pad 0, not pad 2.
    if (active) {
        keyboard_last = false;
        pads.fill_input(*active, in);
    } else if (keyboard && keyboard->is_any_key_held()) {
        keyboard_last = true;
        keys.fill_input(*keyboard, in);
    } else if (keyboard_last && keyboard) {
        keys.fill_input(*keyboard, in);
    } else if (kxGamepad* pad0 = p_engine->get_gamepad(0)) {
        pads.fill_input(*pad0, in);
    }
    // All input_count records are scanned, although this method fills only the first; the others
    // are reachable through get_input.
    bool any = false, moused = false;
    for (const kxInputState& s : inputs) {
        any = any || s.is_any_input();
        moused = moused || s.is_mouse_active();
    }
    // The flag changes only on frames that have some input, so an idle frame keeps it. Moving the
    // mouse sets it true; a later key press with the mouse still sets it false. mouse_active in
    // the record is written only on a change.
    if ((moused || any) && moused != mouse_in_use) {
        mouse_in_use = moused;
        in.mouse_active = moused;
    }
    if (world) {
        // world_ticks is 1, so the world advances once per frame.
        for (int i = 0; i < world_ticks; ++i) world->update();
        if (world->is_quit_requested()) p_engine->quit();
    }
}

void PlayState::draw() {
    if (world) world->draw();
}
