/*
 * Reads the light panel's style and runs a panel that edits one bound light record. build lays out
 * ten rows in a slot list in the order of the ROW_ enum. set_light binds a record and copies its
 * values into the rows. update, run each frame, turns the pointer and the rows' state back into
 * the record's fields. The radius slider maps through a power curve taken from the style, and the
 * spot cone's angles map linearly onto 1 to 179. Aiming the direction is a mode that lasts over
 * several frames: Set starts it, a left click keeps the aimed direction, and a right click
 * restores the one saved when aiming began.
 */
#include "tools/object_editor/kxObjectEditorLightWindow.h"

#include <cmath>
#include <cstdio>

#include "engine/kxEngine.h"
#include "engine/kxMouse.h"
#include "foundation/kxConfig.h"
#include "foundation/kxDataReport.h"
#include "foundation/kxVector3.h"
#include "foundation/kxWorldLimits.h"
#include "foundation/kxXmlNode.h"

namespace {
// The node comes back even when invalid, so each caller checks is_valid before reading it.
kxXmlNode child_or_report(const kxXmlNode& parent, const char* name) {
    kxXmlNode node = parent.get_child(name);
    if (!node.is_valid()) kxDataReport::print("Object editor settings lack the element %s\n", name);
    return node;
}

void read_color(const kxXmlNode& parent, const kxDataRange& window, const char* name, kxColor& out) {
    kxXmlNode node = child_or_report(parent, name);
    if (node.is_valid()) window.part(name).read_color(node, out);
}

float clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }
}  // namespace

void kxObjectEditorLightWindowStyle::load_xml(const kxXmlNode& node) {
    kxXmlNode n = child_or_report(node, "slider");
    if (n.is_valid()) {
        bar_sprite = n.get_string("bg");
        fill_sprite = n.get_string("fg");
        pressed_handle_sprite = n.get_string("active");
        handle_sprite = n.get_string("inactive");
    }
    const kxDataRange window("light_window");
    n = child_or_report(node, "size");
    if (n.is_valid()) {
        // each at most a window's side, so that the row (text + number + slider) and the rows'
        // places are sums of a few of them
        const kxDataRange size = window.part("size");
        int* const sizes[] = {&text_width, &slider_width, &number_width, &direction_width, &row_height};
        const char* const keys[] = {"text", "slider", "number", "direction", "height"};
        // The two arrays are read pairwise by index, so a field and its key must stay at the same
        // place in both.
        for (int i = 0; i < 5; ++i) size.read_int(n, keys[i], *sizes[i], 0, kxConfig::max_window_side, 0);
    }
    n = child_or_report(node, "sprites");
    if (n.is_valid()) {
        check_sprite = n.get_string("checkbox_on");
        box_sprite = n.get_string("box");
        option_sprite = n.get_string("checkbox_bg");
    }
    read_color(node, window, "header_color", header_color);
    read_color(node, window, "background_color", background_color);
    read_color(node, window, "text_color", text_color);
    read_color(node, window, "checkbox_background_color", checkbox_background_color);
    n = child_or_report(node, "radius_range");
    if (n.is_valid()) {
        // a light's reach; the curve's exponent and its inverse stay finite
        const kxDataRange radius = window.part("radius_range");
        const kxFixed reach = kxFixed::from_int(kxWorldLimits::max_light_radius);
        // A missing end reads as 0 and the exponent as 1, matching the fallbacks get_curve also
        // applies.
        radius.read_fixed(n, "min_value", radius_min, kxFixed(), reach, kxFixed());
        radius.read_fixed(n, "max_value", radius_max, kxFixed(), reach, kxFixed());
        radius.read_fixed(n, "exp", radius_exp, min_radius_exp, max_radius_exp, kxFixed::one);
    }
}

// ---- window ----

