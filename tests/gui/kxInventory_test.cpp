// The inventory window: the stats page, the item view in its use and sell roles (categories,
// cursor, selling, item scripts) and the window around them.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/kxMessageLimit.h"
#include "game/kxGameProgress.h"
#include "gui/kxGuiContext.h"
#include "gui/kxGuiLayoutRecords.h"
#include "gui/kxStatsPage.h"
#include "kxGuiTestFont.h"
#include "support/kxFakeEngine.h"
#include "support/kxTestUtil.h"
#include "world/kxCharactersData.h"
#include "gui/kxDebugConsole.h"
#include "gui/kxDialogueWindow.h"
#include "gui/kxInventoryWindow.h"
#include "game/kxShopData.h"
#include "kxPagesFixture.h"

namespace {

using kxtest::TestFont;

// ---- stats page, from a record built here ----

class StatsPage : public ::testing::Test {
protected:
    // The test font plus the extra sprites the stats record names: box, two avatar frames, the
    // three karma icons and cell.
    StatsPage()
        : font(8, 16,
               TestFont::sprite("box", 0, 1100, 30, 30) + TestFont::sprite("face", 40, 1100, 24, 24) +
                   TestFont::sprite("face_1", 70, 1100, 24, 24) + TestFont::sprite("good", 100, 1100, 8, 8) +
                   TestFont::sprite("bad", 110, 1100, 8, 8) + TestFont::sprite("meh", 120, 1100, 8, 8) +
                   TestFont::sprite("cell", 130, 1100, 16, 16)) {}
    void SetUp() override {
        engine.init();
        kxtest::init_gui_batcher(batcher);
        context.batcher = &batcher;
        context.sprite_container = &font.container;
        context.font = &font.font;
        context.screen_size = kxVector2(640, 360);
        // Every nine-slice and the header use the 'cell' sprite, so the page builds from only the
        // sprites added above.
        data.grid_box.size = kxPair(8, 10);
        for (kxString& n : data.grid_box.sprites.names) n = "cell";
        data.stat_box.size = kxFixedVector2(kxFixed::from_int(120), kxFixed::from_int(100));
        for (kxString& n : data.stat_box.sprites.names) n = "cell";
        data.header.left = data.header.middle = data.header.right = "cell";
        data.header.width = kxFixed::from_int(100);
        data.item_box_sprite = data.avatar_box_sprite = "box";
        data.karma_bad = "bad";
        data.karma_neutral = "meh";
        data.karma_good = "good";
        // Karma at or above 5 counts as good and at or below -5 as bad; the cases below check both
        // edges.
        data.karma_bad_threshold = -5;
        data.karma_good_threshold = 5;
        data.stats_margin.left = data.stats_margin.right = 4;
        // Each colour index gets its own red channel, so comparing text colours shows which index
        // the page chose.
        for (int i = 0; i < 8; ++i) data.colors[i] = kxColor(uint8_t(10 * i), 0, 0, 255);
        page.init(data, nullptr, nullptr, context);
        hero = std::make_unique<kxHeroData>();
        hero->menu_icon.name = "Kid";
        hero->menu_icon.text_color = kxColor(1, 2, 3, 255);
        hero->menu_icon.scale = kxFixed::from_int(2);
        hero->menu_icon.main_sprite = "face";
        hero->menu_icon.animation.frames[0] = "face";
        hero->menu_icon.animation.frames[1] = "face_1";
        hero->menu_icon.animation.frame_count = 2;
        hero->menu_icon.animation.header.show_time = 3;
        progress = std::make_unique<kxGameProgress>();
    }
    // Spells the karma text back from glyph sprite names: the part of each name after its first
    // character is read as a decimal character code, and a glyph without a sprite becomes a blank.
    std::string karma_text() {
        const kxGuiText& t = page.get_karma_value();
        std::string s;
        for (int i = 0; i < t.get_char_count(); ++i) {
            const kxSpriteData* g = t.get_glyph(i).sprite.sprite_data;
            s += g ? char(std::stoi(std::string(g->get_name()).substr(1))) : ' ';
        }
        return s;
    }

