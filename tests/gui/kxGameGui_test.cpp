// The GUI manager headless: batchers from the engine's definitions, the window-size check and
// resize, the submission order, the overlay fill, unknown dynamic sets and the world console
// without a game.
#include "gui/kxGameGui.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "foundation/kxFolderControl.h"
#include "foundation/kxXmlDocument.h"
#include "game/kxGameProgress.h"
#include "game/kxScriptRequest.h"
#include "game/kxScriptScope.h"
#include "gui/kxGuiData.h"
#include "kxGuiTestFont.h"
#include "support/kxFakeEngine.h"
#include "support/kxTestInput.h"
#include "support/kxTestUtil.h"
#include "render/kxBatcherData.h"
#include "world/kxDynamicData.h"

namespace {

class GameGui : public ::testing::Test {
protected:
    // The fake engine starts with a 1280 x 720 window, which the GUI reduces to 640 x 360 at a
    // divisor of 2.
    GameGui() : engine(kxPair(1280, 720)) {}
    void SetUp() override {
        engine.init();
        folders.set_base_folder((kxtest::source_dir() + "/Data/").c_str());
        data = std::make_unique<kxGuiData>();
        // Names the GUI batcher, the atlas and texture, and three layout files read relative to
        // the source Data folder. Any load messages are captured.
        kxtest::XmlText doc("<gui><graphics batcher=\"gui_batcher\" sprite=\"Gui/gui_atlas.xml\" "
                            "texture=\"Gui/gui.png\"/><gui_datas><data name=\"Gui/layout_base.xml\"/>"
                            "<data name=\"Gui/layout_windows.xml\"/><data name=\"Gui/layout_pages.xml\"/></gui_datas></gui>");
        kxtest::capture_stdout([&] { data->load(doc.root("gui")); });
        gui = std::make_unique<kxGameGui>();
    }
    // Kept apart from SetUp so that a test can alter the loaded resources before gui->init, as the
    // missing-definition test does.
    void load_resources() {
        kxXmlDocument doc;
        ASSERT_TRUE(doc.read_file((kxtest::source_dir() + "/Data/resources.xml").c_str()));
        kxtest::capture_stdout([&] { engine.get_resources().load(doc.get_root()); });
    }

