/*
 * Moves the cursor picture to the pointer each frame by scaling the input's mouse position by the
 * screen size stored at init and on every resize; with no input or an inactive mouse the picture
 * stays hidden.
 */
#include "gui/kxGameCursor.h"

#include "engine/kxInputState.h"
#include "gui/kxGuiContext.h"

void kxGameCursor::init(const char* sprite_name, const kxGuiContext& context) {
    picture.set_sprite_container(context.sprite_container, false);
    picture.set_batcher(context.batcher, false);
    if (sprite_name && sprite_name[0]) picture.set_sprite(sprite_name);
    picture.set_hidden(true);
    resize(context.screen_size, context.pixel_snap);
}

void kxGameCursor::resize(const kxVector2& screen_size, int pixel_snap) {
    pointer_scale = screen_size;
    picture.set_pixel_snap(pixel_snap, false);
}

void kxGameCursor::update() {
    if (!input || !input->mouse_active) {
        picture.set_hidden(true);
        return;
    }
    // The mouse position is multiplied by the screen size, so an x of 0.5 on a 640-wide screen
    // puts the picture's left edge at 320.
    const kxVector2 at(input->mouse_position.x.get_float() * pointer_scale.x,
                       input->mouse_position.y.get_float() * pointer_scale.y);
    picture.set_position(at, 0);
    picture.set_hidden(false);
    picture.update_transform();
}
