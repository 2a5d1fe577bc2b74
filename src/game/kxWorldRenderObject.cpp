/*
 * Builds the polygons that world render objects draw and decides their draw order and see-through
 * state. The base class compares boxes for draw order, detects objects that hide the viewer, and
 * keeps two boxes across water passes: mirror widens overlap after copying it into cover, and
 * end_water_pass restores it. Basic, multi and small objects build sub-sprite polygons each pass,
 * cut them at the water's surface line s and bottom line b, fade them by water visibility, squash
 * and wave them while in water, then hand them with selected lights to the render state. A
 * crossing object is drawn in the water pass and again in the main pass, so its water is kept
 * between the two.
 */
#include "game/kxWorldRenderObject.h"

#include <cmath>

#include "foundation/kxFixedIsoCube.h"
#include "foundation/kxRandom.h"
#include "game/kxWorldRenderBatcherPack.h"
#include "game/kxWorldRenderState.h"
#include "game/kxWorldRenderWater.h"
#include "render/kxBasicBatcher.h"
#include "world/kxWaterMotion.h"
#include "world/kxWorldWaterSlice.h"

namespace {
kxVector2 to_vector2(const kxFixedVector2& p) { return kxVector2(p.x.get_float(), p.y.get_float()); }

// The sum is formed in int so 200 + 100 caps at 255 instead of wrapping to 44.
uint8_t add_capped(uint8_t a, uint8_t b) { return static_cast<uint8_t>(a + b > 255 ? 255 : a + b); }

using kxWorldRenderWater::round_half_away;

// f(y) on the straight line from 1 at the surface line to vb at the bottom line.
float strip_fade(float y, const kxWaterLines& w, float vb) {
    // Example: s=100, b=140, vb=0.2, y=120 gives 1 - 0.5 * 0.8 = 0.6; a flat or inverted span
    // gives vb.
    const float span = w.b - w.s;
    return span > 0.0f ? 1.0f - (y - w.s) / span * (1.0f - vb) : vb;
}

void put(kxWorldPolygonList& out, const kxSubSprite& p) {
    // When the list is full the polygon is dropped.
    if (kxSubSprite* q = out.append()) *q = p;
}

// A polygon the surface line crosses: above the water the part above s; under it the part
// down to b with its bottom at vb and, when it reaches past b, the part below b at vb.
void split_crossing(const kxSubSprite& p, const kxWaterLines& w, bool under, bool past_b, float vb,
                    kxWorldPolygonList& out) {
    // Without past_b, one cut at s: the under pass keeps the lower piece with its bottom at vb,
    // the other pass keeps the upper one. With past_b, three pieces at s and b: the dry pass keeps
    // the top one; the under pass keeps the middle one with its bottom at vb and the lowest one at
    // vb throughout.
    kxSubSprite a, b, c;
    if (!past_b) {
        p.cut_two(w.s, a, b);
        b.set_sub_bottom(vb);
        put(out, under ? b : a);
        return;
    }
    p.cut_three(w.s, w.b, a, b, c);
    if (!under) {
        put(out, a);
        return;
    }
    b.set_sub_bottom(vb);
    c.set_sub(vb);
    put(out, b);
    put(out, c);
}

// A polygon seen only through the water: fading from vt to vb and, when it reaches past b, the
// part below b at vb.
void split_submerged(const kxSubSprite& p, const kxWaterLines& w, bool past_b, float vt, float vb,
                     kxWorldPolygonList& out) {
    // a starts as the whole polygon, so without past_b nothing is cut and the gradient spans its
    // full height.
    kxSubSprite a = p, b;
    if (past_b) p.cut_two(w.b, a, b);
    a.set_sub_gradient(vt, vb);
    put(out, a);
    if (!past_b) return;
    b.set_sub(vb);
    put(out, b);
}

// A body layer's pieces for this pass, by its own top t and bottom u against the surface line s
// and the bottom line b.
void split_layer(const kxSubSprite& p, const kxWaterLines& w, bool under, float vt, float vb,
                 kxWorldPolygonList& out) {
    // positions[0] gives the top y and positions[1] the bottom y. Wholly above s is kept only in
    // the dry pass; crossing s goes to split_crossing; wholly below s is dropped in the dry pass;
    // starting at or below b is flat at vb; otherwise it fades from vt to vb.
    const float t = p.positions[0].y, u = p.positions[1].y;
    if (u <= w.s) {
        if (!under) put(out, p);
    } else if (t < w.s) {
        split_crossing(p, w, under, u > w.b, vb, out);
    } else if (!under) {
        return;
    } else if (t >= w.b) {
        kxSubSprite a = p;
        a.set_sub(vb);
        put(out, a);
    } else {
        split_submerged(p, w, u > w.b, vt, vb, out);
    }
}
}  // namespace

