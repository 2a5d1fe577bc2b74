// The sound engine over SDL_mixer: one music stream and up to 16 sound effects at a time.
// One-shot sounds (8), looped sounds (4, found again by name) and caller-held instances (64)
// share the 16 mixing channels; when all are busy, the oldest channel of the weakest rank is
// taken over.
#pragma once

#include "engine/kxSoundEngine.h"
#include "engine/kxSoundInstanceSDL.h"
#include "foundation/kxDataListFixed.h"

class kxSong;
class kxSound;

// One mixing channel and who holds it.
struct kxSoundChannel {
    int channel = 0;
    kxSoundInstanceSDL* instance = nullptr;  // null when free
    int start_frame = 0;  // frame counter when taken
    int rank = 0;         // a higher rank is a weaker claim
};

class kxSoundEngineSDL : public kxSoundEngine {
public:
    static const int channel_count = 16;
    static const int caller_instance_count = 64;
    static const int one_shot_count = 8;
    static const int looped_count = 4;

    kxSoundEngineSDL() = default;
    // The mixer is closed by close, not here.
    ~kxSoundEngineSDL() override = default;

    // Opens the mixer (44100 Hz, 16-bit, stereo, 1024-sample chunks) with 16 channels and
    // becomes p_sound_engine.
    void init();
    void close();

    void play_song(const char* name, int loops) override;
    void play_tune(const char* name, int loops) override;
    bool is_music_playing() override;
    void pause_music() override;
    void resume_music() override;
    void halt_music() override;
    void set_music_volume(float v) override;
    void update() override;
    // Messages "eror, can't find sound: <name>" for a name no sound bears.
    void play_sound(const char* name, float volume) override;
    void set_sound_volume(float v) override;
    void play_looped_sound(const char* name, float volume) override;
    void stop_looped_sound(const char* name) override;
    void pause_looped_sound(const char* name) override;
    void resume_looped_sound(const char* name) override;
    kxSoundInstanceSDL* create_sound_instance(const char* name, int rank) override;
    void release_sound_instance(kxSoundInstance* instance) override;

    // A free channel, or the busy one with the highest rank and the earliest start when the
    // requested rank is not above it (its instance is stopped); null otherwise.
    kxSoundChannel* acquire_channel(int rank);

    // The engine gives a song or sound back to its pool: nothing here may keep pointing at it.
    void forget_song(const kxSong* song);
    void forget_sound(const kxSound* sound);

    int get_frame_counter() const { return frame_counter; }
    kxSong* get_current_song() const { return current_song; }
    kxSong* get_tune() const { return tune; }
    int get_channel_record_count() const { return channel_records; }
    const kxSoundChannel& get_channel_record(int i) const { return channels[i]; }
    int get_one_shots_in_use() const { return one_shots.get_count(); }
    int get_looped_in_use() const { return looped.get_count(); }
    int get_caller_instances_in_use() const { return caller_instances.get_count(); }

private:
    template <class Pool>
    kxSoundInstanceSDL* find_by_name(Pool& pool, const char* name);
    kxSoundInstanceSDL* start_instance(kxSoundInstanceSDL* slot, kxSoundChannel* ch, kxSound* sound);
    static void play_song_now(kxSong* song, int loops);
    kxSound* find_sound(const char* name) const;
    kxSong* find_song(const char* name) const;

    int frame_counter = 0;
    kxSong* current_song = nullptr;
    kxSong* tune = nullptr;
    kxSoundChannel channels[channel_count];
    int channel_records = 0;
    kxDataListFixed<kxSoundInstanceSDL, caller_instance_count> caller_instances;
    kxDataListFixed<kxSoundInstanceSDL, one_shot_count> one_shots;
    kxDataListFixed<kxSoundInstanceSDL, looped_count> looped;
};
