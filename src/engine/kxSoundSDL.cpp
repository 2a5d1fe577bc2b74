#include "engine/kxSoundSDL.h"

#include <cstdio>

#include "foundation/kxFileCheck.h"

void kxSoundSDL::load(const char* p) {
    free();
    path = p;
    // a sound is decoded whole: a FIFO or a device would never end
    if (kxFileCheck::check(p, kxFileCheck::binary_cap) == kxFileCheck::ok)
        chunk = Mix_LoadWAV_RW(SDL_RWFromFile(p, "rb"), 1);
    else
        SDL_SetError("Couldn't open %s", p ? p : "");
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
