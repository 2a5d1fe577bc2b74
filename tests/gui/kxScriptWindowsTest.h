// The script windows' fixture: a test font with the windows' sprites, the records and the input.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/BaseResources.h"
#include "foundation/kxActionBindings.h"
#include "engine/kxGlyphTable.h"
#include "engine/kxInputState.h"
#include "foundation/kxFolderControl.h"
#include "game/kxScriptRequest.h"
#include "game/kxScriptScope.h"
#include "gui/kxDialogueWindow.h"
#include "gui/kxGameGui.h"
#include "gui/kxGuiCut.h"
#include "gui/kxGuiContext.h"
#include "gui/kxGuiLayoutRecords.h"
#include "gui/kxInfoBox.h"
#include "gui/kxPopupTextBox.h"
#include "gui/kxSpeechBubble.h"
#include "gui/kxUnderConstructionBox.h"
#include "kxGuiTestFont.h"
#include "render/kxBatcherData.h"
#include "support/kxFakeEngine.h"
#include "support/kxGlyphTables.h"
#include "support/kxTestUtil.h"
#include "world/kxDynamicData.h"

namespace kxscript_windows_test {

using kxtest::TestFont;

// Five frame piece names in one fixed order, shared by extra_sprites (which gives index i its
// width and height) and SetUp (which assigns them to dialogue.frame[i]), so index i means the same
// piece in both places.
const char* const frame_names[5] = {"fl_name", "f_left", "f_mid", "f_right", "fr_name"};
const char* const outline_names[5] = {"ol_name", "o_left", "o_mid", "o_right", "or_name"};

// Builds the sprite definitions added to the test font: each piece as a rectangle on the font's
// sheet. Frames sit on row y 1100 and outlines on row 1160, 48 pixels apart in x, so the 40-wide
// pieces leave gaps; for example, index 2 (f_mid) is at x 96, 32 x 40.
inline std::string extra_sprites() {
    std::string s;
    // The two name pieces (first and last) are 52 tall, 12 more than the three pieces between
    // them.
    const int widths[5] = {40, 40, 32, 40, 40}, heights[5] = {52, 40, 40, 40, 52};
    for (int i = 0; i < 5; ++i) {
        s += TestFont::sprite(frame_names[i], i * 48, 1100, widths[i], heights[i]);
        s += TestFont::sprite(outline_names[i], i * 48, 1160, widths[i], heights[i]);
    }
    s += TestFont::sprite("inner", 300, 1100, 8, 8);
    // Eight 8 x 8 border sprites b0..b7 at x 320, 330 … 390; tile_box assigns them to a tile box's
    // borders in the same order.
    for (int i = 0; i < 8; ++i) s += TestFont::sprite("b" + std::to_string(i), 320 + i * 10, 1100, 8, 8);
    s += TestFont::sprite("bbg", 400, 1100, 8, 8) + TestFont::sprite("btn", 410, 1100, 12, 12);
    // a glyph per key and pad button: k<code>, p<number>
    for (int c = 0; c < KX_KEY_COUNT; ++c) s += TestFont::sprite("k" + std::to_string(c), 500 + c * 13, 1200, 12, 12);
    for (int b = 0; b < KX_BUTTON_COUNT; ++b) s += TestFont::sprite("p" + std::to_string(b), 500 + b * 13, 1220, 14, 14);
    // speech bubble, popup strip, notice
    for (int i = 0; i < 7; ++i) s += TestFont::sprite("sb" + std::to_string(i), 600 + i * 10, 1100, 6, 6);
    s += TestFont::sprite("tail_l", 700, 1100, 10, 8) + TestFont::sprite("tail_r", 712, 1100, 10, 8);
    s += TestFont::sprite("pop_l", 730, 1100, 6, 20) + TestFont::sprite("pop_m", 740, 1100, 16, 20) +
         TestFont::sprite("pop_r", 760, 1100, 6, 20) + TestFont::sprite("notice", 800, 1100, 160, 80) +
         TestFont::sprite("apple", 980, 1100, 16, 16);
    return s;
}

// Gives an empty string when the picture has no sprite data, so a test can compare names without
// checking for null first.
inline std::string sprite_name(const kxGuiPicture& p) {
    return p.get_sprite().sprite_data ? p.get_sprite().sprite_data->get_name() : "";
}

// The sprite name this fixture registered for the key that default keyboard bindings give the
// action, matching the k<code> names from extra_sprites.
inline std::string key_sprite(int key_action) {
    return "k" + std::to_string(kxKeyboardBindings().get_key(key_action));
}

inline std::string pad_sprite(int pad_action) {
    return "p" + std::to_string(kxGamepadBindings().get_button(pad_action));
}

// A press this frame (held too); edges are cleared after each step.
inline void press(kxButtonState& b) {
    b.pressed = true;
    b.hold = true;
}

class ScriptWindows : public ::testing::Test {
protected:
    // The font is built with the extra sprites in the constructor, before SetUp, so its container
    // already holds every window sprite when the context points at it.
    ScriptWindows() : font(8, 16, extra_sprites()) {}

