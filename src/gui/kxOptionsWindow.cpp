/*
 * Runs the options screen: screen mode, window size, sound and music volume, keyboard or gamepad
 * controls, a row to edit controls and a back row. init fills the size list and screen mode from
 * the configuration, then builds a widget tree from the layout. open resets the screen for each
 * visit, step runs an opening, active and leaving state in turn, and draw renders the tree. Each
 * change goes straight to the engine, the sound engine and the configuration, so leaving only
 * reports a result.
 */
#include "gui/kxOptionsWindow.h"

#include <cstdio>

#include "engine/kxEngine.h"
#include "engine/kxInputState.h"
#include "engine/kxSoundEngine.h"
#include "foundation/kxConfig.h"
#include "gui/kxGuiLayoutRecords.h"
#include "render/kxBasicBatcher.h"
#include "render/kxSpriteDataContainer.h"

void kxOptionsWindow::init(const kxGuiOptionsData* l, kxSpriteDataContainer* sprites, const kxSpriteFont* font,
                           kxBasicBatcher* b, const kxVector2& s, int pixel_snap) {
    // The configuration goes first, so screen_mode and the selected size are set before build ends
    // with show_screen_mode.
    apply_configuration();
    build(l, sprites, font, b, s, pixel_snap);
}

void kxOptionsWindow::apply_configuration() {
    // windowed sizes strictly smaller than the desktop: 16:9 and 4:3 steps, then the configured one
    resolution_count = 0;
    selected_resolution = 0;
    // These two are added whatever the desktop size. 534 x 400 is the formula below for j = 1:
    // 533333 + 999 = 534332, which gives 534 after division.
    add_resolution(640, 360);
    add_resolution(534, 400);
    const kxPair desktop = p_engine ? p_engine->get_desktop_size() : kxPair();
    for (int j = 2; j <= 7; ++j) {
        const long long raw = 533333LL * j;  // 1600 / 3 in thousandths, times j
        // Rounded up to whole pixels, then to an even width. j = 2 gives 1066666 + 999 = 1067665,
        // then 1067, then 1068, for 1068 x 800; j = 3 gives exactly 1600 x 1200.
        int w = int((raw + 999) / 1000);
        if (w % 2 != 0) ++w;
        const int h = 400 * j;
        // For each j the 4:3 size is tried before the 16:9 one (1280 x 720 for j = 2), so widths
        // rise through both shapes. Sizes past the room are dropped by add_resolution.
        if (w < desktop.x && h < desktop.y) add_resolution(w, h);
        if (640 * j < desktop.x && 360 * j < desktop.y) add_resolution(640 * j, 360 * j);
    }
    if (p_config) {
        bool found = false;
        // The loop does not stop at a match, so the last matching entry is the one selected.
        for (int i = 0; i < resolution_count; ++i) {
            if (resolutions[i].x == p_config->window_w && resolutions[i].y == p_config->window_h) {
                selected_resolution = i;
                found = true;
            }
        }
        // A configured size not in the list is appended and selected. If the list is full, the
        // selection stays on the first entry.
        if (!found && resolution_count < max_resolutions) {
            selected_resolution = resolution_count;
            add_resolution(p_config->window_w, p_config->window_h);
        }
        // Fullscreen is checked before borderless. The mode is sent at once, which also writes the
        // chosen size back into the configuration.
        screen_mode = p_config->is_fullscreen() ? MODE_FULLSCREEN : p_config->is_borderless() ? MODE_BORDERLESS : MODE_WINDOWED;
        send_screen_mode();
    } else {
        // without a configuration there is no mode to apply
        screen_mode = MODE_WINDOWED;
    }
}

