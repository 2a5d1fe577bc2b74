/*
 * Implements the engine over SDL2, OpenGL through GLEW and the SDL sound engine. The constructor
 * only allocates the program, model and image pools and the render device. init starts SDL, opens
 * the window and GL context from the configuration, loads the GL entry points, and starts the
 * render device and the sound engine. create_resources then hands the device the shaders, links
 * the programs and registers the atlases. poll_events feeds SDL events to the keyboard, mouse and
 * gamepads, and present draws the device's frame and swaps. Sounds and songs come from fixed
 * pools, and deleting one first makes the sound engine forget it.
 */
#include "engine/kxEngineSDL.h"

#include <GL/glew.h>

#include <cstdio>
#include <cstdlib>

#include "engine/kxImageSDL.h"
#include "engine/kxInputDevicesSDL.h"
#include "engine/kxMixer.h"
#include "foundation/kxColor.h"
#include "foundation/kxConfig.h"
#include "foundation/kxDataReport.h"
#include "foundation/kxFolderControl.h"
#include "render/kxProgramGL.h"
#include "render/kxRenderDeviceGL.h"
#include "render/kxSprite.h"

SDL_GLContext p_gl_context = nullptr;

static const char* window_title = "Wander Kid Journeys";

kxEngineSDL::kxEngineSDL() {
    // Programs and images are plain arrays handed out by counters; models use a fixed data list
    // with alloc and remove.
    programs = new kxProgramGL[program_count];
    models = new kxDataListFixed<kxSimpleModelGL, model_count>();
    images = new kxImageSDL[image_count];
    render_device = new kxRenderDeviceGL();
}

kxEngineSDL::~kxEngineSDL() {
    delete render_device;
    render_device = nullptr;
    delete models;
    delete[] programs;
    delete[] images;  // each frees its pixels
    // Sounds and songs still taken give their decoded data back before the pools go.
    for (kxSoundSDL& s : sounds) s.free();
    for (kxSongSDL& s : songs) s.free();
    // Cleared only while the global still points at this engine's sound engine.
    if (p_sound_engine == &sound_engine) p_sound_engine = nullptr;
}

// ---- start-up ----

void kxEngineSDL::fail_init() {
    // The error line is flushed before SDL is taken down and the process exits.
    fflush(stdout);
    // what SDL started before the failed step (a window too) is taken down, as at a normal end
    SDL_Quit();
    std::exit(1);
}

// Config 1 gives SDL_WINDOW_FULLSCREEN and mode_fullscreen, 2 gives SDL_WINDOW_FULLSCREEN_DESKTOP
// and mode_borderless, and 0 or any other value gives no flag and mode_windowed. window_flags may
// be null when only the mode is wanted.
int kxEngineSDL::get_screen_mode_for(int config_fullscreen, uint32_t* window_flags) {
    uint32_t flag = 0;
    int mode = mode_windowed;
    if (config_fullscreen == 1) {
        flag = SDL_WINDOW_FULLSCREEN;
        mode = mode_fullscreen;
    } else if (config_fullscreen == 2) {
        flag = SDL_WINDOW_FULLSCREEN_DESKTOP;
        mode = mode_borderless;
    }
    if (window_flags) *window_flags = flag;
    return mode;
}

// glGetString can return null, so an empty string is passed to printf instead.
static const char* gl_text(GLenum name) {
    const GLubyte* s = glGetString(name);
    return s ? reinterpret_cast<const char*>(s) : "";
}

