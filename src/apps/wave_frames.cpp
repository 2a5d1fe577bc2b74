// Writes the looping wave frames of the water kinds: wave_frames <data root> [spring|sine
// [frames height width components]]. Exits with 0 when every frame was written, else 1.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/kxEngineSDL.h"
#include "foundation/kxFolderControl.h"
#include "world/kxWaveGenerator.h"

namespace {

const char* const usage = "usage: wave_frames <data root> [spring|sine [frames height width components]]";

// Accepts only a whole decimal number from 1 to 100000 with nothing after it, so an empty text,
// "12x" and "0" all fail and out is left unchanged.
bool parse_int(const char* text, int& out) {
    char* end = nullptr;
    errno = 0;
    const long v = strtol(text, &end, 10);
    if (end == text || *end != 0 || errno != 0 || v < 1 || v > 100000) return false;
    out = static_cast<int>(v);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    kxWaveSettings settings;
    bool sine = false;
    // Two arguments take the spring kind with default settings, three choose the kind, and seven
    // add the four sizes; any word other than spring or sine fails.
    bool ok = argc == 2 || argc == 3 || argc == 7;
    if (ok && argc >= 3) {
        sine = strcmp(argv[2], "sine") == 0;
        ok = sine || strcmp(argv[2], "spring") == 0;
    }
    // && stops at the first bad number, and any failure prints the usage.
    if (ok && argc == 7)
        ok = parse_int(argv[3], settings.frame_count) && parse_int(argv[4], settings.height) &&
             parse_int(argv[5], settings.width) && parse_int(argv[6], settings.components);
    if (!ok) {
        printf("%s\n", usage);
        fflush(stdout);
        return 1;
    }
    kxFolderControl* folders = new kxFolderControl();
    folders->set_base_folder(argv[1]);
    kxEngineSDL* engine = new kxEngineSDL();
    // Headless start; the images are released before the engine is deleted.
    engine->init_headless();
    ok = sine ? kxWaveGenerator::generate_sine_frames(settings) : kxWaveGenerator::generate_spring_frames(settings);
    engine->release_images();
    delete engine;
    delete folders;
    fflush(stdout);
    return ok ? 0 : 1;
}
