#include "game/kxWorldRenderObject.h"

#include <cmath>
#include <cstdlib>

#include "foundation/kxFixedIsoCube.h"
#include "game/kxWorldRenderBatcherPack.h"
#include "game/kxWorldRenderState.h"
#include "render/kxBasicBatcher.h"

namespace {
kxVector2 to_vector2(const kxFixedVector2& p) { return kxVector2(p.x.get_float(), p.y.get_float()); }

uint8_t add_capped(uint8_t a, uint8_t b) { return static_cast<uint8_t>(a + b > 255 ? 255 : a + b); }

float round_half_away(float v) { return v < 0.0f ? -std::floor(-v + 0.5f) : std::floor(v + 0.5f); }
}  // namespace

void kx_add_sprite_rgb(kxColor& target, const kxColor& c) {
    target.r = add_capped(target.r, c.r);
    target.g = add_capped(target.g, c.g);
    target.b = add_capped(target.b, c.b);
}

// ---- base ----

kxWorldRenderObject::kxWorldRenderObject() : random_key(std::rand()) {}

kxFixed kxWorldRenderObject::get_depth_rect(const kxFixedBox& box) const { return box.get_overlap_ratio(cover); }

bool kxWorldRenderObject::is_behind(const kxWorldRenderObject& q) const {
    if (q.is_water_slice()) return true;
    if (q.is_tile_slice()) return q.slice_is_behind_cube(bounds, is_iso_block());
    // compare_draw_order answers true when this one lies in front
    if (is_sprite()) {
        if (q.is_sprite()) {
            if (bounds.overlaps_on_axis(1, q.bounds)) {
                if (bounds.bottom_right.z.value <= q.bounds.top_left.z.value) return true;
                if (q.bounds.bottom_right.z.value <= bounds.top_left.z.value) return false;
            }
            const kxFixed py = get_top_anchor_y(3);
            const kxFixed qy = q.get_top_anchor_y(3);
            if (qy != py) return qy < py;
            return q.bounds.top_left.x < bounds.top_left.x;
        }
        return !kxFixedIsoCube(q.bounds).compare_draw_order_cube(bounds);
    }
    if (q.is_iso_block()) return kxFixedIsoCube(bounds).compare_draw_order(kxFixedIsoCube(q.bounds));
    return kxFixedIsoCube(bounds).compare_draw_order_cube(q.bounds);
}

bool kxWorldRenderObject::hides_viewer(const kxWorldRenderObject& other) const {
    if (!other.is_see_through_viewer() || !bounds.overlaps_on_axis(0, other.bounds)) return false;
    const kxFixed half = kxFixed::from_raw(500);
    if (is_see_through_part()) return get_depth_rect(other.cover) > half;
    if (is_tile_slice()) {
        const kxFixed h = other.overlap.get_height();
        if (h.value <= 0) return false;
        const kxFixedBox both = kxFixedBox::get_intersection(overlap, other.overlap);
        // strict: exactly half does not hide
        return static_cast<int64_t>(both.get_height().value) * 2 > static_cast<int64_t>(h.value);
    }
    return false;
}

void kxWorldRenderObject::set_see_through(bool on) {
    see_through = on ? 1 : 0;
    for (int i = 0; i < linked_count; ++i) linked[i]->see_through = see_through;
}

kxFixed kxWorldRenderObject::get_top_anchor_y(int anchor) const { return bounds.get_anchor_point(anchor, 0).y; }

bool kxWorldRenderObject::water_line_inside(kxFixed level, int anchor) const {
    const kxFixed y = level + get_top_anchor_y(anchor);
    return (y - overlap.top()).value >= 1000 && (overlap.bottom() - y).value >= 1000;
}

void kxWorldRenderObject::widen_overlap(bool raise) {
    cover = overlap;
    overlap.top_left.x -= kxFixed::from_int(12);
    overlap.bottom_right.x += kxFixed::from_int(12);
    if (raise) overlap.top_left.y -= kxFixed::from_int(24);
}

// ---- static ----

void kxWorldRenderObjectStatic::set_sprite_position(const kxFixedVector2& point, int anchor) {
    steady = 0;
    sprite.set_anchored_position(to_vector2(point), anchor);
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
    if (!state.pack) return;
    for (int i = 0; i < overlay_count; ++i)
        state.pack->add_world_sprite(overlays[i]->sprite, state.get_overlay_depth_front(i));
}

// ---- basic ----

void kxWorldRenderObjectBasic::draw(kxWorldRenderContainer&, kxBasicBatcher& batcher) {
    if (see_through) sprite.color.a = 160;
    batcher.add_sprite(sprite);
    sprite.color.a = 255;
    water = nullptr;
}

bool kxWorldRenderObjectBasic::can_reflect(kxFixed level) const { return water_line_inside(level, 3); }

