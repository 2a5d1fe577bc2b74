/*
 * Loads and stores the GUI's layout records and graphics. load reads the atlas and texture named
 * by the graphics element, then hands each root child of each listed layout file to read_node,
 * which picks the record by element name. serialize moves the same members to or from the binary
 * cache: the records first, then the optional graphics. The font's glyphs refer into the sprite
 * container, so every path that refills or empties the container drops or rebuilds the font with
 * it.
 */
#include "gui/kxGuiData.h"

#include <cstring>

#include "foundation/kxBinaryFile.h"
#include "foundation/kxDataReport.h"
#include "foundation/kxFolderControl.h"
#include "foundation/kxXmlDocument.h"
#include "foundation/kxXmlNode.h"

void kxGuiData::load(const kxXmlNode& gui) {
    const kxXmlNode graphics = kx_gui_required_child(gui, "graphics", "kxGuiData");
    batcher_name = graphics.get_string("batcher");
    kxString path;
    kxFolderControl::get_data_path(path, graphics.get_string("sprite"));
    sprites.load(path.get_chars());
    // the old glyphs point into the refilled list
    font.clear_glyphs();
    kxFolderControl::get_data_path(path, graphics.get_string("texture"));
    texture.load(path.get_chars());
    sprites.check_image(texture);

    const kxXmlNode datas = kx_gui_required_child(gui, "gui_datas", "kxGuiData");
    // Files are read in their listed order and elements in document order, so when two elements
    // share a name, the later one's read_xml runs last over the same record.
    for (kxXmlNode d = datas.get_child("data"); d.is_valid(); d = d.get_next("data")) {
        kxFolderControl::get_data_path(path, d.get_string("name"));
        // The scope object lives to the end of this iteration, spanning the read of this file and
        // all its elements.
        kxDataScope scope(path.get_chars());
        kxXmlDocument doc;
        if (!doc.read_file(path.get_chars())) continue;
        for (kxXmlNode n = doc.get_root().get_child(); n.is_valid(); n = n.get_next()) read_node(n);
    }
}

void kxGuiData::read_node(const kxXmlNode& node) {
    const char* name = node.get_name();
    // load_xml is given sprites, so the atlas must be filled first; load ensures this by reading
    // the graphics element before any layout file.
    if (strcmp(name, "font") == 0) {
        font.clear_glyphs();
        font.load_xml(node, sprites);
    } else if (strcmp(name, "main_menu") == 0) {
        main_menu.read_xml(node);
    } else if (strcmp(name, "options") == 0) {
        options.read_xml(node);
    } else if (strcmp(name, "credits") == 0) {
        credits.read_xml(node);
    } else if (strcmp(name, "file_window") == 0) {
        file_window.read_xml(node);
    } else if (strcmp(name, "dialogue_window") == 0) {
        dialogue.read_xml(node);
    } else if (strcmp(name, "dialogue_selection_frame") == 0) {
        selection_frame.read_xml(node);
    } else if (strcmp(name, "under_construction") == 0) {
        notice.read_xml(node);
    } else if (strcmp(name, "overlay_box") == 0) {
        overlay_box.read_xml(node);
    } else if (strcmp(name, "speech_bubble") == 0) {
        speech_bubble.read_xml(node);
    } else if (strcmp(name, "info_box") == 0) {
        info_box.read_xml(node);
    } else if (strcmp(name, "status_view") == 0) {
        status_view.read_xml(node);
    } else if (strcmp(name, "quest_window") == 0) {
        quest_window.read_xml(node);
    } else if (strcmp(name, "shop_window") == 0) {
        shop_window.read_xml(node);
    } else if (strcmp(name, "inventory_window") == 0) {
        // The inventory, relationship and hud elements wrap their records in named children, and
        // one inventory element fills two records.
        read_inventory(node);
    } else if (strcmp(name, "relationship_window") == 0) {
        read_relationship(node);
    } else if (strcmp(name, "hud") == 0) {
        read_hud(node);
    } else if (strcmp(name, "console") == 0) {
        console.read_xml(node);
    } else if (strcmp(name, "keyboard") == 0) {
        key_glyphs.read_xml(node);
    } else if (strcmp(name, "gamepad") == 0) {
        button_glyphs.read_xml(node);
    } else if (strcmp(name, "cursor") == 0) {
        cursor_sprite = node.get_string("sprite");
    } else if (strcmp(name, "keyboard_options") == 0) {
        keyboard_options.read_xml(node);
    } else if (strcmp(name, "gamepad_options") == 0) {
        gamepad_options.read_xml(node);
    } else if (strcmp(name, "page_arrow") == 0) {
        page_arrow.read_xml(node);
    }
}

