// What the menu page tests share: the fake engine and the input driver on a 640 x 360 window, a
// world database (on the heap) holding the sample GUI layouts and atlas, five items and the
// quests a test adds, a progress attached to it, a GUI batcher and context, and a reader of
// the characters a text shows.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "engine/BaseResources.h"
#include "foundation/kxFolderControl.h"
#include "foundation/kxXmlDocument.h"
#include "game/kxGameProgress.h"
#include "game/kxWorldEventList.h"
#include "gui/kxGuiContext.h"
#include "gui/kxGuiData.h"
#include "gui/kxGuiText.h"
#include "support/kxFakeEngine.h"
#include "support/kxTestInput.h"
#include "support/kxTestUtil.h"
#include "kxGuiTestFont.h"
#include "world/kxWorldDatabase.h"

namespace kxtest {

// Mouse events for the input driver with the relative motion the devices take the movement
// from (the driver's own motion has none).
class MousePointer {
public:
    MousePointer(kxFakeEngine& e, InputDriver& d) : engine(e), driver(d) {}
    void move(int x, int y) {
        SDL_Event e;
        memset(&e, 0, sizeof(e));
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        e.motion.xrel = x - last_x;
        e.motion.yrel = y - last_y;
        last_x = x;
        last_y = y;
        engine.queue_event(e);
    }
    void press(int x, int y) {
        move(x, y);
        driver.mouse_button(true, x, y);
    }
    void release() { driver.mouse_button(false, last_x, last_y); }
    int last_x = 0, last_y = 0;

private:
    kxFakeEngine& engine;
    InputDriver& driver;
};

// Apple (food, 2 / 1), Bread (food, 3 / 1), Hat (gear, 12 / 5), Stick (weapons, 4 / 1), Note
// (misc, no price, script 3).
inline const char* pages_items_xml() {
    return "<items>"
           "<item id=\"1\" name=\"Apple\"><sprite name=\"apple\"/><price buy=\"2\" sell=\"1\"/><stats type=\"F\"/>"
           "<description text=\"Red.\"/></item>"
           "<item id=\"2\" name=\"Bread\"><sprite name=\"bread\"/><price buy=\"3\" sell=\"1\"/><stats type=\"F\"/></item>"
           "<item id=\"3\" name=\"Hat\"><sprite name=\"hat\"/><price buy=\"12\" sell=\"5\"/><stats type=\"G\"/></item>"
           "<item id=\"4\" name=\"Stick\"><sprite name=\"stick\"/><price buy=\"4\" sell=\"1\"/><stats type=\"W\"/></item>"
           "<item id=\"5\" name=\"Note\"><sprite name=\"note\"/><stats type=\"M\" script=\"3\"/></item>"
           "</items>";
}

class PagesFixture : public ::testing::Test {
protected:
    PagesFixture() : input(engine) {}
    void SetUp() override {
        engine.init();
        folders.set_base_folder((source_dir() + "/Data/").c_str());
        db.reset(new kxWorldDatabase());
        XmlText gui("<gui><graphics batcher=\"gui_batcher\" sprite=\"Gui/gui_atlas.xml\" texture=\"Gui/gui.png\"/>"
                    "<gui_datas><data name=\"Gui/layout_base.xml\"/><data name=\"Gui/layout_windows.xml\"/>"
                    "<data name=\"Gui/layout_pages.xml\"/></gui_datas></gui>");
        capture_stdout([&] { db->get_gui().load(gui.root("gui")); });
        write_file(dir.file("items.xml"), pages_items_xml());
        db->load_item_file(dir.file("items.xml").c_str());
        progress.reset(new kxGameProgress());
        progress->attach(db.get(), &events);
        init_gui_batcher(batcher);
        context.batcher = &batcher;
        context.sprite_container = &gui_data().sprites;
        context.font = &gui_data().font;
        context.screen_size = kxVector2(640, 360);
        context.pixel_snap = 1;
    }
    kxGuiData& gui_data() { return db->get_gui(); }
    // The engine's batcher definitions (the dialogue window copies the GUI batcher's).
    void load_resources() {
        kxXmlDocument doc;
        ASSERT_TRUE(doc.read_file((source_dir() + "/Data/resources.xml").c_str()));
        capture_stdout([&] { engine.get_resources().load(doc.get_root()); });
    }
    // Global scripts from text: "script <name> <id> {", the lines, "};".
    void load_scripts(const std::string& text) {
        write_file(dir.file("scripts.hpp"), text);
        db->get_scripts().load_file(dir.file("scripts.hpp").c_str());
    }
    kxQuestData& add_quest(int id, const char* name, bool side) {
        kxQuestData* q = db->add_quest();
        q->id_name.id = id;
        q->id_name.name = name;
        q->side = side;
        return *q;
    }
    kxQuestStatus& add_status(kxQuestData& q, int id, const char* text, int type, int count, int target = 0) {
        kxQuestStatus& s = q.statuses[q.status_count++];
        s.id = id;
        s.text = text;
        s.type = type;
        s.count = count;
        s.target_id = target;
        q.open_list[q.open_count++] = id;
        return s;
    }
    void frame() { input.frame(state); }
    void move(int x, int y) { mouse.move(x, y); }
    void press(int x, int y) { mouse.press(x, y); }
    void release() { mouse.release(); }
    void press_at(const kxVector2& p) { press(int(p.x), int(p.y)); }

    // The characters a text shows ("gui_font_<code>" glyphs; a blank is a space).
    static std::string shown(const kxGuiText& t) {
        std::string s;
        for (int i = 0; i < t.get_shown_count(); ++i) {
            const kxSpriteData* g = t.get_glyph(i).sprite.sprite_data;
            if (!g) {
                s += ' ';
                continue;
            }
            const std::string name = g->get_name();
            s += name.rfind("gui_font_", 0) == 0 ? char(std::stoi(name.substr(9))) : '?';
        }
        return s;
    }
    static std::string sprite_name(const kxGuiPicture& p) {
        return p.get_sprite().sprite_data ? p.get_sprite().sprite_data->get_name() : "";
    }

    kxFakeEngine engine;
    kxFolderControl folders;
    InputDriver input;
    kxInputState state;
    TempDir dir;
    std::unique_ptr<kxWorldDatabase> db;
    kxWorldEventList events;
    std::unique_ptr<kxGameProgress> progress;
    kxBasicBatcher batcher;
    kxGuiContext context;
    MousePointer mouse{engine, input};
};

}  // namespace kxtest
