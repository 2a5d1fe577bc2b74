/*
 * Lays out and drives a horizontal slider from three sprites kept beside the element's own tree.
 * Every value change goes through apply_value, which clamps the value, sets the fill fraction and
 * places the handle between two world-space end points that update_transform recomputes. The
 * pointer handler swaps the handle's pressed look and, while the handle is held, maps the
 * pointer's x onto those ends.
 */
#include "gui/kxGuiSlider.h"

#include "gui/kxGuiCut.h"
#include "render/kxBasicBatcher.h"
#include "render/kxSpriteDataContainer.h"

kxGuiSlider::kxGuiSlider() = default;

kxGuiSlider::~kxGuiSlider() = default;

void kxGuiSlider::set_sprite_datas(const kxSpriteData* pressed_handle, const kxSpriteData* normal_handle,
                                   const kxSpriteData* bar_data, const kxSpriteData* fill_data) {
    pressed_handle_data = pressed_handle;
    handle_data = normal_handle;
    handle.sprite_data = normal_handle;
    bar.sprite_data = bar_data;
    fill.sprite_data = fill_data;
    value = 0.5f;
    fill_fraction = 0.5f;
    const float bar_w = bar_data ? bar_data->orig_size.x : 0.0f;
    const float bar_h = bar_data ? bar_data->orig_size.y : 0.0f;
    const float handle_w = pressed_handle ? pressed_handle->orig_size.x : 0.0f;
    const float handle_h = pressed_handle ? pressed_handle->orig_size.y : 0.0f;
    size = kxVector2(bar_w, bar_h > handle_h ? bar_h : handle_h);
    // Half the handle as a share of the bar: a 20-wide pressed handle on a 200-wide bar gives
    // 0.05.
    handle_fraction = bar_w > 0.0f ? handle_w * 0.5f / bar_w : 0.0f;
}

void kxGuiSlider::set_sprites(const char* pressed_handle, const char* normal_handle, const char* bar_name,
                              const char* fill_name) {
    if (!sprite_container) return;
    const kxSpriteData* a = sprite_container->get_sprite_data_once(pressed_handle);
    const kxSpriteData* b = sprite_container->get_sprite_data_once(normal_handle);
    const kxSpriteData* c = sprite_container->get_sprite_data_once(bar_name);
    const kxSpriteData* d = sprite_container->get_sprite_data_once(fill_name);
    set_sprite_datas(a, b, c, d);
}

void kxGuiSlider::set_pressed(bool on) {
    pressed = on;
    handle.sprite_data = on ? pressed_handle_data : handle_data;
}

void kxGuiSlider::set_value(float v) {
    value = v;
    apply_value();
}

void kxGuiSlider::add_value(float dv) {
    value += dv;
    apply_value();
}

void kxGuiSlider::snap(kxSprite& s) const {
    if (!s.sprite_data) return;
    kxVector2 top_left = s.get_anchor(0);
    // The sprite's anchor-0 point is rounded to the pixel-snap grid (1 when unset), and the sprite
    // is moved so that this anchor lands there.
    top_left.round_to(static_cast<float>(pixel_snap > 0 ? pixel_snap : 1));
    s.set_anchored_position(top_left, 0);
}

void kxGuiSlider::place_handle() {
    handle.transform = world_transform;
    // Linear between the ends: ends at -90 and 90 with value 0.25 give -45.
    handle.transform.position = left_end + (right_end - left_end) * value;
    snap(handle);
}

void kxGuiSlider::apply_value() {
    if (!(value > 0.0f)) value = 0.0f;  // NaN too
    if (value > 1.0f) value = 1.0f;
    // The fill edge tracks the handle's centre, not the bar's ends: with handle fraction 0.05,
    // value 0 gives 0.05 and value 1 gives 0.95.
    fill_fraction = handle_fraction + value * (1.0f - 2.0f * handle_fraction);
    place_handle();
}

void kxGuiSlider::update_transform() {
    kxGuiElement::update_transform();
    bar.transform = world_transform;
    fill.transform = world_transform;
    snap(bar);
    snap(fill);
    kxColor c = world_color;
    if (!world_enabled) c.a = static_cast<uint8_t>(c.a >> 1);
    bar.color = fill.color = handle.color = c;

    const kxVector2 bar_size = bar.sprite_data ? bar.sprite_data->orig_size : kxVector2();
    const kxVector2 scaled(bar_size.x * world_transform.scale.x, bar_size.y * world_transform.scale.y);
    // The box is centred on the world position and scaled, but not rotated.
    bar_box = kxRect(world_transform.position - scaled * 0.5f, scaled);

    const float a = pressed_handle_data ? pressed_handle_data->orig_size.x * 0.5f : 0.0f;
    const float b = size.x * 0.5f;
    // The ends are inset by half the pressed handle's width: size.x 200 and a 20-wide handle give
    // local ends at -90 and 90, before the world transform is applied.
    left_end = kxVector2(a - b, 0.0f);
    right_end = kxVector2(b - a, 0.0f);
    world_transform.apply(left_end);
    world_transform.apply(right_end);
    place_handle();
}

void kxGuiSlider::handle_pointer(bool pressed_now, bool released_now, const kxVector2& pointer) {
    if (pressed_now && bar_box.contains(pointer)) {
        set_pressed(true);
        // A press only grabs, and the value changes on later held calls; a press that is also a
        // release leaves the handle unpressed.
        if (released_now) set_pressed(false);
        return;
    }
    if (released_now || !pressed) {
        set_pressed(false);
        return;
    }
    set_pressed(true);
    const float span = right_end.x - left_end.x;
    // Only world x is used: ends at -90 and 90 with pointer x 0 give 0.5.
    if (span != 0.0f) value = (pointer.x - left_end.x) / span;  // equal ends keep the value
    apply_value();
}

void kxGuiSlider::draw() {
    if (batcher) {
        kxVector2 points[4];
        kxTexCoord uvs[4];
        if (fill.sprite_data) fill.get_part(points, uvs, 0.0f, fill_fraction, 0.0f, 1.0f);
        if (clip) {
            clip->draw_sprite(bar, batcher);
            // The fill quad is not a sprite, so it is clipped by narrowing the batcher's view and
            // viewport to the clip box for this one quad, then restoring them.
            if (fill.sprite_data && clip->overlaps(kxRect::get_bounds(points, 4))) {
                const kxRect view = batcher->get_view(), viewport = batcher->get_viewport();
                batcher->set_view_and_viewport(clip->get_clip_box(), clip->get_normalized_clip_box());
                batcher->add_quad(points, uvs, fill.color);
                batcher->set_view_and_viewport(view, viewport);
            }
            clip->draw_sprite(handle, batcher);
        } else {
            if (bar.sprite_data && bar.intersects(batcher->get_view())) {
                batcher->add_sprite(bar);
                // Without a clip the fill is drawn only when the bar itself is in view; drawing
                // bar, fill, then handle puts the handle on top.
                if (fill.sprite_data) batcher->add_quad(points, uvs, fill.color);
            }
            if (handle.sprite_data && handle.intersects(batcher->get_view())) batcher->add_sprite(handle);
        }
    }
    kxGuiElement::draw();
}
