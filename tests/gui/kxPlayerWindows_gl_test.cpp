// The game's windows as a player meets them, played through the game driver and drawn by GL
// (run under xvfb-run). Each test keeps the pictures it checks in the build folder.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "foundation/kxActionBindings.h"
#include "gui/kxGameGui.h"
#include "game/kxShopWindow.h"
#include "gui/kxMainMenuWindow.h"
#include "gui/kxYesNoBox.h"
#include "gui/kxGuiCut.h"
#include "minigames/desktop/kxSystemEngine.h"
#include "world/kxWorldHero.h"
#include "world/kxWorldRoom.h"
#include "support/kxGlGameDriver.h"
#include "support/kxTestUtil.h"

namespace {

using kxtest::near_color;
using kxtest::PixelBox;

// The sample's popup strip and its text (scripts/make_gui_data.py).
const kxColor popup_blue(60, 120, 200, 255);
const kxColor white(255, 255, 255, 255);
const kxColor item_panel(200, 215, 240, 255);
const kxColor label_ink(20, 20, 20, 255);
const kxColor menu_text(240, 240, 240, 255);

struct WindowSize {
    int w, h;
};

class QuestNotices : public kxtest::GlGameTest, public ::testing::WithParamInterface<WindowSize> {
protected:
    QuestNotices() : GlGameTest(GetParam().w, GetParam().h) {}
};

// One notice as it stood on its first frame at the shown position.
struct ShownNotice {
    kxRect strip, text;
    kxVector2 gui;
    int white_inside = 0, white_outside = 0;
};

// The quest begun, then both its statuses done in one frame: the begun and the completed notice
// each fit their strip, and the strip the window, at the window's GUI size. Both are kept as
// quest_begun_<w>x<h>.png and quest_completed_<w>x<h>.png.
TEST_P(QuestNotices, FitTheirStripAndTheWindow) {
    int stage = 0;
    std::vector<ShownNotice> shown;
    game->on_poll = [&](int) {
        if (!started() || !free_play()) return;
        kxPopupTextBox& popup = world()->get_gui().popup_text_box;
        if (stage == 0) {
            run_script("\tbegin_quest(1);\n");
            stage = 1;
        } else if (stage == 1 && shown.size() == 1 && popup.get_mode() == kxPopupTextBox::IDLE) {
            run_script("\tcomplete_quest_status(1, 1);\n\tcomplete_quest_status(1, 2);\n");
            stage = 2;
        }
    };
    game->on_drawn = [&](int) {
        kxWorld* w = world();
        if (!w || !w->is_game_running()) return;
        kxGameGui& gui = w->get_gui();
        kxPopupTextBox& popup = gui.popup_text_box;
        if (popup.get_mode() != kxPopupTextBox::SHOWING || popup.get_timer() != 1) return;
        ShownNotice n;
        n.strip = popup.get_strip().get_box();
        n.text = popup.get_text().get_box();
        n.gui = kxVector2(float(gui.get_width()), float(gui.get_height()));
        const kxtest::GlFrame picture = frame();
        const int s = gui.get_pixel_snap();
        // the strip's rows right of the time box, whose letters are white too
        const int after_time = int(gui.time_box.get_panel().get_background().get_box().get_right() * s);
        const PixelBox rows{after_time, int(n.strip.y * s), W, int(n.strip.get_bottom() * s)};
        const PixelBox inside{int(n.strip.x * s), rows.y0, int(n.strip.get_right() * s), rows.y1};
        n.white_inside = picture.count(inside, white, 40);
        n.white_outside = picture.count(rows, white, 40) - n.white_inside;
        const char* names[] = {"quest_begun_", "quest_completed_"};
        if (shown.size() < 2) picture.keep_png(names[shown.size()] + std::to_string(W) + "x" + std::to_string(H) + ".png");
        shown.push_back(n);
    };
    ASSERT_TRUE(game->run(520));
    ASSERT_EQ(shown.size(), 2u) << game->out.substr(0, 2000);
    for (size_t i = 0; i < shown.size(); ++i) {
        const ShownNotice& n = shown[i];
        SCOPED_TRACE("notice " + std::to_string(i));
        // the strip within the window's GUI, its right edge on the window's
        EXPECT_GE(n.strip.x, 0.0f);
        EXPECT_FLOAT_EQ(n.strip.get_right(), n.gui.x);
        // the text within the strip
        EXPECT_GE(n.text.x, n.strip.x);
        EXPECT_LE(n.text.get_right(), n.strip.get_right());
        EXPECT_GE(n.text.y, n.strip.y);
        EXPECT_LE(n.text.get_bottom(), n.strip.get_bottom());
        // and so drawn: white letters on the strip, none beside it
        EXPECT_GT(n.white_inside, 100);
        EXPECT_EQ(n.white_outside, 0);
    }
}

// The quest begun and done in one frame: its completed notice stretches the strip's middle
// pieces (kept as quest_strip_<w>x<h>.png). In every frame it is on the screen, a row of the
// strip's fill between its ends shows the fill alone (no seam where two pieces meet), and the
// strip never covers the time box.
TEST_P(QuestNotices, StretchedStripHasNoSeamsAndLeavesTheTimeBoxFree) {
    int stage = 0, frames = 0, seam_frames = 0, covering_frames = 0, first_seam = -1;
    kxtest::GlFrame seam_shot;
    game->on_poll = [&](int) {
        if (stage == 0 && started() && free_play()) {
            run_script("\tbegin_quest(1);\n\tcomplete_quest_status(1, 1);\n\tcomplete_quest_status(1, 2);\n");
            stage = 1;
        }
    };
    game->on_drawn = [&](int frame) {
        kxWorld* w = world();
        if (stage != 1 || !w || !w->is_game_running()) return;
        kxGameGui& gui = w->get_gui();
        kxPopupTextBox& popup = gui.popup_text_box;
        if (popup.get_mode() == kxPopupTextBox::IDLE) return;
        ++frames;
        const int s = gui.get_pixel_snap();
        const kxRect strip = popup.get_strip().get_box();
        const kxRect first = popup.get_middle(0).get_box();
        const kxRect last = popup.get_middle(popup.get_middles_shown() - 1).get_box();
        // the fill's third row, above the text
        const int y = int(strip.y * s) + 3 * s;
        const int x0 = std::max(0, int(std::ceil(first.x * s))), x1 = std::min(W, int(last.get_right() * s));
        const kxtest::GlFrame f = this->frame();
        if (frames == 40) f.keep_png("quest_strip_" + std::to_string(W) + "x" + std::to_string(H) + ".png");
        const int fill = f.count(PixelBox{x0, y, x1, y + 1}, popup_blue, 12);
        if (x1 > x0 && fill < x1 - x0) {
            ++seam_frames;
            if (first_seam < 0) {
                first_seam = frame;
                seam_shot = f;
            }
        }
        const kxRect time = gui.time_box.get_panel().get_background().get_box();
        const bool apart = strip.get_bottom() <= time.y || strip.x >= time.get_right() || strip.get_right() <= time.x;
        if (!apart) ++covering_frames;
    };
    ASSERT_TRUE(game->run(450));
    ASSERT_GT(frames, 100) << game->out.substr(0, 2000);
    if (first_seam >= 0) seam_shot.keep_png("quest_seam_" + std::to_string(W) + "x" + std::to_string(H) + ".png");
    EXPECT_EQ(seam_frames, 0) << "first at frame " << first_seam;
    EXPECT_EQ(covering_frames, 0);
}

INSTANTIATE_TEST_SUITE_P(OptionSizes, QuestNotices,
                         ::testing::Values(WindowSize{640, 360}, WindowSize{534, 400}, WindowSize{1280, 720}),
                         [](const ::testing::TestParamInfo<WindowSize>& i) {
                             return std::to_string(i.param.w) + "x" + std::to_string(i.param.h);
                         });

// Pixels of about that colour in a GUI box of a 640 x 360 window (the window is the GUI there).
int count(const kxtest::GlFrame& f, const kxRect& box, const kxColor& c, int tolerance = 3) {
    return f.count(PixelBox{int(box.x), int(box.y), int(box.get_right()), int(box.get_bottom())}, c, tolerance);
}

class PlayerWindows : public kxtest::GlGameTest {
protected:
    PlayerWindows() : GlGameTest(640, 360) {}
    // Called from on_poll each frame once the pages are wanted: Enter down, then up; true from
    // the frame the pages opened in, which pages_frame then holds.
    bool enter_pages(int frame) {
        if (enter_step < 2) key(enter_step++ == 0 ? SDL_KEYDOWN : SDL_KEYUP, SDLK_RETURN);
        else if (pages_frame == 0 && world()->get_mode() == kxWorld::MODE_PAGES) pages_frame = frame;
        return pages_frame != 0;
    }
    int enter_step = 0, pages_frame = 0;
};

// The baker's "Welcome back!" on screen, Enter opens the pages: they lie over the bubble, which
// stays dimmed behind them like the street. Kept as pages_over_bubble.png.
TEST_F(PlayerWindows, PagesLieOverASpeechBubble) {
    int stage = 0;
    kxRect bubble, panel;
    kxtest::GlFrame shot;
    game->on_poll = [&](int frame) {
        if (!started()) return;
        kxWorld* w = world();
        if (stage == 0 && free_play()) {
            run_script("\tObject b;\n\tb.id = 12;\n\tb.text = \"Welcome back!\";\n\tdo_speech_bubble(b);\n");
            stage = 1;
        } else if (stage == 1 && runner().get_mode() == kxWorldRunner::MODE_SPEECH_BUBBLE &&
                   w->get_gui().speech_bubble.get_mode() == kxSpeechBubble::WAITING) {
            stage = 2;
        }
        if (stage == 2 && enter_pages(frame)) stage = 4;
    };
    game->on_drawn = [&](int frame) {
        if (stage != 4 || frame != pages_frame + 30) return;
        kxGameGui& gui = world()->get_gui();
        bubble = gui.speech_bubble.get_bubble().get_box();
        panel = gui.inventory_window.get_pages().get_panel().get_root().get_box();
        shot = this->frame();
        shot.keep_png("pages_over_bubble.png");
        stage = 5;
    };
    ASSERT_TRUE(game->run(400));
    ASSERT_EQ(stage, 5) << game->out.substr(0, 2000);
    EXPECT_EQ(runner().get_mode(), kxWorldRunner::MODE_SPEECH_BUBBLE);
    // the bubble reaches into the item panel; there the panel shows, not the bubble's white
    const kxRect both(std::max(bubble.x, panel.x), std::max(bubble.y, panel.y),
                      std::min(bubble.get_right(), panel.get_right()) - std::max(bubble.x, panel.x),
                      std::min(bubble.get_bottom(), panel.get_bottom()) - std::max(bubble.y, panel.y));
    ASSERT_GT(both.w, 10.0f);
    ASSERT_GT(both.h, 4.0f);
    EXPECT_EQ(count(shot, both, white, 10), 0);
    EXPECT_GT(count(shot, both, item_panel, 3), int(both.w * both.h) / 2);
    // outside the pages the bubble is dimmed with the street
    EXPECT_EQ(count(shot, bubble, white, 10), 0);
}

// The bakery as a player uses it with the keys alone: two apples in the bag, the book open on
// the food, sell (right, c), the first apple (down, c) and yes (c). Then x, the menu's back, goes one step back per press:
// the grid to the categories, the categories to the shop's buttons, the buttons out of the shop.
// The shop with its labelled buttons is kept as shop.png.
TEST_F(PlayerWindows, ShopButtonsAreLabelledAndBackStepsOutOfASale) {
    enum { STREET, SHOP, SALE, BACKING, DONE };
    int stage = STREET, since = 0, presses = 0, money_before = 0, shop_frame = 0;
    std::vector<int> after_press;  // the pager's open page after each press of x
    kxtest::GlFrame shot;
    kxRect buttons[3];
    game->on_poll = [&](int frame) {
        if (!started()) return;
        kxWorld* w = world();
        kxShopController& shop = w->get_gui().shop;
        switch (stage) {
            case STREET:
                if (free_play()) {
                    run_script("\tset_item(1, 2);\n\tdo_shop(1);\n");
                    stage = SHOP;
                }
                break;
            case SHOP:
                if (w->get_mode() != kxWorld::MODE_PAGES) break;
                if (shop_frame == 0) shop_frame = frame;
                // right, c: sell; down, c: the first apple; c: yes
                {
                    const int keys[] = {SDLK_RIGHT, SDLK_c, SDLK_DOWN, SDLK_c, SDLK_c};
                    const int n = sizeof keys / sizeof keys[0];
                    const int k = (frame - shop_frame - 20) / 10, t = (frame - shop_frame - 20) % 10;
                    if (k >= 0 && k < n && t == 0) key(SDL_KEYDOWN, keys[k]);
                    if (k >= 0 && k < n && t == 1) key(SDL_KEYUP, keys[k]);
                    if (k == 0 && t == 0) money_before = runner().get_game_progress().get_money();
                    if (k == n) {
                        since = frame;
                        stage = SALE;
                    }
                }
                break;
            case SALE:  // the box closes; then x, every ten frames
                if (frame < since + 30) break;
                stage = BACKING;
                since = frame;
                // fall through
            case BACKING:
                if ((frame - since) % 10 == 0) key(SDL_KEYDOWN, SDLK_x);
                if ((frame - since) % 10 == 1) key(SDL_KEYUP, SDLK_x);
                if ((frame - since) % 10 == 9) {
                    after_press.push_back(w->get_mode() == kxWorld::MODE_PAGES ? shop.get_mode() : -1);
                    if (w->get_mode() != kxWorld::MODE_PAGES || ++presses == 6) stage = DONE;
                }
                break;
            default:
                break;
        }
    };
    game->on_drawn = [&](int frame) {
        if (stage != SHOP || frame != shop_frame + 15) return;
        kxShopWindow& window = world()->get_gui().shop.get_window();
        for (int b = 0; b < 3; ++b) buttons[b] = window.get_button_picture(b).get_box();
        shot = this->frame();
        shot.keep_png("shop.png");
    };
    ASSERT_TRUE(game->run(700));
    ASSERT_EQ(stage, DONE) << game->out.substr(0, 2000);
    // the sale: one apple for its sell price, 2
    EXPECT_EQ(runner().get_game_progress().get_item(1), 1);
    EXPECT_EQ(runner().get_game_progress().get_money(), money_before + 2);
    // x: still selling (the categories), buying (the shop's buttons), out of the shop
    EXPECT_EQ(after_press, (std::vector<int>{kxShopController::SELLING, kxShopController::BUYING, -1}));
    // each button carries its label: dark letters on its colour (the shop's cursor, which points
    // at the chosen button, buy, is dark too, but has fewer such pixels than a label)
    const kxColor colours[3] = {kxColor(70, 170, 80, 255), kxColor(200, 150, 50, 255), kxColor(180, 60, 60, 255)};
    for (int b = 0; b < 3; ++b) {
        SCOPED_TRACE(b);
        EXPECT_GT(count(shot, buttons[b], colours[b]), 200);
        EXPECT_GT(count(shot, buttons[b], label_ink, 10), 30);
    }
}

// A box grown by d on every side (shrunk for a negative d).
kxRect grown(const kxRect& r, float d) { return kxRect(r.x - d, r.y - d, r.w + 2 * d, r.h + 2 * d); }

// The title menu shows the game's name on its title picture and "Website" on its link button
// (kept as title_menu_name.png); in the new game's pages the hero's name stands out on its header
// (kept as pages_header.png).
TEST_F(PlayerWindows, TitleLinkAndHeroNameAreReadable) {
    kxtest::GlFrame menu, pages;
    kxRect title, link, header;
    int stage = 0;
    game->on_poll = [&](int frame) {
        if (stage == 1 && started() && free_play()) stage = 2;
        if (stage == 2 && enter_pages(frame)) stage = 4;
    };
    game->on_drawn = [&](int frame) {
        kxWorld* w = world();
        if (!w) return;
        const kxMainMenuWindow& main_menu = w->get_gui().main_menu;
        if (stage == 0 && w->get_mode() == kxWorld::MODE_MAIN_MENU && main_menu.get_state() == kxMainMenuWindow::STATE_OPEN) {
            menu = this->frame();
            menu.keep_png("title_menu_name.png");
            title = main_menu.get_title().get_box();
            link = main_menu.get_link_button().get_box();
            stage = 1;
        } else if (stage == 4 && frame == pages_frame + 30) {
            pages = this->frame();
            pages.keep_png("pages_header.png");
            header = w->get_gui().inventory_window.get_stats().get_header().get_text().get_box();
            stage = 5;
        }
    };
    ASSERT_TRUE(game->run(300));
    ASSERT_EQ(stage, 5) << game->out.substr(0, 2000);
    // the title's upper line of lettering, in the picture's dark edge colour
    const kxColor title_ink(120, 60, 20, 255);
    ASSERT_GT(title.w, 100.0f);
    EXPECT_GT(count(menu, kxRect(title.x + 4, title.y + 4, title.w - 8, title.h / 2 - 4), title_ink), 150);
    // dark letters inside the link button's edge
    ASSERT_GT(link.w, 20.0f);
    EXPECT_GT(count(menu, grown(link, -2), label_ink, 10), 30);
    // the hero's name in its colour, far lighter than the header under it
    const kxColor name(250, 240, 210, 255);
    const kxColor under = pages.at(int(header.x) - 2, int(header.y + header.h / 2));
    EXPECT_GT(count(pages, grown(header, 1), name, 6), 10);
    EXPECT_GT(int(name.r) + name.g + name.b - (int(under.r) + under.g + under.b), 300);
}

// Keys tapped one after another, each when the one before has had its frames.
class KeyTaps {
public:
    struct Tap {
        int key, wait;
    };
    KeyTaps(std::vector<Tap> t, std::function<void(Uint32, int)> k) : taps(std::move(t)), key(std::move(k)) {}
    // Called once per poll from the first frame it may act in; true when all are done.
    bool step(int frame) {
        if (next >= taps.size()) return true;
        if (frame < due) return false;
        key(down ? SDL_KEYUP : SDL_KEYDOWN, taps[next].key);
        due = frame + (down ? taps[next].wait : 1);
        if (down) ++next;
        down = !down;
        return false;
    }

private:
    std::vector<Tap> taps;
    std::function<void(Uint32, int)> key;
    size_t next = 0;
    int due = 0;
    bool down = false;
};

class ControlsWindow : public kxtest::GlGameTest {
protected:
    ControlsWindow() : GlGameTest(640, 360) {}
};

// From the title menu: options, edit controls, then up from back to the defaults and on to
// "jump"; c waits for a key. Caps lock, a key the key-names table does not know, is refused on a
// line under the boxes; k binds it and shows its glyph. Every label stays on its row, and the
// highlight on "Defaults" is wider than the word. The window with k bound is kept as
// controls_letter_bound.png, the refusal as controls_refused.png.
TEST_F(ControlsWindow, ALetterKeyBindsAndAnUnnamedKeyIsRefused) {
    KeyTaps to_jump({{SDLK_DOWN, 12}, {SDLK_DOWN, 12}, {SDLK_c, 45}, {SDLK_UP, 12}, {SDLK_c, 45}, {SDLK_UP, 12},
                     {SDLK_UP, 12}, {SDLK_UP, 12}, {SDLK_UP, 12}, {SDLK_UP, 12}, {SDLK_c, 12}},
                    [this](Uint32 type, int k) { key(type, k); });
    int stage = 0, since = 0;
    kxtest::GlFrame refused, bound;
    kxRect defaults_highlight, defaults_word, refusal_line;
    bool refusal_before = true;
    std::string glyph;
    game->on_poll = [&](int frame) {
        kxWorld* w = world();
        if (!w || w->get_mode() != kxWorld::MODE_MAIN_MENU || frame < 40) return;
        const kxKeyboardControlsWindow& window = w->get_gui().keyboard_controls;
        if (stage == 0) {
            if (window.get_navigator().get_selected() == &window.get_defaults_box() && defaults_highlight.w == 0.0f) {
                defaults_highlight = window.get_highlight().get_box();
                defaults_word = window.get_defaults_text().get_box();
            }
            if (to_jump.step(frame)) {
                stage = 1;
                since = frame;
            }
        } else if (stage == 1) {
            if (frame == since + 1) refusal_before = window.get_refusal().get_parent() != nullptr;
            if (frame == since + 2) key(SDL_KEYDOWN, SDLK_CAPSLOCK);
            if (frame == since + 3) key(SDL_KEYUP, SDLK_CAPSLOCK);
            if (frame == since + 20) key(SDL_KEYDOWN, SDLK_k);
            if (frame == since + 21) {
                key(SDL_KEYUP, SDLK_k);
                stage = 2;
            }
        }
    };
    game->on_drawn = [&](int frame) {
        if (stage == 1 && frame == since + 5) {
            refused = this->frame();
            refused.keep_png("controls_refused.png");
            refusal_line = world()->get_gui().keyboard_controls.get_refusal().get_box();
        }
        if (stage == 2 && frame == since + 30) {
            bound = this->frame();
            bound.keep_png("controls_letter_bound.png");
            const kxSpriteData* g = world()->get_gui().keyboard_controls.get_glyph(KX_KEY_ACTION_A).get_sprite().sprite_data;
            glyph = g ? g->get_name() : "";
            stage = 3;
        }
    };
    ASSERT_TRUE(game->run(400));
    ASSERT_EQ(stage, 3) << game->out.substr(0, 2000);
    const kxKeyboardControlsWindow& window = world()->get_gui().keyboard_controls;
    // the refusal: a line of text under the boxes, not there before
    EXPECT_FALSE(refusal_before);
    ASSERT_GT(refusal_line.w, 100.0f);
    EXPECT_GT(count(refused, refusal_line, menu_text, 10), 50);
    EXPECT_EQ(window.get_refusal().get_parent(), nullptr);  // gone once k was bound
    // k bound to jump, its glyph on the row
    EXPECT_EQ(config.key_bindings.get_key(KX_KEY_ACTION_A), KX_KEY_K);
    EXPECT_EQ(glyph, "key_k");
    const kxRect box = window.get_box(KX_KEY_ACTION_A).get_box();
    EXPECT_GT(count(bound, box, kxColor(220, 220, 220, 255)), 40);
    EXPECT_GT(count(bound, box, label_ink, 10), 5);
    // every label on one line, the highlight wider than "Defaults"
    for (int i = 0; i < kxKeyboardControlsWindow::row_total; ++i)
        EXPECT_FLOAT_EQ(window.get_label(i).get_box_size().y, window.get_label(i).get_char_size().y) << i;
    ASSERT_GT(defaults_word.w, 40.0f);
    EXPECT_LE(defaults_highlight.x, defaults_word.x);
    EXPECT_GE(defaults_highlight.get_right(), defaults_word.get_right());
}

}  // namespace

