/*
 * Shows a one-picture notice on a screen-sized root and steps it through OPENING, SHOWING, CLOSING
 * and FINISHED. init leaves it FINISHED, set_input opens it, and each update advances the state.
 * The record's sound plays on the first opening frame, and a menu press or left click while
 * SHOWING starts the closing.
 */
#include "gui/kxUnderConstructionBox.h"

#include "engine/kxEngine.h"
#include "engine/kxInputState.h"
#include "engine/kxSoundEngine.h"
#include "gui/kxGuiLayoutRecords.h"
#include "gui/kxScriptWindowKit.h"
#include "render/kxBasicBatcher.h"

kxUnderConstructionBox::kxUnderConstructionBox() = default;

void kxUnderConstructionBox::init(const kxGuiNoticeData* r, kxSpriteDataContainer* container, const kxSpriteFont*,
                                  kxBasicBatcher* b, const kxVector2& s, int pixel_snap) {
    record = r;
    batcher = b;
    size = s;
    root.reset_to_size(size);
    root.add_child(&main);
    root.set_batcher(batcher, true);
    root.set_sprite_container(container, true);
    if (record) {
        kx_gui_set_named_sprite(main, record->main_sprite);
        main.place_in_parent_xy(record->main_place, 0.0f, 0.0f);
    }
    root.set_pixel_snap(pixel_snap, true);
    root.update_transform();
    state = FINISHED;
    counter = 0;
}

void kxUnderConstructionBox::resize(const kxVector2& s, int pixel_snap) {
    size = s;
    root.reset_to_size(size);
    // the picture keeps its place on the new screen
    if (record) main.place_in_parent_xy(record->main_place, 0.0f, 0.0f);
    root.set_pixel_snap(pixel_snap, true);
    root.update_transform();
}

void kxUnderConstructionBox::set_input(kxInputState* in) {
    input = in;
    state = OPENING;
    counter = 0;
}

void kxUnderConstructionBox::update() {
    root.update();
    switch (state) {
        case OPENING:
            // The sound needs a record, the global engine and its sound engine, and it plays only
            // while counter is still 0.
            if (counter == 0 && record && p_engine && p_engine->get_sound_engine())
                p_engine->get_sound_engine()->play_sound(record->sound_name.get_chars(), 1.0f);
            // counter goes to 1, 2 and 3 over three updates; the third exceeds 2 and moves on, so
            // opening and closing each last three frames.
            if (++counter > 2) {
                state = SHOWING;
                counter = 0;
            }
            break;
        case SHOWING:
            // Without input, the box never leaves SHOWING.
            if (input && (input->is_menu_button_pressed() || input->mouse_left.pressed)) {
                state = CLOSING;
                counter = 0;
            }
            break;
        case CLOSING:
            if (++counter > 2) {
                state = FINISHED;
                counter = 0;
            }
            break;
        default:
            break;
    }
}

void kxUnderConstructionBox::draw() {
    // The view is set to the box's size in pixels before each draw.
    if (batcher) batcher->set_view(kxRect(0.0f, 0.0f, size.x, size.y));
    root.draw();
}
