/*
 * Plays music and sound effects through kxMixer, looking up songs and sounds by name through
 * p_engine. Each playing effect lives in one of three fixed pools and holds one of 16 channel
 * records. acquire_channel hands out a free record or takes over the weakest, oldest one. update
 * runs once per frame: it advances the frame counter, returns finished one-shot and looped
 * instances to their pools, frees records whose instance stopped or moved, and restarts
 * current_song forever once a tune in front of it ends. init must run first, because until then
 * there are no channel records.
 */
#include "engine/kxSoundEngineSDL.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>

#include "engine/kxEngine.h"
#include "engine/kxMixer.h"
#include "engine/kxSongSDL.h"
#include "engine/kxSound.h"
#include "foundation/kxDataReport.h"

// Does nothing: finished channels are found by polling is_playing in update.
static void SDLCALL channel_finished(int) {}

void kxSoundEngineSDL::init() {
    // A missing library has already printed its one line, so only a real open failure is reported
    // here.
    if (kxMixer::get().open_audio(44100, AUDIO_S16SYS, 2, 1024) < 0 && !kxMixer::get().is_missing())
        printf("SDL_mixer could not initialize! SDL_mixer Error: %s\n", SDL_GetError());
    kxMixer::get().init(MIX_INIT_OGG);
    frame_counter = 0;
    current_song = nullptr;
    tune = nullptr;
    kxMixer::get().allocate_channels(channel_count);
    kxMixer::get().channel_finished(channel_finished);
    for (int i = 0; i < channel_count; ++i) channels[i] = kxSoundChannel{i, nullptr, 0, 0};
    // Until init sets this, acquire_channel finds no records and returns null.
    channel_records = channel_count;
    p_sound_engine = this;
}

void kxSoundEngineSDL::close() { kxMixer::get().close_audio(); }

kxSound* kxSoundEngineSDL::find_sound(const char* name) const { return p_engine ? p_engine->get_sound(name) : nullptr; }

kxSong* kxSoundEngineSDL::find_song(const char* name) const { return p_engine ? p_engine->get_song(name) : nullptr; }

void kxSoundEngineSDL::play_song_now(kxSong* song, int loops) {
    kxSongSDL* s = dynamic_cast<kxSongSDL*>(song);
    if (s) s->play(loops);
}

// ---- channels ----

kxSoundChannel* kxSoundEngineSDL::acquire_channel(int rank) {
    // A free record is taken in place, with no reordering.
    for (int i = 0; i < channel_records; ++i) {
        if (!channels[i].instance) {
            channels[i].start_frame = frame_counter;
            channels[i].rank = rank;
            return &channels[i];
        }
    }
    if (channel_records == 0) return nullptr;
    // Ascending rank, the later start first among equals: the last record is the weakest
    // claim and, of those, the oldest. A stable insertion sort: 16 records, no allocation.
    for (int i = 1; i < channel_records; ++i) {
        // Copied, because the shifting below overwrites channels[i].
        const kxSoundChannel c = channels[i];
        int j = i;
        // Ordering example: records (rank 0, frame 10), (rank 2, frame 5) and (rank 2, frame 8)
        // sort to (0,10), (2,8), (2,5). The last record, rank 2 from frame 5, is taken by a
        // request of rank 1 or 2 and refused to rank 3. The sort moves records, so the index no
        // longer matches the mixing channel; the channel field does.
        while (j > 0 && (channels[j - 1].rank > c.rank ||
                         (channels[j - 1].rank == c.rank && channels[j - 1].start_frame < c.start_frame))) {
            channels[j] = channels[j - 1];
            --j;
        }
        channels[j] = c;
    }
    kxSoundChannel& last = channels[channel_records - 1];
    // An equal rank may take over; only a strictly weaker request is refused.
    if (rank > last.rank) return nullptr;
    // a record whose instance has moved on to another channel no longer owns it
    if (last.instance && last.instance->get_channel() == last.channel) last.instance->stop();
    last.instance = nullptr;
    last.rank = rank;
    last.start_frame = frame_counter;
    return &last;
}

kxSoundInstanceSDL* kxSoundEngineSDL::start_instance(kxSoundInstanceSDL* slot, kxSoundChannel* ch, kxSound* sound) {
    *slot = kxSoundInstanceSDL();
    slot->set_sound(sound);
    ch->instance = slot;
    // The record and the instance point at each other; update compares the instance's channel with
    // the record's to tell whether the instance still owns it.
    slot->set_channel(ch->channel);
    return slot;
}

