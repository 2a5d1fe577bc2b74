/*
 * Turns a light record into a positioned point or spot light and answers shading queries about it.
 * init copies the record's direction, cone angles (degrees turned to radians), radius and colour.
 * Each setter that moves or reshapes the light calls update_bounds, which recomputes the
 * fixed-point bounds and their float copies. For each polygon, get_reach and kxWorldLightTarget
 * gather the terms once, may_reach rejects by box tests, and get_light_at writes per-vertex light
 * vectors. The other methods give colours at points, footprints on horizontal planes, shader
 * uniforms and debug outlines.
 */
#include "game/kxWorldLight.h"

#include <cmath>

#include "collision/kxCollisionBlockContainer.h"
#include "foundation/kxHitcube.h"
#include "foundation/kxTriangle.h"
#include "render/kxShortSprite.h"
#include "render/kxSimpleBatcher.h"
#include "render/kxSubSprite.h"
#include "render/kxUniformSet.h"
#include "world/kxLightData.h"

namespace {
const float kPi = 3.14159265358979f;
const int kRimPoints = 20;

uint8_t scale_channel(float strength, uint8_t channel) {
    const float v = strength * channel;
    // The negated test sends NaN as well as negative products to 0. Products of 255 or more
    // saturate, and the rest truncate, so 0.5 × 201 = 100.5 gives 100.
    if (!(v > 0.0f)) return 0;
    if (v >= 255.0f) return 255;
    return static_cast<uint8_t>(v);
}

kxVector3 to_vector(const kxFixedVector3& p) { return kxVector3(p.x.get_float(), p.y.get_float(), p.z.get_float()); }
}  // namespace

void kxWorldLight::init(const kxLightData* data_, const kxCollisionBlockContainer* blocks) {
    owner_blocks = blocks;
    data = data_;
    floor_level = blocks ? blocks->get_bounds().bottom_right.z : kxFixed::one;
    position = get_anchor();
    direction = to_vector(data->direction);
    // Normalized once here so the cone and strength maths can treat it as a unit vector.
    direction.normalize();
    // Both angles are full cone widths in radians; every use halves them before taking cos or tan.
    outer = data->outer.get_float() * kPi / 180.0f;
    inner = data->inner.get_float() * kPi / 180.0f;
    radius = data->radius.get_float();
    color = data->color;
    limited_color = color;
    update_bounds();
    active = 1;
}

kxFixedVector3 kxWorldLight::get_anchor() const { return data->bounds.get_anchor_point(4, 1); }

bool kxWorldLight::is_point() const { return data && data->type == kxLightData::TYPE_POINT; }
bool kxWorldLight::is_spot() const { return data && data->type == kxLightData::TYPE_SPOT; }

bool kxWorldLight::get_cone_points(kxVector3* points) const {
    // z grows downward, so the light is above the floor only while its z is smaller; at or below
    // the floor no cone is built.
    if (!(position.z < floor_level)) return false;
    const kxVector3 apex = to_vector(position);
    // The rim radius is the tangent of the half-angle times the axis length: a 90-degree cone of
    // radius 10 gives tan 45° × 10 = 10.
    const float rim = std::tan(outer * 0.5f) * radius;
    const kxVector3 centre = apex + direction * radius;
    // Any two unit vectors across the axis span the rim's plane.
    kxVector3 across = std::fabs(direction.z) < 0.9f ? kxVector3(0.0f, 0.0f, 1.0f) : kxVector3(1.0f, 0.0f, 0.0f);
    kxVector3 u = kxVector3::get_cross(direction, across);
    u.normalize();
    // u and w are perpendicular to the axis and to each other, so centre + rim(u cos a + w sin a)
    // walks a circle around the axis.
    kxVector3 w = kxVector3::get_cross(direction, u);
    w.normalize();
    const float floor = floor_level.get_float();
    for (int i = 0; i < kRimPoints; ++i) {
        // The 20 points lie 18 degrees apart.
        const float a = i * 2.0f * kPi / kRimPoints;
        points[i] = centre + u * (rim * std::cos(a)) + w * (rim * std::sin(a));
    }
    points[kRimPoints] = apex;
    for (int i = 0; i < kRimPoints; ++i) {
        kxVector3& p = points[i];
        if (p.z > floor) {
            // apex.z < floor < p.z, so the segment crosses the floor once
            const float t = (floor - apex.z) / (p.z - apex.z);
            // Example: with the apex at z 2, the floor at 10 and a rim point at z 14, t = 8/12.
            // The point moves two thirds of the way along the segment and lands on z 10.
            p = apex + (p - apex) * t;
            p.z = floor;
        }
    }
    return true;
}