void kxEngineSDL::init() {
    quit_requested = false;
    // Set before SDL starts, so the rest of start-up, the sound engine included, sees this engine.
    p_engine = this;

    // With audio off, the mixer is told to stay closed and SDL_INIT_AUDIO is left out below.
    if (!audio) kxMixer::get().keep_closed();
    if (SDL_Init(SDL_INIT_VIDEO | (audio ? SDL_INIT_AUDIO : 0) | SDL_INIT_HAPTIC | SDL_INIT_GAMECONTROLLER) < 0) {
        printf("SDL could not initialize! SDL Error: %s\n", SDL_GetError());
        fail_init();
    }

    // These attributes request a 3.3 core context with a 16-bit depth buffer; they must be set
    // before the window and context are created.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);

    // Without a configuration the defaults of CONFIG.txt hold.
    const int config_fullscreen = p_config ? p_config->fullscreen : 0;
    const kxPair configured = p_config ? kxPair(p_config->window_w, p_config->window_h) : kxPair(640, 360);
    uint32_t extra_flag = 0;
    // extra_flag joins the window flags below, and screen_mode records the matching mode.
    screen_mode = get_screen_mode_for(config_fullscreen, &extra_flag);
    const uint32_t flags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI | extra_flag;

    SDL_DisplayMode mode;
    // Display 0's desktop size is used for fullscreen; if it cannot be read, the configured size
    // is used instead.
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0) {
        desktop_size = kxPair(mode.w, mode.h);
    } else {
        SDL_Log("Could not get display mode for video display #%d: %s", 0, SDL_GetError());
        desktop_size = configured;
    }
    // Without a configuration, vsync is on.
    vsync = p_config ? p_config->vsync : true;

    // Fullscreen and borderless windows open at the desktop size; only windowed mode uses the
    // configured size, such as 640x360 without a configuration.
    window_size = screen_mode == mode_windowed ? configured : desktop_size;

    window = SDL_CreateWindow(window_title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, window_size.x,
                              window_size.y, flags);
    if (!window) {
        printf("Window could not be created! SDL Error: %s\n", SDL_GetError());
        fail_init();
    }

    p_gl_context = SDL_GL_CreateContext(window);
    if (!p_gl_context) {
        printf("OpenGL context could not be created! SDL Error: %s\n", SDL_GetError());
        fail_init();
    }

    // Makes GLEW load every entry point the driver offers, which a core profile needs.
    glewExperimental = GL_TRUE;
    const GLenum glew_result = glewInit();
    // On Wayland the GLX probe fails although the context and its entry points work.
    if (glew_result != GLEW_OK && glew_result != GLEW_ERROR_NO_GLX_DISPLAY) {
        kxDataReport::print("Error initializing GLEW! %s\n", reinterpret_cast<const char*>(glewGetErrorString(glew_result)));
        fail_init();
    }
    // GLEW's probe of the core profile leaves an error behind; nothing else should see it.
    while (glGetError() != GL_NO_ERROR) {
    }
    // images are refused before decoding when a texture could not hold them
    GLint max_texture_size = 0;
    // The largest texture side reaches kxImageSDL before any image is loaded.
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_texture_size);
    kxImageSDL::set_max_texture_size(max_texture_size);

    static const char* rule = "----------------------------------------------------------------";
    printf("%s\n", rule);
    printf("OpenGL Info\n");
    printf("    Version: %s\n", gl_text(GL_VERSION));
    printf("     Vendor: %s\n", gl_text(GL_VENDOR));
    printf("   Renderer: %s\n", gl_text(GL_RENDERER));
    printf("    Shading: %s\n", gl_text(GL_SHADING_LANGUAGE_VERSION));
    printf("%s\n", rule);

    // If swap interval 1 is refused, vsync is dropped and the frame timer is started for
    // limit_frame_rate to pace with.
    if (vsync && SDL_GL_SetSwapInterval(1) < 0) {
        printf("Warning: Unable to set VSync! SDL Error: %s\n", SDL_GetError());
        vsync = false;
    }
    if (!vsync) frame_timer.start();

    // The base class starts with relative_mouse_mode true, so both cached flags are set here to
    // match what SDL was told; the setters compare against them.
    SDL_SetRelativeMouseMode(SDL_FALSE);
    relative_mouse_mode = false;
    SDL_ShowCursor(1);
    cursor_shown = true;

    // The device's init follows context creation and GLEW.
    render_device->init();

    // gamepad_slots stays 0 until here, so loops over pads in shutdown and get_connected_gamepad
    // see none before init.
    gamepad_slots = gamepad_count;
    binary_file = &binary;

    // The volumes default to 0.5 without a configuration.
    sound_engine.init();
    const float music = p_config ? p_config->music.get_float() : 0.5f;
    const float sound = p_config ? p_config->sound.get_float() : 0.5f;
    sound_engine.set_music_volume(music);
    sound_engine.set_sound_volume(sound);
}

void kxEngineSDL::shutdown() {
    // The sound engine closes before the pads, the window and SDL.
    sound_engine.close();
    // The pads hold SDL controllers that SDL_Quit is about to close under them.
    for (int i = 0; i < gamepad_slots; ++i)
        if (gamepads[i].is_connected()) gamepads[i].close();
    if (window) {
        SDL_DestroyWindow(window);
        // Nulled so that present and the screen-mode calls skip the window afterwards.
        window = nullptr;
    }
    SDL_Quit();
}

// ---- resources ----

void kxEngineSDL::create_resources() {
    // Shaders go to the device first because create_program looks them up by name; release_shaders
    // runs only after every configured program has been created.
    for (int i = 0; i < resources.get_shader_count(); ++i) render_device->add_shader(resources.get_shader(i));
    for (int i = 0; i < resources.get_program_count(); ++i) {
        const kxProgramData& p = resources.get_program(i);
        create_program(p.name.get_chars(), p.vertex_shader.get_chars(), p.fragment_shader.get_chars());
    }
    for (int i = 0; i < resources.get_atlas_count(); ++i) sprite_container->add_atlas(resources.get_atlas(i));
    render_device->release_shaders();
}

