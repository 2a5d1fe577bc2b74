// Layout records of the game's windows. Each reads its XML element (read_xml) and reads or
// writes its binary form in one serialize (the file's mode decides), fields in the order of
// declaration unless a comment says otherwise. Elements a record names are required: a missing
// one prints a line naming it and the record, and reads as an element without attributes.
#pragma once

#include "foundation/kxColor.h"
#include "foundation/kxFixed.h"
#include "foundation/kxPair.h"
#include "foundation/kxString.h"
#include "foundation/kxVector2.h"
#include "gui/kxGuiFrameData.h"
#include "gui/kxGuiPictureData.h"
#include "gui/kxGuiTextData.h"
#include "gui/kxMovePattern.h"

// Declares the plain layout records that the game windows are built from. Small shared records
// such as rectangles, margins, text colours, the yes/no popup and the time box are held by value
// inside the larger window records. kxBinaryFile, kxXmlNode and kxGuiTextStyle are only
// forward-declared, because every record takes them by reference. Only kxGuiMargins has inline
// code, which turns its integer margins into kxVector2 values for placement arithmetic. Fixed-size
// arrays are indexed either by the enum constants declared beside them or in the orders the
// comments give.
class kxBinaryFile;
class kxXmlNode;
class kxGuiTextStyle;

// ---- shared small records ----

class kxGuiRectData {
public:
    // Integer rectangle; kxGuiQuestWindowData keeps five of these in bounds, one for each of its
    // areas.
    int x = 0, y = 0, w = 0, h = 0;
    void read_xml(const kxXmlNode& node);
    void serialize(kxBinaryFile& file);
};

// Integer margins whose accessors convert to float, so a layout can combine them directly with
// kxVector2 positions and sizes.
class kxGuiMargins {
public:
    // line is separate from the four sides: get_inner_size ignores it and only get_line exposes
    // it.
    int left = 0, right = 0, top = 0, bottom = 0, line = 0;

    kxVector2 get_top_left() const { return kxVector2(float(left), float(top)); }
    // Returns the right and bottom margin amounts as a vector, not the coordinate of a corner.
    kxVector2 get_bottom_right() const { return kxVector2(float(right), float(bottom)); }
    // Subtracts both horizontal and both vertical margins from the size. For example, size (100,
    // 50) with left 4, right 6, top 2 and bottom 3 gives (90, 45). Nothing clamps the result, so
    // margins wider than the size give a negative extent.
    kxVector2 get_inner_size(const kxVector2& size) const {
        return kxVector2(size.x - float(left) - float(right), size.y - float(top) - float(bottom));
    }
    float get_line() const { return float(line); }

    void read_xml(const kxXmlNode& node);
    void serialize(kxBinaryFile& file);
};

// Text colours with an optional background and an integer scale. The dialogue, menus, popups and
// file window each embed one or more of these records.
class kxGuiTextColor {
public:
    kxColor color;
    kxColor background_color;
    bool has_background = false;
    int scale = 1;

    // r, g, b, a; br, bg, bb, ba (each 255 when absent, read whatever the flag); the flag is set
    // by any of them; scale 1 when absent.
    void read_xml(const kxXmlNode& node);
    void serialize(kxBinaryFile& file);
    // Const, and takes the style by reference, so it can change the given style in place while
    // this record stays unchanged.
    void apply_to_style(kxGuiTextStyle& style) const;
};

// Two-button confirmation popup. Each button has a sprite, a key and a label, kept in
// positive/negative pairs. Both the inventory frame and the shop window embed one as popup, each
// placing it with its own popup_offset.
class kxGuiYesNoData {
public:
    kxGuiTileBoxData frame;
    kxGuiTextColor text_color;
    kxGuiMargins margins;
    kxPair button_offset;
    kxString positive_button, negative_button;
    kxString positive_key, negative_key;
    kxString positive_text, negative_text;

    void read_xml(const kxXmlNode& node);
    void serialize(kxBinaryFile& file);
};

// A page arrow's sprite together with the kxMovePattern that moves it.
class kxGuiPageArrowData {
public:
    kxString sprite;
    kxMovePattern shake;
    void read_xml(const kxXmlNode& node);
    void serialize(kxBinaryFile& file);
};

