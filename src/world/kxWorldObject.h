// The base of everything placed in a room, the marker base of movement targets, and the room's
// object container: live objects in creation order, the heroes present, the room's ids, the
// pools of the kinds (statics, collectables, pickables, pushables, characters) and the render
// objects it lends to static objects for as long as the room holds them.
#pragma once

#include <memory>

#include "foundation/kxDataListFixed.h"
#include "foundation/kxFixedVector3.h"
#include "foundation/kxRandom.h"
#include "foundation/kxString.h"
#include "game/kxWorldRenderObjectIso.h"
#include "world/kxObjectPlacement.h"
#include "world/kxWorldRenderBudget.h"

class kxBinaryFile;
class kxFixedCube;
class kxFixedIsoCube;
class kxStoreSizes;
class kxWorldCombatObject;
class kxWorldDebugDrawer;
class kxWorldNpc;
class kxWorldObjectPoolBase;
class kxWorldRenderer;
class kxWorldRoom;

class kxWorldObject {
public:
    kxWorldObject() : random_key(kxRandom::next_object_key()) { placement.reset(); }
    virtual ~kxWorldObject() = default;

    // Slots in this order: the room drives every kind through them.
    virtual void release() {}
    virtual void load_state() {}
    virtual void build() {}
    virtual void update() {}
    virtual int query(void*) { return 0; }  // kept by every kind; nothing calls it
    virtual void draw(kxWorldRenderer*) {}
    virtual void draw_debug(kxWorldDebugDrawer*) {}
    virtual void reset_draw() {}
    virtual kxFixedVector3 get_anchor_point(int anchor, int z_anchor) const = 0;

    void set_placement(kxWorldRoom* room, const kxObjectPlacement& p) {
        owner = room;
        placement = p;
    }
    kxObjectPlacement get_placement() const { return placement; }
    kxWorldRoom* get_room() const { return owner; }
    int get_type() const { return placement.type; }
    bool is_static_kind() const { return placement.type >= PLACEMENT_STATIC && placement.type <= PLACEMENT_BREAKABLE; }
    int get_id() const { return placement.id; }
    int get_layer() const { return placement.layer; }
    int get_script() const { return placement.script; }
    int get_random_key() const { return random_key; }

protected:
    kxWorldRoom* owner = nullptr;
    kxObjectPlacement placement;
    int random_key;
};

class kxWorldMarkerObject {
public:
    virtual ~kxWorldMarkerObject() = default;
    virtual bool is_marker_enabled() const = 0;
    virtual kxFixedVector3 get_marker_position() const = 0;
};

// The characters a look-up found: NPCs first, then heroes; at most 8.
struct kxWorldCharacterList {
    static constexpr int capacity = 8;
    kxWorldNpc* characters[capacity] = {};
    int count = 0;
};

class kxWorldObjectContainer {
public:
    static constexpr int hero_capacity = 4;
    static constexpr int combat_capacity = 128;
    static constexpr int object_capacity = 2500;
    static constexpr int render_object_capacity = 5000;

    kxWorldObjectContainer();
    ~kxWorldObjectContainer();
    kxWorldObjectContainer(const kxWorldObjectContainer&) = delete;
    kxWorldObjectContainer& operator=(const kxWorldObjectContainer&) = delete;

    // The room sets itself and its id right after constructing the container.
    void set_owner(kxWorldRoom* room) { owner = room; }
    void set_room_id(int id) { room_id = id; }
    kxWorldRoom* get_owner() const { return owner; }

    // The kinds' pools by placement type: 1 static, 2 collectable, 3 pushable, 4 pickable,
    // 8 NPC (room content and the characters register theirs; any other type is refused).
    // The container owns them; a pool set again replaces the old one.
    bool set_pool(int type, std::unique_ptr<kxWorldObjectPoolBase> pool);
    kxWorldObjectPoolBase* get_pool(int type) const;
    // Releases the kinds' pools (the room's destructor).
    void free_pools();

    // Lists emptied, every pool entry free, ids refilled 2499 down to 0 (0 on top). Calls no
    // object operation.
    void clear();
    void reset_ids();
    // The kinds' pools, render objects, render budget and object list (see kxStoreSizes).
    void store_sizes(kxStoreSizes& sizes);

