// A horizontal value slider: a bar, a fill cut at the value (it reaches the handle's centre)
// and a handle that the pointer drags. Values run 0..1.
#pragma once

#include "foundation/kxRect.h"
#include "foundation/kxVector2.h"
#include "gui/kxGuiElement.h"
#include "render/kxSprite.h"

class kxSpriteData;

class kxGuiSlider : public kxGuiElement {
public:
    kxGuiSlider();
    ~kxGuiSlider() override;

    // Value and fill 0.5; size (bar width, the larger of the bar's and the pressed handle's
    // heights); handle fraction = pressed-handle width / 2 / bar width (0 for a bar of no width).
    void set_sprite_datas(const kxSpriteData* pressed_handle, const kxSpriteData* handle, const kxSpriteData* bar,
                          const kxSpriteData* fill);
    // By name from the sprite container, in the same order (a missing name named once, as
    // kxGuiPicture::set_sprite does); nothing without a container.
    void set_sprites(const char* pressed_handle, const char* handle, const char* bar, const char* fill);

    void set_pressed(bool on);
    bool is_pressed() const { return pressed; }
    float get_value() const { return value; }
    void set_value(float v);
    void add_value(float dv);
    // Clamps the value, then the fill fraction and the handle follow.
    void apply_value();
    // A press on the bar grabs the handle; while held the value follows the pointer's x.
    void handle_pointer(bool pressed_now, bool released_now, const kxVector2& pointer);

    float get_fill_fraction() const { return fill_fraction; }
    float get_handle_fraction() const { return handle_fraction; }
    const kxSprite& get_handle() const { return handle; }
    const kxSprite& get_bar() const { return bar; }
    const kxRect& get_bar_box() const { return bar_box; }
    const kxVector2& get_left_end() const { return left_end; }
    const kxVector2& get_right_end() const { return right_end; }

    void update() override { kxGuiElement::update(); }
    void draw() override;
    void update_transform() override;

private:
    void place_handle();
    void snap(kxSprite& s) const;

    bool pressed = false;
    kxSprite handle;
    const kxSpriteData* pressed_handle_data = nullptr;
    const kxSpriteData* handle_data = nullptr;
    kxSprite bar;
    kxSprite fill;
    kxRect bar_box;
    float value = 0.5f;
    kxVector2 left_end, right_end;
    float handle_fraction = 0.0f;
    float fill_fraction = 0.5f;
};
