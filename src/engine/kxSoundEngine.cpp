/*
 * Clears p_sound_engine when the engine it points at is destroyed, and turns a sound entry into a
 * play_sound call.
 */
#include "engine/kxSoundEngine.h"

#include "engine/kxSoundEntry.h"

kxSoundEngine* p_sound_engine = nullptr;

kxSoundEngine::~kxSoundEngine() {
    if (p_sound_engine == this) p_sound_engine = nullptr;
}

void kxSoundEngine::play_sound_entry(const kxSoundEntry& entry) {
    play_sound(entry.name.get_chars(), entry.volume.get_float());
}
