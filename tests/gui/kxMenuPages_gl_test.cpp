// The in-game menu on a real GL context at 1280 x 720 (divisor 2), from the sample world: a
// progress holding 3 apples, bread, a hat, a stick, the note and 42 money with quest 1 begun.
// The pager's inventory page, then r to the quest page, then the shop of shop 1; probed and kept
// as pages_inventory.png, pages_quests.png and pages_shop.png in the build folder.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/kxInputState.h"
#include "foundation/kxFolderControl.h"
#include "game/kxGameProgress.h"
#include "game/kxWorldEventList.h"
#include "gui/kxGameGui.h"
#include "gui/kxMenuPager.h"
#include "kxGuiGlFixture.h"
#include "support/kxGlTestContext.h"
#include "support/kxTestUtil.h"
#include "world/kxCharactersData.h"
#include "world/kxDynamicData.h"
#include "world/kxWorldDatabase.h"

namespace {

const kxColor clear(200, 200, 200, 255);

class MenuPagesGl : public kxtest::GuiGlTest {
protected:
    void SetUp() override {
        GuiGlTest::SetUp();
        engine->set_clear_color(clear);
    }
    void TearDown() override {
        gui.reset();
        db.reset();
        GuiGlTest::TearDown();
    }
    // One frame of the open page, drawn and kept under the name.
    kxtest::GlFrame draw(const char* name) {
        pager.draw();
        gui->submit_batchers();
        const kxtest::GlFrame frame = present();
        frame.keep_png(name);
        return frame;
    }
    // Pixels of about that colour inside the element's box (GUI pixels, doubled).
    static int count(const kxtest::GlFrame& frame, const kxRect& box, const kxColor& c, int tolerance = 3) {
        return frame.count(gui_box(box.x, box.y, box.get_right(), box.get_bottom()), c, tolerance);
    }

