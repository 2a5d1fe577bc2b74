#include "game/kxWorldRenderObjectIso.h"

#include <algorithm>
#include <cmath>

#include "collision/kxCollisionWorld.h"
#include "foundation/kxFixedIsoCube.h"
#include "game/kxWorldRenderBatcherPack.h"
#include "game/kxWorldRenderState.h"
#include "render/kxSpriteData.h"
#include "world/kxWorldTileSlice.h"

namespace {
// Area of the rectangle's part on one side of the line x + y = s (below: x + y <= s).
float clipped_area(float x0, float y0, float x1, float y1, float s, bool below) {
    if (!(x1 > x0) || !(y1 > y0)) return 0.0f;
    const kxVector2 in[4] = {kxVector2(x0, y0), kxVector2(x0, y1), kxVector2(x1, y1), kxVector2(x1, y0)};
    kxVector2 out[8];
    int n = 0;
    auto inside = [&](const kxVector2& p) { return below ? p.x + p.y <= s : p.x + p.y >= s; };
    for (int i = 0; i < 4; ++i) {
        const kxVector2& a = in[i];
        const kxVector2& b = in[(i + 1) % 4];
        const bool ia = inside(a), ib = inside(b);
        if (ia) out[n++] = a;
        if (ia != ib) {
            const float t = (s - a.x - a.y) / ((b.x + b.y) - (a.x + a.y));
            out[n++] = kxVector2(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t);
        }
    }
    float area = 0.0f;
    for (int i = 0; i < n; ++i) {
        const kxVector2& a = out[i];
        const kxVector2& b = out[(i + 1) % n];
        area += a.x * b.y - b.x * a.y;
    }
    return std::fabs(area) * 0.5f;
}
}  // namespace

// ---- reflection ----

void kxWorldReflection::draw_sorted(float depth, kxWorldRenderBatcherPack& pack) {
    for (int i = 0; i < count; ++i)
        if (!items[i].emitted) emit(i, depth, pack);
}

void kxWorldReflection::emit(int i, float depth, kxWorldRenderBatcherPack& pack) {
    Item& item = items[i];
    item.emitted = 1;
    for (int j = 0; j < count; ++j) {
        if (j == i || items[j].emitted) continue;
        if (items[j].screen_box.collides(item.screen_box) && !item.cube.compare_draw_order(items[j].cube))
            emit(j, depth, pack);
    }
    pack.add_reflection(texture, item.polygon, depth);
}

// ---- block ----

bool kxWorldRenderObjectIso::overlaps_box(const kxFixedBox& b) const {
    return b.right() + b.bottom() > cover.left() + cover.top() + left_cut &&
           b.left() + b.top() < cover.right() + cover.bottom() - right_cut;
}

bool kxWorldRenderObjectIso::overlaps_iso(const kxWorldRenderObjectIso& o) const {
    return o.cover.right() + o.cover.bottom() - o.right_cut > cover.left() + cover.top() + left_cut &&
           o.cover.left() + o.cover.top() + o.left_cut < cover.right() + cover.bottom() - right_cut;
}

bool kxWorldRenderObjectIso::overlaps_iso_shape(const kxWorldRenderObject& other) const {
    if (other.is_iso_block()) return overlaps_iso(static_cast<const kxWorldRenderObjectIso&>(other));
    return overlaps_box(other.get_cover_rect());
}

kxFixed kxWorldRenderObjectIso::get_depth_rect(const kxFixedBox& box) const {
    kxFixed r = box.get_overlap_ratio(cover);
    const float area = box.get_area().get_float();
    if (!(area > 0.0f)) return r;
    const float bx0 = box.left().get_float(), by0 = box.top().get_float();
    const float bx1 = box.right().get_float(), by1 = box.bottom().get_float();
    const float x0 = cover.left().get_float(), y0 = cover.top().get_float();
    const float x1 = cover.right().get_float(), y1 = cover.bottom().get_float();
    float cut_area = 0.0f;
    const float lc = left_cut.get_float();
    if (lc > 0.0f)
        cut_area += clipped_area(std::max(bx0, x0), std::max(by0, y0), std::min(bx1, x0 + lc), std::min(by1, y0 + lc),
                                 x0 + y0 + lc, true);
    const float rc = right_cut.get_float();
    if (rc > 0.0f)
        cut_area += clipped_area(std::max(bx0, x1 - rc), std::max(by0, y1 - rc), std::min(bx1, x1), std::min(by1, y1),
                                 x1 + y1 - rc, false);
    r -= kxFixed::from_float(cut_area / area);
    return r;
}

// the water line at the block's front edge
bool kxWorldRenderObjectIso::can_reflect(kxFixed level) const { return water_line_inside(level, 6); }

void kxWorldRenderObjectIso::mirror() {
    if (water) widen_overlap(true);
}

