// The windows that scripts open, headless with the fake engine: the dialogue window with its
// choice box, the speech bubble, the info box, the popup text box and the notice box. Requests
// come from small Objects through the script records' own readers.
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
#include "support/kxTestUtil.h"
#include "world/kxDynamicData.h"

namespace {

using kxtest::TestFont;

const char* const frame_names[5] = {"fl_name", "f_left", "f_mid", "f_right", "fr_name"};
const char* const outline_names[5] = {"ol_name", "o_left", "o_mid", "o_right", "or_name"};

std::string extra_sprites() {
    std::string s;
    const int widths[5] = {40, 40, 32, 40, 40}, heights[5] = {52, 40, 40, 40, 52};
    for (int i = 0; i < 5; ++i) {
        s += TestFont::sprite(frame_names[i], i * 48, 1100, widths[i], heights[i]);
        s += TestFont::sprite(outline_names[i], i * 48, 1160, widths[i], heights[i]);
    }
    s += TestFont::sprite("inner", 300, 1100, 8, 8);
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

std::string sprite_name(const kxGuiPicture& p) {
    return p.get_sprite().sprite_data ? p.get_sprite().sprite_data->get_name() : "";
}

std::string key_sprite(int key_action) {
    return "k" + std::to_string(kxKeyboardBindings().get_key(key_action));
}

std::string pad_sprite(int pad_action) {
    return "p" + std::to_string(kxGamepadBindings().get_button(pad_action));
}

// A press this frame (held too); edges are cleared after each step.
void press(kxButtonState& b) {
    b.pressed = true;
    b.hold = true;
}

class ScriptWindows : public ::testing::Test {
protected:
    ScriptWindows() : font(8, 16, extra_sprites()) {}

    void SetUp() override {
        engine.init();
        kxBatcherData* gui_definition = engine.get_resources().find_batcher_data("gui_batcher");
        gui_definition->render_layer = 120;
        gui_definition->primitive = PRIMITIVE_QUAD;
        kxtest::init_gui_batcher(batcher);
        context.batcher = &batcher;
        context.sprite_container = &font.container;
        context.font = &font.font;
        context.screen_size = kxVector2(640, 360);
        context.pixel_snap = 1;
        for (int c = 0; c < KX_KEY_COUNT; ++c) {
            keys.entries[keys.count].code = static_cast<kxKeyCode>(c);
            keys.entries[keys.count++].sprite_name = ("k" + std::to_string(c)).c_str();
        }
        for (int b = 0; b < KX_BUTTON_COUNT; ++b) {
            buttons.entries[buttons.count].code = static_cast<kxButtonNumber>(b);
            buttons.entries[buttons.count++].sprite_name = ("p" + std::to_string(b)).c_str();
        }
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

        folders.set_base_folder((kxtest::source_dir() + "/Data/").c_str());
        kxXmlDocument doc;
        ASSERT_TRUE(doc.read_file((kxtest::source_dir() + "/Data/Portraits/portraits.xml").c_str()));
        dynamics.load_xml(doc.get_root(), "Portraits");
        gui = std::make_unique<kxGameGui>();
        kxtest::capture_stdout([&] { gui->init(640, 360, 1, nullptr, &dynamics); });
    }

    static void tile_box(kxGuiTileBoxData& t) {
        t.size = kxPair(40, 40);
        for (int i = 0; i < 8; ++i) t.borders[i] = ("b" + std::to_string(i)).c_str();
        t.background = "bbg";
        t.top_left = kxPair(8, 8);
        t.bottom_right = kxPair(8, 8);
    }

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
            for (kxButtonState* b : {&input.menu_a, &input.menu_b, &input.menu_x, &input.menu_y, &input.start,
                                     &input.back, &input.mouse_left, &input.mouse_right, &input.l, &input.r})
                b->clear_edges();
        }
    }

    void click(float x, float y) {
        input.mouse_active = true;
        input.mouse_position = kxFixedVector2(kxFixed::from_float(x / 640.0f), kxFixed::from_float(y / 360.0f));
        press(input.mouse_left);
    }

    kxScriptDialogueRequest& line(const std::vector<std::pair<std::string, std::string>>& keys_values) {
        kxScriptObject o;
        o.reset("d");
        for (const auto& kv : keys_values) o.set_string(kv.first.c_str(), kv.second.c_str());
        dialogue_request = kxScriptDialogueRequest();
        dialogue_request.read_arguments(o);
        return dialogue_request;
    }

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
    std::unique_ptr<kxGameGui> gui;
    kxScriptDialogueRequest dialogue_request;
    kxScriptSelectionRequest selection_request;
};

const char* const alphabet = "abcdefghijklmnopqrstuvwxyz";

// ---- dialogue window ----

TEST_F(ScriptWindows, DialogueRevealsOneGlyphEverySecondFrameThenWaits) {
    auto w = make_dialogue();
    EXPECT_TRUE(w->is_closed());
    w->show_line(&line({{"text", alphabet}}), &input);
    ASSERT_EQ(w->get_body().get_char_count(), 26);
    std::vector<int> shown;
    for (int f = 1; f <= 53; ++f) {
        step(*w);
        shown.push_back(w->get_body().get_shown_count());
        if (f < 53) {
            EXPECT_EQ(w->get_mode(), kxDialogueWindow::TYPING) << f;
        }
    }
    EXPECT_EQ(shown[0], 0);
    EXPECT_EQ(shown[1], 0);
    EXPECT_EQ(shown[2], 1);
    EXPECT_EQ(shown[4], 2);
    EXPECT_EQ(shown[51], 25);
    EXPECT_EQ(shown[52], 26);
    EXPECT_EQ(w->get_mode(), kxDialogueWindow::WAITING);
    step(*w, 30);
    EXPECT_EQ(w->get_mode(), kxDialogueWindow::WAITING);
    press(input.menu_b);
    step(*w);
    EXPECT_TRUE(w->is_closed());
}