kxProgramGL* kxEngineSDL::create_program(const char* name, const char* vertex_shader, const char* fragment_shader) {
    // Slots are handed out in order; once all 32 are taken, each further call prints and returns
    // null.
    if (programs_handed_out >= program_count) {
        kxDataReport::print("ERROR kxEngineSDL: Out of memory for program.\n");
        return nullptr;
    }
    kxProgramGL* program = &programs[programs_handed_out++];
    program->set_name(name);
    // A null shader name is searched as an empty one.
    if (!vertex_shader) vertex_shader = "";
    if (!fragment_shader) fragment_shader = "";
    const kxShaderGL* vs = render_device->find_shader(vertex_shader);
    const kxShaderGL* fs = render_device->find_shader(fragment_shader);
    if (vs && fs) {
        program->link(*vs, *fs);
        return program;
    }
    // Names the vertex shader when it is missing, otherwise the fragment shader; with both
    // missing, only the vertex shader is named.
    kxDataReport::print("ERROR kxEngineSDL: Can't find shader %s\n", vs ? fragment_shader : vertex_shader);
    return nullptr;
}

kxProgramGL* kxEngineSDL::get_program(const char* name) {
    // Only handed-out slots are searched, and the first match in slot order wins.
    for (int i = 0; i < programs_handed_out; ++i)
        if (programs[i].is_name(name)) return &programs[i];
    kxDataReport::print("ERROR kxEngineSDL: Cant find program %s.\n", name ? name : "");
    return nullptr;
}

kxImage* kxEngineSDL::new_image() {
    // Slots 0..7 go out in order first. After that the counter stays at 8 until release_images,
    // and freed slots are found by scanning; for example, with all 8 taken and image 3 freed, the
    // next call returns image 3.
    if (images_handed_out < image_count) {
        kxImageSDL* image = &images[images_handed_out++];
        image->set_used();
        return image;
    }
    for (int i = 0; i < image_count; ++i) {
        if (images[i].is_free()) {
            images[i].set_used();
            return &images[i];
        }
    }
    kxDataReport::print("Error kxEngineSDL: Can't get free image\n");
    return nullptr;
}

void kxEngineSDL::release_images() {
    // Every image is released and the counter reset, so the next new_image starts again at slot 0.
    for (int i = 0; i < image_count; ++i) images[i].release();
    images_handed_out = 0;
}

// ---- sounds and songs ----

void kxEngineSDL::build_path(kxString& out, const char* folder, const char* name, const char* extension) const {
    if (p_folder_control) {
        p_folder_control->get_path(out, folder, name, extension);
        return;
    }
    // Without folder control, folder "sfx", name "jump" and extension ".wav" give "sfx/jump.wav".
    // A folder "sfx/" gets no second slash, and a null folder gives "jump.wav". The extension is
    // appended as given, dot included.
    out = folder ? folder : "";
    if (out.get_length() > 0 && out.get_last_char() != '/') out += "/";
    out += name ? name : "";
    out += extension ? extension : "";
}

kxSound* kxEngineSDL::load_sound(const char* folder, const char* name, const char* extension) {
    kxSoundSDL* sound = sounds.alloc();
    if (!sound) return nullptr;
    kxString path;
    build_path(path, folder, name, extension);
    sound->set_path(path.get_chars());
    // Only sounds are loaded here; load_song records just the path and name.
    sound->load(path.get_chars());
    sound->set_name(name ? name : "");
    return sound;
}

kxSong* kxEngineSDL::load_song(const char* folder, const char* name, const char* extension) {
    kxSongSDL* song = songs.alloc();
    if (!song) return nullptr;
    kxString path;
    build_path(path, folder, name, extension);
    song->set_path(path.get_chars());
    song->set_name(name ? name : "");
    return song;
}

kxSound* kxEngineSDL::get_sound(const char* name) {
    if (!name) return nullptr;
    // A null name matches nothing; with duplicate names, the first entry the list yields is
    // returned.
    for (kxSoundSDL& s : sounds)
        if (kxString(s.get_name()) == name) return &s;
    return nullptr;
}

kxSong* kxEngineSDL::get_song(const char* name) {
    if (!name) return nullptr;
    for (kxSongSDL& s : songs)
        if (kxString(s.get_name()) == name) return &s;
    return nullptr;
}

kxSound* kxEngineSDL::new_sound() {
    kxSoundSDL* sound = sounds.alloc();
    if (sound) {
        // A new sound starts with an empty name and path and is not loaded.
        sound->set_name("");
        sound->set_path("");
    }
    return sound;
}

void kxEngineSDL::delete_sound(kxSound* sound) {
    if (!sound) return;
    // no channel may go on playing the chunk about to be freed
    sound_engine.forget_sound(sound);
    sound->free();
    sounds.remove(dynamic_cast<kxSoundSDL*>(sound));
}

