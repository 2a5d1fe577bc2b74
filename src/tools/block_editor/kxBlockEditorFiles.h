// The block editor's file commands that need nothing of the editor but its settings and
// blocks. Every success line is printed only after its write succeeded.
#pragma once

class kxBlockEditorSettings;
class kxCollisionBlockBases;
class kxCollisionBlockContainer;
class kxXmlDocument;

namespace kxBlockEditorFiles {

// The four-line script a new room starts with.
extern const char* const script_template;

// Reads the room's blocks file into doc; false with "Can't load file: <path>" when it cannot.
bool read_blocks_file(const kxBlockEditorSettings& settings, kxXmlDocument& doc);
// Creates every missing level of the room folder, writes the blocks file and, when the room has
// no script file yet, the script template. A room map that does not list the blocks its tiles
// were drawn for, or lists them unreadably, is given the list of the blocks file it replaces,
// written together with it. True when the blocks file holds the blocks.
bool save_blocks(const kxBlockEditorSettings& settings, const kxCollisionBlockContainer& blocks);

// Writes the room's Tiled map from the blocks (a new map, or an update of the existing one
// given the blocks its tiles were drawn for) together with the blocks file: both are written or
// neither (one line says why), then the script template when there is none. A map drawn for
// these very blocks, and a file that holds its content already, keep their bytes; the map's line
// says whether it was created, rewritten or left as it was. True when both hold what was saved.
bool save_map(const kxBlockEditorSettings& settings, const kxCollisionBlockContainer& blocks,
              kxCollisionBlockBases& bases);
// The main tileset cut from its image, and the empty object tileset when there is none yet.
bool write_tilesets(const kxBlockEditorSettings& settings);
// The template tiles of every block shape and their tileset, in "Maps".
bool build_template_tiles(const kxBlockEditorSettings& settings, kxCollisionBlockBases& bases);

}  // namespace kxBlockEditorFiles
