/*
 * Runs a one-axis scroll bar built from four elements: the track picture and handle are children
 * of the track, while the content is separate and only moved. set_size returns to the unscrollable
 * state, and set_content_length then sizes and shows the handle. The pointer handler moves the
 * handle, clamps it and calls apply_handle, which turns the handle's place in the track into the
 * content's position.
 */
#include "gui/kxGuiScrollArea.h"

#include "gui/kxGuiContext.h"

kxGuiScrollArea::kxGuiScrollArea() = default;

void kxGuiScrollArea::init(const char* sprite, int a, bool start, const kxGuiContext& context) {
    axis = a == 0 ? 0 : 1;
    at_start = start;
    kxGuiElement* parts[4] = {&content, &track, &track_picture, &handle};
    for (kxGuiElement* p : parts) {
        p->set_sprite_container(context.sprite_container, false);
        p->set_batcher(context.batcher, false);
        p->set_pixel_snap(context.pixel_snap, false);
    }
    track_picture.set_sprite(sprite);
    handle.set_sprite(sprite);
    track.add_child(&track_picture);
    track.add_child(&handle);
}

void kxGuiScrollArea::set_size(const kxVector2& visible, const kxVector2& track_size) {
    content_length = kxVector2();
    content.set_size(visible);
    track_picture.set_transform(kxTransform());
    track_picture.scale_to_size(track_size);
    track.set_size(track_size);
    scrollable = false;
    grabbed = false;
    handle.set_hidden(true);
}

void kxGuiScrollArea::set_content_length(float length) {
    if (axis == 0)
        content_length.x = length;
    else
        content_length.y = length;
    const float visible = along(content.get_size());
    // Written as a negation so a NaN length also counts as fitting; grabbed is cleared so a drag
    // in progress stops.
    if (!(length > visible)) {
        scrollable = false;
        grabbed = false;
        handle.set_hidden(true);
        return;
    }
    scrollable = true;
    handle.set_hidden(false);
    const kxVector2 t = track.get_size();
    // The handle's share of the track equals the visible share of the content: track 200, visible
    // 100 and length 400 give a handle 50 long.
    const float share = along(t) * visible / length;
    handle.scale_to_size(axis == 0 ? kxVector2(share, t.y) : kxVector2(t.x, share));
    content.place_in_parent_xy(4, 0.0f, 0.0f);
    content.update_transform();
    handle.place_in_parent_xy(6, 0.0f, 0.0f);
    handle.update_transform();
}

kxVector2 kxGuiScrollArea::get_handle_offset() const {
    const kxRect h = handle.get_box(false);
    const kxVector2 t = track.get_size();
    // Half the track's size is added to the handle box's corner, moving the origin from the
    // track's centre to its top-left: a track 200 wide and a box x of -100 give 0.
    return kxVector2(h.x + t.x * 0.5f, h.y + t.y * 0.5f);
}

void kxGuiScrollArea::set_handle_offset(const kxVector2& offset) {
    handle.place_in_parent_xy(0, offset.x, offset.y);
}

void kxGuiScrollArea::clamp_handle() {
    const kxVector2 o = get_handle_offset();
    const float length = along(handle.get_scaled_size(false)), track_length = along(track.get_size());
    float v = along(o);
    if (v < 0.0f)
        v = 0.0f;
    else if (v + length > track_length)
        v = track_length - length;
    set_handle_offset(axis == 0 ? kxVector2(v, o.y) : kxVector2(o.x, v));
}

void kxGuiScrollArea::apply_handle() {
    const float room = along(track.get_size()) - along(handle.get_scaled_size(false));
    // f is the handle's fraction of its travel: room 150 and offset 75 give 0.5. Without room, the
    // handle counts as resting at the start or at the end, depending on at_start.
    const float f = room > 0.0f ? along(get_handle_offset()) / room : (at_start ? 0.0f : 1.0f);
    const float travel = along(content_length) - along(content.get_size());
    // With at_start off the fraction is reversed, so a handle at f = 1 puts the content at 0 along
    // the axis; travel 300 and f 0.5 give 150 either way.
    content.set_position(on_axis((at_start ? f : 1.0f - f) * travel), 4);
    content.update_transform();
}

void kxGuiScrollArea::handle_pointer(bool pressed, bool released, const kxVector2& pointer) {
    if (pressed && scrollable) {
        const kxRect h = handle.get_box(true);
        if (h.contains(pointer)) {
            // A press and a release in the same call do not leave the handle grabbed; grab_offset
            // keeps where inside the handle the pointer took it, in world pixels.
            grabbed = !released;
            grab_offset = pointer - h.get_position();
            return;
        }
        if (track.get_box(true).contains(pointer)) {
            const float length = along(handle.get_scaled_size(false));
            const kxVector2 o = get_handle_offset();
            // A press before the handle's top-left steps back by one handle length, and a press
            // past it steps forward; clamp_handle stops it at the track's ends.
            const float step = along(pointer) < along(h.get_position()) ? -length : length;
            set_handle_offset(o + on_axis(step));
            clamp_handle();
            handle.update_transform();
            apply_handle();
            return;
        }
    }
    if (released) {
        grabbed = false;
        return;
    }
    if (!grabbed) return;
    // The new top-left in world pixels, then in the track's space.
    const kxRect t = track.get_box(true);
    const kxVector2 s = track.get_transform(true).scale;
    kxVector2 top_left = pointer - grab_offset - t.get_position();
    // Dividing by the track's world scale turns world pixels into track units; a zero scale gives
    // 0 instead of a division.
    top_left = kxVector2(s.x != 0.0f ? top_left.x / s.x : 0.0f, s.y != 0.0f ? top_left.y / s.y : 0.0f);
    const float length = along(handle.get_scaled_size(false)), track_length = along(track.get_size());
    float v = along(top_left);
    if (v + length > track_length) v = track_length - length;
    if (v < 0.0f) v = 0.0f;
    set_handle_offset(on_axis(v));
    handle.update_transform();
    apply_handle();
}