void kxWorldLight::compute_bounds() {
    // A zero, negative or NaN radius collapses the bounds to the light's position.
    if (!(radius > 0.0f)) {
        bounds = kxFixedCube(position, position);
        return;
    }
    if (is_point()) {
        // A point light's bounds are a cube with a half-side of the radius around it.
        const kxFixed r = data ? kxFixed::from_float(radius) : kxFixed::zero;
        const kxFixedVector3 half(r, r, r);
        bounds = kxFixedCube(position - half, position + half);
        return;
    }
    kxVector3 points[kRimPoints + 1];
    // A spot's bounds are the box around the floor-clipped rim points and the apex; with no cone
    // they collapse to the position.
    if (!get_cone_points(points)) {
        bounds = kxFixedCube(position, position);
        return;
    }
    const kxHitcube box = kxHitcube::create_bounds(points, kRimPoints + 1);
    const kxVector3 a = box.top_left;
    const kxVector3 b = box.get_bottom_right();
    bounds = kxFixedCube(kxFixedVector3(kxFixed::from_float(a.x), kxFixed::from_float(a.y), kxFixed::from_float(a.z)),
                         kxFixedVector3(kxFixed::from_float(b.x), kxFixed::from_float(b.y), kxFixed::from_float(b.z)));
}

void kxWorldLight::update_bounds() {
    compute_bounds();
    // kept as floats too: every lit polygon meets them (the position only changes with the bounds)
    bounds_low = to_vector(bounds.top_left);
    bounds_high = to_vector(bounds.bottom_right);
    position_float = to_vector(position);
}

void kxWorldLight::move(const kxFixedVector3& offset) {
    position = position + offset;
    update_bounds();
}

void kxWorldLight::place_at(const kxFixedVector3& offset) {
    // Unlike move, the offset is taken from the record's anchor, so repeated calls do not add up.
    position = get_anchor() + offset;
    update_bounds();
}

void kxWorldLight::set_position(const kxFixedVector3& p) {
    position = p;
    update_bounds();
}

void kxWorldLight::set_direction(const kxVector3& d) {
    direction = d;
    update_bounds();
}

void kxWorldLight::set_radius(kxFixed r) {
    radius = r.get_float();
    update_bounds();
}

void kxWorldLight::set_direction_from_angles(kxFixed a, kxFixed b) {
    // the x axis turned by b about z, then tilted by a
    const float cb = b.get_cos().get_float(), sb = b.get_sin().get_float();
    const float ca = a.get_cos().get_float(), sa = a.get_sin().get_float();
    // Example: a = 0 and b = 90° give (0, 1, 0); a = 90° gives (0, 0, 1) whatever b is.
    kxVector3 d(ca * cb, ca * sb, sa);
    d.normalize();
    direction = d;
    update_bounds();
}

void kxWorldLight::set_floor_level(kxFixed level) {
    floor_level = level;
    update_bounds();
}

void kxWorldLight::limit_color(const kxColor& frame) {
    limited_color = color;
    // Each channel is capped at 255 minus the frame's channel: a colour of 200 with a frame of 100
    // becomes 155, so the sum stays within 255.
    if (255 - frame.r < limited_color.r) limited_color.r = static_cast<uint8_t>(255 - frame.r);
    if (255 - frame.g < limited_color.g) limited_color.g = static_cast<uint8_t>(255 - frame.g);
    if (255 - frame.b < limited_color.b) limited_color.b = static_cast<uint8_t>(255 - frame.b);
}

void kxWorldLight::set_uniforms(kxUniformSet& uniforms) const {
    // padded to four: a program may declare a wider uniform than it is handed
    const float dir[4] = {direction.x, direction.y, direction.z, 0.0f};
    const float r[4] = {radius, 0.0f, 0.0f, 0.0f};
    const float c[4] = {limited_color.r / 255.0f, limited_color.g / 255.0f, limited_color.b / 255.0f, 0.0f};
    // The outer half-angle's cosine and the span up to the inner one's, the same terms
    // get_spot_strength divides by.
    const float co = std::cos(outer * 0.5f);
    const float cos_values[4] = {co, std::cos(inner * 0.5f) - co, 0.0f, 0.0f};
    uniforms.set_uniform("uniform_light.direction", dir);
    uniforms.set_uniform("uniform_light.radius", r);
    uniforms.set_uniform("uniform_light.color", c);
    uniforms.set_uniform("uniform_light.cos_values", cos_values);
}