void kxSoundEngineSDL::update() {
    // Incremented as unsigned, so reaching the int maximum wraps around instead of overflowing a
    // signed value.
    frame_counter = static_cast<int>(static_cast<unsigned int>(frame_counter) + 1u);
    // remove's result is taken as the next element to visit, so removing while walking skips
    // nothing.
    for (kxSoundInstanceSDL* p = one_shots.get_first(); p;) p = p->is_playing() ? one_shots.get_next(p) : one_shots.remove(p);
    for (kxSoundInstanceSDL* p = looped.get_first(); p;) p = p->is_playing() ? looped.get_next(p) : looped.remove(p);
    // A record is kept only while its instance owns the channel and plays. A stopped owner is
    // detached with channel -1. A record whose instance moved elsewhere is simply cleared.
    for (int i = 0; i < channel_records; ++i) {
        kxSoundChannel& ch = channels[i];
        if (!ch.instance) continue;
        const bool owner = ch.instance->get_channel() == ch.channel;
        if (owner && ch.instance->is_playing()) continue;
        if (owner) ch.instance->set_channel(-1);
        ch.instance = nullptr;
    }
    // When the tune stops, it is freed unless it is also the background song, and the background
    // song restarts with loops -1, forever.
    if (tune && kxMixer::get().playing_music() != 1) {
        if (tune != current_song) tune->free();
        tune = nullptr;
        if (current_song) play_song_now(current_song, -1);
    }
}

// ---- sounds ----

template <class Pool>
kxSoundInstanceSDL* kxSoundEngineSDL::find_by_name(Pool& pool, const char* name) {
    // Instances whose sound was cleared by forget_sound are skipped.
    for (kxSoundInstanceSDL& inst : pool)
        if (inst.get_sound() && strcmp(inst.get_sound_name(), name) == 0) return &inst;
    return nullptr;
}

void kxSoundEngineSDL::play_sound(const char* name, float volume) {
    kxSound* sound = find_sound(name);
    if (!sound) {
        kxDataReport::print("eror, can't find sound: %s\n", name);
        return;
    }
    // With the pool full or no channel to be had, the sound is dropped without a message.
    if (one_shots.is_full()) return;
    kxSoundChannel* ch = acquire_channel(0);
    if (!ch) return;
    kxSoundInstanceSDL* inst = start_instance(one_shots.alloc(), ch, sound);
    inst->set_loops(0);
    inst->play();
    inst->set_volume(volume);
}

void kxSoundEngineSDL::play_looped_sound(const char* name, float volume) {
    // At most one looped instance per name: asking again only changes the volume and does not
    // restart it.
    kxSoundInstanceSDL* running = find_by_name(looped, name);
    if (running) {
        running->set_volume(volume);
        return;
    }
    kxSound* sound = find_sound(name);
    // Unlike play_sound, an unknown name is ignored without a message.
    if (!sound || looped.is_full()) return;
    kxSoundChannel* ch = acquire_channel(0);
    if (!ch) return;
    kxSoundInstanceSDL* inst = start_instance(looped.alloc(), ch, sound);
    inst->set_loops(-1);
    inst->play();
    inst->set_volume(volume);
}

void kxSoundEngineSDL::stop_looped_sound(const char* name) {
    kxSoundInstanceSDL* inst = find_by_name(looped, name);
    if (inst) inst->stop();
}

void kxSoundEngineSDL::pause_looped_sound(const char* name) {
    kxSoundInstanceSDL* inst = find_by_name(looped, name);
    if (inst) inst->pause();
}

void kxSoundEngineSDL::resume_looped_sound(const char* name) {
    kxSoundInstanceSDL* inst = find_by_name(looped, name);
    if (inst) inst->resume();
}

kxSoundInstanceSDL* kxSoundEngineSDL::create_sound_instance(const char* name, int rank) {
    kxSound* sound = find_sound(name);
    if (!sound || caller_instances.is_full()) return nullptr;
    // play_sound and play_looped_sound ask with rank 0, so when all channels are busy they can
    // take over any record of rank 0 or above.
    kxSoundChannel* ch = acquire_channel(rank);
    if (!ch) return nullptr;
    // The instance is not yet playing; the caller starts it.
    return start_instance(caller_instances.alloc(), ch, sound);
}

