/*
 * Holds parallax descriptions, built from Tiled image layers or read from binary records, and
 * turns them into drawable layers with sprites looked up by name. build must run before draw,
 * update and reset. update scrolls sprite positions within one tile, and reset restores them to
 * their base. draw sets each layer's origin from the view centre every frame, then draws each
 * sprite on every repetition of the layer's tile that overlaps the view.
 */
#include "minigames/sidescroll/kxParallaxBackground.h"

#include <cstdio>

#include "foundation/kxBinaryFile.h"
#include "foundation/kxDataReport.h"
#include "minigames/sidescroll/kxSidescrollSharedData.h"
#include "render/kxBasicBatcher.h"
#include "render/kxSpriteDataContainer.h"
#include "world/kxTiledMap.h"

namespace {
// Halving works on the raw fixed-point value directly.
kxFixed half(kxFixed v) { return kxFixed::from_raw(v.value / 2); }
kxFixedVector2 half(const kxFixedVector2& v) { return kxFixedVector2(half(v.x), half(v.y)); }
}  // namespace

void kxParallaxSpriteData::serialize(kxBinaryFile& file) {
    kxSidescrollRecord::serialize_vector(file, scroll_speed);
    file.serialize_string(sprite);
    file.serialize_fields(transform.position.x, transform.position.y, transform.rotation, transform.scale.x,
                          transform.scale.y);
}

bool kxParallaxSpriteData::operator==(const kxParallaxSpriteData& o) const {
    return scroll_speed == o.scroll_speed && sprite == o.sprite && transform.position == o.transform.position &&
           transform.scale == o.transform.scale && transform.rotation == o.transform.rotation;
}

void kxParallaxLayerData::serialize(kxBinaryFile& file) {
    kxSidescrollRecord::serialize_vector(file, speed);
    kxSidescrollRecord::serialize_vector(file, size);
    kxSidescrollRecord::serialize_vector(file, centre);
    // a sprite is at least its speed, name length, position, rotation and scale
    file.serialize_list(sprites, sprite_count, max_sprites, 8 + 4 + 20);
}

bool kxParallaxLayerData::operator==(const kxParallaxLayerData& o) const {
    if (!(speed == o.speed && size == o.size && centre == o.centre && sprite_count == o.sprite_count)) return false;
    for (int i = 0; i < sprite_count; ++i)
        if (!(sprites[i] == o.sprites[i])) return false;
    return true;
}

void kxParallaxData::add_image_layer(const kxTiledImageLayer& image_layer) {
    // The seventh and later layers are reported and dropped, and earlier slots stay untouched.
    if (layer_count >= max_layers) {
        kxDataReport::print("Parallax: more than %d image layers, %s ignored\n", max_layers,
                            image_layer.name.get_chars());
        return;
    }
    kxParallaxLayerData& layer = layers[layer_count++];
    // The image's pixel size becomes one tile of the layer, and the centre lies half a tile from
    // the layer's offset. An offset of (100, 40) with a 200 by 80 image gives a centre of (200,
    // 80).
    layer.size = kxFixedVector2(image_layer.image.width, image_layer.image.height);
    const kxFixedVector2 top_left(image_layer.offset_x, image_layer.offset_y);
    layer.centre = top_left + half(layer.size);
    // Speed starts at zero, so the layer stays at its centre instead of following the camera,
    // unless speed_x or speed_y set it.
    layer.speed = kxFixedVector2();
    layer.sprite_count = 1;
    kxParallaxSpriteData& sprite = layer.sprites[0];
    sprite.scroll_speed = kxFixedVector2();
    sprite.transform = kxFixedTransform();
    // The single sprite sits in the middle of the tile, since sprite positions count from the
    // tile's top-left corner.
    sprite.transform.position = half(layer.size);
    // the reader's look-up is not const; it changes nothing
    kxTiledImageLayer& source = const_cast<kxTiledImageLayer&>(image_layer);
    if (const kxTiledProperty* name = source.get_property("sprite")) sprite.sprite = name->value;
    else
        kxDataReport::print("Error: No sprite set for Parallax layer.\n");
    // A missing speed property leaves that axis at zero.
    if (const kxTiledProperty* x = source.get_property("speed_x")) layer.speed.x.parse_text(x->value.get_chars());
    if (const kxTiledProperty* y = source.get_property("speed_y")) layer.speed.y.parse_text(y->value.get_chars());
}

void kxParallaxData::serialize(kxBinaryFile& file) {
    // a layer is at least its three vectors and its sprite count
    file.serialize_list(layers, layer_count, max_layers, 24 + 4);
}

bool kxParallaxData::operator==(const kxParallaxData& o) const {
    if (layer_count != o.layer_count) return false;
    for (int i = 0; i < layer_count; ++i)
        if (!(layers[i] == o.layers[i])) return false;
    return true;
}

