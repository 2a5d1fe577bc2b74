/*
 * Implements the isometric block render object and the ordered output of a reflection's items. A
 * block splits its sprite into four faces with depth values, cuts them at the water's surface and
 * bottom lines for the current pass, squashes and waves the under-water pieces, and then passes
 * them to the render state with lights, overlays, projected shadows and ripples. render is the
 * per-pass entry point: it reads the water, in_water and crossing flags set before it and calls
 * end_water_pass last. The overlap tests and get_depth_rect treat the cover rectangle as having
 * its top-left and bottom-right corners cut off along x + y diagonals by left_cut and right_cut.
 */
#include "game/kxWorldRenderObjectIso.h"

#include <algorithm>
#include <cmath>

#include "collision/kxCollisionWorld.h"
#include "foundation/kxFixedIsoCube.h"
#include "game/kxWorldRenderBatcherPack.h"
#include "game/kxWorldRenderState.h"
#include "game/kxWorldRenderWater.h"
#include "render/kxSpriteData.h"
#include "world/kxWaterMotion.h"
#include "world/kxWorldTileSlice.h"
#include "world/kxWorldWaterSlice.h"

namespace {
// Area of the rectangle's part on one side of the line x + y = s (below: x + y <= s).
float clipped_area(float x0, float y0, float x1, float y1, float s, bool below) {
    // An empty or inverted rectangle (or a NaN edge) has no area. Otherwise the rectangle is
    // clipped against the half-plane one edge at a time, and the shoelace sum gives the area.
    // Example: (0,0)-(2,2) with s = 2 and below gives the triangle (0,0), (0,2), (2,0), so the
    // area is 2; the repeated vertices from a cut landing on a corner add nothing.
    if (!(x1 > x0) || !(y1 > y0)) return 0.0f;
    const kxVector2 in[4] = {kxVector2(x0, y0), kxVector2(x0, y1), kxVector2(x1, y1), kxVector2(x1, y0)};
    // One half-plane cut of a quad yields at most five vertices, so eight leaves room.
    kxVector2 out[8];
    int n = 0;
    auto inside = [&](const kxVector2& p) { return below ? p.x + p.y <= s : p.x + p.y >= s; };
    for (int i = 0; i < 4; ++i) {
        const kxVector2& a = in[i];
        const kxVector2& b = in[(i + 1) % 4];
        const bool ia = inside(a), ib = inside(b);
        if (ia) out[n++] = a;
        if (ia != ib) {
            // This only runs when exactly one endpoint is inside, so the two sums differ and the
            // divisor is never zero.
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

// When the list already holds MAX_POLYGONS pieces, the polygon is silently dropped.
void put(kxWorldPolygonList& out, const kxSubSprite& p, int face) {
    if (kxSubSprite* q = out.append(face)) *q = p;
}

void move_x(kxSubSprite& p, int v, float by) { p.positions[v].x += by; }
}  // namespace

// ---- reflection ----

void kxWorldReflection::draw_sorted(float depth, kxWorldRenderBatcherPack& pack) {
    // Items emitted earlier, including those pulled in by emit's recursion, are skipped, so each
    // item is output once per call chain.
    for (int i = 0; i < count; ++i)
        if (!items[i].emitted) emit(i, depth, pack);
}

void kxWorldReflection::emit(int i, float depth, kxWorldRenderBatcherPack& pack) {
    Item& item = items[i];
    // Marking the item before recursing keeps two items that each want to go first from recursing
    // forever.
    item.emitted = 1;
    for (int j = 0; j < count; ++j) {
        if (j == i || items[j].emitted) continue;
        // Overlapping items that this one does not come before in draw order are emitted first,
        // depth-first, so that they end up underneath.
        if (items[j].screen_box.collides(item.screen_box) && !item.cube.compare_draw_order(items[j].cube))
            emit(j, depth, pack);
    }
    // each later layer covers the earlier ones at the same depth
    for (int l = 0; l < item.layer_count; ++l) pack.add_reflection(texture, item.layers[l], depth);
}

// ---- block ----

bool kxWorldRenderObjectIso::overlaps_box(const kxFixedBox& b) const {
    // Compares ranges on the diagonal x + y. The box spans [left+top, right+bottom], and the
    // cover's span is narrowed by left_cut at its low end and right_cut at its high end. The
    // inequalities are strict, so touching diagonals do not count. Example: cover (0,0)-(10,10)
    // with left_cut 4 gives a low end of 4, so a box whose right+bottom is 4 misses.
    return b.right() + b.bottom() > cover.left() + cover.top() + left_cut &&
           b.left() + b.top() < cover.right() + cover.bottom() - right_cut;
}

bool kxWorldRenderObjectIso::overlaps_iso(const kxWorldRenderObjectIso& o) const {
    // Same diagonal range test as overlaps_box, but with both blocks' spans narrowed by their own
    // cuts.
    return o.cover.right() + o.cover.bottom() - o.right_cut > cover.left() + cover.top() + left_cut &&
           o.cover.left() + o.cover.top() + o.left_cut < cover.right() + cover.bottom() - right_cut;
}

bool kxWorldRenderObjectIso::overlaps_iso_shape(const kxWorldRenderObject& other) const {
    if (other.is_iso_block()) return overlaps_iso(static_cast<const kxWorldRenderObjectIso&>(other));
    return overlaps_box(other.get_cover_rect());
}

kxFixed kxWorldRenderObjectIso::get_depth_rect(const kxFixedBox& box) const {
    // The cover's corner triangles are removed from the plain overlap ratio as a fraction of the
    // box's area. A box with zero or undefined area keeps the plain ratio.
    kxFixed r = box.get_overlap_ratio(cover);
    const float area = box.get_area().get_float();
    if (!(area > 0.0f)) return r;
    const float bx0 = box.left().get_float(), by0 = box.top().get_float();
    const float bx1 = box.right().get_float(), by1 = box.bottom().get_float();
    const float x0 = cover.left().get_float(), y0 = cover.top().get_float();
    const float x1 = cover.right().get_float(), y1 = cover.bottom().get_float();
    float cut_area = 0.0f;
    const float lc = left_cut.get_float();
    // The top-left triangle lies within the lc by lc square at the cover's corner, below the line
    // x + y = x0 + y0 + lc. Example: with the box equal to cover (0,0)-(10,10) and lc = 4,
    // cut_area is 8 and 0.08 is subtracted.
    if (lc > 0.0f)
        cut_area += clipped_area(std::max(bx0, x0), std::max(by0, y0), std::min(bx1, x0 + lc), std::min(by1, y0 + lc),
                                 x0 + y0 + lc, true);
    const float rc = right_cut.get_float();
    // The bottom-right triangle is mirrored: it uses the rc square at (x1, y1) and the side above
    // x + y = x1 + y1 - rc.
    if (rc > 0.0f)
        cut_area += clipped_area(std::max(bx0, x1 - rc), std::max(by0, y1 - rc), std::min(bx1, x1), std::min(by1, y1),
                                 x1 + y1 - rc, false);
    r -= kxFixed::from_float(cut_area / area);
    return r;
}

// the water line at the block's front edge
bool kxWorldRenderObjectIso::can_reflect(kxFixed level) const { return water_line_inside(level, 6); }

void kxWorldRenderObjectIso::mirror() {
    // The overlap rectangle is only widened and raised when a water slice is attached for this
    // frame.
    if (water) widen_overlap(true);
}

int kxWorldRenderObjectIso::build_faces(kxWorldFacePolygon* out) const {
    kxSubSprite whole;
    sprite.get_sub_sprite(whole);
    // The split point is anchor 8 of the cube's top face, projected to the screen. The four pieces
    // are the top face (flat z0), two side faces whose z runs from z0 to z1, and a bottom piece
    // (flat z1). Their face ids 0 to 3 become the polygon tags later. The output array must hold
    // four entries.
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
    // cell_top snaps the sprite centre's screen y down to a tile multiple, and low snaps the
    // bounds' centre z the same way.
    const float cell_top = std::floor(c.y / tile) * tile;
    const float low = std::floor(get_center().z.get_float() / tile) * tile;
    // heights follow the cell: from its top row down, within one tile
    auto grid_z = [&](float y) { return std::min(std::max(low + (y - cell_top), low), low + tile); };
    for (int f = 0; f < n; ++f)
        for (int v = 0; v < out[f].polygon.count; ++v) out[f].polygon.z[v] = grid_z(out[f].polygon.positions[v].y);
    const float z0 = bounds.top_left.z.get_float();
    const float shift = out[0].polygon.z[0] - z0;
    // If the top face's first vertex ends up more than half a tile from the real top z, every
    // vertex moves one tile toward it. For example, z 20 against z0 40 gives a shift of -20, so 16
    // is added. Only one step is ever applied.
    if (std::fabs(shift) > tile * 0.5f) {
        const float step = shift > 0.0f ? -tile : tile;
        for (int f = 0; f < n; ++f)
            for (int v = 0; v < out[f].polygon.count; ++v) out[f].polygon.z[v] += step;
    }
    return n;
}

kxFixed kxWorldRenderObjectIso::get_front_anchor_y() const { return kxFixedIsoCube(bounds).get_anchor_point(6, 0).y; }

void kxWorldRenderObjectIso::split_at_water(kxWorldPolygonList& out) const {
    kxWorldFacePolygon f[4];
    build_faces(f);
    const kxWaterLines w(*water, get_front_anchor_y());
    const float vt = water->get_visibility(bounds.top_left.z.get_float());
    const float vb = water->get_visibility(bounds.bottom_right.z.get_float());
    kxSubSprite a, b, c;
    // Above-water pass of a crossing block: only the top face and the parts of the two side faces
    // above the surface line are kept. The bottom piece is left out.
    if (crossing && !in_water) {
        put(out, f[0].polygon, 0);
        for (int face = 1; face <= 2; ++face) {
            f[face].polygon.cut_two(w.s, a, b);
            put(out, a, face);
        }
        return;
    }
    // Under-water pass of a crossing block: the side faces keep what lies below the surface line,
    // fading by the visibility at the bottom z. The top face is not drawn.
    if (crossing) {
        for (int face = 1; face <= 2; ++face) {
            const kxSubSprite& p = f[face].polygon;
            // the front face keeps a unit's margin before it counts as reaching the bottom line
            const bool reaches = p.positions[1].y >= w.b + (face == 1 ? 1.0f : 0.0f);
            if (reaches) {
                // Cut into three at the surface and bottom lines. The middle piece fades toward
                // its bottom, and the piece below the bottom line takes the full bottom
                // visibility.
                p.cut_three(w.s, w.b, a, b, c);
                b.set_sub_bottom(vb);
                c.set_sub(vb);
                put(out, b, face);
                put(out, c, face);
            } else {
                p.cut_two(w.s, a, b);
                b.set_sub_bottom(vb);
                put(out, b, face);
            }
        }
        f[3].polygon.set_sub(vb);
        put(out, f[3].polygon, 3);
        return;
    }
    // Block entirely in this pass: the top face fades by the visibility at the top z, and the
    // bottom piece by the visibility at the bottom z.
    f[0].polygon.set_sub(vt);
    f[3].polygon.set_sub(vb);
    put(out, f[0].polygon, 0);
    // A block reaching no lower than the water bottom keeps whole side faces with a top-to-bottom
    // fade. Otherwise each side face is cut at the bottom line, and its lower part takes the flat
    // bottom fade.
    if (bounds.bottom_right.z <= water->get_bottom()) {
        for (int face = 1; face <= 2; ++face) {
            f[face].polygon.set_sub_gradient(vt, vb);
            put(out, f[face].polygon, face);
        }
    } else {
        kxSubSprite lower[2];
        for (int face = 1; face <= 2; ++face) {
            f[face].polygon.cut_two(w.b, a, lower[face - 1]);
            a.set_sub_gradient(vt, vb);
            lower[face - 1].set_sub(vb);
            put(out, a, face);
        }
        // The lower pieces are appended only after both upper pieces, so the list order is top
        // face, upper sides, lower sides, bottom piece.
        put(out, lower[0], 1);
        put(out, lower[1], 2);
    }
    put(out, f[3].polygon, 3);
}

void kxWorldRenderObjectIso::squash_under_water(kxWorldPolygonList& list) const {
    const kxWaterLines w(*water, get_front_anchor_y());
    // The cut line sits five units past the surface line. Below it, the polygons are cut again
    // into bands whose height comes from the water motion and the cover height.
    const float l = w.s + 5.0f;
    // list.count is read once, so pieces appended by the cut are not cut again in the same call.
    kxWorldRenderWater::cut_at_line(list, list.count, l, 1, 2);
    const float band = kxWorldRenderWater::get_band_height(water_motion, cover.get_height().get_float());
    kxWorldRenderWater::cut_bands(list, list.count, l, band, 1, 2);
}

void kxWorldRenderObjectIso::add_waves(kxWorldPolygonList& list) const {
    const kxWaterLines w(*water, get_front_anchor_y());
    const float s = w.s;
    using kxWorldRenderWater::squash_shift;
    for (int i = 0; i < list.count; ++i) {
        kxSubSprite& p = list.polygons[i];
        // Tag 1 is squashed toward the surface. Tag 2 moves its top edge (vertices 0 and 3) and
        // bottom edge (1 and 2) by the shifts found at vertices 0 and 1.
        if (list.tags[i] == 1) {
            kxWorldRenderWater::squash_toward(p, s);
        } else if (list.tags[i] == 2) {
            const float top = squash_shift(p.positions[0].y, s), bottom = squash_shift(p.positions[1].y, s);
            p.positions[0].y += top;
            p.positions[3].y += top;
            p.positions[1].y += bottom;
            p.positions[2].y += bottom;
        } else {
            // the top face and the corner triangle keep their shape
            const float shift = squash_shift(p.positions[1].y, s);
            for (int v = 0; v < p.count; ++v) p.positions[v].y += shift;
        }
    }
    // A steady block, or one with no water motion, gets the squash but no sideways wave.
    if (steady || !water_motion) return;
    const float l = s + 5.0f;
    const float width = cover.get_width().get_float();
    auto wave = [&](const kxSubSprite& p, int v, float y) {
        return kxWorldRenderWater::get_wave(*water_motion, random_key, width, p.positions[v].x, y, w);
    };
    for (int i = 0; i < list.count; ++i) {
        kxSubSprite& p = list.polygons[i];
        // A triangle sways as a whole, but only when its vertex 0 lies past the band line l.
        if (p.count == 3) {
            if (p.positions[0].y > l)
                for (int v = 0; v < 3; ++v) move_x(p, v, wave(p, v, p.positions[v].y));
            continue;
        }
        // A quad whose vertices 0 and 3 share a y, with vertex 3 more than half a unit right of
        // vertex 2, is treated as the top face. Vertex 0 takes the wave found at vertex 1's
        // height.
        const bool top_face = p.positions[0].y - p.positions[3].y < 0.5f && p.positions[3].x - p.positions[2].x > 0.5f;
        if (top_face) {
            if (!(p.positions[1].y > l)) continue;
            const float first = wave(p, 0, p.positions[1].y);
            for (int v = 1; v < 4; ++v) move_x(p, v, wave(p, v, p.positions[v].y));
            move_x(p, 0, first);
            continue;
        }
        // Other quads sway edge by edge: the top edge when vertex 0 is past l, and the bottom edge
        // when vertex 1 is.
        if (p.positions[0].y > l) {
            const float a = wave(p, 0, p.positions[0].y), d = wave(p, 3, p.positions[3].y);
            move_x(p, 0, a);
            move_x(p, 3, d);
        }
        if (p.positions[1].y > l) {
            const float b = wave(p, 1, p.positions[1].y), c = wave(p, 2, p.positions[2].y);
            move_x(p, 1, b);
            move_x(p, 2, c);
        }
    }
}

void kxWorldRenderObjectIso::render(kxWorldRenderState& state) {
    // Marked see-through blocks are drawn at alpha 160. Any see-through block also adds the light
    // colour at its centre to the sprite's colour, since the lights are cleared for it below.
    if (see_through) sprite.color.a = 160;
    if (is_see_through()) kx_add_sprite_rgb(sprite.color, state.light_color_at(get_center()));

    kxWorldPolygonList list;
    kxSubSprite before;
    bool moved = false;
    if (water) {
        split_at_water(list);
        if (in_water) {
            squash_under_water(list);
            // A copy of the first piece is kept before the waves move it, so that shadows can be
            // mapped from the squashed shape to the waved one. This is only used outside a
            // crossing pass.
            if (list.count > 0) before = list.polygons[0];
            add_waves(list);
            moved = !crossing && list.count > 0;
        }
    } else {
        kxWorldFacePolygon faces[4];
        // Without water, the faces come straight from the sprite, with grid-snapped z when the
        // object is grid aligned.
        const int n = grid_aligned ? build_grid_faces(state.get_tile_size(), faces) : build_faces(faces);
        for (int i = 0; i < n; ++i) put(list, faces[i].polygon, faces[i].face);
    }

    if (is_see_through())
        state.clear_selected_lights();
    else
        state.select_lights(bounds);
    state.add_lit_quads(list.polygons, list.count, this);

    if (state.pack) {
        for (int i = 0; i < overlay_count; ++i) {
            const float depth = state.get_overlay_depth_front(i);
            state.pack->add_world_sprite(overlays[i]->sprite, depth);
            // Overlay reflections and block shadows are only added when the batcher pack accepts
            // overlays.
            if (overlays[i]->reflection && state.pack->has_overlays())
                overlays[i]->reflection->draw_sorted(depth, *state.pack);
        }
        if (state.pack->has_overlays() && list.count > 0)
            render_shadows(state, list.polygons[0], moved ? &before : nullptr);
    }

    // Only the under-water pass of a crossing block that reaches the ripple band gets ripples: one
    // on the first piece, and one on the first piece whose right-side vertex lies right of the top
    // face's front-edge midpoint.
    if (water && in_water && crossing && list.count > 0 &&
        kxWorldRenderWater::reaches_ripple_band(bounds, water->get_level())) {
        kxWorldRenderWater::add_ripple(state, *this, water_motion, *water, list.polygons[0]);
        // and one along the side face, right of the middle of the top face's front edge
        const kxFixedIsoCube iso(bounds);
        const float middle = (iso.get_anchor_point(8, 0).x + iso.get_anchor_point(2, 0).x).get_float() * 0.5f;
        for (int i = 0; i < list.count; ++i) {
            const kxSubSprite& p = list.polygons[i];
            if (p.positions[p.count == 3 ? 2 : 3].x > middle) {
                kxWorldRenderWater::add_ripple(state, *this, water_motion, *water, p);
                break;
            }
        }
    }
    end_water_pass();
    // Alpha is reset so that the next pass or frame starts opaque.
    sprite.color.a = 255;
}

void kxWorldRenderObjectIso::clip_shadow_under_water(kxSubSprite& shadow, const kxSubSprite& before,
                                                     const kxSubSprite& after) const {
    // The shadow fades by the water visibility at its first vertex's z.
    shadow.set_sub(water->get_visibility(shadow.z[0]));
    // Each vertex is moved from the un-waved face's vertical span onto the waved one, and its x
    // shift is interpolated between the top and bottom edges' shifts. Example: a span of 100 to
    // 140 mapped onto 110 to 130, with dx 2 at the top and 6 at the bottom, moves a vertex at y
    // 120 to y 120 with x shifted by 4.
    const float top = before.positions[0].y, span = before.positions[1].y - top;
    const float top_dx = after.positions[0].x - before.positions[0].x;
    const float bottom_dx = after.positions[1].x - before.positions[1].x;
    for (int v = 0; v < shadow.count; ++v) {
        kxVector2& q = shadow.positions[v];
        // A face with almost no height is only translated by its top's offset, which avoids
        // dividing by a near-zero span.
        if (std::fabs(span) < 0.0001f) {
            q.y += after.positions[0].y - top;
            q.x += top_dx;
            continue;
        }
        const float t = (q.y - top) / span;
        q.y = after.positions[0].y + t * (after.positions[1].y - after.positions[0].y);
        q.x += top_dx + t * (bottom_dx - top_dx);
    }
}

void kxWorldRenderObjectIso::render_shadows(kxWorldRenderState& state, const kxSubSprite& face,
                                            const kxSubSprite* before) {
    kxSubSprite whole;
    // The whole sprite is only needed as the target map when the face was moved by waves.
    if (before) sprite.get_sub_sprite(whole);
    for (int p = 0; p < get_polygon_count(); ++p) {
        const kxCollisionShadowPolygon& shadow = *get_polygon(p);
        if (shadow.count < 3) continue;
        // the outline as drawn corners: the caster's picture on the first map, the face on the second
        const int n = std::min<int>(shadow.count, 6);
        int pieces[2][4], sizes[2];
        // At most six outline points are used, and the fan is cut into up to two pieces of at most
        // four vertices.
        const int piece_count = kxWorldTileSlice::cut_fan(n, pieces, sizes);
        for (int k = 0; k < piece_count; ++k) {
            kxSubSprite a;
            a.count = sizes[k];
            a.color = shadow.color;
            for (int v = 0; v < sizes[k]; ++v) {
                const kxFixedVector3& q = shadow.points[pieces[k][v]];
                // Points are projected to the screen as (x, y + z), and z is kept for depth.
                a.positions[v] = kxVector2(q.x.get_float(), (q.y + q.z).get_float());
                a.z[v] = q.z.get_float();
                if (shadow.sprite) {
                    const kxFixedVector2& f = shadow.uvs[pieces[k][v]];
                    set_sprite_point(a.uvs[v], *shadow.sprite, kxVector2(f.x.get_float(), f.y.get_float()));
                }
            }
            kxDoubleSprite d;
            if (before) {
                clip_shadow_under_water(a, *before, face);
                d.set_from_sub_sprite(a, whole);
            } else {
                d.set_from_sub_sprite(a, face);
            }
            // Polygons of a nonzero kind become light projections at depth1; kind 0 becomes a
            // shadow at depth2.
            if (shadow.kind != 0)
                state.pack->add_light_projection(d, state.depth1);
            else
                state.pack->add_shadow(d, state.depth2);
        }
    }
}
