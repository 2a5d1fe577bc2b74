/*
 * Runs the side-scroller as a state machine. The path goes from the title to each area's intro,
 * then a fade into play, then the tally on clearing, the area's outro, and either the next area or
 * the ending, which leads back to the title. Play can branch to pause, room change, dying and game
 * over. Two room slots cache built rooms, and the least recently used one is evicted when another
 * room is needed. Rooms post events into a shared queue, which handle_events applies to score,
 * lives, time and state after each room update. The HUD is redrawn only for values whose shown
 * form changed.
 */
#include "minigames/sidescroll/kxSidescrollGame.h"

#include <cstdio>

#include "engine/kxInputState.h"
#include "foundation/kxBinaryFile.h"
#include "foundation/kxDataReport.h"
#include "foundation/kxRect.h"
#include "game/kxEngineResources.h"
#include "minigames/layer/kxMinigameManager.h"
#include "minigames/layer/kxMinigameSound.h"
#include "minigames/sidescroll/kxSidescrollCollectable.h"
#include "minigames/sidescroll/kxSidescrollRoomData.h"

namespace {

// Seconds from frames, rounded up (C division already rounds negative values up).
int seconds_up(int frames) { return frames > 0 ? (frames + 59) / 60 : frames / 60; }

}  // namespace

// Every slot is given its back-pointers before any room is built, so a built room can reach the
// game and the shared data.
kxSidescrollGame::kxSidescrollGame() {
    for (kxSidescrollRoom& r : rooms) {
        r.game = this;
        r.data = &data;
    }
}

kxSidescrollGame::~kxSidescrollGame() {
    printf("calling destroy\n");
    tally.stop_sound();
    kxMinigameSound::halt_music();
}

// Until a room is entered, the camera's box and limits are just the screen.
void kxSidescrollGame::create(kxPair screen_size, int pixel_scale, bool binary_mode) {
    binary = binary_mode;
    size = screen_size;
    scale = pixel_scale;
    frame_counter = 0;
    finished = false;
    const kxFixedBox screen(kxFixedVector2(size.x, size.y));
    camera.set_box_and_limits(screen, screen);

    // When no batcher data is found by that name, the batcher is left as it was.
    if (const kxBatcherData* d = find_engine_batcher_data("basic_batcher", "kxSidescrollGame")) batcher.set_data(*d);
    batcher.set_texture(&data.texture, 0);
    // The overlay uses layer 50, one above the world and HUD batcher.
    batcher.set_render_layer(49);
    if (const kxBatcherData* d = find_engine_batcher_data("overlay_batcher", "kxSidescrollGame")) overlay_batcher.set_data(*d);
    overlay_batcher.set_render_layer(50);
    overlay_batcher.set_view(kxRect(0.0f, 0.0f, 1.0f, 1.0f));
    if (const kxBatcherData* d = find_engine_batcher_data("line_batcher", "kxSidescrollGame")) line_batcher.set_data(*d);

    hero.set_data(0, data);
    title.open(size, scale, &data.title_screen, &data.font, &data.sprites, &batcher);
    pause.open(size, scale, &data.pause_screen, &data.font, &data.sprites, &batcher);
    game_over.open(size, scale, &data.game_over_screen, &data.font, &data.sprites, &batcher);
    ending_player.open(size, scale, &data.ending, &data.font, &data.sprites, &batcher);
    area_player.open(size, scale, nullptr, &data.font, &data.sprites, &batcher);
    hud.open(size, scale, &data.hud, &data.font, &data.sprites, &batcher);
    tally.bind(&data.score_count, &hud);

    room_count = 0;
    room = nullptr;
    for (kxSidescrollRoom& r : rooms) r.view.set_size(data.logic_view);
    // The room data buffer is allocated once and reused for every room load.
    if (!room_data) room_data.reset(new kxSidescrollRoomData());
    // restart comes last because it needs the menus opened above.
    restart();
}

void kxSidescrollGame::restart() {
    finished = false;
    state = STATE_TITLE;
    timer = 0;
    // A missing first area leaves area null, and update then answers only the back input.
    area = data.get_first_area();
    if (!area) {
        // nothing to play: only back is answered
        kxDataReport::print("ERROR kxSidescrollGame: no first area\n");
        finished = true;
    }
    score = 0;
    lives = start_lives;
    rescued = 0;
    // Time is counted in frames.
    time = get_area_time();
    title.enter(input);
}

void kxSidescrollGame::resize(kxPair new_size, int new_scale) {
    size = new_size;
    scale = new_scale;
    const kxFixedBox screen(kxFixedVector2(size.x, size.y));
    camera.set_box_and_limits(screen, screen);
    title.resize(size, scale);
    pause.resize(size, scale);
    game_over.resize(size, scale);
    ending_player.resize(size, scale);
    area_player.resize(size, scale);
    hud.resize(size, scale);
}

