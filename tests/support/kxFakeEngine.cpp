/*
 * Implements the headless engine double and the sound engine that records calls. Each sound call
 * adds one text line to the log, built by line() and number(). The constructor reserves the
 * per-frame lists and loads batcher definitions from an embedded XML text into resources. init
 * must then run so the engine becomes p_engine and the binary file pointer is set. poll_events
 * hands queued SDL events to real input devices, present clears what was registered that frame,
 * and sounds, songs and images come from fixed pools that the destructor frees.
 */
#include "kxFakeEngine.h"

#include <cstdio>

#include "engine/kxInputDevicesSDL.h"
#include "engine/kxMixer.h"
#include "engine/kxSoundEngineSDL.h"
#include "foundation/kxFolderControl.h"
#include "foundation/kxXmlDocument.h"
#include "render/kxRenderDeviceGL.h"

// ---- recording sound engine ----

static std::string line(const char* op, const char* name, const char* value) {
    // The op comes first, then name and value, each with a leading space only when not null:
    // ("play_sound", "door", "0.50") gives "play_sound door 0.50", and ("stop_looped_sound",
    // "door", nullptr) gives "stop_looped_sound door".
    std::string s(op);
    if (name) s += std::string(" ") + name;
    if (value) s += std::string(" ") + value;
    return s;
}
static std::string number(float v) {
    // Two decimals let tests compare volumes as text: 0.5f becomes "0.50" and 1.0f becomes "1.00".
    char buf[32];
    snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

// Loops are logged as an integer, so play_song("town", -1) logs "play_song town -1".
void kxFakeSoundEngine::play_song(const char* name, int loops) { log.push_back(line("play_song", name, std::to_string(loops).c_str())); }
void kxFakeSoundEngine::play_tune(const char* name, int loops) { log.push_back(line("play_tune", name, std::to_string(loops).c_str())); }
void kxFakeSoundEngine::set_music_volume(float v) {
    music_volume = v;
    log.push_back(line("set_music_volume", nullptr, number(v).c_str()));
}
void kxFakeSoundEngine::play_sound(const char* name, float volume) { log.push_back(line("play_sound", name, number(volume).c_str())); }
void kxFakeSoundEngine::set_sound_volume(float v) {
    sound_volume = v;
    log.push_back(line("set_sound_volume", nullptr, number(v).c_str()));
}
void kxFakeSoundEngine::play_looped_sound(const char* name, float volume) {
    log.push_back(line("play_looped_sound", name, number(volume).c_str()));
}
void kxFakeSoundEngine::stop_looped_sound(const char* name) { log.push_back(line("stop_looped_sound", name, nullptr)); }
void kxFakeSoundEngine::pause_looped_sound(const char* name) { log.push_back(line("pause_looped_sound", name, nullptr)); }
void kxFakeSoundEngine::resume_looped_sound(const char* name) { log.push_back(line("resume_looped_sound", name, nullptr)); }
kxSoundInstance* kxFakeSoundEngine::create_sound_instance(const char* name, int rank) {
    log.push_back(line("create_sound_instance", name, std::to_string(rank).c_str()));
    return nullptr;
}
void kxFakeSoundEngine::release_sound_instance(kxSoundInstance*) { log.push_back("release_sound_instance"); }

// ---- engine ----

// Batcher definitions under the names game code looks up, so states find what they ask for;
// no shaders, programs or atlases (there is no GL behind the fake).
static const char fake_batchers[] =
    "<resources><batchers>"
    "<batcher name=\"gui_batcher\"><types base=\"basic\" pixel=\"quad\"/><stats init_count=\"4096\"/></batcher>"
    "<batcher name=\"game_gui_batcher\"><types base=\"basic\" pixel=\"quad\"/><stats init_count=\"4096\"/></batcher>"
    "<batcher name=\"overlay_batcher\"><types base=\"basic\" pixel=\"quad\"/><stats init_count=\"4096\"/></batcher>"
    "<batcher name=\"basic_batcher\"><types base=\"basic\" pixel=\"quad\"/><stats init_count=\"4096\"/></batcher>"
    "<batcher name=\"editor_batcher\"><types base=\"basic\" pixel=\"quad\"/><stats init_count=\"4096\"/></batcher>"
    "<batcher name=\"line_batcher\"><types base=\"simple\" pixel=\"line\"/><stats init_count=\"4096\"/></batcher>"
    "<batcher name=\"block_batcher_3d\"><types base=\"simple3d\" pixel=\"triangle\"/><stats init_count=\"16384\"/></batcher>"
    "<batcher name=\"basic_batcher_3d\"><types base=\"basic3d\" pixel=\"quad\"/><stats init_count=\"1024\"/></batcher>"
    "</batchers></resources>";

kxFakeEngine::kxFakeEngine(kxPair window) {
    // the render device's frame lists hold 128 batchers and 64 models: registering a frame's
    // worth allocates nothing here either
    batchers.reserve(kxRenderDeviceGL::MAX_BATCHERS);
    models.reserve(kxRenderDeviceGL::MAX_MODELS);
    desktop_size = window;
    window_size = window;
    kxXmlDocument doc;
    // sizeof minus one leaves out the literal's terminating NUL, so only the XML text's length is
    // passed.
    doc.read_text(fake_batchers, sizeof(fake_batchers) - 1);
    resources.load(doc.get_root());
}

kxFakeEngine::~kxFakeEngine() {
    for (kxImageSDL& image : images) image.free();
    for (kxSoundSDL& s : sounds) s.free();
    for (kxSongSDL& s : songs) s.free();
    // p_sound_engine is cleared only while it still points at this engine's recording sound
    // engine, so a global pointer is not left aimed at a destroyed member, while a pointer set
    // elsewhere is left alone.
    if (p_sound_engine == &fake_sound) p_sound_engine = nullptr;
}

void kxFakeEngine::init() {
    // From here on, game code that reaches the engine through p_engine and binary_file gets this
    // object and its own kxBinaryFileSDL.
    p_engine = this;
    running = true;
    screen_mode = mode_windowed;
    relative_mouse_mode = false;
    cursor_shown = true;
    binary_file = &binary;
}

void kxFakeEngine::poll_events() {
    ++events_polled;
    // The wrapper is rebuilt on each poll over the engine's own keyboard, mouse and pads, so
    // device state carries over between frames in those members. begin_frame and end_frame bracket
    // one input frame around the events.
    kxInputDevicesSDL devices{&keys, &mouse, pads, gamepad_count};
    devices.begin_frame();
    for (const SDL_Event& e : events) {
        // SDL_QUIT stops the engine and never reaches the devices. Every other event goes to
        // handle_event in queue order.
        if (e.type == SDL_QUIT) running = false;
        else devices.handle_event(e);
    }
    // Clearing the queue means each queued event is handled at one poll only.
    events.clear();
    devices.end_frame();
}

void kxFakeEngine::update_sound() {
    ++sound_updates;
    // The count goes up, then the call is forwarded to the current sound engine, which is the
    // recording one unless set_sound_engine replaced it.
    sound_engine->update();
}

void kxFakeEngine::present() {
    ++frames_presented;
    // After this, batchers and models hold only what was registered since this present.
    batchers.clear();
    models.clear();
}

bool kxFakeEngine::set_fullscreen() {
    // Fullscreen and borderless both take the desktop size. set_windowed takes the size it is
    // given.
    window_size = desktop_size;
    screen_mode = mode_fullscreen;
    return true;
}

bool kxFakeEngine::set_borderless() {
    window_size = desktop_size;
    screen_mode = mode_borderless;
    return true;
}

bool kxFakeEngine::set_windowed(kxPair size) {
    screen_mode = mode_windowed;
    window_size = size;
    return true;
}

void kxFakeEngine::build_path(kxString& out, const char* folder, const char* name, const char* extension) const {
    // With a folder control set, that control builds the path. Otherwise the path is folder, a '/'
    // only when folder is non-empty and does not end in one, then name and extension: ("sfx",
    // "door", ".ogg") gives "sfx/door.ogg", and ("", "door", ".ogg") gives "door.ogg".
    if (p_folder_control) {
        p_folder_control->get_path(out, folder, name, extension);
        return;
    }
    out = folder;
    if (out.get_length() > 0 && out.get_last_char() != '/') out += "/";
    out += name;
    out += extension;
}

static bool audio_is_open() {
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    // A non-zero result from query_spec is taken to mean the mixer is open.
    return kxMixer::get().query_spec(&frequency, &format, &channels) != 0;
}

kxSound* kxFakeEngine::load_sound(const char* folder, const char* name, const char* extension) {
    kxSoundSDL* s = sounds.alloc();
    // When all 64 pooled sounds are in use, the result is null.
    if (!s) return nullptr;
    kxString path;
    build_path(path, folder, name, extension);
    // Without open audio only the path is stored, so the sound has no data but can still be found
    // by name through get_sound.
    if (audio_is_open()) s->load(path.get_chars());
    else s->set_path(path.get_chars());
    s->set_name(name);
    return s;
}

kxSong* kxFakeEngine::load_song(const char* folder, const char* name, const char* extension) {
    kxSongSDL* s = songs.alloc();
    if (!s) return nullptr;
    kxString path;
    build_path(path, folder, name, extension);
    // Songs are never decoded here; only path and name are set.
    s->set_path(path.get_chars());
    s->set_name(name);
    return s;
}

kxSound* kxFakeEngine::get_sound(const char* name) {
    // This is a linear search over the pooled sounds, so with duplicate names the first one in
    // pool order wins.
    for (kxSoundSDL& s : sounds)
        if (kxString(s.get_name()) == name) return &s;
    return nullptr;
}

kxSong* kxFakeEngine::get_song(const char* name) {
    for (kxSongSDL& s : songs)
        if (kxString(s.get_name()) == name) return &s;
    return nullptr;
}

kxSound* kxFakeEngine::new_sound() {
    kxSoundSDL* s = sounds.alloc();
    if (s) {
        s->set_name("");
        s->set_path("");
    }
    return s;
}

void kxFakeEngine::delete_sound(kxSound* sound) {
    if (!sound) return;
    // When the current sound engine is a real SDL one, it forgets the sound before the sound is
    // freed and handed back to the pool.
    kxSoundEngineSDL* sdl_engine = dynamic_cast<kxSoundEngineSDL*>(sound_engine);
    if (sdl_engine) sdl_engine->forget_sound(sound);
    sound->free();
    sounds.remove(dynamic_cast<kxSoundSDL*>(sound));
}

kxSong* kxFakeEngine::new_song() {
    kxSongSDL* s = songs.alloc();
    if (s) {
        s->set_name("");
        s->set_path("");
    }
    return s;
}

void kxFakeEngine::delete_song(kxSong* song) {
    if (!song) return;
    kxSoundEngineSDL* sdl_engine = dynamic_cast<kxSoundEngineSDL*>(sound_engine);
    if (sdl_engine) sdl_engine->forget_song(song);
    song->free();
    songs.remove(dynamic_cast<kxSongSDL*>(song));
}

kxProgramGL* kxFakeEngine::create_program(const char* name, const char*, const char*) {
    // A null name is recorded as an empty string, so programs keeps one entry for each call.
    programs.push_back(name ? name : "");
    return nullptr;
}

kxGamepad* kxFakeEngine::get_gamepad(int index) {
    // Any index outside 0 to 3 gives null.
    return index >= 0 && index < gamepad_count ? &pads[index] : nullptr;
}

kxGamepad* kxFakeEngine::get_connected_gamepad(int n) {
    for (kxGamepadSDL& pad : pads) {
        if (!pad.is_connected()) continue;
        // n counts connected pads only. With pads 1 and 3 connected, n=0 gives pad 1, n=1 gives
        // pad 3, and n=2 gives null.
        if (n-- == 0) return &pad;
    }
    return nullptr;
}

kxImage* kxFakeEngine::new_image() {
    // The first 8 calls hand out images in array order without scanning. After that, any image
    // that has been freed again is reused.
    if (images_handed_out < image_count) {
        kxImage* image = &images[images_handed_out++];
        image->set_used();
        return image;
    }
    for (kxImageSDL& image : images) {
        if (image.is_free()) {
            image.set_used();
            return &image;
        }
    }
    printf("Error kxEngineSDL: Can't get free image\n");
    return nullptr;
}

void kxFakeEngine::release_images() {
    for (kxImageSDL& image : images) image.release();
    // Resetting the counter makes the next new_image start again at index 0.
    images_handed_out = 0;
}