    kxFakeEngine engine;
    kxFolderControl folders;
    std::unique_ptr<kxGuiData> data;
    std::unique_ptr<kxGameGui> gui;
    kxDynamicList dynamics;
};

TEST_F(GameGui, BatchersAndWindowSizes) {
    load_resources();
    // A successful init prints nothing.
    EXPECT_EQ(kxtest::capture_stdout([&] { gui->init(640, 360, 2, data.get(), &dynamics); }), "");
    EXPECT_STREQ(gui->get_engine_world_gui_batcher().get_name(), "engine_world_gui_batcher");
    // The engine world and game GUI batchers draw with the texture that the GUI data loaded.
    EXPECT_EQ(gui->get_engine_world_gui_batcher().get_texture(0), &data->texture);
    EXPECT_EQ(gui->get_game_gui_batcher().get_texture(0), &data->texture);
    EXPECT_EQ(gui->get_overlay_batcher().get_view(), kxRect(0, 0, 640, 360));
    EXPECT_TRUE(gui->dialogue_window.is_closed());
    EXPECT_TRUE(gui->notice_box.is_finished());
    EXPECT_TRUE(gui->info_box.is_closed());
    EXPECT_EQ(gui->popup_text_box.get_mode(), kxPopupTextBox::IDLE);

    // 1280 x 720 is divisor 2 and 640 x 360: nothing changed
    EXPECT_EQ(kxtest::capture_stdout([&] { gui->update(); }), "");
    EXPECT_EQ(gui->get_resize_count(), 0);
    // The cases run in order, and each compares with the size left by the previous one. The third
    // repeats 1100 x 300, so it neither prints nor counts a resize. The fourth returns to 1280 x
    // 720 at divisor 2.
    struct Case {
        kxPair window;
        int w, h, snap;
        bool changed;
    } cases[] = {
        {{1000, 300}, 1000, 300, 1, true},
        {{1100, 300}, 1100, 300, 1, true},  // width only
        {{1100, 300}, 1100, 300, 1, false},
        {{1280, 720}, 640, 360, 2, true},
    };
    int resizes = 0;
    for (const Case& c : cases) {
        engine.set_windowed(c.window);
        const std::string out = kxtest::capture_stdout([&] { gui->update(); });
        // Only a real change prints the notice, and a change in width alone counts.
        EXPECT_EQ(out, c.changed ? "window size changed\n" : "") << c.window.x;
        if (c.changed) ++resizes;
        EXPECT_EQ(gui->get_width(), c.w);
        EXPECT_EQ(gui->get_height(), c.h);
        EXPECT_EQ(gui->get_pixel_snap(), c.snap);
        EXPECT_EQ(gui->get_resize_count(), resizes);
        EXPECT_EQ(gui->get_engine_world_gui_batcher().get_view(), kxRect(0, 0, float(c.w), float(c.h)));
        EXPECT_EQ(gui->get_game_gui_batcher().get_view(), kxRect(0, 0, float(c.w), float(c.h)));
        EXPECT_EQ(gui->time_box.get_root().get_size(), kxVector2(float(c.w), float(c.h)));
        // the menu windows take the divisor too
        EXPECT_EQ(gui->main_menu.get_version_text().get_pixel_snap(), c.snap);
        EXPECT_EQ(gui->options.get_row(0).get_pixel_snap(), c.snap);
        EXPECT_EQ(gui->file_window.get_slot(3).get_pixel_snap(), c.snap);
        EXPECT_EQ(gui->keyboard_controls.get_back_box().get_pixel_snap(), c.snap);
        EXPECT_EQ(gui->gamepad_options.get_back_box().get_pixel_snap(), c.snap);
        // the script windows follow the size
        EXPECT_EQ(gui->dialogue_window.get_root().get_size(), kxVector2(float(c.w), float(c.h)));
        EXPECT_EQ(gui->notice_box.get_root().get_size(), kxVector2(float(c.w), float(c.h)));
        EXPECT_EQ(gui->popup_text_box.get_hidden_position(), kxVector2(c.w / 2.0f, -c.h / 2.0f));
        // the menu pages fill the screen, their arrows at its edges, the shop centred
        EXPECT_EQ(gui->quest_window.get_root().get_size(), kxVector2(float(c.w), float(c.h)));
        EXPECT_EQ(gui->relationship_page.get_root().get_size(), kxVector2(float(c.w), float(c.h)));
        EXPECT_FLOAT_EQ(gui->inventory_window.get_right_arrow().get_root().get_box().get_right(), float(c.w));
        EXPECT_EQ(gui->shop.get_root().get_box().get_anchor_point(4), kxVector2(c.w / 2.0f, c.h / 2.0f));
    }
    // One update before the loop and four in it give frame 5.
    EXPECT_EQ(gui->get_frame(), 5);

    engine.batchers.clear();
    // The overlay fill must put vertices into the overlay batcher even before any draw has taken
    // place.
    gui->draw_overlay_shape(kxColor(0, 0, 0, 128));
    EXPECT_GT(gui->get_overlay_batcher().get_count(), 0);  // the start-up definitions leave room to draw
    gui->submit_batchers();
    // Submission order is game GUI, then overlay, then engine world GUI.
    ASSERT_EQ(engine.batchers.size(), 3u);
    EXPECT_EQ(engine.batchers[0], &gui->get_game_gui_batcher());
    EXPECT_EQ(engine.batchers[1], &gui->get_overlay_batcher());
    EXPECT_EQ(engine.batchers[2], &gui->get_engine_world_gui_batcher());
}

TEST_F(GameGui, MissingDefinitionsAndUnknownSets) {
    load_resources();
    while (kxBatcherData* d = engine.get_resources().find_batcher_data("overlay_batcher")) d->name = "renamed";
    std::string out = kxtest::capture_stdout([&] { gui->init(640, 360, 2, data.get(), &dynamics); });
    // A missing definition logs a single error, and init goes on without it.
    EXPECT_EQ(out, "ERROR kxGameGui: Can't find batcher data overlay_batcher\n");
    engine.batchers.clear();
    gui->draw_overlay_shape(kxColor(1, 2, 3, 4));
    gui->submit_batchers();
    // With no overlay definition, only the two other batchers are submitted, and the engine world
    // GUI stays last.
    ASSERT_EQ(engine.batchers.size(), 2u);
    EXPECT_EQ(engine.batchers[1], &gui->get_engine_world_gui_batcher());

    kxDynamicSlot* slot = nullptr;
    // An unknown set logs an error and takes up no slot. The slot returned is unloaded and has an
    // empty texture.
    out = kxtest::capture_stdout([&] { slot = &gui->get_dynamic_set("nobody"); });
    EXPECT_EQ(out, "ERROR kxGameGui: can't find dynamic set: nobody\n");
    EXPECT_EQ(gui->get_slots_in_use(), 0);
    EXPECT_FALSE(slot->is_loaded());
    EXPECT_EQ(slot->get_texture().get_size(), kxPair());
}

TEST_F(GameGui, ConsoleLineWithoutAGame) {
    load_resources();
    kxtest::capture_stdout([&] { gui->init(640, 360, 2, data.get(), &dynamics); });
    kxDebugConsole& console = gui->world_console.get_console();
    const int before = console.get_line_count();
    // no progress given: the typed line runs nothing
    EXPECT_EQ(gui->world_console.get_progress(), nullptr);
    gui->world_console.close();
    EXPECT_FALSE(console.is_shown());
    EXPECT_FALSE(console.is_command_ready());
    EXPECT_EQ(console.get_line_count(), before);
}

// The texts the sample's scripts show in the dialogue window: each Object's text that a
// do_dialogue of the same file shows.
std::vector<std::string> sample_dialogue_texts() {
    // Collects, for each .hpp file under Data, the text assigned to an object that the same file
    // passes to do_dialogue. A text whose object is shown only in another file is skipped.
    std::vector<std::string> texts;
    // text_line captures the object name and the quoted text of lines such as `x.text = "...";`.
    // Its greedy (.*) runs to the last quote before the semicolon. shown captures the name passed
    // to do_dialogue.
    const std::regex text_line(R"re((\w+)\.text\s*=\s*"(.*)"\s*;)re"), shown(R"re(do_dialogue\((\w+)\))re");
    for (const auto& entry : std::filesystem::recursive_directory_iterator(kxtest::source_dir() + "/Data")) {
        if (entry.path().extension() != ".hpp") continue;
        std::ifstream in(entry.path());
        std::vector<std::pair<std::string, std::string>> assigned;
        std::set<std::string> objects;
        std::smatch m;
        for (std::string line; std::getline(in, line);) {
            if (std::regex_search(line, m, text_line)) assigned.emplace_back(m[1], m[2]);
            if (std::regex_search(line, m, shown)) objects.insert(m[1]);
        }
        // Texts are kept in the order they were assigned within their file.
        for (const auto& a : assigned)
            if (objects.count(a.first)) texts.push_back(a.second);
    }
    return texts;
}

// Every dialogue text of the sample, and lines of four rows (a long wrapped line, four short
// ones with letters that reach down), lie inside the box's ground, clear of its frame, at every
// window size the options offer.
TEST_F(GameGui, DialogueTextsLieInsideTheBoxAtEveryOptionSize) {
    load_resources();
    kxtest::capture_stdout([&] { gui->init(640, 360, 2, data.get(), &dynamics); });
    struct Case {
        std::string text;
        int rows;  // 0: whatever the sample's line takes
    };
    std::vector<Case> cases;
    for (const std::string& t : sample_dialogue_texts()) cases.push_back({t, 0});
    // Fewer than 15 texts would mean the scan of the sample found little, so the test stops there.
    ASSERT_GE(cases.size(), 15u);
    cases.push_back({"Could you bring me the biggest, reddest apple from the tree by the pond? I have been waiting all "
                     "morning for one, and the pies will not bake themselves before the market opens.",
                     4});
    // The \N marks split this text into four rows, and several of its letters reach below the
    // line.
    cases.push_back({"Jumpy puppy\\NGrey pigeon\\Nyoung quays\\Njog gyp", 4});
    kxInputState input;
    input.keyboard_active = true;
    kxScriptDialogueRequest request;
    kxDialogueWindow& window = gui->dialogue_window;
    // The three sizes cover the default, an odd ratio and a large window. Each one is set and
    // applied with an update before any line is shown.
    for (const kxPair size : {kxPair(640, 360), kxPair(534, 400), kxPair(1600, 1200)}) {
        engine.set_windowed(size);
        kxtest::capture_stdout([&] { gui->update(); });
        const kxRect screen(0, 0, float(gui->get_width()), float(gui->get_height()));
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(size.x) + "x" + std::to_string(size.y) + " " + c.text);
            kxScriptObject o;
            o.reset("d");
            o.set_string("name", "Baker");
            o.set_string("text", c.text.c_str());
            // The request is reset for each case so that no arguments from the previous line carry
            // over.
            request = kxScriptDialogueRequest();
            request.read_arguments(o);
            EXPECT_EQ(kxtest::capture_stdout([&] { window.show_line(&request, &input); }), "");
            const kxGuiText& body = window.get_body();
            const float h = body.get_char_size().y;
            // A box of n rows is n x h + (n - 1) x offset high, so rows = (height - h) / (h +
            // offset) + 1. With h = 16, an offset of 4 and a height of 76, that gives 60 / 20 + 1
            // = 4.
            const float rows = (body.get_box_size().y - h) / (h + float(data->dialogue.text_row_offset)) + 1;
            if (c.rows) {
                EXPECT_FLOAT_EQ(rows, float(c.rows));
            }
            const kxRect ground = window.get_inner().get_box();
            const kxRect box = window.get_box().get_box();
            EXPECT_TRUE(screen.contains(kxVector2(box.x, box.y)) && screen.contains(box.get_bottom_right()));
            std::string outside;
            for (int i = 0; i < body.get_char_count(); ++i) {
                const kxSprite& g = body.get_glyph(i).sprite;
                // Glyphs that have no sprite data are skipped.
                if (!g.sprite_data) continue;
                kxVector2 corners[4];
                kxTexCoord uvs[4];
                g.get_corners(corners, uvs);
                // One corner outside the ground is enough to report that glyph's index.
                for (const kxVector2& p : corners)
                    if (!ground.contains(p)) {
                        outside += " " + std::to_string(i);
                        break;
                    }
            }
            EXPECT_EQ(outside, "") << "glyphs outside the ground " << ground.x << "," << ground.y << " " << ground.w
                                   << "x" << ground.h;
        }
    }
}

