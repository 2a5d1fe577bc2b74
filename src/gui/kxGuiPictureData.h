// Layout record of a picture: which sprite, where (an anchor of the parent and a pixel offset),
// how large and in which colour.
#pragma once

#include "foundation/kxColor.h"
#include "foundation/kxFixedVector2.h"
#include "foundation/kxPair.h"
#include "foundation/kxString.h"

class kxBinaryFile;
class kxXmlNode;

class kxGuiPictureData {
public:
    kxString sprite;
    int place = 0;  // anchor 0..8
    kxFixedVector2 scale = kxFixedVector2(1, 1);
    kxColor color;  // white
    kxPair offset;  // pixels

    // Attributes sprite and place; children scale (x, y), color (r, g, b, a) and offset (x, y),
    // each at its default when the child is absent.
    void read_xml(const kxXmlNode& node);
    // sprite, place, offset, color, scale
    void serialize(kxBinaryFile& file);
};