// kxGuiFileWindowData embeds one of these as slot_time_box. It holds a background sprite, two text
// layouts and three fixed string tables of 4, 4 and 7 entries.
class kxGuiTimeBoxData {
public:
    kxPair position;
    int place = 0;
    kxString background;
    kxGuiTextData day_text;
    kxGuiTextData time_text;
    kxString arrows[4];
    kxString time_names[4];
    kxString day_names[7];

    void read_xml(const kxXmlNode& node);
    void serialize(kxBinaryFile& file);
};

class kxGuiStatusViewData {
public:
    kxColor overlay_color;
    void read_xml(const kxXmlNode& node);
    void serialize(kxBinaryFile& file);
};

// ---- the script-driven windows ----

class kxGuiDialogueData {
public:
    int bottom_offset = 0;
    int mid_count = 0;
    // left name, left, middle, right, right name
    kxString outline[5];
    kxString frame[5];
    kxColor overlay_color;
    kxString inner_sprite;
    int inner_x_left = 0, inner_x_right = 0, inner_y_top = 0, inner_y_bottom = 0;
    kxColor inner_color;
    // A fixed-point scale, kept apart from the integer scale inside text_color and name_color. The
    // two kinds of scale are therefore stored separately.
    kxFixed text_scale;
    int text_left_margin = 0, text_right_margin = 0, text_name_y = 0, text_up_y = 0, text_row_offset = 0;
    kxGuiTextColor text_color;
    kxGuiTextColor name_color;
    kxFixed shake_offset;
    kxFixed shake_velocity;
    // An integer count, while the shake offset and velocity above it are fixed-point.
    int shake_count = 0;
    kxPair hide_button;
    int hide_button_place = 0;

    void read_xml(const kxXmlNode& node);
    void serialize(kxBinaryFile& file);
};

// Same frame, text colour and margins layout as kxGuiYesNoData, but with four button slots instead
// of a positive/negative pair.
class kxGuiSelectionFrameData {
public:
    kxGuiTileBoxData frame;
    kxGuiTextColor text_color;
    kxGuiMargins margins;
    kxString buttons[4];  // first .. fourth
    // keys[i] goes with buttons[i]; the same index is used for both arrays.
    kxString keys[4];
    kxPair button_offset;

    void read_xml(const kxXmlNode& node);
    void serialize(kxBinaryFile& file);
};

class kxGuiSpeechBubbleData {
public:
    // Seven sprite names for the parts of the bubble. The pointer comes in separate left and right
    // sprites, both shifted by pointer_x_offset.
    kxString top_left, bottom_right, top_right, bottom_left, top_middle, bottom_middle, centre;
    kxString pointer_left, pointer_right;
    int pointer_x_offset = 0;
    kxGuiTextColor text_color;
    int margin_left = 0, margin_right = 0, margin_top = 0, margin_bottom = 0;
    kxPair npc_offset;

    void read_xml(const kxXmlNode& node);
    void serialize(kxBinaryFile& file);
};

class kxGuiInfoBoxData {
public:
    kxGuiTileBoxData frame;
    kxGuiTextColor text_color;
    int item_color_id = 0;
    kxPair object_offset;
    // stored left, top, right, bottom
    int item_margin_left = 0, item_margin_top = 0, item_margin_right = 0, item_margin_bottom = 0;
    // Two button/key pairs stored as plain strings, not as a kxGuiYesNoData.
    kxString first_button, first_key, second_button, second_key;
    int answer_spacing = 0;

    void read_xml(const kxXmlNode& node);
    void serialize(kxBinaryFile& file);
};

class kxGuiOverlayBoxData {
public:
    kxString left, middle, right;
    // Three integer timings, one for each named phase of the overlay.
    int reveal_time = 0, show_time = 0, hide_time = 0;
    kxGuiTextColor text_color;

    void read_xml(const kxXmlNode& node);
    void serialize(kxBinaryFile& file);
};

class kxGuiNoticeData {
public:
    kxString main_sprite;
    int main_place = 0;
    kxString background_sprite;
    kxColor background_color;
    kxString sound_name;

    void read_xml(const kxXmlNode& node);
    void serialize(kxBinaryFile& file);
};

// ---- menu windows ----