bool kxWorldLight::is_same(const kxWorldLight& o) const {
    // It compares exactly what set_uniforms hands over; position and the unlimited colour are left
    // out.
    return direction.x == o.direction.x && direction.y == o.direction.y && direction.z == o.direction.z &&
           radius == o.radius && limited_color == o.limited_color && outer == o.outer && inner == o.inner;
}

kxVector3 kxWorldLight::get_vector_to(const kxVector3& p) const {
    const kxVector3& l = position_float;
    return kxVector3(p.x - l.x, 2.0f * (p.y - l.y), p.z - l.z);
}

namespace {
// plain comparisons on the hot path of every lit polygon
float lower(float a, float b) { return b < a ? b : a; }
float upper(float a, float b) { return a < b ? b : a; }
// The distance along one axis from 0 to the span lo..hi.
float gap_of(float lo, float hi) { return lo > 0.0f ? lo : (hi < 0.0f ? -hi : 0.0f); }
}  // namespace

bool kxWorldLightTarget::set(const kxSubSprite& s) {
    // Only triangles and quads are taken, since points holds four vertices.
    if (s.count < 3 || s.count > 4) return false;
    sprite = &s;
    count = s.count;
    points[0] = s.get_vector3(0);
    low = high = points[0];
    for (int i = 1; i < count; ++i) {
        const kxVector3& p = points[i] = s.get_vector3(i);
        low = kxVector3(lower(low.x, p.x), lower(low.y, p.y), lower(low.z, p.z));
        high = kxVector3(upper(high.x, p.x), upper(high.y, p.y), upper(high.z, p.z));
    }
    return true;
}

kxWorldLight::Reach kxWorldLight::get_reach() const {
    Reach r;
    r.light = this;
    r.bounds = bounds;
    r.low = bounds_low;
    r.high = bounds_high;
    r.position = position_float;
    r.radius = radius;
    r.radius_squared = radius * radius;
    r.point = is_point();
    r.color = color;
    return r;
}

bool kxWorldLight::get_light_at(const kxSubSprite& sprite, kxShortSprite& out) const {
    kxWorldLightTarget target;
    return target.set(sprite) && get_light_at(get_reach(), target, out);
}

bool kxWorldLight::may_reach(const Reach& light, const kxWorldLightTarget& target) {
    if (!(light.radius > 0.0f)) return false;
    const kxVector3& lo = target.low;
    const kxVector3& hi = target.high;
    // strict overlap of the polygon's box with the bounds, in floats
    const kxVector3& b0 = light.low;
    const kxVector3& b1 = light.high;
    // The test is strict, so boxes that only touch are rejected.
    if (!(lo.x < b1.x && b0.x < hi.x && lo.y < b1.y && b0.y < hi.y && lo.z < b1.z && b0.z < hi.z)) return false;
    // The box of the light vectors is the polygon's box moved (the moves keep the order of
    // floats), and every vertex and triangle lies in it: a box out of reach rules them out.
    const kxVector3& l = light.position;
    // gx, gy and gz are the gaps from the light to the polygon's box on each axis, with y doubled
    // as in get_vector_to. The sum of their squares is the squared distance to the box's nearest
    // point.
    const float gx = gap_of(lo.x - l.x, hi.x - l.x);
    const float gy = gap_of(2.0f * (lo.y - l.y), 2.0f * (hi.y - l.y));
    const float gz = gap_of(lo.z - l.z, hi.z - l.z);
    float gap2 = 0.0f;
    gap2 += gx * gx;
    gap2 += gy * gy;
    gap2 += gz * gz;
    // Negated, so a gap exactly at the radius still passes.
    return !(gap2 > light.radius_squared);
}

