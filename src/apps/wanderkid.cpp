// The game: builds the folder control, the configuration, the engine and the state manager,
// runs the frame loop until the engine stops, then takes them down in the opposite order, shutting
// the engine (and SDL) down before deleting it. CONFIG.txt is read from the working folder.
#include <cstdio>

#include "apps/kxLeakCheck.h"
#include "engine/kxEngineSDL.h"
#include "foundation/kxConfig.h"
#include "foundation/kxFolderControl.h"
#include "game/kxGameStateManager.h"

int main(int, char**) {
    kxFolderControl* folders = new kxFolderControl();
    kxConfig* config = new kxConfig();
    config->load("");
    // A start-up step that fails (SDL, the window, the GL 3.3 context, GLEW) prints its line and
    // ends the program with status 1.
    kxEngineSDL* engine = new kxEngineSDL();
    engine->init();

    kxGameStateManager* manager = new kxGameStateManager();
    // Without the engine's resources nothing could be drawn: stop after the message.
    const bool opened = manager->open(engine);
    if (opened) manager->run();

    delete manager;
    check_leaks_before_sdl_quit();
    engine->shutdown();
    delete engine;
    delete config;
    delete folders;
    fflush(stdout);
    return opened ? 0 : 1;
}
