// A sound decoded whole into an SDL_mixer chunk.
#pragma once

#include <SDL.h>

#include "engine/kxMixer.h"
#include "engine/kxSound.h"

class kxSoundSDL : public kxSound {
public:
    kxSoundSDL() = default;
    // Frees the strings only; the engine frees the chunk (delete_sound) before.
    ~kxSoundSDL() override = default;

    void load(const char* path) override;
    void free() override;
    // Decodes the whole stream and closes it.
    void load_from_stream(SDL_RWops* stream);
    // Mixer channel result, -1 when nothing was started.
    int play_on_channel(int channel, int loops);

    bool is_loaded() const { return chunk != nullptr; }
    Mix_Chunk* get_chunk() { return chunk; }

private:
    Mix_Chunk* chunk = nullptr;
};