// ---- every window fits the window sizes the options offer ----

// The GUI sizes those give: 640 x 360 (and its multiples), 534 x 400 (and 1068 x 800) and
// 533 x 400 (1600 x 1200 at three times).
class WindowsFit : public kxtest::GlGameTest, public ::testing::WithParamInterface<WindowSize> {
protected:
    WindowsFit() : GlGameTest(GetParam().w, GetParam().h) {}
    std::string name(const char* what) const { return std::string(what) + "_" + std::to_string(W) + "x" + std::to_string(H) + ".png"; }
};

bool within(const kxRect& box, const kxVector2& gui) {
    return box.x >= 0.0f && box.y >= 0.0f && box.get_right() <= gui.x && box.get_bottom() <= gui.y;
}

// The title menu with its version label; the shop's "Sell" question over the first apple; the
// street with the hero at the shop's door, whose picture the view holds whole. Each is kept as
// fit_<what>_<w>x<h>.png.
TEST_P(WindowsFit, TitleMenuShopQuestionAndStreetDoor) {
    enum { TITLE, STREET, SHOP, SALE, DOOR, WALKED, DONE };
    int stage = TITLE, since = 0;
    kxVector2 gui;
    kxRect version, question;
    int version_ink = 0, question_ink = 0;
    kxFixedBox view, tiles;
    game->on_poll = [&](int frame) {
        kxWorld* w = world();
        if (!w) return;
        switch (stage) {
            case STREET:
                if (!started() || !free_play()) break;
                run_script("\tset_item(1, 2);\n\tdo_shop(1);\n");
                stage = SHOP;
                since = 0;
                break;
            case SHOP: {
                if (w->get_mode() != kxWorld::MODE_PAGES) break;
                if (since == 0) since = frame;
                // sell, the first apple on the food page the book opens on, and c: the question
                const int keys[] = {SDLK_RIGHT, SDLK_c, SDLK_DOWN, SDLK_c};
                const int k = (frame - since - 20) / 10, t = (frame - since - 20) % 10;
                if (k >= 0 && k < 4 && t == 0) key(SDL_KEYDOWN, keys[k]);
                if (k >= 0 && k < 4 && t == 1) key(SDL_KEYUP, keys[k]);
                if (k == 5) stage = SALE;
                break;
            }
            case DOOR: {
                // c answers yes; then x, one step back at a time, until play goes on
                const int t = frame - since;
                if (t == 5) key(SDL_KEYDOWN, SDLK_c);
                if (t == 6) key(SDL_KEYUP, SDLK_c);
                if (t >= 30 && w->get_mode() == kxWorld::MODE_PAGES && t % 15 == 0) key(SDL_KEYDOWN, SDLK_x);
                if (t >= 30 && t % 15 == 1) key(SDL_KEYUP, SDLK_x);
                if (w->get_mode() == kxWorld::MODE_PLAY && free_play() && t > 30) {
                    runner().get_first_hero()->get_motion().place(
                        kxFixedVector3(kxFixed::from_int(400), kxFixed::from_int(150), kxFixed()), 0);
                    stage = WALKED;
                    since = frame;
                }
                break;
            }
            default:
                break;
        }
    };
    game->on_drawn = [&](int frame) {
        kxWorld* w = world();
        if (!w) return;
        kxGameGui& g = w->get_gui();
        gui = kxVector2(float(g.get_width()), float(g.get_height()));
        const int s = g.get_pixel_snap();
        auto ink = [&](const kxtest::GlFrame& f, const kxRect& r, const kxColor& c) {
            const PixelBox p{std::max(0, int(r.x * s)), std::max(0, int(r.y * s)), std::min(W, int(r.get_right() * s)),
                             std::min(H, int(r.get_bottom() * s))};
            return p.x1 > p.x0 && p.y1 > p.y0 ? f.count(p, c, 10) : 0;
        };
        if (stage == TITLE && w->get_mode() == kxWorld::MODE_MAIN_MENU &&
            g.main_menu.get_state() == kxMainMenuWindow::STATE_OPEN) {
            const kxtest::GlFrame f = this->frame();
            f.keep_png(name("fit_title"));
            version = g.main_menu.get_version_text().get_box();
            version_ink = ink(f, version, menu_text);
            stage = STREET;
        } else if (stage == SALE) {
            kxYesNoBox& box = g.shop.get_pages().get_yes_no();
            if (box.get_root().get_parent() == nullptr) return;
            const kxtest::GlFrame f = this->frame();
            f.keep_png(name("fit_shop_question"));
            question = box.get_root().get_box();
            question_ink = ink(f, box.get_text(0).get_box(), kxColor(40, 40, 60, 255));
            stage = DOOR;
            since = frame;
        } else if (stage == WALKED && frame == since + 90) {
            this->frame().keep_png(name("fit_street_door"));
            view = runner().get_camera().get_rect();
            tiles = runner().get_current_room()->get_tiles().get_bounds();
            stage = DONE;
        }
    };
    ASSERT_TRUE(game->run(900));
    ASSERT_EQ(stage, DONE) << game->out.substr(0, 2000);
    SCOPED_TRACE(std::to_string(int(gui.x)) + "x" + std::to_string(int(gui.y)));
    // the version label on the screen, drawn
    EXPECT_TRUE(within(kxRect(version.x, version.y, 1, version.h), gui)) << version.x << " " << version.y;
    EXPECT_GT(version_ink, 10);
    // the question whole on the screen, its text drawn
    EXPECT_TRUE(within(question, gui)) << question.x << " " << question.get_right();
    EXPECT_GT(question_ink, 10);
    // the view reaches the street's right wall, where the shop's door is
    EXPECT_GE(view.bottom_right.x.get_int(), tiles.bottom_right.x.get_int()) << view.bottom_right.x.get_int();
}