void kx_add_sprite_rgb(kxColor& target, const kxColor& c) {
    target.r = add_capped(target.r, c.r);
    target.g = add_capped(target.g, c.g);
    target.b = add_capped(target.b, c.b);
}

// ---- base ----

kxWorldRenderObject::kxWorldRenderObject() : random_key(kxRandom::next_object_key()) {}

kxFixed kxWorldRenderObject::get_depth_rect(const kxFixedBox& box) const { return box.get_overlap_ratio(cover); }

// Checks in order: a water-slice partner always gives true, a tile-slice partner decides through
// its own slice test, two sprites compare z when they overlap on axis 1 and otherwise the top
// anchor y and then left x, and the remaining cases use the iso cube draw order, inverted when
// this object is a sprite.
bool kxWorldRenderObject::is_behind(const kxWorldRenderObject& q) const {
    if (q.is_water_slice()) return true;
    if (q.is_tile_slice()) return q.slice_is_behind_cube(bounds, is_iso_block());
    // compare_draw_order answers true when this one lies in front
    if (is_sprite()) {
        if (q.is_sprite()) {
            if (bounds.overlaps_on_axis(1, q.bounds)) {
                // Touching z ranges already decide: a bottom equal to the other's top counts.
                if (bounds.bottom_right.z.value <= q.bounds.top_left.z.value) return true;
                if (q.bounds.bottom_right.z.value <= bounds.top_left.z.value) return false;
            }
            const kxFixed py = get_top_anchor_y(3);
            const kxFixed qy = q.get_top_anchor_y(3);
            // Example: anchor y 50 here and 40 for q gives true; equal y falls back to x, and q
            // further left gives true.
            if (qy != py) return qy < py;
            return q.bounds.top_left.x < bounds.top_left.x;
        }
        return !kxFixedIsoCube(q.bounds).compare_draw_order_cube(bounds);
    }
    if (q.is_iso_block()) return kxFixedIsoCube(bounds).compare_draw_order(kxFixedIsoCube(q.bounds));
    return kxFixedIsoCube(bounds).compare_draw_order_cube(q.bounds);
}

bool kxWorldRenderObject::hides_viewer(const kxWorldRenderObject& other) const {
    // Only a partner marked as the see-through viewer that overlaps on axis 0 can be hidden.
    if (!other.is_see_through_viewer() || !bounds.overlaps_on_axis(0, other.bounds)) return false;
    const kxFixed half = kxFixed::from_raw(500);
    // See-through parts compare the ratio get_depth_rect gives for the viewer's cover box against
    // the threshold named half.
    if (is_see_through_part()) return get_depth_rect(other.cover) > half;
    if (is_tile_slice()) {
        const kxFixed h = other.overlap.get_height();
        // A viewer with zero or negative height is never hidden.
        if (h.value <= 0) return false;
        // Example: viewer height 40 raw, a shared height of 21 hides (42 > 40), 20 does not.
        const kxFixedBox both = kxFixedBox::get_intersection(overlap, other.overlap);
        // strict: exactly half does not hide
        return static_cast<int64_t>(both.get_height().value) * 2 > static_cast<int64_t>(h.value);
    }
    return false;
}

void kxWorldRenderObject::set_see_through(bool on) {
    see_through = on ? 1 : 0;
    // Linked objects take this object's flag so they turn see-through together.
    for (int i = 0; i < linked_count; ++i) linked[i]->see_through = see_through;
}