class kxGuiMainMenuData {
public:
    // ENTRY_COUNT is 7, one past QUIT. It sizes entry_positions and entry_texts, so both arrays
    // use the same constants: entry_texts[OPTIONS] is index 4.
    enum { SAVE_GAME, RESUME_GAME, NEW_GAME, LOAD_GAME, OPTIONS, CREDITS, QUIT, ENTRY_COUNT };

    kxString title_sprite;
    kxPair title_position;
    kxGuiPictureData link_button;
    kxString link_url;
    kxString cursor_sprite;
    kxColor background_color;
    kxString background_sprite;
    kxPair panel_size;
    kxPair entry_size;
    kxFixed entry_text_scale;
    kxPair entry_positions[ENTRY_COUNT];
    kxGuiTextColor text_color;
    kxString entry_texts[ENTRY_COUNT];
    kxPair version_position;
    kxString version_text;
    kxFixed version_scale;
    kxMovePattern cursor_pattern;

    void read_xml(const kxXmlNode& node);
    void serialize(kxBinaryFile& file);
};

// One labelled row of the options window: stored label position, control position, text.
struct kxGuiOptionsRow {
    kxPair label_position;
    kxPair control_position;
    kxString text;
};

class kxGuiOptionsData {
public:
    // ROW_COUNT is 5 and sizes rows, so rows[RESOLUTION] is rows[3].
    enum { SOUND, MUSIC, SCREEN, RESOLUTION, CONTROLS, ROW_COUNT };

    kxPair window_size;
    kxColor background_color;
    kxString background_sprite;
    kxString selection_sprite;
    kxPair selection_size;
    // The same four slider sprite names also appear in kxGuiGamepadOptionsData.
    kxString slider_bg, slider_fg, slider_active, slider_inactive;
    kxGuiOptionsRow rows[ROW_COUNT];
    kxPair edit_controls_position;
    kxString edit_controls_keyboard_text, edit_controls_gamepad_text;
    kxString back_text;
    kxPair back_position;
    kxGuiTextColor text_color;
    kxMovePattern cursor_pattern;

    void read_xml(const kxXmlNode& node);
    void serialize(kxBinaryFile& file);
};

class kxGuiCreditsItem {
public:
    kxString value;  // text or sprite name
    int space_below = 0;
    kxGuiColorData color;
    // Chooses whether value is a text or a sprite name. The default false means a sprite.
    bool is_text = false;

    // The default colour is copied into a text item without its own color element.
    void read_xml(const kxXmlNode& node, const kxGuiColorData& default_color);
    void serialize(kxBinaryFile& file);
};

class kxGuiCreditsData {
public:
    // Capacity of items. The array is built in place, so every record holds all 128 item objects
    // whatever item_count says.
    static const int max_items = 128;

    // Number of leading entries of items in use, kept between 0 and max_items.
    int item_count = 0;
    kxGuiCreditsItem items[max_items];
    kxPair window_size;
    // A kxGuiColorData, of the same type as the colour a credits item stores for itself.
    kxGuiColorData default_text_color;
    kxColor background_color;
    kxString background_sprite;
    kxFixed move_speed;
    kxFixed press_speed;

    void read_xml(const kxXmlNode& node);
    // count, the items, then the rest; a stored count above 128 keeps 128 and reads the rest
    // past, a negative one reads as 0.
    void serialize(kxBinaryFile& file);
};

class kxGuiFileWindowData {
public:
    kxPair window_size;
    // A plain kxColor here, unlike the kxGuiTextColor records used for the exit label, the slots
    // and the time.
    kxColor default_text_color;
    kxColor background_color;
    kxString background_sprite;
    kxString exit_label;
    kxPair exit_position;
    kxPair exit_size;
    kxString exit_selection_sprite;
    kxGuiTextColor exit_text_color;
    kxMovePattern cursor_pattern;
    kxPair slot_size;
    kxString slot_frame;
    kxGuiTextColor slot_text_color;
    kxPair slot_auto_position;
    kxPair slot_position;
    kxPair slot_offset;
    kxFixed slot_velocity;
    kxGuiMargins time_margins;
    kxGuiTextColor time_text_color;
    kxGuiTextData room_text;
    // A whole time box embedded in the record. Its own day_text and time_text sit beside
    // room_text.
    kxGuiTimeBoxData slot_time_box;

