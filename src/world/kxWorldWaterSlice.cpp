/*
 * Keeps one strip of a water surface: its column, row range, level, world cube and view box, and a
 * liquid volume registered in the water's collision blocks. init calls release first, so a second
 * init does not leave the earlier volume behind. The start and end codes shape the strip:
 * CODE_LOWER_RIGHT slants the top edge and CODE_UPPER_LEFT slants the bottom. The edge helpers,
 * overlap tests, outline and polygon builder all read the codes this way. render turns the
 * polygons into sub-sprites and, in the world pass, also hands each polygon to the water's lights.
 */
#include "world/kxWorldWaterSlice.h"

#include "collision/kxCollisionBlockContainer.h"
#include "game/kxWorldRenderState.h"
#include "game/kxWorldWaterRenderPack.h"
#include "render/kxDoubleBatcher.h"
#include "render/kxSpriteData.h"
#include "render/kxSubSprite.h"
#include "world/kxWaterData.h"
#include "world/kxWorldWater.h"

void kxWorldWaterSlice::init(kxWorldWater* water_, int column_, int first_row_, int last_row_, int start_code_,
                             int end_code_, const kxSpriteData* sprite_) {
    release();
    water = water_;
    column = column_;
    first_row = first_row_;
    last_row = last_row_;
    start_code = start_code_;
    end_code = end_code_;
    sprite = sprite_;
    // Without a water the level is a default-constructed fixed value and get_tile gives one, so
    // the boxes below are still built.
    level = water ? water->get_level() : kxFixed();
    const kxFixed t = get_tile();
    // Tile units on x and y with zero height at the level; e.g. tile 16, column 2, rows 3 .. 5
    // gives x 32 .. 48 and y 48 .. 96.
    cube = kxFixedCube(kxFixedVector3(t * kxFixed::from_int(column), t * kxFixed::from_int(first_row), level),
                       kxFixedVector3(t * kxFixed::from_int(column + 1), t * kxFixed::from_int(last_row + 1), level));
    view_box = kxFixedBox(cube.top_left.get_view_xy(), cube.bottom_right.get_view_xy());
    bounds = cube;
    overlap = cover = view_box;
    kxCollisionBlockContainer* blocks = water ? water->get_blocks() : nullptr;
    if (blocks) {
        const kxWaterData* data = water->get_data();
        // The volume runs from the level up to kxFixed::max on z, the side where get_bottom and
        // get_visibility place deeper water.
        const kxFixedCube volume(cube.top_left, kxFixedVector3(cube.bottom_right.x, cube.bottom_right.y, kxFixed::max));
        // Missing water data falls back to density one and a fixed drag; the owner is stored only
        // when a volume came back, and release needs both.
        liquid = blocks->add_volume(column, volume, data ? data->density : kxFixed::one,
                                    data ? data->drag : kxFixed::from_raw(900));
        if (liquid) liquid_owner = blocks;
    }
}

void kxWorldWaterSlice::release() {
    // The volume goes back to the container that created it, under the same column.
    if (liquid && liquid_owner) liquid_owner->remove_volume(column, liquid);
    liquid = nullptr;
    liquid_owner = nullptr;
}

kxFixed kxWorldWaterSlice::get_tile() const { return water ? water->get_tile_size() : kxFixed::one; }

int kxWorldWaterSlice::get_cell_code(int row) const {
    // A one-row strip returns start_code, because the first-row test comes before the last-row
    // one.
    if (row < first_row || row > last_row) return CODE_NONE;
    if (row == first_row) return start_code;
    if (row == last_row) return end_code;
    return CODE_FULL;
}

const kxColor& kxWorldWaterSlice::get_lit_color() const { return water ? water->get_lit_color() : kxColor::white; }

const kxColor& kxWorldWaterSlice::get_base_color() const { return water ? water->get_base_color() : kxColor::white; }

kxFixed kxWorldWaterSlice::get_bottom() const { return level + (water ? water->get_translucency() : kxFixed::one); }

int kxWorldWaterSlice::get_level_row() const {
    const kxFixed t = get_tile();
    // A zero or negative tile gives a row offset of 0 instead of dividing by it.
    return (t > kxFixed::zero ? (level / t).get_int() : 0) + first_row;
}