void kxOptionsWindow::build(const kxGuiOptionsData* l, kxSpriteDataContainer* sprites, const kxSpriteFont* font,
                            kxBasicBatcher* b, const kxVector2& s, int pixel_snap) {
    layout = l;
    batcher = b;
    keyboard = true;
    size = s;
    root.reset_to_size(size);
    // the background covers the screen, as the other menus' do; the rows keep the layout's size
    root.add_child(&background);
    root.add_child(&container);
    for (int i = 0; i < ROW_COUNT; ++i) container.add_child(&rows[i]);
    for (int i = 0; i < 5; ++i) rows[i].add_child(&labels[i]);
    rows[ROW_EDIT_CONTROLS].add_child(&edit_text);
    rows[ROW_BACK].add_child(&back_text);
    container.add_child(&sound_slider);
    container.add_child(&music_slider);
    for (kxGuiText& t : value_texts) container.add_child(&t);
    root.add_child(&selection);
    root.set_batcher(batcher, true);
    root.set_sprite_container(sprites, true);
    // The selection joined the tree only so that the recursive batcher and sprite-container calls
    // above reach it. It stays detached until place_selection puts it under a row.
    selection.remove_from_parent();
    if (layout) {
        // Copied, so stepping the cursor here leaves the layout's own pattern untouched.
        pattern = layout->cursor_pattern;
        container.set_size(point_of(layout->window_size));
        container.place_in_parent(4, kxVector2());
        // An empty sprite name leaves the background or selection without a sprite, while colour
        // and scaling are still applied.
        if (!layout->background_sprite.is_empty()) background.set_sprite(layout->background_sprite.get_chars());
        background.set_picture_color(layout->background_color);
        background.scale_to_size(size);
        background.place_in_parent(4, kxVector2());
        if (!layout->selection_sprite.is_empty()) selection.set_sprite(layout->selection_sprite.get_chars());
        selection.scale_to_size(point_of(layout->selection_size));
        // The sliders look their sprites up in the container given to the tree above, so this must
        // follow set_sprite_container.
        for (kxGuiSlider* slider : {&sound_slider, &music_slider})
            set_slider_sprites(*slider, layout->slider_active, layout->slider_inactive, layout->slider_bg,
                               layout->slider_fg);

        kxGuiTextStyle style;
        style.font = font;
        layout->text_color.apply_to_style(style);
        style.align = 4;
        style.box = point_of(layout->selection_size);
        // Only the first five rows carry a label from the layout; the edit-controls and back rows
        // get their own texts.
        for (int i = 0; i < 5; ++i) labels[i].set_text_with_style(layout->rows[i].text.get_chars(), style);
        back_text.set_text_with_style(layout->back_text.get_chars(), style);
        // Placeholders: show_screen_mode at the end rewrites the first two texts, and the third is
        // rewritten only by toggle_controls.
        value_texts[0].set_text_with_style("Fullscreen", style);
        value_texts[1].set_text_with_style("Disabled", style);
        value_texts[2].set_text_with_style("Keyboard", style);
        edit_text.set_text_with_style(layout->edit_controls_keyboard_text.get_chars(), style);

        // Every row gets the selection's box size, which is also the area tested against the
        // pointer in update.
        for (int i = 0; i < ROW_COUNT; ++i) rows[i].set_size(style.box);
        for (int i = 0; i < 5; ++i) rows[i].place_in_parent(4, point_of(layout->rows[i].label_position));
        rows[ROW_EDIT_CONTROLS].place_in_parent(4, point_of(layout->edit_controls_position));
        rows[ROW_BACK].place_in_parent(4, point_of(layout->back_position));
        sound_slider.place_in_parent(4, point_of(layout->rows[kxGuiOptionsData::SOUND].control_position));
        music_slider.place_in_parent(4, point_of(layout->rows[kxGuiOptionsData::MUSIC].control_position));
        // value_texts 0, 1 and 2 sit at the control positions of the rows from SCREEN on, and show
        // the screen mode, the size and the control type.
        for (int i = 0; i < 3; ++i)
            value_texts[i].place_in_parent(4, point_of(layout->rows[kxGuiOptionsData::SCREEN + i].control_position));
    }

    // Without a configuration, the sliders keep their initial values.
    if (p_config) {
        sound_slider.set_value(p_config->sound.get_float());
        music_slider.set_value(p_config->music.get_float());
    }
    root.set_pixel_snap(pixel_snap, true);
    selection.set_pixel_snap(pixel_snap, true);
    root.update_transform();
    show_screen_mode();
}

void kxOptionsWindow::set_slider_sprites(kxGuiSlider& slider, const kxString& pressed_handle, const kxString& handle,
                                         const kxString& bar, const kxString& fill) {
    kxSpriteDataContainer* c = slider.get_sprite_container();
    if (!c) return;
    // An empty name gives a null sprite without a lookup. A slider without a sprite container gets
    // nothing.
    auto find = [c](const kxString& name) { return name.is_empty() ? nullptr : c->get_sprite_data_once(name.get_chars()); };
    slider.set_sprite_datas(find(pressed_handle), find(handle), find(bar), find(fill));
}

