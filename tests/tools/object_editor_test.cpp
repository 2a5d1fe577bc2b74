// The object editor: its panel rows and slot list, the light window, the key axes and the part
// rules, the sprite measure, the preview views and the editor state on the fake engine.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/BaseResources.h"
#include "engine/kxImageSDL.h"
#include "foundation/kxFixedIsoCube.h"
#include "foundation/kxXmlDocument.h"
#include "game/kxGameStateManager.h"
#include "render/kxShortSprite.h"
#include "render/kxSpriteDataContainer.h"
#include "render/kxSpriteFont.h"
#include "../../fuzz/kxObjectEditorFuzzEntries.h"
#include "support/kxFakeEngine.h"
#include "support/kxFixedShorthands.h"
#include "support/kxFuzzReplay.h"
#include "support/kxTempDataRoot.h"
#include "support/kxTestInput.h"
#include "support/kxTestUtil.h"
#include "tools/object_editor/kxObjectEditorKeyAxes.h"
#include "tools/object_editor/kxObjectEditorLightWindow.h"
#include "tools/object_editor/kxObjectEditorParts.h"
#include "tools/object_editor/kxObjectEditorSlots.h"
#include "tools/object_editor/kxObjectEditorState.h"
#include "tools/object_editor/kxObjectEditorViews.h"

using namespace kxtest::fixed;

namespace {

// The panel's sprites: slider bar 120 x 8, fill, handles 8 x 12, boxes.
const char panel_atlas[] =
    "<TextureAtlas imagePath=\"panel.png\" width=\"256\" height=\"64\">"
    "<sprite n=\"bar\" x=\"0\" y=\"0\" w=\"120\" h=\"8\"/>"
    "<sprite n=\"fill\" x=\"0\" y=\"8\" w=\"120\" h=\"8\"/>"
    "<sprite n=\"knob\" x=\"128\" y=\"0\" w=\"8\" h=\"12\"/>"
    "<sprite n=\"knob_on\" x=\"136\" y=\"0\" w=\"8\" h=\"12\"/>"
    "<sprite n=\"white\" x=\"144\" y=\"0\" w=\"8\" h=\"8\"/>"
    "<sprite n=\"check\" x=\"152\" y=\"0\" w=\"8\" h=\"8\"/>"
    "<sprite n=\"check_box\" x=\"160\" y=\"0\" w=\"10\" h=\"10\"/>"
    "<sprite n=\"glyph\" x=\"176\" y=\"0\" w=\"6\" h=\"10\"/>"
    "<sprite n=\"glyph_bg\" x=\"184\" y=\"0\" w=\"6\" h=\"10\"/>"
    "</TextureAtlas>";

// Every character drawn with the one glyph sprite.
const char panel_font[] = "<font name=\"panel\" unknown_key=\"glyph\" bg_ending=\"_bg\" mark_offset=\"0\"/>";

const char light_window_xml[] =
    "<light_window><slider bg=\"bar\" fg=\"fill\" active=\"knob_on\" inactive=\"knob\"/>"
    "<size text=\"80\" slider=\"120\" number=\"40\" direction=\"80\" height=\"20\"/>"
    "<sprites checkbox_on=\"check\" box=\"white\" checkbox_bg=\"check_box\"/>"
    "<header_color r=\"40\" g=\"60\" b=\"90\"/><background_color r=\"20\" g=\"20\" b=\"20\"/>"
    "<text_color r=\"250\" g=\"250\" b=\"250\"/><checkbox_background_color r=\"1\" g=\"2\" b=\"3\"/>"
    "<radius_range min_value=\"10\" max_value=\"410\" exp=\"2\"/></light_window>";

// Batcher definitions the preview binds that the fake engine does not define.
const char preview_batchers[] =
    "<resources><batchers>"
    "<batcher name=\"world_batcher\"><types base=\"double\" pixel=\"quad\"/><stats render_layer=\"20\" init_count=\"4096\"/></batcher>"
    "<batcher name=\"point_light_batcher\"><types base=\"short\" pixel=\"quad\"/><stats render_layer=\"24\" init_count=\"4096\"/></batcher>"
    "<batcher name=\"spot_light_batcher\"><types base=\"spot\" pixel=\"quad\"/><stats render_layer=\"25\" init_count=\"4096\"/></batcher>"
    "<batcher name=\"color_batcher\"><types base=\"simple\" pixel=\"quad\"/><stats render_layer=\"40\" init_count=\"4096\"/></batcher>"
    "</batchers></resources>";

void add_preview_batchers(kxFakeEngine& engine) {
    kxXmlDocument doc;
    doc.read_text(preview_batchers, sizeof(preview_batchers) - 1);
    engine.get_resources().load(doc.get_root());
}

kxVector2 centre(const kxGuiElement& e) { return e.get_box().get_anchor_point(4); }

class PanelTest : public testing::Test {
protected:
    void SetUp() override {
        engine.init();
        kxtest::write_file(temp.file("panel.xml"), panel_atlas);
        kxtest::capture_stdout([&] { sprites.load(temp.file("panel.xml").c_str()); });
        kxXmlDocument doc;
        doc.read_text(panel_font, sizeof(panel_font) - 1);
        font.load_xml(doc.get_root(), sprites);
        context.font = &font;
        context.batcher = &batcher;
        context.sprite_container = &sprites;
        context.screen_w = 640;
        context.screen_h = 360;
    }
    // One frame of pointer input: the fake engine polls the queued mouse events.
    void pointer_frame() { engine.poll_events(); }

    kxtest::TempDir temp;
    kxFakeEngine engine;
    kxtest::InputDriver input{engine};
    kxSpriteDataContainer sprites;
    kxSpriteFont font;
    kxBasicBatcher batcher;
    kxObjectEditorGuiContext context;
};

kxObjectEditorButtonRowStyle button_style(int labels) {
    kxObjectEditorButtonRowStyle s;
    s.width = 300;
    s.height = 20;
    s.label_width = 100;
    s.value_width = 50;
    s.label = "Copying";
    s.box_sprite = "white";
    const char* names[] = {"Copy", "Paste", "Three", "Four", "Five"};
    for (int i = 0; i < labels; ++i) s.buttons.add(names[i]);
    return s;
}

}  // namespace

// ---- slot widgets ----

TEST_F(PanelTest, ButtonRowStepsFromTheLabelAndReportsAPressOnItsFrameOnly) {
    kxObjectEditorButtonSlot row;
    row.build(button_style(2), context);
    ASSERT_EQ(row.get_button_count(), 2);
    const float label_right = row.label.get_box().x + row.label.get_box().w;
    // each holder is laid in a 75-pixel cell starting at the label's right edge
    EXPECT_FLOAT_EQ(centre(row.buttons[0].holder).x, label_right + 37.5f);
    EXPECT_FLOAT_EQ(centre(row.buttons[1].holder).x - centre(row.buttons[0].holder).x, 75.0f);

    row.handle_pointer(centre(row.buttons[1].holder), true, false);
    EXPECT_EQ(row.get_pressed(), 1);
    row.handle_pointer(centre(row.buttons[1].holder), false, false);
    EXPECT_EQ(row.get_pressed(), -1);
    row.handle_pointer(centre(row.label), true, false);
    EXPECT_EQ(row.get_pressed(), -1);

    // a fifth label is dropped; no labels at all builds no buttons (no division by zero)
    EXPECT_EQ(button_style(5).buttons.count, 4);
    kxObjectEditorButtonSlot empty;
    empty.build(button_style(0), context);
    EXPECT_EQ(empty.get_button_count(), 0);
    empty.handle_pointer(centre(empty.root), true, false);
    EXPECT_EQ(empty.get_pressed(), -1);
    kxObjectEditorCheckboxRowStyle none;
    none.width = 200;
    none.height = 20;
    kxObjectEditorCheckboxSlot no_options;
    no_options.build(none, context);
    EXPECT_EQ(no_options.get_option_count(), 0);
}

TEST_F(PanelTest, CheckboxKeepsItsChoiceWhenThePressMissesEveryOption) {
    kxObjectEditorCheckboxRowStyle s;
    s.width = 280;
    s.height = 20;
    s.label_width = 80;
    s.check_sprite = "check";
    s.option_sprite = "check_box";
    s.box_sprite = "white";
    s.options.add("Point");
    s.options.add("Spot");
    kxObjectEditorCheckboxSlot row;
    row.build(s, context);
    EXPECT_EQ(row.get_selected(), -1);
    row.handle_pointer(centre(row.options[1].holder), true, false);
    EXPECT_EQ(row.get_selected(), 1);
    EXPECT_EQ(row.check.get_parent(), &row.options[1].box);
    // on the label, outside both options
    row.handle_pointer(centre(row.label), true, false);
    EXPECT_EQ(row.get_selected(), 1);
    row.select(-1);
    EXPECT_EQ(row.check.get_parent(), nullptr);
}

