/*
 * Thin static wrappers that look up the engine's sound engine on every call instead of keeping a
 * pointer, passing each name as a character string with a fixed volume or loop count.
 */
#include "minigames/layer/kxMinigameSound.h"

#include "engine/kxEngine.h"
#include "engine/kxSoundEngine.h"

void kxMinigameSound::play(const kxString& name) {
    kxSoundEngine* s = kx_sound_engine();
    if (s && !name.is_empty()) s->play_sound(name.get_chars(), 1.0f);
}

void kxMinigameSound::play_song(const kxString& name) {
    kxSoundEngine* s = kx_sound_engine();
    if (s && !name.is_empty()) s->play_song(name.get_chars(), -1);
}

void kxMinigameSound::pause_music() {
    if (kxSoundEngine* s = kx_sound_engine()) s->pause_music();
}

void kxMinigameSound::resume_music() {
    if (kxSoundEngine* s = kx_sound_engine()) s->resume_music();
}

void kxMinigameSound::halt_music() {
    if (kxSoundEngine* s = kx_sound_engine()) s->halt_music();
}
