// The script windows on a real GL context at 1280 x 720 (divisor 2), from the sample world's
// layout: the baker's line with his portrait and left name tab fully revealed and the choice box
// over it, over the runner's dimming (which darkens what lies behind, not the window); then the info box "You got "Apple"" with the apple icon, a speech bubble and the popup
// strip at its shown position. Probed pixel by pixel and kept as script_windows.png (both frames,
// one above the other) in the build folder.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/kxInputState.h"
#include "foundation/kxFolderControl.h"
#include "game/kxScriptRequest.h"
#include "game/kxScriptScope.h"
#include "gui/kxGameGui.h"
#include "gui/kxGuiData.h"
#include "kxGuiGlFixture.h"
#include "support/kxGlTestContext.h"
#include "support/kxTestUtil.h"
#include "world/kxWorldDatabase.h"

namespace {

using kxtest::near_color;

class ScriptWindowsGl : public kxtest::GuiGlTest {
protected:
    void SetUp() override {
        GuiGlTest::SetUp();
        engine->set_clear_color(kxColor(90, 90, 90, 255));
    }

    // The window pixel under a GUI point (divisor 2).
    static kxColor at(const kxtest::GlFrame& frame, float gx, float gy) {
        return frame.at(static_cast<int>(gx * 2.0f), static_cast<int>(gy * 2.0f));
    }
};

TEST_F(ScriptWindowsGl, DialogueChoicesAndWorldBoxes) {
    std::unique_ptr<kxWorldDatabase> db(new kxWorldDatabase());
    const std::string loaded = kxtest::capture_stdout([&] { db->load_xml(); });
    EXPECT_EQ(loaded.find("ERROR"), std::string::npos) << loaded;
    std::unique_ptr<kxGameGui> gui(new kxGameGui());
    kxInputState input;
    input.keyboard_active = true;

    // the baker's first line as the sample street's script writes it
    kxScriptObject d;
    d.reset("d");
    for (const auto& kv : std::vector<std::pair<const char*, const char*>>{
             {"name", "Baker"}, {"name_position", "left"}, {"dynamic[0].name", "baker"},
             {"dynamic[0].sprite[0].name", "baker_normal"}, {"dynamic[0].sprite[0].place", "6"},
             {"dynamic[0].sprite[0].x", "48"}, {"text", "Could you bring me an apple?"}})
        d.set_string(kv.first, kv.second);
    kxScriptDialogueRequest line;
    line.read_arguments(d);
    kxScriptSelectionRequest choice;
    choice.positive = "Yes";
    choice.negative = "No";

    kxtest::GlFrame first, second;
    std::string out = kxtest::capture_stdout([&] {
        gui->init(640, 360, 2, &db->get_gui(), &db->get_dynamics());
        gui->update();
        gui->dialogue_window.show_line(&line, &input);
        for (int i = 0; i < 60; ++i) gui->dialogue_window.update();
        gui->dialogue_window.open_choices(choice, &input);
        for (int i = 0; i < 6; ++i) gui->dialogue_window.update();
        gui->draw_overlay_shape(gui->dialogue_window.get_overlay_color());  // as the runner does
        gui->dialogue_window.draw();
        gui->submit_batchers();
        first = present();
    });
    EXPECT_EQ(out, "");
    ASSERT_EQ(gui->dialogue_window.get_mode(), kxDialogueWindow::CHOOSING);
    ASSERT_TRUE(gui->dialogue_window.get_body().is_all_shown());
    // the clear colour behind the windows, dimmed by the sample's quarter black
    EXPECT_TRUE(near_color(at(first, 10, 10), kxColor(67, 67, 67, 255)));

    // the name tab in the line's frame colour (black: the line names none), left of the name
    const kxRect tab = gui->dialogue_window.get_frame_piece(kxDialogueWindow::LEFT_NAME).get_box();
    EXPECT_TRUE(near_color(at(first, tab.x + 3, tab.y + 8), kxColor(0, 0, 0, 255)));
    EXPECT_FALSE(gui->dialogue_window.get_frame_piece(kxDialogueWindow::right_name_piece()).get_sprite().sprite_data ==
                     nullptr);
    // the portrait left of the box
    const kxRect face = gui->dialogue_window.get_group(0).pictures[0].get_box();
    EXPECT_EQ(face, kxRect(73, 296, 64, 64));
    EXPECT_TRUE(near_color(at(first, face.x + 32, face.y + 32), kxColor(246, 198, 160, 255)));  // his cheek
    // the first answer's key glyph
    const kxRect glyph = gui->dialogue_window.get_choice_box().get_glyph(0).get_box();
    EXPECT_TRUE(near_color(at(first, glyph.x + glyph.w / 2, glyph.y + glyph.h / 2), kxColor(220, 220, 220, 255)));
    // its label (key_c): the C's left stroke, dark, at texel (3, 5) of the 12 x 12 glyph
    EXPECT_TRUE(
        near_color(at(first, glyph.x + glyph.w * 7 / 24, glyph.y + glyph.h * 11 / 24), kxColor(20, 20, 20, 255)));

    // the info box, a speech bubble and the popup strip
    out = kxtest::capture_stdout([&] {
        const kxRect view(0, 0, 640, 360);
        gui->info_box.show_item_message("You got", "Apple", "apple", &input, view, kxVector2(420, 250));
        for (int i = 0; i < 40; ++i) gui->info_box.update();
        kxScriptSpeechBubbleRequest bubble;
        bubble.text = "Fresh bread, warm from the oven!";
        gui->speech_bubble.show(bubble, &input, view, kxVector2(160, 200));
        for (int i = 0; i < 80; ++i) gui->speech_bubble.update();
        gui->popup_text_box.queue_text("Quest ''Apples'' begun!");
        for (int i = 0; i < 1 + 12; ++i) gui->popup_text_box.update();
        gui->speech_bubble.draw();
        gui->info_box.draw();
        gui->popup_text_box.draw();
        gui->submit_batchers();
        second = present();
    });
    EXPECT_EQ(out, "");
    ASSERT_EQ(gui->info_box.get_mode(), kxInfoBox::WAITING);
    const kxRect apple = gui->info_box.get_item_picture().get_box();
    EXPECT_TRUE(near_color(at(second, apple.x + 8, apple.y + 9), kxColor(200, 40, 30, 255)));
    const kxRect strip = gui->popup_text_box.get_strip().get_box();
    EXPECT_FLOAT_EQ(strip.x + strip.w, 640);
    EXPECT_FLOAT_EQ(strip.y, 0);
    EXPECT_TRUE(near_color(at(second, 635, 12), kxColor(60, 120, 200, 255)));
    const kxRect b = gui->speech_bubble.get_bubble().get_box();
    EXPECT_TRUE(near_color(at(second, b.x + b.w / 2, b.y + 2), kxColor(255, 255, 255, 255)));

    std::vector<unsigned char> both = first.get_pixels();
    both.insert(both.end(), second.get_pixels().begin(), second.get_pixels().end());
    kxtest::GlContext::keep_pixels("script_windows.png", both, W, 2 * H);
}

}  // namespace
