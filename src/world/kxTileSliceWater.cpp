/*
 * Fits one column of tile images to the water that covers it. reaches_into_water and get_draw_rect
 * decide whether, and in what box, the column is drawn against a water slice. build_above_water
 * and build_under_water cut each tile's height-carrying polygons at the water level and at the
 * floor, give the parts between those heights a sub value from their depth and shift them with the
 * water motion; build_edge makes the strip where the surface line crosses the column. Shadow and
 * light polygons are clipped to one tile row by get_row_shadows, cut to the same heights by
 * cut_shadows_above or cut_shadows_between, then laid onto each piece a builder emits and sent to
 * a sink with a light flag. draw_shadow instead lays one polygon directly onto every tile row it
 * spans.
 */
#include "world/kxTileSliceWater.h"

#include <cmath>

#include "collision/kxCollisionBlock.h"
#include "collision/kxCollisionShadowCaster.h"
#include "collision/kxCollisionWorld.h"
#include "render/kxDoubleSprite.h"
#include "render/kxQuadClipper.h"
#include "render/kxSprite.h"
#include "render/kxSpriteData.h"
#include "world/kxTileGeometry.h"
#include "world/kxWaterMotion.h"
#include "world/kxWorldTileSlice.h"
#include "world/kxWorldWater.h"
#include "world/kxWorldWaterSlice.h"

// True when the column's y range overlaps the water's and some block's top z exceeds the level;
// above then says whether that block is not block 0. An early return leaves above untouched; no
// block past the level gives false with above false.
bool kxTileSliceWater::reaches_into_water(const kxWorldTileSlice& s, const kxWorldWaterSlice& w, bool& above) {
    const kxFixedCube& c = s.get_world_cube();
    const kxFixedCube& wc = w.get_cube();
    // Strict on both sides, so ranges that only touch do not count.
    if (!(wc.bottom_right.y > c.top_left.y && wc.top_left.y < c.bottom_right.y)) return false;
    if (s.get_block_count() <= 0) return false;
    const kxCollisionBlock* first = s.get_block(0);
    const int first_y = first->get_grid_position().y;
    // The column is not fitted when its first block is level, lies on the water's last row and
    // that row's cell is CODE_UPPER_LEFT.
    if (w.get_last_row() == first_y && first->get_slope_direction() == 0 &&
        w.get_cell_code(first_y) == kxWorldWaterSlice::CODE_UPPER_LEFT)
        return false;
    const kxFixed level = w.get_level();
    bool some_above = false;
    // Blocks are taken in the slice's order, and the first one past the level decides.
    for (int i = 0; i < s.get_block_count(); ++i) {
        const kxFixed top = s.get_block(i)->get_bounds().top_left.z;
        if (top > level) {
            above = some_above;
            return true;
        }
        some_above = true;
    }
    above = false;
    return false;
}

kxFixedBox kxTileSliceWater::get_draw_rect(const kxWorldTileSlice& s, const kxWorldWaterSlice& w) {
    // Two pixels wider on each side.
    kxFixedBox r = s.get_screen_rect();
    r.top_left.x -= kxFixed::from_int(2);
    r.bottom_right.x += kxFixed::from_int(2);
    if (s.get_block_count() > 0) {
        // The first block's two edge points are compared with the level at a fifth of the gap.
        // Only when both lie past it does top_left.y grow, by the larger gap rounded outward:
        // level 0 with z 12 and 7 gives -2.4 and -1.4, and floor(-2.4) = -3 adds 3.
        const float level = w.get_level().get_float();
        const float d0 = (level - s.get_block(0)->get_edge_point(0).z.get_float()) * 0.2f;
        const float d1 = (level - s.get_block(0)->get_edge_point(1).z.get_float()) * 0.2f;
        if (d0 < 0.0f && d1 < 0.0f) r.top_left.y += kxFixed::from_int(-static_cast<int>(std::floor(std::fmin(d0, d1))));
    }
    return r;
}

