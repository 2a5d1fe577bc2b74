/*
 * Loads a picture's layout from XML and writes the same fields to a binary file. When a child
 * element is absent, scale falls back to (1, 1), colour to white and offset to (0, 0).
 */
#include "gui/kxGuiPictureData.h"

#include "foundation/kxBinaryFile.h"
#include "foundation/kxXmlNode.h"
#include "gui/kxGuiFrameData.h"

void kxGuiPictureData::read_xml(const kxXmlNode& node) {
    sprite = node.get_string("sprite");
    place = kx_gui_int(node, "place");
    const kxXmlNode scale_node = node.get_child("scale");
    scale = scale_node.is_valid() ? scale_node.get_fixed_point() : kxFixedVector2(1, 1);
    const kxXmlNode color_node = node.get_child("color");
    color = color_node.is_valid() ? color_node.get_color() : kxColor::white;
    const kxXmlNode offset_node = node.get_child("offset");
    offset = offset_node.is_valid() ? kx_gui_point(offset_node) : kxPair(0, 0);
}

void kxGuiPictureData::serialize(kxBinaryFile& file) {
    file.serialize_string(sprite);
    // This order of fields is the binary layout, so changing it changes what the file holds.
    file.serialize_fields(kx_gui_number(place), kx_gui_number(offset.x), kx_gui_number(offset.y), color, scale.x,
                          scale.y);
}