    void SetUp() override {
        // The engine is initialised first; the batcher data lookup reads its resources.
        engine.init();
        kxBatcherData* gui_definition = engine.get_resources().find_batcher_data("gui_batcher");
        // Render layer and quad primitive are set on the definition before
        // kxtest::init_gui_batcher runs.
        gui_definition->render_layer = 120;
        gui_definition->primitive = PRIMITIVE_QUAD;
        kxtest::init_gui_batcher(batcher);
        context.batcher = &batcher;
        context.sprite_container = &font.container;
        context.font = &font.font;
        // A default only: make_dialogue overwrites screen_size with its argument.
        context.screen_size = kxVector2(640, 360);
        context.pixel_snap = 1;
        // Maps every key code and pad button number to the sprite names extra_sprites made, so
        // glyphs drawn by the windows can be checked with key_sprite and pad_sprite.
        for (int c = 0; c < KX_KEY_COUNT; ++c) kxtest::add_glyph(keys, c, "k" + std::to_string(c));
        for (int b = 0; b < KX_BUTTON_COUNT; ++b) kxtest::add_glyph(buttons, b, "p" + std::to_string(b));
        // Only the keyboard is marked active here; click() also turns on the mouse.
        input.keyboard_active = true;

        dialogue.bottom_offset = -4;
        dialogue.mid_count = 8;
        for (int i = 0; i < 5; ++i) {
            dialogue.frame[i] = frame_names[i];
            dialogue.outline[i] = outline_names[i];
        }
        dialogue.overlay_color = kxColor(0, 0, 0, 100);
        dialogue.inner_sprite = "inner";
        dialogue.inner_x_left = dialogue.inner_x_right = dialogue.inner_y_top = dialogue.inner_y_bottom = 4;
        dialogue.text_scale = kxFixed::one;
        dialogue.text_left_margin = 12;
        dialogue.text_right_margin = 12;
        dialogue.text_name_y = 6;
        dialogue.text_up_y = 16;
        // Fractional values are given as decimal strings to kxFixed.
        dialogue.shake_offset = kxFixed("0.012");
        dialogue.shake_velocity = kxFixed("0.004");
        dialogue.shake_count = 2;
        dialogue.hide_button = kxPair(-8, -8);
        dialogue.hide_button_place = 8;

        tile_box(selection.frame);
        selection.margins.left = selection.margins.top = selection.margins.right = selection.margins.bottom = 4;
        selection.margins.line = 2;
        for (kxString& b : selection.buttons) b = "btn";
        selection.button_offset = kxPair(3, 0);

        notice.main_sprite = "notice";
        notice.main_place = 4;
        notice.sound_name = "door";
        overlay.left = "pop_l";
        overlay.middle = "pop_m";
        overlay.right = "pop_r";
        overlay.reveal_time = 12;
        overlay.show_time = 90;
        overlay.hide_time = 12;
        // The pointers are listed in sb0..sb6 order, so sb3 is the centre and the bottom row runs
        // middle, right, then left.
        kxString* pieces[7] = {&bubble.top_left, &bubble.top_middle, &bubble.top_right, &bubble.centre,
                               &bubble.bottom_middle, &bubble.bottom_right, &bubble.bottom_left};
        for (int i = 0; i < 7; ++i) *pieces[i] = ("sb" + std::to_string(i)).c_str();
        bubble.pointer_left = "tail_l";
        bubble.pointer_right = "tail_r";
        bubble.pointer_x_offset = 8;
        bubble.margin_left = bubble.margin_right = bubble.margin_top = bubble.margin_bottom = 4;
        bubble.npc_offset = kxPair(4, -20);
        tile_box(info.frame);
        info.item_color_id = 1;
        info.object_offset = kxPair(0, -8);
        info.item_margin_left = info.item_margin_top = info.item_margin_right = info.item_margin_bottom = 4;
        info.first_button = info.second_button = "btn";
        info.answer_spacing = 2;

        // The base folder is set before the portraits file is read. A failed read is a fatal
        // assertion, which skips the test body and leaves gui null.
        folders.set_base_folder((kxtest::source_dir() + "/Data/").c_str());
        kxXmlDocument doc;
        ASSERT_TRUE(doc.read_file((kxtest::source_dir() + "/Data/Portraits/portraits.xml").c_str()));
        dynamics.load_xml(doc.get_root(), "Portraits");
        gui = std::make_unique<kxGameGui>();
        // The GUI gets no layout data (nullptr), only the portraits; its console output is
        // swallowed.
        kxtest::capture_stdout([&] { gui->init(640, 360, 1, nullptr, &dynamics); });
    }

