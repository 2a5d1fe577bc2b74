/*
 * Derives a 2-D view rectangle from a centre, a negative distance z and the tangent of half the
 * field of view, then moves it back inside the bounds. Every setter ends in update. update
 * rebuilds the view and then writes the adjusted centre back, so the centre follows any clamping.
 */
#include "render/kxCamera2d.h"

#include <cmath>

kxCamera2d::kxCamera2d() : bounds(0.0f, 0.0f, 3.40282347e38f, 3.40282347e38f) { set_projection(16.0f / 9.0f, 90.0f); }

void kxCamera2d::set_projection(float aspect_ratio, float field_of_view_degrees) {
    aspect = aspect_ratio;
    // Degrees are turned into radians and halved, so 90 degrees gives a tangent of 1.
    tangent = std::tan(field_of_view_degrees * 0.017453292f * 0.5f);
    z = -500.0f;
    centre_x = 0.0f;
    centre_y = 0.0f;
    update();
}

void kxCamera2d::set_position(const kxVector2& p) {
    centre_x = p.x;
    centre_y = p.y;
    update();
}

void kxCamera2d::move_towards(const kxVector2& p, float step) {
    const float dx = p.x - centre_x, dy = p.y - centre_y;
    centre_x += dx < -step ? -step : (dx > step ? step : dx);
    centre_y += dy < -step ? -step : (dy > step ? step : dy);
    update();
}

void kxCamera2d::move_by(const kxVector2& offset) {
    centre_x += offset.x;
    centre_y += offset.y;
    update();
}

void kxCamera2d::set_z(float new_z) {
    z = new_z;
    update();
}

void kxCamera2d::fit_rect(const kxRect& r, bool by_height) {
    const kxVector2 c = r.get_anchor_point(4);
    centre_x = c.x;
    centre_y = c.y;
    // This inverts update's half-height of −z·tangent. Example: a rect of height 200 at 90 degrees
    // gives z = −100.
    z = -(by_height ? r.h * 0.5f : r.w * 0.5f / aspect) / tangent;
    update();
}

void kxCamera2d::update() {
    // s is negative when z is negative. Example: z −500, tangent 1 and aspect 2 give s −500, so x
    // = cx − 1000, w = 2000, y = cy − 500 and h = 1000.
    const float s = z * tangent;
    view.set_values(centre_x + s * aspect, centre_y + s, -2.0f * s * aspect, -2.0f * s);
    // One adjustment per axis; the edges are those of the fresh view.
    const float left = view.x, right = view.x + view.w;
    const float top = view.y, bottom = view.y + view.h;
    const float bounds_right = bounds.x + bounds.w, bounds_bottom = bounds.y + bounds.h;
    // A view wider than the bounds is centred on them. Otherwise a left overrun is pushed back
    // first, and only then a right one.
    if (view.w > bounds.w)
        view.set_anchored_position(kxVector2(bounds.x + bounds.w * 0.5f, top), 1);
    else if (left < bounds.x)
        view.set_anchored_position(kxVector2(bounds.x, top), 0);
    else if (right > bounds_right)
        view.set_anchored_position(kxVector2(bounds_right, bottom), 8);
    if (view.h > bounds.h)
        view.set_anchored_position(kxVector2(view.x, bounds.y + bounds.h * 0.5f), 3);
    else if (top < bounds.y)
        view.set_anchored_position(kxVector2(view.x, bounds.y), 0);
    else if (bottom > bounds_bottom)
        view.set_anchored_position(kxVector2(view.x + view.w, bounds_bottom), 8);
    // The centre is read back from the adjusted view, so later moves start from where the view
    // really is.
    const kxVector2 c = view.get_anchor_point(4);
    centre_x = c.x;
    centre_y = c.y;
}
