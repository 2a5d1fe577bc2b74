/*
 * Builds and runs the main menu: a root holding the panel and link button, with the panel holding
 * the background, title, version text and seven entries, plus a cursor picture that moves between
 * entries. open attaches the save and resume entries only when asked to and starts the opening
 * state; update animates the cursor and goes from opening through open and closing to closed,
 * transition_frames each. handle_input switches between key mode (cursor shown, direction keys,
 * confirm) and pointer mode (hover selects, release confirms), and records the confirmed entry in
 * chosen.
 */
#include "gui/kxMainMenuWindow.h"

#include "engine/kxEngine.h"
#include "engine/kxInputState.h"
#include "foundation/kxFolderControl.h"
#include "gui/kxGuiLayoutRecords.h"
#include "render/kxBasicBatcher.h"

kxMainMenuWindow::kxMainMenuWindow() = default;

void kxMainMenuWindow::init(const kxGuiMainMenuData* r, kxSpriteDataContainer* sprites, const kxSpriteFont* font,
                            kxBasicBatcher* b, const kxVector2& s, int pixel_snap) {
    record = r;
    batcher = b;
    size = s;
    root.reset_to_size(size);
    root.add_child(&panel);
    root.add_child(&link_button);
    panel.add_child(&background);
    panel.add_child(&title);
    panel.add_child(&version);
    for (int i = 0; i < ENTRY_COUNT; ++i) {
        panel.add_child(&entries[i]);
        entries[i].add_child(&entry_texts[i]);
    }
    entries[ENTRY_NEW_GAME].add_child_front(&cursor);
    root.set_batcher(batcher, true);
    root.set_sprite_container(sprites, true);
    // New game is the default selection and choice until open or the input picks another.
    selected = chosen = ENTRY_NEW_GAME;
    if (record) {
        panel.set_size(point_of(record->panel_size));
        pattern = record->cursor_pattern;

        kxGuiTextStyle style;
        style.font = font;
        style.align = 0;
        record->text_color.apply_to_style(style);
        style.scale = 1.0f;

        if (!record->background_sprite.is_empty()) background.set_sprite(record->background_sprite.get_chars());
        background.set_picture_color(record->background_color);
        background.scale_to_size(size);
        if (record->link_button.sprite.is_empty())
            link_button.place_from_data(record->link_button);  // no sprite to look up
        else
            link_button.init_from_data(record->link_button);
        if (!record->title_sprite.is_empty()) title.set_sprite(record->title_sprite.get_chars());
        if (!record->cursor_sprite.is_empty()) cursor.set_sprite(record->cursor_sprite.get_chars());

        style.scale = record->version_scale.get_float();
        // The version text gets one line as wide as the window.
        style.set_size_for_lines(size.x, 1);
        version.set_text_with_style(record->version_text.get_chars(), style);

        style.box = point_of(record->entry_size);
        style.scale = record->entry_text_scale.get_float();
        style.align = 4;
        for (int i = 0; i < ENTRY_COUNT; ++i) {
            entries[i].set_size(style.box);
            entry_texts[i].set_text_with_style(record->entry_texts[i].get_chars(), style);
        }
        panel.place_in_parent(4, kxVector2());
        title.place_in_parent(0, point_of(record->title_position));
        version.place_in_parent(0, point_of(record->version_position));
        for (int i = 0; i < ENTRY_COUNT; ++i) entries[i].place_in_parent(0, point_of(record->entry_positions[i]));
    }
    root.set_pixel_snap(pixel_snap, true);
    root.update_transform();
}

// Repeats the size-dependent steps of init for the new window size.
void kxMainMenuWindow::resize(const kxVector2& s, int pixel_snap) {
    size = s;
    root.reset_to_size(size);
    background.scale_to_size(size);
    if (record) link_button.place_from_data(record->link_button);
    if (record) panel.place_in_parent(4, kxVector2());
    root.set_pixel_snap(pixel_snap, true);
    // hidden entries are off the tree but keep the divisor for their next showing
    entries[ENTRY_RESUME].set_pixel_snap(pixel_snap, true);
    entries[ENTRY_SAVE].set_pixel_snap(pixel_snap, true);
    root.update_transform();
    entries[ENTRY_RESUME].update_transform();
    entries[ENTRY_SAVE].update_transform();
}

void kxMainMenuWindow::open(const kxInputState* in, bool resume, bool save) {
    state = STATE_OPENING;
    timer = 0;
    input = in;
    resume_shown = resume;
    save_shown = save;
    // Resume is attached and preselected only when shown; otherwise it is taken off the tree.
    if (resume) {
        panel.add_child(&entries[ENTRY_RESUME]);
        if (record) entries[ENTRY_RESUME].place_in_parent(0, point_of(record->entry_positions[ENTRY_RESUME]));
        selected = ENTRY_RESUME;
    } else {
        entries[ENTRY_RESUME].remove_from_parent();
    }
    if (save) {
        panel.add_child(&entries[ENTRY_SAVE]);
        if (record) entries[ENTRY_SAVE].place_in_parent(0, point_of(record->entry_positions[ENTRY_SAVE]));
        if (resume) panel.add_child(&entries[ENTRY_RESUME]);  // after the save entry
    } else {
        entries[ENTRY_SAVE].remove_from_parent();
    }
    // a selection left on an entry now hidden could confirm it: back to new game
    if (!is_shown(selected)) selected = ENTRY_NEW_GAME;
    key_selected = selected;
    pattern.restart();
    // Without an engine, the menu starts in key mode.
    pointer_mode = p_engine && p_engine->is_cursor_shown();
    if (pointer_mode)
        cursor.remove_from_parent();
    else
        move_cursor();
    root.update_transform();
}