TEST_F(PanelTest, HiddenRowsLeaveNoGapAndThe33rdRowIsNotListed) {
    kxObjectEditorHeaderRowStyle s;
    s.width = 100;
    s.height = 10;
    kxObjectEditorHeaderSlot rows[33];
    kxObjectEditorSlotList list;
    list.init(100, 10, 10);
    for (int i = 0; i < 10; ++i) {
        rows[i].build(s, context);
        list.add_slot(&rows[i]);
    }
    list.place(kxVector2(0.0f, 0.0f), 0);
    auto top = [&](int i) { return rows[i].root.get_box().y; };
    EXPECT_FLOAT_EQ(top(9), 90.0f);
    list.hide_row(6);
    list.hide_row(7);
    list.hide_row(8);
    EXPECT_FLOAT_EQ(top(9), 60.0f);
    EXPECT_FALSE(list.is_shown(7));
    list.show_row(6);
    list.show_row(7);
    list.show_row(8);
    for (int i = 0; i < 10; ++i) EXPECT_FLOAT_EQ(top(i), 10.0f * i) << i;

    kxObjectEditorSlotList full;
    full.init(100, 10, 33);
    for (kxObjectEditorHeaderSlot& r : rows) full.add_slot(&r);
    EXPECT_EQ(full.get_count(), 32);
}

TEST_F(PanelTest, DraggingByTheTopRowMovesEveryRowAndPressesReachTheRowShownThere) {
    kxObjectEditorHeaderRowStyle hs;
    hs.width = 300;
    hs.height = 20;
    hs.box_sprite = "white";
    kxObjectEditorSliderRowStyle ss;
    ss.width = 300;
    ss.height = 20;
    ss.label_width = 100;
    ss.number_width = 40;
    ss.box_sprite = "white";
    ss.pressed_handle_sprite = "knob_on";
    ss.handle_sprite = "knob";
    ss.bar_sprite = "bar";
    ss.fill_sprite = "fill";
    kxObjectEditorHeaderSlot header;
    kxObjectEditorSliderSlot slider;
    kxObjectEditorButtonSlot hidden, shown;
    header.build(hs, context);
    slider.build(ss, context);
    hidden.build(button_style(2), context);
    shown.build(button_style(2), context);
    kxObjectEditorSlotList list;
    list.init(300, 20, 4);
    list.add_slot(&header);
    list.add_slot(&slider);
    list.add_slot(&hidden);
    list.add_slot(&shown);
    list.place(kxVector2(0.0f, 0.0f), 0);

    // set_value raises no changed flag; moving the handle does
    slider.set_value(0.25f);
    EXPECT_FALSE(slider.is_changed());
    const kxRect bar = slider.slider.get_bar_box();
    const kxVector2 on_bar(bar.x + bar.w * 0.25f, bar.y + bar.h / 2.0f);
    list.handle_pointer(on_bar, true, false);
    list.handle_pointer(kxVector2(bar.x + bar.w * 0.75f, on_bar.y), false, false);
    EXPECT_TRUE(slider.is_changed());
    EXPECT_GT(slider.get_value(), 0.6f);
    list.handle_pointer(on_bar, false, true);
    EXPECT_FALSE(slider.is_held());

    // a press where the hidden row was reaches the row that moved up into its place
    const kxVector2 paste = centre(hidden.buttons[1].holder);
    list.hide_row(2);
    list.handle_pointer(paste, true, false);
    EXPECT_EQ(hidden.get_pressed(), -1);
    EXPECT_EQ(shown.get_pressed(), 1);
    list.handle_pointer(paste, false, true);

    // drag by the header: every row follows, the slider under the pointer does not react
    const kxVector2 grab = centre(header.root);
    const kxVector2 slider_before = centre(slider.root);
    const float value = slider.get_value();
    list.handle_pointer(grab, true, false);
    EXPECT_TRUE(list.is_dragging());
    const kxVector2 to(grab.x + 50.0f, grab.y + 20.0f);
    list.handle_pointer(to, false, false);
    EXPECT_FLOAT_EQ(centre(slider.root).x, slider_before.x + 50.0f);
    EXPECT_FLOAT_EQ(centre(slider.root).y, slider_before.y + 20.0f);
    EXPECT_FLOAT_EQ(centre(header.root).x, grab.x + 50.0f);
    EXPECT_FALSE(slider.is_changed());
    EXPECT_EQ(slider.get_value(), value);
    list.handle_pointer(to, false, true);
    EXPECT_FALSE(list.is_dragging());
}

// ---- light window ----

namespace {
class LightWindowTest : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        kxXmlDocument doc;
        doc.read_text(light_window_xml, sizeof(light_window_xml) - 1);
        style.load_xml(doc.get_root());
        window.reset(new kxObjectEditorLightWindow());
        window->build(style, context);
        view = kxFixedBox(kxFixedVector2(), kxFixedVector2(fx(640), fx(360)));
    }
    // A frame with the mouse at the point, the left or right button going down, then one
    // with it going up.
    void click(const kxVector2& p, int button = SDL_BUTTON_LEFT) {
        const int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
        input.mouse_move(x, y);
        input.mouse_button(true, x, y, button);
        frame();
        input.mouse_button(false, x, y, button);
        frame();
    }
    void frame() {
        engine.poll_events();
        window->update(view);
    }
    static kxLightData spot(int r, int g, int b, const kxFixedCube& bounds) {
        kxLightData l;
        l.color = kxColor(r, g, b);
        l.bounds = bounds;
        l.type = kxLightData::TYPE_SPOT;
        l.inner = fx(20);
        l.outer = fx(45);
        l.radius = fx(300);
        return l;
    }
    float row_top(kxObjectEditorSlot& row) { return row.root.get_box().y; }

    kxObjectEditorLightWindowStyle style;
    std::unique_ptr<kxObjectEditorLightWindow> window;
    kxFixedBox view;
};
}  // namespace

TEST_F(LightWindowTest, PointLightHidesTheSpotRowsAndSpotShowsThemAgain) {
    EXPECT_EQ(style.text_width, 80);
    EXPECT_EQ(style.header_color, kxColor(40, 60, 90));
    EXPECT_EQ(style.radius_max, fx(410));
    // 240 x 200 at the right edge, centred vertically
    const kxRect frame = window->get_slots().get_frame().get_box();
    EXPECT_FLOAT_EQ(frame.x + frame.w, 640.0f);
    EXPECT_FLOAT_EQ(frame.y, 80.0f);

    kxLightData light = spot(255, 255, 255, cube(0, 0, -10, 10, 10, 0));
    light.type = kxLightData::TYPE_POINT;
    window->set_light(&light, kxFixedVector3());
    for (int row = 6; row <= 8; ++row) EXPECT_FALSE(window->get_slots().is_shown(row)) << row;
    EXPECT_FLOAT_EQ(row_top(window->copying), 80.0f + 6 * 20.0f);
    EXPECT_EQ(window->type_row.get_selected(), 0);

    click(centre(window->type_row.options[1].holder));
    EXPECT_EQ(light.type, kxLightData::TYPE_SPOT);
    for (int row = 6; row <= 8; ++row) EXPECT_TRUE(window->get_slots().is_shown(row)) << row;
    EXPECT_FLOAT_EQ(row_top(window->copying), 80.0f + 9 * 20.0f);
    EXPECT_FLOAT_EQ(row_top(window->inner), 80.0f + 7 * 20.0f);
}

TEST_F(LightWindowTest, RadiusCurveAndItsBadRanges) {
    struct Case {
        int lo, hi, exp;
        float v, radius;  // slider_to_radius(v)
        float r, slider;  // radius_to_slider(r)
    };
    const Case cases[] = {
        {10, 410, 2, 0.5f, 110.0f, 110.0f, 0.5f},
        {10, 410, 2, 1.0f, 410.0f, 5.0f, 0.0f},   // below the minimum: no negative base
        {10, 410, 2, 1.0f, 410.0f, 900.0f, 1.0f},
        {10, 10, 2, 1.0f, 11.0f, 10.5f, 0.70710677f},  // no span: max = min + 1
        {10, 410, 0, 0.5f, 210.0f, 210.0f, 0.5f},      // exponent 0 counts as 1
        {50, 20, -1, 0.25f, 50.25f, 50.5f, 0.5f},
    };
    for (const Case& c : cases) {
        style.radius_min = fx(c.lo);
        style.radius_max = fx(c.hi);
        style.radius_exp = fx(c.exp);
        window->build(style, context);
        EXPECT_FLOAT_EQ(window->slider_to_radius(c.v), c.radius) << c.lo << " " << c.hi << " " << c.exp;
        const float s = window->radius_to_slider(c.r);
        EXPECT_FALSE(std::isnan(s));
        EXPECT_NEAR(s, c.slider, 1e-5f) << c.lo << " " << c.hi << " " << c.exp;
    }
}

