// Layout records of a text: its colour (with an optional background colour) and the text record
// with its value, scale, line spacing, anchor, alignment, offset and box size.
#pragma once

#include "foundation/kxColor.h"
#include "foundation/kxFixed.h"
#include "foundation/kxPair.h"
#include "foundation/kxString.h"

class kxBinaryFile;
class kxXmlNode;

class kxGuiColorData {
public:
    kxColor color;
    kxColor background_color;
    bool has_background = false;

    // r, g, b, a (255 when absent); any of br, bg, bb, ba sets the background flag and reads the
    // background colour, none clears the flag and keeps the old background colour.
    void read_xml(const kxXmlNode& node);
    // color, background color, background flag
    void serialize(kxBinaryFile& file);
};

class kxGuiTextData {
public:
    kxString value;
    kxGuiColorData color;
    kxFixed scale = kxFixed::from_int(1);
    int line_offset = 0;  // pixels
    int place = 0;        // anchor 0..8
    int align = 0;
    kxPair offset;
    kxPair box_size;

    // Attributes value and place; children color, stats (align, line_offset, scale: 1.0 when
    // absent), offset and box_size. Those four children are required: a missing one prints a
    // line naming it and reads as an element without attributes.
    void read_xml(const kxXmlNode& node);
    // value, color, scale, line offset, place, align, offset, box size
    void serialize(kxBinaryFile& file);
};