// Lines typed into the shown console run through the manager's frame; a closed console runs
// nothing.
TEST_F(GameGui, ConsoleRunsTypedLinesInItsFrame) {
    load_resources();
    kxtest::capture_stdout([&] { gui->init(640, 360, 2, data.get(), &dynamics); });
    std::unique_ptr<kxGameProgress> progress(new kxGameProgress());
    gui->world_console.set_progress(progress.get());
    kxDebugConsole& console = gui->world_console.get_console();
    kxtest::InputDriver input(engine);
    kxInputState state;
    console.show(&state);
    // A line needs three frames: one to type it, one to press Return and submit it, and one to
    // release Return.
    auto submit = [&](const char* line) {
        input.type(line);
        input.frame(state);
        gui->update();
        input.key_down(SDLK_RETURN);
        input.frame(state);
        gui->update();
        input.key_up(SDLK_RETURN);
        input.frame(state);
        gui->update();
    };
    auto last = [&] { return std::string(console.get_line(console.get_line_count() - 1).get_chars()); };
    // A line that runs cleanly prints nothing to stdout.
    const std::string out = kxtest::capture_stdout([&] { submit("set_money(10)"); });
    EXPECT_EQ(out, "");
    EXPECT_EQ(progress->get_money(), 10);
    submit("print(get_money())");
    EXPECT_EQ(last(), "10");
    // a loop without a body line ends with the script; one with an empty body is cut by the
    // runner's step limit and the console goes on
    submit("while(1==1)");
    EXPECT_EQ(last(), "--- while(1==1)");
    submit("while(1==1){}");
    EXPECT_EQ(last(), "ERROR script: step limit reached.");
    submit("set_money(30)");
    EXPECT_EQ(progress->get_money(), 30);

    // After close, typed lines are neither run nor echoed.
    gui->world_console.close();
    const int lines = console.get_line_count();
    submit("set_money(40)");
    EXPECT_EQ(progress->get_money(), 30);
    EXPECT_EQ(console.get_line_count(), lines);
}