kxFixed kxWorldRenderObject::get_top_anchor_y(int anchor) const { return bounds.get_anchor_point(anchor, 0).y; }

bool kxWorldRenderObject::water_line_inside(kxFixed level, int anchor) const {
    const kxFixed y = level + get_top_anchor_y(anchor);
    // The water line must lie at least 1000 raw units inside the overlap from top and bottom; top
    // 0 and bottom 5000 raw accept lines from 1000 to 4000.
    return (y - overlap.top()).value >= 1000 && (overlap.bottom() - y).value >= 1000;
}

void kxWorldRenderObject::widen_overlap(bool raise) {
    // cover keeps the unwidened box for end_water_pass to restore; overlap grows 12 units on each
    // side and, when raised, 24 upward.
    cover = overlap;
    overlap.top_left.x -= kxFixed::from_int(12);
    overlap.bottom_right.x += kxFixed::from_int(12);
    if (raise) overlap.top_left.y -= kxFixed::from_int(24);
}

void kxWorldRenderObject::end_water_pass() {
    if (!water) return;
    // The in-water pass ends first and overlap returns to cover; a crossing object then keeps its
    // water, and its next call, from the main pass, clears water, crossing and see-through.
    if (in_water) {
        in_water = 0;
        overlap = cover;
        // a crossing object keeps its water for the main group's pass
        if (crossing) return;
    }
    crossing = 0;
    water = nullptr;
    see_through = 0;
    overlap = cover;
}

// ---- static ----

void kxWorldRenderObjectStatic::set_sprite_position(const kxFixedVector2& point, int anchor) {
    // A moved object has steady cleared, so it gets waves when squashed under water.
    steady = 0;
    sprite.set_anchored_position(to_vector2(point), anchor);
    // Unscaled bounds here, scaled bounds in the _scaled variant; both set overlap and cover to
    // the same box.
    overlap = cover = sprite.get_bounds_unscaled().get_fixed_box();
}

void kxWorldRenderObjectStatic::set_sprite_position_scaled(const kxFixedVector2& point, int anchor) {
    steady = 0;
    sprite.set_anchored_position(to_vector2(point), anchor);
    overlap = cover = sprite.get_bounds().get_fixed_box();
}

void kxWorldRenderObjectStatic::get_sprite_polygon(kxSubSprite& out) const {
    sprite.get_sub_sprite(out);
    out.set_z_top(bounds.top_left.z.get_float());
    out.set_z_bottom(bounds.bottom_right.z.get_float());
}

void kxWorldRenderObjectStatic::render_overlays(kxWorldRenderState& state, bool) {
    // Overlays need a pack; overlay i gets the front depth for index i.
    if (!state.pack) return;
    for (int i = 0; i < overlay_count; ++i)
        state.pack->add_world_sprite(overlays[i]->sprite, state.get_overlay_depth_front(i));
}

// ---- basic ----

void kxWorldRenderObjectBasic::draw(kxWorldRenderContainer&, kxBasicBatcher& batcher) {
    // Alpha 160 applies only to this draw call and is set back to 255 right after.
    if (see_through) sprite.color.a = 160;
    batcher.add_sprite(sprite);
    sprite.color.a = 255;
    water = nullptr;
}

bool kxWorldRenderObjectBasic::can_reflect(kxFixed level) const { return water_line_inside(level, 3); }

void kxWorldRenderObjectBasic::mirror() {
    // Only objects with water or bend widen; the 24-unit raise applies only with water.
    if (water || bend) widen_overlap(water != nullptr);
}

