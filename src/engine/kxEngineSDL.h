// The engine over SDL2, OpenGL 3.3 core (through GLEW) and SDL_mixer: the window and its GL
// context, the event pump, the frame timer and limiter, the render device, the sound engine,
// the binary file, four gamepads, the keyboard and the fixed pools of sounds, songs, textures,
// surfaces, programs, models and images. Every pool is allocated once, at construction.
//
//   kxEngineSDL* engine = new kxEngineSDL();   // touches neither SDL nor GL
//   engine->init();                            // window, context, GLEW, device, sound; p_engine
//   engine->create_resources();                // shaders, programs, atlases of the container
#pragma once

#include <SDL.h>

#include <cstdint>

#include "engine/BaseResources.h"
#include "engine/kxBinaryFileSDL.h"
#include "engine/kxEngine.h"
#include "engine/kxGamepadSDL.h"
#include "engine/kxImageSDL.h"
#include "engine/kxKeyboard.h"
#include "engine/kxSongSDL.h"
#include "engine/kxSoundEngineSDL.h"
#include "engine/kxSoundSDL.h"
#include "engine/kxTickTimer.h"
#include "foundation/kxDataListFixed.h"
#include "render/kxSimpleModel.h"
#include "render/kxSpriteDataContainer.h"
#include "render/kxSurface.h"
#include "render/kxTextureImplementation.h"

class kxProgramGL;
class kxRenderDeviceGL;

// The GL context made by kxEngineSDL::init; nothing deletes it.
extern SDL_GLContext p_gl_context;

class kxEngineSDL : public kxEngine {
public:
    static constexpr int gamepad_count = 4;
    static constexpr int sound_count = 256;
    static constexpr int song_count = 64;
    static constexpr int texture_count = 128;
    static constexpr int surface_count = 16;
    static constexpr int program_count = 32;
    static constexpr int model_count = 64;
    static constexpr int image_count = 8;
    // Room of the shared sprite data container, reserved at construction.
    // A frame lasts at least this long: at most 62.5 frames per second.
    static constexpr uint32_t frame_milliseconds = 16;

    kxEngineSDL();
    // Leaves the window, the mixer, SDL and the GL context alone: shutdown closes those.
    ~kxEngineSDL() override;
    kxEngineSDL(const kxEngineSDL&) = delete;
    kxEngineSDL& operator=(const kxEngineSDL&) = delete;

    void create_resources() override;
    void start_frame_timer() override { frame_timer.start(); }
    // A step that fails prints its line and ends the program with status 1: nothing after it
    // could work without the window, the context or the GL entry points.
    void init() override;
    // Before init: off starts SDL without its audio subsystem and keeps the mixer closed, for a
    // program that plays nothing (writing caches): no audio device is opened, and sounds are
    // registered by path without being decoded or named as failing.
    void set_audio(bool on) { audio = on; }
    // For tools without a window: sets p_engine and the binary file and starts no SDL
    // subsystem, window, GL context or mixer. The image pool and the binary file work as in the
    // game (images decode without video); nothing else of the engine may be used.
    void init_headless();
    void shutdown() override;
    void poll_events() override;
    void update_sound() override { sound_engine.update(); }
    void present() override;
    void limit_frame_rate() override;
    bool is_running() override { return !quit_requested; }
    void quit() override { quit_requested = true; }
    bool set_fullscreen() override;
    bool set_borderless() override;
    bool set_windowed(kxPair size) override;
    unsigned int get_ticks() override { return SDL_GetTicks(); }
    kxSound* load_sound(const char* folder, const char* name, const char* extension) override;
    kxSong* load_song(const char* folder, const char* name, const char* extension) override;
    kxSound* get_sound(const char* name) override;
    kxSong* get_song(const char* name) override;
    kxSoundEngine* get_sound_engine() override { return &sound_engine; }
    kxSound* new_sound() override;
    void delete_sound(kxSound* sound) override;
    kxSong* new_song() override;
    void delete_song(kxSong* song) override;
    // Programs are never given back: a program whose shaders are missing stays taken, named
    // and unlinked.
    kxProgramGL* create_program(const char* name, const char* vertex_shader, const char* fragment_shader) override;
    kxProgramGL* get_program(const char* name) override;
    void set_clear_color(kxColor color) override;
    kxTextureImplementationGL* new_texture() override { return textures.alloc(); }
    void delete_texture(kxTextureImplementationGL* texture) override { textures.remove(texture); }
    kxSurfaceImplementationGL* new_surface() override { return surfaces.alloc(); }
    void delete_surface(kxSurfaceImplementationGL* surface) override { surfaces.remove(surface); }
    void add_batcher(kxBaseBatcher* batcher) override;
    kxKeyboard* get_keyboard() override { return &keyboard; }
    void set_relative_mouse_mode(bool on) override;
    void show_cursor(bool on) override;
    kxGamepad* get_gamepad(int index) override;
    kxGamepad* get_connected_gamepad(int n) override;
    // The first 8 in order, then the first free one.
    kxImage* new_image() override;
    void release_images() override;
    kxSimpleModelGL* new_model() override { return models->alloc(); }
    void delete_model(kxSimpleModelGL* model) override { models->remove(model); }
    void add_model(kxSimpleModelGL* model) override;

