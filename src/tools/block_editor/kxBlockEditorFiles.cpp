#include "tools/block_editor/kxBlockEditorFiles.h"

#include <cstdio>
#include <cstring>

#include "collision/kxCollisionBlockContainer.h"
#include "foundation/kxFolderControl.h"
#include "foundation/kxXmlDocument.h"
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
    // a script the designer has started is never touched
    if (kxFolderControl::file_exists(path.get_chars())) return;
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

}  // namespace kxBlockEditorFiles
