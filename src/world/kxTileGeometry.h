// Turns one tile image's screen quad into at most three polygons whose vertices carry heights,
// so that lighting knows how high each point of a floor, wall or ramp tile lies. Which polygons
// a tile gets depends only on its block code.
//
//   kxTileGeometry g;  g.set_scale(48.0f);
//   kxTilePolygonList out;
//   g.build(1, quad, 0.0f, out);      // one wall quad: top z, bottom z + 48
#pragma once

#include "foundation/kxColor.h"
#include "render/kxSubSprite.h"

// The polygons of one tile; a full list drops further polygons.
class kxTilePolygonList {
public:
    enum { CAPACITY = 4 };
    void clear() { count = 0; }
    kxSubSprite* append() { return count < CAPACITY ? &polygons[count++] : nullptr; }
    int get_count() const { return count; }
    const kxSubSprite& operator[](int i) const { return polygons[i]; }

private:
    kxSubSprite polygons[CAPACITY];
    int count = 0;
};

class kxTileGeometry {
public:
    enum { NORMAL_LEVEL = 0, NORMAL_FRONT, NORMAL_DIAGONAL, NORMAL_SLOPE, NORMAL_DIAGONAL_SLOPE, NORMAL_COUNT };

    kxTileGeometry() { set_scale(48.0f); }

    void set_scale(float h);
    float get_scale() const { return scale; }
    const kxColor& get_normal_color(int face) const { return normal_colors[face]; }

    // Appends the polygons of the code; codes without a picture append nothing.
    void build(int code, const kxSubSprite& base, float z, kxTilePolygonList& out) const;

private:
    void make_normal_colors();

    kxColor normal_colors[NORMAL_COUNT];
    float scale = 48.0f;
};