    kxFakeEngine engine;
    TestFont font;
    kxBasicBatcher batcher;
    kxGuiContext context;
    kxGuiStatusFrameData data;
    kxStatsPage page;
    std::unique_ptr<kxHeroData> hero;
    std::unique_ptr<kxGameProgress> progress;
};

TEST_F(StatsPage, KarmaSignsIconsAndColours) {
    page.open(progress.get(), hero.get(), nullptr);
    struct Case {
        int karma;
        const char* text;
        const char* icon;
        int color;
    } cases[] = {{0, "0", "meh", 6}, {3, "+3", "meh", 6}, {-2, "-2", "meh", 6},
                 {5, "+5", "good", 7}, {-5, "-5", "bad", 5}, {-6, "-6", "bad", 5}};
    // Colour indices 5, 6 and 7 are the bad, neutral and good colours. A positive value gets a '+'
    // sign and zero gets none.
    for (const Case& c : cases) {
        progress->karma = c.karma;
        page.update();  // the same frame as the change
        EXPECT_EQ(karma_text(), c.text);
        EXPECT_STREQ(page.get_karma_icon().get_sprite().sprite_data->get_name(), c.icon) << c.karma;
        EXPECT_EQ(page.get_karma_value().get_text_color(), data.colors[c.color]) << c.karma;
    }
    // overlapping thresholds: good is tested first
    data.karma_good_threshold = -10;
    progress->karma = -7;
    page.update();
    EXPECT_STREQ(page.get_karma_icon().get_sprite().sprite_data->get_name(), "good");

    progress->strength = 12;
    page.update();
    // Strength 12 shows as two glyphs.
    EXPECT_EQ(page.get_value(kxStatsPage::STRENGTH).get_char_count(), 2);
}

TEST_F(StatsPage, HeaderAndAnimatedAvatarFromTheHerosMenuIcon) {
    page.open(progress.get(), hero.get(), nullptr);
    // 'Kid' shown in the menu icon's text colour.
    EXPECT_EQ(page.get_header().get_text().get_char_count(), 3);
    EXPECT_EQ(page.get_header().get_text().get_text_color(), kxColor(1, 2, 3, 255));
    EXPECT_STREQ(page.get_avatar().get_sprite().sprite_data->get_name(), "face");
    // The 24-wide face sprite at the menu icon's scale of 2.
    EXPECT_FLOAT_EQ(page.get_avatar().get_box().w, 48.0f);
    for (int i = 0; i < 3; ++i) page.update();
    EXPECT_STREQ(page.get_avatar().get_sprite().sprite_data->get_name(), "face");
    page.update();  // each frame shows for 3 updates past its first
    EXPECT_STREQ(page.get_avatar().get_sprite().sprite_data->get_name(), "face_1");
    // the karma icon's centre on the avatar box's top-right corner
    const kxRect box = page.get_karma_icon().get_parent()->get_box();
    EXPECT_EQ(page.get_karma_icon().get_box().get_anchor_point(4), kxVector2(box.get_right(), box.y));
}

// ---- item view and window, from the sample layouts ----

class Inventory : public kxtest::PagesFixture {
protected:
    // Loads the sample layouts and three item scripts. Script 3 shows two lines with a movement
    // between them, 4 calls get_lighting and then sets 'after', and 5 loops on fade-ins forever.
    // Item 1 is added three times and items 2 to 5 once each, with 42 money.
    void SetUp() override {
        PagesFixture::SetUp();
        load_resources();
        load_scripts(
            "script read_note 3 {\nObject d;\nd.text = \"Meet me at the bakery.\";\ndo_dialogue(d);\n"
            "Object m;\nm.object = 12;\nm.x = 1;\ndo_movement(m);\nObject e;\ne.text = \"Bye.\";\ndo_dialogue(e);\n};\n"
            "script busy 4 {\nint l = get_lighting(0);\nset_variable(after, 1);\n};\n"
            "script loop 5 {\nwhile(1 == 1) {\ndo_fade_in(1);\n}\n};\n");
        dialogue = std::make_unique<kxDialogueWindow>();
        // What the dialogue prints while initialising is captured and dropped.
        kxtest::capture_stdout([&] {
            dialogue->init(&gui_data().dialogue, &gui_data().selection_frame, nullptr, context, &gui_data().key_glyphs,
                           &gui_data().button_glyphs);
        });
        window = std::make_unique<kxInventoryWindow>();
        window->init(gui_data().inventory, gui_data().page_arrow, &gui_data().key_glyphs, &gui_data().button_glyphs,
                     context);
        window->set_dialogue_window(dialogue.get());
        hero = std::make_unique<kxHeroData>();
        hero->menu_icon.name = "Kid";
        hero->menu_icon.main_sprite = "kid_avatar";
        hero->menu_icon.scale = kxFixed::from_int(1);
        for (int id : {1, 1, 1, 2, 3, 4, 5}) progress->add_item(id, 1);
        progress->set_money(42);
    }
    kxInventoryPages& pages() { return window->get_pages(); }
    // One frame before open and one step after it, so the opening frame has run before any check.
    void open() {
        frame();
        window->open(progress.get(), hero.get(), &state);
        step();  // opening
    }
    void step() {
        frame();
        window->update();
    }
    // Key down and key up each get their own step, so the press and the release land on separate
    // frames.
    void tap(int key) {
        input.key_down(key);
        step();
        input.key_up(key);
        step();
    }
    // The item view in the shop's role: only the pages, in sell mode.
    void open_selling(const kxShopData* shop) {
        frame();
        pages().open(progress.get(), &state, shop);
        pages().set_sell_mode(true);
    }
    // sell_step and sell_tap mirror step and tap but update only the pages, which run in the
    // shop's role here.
    void sell_step() {
        frame();
        pages().update();
    }
    void sell_tap(int key) {
        input.key_down(key);
        sell_step();
        input.key_up(key);
        sell_step();
    }

