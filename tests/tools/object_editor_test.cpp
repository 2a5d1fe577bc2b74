// The object editor: its panel rows and slot list, the light window, the key axes and the part
// rules with the sprite measure. The preview views and the editor state on the fake engine are in
// object_editor_test_<part>.cpp.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/kxImageSDL.h"
#include "foundation/kxFixedIsoCube.h"
#include "foundation/kxXmlDocument.h"
#include "render/kxBasicBatcher.h"
#include "render/kxSpriteDataContainer.h"
#include "render/kxSpriteFont.h"
#include "support/kxFakeEngine.h"
#include "support/kxFixedShorthands.h"
#include "support/kxTestInput.h"
#include "support/kxTestUtil.h"
#include "tools/object_editor/kxObjectEditorKeyAxes.h"
#include "tools/object_editor/kxObjectEditorLightWindow.h"
#include "tools/object_editor/kxObjectEditorParts.h"
#include "tools/object_editor/kxObjectEditorSlots.h"

#include "kxObjectEditorTest.h"

using namespace kxtest::fixed;
using namespace kxobject_editor_test;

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





// Fixture for the panel widgets: it loads the panel atlas from a temporary file, reads a font that
// draws every character with the "glyph" sprite, and fills a GUI context that every row's build
// reads. The context's screen is 640 x 360, so the light window places its frame against x = 640.
class PanelTest : public testing::Test {
protected:
    void SetUp() override {
        // The fake engine is initialised before any frame polls it. The input driver member
        // already holds a reference to it, which is valid because members are constructed in
        // declaration order and engine is declared before input.
        engine.init();
        kxtest::write_file(temp.file("panel.xml"), panel_atlas);
        // The atlas goes to disk first because the container loads from a path. Its stdout is
        // captured so loader messages stay out of the test output. LightWindowTest reloads the
        // same file later.
        kxtest::capture_stdout([&] { sprites.load(temp.file("panel.xml").c_str()); });
        kxXmlDocument doc;
        doc.read_text(panel_font, sizeof(panel_font) - 1);
        // The font looks its sprites up in the container, so it must be read after the atlas has
        // loaded.
        font.load_xml(doc.get_root(), sprites);
        // The context holds plain pointers to fixture members, so any row built from it is valid
        // only for the fixture's lifetime.
        context.font = &font;
        context.batcher = &batcher;
        context.sprite_container = &sprites;
        // With this 640 x 360 screen, the light window's 200-pixel frame is centred at y = (360 -
        // 200) / 2 = 80, and its right edge lands on 640.
        context.screen_w = 640;
        context.screen_h = 360;
    }
    // One frame of pointer input: the fake engine polls the queued mouse events.
    void pointer_frame() { engine.poll_events(); }

    // Members are destroyed in reverse order, so the temporary directory outlives the sprites and
    // the font that were read from it.
    kxtest::TempDir temp;
    kxFakeEngine engine;
    kxtest::InputDriver input{engine};
    kxSpriteDataContainer sprites;
    kxSpriteFont font;
    kxBasicBatcher batcher;
    kxObjectEditorGuiContext context;
};

// A button row 300 wide with a 100-pixel label and a 50-pixel value leaves 150 pixels for buttons.
// Two buttons therefore get 75-pixel cells, with the first centre 37.5 past the label's right
// edge. The names array holds five entries, so labels may range from 0 to 5.
kxObjectEditorButtonRowStyle button_style(int labels) {
    kxObjectEditorButtonRowStyle s;
    s.width = 300;
    s.height = 20;
    s.label_width = 100;
    s.value_width = 50;
    s.label = "Copying";
    s.box_sprite = "white";
    const char* names[] = {"Copy", "Paste", "Three", "Four", "Five"};
    // A fifth add is not kept: the list stops at four, as the test below checks.
    for (int i = 0; i < labels; ++i) s.buttons.add(names[i]);
    return s;
}

}  // namespace

