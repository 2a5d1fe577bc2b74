/*
 * Builds one sprite's drawing data from a packed-atlas entry: corner texture coordinates are the
 * entry's pixel rectangle divided by the atlas size, corner offsets are placed around the
 * untrimmed frame's centre for normal and mirrored drawing, and sizes and radius are scaled.
 * set_whole_image feeds set_from_entry an entry covering a whole image, and set_sprite_point reads
 * the corner coordinates back to map a fraction of the sprite to a texture coordinate.
 */
#include "render/kxSpriteData.h"

#include "render/kxTexturePackerData.h"

namespace {

// A size of zero or less leaves the default kxTexCoord untouched instead of dividing by zero.
// Example: pixel (64, 32) in a 256 x 128 atlas gives (0.25, 0.25).
inline kxTexCoord atlas_point(int px, int py, int w, int h) {
    kxTexCoord t;
    if (w > 0 && h > 0) t.set_floats(static_cast<float>(px) / static_cast<float>(w), static_cast<float>(py) / static_cast<float>(h));
    return t;
}

}  // namespace

void kxSpriteData::set_from_entry(const kxPair& atlas_size, const kxTexturePackerData& entry, float scale) {
    name = entry.get_name();
    rotated = entry.rotated;

    // wide sums: the corners come from outside data
    const int x = entry.position.x, y = entry.position.y;
    // The sum is done in unsigned arithmetic so a huge position plus size wraps instead of
    // overflowing a signed int.
    const int x1 = static_cast<int>(static_cast<unsigned>(x) + static_cast<unsigned>(entry.size.x));
    const int y1 = static_cast<int>(static_cast<unsigned>(y) + static_cast<unsigned>(entry.size.y));
    const int aw = atlas_size.x, ah = atlas_size.y;
    if (!rotated) {
        uvs[0] = atlas_point(x, y, aw, ah);
        uvs[1] = atlas_point(x, y1, aw, ah);
        uvs[2] = atlas_point(x1, y1, aw, ah);
        uvs[3] = atlas_point(x1, y, aw, ah);
    } else {
        // stored a quarter turn clockwise: the sprite's top edge runs down the right edge
        uvs[0] = atlas_point(x1, y, aw, ah);
        uvs[1] = atlas_point(x, y, aw, ah);
        uvs[2] = atlas_point(x, y1, aw, ah);
        uvs[3] = atlas_point(x1, y1, aw, ah);
    }

    orig_size = entry.untrimmed_size.get_vector2() * scale;
    offset = entry.offset.get_vector2() * scale;
    // The packed rectangle is stored turned, so the drawn size swaps it back: an entry stored 20
    // wide and 40 high draws 40 x 20.
    size = rotated ? kxVector2(static_cast<float>(entry.size.y), static_cast<float>(entry.size.x)) * scale
                   : entry.size.get_vector2() * scale;

    // The frame is centred on the origin. Example: frame width 100, offset.x 10, size.x 60 gives
    // left -40 and right 20.
    const float left = offset.x - orig_size.x / 2.0f;
    const float top = offset.y - orig_size.y / 2.0f;
    const float right = left + size.x;
    const float bottom = top + size.y;
    verts[0] = kxVector2(left, top);
    verts[1] = kxVector2(left, bottom);
    verts[2] = kxVector2(right, bottom);
    verts[3] = kxVector2(right, top);

    // Mirrors x about the frame's centre. With the same numbers, mleft is 50 - 10 - 60 = -20 and
    // mright is 40, the reflection of [-40, 20].
    const float mleft = orig_size.x / 2.0f - offset.x - size.x;
    const float mright = mleft + size.x;
    flipped_verts[0] = kxVector2(mleft, top);
    flipped_verts[1] = kxVector2(mleft, bottom);
    flipped_verts[2] = kxVector2(mright, bottom);
    flipped_verts[3] = kxVector2(mright, top);

    // Example: a 100 x 80 frame gives the length of (50, 40), about 64.03.
    radius = kxVector2(orig_size.x / 2.0f, orig_size.y / 2.0f).get_length();
    fixed_size.set_ints(entry.size.x, entry.size.y);
    fixed_orig_size.set_ints(entry.untrimmed_size.x, entry.untrimmed_size.y);
}

void kxSpriteData::set_whole_image(const char* sprite_name, int width, int height, float scale) {
    kxTexturePackerData entry;
    entry.set_name(sprite_name);
    entry.size = kxPair(width, height);
    entry.untrimmed_size = kxPair(width, height);
    // The atlas size passed is the sprite's own size, so the texture coordinates are measured
    // against the image itself.
    set_from_entry(kxPair(width, height), entry, scale);
}

void set_sprite_point(kxTexCoord& out, const kxSpriteData& data, const kxVector2& fraction) {
    const kxTexCoord& top_left = data.uvs[0];
    const kxTexCoord& bottom_left = data.uvs[1];
    const kxTexCoord& top_right = data.uvs[3];
    if (!data.rotated) {
        out.u = top_left.interpolate_u(top_right, fraction.x);
        out.v = top_left.interpolate_v(bottom_left, fraction.y);
    } else {
        // In the rotated layout, uvs[0] and uvs[3] share an atlas u and differ in v, so the
        // horizontal fraction moves v. The vertical fraction moves u from the right pixel column
        // back toward the left one.
        out.v = top_left.interpolate_v(top_right, fraction.x);
        out.u = top_left.interpolate_u(bottom_left, fraction.y);
    }
}
