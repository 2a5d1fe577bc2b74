// Fuzz entry of the object editor, shared by its libFuzzer target and its test: the bytes as
// "object_editor.xml" through the settings reader (lighting pack and panel style included),
// then the panel's radius curve on the style read.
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
    kxObjectEditorLightWindow window;
    window.build(settings.light_window_style, kxObjectEditorGuiContext());
    for (float v : {0.0f, 0.5f, 1.0f, -1.0f, 2.0f}) {
        const float r = window.slider_to_radius(v);
        const float s = window.radius_to_slider(r);
        check(!std::isnan(r) && !std::isnan(s) && s >= 0.0f && s <= 1.0f, "radius curve");
    }
    return 0;
}

}  // namespace kxfuzz
