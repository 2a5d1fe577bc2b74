/*
 * Draws a tile slice through the render state. render chooses between plain rows and a path split
 * at a water surface, and both paths write lit row quads and then pass the slice's received
 * shadows and light projections to the pack through a small sink. Ordering comes from the slice's
 * own tests against other slices and cubes, and a water slice is always reported as not behind.
 * See-through groups are set for a single frame and cleared at the end of render, so
 * set_see_through_groups has to come before render in each frame. The water path runs once per
 * group pass, and in_water and crossing tell it which pass it is in.
 */
#include "game/kxWorldRenderTileSlice.h"

#include "game/kxWorldRenderBatcherPack.h"
#include "game/kxWorldRenderState.h"
#include "game/kxWorldRenderWater.h"
#include "game/kxWorldLitQuadCache.h"
#include "world/kxTileGeometry.h"
#include "game/kxWorldWaterRenderPack.h"
#include "world/kxTileSliceWater.h"
#include "world/kxWaterMotion.h"
#include "world/kxWorldWater.h"
#include "world/kxWorldTileSlice.h"
#include "world/kxWorldWaterSlice.h"

// overlap and cover start as the same screen rectangle; the under-water pass later restores
// overlap from cover.
void kxWorldRenderTileSlice::set_slice(kxWorldTileSlice* s) {
    slice = s;
    if (!s) return;
    bounds = s->get_world_cube();
    overlap = cover = s->get_screen_rect();
    texture = s->get_texture();
}

// Against another slice, the slices' own test decides. Against a water slice the answer is always
// true. For any other object, the result is the negation of the slice's is_behind_cube test on
// that object's bounds.
bool kxWorldRenderTileSlice::is_behind(const kxWorldRenderObject& other) const {
    if (!slice) return false;
    if (other.is_tile_slice()) {
        const kxWorldTileSlice* o = static_cast<const kxWorldRenderTileSlice&>(other).slice;
        return o && slice->is_behind_slice(*o);
    }
    if (other.is_water_slice()) return true;
    return !slice->is_behind_cube(other.get_bounds());
}

// The iso flag plays no part here.
bool kxWorldRenderTileSlice::slice_is_behind_cube(const kxFixedCube& cube, bool) const {
    return slice && slice->is_behind_cube(cube);
}

// count is reset first, so an object with no slice reports no groups.
void kxWorldRenderTileSlice::get_see_through_groups(const kxFixedBox& box, int* out, int& count, int capacity) const {
    count = 0;
    if (slice) slice->get_groups_in_view(box.top().get_float(), box.bottom().get_float(), out, count, capacity);
}

void kxWorldRenderTileSlice::set_see_through_groups(const int* list, int count) {
    if (!slice) return;
    slice->set_see_through_groups(list, count);
    // set aside with the see-through objects for this frame
    if (slice->is_see_through()) set_see_through(true);
}

namespace {

// Received shadows into the pack's overlay queues, at the state's depths for them.
class PackShadows : public kxTileSliceWater::ShadowSink {
public:
    explicit PackShadows(kxWorldRenderState& s) : state(s) {}
    // Light pieces go to depth1 next to the light polygons, and shadows go to depth2.
    void add_piece(const kxDoubleSprite& piece, bool light) override {
        if (light)
            state.pack->add_light_projection(piece, state.depth1);
        else
            state.pack->add_shadow(piece, state.depth2);
    }

private:
    kxWorldRenderState& state;
};

}  // namespace

// Nothing is drawn without a slice or tile geometry. Lights are selected once for the whole slice
// cube, so every row shares one light set.
void kxWorldRenderTileSlice::render(kxWorldRenderState& state) {
    if (!slice || !state.face_normals) return;
    int begin = 0, end = 0;
    slice->get_rows_in_view(state.camera.top().get_float(), state.camera.bottom().get_float(), begin, end);
    state.select_lights(bounds);
    // The water path is taken only while the slice is linked to a surface and in one of its two
    // passes; render_at_water clears those flags itself.
    if (water && (in_water || crossing)) {
        render_at_water(state, begin, end);
    } else {
        render_rows(state, begin, end);
    }
    // the see-through groups last one frame
    slice->clear_see_through();
    // The object's own see-through mark is dropped as well, so it has to be set again next frame.
    see_through = 0;
}

