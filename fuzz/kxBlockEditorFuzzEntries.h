// Fuzz entry of the block editor, shared by its libFuzzer target and its test: the bytes as
// "block_editor.xml" through the settings reader and the room paths built from it.
#pragma once

#include <cstdint>

#include "kxFuzzEntries.h"
#include "tools/asset_tools/kxAssetFiles.h"
#include "tools/block_editor/kxBlockEditorSettings.h"

namespace kxfuzz {

inline int block_editor_settings_entry(const uint8_t* data, size_t size) {
    kxXmlDocument::set_parse_error_handler(throw_parse_error);
    kxBlockEditorSettings settings;
    {
        kxXmlDocument doc;
        if (parse(doc, reinterpret_cast<const char*>(data), size)) settings.load_xml(doc.get_root());
    }
    check(settings.set_count >= 0 && settings.set_count <= kxBlockEditorSettings::max_sets, "set count");
    check(settings.tile_size > 0 && settings.plane_w > 0 && settings.plane_h > 0, "sizes");
    kxString path;
    if (settings.get_blocks_path(path)) check(kxAssetFiles::is_inside_root(path.get_chars()), "room path");
    return 0;
}

}  // namespace kxfuzz
