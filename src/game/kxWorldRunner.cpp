/*
 * Runs the world between rooms and scripts. Fixed room and area slots, refilled by least recent
 * use, hold what is loaded, and a mode number decides what update_mode does each frame with the
 * room, windows and fades. Player actions wait in a ring of script contexts and are taken one per
 * free-play frame. A script runs step by step through run_script_request until a step sets a mode
 * to wait in, and the end of that mode resumes it. init comes first, then new_game or load_game,
 * then update and draw each frame; draw replays the renderer's kept frame when update found
 * nothing changed.
 */
#include "game/kxWorldRunner.h"

#include <cstdio>

#include "engine/kxEngine.h"
#include "engine/kxInputState.h"
#include "foundation/kxDataReport.h"
#include "foundation/kxStoreSizes.h"
#include "game/kxEngineResources.h"
#include "game/kxScriptRequest.h"
#include "gui/kxGameGui.h"
#include "world/kxCharactersData.h"
#include "world/kxItemData.h"
#include "world/kxWorldArea.h"
#include "world/kxWorldDatabase.h"
#include "world/kxWorldHero.h"
#include "world/kxWorldHeroPack.h"
#include "world/kxWorldNpc.h"
#include "world/kxWorldPortal.h"
#include "world/kxWorldRoom.h"
#include "world/kxWorldStaticObject.h"

bool kxScriptContext::is_waiting_for(const kxWorldObject* o) const {
    // Compares pointers only, as world objects, so a hero listed among the movers is found too.
    for (int i = 0; i < mover_count; ++i)
        if (static_cast<const kxWorldObject*>(movers[i]) == o) return true;
    return false;
}

kxWorldRunner::kxWorldRunner() : hero_pack(new kxWorldHeroPack()) {
    // The slots are made once, here: a room change clears and refills one. Their stores take
    // memory as rooms and areas fill them, so slots never filled cost next to nothing.
    for (auto& r : rooms) r.reset(new kxWorldRoom());
    for (auto& a : areas) a.reset(new kxWorldArea());
    context.clear();
    for (kxScriptContext& c : ring) c.clear();
}

kxWorldRunner::~kxWorldRunner() {
    // heroes leave their room before the rooms go
    if (hero_pack) hero_pack->remove_all();
}

void kxWorldRunner::init(int w, int h, int scale_, int heroes, kxWorldDatabase* db, kxGameGui* gui_, bool binary_) {
    view_w = w;
    view_h = h;
    // Scale is kept at 1 or more, and the hero count between 1 and kxWorldHeroPack::hero_count:
    // asking for 0 heroes gives 1.
    scale = scale_ < 1 ? 1 : scale_;
    hero_count = heroes < 1 ? 1 : (heroes > kxWorldHeroPack::hero_count ? kxWorldHeroPack::hero_count : heroes);
    database = db;
    gui = gui_;
    binary = binary_;
    renderer.set_scale(static_cast<float>(scale));
    if (gui) {
        gui->time_box.set_progress(&progress);
        gui->world_console.set_progress(&progress);
        gui->file_window.set_slot_list(&progress);
    }
    renderer.init(db ? &db->get_water_texture() : nullptr, kxVector2(static_cast<float>(w), static_cast<float>(h)));
    debug_lines.bind();
    // The own batcher takes the engine's gui_batcher definition when there is one. Its layer 190
    // is set even when there is none.
    if (const kxBatcherData* data = find_engine_batcher_data("gui_batcher", "kxWorldRunner")) own_batcher.set_data(*data);
    own_batcher.set_render_layer(190);
    if (db) own_batcher.set_texture(&db->get_gui().texture, 0);
    render_container.set_batcher(&own_batcher);
    if (db) prompts.init(db->get_characters(), &db->get_gui().key_glyphs, &db->get_gui().button_glyphs);
    // The viewport is a unit rect until something sets the real one; draw passes it to the room
    // and the renderer.
    viewport = kxRect(0, 0, 1, 1);
    camera.set_hero_pack(hero_pack.get());
    progress.attach(db, &events);
}

void kxWorldRunner::enable_heroes() {
    // hero n takes the n-th hero record (the first when there are fewer)
    const kxCharactersData* characters = database ? &database->get_characters() : nullptr;
    for (int n = 0; n < hero_count; ++n) {
        // With no hero records, every hero is enabled with id 0. With two records and three
        // heroes, the third takes record 0.
        const int records = characters ? characters->get_hero_count() : 0;
        hero_pack->enable_hero(n, records > 0 ? characters->get_hero_at(n < records ? n : 0).get_id() : 0);
    }
}

kxWorldHero* kxWorldRunner::get_first_hero() {
    int position = 0;
    return hero_pack->next_hero(position);
}

// ---- slots ----