// ---- slot widgets ----

TEST_F(PanelTest, ButtonRowStepsFromTheLabelAndReportsAPressOnItsFrameOnly) {
    // Row built from two labels; the expected centres below come straight from the 150 / 2 split.
    kxObjectEditorButtonSlot row;
    row.build(button_style(2), context);
    ASSERT_EQ(row.get_button_count(), 2);
    const float label_right = row.label.get_box().x + row.label.get_box().w;
    // each holder is laid in a 75-pixel cell starting at the label's right edge
    EXPECT_FLOAT_EQ(centre(row.buttons[0].holder).x, label_right + 37.5f);
    EXPECT_FLOAT_EQ(centre(row.buttons[1].holder).x - centre(row.buttons[0].holder).x, 75.0f);

    // The flags passed after the point read as press and release: (true, false) is a press,
    // (false, false) a move, and (false, true) a release, as the drag tests use them.
    row.handle_pointer(centre(row.buttons[1].holder), true, false);
    EXPECT_EQ(row.get_pressed(), 1);
    // A press is reported only on the call that carries it; a later move over the same button
    // reads -1 again.
    row.handle_pointer(centre(row.buttons[1].holder), false, false);
    EXPECT_EQ(row.get_pressed(), -1);
    // A press on the label lies in no button's frame, so nothing is pressed.
    row.handle_pointer(centre(row.label), true, false);
    EXPECT_EQ(row.get_pressed(), -1);

    // a fifth label is dropped; no labels at all builds no buttons (no division by zero)
    EXPECT_EQ(button_style(5).buttons.count, 4);
    // An empty row must build and take a press without any button to divide its width among; -1
    // means nothing is pressed.
    kxObjectEditorButtonSlot empty;
    empty.build(button_style(0), context);
    EXPECT_EQ(empty.get_button_count(), 0);
    empty.handle_pointer(centre(empty.root), true, false);
    EXPECT_EQ(empty.get_pressed(), -1);
    // Only the size is set here: no label width, sprites or options. So building a checkbox row
    // with zero options must also be possible.
    kxObjectEditorCheckboxRowStyle none;
    none.width = 200;
    none.height = 20;
    kxObjectEditorCheckboxSlot no_options;
    no_options.build(none, context);
    EXPECT_EQ(no_options.get_option_count(), 0);
}

// A row 280 wide with an 80-pixel label and two options, Point and Spot.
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
    // Nothing is chosen before the first press.
    EXPECT_EQ(row.get_selected(), -1);
    row.handle_pointer(centre(row.options[1].holder), true, false);
    EXPECT_EQ(row.get_selected(), 1);
    // The check mark is re-parented onto the chosen option's box, so its parent shows which box
    // draws it.
    EXPECT_EQ(row.check.get_parent(), &row.options[1].box);
    // on the label, outside both options
    row.handle_pointer(centre(row.label), true, false);
    EXPECT_EQ(row.get_selected(), 1);
    // Selecting -1 clears the choice and detaches the mark from every box.
    row.select(-1);
    EXPECT_EQ(row.check.get_parent(), nullptr);
}

