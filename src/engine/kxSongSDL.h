// A song over SDL_mixer music. The mixer streams music while it plays, so a song loaded from
// memory owns its bytes until it is freed.
#pragma once

#include <SDL.h>

#include "engine/kxMixer.h"
#include "engine/kxSong.h"

class kxSongSDL : public kxSong {
public:
    kxSongSDL() = default;
    // Frees the strings only; the engine frees the music (delete_song) before.
    ~kxSongSDL() override = default;

    void load() override;
    void free() override;
    bool is_loaded() const override { return music != nullptr; }

    // "playing now" and Mix_PlayMusic when loaded, else "cant playing now".
    void play(int loops);
    // The stream is handed over to the mixer. block, when given, holds the stream's bytes
    // (allocated with new[]); the song keeps it while the music is loaded and frees it after.
    void load_from_stream(SDL_RWops* stream, unsigned char* block = nullptr);

private:
    Mix_Music* music = nullptr;
    unsigned char* block = nullptr;
};