kxWorldArea* kxWorldRunner::get_area_for_room(int room_id) {
    // A loaded area that lists the room is returned as it is, with its stamp untouched; stamps
    // change only in get_room and stamp_current.
    for (int i = 0; i < area_slot_count; ++i)
        if (areas[i]->is_loaded() && areas[i]->has_room(room_id)) return areas[i].get();
    // A room the database does not know never causes an area to be evicted.
    if (!database || !database->has_room(room_id)) return nullptr;
    int slot = -1;
    for (int i = 0; i < area_slot_count && slot < 0; ++i)
        if (!areas[i]->is_loaded()) slot = i;
    if (slot < 0) {
        // the least recently used; the earlier slot on equal stamps
        slot = 0;
        for (int i = 1; i < area_slot_count; ++i)
            if (area_stamps[i] < area_stamps[slot]) slot = i;
        areas[slot]->unload();
    }
    kxWorldArea* area = areas[slot].get();
    const kxWorldAreaData* data = &database->get_area_of_room(room_id);
    if (binary)
        area->load_cache(data);
    else
        area->load_xml(data);
    area->set_shadow_sprites(database->get_shadows(), database->get_shadow_count());
    // The new area gets the current stamp, so it is not the next one evicted.
    area_stamps[slot] = use_counter;
    return area;
}

// A room's stores build their entries (and so take their memory pages) when first filled. Every
// slot is made here once to hold what the largest room of the area needs in each store: a change
// between these rooms refills a slot in place. The first slot reads every other room of the
// area and is emptied again; the room itself follows as its real load, and then the other slots
// take the first one's store sizes without reading anything (size_slots). Loading from the maps
// parses and allocates anyway, so only a game from the caches does this.
void kxWorldRunner::build_slots(int room_id) {
    // Runs at most once per runner, on the first room asked for. It requests the renderer's
    // warm-up even when loading from maps.
    if (slots_built) return;
    slots_built = true;
    renderer.request_warm_up();
    if (!binary) return;
    kxWorldArea* area = get_area_for_room(room_id);
    const kxWorldAreaData* data = area ? area->get_data() : nullptr;
    if (!data) return;
    // Set before the reads, so the next real load in get_room hands its store sizes to the other
    // slots.
    slots_to_size = true;
    // the real loads report what is wrong with a cache, each once
    kxDataQuiet quiet;
    kxWorldRoom* first = rooms[0].get();  // every slot is empty: the room itself goes there next
    // Each other room of the area passes through rooms[0] and is cleared at once, leaving its
    // entries built. A failed read stops the pass with slots_to_size still set, so the sizes noted
    // so far are shared anyway.
    for (int i = 0; i < data->room_count; ++i) {
        const int id = data->rooms[i].id_name.id;
        if (id == room_id) continue;
        first->set_world(this);
        const bool read = area->load_room_cache(id, first);
        first->clear();
        if (!read) return;
    }
}

void kxWorldRunner::size_slots(kxWorldRoom* full) {
    // Cleared first, so sizing happens only after the first real load.
    slots_to_size = false;
    kxStoreSizes sizes;
    // The loaded room's store sizes are noted, then every other slot reserves the same sizes.
    sizes.start_noting();
    full->store_sizes(sizes);
    for (auto& room : rooms) {
        if (room.get() == full) continue;
        sizes.start_reserving();
        room->store_sizes(sizes);
    }
}

kxWorldRoom* kxWorldRunner::get_room(int id) {
    for (auto& r : rooms)
        if (r->get_id() == id && id != -1) return r.get();
    if (!database || !database->has_room(id)) {
        kxDataReport::print("Error: can't find room name for id: %d\n", id);
        return nullptr;
    }
    // Runs before a slot is picked, because build_slots works in rooms[0], which is still empty on
    // the first call.
    build_slots(id);
    int slot = -1;
    for (int i = 0; i < room_slot_count && slot < 0; ++i)
        if (rooms[i]->get_id() == -1) slot = i;
    if (slot < 0) {
        // the least recently used room without heroes; the later slot on equal stamps
        for (int i = 0; i < room_slot_count; ++i) {
            // A room holding heroes, or the current room, is never evicted. With <=, the later of
            // equal stamps wins.
            if (rooms[i]->has_heroes() || rooms[i].get() == current_room) continue;
            if (slot < 0 || rooms[i]->use_stamp <= rooms[slot]->use_stamp) slot = i;
        }
        // With every slot busy, nothing is loaded and null is returned.
        if (slot < 0) return nullptr;
    }
    kxWorldRoom* room = rooms[slot].get();
    // The slot is cleared before the area lookup, so a missing area leaves it empty.
    room->clear();
    kxWorldArea* area = get_area_for_room(id);
    if (!area) return nullptr;
    room->set_world(this);
    // Binary games try the room cache first. A failed cache read, and every load from maps, goes
    // through load_room.
    if (!binary || !area->load_room_cache(id, room)) {
        if (binary) {
            // a cut or refused cache leaves a half-read room: none of it goes into play
            kxString path;
            kxWorldArea::get_room_cache_path(path, id);
            kxDataReport::print("ERROR kxWorldRunner: can't read the room cache %s; loading its map\n", path.get_chars());
            room->clear();
            room->set_world(this);
        }
        area->load_room(id, room);
    }
    if (slots_to_size) size_slots(room);
    // The room and its area both take the current stamp, which ranks them most recent for
    // eviction.
    for (int i = 0; i < area_slot_count; ++i)
        if (areas[i].get() == area) area_stamps[i] = use_counter;
    room->use_stamp = use_counter;
    return room;
}

kxWorldArea* kxWorldRunner::get_current_area() {
    // This may load the area into a slot, because get_area_for_room loads when no slot holds it.
    return current_room ? get_area_for_room(current_room->get_id()) : nullptr;
}