void kxSidescrollGame::leave() {
    tally.stop_sound();
    kxMinigameSound::halt_music();
    finished = true;
}

void kxSidescrollGame::update() {
    // Back is checked before any state, so it leaves from every screen.
    if (input && input->back.pressed) {
        leave();
        return;
    }
    if (!area) return;
    switch (state) {
        case STATE_TITLE: update_title(); break;
        case STATE_AREA_BEGIN: update_area_begin(); break;
        case STATE_FADE_IN: update_fade_in(); break;
        case STATE_PLAY: update_play(); break;
        case STATE_DYING: update_dying(); break;
        case STATE_PAUSED: update_paused(); break;
        case STATE_ROOM_CHANGE: update_room_change(); break;
        case STATE_GAME_OVER: update_game_over(); break;
        case STATE_TALLY: update_tally(); break;
        case STATE_AREA_END: update_area_end(); break;
        case STATE_ENDING: update_ending(); break;
        default: break;
    }
    // an area without a room to enter leaves as back does, without counting the frame
    if (!finished) ++frame_counter;
}

void kxSidescrollGame::update_title() {
    // timer is used as a once flag here, so the music stops on the first title frame only.
    if (timer == 0) {
        kxMinigameSound::halt_music();
        timer = 1;
    }
    title.update();
    if (!title.is_done()) return;
    state = STATE_AREA_BEGIN;
    timer = 0;
    area = data.get_first_area();
    area_player.start(&area->begin, input);
}

void kxSidescrollGame::update_area_begin() {
    area_player.update();
    if (!area_player.is_done()) return;
    const int first = area->get_first_room_id();
    // An area whose first room cannot be entered ends the minigame instead of hanging.
    if (first == -1 || !enter_room(first)) {
        kxDataReport::print("ERROR kxSidescrollGame: area %d has no room to enter\n", area->id);
        leave();
        return;
    }
    state = STATE_FADE_IN;
    timer = 0;
    // The screen starts fully covered and then fades in.
    set_alpha(255);
}

void kxSidescrollGame::update_fade_in() {
    if (timer == 0 && room) kxMinigameSound::play_song(room->music);
    ++timer;
    if (timer >= fade_frames) {
        set_alpha(0);
        state = STATE_PLAY;
        timer = 0;
    } else {
        // Example: with fade_frames of 30 and timer at 10, the alpha is 20 × 255 / 30 = 170.
        set_alpha((fade_frames - timer) * 255 / fade_frames);
    }
}

void kxSidescrollGame::update_play() {
    if (input && input->start.pressed) {
        state = STATE_PAUSED;
        timer = 0;
        pause.enter(input);
        return;
    }
    if (!room) return;
    // The current room is marked as used every play frame, which protects it from eviction.
    room->last_used = frame_counter;
    hero.set_input(input);
    room->update();
    // time_out fires only on the frame that time drops from 1 to 0; later negative values never
    // match.
    if (time-- == 1) hero.time_out();
    handle_events();
    set_display_values(false);
    const kxSidescrollPortal* touched = hero.get_touched_portal();
    // A portal that failed to enter stays ignored until the hero stops touching every portal, so
    // it is not retried every frame.
    if (!touched) {
        ignored_portal = nullptr;
    } else if (touched != ignored_portal) {
        portal = touched;
        timer = 0;
        state = STATE_ROOM_CHANGE;
    }
}

void kxSidescrollGame::update_dying() {
    if (timer == 0) {
        // A life is taken once, on the first dying frame.
        --lives;
        timer = 1;
    }
    if (!room) return;
    hero.set_input(input);
    // The room keeps updating while the hero dies, so the death can play out.
    room->update();
    if (!hero.is_gone()) return;
    // Events posted while dying are dropped and never scored.
    events.clear();
    if (lives > 0) {
        state = STATE_PLAY;
        room->restart();
        time = get_area_time();
    } else {
        state = STATE_GAME_OVER;
        game_over.enter(input);
    }
    timer = 0;
}

void kxSidescrollGame::update_paused() {
    if (timer == 0) {
        // The music is paused once on entry and resumed only when the pause menu reports resume.
        kxMinigameSound::pause_music();
        timer = 1;
    }
    pause.update();
    if (!pause.is_resumed()) return;
    kxMinigameSound::resume_music();
    state = STATE_PLAY;
    timer = 0;
}