    std::unique_ptr<kxWorldDatabase> db;
    std::unique_ptr<kxGameGui> gui;
    kxDynamicList dynamics;
    kxMenuPager pager;
};

TEST_F(MenuPagesGl, InventoryQuestsAndShop) {
    db.reset(new kxWorldDatabase());
    const std::string loaded = kxtest::capture_stdout([&] { db->load_xml(); });
    EXPECT_EQ(loaded.find("ERROR"), std::string::npos) << loaded;
    kxWorldEventList events;
    std::unique_ptr<kxGameProgress> progress(new kxGameProgress());
    progress->attach(db.get(), &events);
    progress->add_item(1, 3);
    for (int id : {2, 3, 4, 5}) progress->add_item(id, 1);
    progress->set_money(42);
    progress->begin_quest(1);
    std::unique_ptr<kxHeroData> hero(new kxHeroData());
    hero->menu_icon.name = "Kid";
    hero->menu_icon.text_color = kxColor(255, 255, 255, 255);
    hero->menu_icon.main_sprite = "kid_avatar";
    hero->menu_icon.scale = kxFixed::from_int(1);

    gui.reset(new kxGameGui());
    kxInputState input;
    input.keyboard_active = true;
    EXPECT_EQ(kxtest::capture_stdout([&] {
                  gui->init(640, 360, 2, &db->get_gui(), &dynamics);
                  pager.init(&db->get_gui().status_view.overlay_color, &gui->quest_window, &gui->inventory_window,
                             &gui->shop, &gui->relationship_page);
              }),
              "");

    // the inventory page
    pager.open_page(progress.get(), hero.get(), &input);
    for (int i = 0; i < 3; ++i) pager.step_transition();
    kxtest::GlFrame p = draw("pages_inventory.png");
    kxInventoryPages& pages = gui->inventory_window.get_pages();
    const kxRect cell = pages.get_grid(0).get_cell(0).get_box();
    EXPECT_GT(count(p, cell, kxColor(200, 40, 30, 255)), 40);  // the apple
    const kxRect right(cell.x + cell.w / 2, cell.y, cell.w / 2, cell.h / 2);
    EXPECT_GT(count(p, right, kxColor(40, 40, 60, 255)), 6);  // its count "3"
    EXPECT_GT(count(p, pages.get_cursor().get_box(), kxColor(250, 250, 250, 255)), 20);  // the cursor over it
    EXPECT_GT(count(p, pages.get_money_header().get_text().get_box(), kxColor(255, 255, 255, 255)), 10);  // "42"
    EXPECT_GT(count(p, gui->inventory_window.get_stats().get_avatar().get_box(), kxColor(246, 198, 160, 255)), 40);  // the kid's face
    // dimmed outside the pages: half of the clear colour
    EXPECT_EQ(count(p, kxRect(0, 0, 40, 40), kxColor(100, 100, 100, 255), 4), 80 * 80);

    // r: the quest page, its row with the open quest's mark
    input.r_repeat.fired = true;
    pager.step_transition();
    input.r_repeat.fired = false;
    ASSERT_EQ(pager.get_open_page(), kxMenuPager::QUESTS);
    for (int i = 0; i < 3; ++i) pager.step_transition();
    p = draw("pages_quests.png");
    kxQuestList& main = gui->quest_window.get_main_list();
    ASSERT_EQ(main.get_count(), 1);
    EXPECT_GT(count(p, main.get_marker(0).get_box(), kxColor(150, 150, 150, 255)), 10);
    EXPECT_GT(count(p, main.get_text(0).get_box(), kxColor(40, 40, 60, 255)), 10);

    // the bakery
    pager.close();
    pager.open_shop(progress.get(), &db->get_shop_data(1), hero.get(), &input);
    pager.step_transition();
    p = draw("pages_shop.png");
    kxShopWindow& shop = gui->shop.get_window();
    EXPECT_GT(count(p, shop.get_button_picture(kxShopWindow::BUY).get_box(), kxColor(70, 170, 80, 255)), 100);
    EXPECT_GT(count(p, shop.get_grid().get_cell(1).get_box(), kxColor(200, 150, 80, 255)), 20);  // bread for sale
}


// The widest amounts money can hold: their white digits lie inside the money box, none under the
// coin or past the box; kept as pages_money_<amount>.png.
TEST_F(MenuPagesGl, TheWidestMoneyStaysInsideItsBox) {
    db.reset(new kxWorldDatabase());
    kxtest::capture_stdout([&] { db->load_xml(); });
    kxWorldEventList events;
    std::unique_ptr<kxGameProgress> progress(new kxGameProgress());
    progress->attach(db.get(), &events);
    std::unique_ptr<kxHeroData> hero(new kxHeroData());
    hero->menu_icon.main_sprite = "kid_avatar";
    hero->menu_icon.scale = kxFixed::from_int(1);
    gui.reset(new kxGameGui());
    kxInputState input;
    kxtest::capture_stdout([&] {
        gui->init(640, 360, 2, &db->get_gui(), &dynamics);
        pager.init(&db->get_gui().status_view.overlay_color, &gui->quest_window, &gui->inventory_window, &gui->shop,
                   &gui->relationship_page);
    });
    const kxColor white(255, 255, 255, 255);
    for (int money : {999999999, -2147483647 - 1}) {
        SCOPED_TRACE(money);
        progress->set_money(money);
        pager.open_page(progress.get(), hero.get(), &input);
        for (int i = 0; i < 3; ++i) pager.step_transition();
        const kxtest::GlFrame p = draw(("pages_money_" + std::to_string(money) + ".png").c_str());
        kxInventoryPages& pages = gui->inventory_window.get_pages();
        const kxRect box = pages.get_money_header().get_root().get_box();
        const kxRect coin = pages.get_money_icon().get_box();
        const kxRect text = pages.get_money_header().get_text().get_box();
        // every white pixel of the digits' row lies between the box's left end and the coin
        const int digits = count(p, kxRect(box.x, text.y, coin.x - box.x, text.h), white);
        EXPECT_GT(digits, 10 * 8);
        EXPECT_EQ(count(p, kxRect(box.x - 40, text.y, box.w + 80, text.h), white), digits);
        pager.close();
    }
}

}  // namespace