void kxWorldRenderObjectBasic::build_bent_strips(int cuts, float angle, kxWorldPolygonList& out) const {
    kxSubSprite whole;
    get_sprite_polygon(whole);
    // cuts 6 gives 7 bands; each cut height is rounded half away from zero, so top 0 and height 70
    // cut at 10, 20, ... 60.
    const int bands = cuts + 1;
    const float top = whole.positions[0].y;
    const float h = whole.positions[1].y - top;
    float heights[kxWorldRenderObject::MAX_POLYGONS];
    for (int k = 1; k <= cuts; ++k) heights[k - 1] = round_half_away(top + k * h / bands);
    const int first = out.count;
    // If the bands do not fit, the list is left unchanged.
    if (first + bands > MAX_POLYGONS) return;
    out.count += bands;
    whole.cut(bands, heights, &out.polygons[first]);
    for (int i = 0; i < bands; ++i) {
        kxSubSprite& s = out.polygons[first + i];
        // Each edge shifts by the tan of an angle falling linearly from angle at the top to 0 at
        // the bottom, times the band height, so neighbouring bands move their shared edge alike
        // and the lowest edge stays put.
        const float top_shift = std::tan(angle - i * angle / bands) * h / bands;
        const float bottom_shift = std::tan(angle - (i + 1) * angle / bands) * h / bands;
        s.positions[0].x += top_shift;
        s.positions[3].x += top_shift;
        s.positions[1].x += bottom_shift;
        s.positions[2].x += bottom_shift;
    }
}

void kxWorldRenderObjectBasic::build_grid_polygon(float tile, kxSubSprite& out) const {
    get_sprite_polygon(out);
    const kxVector2 c = out.get_center();
    // z is rebuilt from the grid cell: tile 32, centre y 70 gives cell top 64; centre z 100 gives
    // cell 3, so top z = 96 + (top y - 64).
    const float cell_top = std::floor(c.y / tile) * tile;
    const float pz = std::floor(get_center().z.get_float() / tile);
    out.set_z_top(pz * tile + (out.positions[0].y - cell_top));
    out.set_z_bottom((pz + 1) * tile - (cell_top + tile - out.positions[1].y));
}

void kxWorldRenderObjectBasic::split_at_water(kxWorldPolygonList& out) const {
    // s and b are taken from the water relative to the top anchor; visibility is read at the top
    // and bottom z of bounds.
    const kxWaterLines w(*water, get_top_anchor_y(3));
    const float vt = water->get_visibility(bounds.top_left.z.get_float());
    const float vb = water->get_visibility(bounds.bottom_right.z.get_float());
    kxSubSprite p;
    get_sprite_polygon(p);
    // The bottom must lie at least one unit past b, so bottoms within a unit of b are not cut
    // there.
    const bool reaches_b = p.positions[1].y >= w.b + 1.0f;
    // Crossing objects split around s; submerged ones only fade.
    if (crossing)
        split_crossing(p, w, in_water != 0, reaches_b, vb, out);
    else
        split_submerged(p, w, reaches_b, vt, vb, out);
}

void kxWorldRenderObjectBasic::split_strips_at_water(const kxWorldPolygonList& bands, kxWorldPolygonList& out) const {
    const kxWaterLines w(*water, get_top_anchor_y(3));
    const float vb = water->get_visibility(bounds.bottom_right.z.get_float());
    kxSubSprite a, b, c;
    // The dry pass keeps bands above s and the upper part of bands crossing s; the water pass
    // keeps only what lies between s and b, each piece faded at its own top and bottom through
    // strip_fade.
    for (int i = 0; i < bands.count; ++i) {
        const kxSubSprite& band = bands.polygons[i];
        const float t = band.positions[0].y, u = band.positions[1].y;
        if (!in_water) {
            if (u <= w.s) {
                put(out, band);
            } else if (t < w.s) {
                band.cut_two(w.s, a, b);
                put(out, a);
            }
            continue;
        }
        if (u <= w.s || t >= w.b) continue;
        a = band;
        // c takes each discarded piece; a ends as the part between the two lines.
        if (t < w.s) band.cut_two(w.s, c, a);
        if (u > w.b) a.cut_two(w.b, a, c);
        a.set_sub_gradient(strip_fade(a.positions[0].y, w, vb), strip_fade(a.positions[1].y, w, vb));
        put(out, a);
    }
}

