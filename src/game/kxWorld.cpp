/*
 * Loads the world database from the binary cache or from world.xml, then start wires the GUI,
 * menus, pager, desktop, minigames and runner and opens the title menu. update runs one mode per
 * frame. set_mode zeroes mode_started only on a real change, so update can tell the first frame of
 * a mode; play uses this to resume the runner. update_play checks the runner's requests in a fixed
 * order, and only the first one found is handled. write_caches rebuilds every binary cache from
 * the loaded XML and keeps going after a failure.
 */
#include "game/kxWorld.h"

#include <cstdio>

#include "engine/kxEngine.h"
#include "foundation/kxBinaryFile.h"
#include "foundation/kxDataReport.h"
#include "foundation/kxFolderControl.h"
#include "foundation/kxString.h"
#include "world/kxDynamicData.h"
#include "world/kxWorldArea.h"
#include "world/kxWorldHero.h"
#include "world/kxWorldRoom.h"

#include <memory>

bool kxWorld::load_xml(int w, int h, int scale_, int hero_count, kxInputState* input_) {
    // If the XML fails, nothing is started and the caller gets false.
    if (!database.load_xml()) return false;
    gui.load_binary = false;
    start(w, h, scale_, hero_count, input_, false);
    return true;
}

bool kxWorld::load_binary(int w, int h, int scale_, int hero_count, kxInputState* input_) {
    kxString path;
    // Without a folder control the path stays empty, so the open fails and loading falls back to
    // the XML.
    if (p_folder_control) p_folder_control->get_path(path, "Bin", "base.bin");
    kxBinaryFile* file = p_engine ? p_engine->get_binary_file() : nullptr;
    bool read = false;
    if (file && file->open_read(path.get_chars())) {
        // what the cache says of its values is said once it is accepted: a cut or over-long
        // cache gives way to world.xml, and only its reader's line says why
        kxDataHold hold;
        database.serialize(*file);
        // The file must end exactly where the database stopped reading; extra bytes count as an
        // error just as a short file does.
        file->check_end();
        read = !file->has_error();
        file->close();
        if (read) hold.release();
    }
    if (!read) {
        kxDataReport::print("ERROR kxWorld: can't read the world cache %s; loading world.xml\n", path.get_chars());
        // a cut or over-long cache filled part of the database: world.xml is read into an empty one
        database.clear();
        return load_xml(w, h, scale_, hero_count, input_);
    }
    gui.load_binary = true;
    start(w, h, scale_, hero_count, input_, true);
    return true;
}

void kxWorld::start(int w, int h, int scale_, int hero_count, kxInputState* input_, bool binary_) {
    view_w = w;
    view_h = h;
    // A scale below 1 is raised to 1.
    scale = scale_ < 1 ? 1 : scale_;
    input = input_;
    binary = binary_;
    gui.init(w, h, scale, &database.get_gui(), &database.get_dynamics());
    dispatcher.init(&gui.main_menu, &gui.options, &gui.keyboard_controls, &gui.gamepad_options, &gui.credits,
                    &gui.file_window);
    pager.init(&database.get_gui().status_view.overlay_color, &gui.quest_window, &gui.inventory_window, &gui.shop,
               &gui.relationship_page);
    gui.cursor.set_input(input);
    desktop.init(kxPair(w, h), scale, &database.get_computer_store());
    desktop_dialogue.window = &gui.dialogue_window;
    desktop.set_dialogue_window(&desktop_dialogue);
    // The minigame layer gets half the view at twice the scale. For example, 640×360 at scale 1
    // gives 320×180 at scale 2.
    minigames.init(kxPair(w / 2, h / 2), scale * 2, &database.get_minigames(), binary);
    runner.init(w, h, scale, hero_count, &database, &gui, binary);
    game_running = false;
    quit_requested = false;
    // Set directly rather than through set_mode, so the first frame always counts as new.
    mode = MODE_MAIN_MENU;
    mode_started = 0;
    dispatcher.open_main_menu(input, false, false);
}

void kxWorld::resume_game() {
    dispatcher.clear();
    set_mode(MODE_PLAY);
}

void kxWorld::begin_new_game() {
    // The file window's slots are refreshed when the progress reports an autosave.
    if (runner.get_game_progress().is_autosaved()) gui.file_window.refresh_slots();
    game_running = true;
    runner.new_game(input);
    dispatcher.clear();
    set_mode(MODE_PLAY);
}