void kxObjectEditorLightWindow::build(const kxObjectEditorLightWindowStyle& s, const kxObjectEditorGuiContext& context) {
    style = s;
    // Without an engine there is no mouse, and update then does nothing.
    mouse = p_engine ? &p_engine->get_mouse() : nullptr;
    screen_size = kxFixedVector2(kxFixed::from_int(context.screen_w), kxFixed::from_int(context.screen_h));
    // Every row shares one width, e.g. text 100 + number 40 + slider 120 = 260, and one height.
    const int row_w = style.text_width + style.number_width + style.slider_width;
    const int row_h = style.row_height;
    slots.init(row_w, row_h, ROW_COUNT);

    kxObjectEditorHeaderRowStyle h;
    h.width = row_w;
    h.height = row_h;
    h.title = "Light";
    h.box_sprite = style.box_sprite;
    h.header_color = style.header_color;
    h.text_color = style.text_color;
    header.build(h, context);

    kxObjectEditorCheckboxRowStyle c;
    c.width = row_w;
    c.height = row_h;
    c.label_width = style.text_width;
    c.background_color = style.background_color;
    c.text_color = style.text_color;
    c.label = "Type";
    c.check_sprite = style.check_sprite;
    c.option_sprite = style.option_sprite;
    c.box_sprite = style.box_sprite;
    c.options.add("Point");
    c.options.add("Spot");
    type_row.build(c, context);

    kxObjectEditorSliderRowStyle sl;
    sl.width = row_w;
    sl.height = row_h;
    sl.label_width = style.text_width;
    sl.slider_width = style.slider_width;
    sl.number_width = style.number_width;
    sl.box_sprite = style.box_sprite;
    sl.background_color = style.background_color;
    sl.text_color = style.text_color;
    sl.pressed_handle_sprite = style.pressed_handle_sprite;
    sl.handle_sprite = style.handle_sprite;
    sl.bar_sprite = style.bar_sprite;
    sl.fill_sprite = style.fill_sprite;
    struct Named {
        kxObjectEditorSliderSlot* row;
        const char* label;
    };
    // These are built in label order; their place on screen comes from the rows array below, not
    // from this list.
    const Named sliders[] = {{&red, "Red"}, {&green, "Green"}, {&blue, "Blue"}, {&radius, "Radius"}, {&inner, "Inner"}, {&outer, "Outer"}};
    for (const Named& n : sliders) {
        sl.label = n.label;
        n.row->build(sl, context);
    }

    kxObjectEditorButtonRowStyle b;
    b.width = row_w;
    b.height = row_h;
    b.label_width = style.text_width;
    b.background_color = style.background_color;
    b.text_color = style.text_color;
    b.button_color = style.header_color;
    b.box_sprite = style.box_sprite;
    b.label = "Direction";
    b.value_width = style.direction_width;
    b.buttons.add("Set");
    b.buttons.add("Reset");
    direction.build(b, context);
    b.label = "Copying";
    b.value_width = 0;
    // The list is emptied so the Copying row does not also carry Set and Reset.
    b.buttons = kxObjectEditorLabelList();
    b.buttons.add("Copy");
    b.buttons.add("Paste");
    copying.build(b, context);

    // This order must match the ROW_ enum, because show_type hides and shows rows by those
    // indices.
    kxObjectEditorSlot* rows[ROW_COUNT] = {&header, &type_row, &red, &green, &blue, &radius, &direction, &inner, &outer, &copying};
    for (kxObjectEditorSlot* r : rows) slots.add_slot(r);
    slots.place(kxVector2(screen_size.x.get_float(), screen_size.y.get_float() * 0.5f), 5);
    // A rebuild forgets the clipboard and leaves any aiming mode.
    clipboard_valid = false;
    aiming = false;
    // a light still bound from before shows its values in the new rows
    if (light) {
        read_light_values();
        show_direction();
        show_type();
    }
}

void kxObjectEditorLightWindow::set_light(kxLightData* l, const kxFixedVector3& o) {
    // Rebinding the same record leaves the offset and the rows as they are.
    if (l == light) return;
    light = l;
    offset = o;
    // A null light unbinds it; the rows keep their last values, and update returns at once.
    if (!light) return;
    read_light_values();
    show_direction();
    show_type();
}

void kxObjectEditorLightWindow::get_curve(float& lo, float& hi, float& e) const {
    lo = style.radius_min.get_float();
    hi = style.radius_max.get_float();
    e = style.radius_exp.get_float();
    // a range without span or an exponent of 0 would divide by zero
    if (hi <= lo) hi = lo + 1.0f;
    if (e <= 0.0f) e = 1.0f;
}

