// The object editor on the sample data in a window of the sample's size (CONFIG.txt's defaults,
// 640 x 360): the street lamp's light panel, with its spot light and then its point light, is
// kept as a picture (object_editor/light_panel_spot.png, light_panel_point.png), and every shown
// row is checked to be readable: its texts on one line, inside the row, apart from each other,
// and the panel inside the window.
#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/kxEditorResources.h"
#include "support/kxGlTestContext.h"
#include "support/kxTestInput.h"
#include "tools/object_editor/kxObjectEditorState.h"

namespace {

const int W = 640, H = 360;

struct Item {
    std::string name;
    kxRect box;
};

// The rectangle a text's glyphs cover: its laid-out size around its element's centre (the
// panel's texts are centred, alignment 4).
kxRect text_box(const kxGuiText& text) {
    const kxVector2 c = text.get_box().get_anchor_point(4);
    const kxVector2 s = text.get_box_size();
    return kxRect(c.x - s.x / 2.0f, c.y - s.y / 2.0f, s.x, s.y);
}

bool overlap(const kxRect& a, const kxRect& b) {
    const float e = 0.01f;
    return a.x + e < b.x + b.w && b.x + e < a.x + a.w && a.y + e < b.y + b.h && b.y + e < a.y + a.h;
}

bool inside(const kxRect& a, const kxRect& outer) {
    const float e = 0.01f;
    return a.x + e >= outer.x && a.y + e >= outer.y && a.x + a.w <= outer.x + outer.w + e && a.y + a.h <= outer.y + outer.h + e;
}

std::string describe(const Item& i) {
    return i.name + " (" + std::to_string(i.box.x) + ", " + std::to_string(i.box.y) + ", " + std::to_string(i.box.w) +
           " x " + std::to_string(i.box.h) + ")";
}

// The parts of a row that must stay apart: texts (one line each), buttons, option boxes, the
// slider.
std::vector<Item> row_items(kxObjectEditorLightWindow& panel, int row, float line_height) {
    std::vector<Item> items;
    auto text = [&](const char* name, const kxGuiText& t) {
        if (t.get_char_count() == 0) return;
        items.push_back({name, text_box(t)});
        EXPECT_LE(t.get_box_size().y, line_height + 0.01f) << name << " wraps";
    };
    switch (row) {
        case kxObjectEditorLightWindow::ROW_HEADER:
            text("title", panel.header.title);
            break;
        case kxObjectEditorLightWindow::ROW_TYPE: {
            kxObjectEditorCheckboxSlot& r = panel.type_row;
            text("label", r.label);
            for (int i = 0; i < r.get_option_count(); ++i) {
                text("option text", r.options[i].text);
                items.push_back({"option box", r.options[i].box.get_box()});
            }
            break;
        }
        case kxObjectEditorLightWindow::ROW_DIRECTION:
        case kxObjectEditorLightWindow::ROW_COPYING: {
            kxObjectEditorButtonSlot& r = row == kxObjectEditorLightWindow::ROW_DIRECTION ? panel.direction : panel.copying;
            text("label", r.label);
            text("value", r.value);
            for (int i = 0; i < r.get_button_count(); ++i) {
                items.push_back({"button", r.buttons[i].holder.get_box()});
                EXPECT_TRUE(inside(text_box(r.buttons[i].text), r.buttons[i].holder.get_box())) << "button text";
            }
            break;
        }
        default: {
            kxObjectEditorSliderSlot* sliders[] = {&panel.red, &panel.green, &panel.blue, &panel.radius, &panel.inner, &panel.outer};
            const int rows[] = {kxObjectEditorLightWindow::ROW_RED, kxObjectEditorLightWindow::ROW_GREEN, kxObjectEditorLightWindow::ROW_BLUE,
                                kxObjectEditorLightWindow::ROW_RADIUS, kxObjectEditorLightWindow::ROW_INNER, kxObjectEditorLightWindow::ROW_OUTER};
            for (int i = 0; i < 6; ++i) {
                if (rows[i] != row) continue;
                text("label", sliders[i]->label);
                text("number", sliders[i]->number);
                items.push_back({"slider", sliders[i]->slider.get_box()});
            }
        }
    }
    return items;
}

// Every shown row: its parts inside it and apart; the rows apart; the panel inside the window.
void expect_readable(kxObjectEditorLightWindow& panel, float line_height) {
    kxObjectEditorSlotList& slots = panel.get_slots();
    const kxRect window(0.0f, 0.0f, static_cast<float>(W), static_cast<float>(H));
    std::vector<kxRect> rows;
    for (int row = 0; row < slots.get_count(); ++row) {
        if (!slots.is_shown(row)) continue;
        SCOPED_TRACE("row " + std::to_string(row));
        const kxRect box = slots.get_slot(row)->root.get_box();
        EXPECT_TRUE(inside(box, window)) << describe({"row", box});
        for (const kxRect& other : rows) EXPECT_FALSE(overlap(box, other)) << describe({"row", box});
        rows.push_back(box);
        const std::vector<Item> items = row_items(panel, row, line_height);
        for (size_t i = 0; i < items.size(); ++i) {
            EXPECT_TRUE(inside(items[i].box, box)) << describe(items[i]) << " leaves " << describe({"its row", box});
            for (size_t j = i + 1; j < items.size(); ++j)
                EXPECT_FALSE(overlap(items[i].box, items[j].box)) << describe(items[i]) << " over " << describe(items[j]);
        }
    }
}

class ObjectEditorGl : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "needs an X display (run under xvfb-run)";
        scene.reset(new kxtest::SampleGlScene(W, H, {"editor_batcher", "gui_batcher", "world_batcher", "point_light_batcher",
                                                     "spot_light_batcher", "color_batcher", "line_batcher"}));
        ASSERT_TRUE(scene->opened);
        input.reset(new kxtest::InputDriver(*scene->engine));
        resources.reset(new kxEditorResources());
        state.reset(new kxObjectEditorState());
        printed += kxtest::capture_stdout([&] {
            resources->load();
            state->init(resources.get());
            state->enter();
        });
    }
    // One frame with the keys going down and up before it.
    void frame(std::initializer_list<int> down = {}, std::initializer_list<int> up = {}) {
        for (int k : down) input->key_down(k);
        for (int k : up) input->key_up(k);
        printed += kxtest::capture_stdout([&] {
            scene->engine->poll_events();
            state->update();
            state->draw();
            scene->engine->present();
        });
    }
    void tap(int key) {
        frame({key});
        frame({}, {key});
    }

    std::unique_ptr<kxtest::SampleGlScene> scene;
    std::unique_ptr<kxtest::InputDriver> input;
    std::unique_ptr<kxEditorResources> resources;
    std::unique_ptr<kxObjectEditorState> state;
    std::string printed;
};

}  // namespace

