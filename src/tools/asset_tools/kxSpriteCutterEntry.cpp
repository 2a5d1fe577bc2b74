// The game shell's entry of the sprite cutter. It lives with the tools so that the game library
// does not reach into the tools library.
#include <memory>

#include "foundation/kxFolderControl.h"
#include "foundation/kxXmlDocument.h"
#include "game/kxMainMenuState.h"
#include "tools/asset_tools/kxSpriteCutter.h"

bool kxMainMenuState::run_sprite_cutter() {
    kxString path;
    kxFolderControl::get_data_path(path, "sprite_cutter.xml");
    kxXmlDocument doc;
    if (!doc.read_file(path.get_chars())) return false;
    std::unique_ptr<kxSpriteCutter> cutter(new kxSpriteCutter());
    // the lines of the cut (areas past the sheet) count with the file's
    kxDataScope scope(path.get_chars());
    return cutter->load_config(doc.get_root()) && cutter->cut_model();
}