// What of a window's tree is drawn and lies (or has a letter) past the screen's edges: every
// drawing element but the full-screen backdrops, within its clip; a text by its letters.
// Answers the count of drawing elements looked at.
int find_cuts(const kxGuiElement& e, const kxRect& screen, std::vector<std::string>& cuts) {
    if (e.get_color().a == 0) return 0;
    int seen = 0;
    auto outside = [&](kxRect r, const std::string& what) {
        if (const kxGuiCut* clip = e.get_clip()) {
            const kxRect& c = clip->get_clip_box();
            const float x0 = std::max(r.x, c.x), y0 = std::max(r.y, c.y);
            const float x1 = std::min(r.get_right(), c.get_right()), y1 = std::min(r.get_bottom(), c.get_bottom());
            if (x1 <= x0 || y1 <= y0) return;
            r = kxRect(x0, y0, x1 - x0, y1 - y0);
        }
        const float d = 0.01f;
        if (r.x < screen.x - d || r.y < screen.y - d || r.get_right() > screen.get_right() + d ||
            r.get_bottom() > screen.get_bottom() + d)
            cuts.push_back(what + " at " + std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.w) +
                           "x" + std::to_string(r.h));
    };
    if (const kxGuiText* text = dynamic_cast<const kxGuiText*>(&e)) {
        for (int i = 0; i < text->get_char_count() && i < text->get_shown_count(); ++i) {
            const kxSprite& g = text->get_glyph(i).sprite;
            if (!g.sprite_data) continue;
            kxVector2 corners[4];
            kxTexCoord uvs[4];
            g.get_corners(corners, uvs);
            kxRect box(corners[0].x, corners[0].y, 0, 0);
            for (const kxVector2& c : corners) box.include_point(c);
            std::string word;
            for (int k = std::max(0, i - 6); k < std::min(text->get_char_count(), i + 6); ++k) {
                const kxSpriteData* d = text->get_glyph(k).sprite.sprite_data;
                const std::string n = d ? d->get_name() : " ";
                word += n.empty() ? ' ' : n.back();
            }
            outside(box, "letter " + std::to_string(i) + " of \"" + word + "\"");
        }
        ++seen;
    } else if (typeid(e) != typeid(kxGuiElement)) {
        const kxGuiPicture* picture = dynamic_cast<const kxGuiPicture*>(&e);
        if (picture && picture->is_hidden()) return seen;
        const kxRect box = e.get_box();
        const bool backdrop = box.x <= screen.x && box.y <= screen.y && box.get_right() >= screen.get_right() &&
                              box.get_bottom() >= screen.get_bottom();
        if (box.w > 0 && box.h > 0 && !backdrop) {
            outside(box, typeid(e).name());
            ++seen;
        }
    }
    for (int i = 0; i < e.get_child_count(); ++i) seen += find_cuts(*e.get_child(i), screen, cuts);
    return seen;
}