void kxOptionsWindow::add_resolution(int w, int h) {
    // Sizes past max_resolutions are dropped without notice.
    if (resolution_count < max_resolutions) resolutions[resolution_count++] = kxPair(w, h);
}

void kxOptionsWindow::resize(const kxVector2& s, int pixel_snap) {
    // Before build there is no tree to resize. Only the root and background follow the new size.
    if (!is_built()) return;
    size = s;
    root.reset_to_size(size);
    // the rows keep the layout's pixels, centred: stretched to another screen's shape, every
    // glyph would lose or double rows and columns of pixels
    container.place_in_parent(4, kxVector2());
    background.scale_to_size(size);
    background.place_in_parent(4, kxVector2());
    root.set_pixel_snap(pixel_snap, true);
    selection.set_pixel_snap(pixel_snap, true);
    root.update_transform();
}

void kxOptionsWindow::set_text(kxGuiText& text, const char* value) {
    // The transform is updated at once, so the changed text is laid out without waiting for a
    // tree-wide update.
    text.set_text(value);
    text.update_transform();
}

kxPair kxOptionsWindow::get_chosen_resolution() const {
    // Callers keep selected_resolution inside the list, so only the empty case needs a fallback.
    return resolution_count > 0 ? resolutions[selected_resolution] : kxPair(640, 360);
}

void kxOptionsWindow::send_screen_mode() {
    const kxPair r = get_chosen_resolution();
    // The size reaches the engine only in windowed mode, but it is stored in the configuration in
    // every mode, so the windowed size survives fullscreen and borderless sessions.
    if (screen_mode == MODE_FULLSCREEN) {
        if (p_engine) p_engine->set_fullscreen();
        if (p_config) p_config->set_fullscreen();
    } else if (screen_mode == MODE_BORDERLESS) {
        if (p_engine) p_engine->set_borderless();
        if (p_config) p_config->set_borderless();
    } else {
        if (p_engine) p_engine->set_windowed(r);
        if (p_config) p_config->set_windowed();
    }
    if (p_config) {
        p_config->window_w = r.x;
        p_config->window_h = r.y;
    }
}

void kxOptionsWindow::show_screen_mode() {
    kxGuiText& resolution = value_texts[1];
    // Windowed mode shows the chosen size, for example 1280 x 720. Other modes disable the size
    // row and show Disabled.
    if (screen_mode == MODE_WINDOWED) {
        const kxPair r = get_chosen_resolution();
        set_text(value_texts[0], "Windowed");
        char text[40];
        snprintf(text, sizeof(text), "%d x %d", r.x, r.y);
        resolution.set_enabled(true);
        set_text(resolution, text);
    } else {
        set_text(value_texts[0], screen_mode == MODE_FULLSCREEN ? "Fullscreen" : "Borderless");
        resolution.set_enabled(false);
        set_text(resolution, "Disabled");
    }
}

void kxOptionsWindow::apply_screen_mode() {
    send_screen_mode();
    show_screen_mode();
}

void kxOptionsWindow::next_screen_mode() {
    // Cycles through 0, 1 and 2: from 0, next gives 1 and prev gives (0 + 2) % 3 = 2. Adding 2
    // instead of subtracting 1 keeps the remainder from going negative.
    screen_mode = (screen_mode + 1) % 3;
    apply_screen_mode();
}

void kxOptionsWindow::prev_screen_mode() {
    screen_mode = (screen_mode + 2) % 3;
    apply_screen_mode();
}

void kxOptionsWindow::set_windowed_mode() {
    // The main menu calls this before opening a link, possibly before this window was ever opened,
    // so it builds first. A window already in windowed mode is left alone.
    ensure_built();
    if (screen_mode == MODE_WINDOWED) return;
    screen_mode = MODE_WINDOWED;
    apply_screen_mode();
}

void kxOptionsWindow::next_resolution(int direction) {
    if (resolution_count <= 0) return;
    // Wraps both ways: with 5 sizes, -1 from index 0 gives (0 - 1 + 5) % 5 = 4. Both callers step
    // it only in windowed mode, and the new size is sent at once.
    selected_resolution = (selected_resolution + direction + resolution_count) % resolution_count;
    apply_screen_mode();
}

