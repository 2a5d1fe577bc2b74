/*
 * Drives one SDL_mixer channel for a sound instance: each call that reaches the mixer first checks
 * that a channel is held, and stop gives the channel up by setting it back to -1. Two static
 * helpers turn the panning value into the mixer's left and right byte levels and the volume into
 * its 0..128 scale. Volume is stored even without a channel, so apply_volume can send it later.
 */
#include "engine/kxSoundInstanceSDL.h"

#include "engine/kxMixer.h"
#include "engine/kxSoundEngine.h"
#include "engine/kxSoundSDL.h"

void kxSoundInstanceSDL::set_sound(kxSound* s) { sound = dynamic_cast<kxSoundSDL*>(s); }

kxSound* kxSoundInstanceSDL::get_sound() const { return sound; }

const char* kxSoundInstanceSDL::get_sound_name() const { return sound ? sound->get_name() : ""; }

void kxSoundInstanceSDL::play() {
    if (channel == -1 || !sound) return;
    sound->play_on_channel(channel, loops);
}

void kxSoundInstanceSDL::pause() {
    if (channel != -1) kxMixer::get().pause(channel);
}

void kxSoundInstanceSDL::resume() {
    if (channel != -1) kxMixer::get().resume(channel);
}

void kxSoundInstanceSDL::stop() {
    if (channel == -1) return;
    kxMixer::get().halt_channel(channel);
    channel = -1;
}

bool kxSoundInstanceSDL::is_playing() const { return channel != -1 && kxMixer::get().playing(channel) == 1; }

void kxSoundInstanceSDL::get_panning_levels(float p, int& left, int& right) {
    // p = 0 gives f = 127.5 and b = 127, so left 128 and right 127; p = -1 gives left 255 and
    // right 0; p = 1 gives left 0 and right 255.
    float f = (p + 1.0f) * 0.5f * 255.0f;
    // only the low byte counts; keep the conversion defined for any input
    if (!(f > -1.0e6f)) f = 0.0f;
    if (f > 1.0e6f) f = 1.0e6f;
    const int b = static_cast<int>(f) & 0xff;
    left = 255 - b;
    right = b;
}

int kxSoundInstanceSDL::get_mixer_volume(float v, float sound_volume) {
    // v = 0.5 with sound volume 1 gives f = 64, mixer volume 64; a NaN or negative product gives
    // 0.
    const float f = v * sound_volume * 128.0f;
    // clamp before the conversion: a float beyond int's range has no int value
    if (!(f > 0.0f)) return 0;
    if (f >= 128.0f) return 128;
    return static_cast<int>(f);
}

void kxSoundInstanceSDL::set_panning(float p) {
    if (channel == -1) return;
    int left = 0, right = 0;
    get_panning_levels(p, left, right);
    kxMixer::get().set_panning(channel, static_cast<Uint8>(left), static_cast<Uint8>(right));
}

void kxSoundInstanceSDL::set_volume(float v) {
    volume = v;
    if (channel == -1) return;
    // With no sound engine the instance volume is used alone.
    const float sound_volume = p_sound_engine ? p_sound_engine->get_sound_volume() : 1.0f;
    kxMixer::get().volume(channel, get_mixer_volume(v, sound_volume));
}