void kxWorldRenderObjectBasic::squash_under_water(kxWorldPolygonList& list) const {
    const kxWaterLines w(*water, get_top_anchor_y(3));
    // Polygons are squashed toward s, cut at l, 5 units below s, then cut into bands from l whose
    // height depends on water motion and cover height.
    for (int i = 0; i < list.count; ++i) kxWorldRenderWater::squash_toward(list.polygons[i], w.s);
    const float l = w.s + 5.0f;
    kxWorldRenderWater::cut_at_line(list, list.count, l);
    const float band = kxWorldRenderWater::get_band_height(water_motion, cover.get_height().get_float());
    kxWorldRenderWater::cut_bands(list, list.count, l, band);
    // Waves need water motion and steady cleared.
    if (!steady && water_motion)
        kxWorldRenderWater::add_waves(list, *water_motion, random_key, cover.get_width().get_float(), l, w);
}

float kxWorldRenderObjectBasic::get_bend_angle() {
    // Without water motion the stored angle is returned unchanged.
    if (bend_cached || !water_motion) return bend_angle;
    bend_angle = water_motion->get_rock_angle(random_key);
    return bend_angle;
}

void kxWorldRenderObjectBasic::render(kxWorldRenderState& state) {
    // Alpha 160 lasts for this render and is set back to 255 at the end.
    if (see_through) sprite.color.a = 160;
    // a see-through object lands in a transparent pack without light batchers: bake its light
    if (is_see_through() && !screen_blend) kx_add_sprite_rgb(sprite.color, state.light_color_at(get_center()));

    kxWorldPolygonList list;
    // Bent objects become 7 strips, cut at the water when there is water; other water objects
    // split at the lines; grid-aligned ones are rebuilt to their cell; the rest are one polygon.
    if (bend) {
        if (water) {
            kxWorldPolygonList bands;
            build_bent_strips(6, get_bend_angle(), bands);
            split_strips_at_water(bands, list);
        } else {
            build_bent_strips(6, get_bend_angle(), list);
        }
        if (water && in_water) squash_under_water(list);
    } else if (water) {
        split_at_water(list);
        if (in_water) squash_under_water(list);
    } else if (grid_aligned) {
        build_grid_polygon(state.get_tile_size(), *list.append());
    } else {
        get_sprite_polygon(*list.append());
    }

    // See-through and screen-blend objects take no selected lights; only the non-screen
    // see-through ones got light baked above.
    if (is_see_through() || screen_blend)
        state.clear_selected_lights();
    else
        state.select_lights(bounds);
    state.add_lit_quads(list.polygons, list.count, this);
    render_overlays(state, false);

    // Ripples only in the in-water pass of a crossing object near the surface, from the first
    // polygon of the list.
    if (water && in_water && crossing && list.count > 0 && kxWorldRenderWater::reaches_ripple_band(bounds, water->get_level()))
        kxWorldRenderWater::add_ripple(state, *this, water_motion, *water, list.polygons[0]);

    // A dry bent object gets overlap back from cover; a crossing bent object leaving the water
    // pass keeps its widened sides but cover's y range and keeps its water; every other case runs
    // end_water_pass.
    if (!water) {
        if (bend) overlap = cover;
    } else if (in_water && crossing && bend) {
        // the main group's pass still sways: keep the widened sides
        in_water = 0;
        overlap.top_left.y = cover.top();
        overlap.bottom_right.y = cover.bottom();
    } else {
        end_water_pass();
    }
    sprite.color.a = 255;
}

// ---- multi ----

void kxWorldRenderObjectMulti::move_by(const kxFixedVector2& offset) {
    // Layers, overlap and cover move together so the cover saved by mirror stays aligned.
    const kxVector2 d = offset.get_vector2();
    for (int i = 0; i < layer_count; ++i) layers[i].transform.position += d;
    overlap.move(offset);
    cover.move(offset);
}

bool kxWorldRenderObjectMulti::can_reflect(kxFixed level) const { return water_line_inside(level, 3); }

void kxWorldRenderObjectMulti::mirror() {
    if (!water) return;
    cover = overlap;
    const kxFixed w = overlap.get_width();
    const kxFixed h = overlap.get_height();
    // whole quarters and halves, truncated toward zero
    const kxFixed quarter = kxFixed::from_int(static_cast<int>(w.value / (4 * kxFixed::one.value)));
    const kxFixed half = kxFixed::from_int(static_cast<int>(h.value / (2 * kxFixed::one.value)));
    overlap.top_left.x -= quarter;
    overlap.top_left.y -= half;
    overlap.bottom_right.x += quarter;
}

