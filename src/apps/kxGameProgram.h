// The four top objects the game and the developer program start with, made and taken down in
// one order: the folder control, the configuration (CONFIG.txt of the working folder), the
// engine and the state manager; at the end the manager goes first and the engine (and SDL) is
// shut down before it is deleted.
//
//   kxGameProgram program;
//   if (program.manager->open(program.engine)) program.manager->run();
#pragma once

#include <cstdio>

#include "apps/kxLeakCheck.h"
#include "engine/kxEngineSDL.h"
#include "foundation/kxConfig.h"
#include "foundation/kxFolderControl.h"
#include "game/kxGameStateManager.h"

struct kxGameProgram {
    // audio off: a program that plays nothing opens no audio device (kxEngineSDL::set_audio).
    explicit kxGameProgram(bool audio = true) {
        folders = new kxFolderControl();
        config = new kxConfig();
        config->load("");
        // A start-up step that fails (SDL, the window, the GL 3.3 context, GLEW) prints its line
        // and ends the program with status 1.
        engine = new kxEngineSDL();
        engine->set_audio(audio);
        engine->init();
        manager = new kxGameStateManager();
    }
    ~kxGameProgram() {
        delete manager;
        check_leaks_before_sdl_quit();
        engine->shutdown();
        delete engine;
        delete config;
        delete folders;
        fflush(stdout);
    }
    kxGameProgram(const kxGameProgram&) = delete;
    kxGameProgram& operator=(const kxGameProgram&) = delete;

    kxFolderControl* folders = nullptr;
    kxConfig* config = nullptr;
    kxEngineSDL* engine = nullptr;
    kxGameStateManager* manager = nullptr;
};
