// One entry of a texture atlas as its "TextureAtlas" XML states it: where the (trimmed,
// possibly quarter-turned) picture lies in the atlas image and where it sits in its frame.
#pragma once

#include "foundation/kxPair.h"
#include "foundation/kxResource.h"

class kxBinaryFile;

class kxTexturePackerData : public kxResource {
public:
    kxPair position;        // x, y: top-left pixel in the atlas image
    kxPair untrimmed_size;  // oW, oH: the frame before trimming
    kxPair size;            // w, h: extent in the atlas image along x and y
    kxPair offset;          // oX, oY: the trimmed rectangle's place in the frame
    bool rotated = false;   // stored a quarter turn clockwise

    // Name; x, y; oW, oH; w, h; oX, oY; rotated.
    void serialize(kxBinaryFile& file);
};
