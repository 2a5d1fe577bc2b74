/*
 * Builds a kxItemInfoPanel from a hand-made kxGuiItemBoxData and a test font. It then checks where
 * the panel's texts and money icon sit and what they show for each price mode. init lays out nine
 * box sprites and five children: the title, description, stats and price texts, each inside its
 * own margins, plus the money icon. set_item fills the texts from a kxItemData and a price mode,
 * and clear empties them all.
 */
#include <gtest/gtest.h>

#include <string>

#include "gui/kxGuiLayoutRecords.h"
#include "gui/kxGuiTestFont.h"
#include "world/kxItemData.h"
#include "world/kxItemInfoPanel.h"

namespace {

class Panel : public testing::Test {
protected:
    Panel() : font(8, 16, kxtest::TestFont::sprite("coin", 0, 1100, 12, 12) + kxtest::TestFont::sprite("edge", 0, 1200, 10, 10)) {}
    void SetUp() override {
        // All nine box pieces use the "edge" sprite from the test font.
        for (int i = 0; i < 9; ++i) layout.box.sprites.names[i] = "edge";
        layout.box.size = kxFixedVector2(200, 120);
        layout.money_sprite = "coin";
        layout.money_position = kxPair(150, 100);
        const int tops[4] = {98, 6, 30, 80};  // money, title, description, stat
        for (int i = 0; i < 4; ++i) {
            // Left margins of 8 to 11 make each text's offset distinct: price 8, title 9,
            // description 10, stat 11.
            layout.margins[i].left = 8 + i;
            layout.margins[i].right = 8;
            layout.margins[i].top = tops[i];
            layout.margins[i].bottom = 4;
            layout.margins[i].line = 3;
        }
        // Each of the five colour slots gets a different red value.
        for (int i = 0; i < 5; ++i) layout.colors[i] = kxColor(static_cast<unsigned char>(10 * i), 0, 0, 255);
        panel.init(&layout, &font.container, nullptr, &font.font);
    }
    // Gives the shown and total character counts as "shown/total".
    static std::string shown(kxGuiText& t) { return std::to_string(t.get_shown_count()) + "/" + std::to_string(t.get_char_count()); }
    static kxItemData item(int buy, int sell) {
        kxItemData i;
        i.id_name.name = "Apple";
        i.description = "A red apple";
        i.buy = buy;
        i.sell = sell;
        return i;
    }

    kxtest::TestFont font;
    kxGuiItemBoxData layout;
    kxItemInfoPanel panel;
};

TEST_F(Panel, InitLaysOutThePlaceholdersInsideTheirMargins) {
    EXPECT_EQ(panel.get_root().get_size(), kxVector2(200, 120));
    // The nine box pieces, plus the title, description, stats, price and icon.
    EXPECT_EQ(panel.get_root().get_child_count(), 9 + 5);
    EXPECT_EQ(shown(panel.get_title()), "5/5");          // "Title"
    EXPECT_EQ(shown(panel.get_stats()), "0/5");          // "Stats", kept hidden
    EXPECT_EQ(shown(panel.get_description()), "11/11");  // "Description"
    EXPECT_EQ(shown(panel.get_price()), "3/3");          // "100"
    // A text's size is the box minus its margins: the title is 200 - (9 + 8) by 120 - (6 + 4), and
    // the price is 200 - (8 + 8) by 120 - (98 + 4).
    EXPECT_EQ(panel.get_title().get_size(), kxVector2(200 - 17, 120 - 10));
    EXPECT_EQ(panel.get_price().get_size(), kxVector2(200 - 16, 120 - 102));
    // Each text's top-left is the root's plus its margin's (left, top).
    const kxVector2 origin = panel.get_root().get_anchor_point(0);
    EXPECT_EQ(panel.get_title().get_anchor_point(0) - origin, kxVector2(9, 6));
    EXPECT_EQ(panel.get_description().get_anchor_point(0) - origin, kxVector2(10, 30));
    EXPECT_EQ(panel.get_stats().get_anchor_point(0) - origin, kxVector2(11, 80));
    EXPECT_EQ(panel.get_price().get_anchor_point(0) - origin, kxVector2(8, 98));
    EXPECT_EQ(panel.get_money_icon().get_anchor_point(0) - origin, kxVector2(150, 100));
    EXPECT_TRUE(panel.get_money_icon().has_sprite());
}

TEST_F(Panel, PriceModesDecideThePriceAndTheIcon) {
    const struct {
        int buy, sell, mode;
        const char* price;  // "" when no price shows
    } cases[] = {
        {0, 0, 2, "0"},   {25, 10, 2, "25"}, {25, 10, 7, "25"}, {25, 10, 1, "10"},
        {25, 0, 1, ""},   {25, -3, 1, ""},   {25, 10, 0, ""},
    };
    for (const auto& c : cases) {
        panel.set_item(item(c.buy, c.sell), c.mode);
        const std::string expect = c.price;
        EXPECT_EQ(panel.get_price().get_shown_count(), static_cast<int>(expect.size())) << c.mode << " " << c.buy << " " << c.sell;
        if (!expect.empty()) {
            EXPECT_EQ(panel.get_price().get_char_count(), static_cast<int>(expect.size()));
        }
        EXPECT_EQ(panel.get_money_icon().is_hidden(), expect.empty()) << c.mode << " " << c.sell;
        // A price mode never changes the title, the description or the hidden stats.
        EXPECT_EQ(shown(panel.get_title()), "5/5");
        EXPECT_EQ(shown(panel.get_description()), "11/11");
        EXPECT_EQ(panel.get_stats().get_shown_count(), 0);
    }
    // clear hides every text and the icon.
    panel.clear();
    for (kxGuiText* t : {&panel.get_title(), &panel.get_description(), &panel.get_stats(), &panel.get_price()})
        EXPECT_EQ(t->get_shown_count(), 0);
    EXPECT_TRUE(panel.get_money_icon().is_hidden());
}

}  // namespace
