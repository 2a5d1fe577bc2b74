/*
 * Edits a static object's parts and measures its isometric ones. clip_part_move shortens a move so
 * that a colliding part stops at the other colliding parts, picking which shape clips which when
 * boxes and isometric parts meet. count_part_collisions counts the overlaps of a trial isometric
 * shape. edit_selected_part feeds the key axes' move and size steps through both functions.
 * measure_sprite and measure_isometric_parts scan a texture's pixels along diagonals to set each
 * isometric part's o_t and o_b.
 */
#include "tools/object_editor/kxObjectEditorParts.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "engine/kxEngine.h"
#include "engine/kxImage.h"
#include "foundation/kxDataReport.h"
#include "render/kxSpriteData.h"
#include "render/kxSpriteDataContainer.h"
#include "tools/object_editor/kxObjectEditorKeyAxes.h"
#include "world/kxStaticObjectData.h"

namespace kxObjectEditorParts {

namespace {
bool is_iso(const kxStaticObjectBodyData& part) { return part.type == kxStaticObjectBodyData::TYPE_ISOMETRIC; }

// bottom_right's and top_left's component for an axis from 0 to 2, as writable references.
kxFixed& far_side(kxFixedCube& box, int axis) { return kxFixedCube::get_axis(box.bottom_right, axis); }
kxFixed& near_side(kxFixedCube& box, int axis) { return kxFixedCube::get_axis(box.top_left, axis); }
kxFixed& iso_extent(kxFixedIsoCube& iso, int axis) { return kxFixedCube::get_axis(iso.size, axis); }

// A part without collision counts 0, so its growth checks never stop it.
int collisions_if_solid(const kxStaticObjectData& object, int selected, const kxFixedIsoCube& iso) {
    return object.bodies[selected].collision ? count_part_collisions(object, selected, iso) : 0;
}
}  // namespace

kxFixed clip_part_move(const kxStaticObjectData& object, int selected, int axis, kxFixed move) {
    const kxStaticObjectBodyData& part = object.bodies[selected];
    // A rise that would lift the bottom above zero z is cut to reach zero exactly: a bottom at -2
    // with a move of 5 becomes 2.
    if (axis == 2 && move.is_positive() && (part.bounds.bottom_right.z + move).is_positive()) move = -part.bounds.bottom_right.z;
    // Parts without collision are limited only by the floor.
    if (!part.collision) return move;
    const kxFixedIsoCube part_iso(part.bounds);
    for (int i = 0; i < object.body_count; ++i) {
        const kxStaticObjectBodyData& other = object.bodies[i];
        // The part itself and parts without collision never block.
        if (i == selected || !other.collision) continue;
        if (!is_iso(part)) {
            if (!is_iso(other))
                other.bounds.clip_move_on_axis(axis, part.bounds, move);
            else
                kxFixedIsoCube(other.bounds).clip_move_on_axis(axis, part.bounds, move);
        } else if (is_iso(other)) {
            kxFixedIsoCube(other.bounds).clip_iso_move_on_axis(axis, part_iso, move);
        } else {
            // the iso part as obstacle, the other box moving the opposite way
            kxFixed opposite = -move;
            if (part_iso.clip_move_on_axis(axis, other.bounds, opposite)) move = -opposite;
        }
    }
    return move;
}

// Tests the given iso shape, which may be a trial one, not the part's present bounds.
int count_part_collisions(const kxStaticObjectData& object, int selected, const kxFixedIsoCube& iso) {
    int n = 0;
    for (int i = 0; i < object.body_count; ++i) {
        const kxStaticObjectBodyData& other = object.bodies[i];
        if (i == selected || !other.collision) continue;
        if (is_iso(other) ? iso.collides_iso_cube(kxFixedIsoCube(other.bounds)) : iso.collides_cube(other.bounds)) ++n;
    }
    return n;
}

void edit_selected_part(kxStaticObjectData& object, int selected, const kxObjectEditorKeyAxes& keys) {
    // An index out of range does nothing.
    if (selected < 0 || selected >= object.body_count) return;
    kxStaticObjectBodyData& part = object.bodies[selected];
    const kxIntVector3 move = keys.get_move_steps();
    const int moves[3] = {move.x, move.y, move.z};
    // The axes go x, y, z one at a time, so each clip sees the bounds already moved on the earlier
    // axes.
    for (int axis = 0; axis < 3; ++axis) {
        if (moves[axis] == 0) continue;
        part.bounds.move_on_axis(axis, clip_part_move(object, selected, axis, kxFixed::from_int(moves[axis])));
    }

    const kxIntVector3 size = keys.get_size_steps();
    const int sizes[3] = {size.x, size.y, size.z};
    for (int axis = 0; axis < 3; ++axis) {
        const int s = sizes[axis];
        if (s == 0) continue;
        // Shrinking a box pulls its far side in, never past the near side.
        if (s < 0 && !is_iso(part)) {
            far_side(part.bounds, axis) += kxFixed::from_int(s);
            if (far_side(part.bounds, axis) < near_side(part.bounds, axis)) far_side(part.bounds, axis) = near_side(part.bounds, axis);
        } else if (s < 0) {
            kxFixedIsoCube iso(part.bounds);
            iso_extent(iso, axis) += kxFixed::from_int(s);
            if (iso_extent(iso, axis).is_negative()) iso_extent(iso, axis) = kxFixed::zero;
            part.bounds = iso.get_bounds();
        } else if (is_iso(part) && axis == 1) {
            // grow one unit at a time, stopping before the count of overlapped parts changes
            kxFixedIsoCube iso(part.bounds);
            // E.g. s = 3 with 1 overlap: if the second unit makes 2 overlaps, it is undone and the
            // part grows by 1.
            const int before = collisions_if_solid(object, selected, iso);
            for (int k = 0; k < s; ++k) {
                iso.size.y += kxFixed::one;
                if (collisions_if_solid(object, selected, iso) != before) {
                    iso.size.y -= kxFixed::one;
                    break;
                }
            }
            part.bounds = iso.get_bounds();
        } else {
            // Other growth moves the far side by a clipped amount, so it stops at an obstacle just
            // as a move does.
            far_side(part.bounds, axis) += clip_part_move(object, selected, axis, kxFixed::from_int(s));
        }
    }
}

namespace {
bool filled(const kxImage& image, int x, int y) {
    unsigned char p[4] = {0, 0, 0, 0};
    // A pixel that get_pixel cannot read counts as empty, like one with zero alpha.
    return image.get_pixel(p, x, y) && p[3] != 0;
}

// A texture coordinate to a pixel edge. The coordinates are kept in steps of 1/65535, so an
// edge x comes back as x plus or minus a sliver: the nearest whole pixel, not the truncation.
int to_pixel(uint16_t t, int size) {
    // E.g. t = 32768 on a 256-pixel side gives 128.002, which becomes 128.
    return static_cast<int>(std::floor(static_cast<double>(t) * size / 65535.0 + 0.5));
}
}  // namespace

void measure_sprite(const kxImage& image, const kxSpriteData& sprite, int& o_t, int& o_b) {
    const int w = image.get_width(), h = image.get_height();
    const int x0 = to_pixel(sprite.uvs[0].u, w), y0 = to_pixel(sprite.uvs[0].v, h);
    const int x1 = to_pixel(sprite.uvs[2].u, w), y1 = to_pixel(sprite.uvs[2].v, h);
    // The corners as pixels inside the sprite: the atlas rectangle's far edges are exclusive.
    int k, tx, ty, bx, by;
    if (!sprite.rotated) {
        tx = x0, ty = y0, bx = x1 - 1, by = y1 - 1;
        // k + 1 is the length of the sprite's shorter side, which bounds the number of diagonals
        // scanned.
        k = std::min(by - ty, bx - tx);
    } else {
        tx = x0 - 1, ty = y0, bx = x1, by = y1 - 1;
        k = std::min(tx - bx, by - ty);
    }
    // An empty sprite measures 0 at both ends.
    if (k < 0) {
        o_t = o_b = 0;
        return;
    }
    o_t = o_b = k + 1;
    // Diagonal n holds the pixels whose offsets from the top corner add up to n; o_t is the first
    // diagonal with a filled pixel, 0 when that corner is filled, and stays k + 1 when no diagonal
    // has one. break leaves only the inner loop; the outer condition ends the scan.
    for (int n = 0; n <= k && o_t > k; ++n)
        for (int j = 0; j <= n; ++j)
            if (sprite.rotated ? filled(image, tx - n + j, ty + j) : filled(image, tx + n - j, ty + j)) {
                o_t = n;
                break;
            }
    // The same scan from the bottom corner gives o_b.
    for (int m = 0; m <= k && o_b > k; ++m)
        for (int j = 0; j <= m; ++j)
            if (sprite.rotated ? filled(image, bx + j, by - m + j) : filled(image, bx - m + j, by - j)) {
                o_b = m;
                break;
            }
}

bool measure_isometric_parts(kxStaticObjectData* const* objects, int count, kxSpriteDataContainer& sprites,
                             const char* texture_path) {
    kxImage* image = p_engine ? p_engine->new_image() : nullptr;
    // The image comes from the engine and is released on each path once it exists.
    if (!image) return false;
    image->load(texture_path);
    if (!image->is_created() || image->get_width() <= 0 || image->get_height() <= 0) {
        kxDataReport::print("Can't measure isometric parts without the texture %s\n", texture_path);
        image->release();
        return false;
    }
    for (int i = 0; i < count; ++i) {
        kxStaticObjectData& object = *objects[i];
        for (int p = 0; p < object.body_count; ++p) {
            kxStaticObjectBodyData& part = object.bodies[p];
            // Only isometric parts with a sprite name are measured; a name missing from the
            // container leaves o_t and o_b as they were.
            if (!is_iso(part) || part.sprite.is_empty()) continue;
            const kxSpriteData* data = sprites.get_sprite_data(part.sprite.get_chars());
            if (data) measure_sprite(*image, *data, part.o_t, part.o_b);
        }
    }
    image->release();
    // True once the texture has loaded, even if some sprites were not found.
    return true;
}

}  // namespace kxObjectEditorParts
