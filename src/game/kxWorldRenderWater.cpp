/*
 * Shared helpers for drawing objects against a water surface. They round values, squash polygons
 * toward a line, cut polygons at a line or into bands, sway them with the water motion's waves,
 * and queue ripple strips into the water pack. Each polygon in a list carries a face tag. The
 * cutting helpers can limit their work to one or two tags, and each new piece takes the tag of the
 * polygon it came from. kxWaterLines holds a water slice's level and bottom together with their
 * screen lines for one anchor y.
 */
#include "game/kxWorldRenderWater.h"

#include <cmath>

#include "foundation/kxVector3.h"
#include "game/kxWorldRenderState.h"
#include "game/kxWorldWaterRenderPack.h"
#include "render/kxDoubleSprite.h"
#include "world/kxWaterMotion.h"
#include "world/kxWorldWater.h"
#include "world/kxWorldWaterRipple.h"
#include "world/kxWorldWaterSlice.h"

// s and b are the surface and bottom lines on screen: the anchor y plus the level or the bottom,
// rounded half away from zero.
kxWaterLines::kxWaterLines(const kxWorldWaterSlice& water, kxFixed y)
    : level(water.get_level().get_float()),
      bottom(water.get_bottom().get_float()),
      anchor_y(y.get_float()),
      s(kxWorldRenderWater::round_half_away((y + water.get_level()).get_float())),
      b(kxWorldRenderWater::round_half_away((y + water.get_bottom()).get_float())) {}

