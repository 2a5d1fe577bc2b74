/*
 * Reads the desktop theme from XML and writes it to a binary file, with one small class per part
 * of the desktop. kxComputerTheme::load_xml passes each named child of the root to its part. Each
 * part pulls its attributes and sub-elements through need, which prints one line for a missing
 * element and lets reading go on with defaults. Each serialize walks its fields in a fixed order,
 * and that order is the binary layout, so moving or adding a field changes the format.
 */
#include "minigames/desktop/kxComputerTheme.h"

#include <cstdio>

#include "foundation/kxBinaryFile.h"
#include "foundation/kxDataReport.h"
#include "foundation/kxXmlNode.h"

namespace {

// The named child; when the parent is there but the child is not, one line names the child
// (a missing parent was named already) and the null node gives every default.
kxXmlNode need(const kxXmlNode& parent, const char* name) {
    kxXmlNode child = parent.get_child(name);
    if (parent.is_valid() && !child.is_valid())
        kxDataReport::print("ERROR kxComputerTheme: missing element %s/%s\n", parent.get_name(), name);
    return child;
}

// These helpers read a point or colour stored on the named child element itself, not on an
// attribute of the parent.
kxPair point_of(const kxXmlNode& parent, const char* name) { return need(parent, name).get_int_point(); }
kxColor color_of(const kxXmlNode& parent, const char* name) { return need(parent, name).get_color(); }

}  // namespace

void kxComputerCursorTheme::load_xml(const kxXmlNode& node) {
    // The cursor's values are attributes of the cursor element itself, so no child element is
    // needed.
    sprite = node.get_string("sprite");
    speed = node.get_fixed("speed");
}

void kxComputerCursorTheme::serialize(kxBinaryFile& file) {
    file.serialize_string(sprite);
    file.serialize_fixed(speed);
}

void kxComputerToolbarTheme::load_xml(const kxXmlNode& node) {
    // Sprite names sit on a sprites child and sizes on a size child, while each colour and the
    // shadow offset is a child element of its own.
    kxXmlNode sprites = need(node, "sprites");
    base = sprites.get_string("base");
    os = sprites.get_string("os");
    bg_color = color_of(node, "bg_color");
    fg_color = color_of(node, "fg_color");
    shadow_color = color_of(node, "shadow_color");
    kxXmlNode sizes = need(node, "size");
    border = sizes.get_int("border");
    height = sizes.get_int("height");
    side_offset = sizes.get_int("side_offset");
    shadow_offset = point_of(node, "shadow_offset");
    // a toolbar without texts is valid: no line for a missing list
    buttons.clear();
    // With no buttons element the first lookup gives an invalid node and its child is invalid too,
    // so the loop runs zero times.
    for (kxXmlNode b = node.get_child("buttons").get_child("button"); b.is_valid(); b = b.get_next("button"))
        buttons.push_back(kxString(b.get_string("text")));
}

void kxComputerToolbarTheme::serialize(kxBinaryFile& file) {
    file.serialize_string(base);
    file.serialize_string(os);
    // Colours come before the shadow offset and the sizes here, unlike in load_xml; this order,
    // not the reading order, fixes the binary layout.
    file.serialize_fields(bg_color, fg_color, shadow_color);
    shadow_offset.serialize(file);
    file.serialize_fields(border, height, side_offset);
    file.serialize_list(buttons, 4);
}

void kxComputerIconTheme::load_xml(const kxXmlNode& node) {
    element_size = point_of(node, "element_size");
    kxXmlNode text_node = need(node, "text");
    // The maximum and the label row are both attributes of a single text element.
    max_marks = text_node.get_int("max_marks");
    text_y = text_node.get_int("y");
    picture_position = point_of(node, "picture_position");
    text_color = color_of(node, "text_color");
    kxXmlNode pictures = need(node, "pictures");
    // Each file-type picture is the sprite attribute of its own child of pictures; a missing one
    // is reported by name, such as pictures/trash.
    folder = need(pictures, "folder").get_string("sprite");
    image = need(pictures, "image").get_string("sprite");
    text = need(pictures, "text").get_string("sprite");
    trash = need(pictures, "trash").get_string("sprite");
    disk = need(pictures, "disk").get_string("sprite");
    browser = need(pictures, "browser").get_string("sprite");
}

