/*
 * Builds and runs the world GUI. init copies the engine's batcher definitions into three batchers,
 * builds the windows a new game shows at once, and queues the rest for their first use. Each
 * frame, update polls the engine's scaled size and resizes every window when the size or divisor
 * changes. get_dynamic_set serves named sprite sets from a four-slot cache and evicts the slot
 * with the oldest stamp.
 */
#include "gui/kxGameGui.h"

#include <cstdio>

#include "engine/BaseResources.h"
#include "engine/kxEngine.h"
#include "foundation/kxDataReport.h"
#include "gui/kxGuiData.h"
#include "render/kxBatcherData.h"
#include "world/kxDynamicData.h"

namespace {

// The definition, or the landed line and null.
kxBatcherData* find_definition(const char* name) {
    // Without an engine no definition is found, yet the error line still prints. The caller then
    // skips that batcher and leaves its set flag false, so submit_batchers never draws it.
    kxBatcherData* d = p_engine ? p_engine->get_resources().find_batcher_data(name) : nullptr;
    if (!d) kxDataReport::print("ERROR kxGameGui: Can't find batcher data %s\n", name);
    return d;
}

}  // namespace

void kxGameGui::init(int w, int h, int snap, kxGuiData* d, kxDynamicList* dyn) {
    data = d;
    dynamics = dyn;
    width = w;
    height = h;
    pixel_snap = snap;
    // The context points at this member batcher before the batcher has data, and the windows built
    // below draw through that pointer.
    context.batcher = &engine_world_gui_batcher;
    context.sprite_container = data ? &data->sprites : nullptr;
    context.font = data ? &data->font : nullptr;
    context.screen_size = kxVector2(float(w), float(h));
    context.pixel_snap = snap;

    kxTexture* texture = data ? &data->texture : nullptr;
    if (kxBatcherData* gui = find_definition("gui_batcher")) {
        // The gui definition is copied and renamed so the engine's record keeps its own name; the
        // other two batchers take their definitions unchanged.
        kxBatcherData copy = *gui;
        copy.name = "engine_world_gui_batcher";
        engine_world_gui_batcher.set_data(copy);
        engine_world_gui_batcher.set_texture(texture, 0);
        engine_world_gui_set = true;
    }
    if (kxBatcherData* game = find_definition("game_gui_batcher")) {
        game_gui_batcher.set_data(*game);
        game_gui_batcher.set_texture(texture, 0);
        game_gui_set = true;
    }
    // The overlay batcher gets no texture here, unlike the other two.
    if (kxBatcherData* overlay = find_definition("overlay_batcher")) {
        overlay_batcher.set_data(*overlay);
        overlay_set = true;
    }
    // Views are set even without GUI data, so any batcher found above has a screen-sized view;
    // everything after this needs data.
    set_views();
    if (!data) return;

    dialogue_window.init(&data->dialogue, &data->selection_frame, this, context, &data->key_glyphs, &data->button_glyphs);
    notice_box.init(&data->notice, &data->sprites, &data->font, &engine_world_gui_batcher, context.screen_size, snap);
    popup_text_box.init(&data->overlay_box, &engine_world_gui_batcher, &data->sprites, &data->font, context.screen_size, snap);
    speech_bubble.init(&data->speech_bubble, &data->sprites, &data->font, &game_gui_batcher, context.screen_size, snap);
    info_box.init(&data->info_box, &data->key_glyphs, &data->button_glyphs, context);
    // the menu pages, the shop and the title menu's other windows build on their first use
    const kxGuiContext start = context;
    build_later(quest_window, [this, start] {
        quest_window.init(data->quest_window, data->page_arrow, &data->key_glyphs, &data->button_glyphs, start);
    });
    build_later(inventory_window, [this, start] {
        inventory_window.init(data->inventory, data->page_arrow, &data->key_glyphs, &data->button_glyphs, start);
        inventory_window.set_dialogue_window(&dialogue_window);
    });
    build_later(shop, [this, start] {
        shop.init(data->shop_window, data->inventory, &data->key_glyphs, &data->button_glyphs, start);
    });
    build_later(relationship_page, [this, start] {
        relationship_page.init(data->relationship, data->page_arrow, &data->key_glyphs, &data->button_glyphs, start);
    });
    main_menu.init(&data->main_menu, &data->sprites, &data->font, &engine_world_gui_batcher, context.screen_size, snap);
    // The stored configuration is applied now, while the options window's layout waits for its
    // first use.
    options.apply_configuration();
    build_later(options, [this, start] {
        options.build(&data->options, &data->sprites, &data->font, &engine_world_gui_batcher, start.screen_size,
                      start.pixel_snap);
    });
    build_later(credits, [this, start] {
        credits.init(&data->credits, &data->sprites, &engine_world_gui_batcher, &data->font, start.screen_size,
                     start.pixel_snap);
    });
    build_later(file_window, [this, start] { file_window.init(&data->file_window, start); });
    build_later(keyboard_controls,
                [this, start] { keyboard_controls.init(&data->keyboard_options, &data->key_glyphs, start); });
    build_later(gamepad_options,
                [this, start] { gamepad_options.init(&data->gamepad_options, &data->button_glyphs, start); });
    world_console.get_console().init(data->console, context, &data->font);
    time_box.init(&data->time_box, context);
    cursor.init(data->cursor_sprite.get_chars(), context);
}