void kxWorldRunner::stamp_current() {
    if (!current_room) return;
    current_room->use_stamp = use_counter;
    for (int i = 0; i < area_slot_count; ++i)
        if (areas[i]->is_loaded() && areas[i]->has_room(current_room->get_id())) area_stamps[i] = use_counter;
    // The counter moves on after stamping, so anything stamped later ranks as more recent.
    ++use_counter;
}

void kxWorldRunner::set_current_room(kxWorldRoom* room) {
    // The ring is emptied only on a real room change. Every call counts as a change, so the next
    // update cannot call the frame still, and the kept frame is dropped.
    if (room != current_room) empty_ring();
    current_room = room;
    ++changes;
    still = false;
    renderer.forget_frame();
    script_room.set_room(room);
    if (gui) gui->world_console.set_room(room);
}

// ---- new game and load game ----

void kxWorldRunner::new_game(kxInputState* input) {
    progress.reset();
    const int start_room = database ? database->get_init_room() : -1;
    progress.set_room_id(start_room);
    // Heroes leave first because get_room never evicts a room with heroes; this frees the old
    // room's slot for reuse.
    hero_pack->remove_all();
    set_current_room(get_room(start_room));
    if (current_room) current_room->reset_state();
    enable_heroes();
    if (current_room && database) {
        // The start tile comes as three ints: x, y and z.
        const int* t = database->get_tile_pos();
        hero_pack->place_at_tile(current_room, kxIntVector3(t[0], t[1], t[2]));
    }
    hero_pack->set_input(input);
    camera.set_view(view_w, view_h, scale);
    if (current_room) camera.set_bounds(current_room->get_bounds());
    // set_current_room empties the ring only when the room changed; this call empties it in every
    // case.
    empty_ring();
    context.clear();
    context.script = database ? database->get_scripts().get_script(database->get_init_script()) : nullptr;
    context.kind = kxScriptContext::KIND_ACTIVATE;
    context.actor = get_first_hero();
    fade_alpha = 255;
    set_mode(MODE_FREE_PLAY);
    script_runner.start(&progress, script_room.get(), context.script);
    // The start script's first step runs now with result 0, after the mode is set to free play.
    run_script_request(0);
}

bool kxWorldRunner::load_game(int slot, kxInputState* input) {
    if (!progress.load_game(slot)) return false;
    // an old or edited save may name a room no area lists any more, or a portal its room no
    // longer has: one line naming the save, and the start room or the start tile. The load
    // window that showed this save's slot has named its room already.
    kxString save;
    kxGameProgress::get_save_path(save, slot);
    int room_id = progress.get_room_id();
    if (room_id == -1 || !database || !database->has_room(room_id)) {
        // When the save window already reported this slot's lost room, no second line is printed.
        if (room_id != -1 && !(gui && gui->file_window.reported_lost_room(slot, room_id)))
            kxDataReport::print("ERROR %s: save room %d is none of the game's rooms, the start room used\n",
                                save.get_chars(), room_id);
        room_id = database ? database->get_init_room() : -1;
        progress.set_room_id(room_id);
        progress.set_portal_id(-1);  // the lost room's
    }
    hero_pack->remove_all();
    set_current_room(get_room(room_id));
    if (current_room) current_room->reset_state();
    empty_ring();
    enable_heroes();
    hero_pack->set_input(input);
    if (current_room) {
        const int portal_id = progress.get_portal_id();
        kxWorldRoomContent& content = current_room->get_content();
        const kxWorldPortal* portal = nullptr;
        // Stops at the first portal with the saved id. A saved -1 skips the search.
        for (int i = 0; i < content.get_portal_count() && portal_id != -1 && !portal; ++i)
            if (content.get_portal_at(i).id == portal_id) portal = &content.get_portal_at(i);
        if (portal_id != -1 && !portal) {
            kxDataReport::print("ERROR %s: save portal %d is none of room %d's portals, -1 used\n", save.get_chars(),
                                portal_id, room_id);
            progress.set_portal_id(-1);
        }
        if (portal) {
            // A found portal places the heroes at its spawn; otherwise they go to the database's
            // start tile, as in new_game.
            hero_pack->place_at_spawn(current_room, portal);
        } else if (database) {
            const int* t = database->get_tile_pos();
            hero_pack->place_at_tile(current_room, kxIntVector3(t[0], t[1], t[2]));
        }
    }
    fade_alpha = 255;
    // Room entry starts with no script of its own; update_mode plays the entry fade and starts the
    // room's enter script if it has one.
    set_mode(MODE_ROOM_ENTRY);
    camera.set_view(view_w, view_h, scale);
    if (current_room) camera.set_bounds(current_room->get_bounds());
    context.clear();
    context.actor = get_first_hero();
    return true;
}

void kxWorldRunner::resume() {
    // A shop hands control back to the script that opened it, resuming with result 0.
    if (mode == MODE_SHOP) {
        run_script_request(0);
        return;
    }
    if (!current_room) return;
    // Free play and movement resume the room, and every other mode freezes it. Heroes' pending
    // actions are reset either way.
    if (mode == MODE_FREE_PLAY || mode == MODE_MOVEMENT)
        current_room->resume();
    else
        current_room->freeze();
    hero_pack->reset_actions();
}

void kxWorldRunner::set_input(kxInputState* input) {
    hero_pack->set_input(input);
    // No input counts as keyboard.
    prompts.set_keyboard(input ? input->keyboard_active : true);
}

