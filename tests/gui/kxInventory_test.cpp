// The inventory window: the stats page, the item view in its use and sell roles (categories,
// cursor, selling, item scripts) and the window around them.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/kxGameProgress.h"
#include "gui/kxGuiContext.h"
#include "gui/kxGuiLayoutRecords.h"
#include "gui/kxStatsPage.h"
#include "kxGuiTestFont.h"
#include "support/kxFakeEngine.h"
#include "support/kxTestUtil.h"
#include "world/kxCharactersData.h"

namespace {

using kxtest::TestFont;

// ---- stats page, from a record built here ----

class StatsPage : public ::testing::Test {
protected:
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
        data.karma_bad_threshold = -5;
        data.karma_good_threshold = 5;
        data.stats_margin.left = data.stats_margin.right = 4;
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
    EXPECT_EQ(page.get_value(kxStatsPage::STRENGTH).get_char_count(), 2);
}

TEST_F(StatsPage, HeaderAndAnimatedAvatarFromTheHerosMenuIcon) {
    page.open(progress.get(), hero.get(), nullptr);
    EXPECT_EQ(page.get_header().get_text().get_char_count(), 3);
    EXPECT_EQ(page.get_header().get_text().get_text_color(), kxColor(1, 2, 3, 255));
    EXPECT_STREQ(page.get_avatar().get_sprite().sprite_data->get_name(), "face");
    EXPECT_FLOAT_EQ(page.get_avatar().get_box().w, 48.0f);
    for (int i = 0; i < 3; ++i) page.update();
    EXPECT_STREQ(page.get_avatar().get_sprite().sprite_data->get_name(), "face");
    page.update();  // each frame shows for 3 updates past its first
    EXPECT_STREQ(page.get_avatar().get_sprite().sprite_data->get_name(), "face_1");
    // the karma icon's centre on the avatar box's top-right corner
    const kxRect box = page.get_karma_icon().get_parent()->get_box();
    EXPECT_EQ(page.get_karma_icon().get_box().get_anchor_point(4), kxVector2(box.get_right(), box.y));
}

}  // namespace