// A hud element without a time child is reported by kx_gui_required_child, and read_xml still runs
// on the node it returns.
void kxGuiData::read_hud(const kxXmlNode& node) { time_box.read_xml(kx_gui_required_child(node, "time", "kxGuiData")); }

void kxGuiData::read_inventory(const kxXmlNode& node) {
    inventory.inventory.read_xml(kx_gui_required_child(node, "inventory_frame", "kxGuiInventoryData"));
    inventory.status.read_xml(kx_gui_required_child(node, "status_frame", "kxGuiInventoryData"));
}

void kxGuiData::read_relationship(const kxXmlNode& node) {
    relationship.read_xml(kx_gui_required_child(node, "relationship_frame", "kxGuiRelationshipData"));
}

void kxGuiData::clear() {
    // Each record is replaced by a default-constructed one; then the strings are emptied and the
    // graphics released.
    main_menu = kxGuiMainMenuData();
    options = kxGuiOptionsData();
    credits = kxGuiCreditsData();
    file_window = kxGuiFileWindowData();
    dialogue = kxGuiDialogueData();
    selection_frame = kxGuiSelectionFrameData();
    notice = kxGuiNoticeData();
    overlay_box = kxGuiOverlayBoxData();
    speech_bubble = kxGuiSpeechBubbleData();
    info_box = kxGuiInfoBoxData();
    time_box = kxGuiTimeBoxData();
    console = kxGuiConsoleData();
    page_arrow = kxGuiPageArrowData();
    quest_window = kxGuiQuestWindowData();
    inventory = kxGuiInventoryData();
    shop_window = kxGuiShopWindowData();
    relationship = kxGuiRelationshipData();
    status_view = kxGuiStatusViewData();
    key_glyphs = kxKeyGlyphTable();
    button_glyphs = kxButtonGlyphTable();
    keyboard_options = kxGuiKeyboardOptionsData();
    gamepad_options = kxGuiGamepadOptionsData();
    cursor_sprite = "";
    batcher_name = "";
    // the font points into the sprites: it goes first
    font = kxSpriteFont();
    sprites.clear();
    // The atlas name is emptied too, since serialize treats an empty name as meaning there are no
    // graphics to write.
    sprites.set_name("");
    texture.clear();
}

void kxGuiData::serialize(kxBinaryFile& f) {
    serialize_records(f);
    // A world without GUI graphics stores none (a flag says which), so neither writing nor
    // reading its cache touches an atlas or image that is not there.
    bool graphics = !f.is_writing() || !sprites.get_name().is_empty();
    f.serialize_bool(graphics);
    if (!graphics) {
        // Reading a cache without graphics empties the font before the atlas and texture, so
        // nothing from an earlier world is left behind.
        if (f.is_reading()) {
            font.clear_glyphs();
            sprites.clear();
            texture.release();
        }
        return;
    }
    // The atlas must precede the font, whose serialize is handed the container, and the texture
    // follows; reading depends on this same order.
    sprites.serialize(f);
    // built against the container just read
    font.serialize(f, sprites);
    texture.serialize(f);
}

// Writing and reading run through this one list, so adding, removing or reordering a line changes
// the cache format for both at once.
void kxGuiData::serialize_records(kxBinaryFile& f) {
    main_menu.serialize(f);
    options.serialize(f);
    credits.serialize(f);
    file_window.serialize(f);
    dialogue.serialize(f);
    selection_frame.serialize(f);
    notice.serialize(f);
    overlay_box.serialize(f);
    speech_bubble.serialize(f);
    info_box.serialize(f);
    time_box.serialize(f);
    console.serialize(f);
    page_arrow.serialize(f);
    quest_window.serialize(f);
    inventory.serialize(f);
    shop_window.serialize(f);
    relationship.serialize(f);
    status_view.serialize(f);
    key_glyphs.serialize(f);
    button_glyphs.serialize(f);
    keyboard_options.serialize(f);
    gamepad_options.serialize(f);
    f.serialize_string(cursor_sprite);
    f.serialize_string(batcher_name);
}