// Each window a player opens, with what opens it: from the title menu (options, credits, the
// file window for loading), from play (the pause menu, the file window for saving, a dialogue's
// long line and its choices, the three pages, the shop's book of two pages) and the computer's
// desktop. Once it stands open it is kept as fit_<window>_<w>x<h>.png, and nothing of it is cut
// by the window's edges.
struct WindowCase {
    const char* name;
    bool from_title;
    std::vector<KeyTaps::Tap> taps;  // from the title menu, or from free play
    const char* script;              // started in free play, before the taps
    std::function<bool(kxWorld&)> open;
    std::function<const kxGuiElement&(kxWorld&)> root;
    std::function<bool(kxWorld&)> press_c = nullptr;  // c on alternate frames while this holds
};

const char* const long_dialogue =
    "\tObject d;\n\td.name = \"Baker\";\n\td.dynamic[0].name = \"baker\";\n"
    "\td.dynamic[0].sprite[0].name = \"baker_normal\";\n\td.dynamic[0].sprite[0].place = 6;\n"
    "\td.dynamic[0].sprite[0].x = 48;\n"
    "\td.text = \"Could you bring me the biggest, reddest apple from the tree by the pond? I have been "
    "waiting all morning for one, and the pies will not bake themselves before the market opens.\";\n"
    "\tdo_dialogue(d);\n\tObject s;\n\ts.positive = \"Yes, right away\";\n\ts.negative = \"No, not today\";\n"
    "\ts.neutral = \"Maybe later on\";\n\ts.special = \"Where is the pond?\";\n\tdo_selection(s);\n";

