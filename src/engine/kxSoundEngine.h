// Music and sound effects by name: the background song, tunes played in its place, one-shot
// and looped sounds, and sound instances held by callers. kxSoundEngineSDL implements it.
#pragma once

class kxSoundInstance;
class kxSoundEntry;

class kxSoundEngine;
// Set when the sound engine is initialised.
extern kxSoundEngine* p_sound_engine;

class kxSoundEngine {
public:
    kxSoundEngine() = default;
    virtual ~kxSoundEngine();
    // Makes the song the background music (loops: -1 forever).
    virtual void play_song(const char* name, int loops) = 0;
    // Plays a song in place of the paused background music; the music starts again from its
    // beginning, repeating, when the tune ends.
    virtual void play_tune(const char* name, int loops) = 0;
    virtual bool is_music_playing() = 0;
    virtual void pause_music() = 0;
    virtual void resume_music() = 0;
    virtual void halt_music() = 0;
    // 0..1
    virtual void set_music_volume(float v) = 0;
    // Once per frame.
    virtual void update() = 0;
    virtual void play_sound(const char* name, float volume) = 0;
    virtual void set_sound_volume(float v) = 0;
    virtual void play_looped_sound(const char* name, float volume) = 0;
    virtual void stop_looped_sound(const char* name) = 0;
    virtual void pause_looped_sound(const char* name) = 0;
    virtual void resume_looped_sound(const char* name) = 0;
    // An instance with a channel, not yet playing; null when none can be had. A higher rank
    // is a weaker claim on a busy channel.
    virtual kxSoundInstance* create_sound_instance(const char* name, int rank) = 0;
    virtual void release_sound_instance(kxSoundInstance* instance) = 0;

    // play_sound with the entry's name and volume.
    void play_sound_entry(const kxSoundEntry& entry);
    float get_sound_volume() const { return sound_volume; }
    float get_music_volume() const { return music_volume; }

protected:
    float music_volume = 1.0f;
    float sound_volume = 1.0f;
};