TEST_F(LightWindowTest, SlidersWriteRadiusAndAnglesIntoTheLight) {
    kxLightData light = spot(255, 0, 0, cube(0, 0, -10, 10, 10, 0));
    light.radius = fx(110);
    window->set_light(&light, kxFixedVector3());
    EXPECT_EQ(window->radius.get_number(), 110);
    EXPECT_NEAR(window->radius.get_value(), 0.5f, 1e-5f);
    EXPECT_EQ(window->red.get_number(), 255);
    EXPECT_EQ(window->inner.get_number(), 20);

    // binding and a frame keep every whole angle and radius as they are
    std::vector<kxLightData> others(179, spot(0, 0, 0, cube(0, 0, -1, 1, 1, 0)));
    for (int a = 1; a <= 179; ++a) {
        kxLightData& other = others[a - 1];
        other.inner = other.outer = fx(a);
        other.radius = fx(10 + (a * 7) % 400);
        window->set_light(&other, kxFixedVector3());
        frame();
        EXPECT_EQ(other.inner, fx(a));
        EXPECT_EQ(other.radius, fx(10 + (a * 7) % 400));
    }
    window->set_light(&light, kxFixedVector3());
    window->radius.set_value(0.75f);
    frame();
    EXPECT_EQ(light.radius, fx(235));  // 10 + 400 x 0.5625 = 235
    EXPECT_EQ(window->radius.get_number(), 235);

    window->inner.set_value(0.0f);
    window->outer.set_value(1.0f);
    frame();
    EXPECT_EQ(light.inner, fx(1));
    EXPECT_EQ(light.outer, fx(179));

    // Outer set below Inner pulls Inner down with it
    window->inner.set_value(0.5f);
    window->outer.set_value(0.25f);
    frame();
    EXPECT_FLOAT_EQ(window->inner.get_value(), 0.25f);
    EXPECT_EQ(light.inner, light.outer);

    // Inner dragged past Outer pushes Outer along
    window->inner.set_value(0.2f);
    window->outer.set_value(0.3f);
    const kxRect bar = window->inner.slider.get_bar_box();
    const int y = static_cast<int>(bar.y + bar.h / 2.0f);
    input.mouse_move(static_cast<int>(bar.x + bar.w * 0.2f), y);
    input.mouse_button(true, static_cast<int>(bar.x + bar.w * 0.2f), y);
    frame();
    EXPECT_TRUE(window->inner.is_held());
    input.mouse_move(static_cast<int>(bar.x + bar.w * 0.9f), y);
    frame();
    EXPECT_GT(window->inner.get_value(), 0.8f);
    EXPECT_FLOAT_EQ(window->outer.get_value(), window->inner.get_value());
    EXPECT_EQ(light.inner, light.outer);
    EXPECT_GT(light.outer, fx(140));
}

TEST_F(LightWindowTest, AimingResetAndTheLightClipboard) {
    kxLightData light = spot(255, 0, 0, cube(100, 50, -30, 110, 60, -20));
    window->set_light(&light, kxFixedVector3());
    const kxFixedVector3 before = light.direction;

    // Set, then a left click straight below the light: (0, 2 x 100, 0 - z1) normalised
    click(centre(window->direction.buttons[0].holder));
    EXPECT_TRUE(window->is_aiming());
    click(kxVector2(105.0f, 155.0f));
    EXPECT_FALSE(window->is_aiming());
    EXPECT_EQ(light.direction.x, kxFixed::zero);
    EXPECT_TRUE(light.direction.y.is_positive());
    EXPECT_NEAR(light.direction.z.get_float() / light.direction.y.get_float(), 20.0f / 200.0f, 0.002f);
    const kxFixedVector3 aimed = light.direction;

    // a right click restores the direction held before Set
    click(centre(window->direction.buttons[0].holder));
    input.mouse_move(300, 20);
    frame();
    EXPECT_NE(light.direction, aimed);
    click(kxVector2(300.0f, 20.0f), SDL_BUTTON_RIGHT);
    EXPECT_FALSE(window->is_aiming());
    EXPECT_EQ(light.direction, aimed);
    EXPECT_NE(aimed, before);

    click(centre(window->direction.buttons[1].holder));
    EXPECT_EQ(light.direction, kxFixedVector3(kxFixed::zero, kxFixed::zero, kxFixed::one));
    EXPECT_EQ(std::string(window->direction.get_value_text().get_chars()), "0.0 0.0 1.0");

    // Copy on the red spot, Paste on a point light elsewhere
    click(centre(window->copying.buttons[0].holder));
    EXPECT_TRUE(window->has_clipboard());
    kxLightData other = spot(0, 0, 255, cube(-50, -50, -5, -40, -40, 0));
    other.type = kxLightData::TYPE_POINT;
    other.radius = fx(50);
    window->set_light(&other, kxFixedVector3());
    click(centre(window->copying.buttons[1].holder));
    EXPECT_EQ(other.color, kxColor(255, 0, 0));
    EXPECT_EQ(other.type, kxLightData::TYPE_SPOT);
    EXPECT_EQ(other.radius, fx(300));
    EXPECT_EQ(other.bounds, cube(-50, -50, -5, -40, -40, 0));
    EXPECT_TRUE(window->get_slots().is_shown(7));
    EXPECT_EQ(window->red.get_number(), 255);

    // a new panel has no clipboard: Paste changes nothing
    window->build(style, context);
    kxLightData third = spot(0, 255, 0, cube(0, 0, -5, 5, 5, 0));
    window->set_light(&third, kxFixedVector3());
    click(centre(window->copying.buttons[1].holder));
    EXPECT_EQ(third.color, kxColor(0, 255, 0));
}

// ---- key axes and box editing ----

namespace {
class KeyAxesTest : public testing::Test {
protected:
    void SetUp() override {
        engine.init();
        keys.init(engine.get_keyboard());
    }
    // A frame with the keys going down (positive) or up (negative SDL codes) before it.
    void frame(std::initializer_list<int> down = {}, std::initializer_list<int> up = {}) {
        for (int k : down) input.key_down(k);
        for (int k : up) input.key_up(k);
        engine.poll_events();
        keys.update();
    }

    kxFakeEngine engine;
    kxtest::InputDriver input{engine};
    kxObjectEditorKeyAxes keys;
};
}  // namespace

TEST_F(KeyAxesTest, HeldKeyRepeatsAndTheHighestDigitSetsTheSpeed) {
    kxFixedCube box = cube(0, 0, -10, 10, 10, 0);
    std::string moved_on;
    frame({SDLK_d});
    for (int f = 0; f < 40; ++f) {
        if (f > 0) frame();
        const kxFixed before = box.top_left.x;
        keys.edit_cube(box, false);
        if (box.top_left.x != before) moved_on += std::to_string(f) + " ";
        EXPECT_EQ(box.get_width(), fx(10));
    }
    EXPECT_EQ(moved_on, "0 25 32 39 ");
    EXPECT_EQ(box.top_left.x, fx(4));

    frame({SDLK_3, SDLK_5}, {SDLK_d});
    EXPECT_EQ(keys.get_speed(), 5);
    frame({SDLK_d});
    keys.edit_cube(box, false);
    EXPECT_EQ(box.top_left.x, fx(9));
    // both keys of a pair firing together cancel
    frame({}, {SDLK_d});
    frame({SDLK_d, SDLK_a});
    EXPECT_EQ(keys.get_move_steps().x, 0);
    frame({}, {SDLK_a, SDLK_d});
    frame({SDLK_RIGHT, SDLK_DOWN});
    EXPECT_EQ(keys.get_object_step(), 1);
    EXPECT_EQ(keys.get_list_step(), 1);
}

TEST_F(KeyAxesTest, EditCubeLiftsToTheFloorAndNeverTurnsInsideOut) {
    struct Case {
        const char* name;
        int speed_key;
        int key;
        kxFixedCube box;
        bool iso;
        kxFixedCube expected;
    };
    // an iso box (x 20, y 0, w 10, h 5) on the floor, depth 8: bounds x 15..30
    const kxFixedCube iso = kxFixedIsoCube(kxFixedVector3(fx(20), fx(0), fx(-8)), kxFixedVector3(fx(10), fx(5), fx(8))).get_bounds();
    const kxFixedCube iso_wider = kxFixedIsoCube(kxFixedVector3(fx(20), fx(0), fx(-8)), kxFixedVector3(fx(11), fx(5), fx(8))).get_bounds();
    const Case cases[] = {
        {"down past the floor keeps the depth", SDLK_5, SDLK_e, cube(0, 0, -6, 4, 4, -2), false, cube(0, 0, -4, 4, 4, 0)},
        {"raising the bottom stops at the top", SDLK_9, SDLK_r, cube(0, 0, -3, 4, 4, -2), false, cube(0, 0, -3, 4, 4, -3)},
        {"narrowing stops at zero width", SDLK_9, SDLK_f, cube(0, 0, -3, 4, 4, 0), false, cube(0, 0, -3, 0, 4, 0)},
        {"lowering the bottom stops at the floor", SDLK_9, SDLK_y, cube(0, 0, -3, 4, 4, -2), false, cube(0, 0, -3, 4, 4, 0)},
        {"iso widening changes only w", SDLK_1, SDLK_h, iso, true, iso_wider},
    };
    for (const Case& c : cases) {
        frame({c.speed_key});
        frame({c.key}, {c.speed_key});
        kxFixedCube box = c.box;
        keys.edit_cube(box, c.iso);
        EXPECT_EQ(box, c.expected) << c.name;
        frame({}, {c.key});
    }
}

namespace {
kxStaticObjectBodyData part(int type, const kxFixedCube& box, bool collision) {
    kxStaticObjectBodyData p;
    p.type = type;
    p.bounds = box;
    p.collision = collision;
    p.sprite = "post";
    return p;
}
}  // namespace

