#include "tools/block_editor/kxBlockEditorFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "collision/kxCollisionBlockContainer.h"
#include "foundation/kxAtomicFile.h"
#include "foundation/kxDataReport.h"
#include "foundation/kxFileCheck.h"
#include "foundation/kxFolderControl.h"
#include "foundation/kxXmlDocument.h"
#include "world/kxDrawnBlocks.h"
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
        kxDataReport::print("Can't load file: %s\n", path.get_chars());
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
        kxDataReport::print("Can't write script file: %s\n", path.get_chars());
}

// The levels of a room folder a save made: taken away again unless the save wrote its files,
// so that a refused first save leaves no empty room behind.
class kxMadeRoomFolders {
public:
    ~kxMadeRoomFolders() {
        if (kept) return;
        for (auto it = made.rbegin(); it != made.rend(); ++it) rmdir(it->c_str());
    }
    std::vector<std::string> made;
    bool kept = false;
};

// The room folder (every missing level of it) and the blocks file's path.
static bool prepare_room_folder(const kxBlockEditorSettings& settings, kxString& blocks_path, kxMadeRoomFolders& made) {
    kxString folder;
    if (!settings.get_folder_path(folder) || !settings.get_blocks_path(blocks_path)) return false;
    if (!kxAssetFiles::create_folders(folder.get_chars(), &made.made)) {
        kxDataReport::print("Can't create folder: %s\n", folder.get_chars());
        return false;
    }
    return true;
}

// The tiles of a blocks document as a room builds them when it loads the file, together with
// those blocks: the tiles and their slices point into the blocks, so both live and go together
// (blocks declared first, destroyed last).
struct BuiltTiles {
    std::unique_ptr<kxCollisionBlockContainer> blocks{new kxCollisionBlockContainer()};
    std::unique_ptr<kxWorldTileContainer> tiles{new kxWorldTileContainer()};
};

static void build_tiles(const kxXmlNode& root, const char* source, kxCollisionBlockBases& bases, int tile_size,
                        BuiltTiles& out) {
    out.blocks->set_shapes(&bases);
    out.blocks->set_tile_size(tile_size);
    kxDataScope scope(source);
    if (root.is_valid()) out.blocks->load_xml(root, source);
    out.tiles->build(out.blocks.get(), nullptr, true, true);
}

// The map property listing the blocks its tile layers were last drawn for (kxDrawnBlocks).
// Shift+B moves the blocks file on without the map, and a save stopped between its renames
// leaves the new map beside the old blocks file: only the map itself knows which blocks its
// tiles show.
static void record_drawn_blocks(const kxXmlNode& map, const std::string& value) {
    kxTiledMapWriter::find_or_add_map_property(map, kxDrawnBlocks::property_name).set_string("value", value.c_str());
}

// The map's list of the blocks its tiles were drawn for; null when it has none, or an empty one
// (which says no more).
static const char* drawn_list(const kxXmlNode& map) {
    const kxXmlNode p = kxTiledMapWriter::find_map_property(map, kxDrawnBlocks::property_name);
    const char* value = p.is_valid() ? p.get_string("value") : nullptr;
    return kxDrawnBlocks::is_list(value) ? value : nullptr;
}

// The blocks a map's tiles were drawn for, as a blocks document; false when the map does not
// say (drawn in Tiled, or saved before it kept them) or, after a line, when what it says cannot
// be read.
static bool read_drawn_blocks(const kxXmlNode& map, int tile_size, const char* map_path, kxXmlDocument& out) {
    const char* list = drawn_list(map);
    if (!list) return false;
    int entry = 0;
    std::string bad;
    if (kxDrawnBlocks::read(list, tile_size, out, entry, bad)) return true;
    kxDataReport::print("Can't read entry %d of the drawn blocks of %s (\"%s\"): its tiles are compared with the blocks file\n",
                        entry, map_path, bad.c_str());
    return false;
}