void kxSoundEngineSDL::release_sound_instance(kxSoundInstance* instance) {
    if (!instance) return;
    instance->stop();
    caller_instances.remove(dynamic_cast<kxSoundInstanceSDL*>(instance));
}

void kxSoundEngineSDL::set_sound_volume(float v) {
    // Stored first; only instances playing now have their volume applied again.
    sound_volume = v;
    for (kxSoundInstanceSDL& inst : looped)
        if (inst.is_playing()) inst.apply_volume();
    for (kxSoundInstanceSDL& inst : one_shots)
        if (inst.is_playing()) inst.apply_volume();
    for (kxSoundInstanceSDL& inst : caller_instances)
        if (inst.is_playing()) inst.apply_volume();
}

void kxSoundEngineSDL::forget_sound(const kxSound* sound) {
    if (!sound) return;
    // The stopped one-shot or looped instance leaves its pool at the next update; a caller
    // instance stays until released.
    auto drop = [sound](kxSoundInstanceSDL& inst) {
        if (inst.get_sound() != sound) return;
        inst.stop();
        inst.set_sound(nullptr);
    };
    for (kxSoundInstanceSDL& inst : looped) drop(inst);
    for (kxSoundInstanceSDL& inst : one_shots) drop(inst);
    for (kxSoundInstanceSDL& inst : caller_instances) drop(inst);
}

// ---- music ----

void kxSoundEngineSDL::play_song(const char* name, int loops) {
    kxSong* song = find_song(name);
    if (!song) {
        kxDataReport::print("ERror kxSoundEngineSDL, can't find song: %s\n", name);
        return;
    }
    // Asking for the current song again does not restart it while it plays or while a tune is in
    // front of it.
    if (song == current_song) {
        if (tune || is_music_playing()) return;
        printf("kxSoundEngineSDL, playing song: %s\n", kxDataReport::shown(name).c_str());
        play_song_now(song, loops);
        return;
    }
    if (!song->is_loaded()) song->load();
    // while a tune plays, the song starts when the tune ends
    if (!tune) {
        printf("kxSoundEngineSDL, playing song: %s\n", kxDataReport::shown(name).c_str());
        play_song_now(song, loops);
    }
    // Becomes the background song even while a tune plays, so update starts it when the tune ends.
    current_song = song;
}

void kxSoundEngineSDL::play_tune(const char* name, int loops) {
    kxSong* song = find_song(name);
    if (!song) {
        kxDataReport::print("ERror kxSoundEngineSDL, can't find song for tune: %s\n", name);
        return;
    }
    // pause_music only pauses when there is a background song.
    if (current_song) pause_music();
    // The tune being replaced is freed, unless it is the new tune or the background song.
    if (tune && tune != song && tune != current_song) tune->free();
    if (!song->is_loaded()) song->load();
    printf("kxSoundEngineSDL, playing tune: %s\n", kxDataReport::shown(name).c_str());
    play_song_now(song, loops);
    tune = song;
}

bool kxSoundEngineSDL::is_music_playing() { return kxMixer::get().playing_music() == 1; }

void kxSoundEngineSDL::pause_music() {
    if (current_song) kxMixer::get().pause_music();
}

void kxSoundEngineSDL::resume_music() {
    if (current_song) kxMixer::get().resume_music();
}

void kxSoundEngineSDL::halt_music() {
    if (current_song) kxMixer::get().halt_music();
}

void kxSoundEngineSDL::set_music_volume(float v) {
    music_volume = v;
    // Example: 0.5 gives 64, 1.5 is held at 128, and negative values or NaN give 0, because !(f >
    // 0) is true for NaN.
    const float f = v * 128.0f;
    kxMixer::get().volume_music(!(f > 0.0f) ? 0 : (f >= 128.0f ? 128 : static_cast<int>(f)));
}

void kxSoundEngineSDL::forget_song(const kxSong* song) {
    if (!song) return;
    // Clearing both pointers keeps update from freeing or restarting a song that has gone back to
    // the pool.
    if (current_song == song) current_song = nullptr;
    if (tune == song) tune = nullptr;
}