int kxTileSliceWater::get_water_row(const kxWorldTileSlice& s, const kxWorldWaterSlice& w) {
    // Without water the size is 48. For example, view top 250 with size 48 gives floor(5.2) = 5,
    // and first row 3 turns that into 2; the result is negative when the view starts before the
    // column's first row.
    const float ts = w.get_water() ? w.get_water()->get_tile_size().get_float() : 48.0f;
    return static_cast<int>(std::floor(w.get_view_box().top().get_float() / ts)) - s.get_first_row();
}

void kxTileSliceWater::move(const kxWaterMotion* motion, kxSubSprite& p, float level) {
    // No motion leaves the polygon where it is; with a motion, the wobble is applied before the
    // sink.
    if (!motion) return;
    motion->wobble_vertices(p, level);
    motion->sink_vertices(p, level);
}

// out needs room for two pieces per polygon: the part between the level and the floor, and the
// part past the floor.
int kxTileSliceWater::build_under_water(const kxTilePolygonList& quads, float level, float floor, const kxWaterMotion* motion,
                                        kxSubSprite* out, const ShadowList* shadows, ShadowSink* sink) {
    int n = 0;
    for (int i = 0; i < quads.get_count(); ++i) {
        const kxSubSprite& q = quads[i];
        // A polygon with every z at most the level gives nothing here.
        if (q.is_z_at_most(level)) continue;
        // A polygon wholly at or past the floor is kept whole with sub 0.
        if (q.is_z_at_least(floor)) {
            kxSubSprite& m = out[n++] = q;
            m.set_sub(0.0f);
            move(motion, m, level);
            continue;
        }
        kxSubSprite g = q, cut;
        // When the polygon straddles the level, the part past the level is kept; a failed cut
        // keeps the whole polygon.
        if (!q.is_z_at_least(level) && q.clip_z(cut, level, false)) g = cut;
        kxSubSprite h;
        bool has_h = false;
        // h takes the part past the floor from g before g is replaced by the part short of it, so
        // both come from the same polygon.
        if (!g.is_z_at_most(floor)) {
            has_h = g.clip_z(h, floor, false);
            if (g.clip_z(cut, floor, true)) g = cut;
        }
        // Sub follows the depth between the level and the floor, as set_sub_from_z works it out.
        g.set_sub_from_z(level, floor);
        kxSubSprite& moved = out[n++] = g;
        move(motion, moved, level);
        // Shadows are fitted to the unmoved piece g and then carried to its moved copy.
        if (shadows && sink) draw_shadows_moved(g, moved, *shadows, *sink);
        if (has_h) {
            h.set_sub(0.0f);
            move(motion, h, level);
            out[n++] = h;
        }
    }
    return n;
}

// all_below is false for an empty list, and stays true only while every polygon has all its z at
// least the level and so adds nothing.
int kxTileSliceWater::build_above_water(const kxTilePolygonList& quads, float level, kxSubSprite* out, bool& all_below,
                                        const ShadowList* shadows, ShadowSink* sink) {
    int n = 0;
    all_below = quads.get_count() > 0;
    for (int i = 0; i < quads.get_count(); ++i) {
        const kxSubSprite& q = quads[i];
        const int before = n;
        if (q.is_z_at_most(level)) {
            out[n++] = q;
            all_below = false;
        } else if (!q.is_z_at_least(level)) {
            all_below = false;
            // The part at or short of the level is written straight into out[n]; n moves on only
            // when the cut yields a polygon.
            if (q.clip_z(out[n], level, true)) ++n;
        }
        // Shadows go onto the single piece this polygon added, if any.
        if (n > before && shadows && sink) draw_shadows_on(out[before], *shadows, *sink);
    }
    return n;
}

