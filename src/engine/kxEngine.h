// The one interface through which the program reaches the platform: window and screen modes,
// the frame, input devices, sound, the binary file of every cache, and the pools of sounds,
// songs, textures, surfaces, programs, models and images. kxEngineSDL implements it.
#pragma once

#include "engine/BaseResources.h"
#include "engine/kxMouse.h"
#include "foundation/kxPair.h"

class kxBaseBatcher;
class kxBinaryFile;
class kxColor;
class kxGamepad;
class kxImage;
class kxKeyboard;
class kxProgramGL;
class kxSimpleModelGL;
class kxSong;
class kxSound;
class kxSoundEngine;
class kxSpriteDataContainer;
class kxSurfaceImplementationGL;
class kxTextureImplementationGL;

class kxEngine;
// Set by kxEngine::init; read everywhere.
extern kxEngine* p_engine;
// p_engine's sound engine; null while there is no engine (tools, tests).
kxSoundEngine* kx_sound_engine();

class kxEngine {
public:
    // Screen modes (the configuration numbers its fullscreen values differently).
    static const int mode_fullscreen = 0;
    static const int mode_windowed = 1;
    static const int mode_borderless = 2;

    // The virtual operations keep this order.
    virtual void create_resources() = 0;
    virtual ~kxEngine();
    virtual void start_frame_timer() = 0;
    virtual void init() = 0;
    virtual void shutdown() = 0;
    virtual void poll_events() = 0;
    virtual void update_sound() = 0;
    virtual void present() = 0;
    virtual void limit_frame_rate() = 0;
    virtual bool is_running() = 0;
    virtual void quit() = 0;
    virtual bool set_fullscreen() = 0;
    virtual bool set_borderless() = 0;
    virtual bool set_windowed(kxPair size) = 0;
    virtual unsigned int get_ticks() = 0;
    virtual kxSound* load_sound(const char* folder, const char* name, const char* extension) = 0;
    virtual kxSong* load_song(const char* folder, const char* name, const char* extension) = 0;
    // The most recently taken of that name; null when none.
    virtual kxSound* get_sound(const char* name) = 0;
    virtual kxSong* get_song(const char* name) = 0;
    virtual kxSoundEngine* get_sound_engine() = 0;
    virtual kxSound* new_sound() = 0;
    virtual void delete_sound(kxSound* sound) = 0;
    virtual kxSong* new_song() = 0;
    virtual void delete_song(kxSong* song) = 0;
    virtual kxProgramGL* create_program(const char* name, const char* vertex_shader, const char* fragment_shader) = 0;
    virtual kxProgramGL* get_program(const char* name) = 0;
    virtual void set_clear_color(kxColor color) = 0;
    virtual kxTextureImplementationGL* new_texture() = 0;
    virtual void delete_texture(kxTextureImplementationGL* texture) = 0;
    virtual kxSurfaceImplementationGL* new_surface() = 0;
    virtual void delete_surface(kxSurfaceImplementationGL* surface) = 0;
    // Registers the batcher for this frame's drawing.
    virtual void add_batcher(kxBaseBatcher* batcher) = 0;
    virtual kxKeyboard* get_keyboard() = 0;
    virtual void set_relative_mouse_mode(bool on) = 0;
    virtual void show_cursor(bool on) = 0;
    // Slot 0..3; null outside.
    virtual kxGamepad* get_gamepad(int index) = 0;
    // The n-th connected pad, counting from 0; null when fewer are connected.
    virtual kxGamepad* get_connected_gamepad(int n) = 0;
    virtual kxImage* new_image() = 0;
    virtual void release_images() = 0;
    virtual kxSimpleModelGL* new_model() = 0;
    virtual void delete_model(kxSimpleModelGL* model) = 0;
    virtual void add_model(kxSimpleModelGL* model) = 0;

    kxPair get_desktop_size() const { return desktop_size; }
    kxPair get_window_size() const { return window_size; }
    // Stores the size without touching the window.
    void set_window_size(kxPair size) { window_size = size; }
    // The largest whole scale (at least 1) at which the requested height fits the window,
    // and the window size divided by it. A requested height of 0 or less counts as 1.
    kxPair get_scaled_size(int& scale, int requested_height) const;

    bool is_fullscreen() const { return screen_mode == mode_fullscreen; }
    bool is_windowed() const { return screen_mode == mode_windowed; }
    bool is_borderless() const { return screen_mode == mode_borderless; }
    int get_screen_mode() const { return screen_mode; }

    kxMouse& get_mouse() { return mouse; }
    bool is_relative_mouse_mode() const { return relative_mouse_mode; }
    bool is_cursor_shown() const { return cursor_shown; }
    // Every cache reader and writer opens, serialises and closes through it.
    kxBinaryFile* get_binary_file() { return binary_file; }

    // Shaders, programs, batcher and model definitions and atlases: filled at start-up, before
    // create_resources.
    BaseResources& get_resources() { return resources; }
    const BaseResources& get_resources() const { return resources; }
    // The shared container of every registered atlas's sprites; also kxSprite::p_container.
    kxSpriteDataContainer& get_sprite_container() { return *sprite_container; }

    // Room the sprite data container is made with.
    static constexpr int sprite_room = 1024;

protected:
    kxEngine();

    BaseResources resources;
    kxSpriteDataContainer* sprite_container = nullptr;
    kxPair desktop_size;
    kxPair window_size;
    int screen_mode = mode_windowed;
    kxBinaryFile* binary_file = nullptr;
    kxMouse mouse;
    bool relative_mouse_mode = true;
    bool cursor_shown = true;
};