void kxSidescrollGame::update_room_change() {
    ++timer;
    if (timer < fade_frames) {
        // Fades out. Example: timer 15 of 30 gives an alpha of 127.
        set_alpha(timer * 255 / fade_frames);
        return;
    }
    set_alpha(255);
    // a room that cannot be entered fades back into the current one, its portal ignored
    if (!portal || !enter_room(portal->target_room)) ignored_portal = portal;
    // The game always fades in; if entering failed, the old room is still current.
    state = STATE_FADE_IN;
    timer = 0;
}

void kxSidescrollGame::update_game_over() {
    game_over.update();
    if (game_over.is_end()) {
        restart();
    } else if (game_over.is_continue()) {
        lives = start_lives;
        state = STATE_PLAY;
        timer = 0;
        if (room) room->restart();
        score = 0;
        rescued = 0;
        time = get_area_time();
        set_display_values();
    }
}

void kxSidescrollGame::update_tally() {
    if (timer == 0) {
        kxMinigameSound::halt_music();
        // The tally takes the frames left rounded up to seconds, and hp rounded up.
        tally.start(score, seconds_up(time), hero.get_ammo(), hero.get_hp().get_ceil_int());
        timer = 1;
    }
    tally.update();
    if (!tally.is_done()) return;
    // The tally's total replaces the score.
    score = tally.get_score();
    state = STATE_AREA_END;
    timer = 0;
    area_player.start(&area->end, input);
}

void kxSidescrollGame::update_area_end() {
    area_player.update();
    if (!area_player.is_done()) return;
    // An area whose next_area matches no area ends the game with the ending.
    kxSidescrollArea* next = data.find_area(area->next_area);
    if (next) {
        area = next;
        state = STATE_AREA_BEGIN;
        timer = 0;
        area_player.start(&area->begin, input);
    } else {
        state = STATE_ENDING;
        timer = 0;
        ending_player.start(input);
    }
}

void kxSidescrollGame::update_ending() {
    ending_player.update();
    // After the ending, the game goes back to the title with a fresh score and lives.
    if (ending_player.is_done()) restart();
}

// ---- rooms ----

kxSidescrollRoom* kxSidescrollGame::find_or_load_room(int room_id) {
    // Rooms already built are reused by id without loading again.
    for (int i = 0; i < room_count; ++i)
        if (rooms[i].id == room_id) return &rooms[i];
    // load first: a room that cannot be read takes no slot
    room_data->clear();
    const bool loaded = area && area->load_room(room_id, data.id, binary, *room_data);
    // Tile sizes below 1 are rejected along with empty or unreadable data.
    if (!loaded || room_data->is_empty() || room_data->tile_size.x < 1 || room_data->tile_size.y < 1) {
        kxDataReport::print("ERROR kxSidescrollGame: can't enter room %d\n", room_id);
        return nullptr;
    }
    kxSidescrollRoom* slot;
    if (room_count < room_slots) {
        slot = &rooms[room_count++];
    } else {
        // Only slots 0 and 1 are compared, and on a tie slot 0 is evicted.
        slot = rooms[1].last_used < rooms[0].last_used ? &rooms[1] : &rooms[0];
        slot->clear();
    }
    slot->last_used = frame_counter;
    slot->build(*room_data);
    slot->id = room_id;
    printf("after create\n");
    // Events are bound after build, so every built room posts into this game's queue.
    slot->events = &events;
    return slot;
}

bool kxSidescrollGame::enter_room(int room_id) {
    // what building and entering the room looks up counts as its file's lines: a missing atlas
    // gives 20 lines of a kind and a count, not one for every tile
    kxDataScope scope(area ? area->get_room_path(room_id, data.id, binary).get_chars() : "");
    // Entering a room restarts it even when it came from the cache.
    kxSidescrollRoom* next = find_or_load_room(room_id);
    if (!next) return false;
    room = next;
    room->restart();
    hud.set_stage_name(room->name.get_chars());
    camera.set_limits(room->get_bounds());
    set_display_values();
    kxFixedVector2 feet;
    bool flip = false;
    if (room->spawn_positions.count > 0) {
        feet = room->spawn_positions[0].get_foot_point();
        flip = room->spawn_positions[0].get_flip();
    } else {
        kxDataReport::print("ERROR kxSidescrollGame: room %d has no hero spawn\n", room_id);
        // Without a spawn point, the hero is placed at the room's centre.
        feet = room->get_bounds().get_anchor_point(4);
    }
    hero.enter_room(room, feet, flip);
    room->add_hero(&hero);
    return true;
}

// ---- events and display ----