// Five sets over the sample portrait files, under a fresh data root.
class DynamicSets : public GameGui {
protected:
    void SetUp() override {
        GameGui::SetUp();
        // The portraits are copied into a temporary folder that becomes the base folder before the
        // resources and init. Loads then read the copy, which the cache test can delete from.
        std::filesystem::copy(kxtest::source_dir() + "/Data/Portraits", dir.file("Portraits"));
        std::string xml = "<portraits>";
        // Five sets, a to e, all point to the same texture and sprite files.
        for (const char* n : {"a", "b", "c", "d", "e"})
            xml += std::string("<set name=\"") + n + "\"><graphics texture=\"baker.png\" sprite=\"baker.xml\"/></set>";
        kxtest::XmlText doc(xml + "</portraits>");
        dynamics.load_xml(doc.root("portraits"), "Portraits");
        folders.set_base_folder((dir.path() + "/").c_str());
        load_resources();
        kxtest::capture_stdout([&] { gui->init(640, 360, 2, data.get(), &dynamics); });
    }
    // Lists the record names in slot order, with "-" for a slot that holds none.
    std::string held() {
        std::string s;
        for (int i = 0; i < gui->get_slots_in_use(); ++i) {
            const kxDynamicData* r = gui->get_slot(i).get_record();
            s += r ? r->id_name.name.get_chars() : "-";
        }
        return s;
    }
    kxtest::TempDir dir;
};

