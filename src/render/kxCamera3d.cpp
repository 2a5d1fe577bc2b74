/*
 * Holds a camera's position, orientation quaternion and projection settings, and builds its
 * matrices from them. set_projection stores a row-major projection, and get_view builds the
 * inverse rigid transform of the pose. Together they give the CPU matrix used by
 * project_to_screen. The shader matrix comes instead from a look-at and a freshly built
 * perspective. The rotation helpers premultiply the orientation, so each turn applies after the
 * current one. look_at either rebuilds the axes around a fixed up vector or turns the current z
 * axis onto the new direction.
 */
#include "render/kxCamera3d.h"

#include <cmath>

kxCamera3d::kxCamera3d() {}

void kxCamera3d::set_projection(float near_distance_, float far_distance_, float field_of_view_, float aspect_ratio,
                                bool is_perspective) {
    near_distance = near_distance_;
    far_distance = far_distance_;
    field_of_view = field_of_view_;
    aspect = aspect_ratio;
    perspective = is_perspective;
    float built[16];
    if (perspective)
        build_perspective(built);
    else
        build_orthographic(built);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) projection[4 * r + c] = built[4 * c + r];
}

void kxCamera3d::build_perspective(float* out) const {
    const float t = std::tan(field_of_view * 0.5f);
    const float n = near_distance, f = far_distance;
    for (int i = 0; i < 16; ++i) out[i] = 0.0f;
    // Example: a 90-degree field of view gives t = 1, so x is scaled by 1 and y by aspect.
    out[0] = 1.0f / t;
    out[5] = aspect / t;
    out[10] = -(f + n) / (f - n);
    out[11] = -1.0f;
    out[14] = -2.0f * f * n / (f - n);
}

void kxCamera3d::build_orthographic(float* out) const {
    // Column-major like the perspective, so that after the transposition the depth offset
    // sits in row 2, column 3 where the CPU users read it.
    const float t = std::tan(field_of_view * 0.5f);
    const float n = near_distance, f = far_distance;
    for (int i = 0; i < 16; ++i) out[i] = 0.0f;
    // Dividing by n as well makes the half-width n·t, the same as the perspective's at the near
    // plane.
    out[0] = 1.0f / (n * t);
    out[5] = aspect / (n * t);
    out[10] = -2.0f / (f - n);
    out[14] = -(f + n) / (f - n);
    out[15] = 1.0f;
}

kxMatrix4 kxCamera3d::get_view() const {
    float r[9];
    orientation.get_matrix(r);
    kxMatrix4 v = kxMatrix4::identity;
    for (int i = 0; i < 3; ++i) {
        // row i of R transposed is column i of R
        v.m[4 * i + 0] = r[0 + i];
        v.m[4 * i + 1] = r[3 + i];
        v.m[4 * i + 2] = r[6 + i];
        // The translation is −Rᵀ·position, so the camera's own position maps to the origin.
        v.m[4 * i + 3] = -(r[0 + i] * position.x + r[3 + i] * position.y + r[6 + i] * position.z);
    }
    return v;
}

kxMatrix4 kxCamera3d::get_projection_view() const {
    kxMatrix4 p;
    for (int i = 0; i < 16; ++i) p.m[i] = projection[i];
    // Projection times view in row-major form, which applies to a column vector as P·V·p.
    return kxMatrix4::get_product(p, get_view());
}

kxMatrix4 kxCamera3d::get_view_projection() const {
    const kxVector3 target = position + get_forward() * 1000.0f;
    // The up vector is +z or −z, chosen by the sign of get_angle_x(false).
    const kxVector3 up = orientation.get_angle_x(false) > 0.0f ? kxVector3(0.0f, 0.0f, 1.0f) : kxVector3(0.0f, 0.0f, -1.0f);
    kxMatrix4 look;
    look.set_look_at(position, target, up);
    kxMatrix4 p;
    // Built straight into p.m in column-major order; the stored, transposed projection is not
    // used.
    build_perspective(p.m);
    // Both arrays column-major: their row-major product is the column-major P times L.
    return kxMatrix4::get_product(look, p);
}

