/*
 * Fills a rectangular region by tiling one atlas sprite, optionally cut to a half shape, and draws
 * the result as colour sprites. set_sprite_data stores the region, shape and sprite.
 * update_transform then rebuilds the piece array from scratch: it cuts each tile against the
 * region, maps texture coordinates from the whole tile, and moves positions into world space
 * around the region's centre. The colour setters only recolour pieces already built, so pieces
 * exist only after update_transform. draw sends the pieces through the clip element or straight to
 * the batcher.
 */
#include "gui/kxGuiPictureFraction.h"

#include "collision/kxCollisionShadowpart.h"
#include "foundation/kxFixed.h"
#include "foundation/kxFixedBox.h"
#include "gui/kxGuiCut.h"
#include "render/kxBasicBatcher.h"
#include "render/kxSprite.h"
#include "render/kxSpriteDataContainer.h"

kxGuiPictureFraction::kxGuiPictureFraction() = default;

kxGuiPictureFraction::~kxGuiPictureFraction() = default;

void kxGuiPictureFraction::set_sprite(int s, const kxRect& r, const char* name) {
    if (!sprite_container) return;
    set_sprite_data(s, r, sprite_container->get_sprite_data_once(name));
}

void kxGuiPictureFraction::set_sprite_data(int s, const kxRect& r, const kxSpriteData* data) {
    // The element's size is the region's size, while the sprite's own size is only the tile step
    // used in update_transform.
    size = kxVector2(r.w, r.h);
    region = r;
    shape = s;
    sprite_data = data;
}

kxColor kxGuiPictureFraction::get_piece_color() const {
    kxColor c = multiply(world_color, picture_color);
    if (!world_enabled) c.a = static_cast<uint8_t>(c.a >> 1);
    return c;
}

void kxGuiPictureFraction::recolor_pieces() {
    const kxColor c = get_piece_color();
    for (int i = 0; i < piece_count; ++i) pieces[i].set_color(c);
}

void kxGuiPictureFraction::set_picture_color(const kxColor& c) {
    picture_color = c;
    recolor_pieces();
}

void kxGuiPictureFraction::set_alpha(float f) {
    if (!(f > 0.0f)) f = 0.0f;
    if (f > 1.0f) f = 1.0f;
    picture_color.a = static_cast<uint8_t>(f * 255.0f);
    recolor_pieces();
}

void kxGuiPictureFraction::set_alpha_byte(int a) {
    picture_color.a = static_cast<uint8_t>(a < 0 ? 0 : (a > 255 ? 255 : a));
    recolor_pieces();
}

void kxGuiPictureFraction::update_transform() {
    kxGuiElement::update_transform();
    piece_count = 0;
    // piece_count is reset before this check, so a missing sprite or a shape outside -1..3 leaves
    // nothing to draw rather than old pieces.
    if (!sprite_data || shape < -1 || shape > 3) return;
    const kxFixed tw = kxFixed::from_float(sprite_data->size.x);
    const kxFixed th = kxFixed::from_float(sprite_data->size.y);
    if (!tw.is_positive() || !th.is_positive()) return;

    const kxFixedBox area = region.get_fixed_box();
    // The tile indices cover the area. For example, an area with x from 10 to 50 and a tile width
    // of 16 gives j0 = floor(0.625) = 0 and j1 = ceil(3.125) - 1 = 3, so tiles 0..3.
    const int j0 = (area.top_left.x / tw).get_floor_int();
    const int j1 = (area.bottom_right.x / tw).get_ceil_int() - 1;
    const int i0 = (area.top_left.y / th).get_floor_int();
    const int i1 = (area.bottom_right.y / th).get_ceil_int() - 1;

    const kxColor color = get_piece_color();
    // The sprite's texture corners, laid onto each tile in turn.
    kxSprite plain;
    plain.sprite_data = sprite_data;
    kxColorSprite tile_template;
    plain.get_color_sprite(tile_template);

    // Positions are made relative to the region's anchor 4 point, so the world transform acts
    // around that point rather than the region's corner.
    const kxVector2 centre = region.get_anchor_point(4);
    const float snap = static_cast<float>(pixel_snap > 0 ? pixel_snap : 1);
    // Once max_pieces is reached, no further tiles are cut, and the remaining part of the region
    // stays empty.
    for (int i = i0; i <= i1 && piece_count < max_pieces; ++i) {
        for (int j = j0; j <= j1 && piece_count < max_pieces; ++j) {
            const kxFixedVector2 tile_top_left(tw * kxFixed::from_int(j), th * kxFixed::from_int(i));
            const kxFixedBox tile(tile_top_left, tile_top_left + kxFixedVector2(tw, th));
            // The tile's pieces inside the fill area: for a half shape up to 3, boxes on the
            // shape's side and triangles on its diagonal.
            kxCollisionShadowpartArray<3> cuts;
            if (shape == -1) {
                const kxFixedBox cut = kxFixedBox::get_intersection(tile, area);
                // only a cut with area: tiles that merely touch the region give nothing
                if (!(cut.bottom_right.x > cut.top_left.x && cut.bottom_right.y > cut.top_left.y)) continue;
                cuts.add(kxCollisionShadowpart(cut, kxFixed(), -1));
            } else {
                kxCollisionShadowpart(area, kxFixed(), shape).crop_to_box(tile, cuts);
            }
            // The template spans the whole tile, so a partial piece takes the texture coordinates
            // of its own part of the tile instead of stretching the whole texture.
            tile_template.set_fixed_box(tile, -1);
            for (const kxCollisionShadowpart& cut : cuts) {
                if (piece_count >= max_pieces) break;
                kxColorSprite& piece = pieces[piece_count++];
                piece.set_fixed_box(cut.box, cut.type);
                piece.set_color(color);
                for (int v = 0; v < piece.count; ++v) {
                    // The UV lookup needs the tile-space position, so it must come before the
                    // position is replaced by its world-space value.
                    piece.uvs[v] = tile_template.get_texcoord(piece.positions[v]);
                    kxVector2 p = piece.positions[v] - centre;
                    world_transform.apply(p);
                    p.round_to(snap);
                    piece.positions[v] = p;
                }
            }
        }
    }
}

void kxGuiPictureFraction::draw() {
    if (!hidden && piece_count > 0 && batcher) {
        // A single test on the element's box culls all the pieces at once against the view.
        const kxRect box = get_box(true);
        if (clip) {
            clip->draw_sprites_alt(pieces, piece_count, box, batcher);
        } else if (box.overlaps(batcher->get_view())) {
            for (int i = 0; i < piece_count; ++i) batcher->add_color_sprite(pieces[i]);
        }
    }
    kxGuiElement::draw();
}