bool kxWorldLight::get_light_at(const Reach& light, const kxWorldLightTarget& target, kxShortSprite& out) {
    if (!may_reach(light, target)) return false;
    const kxVector3& l = light.position;
    const kxVector3* p = target.points;
    const int n = target.count;
    const float radius = light.radius;
    kxVector3 v[4];
    bool reached = false;
    for (int i = 0; i < n; ++i) {
        v[i] = kxVector3(p[i].x - l.x, 2.0f * (p[i].y - l.y), p[i].z - l.z);
        // Any one vertex strictly inside the radius is enough.
        if (v[i].get_length_squared() < light.radius_squared) reached = true;
    }
    const kxVector3 origin(0.0f, 0.0f, 0.0f);
    // The polygon may still pass near the light between its vertices; a quad is tested as the
    // triangles 0-1-2 and 0-2-3.
    if (!reached) reached = kxTriangle3d(v[0], v[1], v[2]).is_near(origin, radius);
    if (!reached && n == 4) reached = kxTriangle3d(v[0], v[2], v[3]).is_near(origin, radius);
    if (!reached) return false;
    // d is the largest absolute component of any vector, and at least the radius. Point lights
    // divide by it so every component lies in -1..1, and the radius travels as radius/d. Example:
    // radius 10 and a vector (30, -4, 2) give d = 30 and a radius of 1/3.
    float d = radius;
    for (int i = 0; i < n; ++i) d = upper(d, upper(std::fabs(v[i].x), upper(std::fabs(v[i].y), std::fabs(v[i].z))));
    out.copy_sub_sprite(*target.sprite);
    for (int i = 0; i < n; ++i) out.shorts[i] = light.point ? v[i] / d : v[i];
    if (light.point) out.radius = radius / d;
    out.color = light.color;
    return true;
}

float kxWorldLight::get_spot_strength(const kxVector3& v, const kxVector3& unit_direction, float radius_,
                                      float outer_, float inner_) {
    if (!(radius_ > 0.0f)) return 0.0f;
    const float length = v.get_length();
    // The distance falloff is (1 − length/radius)², and 0 at the radius or beyond: radius 10 and
    // length 5 give 0.25.
    const float c = 1.0f - length / radius_;
    const float distance = c > 0.0f ? c * c : 0.0f;
    const float cos_outer = std::cos(outer_ * 0.5f);
    const float divisor = std::cos(inner_ * 0.5f) - cos_outer;
    // at the light itself the point counts as on the axis
    const float cos_a = length > 0.0f ? unit_direction.get_dot(v / length) : 1.0f;
    float f;
    // When the inner cone is not narrower than the outer one there is no soft edge: full strength
    // inside the outer cone, none outside.
    if (divisor <= 0.0f) {
        f = cos_a >= cos_outer ? 1.0f : 0.0f;
    } else {
        // Between the two cones f ramps from 0 to 1 and is squared, so the edge softens gradually.
        f = (cos_a - cos_outer) / divisor;
        if (f < 0.0f) f = 0.0f;
        else if (f > 1.0f) f = 1.0f;
        else f = f * f;
    }
    return f * distance;
}

kxColor kxWorldLight::get_color_at_point(const kxVector3& p) const {
    float strength = 0.0f;
    if (radius > 0.0f) {
        const kxVector3 v = get_vector_to(p);
        if (is_point()) {
            // Point lights use the distance falloff alone, with no cone term.
            const float c = 1.0f - v.get_length() / radius;
            strength = c < 0.0f ? 0.0f : c * c;
        } else {
            strength = get_spot_strength(v, direction, radius, outer, inner);
        }
    }
    return kxColor(scale_channel(strength, color.r), scale_channel(strength, color.g), scale_channel(strength, color.b),
                   color.a);
}

bool kxWorldLight::get_plane_footprint(float level, kxRect& rect, kxColor& out_color) const {
    if (!(radius > 0.0f)) return false;
    const kxVector3 l = to_vector(position);
    const float dz = l.z - level;
    // The light's sphere cuts the plane only when it is less than a radius away vertically; b is
    // the radius of that circle.
    if (std::fabs(dz) >= radius) return false;
    const float b = std::sqrt(radius * radius - dz * dz);
    // The rect is 2b wide and b tall, the circle squashed to half height, centred on the light's x
    // and on its y moved by the level.
    rect = kxRect(0.0f, 0.0f, 2.0f * b, b);
    rect.set_anchored_position(kxVector2(l.x, l.y + level), 4);
    out_color = color;
    return true;
}

