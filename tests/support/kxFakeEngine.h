// Test double of the engine for headless tests: no window, no GL, no audio device needed.
// It hands out real images (kxImageSDL) and the real binary file (kxBinaryFileSDL), keeps
// pools of sounds and songs, feeds queued SDL input events to real devices, and records
// what the code under test asks of it (batchers, models, programs, sounds, frames).
//
//   kxFakeEngine engine;          // 640 x 360 window
//   engine.init();                // becomes p_engine
//   ... code under test ...
//   EXPECT_EQ(engine.batchers.size(), 2u);
//   EXPECT_EQ(engine.sound_log()[0], "play_sound door 1.00");
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

#include "engine/kxBinaryFileSDL.h"
#include "engine/kxEngine.h"
#include "engine/kxGamepadSDL.h"
#include "engine/kxImageSDL.h"
#include "engine/kxKeyboard.h"
#include "engine/kxSongSDL.h"
#include "engine/kxSoundEngine.h"
#include "engine/kxSoundSDL.h"
#include "foundation/kxColor.h"
#include "foundation/kxDataListFixed.h"

// Records every call as one line: "<operation> [name] [value]", values with two decimals,
// e.g. "play_song town -1", "play_sound door 0.50", "set_sound_volume 0.25", "update".
class kxFakeSoundEngine : public kxSoundEngine {
public:
    std::vector<std::string> log;

    void play_song(const char* name, int loops) override;
    void play_tune(const char* name, int loops) override;
    bool is_music_playing() override { return false; }
    void pause_music() override { log.push_back("pause_music"); }
    void resume_music() override { log.push_back("resume_music"); }
    void halt_music() override { log.push_back("halt_music"); }
    void set_music_volume(float v) override;
    void update() override { log.push_back("update"); }
    void play_sound(const char* name, float volume) override;
    void set_sound_volume(float v) override;
    void play_looped_sound(const char* name, float volume) override;
    void stop_looped_sound(const char* name) override;
    void pause_looped_sound(const char* name) override;
    void resume_looped_sound(const char* name) override;
    // Recorded; gives no instance.
    kxSoundInstance* create_sound_instance(const char* name, int rank) override;
    void release_sound_instance(kxSoundInstance* instance) override;
};

class kxFakeEngine : public kxEngine {
public:
    static const int image_count = 8;
    static const int sound_count = 64;
    static const int song_count = 16;
    static const int gamepad_count = 4;

    // Window and desktop of that size, windowed. Call init to become p_engine.
    explicit kxFakeEngine(kxPair window = kxPair(640, 360));
    ~kxFakeEngine() override;

    // ---- what the code under test asked for ----
    std::vector<kxBaseBatcher*> batchers;  // registered since the last present
    std::vector<kxSimpleModelGL*> models;  // registered since the last present
    std::vector<std::string> programs;     // create_program names, in order
    int frames_presented = 0;
    int events_polled = 0;    // poll_events calls
    int sound_updates = 0;    // update_sound calls
    kxColor clear_color;

    // ---- controls for the test ----
    // Input events handed to the devices at the next poll_events, in order.
    void queue_event(const SDL_Event& e) { events.push_back(e); }
    // The millisecond clock that get_ticks reports.
    void set_ticks(unsigned int t) { ticks = t; }
    void advance_ticks(unsigned int ms) { ticks += ms; }
    void set_desktop_size(kxPair size) { desktop_size = size; }
    // Another sound engine (a real one for sound tests); null goes back to the recording one.
    void set_sound_engine(kxSoundEngine* engine) { sound_engine = engine ? engine : &fake_sound; }
    const std::vector<std::string>& sound_log() const { return fake_sound.log; }
    kxFakeSoundEngine& get_fake_sound_engine() { return fake_sound; }
    kxKeyboardSDL& keyboard() { return keys; }
    // Pads start disconnected: set_connected(true) and press_button drive them by hand.
    kxGamepadSDL& pad(int i) { return pads[i]; }
    kxBinaryFileSDL& file() { return binary; }
    int get_images_handed_out() const { return images_handed_out; }
    int get_sounds_in_use() const { return sounds.get_count(); }
    int get_songs_in_use() const { return songs.get_count(); }

    // ---- kxEngine ----
    void create_resources() override {}
    void start_frame_timer() override {}
    // Becomes p_engine and opens the binary file pointer; no window, no audio.
    void init() override;
    void shutdown() override {}
    // Begins the input frame, hands the queued events to the devices, steps the mouse repeat.
    void poll_events() override;
    void update_sound() override;
    // Counts the frame and forgets the registered batchers and models.
    void present() override;
    void limit_frame_rate() override {}
    bool is_running() override { return running; }
    void quit() override { running = false; }
    bool set_fullscreen() override;
    bool set_borderless() override;
    bool set_windowed(kxPair size) override;
    unsigned int get_ticks() override { return ticks; }
    // The path is root + folder/name + extension; the file is decoded only when an audio
    // device is open (a sound test opened the mixer), otherwise the sound stays without data.
    kxSound* load_sound(const char* folder, const char* name, const char* extension) override;
    kxSong* load_song(const char* folder, const char* name, const char* extension) override;
    kxSound* get_sound(const char* name) override;
    kxSong* get_song(const char* name) override;
    kxSoundEngine* get_sound_engine() override { return sound_engine; }
    kxSound* new_sound() override;
    void delete_sound(kxSound* sound) override;
    kxSong* new_song() override;
    void delete_song(kxSong* song) override;
    // Recorded in programs; there is no GL, so no program is made.
    kxProgramGL* create_program(const char* name, const char* vertex_shader, const char* fragment_shader) override;
    kxProgramGL* get_program(const char*) override { return nullptr; }
    void set_clear_color(kxColor color) override { clear_color = color; }
    kxTextureImplementationGL* new_texture() override { return nullptr; }
    void delete_texture(kxTextureImplementationGL*) override {}
    kxSurfaceImplementationGL* new_surface() override { return nullptr; }
    void delete_surface(kxSurfaceImplementationGL*) override {}
    void add_batcher(kxBaseBatcher* batcher) override { batchers.push_back(batcher); }
    kxKeyboard* get_keyboard() override { return &keys; }
    void set_relative_mouse_mode(bool on) override { relative_mouse_mode = on; }
    void show_cursor(bool on) override { cursor_shown = on; }
    kxGamepad* get_gamepad(int index) override;
    kxGamepad* get_connected_gamepad(int n) override;
    // The first 8 in order, then the first free one; "Error kxEngineSDL: Can't get free image".
    kxImage* new_image() override;
    void release_images() override;
    kxSimpleModelGL* new_model() override { return nullptr; }
    void delete_model(kxSimpleModelGL*) override {}
    void add_model(kxSimpleModelGL* model) override { models.push_back(model); }

private:
    void build_path(kxString& out, const char* folder, const char* name, const char* extension) const;

    kxFakeSoundEngine fake_sound;
    kxSoundEngine* sound_engine = &fake_sound;
    kxBinaryFileSDL binary;
    kxKeyboardSDL keys;
    kxGamepadSDL pads[gamepad_count];
    kxImageSDL images[image_count];
    int images_handed_out = 0;
    kxDataListFixed<kxSoundSDL, sound_count> sounds;
    kxDataListFixed<kxSongSDL, song_count> songs;
    std::vector<SDL_Event> events;
    unsigned int ticks = 0;
    bool running = true;
};