    void read_xml(const kxXmlNode& node);
    void serialize(kxBinaryFile& file);
};

// First part shared by the keyboard and gamepad option records.
class kxGuiControlsOptionsBase {
public:
    // A kxGuiColorData, not the kxGuiTextColor that most other records use.
    kxGuiColorData text_color;
    int text_place = 0;
    kxPair text_top_left;
    kxPair text_size;
    kxPair offset;
    int button_place = 0;
    kxPair button_size;
    kxPair button_top_left;
    kxString background_sprite;
    kxColor background_color;
    kxString selection_sprite;
    kxPair selection_size;
    kxMovePattern cursor_pattern;

protected:
    // button_name: "button" (gamepad) or "key" (keyboard). The selection and the pattern are
    // read here too, but stored after each record's own fields.
    void read_base(const kxXmlNode& node, const char* button_name, const char* record);
    // Split from serialize_tail so a derived serialize can put its own fields between the two
    // calls. This matches the storage order described for read_base.
    void serialize_base(kxBinaryFile& file);
    void serialize_tail(kxBinaryFile& file);
};

// Adds four slider sprites and six texts to the shared base.
class kxGuiGamepadOptionsData : public kxGuiControlsOptionsBase {
public:
    kxString slider_bg, slider_fg, slider_active, slider_inactive;
    kxString text_bind, text_error, text_back, text_deadzone, text_xy, text_defaults;

    void read_xml(const kxXmlNode& node);
    void serialize(kxBinaryFile& file);
};

// Its three texts bind, back and defaults also appear, by the same names, in the gamepad record.
class kxGuiKeyboardOptionsData : public kxGuiControlsOptionsBase {
public:
    kxString text_bind, text_back, text_defaults;

    void read_xml(const kxXmlNode& node);
    void serialize(kxBinaryFile& file);
};

// ---- in-game pages ----

class kxGuiQuestWindowData {
public:
    kxString box_sprite;
    // Nine tile sprite names for the frame. The shop and relationship records also keep nine-entry
    // frame_tiles arrays.
    kxString frame_tiles[9];
    kxString check_on, check_off;
    kxString arrow_up, arrow_down;
    kxString special_sprite;
    // top frame, box frame, selection frame, header text, complete text, progress text,
    // description text
    kxColor colors[7];
    kxPair left_frame_tiles, right_frame_tiles;
    // quest, status, description, quest cursor, status cursor
    kxGuiMargins margins[5];
    // Height and vertical spacing of one quest row. The status pair below does the same for status
    // rows.
    int quest_element_height = 0, quest_element_margin_y = 0;
    int status_element_height = 0, status_element_margin_y = 0;
    int box_header_margin_x = 0, box_header_margin_y = 0;
    int box_header_height = 0;
    // main quest, side quest, description, status, rewards
    kxGuiRectData bounds[5];
    kxString money_sprite;
    kxPair item_count_offset;
    kxGuiMargins rewards_margin;
    kxColor item_count_text_color;
    kxPair item_offset;

    void read_xml(const kxXmlNode& node);
    void serialize(kxBinaryFile& file);
};

// Shared by the inventory frame and the shop window; each places it with its own
// item_grid_position.
class kxGuiItemGridData {
public:
    kxPair reveal_grid_size;
    kxString item_sprite;
    kxPair item_position;
    kxPair item_offset;
    kxPair frame_size;
    kxString arrow_down_sprite;
    kxString arrow_up_sprite;
    kxPair arrow_up_position;
    kxPair arrow_down_position;
    kxColor item_count_color;
    kxPair item_count_offset;

    void read_xml(const kxXmlNode& node);
    void serialize(kxBinaryFile& file);
};

// Also shared by the inventory frame and the shop window, each with its own item_box_position.
class kxGuiItemBoxData {
public:
    kxGuiNineSliceData box;
    kxString money_sprite;
    kxPair money_position;
    // money, title, description, stat
    kxGuiMargins margins[4];
    // title, description, positive stat, negative stat, money
    kxColor colors[5];

    void read_xml(const kxXmlNode& node);
    void serialize(kxBinaryFile& file);
};