bool kxTileSliceWater::build_edge(const kxWorldTileSlice& s, const kxWorldWaterSlice& w, int a, int b, kxDoubleSprite& out) {
    const kxFixed level = w.get_level();
    // The column width in whole units serves as the tile size; zero or less gives no edge.
    const int ts = static_cast<int>(s.get_world_cube().get_width().get_int());
    if (ts <= 0) return false;
    kxFixed q;
    // Finds the first block whose top passes the level; when the block before it sits on a row
    // coded 2, the surface line is shifted by that earlier block's top's distance to the level.
    for (int i = 0; i < s.get_block_count(); ++i) {
        if (!(s.get_block(i)->get_bounds().top_left.z > level)) continue;
        if (i > 0) {
            const kxCollisionBlock* before = s.get_block(i - 1);
            const int row = before->get_grid_position().y + before->get_grid_position().z - s.get_first_row();
            if (row >= 0 && row < s.get_row_count() && s.get_row(row).code == 2)
                q = level - before->get_bounds().top_left.z;
        }
        break;
    }
    kxFixedVector2 p, r;
    w.get_surface_line(p, r);
    p.y += q;
    r.y += q;
    // The row of the line's smaller y by integer division: y 250 with size 48 gives row 5.
    const int row = (p.y < r.y ? p.y : r.y).get_int() / ts;
    const int index = row - s.get_first_row();
    // The row must fall within the column, at an index from a - 1 up to b - 1, and below the row
    // count.
    if (row < s.get_first_row() || index < a - 1 || index >= b || index >= s.get_row_count()) return false;
    const kxSpriteData* image = s.get_row(index).sprite;
    // A strip 5 pixels tall hanging from the surface line between p and r, in the water's base
    // colour.
    out = kxDoubleSprite();
    out.count = 4;
    const kxVector2 pf(p.x.get_float(), p.y.get_float()), rf(r.x.get_float(), r.y.get_float());
    out.positions[0] = pf;
    out.positions[1] = kxVector2(pf.x, pf.y + 5.0f);
    out.positions[2] = kxVector2(rf.x, rf.y + 5.0f);
    out.positions[3] = rf;
    out.color = w.get_base_color();
    if (image) {
        // The image's bottom edge on screen is the row's centre plus half the image height. Each
        // end's texture coordinate runs from uvs[1] (or uvs[2]) toward uvs[0] (or uvs[3]) by its
        // distance up from that edge over the tile size. With size 48, row 4 and height 96, bottom
        // = 216 + 48 = 264, and p.y 240 gives 0.5. Upper and lower corners share a coordinate.
        const float bottom = static_cast<float>((s.get_first_row() + index) * ts) + ts / 2.0f + image->size.y / 2.0f;
        kxTexCoord left, right;
        left.lerp(image->uvs[1], image->uvs[0], std::fmax(0.0f, bottom - pf.y) / ts);
        right.lerp(image->uvs[2], image->uvs[3], std::fmax(0.0f, bottom - rf.y) / ts);
        out.texa[0] = out.texa[1] = left;
        out.texa[2] = out.texa[3] = right;
    }
    return true;
}

namespace {

int tile_size_of(const kxWorldTileSlice& s) { return static_cast<int>(s.get_world_cube().get_width().get_int()); }

// A clipped outline: up to the clipper's ten corners with their texture coordinates and heights.
struct Outline {
    int count = 0;
    kxColor color;
    kxVector2 positions[kxQuadClipper::max_points];
    kxTexCoord uvs[kxQuadClipper::max_points];
    float z[kxQuadClipper::max_points] = {};
};

// The shadow's depths become the sprite's z, so the same height cuts apply to shadows and tiles.
kxSubSprite to_sub_sprite(const kxCollisionShadowPolygon& p) {
    kxCollisionShadowVertices v;
    shadow_polygon_get_vertices(p, v);
    kxSubSprite s;
    s.count = v.count;
    s.color = v.color;
    for (int i = 0; i < v.count; ++i) {
        s.positions[i] = v.positions[i];
        s.uvs[i] = v.uvs[i];
        s.z[i] = v.depths[i];
    }
    return s;
}

// The sprite cut to the rectangle; a sprite wholly inside is copied as it is.
void clip_to(const kxSubSprite& s, const kxRect& r, Outline& out) {
    out.color = s.color;
    if (s.is_inside(r)) {
        out.count = s.count;
        for (int i = 0; i < s.count; ++i) {
            out.positions[i] = s.positions[i];
            out.uvs[i] = s.uvs[i];
            out.z[i] = s.z[i];
        }
        return;
    }
    // Heights ride through the clipper in the x of its extra vector and are read back the same
    // way; heights holds four entries, so s has at most four corners.
    kxQuadClipper clipper;
    clipper.set_clip_rect(r);
    clipper.set_map(false);
    clipper.set_input_count(s.count);
    kxVector3 heights[4];
    for (int i = 0; i < s.count; ++i) heights[i] = kxVector3(s.z[i], 0.0f, 0.0f);
    clipper.clip(s.positions, nullptr, nullptr, s.uvs, nullptr, nullptr, heights);
    out.count = clipper.get_output_count();
    for (int i = 0; i < out.count; ++i) {
        out.positions[i] = clipper.get_position(i);
        out.uvs[i] = clipper.get_uv(i);
        out.z[i] = clipper.get_extra(i).x;
    }
}

kxSubSprite piece_of(const Outline& o, const int* corners, int n) {
    kxSubSprite s;
    s.count = n;
    s.color = o.color;
    for (int i = 0; i < n; ++i) {
        s.positions[i] = o.positions[corners[i]];
        s.uvs[i] = o.uvs[corners[i]];
        s.z[i] = o.z[corners[i]];
    }
    return s;
}

bool is_drawable(const kxSubSprite& s, const kxSubSprite& quad) { return s.count > 2 && quad.contains(s.get_center()); }

}  // namespace