// Whether the file holds that text already, so that a save changing nothing leaves the file's
// bytes as they were. Line ends after the last element do not count (an editor may leave out
// the last one, or an earlier save have written an empty line after it); a file too short for
// the text is not read.
static bool holds_already(const char* path, const std::string& text) {
    const auto body = [](const std::string& s) {
        size_t n = s.size();
        while (n > 0 && (s[n - 1] == '\n' || s[n - 1] == '\r')) --n;
        return n;
    };
    const size_t n = body(text);
    struct stat st;
    if (lstat(path, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<unsigned long long>(st.st_size) < n) return false;
    std::string held;
    if (kxFileCheck::read_all(path, kxFileCheck::text_cap, held) != kxFileCheck::ok) return false;
    return body(held) == n && held.compare(0, n, text, 0, n) == 0;
}

// The map and the blocks file written as one: both or neither (one line says why). A file that
// holds its content already is not written, nor the map when map_doc is null; map_written
// tells whether the map was.
static bool write_map_and_blocks(const char* map_path, const kxXmlDocument* map_doc, const char* blocks_path,
                                 const kxXmlDocument& blocks_doc, bool& map_written) {
    map_written = false;
    const char* const paths[2] = {map_path, blocks_path};
    for (const char* path : paths)
        if (!kxAssetFiles::keep_unfinished_save(path)) return false;
    const kxXmlDocument* const docs[2] = {map_doc, &blocks_doc};
    const char* changed[2];
    std::string texts[2];
    int count = 0;
    bool map_changed = false;
    for (int i = 0; i < 2; ++i) {
        if (!docs[i]) continue;
        docs[i]->print_text(texts[count]);
        if (holds_already(paths[i], texts[count])) continue;
        map_changed = map_changed || i == 0;
        changed[count++] = paths[i];
    }
    const int failed = count > 0 ? kxAtomicFile::write_together(changed, texts, count) : -1;
    if (failed >= 0) {
        kxDataReport::print("Can't write %s: the map and the blocks are left as they were\n", changed[failed]);
        return false;
    }
    map_written = map_changed;
    return true;
}

// A room map that does not list the blocks its tiles were drawn for, or whose list cannot be
// read, was drawn for the blocks file as it is: before the file moves on without the map, the
// map is given that list (in map_doc), or the next Shift+S would take the new blocks for drawn.
// False when the map needs nothing (none, one that lists them, or one that cannot be read:
// Shift+S will not write it).
static bool list_drawn_blocks_before_save(const kxBlockEditorSettings& settings, const char* blocks_path,
                                          kxXmlDocument& map_doc, kxString& map_path) {
    if (!settings.get_map_path(map_path) || !kxFolderControl::file_exists(map_path.get_chars())) return false;
    if (kxFolderControl::folder_exists(map_path.get_chars()) || !map_doc.read_file(map_path.get_chars())) return false;
    const kxXmlNode map = map_doc.get_root("map");
    if (!map.is_valid()) return false;
    kxXmlDocument listed;
    if (read_drawn_blocks(map, settings.tile_size, map_path.get_chars(), listed)) return false;
    // read as Shift+S reads it for such a map: missing or unreadable, no blocks
    kxXmlDocument drawn;
    if (kxFolderControl::file_exists(blocks_path)) drawn.read_file(blocks_path);
    record_drawn_blocks(map, kxDrawnBlocks::list_of(drawn.get_root()));
    return true;
}

bool save_blocks(const kxBlockEditorSettings& settings, const kxCollisionBlockContainer& blocks) {
    kxString path;
    kxMadeRoomFolders made;
    if (!prepare_room_folder(settings, path, made) || !kxAssetFiles::keep_unfinished_save(path.get_chars())) return false;
    kxXmlDocument doc;
    blocks.write_xml(doc.create("blocks"));
    kxXmlDocument map_doc;
    kxString map_path;
    if (list_drawn_blocks_before_save(settings, path.get_chars(), map_doc, map_path)) {
        bool map_written;
        if (!write_map_and_blocks(map_path.get_chars(), &map_doc, path.get_chars(), doc, map_written)) return false;
    } else {
        // one text, compared with the file and written when it differs
        std::string text;
        doc.print_text(text);
        if (!holds_already(path.get_chars(), text) && !kxAtomicFile::write(path.get_chars(), text.data(), text.size())) {
            kxXmlDocument::report_write_failure(path.get_chars());
            return false;
        }
    }
    made.kept = true;
    printf("saved blocks xml!\n");
    write_script_template(settings);
    return true;
}

// Tells the map writer which key makes each tileset the editor makes itself.
static void add_key_hints(const kxBlockEditorSettings& settings, kxTiledMapWriter& writer) {
    writer.add_missing_hint(settings.template_set.get_chars(), "Shift+X builds the template tiles");
    writer.add_missing_hint(settings.main_set.get_chars(), "Shift+T builds the room's tilesets");
    writer.add_missing_hint(settings.object_set.get_chars(), "Shift+T builds the room's tilesets");
}

bool save_map(const kxBlockEditorSettings& settings, const kxCollisionBlockContainer& blocks,
              kxCollisionBlockBases& bases) {
    kxString map_path;
    kxString blocks_path;
    // the writer finds the tilesets through the room folder ("<room>/../<set>"), so it is made
    // first
    kxMadeRoomFolders made;
    if (!settings.get_map_path(map_path) || !prepare_room_folder(settings, blocks_path, made)) return false;
    kxXmlDocument blocks_doc;
    blocks.write_xml(blocks_doc.create("blocks"));
    // The map's levels follow the blocks as a room loads them from the file about to be saved
    // (halves derived under slopes included), not the editor's grid of placed blocks.
    BuiltTiles fresh;
    build_tiles(blocks_doc.get_root(), blocks_path.get_chars(), bases, settings.tile_size, fresh);
    kxTiledMapWriter writer;
    add_key_hints(settings, writer);
    kxXmlDocument map_doc;
    const bool rewrite = kxFolderControl::file_exists(map_path.get_chars());
    bool built = false;
    bool map_changes = true;
    // a map that cannot be read is left alone (the XML layer named it)
    if (rewrite && !map_doc.read_file(map_path.get_chars())) return false;
    // the blocks the map's tiles are drawn for once it is saved
    const std::string drawn_value = kxDrawnBlocks::list_of(blocks_doc.get_root());
    const char* drawn = drawn_list(map_doc.get_root("map"));
    if (rewrite && drawn && drawn_value == drawn) {
        // Its tiles were drawn for these very blocks: every level is as drawn, and the map
        // stays as it is, bytes and all, but for template tiles it lists and no tile uses.
        map_changes = kxTiledMapWriter::drop_unused_template_tileset(map_doc.get_root("map"), map_path.get_chars(),
                                                                     settings.template_set.get_chars());
        built = true;
    } else if (rewrite) {
        // The blocks the map's tiles were drawn for tell the writer which tiles the designer
        // has not touched. A map that does not list them was drawn for the blocks file as the
        // last save left it.
        kxXmlDocument old_doc;
        const char* old_source = map_path.get_chars();
        if (!read_drawn_blocks(map_doc.get_root("map"), settings.tile_size, map_path.get_chars(), old_doc)) {
            old_doc.clear();
            old_source = blocks_path.get_chars();
            if (kxFolderControl::file_exists(blocks_path.get_chars())) old_doc.read_file(blocks_path.get_chars());
        }
        BuiltTiles old_tiles;
        build_tiles(old_doc.get_root(), old_source, bases, settings.tile_size, old_tiles);
        built = writer.update_read_map(*fresh.tiles, *old_tiles.tiles, map_path.get_chars(),
                                       settings.template_set.get_chars(), map_doc);
    } else {
        const char* const tilesets[4] = {settings.template_set.get_chars(), settings.transparent_set.get_chars(),
                                         settings.main_set.get_chars(), settings.object_set.get_chars()};
        const char* extra[kxBlockEditorSettings::max_sets];
        for (int i = 0; i < settings.set_count; ++i) extra[i] = settings.sets[i].get_chars();
        built = writer.build_map(*fresh.tiles, map_path.get_chars(), tilesets, extra, settings.set_count, map_doc);
    }
    // the writer has said why; the map and the blocks stay as they were
    if (!built) return false;
    record_drawn_blocks(map_doc.get_root("map"), drawn_value);

    // The map's tiles and the blocks belong together: both files are written or neither.
    bool map_written;
    if (!write_map_and_blocks(map_path.get_chars(), map_changes ? &map_doc : nullptr, blocks_path.get_chars(),
                              blocks_doc, map_written))
        return false;
    made.kept = true;
    if (!rewrite) printf("created tiled xml!\n");
    else if (map_written) printf("rewrote tiled xml!\n");
    else printf("left tiled xml as it was: %s\n", kxDataReport::shown(map_path).c_str());
    printf("saved blocks xml!\n");
    write_script_template(settings);
    return true;
}

// The tilesets lie in the room's parent folder, beside the room folders.
static bool get_sets_folder(const kxBlockEditorSettings& settings, kxString& out) {
    if (!kxAssetFiles::is_inside_root(settings.path.get_chars())) {
        kxDataReport::print("Refused tileset folder outside the data root: %s\n", settings.path.get_chars());
        return false;
    }
    kxFolderControl::get_data_path(out, settings.path.get_chars());
    return true;
}

bool write_tilesets(const kxBlockEditorSettings& settings) {
    kxString folder;
    if (!get_sets_folder(settings, folder)) return false;
    kxTiledMapWriter writer;
    bool ok = writer.write_tileset_from_image(folder.get_chars(), settings.main_image.get_chars(),
                                              settings.main_set.get_chars(), settings.tile_size);
    if (!kxAssetFiles::is_inside_root(settings.object_set.get_chars()) || settings.object_set.is_empty()) {
        kxDataReport::print("Refused object tileset name: %s\n", settings.object_set.get_chars());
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
    // the tiles and their tileset take long (tens of seconds at the usual size): the line comes
    // first, and out at once, so nobody takes the editor for hung
    printf("Building template tiles with tile size: %d...\n", settings.tile_size);
    fflush(stdout);
    kxString folder;
    kxFolderControl::get_data_path(folder, "Maps");
    if (!kxAssetFiles::create_folders(folder.get_chars())) {
        kxDataReport::print("Can't create folder: %s\n", folder.get_chars());
        return false;
    }
    if (!bases.write_template_tiles(settings.tile_size)) {
        kxDataReport::print("Can't write template tiles with tile size: %d\n", settings.tile_size);
        return false;
    }
    kxTiledMapWriter writer;
    if (!writer.write_tileset_from_image(folder.get_chars(), "template_tiles.png", "template_tiles.tsx",
                                         settings.tile_size))
        return false;
    // only now is the work done: the tileset and its tiles take the longer part of it
    printf("Built template tiles with tile size: %d.\n", settings.tile_size);
    return true;
}

}  // namespace kxBlockEditorFiles