TEST(ObjectEditorParts, SolidPartsStopAtEachOtherAndTheFloor) {
    kxStaticObjectData o;
    o.bodies[0] = part(kxStaticObjectBodyData::TYPE_CUBE, cube(0, 0, -10, 10, 10, 0), true);
    o.bodies[1] = part(kxStaticObjectBodyData::TYPE_CUBE, cube(20, 0, -10, 30, 10, 0), true);
    o.bodies[2] = part(kxStaticObjectBodyData::TYPE_CUBE, cube(0, 20, -10, 10, 30, 0), false);
    o.body_count = 3;
    using kxObjectEditorParts::clip_part_move;
    EXPECT_EQ(clip_part_move(o, 0, 0, fx(15)), fx(10));  // stops touching the solid part
    EXPECT_EQ(clip_part_move(o, 0, 1, fx(25)), fx(25));  // the non-solid part is passed through
    EXPECT_EQ(clip_part_move(o, 0, 2, fx(5)), fx(0));    // never below the floor
    o.bodies[0].collision = false;
    EXPECT_EQ(clip_part_move(o, 0, 0, fx(15)), fx(15));

    // an iso part growing along y stops one unit before it would overlap another solid part
    kxStaticObjectData g;
    const kxFixedIsoCube post(kxFixedVector3(fx(0), fx(0), fx(-10)), kxFixedVector3(fx(10), fx(5), fx(10)));
    g.bodies[0] = part(kxStaticObjectBodyData::TYPE_ISOMETRIC, post.get_bounds(), true);
    g.bodies[1] = part(kxStaticObjectBodyData::TYPE_CUBE, cube(-20, 12, -10, 20, 20, 0), true);
    g.body_count = 2;
    kxFakeEngine engine;
    engine.init();
    kxtest::InputDriver input(engine);
    kxObjectEditorKeyAxes keys;
    keys.init(engine.get_keyboard());
    input.key_down(SDLK_9);
    engine.poll_events();
    keys.update();
    input.key_down(SDLK_g);
    engine.poll_events();
    keys.update();
    kxObjectEditorParts::edit_selected_part(g, 0, keys);
    EXPECT_EQ(kxFixedIsoCube(g.bodies[0].bounds).size.y, fx(12));
    EXPECT_EQ(kxObjectEditorParts::count_part_collisions(g, 0, kxFixedIsoCube(g.bodies[0].bounds)), 0);
}

TEST(ObjectEditorParts, MeasureScansTheDiagonalsFromBothCorners) {
    kxtest::TempDir temp;
    kxFakeEngine engine;
    engine.init();
    // 8 x 6 sprites: "clear" transparent, "corners" with both corner pixels, "inner" with the
    // first pixel two diagonals in from the top-left and one from the bottom-right; "turned"
    // stored rotated (atlas 6 x 8) with the same pixels as "inner" seen turned.
    kxImageSDL image;
    image.create(32, 16, 4);
    const unsigned char on[4] = {255, 255, 255, 255};
    image.set_pixel(on, 8, 0);    // corners: top-left
    image.set_pixel(on, 15, 5);   // corners: bottom-right
    image.set_pixel(on, 17, 1);   // inner: x0 + 1, y0 + 1 (diagonal 2)
    image.set_pixel(on, 23, 4);   // inner: bottom-right diagonal 1
    // turned: atlas rectangle x 24..29, y 0..7; its own top-left is the atlas top-right (29, 0)
    image.set_pixel(on, 29, 2);   // diagonal 2 from (29, 0)
    image.set_pixel(on, 24, 6);   // diagonal 1 from the own bottom-right (24, 7)
    ASSERT_EQ(image.save_png(temp.file("atlas.png").c_str()), 0);
    kxtest::write_file(temp.file("atlas.xml"),
                       "<TextureAtlas imagePath=\"atlas.png\" width=\"32\" height=\"16\">"
                       "<sprite n=\"clear\" x=\"0\" y=\"0\" w=\"8\" h=\"6\"/>"
                       "<sprite n=\"corners\" x=\"8\" y=\"0\" w=\"8\" h=\"6\"/>"
                       "<sprite n=\"inner\" x=\"16\" y=\"0\" w=\"8\" h=\"6\"/>"
                       "<sprite n=\"turned\" x=\"24\" y=\"0\" w=\"6\" h=\"8\" r=\"y\"/>"
                       "</TextureAtlas>");
    kxSpriteDataContainer sprites;
    sprites.load(temp.file("atlas.xml").c_str());

    kxStaticObjectData o;
    const char* names[] = {"clear", "corners", "inner", "turned"};
    for (int i = 0; i < 4; ++i) {
        o.bodies[i] = part(kxStaticObjectBodyData::TYPE_ISOMETRIC, cube(0, 0, -1, 1, 1, 0), true);
        o.bodies[i].sprite = names[i];
    }
    o.bodies[4] = part(kxStaticObjectBodyData::TYPE_CUBE, cube(0, 0, -1, 1, 1, 0), true);
    o.bodies[4].o_t = 7;
    o.body_count = 5;
    kxStaticObjectData* list[] = {&o};

    // the texture cannot be loaded: one line, nothing measured
    std::string out = kxtest::capture_stdout(
        [&] { EXPECT_FALSE(kxObjectEditorParts::measure_isometric_parts(list, 1, sprites, temp.file("none.png").c_str())); });
    EXPECT_NE(out.find("Can't measure isometric parts without the texture " + temp.file("none.png")), std::string::npos) << out;
    EXPECT_EQ(o.bodies[1].o_t, 0);
    EXPECT_EQ(o.bodies[0].o_t, 0);

    EXPECT_TRUE(kxObjectEditorParts::measure_isometric_parts(list, 1, sprites, temp.file("atlas.png").c_str()));
    const int expected[4][2] = {{6, 6}, {0, 0}, {2, 1}, {2, 1}};  // K = min(5, 7) = 5
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(o.bodies[i].o_t, expected[i][0]) << names[i];
        EXPECT_EQ(o.bodies[i].o_b, expected[i][1]) << names[i];
    }
    EXPECT_EQ(o.bodies[4].o_t, 7);  // cube parts are not measured
}

// ---- preview ----

namespace {
const char object_atlas[] =
    "<TextureAtlas imagePath=\"town.png\" width=\"128\" height=\"128\">"
    "<sprite n=\"blank_white\" x=\"0\" y=\"0\" w=\"8\" h=\"8\"/>"
    "<sprite n=\"post\" x=\"8\" y=\"0\" w=\"16\" h=\"48\"/>"
    "<sprite n=\"halo\" x=\"24\" y=\"0\" w=\"32\" h=\"32\"/>"
    "<sprite n=\"shade\" x=\"56\" y=\"0\" w=\"40\" h=\"20\"/>"
    "</TextureAtlas>";

class ViewTest : public testing::Test {
protected:
    void SetUp() override {
        engine.init();
        add_preview_batchers(engine);
        kxtest::write_file(temp.file("town.xml"), object_atlas);
        kxtest::capture_stdout([&] { sprites.load(temp.file("town.xml").c_str()); });
        int layer = 0;
        plane.init(kxColor(120, 160, 110), sprites, &texture, "blank_white", layer);
        layer = 10;
        view.init(sprites, &texture, &plane.get_footprint_batcher(), layer);
        box = kxFixedBox(kxFixedVector2(fx(-320), fx(-180)), kxFixedVector2(fx(320), fx(180)));
    }
    void begin(const kxStaticObjectData& o) {
        view.set_object(&o);
        plane.begin(box, kxColor::white);
        view.set_view(box);
    }
    static kxLightData* light(kxStaticObjectData& o, kxLightData& l, int type, const kxColor& c) {
        l.type = type;
        l.color = c;
        l.bounds = cube(-4, -4, -60, 4, 4, -52);
        l.radius = fx(300);
        l.inner = fx(20);
        l.outer = fx(45);
        o.lights[o.light_count++] = &l;
        return &l;
    }

    kxtest::TempDir temp;
    kxFakeEngine engine;
    kxSpriteDataContainer sprites;
    kxTexture texture;
    kxObjectEditorPlaneView plane;
    kxObjectEditorObjectView view;
    kxFixedBox box;
};
}  // namespace

TEST_F(ViewTest, OffsetCentresTheMainSprite) {
    kxStaticObjectData halo_first;
    halo_first.bodies[0] = part(kxStaticObjectBodyData::TYPE_CUBE, cube(0, 0, -30, 30, 30, 0), false);
    halo_first.bodies[0].sprite = "halo";
    halo_first.bodies[0].halo = true;
    halo_first.bodies[1] = part(kxStaticObjectBodyData::TYPE_ISOMETRIC, cube(0, 0, -40, 16, 16, 0), true);
    halo_first.body_count = 2;
    view.set_object(&halo_first);
    EXPECT_EQ(view.get_offset(), kxFixedVector3(fx(-8), fx(-24), fx(0)));

    kxStaticObjectData only_projection;
    only_projection.projections[0].sprite = "shade";
    only_projection.projection_count = 1;
    view.set_object(&only_projection);
    EXPECT_EQ(view.get_offset(), kxFixedVector3(fx(-20), fx(-10), fx(0)));

    halo_first.bodies[1].halo = true;
    view.set_object(nullptr);
    view.set_object(&halo_first);
    EXPECT_EQ(view.get_offset(), kxFixedVector3());
}

