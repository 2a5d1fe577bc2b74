// One atlas sprite as a widget: tinted by the element tree and its own picture colour, its
// top-left corner snapped to 1/N pixel, optionally hidden (its children still draw). Every icon,
// frame piece, arrow and cursor of the interface is one.
#pragma once

#include "foundation/kxColor.h"
#include "gui/kxGuiElement.h"
#include "render/kxSprite.h"

class kxGuiPictureData;
class kxSpriteData;

class kxGuiPicture : public kxGuiElement {
public:
    kxGuiPicture();
    ~kxGuiPicture() override;

    // Looks the name up in the element's sprite container (a missing name gives the container's
    // error sprite, named once: windows take their pictures again at every opening) and takes
    // its size; nothing and null without a container.
    const kxSpriteData* set_sprite(const char* name);
    void set_sprite_data(const kxSpriteData* data);
    bool has_sprite() const { return sprite.sprite_data != nullptr; }

    // The sprite colour follows at once (world colour x picture colour / 255, without the
    // halving of a disabled element, which the next update_transform applies).
    void set_picture_color(const kxColor& c);
    const kxColor& get_picture_color() const { return picture_color; }
    // Alpha := truncate(f x 255), f clamped to 0..1.
    void set_alpha(float f);
    void set_alpha_byte(int a);
    void set_flip(bool on) { sprite.flip = on; }
    void set_hidden(bool on) { hidden = on; }
    bool is_hidden() const { return hidden; }

    // Picture colour, scale, sprite (with a container), then the placement in the parent.
    void init_from_data(const kxGuiPictureData& data);
    void place_from_data(const kxGuiPictureData& data);

    const kxSprite& get_sprite() const { return sprite; }

    // Own sprite (unless hidden), through the clip element when one is set, else when it can
    // be visible in the batcher's view; then the children.
    void draw() override;
    // World values and children first, then the sprite: world transform, snapped top-left, colour.
    void update_transform() override;

private:
    void update_sprite_color();

    kxSprite sprite;
    kxColor picture_color;
    bool hidden = false;
};