bool kxWorld::load_game(int slot) {
    if (!runner.load_game(slot, input)) {
        kxDataReport::print("ERROR kxWorld: save slot %d could not be loaded; the menu stays open\n", slot);
        dispatcher.reopen_main_menu();
        return false;
    }
    game_running = true;
    dispatcher.clear();
    set_mode(MODE_PLAY);
    return true;
}

void kxWorld::update_main_menu() {
    dispatcher.step_transition();
    if (dispatcher.chose_main_menu_entry_1()) {
        resume_game();
    } else if (dispatcher.chose_main_menu_entry_2()) {
        begin_new_game();
    } else if (dispatcher.chose_save_slot()) {
        const int slot = gui.file_window.get_selected_slot();
        // The selection is cleared before the load, so it is gone whether or not the load
        // succeeds.
        gui.file_window.clear_selection();
        load_game(slot);
    } else if (dispatcher.chose_main_menu_entry_6()) {
        request_quit();
    }
}

void kxWorld::update() {
    // Read before it is set to 1. A set_mode call during this frame zeroes it again, so the next
    // frame sees the new mode as first.
    const bool first = mode_started == 0;
    mode_started = 1;
    switch (mode) {
        case MODE_MAIN_MENU:
            update_main_menu();
            break;
        case MODE_PAGES:
            pager.step_transition();
            if (pager.is_finished()) {
                pager.close();
                set_mode(MODE_PLAY);
            }
            break;
        case MODE_MINIGAME:
            minigames.update();
            if (minigames.is_finished()) {
                minigames.stop();
                // A computer that is still selected means the minigame was started from the
                // desktop.
                if (desktop.get_selected_computer() != -1) {
                    // back to the desktop that started it, its choice cleared
                    desktop.reset_selection();
                    set_mode(MODE_DESKTOP);
                } else {
                    set_mode(MODE_PLAY);
                }
            }
            break;
        case MODE_DESKTOP:
            update_desktop();
            break;
        case MODE_PLAY:
            if (first) runner.resume();
            update_play();
            break;
        default:
            break;
    }
    // popup texts advance everywhere but under the title menu
    if (mode != MODE_MAIN_MENU) gui.popup_text_box.update();
    gui.update();
    // Run every frame, so a change in the engine's size reaches the layers without a separate
    // event.
    resize_layers();
}

void kxWorld::start_minigame(int number, kxInputState* from) {
    minigames.start(number, from);
    // The minigames draw over a black clear color.
    if (p_engine) p_engine->set_clear_color(kxColor(0, 0, 0, 255));
    set_mode(MODE_MINIGAME);
}

void kxWorld::update_desktop() {
    desktop.update();
    if (desktop.get_done_flag()) {
        desktop.close();
        set_mode(MODE_PLAY);
    }
    // a minigame chosen on the desktop wins over done in the same frame
    if (desktop.get_selected_computer() != -1) {
        start_minigame(desktop.get_selected_computer(), desktop.get_input());
        desktop.close();
    }
}

void kxWorld::update_play() {
    runner.set_input(input);
    runner.update();
    // Requests are checked in this order: menu, minigame, computer, pages, shop. Each branch
    // except an unknown computer silences the room before the switch.
    if (kxWorldHero* h = runner.get_menu_request()) {
        runner.silence_room();
        // The title menu learns whether a game is running and whether this is free play.
        dispatcher.open_main_menu(h->get_input(), game_running, runner.is_free_play());
        set_mode(MODE_MAIN_MENU);
    } else if (kxWorldHero* h = runner.get_minigame_request()) {
        runner.silence_room();
        start_minigame(runner.get_request_argument(), h->get_input());
    } else if (kxWorldHero* h = runner.get_computer_request()) {
        runner.silence_room();
        if (database.get_computer_store().find_computer(runner.get_request_argument())) {
            desktop.open(runner.get_current_room(), h->get_input());
            set_mode(MODE_DESKTOP);
        } else {
            // a computer that could not be read whole opens no desktop: the next frame of play
            // resumes the script
            mode_started = 0;
        }
    } else if (kxWorldHero* h = runner.get_pages_request()) {
        pager.open_page(&runner.get_game_progress(), h->get_hero_data(), h->get_input());
        runner.silence_room();
        set_mode(MODE_PAGES);
    } else if (kxWorldHero* h = runner.get_shop_request()) {
        // The shop comes from the database by the request's argument and is handed to the pager by
        // address.
        const kxShopData& shop = database.get_shop_data(runner.get_request_argument());
        runner.silence_room();
        pager.open_shop(&runner.get_game_progress(), &shop, h->get_hero_data(), h->get_input());
        set_mode(MODE_PAGES);
    }
}

