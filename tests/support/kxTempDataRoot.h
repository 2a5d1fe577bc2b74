// A temporary folder that is the data root while it lives: its own folder control (which makes
// itself p_folder_control) has the folder as its base.
#pragma once

#include "foundation/kxFolderControl.h"
#include "support/kxTestUtil.h"

namespace kxtest {

class TempDataRoot : public TempDir {
public:
    TempDataRoot() { folders.set_base_folder((path() + "/").c_str()); }
    kxFolderControl& get_folders() { return folders; }

private:
    kxFolderControl folders;
};

}  // namespace kxtest
