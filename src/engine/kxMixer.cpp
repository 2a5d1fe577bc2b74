/*
 * Loads SDL_mixer at run time with dlopen and routes every mixer call through a table of function
 * pointers resolved from it, so the program links without the library and runs silently without
 * it. load is tried at most once. If the library or any one symbol is missing, it prints one line,
 * closes the library and leaves calls null. open_audio, init, allocate_channels, channel_finished,
 * load_mus_rw and volume_music call load first. The other wrappers only check calls and otherwise
 * return what a mixer with nothing open would. get returns the mixer installed by use, or a
 * function-local static one.
 */
#include "engine/kxMixer.h"

#include <dlfcn.h>

#include <cstdio>
#include <type_traits>

#include "foundation/kxDataReport.h"

const char* const kxMixer::library_name = "libSDL2_mixer-2.0.so.0";

// One pointer per Mix_ function used, each typed from the header's own declaration so calls
// through it are checked against the library's prototype.
struct kxMixer::Calls {
    decltype(&Mix_OpenAudio) open_audio;
    decltype(&Mix_Init) init;
    decltype(&Mix_CloseAudio) close_audio;
    decltype(&Mix_AllocateChannels) allocate_channels;
    decltype(&Mix_ChannelFinished) channel_finished;
    decltype(&Mix_QuerySpec) query_spec;
    decltype(&Mix_LoadWAV_RW) load_wav_rw;
    decltype(&Mix_FreeChunk) free_chunk;
    decltype(&Mix_PlayChannelTimed) play_channel_timed;
    decltype(&Mix_Playing) playing;
    decltype(&Mix_Pause) pause;
    decltype(&Mix_Resume) resume;
    decltype(&Mix_HaltChannel) halt_channel;
    decltype(&Mix_Volume) volume;
    decltype(&Mix_SetPanning) set_panning;
    decltype(&Mix_LoadMUS_RW) load_mus_rw;
    decltype(&Mix_FreeMusic) free_music;
    decltype(&Mix_PlayMusic) play_music;
    decltype(&Mix_PlayingMusic) playing_music;
    decltype(&Mix_PauseMusic) pause_music;
    decltype(&Mix_ResumeMusic) resume_music;
    decltype(&Mix_HaltMusic) halt_music;
    decltype(&Mix_VolumeMusic) volume_music;
};

namespace {
// Set by use; while null, get falls back to its own static mixer.
kxMixer* current = nullptr;
}

kxMixer& kxMixer::get() {
    static kxMixer engine_mixer;
    return current ? *current : engine_mixer;
}

void kxMixer::use(kxMixer* mixer) { current = mixer; }

kxMixer::~kxMixer() {
    // the library stays mapped: the audio thread may still run in it until SDL closes audio
    delete calls;
}

bool kxMixer::load() {
    // keep_closed sets tried with no handle, so this then returns false without ever calling
    // dlopen.
    if (tried) return handle != nullptr;
    tried = true;
    // RTLD_LOCAL keeps the mixer's symbols out of the global namespace, so libraries opened later
    // cannot bind to them.
    void* h = dlopen(name, RTLD_LAZY | RTLD_LOCAL);
    Calls* c = h ? new Calls() : nullptr;
    bool whole = c != nullptr;
    // Once one symbol is missing, no further dlsym runs, so dlerror still holds that symbol's
    // message when it is printed below.
    auto take = [&](auto& to, const char* symbol) {
        if (!whole) return;
        void* p = dlsym(h, symbol);
        if (!p) whole = false;
        // The generic lambda deduces a reference; removing it gives the field's own
        // function-pointer type for the cast.
        to = reinterpret_cast<std::remove_reference_t<decltype(to)>>(p);
    };
    if (c) {
        take(c->open_audio, "Mix_OpenAudio");
        take(c->init, "Mix_Init");
        take(c->close_audio, "Mix_CloseAudio");
        take(c->allocate_channels, "Mix_AllocateChannels");
        take(c->channel_finished, "Mix_ChannelFinished");
        take(c->query_spec, "Mix_QuerySpec");
        take(c->load_wav_rw, "Mix_LoadWAV_RW");
        take(c->free_chunk, "Mix_FreeChunk");
        take(c->play_channel_timed, "Mix_PlayChannelTimed");
        take(c->playing, "Mix_Playing");
        take(c->pause, "Mix_Pause");
        take(c->resume, "Mix_Resume");
        take(c->halt_channel, "Mix_HaltChannel");
        take(c->volume, "Mix_Volume");
        take(c->set_panning, "Mix_SetPanning");
        take(c->load_mus_rw, "Mix_LoadMUS_RW");
        take(c->free_music, "Mix_FreeMusic");
        take(c->play_music, "Mix_PlayMusic");
        take(c->playing_music, "Mix_PlayingMusic");
        take(c->pause_music, "Mix_PauseMusic");
        take(c->resume_music, "Mix_ResumeMusic");
        take(c->halt_music, "Mix_HaltMusic");
        take(c->volume_music, "Mix_VolumeMusic");
    }
    // Also reached when dlopen failed, since c is then null and whole starts false.
    if (!whole) {
        // dlerror returns null when no error is pending; the library name is shown instead.
        const char* why = dlerror();
        printf("SDL_mixer could not be loaded: %s; the game plays without sound\n", kxDataReport::shown(why ? why : name).c_str());
        fflush(stdout);
        delete c;
        if (h) dlclose(h);
        return false;
    }
    // handle and calls are set together, and only when all 23 symbols resolved, so a non-null
    // calls means every pointer in it is usable.
    handle = h;
    calls = c;
    return true;
}

