#include "tools/block_editor/kxBlockEditorFiles.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "collision/kxCollisionBlockContainer.h"
#include "foundation/kxFolderControl.h"
#include "foundation/kxXmlDocument.h"
#include "world/kxTiledMapWriter.h"
#include "world/kxWorldTileContainer.h"
#include "tools/asset_tools/kxAssetFiles.h"
#include "tools/block_editor/kxBlockEditorSettings.h"

namespace kxBlockEditorFiles {

const char* const script_template =
    "script(\"enter_script\", 0){\n"
    "int portal_id = get_portal();\n"
    "do_fade_in(60);\n"
    "};\n";

bool read_blocks_file(const kxBlockEditorSettings& settings, kxXmlDocument& doc) {
    kxString path;
    if (!settings.get_blocks_path(path)) return false;
    if (!doc.read_file(path.get_chars())) {
        printf("Can't load file: %s\n", path.get_chars());
        return false;
    }
    return true;
}

static void write_script_template(const kxBlockEditorSettings& settings) {
    kxString path;
    if (!settings.get_scripts_path(path)) return;
    // a script the designer has started is never touched; a folder in its place is no script,
    // so the write is tried and its failure reported
    if (kxFolderControl::file_exists(path.get_chars()) && !kxFolderControl::folder_exists(path.get_chars())) return;
    if (!kxAssetFiles::write_text_file(path.get_chars(), script_template, strlen(script_template)))
        printf("Can't write script file: %s\n", path.get_chars());
}

bool save_blocks(const kxBlockEditorSettings& settings, const kxCollisionBlockContainer& blocks) {
    kxString folder;
    kxString path;
    if (!settings.get_folder_path(folder) || !settings.get_blocks_path(path)) return false;
    if (!kxAssetFiles::create_folders(folder.get_chars())) {
        printf("Can't create folder: %s\n", folder.get_chars());
        return false;
    }
    kxXmlDocument doc;
    blocks.write_xml(doc.create("blocks"));
    if (!doc.write_file(path.get_chars())) return false;
    printf("saved blocks xml!\n");
    write_script_template(settings);
    return true;
}

bool save_map(const kxBlockEditorSettings& settings, const kxCollisionBlockContainer& blocks,
              kxCollisionBlockBases& bases) {
    kxString map_path;
    kxString folder;
    if (!settings.get_map_path(map_path) || !settings.get_folder_path(folder)) return false;
    if (!kxAssetFiles::create_folders(folder.get_chars())) {
        printf("Can't create folder: %s\n", folder.get_chars());
        return false;
    }
    // The map's levels follow the blocks as a room loads them from the file about to be saved
    // (halves derived under slopes included), not the editor's grid of placed blocks.
    std::unique_ptr<kxCollisionBlockContainer> as_loaded(new kxCollisionBlockContainer());
    as_loaded->set_shapes(&bases);
    {
        kxXmlDocument doc;
        blocks.write_xml(doc.create("blocks"));
        as_loaded->load_xml(doc.get_root(), map_path.get_chars());
    }
    std::unique_ptr<kxWorldTileContainer> fresh(new kxWorldTileContainer());
    fresh->build(as_loaded.get(), nullptr, true, true);
    kxTiledMapWriter writer;
    bool written = false;
    if (kxFolderControl::file_exists(map_path.get_chars())) {
        // the blocks of the last save tell the writer which tiles the designer has not touched
        std::unique_ptr<kxCollisionBlockContainer> old_blocks(new kxCollisionBlockContainer());
        old_blocks->set_shapes(&bases);
        old_blocks->set_tile_size(settings.tile_size);
        kxString blocks_path;
        settings.get_blocks_path(blocks_path);
        if (kxFolderControl::file_exists(blocks_path.get_chars())) {
            kxXmlDocument doc;
            if (doc.read_file(blocks_path.get_chars())) old_blocks->load_xml(doc.get_root(), blocks_path.get_chars());
        }
        std::unique_ptr<kxWorldTileContainer> old_tiles(new kxWorldTileContainer());
        old_tiles->build(old_blocks.get(), nullptr, true, true);
        written = writer.update_map(*fresh, *old_tiles, map_path.get_chars());
        if (written) printf("rewrote tiled xml!\n");
    } else {
        const char* const tilesets[4] = {settings.template_set.get_chars(), settings.transparent_set.get_chars(),
                                         settings.main_set.get_chars(), settings.object_set.get_chars()};
        const char* extra[kxBlockEditorSettings::max_sets];
        for (int i = 0; i < settings.set_count; ++i) extra[i] = settings.sets[i].get_chars();
        written = writer.write_map(*fresh, map_path.get_chars(), tilesets, extra, settings.set_count);
        if (written) printf("created tiled xml!\n");
    }
    if (!written) printf("Can't write tiled map: %s\n", map_path.get_chars());
    const bool saved = save_blocks(settings, blocks);
    return written && saved;
}

// The tilesets lie in the room's parent folder, beside the room folders.
static bool get_sets_folder(const kxBlockEditorSettings& settings, kxString& out) {
    if (!kxAssetFiles::is_inside_root(settings.path.get_chars())) {
        printf("Refused tileset folder outside the data root: %s\n", settings.path.get_chars());
        return false;
    }
    kxAssetFiles::get_data_path(out, settings.path.get_chars());
    return true;
}

bool write_tilesets(const kxBlockEditorSettings& settings) {
    kxString folder;
    if (!get_sets_folder(settings, folder)) return false;
    kxTiledMapWriter writer;
    bool ok = writer.write_tileset_from_image(folder.get_chars(), settings.main_image.get_chars(),
                                              settings.main_set.get_chars(), settings.tile_size);
    if (!kxAssetFiles::is_inside_root(settings.object_set.get_chars()) || settings.object_set.is_empty()) {
        printf("Refused object tileset name: %s\n", settings.object_set.get_chars());
        return false;
    }
    kxString objects = folder;
    objects += "/";
    objects += settings.object_set;
    // a designer's object tileset is never replaced
    if (!kxFolderControl::file_exists(objects.get_chars())) ok = writer.write_empty_tileset(objects.get_chars()) && ok;
    return ok;
}

bool build_template_tiles(const kxBlockEditorSettings& settings, kxCollisionBlockBases& bases) {
    kxString folder;
    kxAssetFiles::get_data_path(folder, "Maps");
    if (!kxAssetFiles::create_folders(folder.get_chars())) {
        printf("Can't create folder: %s\n", folder.get_chars());
        return false;
    }
    if (!bases.write_template_tiles(settings.tile_size)) {
        printf("Can't write template tiles with tile size: %d\n", settings.tile_size);
        return false;
    }
    printf("Built template tiles with tile size: %d.\n", settings.tile_size);
    kxTiledMapWriter writer;
    return writer.write_tileset_from_image(folder.get_chars(), "template_tiles.png", "template_tiles.tsx",
                                           settings.tile_size);
}

}  // namespace kxBlockEditorFiles