    // Milliseconds the limiter sleeps after a frame that took elapsed milliseconds.
    static uint32_t get_frame_delay(uint32_t elapsed) {
        return elapsed < frame_milliseconds ? frame_milliseconds - elapsed : 0;
    }
    // Screen mode and extra window flag for the configuration's fullscreen value
    // (0 off, 1 on, 2 borderless).
    static int get_screen_mode_for(int config_fullscreen, uint32_t* window_flags);

    SDL_Window* get_window() { return window; }
    kxRenderDeviceGL* get_render_device() { return render_device; }
    bool is_vsync() const { return vsync; }
    const kxTickTimer& get_frame_timer() const { return frame_timer; }
    int get_gamepad_slots() const { return gamepad_slots; }
    int get_programs_handed_out() const { return programs_handed_out; }
    int get_images_handed_out() const { return images_handed_out; }
    int get_sounds_in_use() const { return sounds.get_count(); }
    int get_songs_in_use() const { return songs.get_count(); }
    int get_textures_in_use() const { return textures.get_count(); }
    int get_surfaces_in_use() const { return surfaces.get_count(); }
    int get_models_in_use() const { return models->get_count(); }

private:
    // A failed start-up step: its line is out, the program ends.
    [[noreturn]] static void fail_init();
    void open_gamepad(int device_index);
    void close_gamepad(int instance_id);
    // Resizes to the desktop size unless the window has it, then switches to the fullscreen
    // kind given; mode is the screen mode that kind stands for.
    bool enter_fullscreen(uint32_t sdl_flag, int mode);
    void build_path(kxString& out, const char* folder, const char* name, const char* extension) const;

    SDL_Window* window = nullptr;
    bool quit_requested = false;
    bool audio = true;
    bool vsync = true;
    kxTickTimer frame_timer;
    kxRenderDeviceGL* render_device = nullptr;
    kxSoundEngineSDL sound_engine;
    kxBinaryFileSDL binary;
    kxGamepadSDL gamepads[gamepad_count];
    int gamepad_slots = 0;
    kxDataListFixed<kxSoundSDL, sound_count> sounds;
    kxDataListFixed<kxSongSDL, song_count> songs;
    kxDataListFixed<kxTextureImplementationGL, texture_count> textures;
    kxDataListFixed<kxSurfaceImplementationGL, surface_count> surfaces;
    kxProgramGL* programs = nullptr;
    int programs_handed_out = 0;
    kxDataListFixed<kxSimpleModelGL, model_count>* models = nullptr;
    kxImageSDL* images = nullptr;
    int images_handed_out = 0;
    kxKeyboardSDL keyboard;
};