bool menu_window(kxWorld& w, int which) {
    return w.get_mode() == kxWorld::MODE_MAIN_MENU && w.get_dispatcher().get_open_window() == which;
}
bool on_page(kxWorld& w, int page) { return w.get_mode() == kxWorld::MODE_PAGES && w.get_pager().get_open_page() == page; }

const std::vector<WindowCase>& window_cases() {
    static const std::vector<WindowCase> cases = {
        {"options", true, {{SDLK_DOWN, 8}, {SDLK_DOWN, 8}, {SDLK_c, 8}}, nullptr,
         [](kxWorld& w) { return menu_window(w, kxMenuDispatcher::OPEN_OPTIONS); },
         [](kxWorld& w) -> const kxGuiElement& { return w.get_gui().options.get_root(); }},
        {"credits", true, {{SDLK_DOWN, 8}, {SDLK_DOWN, 8}, {SDLK_DOWN, 8}, {SDLK_c, 8}}, nullptr,
         [](kxWorld& w) { return menu_window(w, kxMenuDispatcher::OPEN_CREDITS); },
         [](kxWorld& w) -> const kxGuiElement& { return w.get_gui().credits.get_window(); }},
        {"load", true, {{SDLK_DOWN, 8}, {SDLK_c, 8}}, nullptr,
         [](kxWorld& w) { return menu_window(w, kxMenuDispatcher::OPEN_FILE); },
         [](kxWorld& w) -> const kxGuiElement& { return w.get_gui().file_window.get_root(); }},
        {"pause", false, {{SDLK_ESCAPE, 8}}, nullptr,
         [](kxWorld& w) { return menu_window(w, kxMenuDispatcher::OPEN_MAIN_MENU); },
         [](kxWorld& w) -> const kxGuiElement& { return w.get_gui().main_menu.get_root(); }},
        {"save", false, {{SDLK_ESCAPE, 30}, {SDLK_UP, 8}, {SDLK_c, 8}}, nullptr,
         [](kxWorld& w) { return menu_window(w, kxMenuDispatcher::OPEN_FILE); },
         [](kxWorld& w) -> const kxGuiElement& { return w.get_gui().file_window.get_root(); }},
        {"dialogue", false, {}, long_dialogue,
         [](kxWorld& w) { return w.get_gui().dialogue_window.get_mode() == kxDialogueWindow::WAITING; },
         [](kxWorld& w) -> const kxGuiElement& { return w.get_gui().dialogue_window.get_root(); }},
        {"choices", false, {}, long_dialogue,
         [](kxWorld& w) { return w.get_gui().dialogue_window.get_mode() == kxDialogueWindow::CHOOSING; },
         [](kxWorld& w) -> const kxGuiElement& { return w.get_gui().dialogue_window.get_root(); },
         [](kxWorld& w) { return w.get_gui().dialogue_window.get_mode() == kxDialogueWindow::WAITING; }},
        {"inventory", false, {{SDLK_RETURN, 8}}, nullptr, [](kxWorld& w) { return on_page(w, kxMenuPager::INVENTORY); },
         [](kxWorld& w) -> const kxGuiElement& { return w.get_gui().inventory_window.get_root(); }},
        {"quests", false, {{SDLK_RETURN, 40}, {SDLK_v, 8}}, nullptr, [](kxWorld& w) { return on_page(w, kxMenuPager::QUESTS); },
         [](kxWorld& w) -> const kxGuiElement& { return w.get_gui().quest_window.get_root(); }},
        {"relationships", false, {{SDLK_RETURN, 40}, {SDLK_z, 8}}, nullptr,
         [](kxWorld& w) { return on_page(w, kxMenuPager::RELATIONSHIPS); },
         [](kxWorld& w) -> const kxGuiElement& { return w.get_gui().relationship_page.get_root(); }},
        {"shop", false, {}, "\tdo_shop(1);\n", [](kxWorld& w) { return on_page(w, kxMenuPager::SHOP); },
         [](kxWorld& w) -> const kxGuiElement& { return w.get_gui().shop.get_root(); }},
        {"desktop", false, {}, "\tdo_computer(3);\n",
         [](kxWorld& w) { return w.get_mode() == kxWorld::MODE_DESKTOP && w.get_desktop().get_state() == kxSystemEngine::DESKTOP; },
         [](kxWorld& w) -> const kxGuiElement& { return w.get_desktop().get_root(); },
         [](kxWorld& w) { return w.get_mode() == kxWorld::MODE_DESKTOP && w.get_desktop().get_state() == kxSystemEngine::DIALOGUE; }},
    };
    return cases;
}

