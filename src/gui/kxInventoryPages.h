// The item view: the items the player holds on four category pages (food, gear, weapons, misc),
// each an item grid, with the category buttons above, the item panel, the money and a cursor.
// In the inventory window it is the use view: confirming an item runs its script on the view's
// own runner (no room), whose dialogue lines and choices show in the dialogue window and whose
// other requests are passed over. In the shop it is the sell view: confirming an item with a sell
// price asks in a yes/no box and sells one piece.
#pragma once

#include <memory>

#include "foundation/kxPair.h"
#include "foundation/kxRandom.h"
#include "foundation/kxVector2.h"
#include "gui/kxGuiFrames.h"
#include "gui/kxGuiPicture.h"
#include "gui/kxItemGrid.h"
#include "gui/kxYesNoBox.h"
#include "world/kxItemInfoPanel.h"

class kxBasicBatcher;
class kxButtonGlyphTable;
class kxDialogueWindow;
class kxGameProgress;
class kxGuiInventoryFrameData;
class kxInputState;
class kxItemData;
class kxKeyGlyphTable;
class kxScriptRunner;
class kxShopData;
struct kxGuiContext;

class kxInventoryPages {
public:
    enum { CATEGORY_ROW, IN_GRID, CONFIRMING_SALE, RUNNING_SCRIPT, HANDED_BACK, UNFOCUSED };
    static const int category_count = 4;
    // Requests an item script may make in one update that no window shows; then it is ended.
    static const int max_skipped_requests = 1000;

    kxInventoryPages();
    ~kxInventoryPages();
    kxInventoryPages(const kxInventoryPages&) = delete;
    kxInventoryPages& operator=(const kxInventoryPages&) = delete;

    void init(const kxGuiInventoryFrameData& data, const kxKeyGlyphTable* keys, const kxButtonGlyphTable* buttons,
              const kxGuiContext& context);
    void set_dialogue_window(kxDialogueWindow* window) { dialogue = window; }
    void resize(const kxVector2& screen, int pixel_snap);
    // Use mode, in the grid. The shop passes its data for the sell sounds.
    void open(kxGameProgress* progress, kxInputState* input, const kxShopData* sell_sounds);
    void set_sell_mode(bool on) { sell_mode = on; }
    void set_cursor_visible(bool on) { cursor.set_hidden(!on); }
    void close();
    void reopen();
    // Shows that category's page.
    void show_category(int c) { switch_category(c); }
    // Shows the first page that holds an item (the first page when none does), its first cell
    // in the panel: what the shop's book opens on.
    void show_held_page();
    // The page of the item's category, rebuilt from the progress and shown.
    void refill_page(const kxItemData& item);
    void update();

    bool is_busy() const { return state != HANDED_BACK && state != UNFOCUSED; }
    bool is_choosing() const { return state == HANDED_BACK; }
    bool is_running_script() const { return state == RUNNING_SCRIPT; }
    kxGuiElement& get_page_root() { return frame.get_root(); }
    void draw_dialogue();

    // ---- for owners and tests ----
    int get_state() const { return state; }
    int get_category() const { return category; }
    int get_category_cursor() const { return category_cursor; }
    bool is_sell_mode() const { return sell_mode; }
    const kxItemData* get_sold_item() const { return sold; }
    kxItemGrid& get_grid(int c) { return grids[c]; }
    kxItemGrid& get_current_grid() { return grids[category]; }
    kxItemInfoPanel& get_panel() { return panel; }
    kxGuiButton& get_money_header() { return money_header; }
    kxGuiPicture& get_money_icon() { return money_icon; }
    kxGuiPicture& get_cursor() { return cursor; }
    kxGuiPicture& get_category_button(int c) { return buttons[c]; }
    kxYesNoBox& get_yes_no() { return yes_no; }
    kxRandom& get_random() { return random; }
    kxGuiTileFrame& get_frame() { return frame; }
    // Sells one piece of the item, as the confirmation does.
    void sell_one(int item_id);

private:
    void set_state(int s) {
        state = s;
        timer = 0;
    }
    void switch_category(int c);
    void place_cursor();
    void show_money();
    void show_panel();
    void fill_grid(int c);
    void run_script(int result);
    kxVector2 get_pointer() const;
    static int category_of(const kxItemData& item);

    kxRandom random;
    const kxShopData* sell_source = nullptr;
    kxVector2 screen_size;
    kxBasicBatcher* batcher = nullptr;
    kxInputState* input = nullptr;
    kxGameProgress* progress = nullptr;
    const kxGuiInventoryFrameData* data = nullptr;
    kxGuiTileFrame frame;
    kxGuiTileFrame::Style frame_styles[category_count];  // the page frame's skin for each category
    kxGuiButton money_header;
    kxItemInfoPanel panel;
    kxGuiPicture money_icon;
    kxGuiPicture buttons[category_count];
    kxItemGrid grids[category_count];
    int category = 0;
    int state = UNFOCUSED;
    int timer = 0;
    kxGuiPicture cursor;
    kxPair remembered = kxPair(0, 0);
    int category_cursor = 0;
    bool sell_mode = false;
    const kxItemData* sold = nullptr;
    kxYesNoBox yes_no;
    std::unique_ptr<kxScriptRunner> runner;
    kxDialogueWindow* dialogue = nullptr;
};
