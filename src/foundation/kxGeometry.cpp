/*
 * Free geometry helpers: integer gcd and lcm, in-place unescaping of backslash-n and backslash-t,
 * point-in-triangle and point-in-quad tests with barycentric weights, normals and their colours,
 * near-plane clip points, angle wrapping and range tests in float and in kxFixed (raw thousandths,
 * pi as 3141), bilinear interpolation and point-to-segment distance. The quad routines split a
 * quad into triangles (q0, q1, q2) and (q0, q2, q3) and spread the chosen triangle's three weights
 * over four corners, with 0 for the unused corner. wrap_*_fixed, is_angle_between_fixed and
 * get_arc_length change the kxFixed values passed to them.
 */
#include "foundation/kxGeometry.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "foundation/kxColor.h"
#include "foundation/kxFixed.h"
#include "foundation/kxFixedVector3.h"
#include "foundation/kxPairBox.h"
#include "foundation/kxRect.h"

// ---- rounding and small functions --------------------------------------------------------------

int get_gcd(int a, int b) {
    // Euclid's method with the two values taking turns as divisor: gcd(12, 18) sets b to 6, then a
    // to 0, and returns 6; gcd(0, b) returns b.
    while (a != 0) {
        b %= a;
        if (b == 0) return a;
        a %= b;
    }
    return b;
}

int get_lcm(int a, int b) {
    if (a == 0 || b == 0) return 0;
    // Dividing before multiplying keeps the product small: lcm(4, 6) is 6 x (4 / 2) = 12.
    return b * (a / get_gcd(a, b));
}

// Rewrites in place; the write index never passes the read index, and the new length is returned.
// A backslash before any other character is copied unchanged.
int unescape_text(char* text) {
    int r = 0;
    int w = 0;
    while (text[r] != '\0') {
        if (text[r] == '\\' && text[r + 1] == 'n') {
            text[w++] = '\n';
            r += 2;
        } else if (text[r] == '\\' && text[r + 1] == 't') {
            text[w++] = '\t';
            r += 2;
        } else {
            text[w++] = text[r++];
        }
    }
    text[w] = '\0';
    return w;
}

// ---- point in triangle and quad ----------------------------------------------------------------

namespace {

// Corners are stored as flat x, y float pairs, so corner i is at floats 2i and 2i + 1.
inline kxVector2 corner(const float* t, int i) { return kxVector2(t[2 * i], t[2 * i + 1]); }

// The three signed areas of p against the edges opposite each corner.
inline void get_crosses(const kxVector2& p, const float* t, float* c) {
    const kxVector2 t0 = corner(t, 0), t1 = corner(t, 1), t2 = corner(t, 2);
    c[0] = get_cross_2d(p, t1, t2);
    c[1] = get_cross_2d(p, t2, t0);
    c[2] = get_cross_2d(p, t0, t1);
}

// A zero counts with the non-negative side, so (-1, 0, -2) fails while (1, 0, 2) passes; which
// edges count as inside therefore depends on the winding.
inline bool all_same_side(const float* c, int n) {
    bool neg = true, nonneg = true;
    for (int i = 0; i < n; ++i) {
        if (c[i] < 0.0f)
            nonneg = false;
        else
            neg = false;
    }
    return neg || nonneg;
}

// No two values non-zero with opposite signs.
inline bool no_opposite_signs(const float* c, int n) {
    // Zeros are ignored here, so (-1, 0, -2) passes, and points on any edge are accepted.
    bool neg = false, pos = false;
    for (int i = 0; i < n; ++i) {
        neg |= c[i] < 0.0f;
        pos |= c[i] > 0.0f;
    }
    return !(neg && pos);
}

inline void write_weights(const float* c, const float* t, float* weights) {
    // d is the cross of the whole triangle, so the weights are the sub-triangle crosses relative
    // to it and sum to 1 for a non-degenerate triangle.
    const float d = get_cross_2d(corner(t, 0), corner(t, 1), corner(t, 2));
    weights[0] = c[0] / d;
    weights[1] = c[1] / d;
    weights[2] = c[2] / d;
}

inline void get_quad_values(const kxVector2& p, const float* q, float* v) {
    // Edge i runs from corner i to corner (i + 1) & 3, so the last edge wraps from q3 back to q0.
    for (int i = 0; i < 4; ++i) v[i] = get_cross_2d(corner(q, i), corner(q, (i + 1) & 3), p);
}

// The six floats of triangles (q0, q1, q2) and (q0, q2, q3).
inline void split_quad(const float* q, float* first, float* second) {
    for (int i = 0; i < 6; ++i) first[i] = q[i];
    second[0] = q[0];
    second[1] = q[1];
    // Floats 4 .. 7 are q2 and q3, following q0 in the second triangle.
    for (int i = 0; i < 4; ++i) second[2 + i] = q[4 + i];
}

// Weights of (q0, q1, q2) with 0 for q3, or of (q0, q2, q3) with 0 for q1.
inline void spread_first(const float* w, float* weights) {
    weights[0] = w[0];
    weights[1] = w[1];
    weights[2] = w[2];
    weights[3] = 0.0f;
}
inline void spread_second(const float* w, float* weights) {
    weights[0] = w[0];
    weights[1] = 0.0f;
    weights[2] = w[1];
    weights[3] = w[2];
}

inline float get_min_abs(const float* w) { return get_min3(std::fabs(w[0]), std::fabs(w[1]), std::fabs(w[2])); }

}  // namespace

