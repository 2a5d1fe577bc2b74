/*
 * Runs the simulated desktop as a small state machine. init copies the gui and overlay batcher
 * definitions, open builds the widget tree and the window pool from the store's theme and runs the
 * computer's start script, and update dispatches on state every frame. Scripts drive that state:
 * step_script turns each runner request into DIALOGUE, FADING_IN, FADING_OUT, a minigame selection
 * or the done flag, and the matching update method steps the script again once the line is closed
 * or the fade ends. Open windows come from a fixed pool, and stack lists the ones in use in
 * stacking order with the bottom first.
 */
#include "minigames/desktop/kxSystemEngine.h"

#include <cstdio>

#include "engine/BaseResources.h"
#include "engine/kxEngine.h"
#include "engine/kxInputState.h"
#include "foundation/kxDataReport.h"
#include "game/kxScriptList.h"
#include "game/kxScriptRequest.h"
#include "game/kxScriptRunner.h"
#include "minigames/desktop/kxComputerStore.h"
#include "minigames/desktop/kxComputerTheme.h"
#include "minigames/desktop/kxSystemDialogue.h"
#include "render/kxBatcherData.h"
#include "world/kxWorldRoom.h"

namespace {

// Reports the missing name and returns null when there is no engine or no definition. Callers then
// leave that batcher's data unset but still set its view.
kxBatcherData* find_definition(const char* name) {
    kxBatcherData* d = p_engine ? p_engine->get_resources().find_batcher_data(name) : nullptr;
    if (!d) kxDataReport::print("ERROR kxSystemEngine: Can't find batcher data %s\n", name);
    return d;
}

}  // namespace

kxSystemEngine::kxSystemEngine() : runner(new kxScriptRunner()) {}

kxSystemEngine::~kxSystemEngine() = default;

// Without a store, theme and computer stay null, and open later only resets the state fields. Each
// batcher takes its own copy of a shared definition under a new name, so the renames here leave
// the originals unchanged.
void kxSystemEngine::init(kxPair size, int pixel_scale, kxComputerStore* store) {
    window_size = size;
    scale = pixel_scale;
    theme = store ? &store->get_theme() : nullptr;
    computer = store ? &store->get_data() : nullptr;
    const kxRect view(0.0f, 0.0f, float(size.x), float(size.y));
    kxBatcherData* gui = find_definition("gui_batcher");
    if (gui) {
        kxBatcherData copy = *gui;
        copy.name = "system_engine_batcher";
        batcher.set_data(copy);
        // the working record's texture: whatever computer is loaded later draws from it
        batcher.set_texture(computer ? &computer->texture : nullptr, 0);
    }
    batcher.set_view(view);
    if (kxBatcherData* overlay = find_definition("overlay_batcher")) {
        kxBatcherData copy = *overlay;
        copy.name = "system_engine_fade_batcher";
        // Puts the fade batcher's render layer one above the gui batcher's. When the gui
        // definition is missing, the overlay's own layer stays.
        if (gui) copy.render_layer = gui->render_layer + 1;
        fade_batcher.set_data(copy);
    }
    fade_batcher.set_view(view);
    fade_alpha = 0.0f;
}

// Every widget build uses this context: one shared batcher, the working record's sprites, the
// engine's font and the current snap. The const_cast is needed because the method is const while
// the widgets take a mutable batcher.
kxComputerGuiContext kxSystemEngine::make_context() const {
    kxComputerGuiContext context;
    context.batcher = const_cast<kxBasicBatcher*>(&batcher);
    context.sprite_container = computer ? &computer->sprites : nullptr;
    context.font = &font;
    context.screen_size = point_of(window_size);
    context.pixel_snap = scale;
    return context;
}

// Re-anchors the three fixed widgets inside root. It runs after building and after every resize,
// because reset_to_size changes the size they are placed against.
void kxSystemEngine::place_widgets() {
    background.get_element().place_in_parent(4, kxVector2());
    desktop.get_element().place_in_parent(6, kxVector2());
    toolbar.get_element().place_in_parent(0, kxVector2());
}

