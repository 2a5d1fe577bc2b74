// 2-D view camera: a view rectangle derived from a centre, a distance and a field of view,
// kept inside world bounds. The user reads the view and sets the bounds directly.
#pragma once

#include "foundation/kxRect.h"
#include "foundation/kxVector2.h"

class kxCamera2d {
public:
    kxRect view;
    kxRect bounds;  // unbounded until the user sets it
    float centre_x = 0.0f;
    float centre_y = 0.0f;
    float z = -500.0f;  // negative in use: the view's half-height is -z times the tangent
    float tangent = 1.0f;
    float aspect = 1.0f;

    // 16:9, 90 degrees.
    kxCamera2d();

    // Field of view in degrees; puts the camera back at distance 500 over (0, 0).
    void set_projection(float aspect_ratio, float field_of_view_degrees);
    void set_position(const kxVector2& p);
    // Each axis moves by the difference clamped to -step..step.
    void move_towards(const kxVector2& p, float step);
    void move_by(const kxVector2& offset);
    void set_z(float new_z);
    // Centres on the rectangle and backs off until its height (or its width) fills the view.
    void fit_rect(const kxRect& r, bool by_height);
    kxVector2 get_centre() const { return kxVector2(centre_x, centre_y); }

    // Rebuilds the view from centre, distance and angle, then keeps it inside the bounds.
    void update();
};