void kxWorldRunner::silence_room() {
    if (current_room) current_room->stop();
}

void kxWorldRunner::end_script() {
    set_mode(MODE_FREE_PLAY);
    hero_pack->reset_actions();
    context.clear();
}

// ---- action requests ----

void kxWorldRunner::add_action_request(int kind, kxScript* script, kxWorldHero* actor, kxWorldObject* object,
                                       kxWorldPortal* portal) {
    kxScriptContext c;
    c.kind = kind;
    c.script = script;
    c.actor = actor;
    c.object = object;
    c.portal = portal;
    add_action(c);
}

void kxWorldRunner::add_action(const kxScriptContext& request) {
    if (ring_count >= ring_size) {
        kxDataReport::print("Error: No room in action requests.\n");
        return;
    }
    // The request goes in the slot after the last queued one: with 8 slots, head 6 and 3 queued,
    // that is slot 1.
    ring[(ring_head + ring_count) % ring_size] = request;
    ++ring_count;
}

kxInputState* kxWorldRunner::actor_input() const { return context.actor ? context.actor->get_input() : nullptr; }

void kxWorldRunner::open_notice(kxInputState* input) {
    set_mode(MODE_NOTICE);
    if (gui) gui->notice_box.set_input(input);
}

kxVector2 kxWorldRunner::get_view_point(const kxWorldObject* o) const {
    // the object's box centre at its lowest height, as the screen shows it (x, y + z)
    return o ? o->get_anchor_point(4, 2).get_view_xy().get_vector2() : kxVector2();
}

void kxWorldRunner::start_script(kxScript* script) { script_runner.start(&progress, script_room.get(), script); }

void kxWorldRunner::run_next_action_request() {
    if (ring_count == 0) return;
    context = ring[ring_head];
    --ring_count;
    // The head returns to 0 when the ring empties; otherwise it steps on and wraps.
    ring_head = ring_count == 0 ? 0 : (ring_head + 1) % ring_size;
    switch (context.kind) {
        case kxScriptContext::KIND_ACTIVATE:
            // An activation with a script starts it and runs its first step. One with only an
            // actor opens a notice, and one with neither does nothing.
            if (context.script) {
                start_script(context.script);
                run_script_request(0);
            } else if (context.actor) {
                open_notice(actor_input());
            }
            break;
        case kxScriptContext::KIND_PORTAL:
            // A portal whose target room the database lists starts the walk out and drops every
            // other queued request; any other portal opens a notice.
            if (context.portal && database && database->has_room(context.portal->get_target_room())) {
                set_mode(MODE_PORTAL);
                empty_ring();
            } else {
                open_notice(actor_input());
            }
            break;
        case kxScriptContext::KIND_COLLECT: {
            int item_id = 0;
            // An object that is not a collectable counts as item 0.
            if (context.object && context.object->get_type() == PLACEMENT_COLLECTABLE)
                item_id = static_cast<kxWorldCollectable*>(context.object)->get_item_id();
            const kxItemData* item = database ? &database->get_item_data(item_id) : nullptr;
            if (item) progress.add_item(item->id_name.id, 1);
            if (gui && item)
                gui->info_box.show_item_message("You got", item->id_name.name.get_chars(), item->sprite.get_chars(), actor_input(),
                                                camera.get_view(), get_view_point(context.object));
            // the script's first step waits for the box to close
            if (context.script) start_script(context.script);
            // MODE_INFO_BOX later resumes the script with the box's answer, or ends it when there
            // is no script.
            set_mode(MODE_INFO_BOX);
            break;
        }
        default:
            break;
    }
}

kxWorldObject* kxWorldRunner::find_object(int id) const {
    return current_room ? current_room->get_objects().get_object(id) : nullptr;
}

kxWorldNpc* kxWorldRunner::find_npc(int id) const {
    return current_room ? current_room->get_objects().get_npc(id) : nullptr;
}

void kxWorldRunner::run_script_request(int result) {
    ++changes;  // a script step may change anything the room shows
    // Steps run back to back in one frame while none of them waits. max_chained_requests caps the
    // chain, so a script that never waits ends instead.
    for (int chained = 0;; ++chained) {
        if (chained >= max_chained_requests) {
            kxDataReport::print("Error: script requests ran %d times in one frame without a wait; the script ends.\n",
                   max_chained_requests);
            end_script();
            return;
        }
        kxScriptRequest* request = script_runner.step(result);
        // No request means the script finished: the context is dropped and play returns to free
        // play.
        if (!request) {
            context.clear();
            hero_pack->reset_actions();
            set_mode(MODE_FREE_PLAY);
            return;
        }
        // act_on_request gives false when the step set a mode to wait in, and true to go straight
        // on.
        if (!act_on_request(request)) return;
        // The window's answer belongs to the first step only.
        result = 0;
    }
}

void kxWorldRunner::place_at_bounds_centre(kxWorldRoom* room) {
    // the cell at the centre of the collision bounds, one cell above their highest blocks
    const kxFixedBox b = room->get_collision_bounds();
    const kxFixedVector2 c = b.get_anchor_point(4);
    const kxFixedCube cube = room->get_collision_world().container.get_bounds();
    // The tile size is 48 when there is no database or it gives 0 or less.
    const int tile = database && database->get_tile_size() > 0 ? database->get_tile_size() : 48;
    // Cells are floor / tile: a centre x of 250 with tile 48 gives 5, and a top z of 96 gives 2,
    // so the heroes go to z 1.
    hero_pack->place_at(room, kxIntVector3(c.x.get_floor_int() / tile, c.y.get_floor_int() / tile,
                                           cube.top_left.z.get_floor_int() / tile - 1));
}

