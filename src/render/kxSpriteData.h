// One drawable sprite, built once from an atlas entry: the corner texture coordinates, the
// corner offsets from the sprite's centre for normal and mirrored drawing, the sizes and the
// bounding radius. Corners are in the order top-left, bottom-left, bottom-right, top-right.
#pragma once

#include "foundation/kxFixedVector2.h"
#include "foundation/kxPair.h"
#include "foundation/kxResource.h"
#include "foundation/kxVector2.h"
#include "render/kxTexCoord.h"

class kxTexturePackerData;

class kxSpriteData : public kxResource {
public:
    kxTexCoord uvs[4];
    bool rotated = false;
    kxVector2 verts[4];
    kxVector2 flipped_verts[4];
    kxVector2 size;       // drawn size of the trimmed rectangle (w and h swapped when rotated)
    kxVector2 orig_size;  // the untrimmed frame
    kxVector2 offset;     // the trimmed rectangle's place in the frame
    float radius = 0.0f;  // half the frame's diagonal
    kxFixedVector2 fixed_size;       // the entry's (w, h), not scaled, not swapped
    kxFixedVector2 fixed_orig_size;  // the entry's (oW, oH), not scaled

    // Sizes, offsets and radius are in pixels times scale. An atlas size of 0 or less gives
    // texture coordinates of 0.
    void set_from_entry(const kxPair& atlas_size, const kxTexturePackerData& entry, float scale);
    // A sprite covering a whole image of width x height pixels.
    void set_whole_image(const char* sprite_name, int width, int height, float scale);
};

// The texture coordinate of the point at fraction (fx, fy) of the sprite, (0, 0) its top-left
// and (1, 1) its bottom-right corner; a quarter-turned sprite swaps the roles of u and v.
void set_sprite_point(kxTexCoord& out, const kxSpriteData& data, const kxVector2& fraction);
