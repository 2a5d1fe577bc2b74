// The engine's start for tools that run without a display.
#include "engine/kxEngineSDL.h"

void kxEngineSDL::init_headless() {
    quit_requested = false;
    p_engine = this;
    binary_file = &binary;
}