TEST_F(ViewTest, FootprintsOnlyForTheCurrentKindAndNoEmitterWithoutParticles) {
    kxStaticObjectData o;
    o.areas[0].type = kxLightAreaData::TYPE_ISOMETRIC;
    o.areas[0].shape = cube(0, 0, -10, 20, 10, 0);
    o.areas[1].type = kxLightAreaData::TYPE_CONE;
    o.areas[1].shape = cube(0, 0, -10, 10, 10, 0);
    o.area_count = 2;
    o.particle_emitter.bounds = cube(0, 0, -5, 5, 5, 0);
    begin(o);
    kxSimpleBatcher& footprints = plane.get_footprint_batcher();
    view.draw_areas(1, true);
    ASSERT_EQ(footprints.get_count(), 8);
    const kxSimpleVertex* v = footprints.get_vertices();
    EXPECT_EQ(v[0].color, kxColor(0, 0, 0, 40));
    EXPECT_EQ(v[4].color, kxColor(0, 0, 0, 255));
    // the unselected outline is halved, the selected one at full colour
    const kxSimpleBatcher& lines = view.get_line_batcher();
    ASSERT_GT(lines.get_count(), 0);
    EXPECT_EQ(lines.get_vertices()[0].color, kxColor(127, 0, 0));
    EXPECT_EQ(lines.get_vertices()[lines.get_count() - 1].color, kxColor::red);

    begin(o);
    view.draw_areas(1, false);
    EXPECT_EQ(footprints.get_count(), 0);
    EXPECT_GT(view.get_line_batcher().get_count(), 0);

    begin(o);
    view.draw_particle_emitter(true, true);
    view.draw_sound(true, true);
    EXPECT_EQ(view.get_line_batcher().get_count(), 0);
    EXPECT_EQ(footprints.get_count(), 0);
}

TEST_F(ViewTest, PointGlowLandsOnThePlaneAndEqualSpotsShareABatcher) {
    kxStaticObjectData o;
    kxLightData point;
    light(o, point, kxLightData::TYPE_POINT, kxColor(200, 100, 50));
    begin(o);
    const kxWorldLight* lights[4];
    const int n = view.prepare_lights(lights);
    ASSERT_EQ(n, 1);
    plane.draw_lights(lights, n);
    EXPECT_GT(plane.get_point_batcher().get_count(), 0);

    // five spot lights, two of them equal: four batchers, the fifth distinct one not drawn
    kxLightData datas[6];
    kxWorldLight spots[6];
    const int reds[6] = {10, 10, 20, 30, 40, 50};
    for (int i = 0; i < 6; ++i) {
        datas[i].type = kxLightData::TYPE_SPOT;
        datas[i].color = kxColor(reds[i], 0, 0);
        datas[i].bounds = cube(-4, -4, -60, 4, 4, -52);
        spots[i].init(&datas[i], nullptr);
    }
    kxObjectEditorSpotLights shared;
    int layer = 2;
    shared.init(layer, &texture);
    shared.set_view(box.get_rect());
    kxShortSprite polygon;
    for (int i = 0; i < 6; ++i) shared.add(polygon, spots[i], 0.5f);
    EXPECT_EQ(shared.get_count(), 4);
    EXPECT_EQ(shared.get_batcher(0).get_count(), 8);
    for (int i = 1; i < 4; ++i) EXPECT_EQ(shared.get_batcher(i).get_count(), 4) << i;
    EXPECT_EQ(shared.get_batcher(0).get_render_layer(), 2);
    EXPECT_EQ(shared.get_batcher(3).get_render_layer(), 5);
}

TEST_F(ViewTest, OverlappingPartsComeOutBackToFront) {
    kxStaticObjectData o;
    o.bodies[0] = part(kxStaticObjectBodyData::TYPE_CUBE, cube(0, 20, -10, 10, 30, 0), false);  // front
    o.bodies[1] = part(kxStaticObjectBodyData::TYPE_CUBE, cube(0, 0, -10, 10, 10, 0), false);   // back
    o.bodies[2] = part(kxStaticObjectBodyData::TYPE_CUBE, cube(0, 10, -10, 10, 20, 0), false);  // middle
    o.body_count = 3;
    begin(o);
    view.draw_lit_parts(kxColor(90, 80, 70));
    ASSERT_EQ(view.get_sorted_count(), 3);
    EXPECT_EQ(view.get_sorted(0)->get_bounds().top_left.y, fx(0) + view.get_offset().y);
    EXPECT_EQ(view.get_sorted(1)->get_bounds().top_left.y, fx(10) + view.get_offset().y);
    EXPECT_EQ(view.get_sorted(2)->get_bounds().top_left.y, fx(20) + view.get_offset().y);
    // depth 1 - i / (n + 1) as the second u, the parts tinted by the light
    const kxDoubleBatcher& parts = view.get_part_batcher();
    ASSERT_EQ(parts.get_count(), 12);
    EXPECT_EQ(parts.get_vertices()[0].color, kxColor(90, 80, 70));
    EXPECT_NEAR(parts.get_vertices()[0].uv1.u / 65535.0, 0.75, 1e-3);
    EXPECT_NEAR(parts.get_vertices()[8].uv1.u / 65535.0, 0.25, 1e-3);
    view.flush();
    plane.flush();
    // the black outline of the main sprite; empty batchers are not queued
    for (kxBaseBatcher* b : engine.batchers) EXPECT_FALSE(b->is_empty());
    EXPECT_EQ(engine.batchers.size(), 3u);  // parts, outline, plane
}

// ---- editor state ----

namespace {
const char sample_settings[] =
    "<object_editor>\n"
    "<path name=\"Maps\"/>\n"
    "<objects xml_file=\"objs.xml\" texture=\"town.png\" sprite=\"town.xml\"/>\n"
    "<result name=\"objs_edited.xml\"/>\n"
    "<lighting_pack id=\"0\" name=\"editor\">\n"
    "<lighting time=\"0\"><sun_color r=\"100\" g=\"100\" b=\"100\"/><ambient_color r=\"50\" g=\"60\" b=\"70\"/>"
    "<shadow_color r=\"0\" g=\"0\" b=\"0\" a=\"80\"/></lighting>\n"
    "<lighting time=\"1\"><sun_color r=\"200\" g=\"100\" b=\"0\"/><ambient_color r=\"100\" g=\"50\" b=\"0\"/>"
    "<shadow_color r=\"0\" g=\"0\" b=\"0\" a=\"120\"/></lighting>\n"
    "<lighting time=\"2\"><sun_color r=\"10\" g=\"10\" b=\"40\"/><ambient_color r=\"10\" g=\"10\" b=\"40\"/>"
    "<shadow_color r=\"0\" g=\"0\" b=\"0\" a=\"200\"/></lighting>\n"
    "</lighting_pack>\n"
    "<plane_color r=\"120\" g=\"160\" b=\"110\"/>\n"
    "LIGHT_WINDOW\n"
    "</object_editor>\n";

std::string settings_text() {
    std::string s = sample_settings;
    s.replace(s.find("LIGHT_WINDOW"), 12, light_window_xml);
    return s;
}

// The showcase lamp first: every edit kind has a box on it.
const char sample_objects[] =
    "<area_objects>\n"
    "<static id=\"5\" name=\"street_lamp\">"
    "<body type=\"isometric\" sprite=\"post\" x=\"0\" y=\"0\" z=\"0\" w=\"16\" h=\"16\" d=\"48\"/>"
    "<body type=\"cube\" sprite=\"halo\" halo=\"true\" x=\"-8\" y=\"8\" z=\"40\" w=\"32\" h=\"16\" d=\"32\"/>"
    "<shadow_projection sprite=\"shade\"/>"
    "<dark_area type=\"cube\" x=\"-20\" y=\"20\" z=\"0\" w=\"56\" h=\"40\" d=\"30\"/>"
    "<activation_bounds type=\"cube\" x=\"-10\" y=\"30\" z=\"0\" w=\"40\" h=\"40\" d=\"20\"/>"
    "<light type=\"spot\"><intensity radius=\"300\"/><color r=\"255\" g=\"220\" b=\"160\" a=\"255\"/>"
    "<bounds type=\"cube\" x=\"4\" y=\"4\" z=\"52\" w=\"8\" h=\"8\" d=\"8\"/><direction x=\"0\" y=\"0\" z=\"1\"/>"
    "<angle inner=\"20\" outer=\"45\"/></light>"
    "<light type=\"point\"><intensity radius=\"200\"/><color r=\"255\" g=\"200\" b=\"120\" a=\"255\"/>"
    "<bounds type=\"cube\" x=\"4\" y=\"4\" z=\"44\" w=\"8\" h=\"8\" d=\"8\"/><angle inner=\"0\" outer=\"0\"/></light>"
    "<sound name=\"step\" max_dist=\"100\"><bounds type=\"cube\" x=\"0\" y=\"16\" z=\"0\" w=\"16\" h=\"16\" d=\"16\"/></sound>"
    "<particle_emitter><bounds type=\"cube\" x=\"0\" y=\"0\" z=\"48\" w=\"8\" h=\"8\" d=\"8\"/>"
    "<types><particle type=\"0\" odds=\"1\"/></types></particle_emitter>"
    "</static>\n"
    "<static id=\"7\" name=\"hum\"><sound name=\"hum\" max_dist=\"50\"><bounds type=\"cube\" x=\"0\" y=\"8\" z=\"0\" w=\"8\" h=\"8\" d=\"8\"/></sound></static>\n"
    "<static id=\"8\" name=\"crate\"><body type=\"cube\" sprite=\"post\" x=\"0\" y=\"16\" z=\"0\" w=\"16\" h=\"16\" d=\"16\"/></static>\n"
    "<static id=\"9\" name=\"pair\"><body type=\"cube\" sprite=\"post\" x=\"0\" y=\"16\" z=\"0\" w=\"16\" h=\"16\" d=\"16\"/>"
    "<body type=\"cube\" sprite=\"halo\" x=\"20\" y=\"16\" z=\"0\" w=\"16\" h=\"16\" d=\"16\"/></static>\n"
    "<static id=\"10\" name=\"shade\"><dark_area type=\"cube\" x=\"0\" y=\"10\" z=\"0\" w=\"10\" h=\"10\" d=\"10\"/>"
    "<light_area type=\"isometric\" x=\"20\" y=\"0\" z=\"0\" w=\"10\" h=\"10\" d=\"10\"/></static>\n"
    "<collectable id=\"2\" name=\"apple\"><body type=\"cube\" sprite=\"post\" x=\"0\" y=\"16\" z=\"0\" w=\"16\" h=\"16\" d=\"16\"/></collectable>\n"
    "</area_objects>\n";

class ObjectEditorStateTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(temp.path().empty());
        engine.init();
        add_preview_batchers(engine);
        std::filesystem::create_directories(temp.file("Maps"));
        kxtest::write_file(temp.file("Maps/town.xml"), object_atlas);
        state.reset(new kxObjectEditorState());
        kxtest::capture_stdout([&] { state->init(nullptr); });
    }
    void TearDown() override {
        state.reset();
    }
    void write_sample(const std::string& objects = sample_objects) {
        kxtest::write_file(temp.file("object_editor.xml"), settings_text());
        kxtest::write_file(temp.file("Maps/objs.xml"), objects);
    }
    std::string enter() {
        return kxtest::capture_stdout([&] { state->enter(); });
    }
    // One frame with the keys going down and up before it.
    std::string frame(std::initializer_list<int> down = {}, std::initializer_list<int> up = {}) {
        for (int k : down) input.key_down(k);
        for (int k : up) input.key_up(k);
        return kxtest::capture_stdout([&] {
            engine.poll_events();
            state->update();
            state->draw();
            engine.present();
        });
    }
    // A key pressed and let go over two frames.
    std::string tap(int key) {
        const std::string out = frame({key});
        return out + frame({}, {key});
    }
    std::string label(const kxString& s) { return s.get_chars(); }

    kxtest::TempDataRoot temp;
    kxFakeEngine engine;
    kxtest::InputDriver input{engine};
    std::unique_ptr<kxObjectEditorState> state;
};
}  // namespace

