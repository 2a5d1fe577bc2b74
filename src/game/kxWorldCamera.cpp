/*
 * Moves the view box each frame towards the hero pack's camera point. The x and y of the point are
 * taken at once. The height eases towards the point's z through speed, which grows by acceleration
 * on each call up to max_speed and never carries the height past its target. place then puts the
 * point at the eased height, snaps it to the scale and anchors the view box on it. snap and
 * snap_point skip the easing, and set_view and set_bounds reshape the box before placing it again.
 */
#include "game/kxWorldCamera.h"

#include "world/kxWorldHeroPack.h"

kxWorldCamera::kxWorldCamera() : max_speed(kxFixed::from_int(5)), acceleration(4, 10) {}

kxFixedVector3 kxWorldCamera::get_point() const {
    return hero_pack ? hero_pack->get_camera_position() : kxFixedVector3();
}

void kxWorldCamera::follow() { follow_point(get_point()); }

void kxWorldCamera::follow_point(const kxFixedVector3& point) {
    target_height = point.z;
    const kxFixed difference = target_height - current_height;
    if (difference.is_negative()) {
        // Speed left over from moving the other way is dropped first, so turning round starts from
        // zero instead of braking through it.
        if (speed.is_positive()) speed.set_zero();
        speed = speed - acceleration;
        if (speed < -max_speed) speed = -max_speed;
        current_height = current_height + speed;
        // Clamping stops overshoot: with the height at 10, the target at 8 and the speed at -5,
        // the height would reach 5 and is set to 8 instead.
        if (current_height < target_height) current_height = target_height;
    } else if (difference.is_positive()) {
        if (speed.is_negative()) speed.set_zero();
        speed = speed + acceleration;
        if (speed > max_speed) speed = max_speed;
        current_height = current_height + speed;
        if (current_height > target_height) current_height = target_height;
    } else {
        speed.set_zero();
    }
    place(point);
}

void kxWorldCamera::place(const kxFixedVector3& point) {
    const kxFixedVector2 centre = kxFixedVector3(point.x, point.y, current_height).get_view_xy().get_snapped(scale);
    view.set_anchored_position(centre, 4);
}

void kxWorldCamera::snap() { snap_point(get_point()); }

void kxWorldCamera::snap_point(const kxFixedVector3& point) {
    target_height = point.z;
    current_height = point.z;
    speed.set_zero();
    place(point);
}

kxFixedBox kxWorldCamera::set_view(int w, int h, int scale_) {
    view.set_size(kxFixedVector2(kxFixed::from_int(w), kxFixed::from_int(h)));
    scale = scale_ < 1 ? 1 : scale_;
    // The follow below starts from zero speed, and the saved speed is put back after it.
    const kxFixed kept = speed;
    speed.set_zero();
    follow();
    speed = kept;
    return view.get_box();
}

kxFixedBox kxWorldCamera::set_bounds(const kxFixedBox& bounds) {
    view.set_limits(bounds);
    snap();
    return view.get_box();
}
