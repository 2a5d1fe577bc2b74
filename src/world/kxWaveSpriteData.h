// The description of a generated wave animation: its name and id, the frames it shows and the
// size of one frame. The water file lists one per animation the wave generator made.
#pragma once

#include "foundation/kxFixedVector2.h"
#include "foundation/kxString.h"
#include "render/kxAnimationData.h"

class kxBinaryFile;
class kxXmlNode;

class kxWaveSpriteData {
public:
    // The fewest bytes one takes in a cache: name, id, an animation header and an empty frame
    // list, and the size.
    static const int min_stored_size = 34;

    kxString name;
    int id = 0;
    kxAnimationData animation;
    kxFixedVector2 sprite_size;

    // "name" and "id", the child "animation", the child "sprite_size" ("w", "h" as ints).
    void load_xml(const kxXmlNode& node);
    // name, id, animation, sprite size (two raw fixed values)
    void serialize(kxBinaryFile& file);
};