TEST_F(ObjectEditorStateTest, ObjectsListWrapAndKindsFollowTheRecord) {
    write_sample();
    enter();
    ASSERT_EQ(state->get_object_count(), 6);  // five statics, then the collectable
    EXPECT_EQ(state->get_current_index(), 0);
    EXPECT_EQ(label(state->get_id_label()), "5");
    EXPECT_EQ(state->get_kind(), kxObjectEditorState::KIND_BODY);
    EXPECT_EQ(label(state->get_part_label()), "post");
    EXPECT_EQ(state->get_selected_part(), 0);

    tap(SDLK_LEFT);  // first to last
    EXPECT_EQ(state->get_current_index(), 5);
    EXPECT_EQ(label(state->get_id_label()), "2");
    tap(SDLK_RIGHT);  // last to first
    EXPECT_EQ(state->get_current_index(), 0);

    // a sound-only object stays in kind 4 and the kind text keeps its old text
    EXPECT_EQ(label(state->get_kind_label()), "particle emitter");
    state->set_kind(kxObjectEditorState::KIND_LIGHT);
    tap(SDLK_RIGHT);
    EXPECT_EQ(state->get_current_index(), 1);
    EXPECT_EQ(state->get_kind(), kxObjectEditorState::KIND_SOUND);
    EXPECT_EQ(label(state->get_kind_label()), "particle emitter");
    // only body parts: kind 0, and right Shift keeps it
    tap(SDLK_RIGHT);
    EXPECT_EQ(state->get_kind(), kxObjectEditorState::KIND_BODY);
    tap(SDLK_RSHIFT);
    EXPECT_EQ(state->get_kind(), kxObjectEditorState::KIND_BODY);
    // two parts: entering kind 0 steps past the first part selected by the object step
    tap(SDLK_RIGHT);
    EXPECT_EQ(state->get_selected_part(), 1);
    EXPECT_EQ(label(state->get_part_label()), "halo");
    // two areas: up and down both step forward
    tap(SDLK_RIGHT);
    EXPECT_EQ(state->get_kind(), kxObjectEditorState::KIND_AREA);
    EXPECT_EQ(state->get_selected_area(), 0);
    tap(SDLK_DOWN);
    EXPECT_EQ(state->get_selected_area(), 1);
    tap(SDLK_UP);
    EXPECT_EQ(state->get_selected_area(), 0);

    // the lamp: right Shift runs through the kinds it has, entering the light selects one
    tap(SDLK_RIGHT);
    tap(SDLK_RIGHT);
    ASSERT_EQ(state->get_current_index(), 0);
    EXPECT_EQ(state->get_kind(), kxObjectEditorState::KIND_PARTICLES);
    const int order[] = {0, 1, 2, 3, 4, 5};
    for (int k : order) {
        tap(SDLK_RSHIFT);
        EXPECT_EQ(state->get_kind(), k);
    }
    EXPECT_EQ(label(state->get_kind_label()), "particle emitter");
    tap(SDLK_RSHIFT);
    tap(SDLK_RSHIFT);
    tap(SDLK_RSHIFT);
    tap(SDLK_RSHIFT);
    EXPECT_EQ(state->get_kind(), kxObjectEditorState::KIND_LIGHT);
    EXPECT_EQ(state->get_selected_light(), 0);
    EXPECT_EQ(state->get_selected_area(), -1);
    EXPECT_EQ(state->get_light_window().get_light(), state->get_current_object()->lights[0]);
    tap(SDLK_UP);
    EXPECT_EQ(state->get_selected_light(), 1);
}

TEST_F(ObjectEditorStateTest, ZoomAndPanMoveTheViewBox) {
    write_sample();
    enter();
    auto size = [&] { return state->get_view_box().get_size(); };
    EXPECT_EQ(size(), kxFixedVector2(fx(640), fx(360)));
    EXPECT_EQ(state->get_view_box().get_anchor_point(4), kxFixedVector2());
    tap(SDLK_KP_MINUS);
    tap(SDLK_KP_MINUS);
    EXPECT_EQ(state->get_zoom(), 3);
    tap(SDLK_KP_MINUS);
    EXPECT_EQ(state->get_zoom(), 3);
    EXPECT_EQ(size(), kxFixedVector2(fx(1920), fx(1080)));
    for (int i = 0; i < 5; ++i) tap(SDLK_KP_PLUS);
    EXPECT_EQ(state->get_zoom(), -2);
    EXPECT_EQ(size(), kxFixedVector2(fx(160), fx(90)));
    // a third of the screen (213 x 120) put the centre half a unit off: halves are whole units
    const kxFixedVector2 c = state->get_view_box().get_anchor_point(4);
    EXPECT_EQ(c, kxFixedVector2(kxFixed::from_raw(500), fx(0)));

    // opposite keys cancel; one key pans 3 units a frame while held
    frame({SDLK_KP_7, SDLK_KP_3});
    frame();
    EXPECT_EQ(state->get_view_box().get_anchor_point(4), c);
    frame({SDLK_KP_6}, {SDLK_KP_7, SDLK_KP_3});
    frame();
    EXPECT_EQ(state->get_view_box().get_anchor_point(4), c + kxFixedVector2(fx(6), fx(0)));
    frame({SDLK_KP_5}, {SDLK_KP_6});
    EXPECT_EQ(state->get_view_box().get_anchor_point(4), kxFixedVector2());
}

TEST_F(ObjectEditorStateTest, ClipboardLightingEntriesAndTheKeysOfAKind) {
    write_sample();
    enter();
    kxStaticObjectData* lamp = state->get_current_object();
    const kxFixedCube sound = lamp->sound.bounds;
    // paste before any copy does nothing
    state->set_kind(kxObjectEditorState::KIND_SOUND);
    frame({SDLK_LSHIFT});
    tap(SDLK_v);
    EXPECT_EQ(lamp->sound.bounds, sound);
    EXPECT_FALSE(state->has_clipboard());
    // copied in the activation kind, pasted into the sound
    state->set_kind(kxObjectEditorState::KIND_ACTIVATION);
    tap(SDLK_c);
    state->set_kind(kxObjectEditorState::KIND_SOUND);
    tap(SDLK_v);
    EXPECT_EQ(lamp->sound.bounds, lamp->activation_bounds);
    // with the shift held the axes are not applied
    const kxFixedCube pasted = lamp->sound.bounds;
    tap(SDLK_d);
    EXPECT_EQ(lamp->sound.bounds, pasted);
    frame({}, {SDLK_LSHIFT});
    tap(SDLK_d);
    EXPECT_EQ(lamp->sound.bounds, pasted + kxFixedVector3(fx(1), fx(0), fx(0)));

    // keypad multiply from the last entry gives the first; divide from the first the last
    for (int i = 0; i < 2; ++i) tap(SDLK_KP_MULTIPLY);
    EXPECT_EQ(state->get_lighting_index(), 2);
    tap(SDLK_KP_MULTIPLY);
    EXPECT_EQ(state->get_lighting_index(), 0);
    tap(SDLK_KP_DIVIDE);
    EXPECT_EQ(state->get_lighting_index(), 2);
    tap(SDLK_KP_0);
    EXPECT_FALSE(state->get_overlays());
}