// Ten header rows, each 10 high, are stacked from the origin, so row i starts at y = 10 x i.
TEST_F(PanelTest, HiddenRowsLeaveNoGapAndThe33rdRowIsNotListed) {
    kxObjectEditorHeaderRowStyle s;
    s.width = 100;
    s.height = 10;
    // Thirty-three slots are declared, but only the first ten are built and placed. All 33 are
    // offered to the second list to test its limit.
    kxObjectEditorHeaderSlot rows[33];
    kxObjectEditorSlotList list;
    // Arguments are the row width, the row height and the number of rows asked for; the full list
    // below shows that this number is held to 32.
    list.init(100, 10, 10);
    for (int i = 0; i < 10; ++i) {
        rows[i].build(s, context);
        list.add_slot(&rows[i]);
    }
    list.place(kxVector2(0.0f, 0.0f), 0);
    auto top = [&](int i) { return rows[i].root.get_box().y; };
    EXPECT_FLOAT_EQ(top(9), 90.0f);
    // Hiding rows 6 to 8 pulls row 9 up by three row heights: 90 - 3 x 10 = 60.
    list.hide_row(6);
    list.hide_row(7);
    list.hide_row(8);
    EXPECT_FLOAT_EQ(top(9), 60.0f);
    EXPECT_FALSE(list.is_shown(7));
    // Showing them again restores every row to its original place, so hiding leaves no lasting
    // offset.
    list.show_row(6);
    list.show_row(7);
    list.show_row(8);
    for (int i = 0; i < 10; ++i) EXPECT_FLOAT_EQ(top(i), 10.0f * i) << i;

    kxObjectEditorSlotList full;
    full.init(100, 10, 33);
    for (kxObjectEditorHeaderSlot& r : rows) full.add_slot(&r);
    // Thirty-three rows are added but only 32 are listed.
    EXPECT_EQ(full.get_count(), 32);
}

// Four rows, each 300 x 20: header at y 0, slider at 20, the row to be hidden at 40, the other
// button row at 60. Both button rows share one style, so their buttons line up in x.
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
    // Pressing at a quarter of the bar and moving to three quarters drags the handle. The value
    // must then exceed 0.6 and the changed flag must be raised.
    const kxRect bar = slider.slider.get_bar_box();
    const kxVector2 on_bar(bar.x + bar.w * 0.25f, bar.y + bar.h / 2.0f);
    list.handle_pointer(on_bar, true, false);
    list.handle_pointer(kxVector2(bar.x + bar.w * 0.75f, on_bar.y), false, false);
    EXPECT_TRUE(slider.is_changed());
    EXPECT_GT(slider.get_value(), 0.6f);
    // The release at any point ends the hold.
    list.handle_pointer(on_bar, false, true);
    EXPECT_FALSE(slider.is_held());

    // a press where the hidden row was reaches the row that moved up into its place
    const kxVector2 paste = centre(hidden.buttons[1].holder);
    list.hide_row(2);
    list.handle_pointer(paste, true, false);
    EXPECT_EQ(hidden.get_pressed(), -1);
    EXPECT_EQ(shown.get_pressed(), 1);
    // Releasing clears the press so that the drag below starts from a free pointer.
    list.handle_pointer(paste, false, true);

    // drag by the header: every row follows, the slider under the pointer does not react
    const kxVector2 grab = centre(header.root);
    const kxVector2 slider_before = centre(slider.root);
    const float value = slider.get_value();
    list.handle_pointer(grab, true, false);
    EXPECT_TRUE(list.is_dragging());
    const kxVector2 to(grab.x + 50.0f, grab.y + 20.0f);
    // A move of (50, 20) shifts every row by that amount. The pointer then sits over the slider's
    // original place, yet the slider's value and changed flag stay as they were because the drag
    // owns the pointer.
    list.handle_pointer(to, false, false);
    EXPECT_FLOAT_EQ(centre(slider.root).x, slider_before.x + 50.0f);
    EXPECT_FLOAT_EQ(centre(slider.root).y, slider_before.y + 20.0f);
    EXPECT_FLOAT_EQ(centre(header.root).x, grab.x + 50.0f);
    EXPECT_FALSE(slider.is_changed());
    EXPECT_EQ(slider.get_value(), value);
    // The release ends the drag.
    list.handle_pointer(to, false, true);
    EXPECT_FALSE(list.is_dragging());
}

// ---- light window ----

