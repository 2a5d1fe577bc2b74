// The game's mouse cursor: a picture whose top-left follows the pointer while the mouse is in
// use, hidden otherwise.
#pragma once

#include "foundation/kxVector2.h"
#include "gui/kxGuiPicture.h"

class kxInputState;
struct kxGuiContext;

class kxGameCursor {
public:
    void init(const char* sprite_name, const kxGuiContext& context);
    void resize(const kxVector2& screen_size, int pixel_snap);
    void set_input(const kxInputState* state) { input = state; }
    void update();
    void draw() { picture.draw(); }
    const kxGuiPicture& get_picture() const { return picture; }

private:
    const kxInputState* input = nullptr;
    kxVector2 pointer_scale;
    kxGuiPicture picture;
};
