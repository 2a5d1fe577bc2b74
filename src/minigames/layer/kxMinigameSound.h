// The minigames' sounds and music by name through the engine's sound engine. A sound or song
// with an empty name is not played; without an engine nothing happens.
#pragma once

#include "foundation/kxString.h"

struct kxMinigameSound {
    // Once at volume 1.
    static void play(const kxString& name);
    // The song, looped without end.
    static void play_song(const kxString& name);
    static void pause_music();
    static void resume_music();
    static void halt_music();
};
