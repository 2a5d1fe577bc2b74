// Vertex type 4: position, texture coordinate and colour. Sprites, text and the user interface.
#pragma once

#include "foundation/kxColor.h"
#include "render/kxVertexBatcher.h"
#include "render/kxVertexTypes.h"

class kxColorSprite;
class kxSprite;

class kxBasicBatcher : public kxVertexBatcher<kxBasicVertex> {
public:
    kxBasicBatcher() : kxVertexBatcher<kxBasicVertex>(VERTEX_BASIC) {}

    // The sprite's quad cut to the view, in the sprite's colour.
    void add_sprite(const kxSprite& sprite);
    // Its polygon cut to the view, in the colour of its first vertex.
    void add_color_sprite(const kxColorSprite& sprite);
    // One primitive's worth of its vertices (the kind decides how many), mapped to the viewport
    // without clipping, each in its own colour; the caller has cut it to the view already.
    void add_color_sprite_mapped(const kxColorSprite& sprite);
    // Points top-left, bottom-left, bottom-right, top-right.
    void add_quad(const kxVector2* points, const kxTexCoord* uvs, const kxColor& color);
    void add_triangle(const kxVector2* points, const kxTexCoord* uvs, const kxColor& color);

private:
    void add_polygon(const kxVector2* points, const kxTexCoord* uvs, int n, const kxColor& color);
};