void kxSystemEngine::open(kxWorldRoom* r, kxInputState* in) {
    room = r;
    room_script.set_room(r);
    if (!theme || !computer) {
        // nothing to show without a store
        input = in;
        done = false;
        state = DESKTOP;
        timer = 0;
        selected_minigame = -1;
        return;
    }
    // the look-ups of the desktop's set-up (reset_desktop's too) count as one file's lines: a
    // damaged theme or atlas gives 20 lines of a kind and a count, not one for every icon
    kxDataScope scope("");
    // Refills the font from the current theme and sprites on every open, not only the first.
    font.clear_glyphs();
    font.set_data(theme->font, computer->sprites);
    const kxComputerGuiContext context = make_context();
    root.reset_to_size(point_of(window_size));

    toolbar.build(&theme->toolbar, context);
    cursor.init(&theme->cursor, context);
    desktop.init(theme, context);
    // Attaches in this order: background, then desktop icons, then toolbar. Windows are attached
    // later, by open_file.
    root.add_child(&background.get_element());
    root.add_child(&desktop.get_element());
    root.add_child(&toolbar.get_element());
    place_widgets();

    clear_windows();
    // Walks every pool slot directly, including free ones, so each holds the frame and icon
    // themes. The clear that follows then frees them all, and alloc later hands out slots that are
    // already initialised.
    for (int i = 0; i < max_windows; ++i) windows.get_at_index(i)->init(&theme->frame, &theme->icon, context);
    windows.clear();

    // Snap and batcher are set only after every child is attached.
    root.set_pixel_snap(scale, true);
    root.set_batcher(&batcher, true);
    // Passes the same record, so the wallpaper and top-level icons are rebuilt and every window is
    // closed.
    reset_desktop(in, computer);
    // cleared before the start script runs, so that a minigame it asks for at once is seen
    selected_minigame = -1;
    // A value of -1 means the computer has no start script.
    if (computer->enter_script != -1) start_script(computer->enter_script);
}

// The context takes root's current size and snap rather than window_size, so it matches whatever
// resize last applied. With null data the background is cleared, but the desktop keeps the folder
// it showed before.
void kxSystemEngine::reset_desktop(kxInputState* in, kxComputerData* data) {
    input = in;
    computer = data;
    cursor.set_input(in);
    kxComputerGuiContext context = make_context();
    context.screen_size = root.get_size();
    context.pixel_snap = root.get_pixel_snap();
    background.set_data(data ? &data->background : nullptr, context);
    if (data) desktop.set_folder(data->get_root_folder(), *data);
    clear_windows();
    done = false;
    state = DESKTOP;
    timer = 0;
    dragging = false;
    root.update_transform();
}

// An unknown id still restarts the runner with nulls, so no earlier script goes on, and returns to
// DESKTOP. A found script runs with the room's progress and room script (null without a room). It
// is stepped at once with result 0, so its first request takes effect this frame.
void kxSystemEngine::start_script(int id) {
    kxScript* script = computer ? computer->scripts.get_script(id) : nullptr;
    if (!script) {
        kxDataReport::print("ERROR kxSystemEngine: can't find script with id: %d\n", id);
        runner->start(nullptr, nullptr, nullptr);
        state = DESKTOP;
        timer = 0;
        return;
    }
    runner->start(room ? room->get_progress() : nullptr, room_script.get(), script);
    step_script(0);
}

// Feeds result to the runner and loops until a request the desktop serves, or the script's end.
// Served kinds set state and return. MINIGAME only records the id and leaves state as it was, so
// the runner waits until reset_selection steps it again. Any other kind is passed over with result
// 0. The check below stops after 64 requests in one call: the 64th unserved one has unserved at
// 63.
void kxSystemEngine::step_script(int result) {
    for (int unserved = 0;; ++unserved) {
        kxScriptRequest* request = runner->step(result);
        if (!request) {
            state = DESKTOP;
            timer = 0;
            return;
        }
        switch (request->kind) {
            case kxScriptRequest::DIALOGUE:
                state = DIALOGUE;
                timer = 0;
                if (dialogue) dialogue->show_line(*static_cast<kxScriptDialogueRequest*>(request), input);
                return;
            case kxScriptRequest::SELECTION:
                state = DIALOGUE;
                // While in DIALOGUE, timer tells a choice (1) from a plain line (0).
                timer = 1;
                if (dialogue) dialogue->open_choices(*static_cast<kxScriptSelectionRequest*>(request), input);
                return;
            case kxScriptRequest::FADE_IN:
                state = FADING_IN;
                fade_alpha = 1.0f;
                timer = 0;
                // For both fades the duration in frames comes from the request's third field.
                fade_duration = static_cast<kxScriptPlainRequest*>(request)->third;
                return;
            case kxScriptRequest::FADE_OUT:
                state = FADING_OUT;
                fade_alpha = 0.0f;
                timer = 0;
                fade_duration = static_cast<kxScriptPlainRequest*>(request)->third;
                return;
            case kxScriptRequest::MINIGAME:
                selected_minigame = static_cast<kxScriptPlainRequest*>(request)->first;
                return;
            case kxScriptRequest::QUIT:
                done = true;
                return;
            default:
                break;
        }
        // a script looping around a command the desktop does not serve would never return
        if (unserved + 1 >= max_unserved_requests) {
            kxDataReport::print("ERROR kxSystemEngine: too many unserved script requests\n");
            runner->start(nullptr, nullptr, nullptr);
            state = DESKTOP;
            timer = 0;
            return;
        }
        result = 0;
    }
}

