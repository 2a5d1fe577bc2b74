// Opens the engine's window and draws a test scene from the sample data: atlas sprites, a
// line of sprite-font text, an animated sprite, debug shapes and a projected box. Reads the
// frame back, checks its pixels, saves it as PNG and times a run of limited frames.
//
//   SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x720x24" build/engine_check [out.png] [data root]
//
// Exit status: 0 when every check passed, 1 otherwise.
#include <cstdio>

#include "apps/kxEngineCheck.h"

int main(int argc, char** argv) {
    const char* png_path = argc > 1 ? argv[1] : "engine_check.png";
    const char* data_root = argc > 2 ? argv[2] : "Data/";
    kxEngineCheck* check = new kxEngineCheck();
    const int failed = check->run(data_root, png_path, 300);
    delete check;
    fflush(stdout);
    return failed == 0 ? 0 : 1;
}
