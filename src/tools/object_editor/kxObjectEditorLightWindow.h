// The object editor's light panel: point or spot, colour, radius, direction (aimed with the
// mouse in the preview), the spot cone's angles, and a light clipboard. Every change goes
// straight into the bound light record, so the preview and the save see it at once.
#pragma once

#include "foundation/kxColor.h"
#include "foundation/kxFixed.h"
#include "foundation/kxFixedBox.h"
#include "foundation/kxFixedVector2.h"
#include "foundation/kxFixedVector3.h"
#include "foundation/kxString.h"
#include "tools/object_editor/kxObjectEditorSlots.h"
#include "world/kxLightData.h"

class kxMouse;
class kxXmlNode;

class kxObjectEditorLightWindowStyle {
public:
    kxString bar_sprite, fill_sprite, pressed_handle_sprite, handle_sprite;
    int text_width = 0, slider_width = 0, number_width = 0, direction_width = 0, row_height = 0;
    kxString check_sprite, box_sprite, option_sprite;
    kxColor header_color;
    kxColor background_color;
    kxColor text_color;
    kxColor checkbox_background_color;  // read, used by no row
    kxFixed radius_min, radius_max, radius_exp;

    // The radius curve's exponent, and a light's reach for its ends (0 to
    // kxWorldLimits::max_light_radius).
    static constexpr kxFixed min_radius_exp = kxFixed::from_raw(10);
    static constexpr kxFixed max_radius_exp = kxFixed::from_raw(100000);

    // The "light_window" node; a missing child prints one line naming it and leaves its values.
    // Numbers are read whole (kxDataRange::read_int, read_fixed), an absent one as 0 (255 for a
    // colour channel, 1 for the exponent): text that is no number takes that value, and a
    // number outside its range (a size outside 0 to a window's largest side,
    // kxConfig::max_window_side; a channel outside 0 to 255; the radius range's ends outside a
    // light's reach, the exponent outside 0.01 to 100) the nearer end, each with one line.
    void load_xml(const kxXmlNode& node);
};

class kxObjectEditorLightWindow {
public:
    enum { ROW_HEADER = 0, ROW_TYPE, ROW_RED, ROW_GREEN, ROW_BLUE, ROW_RADIUS, ROW_DIRECTION, ROW_INNER, ROW_OUTER, ROW_COPYING, ROW_COUNT };

    kxObjectEditorLightWindow() = default;
    kxObjectEditorLightWindow(const kxObjectEditorLightWindow&) = delete;
    kxObjectEditorLightWindow& operator=(const kxObjectEditorLightWindow&) = delete;

    void build(const kxObjectEditorLightWindowStyle& style, const kxObjectEditorGuiContext& context);
    // Nothing when the light is already the bound one.
    void set_light(kxLightData* light, const kxFixedVector3& offset);
    kxLightData* get_light() const { return light; }
    void update(const kxFixedBox& view);
    void draw() { slots.draw(); }

    float slider_to_radius(float v) const;
    float radius_to_slider(float r) const;

    bool is_aiming() const { return aiming; }
    bool has_clipboard() const { return clipboard_valid; }
    kxObjectEditorSlotList& get_slots() { return slots; }

    kxObjectEditorHeaderSlot header;
    kxObjectEditorCheckboxSlot type_row;
    kxObjectEditorSliderSlot red, green, blue, radius;
    kxObjectEditorButtonSlot direction;
    kxObjectEditorSliderSlot inner, outer;
    kxObjectEditorButtonSlot copying;

private:
    void read_light_values();
    void show_direction();
    void show_type();
    // The radius range with a real span and exponent.
    void get_curve(float& lo, float& hi, float& e) const;

    kxObjectEditorLightWindowStyle style;
    kxLightData* light = nullptr;
    kxMouse* mouse = nullptr;
    kxFixedVector2 screen_size;
    kxFixedVector3 offset;
    kxObjectEditorSlotList slots;
    kxLightData clipboard;
    bool clipboard_valid = false;
    bool aiming = false;
    kxFixedVector3 saved_direction;
};