void kxSystemEngine::update() {
    switch (state) {
        case DESKTOP: update_desktop(); break;
        case DIALOGUE: update_dialogue(); break;
        case FADING_IN: update_fade_in(); break;
        case FADING_OUT: update_fade_out(); break;
        default: break;
    }
}

// Passes the window's answer back as the script's result; get_choice gives -1 when nothing was
// chosen.
void kxSystemEngine::update_dialogue() {
    // without a window the line is passed at once
    if (!dialogue) {
        step_script(-1);
        return;
    }
    dialogue->update();
    if (dialogue->is_closed()) step_script(dialogue->get_choice());
}

// Example with fade_duration 4: timer 1, 2 and 3 give alpha 0.75, 0.5 and 0.25, then at 4 alpha is
// 0 and the script steps. A duration of 0 or less ends on the first update, before any division.
void kxSystemEngine::update_fade_in() {
    ++timer;
    if (timer < fade_duration) {
        fade_alpha = float(fade_duration - timer) / float(fade_duration);
        return;
    }
    fade_alpha = 0.0f;
    step_script(0);
}

// The mirror of the fade-in: with duration 4, alpha runs 0.25, 0.5, 0.75 and then 1.0 as the
// script steps.
void kxSystemEngine::update_fade_out() {
    ++timer;
    if (timer < fade_duration) {
        fade_alpha = float(timer) / float(fade_duration);
        return;
    }
    fade_alpha = 1.0f;
    step_script(0);
}

// While dragging and held, the top window follows the cursor's movement, and releasing ends the
// drag. Otherwise a press goes to the top window under the pointer (close, title bar or content),
// then the toolbar, then the desktop icons. Back ends the desktop in every case.
void kxSystemEngine::update_desktop() {
    cursor.update();
    const kxVector2 p = cursor.get_position();
    const bool pressed = cursor.is_pressed();
    bool handled = false;
    if (dragging) {
        if (cursor.is_held() && stack_count > 0) {
            // The window being dragged is the top of the stack, because bring_to_front ran when
            // the drag began.
            kxGuiElement& e = stack[stack_count - 1]->get_element();
            e.set_local_position(e.get_transform(false).position + cursor.get_movement());
            e.update_transform();
            handled = true;
        } else {
            dragging = false;
        }
    }
    if (!handled) {
        kxComputerWindow* hit = nullptr;
        // Searches from the top down, so where windows overlap the front one takes the click.
        for (int i = stack_count - 1; i >= 0 && !hit; --i)
            if (stack[i]->get_box().contains(p)) hit = stack[i];
        if (hit) {
            if (pressed) {
                if (hit->is_on_close_button(p)) {
                    close_window(hit);
                } else if (hit->is_on_title_bar(p)) {
                    dragging = true;
                    bring_to_front(hit);
                } else {
                    bring_to_front(hit);
                    if (const kxComputerFile* f = hit->find_file_at(p)) {
                        // The window is shown before the file's script starts, and that script may
                        // then change state.
                        open_file(f);
                        run_file_script(f);
                    }
                }
            }
        } else if (toolbar.contains(p)) {
            if (pressed && toolbar.is_on_system_button(p)) done = true;
        } else if (pressed) {
            if (const kxComputerFile* f = desktop.find_file_at(p)) {
                open_file(f);
                run_file_script(f);
            }
        }
    }
    if (input && input->back.pressed) done = true;
}

void kxSystemEngine::run_file_script(const kxComputerFile* file) {
    if (!file || file->script_id == -1) return;
    start_script(file->script_id);
}