// The world box of one tile row: size 48, column 2, first row 3 and row 1 give x 96, y 192, 48 by
// 48.
kxRect kxTileSliceWater::get_row_box(const kxWorldTileSlice& s, int row) {
    const float ts = static_cast<float>(tile_size_of(s));
    return kxRect(s.get_column() * ts, (s.get_first_row() + row) * ts, ts, ts);
}

void kxTileSliceWater::get_row_shadows(const kxWorldTileSlice& s, int row, ShadowList& out) {
    out.count = 0;
    const kxRect box = get_row_box(s, row);
    // Stops once ShadowList::MAX pieces are held; later polygons are left out.
    for (int p = 0; p < s.get_polygon_count() && out.count < ShadowList::MAX; ++p) {
        const kxCollisionShadowPolygon& polygon = *s.get_polygon(p);
        const kxFixedBox b = shadow_polygon_get_projected_bounds(polygon);
        // The projected bounds must overlap the row's box strictly on both axes.
        if (!(b.left().get_float() < box.x + box.w && b.right().get_float() > box.x && b.top().get_float() < box.y + box.h &&
              b.bottom().get_float() > box.y))
            continue;
        Outline o;
        clip_to(to_sub_sprite(polygon), box, o);
        // An outline of five corners becomes the quad 0-1-2-3 plus the triangle 0-3-4; with fewer
        // than four corners, the first piece takes them all.
        static const int first[4] = {0, 1, 2, 3}, last[3] = {0, 3, 4};
        // Any kind other than 0 is drawn as light.
        const bool light = polygon.kind != 0;
        out.light[out.count] = light;
        out.sprites[out.count++] = piece_of(o, first, o.count < 4 ? o.count : 4);
        if (o.count > 4 && out.count < ShadowList::MAX) {
            out.light[out.count] = light;
            out.sprites[out.count++] = piece_of(o, last, 3);
        }
    }
}

void kxTileSliceWater::cut_shadows_above(float level, ShadowList& list) {
    for (int i = 0; i < list.count; ++i)
        if (!list.sprites[i].is_z_at_most(level)) list.sprites[i].clip_z(list.sprites[i], level, true);
}

void kxTileSliceWater::cut_shadows_between(float level, float floor, ShadowList& list) {
    for (int i = 0; i < list.count; ++i) {
        kxSubSprite& s = list.sprites[i];
        // When the part past the level can't be cut out, the shadow stays as it was and the floor
        // cut is skipped too.
        if (!s.is_z_at_least(level)) {
            kxSubSprite below;
            if (!s.clip_z(below, level, false)) continue;
            s = below;
        }
        // The part past the floor is then cut away, leaving the band to which build_under_water
        // gives a sub value.
        if (!s.is_z_at_most(floor)) s.clip_z(s, floor, true);
    }
}