TEST_F(ScriptWindows, DialoguePressesCompleteCloseOrAreHeldBack) {
    auto w = make_dialogue();
    kxScriptDialogueRequest& l = line({{"text", alphabet}});
    // a menu button while typing completes the text and leaves it waiting; the next closes it
    for (kxButtonState* b : {&input.menu_a, &input.mouse_left}) {
        w->show_line(&l, &input);
        step(*w, 4);
        press(*b);
        step(*w);
        EXPECT_EQ(w->get_mode(), kxDialogueWindow::WAITING);
        EXPECT_TRUE(w->get_body().is_all_shown());
        step(*w, 3);
        EXPECT_EQ(w->get_mode(), kxDialogueWindow::WAITING);
        press(*b);
        step(*w);
        EXPECT_TRUE(w->is_closed());
    }
    // back with a menu button neither completes nor closes; holding back blocks closing
    w->show_line(&l, &input);
    step(*w, 4);
    press(input.back);
    press(input.menu_a);
    step(*w);
    EXPECT_EQ(w->get_mode(), kxDialogueWindow::TYPING);
    EXPECT_EQ(w->get_body().get_shown_count(), 2);
    input.back.hold = false;
    input.menu_a.hold = false;
    press(input.start);
    step(*w);
    ASSERT_EQ(w->get_mode(), kxDialogueWindow::WAITING);
    press(input.back);
    step(*w);
    press(input.menu_a);
    step(*w);
    EXPECT_EQ(w->get_mode(), kxDialogueWindow::WAITING);
    input.back.hold = false;
    press(input.menu_a);
    step(*w);
    EXPECT_TRUE(w->is_closed());

    // an empty text: pictures only, the box detached, waiting from the first frame
    w->show_line(&line({{"text", ""}}), &input);
    EXPECT_EQ(w->get_box().get_parent(), nullptr);
    step(*w);
    EXPECT_EQ(w->get_mode(), kxDialogueWindow::WAITING);
    w->draw();
    EXPECT_TRUE(w->get_hide_glyph().is_hidden());
    press(input.mouse_left);
    step(*w);
    EXPECT_TRUE(w->is_closed());
}

TEST_F(ScriptWindows, DialogueSpeakerSideAndFrameColour) {
    auto w = make_dialogue();
    const int L = kxDialogueWindow::LEFT_NAME, l = kxDialogueWindow::LEFT_PIECE;
    const int r = kxDialogueWindow::right_piece(), R = kxDialogueWindow::right_name_piece();
    struct Case {
        const char* position;
        int name_side;  // -1 left text, 1 right text, 0 none
        bool shown[4];  // left name, left, right, right name (frame and outline alike)
    } cases[] = {
        {"left", -1, {true, false, true, false}},
        {"right", 1, {false, true, false, true}},
        {"", 0, {false, true, true, false}},
        {"2", 0, {false, true, true, false}},
    };
    for (const Case& c : cases) {
        w->show_line(&line({{"text", "Hi"}, {"name", "Baker"}, {"name_position", c.position}, {"frame_color", "1684301055"}}),
                     &input);
        kxGuiText& left = w->get_name_text(-1);
        kxGuiText& right = w->get_name_text(1);
        EXPECT_EQ(left.get_shown_count(), c.name_side == -1 ? 5 : 0) << c.position;
        EXPECT_EQ(right.get_shown_count(), c.name_side == 1 ? 5 : 0) << c.position;
        const int pieces[4] = {L, l, r, R};
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(!w->get_frame_piece(pieces[k]).is_hidden(), c.shown[k]) << c.position << " piece " << k;
            EXPECT_EQ(!w->get_outline_piece(pieces[k]).is_hidden(), c.shown[k]) << c.position << " outline " << k;
        }
    }
    // 0x646464FF: the frame takes it on its five kinds of pieces, the outline and inner do not
    const kxColor frame_color(100, 100, 100, 255);
    for (int i : {L, l, kxDialogueWindow::FIRST_MID, kxDialogueWindow::FIRST_MID + 7, r, R})
        EXPECT_EQ(w->get_frame_piece(i).get_picture_color(), frame_color) << i;
    EXPECT_EQ(w->get_frame_piece(kxDialogueWindow::FIRST_MID + 8).get_picture_color(), kxColor());
    EXPECT_EQ(w->get_outline_piece(L).get_picture_color(), kxColor());
    EXPECT_EQ(w->get_inner().get_picture_color(), dialogue.inner_color);
}

TEST_F(ScriptWindows, DialogueHideKeysLiftTheBoxAndTheChoices) {
    auto w = make_dialogue();
    w->show_line(&line({{"text", "Look around"}}), &input);
    w->open_choices(answers({{"positive", "Yes"}, {"negative", "No"}}), &input);
    kxGuiElement& root = w->get_root();
    auto index_of = [&](kxGuiElement* e) {
        for (int i = 0; i < root.get_child_count(); ++i)
            if (root.get_child(i) == e) return i;
        return -1;
    };
    for (kxButtonState* held : {&input.l, &input.r, &input.mouse_right}) {
        held->hold = true;
        step(*w, 8);
        EXPECT_EQ(w->get_box().get_parent(), nullptr);
        EXPECT_EQ(w->get_hide_glyph().get_parent(), nullptr);
        EXPECT_TRUE(w->get_choice_box().is_hidden());
        EXPECT_EQ(w->get_choice_box().get_mode(), kxDialogueChoiceBox::OPENING);  // not stepped
        held->hold = false;
        step(*w);
        EXPECT_EQ(w->get_box().get_parent(), &root);
        EXPECT_LT(index_of(&w->get_box()), index_of(&w->get_hide_glyph()));
        EXPECT_FALSE(w->get_choice_box().is_hidden());
    }
    // drawn only while choosing
    batcher.clear();
    w->draw();
    const int with_choices = batcher.get_count();
    step(*w, 5);
    press(input.menu_b);
    step(*w);
    press(input.menu_b);
    step(*w);
    ASSERT_TRUE(w->is_closed());
    EXPECT_EQ(w->get_choice(), 1);
    batcher.clear();
    w->draw();
    EXPECT_LT(batcher.get_count(), with_choices);
}

