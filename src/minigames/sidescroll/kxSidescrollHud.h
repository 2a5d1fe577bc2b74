// The side-scroller's heads-up display: score, time, stage, four hearts, four collectable
// pictures and the weapon and lives counters (a picture, a cross and a number each).
// kxSidescrollHudData is the layout from the definition's "hud" element and its cache;
// kxSidescrollHud is the element tree built from it.
#pragma once

#include "foundation/kxColor.h"
#include "foundation/kxPair.h"
#include "foundation/kxString.h"
#include "foundation/kxVector2.h"
#include "gui/kxGuiElement.h"
#include "gui/kxGuiPicture.h"
#include "gui/kxGuiPictureData.h"
#include "gui/kxGuiText.h"
#include "gui/kxGuiTextData.h"
#include "minigames/layer/kxMinigameScreens.h"

class kxBasicBatcher;
class kxBinaryFile;
class kxSpriteDataContainer;
class kxSpriteFont;
class kxXmlNode;

class kxSidescrollHudCounter {
public:
    kxGuiPictureData picture;
    kxGuiTextData cross_text;
    kxGuiTextData number_text;

    // Children "picture", "cross_text", "number_text".
    void load_xml(const kxXmlNode& node);
};

// A row of four pictures (hearts, collectables).
class kxSidescrollHudRow {
public:
    kxString sprite;
    kxPair position;
    int o_x = 0;  // gap between two pictures
    int place = 0;

    // "sprite"; child "position" with "x", "y", "o_x", "place".
    void load_xml(const kxXmlNode& node);
};

class kxSidescrollHudData {
public:
    kxString background_sprite;
    kxColor background_color;
    kxPair background_size;  // 0 on an axis: the screen's
    int background_place = 0;
    kxMinigamePlacedText score_text;
    kxMinigamePlacedText score_value_text;
    kxMinigamePlacedText time_text;
    kxMinigamePlacedText time_value_text;
    kxMinigamePlacedText stage_text;
    kxMinigamePlacedText stage_value_text;
    kxSidescrollHudRow collectable_picture;
    kxSidescrollHudCounter weapon;
    kxSidescrollHudCounter lives;
    kxMinigamePlacedText heart_text;
    kxSidescrollHudRow heart_picture;

    // The "hud" element; missing children leave their fields empty.
    void load_xml(const kxXmlNode& node);
    // Background; the six texts; collectable row; weapon texts then picture; lives picture then
    // texts; heart text; heart row.
    void serialize(kxBinaryFile& file);
};

class kxSidescrollHud {
public:
    static const int row_length = 4;

    kxSidescrollHud() = default;
    kxSidescrollHud(const kxSidescrollHud&) = delete;
    kxSidescrollHud& operator=(const kxSidescrollHud&) = delete;

    // Builds the tree from the data and lays it out.
    void open(kxPair screen_size, int pixel_snap, const kxSidescrollHudData* hud_data, const kxSpriteFont* font,
              kxSpriteDataContainer* sprites, kxBasicBatcher* batcher);
    void resize(kxPair screen_size, int pixel_snap);
    void layout();

    // frames / 60, rounded up
    void set_time_frames(int frames);
    void set_time(int seconds);
    void set_score(int score);
    void set_weapon_count(int n);
    void set_lives(int n);
    void set_stage(int n);
    void set_stage_name(const char* text);
    // The first n pictures shown, n clamped to 0..4 (callers pass hit points and counts).
    void set_hearts(int n);
    void set_collectables(int n);
    void update() { root.update(); }
    void draw();

    const kxGuiPicture& get_background() const { return background; }
    const kxGuiPicture& get_heart(int i) const { return hearts[i]; }
    const kxGuiPicture& get_collectable(int i) const { return collectables[i]; }
    const kxGuiText& get_time_value() const { return time_value; }
    const kxGuiText& get_score_value() const { return score_value; }
    const kxGuiText& get_stage_value() const { return stage_value; }
    const kxGuiText& get_weapon_number() const { return weapon_number; }
    const kxGuiText& get_lives_number() const { return lives_number; }
    const kxGuiText& get_heart_text() const { return heart_label; }
    const kxGuiElement& get_root() const { return root; }

private:
    void set_number(kxGuiText& text, int n);
    static void set_sprite(kxGuiPicture& picture, const kxString& name);
    void place_row(kxGuiPicture* row, const kxSidescrollHudRow& data);
    void place_text(kxGuiText& text, const kxMinigamePlacedText& data);
    kxRect screen_rect() const;

    kxVector2 screen_size;
    const kxSidescrollHudData* data = nullptr;
    kxGuiElement root;
    kxGuiPicture background;
    kxGuiPicture collectables[row_length];
    kxGuiPicture weapon_picture;
    kxGuiText weapon_cross;
    kxGuiText weapon_number;
    kxGuiPicture lives_picture;
    kxGuiText lives_cross;
    kxGuiText lives_number;
    kxGuiText heart_label;
    kxGuiPicture hearts[row_length];
    kxGuiText time_label;
    kxGuiText time_value;
    kxGuiText score_label;
    kxGuiText score_value;
    kxGuiText stage_label;
    kxGuiText stage_value;
    bool built = false;
};
