// The runner plays the game inside the running world: up to three rooms and three areas kept
// loaded, the heroes, the player's progress, the camera and the story scripts. Each frame it
// runs one of twelve modes (free play, windows, fades, portal walk, script waits), carries out
// one queued action per free-play frame and hands what it cannot do itself (menus, pages, a
// shop, a minigame, the desktop) to the world through its request fields.
//
// Several megabytes (the script runner and the progress alone): heap only.
#pragma once

#include <cstring>
#include <memory>

#include "foundation/kxFixedBox.h"
#include "foundation/kxRect.h"
#include "foundation/kxString.h"
#include "game/kxGameProgress.h"
#include "game/kxScriptRunner.h"
#include "game/kxWorldCamera.h"
#include "game/kxWorldEventList.h"
#include "game/kxWorldRenderGroup.h"
#include "game/kxWorldRenderer.h"
#include "render/kxBasicBatcher.h"
#include "world/kxActivationPrompts.h"
#include "world/kxWorldDebugDrawer.h"
#include "world/kxWorldRoomScript.h"
#include "world/kxWorldRunnerLink.h"

class kxGameGui;
class kxInputState;
class kxScript;
class kxScriptRequest;
class kxWorldArea;
class kxWorldDatabase;
class kxWorldHero;
class kxWorldHeroPack;
class kxWorldNpc;
class kxWorldObject;
class kxWorldPortal;
class kxWorldRoom;

// One action request, and the running script's context.
class kxScriptContext {
public:
    enum { KIND_ACTIVATE = 0, KIND_PORTAL = 1, KIND_COLLECT = 2 };
    static const int max_movers = 9;

    int kind = KIND_ACTIVATE;
    kxScript* script = nullptr;
    kxWorldPortal* portal = nullptr;
    kxWorldObject* object = nullptr;
    kxWorldHero* actor = nullptr;
    kxWorldNpc* movers[max_movers] = {};
    int mover_count = 0;

    // The kind stays.
    void clear() {
        script = nullptr;
        portal = nullptr;
        object = nullptr;
        actor = nullptr;
        mover_count = 0;
    }
    bool is_waiting_for(const kxWorldObject* o) const;
};

class kxWorldRunner : public kxWorldRunnerLink {
public:
    enum Mode {
        MODE_NOTICE = 0,
        MODE_DIALOGUE = 1,
        MODE_AWAY = 2,
        MODE_SHOP = 3,
        MODE_ROOM_ENTRY = 4,
        MODE_FREE_PLAY = 5,
        MODE_PORTAL = 6,
        MODE_INFO_BOX = 7,
        MODE_SPEECH_BUBBLE = 8,
        MODE_MOVEMENT = 9,
        MODE_FADE_IN = 10,
        MODE_FADE_OUT = 11
    };
    static const int room_slot_count = 3;
    static const int area_slot_count = 3;
    static const int ring_size = 8;
    static const int fade_frames = 60;
    // Script requests carried out one after the other in one frame without a wait (movements
    // that wait for no one); past this the script is ended, so a loop of them cannot hang.
    static const int max_chained_requests = 1000;

    kxWorldRunner();
    ~kxWorldRunner() override;
    kxWorldRunner(const kxWorldRunner&) = delete;
    kxWorldRunner& operator=(const kxWorldRunner&) = delete;

    // The database is the world's first member; the GUI may be null (no windows).
    void init(int w, int h, int scale, int hero_count, kxWorldDatabase* database, kxGameGui* gui, bool binary);
    void new_game(kxInputState* input);
    // False (one line) when the save could not be read: nothing changed.
    bool load_game(int slot, kxInputState* input);
    void resume();
    void set_input(kxInputState* input);
    void update();
    void draw();

    // ---- slots ----
    // The room in its slot, loaded when needed; null (one line) for a room no area lists. A room
    // whose cache cannot be read whole is read from its map instead (one line).
    kxWorldRoom* get_room(int id);
    kxWorldArea* get_area_for_room(int room_id);
    kxWorldArea* get_current_area();
    kxWorldRoom* get_current_room() const { return current_room; }
    // The slots are made with the runner; an empty room slot has id -1, an empty area slot no area.
    // From the caches, the first room loaded first builds every room slot's stores to what the
    // largest room of its area holds, so that a later change within the area touches no fresh
    // page; the first frame drawn then sets up every program a room may need (water included).
    kxWorldRoom* get_room_slot(int i) const { return rooms[i].get(); }
    kxWorldArea* get_area_slot(int i) const { return areas[i].get(); }

    // ---- actions and scripts ----
    void add_action(const kxScriptContext& request);
    void run_next_action_request();
    void run_script_request(int result);
    void end_script();
    int get_ring_count() const { return ring_count; }
    const kxScriptContext& get_context() const { return context; }

    // ---- the world's view ----
    bool is_free_play() const { return mode == MODE_FREE_PLAY; }
    int get_mode() const { return mode; }
    int get_counter() const { return counter; }
    int get_fade_alpha() const { return fade_alpha; }
    void silence_room();
    kxWorldHero* get_menu_request() const { return menu_request; }
    kxWorldHero* get_pages_request() const { return pages_request; }
    kxWorldHero* get_minigame_request() const { return minigame_request; }
    kxWorldHero* get_computer_request() const { return computer_request; }
    kxWorldHero* get_shop_request() const { return shop_request; }
    int get_request_argument() const { return request_argument; }
    // The texts queued for the popup box this frame, newest last (kept until the next update).
    int get_notice_count() const { return notice_count; }
    const kxString& get_notice(int i) const { return notices[i]; }