void kxParallaxBackground::build(kxSpriteDataContainer& sprites, const kxParallaxData& data) {
    clear();
    // Layers past max_layers are never built, even if the data claims more.
    for (int i = 0; i < data.layer_count && layer_count < kxParallaxData::max_layers; ++i) {
        const kxParallaxLayerData& source = data.layers[i];
        // A layer whose raw size is under 1000 on either axis is skipped. This also keeps draw
        // from dividing by a zero tile size.
        if (source.size.x.value < 1000 || source.size.y.value < 1000) {
            kxDataReport::print("Parallax: layer %d has no size, not built\n", i);
            continue;
        }
        kxParallaxLayer& layer = layers[layer_count++];
        layer.size = source.size;
        layer.centre = source.centre;
        layer.speed = source.speed;
        // The origin starts at the top-left of the tile around the centre, and draw recomputes it
        // on every frame.
        layer.origin = source.centre - half(source.size);
        layer.sprite_count = 0;
        // Sprites past 16 in the data are dropped.
        for (int k = 0; k < source.sprite_count && k < kxParallaxLayerData::max_sprites; ++k) {
            const kxParallaxSpriteData& record = source.sprites[k];
            kxParallaxSprite& sprite = layer.sprites[layer.sprite_count++];
            sprite.base = record.transform;
            sprite.scroll_speed = record.scroll_speed;
            sprite.sprite.sprite_data = sprites.get_sprite_data(record.sprite.get_chars());
            sprite.current = sprite.base;
            // The float transform is set now, so the sprite is placed before the first update or
            // draw.
            sprite.sprite.transform.set_from_fixed(sprite.current);
        }
    }
}

void kxParallaxBackground::draw(const kxFixedBox& view, kxBasicBatcher& batcher) {
    // Anchor 4 is the middle of the view box.
    const kxFixedVector2 view_centre = view.get_anchor_point(4);
    const kxRect view_rect = view.get_rect();
    for (int l = 0; l < layer_count; ++l) {
        kxParallaxLayer& layer = layers[l];
        // d is the view's offset from the layer centre, and p is the part of it the layer follows.
        // The rest, d minus p, is counted in whole tiles and rounded, which picks the repetition
        // nearest the view. With size 100, speed 0.5 and d 260, p is 130 and (260 - 130) / 100
        // rounds to 1. The origin x is then centre + 130 + 100 - 50, which is centre + 180, so the
        // tile spans +180 to +280 and contains the view centre at +260.
        const kxFixedVector2 d = view_centre - layer.centre;
        const kxFixedVector2 p(d.x * layer.speed.x, d.y * layer.speed.y);
        const int nx = ((d.x - p.x) / layer.size.x).get_round_int();
        const int ny = ((d.y - p.y) / layer.size.y).get_round_int();
        const kxFixedVector2 step(kxFixed::from_int(nx) * layer.size.x, kxFixed::from_int(ny) * layer.size.y);
        layer.origin = layer.centre + p + step - half(layer.size);
        kxFixedVector2 corners[9];
        int corner_count = 0;
        // The nearest tile and its eight neighbours are kept only if they overlap the view, so at
        // most nine copies of each sprite are drawn.
        for (int i = -1; i <= 1; ++i) {
            for (int k = -1; k <= 1; ++k) {
                const kxFixedVector2 corner = layer.origin + kxFixedVector2(kxFixed::from_int(i) * layer.size.x,
                                                                            kxFixed::from_int(k) * layer.size.y);
                if (kxFixedBox(corner, corner + layer.size).collides(view)) corners[corner_count++] = corner;
            }
        }
        for (int s = 0; s < layer.sprite_count; ++s) {
            kxParallaxSprite& sprite = layer.sprites[s];
            for (int c = 0; c < corner_count; ++c) {
                // Each copy offsets the sprite's current transform by the tile's corner. The
                // sprite's float transform is overwritten for every copy, so after draw it holds
                // the last copy's position.
                kxFixedTransform moved = sprite.current;
                moved.position += corners[c];
                sprite.sprite.transform.set_from_fixed(moved);
                // Copies whose sprite misses the view rectangle are not batched.
                if (sprite.sprite.intersects(view_rect)) batcher.add_sprite(sprite.sprite);
            }
        }
    }
}

void kxParallaxBackground::clear() {
    // Every slot's sprite count is zeroed, not only those of built layers.
    for (kxParallaxLayer& layer : layers) layer.sprite_count = 0;
    layer_count = 0;
}

void kxParallaxBackground::reset() {
    // Only built layers and their built sprites are restored.
    for (int l = 0; l < layer_count; ++l) {
        for (int s = 0; s < layers[l].sprite_count; ++s) {
            kxParallaxSprite& sprite = layers[l].sprites[s];
            sprite.current = sprite.base;
            sprite.sprite.transform.set_from_fixed(sprite.current);
        }
    }
}

void kxParallaxBackground::update() {
    for (int l = 0; l < layer_count; ++l) {
        kxParallaxLayer& layer = layers[l];
        for (int s = 0; s < layer.sprite_count; ++s) {
            kxFixedVector2& position = layer.sprites[s].current.position;
            position += layer.sprites[s].scroll_speed;
            // Each axis wraps at most once per update. With size 100, position 98 and speed 5, the
            // position reaches 103 and wraps to 3.
            if (position.x >= layer.size.x) position.x -= layer.size.x;
            if (position.x < kxFixed()) position.x += layer.size.x;
            if (position.y >= layer.size.y) position.y -= layer.size.y;
            if (position.y < kxFixed()) position.y += layer.size.y;
        }
    }
}