    // A 40 x 40 box with 8-pixel corner insets, borders b0..b7 and the bbg background.
    static void tile_box(kxGuiTileBoxData& t) {
        t.size = kxPair(40, 40);
        for (int i = 0; i < 8; ++i) t.borders[i] = ("b" + std::to_string(i)).c_str();
        t.background = "bbg";
        t.top_left = kxPair(8, 8);
        t.bottom_right = kxPair(8, 8);
    }

    // The size is written into the shared context before init and stays there for later windows.
    // Init receives the fixture's records and tables by pointer, so the window must not outlive
    // the fixture.
    std::unique_ptr<kxDialogueWindow> make_dialogue(const kxVector2& size = kxVector2(640, 360)) {
        auto w = std::make_unique<kxDialogueWindow>();
        context.screen_size = size;
        w->init(&dialogue, &selection, gui.get(), context, &keys, &buttons);
        return w;
    }

    // One frame of a window: its update, then this frame's edges are gone.
    template <class W>
    void step(W& w, int n = 1) {
        for (int i = 0; i < n; ++i) {
            w.update();
            // Edges are cleared only after update, so one press() is seen as a fresh press by
            // exactly one update, while hold stays set. Button states outside this list keep their
            // edges.
            for (kxButtonState* b : {&input.menu_a, &input.menu_b, &input.menu_x, &input.menu_y, &input.start,
                                     &input.back, &input.mouse_left, &input.mouse_right, &input.l, &input.r})
                b->clear_edges();
        }
    }

    // Converts a GUI pixel to fractions of 640 x 360 whatever the context size is; for example,
    // (320, 180) becomes (0.5, 0.5).
    void click(float x, float y) {
        input.mouse_active = true;
        input.mouse_position = kxFixedVector2(kxFixed::from_float(x / 640.0f), kxFixed::from_float(y / 360.0f));
        press(input.mouse_left);
    }

    // Builds a script object named "d" from the key/value strings and reads it into a freshly
    // reset fixture member. The returned reference is reused, so each call replaces the previous
    // line.
    kxScriptDialogueRequest& line(const std::vector<std::pair<std::string, std::string>>& keys_values) {
        kxScriptObject o;
        o.reset("d");
        for (const auto& kv : keys_values) o.set_string(kv.first.c_str(), kv.second.c_str());
        dialogue_request = kxScriptDialogueRequest();
        dialogue_request.read_arguments(o);
        return dialogue_request;
    }

    // Same as line(), with an object named "s" read into the single selection request.
    kxScriptSelectionRequest& answers(const std::vector<std::pair<std::string, std::string>>& keys_values) {
        kxScriptObject o;
        o.reset("s");
        for (const auto& kv : keys_values) o.set_string(kv.first.c_str(), kv.second.c_str());
        selection_request = kxScriptSelectionRequest();
        selection_request.read_arguments(o);
        return selection_request;
    }

    kxFakeEngine engine;
    TestFont font;
    kxBasicBatcher batcher;
    kxGuiContext context;
    kxKeyGlyphTable keys;
    kxButtonGlyphTable buttons;
    kxInputState input;
    kxGuiDialogueData dialogue;
    kxGuiSelectionFrameData selection;
    kxGuiNoticeData notice;
    kxGuiOverlayBoxData overlay;
    kxGuiSpeechBubbleData bubble;
    kxGuiInfoBoxData info;
    kxFolderControl folders;
    kxDynamicList dynamics;
    // Declared after dynamics, so it is destroyed before the portraits list it was given.
    std::unique_ptr<kxGameGui> gui;
    kxScriptDialogueRequest dialogue_request;
    kxScriptSelectionRequest selection_request;
};

// The 26 lowercase letters, as one C++17 inline constant shared by every test that includes this
// header.
inline const char* const alphabet = "abcdefghijklmnopqrstuvwxyz";

}  // namespace kxscript_windows_test