TEST_F(ObjectEditorStateTest, AimingAfterAReloadMapsThePointerByTheNewObject) {
    write_sample();
    enter();
    for (int i = 0; i < 3; ++i) tap(SDLK_RSHIFT);
    ASSERT_EQ(state->get_kind(), kxObjectEditorState::KIND_LIGHT);
    // another catalogue whose first light takes the same pool slot, under a wider main sprite
    write_sample("<area_objects><static id=\"11\" name=\"wide\">"
                 "<body type=\"cube\" sprite=\"halo\" x=\"0\" y=\"32\" z=\"0\" w=\"32\" h=\"32\" d=\"32\"/>"
                 "<light type=\"spot\"><intensity radius=\"100\"/><color r=\"255\" g=\"255\" b=\"255\" a=\"255\"/>"
                 "<bounds type=\"cube\" x=\"4\" y=\"4\" z=\"40\" w=\"8\" h=\"8\" d=\"8\"/><angle inner=\"20\" outer=\"45\"/></light>"
                 "</static></area_objects>");
    enter();
    tap(SDLK_RSHIFT);
    ASSERT_EQ(state->get_kind(), kxObjectEditorState::KIND_LIGHT);
    kxLightData* light = state->get_current_object()->lights[0];
    ASSERT_EQ(state->get_light_window().get_light(), light);

    // Set, then a click straight below the light as the preview shows it: no sideways component
    auto click = [&](const kxVector2& p) {
        const int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
        input.mouse_move(x, y);
        input.mouse_button(true, x, y);
        frame();
        input.mouse_button(false, x, y);
        frame();
    };
    click(centre(state->get_light_window().direction.buttons[0].holder));
    ASSERT_TRUE(state->get_light_window().is_aiming());
    const kxFixedVector3 at = light->bounds.get_anchor_point(4, 2) + state->get_object_view().get_offset();
    const kxFixedBox view = state->get_view_box();
    click(kxVector2((at.x - view.left()).get_float(), (at.y - view.top()).get_float() + 40.0f));
    EXPECT_EQ(light->direction.x, kxFixed::zero);
    EXPECT_TRUE(light->direction.y.is_positive());
}

TEST_F(ObjectEditorStateTest, LightingEntryTintsPlaneAndPartsInTheSameFrameAndBindingsUseCopies) {
    write_sample();
    BaseResources& resources = engine.get_resources();
    const char* shared[] = {"gui_batcher", "point_light_batcher", "spot_light_batcher", "world_batcher", "color_batcher"};
    int layers[5];
    for (int i = 0; i < 5; ++i) layers[i] = resources.find_batcher_data(shared[i])->render_layer;
    enter();
    enter();
    for (int i = 0; i < 5; ++i) EXPECT_EQ(resources.find_batcher_data(shared[i])->render_layer, layers[i]) << shared[i];
    EXPECT_EQ(state->get_plane_view().get_sprite_batcher().get_render_layer(), 0);
    EXPECT_EQ(state->get_plane_view().get_footprint_batcher().get_render_layer(), 6);
    EXPECT_EQ(state->get_object_view().get_part_batcher().get_render_layer(), 10);
    EXPECT_EQ(state->get_object_view().get_spots().get_batcher(3).get_render_layer(), 15);

    frame();
    auto plane_color = [&] { return state->get_plane_view().get_sprite_batcher().get_vertices()[0].color; };
    // light 150, 160, 170: the plane 120 x 150 / 255 ...
    EXPECT_EQ(plane_color(), kxColor(70, 100, 73));
    tap(SDLK_KP_MULTIPLY);
    // sun + ambient saturated: 255, 150, 0
    EXPECT_EQ(plane_color(), kxColor(120, 94, 0));
    kxColor light, shadow;
    state->get_frame_colors(light, shadow);
    EXPECT_EQ(light, kxColor(255, 150, 0));
    EXPECT_EQ(shadow.a, 120);
    // the lamp's post is drawn with the same light (the halo at alpha 40 is the other part)
    bool lit = false;
    const kxDoubleBatcher& parts = state->get_object_view().get_part_batcher();
    for (int i = 0; i < parts.get_count(); ++i) lit = lit || parts.get_vertices()[i].color == kxColor(255, 150, 0);
    EXPECT_TRUE(lit);
    // the lamp's lights glow on the plane
    EXPECT_GT(state->get_plane_view().get_point_batcher().get_count() + state->get_plane_view().get_spots().get_batcher(0).get_count(), 0);
}

TEST_F(ObjectEditorStateTest, EmptyListAndEmptyLightingPackAreHarmless) {
    kxtest::write_file(temp.file("object_editor.xml"), "<object_editor><path name=\"Maps\"/><objects xml_file=\"objs.xml\"/>"
                                                       "<result name=\"out.xml\"/><lighting_pack id=\"0\"/><plane_color/>"
                                                       "<light_window/></object_editor>");
    kxtest::write_file(temp.file("Maps/objs.xml"), "<area_objects/>");
    enter();
    EXPECT_EQ(state->get_object_count(), 0);
    EXPECT_EQ(state->get_current_object(), nullptr);
    EXPECT_EQ(label(state->get_id_label()), "-");
    kxColor light, shadow;
    state->get_frame_colors(light, shadow);
    EXPECT_EQ(light, kxColor::white);
    EXPECT_EQ(shadow, kxColor(0, 0, 0, 255));
    for (int key : {SDLK_RIGHT, SDLK_LEFT, SDLK_DOWN, SDLK_RSHIFT, SDLK_d, SDLK_KP_MULTIPLY, SDLK_KP_DIVIDE}) tap(key);
    frame({SDLK_LSHIFT});
    tap(SDLK_c);
    tap(SDLK_v);
    tap(SDLK_i);
    EXPECT_FALSE(state->has_clipboard());
    EXPECT_EQ(state->get_lighting_index(), 0);
    // the plane alone
    engine.present();
    state->draw();
    ASSERT_EQ(engine.batchers.size(), 1u);
    EXPECT_EQ(engine.batchers[0], &state->get_plane_view().get_sprite_batcher());
}

TEST_F(ObjectEditorStateTest, SaveWritesEveryHeldRecordAndSaysSoOnlyAfterTheWrite) {
    std::string objects = "<area_objects>\n";
    for (int i = 0; i < 600; ++i)
        objects += "<static id=\"" + std::to_string(1000 - i) + "\" name=\"s\"><body type=\"cube\" sprite=\"post\" x=\"0\" y=\"16\" z=\"0\" w=\"16\" h=\"16\" d=\"16\"/></static>\n";
    objects += "<collectable id=\"1\" name=\"apple\"/><pickable id=\"2\" name=\"box\"/></area_objects>\n";
    write_sample(objects);
    enter();
    EXPECT_EQ(state->get_object_count(), 512);
    EXPECT_EQ(state->get_object(511), &state->get_area_objects().statics[511]);
    frame({SDLK_LSHIFT});
    const std::string out = tap(SDLK_s);
    const std::string path = temp.file("Maps/objs_edited.xml");
    EXPECT_EQ(out, "Saved object data as " + path + "\n");
    kxWorldAreaObjects* saved = new kxWorldAreaObjects();
    EXPECT_TRUE(saved->load_xml(path.c_str()));
    EXPECT_EQ(saved->static_count, 512);
    EXPECT_EQ(saved->collectable_count, 1);
    EXPECT_EQ(saved->pickable_count, 1);
    delete saved;
    EXPECT_EQ(kxtest::read_file(temp.file("Maps/objs.xml")), objects);  // never the file read

    // the folders a result name asks for are made
    state->settings.result_name = "edited/out.xml";
    EXPECT_EQ(kxtest::capture_stdout([&] { EXPECT_TRUE(state->save()); }), "Saved object data as " + temp.file("Maps/edited/out.xml") + "\n");
    // a write that fails (a folder where the file should be) is not reported as saved; a name
    // leaving the data root is refused
    std::filesystem::create_directories(temp.file("Maps/taken.xml"));
    state->settings.result_name = "taken.xml";
    std::string failed = kxtest::capture_stdout([&] { EXPECT_FALSE(state->save()); });
    EXPECT_EQ(failed.find("Saved object data"), std::string::npos);
    EXPECT_NE(failed.find(temp.file("Maps/taken.xml")), std::string::npos) << failed;
    state->settings.result_name = "../../out.xml";
    failed = kxtest::capture_stdout([&] { EXPECT_FALSE(state->save()); });
    EXPECT_EQ(failed, "Refused object data path outside the data root: Maps/../../out.xml\n");
}