class kxGuiInventoryFrameData {
public:
    // CATEGORY_COUNT is 4 and sizes category_sprites and category_positions, so
    // category_sprites[WEAPONS] is index 2.
    enum { FOOD, GEAR, WEAPONS, MISC, CATEGORY_COUNT };

    kxGuiTileFrameData grid_boxes[4];
    kxGuiButtonData money_header;
    kxGuiScrollListData scroll;
    kxPair money_header_position;
    kxPair scroll_position;
    kxString box_sprite;
    kxString category_sprites[CATEGORY_COUNT];
    kxPair category_positions[CATEGORY_COUNT];  // stored sprite, position per button
    kxGuiItemGridData item_grid;
    kxPair item_grid_position;
    kxGuiItemBoxData item_box;
    kxPair item_box_position;
    kxPair popup_offset;
    kxGuiYesNoData popup;
    kxString money_sprite;
    kxPair money_position;
    kxString cursor_sprite;
    kxPair cursor_category_offset;
    kxPair cursor_item_offset;

    void read_xml(const kxXmlNode& node);
    void serialize(kxBinaryFile& file);
};

class kxGuiStatusFrameData {
public:
    kxPair header_position;
    kxGuiButtonData header;
    kxPair stat_box_position;
    kxGuiNineSliceData stat_box;
    kxGuiTileFrameData grid_box;
    kxString reserved[2];  // always empty
    kxString item_box_sprite;
    kxString avatar_box_sprite;
    kxString karma_bad, karma_neutral, karma_good;
    // clothes, tool, accessory, avatar box
    kxPair positions[4];
    kxGuiMargins stats_margin;
    // charisma, strength, intelligence, agility, karma text; karma negative, neutral, positive
    kxColor colors[8];
    // Two integer bounds that sit alongside the three karma sprites and the karma colours at
    // colors[5] to colors[7].
    int karma_bad_threshold = 0, karma_good_threshold = 0;

    void read_xml(const kxXmlNode& node);
    void serialize(kxBinaryFile& file);
};

class kxGuiInventoryData {
public:
    // Groups the inventory and status frames in one record. Only serialize is declared for it, not
    // read_xml.
    kxGuiInventoryFrameData inventory;
    kxGuiStatusFrameData status;
    void serialize(kxBinaryFile& file);
};

// Describes its own frame through frame_size and frame_tiles. The item grid, item box and popup
// reuse the record types of the inventory frame.
class kxGuiShopWindowData {
public:
    kxGuiItemGridData item_grid;
    kxPair item_grid_position;
    kxPair frame_size;
    kxString frame_tiles[9];
    kxString blank_box;
    kxString buy_sprite, sell_sprite, exit_sprite;
    // Each position belongs to the sprite of the same name: buy_position goes with buy_sprite.
    kxPair buy_position, sell_position, exit_position;  // stored after their sprites
    kxGuiItemBoxData item_box;
    kxPair item_box_position;
    kxString cursor_sprite;
    kxPair cursor_header_offset;
    kxPair cursor_item_offset;
    kxPair popup_offset;
    kxGuiYesNoData popup;

    void read_xml(const kxXmlNode& node);
    void serialize(kxBinaryFile& file);
};

class kxGuiRelationshipData {
public:
    kxPair grid_size;
    kxString frame_tiles[9];
    kxString meter_background, meter_cursor;
    kxPair meter_position;
    int meter_left_offset = 0, meter_right_offset = 0;
    kxString character_sprites[2];  // a, b
    kxPair character_position;
    int character_offset = 0;
    kxPair name_position;
    kxGuiTextColor name_text_color;
    // Four smiley sprites that all share the single smiley_position.
    kxString smiley_good, smiley_neutral, smiley_bad, smiley_special;
    kxPair smiley_position;
    kxString arrow_up_sprite;
    kxPair arrow_up_position;
    kxString arrow_down_sprite;
    kxPair arrow_down_position;
    kxString header_left, header_right, header_middle;
    kxPair header_position;
    kxPair header_text_position;
    // An integer width for the header, which is made of left, middle and right sprites.
    int header_total_width = 0;
    kxString header_text;
    kxGuiTextColor header_text_color;
    int cut_top = 0, cut_bottom = 0;

    void read_xml(const kxXmlNode& node);
    void serialize(kxBinaryFile& file);
};
