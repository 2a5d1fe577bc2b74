#include "engine/kxSongSDL.h"

#include <cstdio>

#include "foundation/kxFileCheck.h"

void kxSongSDL::load() {
    if (music) return;
    // streamed from the very file that was checked, not reopened by name; the format is
    // told from the file's first bytes
    FILE* file = kxFileCheck::open(path.get_chars(), kxFileCheck::binary_cap);
    SDL_RWops* stream = file ? SDL_RWFromFP(file, SDL_TRUE) : nullptr;
    if (stream)
        music = kxMixer::get().load_mus_rw(stream, 1);
    else {
        if (file) fclose(file);
        SDL_SetError("Couldn't open %s", path.get_chars());
    }
    if (!music && (!stream || !kxMixer::get().is_missing())) printf("Mix_LoadMUS: %s\n", SDL_GetError());
}

void kxSongSDL::free() {
    if (music) kxMixer::get().free_music(music);  // halts it first when it plays
    music = nullptr;
    delete[] block;
    block = nullptr;
}

void kxSongSDL::play(int loops) {
    if (music) {
        printf("playing now\n");
        kxMixer::get().play_music(music, loops);
    } else {
        printf("cant playing now\n");
    }
}

void kxSongSDL::load_from_stream(SDL_RWops* stream, unsigned char* bytes) {
    free();
    music = stream ? kxMixer::get().load_mus_rw(stream, 1) : nullptr;
    if (!music) {
        // without a mixer its one line said it all
        if (!kxMixer::get().is_missing()) printf("Mix_LoadMUS: %s\n", SDL_GetError());
        delete[] bytes;
        return;
    }
    block = bytes;
}