TEST_P(WindowsFit, EveryWindowAPlayerOpens) {
    for (const WindowCase& c : window_cases()) {
        SCOPED_TRACE(c.name);
        game.reset();
        game.reset(new kxtest::GlGameDriver(W, H));
        game->set_clear_color(kxColor(0, 0, 0, 255));
        game->paint = false;
        for (int f = 2; f <= 8; f += 2) game->tap(f, SDLK_SPACE);
        KeyTaps taps(c.taps, [this](Uint32 type, int k) { key(type, k); });
        bool sent = false, shown = false;
        int open_since = 0, checked = 0;
        std::vector<std::string> cuts;
        game->on_poll = [&](int frame) {
            kxWorld* w = world();
            if (!w || frame < 20) return;
            if (c.from_title) {
                if (w->get_mode() == kxWorld::MODE_MAIN_MENU && w->get_gui().main_menu.get_state() == kxMainMenuWindow::STATE_OPEN)
                    sent = true;
                if (sent) taps.step(frame);
            } else if (started() && (sent || free_play())) {
                if (!sent && c.script) run_script(c.script);
                sent = true;
                taps.step(frame);
                if (c.press_c && c.press_c(*w)) key(frame % 2 ? SDL_KEYDOWN : SDL_KEYUP, SDLK_c);
            }
            if (open_since == 0 && c.open(*w)) open_since = frame;
            // only the frame looked at below is painted in full, and the few before it: each
            // frame is drawn anew, and painting the game's way there at 1600 x 1200 was most of
            // this program's time
            game->paint = open_since != 0 && frame >= open_since + 50;
        };
        game->on_drawn = [&](int frame) {
            kxWorld* w = world();
            if (!w || open_since == 0 || frame < open_since + 60 || shown) return;
            if (!c.open(*w)) return;
            shown = true;
            EXPECT_TRUE(this->frame().keep_png(name((std::string("fit_") + c.name).c_str())));
            const kxGuiElement& root = c.root(*w);
            const kxVector2 gui(float(w->get_gui().get_width()), float(w->get_gui().get_height()));
            // the credits roll up through the top and bottom edges: only the sides bound them
            const bool rolls = std::string(c.name) == "credits";
            checked = find_cuts(root, rolls ? kxRect(0, -1e6f, gui.x, 2e6f) : kxRect(0, 0, gui.x, gui.y), cuts);
            game->quit();
        };
        game->run(1500);
        EXPECT_TRUE(shown) << c.name << " never opened\n" << game->out.substr(0, 300);
        EXPECT_GT(checked, 0) << c.name;
        std::string all;
        for (const std::string& s : cuts) all += "\n  " + s;
        EXPECT_TRUE(cuts.empty()) << c.name << ": " << cuts.size() << " cut:" << all;
    }
}