TEST_F(ObjectEditorGl, TheLightPanelIsReadableAtTheSampleWindowSize) {
    // as a designer gets there: Right three times to the street lamp, right Shift to its lights
    for (int i = 0; i < 3; ++i) tap(SDLK_RIGHT);
    ASSERT_EQ(std::string(state->get_id_label().get_chars()), "5");
    for (int i = 0; i < 6 && state->get_kind() != kxObjectEditorState::KIND_LIGHT; ++i) tap(SDLK_RSHIFT);
    ASSERT_EQ(state->get_kind(), kxObjectEditorState::KIND_LIGHT);
    kxObjectEditorLightWindow& panel = state->get_light_window();
    ASSERT_NE(panel.get_light(), nullptr);
    const float line_height = resources->get_font().get_space_size().y;

    // the spot light: every row shown, the direction among them
    ASSERT_EQ(panel.get_light()->type, kxLightData::TYPE_SPOT);
    frame();
    EXPECT_STREQ(panel.direction.get_value_text().get_chars(), "0.0 0.4 0.8");
    kxtest::GlContext::keep_png("object_editor/light_panel_spot.png", W, H);
    {
        SCOPED_TRACE("spot");
        expect_readable(panel, line_height);
        // the longest direction the panel shows, each component negative
        panel.get_light()->direction = kxFixedVector3(kxFixed::from_int(-1), kxFixed::from_int(-1), kxFixed::from_int(-1));
        kxLightData* spot = panel.get_light();
        panel.set_light(nullptr, kxFixedVector3());
        panel.set_light(spot, kxFixedVector3());
        EXPECT_STREQ(panel.direction.get_value_text().get_chars(), "-1.0 -1.0 -1.0");
        expect_readable(panel, line_height);
    }

    // the point light: the spot rows hidden, Copying moved up under Radius
    tap(SDLK_DOWN);
    ASSERT_EQ(panel.get_light()->type, kxLightData::TYPE_POINT);
    frame();
    kxtest::GlContext::keep_png("object_editor/light_panel_point.png", W, H);
    SCOPED_TRACE("point");
    expect_readable(panel, line_height);
    EXPECT_EQ(printed.find("ERROR"), std::string::npos) << printed;

    // the part name of the lamp's halo shows every character with a glyph of its own
    tap(SDLK_UP);
    while (std::string(state->get_kind_label().get_chars()) != "body") tap(SDLK_RSHIFT);
    for (int i = 0; i < 2 && std::string(state->get_part_label().get_chars()) != "lamp_halo"; ++i) tap(SDLK_DOWN);
    ASSERT_EQ(std::string(state->get_part_label().get_chars()), "lamp_halo");
    for (const char c : std::string("lamp_halo")) EXPECT_TRUE(resources->get_font().has_glyph(static_cast<int8_t>(c))) << c;
    frame();
    kxtest::GlContext::keep_png("object_editor/part_name.png", W, H);
}
