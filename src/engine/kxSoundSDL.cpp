#include "engine/kxSoundSDL.h"

#include <cstdio>

#include "foundation/kxFileCheck.h"

void kxSoundSDL::load(const char* p) {
    free();
    path = p;
    // a sound is decoded whole: a FIFO or a device would never end
    // decoded from the very file that was checked, not reopened by name
    FILE* file = kxFileCheck::open(p, kxFileCheck::binary_cap);
    SDL_RWops* stream = file ? SDL_RWFromFP(file, SDL_TRUE) : nullptr;
    if (stream)
        chunk = Mix_LoadWAV_RW(stream, 1);
    else {
        if (file) fclose(file);
        SDL_SetError("Couldn't open %s", p ? p : "");
    }
    if (!chunk) printf("Mix_LoadWAV: %s\n", SDL_GetError());
}

void kxSoundSDL::load_from_stream(SDL_RWops* stream) {
    free();
    chunk = Mix_LoadWAV_RW(stream, 1);
    if (!chunk) printf("Mix_LoadWAV: %s\n", SDL_GetError());
}

void kxSoundSDL::free() {
    if (chunk) Mix_FreeChunk(chunk);
    chunk = nullptr;
}

int kxSoundSDL::play_on_channel(int channel, int loops) {
    if (!chunk) return -1;
    return Mix_PlayChannelTimed(channel, chunk, loops, -1);
}
