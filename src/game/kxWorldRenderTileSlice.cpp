#include "game/kxWorldRenderTileSlice.h"

#include "game/kxWorldRenderState.h"
#include "world/kxTileGeometry.h"
#include "world/kxWorldTileSlice.h"

void kxWorldRenderTileSlice::set_slice(kxWorldTileSlice* s) {
    slice = s;
    if (!s) return;
    bounds = s->get_world_cube();
    overlap = cover = s->get_screen_rect();
    texture = s->get_texture();
}

bool kxWorldRenderTileSlice::is_behind(const kxWorldRenderObject& other) const {
    if (!slice) return false;
    if (other.is_tile_slice()) {
        const kxWorldTileSlice* o = static_cast<const kxWorldRenderTileSlice&>(other).slice;
        return o && slice->is_behind_slice(*o);
    }
    if (other.is_water_slice()) return true;
    return !slice->is_behind_cube(other.get_bounds());
}

bool kxWorldRenderTileSlice::slice_is_behind_cube(const kxFixedCube& cube, bool) const {
    return slice && slice->is_behind_cube(cube);
}

void kxWorldRenderTileSlice::get_see_through_groups(const kxFixedBox& box, int* out, int& count, int capacity) const {
    count = 0;
    if (slice) slice->get_groups_in_view(box.top().get_float(), box.bottom().get_float(), out, count, capacity);
}

void kxWorldRenderTileSlice::set_see_through_groups(const int* list, int count) {
    if (slice) slice->set_see_through_groups(list, count);
}

void kxWorldRenderTileSlice::render(kxWorldRenderState& state) {
    if (!slice || !state.face_normals) return;
    int begin = 0, end = 0;
    slice->get_rows_in_view(state.camera.top().get_float(), state.camera.bottom().get_float(), begin, end);
    state.select_lights(bounds);
    kxTilePolygonList list;
    for (int row = begin; row < end; ++row) {
        list.clear();
        slice->build_row_quads(*state.face_normals, row, list);
        for (int i = 0; i < list.get_count(); ++i) state.add_lit_quad(list[i]);
    }
}
