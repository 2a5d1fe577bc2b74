#include "world/kxTileSliceWater.h"

#include <cmath>

#include "collision/kxCollisionBlock.h"
#include "render/kxDoubleSprite.h"
#include "render/kxSpriteData.h"
#include "world/kxTileGeometry.h"
#include "world/kxWaterMotion.h"
#include "world/kxWorldTileSlice.h"
#include "world/kxWorldWater.h"
#include "world/kxWorldWaterSlice.h"

bool kxTileSliceWater::reaches_into_water(const kxWorldTileSlice& s, const kxWorldWaterSlice& w, bool& above) {
    const kxFixedCube& c = s.get_world_cube();
    const kxFixedCube& wc = w.get_cube();
    if (!(wc.bottom_right.y > c.top_left.y && wc.top_left.y < c.bottom_right.y)) return false;
    if (s.get_block_count() <= 0) return false;
    const kxCollisionBlock* first = s.get_block(0);
    const int first_y = first->get_grid_position().y;
    if (w.get_last_row() == first_y && first->get_slope_direction() == 0 &&
        w.get_cell_code(first_y) == kxWorldWaterSlice::CODE_UPPER_LEFT)
        return false;
    const kxFixed level = w.get_level();
    bool some_above = false;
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
    kxFixedBox r = s.get_screen_rect();
    r.top_left.x -= kxFixed::from_int(2);
    r.bottom_right.x += kxFixed::from_int(2);
    if (s.get_block_count() > 0) {
        const float level = w.get_level().get_float();
        const float d0 = (level - s.get_block(0)->get_edge_point(0).z.get_float()) * 0.2f;
        const float d1 = (level - s.get_block(0)->get_edge_point(1).z.get_float()) * 0.2f;
        if (d0 < 0.0f && d1 < 0.0f) r.top_left.y += kxFixed::from_int(-static_cast<int>(std::floor(std::fmin(d0, d1))));
    }
    return r;
}

int kxTileSliceWater::get_water_row(const kxWorldTileSlice& s, const kxWorldWaterSlice& w) {
    const float ts = w.get_water() ? w.get_water()->get_tile_size().get_float() : 48.0f;
    return static_cast<int>(std::floor(w.get_view_box().top().get_float() / ts)) - s.get_first_row();
}

void kxTileSliceWater::move(const kxWaterMotion* motion, kxSubSprite& p, float level) {
    if (!motion) return;
    motion->wobble_vertices(p, level);
    motion->sink_vertices(p, level);
}

int kxTileSliceWater::build_under_water(const kxTilePolygonList& quads, float level, float floor, const kxWaterMotion* motion,
                                        kxSubSprite* out) {
    int n = 0;
    for (int i = 0; i < quads.get_count(); ++i) {
        const kxSubSprite& q = quads[i];
        if (q.is_z_at_most(level)) continue;
        if (q.is_z_at_least(floor)) {
            kxSubSprite& m = out[n++] = q;
            m.set_sub(0.0f);
            move(motion, m, level);
            continue;
        }
        kxSubSprite g = q, cut;
        if (!q.is_z_at_least(level) && q.clip_z(cut, level, false)) g = cut;
        kxSubSprite h;
        bool has_h = false;
        if (!g.is_z_at_most(floor)) {
            has_h = g.clip_z(h, floor, false);
            if (g.clip_z(cut, floor, true)) g = cut;
        }
        g.set_sub_from_z(level, floor);
        move(motion, g, level);
        out[n++] = g;
        if (has_h) {
            h.set_sub(0.0f);
            move(motion, h, level);
            out[n++] = h;
        }
    }
    return n;
}

int kxTileSliceWater::build_above_water(const kxTilePolygonList& quads, float level, kxSubSprite* out, bool& all_below) {
    int n = 0;
    all_below = quads.get_count() > 0;
    for (int i = 0; i < quads.get_count(); ++i) {
        const kxSubSprite& q = quads[i];
        if (q.is_z_at_most(level)) {
            out[n++] = q;
            all_below = false;
        } else if (!q.is_z_at_least(level)) {
            all_below = false;
            if (q.clip_z(out[n], level, true)) ++n;
        }
    }
    return n;
}

bool kxTileSliceWater::build_edge(const kxWorldTileSlice& s, const kxWorldWaterSlice& w, int a, int b, kxDoubleSprite& out) {
    const kxFixed level = w.get_level();
    const int ts = static_cast<int>(s.get_world_cube().get_width().get_int());
    if (ts <= 0) return false;
    kxFixed q;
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
    const int row = (p.y < r.y ? p.y : r.y).get_int() / ts;
    const int index = row - s.get_first_row();
    if (row < s.get_first_row() || index < a - 1 || index >= b || index >= s.get_row_count()) return false;
    const kxSpriteData* image = s.get_row(index).sprite;
    out = kxDoubleSprite();
    out.count = 4;
    const kxVector2 pf(p.x.get_float(), p.y.get_float()), rf(r.x.get_float(), r.y.get_float());
    out.positions[0] = pf;
    out.positions[1] = kxVector2(pf.x, pf.y + 5.0f);
    out.positions[2] = kxVector2(rf.x, rf.y + 5.0f);
    out.positions[3] = rf;
    out.color = w.get_base_color();
    if (image) {
        const float bottom = static_cast<float>((s.get_first_row() + index) * ts) + ts / 2.0f + image->size.y / 2.0f;
        kxTexCoord left, right;
        left.lerp(image->uvs[1], image->uvs[0], std::fmax(0.0f, bottom - pf.y) / ts);
        right.lerp(image->uvs[2], image->uvs[3], std::fmax(0.0f, bottom - rf.y) / ts);
        out.texa[0] = out.texa[1] = left;
        out.texa[2] = out.texa[3] = right;
    }
    return true;
}