void kxWorld::resize_layers() {
    if (!p_engine) return;
    int new_scale = 1;
    // The engine writes the new scale through new_scale.
    const kxPair size = p_engine->get_scaled_size(new_scale, 360);
    // Nothing is resized when both the size and the scale are unchanged.
    if (size.x == view_w && size.y == view_h && new_scale == scale) return;
    view_w = size.x;
    view_h = size.y;
    scale = new_scale;
    // Only the minigame layer and the desktop are resized here, using the same half-size,
    // double-scale rule as start.
    minigames.resize(kxPair(view_w / 2, view_h / 2), scale * 2);
    desktop.resize(kxPair(view_w, view_h), scale);
}

void kxWorld::draw() {
    // The world is hidden under a minigame or the desktop, and so is the cursor.
    const bool away = mode == MODE_MINIGAME || mode == MODE_DESKTOP;
    if (!away && game_running) runner.draw();
    dispatcher.draw();
    pager.draw();
    if (mode == MODE_DESKTOP) desktop.draw();
    if (minigames.is_active()) minigames.draw();
    gui.popup_text_box.draw();
    gui.world_console.draw();
    if (!away) gui.cursor.draw();
    // All batchers are submitted once, after every layer has queued its sprites.
    gui.submit_batchers();
}

bool kxWorld::write_caches() {
    // Each failure prints a line and clears ok, but the remaining caches are still written.
    bool ok = true;
    kxString bin;
    if (p_folder_control) p_folder_control->get_path(bin, "Bin");
    kxFolderControl::create_folder(bin.get_chars());
    kxString path;
    if (p_folder_control) p_folder_control->get_path(path, "Bin", "base.bin");
    kxBinaryFile* file = p_engine ? p_engine->get_binary_file() : nullptr;
    if (!file || !file->open_write(path.get_chars())) {
        kxDataReport::print("ERROR kxWorld: can't write %s\n", path.get_chars());
        ok = false;
    } else {
        database.serialize(*file);
        if (!file->close()) {
            kxDataReport::print("ERROR kxWorld: can't write %s\n", path.get_chars());
            ok = false;
        }
    }
    if (!database.get_dynamics().build_caches()) {
        kxDataReport::print("ERROR kxWorld: can't write the dynamic set caches\n");
        ok = false;
    }
    // One area and one room are reused for every area; each room is cleared after its cache is
    // written, and each area is unloaded before the next.
    std::unique_ptr<kxWorldArea> area(new kxWorldArea());
    std::unique_ptr<kxWorldRoom> room(new kxWorldRoom());
    room->set_world(&runner);
    for (int a = 0; a < database.get_area_count(); ++a) {
        const kxWorldAreaData& data = database.get_area_at(a);
        area->load_xml(&data);
        if (!area->save_cache()) {
            kxDataReport::print("ERROR kxWorld: can't write the cache of area %d\n", data.get_id());
            ok = false;
        }
        // The shadow sprites are set after the area's own cache is saved and before its rooms are
        // loaded.
        area->set_shadow_sprites(database.get_shadows(), database.get_shadow_count());
        for (int r = 0; r < data.room_count; ++r) {
            const int id = data.rooms[r].id_name.id;
            area->load_room(id, room.get());
            if (!area->save_room_cache(room.get())) {
                kxDataReport::print("ERROR kxWorld: can't write the cache of room %d\n", id);
                ok = false;
            }
            room->clear();
        }
        area->unload();
    }
    // Both are freed before the computer and minigame caches are built.
    room.reset();
    area.reset();
    database.get_computer_store().build_binary_caches();
    if (!minigames.build_binary_cache()) {
        kxDataReport::print("ERROR kxWorld: can't write the minigame caches\n");
        ok = false;
    }
    return ok;
}