// A text longer than the box shows what the box holds: the body draws through a cut of the
// box's ground (the box is 52 high, its ground ends 4 above its foot, the body starts 16 down:
// two 16-pixel rows), and one line names the text; laying the window out anew says nothing more.
TEST_F(ScriptWindows, DialogueTextLongerThanItsBoxIsCutToTheBoxWithOneLine) {
    auto w = make_dialogue();
    std::string rows;
    for (int i = 0; i < 12; ++i) rows += (i ? "\\N" : "") + std::string(24, char('a' + i));
    struct Case {
        std::string text, out;
    } cases[] = {
        {"One", ""},
        {"One\\NTwo", ""},
        {"One\\NTwo\\NThree", "ERROR kxDialogueWindow: a text of 3 lines, the box shows 2: One\\NTwo\\NThree\n"},
        {rows, "ERROR kxDialogueWindow: a text of 12 lines, the box shows 2: " + rows.substr(0, 256) + "...\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        kxScriptDialogueRequest& l = line({{"text", c.text}, {"shake", "1"}});
        EXPECT_EQ(kxtest::capture_stdout([&] { w->show_line(&l, &input); }), c.out);
        const kxGuiCut* cut = w->get_body().get_clip();
        ASSERT_NE(cut, nullptr);
        EXPECT_EQ(cut->get_clip_box(), w->get_inner().get_box());
        // the cut follows the shake and a new size
        step(*w, 3);
        EXPECT_EQ(cut->get_clip_box(), w->get_inner().get_box());
        EXPECT_EQ(kxtest::capture_stdout([&] { w->resize(kxVector2(534, 400), 1); }), "");
        EXPECT_EQ(w->get_body().get_clip(), cut);
        EXPECT_EQ(cut->get_clip_box(), w->get_inner().get_box());
        EXPECT_EQ(cut->get_screen_size(), kxVector2(534, 400));
        w->resize(kxVector2(640, 360), 1);
    }
}

TEST_F(ScriptWindows, DialogueShake) {
    auto w = make_dialogue();
    kxScriptDialogueRequest& l = line({{"text", alphabet}, {"shake", "yes"}});
    // the sample shake: 12 pixels at 4 a frame, two swings, back to the centre
    w->show_line(&l, &input);
    EXPECT_EQ(w->get_mode(), kxDialogueWindow::OPENING);
    std::vector<int> xs;
    while (w->get_mode() == kxDialogueWindow::OPENING && xs.size() < 40) {
        step(*w);
        xs.push_back(w->get_shake_x());
        if (w->get_mode() == kxDialogueWindow::OPENING) {
            EXPECT_FLOAT_EQ(w->get_root().get_transform().position.x, float(xs.back()));
        }
    }
    EXPECT_EQ(xs, (std::vector<int>{324, 328, 332, 328, 324, 320, 316, 312, 308, 312, 316, 320}));
    EXPECT_EQ(w->get_mode(), kxDialogueWindow::TYPING);
    EXPECT_EQ(w->get_root().get_transform().position, kxVector2(320, 180));
    // a count of 0, and a velocity of 0 with swings to make: over on the first frame, typing on the second
    struct Case {
        int count;
        const char* velocity;
    } cases[] = {{0, "0.004"}, {2, "0"}, {3, "-0.002"}};
    for (const Case& c : cases) {
        dialogue.shake_count = c.count;
        dialogue.shake_velocity = kxFixed(c.velocity);
        w->show_line(&l, &input);
        step(*w);
        EXPECT_EQ(w->get_mode(), kxDialogueWindow::TYPING) << c.count << " " << c.velocity;
        step(*w, 3);
        EXPECT_EQ(w->get_body().get_shown_count(), 1);
    }
}

TEST_F(ScriptWindows, DialogueLayoutAndPictureGroups) {
    struct Case {
        float screen, layer;
    } widths[] = {{540, 540}, {640, 590}, {1280, 910}, {1920, 1230}};
    for (const Case& c : widths) {
        auto w = make_dialogue(kxVector2(c.screen, 360));
        EXPECT_FLOAT_EQ(w->get_layer().get_size().x, c.layer) << c.screen;
        // the box: two tabs and eight middles wide, at the bottom centre
        const kxRect box = w->get_box().get_box();
        EXPECT_FLOAT_EQ(box.w, 40 + 40 + 8 * 32);
        EXPECT_FLOAT_EQ(box.y + box.h, 356);
        EXPECT_FLOAT_EQ(box.x + box.w / 2, c.screen / 2);
    }
    auto w = make_dialogue();
    // the middles run from the left piece to the right piece
    EXPECT_FLOAT_EQ(w->get_frame_piece(kxDialogueWindow::FIRST_MID + 7).get_box().x + 32,
                    w->get_frame_piece(kxDialogueWindow::right_piece()).get_box().x);
    EXPECT_EQ(w->get_overlay_color(), kxColor(0, 0, 0, 100));

    // two groups of three sprites, the second set unknown
    kxScriptDialogueRequest& l = line({{"text", "Hello"},
                                       {"dynamic[0].name", "baker"},
                                       {"dynamic[0].sprite[0].name", "baker_normal"},
                                       {"dynamic[0].sprite[0].place", "6"},
                                       {"dynamic[0].sprite[0].x", "48"},
                                       {"dynamic[0].sprite[1].name", "baker_normal"},
                                       {"dynamic[0].sprite[1].place", "8"},
                                       {"dynamic[0].sprite[1].flip", "yes"},
                                       {"dynamic[0].sprite[2].name", "missing"},
                                       {"dynamic[2].name", "nobody"},
                                       {"dynamic[2].sprite[0].name", "a"},
                                       {"dynamic[2].sprite[1].name", "b"},
                                       {"dynamic[2].sprite[2].name", "c"}});
    std::string out = kxtest::capture_stdout([&] { w->show_line(&l, &input); });
    EXPECT_NE(out.find("ERROR kxGameGui: can't find dynamic set: nobody\n"), std::string::npos);
    ASSERT_EQ(w->get_group_count(), 2);
    kxDialogueWindow::Group& g0 = w->get_group(0);
    ASSERT_EQ(g0.count, 3);
    const kxRect first = g0.pictures[0].get_box();
    EXPECT_EQ(g0.pictures[0].get_parent(), &w->get_layer());
    EXPECT_FLOAT_EQ(first.x, 25 + 48);  // the layer is 590 wide, centred on 640
    EXPECT_FLOAT_EQ(first.y + first.h, 360);
    EXPECT_FLOAT_EQ(g0.pictures[1].get_box().x + 64, 615);
    EXPECT_TRUE(g0.pictures[1].get_sprite().flip);
    EXPECT_FALSE(g0.pictures[0].get_sprite().flip);
    ASSERT_NE(g0.batcher.get_texture(0), nullptr);
    EXPECT_EQ(g0.batcher.get_texture(0)->get_size(), kxPair(256, 64));  // the baker's four emotions
    EXPECT_EQ(w->get_group(1).count, 3);
    EXPECT_NE(w->get_group(1).pictures[0].get_sprite().sprite_data, nullptr);  // the error sprite
    for (int i = 0; i < kxDialogueWindow::group_count_max; ++i) {
        kxBasicBatcher& b = w->get_group(i).batcher;
        EXPECT_EQ(std::string(b.get_name()), "dialogue_batcher_" + std::to_string(i));
        EXPECT_EQ(b.get_capacity(), 64);
        EXPECT_EQ(b.get_render_layer(), 120 - 8 + i);
    }
    // the tree into the context's batcher, the pictures into their groups', handed over group 0 first
    engine.batchers.clear();
    batcher.clear();
    w->draw();
    ASSERT_EQ(engine.batchers.size(), 2u);
    EXPECT_EQ(engine.batchers[0], &g0.batcher);
    EXPECT_EQ(engine.batchers[1], &w->get_group(1).batcher);
    EXPECT_EQ(g0.batcher.get_count(), 3 * 4);
    EXPECT_GT(batcher.get_count(), 0);

    // a mid_count beyond the pieces is clamped with one line
    dialogue.mid_count = 20;
    out = kxtest::capture_stdout([&] { w = make_dialogue(); });
    EXPECT_EQ(out, "ERROR kxDialogueWindow: mid_count 20 is outside 0..12\n");
    EXPECT_EQ(w->get_mid_count(), 12);
    EXPECT_FLOAT_EQ(w->get_box().get_size().x, 80 + 12 * 32);
}

TEST_F(ScriptWindows, DialogueResizeKeepsTypingAndShaking) {
    auto w = make_dialogue();
    w->show_line(&line({{"text", alphabet}, {"name", "Baker"}, {"name_position", "right"}}), &input);
    step(*w, 10);
    const int timer = w->get_timer(), shown = w->get_body().get_shown_count();
    for (int i = 0; i < 10; ++i) w->resize(i % 2 ? kxVector2(640, 360) : kxVector2(1000, 300), 1);
    EXPECT_EQ(w->get_mode(), kxDialogueWindow::TYPING);
    EXPECT_EQ(w->get_timer(), timer);
    EXPECT_EQ(w->get_body().get_shown_count(), shown);
    EXPECT_EQ(w->get_name_text(1).get_shown_count(), 5);
    EXPECT_FLOAT_EQ(w->get_box().get_box().x + w->get_box().get_box().w / 2, 320);
    for (int i = 0; i < kxDialogueWindow::group_count_max; ++i)
        EXPECT_EQ(w->get_group(i).batcher.get_capacity(), 64);
    step(*w, 2);
    EXPECT_EQ(w->get_body().get_shown_count(), shown + 1);

    // the shake goes on after a resize
    w->show_line(&line({{"text", alphabet}, {"shake", "1"}}), &input);
    step(*w, 4);
    const int x = w->get_shake_x();
    w->resize(kxVector2(640, 360), 1);
    EXPECT_EQ(w->get_mode(), kxDialogueWindow::OPENING);
    step(*w);
    EXPECT_EQ(w->get_shake_x(), x - 4);
}

// ---- choice box ----

TEST_F(ScriptWindows, ChoiceRowsKeysAndFrameHeight) {
    auto w = make_dialogue();
    kxDialogueChoiceBox& c = w->get_choice_box();
    const float h = 16;  // one line of the test font
    // positive and negative: two rows, menu_y and menu_x take nothing
    c.open(answers({{"positive", "Yes"}, {"negative", "No"}}), &input);
    EXPECT_TRUE(c.is_present(0) && c.is_present(1) && !c.is_present(2) && !c.is_present(3));
    EXPECT_TRUE(c.get_glyph(2).is_hidden());
    const kxGuiTileBox& frame = c.get_frame();
    EXPECT_FLOAT_EQ(const_cast<kxGuiTileBox&>(frame).get_root().get_size().y, 2 * h + 2 + 4 + 4 + 16);
    step(c, 5);
    press(input.menu_y);
    press(input.menu_x);
    step(c);
    EXPECT_EQ(c.get_mode(), kxDialogueChoiceBox::CHOOSING);
    EXPECT_EQ(c.get_choice(), -1);

    // positive and special: rows 0 and 3, menu_x gives 3
    c.open(answers({{"positive", "Yes"}, {"special", "Maybe later"}}), &input);
    EXPECT_TRUE(c.is_present(3) && !c.is_present(1));
    EXPECT_FLOAT_EQ(c.get_text(3).get_box().y, c.get_text(0).get_box().y + h + 2);
    EXPECT_FLOAT_EQ(c.get_glyph(3).get_box().x + 12 + 3, c.get_text(3).get_box().x);
    // the first five updates ignore input
    for (int i = 0; i < 5; ++i) {
        press(input.menu_a);
        step(c);
        EXPECT_EQ(c.get_choice(), -1) << i;
    }
    press(input.menu_x);
    step(c);
    EXPECT_EQ(c.get_choice(), 3);
    EXPECT_EQ(c.get_mode(), kxDialogueChoiceBox::CONFIRMING);

    // no answer: the margins less one spacing high, menu_a still gives 0
    c.open(answers({}), &input);
    EXPECT_FLOAT_EQ(c.get_frame().get_root().get_size().y, 4 + 4 - 2 + 16);
    step(c, 5);
    press(input.menu_a);
    step(c);
    EXPECT_EQ(c.get_choice(), 0);
}

TEST_F(ScriptWindows, ChoicePointerAndConfirmation) {
    auto w = make_dialogue();
    kxDialogueChoiceBox& c = w->get_choice_box();
    kxScriptSelectionRequest& r = answers({{"positive", "Yes"}, {"negative", "No"}, {"neutral", "Hmm"}});
    c.open(r, &input);
    step(c, 5);
    // outside every area: nothing
    click(5, 5);
    step(c);
    EXPECT_EQ(c.get_choice(), -1);
    // on answer 2's glyph
    const kxRect glyph = c.get_glyph(2).get_box();
    click(glyph.x + glyph.w / 2, glyph.y + glyph.h / 2);
    step(c);
    EXPECT_EQ(c.get_choice(), 2);
    // the chosen answer alone for 120 frames
    step(c);
    EXPECT_EQ(c.get_text(0).get_shown_count(), 0);
    EXPECT_TRUE(c.get_glyph(1).is_hidden());
    EXPECT_EQ(c.get_text(2).get_shown_count(), 3);
    EXPECT_FALSE(c.get_glyph(2).is_hidden());
    step(c, 118);
    EXPECT_EQ(c.get_mode(), kxDialogueChoiceBox::CONFIRMING);
    step(c);
    EXPECT_TRUE(c.is_finished());

    // a key wins over a click in the same frame
    c.open(r, &input);
    step(c, 5);
    const kxRect text = c.get_text(2).get_box();
    click(text.x + 2, text.y + 2);
    press(input.menu_a);
    step(c);
    EXPECT_EQ(c.get_choice(), 0);
    press(input.start);
    step(c);
    EXPECT_TRUE(c.is_finished());
}

// ---- key and button glyphs ----

TEST_F(ScriptWindows, GlyphsFollowTheDeviceAndTheTable) {
    auto w = make_dialogue();
    w->show_line(&line({{"text", "Hi"}}), &input);
    kxDialogueChoiceBox& c = w->get_choice_box();
    const int key_actions[4] = {KX_KEY_ACTION_MENU_A, KX_KEY_ACTION_MENU_B, KX_KEY_ACTION_MENU_Y, KX_KEY_ACTION_MENU_X};
    const int pad_actions[4] = {KX_PAD_ACTION_MENU_A, KX_PAD_ACTION_MENU_B, KX_PAD_ACTION_MENU_Y, KX_PAD_ACTION_MENU_X};
    for (bool keyboard : {true, false}) {
        input.keyboard_active = keyboard;
        step(*w);
        EXPECT_EQ(sprite_name(w->get_corner_glyph()), keyboard ? key_sprite(KX_KEY_ACTION_B) : pad_sprite(KX_PAD_ACTION_B));
        EXPECT_EQ(sprite_name(w->get_hide_glyph()), keyboard ? key_sprite(KX_KEY_ACTION_L) : pad_sprite(KX_PAD_ACTION_L));
        c.open(answers({{"positive", "a"}, {"negative", "b"}, {"neutral", "c"}, {"special", "d"}}), &input);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(sprite_name(c.get_glyph(i)), keyboard ? key_sprite(key_actions[i]) : pad_sprite(pad_actions[i]));
    }
    // a bound key the table lacks: its glyph hides until the table has it
    input.keyboard_active = true;
    const kxKeyCode b_key = kxKeyboardBindings().get_key(KX_KEY_ACTION_B);
    keys.entries[b_key].code = KX_KEY_NONE;
    step(*w);
    EXPECT_TRUE(w->get_corner_glyph().is_hidden());
    keys.entries[b_key].code = b_key;
    step(*w);
    EXPECT_FALSE(w->get_corner_glyph().is_hidden());
}

// ---- notice box ----

TEST_F(ScriptWindows, NoticeIgnoresEarlyPressesAndTakesAClickFromAnyDevice) {
    kxUnderConstructionBox box;
    box.init(&notice, &font.container, &font.font, &batcher, kxVector2(640, 360), 1);
    EXPECT_TRUE(box.is_finished());
    EXPECT_EQ(box.get_picture().get_box(), kxRect(240, 140, 160, 80));
    input.keyboard_active = false;  // a pad drives the game
    box.set_input(&input);
    for (int i = 0; i < 3; ++i) {
        press(input.menu_a);
        step(box);
    }
    EXPECT_EQ(box.get_state(), kxUnderConstructionBox::SHOWING);
    EXPECT_EQ(engine.sound_log(), std::vector<std::string>{"play_sound door 1.00"});
    step(box);
    EXPECT_EQ(box.get_state(), kxUnderConstructionBox::SHOWING);
    press(input.mouse_left);
    step(box);
    EXPECT_EQ(box.get_state(), kxUnderConstructionBox::CLOSING);
    step(box, 2);
    EXPECT_FALSE(box.is_finished());
    step(box);
    EXPECT_TRUE(box.is_finished());
    box.resize(kxVector2(1000, 300), 1);
    EXPECT_EQ(box.get_picture().get_box(), kxRect(420, 110, 160, 80));
}

// ---- popup text box ----

TEST_F(ScriptWindows, PopupShowsQueuedTextsOneAfterAnother) {
    auto box = std::make_unique<kxPopupTextBox>();
    box->init(&overlay, &batcher, &font.container, &font.font, kxVector2(640, 360), 1);
    EXPECT_EQ(box->get_hidden_position(), kxVector2(320, -180));
    for (const char* t : {"Quest ''Bread'' begun!", "b", "c"}) box->queue_text(t);
    std::vector<int> taken;
    for (int f = 1; f <= 3 * 115 + 5; ++f) {
        const int before = box->get_mode();
        step(*box);
        if (before == kxPopupTextBox::IDLE && box->get_mode() == kxPopupTextBox::SLIDING_IN) taken.push_back(f);
        if (f == 1 + 12) {
            // shown: the strip's right edge on the screen's
            EXPECT_EQ(box->get_strip_position(), box->get_shown_position());
            EXPECT_FLOAT_EQ(box->get_strip().get_box().x + box->get_strip().get_box().w, 640);
            EXPECT_EQ(box->get_strip().get_box().y, 0);
        }
    }
    EXPECT_EQ(taken, (std::vector<int>{1, 116, 231}));
    EXPECT_EQ(box->get_mode(), kxPopupTextBox::IDLE);
    EXPECT_EQ(box->get_queue_count(), 0);

    // a 33rd waiting text is lost; the ring wraps at 32 and starts again at slot 0 when empty
    overlay.reveal_time = overlay.show_time = overlay.hide_time = 0;  // each counts as one frame
    for (int i = 0; i < 33; ++i) box->queue_text(std::to_string(i).c_str());
    EXPECT_EQ(box->get_queue_count(), 32);
    step(*box, 31 * 4 - 3);
    EXPECT_EQ(box->get_queue_first(), 31);
    EXPECT_EQ(box->get_queue_count(), 1);
    box->queue_text("wraps to slot 0");
    step(*box, 4);
    EXPECT_EQ(box->get_queue_first(), 0);
    EXPECT_EQ(box->get_queue_count(), 1);
    step(*box, 4);
    EXPECT_STREQ(box->get_text().get_glyph(0).sprite.sprite_data->get_name(), "g119");  // "w"
    EXPECT_EQ(box->get_queue_count(), 0);
    EXPECT_EQ(box->get_queue_first(), 0);
    step(*box, 8);
    EXPECT_EQ(box->get_mode(), kxPopupTextBox::IDLE);

    // middles: a narrow text gets one, an empty one none
    box->queue_text("i");
    step(*box);
    EXPECT_EQ(box->get_middles_shown(), 1);
    EXPECT_FLOAT_EQ(box->get_strip().get_size().x, 16 + 12);
    step(*box, 3);
    box->queue_text("");
    step(*box);
    EXPECT_EQ(box->get_middles_shown(), 0);
    EXPECT_FLOAT_EQ(box->get_strip().get_size().x, 12);

    // a middle piece without width gives none
    overlay.middle = "";
    auto bare = std::make_unique<kxPopupTextBox>();
    bare->init(&overlay, &batcher, &font.container, &font.font, kxVector2(640, 360), 1);
    bare->queue_text("Quest ''Bread'' begun!");
    step(*bare);
    EXPECT_EQ(bare->get_middles_shown(), 0);
    EXPECT_EQ(bare->get_mode(), kxPopupTextBox::SLIDING_IN);
}

// At the GUI sizes the window sizes of the options give (640 x 360, and 534 x 400 for the 4:3
// ones), a text of any length lies on its strip and the strip on the screen: up to eight
// middles the pieces keep their size, past them they stretch, and past the screen's width the
// text wraps and the strip grows by its lines. A resize lays the text out for the new width.
TEST_F(ScriptWindows, PopupStripSpansItsTextAtEveryGuiSize) {
    std::string words;
    for (int i = 0; i < 12; ++i) words += "Bread and apples ";
    struct Case {
        const char* text;
        int middles;
        bool stretched, wrapped;
    } cases[] = {
        {"i", 1, false, false},
        {"Quest ''Breads''!", 8, false, false},  // 15 glyphs: 8 middles of 16 pixels
        {"Quest ''Apple for the Baker'' completed!", 8, true, false},
        {words.c_str(), 8, true, true},
    };
    for (const kxVector2 screen : {kxVector2(640, 360), kxVector2(534, 400)}) {
        auto box = std::make_unique<kxPopupTextBox>();
        box->init(&overlay, &batcher, &font.container, &font.font, screen, 1);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(int(screen.x)) + " " + c.text);
            box->queue_text(c.text);
            step(*box, 1 + 12);
            ASSERT_EQ(box->get_mode(), kxPopupTextBox::SHOWING);
            const kxRect strip = box->get_strip().get_box(), text = box->get_text().get_box();
            EXPECT_EQ(box->get_middles_shown(), c.middles);
            EXPECT_GE(strip.x, 0.0f);
            EXPECT_FLOAT_EQ(strip.get_right(), screen.x);
            EXPECT_FLOAT_EQ(strip.y, 0.0f);
            EXPECT_EQ(strip.h > 20.0f, c.wrapped);
            if (c.wrapped) {
                EXPECT_GT(strip.w, screen.x - 40.0f);
            }
            EXPECT_GE(text.x, strip.x);
            EXPECT_LE(text.get_right(), strip.get_right());
            EXPECT_GE(text.y, strip.y);
            EXPECT_LE(text.get_bottom(), strip.get_bottom());
            // the pieces cover the strip from end to end
            const kxRect last = box->get_middle(c.middles - 1).get_box();
            EXPECT_FLOAT_EQ(box->get_middle(0).get_box().x, strip.x + 6);
            EXPECT_FLOAT_EQ(last.get_right(), strip.get_right() - 6);
            EXPECT_EQ(last.w > 16.5f, c.stretched);
            EXPECT_FLOAT_EQ(last.h, strip.h);
            step(*box, 90 + 12 + 1);
            ASSERT_EQ(box->get_mode(), kxPopupTextBox::IDLE);
        }
    }
    // a wrapped text laid out again when the screen widens: one line at the shown position
    auto box = std::make_unique<kxPopupTextBox>();
    box->init(&overlay, &batcher, &font.container, &font.font, kxVector2(534, 400), 1);
    const std::string notice = "Quest ''" + std::string(40, 'q') + " " + std::string(20, 'q') + "'' completed!";
    box->queue_text(notice.c_str());
    step(*box, 1 + 12);
    EXPECT_GT(box->get_strip().get_size().y, 20.0f);
    box->resize(kxVector2(1000, 400), 1);
    EXPECT_FLOAT_EQ(box->get_strip().get_size().y, 20.0f);
    EXPECT_FLOAT_EQ(box->get_strip().get_box().get_right(), 1000.0f);
    EXPECT_GE(box->get_text().get_box().x, box->get_strip().get_box().x);
}

