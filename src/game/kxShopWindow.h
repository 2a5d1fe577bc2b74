// A shop on screen. kxShopWindow is the buying side: a tiled frame, the buy, sell and exit
// buttons, the grid of the items for sale with their buy prices in the item panel, a cursor and
// a yes/no box before each purchase. kxShopController puts it beside the inventory pages in
// their sell role and moves the player between buying and selling.
#pragma once

#include "foundation/kxPair.h"
#include "foundation/kxRandom.h"
#include "foundation/kxVector2.h"
#include "gui/kxGuiElement.h"
#include "gui/kxGuiPicture.h"
#include "gui/kxInventoryPages.h"
#include "gui/kxItemGrid.h"
#include "gui/kxLateBuild.h"
#include "gui/kxYesNoBox.h"
#include "world/kxItemInfoPanel.h"

class kxBasicBatcher;
class kxButtonGlyphTable;
class kxGameProgress;
class kxGuiInventoryData;
class kxGuiShopWindowData;
class kxInputState;
class kxItemData;
class kxKeyGlyphTable;
class kxShopData;
struct kxGuiContext;

class kxShopWindow {
public:
    // States of the window. EXIT_CHOSEN has no case in update and blocks mouse clicks, so it stays
    // until open or reset_state.
    enum { BUTTON_BAR, SELLING, CHOOSING, CONFIRMING, EXIT_CHOSEN };
    // Indices into buttons. update's wrap relies on exactly three values, from 0 to 2.
    enum { BUY, SELL, EXIT };
    // The most frame cells that init makes; any more are dropped.
    static const int max_tiles = 64;

    kxShopWindow();
    kxShopWindow(const kxShopWindow&) = delete;
    kxShopWindow& operator=(const kxShopWindow&) = delete;

    void init(const kxGuiShopWindowData& data, const kxKeyGlyphTable* keys, const kxButtonGlyphTable* buttons,
              const kxGuiContext& context);
    void open(kxGameProgress* progress, const kxShopData* shop, kxInputState* input);
    void update();
    void switch_to_selling();
    void reset_state() { set_state(BUTTON_BAR); }
    bool is_exit() const { return state == EXIT_CHOSEN; }
    bool is_selling() const { return state == SELLING; }
    // True both on the bar and in the grid, so the controller leaves selling from either state.
    bool is_buying() const { return state == BUTTON_BAR || state == CHOOSING; }
    // Non-null only for the frame in which a purchase was made, because update clears it first.
    const kxItemData* get_last_bought() const { return last_bought; }
    void set_position(const kxVector2& screen, int pixel_snap);
    kxGuiElement& get_root() { return root; }

    int get_state() const { return state; }
    int get_button() const { return button; }
    kxItemGrid& get_grid() { return grid; }
    kxItemInfoPanel& get_panel() { return panel; }
    kxGuiPicture& get_button_picture(int b) { return buttons[b]; }
    kxGuiPicture& get_cursor() { return cursor; }
    kxYesNoBox& get_yes_no() { return yes_no; }
    kxRandom& get_random() { return random; }
    int get_tile_count() const { return tile_count; }

private:
    // Setting a state, even the current one, clears entered, so the next update runs that state's
    // entry code again.
    void set_state(int s) {
        state = s;
        entered = false;
    }
    void place_cursor();
    void refresh_panel();
    kxVector2 get_pointer() const;

    kxRandom random;
    const kxGuiShopWindowData* data = nullptr;
    const kxShopData* shop = nullptr;
    kxGameProgress* progress = nullptr;
    kxInputState* input = nullptr;
    kxVector2 screen_size;
    kxGuiElement root;
    kxGuiPicture tiles[max_tiles];
    int tile_count = 0;
    kxItemGrid grid;
    kxItemInfoPanel panel;
    kxGuiPicture buttons[3];
    kxGuiPicture cursor;
    kxYesNoBox yes_no;
    // The grid cell the panel last showed; (−1, −1) forces a reload.
    kxPair last_panel_cell = kxPair(-1, -1);
    int button = BUY;
    int state = BUTTON_BAR;
    bool entered = false;
    const kxItemData* last_bought = nullptr;
};

class kxShopController : public kxLateBuild {
public:
    // CLOSED is the start state. open moves to BUYING, and choosing exit returns here.
    enum { BUYING, SELLING, CLOSED };

    kxShopController();
    kxShopController(const kxShopController&) = delete;
    kxShopController& operator=(const kxShopController&) = delete;

    void init(const kxGuiShopWindowData& shop_data, const kxGuiInventoryData& inventory_data, const kxKeyGlyphTable* keys,
              const kxButtonGlyphTable* buttons, const kxGuiContext& context);
    void resize(const kxVector2& screen, int pixel_snap);
    void open(kxGameProgress* progress, const kxShopData* shop, kxInputState* input);
    void update();
    // Each accessor runs the late build before it reads.
    bool is_closed() const { return ensure_built(), mode == CLOSED; }
    void draw();

    int get_mode() const { return ensure_built(), mode; }
    kxShopWindow& get_window() { return ensure_built(), window; }
    kxInventoryPages& get_pages() { return ensure_built(), pages; }
    kxGuiElement& get_root() { return ensure_built(), root; }

private:
    // As in the window, clearing entered makes the mode's entry code run on the next update.
    void set_mode(int m) {
        mode = m;
        entered = false;
    }

    kxBasicBatcher* batcher = nullptr;
    kxVector2 screen_size;
    kxGuiElement root;
    kxGameProgress* progress = nullptr;
    const kxShopData* shop = nullptr;
    kxInputState* input = nullptr;
    kxShopWindow window;
    kxInventoryPages pages;
    int mode = CLOSED;
    bool entered = false;
};
