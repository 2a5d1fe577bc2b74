// The game: builds the folder control, the configuration, the engine and the state manager,
// runs the frame loop until the engine stops, then takes them down in the opposite order, shutting
// the engine (and SDL) down before deleting it. CONFIG.txt is read from the working folder.
#include "apps/kxGameProgram.h"

int main(int, char**) {
    kxGameProgram program;
    // Without the engine's resources nothing could be drawn, and without the world data there is
    // no game: stop after the message.
    const bool opened = program.manager->open(program.engine);
    if (opened) program.manager->run();
    return opened && !program.manager->has_failed() ? 0 : 1;
}
