/*
 * Reads a text's layout record from XML and writes it to a binary file. read_xml takes the value
 * and place attributes, then the box_size, offset, color and stats children; each child is looked
 * up through required_child, so a missing one is reported but still read. serialize writes the
 * string, then the colour record, then the numbers in one fixed order.
 */
#include "gui/kxGuiTextData.h"

#include <cstdio>

#include "foundation/kxBinaryFile.h"
#include "foundation/kxDataReport.h"
#include "foundation/kxXmlNode.h"
#include "gui/kxGuiFrameData.h"

void kxGuiColorData::read_xml(const kxXmlNode& node) {
    color = node.get_color();
    has_background = node.has_background_color();
    if (has_background) background_color = node.get_background_color();
}

void kxGuiColorData::serialize(kxBinaryFile& file) {
    file.serialize_fields(color, background_color, has_background);
}

// The child, or a line naming it when the record lacks it (the null handle then reads defaults).
static kxXmlNode required_child(const kxXmlNode& node, const char* name) {
    const kxXmlNode child = node.get_child(name);
    if (!child.is_valid())
        kxDataReport::print("ERROR kxGuiTextData: missing element %s in %s\n", name, node.get_name());
    return child;
}

void kxGuiTextData::read_xml(const kxXmlNode& node) {
    value = node.get_string("value");
    place = kx_gui_int(node, "place");
    box_size = kx_gui_point(required_child(node, "box_size"));
    offset = kx_gui_point(required_child(node, "offset"));
    color.read_xml(required_child(node, "color"));
    const kxXmlNode stats = required_child(node, "stats");
    align = kx_gui_int(stats, "align");
    line_offset = kx_gui_int(stats, "line_offset");
    scale = stats.has_attribute("scale") ? stats.get_fixed("scale") : kxFixed::from_int(1);
}

void kxGuiTextData::serialize(kxBinaryFile& file) {
    file.serialize_string(value);
    color.serialize(file);
    // One call writes every number in this order, which is the record's binary layout; moving a
    // field shifts every field after it in the file.
    file.serialize_fields(scale, kx_gui_number(line_offset), kx_gui_number(place), kx_gui_number(align),
                          kx_gui_number(offset.x), kx_gui_number(offset.y), kx_gui_number(box_size.x),
                          kx_gui_number(box_size.y));
}
