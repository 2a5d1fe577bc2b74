// The inventory page of the in-game menu: the item view and the stats page framed side by side
// in the middle of the screen, with a page arrow at each screen edge showing the key that turns
// the menu page. While an item script runs, only its dialogue window is drawn.
#pragma once

#include "gui/kxGuiElement.h"
#include "gui/kxInventoryPages.h"
#include "gui/kxLateBuild.h"
#include "gui/kxPageArrow.h"
#include "gui/kxStatsPage.h"

class kxGuiInventoryData;
class kxGuiPageArrowData;
class kxHeroData;

class kxInventoryWindow : public kxLateBuild {
public:
    enum { OPENING, SHOWN, CLOSING, CLOSED };

    kxInventoryWindow();
    kxInventoryWindow(const kxInventoryWindow&) = delete;
    kxInventoryWindow& operator=(const kxInventoryWindow&) = delete;

    void init(const kxGuiInventoryData& data, const kxGuiPageArrowData& arrow, const kxKeyGlyphTable* keys,
              const kxButtonGlyphTable* buttons, const kxGuiContext& context);
    void set_dialogue_window(kxDialogueWindow* window) {
        ensure_built();
        pages.set_dialogue_window(window);
    }
    void resize(const kxVector2& screen, int pixel_snap);
    void open(kxGameProgress* progress, const kxHeroData* hero, kxInputState* input);
    void update();
    void draw();
    bool is_closed() const { return ensure_built(), state == CLOSED; }
    bool is_running_script() const { return ensure_built(), pages.is_running_script(); }
    bool left_arrow_clicked() const { return ensure_built(), arrow_clicked(left_arrow); }
    bool right_arrow_clicked() const { return ensure_built(), arrow_clicked(right_arrow); }

    kxPageArrow& get_left_arrow() { return ensure_built(), left_arrow; }
    kxPageArrow& get_right_arrow() { return ensure_built(), right_arrow; }
    kxInventoryPages& get_pages() { return ensure_built(), pages; }
    kxStatsPage& get_stats() { return ensure_built(), stats; }
    kxGuiElement& get_root() { return ensure_built(), root; }
    int get_state() const { return ensure_built(), state; }

private:
    bool arrow_clicked(const kxPageArrow& arrow) const;

    kxPageArrow left_arrow;
    kxPageArrow right_arrow;
    kxVector2 screen_size;
    kxBasicBatcher* batcher = nullptr;
    kxInputState* input = nullptr;
    kxGameProgress* progress = nullptr;
    const kxGuiInventoryData* data = nullptr;
    kxInventoryPages pages;
    kxStatsPage stats;
    const kxKeyGlyphTable* key_glyphs = nullptr;
    const kxButtonGlyphTable* button_glyphs = nullptr;
    int state = CLOSED;
    int timer = 0;
    kxGuiElement root;
    kxGuiElement pair;
};