namespace {
// Panel fixture plus a light window: the style is read from light_window_xml and the window is
// built once per test. Each frame, update receives view, a fixed-point box the size of the 640 x
// 360 screen.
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
        // Mouse events take whole pixels, so the point is truncated and not rounded.
        const int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
        input.mouse_move(x, y);
        input.mouse_button(true, x, y, button);
        // The press and the release are polled in separate frames, so the window sees a button
        // going down on one update and coming up on the next.
        frame();
        input.mouse_button(false, x, y, button);
        frame();
    }
    void frame() {
        engine.poll_events();
        window->update(view);
    }
    // Spot light with inner 20, outer 45 and radius 300. Point lights here are made from it by
    // changing the type, so they keep these values.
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

// Sizes come from the style XML: text 80, number 40 and slider 120 give a frame 240 wide. Ten rows
// of 20 give a height of 200.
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
    // Binding a point light hides rows 6 to 8. Copying, the row after them, then moves up from row
    // 9 to row 6: 80 + 6 x 20.
    window->set_light(&light, kxFixedVector3());
    for (int row = 6; row <= 8; ++row) EXPECT_FALSE(window->get_slots().is_shown(row)) << row;
    EXPECT_FLOAT_EQ(row_top(window->copying), 80.0f + 6 * 20.0f);
    EXPECT_EQ(window->type_row.get_selected(), 0);

    // Clicking the second option switches the light itself to spot. The three rows return, putting
    // Copying back at 80 + 9 x 20 and Inner at 80 + 7 x 20.
    click(centre(window->type_row.options[1].holder));
    EXPECT_EQ(light.type, kxLightData::TYPE_SPOT);
    for (int row = 6; row <= 8; ++row) EXPECT_TRUE(window->get_slots().is_shown(row)) << row;
    EXPECT_FLOAT_EQ(row_top(window->copying), 80.0f + 9 * 20.0f);
    EXPECT_FLOAT_EQ(row_top(window->inner), 80.0f + 7 * 20.0f);
}

