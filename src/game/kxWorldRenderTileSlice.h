// A tile slice as the renderer sees it (kind 0): ordering, fading of see-through tile groups
// and the lit row quads all come from the slice itself.
#pragma once

#include "game/kxWorldRenderObject.h"

class kxWorldTileSlice;

class kxWorldRenderTileSlice : public kxWorldRenderObject {
public:
    kxWorldRenderTileSlice() { kind = KIND_TILE_SLICE; }

    // Takes the slice's world cube, screen rectangle and texture.
    void set_slice(kxWorldTileSlice* s);
    kxWorldTileSlice* get_slice() const { return slice; }

    void render(kxWorldRenderState& state) override;
    bool is_behind(const kxWorldRenderObject& other) const override;
    bool slice_is_behind_cube(const kxFixedCube& cube, bool iso) const override;
    void get_see_through_groups(const kxFixedBox& box, int* out, int& count, int capacity) const override;
    void set_see_through_groups(const int* list, int count) override;

private:
    // The rows in view; a slice with see-through groups this frame fades their rows.
    void render_rows(kxWorldRenderState& state, int begin, int end);
    // Linked to a water surface: the part under it (under-water group) or above it (main group).
    void render_at_water(kxWorldRenderState& state, int begin, int end);
    // The ripple strip along the surface line, into the water group.
    void add_water_edge(kxWorldRenderState& state, int begin, int end);

    kxWorldTileSlice* slice = nullptr;
};