TEST_F(ObjectEditorStateTest, ASourceThatWasNotReadIsNeverSavedOverTheResult) {
    struct Case {
        const char* what;
        std::function<void()> spoil;  // what happens to the source before the second enter
    };
    const std::string source = temp.file("Maps/objs.xml");
    const Case cases[] = {
        {"missing", [&] { std::filesystem::remove(source); }},
        {"a folder", [&] {
             std::filesystem::remove(source);
             std::filesystem::create_directories(source);
         }},
        {"empty", [&] { kxtest::write_file(source, ""); }},
        {"no element", [&] { kxtest::write_file(source, "<?xml version=\"1.0\"?>\n<!-- none -->\n"); }},
    };
    const std::string result = temp.file("Maps/objs_edited.xml");
    const std::string kept = "<area_objects><static id=\"1\" name=\"earlier edits\"/></area_objects>\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(source);
        write_sample();
        kxtest::write_file(result, kept);
        // a first enter read the source; the second could not, and keeps what the first read
        enter();
        ASSERT_GT(state->get_object_count(), 0);
        c.spoil();
        enter();
        frame({SDLK_LSHIFT});
        EXPECT_EQ(tap(SDLK_s), "Nothing saved: the objects file " + source + " was not read\n");
        frame({}, {SDLK_LSHIFT});
        EXPECT_EQ(kxtest::read_file(result), kept);
        // and a settings file naming no source at all
        state.reset(new kxObjectEditorState());
        kxtest::capture_stdout([&] { state->init(nullptr); });
        std::filesystem::remove(temp.file("object_editor.xml"));
        enter();
        state->settings.result_name = "objs_edited.xml";
        state->settings.path_name = "Maps";
        const std::string out = kxtest::capture_stdout([&] { EXPECT_FALSE(state->save()); });
        EXPECT_EQ(out.rfind("Nothing saved: the objects file ", 0), 0u) << out;
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
        EXPECT_EQ(kxtest::read_file(result), kept);
    }
    // once the source reads again, saving works
    write_sample();
    enter();
    EXPECT_EQ(kxtest::capture_stdout([&] { EXPECT_TRUE(state->save()); }), "Saved object data as " + result + "\n");
    EXPECT_NE(kxtest::read_file(result), kept);
}

TEST_F(ObjectEditorStateTest, SavingAFileTheEditorWroteGivesTheSameBytes) {
    // the sample's objects, and this file's lamp with lights aimed the way the mouse leaves them;
    // the first save follows an edit, the two after it open what the one before wrote
    std::string aimed = sample_objects;
    const std::string spot_direction = "<direction x=\"0\" y=\"0\" z=\"1\"/>";
    aimed.replace(aimed.find(spot_direction), spot_direction.size(), "<direction x=\"0.577\" y=\"-0.577\" z=\"0.578\"/>");
    const std::string sample = kxtest::read_file(kxtest::source_dir() + "/Data/Maps/town_objects.xml");
    ASSERT_FALSE(sample.empty());
    for (const std::string& objects : {sample, std::string(sample_objects), aimed}) {
        write_sample(objects);
        std::string saves[3];
        for (std::string& saved : saves) {
            enter();
            if (&saved == &saves[0]) {
                // edits before the first save: angles off whole degrees, as the sliders leave
                // them, and a direction aimed a little off unit length
                kxLightData* light = state->get_current_object()->lights[0];
                ASSERT_NE(light, nullptr);
                light->inner = kxFixed::from_raw(20123);
                light->outer = kxFixed::from_raw(44987);
                light->direction = kxFixedVector3(kxFixed::from_raw(170), kxFixed::from_raw(0), kxFixed::from_raw(-984));
            }
            frame({SDLK_LSHIFT});
            ASSERT_NE(tap(SDLK_s).find("Saved object data as "), std::string::npos);
            frame({}, {SDLK_LSHIFT});
            saved = kxtest::read_file(temp.file("Maps/objs_edited.xml"));
            // the next round opens what this one wrote
            kxtest::write_file(temp.file("Maps/objs.xml"), saved);
        }
        EXPECT_EQ(saves[1], saves[0]);
        EXPECT_EQ(saves[2], saves[0]);
    }
}

TEST_F(ObjectEditorStateTest, SettingsFileAndItsMissingNodes) {
    // no file: every setting stays
    state->settings.result_name = "kept.xml";
    EXPECT_FALSE(state->load_settings());
    EXPECT_EQ(std::string(state->settings.result_name.get_chars()), "kept.xml");

    struct Case {
        const char* node;
        std::function<bool(kxObjectEditorState&)> at_default;
    };
    const Case cases[] = {
        {"path", [](kxObjectEditorState& s) { return s.settings.path_name.is_empty(); }},
        {"objects", [](kxObjectEditorState& s) { return s.settings.objects_file.is_empty() && s.settings.texture_name.is_empty() && s.settings.sprite_name.is_empty(); }},
        {"result", [](kxObjectEditorState& s) { return s.settings.result_name.is_empty(); }},
        {"lighting_pack", [](kxObjectEditorState& s) { return s.settings.lighting_pack.entry_count == 0; }},
        {"plane_color", [](kxObjectEditorState& s) { return s.settings.plane_color == kxColor(255, 255, 255, 255); }},
        {"light_window", [](kxObjectEditorState& s) { return s.settings.light_window_style.text_width == 0 && s.settings.light_window_style.bar_sprite.is_empty(); }},
    };
    for (const Case& c : cases) {
        std::string text = settings_text();
        const size_t from = text.find(std::string("<") + c.node);
        const size_t close = text.find(std::string("</") + c.node + ">", from);
        const size_t to = close != std::string::npos ? close + strlen(c.node) + 3 : text.find("/>", from) + 2;
        text.erase(from, to - from);
        kxtest::write_file(temp.file("object_editor.xml"), text);
        const std::string out = kxtest::capture_stdout([&] { EXPECT_TRUE(state->load_settings()); });
        EXPECT_EQ(out, std::string("Object editor settings lack the element ") + c.node + "\n") << c.node;
        EXPECT_TRUE(c.at_default(*state)) << c.node;
    }

    // a panel style without its size builds rows of width 0
    std::string text = settings_text();
    const size_t from = text.find("<size");
    text.erase(from, text.find("/>", from) + 2 - from);
    write_sample();
    kxtest::write_file(temp.file("object_editor.xml"), text);
    const std::string out = enter();
    EXPECT_NE(out.find("Object editor settings lack the element size\n"), std::string::npos) << out;
    EXPECT_EQ(state->get_light_window().get_slots().get_frame().get_size(), kxVector2(0.0f, 0.0f));
    state->set_kind(kxObjectEditorState::KIND_LIGHT);
    frame();
}

TEST_F(ObjectEditorStateTest, SampleSettingsReadWhole) {
    const std::string sample = kxtest::source_dir() + "/Data/object_editor.xml";
    // Data/ ships with the repository: a missing sample is a fault, not a reason to skip
    ASSERT_TRUE(std::filesystem::is_regular_file(sample)) << sample;
    std::filesystem::copy_file(sample, temp.file("object_editor.xml"));
    EXPECT_EQ(kxtest::capture_stdout([&] { EXPECT_TRUE(state->load_settings()); }), "");
    EXPECT_EQ(std::string(state->settings.path_name.get_chars()), "Maps");
    EXPECT_EQ(std::string(state->settings.result_name.get_chars()), "town_objects_edited.xml");
    EXPECT_EQ(state->settings.lighting_pack.entry_count, 3);
    EXPECT_EQ(state->settings.plane_color, kxColor(120, 160, 110));
    const kxObjectEditorLightWindowStyle& s = state->settings.light_window_style;
    EXPECT_EQ(s.text_width + s.number_width + s.slider_width, 484);  // the rows fit the editors' font
    EXPECT_EQ(std::string(s.pressed_handle_sprite.get_chars()), "slider_handle_on");
    EXPECT_EQ(s.radius_exp, fx(2));
}

TEST(ObjectEditorSettingsFuzz, EntryHoldsOnTheSeedsAndAnEmptyFile) {
    kxtest::replay_fuzz_corpus("object_editor_settings_fuzz", kxfuzz::object_editor_settings_entry);
    kxtest::capture_stdout([] { EXPECT_EQ(kxfuzz::object_editor_settings_entry(reinterpret_cast<const uint8_t*>(""), 0), 0); });
    kxXmlDocument::set_parse_error_handler(nullptr);
}

TEST_F(ObjectEditorStateTest, TheManagerOpensInTheObjectEditorAndEscEndsTheRun) {
    write_sample();
    kxtest::write_file(temp.file("resources.xml"), "<resources><programs><program name=\"basic\"/></programs></resources>");
    std::unique_ptr<kxGameStateManager> manager(new kxGameStateManager());
    kxObjectEditorState* editor = manager->get_object_editor_state();
    ASSERT_NE(editor, nullptr);
    EXPECT_STREQ(editor->get_name(), "object_editor_state");
    bool opened = false;
    kxtest::capture_stdout([&] { opened = manager->open(&engine, editor); });
    ASSERT_TRUE(opened);
    kxtest::capture_stdout([&] {
        engine.poll_events();
        manager->update_states();
    });
    ASSERT_EQ(manager->get_active_count(), 1);
    EXPECT_EQ(manager->get_active_state(0), editor);
    EXPECT_EQ(editor->get_object_count(), 6);
    input.key_down(SDLK_ESCAPE);
    kxtest::capture_stdout([&] {
        engine.poll_events();
        manager->update_states();
    });
    EXPECT_FALSE(engine.is_running());
}