kxVector2 kxCamera3d::project_to_screen(const kxVector3& p) const {
    const kxMatrix4 m = get_projection_view();
    const float x = m.m[0] * p.x + m.m[1] * p.y + m.m[2] * p.z + m.m[3];
    const float y = m.m[4] * p.x + m.m[5] * p.y + m.m[6] * p.z + m.m[7];
    const float w = m.m[12] * p.x + m.m[13] * p.y + m.m[14] * p.z + m.m[15];
    // Perspective divide, then −1..1 to 0..1 with y flipped so that it grows downwards. Example: a
    // point on the view axis lands at (0.5, 0.5).
    return kxVector2((x / w + 1.0f) * 0.5f, (1.0f - y / w) * 0.5f);
}

kxVector3 kxCamera3d::get_ray(float sx, float sy) const {
    // Two turns one after the other (up axis, then the turned right axis); the editors'
    // picking is tuned to this form rather than to an exact unprojection.
    kxQuaternion q = orientation;
    // Screen 0..1 becomes −1..1, and the vertical part is divided by aspect to match the
    // projection's y scale. Example: sx 0.5 gives h 0 and so no turn about the up axis.
    const float h = 2.0f * sx - 1.0f;
    const float v = (2.0f * sy - 1.0f) / aspect;
    const float t = std::tan(field_of_view * 0.5f);
    const float alpha = -std::atan(h * t);
    const float beta = -std::atan(v * t);
    kxQuaternion turn = kxQuaternion::from_angle_axis(alpha, q.rotate_vector(kxVector3(0.0f, 1.0f, 0.0f)));
    turn.normalize();
    // Each turn takes its axis from the orientation as it now stands, so the second turn uses the
    // right axis after the first.
    q = turn * q;
    turn = kxQuaternion::from_angle_axis(beta, q.rotate_vector(kxVector3(1.0f, 0.0f, 0.0f)));
    turn.normalize();
    q = turn * q;
    return q.rotate_vector(kxVector3(0.0f, 0.0f, -1.0f));
}

void kxCamera3d::look_at(const kxVector3& target) {
    kxVector3 d = position - target;
    d.normalize();
    if (fixed_up) {
        // s = up × d and u = d × s give the right, up and backward axes. d points from the target
        // to the camera because the camera looks along −z.
        kxVector3 s = kxVector3::get_cross(up_vector, d);
        s.normalize();
        kxVector3 u = kxVector3::get_cross(d, s);
        u.normalize();
        orientation.set_axes(s, u, d);
        return;
    }
    // Turn the current z axis onto d, which keeps the roll as far as possible.
    const kxVector3 z0 = orientation.get_z_axis();
    const kxVector3 y0 = orientation.get_y_axis();
    kxQuaternion r;
    // When z0 is almost opposite d (squared length of the sum below 0.00005), get_rotation_to has
    // no unique axis. A half turn about the current y axis is used instead.
    if ((z0 + d).get_length_squared() < 0.00005f)
        r = kxQuaternion::from_angle_axis(3.1415927f, y0);
    else
        r = z0.get_rotation_to(d, kxVector3::zero);
    orientation = r * orientation;
}

void kxCamera3d::rotate(const kxQuaternion& q) {
    kxQuaternion n = q;
    // Normalised first, so an off-length quaternion does not scale the orientation.
    n.normalize();
    orientation = n * orientation;
}

void kxCamera3d::rotate_axis(const kxVector3& axis, float angle) { rotate(kxQuaternion::from_angle_axis(angle, axis)); }

// Roll turns about the camera's own z axis taken into world space, and pitch below uses its x
// axis.
void kxCamera3d::roll(float angle) { rotate_axis(orientation.rotate_vector(kxVector3(0.0f, 0.0f, 1.0f)), angle); }

void kxCamera3d::pitch(float angle) { rotate_axis(orientation.rotate_vector(kxVector3(1.0f, 0.0f, 0.0f)), angle); }

void kxCamera3d::yaw(float angle) {
    if (fixed_up)
        rotate_axis(up_vector, angle);
    else
        rotate_axis(orientation.rotate_vector(kxVector3(0.0f, 1.0f, 0.0f)), angle);
}
