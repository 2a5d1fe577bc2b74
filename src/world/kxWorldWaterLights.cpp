/*
 * Collects, each frame, the footprints that lights cast on a water's surface plane and uses them
 * to light that surface. init sets bounds, view box, level and colour, and begin empties the list.
 * add_light records a footprint for each light that meets the bounds and whose footprint ellipse
 * reaches the view box. add_lit_polygon then sends one lit sprite per touching footprint to the
 * spot or point batcher, while light_ripple brightens vertex colours. Both of these skip
 * footprints whose ellipse misses the polygon's bounding box.
 */
#include "world/kxWorldWaterLights.h"

#include <cmath>

#include "game/kxWorldLight.h"
#include "render/kxShortSprite.h"
#include "render/kxSpecialBatcher.h"

namespace {

uint8_t add_channel(uint8_t c, float e, uint8_t light) {
    // Adds the light's share and clamps the result at 255: 200 + 0.5 × 120 = 260 gives 255.
    const float v = c + e * light;
    return static_cast<uint8_t>(v >= 255.0f ? 255 : static_cast<int>(v));
}

}  // namespace

void kxWorldWaterLights::init(const kxFixedCube& b, const kxFixedBox& view, float l, const kxColor& c) {
    bounds = b;
    view_box = view;
    level = l;
    color = c;
    footprint_count = 0;
}

void kxWorldWaterLights::begin() { footprint_count = 0; }

void kxWorldWaterLights::add_light(const kxWorldLight* light) {
    if (!light || !light->get_bounds().collides(bounds)) return;
    Footprint f;
    f.light = light;
    if (light->is_spot()) {
        if (!light->get_spot_plane_footprint(level, f.rect, f.color)) return;
        f.ellipse.set_from_box(f.rect.get_fixed_edges());
        // A spot footprint's ellipse has half the box's y radius, halved on the raw fixed value.
        f.ellipse.radius.y = kxFixed::from_raw(f.ellipse.radius.y.value / 2);
    } else {
        if (!light->get_plane_footprint(level, f.rect, f.color)) return;
        f.ellipse.set_from_box(f.rect.get_fixed_edges());
    }
    // Footprints past max_footprints are dropped without notice.
    if (!f.ellipse.collides_box(view_box) || footprint_count >= max_footprints) return;
    footprints[footprint_count++] = f;
}

void kxWorldWaterLights::add_lit_polygon(int count, const kxVector2* points, float depth, kxSpecialBatcher* point,
                                         kxSpecialBatcher* spot) const {
    // Only triangles and quads are handled, matching the four-slot arrays u and v below.
    if (count < 3 || count > 4) return;
    const kxRect box = kxRect::get_bounds(points, count);
    for (int k = 0; k < footprint_count; ++k) {
        const Footprint& f = footprints[k];
        if (!f.ellipse.collides_box(box.get_fixed_edges())) continue;
        kxShortSprite s;
        s.count = count;
        for (int i = 0; i < count; ++i) {
            s.positions[i] = points[i];
            s.sub[i] = 1.0f;
        }
        if (f.light->is_spot()) {
            kxVector2 u[4];
            float first = 1.0f, second = 1.0f;
            if (!spot || !f.light->get_spot_plane_vectors(f.rect, count, points, u, first, second)) continue;
            for (int i = 0; i < count; ++i) s.shorts[i] = kxVector3(u[i].x, u[i].y, second);
            s.radius = first;
            // A spot light tints by the product of the water colour and the footprint colour,
            // channel by channel.
            s.color = kxColor(static_cast<uint8_t>(color.r * f.color.r / 255), static_cast<uint8_t>(color.g * f.color.g / 255),
                              static_cast<uint8_t>(color.b * f.color.b / 255), static_cast<uint8_t>(color.a * f.color.a / 255));
            spot->add_special_sprite(s, depth);
        } else {
            kxVector3 v[4];
            float scale = 1.0f;
            if (!point || !f.light->get_plane_vectors(count, level, points, v, scale)) continue;
            for (int i = 0; i < count; ++i) s.shorts[i] = v[i];
            s.radius = scale;
            // the light adds at most what the water's colour leaves to white
            const int r = f.color.r < 255 - color.r ? f.color.r : 255 - color.r;
            const int g = f.color.g < 255 - color.g ? f.color.g : 255 - color.g;
            const int b = f.color.b < 255 - color.b ? f.color.b : 255 - color.b;
            // Example: water red 200 and light red 120 leave 55 to white, so red becomes 200 × 55
            // / 255 = 43.
            s.color = kxColor(static_cast<uint8_t>(color.r * r / 255), static_cast<uint8_t>(color.g * g / 255),
                              static_cast<uint8_t>(color.b * b / 255), static_cast<uint8_t>(color.a * f.color.a / 255));
            point->add_special_sprite(s, depth);
        }
    }
}

bool kxWorldWaterLights::light_ripple(int count, const kxVector2* points, kxColor* colors) const {
    // Counts outside 1 to 4 return false and leave colors untouched.
    if (count <= 0 || count > 4) return false;
    const kxRect box = kxRect::get_bounds(points, count);
    bool lit = false;
    for (int k = 0; k < footprint_count; ++k) {
        const Footprint& f = footprints[k];
        if (!f.ellipse.collides_box(box.get_fixed_edges())) continue;
        float e[4] = {0, 0, 0, 0};
        if (f.light->is_spot()) {
            kxVector2 u[4];
            float s = 1.0f, w = 1.0f;
            if (!f.light->get_spot_plane_vectors(f.rect, count, points, u, s, w)) continue;
            for (int i = 0; i < count; ++i) {
                const float d = std::sqrt(u[i].x * u[i].x + u[i].y * u[i].y);
                // equal angles: a hard edge
                float v = w > 0.0f ? (s - d) / w : (d <= s ? 1.0f : 0.0f);
                // The edge ramp is clamped, then squared: s 10, w 4 and d 8 give 0.5, then 0.25.
                v = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
                e[i] = v * v;
            }
        } else {
            kxVector3 v[4];
            float scale = 1.0f;
            if (!f.light->get_plane_vectors(count, level, points, v, scale)) continue;
            for (int i = 0; i < count; ++i) {
                // Point falloff is one minus the distance over scale, squared when positive; a
                // vertex half the scale away gets 0.25.
                const float x = scale > 0.0f ? 1.0f - std::sqrt(v[i].x * v[i].x + v[i].y * v[i].y + v[i].z * v[i].z) / scale : 0.0f;
                e[i] = x > 0.0f ? x * x : 0.0f;
            }
        }
        const kxColor c = f.light->get_color();
        // Footprints add up on each vertex and alpha is kept unchanged; the result is true once
        // any vertex gains light.
        for (int i = 0; i < count; ++i) {
            if (e[i] <= 0.0f) continue;
            lit = true;
            colors[i] = kxColor(add_channel(colors[i].r, e[i], c.r), add_channel(colors[i].g, e[i], c.g),
                                add_channel(colors[i].b, e[i], c.b), colors[i].a);
        }
    }
    return lit;
}