void kxWorldRenderTileSlice::render_rows(kxWorldRenderState& state, int begin, int end) {
    const bool fade = slice->is_see_through();
    // a see-through slice is drawn in a pack without light batchers: its light is baked in
    kxColor lit(0, 0, 0, 255);
    if (fade) {
        // The baked colour sums all frame lights at the slice centre. The selection is cleared so
        // that add_lit_quad writes no light polygons for these quads.
        lit = state.light_color_at(get_center());
        state.clear_selected_lights();
    }
    // rows drawn as in the last frame copy what they wrote then
    kxWorldLitQuadCache* cache = state.lit_cache;
    if (cache) cache->begin_run();
    kxTilePolygonList list;
    kxSubSprite faded;
    for (int row = begin; row < end; ++row) {
        list.clear();
        slice->build_row_quads(*state.face_normals, row, list, fade);
        for (int i = 0; i < list.get_count(); ++i) {
            const kxSubSprite* quad = &list[i];
            if (fade) {
                // The quad is copied before the baked light is added, so the row list keeps its
                // own colours.
                faded = list[i];
                kx_add_sprite_rgb(faded.color, lit);
                quad = &faded;
            }
            if (cache)
                cache->add_quad(state, *quad);
            else
                state.add_lit_quad(*quad);
        }
    }
    // The run is keyed by the slice.
    if (cache) cache->draw_run(state, slice);
    // every received shadow and light projection falls on the rows it covers
    if (state.pack && state.pack->has_overlays()) {
        // The sink is built only when the pack has overlay queues to take shadows.
        PackShadows pack_shadows(state);
        for (int p = 0; p < slice->get_polygon_count(); ++p)
            kxTileSliceWater::draw_shadow(*slice, *slice->get_polygon(p), pack_shadows);
    }
}

void kxWorldRenderTileSlice::add_water_edge(kxWorldRenderState& state, int begin, int end) {
    kxDoubleSprite strip;
    // Nothing is queued without a water pack, or when build_edge gives no strip for these rows.
    if (!state.water_pack || !kxTileSliceWater::build_edge(*slice, *water, begin, end, strip)) return;
    kxWorldRenderWater::queue_ripple(state, texture, slice->get_water_motion(), *water, slice->get_column(), strip);
}

void kxWorldRenderTileSlice::render_at_water(kxWorldRenderState& state, int begin, int end) {
    // w is the slice row where the water begins; the rows before it are drawn as usual in the main
    // group.
    const int w = kxTileSliceWater::get_water_row(*slice, *water);
    const float level = water->get_level().get_float();
    kxTilePolygonList list;
    kxSubSprite parts[kxTileSliceWater::MAX_OUT];
    kxTileSliceWater::ShadowList shadows;
    PackShadows pack_shadows(state);
    // With no overlay queues the sink stays null, so no row shadows are gathered in either pass.
    kxTileSliceWater::ShadowSink* sink = state.pack && state.pack->has_overlays() ? &pack_shadows : nullptr;
    if (in_water) {
        // the under-water group: the part seen through the surface, one row past the view
        const float floor = water->get_bottom().get_float();
        // The end is clamped to the last row, and the loop below starts no earlier than w. For
        // example, with begin 2, end 10, w 5 and 20 rows, rows 5 to 10 are drawn, including one
        // row past the view.
        const int last = end < slice->get_row_count() ? end : slice->get_row_count() - 1;
        for (int row = begin > w ? begin : w; row <= last; ++row) {
            list.clear();
            slice->build_row_quads(*state.face_normals, row, list);
            if (list.get_count() == 0) continue;
            if (sink) {
                kxTileSliceWater::get_row_shadows(*slice, row, shadows);
                // Shadows are cut to the band between the surface and the water bottom before they
                // follow the quads under water.
                kxTileSliceWater::cut_shadows_between(level, floor, shadows);
            }
            const int n = kxTileSliceWater::build_under_water(list, level, floor, slice->get_water_motion(), parts,
                                                              &shadows, sink);
            for (int i = 0; i < n; ++i) state.add_lit_quad(parts[i]);
        }
        add_water_edge(state, begin, end);
        // Ends the under-water pass: the flag is cleared, overlap is restored, and the water link
        // is kept only if the crossing pass is still to come.
        in_water = 0;
        overlap = cover;
        if (!crossing) water = nullptr;
        return;
    }
    // the main group: rows before the water's top row as usual, then the parts above the surface
    for (int row = begin; row < end && row < w; ++row) {
        list.clear();
        slice->build_row_quads(*state.face_normals, row, list);
        for (int i = 0; i < list.get_count(); ++i) state.add_lit_quad(list[i]);
    }
    // From the water row on, rows are split at the surface. The loop stops at the first empty row
    // or at the first row lying wholly below the surface, and later rows are not visited.
    for (int row = w > 0 ? w : 0; row < end; ++row) {
        list.clear();
        slice->build_row_quads(*state.face_normals, row, list);
        if (list.get_count() == 0) break;
        if (sink) {
            kxTileSliceWater::get_row_shadows(*slice, row, shadows);
            // For these rows, only the parts of the shadows above the surface are kept.
            kxTileSliceWater::cut_shadows_above(level, shadows);
        }
        bool all_below = false;
        const int n = kxTileSliceWater::build_above_water(list, level, parts, all_below, &shadows, sink);
        for (int i = 0; i < n; ++i) state.add_lit_quad(parts[i]);
        if (all_below) break;
    }
    // shadows beginning above the water's top row fall on the dry rows whole, as without water
    if (sink)
        for (int p = 0; p < slice->get_polygon_count(); ++p)
            if (kxTileSliceWater::begins_above_row(*slice, *slice->get_polygon(p), w))
                kxTileSliceWater::draw_shadow(*slice, *slice->get_polygon(p), *sink);
    // Both passes are done, so the link to the water is dropped until it is set again.
    crossing = 0;
    water = nullptr;
}