void kxTileSliceWater::draw_shadows_on(const kxSubSprite& quad, const ShadowList& list, ShadowSink& sink) {
    for (int i = 0; i < list.count; ++i) {
        // Only pieces with at least three corners whose centre lies in the quad are drawn.
        if (!is_drawable(list.sprites[i], quad)) continue;
        kxDoubleSprite d;
        d.set_from_sub_sprite(list.sprites[i], quad);
        sink.add_piece(d, list.light[i]);
    }
}

void kxTileSliceWater::draw_shadows_moved(const kxSubSprite& quad, const kxSubSprite& moved, const ShadowList& list,
                                          ShadowSink& sink) {
    for (int i = 0; i < list.count; ++i) {
        const kxSubSprite& s = list.sprites[i];
        if (!is_drawable(s, quad)) continue;
        kxDoubleSprite d;
        d.set_from_sub_sprite(s, quad);
        // Each corner's weights within the unmoved quad place it on the moved quad and read the
        // sub there, so the shadow follows the wobble.
        for (int k = 0; k < d.count; ++k) {
            float weights[4];
            quad.get_weights(s.positions[k], weights);
            d.sub[k] = quad.get_sub_at(weights);
            d.positions[k] = moved.get_position_at(weights);
        }
        sink.add_piece(d, list.light[i]);
    }
}

void kxTileSliceWater::draw_shadow(const kxWorldTileSlice& s, const kxCollisionShadowPolygon& polygon, ShadowSink& sink) {
    const int ts = tile_size_of(s);
    if (ts <= 0 || polygon.count < 3) return;
    const kxFixedBox b = shadow_polygon_get_projected_bounds(polygon);
    // The rows spanned run from the floor of the top to the ceiling of the bottom, relative to the
    // first row and clamped to the column: top 100, bottom 200, size 48 and first row 1 give rows
    // 1 to 3.
    const int from = static_cast<int>(std::floor(b.top().get_float() / ts)) - s.get_first_row();
    const int to = static_cast<int>(std::ceil(b.bottom().get_float() / ts)) - s.get_first_row();
    const kxSubSprite outline = to_sub_sprite(polygon);
    kxSprite tile;
    // The tile is centred in its cell; the bounds of the tile image's own quad, not the cell,
    // limit the clip.
    tile.transform.position.x = static_cast<float>(ts / 2 + s.get_column() * ts);
    for (int row = from < 0 ? 0 : from; row < to && row < s.get_row_count(); ++row) {
        if (!s.get_row(row).sprite) continue;
        tile.sprite_data = s.get_row(row).sprite;
        tile.transform.position.y = static_cast<float>((s.get_first_row() + row) * ts + ts / 2);
        kxSubSprite quad;
        tile.get_sub_sprite(quad);
        kxVector2 lo = quad.positions[0], hi = quad.positions[0];
        for (int i = 1; i < quad.count; ++i) {
            lo = kxVector2(std::fmin(lo.x, quad.positions[i].x), std::fmin(lo.y, quad.positions[i].y));
            hi = kxVector2(std::fmax(hi.x, quad.positions[i].x), std::fmax(hi.y, quad.positions[i].y));
        }
        Outline o;
        clip_to(outline, kxRect(lo, hi - lo), o);
        int pieces[2][4], sizes[2];
        // cut_fan splits the clipped outline into at most two pieces, each mapped onto the tile
        // quad.
        const int n = kxWorldTileSlice::cut_fan(o.count, pieces, sizes);
        for (int k = 0; k < n; ++k) {
            kxDoubleSprite d;
            d.set_from_sub_sprite(piece_of(o, pieces[k], sizes[k]), quad);
            sink.add_piece(d, polygon.kind != 0);
        }
    }
}

bool kxTileSliceWater::begins_above_row(const kxWorldTileSlice& s, const kxCollisionShadowPolygon& polygon, int w) {
    const kxFixedCube c = shadow_polygon_get_bounds(polygon);
    // Compares the polygon's top y plus its top z with the top of row w: size 48, first row 2 and
    // w 1 give 144, so top y 100 with z 30, summing to 130, begins above it.
    return (c.top_left.y + c.top_left.z).get_float() < static_cast<float>((s.get_first_row() + w) * tile_size_of(s));
}
