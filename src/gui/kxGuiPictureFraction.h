// Fills a rectangular region with copies of one sprite laid edge to edge (a tiled background),
// cut exactly at the region's border. The region lies in tile space: tile (i, j) covers
// [j tw, (j + 1) tw] x [i th, (i + 1) th] with (tw, th) the sprite's size, so the texture
// continues seamlessly from tile to tile. The region's centre lands on the element's position.
#pragma once

#include "foundation/kxColor.h"
#include "foundation/kxRect.h"
#include "gui/kxGuiElement.h"
#include "render/kxColorSprite.h"

class kxSpriteData;

class kxGuiPictureFraction : public kxGuiElement {
public:
    static const int max_pieces = 16;

    kxGuiPictureFraction();
    ~kxGuiPictureFraction() override;

    // shape -1 fills the whole region; 0..3 the right-triangle half of a square region that
    // lacks its top-left, top-right, bottom-right or bottom-left corner (the block shapes'
    // directions), cut from each tile by the collision module's crops. The size becomes the
    // region's. A missing name is named once, as kxGuiPicture::set_sprite does. Without a sprite
    // container nothing changes.
    void set_sprite(int shape, const kxRect& region, const char* name);
    void set_sprite_data(int shape, const kxRect& region, const kxSpriteData* data);

    // They recolour the pieces built so far.
    void set_picture_color(const kxColor& c);
    void set_alpha(float f);
    void set_alpha_byte(int a);
    void set_hidden(bool on) { hidden = on; }

    int get_piece_count() const { return piece_count; }
    const kxColorSprite& get_piece(int i) const { return pieces[i]; }

    void draw() override;
    // World values and children first, then the pieces (at most 16, row by row).
    void update_transform() override;

private:
    kxColor get_piece_color() const;
    void recolor_pieces();

    kxColor picture_color;
    bool hidden = false;
    const kxSpriteData* sprite_data = nullptr;
    kxRect region;
    int shape = -1;
    kxColorSprite pieces[max_pieces];
    int piece_count = 0;
};