void kxWorldRenderObjectBasic::mirror() {
    if (water || bend) widen_overlap(water != nullptr);
}

void kxWorldRenderObjectBasic::build_bent_strips(int cuts, float angle, kxWorldPolygonList& out) const {
    kxSubSprite whole;
    get_sprite_polygon(whole);
    const int bands = cuts + 1;
    const float top = whole.positions[0].y;
    const float h = whole.positions[1].y - top;
    float heights[kxWorldRenderObject::MAX_POLYGONS];
    for (int k = 1; k <= cuts; ++k) heights[k - 1] = round_half_away(top + k * h / bands);
    const int first = out.count;
    if (first + bands > MAX_POLYGONS) return;
    out.count += bands;
    whole.cut(bands, heights, &out.polygons[first]);
    for (int i = 0; i < bands; ++i) {
        kxSubSprite& s = out.polygons[first + i];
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
    const float cell_top = std::floor(c.y / tile) * tile;
    const float pz = std::floor(get_center().z.get_float() / tile);
    out.set_z_top(pz * tile + (out.positions[0].y - cell_top));
    out.set_z_bottom((pz + 1) * tile - (cell_top + tile - out.positions[1].y));
}

void kxWorldRenderObjectBasic::render(kxWorldRenderState& state) {
    if (see_through) sprite.color.a = 160;
    // a see-through object lands in a transparent pack without light batchers: bake its light
    if (is_see_through() && !screen_blend) kx_add_sprite_rgb(sprite.color, state.light_color_at(get_center()));

    kxWorldPolygonList list;
    if (bend) {
        // dry rooms: the stored angle stands in for the water motion's
        build_bent_strips(6, bend_angle, list);
    } else if (grid_aligned) {
        build_grid_polygon(state.get_tile_size(), *list.append());
    } else {
        get_sprite_polygon(*list.append());
    }

    if (is_see_through() || screen_blend)
        state.clear_selected_lights();
    else
        state.select_lights(bounds);
    for (int i = 0; i < list.count; ++i) state.add_lit_quad(list.polygons[i]);
    render_overlays(state, false);

    if (!water && bend) overlap = cover;
    sprite.color.a = 255;
}

// ---- multi ----

bool kxWorldRenderObjectMulti::can_reflect(kxFixed level) const { return water_line_inside(level, 3); }

void kxWorldRenderObjectMulti::mirror() {
    if (!water) return;
    cover = overlap;
    const kxFixed w = overlap.get_width();
    const kxFixed h = overlap.get_height();
    overlap.top_left.x -= kxFixed::from_raw(w.value / 4);
    overlap.top_left.y -= kxFixed::from_raw(h.value / 2);
    overlap.bottom_right.x += kxFixed::from_raw(w.value / 4);
}

void kxWorldRenderObjectMulti::set_sprite_position(const kxFixedVector2& point, int anchor) {
    for (int i = 0; i < layer_count; ++i) {
        layers[i].set_anchored_position(to_vector2(point), anchor);
        const kxFixedBox b = layers[i].get_bounds_unscaled().get_fixed_box();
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
    for (kxSprite& s : layers) s.color = kxColor(c.r, c.g, c.b, s.color.a);
}

void kxWorldRenderObjectMulti::set_alpha(uint8_t a) {
    for (kxSprite& s : layers) s.color.a = a;
}

void kxWorldRenderObjectMulti::set_brightness(float factor) {
    const float v = factor * 255.0f;
    set_alpha(static_cast<uint8_t>(v < 0.0f ? 0.0f : (v > 255.0f ? 255.0f : v)));
}

void kxWorldRenderObjectMulti::update_see_through() {
    bool any = false;
    for (const kxSprite& s : layers) any = any || s.color.a != 255;
    partly_transparent = any ? 1 : 0;
}

void kxWorldRenderObjectMulti::render(kxWorldRenderState& state) {
    if (is_see_through()) {
        const kxColor light = state.light_color_at(get_center());
        for (int i = 0; i < layer_count; ++i) kx_add_sprite_rgb(layers[i].color, light);
    }
    kxWorldPolygonList list;
    for (int i = 0; i < layer_count; ++i) {
        kxSubSprite& p = *list.append();
        layers[i].get_sub_sprite(p);
        p.set_z_top(bounds.top_left.z.get_float());
        p.set_z_bottom(bounds.bottom_right.z.get_float());
    }
    if (is_see_through())
        state.clear_selected_lights();
    else
        state.select_lights(bounds);
    for (int i = 0; i < list.count; ++i) state.add_lit_quad(list.polygons[i]);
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
    kx_add_sprite_rgb(p.color, state.light_color_at(get_center()));
    if (state.pack) state.pack->add_world_polygon(p, state.depth0);
}
