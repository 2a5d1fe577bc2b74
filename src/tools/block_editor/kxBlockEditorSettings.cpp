#include "tools/block_editor/kxBlockEditorSettings.h"

#include <cstdio>
#include <string>

#include "collision/kxCollisionBlockContainer.h"
#include "foundation/kxDataReport.h"
#include "foundation/kxFolderControl.h"
#include "foundation/kxNumberText.h"
#include "foundation/kxWorldLimits.h"
#include "foundation/kxXmlNode.h"
#include "tools/asset_tools/kxAssetFiles.h"

kxBlockEditorSettings::kxBlockEditorSettings() {}

static kxXmlNode find_element(const kxXmlNode& root, const char* name) {
    kxXmlNode node = root.get_child(name);
    if (!node.is_valid()) kxDataReport::print("Block editor settings lack the element %s\n", name);
    return node;
}

// An absent attribute of a present element reads as the fallback.
static void read_text(const kxXmlNode& node, const char* key, kxString& out) {
    out = node.get_string(key);
}

// The text of a number as the file wrote it when the value came from it; else the value, marked
// as the default when it is one (the key was absent, or its own line named the text it replaced).
static std::string written(const kxXmlNode& node, const char* key, int value, int fallback) {
    long long v = 0;
    const char* text = node.get_string(key);
    if (node.has_attribute(key) && kxNumberText::parse_whole(text, v) && v == value) return text;
    return std::to_string(value) + (value == fallback ? " (the default)" : "");
}

void kxBlockEditorSettings::load_xml(const kxXmlNode& root) {
    using Blocks = kxCollisionBlockContainer;
    set_count = 0;

    const kxXmlNode surface = root.get_child("surface");
    read_text(surface, "image", surface_image);
    read_text(surface, "sprite", surface_sprite);
    read_text(surface, "picture", surface_picture);

    // a number the editor cannot use takes the default
    const kxXmlNode plane = find_element(root, "plane");
    if (plane.is_valid()) {
        // The floor is laid block by block: a side past the container's columns or a column's
        // blocks would print a refusal for every cell. Sizes divide every grid conversion.
        const kxDataRange sides("plane", kxDataRange::Mend::fallback);
        sides.read_int(plane, "w", plane_w, 1, Blocks::MAX_SLICES, default_plane_w);
        sides.read_int(plane, "h", plane_h, 1, kxCollisionBlockSlice::MAX_BLOCKS, default_plane_h);
    }
    // and so does a plane of more blocks than the container holds in all (every side it holds
    // is a cell the world places at any tile size)
    if (static_cast<long long>(plane_w) * plane_h > Blocks::MAX_BLOCKS) {
        const std::string w = written(plane, "w", plane_w, default_plane_w);
        const std::string h = written(plane, "h", plane_h, default_plane_h);
        const int most = static_cast<int>(Blocks::MAX_BLOCKS);
        kxDataReport::error("plane %s x %s is more than the blocks can hold (at most %d), %d x %d used\n", w.c_str(),
                            h.c_str(), most, default_plane_w, default_plane_h);
        plane_w = default_plane_w;
        plane_h = default_plane_h;
    }

    const kxXmlNode stats = find_element(root, "stats");
    if (stats.is_valid()) {
        const kxDataRange numbers("stats", kxDataRange::Mend::fallback);
        numbers.read_float(stats, "mouse_speed", mouse_speed, -max_mouse_speed, max_mouse_speed, default_mouse_speed);
        numbers.read_float(stats, "move_speed", move_speed, min_move_speed, max_move_speed, default_move_speed);
        // the game's own range of tile sizes
        numbers.read_int(stats, "tile_size", tile_size, 1, kxWorldLimits::max_tile_size, default_tile_size);
        // the fade range times the tile size stays a kxFixed length (the blocks' shading divides
        // by it)
        const int most = kxWorldLimits::max_cell(tile_size) / 2;
        numbers.read_int(stats, "min_z", min_z, -most, most, default_min_z);
        numbers.read_int(stats, "max_z", max_z, -most, most, default_max_z);
    }
    // the colours fade from min_z up to max_z: a range upside down would shade the levels the
    // wrong way round (an empty one shows them all at full brightness)
    if (min_z > max_z) {
        const std::string lo = written(stats, "min_z", min_z, default_min_z);
        const std::string hi = written(stats, "max_z", max_z, default_max_z);
        kxDataReport::error("stats min_z %s lies above max_z %s, %d and %d used\n", lo.c_str(), hi.c_str(),
                            default_min_z, default_max_z);
        min_z = default_min_z;
        max_z = default_max_z;
    }

    const kxXmlNode file = find_element(root, "file");
    if (file.is_valid()) {
        read_text(file, "path", path);
        read_text(file, "name", name);
    }
    folder = path;
    folder += "/";
    folder += name;

    const kxXmlNode main = find_element(root, "main_set");
    if (main.is_valid()) {
        read_text(main, "image", main_image);
        read_text(main, "set", main_set);
    }
    const kxXmlNode objects = find_element(root, "object_set");
    if (objects.is_valid()) read_text(objects, "set", object_set);
    const kxXmlNode templates = find_element(root, "template_set");
    if (templates.is_valid()) read_text(templates, "set", template_set);
    const kxXmlNode transparent = find_element(root, "transparent_set");
    if (transparent.is_valid()) read_text(transparent, "set", transparent_set);

    const kxXmlNode list = find_element(root, "sets");
    for (kxXmlNode s = list.get_child("set"); s.is_valid() && set_count < max_sets; s = s.get_next("set"))
        read_text(s, "name", sets[set_count++]);
}

bool kxBlockEditorSettings::is_room_safe() const {
    if (name.is_empty()) {
        kxDataReport::print("Block editor settings give no room name\n");
        return false;
    }
    if (!kxAssetFiles::is_inside_root(path.get_chars()) || !kxAssetFiles::is_inside_root(name.get_chars())) {
        kxDataReport::print("Refused room path outside the data root: %s\n", folder.get_chars());
        return false;
    }
    return true;
}

// Without a path the room lies right under the data root: "/" + name would be absolute.
const kxString& kxBlockEditorSettings::get_room_folder() const { return path.is_empty() ? name : folder; }

bool kxBlockEditorSettings::get_folder_path(kxString& out) const {
    out = "";
    if (!is_room_safe()) return false;
    kxFolderControl::get_data_path(out, get_room_folder().get_chars());
    return true;
}

bool kxBlockEditorSettings::get_room_file(kxString& out, const char* ending) const {
    out = "";
    if (!is_room_safe()) return false;
    kxString relative = get_room_folder();
    relative += "/";
    relative += name;
    relative += ending;
    kxFolderControl::get_data_path(out, relative.get_chars());
    return true;
}

bool kxBlockEditorSettings::get_blocks_path(kxString& out) const { return get_room_file(out, "_blocks.xml"); }
bool kxBlockEditorSettings::get_map_path(kxString& out) const { return get_room_file(out, ".tmx"); }
bool kxBlockEditorSettings::get_scripts_path(kxString& out) const { return get_room_file(out, "_scripts.hpp"); }