INSTANTIATE_TEST_SUITE_P(OptionSizes, WindowsFit,
                         ::testing::Values(WindowSize{640, 360}, WindowSize{534, 400}, WindowSize{1600, 1200}),
                         [](const ::testing::TestParamInfo<WindowSize>& i) {
                             return std::to_string(i.param.w) + "x" + std::to_string(i.param.h);
                         });

// ---- the options and the quest page at the two window shapes the options offer ----

namespace {

class WindowShapes : public kxtest::GlGameTest, public ::testing::WithParamInterface<WindowSize> {
protected:
    WindowShapes() : GlGameTest(GetParam().w, GetParam().h) {}
    std::string name(const char* what) const { return std::string(what) + "_" + std::to_string(W) + "x" + std::to_string(H) + ".png"; }
    // Called from on_poll: the GL window takes the size the game gave its window. The windowing
    // system then tells of the window's new size and place and, as the pointer stood still while
    // the window moved under it, of the pointer at another place in the window.
    void follow_window() {
        const kxPair size = game->get_window_size();
        if (size == shown) return;
        shown = size;
        kxtest::GlContext::resize(size.x, size.y);
        for (Uint8 what : {SDL_WINDOWEVENT_SIZE_CHANGED, SDL_WINDOWEVENT_MOVED}) {
            SDL_Event e{};
            e.type = SDL_WINDOWEVENT;
            e.window.event = what;
            e.window.data1 = size.x;
            e.window.data2 = size.y;
            game->queue_event(e);
        }
        ++moves;
        SDL_Event m{};
        m.type = SDL_MOUSEMOTION;
        m.motion.x = 2 + 3 * moves;
        m.motion.y = 2 + 2 * moves;
        m.motion.xrel = 3;
        m.motion.yrel = 2;
        game->queue_event(m);
    }
    // The picture of the window as it is now.
    kxtest::GlFrame shot() const { return kxtest::GlFrame(shown.x, shown.y); }
    // Pixels of b that differ from a's pixel shift to the left and above of them (where a has
    // one), outside the skipped boxes of b.
    static int differences(const kxtest::GlFrame& a, const kxtest::GlFrame& b, kxPair shift,
                           const std::vector<PixelBox>& skip) {
        int n = 0;
        for (int y = 0; y < b.get_height(); ++y) {
            for (int x = 0; x < b.get_width(); ++x) {
                const int ax = x - shift.x, ay = y - shift.y;
                if (ax < 0 || ay < 0 || ax >= a.get_width() || ay >= a.get_height()) continue;
                bool skipped = false;
                for (const PixelBox& s : skip) skipped = skipped || (x >= s.x0 && x < s.x1 && y >= s.y0 && y < s.y1);
                if (!skipped && !(a.at(ax, ay) == b.at(x, y))) ++n;
            }
        }
        return n;
    }

    kxPair shown = kxPair(W, H);
    int moves = 0;
};

// A box of GUI pixels grown by d, as the window pixels it is drawn on at the pixel snap s (which
// rounds halves away from zero).
PixelBox window_box(const kxRect& r, int s, float d = 0.0f) {
    auto at = [s](float v) { return int(std::lround(v * float(s))); };
    return PixelBox{at(r.x - d), at(r.y - d), at(r.get_right() + d), at(r.get_bottom() + d)};
}

// From the title menu, the options' resolution row; right gives the other window shape and left
// brings this one back. Through both changes the cursor box stays on the row, and every letter is
// drawn as before: the other shape shows the window as this one did, moved with its centre (the
// resolution row aside, whose value differs), and back at this shape the picture is the one of
// before, the cursor box aside. Kept as options_before_, options_other_ and options_after_<w>x<h>.png.
TEST_P(WindowShapes, OptionsKeepLettersAndCursorThroughAResolutionChange) {
    const kxColor select(255, 140, 0, 255);  // the sample's cursor box
    KeyTaps to_options({{SDLK_DOWN, 8}, {SDLK_DOWN, 8}, {SDLK_c, 8}}, [this](Uint32 type, int k) { key(type, k); });
    int open_at = 0;
    struct Shot {
        kxtest::GlFrame frame;
        PixelBox cursor, row;
        int row_index = -1, cursor_ink = 0;
        kxPair size;
    };
    Shot shots[3];  // before, at the other shape, after
    game->on_poll = [&](int frame) {
        kxWorld* w = world();
        if (!w || frame < 20) return;
        follow_window();
        if (w->get_mode() == kxWorld::MODE_MAIN_MENU && w->get_gui().main_menu.get_state() == kxMainMenuWindow::STATE_OPEN)
            to_options.step(frame);
        if (open_at == 0 && menu_window(*w, kxMenuDispatcher::OPEN_OPTIONS)) open_at = frame;
        if (open_at == 0) return;
        // up three times from back to the resolution; then right, and left
        const int t = frame - open_at;
        for (const auto& k : {std::make_pair(40, SDLK_UP), std::make_pair(50, SDLK_UP), std::make_pair(60, SDLK_UP),
                              std::make_pair(110, SDLK_RIGHT), std::make_pair(160, SDLK_LEFT)}) {
            if (t == k.first) key(SDL_KEYDOWN, k.second);
            if (t == k.first + 1) key(SDL_KEYUP, k.second);
        }
    };
    game->on_drawn = [&](int frame) {
        kxWorld* w = world();
        if (!w || open_at == 0) return;
        const int t = frame - open_at, at[3] = {100, 150, 200};
        const char* names[3] = {"options_before", "options_other", "options_after"};
        for (int i = 0; i < 3; ++i) {
            if (t != at[i]) continue;
            const kxOptionsWindow& o = w->get_gui().options;
            const int s = w->get_gui().get_pixel_snap();
            Shot& k = shots[i];
            k.frame = shot();
            k.frame.keep_png(name(names[i]));
            k.size = shown;
            k.row_index = o.get_selected_row();
            const kxRect row = o.get_row(kxOptionsWindow::ROW_RESOLUTION).get_box();
            k.row = PixelBox{0, int(row.y * s) - 2, shown.x, int(row.get_bottom() * s) + 2};
            if (o.get_selection().get_parent()) {
                k.cursor = window_box(o.get_selection().get_box(), s, 2.0f);
                k.cursor_ink = k.frame.count(k.cursor, select, 10);
            }
            if (i == 2) game->quit();
        }
    };
    game->run(600);
    ASSERT_NE(open_at, 0) << game->out.substr(0, 2000);
    ASSERT_FALSE(shots[1].size == kxPair(W, H)) << "the resolution did not change";
    ASSERT_TRUE(shots[2].size == kxPair(W, H));
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(shots[i].row_index, kxOptionsWindow::ROW_RESOLUTION);
        EXPECT_GT(shots[i].cursor_ink, 200);
    }
    // the other shape: the window's centre moved by half the change of size
    const kxPair shift((shots[1].size.x - W) / 2, (shots[1].size.y - H) / 2);
    EXPECT_EQ(differences(shots[0].frame, shots[1].frame, shift, {shots[1].row}), 0);
    EXPECT_EQ(differences(shots[0].frame, shots[2].frame, kxPair(0, 0), {shots[0].cursor, shots[2].cursor}), 0);
}

