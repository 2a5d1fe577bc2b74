// Shops: the shop record (XML, cache, the capacity of its lists, the sound draw), the shop
// window and the controller that moves between buying and selling.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/kxMessageLimit.h"
#include "foundation/kxRandom.h"
#include "foundation/kxXmlDocument.h"
#include "game/kxShopData.h"
#include "game/kxShopWindow.h"
#include "gui/kxGuiLayoutRecords.h"
#include "kxPagesFixture.h"
#include "support/kxFakeEngine.h"
#include "support/kxRecordRoundTrip.h"

namespace {

// The record and an int after it.
std::string write_bytes(kxShopData& data, int trailer = 0) {
    return kxtest::written_by([&](kxBinaryFile& f) {
        data.serialize(f);
        f.serialize_int(trailer);
    });
}

// Reads the record and the int after it; true when every byte was read.
bool read_bytes(kxShopData& data, const std::string& bytes, int& trailer) {
    return kxtest::read_whole(bytes, [&](kxBinaryFile& f) {
        data.serialize(f);
        f.serialize_int(trailer);
    });
}

const char* bakery_xml =
    "<shops><shop id=\"1\" name=\"Bakery\"><stats not_enough_money_text=\"Come back later\" price_multiplier=\"1.5\"/>"
    "<items><item id=\"1\"/><item id=\"2\"/></items>"
    "<buy_sounds><sound name=\"pick\" volume=\"1\" odds=\"1.0\"/></buy_sounds>"
    "<sell_sounds><sound name=\"pick\" volume=\"0.8\" odds=\"0.25\"/><sound name=\"coin\" volume=\"0.5\" odds=\"0.75\"/></sell_sounds>"
    "<not_enough_sounds><sound name=\"door\" volume=\"1\" odds=\"1.0\"/></not_enough_sounds></shop></shops>";

void load(kxShopData& shop, const std::string& xml) {
    kxXmlDocument doc;
    doc.read_text(xml.data(), xml.size());
    shop.load_xml(doc.get_root().get_child("shop"));
}

TEST(ShopData, XmlThroughTheCacheComesBackEqual) {
    auto shop = std::make_unique<kxShopData>();
    load(*shop, bakery_xml);
    EXPECT_EQ(shop->get_id(), 1);
    EXPECT_EQ(shop->id_name.name, "Bakery");
    EXPECT_EQ(shop->not_enough_money_text, "Come back later");
    EXPECT_EQ(shop->price_multiplier, kxFixed::from_raw(1500));
    ASSERT_EQ(shop->item_count, 2);
    EXPECT_EQ(shop->items[1], 2);
    ASSERT_EQ(shop->sell_sounds.count, 2);
    EXPECT_EQ(shop->sell_sounds.sounds[0].entry.volume, kxFixed::from_raw(800));
    EXPECT_EQ(shop->sell_sounds.sounds[1].odds, kxFixed::from_raw(750));
    EXPECT_EQ(shop->not_enough_sounds.sounds[0].entry.name, "door");

    const std::string bytes = write_bytes(*shop, 77);
    auto back = std::make_unique<kxShopData>();
    int trailer = 0;
    ASSERT_TRUE(read_bytes(*back, bytes, trailer));
    EXPECT_EQ(trailer, 77);
    EXPECT_EQ(write_bytes(*back, 77), bytes);
}

TEST(ShopData, LongListsKeepTheirCapacityAndStayAligned) {
    auto shop = std::make_unique<kxShopData>();
    // written by hand past the capacities: 70 items, 5 sounds in each list
    const std::string long_lists = kxtest::written_by([&](kxBinaryFile& file) {
        kxIdName id{3, "Big"};
        id.serialize(file);
        kxString text("none");
        file.serialize_string(text);
        kxFixed multiplier = kxFixed::from_int(1);
        file.serialize_fixed(multiplier);
        int n = 70;
        file.serialize_int(n);
        for (int i = 0; i < 70; ++i) file.serialize_int(i);
        for (int list = 0; list < 3; ++list) {
            n = 5;
            file.serialize_int(n);
            for (int i = 0; i < 5; ++i) {
                kxShopSound s;
                s.odds = kxFixed::from_raw(100 * (i + 1));
                s.entry.name = "s";
                s.serialize(file);
            }
        }
        file.serialize_int(n = 1234);
    });
    int trailer = 0;
    ASSERT_TRUE(read_bytes(*shop, long_lists, trailer));
    EXPECT_EQ(trailer, 1234);
    EXPECT_EQ(shop->item_count, 64);
    EXPECT_EQ(shop->items[63], 63);
    EXPECT_EQ(shop->buy_sounds.count, 4);
    EXPECT_EQ(shop->not_enough_sounds.count, 4);
    EXPECT_EQ(shop->not_enough_sounds.sounds[3].odds, kxFixed::from_raw(400));

    // a negative count reads as 0 and the rest follows
    shop = std::make_unique<kxShopData>();
    load(*shop, bakery_xml);
    std::string bytes = write_bytes(*shop, 5);
    const size_t items_at = 4 + 4 + 6 + 4 + 15 + 4;  // id, name, text, multiplier
    const int minus = -3;
    auto broken = bytes.substr(0, items_at);
    broken.append(reinterpret_cast<const char*>(&minus), 4);
    broken += bytes.substr(items_at + 4 + 8);  // the two stored item ids dropped
    auto back = std::make_unique<kxShopData>();
    ASSERT_TRUE(read_bytes(*back, broken, trailer));
    EXPECT_EQ(back->item_count, 0);
    EXPECT_EQ(back->sell_sounds.count, 2);
    EXPECT_EQ(trailer, 5);
}

TEST(ShopData, SoundDrawByOdds) {
    auto shop = std::make_unique<kxShopData>();
    load(*shop, bakery_xml);
    struct Case {
        int r;  // raw fixed
        int picked;
    } cases[] = {{0, 0}, {250, 0}, {300, 1}, {999, 1}};
    for (const Case& c : cases) EXPECT_EQ(shop->sell_sounds.pick(kxFixed::from_raw(c.r)), c.picked) << c.r;
    kxShopSoundList empty;
    EXPECT_EQ(empty.pick(kxFixed()), -1);

    kxFakeEngine engine;
    engine.init();
    kxRandom random;
    shop->buy_sounds.play(random);
    empty.play(random);
    ASSERT_EQ(engine.sound_log().size(), 1u);
    EXPECT_EQ(engine.sound_log()[0], "play_sound pick 1.00");
}

// ---- shop window and controller, from the sample layouts ----

class Shop : public kxtest::PagesFixture {
protected:
    void SetUp() override {
        PagesFixture::SetUp();
        shop = std::make_unique<kxShopData>();
        load(*shop, bakery_xml);
        controller = std::make_unique<kxShopController>();
        controller->init(gui_data().shop_window, gui_data().inventory, &gui_data().key_glyphs, &gui_data().button_glyphs,
                         context);
        progress->set_money(3);
        progress->add_item(4, 1);
        events.clear();
    }
    void open() {
        frame();
        controller->open(progress.get(), shop.get(), &state);
        step();
    }
    void step() {
        frame();
        controller->update();
    }
    void tap(int key) {
        input.key_down(key);
        step();
        input.key_up(key);
        step();
    }
    kxShopWindow& window() { return controller->get_window(); }
    std::unique_ptr<kxShopData> shop;
    std::unique_ptr<kxShopController> controller;
};

TEST_F(Shop, ButtonBarKeys) {
    open();
    EXPECT_EQ(window().get_state(), kxShopWindow::BUTTON_BAR);
    EXPECT_EQ(window().get_grid().get_item_count(), 2);
    EXPECT_EQ(controller->get_pages().get_category(), 2);  // the stick's page, the only one holding anything
    struct Case {
        int key;
        int button;
    } cases[] = {{SDLK_LEFT, kxShopWindow::EXIT}, {SDLK_RIGHT, kxShopWindow::BUY}, {SDLK_LEFT, kxShopWindow::EXIT}};
    for (const Case& c : cases) {
        tap(c.key);
        EXPECT_EQ(window().get_button(), c.button) << c.key;
        EXPECT_EQ(controller->get_mode(), kxShopController::BUYING);
    }
    // the cursor at the chosen button's centre plus the header offset
    const kxPair o = gui_data().shop_window.cursor_header_offset;
    EXPECT_EQ(window().get_cursor().get_box().get_anchor_point(4),
              window().get_button_picture(kxShopWindow::EXIT).get_box().get_anchor_point(4) + kxVector2(float(o.x), float(o.y)));
    tap(SDLK_c);
    EXPECT_TRUE(controller->is_closed());
    // x, the menu's back, leaves from any button
    open();
    tap(SDLK_RIGHT);
    tap(SDLK_x);
    EXPECT_TRUE(controller->is_closed());
}

// The book opens on the first page that holds something, its items shown; with an empty bag
// on the first page. Each case opens the same controller again, after the page of the last.
TEST_F(Shop, TheBookOpensOnThePageOfTheHeldItems) {
    const struct Case {
        int bread, hat, stick;
        int page, first_id;
    } cases[] = {{1, 0, 1, 0, 2}, {0, 0, 1, 2, 4}, {0, 1, 1, 1, 3}, {0, 0, 0, 0, -1}, {1, 0, 0, 0, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "bread " << c.bread << ", hat " << c.hat << ", stick " << c.stick);
        progress->set_item(2, c.bread);
        progress->set_item(3, c.hat);
        progress->set_item(4, c.stick);
        open();
        kxInventoryPages& pages = controller->get_pages();
        ASSERT_EQ(pages.get_category(), c.page);
        kxItemGrid& grid = pages.get_current_grid();
        EXPECT_EQ(grid.get_frame().get_parent(), &pages.get_page_root());
        EXPECT_EQ(grid.get_cell_id(0), c.first_id);
        EXPECT_EQ(grid.get_icon(0).is_hidden(), c.first_id == -1);
        EXPECT_EQ(controller->get_mode(), kxShopController::BUYING);
    }
}

TEST_F(Shop, BuyingWithExactlyThePriceAdvancesAnItemStatus) {
    kxQuestData& q = add_quest(1, "Bread run", false);
    add_status(q, 1, "Buy bread", kxQuestStatus::TYPE_ITEM, 3, 2);
    progress->begin_quest(1);
    open();
    tap(SDLK_DOWN);  // into the grid at the apple
    ASSERT_EQ(window().get_state(), kxShopWindow::CHOOSING);
    EXPECT_EQ(shown(window().get_panel().get_price()), "2");  // buy price
    tap(SDLK_RIGHT);  // bread, 3: all the money
    window().get_random().reset();
    tap(SDLK_c);
    ASSERT_EQ(window().get_state(), kxShopWindow::CONFIRMING);
    events.clear();
    input.key_down(SDLK_c);
    step();
    input.key_up(SDLK_c);
    EXPECT_EQ(progress->get_money(), 0);
    EXPECT_EQ(progress->get_item(2), 1);
    EXPECT_EQ(events.get_object_event_count(), 1);
    progress->update();
    EXPECT_EQ(progress->find_quest_state(1)->get_status_value(1), 1);
    ASSERT_EQ(engine.sound_log().size(), 1u);
    EXPECT_EQ(engine.sound_log()[0], "play_sound pick 1.00");
    // the purchase refilled the food page
    EXPECT_EQ(controller->get_pages().get_category(), 0);
    EXPECT_EQ(controller->get_pages().get_grid(0).get_cell_id(0), 2);

    for (int i = 0; i < 30 && window().get_state() != kxShopWindow::CHOOSING; ++i) step();
    // too little money now: the not-enough sound, nothing else
    tap(SDLK_c);
    EXPECT_EQ(window().get_state(), kxShopWindow::CHOOSING);
    EXPECT_EQ(progress->get_item(2), 1);
    EXPECT_EQ(engine.sound_log().back(), "play_sound door 1.00");
}

// A price of any int the data may give is taken away whole: the sum is held at the end of an int.
TEST_F(Shop, APriceOfTheLowestIntHoldsTheMoney) {
    db->get_item_data(1).buy = -2147483647 - 1;
    open();
    tap(SDLK_DOWN);  // the apple
    tap(SDLK_c);
    ASSERT_EQ(window().get_state(), kxShopWindow::CONFIRMING);
    kxMessageLimit::forget_all();
    const std::string out = kxtest::capture_stdout([&] {
        input.key_down(SDLK_c);
        step();
        input.key_up(SDLK_c);
    });
    EXPECT_EQ(out, "ERROR kxGameProgress: add_money money 2147483651 lies outside -2147483648 to 2147483647, 2147483647 used\n");
    EXPECT_EQ(progress->get_money(), 2147483647);
    EXPECT_EQ(progress->get_item(1), 1);
}

TEST_F(Shop, MovingIntoTheInventorySellsAndHandingBackBuys) {
    open();
    tap(SDLK_RIGHT);
    tap(SDLK_c);  // the sell button
    EXPECT_EQ(controller->get_mode(), kxShopController::SELLING);
    EXPECT_TRUE(window().is_selling());
    kxInventoryPages& pages = controller->get_pages();
    EXPECT_EQ(pages.get_state(), kxInventoryPages::CATEGORY_ROW);
    EXPECT_FALSE(pages.get_cursor().is_hidden());
    std::string out = kxtest::capture_stdout([&] { tap(SDLK_x); });
    EXPECT_EQ(out, "done at \n");
    EXPECT_EQ(controller->get_mode(), kxShopController::BUYING);
    EXPECT_EQ(window().get_state(), kxShopWindow::BUTTON_BAR);
    EXPECT_TRUE(pages.get_cursor().is_hidden());

    // a click into the inventory's grid moves the player there
    pages.show_category(2);
    press_at(pages.get_grid(2).get_cell(0).get_box().get_anchor_point(4));
    step();
    release();
    step();
    EXPECT_EQ(controller->get_mode(), kxShopController::SELLING);
    EXPECT_EQ(window().get_state(), kxShopWindow::SELLING);
    // and a click on the buy button back to buying
    press_at(window().get_button_picture(kxShopWindow::BUY).get_box().get_anchor_point(4));
    step();
    release();
    step();
    EXPECT_EQ(controller->get_mode(), kxShopController::BUYING);
}

}  // namespace