TEST_F(ScriptWindows, PopupResizeKeepsTheFractionOfThePath) {
    auto box = std::make_unique<kxPopupTextBox>();
    box->init(&overlay, &batcher, &font.container, &font.font, kxVector2(640, 360), 1);
    box->queue_text("Quest ''Bread'' completed!");
    step(*box, 1 + 6);
    const float width = box->get_strip().get_size().x;
    EXPECT_FLOAT_EQ(box->get_strip_position().x, 320 - width / 2);
    box->resize(kxVector2(1000, 300), 1);
    EXPECT_FLOAT_EQ(box->get_strip_position().x, 500 - width / 2);
    EXPECT_FLOAT_EQ(box->get_strip_position().y, -150);
    step(*box, 6 + 90 + 3);
    box->resize(kxVector2(640, 360), 1);
    EXPECT_FLOAT_EQ(box->get_strip_position().x, 320 - width * 0.75f);
}

// ---- speech bubble ----

TEST_F(ScriptWindows, SpeechBubbleSearchSideAndEmptyText) {
    auto b = std::make_unique<kxSpeechBubble>();
    b->init(&bubble, &font.container, &font.font, &batcher, kxVector2(640, 360), 1);
    kxScriptSpeechBubbleRequest r;
    const kxRect view(0, 0, 640, 360);
    // one word: every layout at its width, ten of them and the final one
    r.text = "Whatever";
    b->show(r, &input, view, kxVector2(320, 200));
    EXPECT_EQ(b->get_layout_count(), 11);
    EXPECT_EQ(b->get_bubble().get_size(), b->get_text().get_box_size() + kxVector2(8, 8));
    EXPECT_FLOAT_EQ(b->get_bubble().get_size().y, 16 + 8);
    EXPECT_FLOAT_EQ(b->get_text().get_box().x, b->get_bubble().get_box().x + 4);
    // the speaker at the view's centre: the left tail, the bubble to the right of the point
    EXPECT_FALSE(b->get_left_tail().is_hidden());
    EXPECT_TRUE(b->get_right_tail().is_hidden());
    const kxRect box = b->get_bubble().get_box();
    EXPECT_FLOAT_EQ(box.x, 316);
    EXPECT_FLOAT_EQ(box.y + box.h, 180);
    // right of the centre: the right tail, the bubble to the left
    b->show(r, &input, view, kxVector2(400.4f, 200));
    EXPECT_TRUE(b->get_left_tail().is_hidden());
    EXPECT_FLOAT_EQ(b->get_bubble().get_box().x + b->get_bubble().get_box().w, 404);

    // a longer line wraps within the search's limit
    r.text = "I baked the bread before the sun came up, and now the whole street smells of it.";
    b->show(r, &input, view, kxVector2(100, 300));
    EXPECT_LE(b->get_layout_count(), 11);
    const kxVector2 content = b->get_text().get_box_size();
    EXPECT_GT(content.y, 16);

    // an empty text: no search, the bubble is its margins
    r.text = "";
    b->show(r, &input, view, kxVector2(100, 300));
    EXPECT_EQ(b->get_layout_count(), 0);
    EXPECT_EQ(b->get_bubble().get_size(), kxVector2(8, 8));
    step(*b);
    EXPECT_EQ(b->get_mode(), kxSpeechBubble::WAITING);
    press(input.back);
    step(*b);
    EXPECT_TRUE(b->is_finished());
}