// The girl's quest at its second step, "Tell the girl what the gardener said.", which wraps in
// the status box: its tick box follows the end of the text on the step's last line, whole inside
// the box, drawn as the quest's own tick box in the list beside. Kept as quest_wrapped_<w>x<h>.png.
TEST_P(WindowShapes, AWrappedQuestStepKeepsItsTickBoxInsideTheBox) {
    const kxColor outline(20, 24, 40, 255), unticked(150, 150, 150, 255);  // the sample's check_off
    KeyTaps to_quests({{SDLK_RETURN, 40}, {SDLK_v, 8}}, [this](Uint32 type, int k) { key(type, k); });
    bool sent = false, seen = false;
    int open_at = 0;
    kxRect text, tick, clip, highlight;
    float line = 0.0f;
    int selected = -1;
    int tick_ink[2] = {}, list_ink[2] = {};
    game->on_poll = [&](int frame) {
        if (!started()) return;
        if (!sent && free_play()) {
            run_script("\tbegin_quest(2);\n\tcomplete_quest_status(2, 1);\n");
            sent = true;
        } else if (sent) {
            to_quests.step(frame);
        }
        if (open_at == 0 && on_page(*world(), kxMenuPager::QUESTS)) open_at = frame;
        // right: into the statuses; down: the wrapped one
        const int t = frame - open_at;
        if (open_at != 0 && (t == 35 || t == 45)) key(SDL_KEYDOWN, t == 35 ? SDLK_RIGHT : SDLK_DOWN);
        if (open_at != 0 && (t == 36 || t == 46)) key(SDL_KEYUP, t == 36 ? SDLK_RIGHT : SDLK_DOWN);
    };
    game->on_drawn = [&](int frame) {
        if (open_at != 0 && frame == open_at + 60) {
            kxQuestList& status = world()->get_gui().quest_window.get_status_list();
            this->frame().keep_png(name("quest_wrapped_selected"));
            selected = status.get_selected();
            highlight = status.get_highlight().get_box();
            game->quit();
        }
        if (open_at == 0 || frame != open_at + 30) return;
        kxQuestWindow& q = world()->get_gui().quest_window;
        const int s = world()->get_gui().get_pixel_snap();
        kxQuestList& status = q.get_status_list();
        const kxtest::GlFrame f = this->frame();
        f.keep_png(name("quest_wrapped"));
        seen = status.get_count() == 2;
        if (!seen) return;
        text = status.get_text(1).get_box();
        line = status.get_text(1).get_char_size().y;
        tick = status.get_marker(1).get_box();
        clip = status.get_marker(1).get_clip()->get_clip_box();
        const kxRect beside = q.get_main_list().get_marker(0).get_box();
        for (int i = 0; i < 2; ++i) {
            const kxColor& c = i == 0 ? outline : unticked;
            tick_ink[i] = f.count(window_box(tick, s), c, 3);
            list_ink[i] = f.count(window_box(beside, s), c, 3);
        }
    };
    game->run(600);
    ASSERT_TRUE(seen) << game->out.substr(0, 2000);
    ASSERT_GT(line, 0.0f);
    ASSERT_GE(text.h, 2 * line);  // two lines
    // whole inside the status box, on the text's last line
    EXPECT_GE(tick.x, clip.x);
    EXPECT_LE(tick.get_right(), clip.get_right());
    EXPECT_GT(tick.get_anchor_point(4).y, text.get_anchor_point(4).y);
    EXPECT_LE(tick.get_bottom(), text.get_bottom() + 1.0f);
    // drawn whole: its edge and its grey as many pixels as the list's tick box
    EXPECT_GT(list_ink[0], 40);
    EXPECT_EQ(tick_ink[0], list_ink[0]);
    EXPECT_EQ(tick_ink[1], list_ink[1]);
    // selected, the highlight lies under both its lines and its tick box
    ASSERT_EQ(selected, 1);
    EXPECT_LE(highlight.x, text.x);
    EXPECT_LE(highlight.y, text.y);
    EXPECT_GE(highlight.get_right(), std::max(text.get_right(), tick.get_right()));
    EXPECT_GE(highlight.get_bottom(), text.get_bottom());
}

INSTANTIATE_TEST_SUITE_P(OptionSizes, WindowShapes, ::testing::Values(WindowSize{640, 360}, WindowSize{534, 400}),
                         [](const ::testing::TestParamInfo<WindowSize>& i) {
                             return std::to_string(i.param.w) + "x" + std::to_string(i.param.h);
                         });

}  // namespace
