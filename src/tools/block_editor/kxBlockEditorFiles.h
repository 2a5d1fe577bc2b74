// The block editor's file commands that need nothing of the editor but its settings and
// blocks. Every success line is printed only after its write succeeded.
#pragma once

class kxBlockEditorSettings;
class kxCollisionBlockContainer;
class kxXmlDocument;

namespace kxBlockEditorFiles {

// The four-line script a new room starts with.
extern const char* const script_template;

// Reads the room's blocks file into doc; false with "Can't load file: <path>" when it cannot.
bool read_blocks_file(const kxBlockEditorSettings& settings, kxXmlDocument& doc);
// Creates every missing level of the room folder, writes the blocks file and, when the room has
// no script file yet, the script template. True when the blocks file was written.
bool save_blocks(const kxBlockEditorSettings& settings, const kxCollisionBlockContainer& blocks);

}  // namespace kxBlockEditorFiles
