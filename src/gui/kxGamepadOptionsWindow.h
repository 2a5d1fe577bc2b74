// Rebinding the twelve gamepad actions, the stick dead zone (a slider), the x/y axis switch and
// the default buttons, all in the configuration. Only gamepad 0 is asked for buttons; without
// it the error text shows for 120 frames. States: 0 opening, 1 choosing, 2 waiting for a
// button, 3 showing the error, 4 leaving, 5 closed.
#pragma once

#include "gui/kxControlsWindowBase.h"
#include "gui/kxGuiSlider.h"

class kxButtonGlyphTable;
class kxGuiGamepadOptionsData;

class kxGamepadOptionsWindow : public kxControlsWindowBase {
public:
    enum { STATE_ERROR = 3, STATE_LEAVING = 4, STATE_CLOSED = 5 };
    static const int row_total = 12;
    static const int error_frames = 120;

    kxGamepadOptionsWindow() : kxControlsWindowBase(STATE_LEAVING, STATE_CLOSED) {}

    // Built closed.
    void init(const kxGuiGamepadOptionsData* layout, const kxButtonGlyphTable* glyphs, const kxGuiContext& context);
    void open(const kxInputState* input);
    void refresh_glyphs() override;
    void restore_defaults() override;
    void set_axis_text();
    void apply_dead_zone();

    const kxGuiSlider& get_slider() const { return ensure_built(), slider; }
    const kxGuiText& get_axis_text() const { return ensure_built(), axis_text; }
    const kxGuiElement& get_slider_box() const { return ensure_built(), extras[0].box; }
    const kxGuiElement& get_axis_box() const { return ensure_built(), extras[1].box; }

private:
    int read_pressed(bool& disconnected) override;
    void bind(int row, int code) override;
    void choose_extra() override;
    bool confirm_extra(const kxGuiElement* chosen) override;
    void update_other_state() override;
    void on_disconnected() override;
    void flip_axis();

    const kxGuiGamepadOptionsData* layout = nullptr;
    const kxButtonGlyphTable* glyphs = nullptr;
    kxGuiSlider slider;
    kxGuiText axis_text;
};