bool kxWorldRunner::act_on_request(kxScriptRequest* request) {
    switch (request->kind) {
        case kxScriptRequest::DIALOGUE:
            if (gui) gui->dialogue_window.show_line(static_cast<kxScriptDialogueRequest*>(request), actor_input());
            set_mode(MODE_DIALOGUE);
            return false;
        case kxScriptRequest::SELECTION:
            if (gui) gui->dialogue_window.open_choices(*static_cast<kxScriptSelectionRequest*>(request), actor_input());
            set_mode(MODE_DIALOGUE);
            counter = 1;  // the room stays frozen from the line before
            return false;
        case kxScriptRequest::SPEECH_BUBBLE: {
            const kxScriptSpeechBubbleRequest& r = *static_cast<kxScriptSpeechBubbleRequest*>(request);
            const kxWorldObject* speaker = find_object(r.object_id);
            // An unknown object id falls back to the actor as speaker.
            if (!speaker) speaker = context.actor;
            if (gui) gui->speech_bubble.show(r, actor_input(), camera.get_view(), get_view_point(speaker));
            set_mode(MODE_SPEECH_BUBBLE);
            return false;
        }
        case kxScriptRequest::INFO_BOX: {
            const kxScriptInfoBoxRequest& r = *static_cast<kxScriptInfoBoxRequest*>(request);
            const kxWorldObject* owner = find_object(r.object_id);
            if (!owner) owner = context.actor;
            // another type opens nothing, yet the mode waits as for a box
            if (gui && r.type >= 0 && r.type <= 2)
                gui->info_box.show_request(r, actor_input(), camera.get_view(), get_view_point(owner));
            set_mode(MODE_INFO_BOX);
            return false;
        }
        case kxScriptRequest::MOVEMENT: {
            const kxScriptMovementRequest& m = *static_cast<kxScriptMovementRequest*>(request);
            context.mover_count = 0;
            for (int i = 0; i < m.mover_count; ++i) {
                kxWorldNpc* npc = find_npc(m.movers[i].object_id);
                // A mover id with no NPC in the room moves the actor instead.
                if (!npc && context.actor) {
                    context.actor->begin_script_move();
                    npc = context.actor;
                }
                if (!npc) continue;
                npc->apply_mover(m.movers[i]);
                // Only movers marked wait are kept, up to max_movers. MODE_MOVEMENT ends once all
                // kept movers are idle.
                if (m.movers[i].wait && context.mover_count < kxScriptContext::max_movers)
                    context.movers[context.mover_count++] = npc;
            }
            // With nothing to wait for, the chain goes on to the next step in this same frame.
            if (context.mover_count == 0) return true;
            set_mode(MODE_MOVEMENT);
            int position = 0;
            while (kxWorldHero* h = hero_pack->next_hero(position)) h->stop_for_script();
            return false;
        }
        case kxScriptRequest::TELEPORT: {
            const kxScriptPlainRequest& p = *static_cast<kxScriptPlainRequest*>(request);
            // first is the room id, second the portal id in that room.
            kxWorldRoom* room = database && database->has_room(p.first) ? get_room(p.first) : nullptr;
            if (!room) {
                kxDataReport::print("Error: can't teleport to room %d: no area lists it.\n", p.first);
                end_script();
                // The script ends before the notice opens, so closing the notice returns to free
                // play.
                open_notice(actor_input());
                return false;
            }
            set_mode(MODE_ROOM_ENTRY);
            // Through a portal, the heroes enter it and progress records the room and portal.
            // Without one, both ids become -1 and the heroes go to the bounds centre.
            kxWorldPortal* portal = room->get_content().get_portal(p.second);
            if (portal) {
                hero_pack->enter_portal(room, *portal);
                progress.set_portal_id(p.second);
                progress.set_source_id(p.second);
                progress.set_room_id(room->get_id());
                room->reset_state();
                set_current_room(room);
                context.portal = portal;
            } else {
                progress.set_portal_id(-1);
                progress.set_source_id(-1);
                place_at_bounds_centre(room);
                set_current_room(room);
            }
            return false;
        }
        case kxScriptRequest::FADE_IN:
            // third is the fade length in frames, counted by update_mode.
            fade_duration = static_cast<kxScriptPlainRequest*>(request)->third;
            set_mode(MODE_FADE_IN);
            return false;
        case kxScriptRequest::FADE_OUT:
            fade_duration = static_cast<kxScriptPlainRequest*>(request)->third;
            set_mode(MODE_FADE_OUT);
            return false;
        case kxScriptRequest::MINIGAME:
            // update clears these request pointers at its start, so each one holds only from the
            // step that set it to the next update.
            minigame_request = context.actor;
            request_argument = static_cast<kxScriptPlainRequest*>(request)->first;
            set_mode(MODE_AWAY);
            return false;
        case kxScriptRequest::COMPUTER:
            computer_request = context.actor;
            request_argument = static_cast<kxScriptPlainRequest*>(request)->first;
            set_mode(MODE_AWAY);
            return false;
        case kxScriptRequest::SHOP:
            shop_request = context.actor;
            request_argument = static_cast<kxScriptPlainRequest*>(request)->first;
            set_mode(MODE_SHOP);
            return false;
        case kxScriptRequest::ENTER_PORTAL:
            if (!context.portal || !database || !database->has_room(context.portal->get_target_room())) {
                kxDataReport::print("Error: the script enters no portal that leads to a listed room; the script ends.\n");
                end_script();
                open_notice(actor_input());
                return false;
            }
            // Queued requests are dropped before the walk out.
            empty_ring();
            set_mode(MODE_PORTAL);
            return false;
        default:
            // the quit command and any kind the runner does not handle end the script only
            end_script();
            return false;
    }
}

