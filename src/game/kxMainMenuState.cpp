/*
 * Runs the intro as a game state and builds the binary caches. init keeps the manager and input
 * devices and sizes the root element and the picture slots to the GUI view. enter loads the intro
 * data, either from the binary cache or from XML, and starts the first set. After that, update
 * steps one frame counter through fade in, hold and fade out for each set, using the root's colour
 * as brightness. When no set is left, the done phase finishes this state and pushes the play state
 * once; exit frees the intro and the batcher's vertices.
 */
#include "game/kxMainMenuState.h"

#include <cstdint>
#include <cstdio>
#include <memory>

#include "engine/kxEngine.h"
#include "foundation/kxKeyNames.h"
#include "engine/kxKeyboard.h"
#include "engine/kxMouse.h"
#include "foundation/kxBinaryFile.h"
#include "foundation/kxConfig.h"
#include "foundation/kxDataReport.h"
#include "foundation/kxFolderControl.h"
#include "foundation/kxXmlDocument.h"
#include "game/PlayState.h"
#include "game/kxEditorResources.h"
#include "game/kxWorld.h"
#include "engine/BaseResources.h"
#include "engine/kxInputState.h"
#include "game/kxGameStateManager.h"
#include "game/kxEngineResources.h"

kxMainMenuState::kxMainMenuState() { set_name("main_menu_state"); }

kxMainMenuState::~kxMainMenuState() = default;

void kxMainMenuState::init(kxGameStateManager* m) {
    manager = m;
    keyboard = p_engine->get_keyboard();
    mouse = &p_engine->get_mouse();
    collision_test_view.init(p_engine->get_window_size());

    // The intro is laid out for the GUI's 360-pixel-high screen; the batcher maps that view onto
    // the whole window.
    int scale = 1;
    const kxPair gui_size = p_engine->get_scaled_size(scale, kxGuiElement::virtual_height);
    root.reset_to_size(gui_size.get_vector2());
    phase = phase_fade_in;
    counter = 0;

    batcher.set_view(kxRect(0.0f, 0.0f, static_cast<float>(gui_size.x), static_cast<float>(gui_size.y)));
    root.set_batcher(&batcher, false);
    root.set_sprite_container(&intro.sprites, false);
    root.set_pixel_snap(scale, false);
    // The same four picture objects are reused for every set, so each one gets the root's batcher,
    // sprite container and snap once here, before show_next_set attaches them.
    for (kxGuiPicture& p : pictures) {
        p.set_batcher(&batcher, false);
        p.set_sprite_container(&intro.sprites, false);
        p.set_pixel_snap(scale, false);
    }
}

void kxMainMenuState::load_intro_data() {
    kxString path;
    // Resetting the count first means a cache that cannot be opened, or an XML read that fails,
    // leaves zero sets; the error below then fires and start_intro goes straight to the done
    // phase.
    intro.set_count = 0;
    if (p_config && p_config->binary) {
        p_folder_control->get_path(path, "Bin", "intro", ".bin");
        kxBinaryFile* file = p_engine->get_binary_file();
        // the binary file reports a file it cannot open; the intro is then empty
        if (file && file->open_read(path.get_chars())) {
            kxDataScope scope(path.get_chars());
            intro.serialize(*file);
            file->check_end();
            file->close();
        }
    } else {
        p_folder_control->get_path(path, "Intro", "intro_data.xml");
        kx_read_xml_file(path.get_chars(), [&](const kxXmlNode& root) { intro.load_xml(root); });
    }
    // an intro without a set ends at once: say which file gave none
    if (intro.set_count == 0) kxDataReport::print("ERROR kxIntroData: no intro set in %s\n", path.get_chars());
}

void kxMainMenuState::enter() {
    load_intro_data();
    // The batcher's data is set only when the engine has that batcher entry; the intro texture
    // always goes in slot 0.
    if (const kxBatcherData* data = find_engine_batcher_data("basic_batcher", "kxMainMenuState")) batcher.set_data(*data);
    batcher.set_texture(&intro.texture, 0);
    start_intro();
}

void kxMainMenuState::start_intro() {
    next_set = 0;
    // Brightness drops to 0 before the first set is attached, so its pictures appear black and
    // fade in.
    set_brightness(0.0f);
    show_next_set();
    phase = current_set ? phase_fade_in : phase_done;
    counter = 0;
}

void kxMainMenuState::exit() {
    intro.release();
    batcher.free_vertices();
}

void kxMainMenuState::set_brightness(float b) {
    brightness = b;
    kxColor c;
    c.set_floats(b, b, b, 1.0f);
    root.set_color(c);
    root.update_transform();
}

void kxMainMenuState::show_next_set() {
    if (next_set >= intro.set_count) {
        current_set = nullptr;
        return;
    }
    current_set = &intro.sets[next_set++];
    // The previous set's pictures are detached before their slots are refilled; only the first
    // four images of a set are shown, so a set of six images shows images 0 to 3.
    for (int i = 0; i < picture_count; ++i) pictures[i].remove_from_parent();
    picture_count = 0;
    for (int i = 0; i < current_set->image_count && picture_count < max_pictures; ++i) {
        const kxIntroImage& image = current_set->images[i];
        kxGuiPicture& p = pictures[picture_count++];
        p.set_sprite(image.sprite.get_chars());
        root.add_child(&p);
        p.place_in_parent(image.place, image.offset.get_vector2());
        p.set_picture_color(image.color);
    }
    root.update_transform();
}

