/*
 * Builds and fills the item panel. init attaches the four texts and the money picture to the root
 * of the nine-slice frame and lays each one out once from the layout record. After that, set_item
 * and clear only change what the texts show and what is visible, then refresh the root's
 * transform. The children are attached only when init runs with a non-null layout.
 */
#include "world/kxItemInfoPanel.h"

#include "gui/kxGuiLayoutRecords.h"
#include "world/kxItemData.h"

namespace {
// Order of the layout record's margins and colours.
enum { MARGIN_MONEY, MARGIN_TITLE, MARGIN_DESCRIPTION, MARGIN_STAT };
// These values index layout->margins and layout->colors, so their order has to follow the record's
// order.
enum { COLOR_TITLE, COLOR_DESCRIPTION, COLOR_POSITIVE_STAT, COLOR_NEGATIVE_STAT, COLOR_MONEY };
}  // namespace

void kxItemInfoPanel::init(const kxGuiItemBoxData* layout_, kxSpriteDataContainer* sprites, kxBasicBatcher* batcher,
                           const kxSpriteFont* font) {
    layout = layout_;
    // Without a layout, nothing is attached, placed or styled.
    if (!layout) return;
    frame.init_from_data(layout->box, sprites);
    kxGuiElement& root = frame.get_root();
    const kxVector2 size = root.get_size();
    root.add_child(&title);
    root.add_child(&description);
    root.add_child(&stats);
    root.add_child(&price_picture);
    root.add_child(&price_text);
    root.set_sprite_container(sprites, true);

    price_picture.set_sprite(layout->money_sprite.get_chars());
    price_picture.place_in_parent(0, kxVector2(static_cast<float>(layout->money_position.x),
                                               static_cast<float>(layout->money_position.y)));

    kxGuiTextStyle style;
    style.font = font;
    const struct {
        kxGuiText* text;
        int margin;
        int color;
        bool line;
        int align;
        const char* placeholder;
    } texts[] = {
        {&title, MARGIN_TITLE, COLOR_TITLE, false, 0, "Title"},
        {&stats, MARGIN_STAT, COLOR_POSITIVE_STAT, false, 0, "Stats"},
        {&description, MARGIN_DESCRIPTION, COLOR_DESCRIPTION, true, 0, "Description"},
        {&price_text, MARGIN_MONEY, COLOR_MONEY, true, 2, "100"},
    };
    // Each text gets its colour and a box inside its margins of the frame size. Only the
    // description and the price get a line offset. The placeholder gives each text a laid-out
    // string before any item is set.
    for (const auto& t : texts) {
        const kxGuiMargins& m = layout->margins[t.margin];
        style.color = layout->colors[t.color];
        style.box = m.get_inner_size(size);
        style.line_offset = t.line ? m.line : 0;
        style.align = t.align;
        t.text->set_text_with_style(t.placeholder, style);
    }
    // The stats text starts hidden, and set_item hides it again, because nothing here fills it.
    stats.set_shown_count(0);
    for (const auto& t : texts) t.text->place_in_parent(0, layout->margins[t.margin].get_top_left());
    root.set_batcher(batcher, true);
    root.update_transform();
}

void kxItemInfoPanel::set_item(const kxItemData& item, int price_mode) {
    title.set_text(item.get_name().get_chars());
    description.set_text(item.description.get_chars());
    stats.set_shown_count(0);
    // In sell mode, a sell price of 0 hides both the price and the icon, and a sell price of 5
    // shows "5". Buy mode shows the buy price even when it is 0.
    const bool show = price_mode == PRICE_NONE ? false : price_mode == PRICE_SELL ? item.sell >= 1 : true;
    if (show) {
        kxString value;
        value.append_int(price_mode == PRICE_SELL ? item.sell : item.buy);
        price_text.set_text(value.get_chars());
    } else {
        price_text.set_shown_count(0);
    }
    price_picture.set_hidden(!show);
    get_root().update_transform();
}

void kxItemInfoPanel::clear() {
    title.set_shown_count(0);
    description.set_shown_count(0);
    stats.set_shown_count(0);
    price_text.set_shown_count(0);
    price_picture.set_hidden(true);
    get_root().update_transform();
}