bool is_point_in_triangle(const kxVector2& p, const float* triangle, float* weights) {
    float c[3];
    get_crosses(p, triangle, c);
    if (!all_same_side(c, 3)) return false;
    if (weights) write_weights(c, triangle, weights);
    return true;
}

void get_barycentric(const kxVector2& p, const float* triangle, float* weights) {
    float c[3];
    get_crosses(p, triangle, c);
    write_weights(c, triangle, weights);
}

bool is_point_in_triangle_inclusive(const kxVector2& p, const float* triangle, float* weights) {
    float c[3];
    get_crosses(p, triangle, c);
    if (!no_opposite_signs(c, 3)) return false;
    if (weights) write_weights(c, triangle, weights);
    return true;
}

bool is_point_in_quad(const kxVector2& p, const float* quad, float* weights) {
    float v[4];
    get_quad_values(p, quad, v);
    if (!all_same_side(v, 4)) return false;
    if (weights) {
        float first[6], second[6], w[3];
        split_quad(quad, first, second);
        // The point has already passed the quad test, so when the first triangle rejects it, the
        // second triangle's weights are used without a second test.
        if (is_point_in_triangle(p, first, w)) {
            spread_first(w, weights);
        } else {
            get_barycentric(p, second, w);
            spread_second(w, weights);
        }
    }
    return true;
}

bool is_point_in_quad_inclusive(const kxVector2& p, const float* quad, float* weights) {
    float v[4];
    get_quad_values(p, quad, v);
    if (!no_opposite_signs(v, 4)) return false;
    if (weights) {
        float first[6], second[6], w[3];
        split_quad(quad, first, second);
        if (is_point_in_triangle_inclusive(p, first, w)) {
            spread_first(w, weights);
        } else {
            get_barycentric(p, second, w);
            spread_second(w, weights);
        }
    }
    return true;
}

void get_quad_weights(const kxVector2& p, const float* quad, float* weights) {
    float first[6], second[6], w1[3], w2[3];
    split_quad(quad, first, second);
    // A point inside either triangle gets that triangle's weights, and the first triangle wins on
    // shared edges.
    if (is_point_in_triangle(p, first, w1)) {
        spread_first(w1, weights);
        return;
    }
    if (is_point_in_triangle(p, second, w2)) {
        spread_second(w2, weights);
        return;
    }
    get_barycentric(p, first, w1);
    get_barycentric(p, second, w2);
    // Outside both triangles, the split whose smallest absolute weight is lower is used.
    if (get_min_abs(w1) < get_min_abs(w2))
        spread_first(w1, weights);
    else
        spread_second(w2, weights);
}

