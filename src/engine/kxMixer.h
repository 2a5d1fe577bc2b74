// SDL_mixer, opened when the sound engine first needs it: its codec libraries cost more to
// load than the rest of the program, and programs that never play sound (the tools, the tests
// on the fake engine) never load them. Without the library, one line says so and every call
// answers as a mixer with nothing playing.
#pragma once

#include <SDL.h>
#include <SDL_mixer.h>

class kxMixer {
public:
    static const char* const library_name;

    // Opens the named library at the first call that needs it.
    explicit kxMixer(const char* library = library_name) : name(library) {}
    ~kxMixer();
    kxMixer(const kxMixer&) = delete;
    kxMixer& operator=(const kxMixer&) = delete;

    // The mixer the engine uses; tests put another in its place (null restores it).
    static kxMixer& get();
    static void use(kxMixer* mixer);

    // Opens the library when not yet tried; false (after its one line) when it cannot be.
    bool load();
    bool is_loaded() const { return handle != nullptr; }
    // The library was tried and could not be loaded, or is kept closed.
    bool is_missing() const { return tried && !handle; }
    // For a program that opens no audio device: the library is never loaded, and every call
    // answers as without it, with no line (sounds and songs stay undecoded, silently). Before
    // the first call that loads it; afterwards nothing changes.
    void keep_closed() { tried = true; }

    // The calls the engine makes: opening audio and loading music load the library first; the
    // others answer as a mixer with no audio open until it is loaded.
    int open_audio(int frequency, Uint16 format, int channels, int chunk_size);
    int init(int flags);
    void close_audio();
    int allocate_channels(int n);
    void channel_finished(void(SDLCALL* done)(int channel));
    int query_spec(int* frequency, Uint16* format, int* channels);
    Mix_Chunk* load_wav_rw(SDL_RWops* stream, int free_stream);
    void free_chunk(Mix_Chunk* chunk);
    int play_channel_timed(int channel, Mix_Chunk* chunk, int loops, int ticks);
    int playing(int channel);
    void pause(int channel);
    void resume(int channel);
    int halt_channel(int channel);
    int volume(int channel, int volume);
    int set_panning(int channel, Uint8 left, Uint8 right);
    Mix_Music* load_mus_rw(SDL_RWops* stream, int free_stream);
    void free_music(Mix_Music* music);
    int play_music(Mix_Music* music, int loops);
    int playing_music();
    void pause_music();
    void resume_music();
    int halt_music();
    int volume_music(int volume);

private:
    // Closes the stream the mixer would have taken over.
    static void drop(SDL_RWops* stream, int free_stream);

    const char* name;
    void* handle = nullptr;
    bool tried = false;
    struct Calls;
    Calls* calls = nullptr;
};
