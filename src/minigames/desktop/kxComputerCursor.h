// The desktop's pointer: follows the mouse while the mouse is in use, otherwise moves at the
// theme's speed under the stick or the direction buttons (twice as fast with menu_x held, half
// with menu_y), and reports the left mouse button or menu_a as pressed, held and released.
#pragma once

#include "foundation/kxVector2.h"
#include "gui/kxGuiPicture.h"
#include "minigames/desktop/kxComputerWidgets.h"

class kxComputerCursorTheme;
class kxInputState;

class kxComputerCursor {
public:
    void init(const kxComputerCursorTheme* theme, const kxComputerGuiContext& context);
    // Takes the input and runs one update whose button flags are then cleared.
    void set_input(kxInputState* input);
    void update();
    void resize(const kxVector2& screen_size, int pixel_snap);
    void draw() { picture.draw(); }

    const kxVector2& get_position() const { return position; }
    const kxVector2& get_movement() const { return movement; }
    bool is_pressed() const { return pressed; }
    bool is_held() const { return held; }
    bool is_released() const { return released; }
    void set_position(const kxVector2& p) { position = p; }
    const kxGuiPicture& get_picture() const { return picture; }

private:
    void place_picture();

    kxInputState* input = nullptr;
    const kxComputerCursorTheme* theme = nullptr;
    kxVector2 screen_size;
    kxGuiPicture picture;
    kxVector2 position;
    kxVector2 movement;
    bool pressed = false, held = false, released = false;
};