void kxSidescrollGame::handle_events() {
    for (int i = 0; i < events.get_count(); ++i) {
        const kxSidescrollEvent& e = events.get(i);
        switch (e.type) {
            case kxSidescrollEvent::TYPE_HIT:
                // Only a hit made by the hero scores, and it scores the victim's points.
                if (e.object == &hero && e.other) score += e.other->get_score();
                break;
            case kxSidescrollEvent::TYPE_DEAD:
                // Any death event starts dying, whichever object it names.
                state = STATE_DYING;
                timer = 0;
                break;
            case kxSidescrollEvent::TYPE_COLLECTED: {
                const kxSidescrollCollectableData* record =
                    e.other ? static_cast<const kxSidescrollCollectable*>(e.other)->get_data() : nullptr;
                if (!record) break;
                const kxFixed amount = record->amount;
                switch (record->kind) {
                    case kxSidescrollCollectableData::KIND_HP:
                        if (e.object == &hero) hero.heal(amount);
                        break;
                    case kxSidescrollCollectableData::KIND_AMMO:
                        if (e.object == &hero) hero.add_ammo(amount.get_round_int());
                        break;
                    // Score and time apply whoever collected, while hp and ammo apply only to the
                    // hero.
                    case kxSidescrollCollectableData::KIND_SCORE: score += amount.get_round_int(); break;
                    case kxSidescrollCollectableData::KIND_TIME:
                        // The amount is in seconds. Example: 10 at 60 frames per second adds 600
                        // frames.
                        time += (amount * kxFixed::from_int(frames_per_second)).get_round_int();
                        break;
                    case kxSidescrollCollectableData::KIND_CLEAR:
                        // A clear item ends the stage through the tally.
                        state = STATE_TALLY;
                        timer = 0;
                        break;
                    default: break;  // items and gear change nothing
                }
                break;
            }
            case kxSidescrollEvent::TYPE_RESCUED: ++rescued; break;
            default: break;  // a merchant met changes nothing
        }
    }
    // The queue is emptied after every handling, so events never carry over to the next frame.
    events.clear();
}

void kxSidescrollGame::set_display_values(bool force) {
    const int values[6] = {seconds_up(time), hero.get_hp().get_ceil_int(), score, hero.get_ammo(), rescued,
                           lives > 1 ? lives - 1 : 0};
    // laying a number out again costs more than the rest of a play frame's bookkeeping
    if (force || values[0] != shown[0]) hud.set_time_frames(time);
    if (force || values[1] != shown[1]) hud.set_hearts(values[1]);
    if (force || values[2] != shown[2]) hud.set_score(score);
    if (force || values[3] != shown[3]) hud.set_weapon_count(values[3]);
    if (force || values[4] != shown[4]) hud.set_collectables(rescued);
    if (force || values[5] != shown[5]) hud.set_lives(values[5]);
    for (int i = 0; i < 6; ++i) shown[i] = values[i];
}

// ---- drawing ----

void kxSidescrollGame::place_camera() {
    // The camera centres on the hero and snaps to a scale of at least 1.
    camera.set_anchored_position(hero.get_middle(), 4);
    camera.snap_centre(scale < 1 ? 1 : scale);
}

void kxSidescrollGame::draw_room() {
    // During fades, the overlay fill is drawn with the colour set by set_alpha.
    if (state == STATE_FADE_IN || state == STATE_ROOM_CHANGE) {
        overlay_batcher.set_view(kxRect(0.0f, 0.0f, 1.0f, 1.0f));
        overlay_batcher.add_fill(overlay_color);
        overlay_batcher.draw();
    }
    if (!room) return;
    place_camera();
    const kxFixedBox view = camera.get_box();
    batcher.set_view(view.get_rect());
    room->draw_background(view, batcher);
    hud.draw();
    // The view is set again because the HUD draws through the same batcher.
    batcher.set_view(view.get_rect());
    room->draw_objects(view, scale, batcher);
    if (draw_lines) {
        line_batcher.set_view(view.get_rect());
        room->draw_debug(view, line_batcher);
    }
    if (state == STATE_PAUSED) pause.draw();
}

void kxSidescrollGame::draw() {
    switch (state) {
        case STATE_TITLE: title.draw(); break;
        case STATE_AREA_BEGIN:
        case STATE_AREA_END: area_player.draw(); break;
        case STATE_ENDING: ending_player.draw(); break;
        case STATE_GAME_OVER: game_over.draw(); break;
        default: draw_room(); break;
    }
    // Both batchers are flushed after every state, whichever screen queued into them.
    batcher.draw();
    line_batcher.draw();
}

kxMinigameBase* create_sidescroll_minigame(const kxMinigameStart& start) {
    kxSidescrollGame* game = new kxSidescrollGame();
    // A binary cache takes precedence over the XML root.
    if (start.cache) game->data.serialize(*start.cache);
    else game->data.load_xml(start.root);
    // Input must be set before create, because create restarts into the title, which reads it.
    game->set_input(start.input);
    game->create(start.size, start.scale, start.binary);
    return game;
}
