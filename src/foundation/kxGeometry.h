// Geometry helpers shared by the float and fixed-point geometry, the sprite geometry, the
// batchers, the projector and the cell grids: rounding, floor division, 2-D cross products,
// point-in-triangle and point-in-quad tests with their weights, normals, near-plane points,
// angles, bilinear values and distances.
// A float triangle is six floats (x0, y0, x1, y1, x2, y2), a float quad eight; weight outputs
// hold three or four floats in corner order and may be null where noted.
#pragma once

#include <cmath>
#include <cstdint>

#include "foundation/kxVector2.h"
#include "foundation/kxVector3.h"
#include "foundation/kxVector4.h"

class kxColor;
class kxFixed;
class kxFixedVector3;
class kxPair;
class kxPairBox;
class kxRect;

// ---- rounding and small functions --------------------------------------------------------------

// Nearest int, halves away from zero.
inline int round_to_int(float x) { return static_cast<int>(x < 0.0f ? std::ceil(x - 0.5f) : std::floor(x + 0.5f)); }
inline float round_float(float x) { return x < 0.0f ? std::ceil(x - 0.5f) : std::floor(x + 0.5f); }
inline float get_max3(float a, float b, float c) { return a > b ? (a > c ? a : c) : (b > c ? b : c); }
inline float get_min3(float a, float b, float c) { return a < b ? (a < c ? a : c) : (b < c ? b : c); }
// a / b rounded toward minus infinity, for either sign (cells and chunks left of the origin);
// the quotient is taken in 64 bits, so INT_MIN / -1 is defined.
inline int32_t floor_div(int32_t a, int32_t b) {
    const int64_t q = static_cast<int64_t>(a) / b;
    return static_cast<int32_t>((static_cast<int64_t>(a) % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q);
}
// The same for 64-bit numbers (a must not be INT64_MIN when b is -1).
inline int64_t floor_div64(int64_t a, int64_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }
// Euclid on the remainder; get_gcd(0, b) = b.
int get_gcd(int a, int b);
// 0 when a or b is 0.
int get_lcm(int a, int b);
// Turns backslash-n and backslash-t into newline and tab in place; returns the new length.
int unescape_text(char* text);
// Doubled signed area of the triangle (c, a, b): its sign tells on which side of c-b a lies.
inline float get_cross_2d(const kxVector2& a, const kxVector2& b, const kxVector2& c) {
    return (a.x - c.x) * (b.y - c.y) - (b.x - c.x) * (a.y - c.y);
}

// ---- point in triangle and quad ----------------------------------------------------------------

// The three signs all negative or all zero-or-positive (an edge counts by its orientation).
bool is_point_in_triangle(const kxVector2& p, const float* triangle, float* weights);
// Barycentric weights without a test.
void get_barycentric(const kxVector2& p, const float* triangle, float* weights);
// Edges and corners inside.
bool is_point_in_triangle_inclusive(const kxVector2& p, const float* triangle, float* weights);
bool is_point_in_quad(const kxVector2& p, const float* quad, float* weights);
bool is_point_in_quad_inclusive(const kxVector2& p, const float* quad, float* weights);
// Four weights for any point, inside or not.
void get_quad_weights(const kxVector2& p, const float* quad, float* weights);
// Debug print of the quad's edge values and its two triangle areas.
void print_quad_values(const kxVector2& p, const float* quad);

// ---- normals and near-plane points -------------------------------------------------------------

// Unit (a - b) x (b - c); a zero cross product stays zero.
kxVector3 get_triangle_normal(const kxVector3& a, const kxVector3& b, const kxVector3& c);
// The colour form of a face normal: components * 0.5 + 0.5, alpha 255. Four or more points use
// the mean normal of (p0, p1, p2) and (p0, p2, p3).
kxColor get_normal_color(const kxVector3* points, int n);
// Where the edge from a (behind the plane w = d) to b reaches it, projected and pushed away
// from ref (the projected b) by the same fraction.
kxVector3 get_w_plane_point(const kxVector4& a, const kxVector4& b, const kxVector3& ref, float d);
kxVector2 get_w_plane_point_2d(const kxVector4& a, const kxVector4& b, const kxVector2& ref, float d);

// ---- angles in float (radians) -----------------------------------------------------------------

constexpr float kx_pi = 3.14159265358979f;
constexpr float kx_two_pi = 6.28318530717959f;

inline float radians_to_degrees(float x) { return x * 180.0f / kx_pi; }
inline float degrees_to_radians(float x) { return x * kx_pi / 180.0f; }
// Into 0..2pi, both ends included.
float wrap_radians(float x);
float wrap_degrees(float x);
// Whether x lies on the arc that runs from `from` up to `to`.
bool is_angle_between(float from, float to, float x);

// ---- angles in kxFixed (pi = 3.141, a full turn is 6.282) --------------------------------------

kxFixed radians_to_degrees_fixed(const kxFixed& x);
kxFixed degrees_to_radians_fixed(const kxFixed& x);
// Into 0..6.282 in place; returns the result.
kxFixed wrap_radians_fixed(kxFixed& x);
kxFixed wrap_degrees_fixed(kxFixed& x);
// Wraps its arguments in place and leaves from and to at the adjusted ends of the arc.
bool is_angle_between_fixed(kxFixed& from, kxFixed& to, kxFixed& x);
// a - b brought into -pi..pi.
kxFixed get_angle_difference(const kxFixed& a, const kxFixed& b);
// Unit vector of an azimuth about z and an elevation about y.
kxFixedVector3 get_direction_from_angles(const kxFixed& azimuth, const kxFixed& elevation);
kxFixedVector3 get_direction_from_degrees(int azimuth, int elevation);
// Signed arc from `from` to `to`, upward (0 or more) or downward (negative); wraps in place.
kxFixed get_arc_length(kxFixed& from, kxFixed& to, bool up);

// ---- interpolation and distance ----------------------------------------------------------------

// Corner values in the order top-left, bottom-left, bottom-right, top-right.
float get_bilinear(const kxVector2& p, const kxRect& rect, const float* values);
// Corner values in the order top-left, top-right, bottom-right, bottom-left.
kxFixed get_bilinear_fixed(const kxPair& p, const kxPairBox& box, const kxFixed* values);
float get_point_segment_distance(const kxVector3& p, const kxVector3& a, const kxVector3& b);
