// Vertex type 10: position, three texture coordinates and two colours. Water waves.
#pragma once

#include "foundation/kxColor.h"
#include "render/kxVertexBatcher.h"
#include "render/kxVertexTypes.h"

class kxDoubleSprite;

class kxWaveBatcher : public kxVertexBatcher<kxWaveVertex> {
public:
    kxWaveBatcher() : kxVertexBatcher<kxWaveVertex>(VERTEX_WAVE) {}

    // texa, texb and the four colours cut to the view; third coordinate (u, 1); first colour the
    // sprite's, second the cut per-vertex colour.
    void add_wave_sprite(const kxDoubleSprite& sprite, const kxColor* colors, float u);
};
