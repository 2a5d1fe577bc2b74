#include "tools/block_editor/kxBlockEditorSettings.h"

#include <climits>
#include <cstdio>

#include "collision/kxCollisionBlockContainer.h"
#include "foundation/kxDataReport.h"
#include "foundation/kxFolderControl.h"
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

// The floor the editor lays must fit the block container: columns, blocks a column, blocks in
// all, and cells the world can place. A larger plane would print a refusal for every cell.
static bool floor_fits(int w, int h, int tile_size) {
    using Blocks = kxCollisionBlockContainer;
    return w <= Blocks::MAX_SLICES && h <= kxCollisionBlockSlice::MAX_BLOCKS &&
           static_cast<long long>(w) * h <= Blocks::MAX_BLOCKS && kxWorldLimits::holds_cell(w - 1, tile_size) &&
           kxWorldLimits::holds_cell(h - 1, tile_size);
}

void kxBlockEditorSettings::load_xml(const kxXmlNode& root) {
    set_count = 0;

    const kxXmlNode surface = root.get_child("surface");
    read_text(surface, "image", surface_image);
    read_text(surface, "sprite", surface_sprite);
    read_text(surface, "picture", surface_picture);

    // a number the editor cannot use takes the constructor's value
    const kxXmlNode plane = find_element(root, "plane");
    if (plane.is_valid()) {
        // sizes divide every grid conversion; the plane is checked against the blocks below
        const kxDataRange sides("plane", kxDataRange::Mend::fallback);
        sides.read_int(plane, "w", plane_w, 1, INT_MAX, 4);
        sides.read_int(plane, "h", plane_h, 1, INT_MAX, 2);
    }

    const kxXmlNode stats = find_element(root, "stats");
    if (stats.is_valid()) {
        const kxDataRange numbers("stats", kxDataRange::Mend::fallback);
        numbers.read_float(stats, "mouse_speed", mouse_speed, -max_mouse_speed, max_mouse_speed, -3.0);
        numbers.read_float(stats, "move_speed", move_speed, min_move_speed, max_move_speed, 25.0);
        // the game's own range of tile sizes
        numbers.read_int(stats, "tile_size", tile_size, 1, kxWorldLimits::max_tile_size, 48);
        // the fade range times the tile size stays a kxFixed length (the blocks' shading divides
        // by it)
        const int most = kxWorldLimits::max_cell(tile_size) / 2;
        numbers.read_int(stats, "min_z", min_z, -most, most, -6);
        numbers.read_int(stats, "max_z", max_z, -most, most, 11);
    }

    if (!floor_fits(plane_w, plane_h, tile_size)) {
        kxDataReport::print("Block editor settings: plane %d x %d is more than the blocks can hold (at most %d x %d, "
                            "%d blocks), using 4 x 2\n",
                            plane_w, plane_h, static_cast<int>(kxCollisionBlockContainer::MAX_SLICES),
                            static_cast<int>(kxCollisionBlockSlice::MAX_BLOCKS),
                            static_cast<int>(kxCollisionBlockContainer::MAX_BLOCKS));
        plane_w = 4;
        plane_h = 2;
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
