/*
 * Runs the gamepad bindings page on the shared options-window base. init builds twelve binding
 * rows plus two extra rows: one holds the dead-zone slider, the other the on/off text for swapping
 * the axes. A binding reads a pressed button from pad 0 and writes it into the configuration's
 * gamepad bindings, and refresh_glyphs redraws every row from those bindings. A disconnected pad
 * switches the page to an error state that shows the error text for error_frames calls and then
 * ends the wait.
 */
#include "gui/kxGamepadOptionsWindow.h"

#include "engine/kxEngine.h"
#include "engine/kxGamepad.h"
#include "engine/kxGlyphTable.h"
#include "engine/kxInputState.h"
#include "foundation/kxConfig.h"
#include "gui/kxGuiContext.h"
#include "gui/kxGuiLayoutRecords.h"
#include "gui/kxOptionsWindow.h"

namespace {

// In binding order.
const char* const k_pad_row_labels[kxGamepadOptionsWindow::row_total] = {
    "left page/hide text box", "right page/hide text box", "start/menu", "back", "jump", "activate", "run",
    "drop item", "confirm", "cancel", "special", "neutral"};

}  // namespace

void kxGamepadOptionsWindow::init(const kxGuiGamepadOptionsData* l, const kxButtonGlyphTable* g,
                                  const kxGuiContext& context) {
    layout = l;
    glyphs = g;
    // A null layout falls back to a default-built record, so init still builds the page, only with
    // that record's texts and sprites.
    static const kxGuiGamepadOptionsData empty;
    const kxGuiGamepadOptionsData& record = layout ? *layout : empty;
    const char* extra_labels[2] = {record.text_deadzone.get_chars(), record.text_xy.get_chars()};
    // The slider and the axis text are hung in the two extra boxes before build, which also
    // receives the two extra labels.
    extras[0].box.add_child(&slider);
    extras[1].box.add_child(&axis_text);
    build(record, context, row_total, 4, 8, k_pad_row_labels, 2, extra_labels, record.text_back.get_chars(),
          record.text_defaults.get_chars(), record.text_bind.get_chars());
    kxOptionsWindow::set_slider_sprites(slider, record.slider_active, record.slider_inactive, record.slider_bg,
                                        record.slider_fg);
    kxGuiTextStyle style;
    style.font = context.font;
    style.color = record.text_color.color;
    style.background_color = record.text_color.background_color;
    style.has_background = record.text_color.has_background;
    style.align = 4;
    style.box = kxVector2(float(record.button_size.x), float(record.button_size.y));
    axis_text.set_text_with_style("off", style);
    // Every row starts with button 4's glyph; refresh_glyphs replaces these with the buttons
    // actually bound.
    const char* first = glyphs ? glyphs->get_sprite_name(4) : nullptr;  // button 4 until refreshed
    for (int i = 0; i < row_total; ++i) show_glyph(i, first);
    root.update_transform();
}

void kxGamepadOptionsWindow::open(const kxInputState* in) {
    ensure_built();
    // Each row's glyph is unhidden and the prompt detached before the base opens; the bind text is
    // set only after open_base.
    for (int i = 0; i < row_total; ++i) rows[i].glyph.set_hidden(false);
    prompt.remove_from_parent();
    set_axis_text();
    open_base(in);
    if (layout) {
        prompt.set_text(layout->text_bind.get_chars());
        prompt.update_transform();
    }
    // The slider is loaded from the configured dead zone on each opening, so edits made elsewhere
    // show here.
    if (p_config) slider.set_value(p_config->gamepad_bindings.axis_dead_zone.get_float());
}

void kxGamepadOptionsWindow::refresh_glyphs() {
    ensure_built();
    if (!p_config || !glyphs) return;
    for (int i = 0; i < row_total; ++i)
        show_glyph(i, glyphs->get_sprite_name(p_config->gamepad_bindings.get_button(i)));
}

