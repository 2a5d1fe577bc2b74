// Every window's layout record plus the shared GUI graphics (atlas, texture, font, cursor
// sprite name, key and button glyph tables). Filled from the world's "gui" element and the
// layout files it names, or from the world database's binary cache. Large: keep it inside an
// owner on the heap.
#pragma once

#include "engine/kxGlyphTable.h"
#include "gui/kxDebugConsole.h"
#include "gui/kxGuiLayoutRecords.h"
#include "render/kxSpriteDataContainer.h"
#include "render/kxSpriteFont.h"
#include "render/kxTexture.h"

class kxGuiData {
public:
    // members in binary order
    kxGuiMainMenuData main_menu;
    kxGuiOptionsData options;
    kxGuiCreditsData credits;
    kxGuiFileWindowData file_window;
    kxGuiDialogueData dialogue;
    kxGuiSelectionFrameData selection_frame;
    kxGuiNoticeData notice;
    kxGuiOverlayBoxData overlay_box;
    kxGuiSpeechBubbleData speech_bubble;
    kxGuiInfoBoxData info_box;
    kxGuiTimeBoxData time_box;
    kxGuiConsoleData console;
    kxGuiPageArrowData page_arrow;
    kxGuiQuestWindowData quest_window;
    kxGuiInventoryData inventory;
    kxGuiShopWindowData shop_window;
    kxGuiRelationshipData relationship;
    kxGuiStatusViewData status_view;
    kxKeyGlyphTable key_glyphs;
    kxButtonGlyphTable button_glyphs;
    kxGuiKeyboardOptionsData keyboard_options;
    kxGuiGamepadOptionsData gamepad_options;
    kxString cursor_sprite;
    kxString batcher_name;  // cached, not used: the GUI manager's batchers have fixed names
    kxSpriteDataContainer sprites;
    kxSpriteFont font;  // points into sprites: rebuilt whenever they are refilled
    kxTexture texture;

    // The "gui" element: graphics (batcher, sprite, texture) and the gui_datas files, whose root
    // children go through read_node in document order. An unreadable file is skipped.
    void load(const kxXmlNode& gui);
    // Fills the record the element names; other names do nothing.
    void read_node(const kxXmlNode& node);
    // The time box record from the "time" child.
    void read_hud(const kxXmlNode& node);
    void read_inventory(const kxXmlNode& node);
    void read_relationship(const kxXmlNode& node);
    // Members in the order above, by the file's mode; a bool before the atlas tells whether
    // the graphics (atlas, font, texture) follow.
    void serialize(kxBinaryFile& file);
    // Members up to the batcher name (the layout records without the graphics).
    void serialize_records(kxBinaryFile& file);
    // Every member as a new record holds it (a member added above is added here too).
    void clear();
};
