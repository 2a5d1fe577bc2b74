/*
 * Moves a pointer picture once per update. When the mouse is active, the pointer takes the mouse's
 * window fraction scaled to the screen size and uses the left button. Otherwise it adds the
 * movement input times the theme's speed, clamps the result to the screen and uses menu_a as its
 * button. After each update the picture is placed again, and movement holds the step just taken.
 */
#include "minigames/desktop/kxComputerCursor.h"

#include "engine/kxInputState.h"
#include "minigames/desktop/kxComputerTheme.h"

void kxComputerCursor::init(const kxComputerCursorTheme* t, const kxComputerGuiContext& context) {
    theme = t;
    picture.set_batcher(context.batcher, false);
    picture.set_pixel_snap(context.pixel_snap, false);
    picture.set_sprite_container(context.sprite_container, false);
    screen_size = context.screen_size;
    picture.set_sprite(theme->sprite.get_chars());
    position = kxVector2();
    movement = kxVector2();
    place_picture();
}

void kxComputerCursor::set_input(kxInputState* in) {
    input = in;
    update();
    // The update places the cursor for the new input at once. Clearing the flags afterwards keeps
    // a press seen in that first update from being reported.
    pressed = held = released = false;
}

void kxComputerCursor::update() {
    pressed = held = released = false;
    const kxVector2 old = position;
    if (input && input->mouse_active) {
        // the mouse position is a fraction of the window; no clamp under the mouse
        position = kxVector2(input->mouse_position.x.get_float() * screen_size.x,
                             input->mouse_position.y.get_float() * screen_size.y);
        pressed = input->mouse_left.pressed;
        held = input->mouse_left.hold;
        released = input->mouse_left.released;
    } else if (input) {
        kxFixed strength;
        const kxVector2 direction = input->get_movement(strength).get_vector2();
        // Without a theme the speed is 0, so the stick leaves the cursor where it is.
        const float speed = theme ? theme->speed.get_float() : 0.0f;
        kxVector2 velocity = direction * (strength.get_float() * speed);
        const bool faster = input->menu_x.hold, slower = input->menu_y.hold;
        // Holding both menu_x and menu_y cancels both changes. For example, speed 4, strength 1
        // and direction (1,0) move the cursor 4 pixels, 8 with menu_x held and 2 with menu_y held.
        if (faster && !slower) velocity = velocity * 2.0f;
        if (slower && !faster) velocity = velocity * 0.5f;
        position += velocity;
        // The bounds are inclusive: the position stays between 0 and the screen size on each axis.
        if (position.x < 0.0f) position.x = 0.0f;
        if (position.x > screen_size.x) position.x = screen_size.x;
        if (position.y < 0.0f) position.y = 0.0f;
        if (position.y > screen_size.y) position.y = screen_size.y;
        pressed = input->menu_a.pressed;
        held = input->menu_a.hold;
        released = input->menu_a.released;
    }
    place_picture();
    // The movement includes a jump of the mouse as well as a stick step.
    movement = position - old;
}

void kxComputerCursor::place_picture() {
    picture.set_position(position, 0);
    picture.update_transform();
}

void kxComputerCursor::resize(const kxVector2& new_size, int pixel_snap) {
    // The cursor keeps the same fraction of the screen. For example, x at 320 on a 640-wide screen
    // becomes 640 on a 1280-wide screen. An old size of zero leaves that coordinate as it was.
    if (screen_size.x != 0.0f) position.x = position.x / screen_size.x * new_size.x;
    if (screen_size.y != 0.0f) position.y = position.y / screen_size.y * new_size.y;
    screen_size = new_size;
    picture.set_pixel_snap(pixel_snap, false);
    place_picture();
}
