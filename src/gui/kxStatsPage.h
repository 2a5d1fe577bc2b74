// The right half of the inventory window: the hero's name, the animated avatar with a karma
// icon at its corner, three (empty) equipment boxes and the four stats with karma. It only
// shows: every update reads the stats again, so a script's change shows in the same frame.
#pragma once

#include "gui/kxGuiFrames.h"
#include "gui/kxGuiPicture.h"
#include "gui/kxGuiText.h"
#include "render/kxAnimation.h"

class kxBasicBatcher;
class kxButtonGlyphTable;
class kxGameProgress;
class kxGuiStatusFrameData;
class kxHeroData;
class kxInputState;
class kxKeyGlyphTable;
struct kxGuiContext;

class kxStatsPage {
public:
    enum { CHARISMA, STRENGTH, INTELLIGENCE, AGILITY, STAT_COUNT };

    kxStatsPage();
    kxStatsPage(const kxStatsPage&) = delete;
    kxStatsPage& operator=(const kxStatsPage&) = delete;

    // The glyph tables are not used.
    void init(const kxGuiStatusFrameData& data, const kxKeyGlyphTable* keys, const kxButtonGlyphTable* buttons,
              const kxGuiContext& context);
    void open(kxGameProgress* progress, const kxHeroData* hero, const kxInputState* input);
    void update();
    kxGuiElement& get_root() { return frame.get_root(); }

    // "+n" from 1 up, the number alone otherwise.
    static void format_karma(int karma, kxString& out);

    kxGuiText& get_value(int stat) { return values[stat]; }
    kxGuiText& get_karma_value() { return karma_value; }
    kxGuiPicture& get_karma_icon() { return karma_icon; }
    kxGuiPicture& get_avatar() { return avatar; }
    kxGuiButton& get_header() { return header; }
    const kxAnimation& get_animation() const { return animation; }

private:
    void refresh();

    kxVector2 screen_size;
    kxBasicBatcher* batcher = nullptr;
    const kxInputState* input = nullptr;
    kxGameProgress* progress = nullptr;
    const kxGuiStatusFrameData* data = nullptr;
    kxGuiButton header;
    kxGuiTileFrame frame;
    kxGuiNineSlice stat_box;
    kxGuiPicture equipment[3];
    kxGuiPicture avatar_box;
    kxGuiPicture avatar;
    kxGuiPicture karma_icon;
    kxGuiText labels[STAT_COUNT + 1];  // the four stats, then karma
    kxGuiText values[STAT_COUNT];
    kxGuiText karma_value;
    kxAnimation animation;
    // What the texts show, so an unchanged stat is not laid out again.
    int shown[STAT_COUNT + 1];
};
