/*
 * Queues vertices that carry a position, a texture coordinate and a colour. Polygons and quads go
 * through the inherited clipper, which cuts them to the view, and emit then writes the clipper's
 * output into the store. add_sprite first tries a direct route: it transforms, bounds-tests and
 * maps a sprite's four corners in two vector registers. That route needs a quad batcher with
 * get_map() set on the clipper and a sprite wholly inside the clip rect. Otherwise it falls back
 * to get_corners and the clipper. add_color_sprite_mapped skips clipping and maps through
 * map_to_viewport.
 */
#include "render/kxBasicBatcher.h"

#include <cmath>
#include <cstring>

#include "render/kxColorSprite.h"
#include "render/kxSprite.h"

void kxBasicBatcher::add_polygon(const kxVector2* points, const kxTexCoord* uvs, int n, const kxColor& color) {
    // The count is given to the clipper before the clip, which receives only the arrays.
    clipper.set_input_count(n);
    // emit is given the clipper's output count. Each output vertex takes the position and uv at
    // the same index, and all of them take the one colour.
    emit(clipper.clip_with_uv(points, uvs), [this, color](kxBasicVertex& v, int i) {
        v.position = clipper.get_position(i);
        v.uv = clipper.get_uv(i);
        v.color = color;
    });
}

namespace {

// Two points (x, y, x, y) in one register.
typedef float kxLanes __attribute__((vector_size(16)));
// A vector comparison yields all bits set (-1) in a lane that is true and 0 in a lane that is
// false.
typedef int kxLaneMask __attribute__((vector_size(16)));

inline kxLanes load_two(const kxVector2* p) {
    kxLanes v;
    // memcpy reads two consecutive points (16 bytes) without needing the array to be 16-byte
    // aligned.
    std::memcpy(&v, p, sizeof(v));
    return v;
}

}  // namespace

void kxBasicBatcher::add_sprite(const kxSprite& sprite) {
    // The usual sprite, wholly in the view of a quad batcher, goes straight into
    // the store, two corners at a time: lane for lane the same arithmetic as get_corners and the
    // clipper's copy-through, without the round trips through their arrays.
    const kxSpriteData* d = sprite.sprite_data;
    const kxTransform& t = sprite.transform;
    // This route needs sprite data, a clipper of four vertices per primitive and get_map() set.
    // Anything else takes the general route below.
    if (d && clipper.get_vertices_per_primitive() == 4 && clipper.get_map()) {
        const kxVector2* o = sprite.flip ? d->flipped_verts : d->verts;
        // The lane layout is x0 y0 x1 y1: a holds corners 0 and 1, b holds corners 2 and 3, and
        // each is scaled per axis.
        const kxLanes scale = {t.scale.x, t.scale.y, t.scale.x, t.scale.y};
        const kxLanes at = {t.position.x, t.position.y, t.position.x, t.position.y};
        kxLanes a = scale * load_two(o);
        kxLanes b = scale * load_two(o + 2);
        // A zero rotation skips cos and sin.
        if (t.rotation != 0.0f) {
            // (c x - s y, s x + c y) with x and y swapped in a second register
            const float c = std::cos(t.rotation), s = std::sin(t.rotation);
            const kxLanes cos_lanes = {c, c, c, c};
            // For a corner (x, y) the swapped lanes hold (y, x). Lane 0 becomes c·x − s·y and lane
            // 1 becomes c·y + s·x.
            const kxLanes sin_lanes = {-s, s, -s, s};
            const kxLanes sa = {a[1], a[0], a[3], a[2]};
            const kxLanes sb = {b[1], b[0], b[3], b[2]};
            a = cos_lanes * a + sin_lanes * sa;
            b = cos_lanes * b + sin_lanes * sb;
        }
        a += at;
        b += at;
        const kxRect& k = clipper.get_clip_rect();
        const kxLanes low = {k.x, k.y, k.x, k.y};
        const kxLanes high = {k.x + k.w, k.y + k.h, k.x + k.w, k.y + k.h};
        // The test is inclusive, so a corner on the clip rect's edge counts as inside. All four
        // lanes are nonzero only when every corner passes on both axes.
        const kxLaneMask in = (low <= a) & (a <= high) & (low <= b) & (b <= high);
        // A corner outside the rect, or a null from take_run(4), falls through to the clipping
        // route.
        if ((in[0] & in[1] & in[2] & in[3]) != 0) {
            if (kxBasicVertex* v = take_run(4)) {
                const kxRect& r = clipper.get_target_rect();
                const kxVector2 ms = clipper.get_map_scale();
                const kxLanes target = {r.x, r.y, r.x, r.y};
                const kxLanes factor = {ms.x, ms.y, ms.x, ms.y};
                // This maps as the target origin plus the offset from the clip rect's corner,
                // times the map scale. Example: clip (0,0,100,100), target (0,0,1,1) and a scale
                // of 0.01 per axis take (50,25) to (0.5,0.25).
                const kxLanes ma = target + (a - low) * factor;
                const kxLanes mb = target + (b - low) * factor;
                const kxVector2 p[4] = {{ma[0], ma[1]}, {ma[2], ma[3]}, {mb[0], mb[1]}, {mb[2], mb[3]}};
                for (int i = 0; i < 4; ++i) {
                    v[i].position = p[i];
                    // A flipped sprite takes its uvs in reverse order, 3 − i.
                    v[i].uv = d->uvs[sprite.flip ? 3 - i : i];
                    v[i].color = sprite.color;
                }
                return;
            }
        }
    }
    kxVector2 points[4];
    kxTexCoord uvs[4];
    // General route: corners and uvs come from the sprite and are clipped like any quad.
    sprite.get_corners(points, uvs);
    add_polygon(points, uvs, 4, sprite.color);
}

void kxBasicBatcher::add_color_sprite(const kxColorSprite& sprite) {
    // Only colors[0] is used, so every output vertex takes the first vertex's colour.
    add_polygon(sprite.positions, sprite.uvs, polygon_count(sprite.count), sprite.colors[0]);
}

void kxBasicBatcher::add_color_sprite_mapped(const kxColorSprite& sprite) {
    const int n = get_primitive_size();
    // Four positions are always copied, whatever n is, and map_to_viewport then maps only the
    // first n.
    kxVector2 points[4] = {sprite.positions[0], sprite.positions[1], sprite.positions[2], sprite.positions[3]};
    map_to_viewport(points, n);
    for (int i = 0; i < n; ++i) {
        kxBasicVertex* v = alloc_vertex();
        // A null from alloc_vertex skips that vertex only, and the loop goes on with the next.
        if (!v) continue;
        v->position = points[i];
        v->uv = sprite.uvs[i];
        v->color = sprite.colors[i];
    }
}

void kxBasicBatcher::add_quad(const kxVector2* points, const kxTexCoord* uvs, const kxColor& color) {
    add_polygon(points, uvs, 4, color);
}

void kxBasicBatcher::add_triangle(const kxVector2* points, const kxTexCoord* uvs, const kxColor& color) {
    add_polygon(points, uvs, 3, color);
}