// Linear fade over the translucency below the level; e.g. level 10, translucency 4 and z 11 give 1
// - 1/4 = 0.75.
float kxWorldWaterSlice::get_visibility(float z) const {
    const float l = level.get_float();
    const float d = water ? water->get_translucency().get_float() : 1.0f;
    if (z <= l) return 1.0f;
    if (z >= l + d) return 0.0f;
    return 1.0f - (z - l) / d;
}

float kxWorldWaterSlice::get_depth_fraction(float z) const { return 1.0f - get_visibility(z); }

// The order of the tests matters. An object that does not reach past the level is 0 before any x-y
// test, and strict comparisons make touching edges count as outside. An object whose top lies
// above the level crosses it (1). One starting at or past level + translucency is 3.
int kxWorldWaterSlice::get_relation(const kxFixedCube& object) const {
    if (object.bottom_right.z <= level) return 0;
    const kxFixedBox box = object.get_box_xy();
    const kxFixedBox own = cube.get_box_xy();
    if (!(box.left() < own.right() && box.right() > own.left() && box.top() < own.bottom() && box.bottom() > own.top()))
        return 0;
    if (object.top_left.z < level) return 1;
    if (object.top_left.z >= get_bottom()) return 3;
    return 2;
}

kxFixed kxWorldWaterSlice::get_top_edge(kxFixed x) const {
    // (x0, y0 + t) to (x1, y0) when slanted, else y0
    if (start_code != CODE_LOWER_RIGHT) return view_box.top();
    const kxFixed t = get_tile();
    // dx is clamped to 0 .. tile, so beyond the strip the edge keeps its end values; e.g. tile 16
    // and dx 4 give top + 12.
    kxFixed dx = x - view_box.left();
    if (dx < kxFixed::zero) dx = kxFixed::zero;
    if (dx > t) dx = t;
    return view_box.top() + t - dx;
}

kxFixed kxWorldWaterSlice::get_bottom_edge(kxFixed x) const {
    // (x0, y1) to (x1, y1 - t) when slanted, else y1
    if (end_code != CODE_UPPER_LEFT) return view_box.bottom();
    const kxFixed t = get_tile();
    // At the left end this is the bottom, one tile further right it is bottom - tile; e.g. tile 16
    // and dx 4 give bottom - 4.
    kxFixed dx = x - view_box.left();
    if (dx < kxFixed::zero) dx = kxFixed::zero;
    if (dx > t) dx = t;
    return view_box.bottom() - dx;
}

bool kxWorldWaterSlice::overlaps_box(const kxFixedBox& box) const {
    // world x-y: the same shape as the view box shifted up by the level
    const kxFixedBox own = cube.get_box_xy();
    if (!(box.left() < own.right() && box.right() > own.left())) return false;
    // The offset between the view box and the world x-y box; subtracting it takes the view-space
    // slanted edges back to world y.
    const kxFixed shift = view_box.top() - own.top();
    const kxFixed top_l = get_top_edge(box.left()) - shift;
    const kxFixed top_r = get_top_edge(box.right()) - shift;
    // The box misses when its bottom is at or above the top edge at both of its sides, and hits
    // when its top is under the bottom edge at either side.
    if (box.bottom() <= top_l && box.bottom() <= top_r) return false;
    return box.top() < get_bottom_edge(box.left()) - shift || box.top() < get_bottom_edge(box.right()) - shift;
}

kxFixed kxWorldWaterSlice::get_covered_area(const kxFixedBox& box) const {
    if (!box.collides(view_box)) return kxFixed::zero;
    const kxFixed t = get_tile();
    // A box that starts above the top diagonal at its left side counts as zero, even when part of
    // it lies in the water. So does a box that ends below the bottom diagonal at its right side.
    // Otherwise the full rectangle overlap counts, cut-off triangles included.
    if (start_code == CODE_LOWER_RIGHT && box.top() < view_box.top() + t && box.top() < get_top_edge(box.left()))
        return kxFixed::zero;
    if (end_code == CODE_UPPER_LEFT && box.bottom() > view_box.bottom() - t && box.bottom() > get_bottom_edge(box.right()))
        return kxFixed::zero;
    return box.get_overlap_area(view_box);
}

void kxWorldWaterSlice::get_surface_line(kxFixedVector2& left, kxFixedVector2& right) const {
    left = view_box.top_left;
    right = kxFixedVector2(view_box.right(), view_box.top());
    // The left end drops by the strip's width, lining up with the lowered left point of the
    // slanted top.
    if (start_code == CODE_LOWER_RIGHT) left.y += view_box.get_width();
}

