// Free-flying perspective camera of the editors' 3-D views and of the software projector.
// The camera looks along its own -z axis, its own x points right and its own y up; its axes
// in the world are the orientation applied to the unit vectors.
//
// Matrices: M[r][c] maps column vectors (p' = M p). The stored projection and the CPU
// matrices (get_view, get_projection_view) are row-major; the shader matrix
// (get_view_projection) is column-major, the order GL reads an untransposed uniform.
#pragma once

#include "foundation/kxMatrix4.h"
#include "foundation/kxQuaternion.h"
#include "foundation/kxVector2.h"
#include "foundation/kxVector3.h"

class kxCamera3d {
public:
    kxCamera3d();

    // Stores the five values and rebuilds the projection (horizontal field of view, radians).
    void set_projection(float near_distance, float far_distance, float field_of_view, float aspect_ratio,
                        bool is_perspective);
    // Column-major perspective and orthographic arrays for the current values; the stored
    // projection is their transposition.
    void build_perspective(float* out) const;
    void build_orthographic(float* out) const;
    const float* get_projection() const { return projection; }

    void set_up_vector(const kxVector3& up) {
        up_vector = up;
        fixed_up = true;
    }
    void clear_up_vector() { fixed_up = false; }

    const kxVector3& get_position() const { return position; }
    void set_position(const kxVector3& p) { position = p; }
    void move(const kxVector3& offset) { position += offset; }
    const kxQuaternion& get_orientation() const { return orientation; }
    void set_orientation(const kxQuaternion& q) { orientation = q; }
    float get_near() const { return near_distance; }
    float get_far() const { return far_distance; }
    float get_aspect() const { return aspect; }
    float get_field_of_view() const { return field_of_view; }

    kxVector3 get_forward() const { return orientation.rotate_vector(kxVector3(0.0f, 0.0f, -1.0f)); }
    // Row-major: the world seen from the camera.
    kxMatrix4 get_view() const;
    // Row-major projection times view, for points projected on the CPU.
    kxMatrix4 get_projection_view() const;
    // Column-major perspective times look-at, for the shaders' "uniform_matrix".
    kxMatrix4 get_view_projection() const;

    // 0..1 across the view, y downwards. No test that the point lies in front.
    kxVector2 project_to_screen(const kxVector3& p) const;
    // World direction of the picking ray through a screen point (0..1, y downwards).
    kxVector3 get_ray(float sx, float sy) const;
    void look_at(const kxVector3& target);

    // Applies q after the current rotation.
    void rotate(const kxQuaternion& q);
    void rotate_axis(const kxVector3& axis, float angle);
    void roll(float angle);
    void pitch(float angle);
    // About the fixed up vector when one is set, else about the camera's own y axis.
    void yaw(float angle);
    // Along the camera's own axes; move_forward with a positive distance backs away (+z).
    void move_right(float d) { position += orientation.rotate_vector(kxVector3(d, 0.0f, 0.0f)); }
    void move_up(float d) { position += orientation.rotate_vector(kxVector3(0.0f, d, 0.0f)); }
    void move_forward(float d) { position += orientation.rotate_vector(kxVector3(0.0f, 0.0f, d)); }

private:
    float aspect = 1.0f;
    float near_distance = 100.0f;
    float far_distance = 10000.0f;
    float field_of_view = 1.5707964f;
    bool perspective = true;
    float projection[16] = {};
    kxVector3 position;
    kxQuaternion orientation;
    bool fixed_up = false;
    kxVector3 up_vector = kxVector3(0.0f, 1.0f, 0.0f);
};