void kxGamepadOptionsWindow::restore_defaults() {
    ensure_built();
    if (p_config) p_config->gamepad_bindings.set_defaults();
    // Defaults are written first so that the glyphs, the slider and the axis text all read the
    // restored values.
    refresh_glyphs();
    if (p_config) slider.set_value(p_config->gamepad_bindings.axis_dead_zone.get_float());
    set_axis_text();
}

void kxGamepadOptionsWindow::set_axis_text() {
    ensure_built();
    axis_text.set_text(p_config && p_config->gamepad_bindings.axis_switch_xy ? "on" : "off");
    axis_text.update_transform();
}

void kxGamepadOptionsWindow::apply_dead_zone() {
    ensure_built();
    if (!p_config) return;
    // truncated to thousandths, past the float's own error (0.25 + 10 x 0.05 stays 0.75)
    p_config->gamepad_bindings.axis_dead_zone = kxFixed::from_raw(int(slider.get_value() * 1000.0f + 0.001f));
}

void kxGamepadOptionsWindow::flip_axis() {
    if (p_config) p_config->gamepad_bindings.axis_switch_xy = !p_config->gamepad_bindings.axis_switch_xy;
    set_axis_text();
}

void kxGamepadOptionsWindow::choose_extra() {
    if (!input) return;
    // In mouse mode only the slider reacts; the dead zone is written while the slider is held.
    if (input->is_mouse_active()) {
        const kxVector2 pointer(input->mouse_position.x.get_float() * scale.x,
                                input->mouse_position.y.get_float() * scale.y);
        slider.handle_pointer(input->mouse_left.pressed, input->mouse_left.released, pointer);
        if (slider.is_pressed()) apply_dead_zone();
        return;
    }
    const kxGuiElement* selected = navigator.get_selected();
    if (selected == &extras[0].box) {
        kxFixed strength;
        const kxFixedVector2 movement = input->get_movement(strength);
        // Stick strength times its x gives a signed amount, scaled by 0.05 per call: full right at
        // strength 1 adds 0.05. The slider stays pressed while the stick moves and is released
        // once the stick rests.
        const float m = strength.get_float() * movement.x.get_float();
        if (m != 0.0f) {
            slider.set_pressed(true);
            slider.add_value(m * 0.05f);
            apply_dead_zone();
        } else {
            slider.set_pressed(false);
        }
    } else if (selected == &extras[1].box && input->get_menu_direction().x != 0) {
        flip_axis();
    }
}

bool kxGamepadOptionsWindow::confirm_extra(const kxGuiElement* chosen) {
    if (chosen == &extras[1].box) {
        flip_axis();
        return true;
    }
    // Confirming the slider row counts as handled without changing anything; any other element
    // that is not an extra row returns false.
    return chosen == &extras[0].box;
}

int kxGamepadOptionsWindow::read_pressed(bool& disconnected) {
    kxGamepad* pad = p_engine ? p_engine->get_gamepad(0) : nullptr;
    // A missing or disconnected pad sets the flag and returns -1. A pressed button with no glyph
    // sprite also returns -1, so such buttons are never bound through this path.
    if (!pad || !pad->is_connected()) {
        disconnected = true;
        return -1;
    }
    const int button = pad->get_pressed_button();
    if (button == KX_BUTTON_NONE || !glyphs || !glyphs->get_sprite_name(button)) return -1;
    return button;
}

void kxGamepadOptionsWindow::bind(int row, int code) {
    if (p_config) p_config->gamepad_bindings.set_button(row, code);
}

void kxGamepadOptionsWindow::on_disconnected() {
    // The counter is reset so that the call just below shows the error text at once.
    state = STATE_ERROR;
    counter = 0;
    update_other_state();
}

void kxGamepadOptionsWindow::update_other_state() {
    if (state != STATE_ERROR) return;
    if (counter == 0 && layout) {
        prompt.set_text(layout->text_error.get_chars());
        prompt.update_transform();
    }
    // The counter counts calls to this method. The error text shows on the first call, and on call
    // error_frames the bind text comes back and the wait ends.
    if (++counter >= error_frames) {
        if (layout) prompt.set_text(layout->text_bind.get_chars());
        end_waiting();
    }
}