void kxOptionsWindow::toggle_controls() {
    // Only the texts change here. Which controls window opens is decided from this flag when the
    // edit-controls row is confirmed.
    keyboard = !keyboard;
    set_text(value_texts[2], keyboard ? "keyboard" : "gamepad");
    if (layout)
        set_text(edit_text, keyboard ? layout->edit_controls_keyboard_text.get_chars()
                                     : layout->edit_controls_gamepad_text.get_chars());
}

void kxOptionsWindow::apply_sound_volume() {
    const float v = sound_slider.get_value();
    if (p_engine && p_engine->get_sound_engine()) p_engine->get_sound_engine()->set_sound_volume(v);
    // The volume goes to the sound engine at once and into the configuration as a fixed-point
    // value.
    if (p_config) p_config->sound = kxFixed::from_float(v);
}

void kxOptionsWindow::apply_music_volume() {
    const float v = music_slider.get_value();
    if (p_engine && p_engine->get_sound_engine()) p_engine->get_sound_engine()->set_music_volume(v);
    if (p_config) p_config->music = kxFixed::from_float(v);
}

void kxOptionsWindow::place_selection() {
    // The selection moves under the chosen row, so its position is the pattern's current offset
    // within that row.
    rows[selected_row].add_child_front(&selection);
    const kxFixedVector2& p = pattern.get_position();
    selection.set_position(kxVector2(p.x.get_float(), p.y.get_float()), 4);
    selection.update_transform();
}

void kxOptionsWindow::open(const kxInputState* in, bool from_controls) {
    ensure_built();
    // The result defaults to back, so pressing back reports back unless a row chose otherwise
    // first.
    result = RESULT_BACK;
    input = in;
    // Returning from a controls window puts the cursor on the edit-controls row; a fresh visit
    // starts on back.
    selected_row = from_controls ? ROW_EDIT_CONTROLS : ROW_BACK;
    state = STATE_OPENING;
    counter = 0;
    // Pointer mode starts from whether the engine shows the cursor. In that mode the selection
    // stays hidden until the pointer is over a row.
    mouse_mode = p_engine && p_engine->is_cursor_shown();
    if (p_config) {
        // Volumes are read again on every opening, since the configuration may have changed since
        // build.
        sound_slider.set_value(p_config->sound.get_float());
        music_slider.set_value(p_config->music.get_float());
    }
    pattern.restart();
    if (mouse_mode)
        selection.remove_from_parent();
    else
        place_selection();
    root.update_transform();
}

void kxOptionsWindow::leave(int r) {
    counter = 0;
    state = STATE_LEAVING;
    result = r;
}

void kxOptionsWindow::step() {
    ensure_built();
    if (!input) return;
    if (input->back.pressed) {
        // leaves through back from any state, the result as it stands
        state = STATE_LEAVING;
        counter = 0;
        // Returning here skips the pattern and the state, so the frame back is pressed runs no row
        // input. Pressing back again while leaving restarts the count.
        return;
    }
    // The cursor pattern moves every frame in the opening, active and leaving states alike.
    pattern.update();
    const kxFixedVector2& p = pattern.get_position();
    selection.set_position(kxVector2(p.x.get_float(), p.y.get_float()), 4);
    selection.update_transform();
    switch (state) {
        case STATE_OPENING: update_opening(); break;
        case STATE_ACTIVE: update(); break;
        case STATE_LEAVING: step_leaving(); break;
        default: break;
    }
}

void kxOptionsWindow::update_opening() {
    ++counter;
    // Input is handled during opening too. If update starts leaving, the state check stops the
    // window from being made active.
    update();
    if (counter >= transition_frames && state == STATE_OPENING) {
        state = STATE_ACTIVE;
        counter = 0;
    }
}

void kxOptionsWindow::step_leaving() {
    if (++counter >= transition_frames) {
        state = STATE_CLOSED;
        counter = 0;
    }
}