void kxMainMenuState::update() {
    if (keyboard->is_key_pressed(KX_KEY_ESC)) {
        phase = phase_done;
        counter = 0;
        set_brightness(0.0f);
        p_engine->quit();
        return;
    }
    // Read once per frame and shared by every phase, so a single press ends at most one phase.
    const bool pressed = keyboard->is_any_key_pressed() || mouse->any_pressed();
    switch (phase) {
        case phase_fade_in: {
            // current_set is never null here, because start_intro and the end of a fade out pick
            // phase_done whenever show_next_set finds no set.
            const int in = current_set->in;
            ++counter;
            // a fade of no length is complete at once
            set_brightness(in > 0 && counter < in ? static_cast<float>(counter) / static_cast<float>(in) : 1.0f);
            if (pressed) {
                // the fade out starts from the brightness reached: truncate((1 - counter / in) x out)
                const int out = current_set->out;
                int64_t left = 0;
                // With in = 10, counter = 4 and out = 20, left = 6 x 20 / 10 = 12, so the fade out
                // resumes at (20 - 12) / 20 = 0.4, the brightness the fade in had reached. The
                // 64-bit product keeps (in - counter) x out from overflowing. A press at full
                // brightness gives 0, so the whole fade out runs.
                if (in > 0 && counter < in && out > 0)
                    left = static_cast<int64_t>(in - counter) * out / in;
                phase = phase_fade_out;
                counter = static_cast<int>(left);
            } else if (counter >= in) {
                phase = phase_hold;
                counter = 0;
            }
            break;
        }
        case phase_hold:
            // Only the first hold frame sets full brightness; a main of 0 or 1 holds for a single
            // frame.
            if (counter == 0) set_brightness(1.0f);
            ++counter;
            if (counter >= current_set->main || pressed) {
                phase = phase_fade_out;
                counter = 0;
            }
            break;
        case phase_fade_out: {
            const int out = current_set->out;
            ++counter;
            // With out = 5 the brightness goes 0.8, 0.6, 0.4, 0.2, and the fifth frame ends the
            // set; a press ends the set at once.
            set_brightness(out > 0 && counter < out ? static_cast<float>(out - counter) / static_cast<float>(out) : 0.0f);
            if (counter >= out || pressed) {
                // Forced to 0 so the next set's pictures are attached dark, whichever way the fade
                // ended.
                set_brightness(0.0f);
                show_next_set();
                phase = current_set ? phase_fade_in : phase_done;
                counter = 0;
            }
            break;
        }
        default:
            // The counter guard makes the push happen on the first done frame only, however many
            // more updates arrive.
            if (counter == 0) {
                counter = 1;
                set_finished(true);
                if (manager) manager->push_state(manager->get_play_state());
            }
            break;
    }
}

void kxMainMenuState::draw() {
    // The tree draws through the batcher given to it in init, so the root goes first and the
    // batcher then renders what it was given.
    root.draw();
    batcher.draw();
}

namespace {

// One cache through the engine's binary file; false (one line) when it could not be written.
template <typename F>
bool write_cache(const char* name, F&& write) {
    kxString path;
    p_folder_control->get_path(path, "Bin", name);
    kxBinaryFile* file = p_engine->get_binary_file();
    // Fails when the engine has no binary file or the open fails; close's result also counts, so a
    // failed flush is reported as well.
    bool ok = file && file->open_write(path.get_chars());
    if (ok) {
        write(*file);
        ok = file->close();
    }
    if (!ok) kxDataReport::print("ERROR kxMainMenuState: can't write %s\n", path.get_chars());
    return ok;
}

}  // namespace

bool kxMainMenuState::build_caches() {
    // Without the engine or folder control it returns false and prints nothing.
    if (!p_engine || !p_folder_control) return false;
    kxString bin;
    p_folder_control->get_path(bin, "Bin");
    kxFolderControl::create_folder(bin.get_chars());
    bool ok = write_cache("resources.bin", [](kxBinaryFile& f) { p_engine->get_resources().serialize(f); });
    {
        // A scratch intro, separate from the running one, is always read from XML whatever the
        // config says; if that read fails, an empty intro is written.
        std::unique_ptr<kxIntroData> xml(new kxIntroData());
        kxString path;
        p_folder_control->get_path(path, "Intro", "intro_data.xml");
        kx_read_xml_file(path.get_chars(), [&](const kxXmlNode& root) { xml->load_xml(root); });
        // The write comes before "&& ok" so every cache is still attempted after an earlier
        // failure; the reverse order would skip all later writes.
        ok = write_cache("intro.bin", [&](kxBinaryFile& f) { xml->serialize(f); }) && ok;
    }
    {
        std::unique_ptr<kxWorld> world(new kxWorld());
        std::unique_ptr<kxInputState[]> inputs(new kxInputState[4]);
        int scale = 1;
        const kxPair size = p_engine->get_scaled_size(scale, 360);
        // write_caches runs only when the world loaded, and the four input states exist only for
        // that load.
        ok = world->load_xml(size.x, size.y, scale, 1, &inputs[0]) && world->write_caches() && ok;
    }
    {
        // from editor.xml even when the editors' resources came from their cache
        std::unique_ptr<kxEditorResources> editor(new kxEditorResources());
        editor->load_source();
        ok = editor->write() && ok;
    }
    return ok;
}