// DISK files open no window. A file already open is raised instead of shown twice. When the pool
// is full, the bottom-most window is reused. A new window is centred, then stepped down-right by
// half the frame's top size for each window already within one pixel of the spot.
void kxSystemEngine::open_file(const kxComputerFile* file) {
    if (!file || file->type == kxComputerFile::DISK) return;
    if (kxComputerWindow* shown = find_window(file)) {
        bring_to_front(shown);
        shown->get_element().update_transform();
        return;
    }
    kxDataScope scope("");  // a window's set-up, as open
    kxComputerWindow* w = windows.alloc();
    if (!w) {
        // all in use: the bottom-most is taken again, its element staying in the tree
        w = stack[0];
        remove_from_stack(w);
    }
    w->show_file(file, computer);
    if (stack_count < max_windows) stack[stack_count++] = w;
    root.add_child(&w->get_element());

    const kxVector2 screen = root.get_size();
    const kxVector2 size = w->get_element().get_size();
    const float home_x = screen.x * 0.5f - size.x * 0.5f, home_y = screen.y * 0.5f - size.y * 0.5f;
    float x = home_x, y = home_y;
    const float step = 0.5f * float(theme ? theme->frame.top : 0);
    // i + 1 < stack_count leaves out the new window, which is last in the stack. Example: screen
    // 320x240, window 100x80, frame top 16: home is (110,80). A window already at (110,80) moves
    // the new one to (118,88), and one at (118,88) moves it to (126,96).
    for (int i = 0; i + 1 < stack_count; ++i) {
        const kxRect box = stack[i]->get_box();
        const float dx = box.x - x, dy = box.y - y;
        if (dx * dx + dy * dy < 1.0f) {
            x += step;
            y += step;
        }
    }
    // Each axis goes back to its home value on its own if one more step would pass the screen
    // edge. A home position that is negative, from a window larger than the screen, is clamped to
    // 0.
    if (x + step > screen.x) x = home_x;
    if (y + step > screen.y) y = home_y;
    if (x < 0.0f) x = 0.0f;
    if (y < 0.0f) y = 0.0f;
    w->get_element().place_in_parent(0, kxVector2(x, y));
    w->get_element().update_transform();
}

kxComputerWindow* kxSystemEngine::find_window(const kxComputerFile* file) {
    for (int i = 0; i < stack_count; ++i)
        if (stack[i]->get_file() == file) return stack[i];
    return nullptr;
}

// Closes the gap and keeps the others' order; a window not in the stack is ignored.
void kxSystemEngine::remove_from_stack(kxComputerWindow* w) {
    for (int i = 0; i < stack_count; ++i) {
        if (stack[i] != w) continue;
        for (int j = i + 1; j < stack_count; ++j) stack[j - 1] = stack[j];
        --stack_count;
        return;
    }
}

// Moves w to the top of the stack and adds its element to root again. open_file uses this for a
// window that is already open.
void kxSystemEngine::bring_to_front(kxComputerWindow* w) {
    remove_from_stack(w);
    if (stack_count < max_windows) stack[stack_count++] = w;
    root.add_child(&w->get_element());
}

// Detaches the element before freeing the pool slot, so a slot handed out again by alloc starts
// outside the tree.
void kxSystemEngine::close_window(kxComputerWindow* w) {
    w->get_element().remove_from_parent();
    remove_from_stack(w);
    windows.remove(w);
}

// Detaches only the windows in the stack, then frees every pool slot.
void kxSystemEngine::clear_windows() {
    for (int i = 0; i < stack_count; ++i) stack[i]->get_element().remove_from_parent();
    stack_count = 0;
    windows.clear();
}

// Draws nothing while CLOSED. The tree and cursor are queued into batcher and drawn, then the
// dialogue and the fade fill. Example: fade_alpha 0.5 gives a black fill of alpha 127.
void kxSystemEngine::draw() {
    if (state == CLOSED) return;
    root.draw();
    cursor.draw();
    batcher.draw();
    if (state == DIALOGUE && dialogue) dialogue->draw();
    if (state == FADING_IN || state == FADING_OUT) {
        fade_batcher.add_fill(kxColor(0, 0, 0, static_cast<unsigned char>(int(fade_alpha * 255.0f))));
        fade_batcher.draw();
    }
}

// Size, scale and both views are updated even while closed, so a later open uses them. Widgets are
// laid out again only while open, and every pool slot is resized, free ones too.
void kxSystemEngine::resize(kxPair size, int pixel_scale) {
    window_size = size;
    scale = pixel_scale;
    const kxVector2 s = point_of(size);
    if (state != CLOSED) {
        root.reset_to_size(s);
        toolbar.resize(s);
        cursor.resize(s, pixel_scale);
        background.layout(s, pixel_scale);
        desktop.resize(s);
        place_widgets();
        for (int i = 0; i < max_windows; ++i) windows.get_at_index(i)->resize(s, pixel_scale);
        root.set_pixel_snap(pixel_scale, true);
        root.update_transform();
    }
    const kxRect view(0.0f, 0.0f, s.x, s.y);
    batcher.set_view(view);
    fade_batcher.set_view(view);
}

// Changes only state and timer; widgets and windows stay as they are until the next open.
void kxSystemEngine::close() {
    state = CLOSED;
    timer = 0;
}

// Steps with result 0, which lets the script continue past its minigame request.
void kxSystemEngine::reset_selection() {
    selected_minigame = -1;
    step_script(0);
}