    kxWorldHeroPack& get_heroes() { return *hero_pack; }
    kxWorldCamera& get_camera() { return camera; }
    kxWorldRenderer& get_renderer() { return renderer; }
    // Off: every frame draws the room anew, still or not (to compare the two).
    void set_still_frames(bool on) { still_frames = on; }
    kxScriptRunner& get_script_runner() { return script_runner; }
    kxWorldDatabase* get_world_database() const { return database; }
    kxGameProgress& get_game_progress() { return progress; }
    int get_use_counter() const { return use_counter; }
    kxWorldHero* get_first_hero();

    // ---- kxWorldRunnerLink ----
    kxWorldDatabase* get_database() override { return database; }
    kxGameProgress* get_progress() override { return &progress; }
    kxWorldEventList* get_world_events() override { return &events; }
    kxActivationPrompts* get_activation_prompts() override { return &prompts; }
    void add_action_request(int kind, kxScript* script, kxWorldHero* actor, kxWorldObject* object,
                            kxWorldPortal* portal) override;

private:
    void set_mode(int m) {
        mode = m;
        counter = 0;
        ++changes;
    }
    // Every change of room empties the ring (its requests point into the old room) and tells
    // the world console.
    void set_current_room(kxWorldRoom* room);
    void empty_ring() {
        ring_head = 0;
        ring_count = 0;
    }
    void open_notice(kxInputState* input);
    // Carries out one script request; true when the next one is to be stepped at once (a
    // movement that waits for no one).
    bool act_on_request(kxScriptRequest* request);
    void start_script(kxScript* script);
    void handle_world_events();
    void queue_notice(const kxString& text);
    void update_mode();
    void stamp_current();
    void place_at_bounds_centre(kxWorldRoom* room);
    void walk_through_portal();
    kxWorldNpc* find_npc(int id) const;
    kxWorldObject* find_object(int id) const;
    kxInputState* actor_input() const;
    kxVector2 get_view_point(const kxWorldObject* o) const;
    // True when no window of that kind exists or it has closed; answer is its result.
    bool window_closed(int& answer);
    void begin_room_entry();
    // What a still frame must share with the kept one to replay it: the room, the view and
    // the lighting's colours. Compared as bytes.
    struct StillKey {
        const kxWorldRoom* room;
        kxFixedBox rect;
        kxRect viewport;
        int view_w, view_h, scale;
        kxColor light, ambient, sun, shadow;
        int pad;  // no padding byte: copies carry every compared byte
        bool operator==(const StillKey& o) const { return memcmp(this, &o, sizeof(StillKey)) == 0; }
    };
    static_assert(sizeof(StillKey) == sizeof(void*) + sizeof(kxFixedBox) + sizeof(kxRect) + 4 * sizeof(int) +
                      4 * sizeof(kxColor),
                  "a still key has no padding");
    StillKey get_still_key(const kxFixedBox& rect);
    void enable_heroes();
    // Once, at the first room: the renderer warms the GL programs up in its next frame and,
    // from the caches, the first room slot is filled with each other room of that room's area in
    // turn and emptied again.
    void build_slots(int room_id);
    // After the first room's load into the slot that read the others: every other slot takes
    // that slot's store sizes.
    void size_slots(kxWorldRoom* full);

    kxBasicBatcher own_batcher;
    kxWorldRenderContainer render_container;
    kxWorldDebugDrawer debug_lines;
    kxActivationPrompts prompts;
    kxWorldEventList events;
    kxGameProgress progress;
    kxWorldRoom* current_room = nullptr;
    std::unique_ptr<kxWorldHeroPack> hero_pack;
    std::unique_ptr<kxWorldRoom> rooms[room_slot_count];
    std::unique_ptr<kxWorldArea> areas[area_slot_count];
    int area_stamps[area_slot_count] = {0, 0, 0};
    int mode = MODE_FREE_PLAY;
    int counter = 0;
    int fade_duration = 0;
    kxWorldCamera camera;
    kxRect viewport = kxRect(0, 0, 1, 1);
    int view_w = 0, view_h = 0;
    int scale = 1;
    int use_counter = 0;
    int fade_alpha = 0;
    kxWorldDatabase* database = nullptr;
    kxGameGui* gui = nullptr;
    kxScriptRunner script_runner;
    kxWorldRenderer renderer;
    kxWorldRoomScript script_room;
    kxScriptContext context;
    kxScriptContext ring[ring_size];
    int ring_head = 0;
    int ring_count = 0;
    kxWorldHero* menu_request = nullptr;
    kxWorldHero* computer_request = nullptr;
    kxWorldHero* minigame_request = nullptr;
    kxWorldHero* pages_request = nullptr;
    kxWorldHero* shop_request = nullptr;
    int request_argument = 0;
    static const int max_notices = 8;
    kxString notices[max_notices];
    int notice_count = 0;
    bool binary = false;
    bool slots_built = false;
    bool slots_to_size = false;
    // Set by an update that changed nothing the room's picture shows (a fade's or a window's
    // later frames): its frame replays the kept one when the key is the same. Decided once, at
    // the end of update, from the mode and the changes counted below.
    bool still = false;
    // Counts what ends a still stretch: a mode set, a script step, a room change.
    unsigned changes = 0;
    bool still_frames = true;
    StillKey kept_key = StillKey();
    int hero_count = 1;
};