// Each size of the panel at most a window's side (4000, the largest the configuration takes)
// and never negative, so the row's width (text + number + slider) and the rows' places stay
// within range.
TEST_F(LightWindowTest, SizesAreHeldToWhatAWindowShows) {
    // Each case names a size key, the text written into the XML, and the value expected after it
    // is held to 0..4000.
    const struct {
        const char* key;
        const char* value;
        int used;
    } cases[] = {{"text", "2147483647", 4000}, {"slider", "2147483647", 4000}, {"number", "-2147483648", 0},
                 {"direction", "4001", 4000},  {"height", "-1", 0},            {"text", "4000", 4000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        std::string xml = light_window_xml;
        const size_t size = xml.find("<size ");
        // Finds " key=\"" after "<size " and skips its strlen(key) + 3 characters (space, equals
        // sign, quote), so at is the value's first character.
        const size_t at = xml.find(std::string(" ") + c.key + "=\"", size) + strlen(c.key) + 3;
        // Replaces the old value up to its closing quote, leaving the rest of the element intact.
        xml.replace(at, xml.find('"', at) - at, c.value);
        kxXmlDocument doc;
        doc.read_text(xml.data(), xml.size());
        kxObjectEditorLightWindowStyle read;
        const std::string printed = kxtest::capture_stdout([&] { read.load_xml(doc.get_root()); });
        const std::string line = std::string("ERROR light_window size ") + c.key + " " + c.value +
                                 " lies outside 0 to 4000, " + std::to_string(c.used) + " used\n";
        // An error line is expected only when the value had to be clamped. "4000" is already in
        // range, so nothing is printed for it.
        EXPECT_EQ(printed, c.used == atoi(c.value) ? "" : line);
        // the others keep the fixture's 80, 120, 40, 80 and 20
        const char* keys[] = {"text", "slider", "number", "direction", "height"};
        int expected[] = {80, 120, 40, 80, 20};
        for (int i = 0; i < 5; ++i)
            if (strcmp(keys[i], c.key) == 0) expected[i] = c.used;
        const int sizes[] = {read.text_width, read.slider_width, read.number_width, read.direction_width,
                             read.row_height};
        for (int i = 0; i < 5; ++i) EXPECT_EQ(sizes[i], expected[i]) << keys[i];
        // The same window is rebuilt from the clamped style. Its frame width must equal text +
        // number + slider, its height ten rows, and its right edge still 640, even when 4000 makes
        // it wider than the screen.
        window->build(read, context);
        const kxRect frame = window->get_slots().get_frame().get_box();
        EXPECT_FLOAT_EQ(frame.w, static_cast<float>(read.text_width + read.number_width + read.slider_width));
        EXPECT_FLOAT_EQ(frame.h, 10.0f * static_cast<float>(read.row_height));
        EXPECT_FLOAT_EQ(frame.x + frame.w, 640.0f);
    }
}

// The panel takes its sprites for every row and button (41 boxes, sliders and checks), and again
// at every entry of the editor: a sprite its atlas lacks is named once.
TEST_F(LightWindowTest, ASpriteTheAtlasLacksIsNamedOnceNotForEveryRowOrBuild) {
    // Each case renames one or more sprite references in the style XML. Each searched text must be
    // present, because std::string::replace throws std::out_of_range for a position of npos.
    const struct Case {
        const char* what;
        std::vector<std::pair<const char*, const char*>> renames;  // the style's sprites
    } cases[] = {
        {"the box", {{"box=\"white\"", "box=\"lost_box\""}}},
        {"every sprite",
         {{"\"white\"", "\"lost_box\""},
          {"\"check_box\"", "\"lost_check_box\""},
          {"\"check\"", "\"lost_check\""},
          {"\"bar\"", "\"lost_bar\""},
          {"\"fill\"", "\"lost_fill\""},
          {"\"knob_on\"", "\"lost_knob_on\""},
          {"\"knob\"", "\"lost_knob\""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string xml = light_window_xml;
        // Quoted names are replaced whole, so "\"check\"" does not match inside "\"check_box\"",
        // and "\"knob\"" does not match inside "\"knob_on\"".
        for (const auto& r : c.renames) xml.replace(xml.find(r.first), strlen(r.first), r.second);
        kxXmlDocument doc;
        doc.read_text(xml.data(), xml.size());
        kxObjectEditorLightWindowStyle damaged;
        damaged.load_xml(doc.get_root());
        // a fresh read of the atlas names its missing sprites afresh
        kxtest::capture_stdout([&] { sprites.load(temp.file("panel.xml").c_str()); });
        // The first build after the reload must print each missing sprite's error exactly once.
        const std::string first = kxtest::capture_stdout([&] { window->build(damaged, context); });
        std::string expected;
        // Only the lost names that actually occur in this case's XML are expected.
        for (const char* name : {"lost_box", "lost_check", "lost_check_box", "lost_bar", "lost_fill", "lost_knob",
                                 "lost_knob_on"})
            if (xml.find(std::string("\"") + name + "\"") != std::string::npos) {
                const std::string line = std::string("Error kxSpriteDataContainer: Can't find sprite data: ") + name + "\n";
                int n = 0;
                // Counts every occurrence of the line in the first build's output.
                for (size_t at = first.find(line); at != std::string::npos; at = first.find(line, at + 1)) ++n;
                EXPECT_EQ(n, 1) << line << first;
                expected += line;
            }
        // Every expected line occurs once, so equal total sizes mean no other text was printed.
        EXPECT_EQ(first.size(), expected.size()) << first;
        // A second build of the same style prints nothing at all.
        EXPECT_EQ(kxtest::capture_stdout([&] { window->build(damaged, context); }), "");
        // The header background falls back to the container's fallback sprite data.
        EXPECT_EQ(window->header.background.get_sprite().sprite_data, kxSpriteDataContainer::get_fallback());
    }
}

// Radius is min + span x v^exp, with span = max - min. For example 10 + 400 x 0.5^2 = 110, and 110
// maps back to 0.5.
TEST_F(LightWindowTest, RadiusCurveAndItsBadRanges) {
    struct Case {
        int lo, hi, exp;
        float v, radius;  // slider_to_radius(v)
        float r, slider;  // radius_to_slider(r)
    };
    // Radii outside the range clamp to slider 0 or 1. With min 10 equal to max, the span becomes
    // 1, so 10.5 maps to sqrt(0.5). With min 50 above max 20, the span also becomes 1, and
    // exponent -1 acts linearly: 50 + 0.25 = 50.25.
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
        // Rebuilding takes the new range and exponent from the style.
        window->build(style, context);
        EXPECT_FLOAT_EQ(window->slider_to_radius(c.v), c.radius) << c.lo << " " << c.hi << " " << c.exp;
        const float s = window->radius_to_slider(c.r);
        // No NaN may come out, even for a radius below the minimum.
        EXPECT_FALSE(std::isnan(s));
        EXPECT_NEAR(s, c.slider, 1e-5f) << c.lo << " " << c.hi << " " << c.exp;
    }
}

// Binding fills each slider from the light. Radius 110 reads as number 110 and slider value 0.5 on
// the 10..410, exponent 2 curve.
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
        // Binding and then updating must leave each whole inner angle and radius exactly as it
        // was, so the slider round trip loses nothing.
        window->set_light(&other, kxFixedVector3());
        frame();
        EXPECT_EQ(other.inner, fx(a));
        EXPECT_EQ(other.radius, fx(10 + (a * 7) % 400));
    }
    window->set_light(&light, kxFixedVector3());
    // Slider value 0.75 gives 0.75^2 = 0.5625 of the span.
    window->radius.set_value(0.75f);
    frame();
    EXPECT_EQ(light.radius, fx(235));  // 10 + 400 x 0.5625 = 235
    EXPECT_EQ(window->radius.get_number(), 235);

    // The angle sliders span 1 to 179 degrees, so 0 gives inner 1 and 1 gives outer 179.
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
    // The drag is driven by real mouse events on Inner's bar, at 20% and then 90% of its width.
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
    // The light's box spans x 100..110, y 50..60, z -30..-20.
    kxLightData light = spot(255, 0, 0, cube(100, 50, -30, 110, 60, -20));
    window->set_light(&light, kxFixedVector3());
    const kxFixedVector3 before = light.direction;

    // Set, then a left click straight below the light: (0, 2 x 100, 0 - z1) normalised
    click(centre(window->direction.buttons[0].holder));
    // Set, the direction row's first button, starts aiming until the next click.
    EXPECT_TRUE(window->is_aiming());
    click(kxVector2(105.0f, 155.0f));
    EXPECT_FALSE(window->is_aiming());
    EXPECT_EQ(light.direction.x, kxFixed::zero);
    EXPECT_TRUE(light.direction.y.is_positive());
    // The direction is normalised, so only the ratio of z to y is checked.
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

    // The second direction button resets to straight along z and refreshes the value text.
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
    // Paste takes the colour, type and radius from the clipboard but keeps the target's own
    // bounds. Becoming a spot light shows the spot rows again, and the sliders refresh from the
    // light.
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
// Key axes over the fake engine's keyboard; frame queues the key changes, polls them, then updates
// the axes.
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

// Holding D moves the box at frames 0, 25, 32 and 39. The first edit is immediate, the second
// comes after a 25-frame wait, and later ones come every 7 frames, each 1 unit at the default
// speed: 0 to 4.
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

    // Pressing 3 and 5 on the same frame sets speed 5, the higher digit. The speed persists after
    // they are released, so the next D moves 5: 4 to 9.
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
    // Right and Down each give a step of 1, for the object and for the list.
    frame({SDLK_RIGHT, SDLK_DOWN});
    EXPECT_EQ(keys.get_object_step(), 1);
    EXPECT_EQ(keys.get_list_step(), 1);
}

// Each case sets a speed, presses one edit key, applies a single edit, and releases the key before
// the next case.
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
    // Floor is z = 0. At speed 5, -6..-2 would pass the floor, so the box stops at -4..0, keeping
    // depth 4. At speed 9, the bottom is held between the top and the floor, and a width of 4
    // stops at 0.
    const Case cases[] = {
        {"down past the floor keeps the depth", SDLK_5, SDLK_e, cube(0, 0, -6, 4, 4, -2), false, cube(0, 0, -4, 4, 4, 0)},
        {"raising the bottom stops at the top", SDLK_9, SDLK_r, cube(0, 0, -3, 4, 4, -2), false, cube(0, 0, -3, 4, 4, -3)},
        {"narrowing stops at zero width", SDLK_9, SDLK_f, cube(0, 0, -3, 4, 4, 0), false, cube(0, 0, -3, 0, 4, 0)},
        {"lowering the bottom stops at the floor", SDLK_9, SDLK_y, cube(0, 0, -3, 4, 4, -2), false, cube(0, 0, -3, 4, 4, 0)},
        {"iso widening changes only w", SDLK_1, SDLK_h, iso, true, iso_wider},
    };
    for (const Case& c : cases) {
        // The speed digit is released on the same frame the edit key goes down; the speed it set
        // is still in force.
        frame({c.speed_key});
        frame({c.key}, {c.speed_key});
        kxFixedCube box = c.box;
        keys.edit_cube(box, c.iso);
        EXPECT_EQ(box, c.expected) << c.name;
        frame({}, {c.key});
    }
}