    // Types 1, 2, 3, 4 and 8 come from their pools (null when a pool is empty or not there);
    // any other type prints "type? <n>". A full object list is checked first: one line, and
    // the entry goes back to its pool unbuilt. A static object whose parts would overlap more
    // of the room's than a frame can order (kxWorldRenderBudget) is taken apart again, goes
    // back to its pool and is counted for report_refused.
    kxWorldObject* create_object(const kxObjectPlacement& p);
    // After a room's objects are placed: when some were refused for the frame's ordering, one
    // line naming the file being read, their number and the first one's id; the count starts
    // again.
    void report_refused();
    // Heroes take the given position and direction; a fifth hero is refused unbuilt.
    bool add_hero(kxWorldObject* hero, const kxFixedVector3& position, int direction);
    void remove_hero(kxWorldObject* hero);
    // Id back, entry back to its kind's pool, out of the list (order kept) and out of the
    // combat targets; release is the caller's.
    void remove_object(kxWorldObject* object);
    // Appends a live object built outside the pools (tests, heroes' helpers); false when full.
    bool list_object(kxWorldObject* object);
    // What attacks that may hit others meet (enemies and the like); false when null or full.
    bool add_combat_target(kxWorldCombatObject* target);
    // Out of the list, order kept; nothing else happens to it.
    void remove_combat_target(kxWorldCombatObject* target);

    int new_id();
    void free_id(int id);
    void remove_free_id(int id);
    void make_item_name(kxString& out, int n) const;

    kxWorldObject* get_object(int id) const;
    // The character of that id among the NPC pool's entries in use (newest first); null when none.
    kxWorldNpc* get_npc(int id) const;
    // Appends the NPCs (pool order) and then the heroes (list order) whose collision body takes
    // part in collision and meets the cube, or the slanted volume; matches past 8 are dropped.
    void find_characters_in(const kxFixedCube& cube, kxWorldCharacterList& out) const;
    void find_characters_in(const kxFixedIsoCube& volume, kxWorldCharacterList& out) const;

    // Render objects lent to static objects for the room's life (clear takes them all back).
    // An empty pool prints "ERROR: out of isometric render objects!" or "ERROR: out of basic
    // render objects!" (at most once a second) and gives null; giving back a pointer that is not
    // an entry of that pool prints "ERROR in kxDataListFixed: Removing from wrong array!".
    kxWorldRenderObjectIso* new_iso_render_object();
    kxWorldRenderObjectBasic* new_basic_render_object();
    void free_iso_render_object(kxWorldRenderObjectIso* object);
    void free_basic_render_object(kxWorldRenderObjectBasic* object);
    int get_iso_render_object_count() const { return iso_render_objects.get_count(); }
    int get_basic_render_object_count() const { return basic_render_objects.get_count(); }

    void update();
    // Every listed object re-applies its stored state; then the characters that the active
    // quests name for this room show their quest effect. After a room is loaded or reset.
    void load_states();
    void reset_draw();
    // Objects in creation order, then the heroes.
    void draw(kxWorldRenderer* renderer);
    // Heroes first, then the objects.
    void draw_debug(kxWorldDebugDrawer* drawer);

    // Writes the placements of the listed objects; reading clears and creates them again.
    void serialize(kxBinaryFile& file);

    int get_object_count() const { return object_count; }
    kxWorldObject* get_object_at(int i) const { return objects[i]; }
    int get_hero_count() const { return hero_count; }
    kxWorldObject* get_hero(int i) const { return heroes[i]; }
    int get_free_id_count() const { return free_id_count; }
    int get_combat_target_count() const { return combat_count; }
    kxWorldCombatObject* get_combat_target(int i) const { return combat_targets[i]; }

private:
    static int pool_slot(int type);
    template <class Match>
    void find_characters(const Match& meets, kxWorldCharacterList& out) const;

    kxWorldObject* heroes[hero_capacity];
    int hero_count = 0;
    kxWorldCombatObject* combat_targets[combat_capacity];
    int combat_count = 0;
    kxWorldObject* objects[object_capacity];
    int object_count = 0;
    int most_objects = 0;  // the list's entries written so far
    int free_ids[object_capacity];  // top at the end
    int free_id_count = 0;
    // Entries from here on may differ from the full stack's: a reset writes only those (a
    // room's objects take a few ids off the top, not 2,500 entries).
    int ids_changed_from = 0;
    kxWorldRoom* owner = nullptr;
    int room_id = -1;
    kxWorldRenderBudget render_budget;
    int refused_count = 0;
    int first_refused_id = -1;
    // static, collectable, pushable, pickable, NPC
    std::unique_ptr<kxWorldObjectPoolBase> pools[5];
    // Entries are built when first taken: pages of a pool never filled cost no memory.
    kxDataListFixed<kxWorldRenderObjectIso, render_object_capacity> iso_render_objects;
    kxDataListFixed<kxWorldRenderObjectBasic, render_object_capacity> basic_render_objects;
};
