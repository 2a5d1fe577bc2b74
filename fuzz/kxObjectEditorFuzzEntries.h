// Fuzz entry of the object editor, shared by its libFuzzer target and its test: the bytes as
// "object_editor.xml" through the settings reader (lighting pack and panel style included),
// then the light panel built from the style read in a window, its radius curve, lights bound
// and a drag.
#pragma once

#include <cmath>
#include <cstdint>

#include "kxFuzzEntries.h"
#include "tools/object_editor/kxObjectEditorLightWindow.h"
#include "tools/object_editor/kxObjectEditorState.h"

namespace kxfuzz {

inline int object_editor_settings_entry(const uint8_t* data, size_t size) {
    kxXmlDocument::set_parse_error_handler(throw_parse_error);
    kxObjectEditorSettings settings;
    {
        kxXmlDocument doc;
        if (parse(doc, reinterpret_cast<const char*>(data), size)) settings.load_xml(doc.get_root());
    }
    check(settings.lighting_pack.entry_count >= 0 && settings.lighting_pack.entry_count <= kxLightingPack::MAX_ENTRIES,
          "lighting entries");
    // the panel as the editor builds it in its window, a spot light bound and then a point
    // light (which hides three rows and moves the last up), pressed and dragged at its middle
    kxObjectEditorGuiContext context;
    context.screen_w = 640;
    context.screen_h = 360;
    kxObjectEditorLightWindow window;
    window.build(settings.light_window_style, context);
    for (float v : {0.0f, 0.5f, 1.0f, -1.0f, 2.0f}) {
        const float r = window.slider_to_radius(v);
        const float s = window.radius_to_slider(r);
        check(!std::isnan(r) && !std::isnan(s) && s >= 0.0f && s <= 1.0f, "radius curve");
    }
    kxLightData spot, point;
    spot.type = kxLightData::TYPE_SPOT;
    point.type = kxLightData::TYPE_POINT;
    window.set_light(&spot, kxFixedVector3());
    window.set_light(&point, kxFixedVector3());
    kxObjectEditorSlotList& slots = window.get_slots();
    const kxRect frame = slots.get_frame().get_box();
    check(std::isfinite(frame.x) && std::isfinite(frame.w) && std::isfinite(frame.h), "panel frame");
    const kxVector2 middle(frame.x + frame.w * 0.5f, frame.y + frame.h * 0.5f);
    slots.handle_pointer(middle, true, false);
    slots.handle_pointer(kxVector2(middle.x - 30.0f, middle.y + 10.0f), false, true);
    window.set_light(nullptr, kxFixedVector3());
    return 0;
}

}  // namespace kxfuzz
