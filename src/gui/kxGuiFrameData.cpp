/*
 * Reads layout records from XML and moves them to and from the binary cache, with shared helpers
 * for required children and range-checked integers. Each record's read_xml fetches required
 * children through kx_gui_required_child, which reports a missing one. Each serialize writes its
 * fields in its own fixed order, which need not match the XML order.
 */
#include "gui/kxGuiFrameData.h"

#include <cstdio>
#include <string>

#include "foundation/kxBinaryFile.h"
#include "foundation/kxDataReport.h"
#include "foundation/kxXmlNode.h"

kxXmlNode kx_gui_required_child(const kxXmlNode& node, const char* name, const char* record) {
    // The child is returned even when it is missing, after the report, so callers keep reading: a
    // missing element yields a report, not a stop.
    const kxXmlNode child = node.get_child(name);
    if (!child.is_valid()) kxDataReport::print("ERROR %s: missing element %s in %s\n", record, name, node.get_name());
    return child;
}

int kx_gui_int(const kxXmlNode& node, const char* name) {
    const int v = node.get_int(name);
    // Values inside the range return unchanged. Others go to kxDataReport::clamp, labelled with
    // the element name and attribute (such as "size x"), and its result is narrowed back to int.
    if (v >= -kx_gui_max_number && v <= kx_gui_max_number) return v;
    const std::string what = std::string(node.get_name()) + " " + name;
    return static_cast<int>(kxDataReport::clamp(what.c_str(), v, -kx_gui_max_number, kx_gui_max_number));
}

kxPair kx_gui_point(const kxXmlNode& node) { return kxPair(kx_gui_int(node, "x"), kx_gui_int(node, "y")); }

void kxGuiNineNames::read_xml(const kxXmlNode& node, const char* record) {
    const char* rows[3] = {"top", "middle", "bottom"};
    const char* columns[3] = {"left", "middle", "right"};
    for (int r = 0; r < 3; ++r) {
        const kxXmlNode row = kx_gui_required_child(node, rows[r], record);
        // Names are stored row-major at index r * 3 + c, so the middle row's right column lands at
        // 5.
        for (int c = 0; c < 3; ++c) names[r * 3 + c] = row.get_string(columns[c]);
    }
}

void kxGuiNineNames::serialize(kxBinaryFile& file) {
    for (kxString& n : names) file.serialize_string(n);
}

void kxGuiTileFrameData::read_xml(const kxXmlNode& node) {
    size = kx_gui_point(kx_gui_required_child(node, "size", "kxGuiTileFrameData"));
    sprites.read_xml(node, "kxGuiTileFrameData");
}

void kxGuiTileFrameData::serialize(kxBinaryFile& file) {
    kx_gui_serialize_pair(file, size);
    sprites.serialize(file);
}

void kxGuiNineSliceData::read_xml(const kxXmlNode& node) {
    // This size is read straight from the element as a fixed-point pair, not through kx_gui_int.
    size = kx_gui_required_child(node, "size", "kxGuiNineSliceData").get_fixed_point();
    sprites.read_xml(node, "kxGuiNineSliceData");
}

void kxGuiNineSliceData::serialize(kxBinaryFile& file) {
    file.serialize_fields(size.x, size.y);
    sprites.serialize(file);
}

void kxGuiButtonData::read_xml(const kxXmlNode& node) {
    width = node.get_fixed("width");
    const kxXmlNode s = kx_gui_required_child(node, "sprites", "kxGuiButtonData");
    left = s.get_string("left");
    middle = s.get_string("middle");
    right = s.get_string("right");
    text.read_xml(kx_gui_required_child(node, "text", "kxGuiButtonData"));
}

void kxGuiButtonData::serialize(kxBinaryFile& file) {
    // The cache order is left, right, middle, width, text, unlike the read order. Writing and
    // reading share this function, so the two stay in step.
    file.serialize_string(left);
    file.serialize_string(right);
    file.serialize_string(middle);
    file.serialize_fixed(width);
    text.serialize(file);
}

void kxGuiTileBoxData::read_xml(const kxXmlNode& node) {
    const char* record = "kxGuiTileBoxData";
    size = kx_gui_point(kx_gui_required_child(node, "size", record));
    const kxXmlNode frame = kx_gui_required_child(node, "frame", record);
    const kxXmlNode top = kx_gui_required_child(frame, "top", record);
    const kxXmlNode middle = kx_gui_required_child(frame, "middle", record);
    const kxXmlNode bottom = kx_gui_required_child(frame, "bottom", record);
    // Eight borders are set; the middle of the middle row has no entry.
    borders[TOP_LEFT] = top.get_string("left");
    borders[TOP_MIDDLE] = top.get_string("middle");
    borders[TOP_RIGHT] = top.get_string("right");
    borders[MIDDLE_LEFT] = middle.get_string("left");
    borders[MIDDLE_RIGHT] = middle.get_string("right");
    borders[BOTTOM_LEFT] = bottom.get_string("left");
    borders[BOTTOM_MIDDLE] = bottom.get_string("middle");
    borders[BOTTOM_RIGHT] = bottom.get_string("right");
    // The arrow element is optional: get_child is used instead of kx_gui_required_child, so its
    // absence is not reported.
    arrow = frame.get_child("arrow").get_string("sprite");
    const kxXmlNode back = kx_gui_required_child(node, "background", record);
    background = back.get_string("sprite");
    top_left = kx_gui_point(kx_gui_required_child(back, "top_left", record));
    bottom_right = kx_gui_point(kx_gui_required_child(back, "bottom_right", record));
    background_color = kx_gui_required_child(back, "color", record).get_color();
}

void kxGuiTileBoxData::serialize(kxBinaryFile& file) {
    // Here too the cache order differs from the XML: the arrow comes after the background corners,
    // and the colour comes last.
    kx_gui_serialize_pair(file, size);
    for (kxString& b : borders) file.serialize_string(b);
    file.serialize_string(background);
    kx_gui_serialize_pair(file, top_left);
    kx_gui_serialize_pair(file, bottom_right);
    file.serialize_string(arrow);
    file.serialize_color(background_color);
}

void kxGuiScrollListData::read_xml(const kxXmlNode& node) {
    const char* record = "kxGuiScrollListData";
    const kxXmlNode s = kx_gui_required_child(node, "size", record);
    size = kx_gui_point(s);
    // The row height is an attribute of the size element and gets the same range check as its x
    // and y.
    row_height = kx_gui_int(s, "row");
    const kxXmlNode up = kx_gui_required_child(node, "arrow_up", record);
    arrow_up = up.get_string("sprite");
    arrow_up_position = kx_gui_point(up);
    const kxXmlNode down = kx_gui_required_child(node, "arrow_down", record);
    arrow_down = down.get_string("sprite");
    arrow_down_position = kx_gui_point(down);
}

void kxGuiScrollListData::serialize(kxBinaryFile& file) {
    kx_gui_serialize_pair(file, size);
    file.serialize_string(arrow_up);
    file.serialize_string(arrow_down);
    kx_gui_serialize_pair(file, arrow_up_position);
    kx_gui_serialize_pair(file, arrow_down_position);
    kx_gui_serialize_int(file, row_height);
}