void kxWorldRenderObjectMulti::set_sprite_position(const kxFixedVector2& point, int anchor) {
    for (int i = 0; i < layer_count; ++i) {
        layers[i].set_anchored_position(to_vector2(point), anchor);
        const kxFixedBox b = layers[i].get_bounds_unscaled().get_fixed_box();
        // overlap becomes the union of all layers' unscaled bounds; with no layers it keeps its
        // old value, which is copied into cover.
        if (i == 0)
            overlap = b;
        else
            overlap.merge(b);
    }
    cover = overlap;
}

void kxWorldRenderObjectMulti::set_color(const kxColor& c) {
    for (kxSprite& s : layers) s.color = c;
}

void kxWorldRenderObjectMulti::set_rgb(const kxColor& c) {
    // Each layer keeps its own alpha.
    for (kxSprite& s : layers) s.color = kxColor(c.r, c.g, c.b, s.color.a);
}

void kxWorldRenderObjectMulti::set_alpha(uint8_t a) {
    for (kxSprite& s : layers) s.color.a = a;
}

void kxWorldRenderObjectMulti::set_brightness(float factor) {
    const float v = factor * 255.0f;
    // Clamped before the cast: factor 1.2 gives 255, -0.1 gives 0.
    set_alpha(static_cast<uint8_t>(v < 0.0f ? 0.0f : (v > 255.0f ? 255.0f : v)));
}

void kxWorldRenderObjectMulti::update_see_through() {
    bool any = false;
    // Any layer with alpha other than 255 marks the object partly transparent.
    for (const kxSprite& s : layers) any = any || s.color.a != 255;
    partly_transparent = any ? 1 : 0;
}

void kxWorldRenderObjectMulti::split_layers_at_water(kxWorldPolygonList& out) const {
    const kxWaterLines w(*water, get_top_anchor_y(3));
    for (int i = 0; i < layer_count; ++i) {
        kxSubSprite p;
        layers[i].get_sub_sprite(p);
        p.set_z_top(bounds.top_left.z.get_float());
        p.set_z_bottom(bounds.bottom_right.z.get_float());
        // Visibility is read from each layer's own top and bottom y relative to the anchor, where
        // basic objects use z.
        const float vt = water->get_visibility(p.positions[0].y - w.anchor_y);
        const float vb = water->get_visibility(p.positions[1].y - w.anchor_y);
        split_layer(p, w, in_water != 0, vt, vb, out);
    }
}

void kxWorldRenderObjectMulti::squash_under_water(kxWorldPolygonList& list) const {
    const kxWaterLines w(*water, get_top_anchor_y(3));
    for (int i = 0; i < list.count; ++i) kxWorldRenderWater::squash_toward(list.polygons[i], w.s);
    const float l = w.s + 5.0f;
    kxWorldRenderWater::cut_at_line(list, list.count, l);
    // the layers share band edges, so their vertices move together under the wave
    const int paired = list.count;
    for (int i = 0; i < paired; ++i) {
        for (int j = i + 1; j < paired; ++j) {
            const kxSubSprite& p = list.polygons[i];
            const kxSubSprite& q = list.polygons[j];
            const float pt = p.positions[0].y, pb = p.positions[1].y;
            const float qt = q.positions[0].y, qb = q.positions[1].y;
            // Skips pairs whose first polygon starts above l or that do not overlap in y;
            // otherwise both are cut at the lower top and the higher bottom. Example: p 100-160, q
            // 120-150 give cuts 120 and 150; p becomes 100-120, 120-150 and 150-160, q needs no
            // cut. Pieces appended here are not paired again.
            if (pt < l || !(pt < qb && qt < pb)) continue;
            float cuts[2];
            int cut_count = 0;
            if (pt != qt) cuts[cut_count++] = pt > qt ? pt : qt;
            if (pb != qb) cuts[cut_count++] = pb < qb ? pb : qb;
            for (int k : {i, j}) {
                int at = k;
                for (int c = 0; c < cut_count; ++c) {
                    kxSubSprite& piece = list.polygons[at];
                    if (!(piece.positions[0].y < cuts[c] && cuts[c] < piece.positions[1].y)) continue;
                    const int lower = list.count;
                    kxSubSprite* rest = list.append();
                    // A full list stops the cutting of this polygon.
                    if (!rest) break;
                    piece.cut_two(cuts[c], piece, *rest);
                    at = lower;
                }
            }
        }
    }
    const float band = kxWorldRenderWater::get_band_height(water_motion, cover.get_height().get_float());
    kxWorldRenderWater::cut_bands(list, list.count, l, band);
    if (steady || !water_motion) return;
    // Wave width is the narrowest layer's sprite width, 0 for a layer without sprite data.
    float width = 0.0f;
    for (int i = 0; i < layer_count; ++i) {
        const float wi = layers[i].sprite_data ? layers[i].sprite_data->size.x : 0.0f;
        if (i == 0 || wi < width) width = wi;
    }
    kxWorldRenderWater::add_waves(list, *water_motion, random_key, width, l, w);
}