TEST_F(DynamicSets, LeastRecentlyUsedSlotsAndStamps) {
    // "|" ends a frame
    struct Case {
        const char* asks;
        const char* held;
        int loads;
    } cases[] = {
        {"a|b|c|d|a|e", "aecd", 5},  // the fifth replaces b, used longest ago
        {"ab|cd|e", "ebcd", 5},      // equal stamps: the first slot goes first
        {"aa|a", "a", 1},            // asked again: loaded once
    };
    for (const Case& c : cases) {
        // A new manager for each case starts with empty slots, its frame and load counters reset.
        gui = std::make_unique<kxGameGui>();
        kxtest::capture_stdout([&] { gui->init(640, 360, 2, data.get(), &dynamics); });
        const kxDynamicSlot* first = nullptr;
        for (const char* p = c.asks; *p; ++p) {
            if (*p == '|') {
                gui->update();
                continue;
            }
            const char name[2] = {*p, 0};
            kxDynamicSlot& slot = gui->get_dynamic_set(name);
            EXPECT_TRUE(slot.is_loaded()) << name;
            // Each request stamps its slot with the current frame, which drives the
            // least-recently-used choice.
            EXPECT_EQ(slot.get_stamp(), gui->get_frame());
            if (*p == 'a' && !first) first = &slot;
            if (*p == 'a') {
                EXPECT_EQ(&slot, first) << "a stays where it is until evicted";
            }
        }
        EXPECT_EQ(held(), c.held) << c.asks;
        EXPECT_EQ(gui->get_set_loads(), c.loads) << c.asks;
    }
}

TEST_F(DynamicSets, BinaryFlagReadsTheCache) {
    // The caches are built before the source texture is removed.
    ASSERT_TRUE(dynamics.build_caches());
    // only the cache can give the set now
    std::filesystem::remove(dir.file("Portraits/baker.png"));
    // load_binary makes the manager read the set from its cache, so it still loads with its
    // texture and sprites.
    gui->load_binary = true;
    kxDynamicSlot* slot = nullptr;
    kxtest::capture_stdout([&] { slot = &gui->get_dynamic_set("c"); });
    EXPECT_TRUE(slot->is_loaded());
    EXPECT_GT(slot->get_texture().get_size().x, 0);
    EXPECT_GT(slot->get_sprites().get_count(), 0);
}

}  // namespace
