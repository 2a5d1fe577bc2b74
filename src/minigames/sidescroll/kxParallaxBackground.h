// The background of a side-scroller room: up to six image layers, each repeated endlessly and
// following its own fraction of the camera's motion. kxParallaxData is the description (from the
// map's image layers or the room cache); kxParallaxBackground is the same with its sprites looked
// up, drawn behind the room's tiles.
#pragma once

#include "foundation/kxFixedBox.h"
#include "foundation/kxFixedTransform.h"
#include "foundation/kxFixedVector2.h"
#include "foundation/kxString.h"
#include "render/kxSprite.h"

class kxBasicBatcher;
class kxBinaryFile;
class kxSpriteDataContainer;
class kxTiledImageLayer;

class kxParallaxSpriteData {
public:
    kxFixedVector2 scroll_speed;
    kxString sprite;
    kxFixedTransform transform;  // position from the tile's top-left corner

    // scroll speed, name, position, rotation, scale
    void serialize(kxBinaryFile& file);
    bool operator==(const kxParallaxSpriteData& o) const;
};

class kxParallaxLayerData {
public:
    static const int max_sprites = 16;

    kxFixedVector2 speed;   // the fraction of the camera's motion followed
    kxFixedVector2 size;    // one tile of the layer
    kxFixedVector2 centre;  // in room coordinates
    kxParallaxSpriteData sprites[max_sprites];
    int sprite_count = 0;

    // speed, size, centre, sprite count, sprites (past 16 read and dropped)
    void serialize(kxBinaryFile& file);
    bool operator==(const kxParallaxLayerData& o) const;
};

class kxParallaxData {
public:
    static const int max_layers = 6;

    kxParallaxLayerData layers[max_layers];
    int layer_count = 0;

    void clear() { layer_count = 0; }
    // The next slot from a Tiled image layer; a seventh is ignored with one line. Without a
    // "sprite" property the slot keeps its previous name, with the error line.
    void add_image_layer(const kxTiledImageLayer& image_layer);
    // Layer count, layers (past 6 read and dropped).
    void serialize(kxBinaryFile& file);
    bool operator==(const kxParallaxData& o) const;
};

class kxParallaxSprite {
public:
    kxFixedTransform base;
    kxFixedTransform current;
    kxSprite sprite;
    kxFixedVector2 scroll_speed;
};

class kxParallaxLayer {
public:
    kxFixedVector2 size;
    kxFixedVector2 centre;
    kxFixedVector2 speed;
    kxFixedVector2 origin;  // top-left of the tile nearest the view, set at each draw
    kxParallaxSprite sprites[kxParallaxLayerData::max_sprites];
    int sprite_count = 0;
};

class kxParallaxBackground {
public:
    kxParallaxBackground() = default;
    kxParallaxBackground(const kxParallaxBackground&) = delete;
    kxParallaxBackground& operator=(const kxParallaxBackground&) = delete;

    // The data's layers with their sprites looked up by name; a layer whose size is below 1 on
    // an axis is not built (one line).
    void build(kxSpriteDataContainer& sprites, const kxParallaxData& data);
    // Every layer in order: the nearest repetition of its tile and its eight neighbours that
    // overlap the view.
    void draw(const kxFixedBox& view, kxBasicBatcher& batcher);
    void clear();
    // Current transforms back to their base.
    void reset();
    // Scrolls every sprite by its speed, wrapping once into its tile.
    void update();

    int get_layer_count() const { return layer_count; }
    const kxParallaxLayer& get_layer(int i) const { return layers[i]; }

private:
    kxParallaxLayer layers[kxParallaxData::max_layers];
    int layer_count = 0;
};