float kxObjectEditorLightWindow::slider_to_radius(float v) const {
    float lo, hi, e;
    get_curve(lo, hi, e);
    // With lo 16, hi 256 and e 2, a slider at 0.5 gives 16 + 240 × 0.25 = 76.
    return lo + (hi - lo) * std::pow(clamp01(v), e);
}

float kxObjectEditorLightWindow::radius_to_slider(float r) const {
    float lo, hi, e;
    get_curve(lo, hi, e);
    // The inverse of slider_to_radius: 76 gives (60 / 240)^(1/2) = 0.5. Radii below lo or above hi
    // pin the slider at 0 or 1.
    return std::pow(clamp01((r - lo) / (hi - lo)), 1.0f / e);
}

void kxObjectEditorLightWindow::read_light_values() {
    kxObjectEditorSliderSlot* channels[3] = {&red, &green, &blue};
    // Each colour byte from 0 to 255 becomes a slider value from 0 to 1, and the number shows the
    // byte itself.
    const int bytes[3] = {light->color.r, light->color.g, light->color.b};
    for (int i = 0; i < 3; ++i) {
        channels[i]->set_value(static_cast<float>(bytes[i]) / 255.0f);
        channels[i]->set_number(bytes[i]);
    }
    // The radius is rounded first, so the slider and the number show the same whole value.
    const int r = light->radius.get_round_int();
    radius.set_number(r);
    radius.set_value(radius_to_slider(static_cast<float>(r)));
    inner.set_number(light->inner.get_round_int());
    // Angles from 1 to 179 map onto 0 to 1, e.g. 28 gives 27 / 178, about 0.152; update applies
    // the inverse.
    inner.set_value((light->inner.get_float() - 1.0f) / 178.0f);
    outer.set_number(light->outer.get_round_int());
    outer.set_value((light->outer.get_float() - 1.0f) / 178.0f);
}

void kxObjectEditorLightWindow::show_direction() {
    char x[24], y[24], z[24], text[80];
    light->direction.x.get_text(x, 1);
    light->direction.y.get_text(y, 1);
    light->direction.z.get_text(z, 1);
    // Three 24-byte texts with two spaces fit in 80 bytes; snprintf cuts anything longer.
    snprintf(text, sizeof(text), "%s %s %s", x, y, z);
    direction.set_value_text(text);
}

void kxObjectEditorLightWindow::show_type() {
    const bool point = light->type == kxLightData::TYPE_POINT;
    type_row.select(point ? 0 : 1);
    // A point light hides the direction, inner and outer rows; a spot light shows them.
    for (int row = ROW_DIRECTION; row <= ROW_OUTER; ++row) {
        if (point)
            slots.hide_row(row);
        else
            slots.show_row(row);
    }
}