int kxWorldWaterSlice::get_outline(kxFixedVector2* out) const {
    const kxFixed t = get_tile();
    const kxFixed x0 = view_box.left(), x1 = view_box.right(), y0 = view_box.top(), y1 = view_box.bottom();
    int n = 0;
    // Four points: top-left, bottom-left, bottom-right, top-right. A slanted top lowers the first
    // by a tile, and a slanted bottom raises the third by a tile.
    out[n++] = kxFixedVector2(x0, start_code == CODE_LOWER_RIGHT ? y0 + t : y0);
    out[n++] = kxFixedVector2(x0, y1);
    out[n++] = kxFixedVector2(x1, end_code == CODE_UPPER_LEFT ? y1 - t : y1);
    out[n++] = kxFixedVector2(x1, y0);
    return n;
}

int kxWorldWaterSlice::get_polygons(const kxColor& color, kxSubSprite* out) const {
    const float t = get_tile().get_float();
    const float x0 = view_box.left().get_float(), x1 = view_box.right().get_float();
    float y0 = view_box.top().get_float(), y1 = view_box.bottom().get_float();
    kxTexCoord uv[4];
    if (sprite)
        for (int i = 0; i < 4; ++i) uv[i] = sprite->uvs[i];
    int n = 0;
    // Each vertex takes the sprite UV of the given corner, so the triangles reuse the quad's
    // corner mapping; sub is 1 and z the level throughout.
    auto vertex = [&](kxSubSprite& s, int i, float x, float y, int corner) {
        s.positions[i] = kxVector2(x, y);
        s.uvs[i] = uv[corner];
        s.sub[i] = 1.0f;
        s.z[i] = level.get_float();
    };
    if (start_code == CODE_LOWER_RIGHT) {
        kxSubSprite& s = out[n++];
        s = kxSubSprite();
        s.count = 3;
        s.color = color;
        vertex(s, 0, x1, y0, 3);
        vertex(s, 1, x0, y0 + t, 1);
        vertex(s, 2, x1, y0 + t, 2);
        y0 += t;
    }
    if (end_code == CODE_UPPER_LEFT) {
        kxSubSprite& s = out[n++];
        s = kxSubSprite();
        s.count = 3;
        s.color = color;
        vertex(s, 0, x0, y1 - t, 0);
        vertex(s, 1, x0, y1, 1);
        vertex(s, 2, x1, y1 - t, 3);
        y1 -= t;
    }
    // Each slanted end has already moved y0 or y1 in by a tile. E.g. a strip one tile tall with
    // both ends slanted ends with y0 = y1 + tile, so it gives two triangles and no quad.
    if (y1 > y0) {
        kxSubSprite& s = out[n++];
        s = kxSubSprite();
        s.count = 4;
        s.color = color;
        vertex(s, 0, x0, y0, 0);
        vertex(s, 1, x0, y1, 1);
        vertex(s, 2, x1, y1, 2);
        vertex(s, 3, x1, y0, 3);
    }
    return n;
}

void kxWorldWaterSlice::render(kxDoubleBatcher& batcher, float depth) const {
    // Three slots, the most get_polygons writes.
    kxSubSprite polygons[3];
    const int n = get_polygons(get_lit_color(), polygons);
    for (int i = 0; i < n; ++i) batcher.add_sub_sprite(polygons[i], depth);
}

void kxWorldWaterSlice::render(kxWorldRenderState& state) {
    if (!state.water_world_batcher) return;
    kxSubSprite polygons[3];
    const int n = get_polygons(get_lit_color(), polygons);
    for (int i = 0; i < n; ++i) {
        state.water_world_batcher->add_sub_sprite(polygons[i], state.depth0);
        // The slice goes in at depth0 and its lit polygons at depth1, polygon by polygon; without
        // a water or a water pack no light polygons are sent.
        if (water && state.water_pack)
            water->get_lights().add_lit_polygon(polygons[i].count, polygons[i].positions, state.depth1,
                                                &state.water_pack->get_point_light_batcher(),
                                                &state.water_pack->get_spot_light_batcher());
    }
}

// Only other slices are compared: a higher level on the other side puts this one behind it, and
// equal levels give false both ways.
bool kxWorldWaterSlice::is_behind(const kxWorldRenderObject& other) const {
    if (!other.is_water_slice()) return false;
    return static_cast<const kxWorldWaterSlice&>(other).get_level() > level;
}
