/*
 * Binds an atlas sprite to the element tree. The sprite data comes from the element's sprite
 * container and sets the element's size. The sprite colour is the world colour multiplied by the
 * picture colour. update_transform copies the world transform into the sprite and snaps its
 * top-left corner. The colour setters refresh the sprite colour at once, but a disabled element's
 * alpha is halved only in update_transform, so a setter loses that halving until the next
 * transform update.
 */
#include "gui/kxGuiPicture.h"

#include "gui/kxGuiCut.h"
#include "gui/kxGuiPictureData.h"
#include "render/kxBasicBatcher.h"
#include "render/kxSpriteDataContainer.h"

kxGuiPicture::kxGuiPicture() = default;

kxGuiPicture::~kxGuiPicture() = default;

const kxSpriteData* kxGuiPicture::set_sprite(const char* name) {
    if (!sprite_container) return nullptr;
    const kxSpriteData* data = sprite_container->get_sprite_data_once(name);
    set_sprite_data(data);
    return data;
}

void kxGuiPicture::set_sprite_data(const kxSpriteData* data) {
    sprite.sprite_data = data;
    // The element's box is the sprite's box: its untrimmed frame.
    size = data ? data->orig_size : kxVector2(0.0f, 0.0f);
}

void kxGuiPicture::update_sprite_color() { sprite.color = multiply(world_color, picture_color); }

void kxGuiPicture::set_picture_color(const kxColor& c) {
    picture_color = c;
    update_sprite_color();
}

void kxGuiPicture::set_alpha(float f) {
    if (!(f > 0.0f)) f = 0.0f;  // also NaN
    if (f > 1.0f) f = 1.0f;
    // f is clamped so the product stays in 0..255, and the cast truncates: 0.5 gives 127, and 1.0
    // gives 255.
    picture_color.a = static_cast<uint8_t>(f * 255.0f);
    update_sprite_color();
}

void kxGuiPicture::set_alpha_byte(int a) {
    picture_color.a = static_cast<uint8_t>(a < 0 ? 0 : (a > 255 ? 255 : a));
    update_sprite_color();
}

void kxGuiPicture::init_from_data(const kxGuiPictureData& data) {
    set_picture_color(data.color);
    set_scale(kxVector2(data.scale.x.get_float(), data.scale.y.get_float()));
    if (sprite_container) set_sprite(data.sprite.get_chars());
    place_from_data(data);
}

void kxGuiPicture::place_from_data(const kxGuiPictureData& data) {
    place_in_parent(data.place, kxVector2(static_cast<float>(data.offset.x), static_cast<float>(data.offset.y)));
}

void kxGuiPicture::update_transform() {
    kxGuiElement::update_transform();
    sprite.transform = world_transform;
    if (sprite.sprite_data) {
        kxVector2 top_left = sprite.get_anchor(0);
        // A pixel_snap of zero or below counts as 1, so rounding never uses a zero step.
        top_left.round_to(static_cast<float>(pixel_snap > 0 ? pixel_snap : 1));
        sprite.set_anchored_position(top_left, 0);
    }
    update_sprite_color();
    // Disabled elements draw at half alpha, so 200 becomes 100. This must come after
    // update_sprite_color, which would otherwise overwrite it.
    if (!world_enabled) sprite.color.a = static_cast<uint8_t>(sprite.color.a >> 1);
}

void kxGuiPicture::draw() {
    // The sprite's transform and colour are those of the last update_transform, so a move or
    // recolour of the tree shows only after that call.
    if (!hidden && sprite.sprite_data && batcher) {
        if (clip)
            clip->draw_sprite(sprite, batcher);
        else if (sprite.intersects(batcher->get_view()))
            batcher->add_sprite(sprite);
    }
    kxGuiElement::draw();
}
