// A placed, scaled, rotated, tinted and optionally mirrored instance of one sprite data. A small
// value embedded in GUI elements, world objects and widgets; it owns nothing. It computes the
// four corners of its quad (top-left, bottom-left, bottom-right, top-right) and their texture
// coordinates for the batchers.
#pragma once

#include "foundation/kxColor.h"
#include "foundation/kxRect.h"
#include "foundation/kxTransform.h"
#include "foundation/kxVector2.h"
#include "render/kxSpriteData.h"
#include "render/kxTexCoord.h"

class kxColorSprite;
class kxSpriteDataContainer;
class kxSubSprite;

class kxSprite {
public:
    // Not owned; null until set. Operations that read it treat null as an empty sprite of size 0.
    const kxSpriteData* sprite_data = nullptr;
    // Position (the centre of the untrimmed frame), scale and rotation.
    kxTransform transform;
    kxColor color;
    // Mirrored left to right.
    bool flip = false;

    // The shared container that set_sprite searches; the engine sets it.
    static kxSpriteDataContainer* p_container;

    kxSprite();

    // Looks the name up in the shared container (a missing name gives the fallback sprite).
    void set_sprite(const char* sprite_name);
    // 1 not mirrored, -1 mirrored; other values change nothing.
    void set_direction(int direction) {
        if (direction == 1) flip = false;
        if (direction == -1) flip = true;
    }
    int get_direction() const { return flip ? -1 : 1; }

    // The box is the untrimmed frame times the scale, centred on the position (rotation ignored).
    void set_anchored_position(const kxVector2& point, int anchor);
    kxVector2 get_anchor(int anchor) const;

    // Corner positions through the transform and their texture coordinates; mirrored sprites use
    // the mirrored offsets and the texture coordinates in reverse order. Inline: it is the first
    // step of every sprite drawn.
    void get_corners(kxVector2* positions, kxTexCoord* uvs) const {
        const kxSpriteData& d = get_data();
        if (!flip) {
            for (int i = 0; i < 4; ++i) uvs[i] = d.uvs[i];
        } else {
            for (int i = 0; i < 4; ++i) uvs[i] = d.uvs[3 - i];
        }
        transform_points(transform, flip ? d.flipped_verts : d.verts, positions, 4);
    }
    void get_color_sprite(kxColorSprite& out) const;
    void get_sub_sprite(kxSubSprite& out) const;
    // The part between fractions x0..x1 across and y0..y1 down of the trimmed rectangle.
    void get_part(kxVector2* positions, kxTexCoord* uvs, float x0, float x1, float y0, float y1) const;

    kxRect get_bounds_unscaled() const;
    kxRect get_bounds() const;
    // The square of half side radius x the larger scale around the position.
    kxRect get_radius_box() const;
    // Strict overlap of the radius square and r.
    bool intersects(const kxRect& r) const;

    // Scale, rotate, translate n points from in to out (sin and cos once for all of them).
    static void transform_points(const kxTransform& t, const kxVector2* in, kxVector2* out, int n) {
        if (t.rotation != 0.0f) {
            transform_rotated(t, in, out, n);
            return;
        }
        for (int i = 0; i < n; ++i) {
            out[i].x = t.scale.x * in[i].x + t.position.x;
            out[i].y = t.scale.y * in[i].y + t.position.y;
        }
    }

private:
    friend void set_sprite_anchor(kxTexCoord& out, const kxSprite& sprite, int anchor);

    static void transform_rotated(const kxTransform& t, const kxVector2* in, kxVector2* out, int n);
    const kxSpriteData& get_data() const { return sprite_data ? *sprite_data : empty_sprite_data; }

    // What a sprite without sprite data reads: a sprite of size 0.
    static const kxSpriteData empty_sprite_data;
};

// The texture coordinate at an anchor (0..8) of the sprite's texture rectangle, whatever the
// flip: corners 0, 2, 6, 8; edge middles 1, 3, 5, 7; the centre for 4 and any other value.
void set_sprite_anchor(kxTexCoord& out, const kxSprite& sprite, int anchor);
