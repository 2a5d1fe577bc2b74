// The panel beside the item grid of the inventory and the shop: the selected item's name,
// description and price in a nine-slice frame, laid out by the item box's layout record.
//
//   panel.init(&gui_data->inventory.item_box, &gui_sprites, batcher, font);
//   panel.set_item(item, selling ? 1 : 0);      // the shop passes 2: buy prices
#pragma once

#include "gui/kxGuiFrames.h"
#include "gui/kxGuiPicture.h"
#include "gui/kxGuiText.h"

class kxBasicBatcher;
class kxGuiItemBoxData;
class kxItemData;
class kxSpriteDataContainer;
class kxSpriteFont;

class kxItemInfoPanel {
public:
    enum { PRICE_NONE = 0, PRICE_SELL = 1, PRICE_BUY = 2 };

    kxItemInfoPanel() = default;
    kxItemInfoPanel(const kxItemInfoPanel&) = delete;
    kxItemInfoPanel& operator=(const kxItemInfoPanel&) = delete;

    // Builds the frame and the texts, each laid out once with a placeholder.
    void init(const kxGuiItemBoxData* layout, kxSpriteDataContainer* sprites, kxBasicBatcher* batcher,
              const kxSpriteFont* font);
    // Price mode 0 shows no price, 1 the sell price (none below 1), any other the buy price.
    void set_item(const kxItemData& item, int price_mode);
    // Only the frame shows.
    void clear();
    kxGuiElement& get_root() { return frame.get_root(); }

    kxGuiText& get_title() { return title; }
    kxGuiText& get_description() { return description; }
    kxGuiText& get_stats() { return stats; }
    kxGuiText& get_price() { return price_text; }
    kxGuiPicture& get_money_icon() { return price_picture; }

private:
    kxGuiNineSlice frame;
    const kxGuiItemBoxData* layout = nullptr;
    kxGuiPicture price_picture;
    kxGuiText price_text;
    kxGuiText title;
    kxGuiText description;
    kxGuiText stats;
};