void kxGameGui::build_windows() {
    quest_window.ensure_built();
    inventory_window.ensure_built();
    shop.ensure_built();
    relationship_page.ensure_built();
    options.ensure_built();
    credits.ensure_built();
    file_window.ensure_built();
    keyboard_controls.ensure_built();
    gamepad_options.ensure_built();
}

void kxGameGui::set_views() {
    // All three batchers share one view covering the whole screen, from the origin to width and
    // height.
    const kxRect view(0.0f, 0.0f, float(width), float(height));
    engine_world_gui_batcher.set_view(view);
    overlay_batcher.set_view(view);
    game_gui_batcher.set_view(view);
}

void kxGameGui::resize_windows() {
    const kxVector2 size = kxVector2(float(width), float(height));
    options.resize(size, pixel_snap);
    main_menu.resize(size, pixel_snap);
    credits.resize(size, pixel_snap);
    file_window.resize(size, pixel_snap);
    gamepad_options.resize(size, pixel_snap);
    keyboard_controls.resize(size, pixel_snap);
    speech_bubble.resize(size, pixel_snap);
    info_box.resize(size, pixel_snap);
    time_box.resize(size, pixel_snap);
    dialogue_window.resize(size, pixel_snap);
    popup_text_box.resize(size, pixel_snap);
    notice_box.resize(size, pixel_snap);
    inventory_window.resize(size, pixel_snap);
    quest_window.resize(size, pixel_snap);
    shop.resize(size, pixel_snap);
    relationship_page.resize(size, pixel_snap);
    world_console.get_console().resize(size, pixel_snap);
    cursor.resize(size, pixel_snap);
    ++resize_count;
}

void kxGameGui::set_size(int w, int h, int snap) {
    // Equal size and divisor return early, so the call update makes every frame resizes nothing
    // while the window keeps its size.
    if (w == width && h == height && snap == pixel_snap) return;
    printf("window size changed\n");
    width = w;
    height = h;
    pixel_snap = snap;
    // The member context follows the new size, but queued builds keep their own copy and rely on
    // the resize in build_later.
    context.screen_size = kxVector2(float(width), float(height));
    context.pixel_snap = snap;
    set_views();
    resize_windows();
}

void kxGameGui::update() {
    int snap = 1;
    // The engine writes its pixel divisor into snap. Without an engine the stored size and divisor
    // are passed back in, so set_size returns at once.
    const kxPair size = p_engine ? p_engine->get_scaled_size(snap, 360) : kxPair(width, height);
    if (!p_engine) snap = pixel_snap;
    set_size(size.x, size.y, snap);
    world_console.update();
    cursor.update();
    // The frame count is the stamp that get_dynamic_set uses to age cached slots.
    ++frame;
}

void kxGameGui::submit_batchers() {
    // Each batcher draws only if its definition was found in init.
    if (game_gui_set) game_gui_batcher.draw();
    if (overlay_set) overlay_batcher.draw();
    if (engine_world_gui_set) engine_world_gui_batcher.draw();
}

void kxGameGui::draw_overlay_shape(const kxColor& color) { overlay_batcher.add_fill(color); }

kxDynamicSlot& kxGameGui::get_dynamic_set(const char* name) {
    // A hit re-stamps the slot with the current frame, which moves it to the back of the eviction
    // order.
    for (int i = 0; i < slots_in_use; ++i) {
        const kxDynamicData* r = slots[i].get_record();
        if (r && r->id_name.name == name) {
            slots[i].set_stamp(frame);
            return slots[i];
        }
    }
    kxDynamicData* record = dynamics ? dynamics->find_by_name(name) : nullptr;
    // An unknown name releases and returns the shared unknown_set. That set is never stamped or
    // counted in set_loads, so it stays outside the cache and is emptied again on each miss.
    if (!record) {
        kxDataReport::print("ERROR kxGameGui: can't find dynamic set: %s\n", name);
        unknown_set.release();
        return unknown_set;
    }
    kxDynamicSlot* slot = nullptr;
    // Free slots fill in order. Once all four are used, the slot with the smallest stamp is
    // released and reused: stamps 10, 3, 7, 12 evict slot 1. The strict comparison lets the lower
    // index win a tie.
    if (slots_in_use < slot_count) {
        slot = &slots[slots_in_use++];
    } else {
        slot = &slots[0];
        for (int i = 1; i < slot_count; ++i)
            if (slots[i].get_stamp() < slot->get_stamp()) slot = &slots[i];
        slot->release();
    }
    slot->set_stamp(frame);
    ++set_loads;
    // The same record loads from its binary or its XML form, chosen by the public load_binary
    // flag.
    if (load_binary) {
        slot->load_binary(record);
    } else {
        slot->load_xml(record);
    }
    return *slot;
}