void print_quad_values(const kxVector2& p, const float* quad) {
    float v[4];
    get_quad_values(p, quad, v);
    std::printf("ws:\n");
    for (float x : v) std::printf("%g\n", x);
    // Prints the crosses of the two halves, (q0, q1, q2) and (q2, q3, q0).
    std::printf("area: %g\n", get_cross_2d(corner(quad, 0), corner(quad, 1), corner(quad, 2)));
    std::printf("area 2 : %g\n", get_cross_2d(corner(quad, 2), corner(quad, 3), corner(quad, 0)));
}

// ---- normals and near-plane points -------------------------------------------------------------

kxVector3 get_triangle_normal(const kxVector3& a, const kxVector3& b, const kxVector3& c) {
    kxVector3 n;
    // The normal's direction follows the winding of a, b, c; reversing the order flips it.
    n.set_cross(a - b, b - c);
    n.normalize();
    return n;
}

kxColor get_normal_color(const kxVector3* points, int n) {
    kxVector3 normal;
    if (n == 3) {
        normal = get_triangle_normal(points[0], points[1], points[2]);
    } else if (n > 3) {
        // A quad takes the average of the normals of its two triangles; fewer than three points
        // keep the default normal.
        normal = (get_triangle_normal(points[0], points[1], points[2]) +
                  get_triangle_normal(points[0], points[2], points[3])) *
                 0.5f;
    }
    // Maps each component from -1 .. 1 to 0 .. 1: -1 gives 0, 0 gives 0.5, and 1 gives 1.
    normal = normal * 0.5f + kxVector3(0.5f, 0.5f, 0.5f);
    normal.clamp(0.0f, 1.0f);
    kxColor color;
    color.set_vector3(normal);
    return color;
}

kxVector3 get_w_plane_point(const kxVector4& a, const kxVector4& b, const kxVector3& ref, float d) {
    // g is where w reaches d between b and a: a.w = 0.5, b.w = 2, d = 1 give g = 0.667, and 0.5 x
    // 0.667 + 2 x 0.333 = 1. The blended point is then divided by d.
    const float g = (b.w - d) / (b.w - a.w);
    const kxVector3 p = (a.get_xyz() * g + b.get_xyz() * (1.0f - g)) / d;
    // The projected point is moved further from ref by g times their difference.
    return p + (p - ref) * g;
}

kxVector2 get_w_plane_point_2d(const kxVector4& a, const kxVector4& b, const kxVector2& ref, float d) {
    const float g = (b.w - d) / (b.w - a.w);
    const kxVector2 p = (kxVector2(a.x, a.y) * g + kxVector2(b.x, b.y) * (1.0f - g)) / d;
    return p + (p - ref) * g;
}

// ---- angles in float ---------------------------------------------------------------------------

namespace {
inline float wrap_float(float x, float turn) {
    // Results lie in 0 .. turn with both ends kept: -1 becomes 2pi - 1, and exactly one turn stays
    // as it is.
    if (!std::isfinite(x)) return x;  // the loops below would never end
    while (x < 0.0f) x += turn;
    while (x > turn) x -= turn;
    return x;
}
}  // namespace

float wrap_radians(float x) { return wrap_float(x, kx_two_pi); }
float wrap_degrees(float x) { return wrap_float(x, 360.0f); }