// ---- info box ----

TEST_F(ScriptWindows, InfoBoxMessagesAndItem) {
    auto box = std::make_unique<kxInfoBox>();
    box->init(&info, &keys, &buttons, context);
    const kxRect view(100, 50, 640, 360);
    // an owner at the view's centre: the frame's bottom-centre on the screen's centre plus the offset
    box->show_message("Hello there", &input, view, kxVector2(420, 230));
    const kxRect frame = box->get_message_frame().get_root().get_box();
    EXPECT_FLOAT_EQ(frame.x + frame.w / 2, 320);
    EXPECT_FLOAT_EQ(frame.y + frame.h, 172);
    EXPECT_FALSE(box->get_message_frame().get_arrow().is_hidden());
    // back completes a message being typed
    step(*box, 3);
    EXPECT_EQ(box->get_message().get_shown_count(), 1);
    press(input.back);
    step(*box);
    EXPECT_EQ(box->get_mode(), kxInfoBox::WAITING);
    EXPECT_TRUE(box->get_message().is_all_shown());
    press(input.menu_b);
    step(*box);
    EXPECT_TRUE(box->is_closed());

    // "You got "Apple"": the name in colour pair 1, the picture one step after the last glyph
    kxScriptInfoBoxRequest r;
    kxScriptObject o;
    o.reset("i");
    o.set_string("type", "item");
    o.set_string("text", "You got");
    o.set_string("name", "Apple");
    o.set_string("sprite", "apple");
    r.read_arguments(o);
    box->show_request(r, &input, view, kxVector2(420, 230));
    kxGuiText& m = box->get_message();
    const int n = m.get_char_count();
    ASSERT_EQ(n, 15);
    EXPECT_EQ(m.get_glyph(8).color, kxColor(255, 214, 64, 255));   // the opening quote
    EXPECT_EQ(m.get_glyph(14).color, kxColor(255, 214, 64, 255));  // the closing quote
    EXPECT_EQ(m.get_glyph(0).color, kxColor());
    EXPECT_STREQ(m.get_glyph(8).sprite.sprite_data->get_name(), "g34");
    step(*box, 2 * n + 1);
    EXPECT_TRUE(m.is_all_shown());
    EXPECT_EQ(box->get_mode(), kxInfoBox::ITEM_MESSAGE);
    EXPECT_TRUE(box->get_item_picture().is_hidden());
    step(*box, 2);
    EXPECT_EQ(box->get_mode(), kxInfoBox::WAITING);
    EXPECT_FALSE(box->get_item_picture().is_hidden());
    EXPECT_FLOAT_EQ(box->get_item_picture().get_box().x, m.get_box().x + m.get_box().w + 4);
}

