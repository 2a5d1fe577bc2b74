// The developer program: starts as the game does (folder control, CONFIG.txt of the working
// folder, engine, state manager) and runs the one entry its argument names:
//   block-editor   the game opens in the block editor instead of the main menu (Shift+Q leads on
//                  into the game);
//   object-editor  the game opens in the object editor instead of the main menu (Esc ends it);
//   build-caches   writes every binary cache under Bin and stops: status 0 when all were written;
//                  it plays nothing and opens no audio device.
// Anything else prints the usage line and ends with status 1.
#include <cstdio>
#include <cstring>

#include "apps/kxGameProgram.h"
#include "foundation/kxStopSignal.h"
#include "game/kxMainMenuState.h"
#include "tools/block_editor/kxBlockEditorState.h"
#include "tools/object_editor/kxObjectEditorState.h"

namespace {

enum Entry { ENTRY_NONE = -1, ENTRY_BLOCK_EDITOR, ENTRY_OBJECT_EDITOR, ENTRY_BUILD_CACHES, ENTRY_COUNT };

// In Entry order.
const char* const entry_names[ENTRY_COUNT] = {"block-editor", "object-editor", "build-caches"};

Entry find_entry(int argc, char** argv) {
    if (argc != 2) return ENTRY_NONE;
    for (int i = 0; i < ENTRY_COUNT; ++i)
        if (strcmp(argv[1], entry_names[i]) == 0) return static_cast<Entry>(i);
    return ENTRY_NONE;
}

void print_usage() {
    printf("usage: wanderkid_dev");
    for (int i = 0; i < ENTRY_COUNT; ++i) printf("%s%s", i == 0 ? " " : " | ", entry_names[i]);
    printf("\n");
}

// The state the frame loop starts in; null for entries without a frame loop.
kxGameState* first_state(Entry entry, kxGameStateManager& manager) {
    switch (entry) {
    case ENTRY_BLOCK_EDITOR:
        return manager.get_block_editor_state();
    case ENTRY_OBJECT_EDITOR:
        return manager.get_object_editor_state();
    default:
        return nullptr;
    }
}

}  // namespace

int main(int argc, char** argv) {
    const Entry entry = find_entry(argc, argv);
    if (entry == ENTRY_NONE) {
        print_usage();
        return 1;
    }

    // writing caches plays nothing: no audio device is opened (a machine may have none)
    kxGameProgram program(entry != ENTRY_BUILD_CACHES);
    kxGameStateManager* manager = program.manager;
    kxGameState* first = first_state(entry, *manager);
    // the editors end on SIGTERM as on Escape (after the engine, whose handler this replaces)
    if (first) kxStopSignal::install();
    bool ok = manager->open(program.engine, first);
    if (ok) {
        if (entry == ENTRY_BUILD_CACHES)
            ok = manager->get_main_menu_state()->build_caches();
        else
            manager->run();
    }
    return ok && !manager->has_failed() ? 0 : 1;
}
