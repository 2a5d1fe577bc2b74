// Layout records of the composite widgets: tile frame, nine-slice, button, tile box and the
// scrolling list. Each reads its XML element and reads or writes its binary form in one
// serialize (the file's mode decides). The elements a record names are required: a missing one
// prints a line naming it and reads as an element without attributes.
#pragma once

#include "foundation/kxBinaryFile.h"
#include "foundation/kxColor.h"
#include "foundation/kxFixed.h"
#include "foundation/kxFixedVector2.h"
#include "foundation/kxPair.h"
#include "foundation/kxString.h"
#include "gui/kxGuiTextData.h"

class kxXmlNode;

// Nine sprite names: index = anchor (top-left, top-middle, top-right, middle-left, centre,
// middle-right, bottom-left, bottom-middle, bottom-right).
struct kxGuiNineNames {
    kxString names[9];

    // Elements top, middle, bottom with attributes left, middle, right.
    void read_xml(const kxXmlNode& node, const char* record);
    void serialize(kxBinaryFile& file);
};

class kxGuiTileFrameData {
public:
    kxPair size;  // columns, rows
    kxGuiNineNames sprites;

    void read_xml(const kxXmlNode& node);
    // size, the nine names
    void serialize(kxBinaryFile& file);
};

class kxGuiNineSliceData {
public:
    kxGuiNineNames sprites;
    kxFixedVector2 size;  // the whole frame

    void read_xml(const kxXmlNode& node);
    // size first, then the nine names
    void serialize(kxBinaryFile& file);
};

class kxGuiButtonData {
public:
    kxString left, right, middle;
    kxFixed width;
    kxGuiTextData text;

    // Attribute width; element sprites (left, middle, right); element text.
    void read_xml(const kxXmlNode& node);
    // left, right, middle, width, text
    void serialize(kxBinaryFile& file);
};

class kxGuiTileBoxData {
public:
    // Border order: top-left, top-middle, top-right, middle-left, middle-right, bottom-left,
    // bottom-middle, bottom-right.
    enum { TOP_LEFT, TOP_MIDDLE, TOP_RIGHT, MIDDLE_LEFT, MIDDLE_RIGHT, BOTTOM_LEFT, BOTTOM_MIDDLE, BOTTOM_RIGHT };

    kxPair size;
    kxString borders[8];
    kxString background;
    kxPair top_left;      // border widths left and top
    kxPair bottom_right;  // border widths right and bottom
    kxString arrow;       // "" without an arrow element
    kxColor background_color;

    // size; frame (top, middle, bottom; arrow optional); background (sprite, top_left,
    // bottom_right, color).
    void read_xml(const kxXmlNode& node);
    // size, borders, background, top left, bottom right, arrow, colour
    void serialize(kxBinaryFile& file);
};

class kxGuiScrollListData {
public:
    kxPair size;
    kxString arrow_up, arrow_down;
    kxPair arrow_up_position, arrow_down_position;
    int row_height = 0;

    // size (x, y, row); arrow_up and arrow_down (sprite, x, y).
    void read_xml(const kxXmlNode& node);
    // size, up sprite, down sprite, up position, down position, row height
    void serialize(kxBinaryFile& file);
};

// The child, or one line naming it and the record when it is missing (the null node then reads
// as defaults).
kxXmlNode kx_gui_required_child(const kxXmlNode& node, const char* name, const char* record);

// Layout numbers are screen pixels, frames, anchors and small counts. Each is kept within
// +-kx_gui_max_number, so that sums of them and their fixed-point products stay in range: one
// beyond it prints one line naming the file being read, the element, the attribute and the
// value, and the bound is used.
const int kx_gui_max_number = 16384;
int kx_gui_int(const kxXmlNode& node, const char* name);
// "x" and "y" checked as above.
kxPair kx_gui_point(const kxXmlNode& node);
// A number of a layout record in the binary cache, held as above as it is read (also when the
// file runs short after it), for serialize_fields:
//   file.serialize_fields(colour, kx_gui_number(scale));
inline kxCheckedField<int> kx_gui_number(int& value) {
    return kxBinaryFile::checked(value, -kx_gui_max_number, kx_gui_max_number, "GUI layout number");
}
// One such number, a run of them, and "x" and "y".
inline void kx_gui_serialize_int(kxBinaryFile& file, int& value) { file.serialize_checked(kx_gui_number(value)); }
template <class... Ints>
void kx_gui_serialize_ints(kxBinaryFile& file, Ints&... values) {
    file.serialize_fields(kx_gui_number(values)...);
}
inline void kx_gui_serialize_pair(kxBinaryFile& file, kxPair& p) { kx_gui_serialize_ints(file, p.x, p.y); }