void kxObjectEditorLightWindow::update(const kxFixedBox& view) {
    if (!light || !mouse) return;
    const bool left_pressed = mouse->is_pressed(0);
    const bool right_pressed = mouse->is_pressed(2);
    const bool left_released = mouse->is_released(0);
    // Buttons 0 and 2 are read as the left and right buttons.
    const kxVector2 pointer(static_cast<float>(mouse->get_position().x), static_cast<float>(mouse->get_position().y));

    if (aiming) {
        // The pointer, taken as a fraction of the screen, is mapped into the view box; the bound
        // offset is then subtracted, and z becomes -offset.z.
        const float sw = screen_size.x.get_float(), sh = screen_size.y.get_float();
        const float fx = sw > 0.0f ? pointer.x / sw : 0.0f;
        const float fy = sh > 0.0f ? pointer.y / sh : 0.0f;
        const kxVector3 o = offset.get_vector3();
        const kxVector3 world(fx * view.get_width().get_float() + view.left().get_float() - o.x,
                              fy * view.get_height().get_float() + view.top().get_float() - o.y, -o.z);
        const kxVector3 at = light->bounds.get_anchor_point(4, 2).get_vector3();
        kxVector3 d(world.x - at.x, 2.0f * (world.y - at.y), world.z - at.z);
        const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        // A target exactly at the anchor leaves d at zero length, and it is stored unnormalised.
        if (length > 0.0f) d = kxVector3(d.x / length, d.y / length, d.z / length);
        light->direction.set_vector3(d);
        show_direction();
        // The direction has already followed the pointer this frame, so a left click keeps the
        // last aimed value.
        if (left_pressed) {
            aiming = false;
        } else if (right_pressed) {
            light->direction = saved_direction;
            aiming = false;
            show_direction();
        }
    }

    // The rows see the same click that ended aiming.
    slots.handle_pointer(pointer, left_pressed, left_released);

    // Set saves the present direction for a right-click cancel, then returns so that no other row
    // is applied this frame.
    if (direction.get_pressed() == 0) {
        saved_direction = light->direction;
        aiming = true;
        return;
    }
    if (direction.get_pressed() == 1) {
        // Reset points the light straight along +z.
        light->direction = kxFixedVector3(kxFixed::zero, kxFixed::zero, kxFixed::one);
        show_direction();
    }
    if (copying.get_pressed() == 0) {
        // Copy keeps the whole record, but Paste writes back only the seven fields below, so the
        // bound light's bounds stay its own.
        clipboard = *light;
        clipboard_valid = true;
    } else if (copying.get_pressed() == 1 && clipboard_valid) {
        light->color = clipboard.color;
        light->isometric = clipboard.isometric;
        light->direction = clipboard.direction;
        light->outer = clipboard.outer;
        light->inner = clipboard.inner;
        light->radius = clipboard.radius;
        light->type = clipboard.type;
        // The rows are refreshed from the pasted values so the checks below find nothing to
        // change.
        read_light_values();
        show_direction();
        show_type();
    }

    kxColor c;
    // The colour is rebuilt each frame with full alpha, so a differing alpha in the light also
    // counts as a change and is overwritten.
    c.set_floats(red.get_value(), green.get_value(), blue.get_value(), 1.0f);
    if (c.r != light->color.r || c.g != light->color.g || c.b != light->color.b || c.a != light->color.a) {
        light->color = c;
        red.set_number(c.r);
        green.set_number(c.g);
        blue.set_number(c.b);
    }

    // The slider's radius is rounded to a whole number; after read_light_values the round trip
    // usually gives back the light's own radius, so the light is left untouched.
    const kxFixed r = kxFixed::from_float(slider_to_radius(radius.get_value())).get_round();
    if (r != light->radius) {
        light->radius = r;
        radius.set_number(r.get_round_int());
    }

    // Selection 0 and 1 are the Point and Spot options added in build.
    if (type_row.get_selected() == 0 && light->type != kxLightData::TYPE_POINT) {
        light->type = kxLightData::TYPE_POINT;
        show_type();
    } else if (type_row.get_selected() == 1 && light->type != kxLightData::TYPE_SPOT) {
        light->type = kxLightData::TYPE_SPOT;
        show_type();
    }
    // Only spot lights go on to the cone angles.
    if (light->type != kxLightData::TYPE_SPOT) return;

    float vi = inner.get_value(), vo = outer.get_value();
    // The inner angle must not pass the outer one, and the slider being held wins: dragging inner
    // to 0.6 against an outer of 0.5 pushes outer to 0.6; otherwise inner drops to outer.
    if (vi > vo && inner.is_held()) {
        outer.set_value(vi);
        vo = vi;
    } else if (vi > vo) {
        inner.set_value(vo);
        vi = vo;
    }
    // to the nearest thousandth: truncating would turn a bound light's 28 degrees into 27.999
    const kxFixed a_in = kxFixed::from_raw(static_cast<int32_t>(std::lround((vi * 178.0f + 1.0f) * 1000.0f)));
    const kxFixed a_out = kxFixed::from_raw(static_cast<int32_t>(std::lround((vo * 178.0f + 1.0f) * 1000.0f)));
    // The angles are written only when they change, and the shown numbers follow them.
    if (a_in != light->inner) {
        light->inner = a_in;
        inner.set_number(a_in.get_round_int());
    }
    if (a_out != light->outer) {
        light->outer = a_out;
        outer.set_number(a_out.get_round_int());
    }
}