kxSong* kxEngineSDL::new_song() {
    kxSongSDL* song = songs.alloc();
    if (song) {
        song->set_name("");
        song->set_path("");
    }
    return song;
}

void kxEngineSDL::delete_song(kxSong* song) {
    if (!song) return;
    // Same order as delete_sound: forget, free, then return the slot.
    sound_engine.forget_song(song);
    song->free();
    songs.remove(dynamic_cast<kxSongSDL*>(song));
}

// ---- the frame ----

void kxEngineSDL::poll_events() {
    // Built on the stack each call over the engine's own devices; begin_frame and end_frame
    // bracket this frame's events.
    kxInputDevicesSDL devices{&keyboard, &mouse, gamepads, gamepad_slots};
    devices.begin_frame();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // A quit event only sets the flag; is_running then reports false to the caller's loop.
        if (e.type == SDL_QUIT) quit_requested = true;
        else devices.handle_event(e);  // a window moved or resized: the mouse's next place is no movement
    }
    devices.end_frame();
}

void kxEngineSDL::open_gamepad(int device_index) {
    kxInputDevicesSDL devices{&keyboard, &mouse, gamepads, gamepad_slots};
    // Opening and closing go through the same helper as event handling.
    devices.open_gamepad(device_index);
}

void kxEngineSDL::close_gamepad(int instance_id) {
    kxInputDevicesSDL devices{&keyboard, &mouse, gamepads, gamepad_slots};
    devices.close_gamepad(instance_id);
}

void kxEngineSDL::present() {
    render_device->draw_frame();
    if (window) SDL_GL_SwapWindow(window);
}

void kxEngineSDL::limit_frame_rate() {
    // A frame that took 10 ms sleeps 6 ms; one that took 16 ms or more does not sleep.
    const uint32_t delay = get_frame_delay(frame_timer.get_ticks());
    if (delay > 0) SDL_Delay(delay);
}

void kxEngineSDL::set_clear_color(kxColor color) { render_device->set_clear_color(color); }

void kxEngineSDL::add_batcher(kxBaseBatcher* batcher) { render_device->add_batcher(batcher); }

void kxEngineSDL::add_model(kxSimpleModelGL* model) { render_device->add_model(model); }

// ---- screen modes ----

bool kxEngineSDL::enter_fullscreen(uint32_t sdl_flag, int mode) {
    if (!window) return false;
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    // For example, a 640x360 window on a 1920x1080 desktop is resized, centred and recorded before
    // the fullscreen flag is applied.
    if (w != desktop_size.x || h != desktop_size.y) {
        SDL_SetWindowSize(window, desktop_size.x, desktop_size.y);
        SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
        window_size = desktop_size;
    }
    // Already in that mode, only the resize above happens. If SDL refuses the switch, false is
    // returned and screen_mode is unchanged.
    if (screen_mode == mode) return true;
    if (SDL_SetWindowFullscreen(window, sdl_flag) < 0) return false;
    screen_mode = mode;
    return true;
}

bool kxEngineSDL::set_fullscreen() { return enter_fullscreen(SDL_WINDOW_FULLSCREEN, mode_fullscreen); }

bool kxEngineSDL::set_borderless() { return enter_fullscreen(SDL_WINDOW_FULLSCREEN_DESKTOP, mode_borderless); }

bool kxEngineSDL::set_windowed(kxPair size) {
    if (!window) return false;
    // leave fullscreen first, so the new size applies to the window itself
    if (screen_mode != mode_windowed) {
        if (SDL_SetWindowFullscreen(window, 0) < 0) return false;
        screen_mode = mode_windowed;
    }
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    // A window already at the requested size returns without resizing or recentring.
    if (w == size.x && h == size.y) return true;
    window_size = size;
    SDL_SetWindowSize(window, size.x, size.y);
    SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    return true;
}

// ---- input devices ----

void kxEngineSDL::set_relative_mouse_mode(bool on) {
    // The cached flag skips SDL calls that would change nothing.
    if (on == relative_mouse_mode) return;
    SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE);
    relative_mouse_mode = on;
}

void kxEngineSDL::show_cursor(bool on) {
    if (on == cursor_shown) return;
    SDL_ShowCursor(on ? 1 : 0);
    cursor_shown = on;
}

kxGamepad* kxEngineSDL::get_gamepad(int index) {
    // Any slot 0..3 is returned whether or not a pad is connected, and even before init.
    return index >= 0 && index < gamepad_count ? &gamepads[index] : nullptr;
}

kxGamepad* kxEngineSDL::get_connected_gamepad(int n) {
    for (int i = 0; i < gamepad_slots; ++i) {
        if (!gamepads[i].is_connected()) continue;
        // With pads connected in slots 0 and 2, n=1 returns slot 2.
        if (n-- == 0) return &gamepads[i];
    }
    return nullptr;
}