bool is_angle_between(float from, float to, float x) {
    // A span of a full turn or more covers every angle.
    if (std::fabs(to - from) >= kx_two_pi) return true;
    x = wrap_radians(x);
    from = wrap_radians(from);
    to = wrap_radians(to);
    // Example: from 5.5, to 0.5, x 6.0: from stays below x, to becomes 0.5 + 2pi = 6.78, and 5.5
    // <= 6.0 <= 6.78 holds.
    if (from > x) from -= kx_two_pi;
    if (from > to)
        to += kx_two_pi;
    else if (to - from >= kx_two_pi)
        to -= kx_two_pi;
    return from <= x && x <= to;
}

// ---- angles in kxFixed -------------------------------------------------------------------------

namespace {
constexpr int32_t full_turn = 6282;     // 2 x 3.141
constexpr int32_t full_circle = 360000;  // 360.000

// Computes in 64 bits, then wraps the result into the 32-bit raw value.
inline kxFixed raw(int64_t v) { return kxFixed::from_raw(kxFixed::wrap64(v)); }

// Adds the turn while below 0, then subtracts it while above the turn: 0..turn, both ends
// included. Same result as the loops, in constant time.
inline int32_t wrap_raw(int32_t v, int32_t turn) {
    int64_t x = v;
    // Same result as the loops: v = -100 gives 6182, 6283 gives 1, and 12564 gives 6282, because
    // the upper end stays.
    if (x < 0) x += ((-x + turn - 1) / turn) * turn;
    if (x > turn) x -= ((x - 1) / turn) * turn;
    return static_cast<int32_t>(x);
}
}  // namespace

// 180000 is 180 degrees in thousandths: 3141 raw radians gives 180000, and 90000 raw degrees gives
// 1570 (truncated).
kxFixed radians_to_degrees_fixed(const kxFixed& x) { return raw(static_cast<int64_t>(x.value) * 180000 / 3141); }
kxFixed degrees_to_radians_fixed(const kxFixed& x) { return raw(static_cast<int64_t>(x.value) * 3141 / 180000); }

kxFixed wrap_radians_fixed(kxFixed& x) {
    x.value = wrap_raw(x.value, full_turn);
    return x;
}

kxFixed wrap_degrees_fixed(kxFixed& x) {
    x.value = wrap_raw(x.value, full_circle);
    return x;
}

bool is_angle_between_fixed(kxFixed& from, kxFixed& to, kxFixed& x) {
    const int64_t span = static_cast<int64_t>(to.value) - from.value;
    // The span is taken in 64 bits so that the subtraction cannot overflow; the early return
    // leaves all three arguments unwrapped.
    if (span >= full_turn || -span >= full_turn) return true;
    // The callers' values are wrapped in place, and from and to may also be shifted by a turn
    // below.
    wrap_radians_fixed(x);
    wrap_radians_fixed(from);
    wrap_radians_fixed(to);
    if (from.value > x.value) from.value -= full_turn;
    if (from.value > to.value)
        to.value += full_turn;
    else if (to.value - from.value >= full_turn)
        to.value -= full_turn;
    return from.value <= x.value && x.value <= to.value;
}

kxFixed get_angle_difference(const kxFixed& a, const kxFixed& b) {
    // Subtract the turn while above pi, add it while below -pi.
    int64_t d = kxFixed::wrap64(static_cast<int64_t>(a.value) - b.value);
    // Example: a = 100, b = 6200 give d = -6100, one turn is added, and the result is 182; results
    // lie in -3141 .. 3141.
    if (d > 3141) d -= ((d - 3141 + full_turn - 1) / full_turn) * full_turn;
    if (d < -3141) d += ((-3141 - d + full_turn - 1) / full_turn) * full_turn;
    return raw(d);
}

