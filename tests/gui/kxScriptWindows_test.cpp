// The windows that scripts open, headless with the fake engine: the dialogue window with its
// choice box here, the notice, popup text, speech bubble and info boxes in
// kxScriptWindows_test_boxes.cpp. Requests come from small Objects through the script records'
// own readers.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "kxScriptWindowsTest.h"

using namespace kxscript_windows_test;

namespace {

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

// Each window asks for its key glyphs at every update: a glyph the atlas lacks is named when the
// window first shows it, not again at every update.
TEST_F(ScriptWindows, AGlyphTheAtlasLacksIsNamedOnceNotAtEveryUpdate) {
    for (int c = 0; c < keys.count; ++c) keys.entries[c].sprite_name = ("lost_k" + std::to_string(c)).c_str();
    std::unique_ptr<kxDialogueWindow> w;
    const struct Case {
        const char* what;
        std::function<void()> run;
    } cases[] = {
        {"a dialogue line",
         [&] {
             w = make_dialogue();
             w->show_line(&line({{"text", "Hi"}}), &input);
             step(*w, 60);
         }},
        {"the choices",
         [&] {
             kxDialogueChoiceBox& c = w->get_choice_box();
             c.open(answers({{"positive", "a"}, {"negative", "b"}, {"neutral", "c"}, {"special", "d"}}), &input);
             step(c, 60);
         }},
        {"a question",
         [&] {
             auto box = std::make_unique<kxInfoBox>();
             box->init(&info, &keys, &buttons, context);
             box->show_question("Sure?", "Yes", "No", &input, kxRect(0, 0, 640, 360), kxVector2(320, 200));
             step(*box, 60);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string out = kxtest::capture_stdout(c.run);
        std::map<std::string, int> lines;
        for (size_t at = 0, end; (end = out.find('\n', at)) != std::string::npos; at = end + 1)
            ++lines[out.substr(at, end - at)];
        EXPECT_FALSE(lines.empty());
        for (const auto& l : lines) EXPECT_EQ(l.second, 1) << l.first;
    }
}

}  // namespace
