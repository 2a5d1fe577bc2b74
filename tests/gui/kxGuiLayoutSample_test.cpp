// The game's GUI sample layout as the game loads it from Data/: the four layout files through the
// "gui" element, every element the layout dispatches on, and every sprite they name in the atlas.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "foundation/kxKeyNames.h"
#include "foundation/kxFolderControl.h"
#include "foundation/kxXmlDocument.h"
#include "gui/kxGuiData.h"
#include "kxGuiTestFont.h"
#include "support/kxFakeEngine.h"
#include "support/kxTestUtil.h"

namespace {

const char* const layout_files[] = {"layout_base.xml", "layout_windows.xml", "layout_menus.xml",
                                    "layout_pages.xml"};

std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(GuiLayoutSample, LoadsFromDataWithoutAnErrorLine) {
    kxFakeEngine engine;
    engine.init();
    kxFolderControl folders;
    folders.set_base_folder((kxtest::source_dir() + "/Data/").c_str());
    std::unique_ptr<kxGuiData> data(new kxGuiData());
    kxtest::XmlText doc(
        "<gui><graphics batcher=\"gui_batcher\" sprite=\"Gui/gui_atlas.xml\" texture=\"Gui/gui.png\"/><gui_datas>"
        "<data name=\"Gui/layout_base.xml\"/><data name=\"Gui/layout_windows.xml\"/>"
        "<data name=\"Gui/layout_menus.xml\"/><data name=\"Gui/layout_pages.xml\"/></gui_datas></gui>");
    EXPECT_EQ(kxtest::capture_stdout([&] { data->load(doc.root("gui")); }), "");
    // a record from each file
    EXPECT_STREQ(data->time_box.day_names[6].get_chars(), "Sun");
    EXPECT_STREQ(data->time_box.arrows[2].get_chars(), "time_arrow_2");
    EXPECT_STREQ(data->cursor_sprite.get_chars(), "cursor");
    // every key with a name of its own has its glyph key_<name>; the codes named "undefined" none
    for (int code = 0; code < KX_KEY_COUNT; ++code) {
        const char* sprite = data->key_glyphs.get_sprite_name(code);
        if (kxKeyNames::has_name(code))
            EXPECT_STREQ(sprite, (std::string("key_") + kxKeyNames::get_key_name(code)).c_str()) << code;
        else
            EXPECT_EQ(sprite, nullptr) << code;
    }
    EXPECT_EQ(data->button_glyphs.count, 8);
    EXPECT_EQ(data->credits.item_count, 7);
    EXPECT_FALSE(data->credits.items[0].is_text);
    EXPECT_STREQ(data->credits.items[1].value.get_chars(), "Wander Kid Journeys");
    EXPECT_EQ(data->texture.get_size(), kxPair(256, 1024));
}

TEST(GuiLayoutSample, EveryElementOccursAndEverySpriteIsInTheAtlas) {
    const std::string root = kxtest::source_dir() + "/Data/Gui/";
    std::set<std::string> elements;
    std::set<std::string> sprites;
    // attributes that name sprites: sprite, background, arrow_N, and a border's left / middle / right
    const std::regex sprite_attr("\\s(sprite|background|arrow_[0-3]|left|middle|right)=\"([^\"]*)\"");
    for (const char* file : layout_files) {
        kxXmlDocument doc;
        ASSERT_TRUE(doc.read_file((root + file).c_str())) << file;
        for (kxXmlNode n = doc.get_root("gui_layout").get_child(); n.is_valid(); n = n.get_next())
            elements.insert(n.get_name());
        const std::string text = read_text(root + file);
        for (std::sregex_iterator m(text.begin(), text.end(), sprite_attr), end; m != end; ++m) {
            const std::string value = (*m)[2];
            if (!value.empty() && !std::isdigit(static_cast<unsigned char>(value[0])) && value[0] != '-')
                sprites.insert(value);
        }
    }
    const std::set<std::string> dispatched = {
        "font", "main_menu", "options", "credits", "file_window", "dialogue_window", "dialogue_selection_frame",
        "under_construction", "overlay_box", "speech_bubble", "info_box", "status_view", "quest_window",
        "shop_window", "inventory_window", "relationship_window", "hud", "console", "keyboard", "gamepad",
        "cursor", "keyboard_options", "gamepad_options", "page_arrow"};
    EXPECT_EQ(elements, dispatched);

    // the credits' logo is an item's sprite; the glyphs, the cursor and the item copies are looked up by name
    sprites.insert({"credits_logo", "cursor", "apple", "kid_avatar", "key_esc", "pad_start"});
    kxSpriteDataContainer atlas;
    std::string missing;
    const std::string out = kxtest::capture_stdout([&] {
        atlas.load((root + "gui_atlas.xml").c_str());
        for (const std::string& s : sprites)
            if (!atlas.get_sprite_data(s.c_str())) missing += s + " ";
    });
    EXPECT_EQ(out, "");
    EXPECT_EQ(missing, "");
    EXPECT_GT(sprites.size(), 20u);
}

}  // namespace