void kxWorldRunner::walk_through_portal() {
    fade_alpha = 255;
    set_mode(MODE_ROOM_ENTRY);
    // The target room loads only at the end of the fade, not when the walk began.
    kxWorldRoom* room = context.portal ? get_room(context.portal->get_target_room()) : nullptr;
    if (!room) {
        // the target was listed when the walk began; a failed load keeps the heroes here
        end_script();
        return;
    }
    // The portal in the new room that matches the one walked through. When there is none, the
    // heroes go to the bounds centre and the ids become -1.
    const kxWorldPortal* target = room->get_content().find_target_portal(*context.portal);
    if (target) {
        progress.set_portal_id(target->id);
        progress.set_source_id(target->id);
        progress.set_room_id(room->get_id());
        hero_pack->enter_portal(room, *target);
        set_current_room(room);
        context.portal = const_cast<kxWorldPortal*>(target);
    } else {
        progress.set_portal_id(-1);
        progress.set_source_id(-1);
        place_at_bounds_centre(room);
        set_current_room(room);
    }
}

// ---- per frame ----

bool kxWorldRunner::window_closed(int& answer) {
    // Only dialogue starts from -1; other modes answer 0 unless their box gives an answer.
    answer = mode == MODE_DIALOGUE ? -1 : 0;
    // without a GUI (tests of the runner alone) every window closes at once
    if (!gui) return true;
    switch (mode) {
        case MODE_NOTICE:
            gui->notice_box.update();
            return gui->notice_box.is_finished();
        case MODE_DIALOGUE:
            gui->dialogue_window.update();
            if (!gui->dialogue_window.is_closed()) return false;
            answer = gui->dialogue_window.get_choice();
            return true;
        case MODE_INFO_BOX:
            gui->info_box.update();
            if (!gui->info_box.is_closed()) return false;
            answer = gui->info_box.get_answer();
            return true;
        case MODE_SPEECH_BUBBLE:
            gui->speech_bubble.update();
            return gui->speech_bubble.is_finished();
        default:
            return true;
    }
}

// The modes whose later frames show the room as the frame before did (the room frozen or
// stopped under a window, or a fade over it): their frames are kept, and an update that changes
// nothing else replays the kept one. Every other mode, a new one included, draws in full.
static bool holds_room_still(int mode) {
    switch (mode) {
        case kxWorldRunner::MODE_NOTICE:
        case kxWorldRunner::MODE_DIALOGUE:
        case kxWorldRunner::MODE_ROOM_ENTRY:
        case kxWorldRunner::MODE_PORTAL:
        case kxWorldRunner::MODE_INFO_BOX:
        case kxWorldRunner::MODE_SPEECH_BUBBLE:
        case kxWorldRunner::MODE_FADE_IN:
        case kxWorldRunner::MODE_FADE_OUT:
            return true;
        default:
            return false;
    }
}

void kxWorldRunner::update() {
    still = false;
    debug_lines.reset();
    // These requests for the caller live for one update only.
    menu_request = computer_request = minigame_request = pages_request = shop_request = nullptr;
    notice_count = 0;
    // A hero asking for the menu stops the update here, so modes, events and the camera do not
    // move this frame.
    if (kxWorldHero* h = hero_pack->get_hero_requesting_menu()) {
        menu_request = h;
        return;
    }
    // Modes from MODE_AWAY on also give way to a hero's overlay request.
    if (mode >= MODE_AWAY) {
        if (kxWorldHero* h = hero_pack->get_hero_requesting_overlay()) {
            pages_request = h;
            return;
        }
    }
    // These are taken before update_mode, so still judges the frame by the mode it started in.
    const int mode_before = mode;
    const bool later_frame = counter != 0;
    const unsigned changes_before = changes;
    update_mode();
    prompts.update();
    progress.update();
    // still: a later frame of a mode that holds the room still, with no mode set, script step or
    // room change in it, and no event (an event may change what an object shows)
    still = holds_room_still(mode_before) && later_frame && changes == changes_before &&
            events.get_notice_count() == 0 && events.get_object_event_count() == 0;
    // Events are handled after still is decided, then cleared so each is seen once.
    handle_world_events();
    events.clear();
    camera.update();
    if (gui) gui->time_box.refresh();
}

static int fade_value(int part, int whole) {
    // part * 255 / whole, computed in 64 bits and truncated: 15 of 60 gives 63. A whole of 0 or
    // less gives 255.
    return whole > 0 ? static_cast<int>(static_cast<long long>(part) * 255 / whole) : 255;
}