bool kxWorldLight::get_plane_vectors(int count, float level, const kxVector2* points, kxVector3* out,
                                     float& scale) const {
    float d = radius;
    for (int i = 0; i < count; ++i) {
        // Taking the level off each 2D point's y puts it back on the plane before it becomes a
        // light vector.
        out[i] = get_vector_to(kxVector3(points[i].x, points[i].y - level, level));
        d = std::fmax(d, std::fmax(std::fabs(out[i].x), std::fmax(std::fabs(out[i].y), std::fabs(out[i].z))));
    }
    // With no positive d, from a zero radius and zero vectors, nothing is scaled.
    if (!(d > 0.0f)) {
        scale = 1.0f;
        return true;
    }
    // As in get_light_at, the vectors and the radius are divided by the same d.
    for (int i = 0; i < count; ++i) out[i] = out[i] / d;
    scale = count > 0 ? radius / d : 1.0f;
    return true;
}

bool kxWorldLight::get_spot_plane_footprint(float level, kxRect& rect, kxColor& out_color) const {
    if (!(radius > 0.0f) || !(outer > 0.0f)) return false;
    const kxVector3 l = to_vector(position);
    // reach is how far the axis travels in z over the full radius; a level axis never meets a
    // horizontal plane.
    const float reach = direction.z * radius;
    if (reach == 0.0f) return false;
    const float t = (level - l.z) / reach;
    // t is the fraction of the radius along the axis where it meets the level. Example: light at z
    // 0, level 6, axis z 0.6 and radius 20 give a reach of 12 and t 0.5.
    if (t < 0.0f || t > 1.0f) return false;
    const kxVector3 hit = l + direction * (t * radius);
    const float dist = (hit - l).get_length();
    // The footprint is a square as wide as the cone at that distance along the axis.
    const float side = 2.0f * dist * std::tan(outer * 0.5f);
    if (!(side > 0.0f)) return false;
    rect = kxRect(0.0f, 0.0f, side, side);
    rect.set_anchored_position(kxVector2(hit.x, hit.y + hit.z), 4);
    // Its colour is the distance falloff at the hit point, rounded and clamped per channel, with
    // opaque alpha.
    float c = 1.0f - dist / radius;
    c = c * c;
    auto channel = [c](uint8_t v) {
        const float x = std::round(c * v);
        return static_cast<uint8_t>(x < 0.0f ? 0.0f : (x > 255.0f ? 255.0f : x));
    };
    out_color = kxColor(channel(color.r), channel(color.g), channel(color.b), 255);
    return true;
}

bool kxWorldLight::get_spot_plane_vectors(const kxRect& footprint, int count, const kxVector2* points, kxVector2* out,
                                          float& s, float& t) const {
    const kxVector2 centre = footprint.get_anchor_point(4);
    const float half = footprint.w * 0.5f;
    float m = half;
    for (int i = 0; i < count; ++i) {
        // Offsets from the footprint's centre count y twice, as the light vectors do.
        out[i] = kxVector2(points[i].x - centre.x, 2.0f * (points[i].y - centre.y));
        m = std::fmax(m, std::fmax(std::fabs(out[i].x), std::fabs(out[i].y)));
    }
    s = 1.0f;
    if (m > 0.0f && count > 0) {
        for (int i = 0; i < count; ++i) out[i] = kxVector2(out[i].x / m, out[i].y / m);
        // s is the half-width in the same units as the normalized offsets.
        s = half / m;
    }
    const float to = std::tan(outer * 0.5f);
    // t shrinks s by the ratio of the inner to the outer half-angle tangent: equal cones give 0,
    // and an inner cone of zero width gives s.
    t = to != 0.0f ? s - std::tan(inner * 0.5f) * s / to : s;
    return true;
}

void kxWorldLight::draw_debug(const kxRect& view, kxSimpleBatcher& lines) const {
    if (!is_spot()) return;
    const kxFixed x = bounds.top_left.x, y = bounds.top_left.y, z = bounds.top_left.z;
    // The bounds are drawn as the view sees them, with z added to y, and the cone is outlined only
    // when that rect overlaps the view.
    const kxRect drawn(x.get_float(), (y + z).get_float(), bounds.get_width().get_float(),
                       (bounds.get_height() + bounds.get_depth()).get_float());
    if (!drawn.overlaps_open(view)) return;
    kxVector3 points[kRimPoints + 1];
    if (!get_cone_points(points)) return;
    const kxColor yellow(255, 255, 0, 255);
    for (int i = 0; i < kRimPoints; ++i) {
        const kxVector3& a = points[i];
        // The modulo joins the last rim point back to the first, closing the outline.
        const kxVector3& b = points[(i + 1) % kRimPoints];
        lines.add_line(kxVector2(a.x, a.y + a.z), kxVector2(b.x, b.y + b.z), yellow);
    }
}