void kxComputerIconTheme::serialize(kxBinaryFile& file) {
    element_size.serialize(file);
    file.serialize_int(max_marks);
    picture_position.serialize(file);
    file.serialize_fields(text_y, text_color);
    file.serialize_string(folder);
    file.serialize_string(image);
    file.serialize_string(text);
    file.serialize_string(trash);
    file.serialize_string(disk);
    file.serialize_string(browser);
}

const kxString* kxComputerIconTheme::get_sprite_for_type(int type) const {
    // A file of type 2 gets the folder sprite, and type 6 or -1 gets null;
    // kxComputerIcon::set_file then keeps the picture it already had.
    switch (type) {
        case 0: return &image;
        case 1: return &text;
        case 2: return &folder;
        case 3: return &disk;
        case 4: return &trash;
        case 5: return &browser;
        default: return nullptr;
    }
}

void kxComputerDesktopTheme::load_xml(const kxXmlNode& node) {
    top_margin = point_of(node, "top_margin");
    bottom_margin = point_of(node, "bottom_margin");
    icon_offset = point_of(node, "icon_offset");
}

void kxComputerDesktopTheme::serialize(kxBinaryFile& file) {
    top_margin.serialize(file);
    bottom_margin.serialize(file);
    icon_offset.serialize(file);
}

void kxComputerFrameTheme::load_xml(const kxXmlNode& node) {
    sprite = node.get_string("sprite");
    bg_color = color_of(node, "bg_color");
    fg_color = color_of(node, "fg_color");
    bar_color = color_of(node, "bar_color");
    frame_color = color_of(node, "frame_color");
    shadow_color = color_of(node, "shadow_color");
    kxXmlNode close = need(node, "close_button");
    // The close button's sprite, its position (the element's own point) and ex all come from one
    // close_button element; ex widens the clickable box in kxComputerWindow::is_on_close_button.
    close_sprite = close.get_string("sprite");
    close_position = close.get_int_point();
    ex = close.get_int("ex");
    kxXmlNode black = need(node, "black");
    // The black element holds size, the inset kxComputerWindow::layout leaves between strips and
    // panels, and the border width on each side.
    size = black.get_int("size");
    left = black.get_int("left");
    top = black.get_int("top");
    right = black.get_int("right");
    bottom = black.get_int("bottom");
    bar = point_of(node, "bar");
    frame_size = point_of(node, "frame_size");
    shadow_offset = point_of(node, "shadow_offset");
    kxXmlNode icons = need(node, "icons");
    // These are the icon grid margins inside a window, read under icons and kept apart from the
    // desktop's own margins.
    icons_top_margin = point_of(icons, "top_margin");
    icons_bottom_margin = point_of(icons, "bottom_margin");
    icons_icon_offset = point_of(icons, "icon_offset");
    kxXmlNode margin = need(node, "text_margin");
    // The text margin is the element's own point; its line attribute becomes the window text's
    // line offset.
    text_margin = margin.get_int_point();
    line = margin.get_int("line");
}

void kxComputerFrameTheme::serialize(kxBinaryFile& file) {
    file.serialize_string(sprite);
    // ex is read early in load_xml but written last here, after line.
    file.serialize_fields(bg_color, fg_color, bar_color, frame_color, shadow_color);
    file.serialize_string(close_sprite);
    close_position.serialize(file);
    file.serialize_fields(size, left, top, right, bottom);
    bar.serialize(file);
    frame_size.serialize(file);
    shadow_offset.serialize(file);
    icons_top_margin.serialize(file);
    icons_bottom_margin.serialize(file);
    icons_icon_offset.serialize(file);
    text_margin.serialize(file);
    file.serialize_fields(line, ex);
}

void kxComputerTheme::load_xml(const kxXmlNode& root) {
    cursor.load_xml(need(root, "cursor"));
    toolbar.load_xml(need(root, "toolbar"));
    desktop.load_xml(need(root, "desktop"));
    frame.load_xml(need(root, "frame"));
    // The font is a kxSpriteFontData and loads itself from its node the same way as the other
    // parts.
    font.load_xml(need(root, "font"));
    icon.load_xml(need(root, "icon"));
}

void kxComputerTheme::serialize(kxBinaryFile& file) {
    // The parts are written as cursor, toolbar, icon, desktop, font, frame, which is not the load
    // order; the binary layout follows this sequence.
    cursor.serialize(file);
    toolbar.serialize(file);
    icon.serialize(file);
    desktop.serialize(file);
    font.serialize(file);
    frame.serialize(file);
}