namespace kxWorldRenderWater {

namespace {
// A negative a turns the tag filter off.
bool tag_allowed(int tag, int a, int b) { return a < 0 || tag == a || tag == b; }
}  // namespace

// Ties go away from zero: 2.5 gives 3 and -2.5 gives -3.
float round_half_away(float v) { return v < 0.0f ? -std::floor(-v + 0.5f) : std::floor(v + 0.5f); }

// Only vertices 0 and 1 are read. Vertices 0 and 3 take t, and 1 and 2 take u, each at 80% of its
// old distance from the line. For example, with the line at 100, heights 60 and 140 become 68 and
// 132.
void squash_toward(kxSubSprite& p, float line) {
    const float t = line + (p.positions[0].y - line) * 0.8f;
    const float u = line + (p.positions[1].y - line) * 0.8f;
    p.positions[0].y = p.positions[3].y = t;
    p.positions[1].y = p.positions[2].y = u;
}

// Only the first count polygons are looked at, so appended pieces are never cut again. A polygon
// is cut only when l lies strictly between its vertex 0 and vertex 1 heights, and the loop stops
// once the list is full.
void cut_at_line(kxWorldPolygonList& list, int count, float l, int only_a, int only_b) {
    for (int i = 0; i < count && list.count < kxWorldRenderObject::MAX_POLYGONS; ++i) {
        kxSubSprite& p = list.polygons[i];
        if (!tag_allowed(list.tags[i], only_a, only_b) || !(p.positions[0].y < l && l < p.positions[1].y)) continue;
        const int tag = list.tags[i];
        // p keeps one part, and an appended polygon with p's tag takes the other.
        p.cut_two(l, p, *list.append(tag));
    }
}

// Polygons whose top lies before l are skipped, as is every polygon when band is not positive.
void cut_bands(kxWorldPolygonList& list, int count, float l, float band, int only_a, int only_b) {
    for (int i = 0; i < count && list.count < kxWorldRenderObject::MAX_POLYGONS; ++i) {
        kxSubSprite& p = list.polygons[i];
        const float top = p.positions[0].y;
        if (!tag_allowed(list.tags[i], only_a, only_b) || top < l || !(band > 0.0f)) continue;
        const float h = p.positions[1].y - top;
        // For example, a height of 100 with a band of 30 gives m = 3 and step = 33, so the cuts
        // fall at top+33 and top+66.
        int m = static_cast<int>(round_half_away(h / band));
        const int room = kxWorldRenderObject::MAX_POLYGONS - list.count;
        // cut writes m pieces starting at the first free place, so m may not exceed the room left.
        if (m > room) m = room;
        // a piece under half a band stays whole
        if (m < 1) continue;
        const float step = std::floor(h / m);
        if (!(step > 0.0f) || m == 1) continue;
        float heights[kxWorldRenderObject::MAX_POLYGONS];
        for (int k = 1; k < m; ++k) heights[k - 1] = top + k * step;
        // the bands go to the free places; the first then takes the polygon's own
        const int first = list.count;
        p.cut(m, heights, &list.polygons[first]);
        // After the first piece replaces p, the rest move down by one place, so the m-1 new bands
        // end at the list's tail with p's tag.
        p = list.polygons[first];
        for (int k = 1; k < m; ++k) {
            list.polygons[first + k - 1] = list.polygons[first + k];
            list.tags[first + k - 1] = list.tags[i];
        }
        list.count += m - 1;
    }
}

// With no motion, the band is an eighth of the height, kept within 8 to 48: a height of 200 gives
// 25, and 40 gives 8.
float get_band_height(const kxWaterMotion* motion, float height) {
    if (motion) return motion->clamp_depth(height);
    const float v = height / 8.0f;
    return v < 8.0f ? 8.0f : (v > 48.0f ? 48.0f : v);
}

// The motion is given the anchor y as the middle coordinate and y relative to the anchor as the
// last one.
float get_wave(const kxWaterMotion& motion, int key, float width, float x, float y, const kxWaterLines& lines) {
    return motion.get_wave_offset(key, width, kxVector3(x, lines.anchor_y, y - lines.anchor_y), lines.level);
}

void add_waves(kxWorldPolygonList& list, const kxWaterMotion& motion, int key, float width, float l,
               const kxWaterLines& lines) {
    // the wave depends on y alone: a polygon's top and bottom pairs, and neighbouring bands'
    // shared edges, ask it once
    float ys[2] = {0.0f, 0.0f}, waves[2] = {0.0f, 0.0f};
    // Two y values are cached. Once both are filled, each new y replaces the entry that was not
    // written last, so the two entries alternate. A cached wave is reused for other vertices at
    // the same y, whatever their x. Only vertices strictly past l are moved.
    int known = 0, next = 0;
    for (int i = 0; i < list.count; ++i) {
        kxSubSprite& p = list.polygons[i];
        for (int v = 0; v < p.count; ++v) {
            const float y = p.positions[v].y;
            if (!(y > l)) continue;
            int k = 0;
            while (k < known && ys[k] != y) ++k;
            if (k == known) {
                k = known < 2 ? known++ : next;
                next = 1 - k;
                ys[k] = y;
                waves[k] = get_wave(motion, key, width, p.positions[v].x, y, lines);
            }
            p.positions[v].x += waves[k];
        }
    }
}

// True when the cube's top z is at most one unit below the level and its bottom z is at least five
// units past it.
bool reaches_ripple_band(const kxFixedCube& bounds, kxFixed level) {
    return bounds.top_left.z <= level - kxFixed::one && bounds.bottom_right.z >= level + kxFixed::from_int(5);
}

bool queue_ripple(kxWorldRenderState& state, kxTexture* texture, const kxWaterMotion* motion,
                  const kxWorldWaterSlice& water, int key, const kxDoubleSprite& strip) {
    // Returns false when there is no water pack or the pack has no free ripple.
    if (!state.water_pack) return false;
    kxWorldWaterRipple* ripple = state.water_pack->new_ripple();
    if (!ripple) return false;
    kxDoubleSprite& quad = ripple->get_quad();
    quad = strip;
    ripple->set_texture(texture);
    kxWorldWater* body = water.get_water();
    ripple->set_lights(body ? &body->get_lights() : nullptr);
    // Without a water body, water type 0 is used for the ripple UVs.
    if (motion) motion->set_ripple_uv(body ? body->get_water_type() : 0, key, quad);
    ripple->set_geometry(water.get_level().get_float());
    state.water_pack->get_group().add_object(ripple, 0);
    return true;
}

bool add_ripple(kxWorldRenderState& state, const kxWorldRenderObject& object, const kxWaterMotion* motion,
                const kxWorldWaterSlice& water, const kxSubSprite& polygon) {
    // The ripple count is checked up front, so no quad is built when the pack is full.
    if (!state.water_pack || state.water_pack->get_ripple_count() >= kxWorldWaterRenderPack::MAX_RIPPLES) return false;
    kxDoubleSprite quad;
    quad.count = 4;
    const kxVector2 left = polygon.positions[0];
    // The right corner is vertex 2 of a triangle or vertex 3 of a quad; the strip hangs 5 units
    // below the edge from vertex 0 to that corner.
    const kxVector2 right = polygon.positions[polygon.count == 3 ? 2 : 3];
    quad.positions[0] = left;
    quad.positions[1] = kxVector2(left.x, left.y + 5.0f);
    quad.positions[2] = kxVector2(right.x, right.y + 5.0f);
    quad.positions[3] = right;
    // Texture coordinates are taken from the polygon at each corner, so the strip shows the same
    // picture as the face along that edge.
    for (int v = 0; v < 4; ++v) quad.texa[v] = polygon.get_texcoord(quad.positions[v]);
    quad.color = water.get_base_color();
    return queue_ripple(state, object.get_texture(), motion, water, object.get_random_key(), quad);
}

}  // namespace kxWorldRenderWater