    std::unique_ptr<kxDialogueWindow> dialogue;
    std::unique_ptr<kxInventoryWindow> window;
    std::unique_ptr<kxHeroData> hero;
};

TEST_F(Inventory, PagesHoldTheHeldItemsByCategory) {
    open();
    EXPECT_EQ(pages().get_state(), kxInventoryPages::IN_GRID);
    EXPECT_EQ(pages().get_category(), 0);
    kxItemGrid& food = pages().get_grid(0);
    // Food holds items 1 and 2; item 1 was added three times, so its cell shows 3.
    ASSERT_EQ(food.get_item_count(), 2);
    EXPECT_EQ(sprite_name(food.get_icon(0)), "apple");
    EXPECT_EQ(shown(food.get_count_text(0)), "3");
    EXPECT_EQ(pages().get_grid(1).get_cell_id(0), 3);
    EXPECT_EQ(pages().get_grid(3).get_cell_id(0), 5);
    EXPECT_EQ(shown(pages().get_money_header().get_text()), "42");
    EXPECT_EQ(shown(pages().get_panel().get_title()), "Apple");
    EXPECT_EQ(pages().get_panel().get_price().get_shown_count(), 0);  // no price in use mode
    // the cursor: at the selected cell's bottom-right plus the offset, drawn last
    const kxRect cell = food.get_selected_cell().get_box();
    const kxPair offset = gui_data().inventory.inventory.cursor_item_offset;
    EXPECT_EQ(pages().get_cursor().get_box().get_position(), kxVector2(cell.get_right() + offset.x, cell.get_bottom() + offset.y));
    kxGuiElement& root = pages().get_page_root();
    EXPECT_EQ(root.get_child(root.get_child_count() - 1), &pages().get_cursor());
}

TEST_F(Inventory, CategoryRowWrapsAndEntersTheGrid) {
    open();
    tap(SDLK_UP);  // out of the grid's first row
    ASSERT_EQ(pages().get_state(), kxInventoryPages::CATEGORY_ROW);
    struct Case {
        int key;
        int category;
        int state;
    } cases[] = {{SDLK_LEFT, 3, kxInventoryPages::CATEGORY_ROW},  // food to misc
                 {SDLK_RIGHT, 0, kxInventoryPages::CATEGORY_ROW},  // misc to food
                 {SDLK_x, 0, kxInventoryPages::CATEGORY_ROW}};     // menu_b in use mode: nothing
    for (const Case& c : cases) {
        tap(c.key);
        EXPECT_EQ(pages().get_category(), c.category) << c.key;
        EXPECT_EQ(pages().get_state(), c.state) << c.key;
    }
    EXPECT_EQ(pages().get_grid(1).get_frame().get_parent(), nullptr);  // only the current page is attached
    // food holds one row: up enters its last row, down its first
    for (int key : {SDLK_UP, SDLK_DOWN}) {
        tap(key);
        EXPECT_EQ(pages().get_state(), kxInventoryPages::IN_GRID);
        EXPECT_EQ(pages().get_current_grid().get_cursor().y, 0);
        tap(SDLK_UP);
    }
    // a click on a category button switches to it and re-skins the page
    press_at(pages().get_category_button(2).get_box().get_anchor_point(4));
    step();
    release();
    step();
    EXPECT_EQ(pages().get_category(), 2);
    EXPECT_EQ(pages().get_category_cursor(), 2);
}

TEST_F(Inventory, ItemScriptShowsItsLinesAndPassesTheRestOver) {
    open();
    // From the apple, RIGHT selects bread; c on an item without a script starts nothing.
    tap(SDLK_RIGHT);  // bread: no script
    tap(SDLK_c);
    EXPECT_FALSE(window->is_running_script());
    // UP goes to the category row, LEFT wraps from food to misc and DOWN enters its grid on item
    // 5, whose script is read_note.
    tap(SDLK_UP);
    tap(SDLK_LEFT);  // misc
    tap(SDLK_DOWN);
    ASSERT_EQ(pages().get_current_grid().get_selected_id(), 5);
    // The key is released without a step, so the loop's first step sees the release.
    input.key_down(SDLK_c);
    step();
    input.key_up(SDLK_c);
    ASSERT_TRUE(window->is_running_script());
    int lines = 0;
    std::string texts;
    // Up to 400 frames. At each WAITING dialogue the body is recorded and c advances it; the
    // movement between the two lines shows no text, so only two lines are seen.
    for (int f = 0; f < 400 && window->is_running_script(); ++f) {
        step();
        if (dialogue->get_mode() == kxDialogueWindow::WAITING) {
            texts += shown(dialogue->get_body()) + "|";
            ++lines;
            input.key_down(SDLK_c);
            step();
            input.key_up(SDLK_c);
        }
    }
    EXPECT_FALSE(window->is_running_script());
    EXPECT_EQ(lines, 2);
    EXPECT_EQ(texts, "Meet me at the bakery.|Bye.|");
    EXPECT_EQ(pages().get_state(), kxInventoryPages::IN_GRID);
}

TEST_F(Inventory, RoomWordsUnknownScriptsAndLoopingScripts) {
    // Registering the console's log makes the error lines printed below arrive as console lines as
    // well.
    kxDebugConsole console;
    console.register_log();
    open();
    tap(SDLK_UP);
    tap(SDLK_LEFT);
    tap(SDLK_DOWN);
    struct Case {
        int script;
        const char* printed;
    } cases[] = {
        {4, "ERROR script: no room for get_lighting\n"},
        {99, ""},  // no such script: nothing runs
        {5, "ERROR kxInventoryPages: an item script made 1000 requests no window shows; ending it\n"},
    };
    for (const Case& c : cases) {
        // Item 5's script is swapped before each tap: 4 hits the room word, 99 names no script and
        // 5 never ends on its own.
        db->get_item_data(5).script = c.script;
        const std::string out = kxtest::capture_stdout([&] { tap(SDLK_c); });
        EXPECT_EQ(out, c.printed) << c.script;
        EXPECT_FALSE(window->is_running_script());
    }
    EXPECT_EQ(progress->get_variable("after"), 1);  // the room word cost a line, the script went on
    ASSERT_GE(console.get_line_count(), 1);
    // The console line is the printed line without its trailing newline.
    EXPECT_STREQ(console.get_line(console.get_line_count() - 1).get_chars(), "ERROR script: no room for get_lighting");
}

TEST_F(Inventory, SellingInTheShopsRole) {
    auto shop = std::make_unique<kxShopData>();
    // Two sell sounds with odds 250 and 750 in raw fixed-point units.
    shop->sell_sounds.count = 2;
    shop->sell_sounds.sounds[0].entry.name = "pick";
    shop->sell_sounds.sounds[0].odds = kxFixed::from_raw(250);
    shop->sell_sounds.sounds[1].entry.name = "coin";
    shop->sell_sounds.sounds[1].odds = kxFixed::from_raw(750);
    open_selling(shop.get());
    // the stick (sell 1) is the only weapon: sell it with the yes/no box
    sell_tap(SDLK_UP);
    // After UP to the category row, LEFT twice goes from food through misc to weapons, and DOWN
    // enters on the stick, item 4.
    sell_tap(SDLK_LEFT);
    sell_tap(SDLK_LEFT);
    sell_tap(SDLK_DOWN);
    ASSERT_EQ(pages().get_current_grid().get_selected_id(), 4);
    EXPECT_EQ(shown(pages().get_panel().get_price()), "1");  // the sell price shows
    // The pages' random source is reset right before the sale that draws a sell sound.
    pages().get_random().reset();
    sell_tap(SDLK_c);
    ASSERT_EQ(pages().get_state(), kxInventoryPages::CONFIRMING_SALE);
    // The second c answers the yes/no box. 42 plus the stick's sell price of 1 gives 43, and with
    // its only piece sold the cell becomes empty with id -1.
    input.key_down(SDLK_c);
    sell_step();
    input.key_up(SDLK_c);
    EXPECT_EQ(pages().get_sold_item(), &db->get_item_data(4));
    EXPECT_EQ(progress->get_money(), 43);
    EXPECT_EQ(progress->get_item(4), 0);
    EXPECT_TRUE(pages().get_current_grid().get_icon(0).is_hidden());  // the last piece: an empty cell
    EXPECT_EQ(pages().get_current_grid().get_cell_id(0), -1);
    // One sale plays exactly one sound.
    ASSERT_EQ(engine.sound_log().size(), 1u);
    // The sale takes up to 30 more frames to return to the grid.
    for (int i = 0; i < 30 && pages().get_state() != kxInventoryPages::IN_GRID; ++i) sell_step();
    EXPECT_EQ(pages().get_state(), kxInventoryPages::IN_GRID);
    sell_tap(SDLK_c);  // an empty cell: nothing
    EXPECT_EQ(pages().get_state(), kxInventoryPages::IN_GRID);

    // the note has no sell price
    sell_tap(SDLK_UP);
    // From weapons, RIGHT goes on to misc and DOWN lands on the note; c leaves the state in the
    // grid.
    sell_tap(SDLK_RIGHT);
    sell_tap(SDLK_DOWN);
    sell_tap(SDLK_c);
    EXPECT_EQ(pages().get_state(), kxInventoryPages::IN_GRID);

    // menu_b in the category row hands the cursor back
    sell_tap(SDLK_UP);
    // menu_b (x) in the category row ends choosing; the printed line is compared exactly.
    std::string out = kxtest::capture_stdout([&] { sell_tap(SDLK_x); });
    EXPECT_EQ(out, "done at \n");
    EXPECT_TRUE(pages().is_choosing());
    EXPECT_FALSE(pages().is_busy());
}

TEST_F(Inventory, SellSoundByOdds) {
    auto shop = std::make_unique<kxShopData>();
    open_selling(shop.get());
    // Selling one apple with no sound entries: the count drops from 3 to 2 and the cell's text
    // follows.
    pages().sell_one(1);  // no entries: no sound
    EXPECT_TRUE(engine.sound_log().empty());
    EXPECT_EQ(progress->get_item(1), 2);
    EXPECT_EQ(shown(pages().get_grid(0).get_count_text(0)), "2");
}

// A sale with the purse full stops the money at the end of an int, with the progress's line.
TEST_F(Inventory, ASaleAtTheLimitHoldsTheMoney) {
    auto shop = std::make_unique<kxShopData>();
    // One apple sells for 1, so the sum would be 2147483648. The progress clamps it to 2147483647
    // and prints the line checked below.
    progress->set_money(2147483647);
    open_selling(shop.get());
    // The message limit is cleared right before the sale whose printed line is compared.
    kxMessageLimit::forget_all();
    EXPECT_EQ(kxtest::capture_stdout([&] { pages().sell_one(1); }),
              "ERROR kxGameProgress: add_money money 2147483648 lies outside -2147483648 to 2147483647, 2147483647 used\n");
    EXPECT_EQ(progress->get_money(), 2147483647);
    // The money header shows the clamped amount.
    EXPECT_EQ(shown(pages().get_money_header().get_text()), "2147483647");
}

TEST_F(Inventory, WindowArrowsClosingAndScriptDrawing) {
    open();
    EXPECT_EQ(window->get_state(), kxInventoryWindow::SHOWN);
    // The arrows show the key glyphs key_z and key_v, and the left arrow's sprite is flipped.
    EXPECT_EQ(sprite_name(window->get_left_arrow().get_glyph()), "key_z");
    EXPECT_EQ(sprite_name(window->get_right_arrow().get_glyph()), "key_v");
    EXPECT_TRUE(window->get_left_arrow().get_arrow().get_sprite().flip);
    // The left arrow starts at x 0 and the right arrow ends at 640, the screen's edges.
    EXPECT_FLOAT_EQ(window->get_left_arrow().get_root().get_box().x, 0.0f);
    EXPECT_FLOAT_EQ(window->get_right_arrow().get_root().get_box().get_right(), 640.0f);
    // A click at the right arrow's centre sets only right_arrow_clicked.
    press_at(window->get_right_arrow().get_arrow().get_box().get_anchor_point(4));
    step();
    release();
    step();
    EXPECT_TRUE(window->right_arrow_clicked());
    EXPECT_FALSE(window->left_arrow_clicked());

    batcher.clear();
    window->draw();
    // More than 50 queued vertices shows that the open window drew its widgets.
    const int full = batcher.get_count();
    EXPECT_GT(full, 50);
    // Escape moves the window to CLOSING on its step, and one more step closes it.
    input.key_down(SDLK_ESCAPE);
    step();
    input.key_up(SDLK_ESCAPE);
    EXPECT_EQ(window->get_state(), kxInventoryWindow::CLOSING);
    step();
    EXPECT_TRUE(window->is_closed());
}

}// Every amount money can hold is shown whole on one line inside the money box, clear of the coin
// that sits at its right end.
TEST_F(Inventory, EveryAmountOfMoneyFitsItsBox) {
    // The amounts run from zero to the ten-digit and signed extremes; INT_MIN is written
    // -2147483647 - 1 because the literal 2147483648 does not fit an int. The window is opened
    // afresh after each money change.
    for (int money : {0, 42, 99999999, 999999999, 2147483647, -1, -99999999, -2147483647 - 1}) {
        SCOPED_TRACE(money);
        progress->set_money(money);
        open();
        kxGuiText& text = pages().get_money_header().get_text();
        EXPECT_EQ(shown(text), std::to_string(money));
        kxGuiWidthList lines;
        text.get_line_widths(lines);
        // A single line: no amount wraps.
        EXPECT_EQ(lines.count, 1);
        const kxRect box = pages().get_money_header().get_root().get_box();
        const kxRect coin = pages().get_money_icon().get_box();
        // The caret before the first glyph and the caret at the char count give the text's left
        // and right ends, checked against the box and the coin's left edge.
        const float left = text.get_caret_position(0).x, right = text.get_caret_position(text.get_char_count()).x;
        EXPECT_GE(left, box.x);
        EXPECT_LE(right, coin.x);
        EXPECT_LE(right, box.get_right());
        // the box itself on the page, clear of the item panel above it
        const kxRect page = pages().get_page_root().get_box();
        EXPECT_GE(box.x, page.x);
        EXPECT_LE(box.get_right(), page.get_right());
        EXPECT_LE(box.get_bottom(), page.get_bottom());
        EXPECT_GE(box.y, pages().get_panel().get_root().get_box().get_bottom());
    }
}

  // namespace
