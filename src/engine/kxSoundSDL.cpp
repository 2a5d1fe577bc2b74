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
        chunk = kxMixer::get().load_wav_rw(stream, 1);
    else {
        if (file) fclose(file);
        SDL_SetError("Couldn't open %s", p ? p : "");
    }
    if (!chunk && (!stream || !kxMixer::get().is_missing())) printf("Mix_LoadWAV: %s\n", SDL_GetError());
}

void kxSoundSDL::load_from_stream(SDL_RWops* stream) {
    free();
    chunk = kxMixer::get().load_wav_rw(stream, 1);
    // without a mixer its one line said it all
    if (!chunk && !kxMixer::get().is_missing()) printf("Mix_LoadWAV: %s\n", SDL_GetError());
}

void kxSoundSDL::free() {
    if (chunk) kxMixer::get().free_chunk(chunk);
    chunk = nullptr;
}

int kxSoundSDL::play_on_channel(int channel, int loops) {
    if (!chunk) return -1;
    return kxMixer::get().play_channel_timed(channel, chunk, loops, -1);
}