bool kxMainMenuWindow::is_shown(int entry) const {
    if (entry == ENTRY_SAVE) return save_shown;
    if (entry == ENTRY_RESUME) return resume_shown;
    // Save and resume depend on the flags from open; any other valid index is always shown.
    return entry >= 0 && entry < ENTRY_COUNT;
}

void kxMainMenuWindow::move_cursor() {
    // The cursor is put under the selected entry, then that entry's transform is refreshed so the
    // cursor appears in place.
    entries[selected].add_child_front(&cursor);
    entries[selected].update_transform();
}

void kxMainMenuWindow::select(int entry) {
    selected = entry;
    move_cursor();
}

int kxMainMenuWindow::get_cursor_entry() const {
    for (int i = 0; i < ENTRY_COUNT; ++i)
        if (cursor.get_parent() == &entries[i]) return i;
    return -1;
}

kxVector2 kxMainMenuWindow::get_pointer() const {
    // Requires input to be set; the mouse position is scaled by the window size.
    return kxVector2(input->mouse_position.x.get_float() * size.x, input->mouse_position.y.get_float() * size.y);
}

void kxMainMenuWindow::update() {
    if (!input) return;
    // Back selects quit in every state but does not confirm it, and counts as a key choice.
    if (input->back.pressed) {
        select(ENTRY_QUIT);
        key_selected = ENTRY_QUIT;
    }
    root.update();
    pattern.update();
    const kxFixedVector2& p = pattern.get_position();
    // The movement pattern animates the cursor's position within its entry each frame.
    cursor.set_position(kxVector2(p.x.get_float(), p.y.get_float()), 4);
    cursor.update_transform();
    switch (state) {
        case STATE_OPENING:
            ++timer;
            handle_input();
            // handle_input may already have switched to closing; only a menu still opening becomes
            // open.
            if (timer >= transition_frames && state == STATE_OPENING) {
                state = STATE_OPEN;
                timer = 0;
            }
            break;
        case STATE_OPEN:
            // The link counts only on release over the button, and only once fully open; the flag
            // stays set until open_link.
            if (input->mouse_left.released && link_button.get_box(true).contains(get_pointer())) link_clicked = true;
            handle_input();
            break;
        case STATE_CLOSING:
            if (++timer >= transition_frames) {
                state = STATE_CLOSED;
                timer = 0;
            }
            break;
        default:
            break;
    }
}

void kxMainMenuWindow::handle_input() {
    const bool mouse = input->is_mouse_active();
    const bool any = input->is_any_input();
    // The mode changes only when there is input and it comes from the other kind of device.
    if ((mouse || any) && mouse != pointer_mode) {
        if (!mouse) {
            // the first key after the mouse only brings the cursor back; quit comes back only
            // when the keys had chosen it (a key confirms quit at once: the pointer resting on it
            // must not leave it under the next key)
            if (selected == ENTRY_QUIT && key_selected != ENTRY_QUIT) selected = key_selected;
            move_cursor();
            pointer_mode = false;
            return;
        }
        cursor.remove_from_parent();
        pointer_mode = true;
    }
    if (pointer_mode) {
        // Entries are hit-tested in this order and the first hit wins; when nothing is hovered the
        // cursor is hidden.
        static const int order[] = {ENTRY_SAVE,    ENTRY_RESUME,  ENTRY_NEW_GAME, ENTRY_LOAD,
                                    ENTRY_OPTIONS, ENTRY_CREDITS, ENTRY_QUIT};
        const kxVector2 pointer = get_pointer();
        for (int entry : order) {
            if (!is_shown(entry) || !entries[entry].get_box(true).contains(pointer)) continue;
            select(entry);
            // A mouse release confirms the hovered entry, but quit chosen this way does not call
            // the engine's quit.
            if (input->mouse_left.released) {
                timer = 0;
                state = STATE_CLOSING;
                chosen = selected;
            }
            return;
        }
        cursor.remove_from_parent();
        return;
    }
    const kxPair d = input->get_menu_direction();
    // Down goes to the next index and wraps from quit to the first shown entry; up wraps from the
    // first shown entry to quit. With save and resume hidden, down from quit lands on new game and
    // up from new game lands on quit.
    if (d.y > 0) {
        switch (selected) {
            case ENTRY_SAVE: select(resume_shown ? ENTRY_RESUME : ENTRY_NEW_GAME); break;
            case ENTRY_QUIT: select(save_shown ? ENTRY_SAVE : resume_shown ? ENTRY_RESUME : ENTRY_NEW_GAME); break;
            default: select(selected + 1); break;
        }
    } else if (d.y < 0) {
        switch (selected) {
            case ENTRY_SAVE: select(ENTRY_QUIT); break;
            case ENTRY_RESUME: select(save_shown ? ENTRY_SAVE : ENTRY_QUIT); break;
            case ENTRY_NEW_GAME: select(resume_shown ? ENTRY_RESUME : ENTRY_QUIT); break;
            default: select(selected - 1); break;
        }
    }
    if (d.y != 0) key_selected = selected;
    // A key confirmation of quit ends the engine at once.
    if (input->menu_a.pressed || input->start.pressed) {
        timer = 0;
        state = STATE_CLOSING;
        chosen = selected;
        if (chosen == ENTRY_QUIT && p_engine) p_engine->quit();
    }
}

void kxMainMenuWindow::open_link() {
    if (record) kxFolderControl::open_with_shell(record->link_url.get_chars());
    // The flag is cleared so the link opens once per click.
    link_clicked = false;
}

void kxMainMenuWindow::draw() {
    // The view covers the whole window so the tree is drawn in window pixels.
    if (batcher) batcher->set_view(kxRect(0.0f, 0.0f, size.x, size.y));
    root.draw();
}