// The mixer's loaders close a handed-over stream themselves when free_stream is nonzero; the
// wrappers do the same when the library is absent, so the caller's handover holds either way.
void kxMixer::drop(SDL_RWops* stream, int free_stream) {
    if (stream && free_stream) SDL_RWclose(stream);
}

int kxMixer::open_audio(int frequency, Uint16 format, int channels, int chunk_size) {
    // -1 is Mix_OpenAudio's failure value; callers check is_missing to tell a missing library from
    // a device that failed to open.
    return load() ? calls->open_audio(frequency, format, channels, chunk_size) : -1;
}
int kxMixer::init(int flags) { return load() ? calls->init(flags) : 0; }
void kxMixer::close_audio() {
    // No load here: without the library, no audio can have been opened.
    if (calls) calls->close_audio();
}
int kxMixer::allocate_channels(int n) { return load() ? calls->allocate_channels(n) : 0; }
void kxMixer::channel_finished(void(SDLCALL* done)(int channel)) {
    if (load()) calls->channel_finished(done);
}
// audio can only be open when the library was loaded to open it
int kxMixer::query_spec(int* frequency, Uint16* format, int* channels) {
    return calls ? calls->query_spec(frequency, format, channels) : 0;
}
// A chunk is decoded into the open device's format: before the library is loaded no device can
// be open, and the mixer's own answer is given without loading it for nothing.
Mix_Chunk* kxMixer::load_wav_rw(SDL_RWops* stream, int free_stream) {
    if (calls) return calls->load_wav_rw(stream, free_stream);
    if (!stream) {
        SDL_SetError("Mix_LoadWAV_RW with NULL src");
        return nullptr;
    }
    SDL_SetError("Audio device hasn't been opened");
    drop(stream, free_stream);
    return nullptr;
}
void kxMixer::free_chunk(Mix_Chunk* chunk) {
    if (calls) calls->free_chunk(chunk);
}
int kxMixer::play_channel_timed(int channel, Mix_Chunk* chunk, int loops, int ticks) {
    // -1 is the mixer's own failure value for playing, so callers treat it as no channel being
    // available.
    return calls ? calls->play_channel_timed(channel, chunk, loops, ticks) : -1;
}
int kxMixer::playing(int channel) { return calls ? calls->playing(channel) : 0; }
void kxMixer::pause(int channel) {
    if (calls) calls->pause(channel);
}
void kxMixer::resume(int channel) {
    if (calls) calls->resume(channel);
}
int kxMixer::halt_channel(int channel) { return calls ? calls->halt_channel(channel) : 0; }
int kxMixer::volume(int channel, int v) { return calls ? calls->volume(channel, v) : 0; }
int kxMixer::set_panning(int channel, Uint8 left, Uint8 right) {
    return calls ? calls->set_panning(channel, left, right) : 0;
}
Mix_Music* kxMixer::load_mus_rw(SDL_RWops* stream, int free_stream) {
    // Loading music loads the library, so a song can be opened before open_audio has run.
    if (load()) return calls->load_mus_rw(stream, free_stream);
    drop(stream, free_stream);
    return nullptr;
}
void kxMixer::free_music(Mix_Music* music) {
    if (calls) calls->free_music(music);
}
int kxMixer::play_music(Mix_Music* music, int loops) { return calls ? calls->play_music(music, loops) : -1; }
int kxMixer::playing_music() { return calls ? calls->playing_music() : 0; }
void kxMixer::pause_music() {
    if (calls) calls->pause_music();
}
void kxMixer::resume_music() {
    if (calls) calls->resume_music();
}
int kxMixer::halt_music() { return calls ? calls->halt_music() : 0; }
// Loads the library too, so setting the music volume alone is enough to map it.
int kxMixer::volume_music(int v) { return load() ? calls->volume_music(v) : 0; }