kxFixedVector3 get_direction_from_angles(const kxFixed& azimuth, const kxFixed& elevation) {
    const kxFixed ce = elevation.get_cos_precise();
    const kxFixed se = elevation.get_sin_precise();
    const kxFixed ca = azimuth.get_cos_precise();
    const kxFixed sa = azimuth.get_sin_precise();
    // (1, 0, 0) about y by the elevation, then about z by the azimuth.
    kxFixedVector3 v(kxFixed::one, kxFixed::zero, kxFixed::zero);
    const kxFixed x1 = v.x * ce - v.z * se;
    const kxFixed z1 = v.x * se + v.z * ce;
    const kxFixed x2 = x1 * ca - v.y * sa;
    const kxFixed y2 = x1 * sa + v.y * ca;
    v = kxFixedVector3(x2, y2, z1);
    v.normalize();
    return v;
}

kxFixedVector3 get_direction_from_degrees(int azimuth, int elevation) {
    // Whole degrees are converted to radians through thousandths, so 90 degrees gives raw 1570.
    return get_direction_from_angles(degrees_to_radians_fixed(kxFixed::from_int(azimuth)),
                                     degrees_to_radians_fixed(kxFixed::from_int(elevation)));
}

kxFixed get_arc_length(kxFixed& from, kxFixed& to, bool up) {
    wrap_radians_fixed(from);
    wrap_radians_fixed(to);
    if (up) {
        // Upward, from 6000 to 200 adds a turn to to and gives 482; downward, from 200 to 6000
        // gives 6000 - 6482 = -482, so downward arcs are zero or negative.
        if (to.value < from.value) to.value += full_turn;
    } else if (from.value < to.value) {
        from.value += full_turn;
    }
    return kxFixed::from_raw(to.value - from.value);
}

// ---- interpolation and distance ----------------------------------------------------------------

float get_bilinear(const kxVector2& p, const kxRect& rect, const float* values) {
    const float r = rect.x + rect.w;
    const float b = rect.y + rect.h;
    // values[0] and [3] are the top-left and top-right corners and [1] and [2] the bottom-left and
    // bottom-right; at the centre of the rectangle the result is their average.
    const float top = ((r - p.x) * values[0] + (p.x - rect.x) * values[3]) / rect.w;
    const float bottom = ((r - p.x) * values[1] + (p.x - rect.x) * values[2]) / rect.w;
    return top * (b - p.y) / (b - rect.y) + bottom * (p.y - rect.y) / (b - rect.y);
}

kxFixed get_bilinear_fixed(const kxPair& p, const kxPairBox& box, const kxFixed* values) {
    // Unlike the float version, values run top-left, top-right, bottom-right, bottom-left.
    const int64_t left = box.top_left.x, top = box.top_left.y;
    const int64_t right = box.bottom_right.x, bottom = box.bottom_right.y;
    const int64_t w = right - left;
    const int64_t h = bottom - top;
    if (w == 0 || h == 0) {
        std::fputs("Error get_bilinear_fixed():, divide by zero.\n", stdout);
        return kxFixed::zero;
    }
    // Each term a x b / c in 64 bits, truncated, as kxFixed::get_mul_div.
    const int64_t tl = values[0].value, tr = values[1].value, br = values[2].value, bl = values[3].value;
    // Each term is truncated on its own before the sum, so results can sit a raw unit below the
    // exact blend.
    const int32_t upper = kxFixed::wrap64((p.x - left) * tr / w + (right - p.x) * tl / w);
    const int32_t lower = kxFixed::wrap64((p.x - left) * br / w + (right - p.x) * bl / w);
    return raw((p.y - top) * lower / h + (bottom - p.y) * upper / h);
}

float get_point_segment_distance(const kxVector3& p, const kxVector3& a, const kxVector3& b) {
    const kxVector3 ab = b - a;
    // t is the projection of p onto ab, scaled by ab's squared length m: t <= 0 is nearest to a,
    // and t >= m is at or past b.
    const float t = (p - a).get_dot(ab);
    if (t <= 0.0f) return (p - a).get_length();
    const float m = ab.get_dot(ab);
    if (m <= t) return (p - b).get_length();
    // When a equals b, m and t are 0, so the first branch has already returned |p - a| and this
    // division is never reached.
    return (a + ab * (t / m) - p).get_length();
}