int kxWorldRenderObjectIso::build_faces(kxWorldFacePolygon* out) const {
    kxSubSprite whole;
    sprite.get_sub_sprite(whole);
    const kxFixedVector2 corner = kxFixedIsoCube(bounds).get_anchor_point(8, 0).get_view_xy();
    const kxVector2 p(corner.x.get_float(), corner.y.get_float());
    whole.split_at_point(p, out[0].polygon, out[1].polygon, out[2].polygon, out[3].polygon);
    const float z0 = bounds.top_left.z.get_float();
    const float z1 = bounds.bottom_right.z.get_float();
    out[0].polygon.set_z(z0);
    out[1].polygon.set_z_gradient(z0, z1);
    out[2].polygon.set_z_gradient(z0, z1);
    out[3].polygon.set_z(z1);
    for (int i = 0; i < 4; ++i) out[i].face = i;
    return 4;
}

int kxWorldRenderObjectIso::build_grid_faces(float tile, kxWorldFacePolygon* out) const {
    const int n = build_faces(out);
    kxSubSprite whole;
    sprite.get_sub_sprite(whole);
    const kxVector2 c = whole.get_center();
    const float cell_top = std::floor(c.y / tile) * tile;
    const float low = std::floor(get_center().z.get_float() / tile) * tile;
    // heights follow the cell: from its top row down, within one tile
    auto grid_z = [&](float y) { return std::min(std::max(low + (y - cell_top), low), low + tile); };
    for (int f = 0; f < n; ++f)
        for (int v = 0; v < out[f].polygon.count; ++v) out[f].polygon.z[v] = grid_z(out[f].polygon.positions[v].y);
    const float z0 = bounds.top_left.z.get_float();
    const float shift = out[0].polygon.z[0] - z0;
    if (std::fabs(shift) > tile * 0.5f) {
        const float step = shift > 0.0f ? -tile : tile;
        for (int f = 0; f < n; ++f)
            for (int v = 0; v < out[f].polygon.count; ++v) out[f].polygon.z[v] += step;
    }
    return n;
}

void kxWorldRenderObjectIso::render(kxWorldRenderState& state) {
    if (see_through) sprite.color.a = 160;
    if (is_see_through()) kx_add_sprite_rgb(sprite.color, state.light_color_at(get_center()));

    kxWorldFacePolygon faces[MAX_FACES];
    const int face_count = grid_aligned ? build_grid_faces(state.get_tile_size(), faces) : build_faces(faces);

    if (is_see_through())
        state.clear_selected_lights();
    else
        state.select_lights(bounds);
    for (int i = 0; i < face_count; ++i) state.add_lit_quad(faces[i].polygon);

    if (state.pack) {
        for (int i = 0; i < overlay_count; ++i) {
            const float depth = state.get_overlay_depth_front(i);
            state.pack->add_world_sprite(overlays[i]->sprite, depth);
            if (overlays[i]->reflection && state.pack->has_overlays())
                overlays[i]->reflection->draw_sorted(depth, *state.pack);
        }
        if (state.pack->has_overlays()) render_shadows(state, faces, face_count);
    }
    sprite.color.a = 255;
}

void kxWorldRenderObjectIso::render_shadows(kxWorldRenderState& state, const kxWorldFacePolygon* faces, int face_count) {
    if (face_count == 0) return;
    const kxSubSprite& face = faces[0].polygon;
    for (int p = 0; p < get_polygon_count(); ++p) {
        const kxCollisionShadowPolygon& shadow = *get_polygon(p);
        if (shadow.count < 3) continue;
        // the outline as drawn corners: the caster's picture on the first map, the face on the second
        const int n = std::min<int>(shadow.count, 6);
        int pieces[2][4], sizes[2];
        const int piece_count = kxWorldTileSlice::cut_fan(n, pieces, sizes);
        for (int k = 0; k < piece_count; ++k) {
            kxSubSprite a;
            a.count = sizes[k];
            a.color = shadow.color;
            for (int v = 0; v < sizes[k]; ++v) {
                const kxFixedVector3& q = shadow.points[pieces[k][v]];
                a.positions[v] = kxVector2(q.x.get_float(), (q.y + q.z).get_float());
                a.z[v] = q.z.get_float();
                if (shadow.sprite) {
                    const kxFixedVector2& f = shadow.uvs[pieces[k][v]];
                    set_sprite_point(a.uvs[v], *shadow.sprite, kxVector2(f.x.get_float(), f.y.get_float()));
                }
            }
            kxDoubleSprite d;
            d.set_from_sub_sprite(a, face);
            if (shadow.kind != 0)
                state.pack->add_light_projection(d, state.depth1);
            else
                state.pack->add_shadow(d, state.depth2);
        }
    }
}
