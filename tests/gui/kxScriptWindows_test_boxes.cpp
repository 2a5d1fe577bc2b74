// The notice, popup text, speech bubble and info boxes headless.
#include <gtest/gtest.h>

#include "kxScriptWindowsTest.h"

using namespace kxscript_windows_test;

namespace {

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