void kxWorldRunner::update_mode() {
    kxWorldRoom* room = current_room;
    switch (mode) {
        case MODE_NOTICE: {
            // A notice stops the room on its first frame, yet the room is still updated every
            // frame.
            if (counter == 0) {
                if (room) room->stop();
                counter = 1;
            }
            if (room) room->update();
            int answer = 0;
            if (window_closed(answer)) {
                hero_pack->reset_actions();
                set_mode(MODE_FREE_PLAY);
            }
            break;
        }
        case MODE_DIALOGUE: {
            // Dialogue freezes the room on its first frame, unless a selection already set counter
            // to 1.
            if (counter == 0) {
                if (room) room->freeze();
                counter = 1;
            }
            if (room) room->update();
            int answer = -1;
            if (window_closed(answer)) {
                run_script_request(answer);
            }
            break;
        }
        case MODE_AWAY:
            // While away, the script steps on with 0 on every update that has a script.
            if (context.script) run_script_request(0);
            break;
        case MODE_SHOP:
            break;
        case MODE_ROOM_ENTRY:
            if (counter == 0) begin_room_entry();
            // Checked on every frame of the entry. A room with an enter script that is found runs
            // it and skips this frame's fade step.
            if (room && room->enter_script != -1) {
                if (kxScript* s = room->get_scripts().get_script(room->enter_script)) {
                    context.script = s;
                    start_script(s);
                    run_script_request(0);
                    break;
                }
            }
            ++counter;
            if (room) room->update();
            // The fade clears from black: with fade_frames 30 and counter 10, alpha is 20 * 255 /
            // 30 = 170. At counter 30 it reaches 0 and free play starts.
            fade_alpha = fade_value(fade_frames - counter, fade_frames);
            if (counter >= fade_frames) {
                set_mode(MODE_FREE_PLAY);
                fade_alpha = 0;
            }
            break;
        case MODE_FREE_PLAY:
            // The first free-play frame clears the fade and resumes the room.
            if (counter == 0) {
                fade_alpha = 0;
                counter = 1;
                if (room) room->resume();
            }
            if (room) room->update();
            stamp_current();
            // At most one queued request is taken per frame.
            run_next_action_request();
            break;
        case MODE_PORTAL:
            // the room is not updated while the heroes walk out
            if (counter == 0 && context.portal) context.portal->play_sound();
            ++counter;
            // Fades to black as counter over fade_frames; at the end the heroes walk through.
            fade_alpha = fade_value(counter, fade_frames);
            if (counter >= fade_frames) {
                walk_through_portal();
            }
            break;
        case MODE_INFO_BOX: {
            if (counter == 0) {
                if (room) room->freeze();
                counter = 1;
            }
            if (room) room->update();
            int answer = 0;
            if (window_closed(answer)) {
                // With a script, the answer feeds its next step; without one, end_script returns
                // to free play.
                if (context.script)
                    run_script_request(answer);
                else
                    end_script();
            }
            break;
        }
        case MODE_SPEECH_BUBBLE: {
            if (counter == 0) {
                if (room) room->freeze();
                counter = 1;
            }
            if (room) room->update();
            int answer = 0;
            if (window_closed(answer)) {
                run_script_request(0);
            }
            break;
        }
        case MODE_MOVEMENT: {
            if (counter == 0) {
                counter = 1;
                int position = 0;
                while (kxWorldHero* h = hero_pack->next_hero(position))
                    if (!context.is_waiting_for(h) && context.mover_count > 0) h->set_interaction(context.movers[0]);
                if (room) room->resume();
            }
            if (room) room->update();
            stamp_current();
            bool all_idle = true;
            for (int i = 0; i < context.mover_count; ++i) {
                kxWorldNpc* m = context.movers[i];
                // A mover still moving keeps the mode going. Heroes among the movers end their
                // script move once they are idle.
                if (!m->is_idle_state()) {
                    all_idle = false;
                    continue;
                }
                if (m->get_type() == PLACEMENT_HERO) static_cast<kxWorldHero*>(m)->end_script_move();
            }
            // Once every kept mover is idle, the heroes restore their state and the script goes
            // on.
            if (all_idle) {
                int position = 0;
                while (kxWorldHero* h = hero_pack->next_hero(position)) h->restore_state();
                run_script_request(0);
            }
            break;
        }
        case MODE_FADE_IN:
        case MODE_FADE_OUT: {
            const bool in = mode == MODE_FADE_IN;
            if (counter == 0) {
                // counter is not set to 1 here; the increment below moves it off 0.
                fade_alpha = in ? 255 : 0;
                if (room) room->freeze();
            }
            if (room) room->update();
            ++counter;
            // Fading in with duration 20 at counter 5 gives (20 - 5) * 255 / 20 = 191. A duration
            // of 0 or 1 ends on the first frame.
            if (counter < fade_duration) {
                fade_alpha = in ? fade_value(fade_duration - counter, fade_duration) : fade_value(counter, fade_duration);
            } else {
                fade_alpha = in ? 0 : 255;
                if (context.script)
                    run_script_request(0);
                else
                    end_script();
            }
            break;
        }
        default:
            break;
    }
}

