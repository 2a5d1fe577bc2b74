// The look every computer of the world shares: the sprites, colours and measures of the
// desktop's cursor, toolbar, icons, icon area, window frame and font. Sprite names are looked up
// in the atlas of the computer being shown.
#pragma once

#include "foundation/kxColor.h"
#include "foundation/kxDataListDynamic.h"
#include "foundation/kxFixed.h"
#include "foundation/kxPair.h"
#include "foundation/kxString.h"
#include "render/kxSpriteFont.h"

class kxBinaryFile;
class kxXmlNode;

class kxComputerCursorTheme {
public:
    kxString sprite;
    kxFixed speed;  // pixels per frame at full deflection

    void load_xml(const kxXmlNode& node);
    void serialize(kxBinaryFile& file);
};

class kxComputerToolbarTheme {
public:
    kxString base;
    kxColor bg_color;
    kxColor fg_color;
    kxColor shadow_color;
    kxString os;
    int border = 0;
    int height = 0;
    int side_offset = 0;
    kxPair shadow_offset;  // y: the strip's height, x: its inset from the left
    kxDataListDynamic<kxString, 16> buttons;

    void load_xml(const kxXmlNode& node);
    void serialize(kxBinaryFile& file);
};

class kxComputerIconTheme {
public:
    kxPair element_size;
    int max_marks = 0;  // kept and written; nothing reads it
    kxPair picture_position;
    int text_y = 0;
    kxColor text_color;
    kxString folder, image, text, trash, disk, browser;

    void load_xml(const kxXmlNode& node);
    void serialize(kxBinaryFile& file);
    // The picture of a file type; null outside 0..5.
    const kxString* get_sprite_for_type(int type) const;
};

class kxComputerDesktopTheme {
public:
    kxPair top_margin;
    kxPair bottom_margin;
    kxPair icon_offset;

    void load_xml(const kxXmlNode& node);
    void serialize(kxBinaryFile& file);
};

class kxComputerFrameTheme {
public:
    kxString sprite;
    kxColor bg_color, fg_color, bar_color, frame_color, shadow_color;
    kxString close_sprite;
    kxPair close_position;
    int ex = 0;
    int size = 0;
    int left = 0, top = 0, right = 0, bottom = 0;
    kxPair bar;
    kxPair frame_size;
    kxPair shadow_offset;
    kxPair icons_top_margin;
    kxPair icons_bottom_margin;
    kxPair icons_icon_offset;
    kxPair text_margin;
    int line = 0;

    void load_xml(const kxXmlNode& node);
    void serialize(kxBinaryFile& file);
};

class kxComputerTheme {
public:
    kxSpriteFontData font;
    kxComputerToolbarTheme toolbar;
    kxComputerCursorTheme cursor;
    kxComputerIconTheme icon;
    kxComputerDesktopTheme desktop;
    kxComputerFrameTheme frame;

    // The theme file's root: its children cursor, toolbar, desktop, frame, font and icon.
    void load_xml(const kxXmlNode& root);
    void serialize(kxBinaryFile& file);
};