void kxOptionsWindow::update() {
    const bool mouse = input->is_mouse_active();
    const bool any = input->is_any_input();
    // The mode changes only on a frame with input of the other kind, so an idle frame keeps the
    // current look.
    if ((mouse || any) && mouse != mouse_mode) {
        mouse_mode = mouse;
        if (mouse_mode)
            selection.remove_from_parent();
        else
            place_selection();
    }
    const bool confirm = input->menu_a.pressed || input->start.pressed;
    if (mouse_mode) {
        // The pointer is scaled by the window size, which reads mouse_position as a fraction of
        // each axis. Rows are tested in order, and the first whose box holds the point wins.
        const kxVector2 pointer(input->mouse_position.x.get_float() * size.x,
                                input->mouse_position.y.get_float() * size.y);
        int over = -1;
        for (int i = 0; i < ROW_COUNT && over < 0; ++i)
            if (rows[i].get_box(true).contains(pointer)) over = i;
        if (over >= 0) {
            selected_row = over;
            place_selection();
        } else {
            selection.remove_from_parent();
        }
        // Both sliders see the pointer on every frame, and both volumes are sent on every frame in
        // pointer mode, whether or not a slider moved.
        sound_slider.handle_pointer(input->mouse_left.pressed, input->mouse_left.released, pointer);
        music_slider.handle_pointer(input->mouse_left.pressed, input->mouse_left.released, pointer);
        apply_sound_volume();
        apply_music_volume();
        // a click acts only on a row under the pointer
        if (!input->mouse_left.pressed || over < 0) return;
        switch (selected_row) {
            case ROW_BACK: leave(RESULT_BACK); break;
            case ROW_SCREEN: next_screen_mode(); break;
            case ROW_CONTROLS: toggle_controls(); break;
            case ROW_EDIT_CONTROLS: leave(keyboard ? RESULT_KEYBOARD : RESULT_GAMEPAD); break;
            case ROW_RESOLUTION:
                // A click only steps the size forward; going back means wrapping round the list.
                if (screen_mode == MODE_WINDOWED) next_resolution(1);
                break;
            default: break;
        }
        return;
    }

    const kxPair d = input->get_menu_direction();
    if (d.y != 0) {
        const int old = selected_row;
        // Rows wrap: with d.y = -1 on row 0 the cursor goes to row ROW_COUNT - 1.
        selected_row = (selected_row + d.y + ROW_COUNT) % ROW_COUNT;
        // The slider being left is released, since its pressed state is otherwise cleared only
        // when input stops while its own row is selected.
        if (old == ROW_SOUND) sound_slider.set_pressed(false);
        if (old == ROW_MUSIC) music_slider.set_pressed(false);
        place_selection();
    }
    switch (selected_row) {
        case ROW_SOUND:
        case ROW_MUSIC: {
            kxGuiSlider& slider = selected_row == ROW_SOUND ? sound_slider : music_slider;
            kxFixed strength;
            const kxFixedVector2 movement = input->get_movement(strength);
            // Full right gives m = 1 and adds 0.05 a frame, and analog input scales that step by
            // its strength. No horizontal input releases the slider.
            const float m = strength.get_float() * movement.x.get_float();
            if (m != 0.0f) {
                slider.set_pressed(true);
                slider.add_value(0.05f * m);
                if (selected_row == ROW_SOUND)
                    apply_sound_volume();
                else
                    apply_music_volume();
            } else {
                slider.set_pressed(false);
            }
            break;
        }
        case ROW_SCREEN:
            // Left steps the mode back; right or confirm steps it forward.
            if (d.x < 0)
                prev_screen_mode();
            else if (d.x > 0 || confirm)
                next_screen_mode();
            break;
        case ROW_RESOLUTION:
            if (screen_mode != MODE_WINDOWED) break;
            if (d.x < 0)
                next_resolution(-1);
            else if (d.x > 0 || confirm)
                next_resolution(1);
            break;
        case ROW_CONTROLS:
            // Any horizontal direction or confirm flips between keyboard and gamepad.
            if (d.x != 0 || confirm) toggle_controls();
            break;
        case ROW_EDIT_CONTROLS:
            // Leaves toward the controls window that the keyboard flag names.
            if (confirm) leave(keyboard ? RESULT_KEYBOARD : RESULT_GAMEPAD);
            break;
        case ROW_BACK:
            if (confirm) leave(RESULT_BACK);
            break;
        default: break;
    }
}

void kxOptionsWindow::draw() {
    ensure_built();
    // The view is set to the window's pixel size before every draw, so the tree is drawn in those
    // coordinates.
    if (batcher) batcher->set_view(kxRect(0.0f, 0.0f, size.x, size.y));
    root.draw();
}