kxWorldRunner::StillKey kxWorldRunner::get_still_key(const kxFixedBox& rect) {
    StillKey k;
    // Every byte of the key, padding included, starts at zero; without a room, the lighting fields
    // stay zero.
    memset(static_cast<void*>(&k), 0, sizeof(k));
    k.room = current_room;
    k.rect = rect;
    k.viewport = viewport;
    k.view_w = view_w;
    k.view_h = view_h;
    k.scale = scale;
    if (current_room) {
        const kxWorldLighting& l = current_room->get_lighting();
        k.light = l.get_light_color();
        k.ambient = l.get_current().ambient;
        k.sun = l.get_current().sun;
        k.shadow = l.get_current().shadow;
    }
    return k;
}

void kxWorldRunner::begin_room_entry() {
    if (!current_room) return;
    // Entry resets the room, fits the camera to its bounds, blacks the screen and freezes the room
    // until the fade runs.
    current_room->reset_state();
    camera.set_bounds(current_room->get_bounds());
    fade_alpha = 255;
    current_room->freeze();
    prompts.clear();
}

void kxWorldRunner::queue_notice(const kxString& text) {
    // Past max_notices a notice is dropped here, though the popup box still gets its text.
    if (notice_count < max_notices) notices[notice_count++] = text;
}

void kxWorldRunner::handle_world_events() {
    for (int i = 0; i < events.get_notice_count(); ++i) {
        const kxWorldEvent& e = events.get_notice(i);
        if (e.kind == kxWorldEventList::EVENT_EFFECT_ON || e.kind == kxWorldEventList::EVENT_EFFECT_OFF) {
            // Effect events apply only when their second value is the current room's id; first
            // names the NPC.
            if (!current_room || e.second != current_room->get_id()) continue;
            if (kxWorldNpc* npc = find_npc(e.first)) npc->show_effect(e.kind == kxWorldEventList::EVENT_EFFECT_ON);
            continue;
        }
        const char* tail = e.kind == kxWorldEventList::EVENT_QUEST_BEGUN     ? "'' begun!"
                           : e.kind == kxWorldEventList::EVENT_QUEST_UPDATED ? "'' updated!"
                           : e.kind == kxWorldEventList::EVENT_QUEST_COMPLETED ? "'' completed!"
                                                                         : nullptr;
            if (!tail || !database) continue;
        // A quest named Lost Key gives Quest ''Lost Key'' begun!. Other kinds, or a missing
        // database, queue nothing.
        kxString text("Quest ''");
        text += database->get_quest_data(e.first).id_name.name.get_chars();
        text += tail;
        queue_notice(text);
        if (gui) gui->popup_text_box.queue_text(text.get_chars());
    }
}

void kxWorldRunner::draw() {
    int new_scale = 1;
    const kxPair size = p_engine ? p_engine->get_scaled_size(new_scale, 360) : kxPair(view_w, view_h);
    // A changed size or multiplier updates the camera and the renderer's rounding scale before the
    // room draws.
    if (p_engine && (size.x != view_w || size.y != view_h || new_scale != scale)) {
        printf("changing game view\n");
        printf("view size: (%d, %d)\n", size.x, size.y);
        printf("view multiplier : %d\n", new_scale);
        view_w = size.x;
        view_h = size.y;
        scale = new_scale;
        camera.set_view(view_w, view_h, scale);
        renderer.set_scale(static_cast<float>(scale));
    }
    if (gui) {
        switch (mode) {
            case MODE_DIALOGUE:
                gui->draw_overlay_shape(gui->dialogue_window.get_overlay_color());
                gui->dialogue_window.draw();
                break;
            case MODE_SPEECH_BUBBLE: gui->speech_bubble.draw(); break;
            case MODE_INFO_BOX: gui->info_box.draw(); break;
            case MODE_NOTICE: gui->notice_box.draw(); break;
            default: break;
        }
        // The time box shows in every mode except dialogue.
        if (mode != MODE_DIALOGUE) gui->time_box.draw();
    }
    const kxFixedBox rect = camera.get_rect();
    render_container.begin(rect, viewport);
    bool replayed = false;
    StillKey key = StillKey();
    // only the frame right after a still update may replay (a world drawn under a menu is not
    // updated, and may change without an update, as when a game is loaded)
    const bool may_replay = still;
    // still is used once, so a second draw without an update cannot replay.
    still = false;
    if (current_room) {
        current_room->begin_draw(rect);
        key = get_still_key(rect);
        // Replay needs a still update, still_frames set, an unchanged key and a kept frame.
        // Anything else draws the room in full, with prompts only in free play.
        replayed = may_replay && still_frames && key == kept_key && renderer.replay_frame();
        if (!replayed) {
            current_room->draw(renderer, viewport);
            if (mode == MODE_FREE_PLAY) prompts.draw(renderer);
        }
    }
    render_container.flush();
    if (current_room && !replayed) {
        // A replayed frame has already queued its vertices, so the renderer draws only for a fresh
        // frame.
        renderer.draw();
        // a frame of a mode that may leave the room still is kept for the next ones
        if (holds_room_still(mode) && still_frames && renderer.keep_frame())
            kept_key = key;
        else
            renderer.forget_frame();
    }
    // The black overlay follows fade_alpha, from 0 (clear) to 255 (black).
    if (fade_alpha != 0 && gui) gui->draw_overlay_shape(kxColor(0, 0, 0, static_cast<uint8_t>(fade_alpha)));
    if (current_room) current_room->draw_debug(&debug_lines);
    debug_lines.draw();
    // The own batcher is handed to the engine last, once per draw.
    if (p_engine) p_engine->add_batcher(&own_batcher);
}