void kxWorldRenderObjectMulti::add_ripples(kxWorldRenderState& state, const kxWorldPolygonList& list) const {
    if (!kxWorldRenderWater::reaches_ripple_band(bounds, water->get_level())) return;
    // Only polygons whose top lies on the rounded surface line, within 0.001, get ripples; the
    // first failed add_ripple stops the rest.
    const float line = kxWorldRenderWater::round_half_away((water->get_level() + get_top_anchor_y(3)).get_float());
    for (int i = 0; i < list.count; ++i)
        if (std::fabs(list.polygons[i].positions[0].y - line) <= 0.001f &&
            !kxWorldRenderWater::add_ripple(state, *this, water_motion, *water, list.polygons[i]))
            return;
}

void kxWorldRenderObjectMulti::render(kxWorldRenderState& state) {
    // See-through multi objects bake light into every layer's colour whatever their blend.
    if (is_see_through()) {
        const kxColor light = state.light_color_at(get_center());
        for (int i = 0; i < layer_count; ++i) kx_add_sprite_rgb(layers[i].color, light);
    }
    kxWorldPolygonList list;
    if (water) {
        split_layers_at_water(list);
        if (in_water) squash_under_water(list);
    } else {
        for (int i = 0; i < layer_count; ++i) {
            kxSubSprite& p = *list.append();
            layers[i].get_sub_sprite(p);
            p.set_z_top(bounds.top_left.z.get_float());
            p.set_z_bottom(bounds.bottom_right.z.get_float());
        }
    }
    if (is_see_through())
        state.clear_selected_lights();
    else
        state.select_lights(bounds);
    state.add_lit_quads(list.polygons, list.count, this);
    if (water && in_water) add_ripples(state, list);
    // There is no bent case here: every pass ends through end_water_pass.
    end_water_pass();
}

// ---- small ----

void kxWorldRenderObjectSmall::set_sprite_position(const kxFixedVector2& point, int anchor) {
    sprite.set_anchored_position(to_vector2(point), anchor);
    overlap = cover = sprite.get_bounds_unscaled().get_fixed_box();
}

void kxWorldRenderObjectSmall::render(kxWorldRenderState& state) {
    kxSubSprite p;
    sprite.get_sub_sprite(p);
    p.set_z_top(bounds.top_left.z.get_float());
    p.set_z_bottom(bounds.bottom_right.z.get_float());
    if (water) {
        const kxFixedVector3 c = get_center();
        p.set_sub(water->get_visibility(c.z.get_float()));
        const float l = (water->get_level() + c.y).get_float();
        for (int i = 0; i < p.count; ++i) p.positions[i].y = l + (p.positions[i].y - l) * 0.8f;
    }
    // Small objects always bake light into the colour and draw straight into the pack's world
    // batcher at depth0, with no light selection.
    kx_add_sprite_rgb(p.color, state.light_color_at(get_center()));
    if (state.pack) state.pack->add_world_polygon(p, state.depth0);
    // Water state is cleared after every render, so each pass must set it again.
    water = nullptr;
    in_water = 0;
}