TEST_F(ScriptWindows, InfoBoxQuestion) {
    auto box = std::make_unique<kxInfoBox>();
    box->init(&info, &keys, &buttons, context);
    const kxRect view(0, 0, 640, 360);
    // empty answers: answering from the first update
    box->show_question("Sure?", "", "", &input, view, kxVector2(320, 200));
    step(*box);
    EXPECT_EQ(box->get_mode(), kxInfoBox::ANSWERING);

    box->show_question("Buy a loaf?", "Yes please", "No", &input, view, kxVector2(320, 200));
    const kxRect message = box->get_message_frame().get_root().get_box();
    const kxRect answers = box->get_answer_frame().get_root().get_box();
    EXPECT_FLOAT_EQ(answers.x + answers.w, message.x + message.w);
    EXPECT_FLOAT_EQ(answers.y, message.y + message.h);
    EXPECT_TRUE(box->get_glyph(0).is_hidden());
    const int count = box->get_message().get_char_count();
    step(*box, 2 * (count + 1) + 1);
    EXPECT_FALSE(box->get_glyph(0).is_hidden());
    EXPECT_EQ(box->get_answer_text(0).get_shown_count(), 0);
    step(*box, 2);
    EXPECT_EQ(box->get_answer_text(0).get_shown_count(), 1);
    EXPECT_EQ(box->get_answer_text(1).get_shown_count(), 1);
    press(input.start);
    step(*box);
    ASSERT_EQ(box->get_mode(), kxInfoBox::ANSWERING);
    // a click on neither answer leaves the question open
    click(2, 2);
    step(*box);
    EXPECT_EQ(box->get_mode(), kxInfoBox::ANSWERING);
    // a click on the second answer's text
    const kxRect second = box->get_answer_text(1).get_box();
    click(second.x + 2, second.y + 2);
    step(*box);
    EXPECT_EQ(box->get_mode(), kxInfoBox::ANSWER_SHOWN);
    EXPECT_EQ(box->get_answer(), 1);
    EXPECT_TRUE(box->get_glyph(0).is_hidden());
    EXPECT_EQ(box->get_answer_text(0).get_shown_count(), 0);
    step(*box, 39);
    EXPECT_EQ(box->get_mode(), kxInfoBox::ANSWER_SHOWN);
    step(*box);
    EXPECT_TRUE(box->is_closed());
    // glyphs of menu_a and menu_b for the keyboard, else the pad
    EXPECT_EQ(sprite_name(box->get_glyph(1)), key_sprite(KX_KEY_ACTION_MENU_B));
    input.keyboard_active = false;
    step(*box);
    EXPECT_EQ(sprite_name(box->get_glyph(0)), pad_sprite(KX_PAD_ACTION_MENU_A));
}

}  // namespace