// Three parts: two solid cubes 10 apart in x, and a non-solid one beside the first in y.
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
    // A part that is not solid itself moves through solid ones freely.
    o.bodies[0].collision = false;
    EXPECT_EQ(clip_part_move(o, 0, 0, fx(15)), fx(15));

    // an iso part growing along y stops one unit before it would overlap another solid part
    kxStaticObjectData g;
    // An iso post, 5 deep in y, with a solid cube starting at y 12 alongside it.
    const kxFixedIsoCube post(kxFixedVector3(fx(0), fx(0), fx(-10)), kxFixedVector3(fx(10), fx(5), fx(10)));
    g.bodies[0] = part(kxStaticObjectBodyData::TYPE_ISOMETRIC, post.get_bounds(), true);
    g.bodies[1] = part(kxStaticObjectBodyData::TYPE_CUBE, cube(-20, 12, -10, 20, 20, 0), true);
    g.body_count = 2;
    kxFakeEngine engine;
    engine.init();
    kxtest::InputDriver input(engine);
    kxObjectEditorKeyAxes keys;
    keys.init(engine.get_keyboard());
    // The speed digit is polled a frame before G, so the growth of 9 applies. Size y would reach
    // 14 but is held to 12.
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
    // 32 x 16 atlas with four channels; each sprite's test pixels are set at atlas coordinates,
    // offset by its rectangle's x.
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
        // Every measured part is isometric and gets one of the four sprites; the cube part at
        // index 4 is there to show that cubes are skipped.
        o.bodies[i] = part(kxStaticObjectBodyData::TYPE_ISOMETRIC, cube(0, 0, -1, 1, 1, 0), true);
        o.bodies[i].sprite = names[i];
    }
    o.bodies[4] = part(kxStaticObjectBodyData::TYPE_CUBE, cube(0, 0, -1, 1, 1, 0), true);
    // A preset value on the cube shows that measuring leaves it alone.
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
    // Pixels on both corners read 0 at each end. The turned sprite must read like the inner one, 2
    // from the top and 1 from the bottom. The transparent sprite reads 6 at both ends.
    const int expected[4][2] = {{6, 6}, {0, 0}, {2, 1}, {2, 1}};  // K = min(5, 7) = 5
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(o.bodies[i].o_t, expected[i][0]) << names[i];
        EXPECT_EQ(o.bodies[i].o_b, expected[i][1]) << names[i];
    }
    EXPECT_EQ(o.bodies[4].o_t, 7);  // cube parts are not measured
}
