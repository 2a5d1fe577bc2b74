// A sound instance on an SDL_mixer channel. Without a channel (-1) it does nothing but store
// its volume.
#pragma once

#include "engine/kxSoundInstance.h"

class kxSound;
class kxSoundSDL;

class kxSoundInstanceSDL : public kxSoundInstance {
public:
    kxSoundInstanceSDL() = default;

    void play() override;
    void pause() override;
    void resume() override;
    // Halts the channel and gives it up.
    void stop() override;
    bool is_playing() const override;
    bool has_channel() const override { return channel != -1; }
    void set_panning(float p) override;
    // Stores v; with a channel, the mixer volume v x the sound volume x 128, in 0..128.
    void set_volume(float v) override;

    void set_channel(int c) { channel = c; }
    int get_channel() const { return channel; }
    // A sound of another back end plays nothing.
    void set_sound(kxSound* s);
    kxSound* get_sound() const;
    const char* get_sound_name() const;
    // set_volume with the stored volume (after the sound volume changed).
    void apply_volume() { set_volume(volume); }

    // The mixer's left and right levels for a panning value.
    static void get_panning_levels(float p, int& left, int& right);
    // The mixer volume for an instance volume and the sound volume.
    static int get_mixer_volume(float v, float sound_volume);

private:
    kxSoundSDL* sound = nullptr;
    int channel = -1;
};
