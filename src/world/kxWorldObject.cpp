/*
 * Keeps a room's placed objects, heroes and combat targets in fixed-size arrays, and takes objects
 * from per-type pools chosen by placement type. Placements, usually read from a binary file,
 * become objects through create_object. That call checks the list's capacity and, for static
 * kinds, the render budget, then lists the object and takes its id out of a sorted stack of free
 * ids. Update, drawing and state loading walk the listed objects and then the heroes. Reading a
 * file clears everything first, and the write side saves only the listed objects' placements,
 * never the heroes.
 */
#include "world/kxWorldObject.h"

#include <cstdio>
#include <string>

#include "collision/kxCollisionObject.h"
#include "foundation/kxBinaryFile.h"
#include "foundation/kxDataReport.h"
#include "foundation/kxFixedIsoCube.h"
#include "foundation/kxMessageLimit.h"
#include "foundation/kxStoreSizes.h"
#include "game/kxGameProgress.h"
#include "game/kxQuestData.h"
#include "world/kxWorldCombat.h"
#include "world/kxWorldNpc.h"
#include "world/kxWorldObjectPool.h"
#include "world/kxWorldRoom.h"
#include "world/kxWorldStaticObject.h"

// Calling clear here sets the counts to zero and fills the free-id stack, so new_id and
// create_object work from construction on.
kxWorldObjectContainer::kxWorldObjectContainer() { clear(); }

kxWorldObjectContainer::~kxWorldObjectContainer() = default;

// The five placement types map to pool slots 0 to 4. Any other type gives -1, which every caller
// treats as unsupported.
int kxWorldObjectContainer::pool_slot(int type) {
    switch (type) {
        case PLACEMENT_STATIC: return 0;
        case PLACEMENT_COLLECTABLE: return 1;
        case PLACEMENT_PUSHABLE: return 2;
        case PLACEMENT_PICKABLE: return 3;
        case PLACEMENT_NPC: return 4;
        default: return -1;
    }
}

// An unknown type returns false, and the pool passed in is destroyed when the parameter goes out
// of scope. A known type destroys whatever pool held the slot before.
bool kxWorldObjectContainer::set_pool(int type, std::unique_ptr<kxWorldObjectPoolBase> pool) {
    const int slot = pool_slot(type);
    if (slot < 0) return false;
    pools[slot] = std::move(pool);
    return true;
}

kxWorldObjectPoolBase* kxWorldObjectContainer::get_pool(int type) const {
    const int slot = pool_slot(type);
    return slot < 0 ? nullptr : pools[slot].get();
}

void kxWorldObjectContainer::free_pools() {
    for (auto& p : pools) p.reset();
}

// The counts drop to zero without handing each listed object back one by one. Instead, each pool
// that is present is reset as a whole, and the id stack is refilled.
void kxWorldObjectContainer::clear() {
    hero_count = 0;
    combat_count = 0;
    object_count = 0;
    render_budget.clear();
    refused_count = 0;
    first_refused_id = -1;
    for (auto& p : pools)
        if (p) p->reset();
    iso_render_objects.clear();
    basic_render_objects.clear();
    reset_ids();
}

// Each present pool, both render-object pools and the budget report their sizes. Any object
// entries between the old high mark and the value sizes.take returns are set to null, and the mark
// rises to that value.
void kxWorldObjectContainer::store_sizes(kxStoreSizes& sizes) {
    for (auto& p : pools)
        if (p) p->store_sizes(sizes);
    sizes.pool(iso_render_objects);
    sizes.pool(basic_render_objects);
    render_budget.store_sizes(sizes);
    const int n = sizes.take(most_objects);
    for (; most_objects < n; ++most_objects) objects[most_objects] = nullptr;
}

// Entry i gets capacity-1-i, so ids pop lowest first. With capacity 4 the stack reads 3,2,1,0 from
// bottom to top, and new_id returns 0. Only entries from ids_changed_from upward are rewritten,
// because pops move only the count and leave the lower entries intact.
void kxWorldObjectContainer::reset_ids() {
    free_id_count = object_capacity;
    for (int i = ids_changed_from; i < object_capacity; ++i) free_ids[i] = object_capacity - 1 - i;
    ids_changed_from = object_capacity;
}

kxWorldObject* kxWorldObjectContainer::create_object(const kxObjectPlacement& p) {
    const int slot = pool_slot(p.type);
    if (slot < 0) {
        printf("type? %d\n", p.type);
        return nullptr;
    }
    kxWorldObjectPoolBase* pool = pools[slot].get();
    kxWorldObject* object = pool ? pool->take() : nullptr;
    if (!object) return nullptr;  // an empty pool: no message
    // A full list is refused before anything is built, so no object lives unlisted.
    if (object_count >= object_capacity) {
        kxDataReport::print("ERROR kxWorldObjectContainer: the object list is full; object %d not created\n", p.id);
        pool->give_back(object);
        return nullptr;
    }
    object->set_placement(owner, p);
    object->build();
    // Only static kinds are charged against the render budget. Every other kind is listed without
    // that check.
    if (auto* s = object->is_static_kind() ? dynamic_cast<kxWorldStaticObject*>(object) : nullptr) {
        kxFixedBox rects[kxWorldStaticObject::part_capacity];
        // When the budget refuses the drawn part rectangles, the object is unbuilt and given back
        // to its pool. The refusal is only counted here, so loading many refused objects yields
        // one summary from report_refused.
        if (!render_budget.add(rects, s->get_drawn_part_rects(rects))) {
            if (refused_count++ == 0) first_refused_id = p.id;
            s->unbuild();
            pool->give_back(object);
            return nullptr;
        }
    }
    // The placed id leaves the free stack so that new_id can never hand it out again. An id that
    // is not in the stack is ignored.
    remove_free_id(p.id);
    objects[object_count++] = object;
    if (object_count > most_objects) most_objects = object_count;
    return object;
}

// Prints one line for all refusals since the last report, then resets the tally so the next load
// starts at zero.
void kxWorldObjectContainer::report_refused() {
    if (refused_count == 0) return;
    kxDataReport::error("%d objects overlap more of the room's than a frame can order; not placed (the first: "
                        "object %d)\n",
                        refused_count, first_refused_id);
    refused_count = 0;
    first_refused_id = -1;
}

// Lists an object built elsewhere. It takes no pool object and makes no render-budget check, only
// the capacity and id bookkeeping.
bool kxWorldObjectContainer::list_object(kxWorldObject* object) {
    if (!object || object_count >= object_capacity) return false;
    remove_free_id(object->get_id());
    objects[object_count++] = object;
    if (object_count > most_objects) most_objects = object_count;
    return true;
}

// The hero keeps its own placement, except that position and direction are overwritten, and it is
// built again. Heroes live apart from objects, so serialize never writes them.
bool kxWorldObjectContainer::add_hero(kxWorldObject* hero, const kxFixedVector3& position, int direction) {
    if (!hero || hero_count >= hero_capacity) return false;
    kxObjectPlacement p = hero->get_placement();
    p.position = position;
    p.direction = direction;
    hero->set_placement(owner, p);
    hero->build();
    heroes[hero_count++] = hero;
    return true;
}

// Shifting the later entries keeps the heroes in order. A pointer that is not in the list is
// ignored and is not released.
void kxWorldObjectContainer::remove_hero(kxWorldObject* hero) {
    for (int i = 0; i < hero_count; ++i) {
        if (heroes[i] != hero) continue;
        hero->release();
        for (int j = i + 1; j < hero_count; ++j) heroes[j - 1] = heroes[j];
        --hero_count;
        return;
    }
}

bool kxWorldObjectContainer::add_combat_target(kxWorldCombatObject* target) {
    if (!target || combat_count >= combat_capacity) return false;
    combat_targets[combat_count++] = target;
    return true;
}

void kxWorldObjectContainer::remove_combat_target(kxWorldCombatObject* target) {
    for (int i = 0; i < combat_count; ++i) {
        if (combat_targets[i] != target) continue;
        for (int j = i + 1; j < combat_count; ++j) combat_targets[j - 1] = combat_targets[j];
        --combat_count;
        return;
    }
}

// The id is freed and the object is given back to its pool before it leaves the list. Later
// entries shift down, so update and draw order is kept.
void kxWorldObjectContainer::remove_object(kxWorldObject* object) {
    if (!object) return;
    free_id(object->get_id());
    const int slot = pool_slot(object->get_type());
    if (slot >= 0 && pools[slot]) pools[slot]->give_back(object);
    // no attack may meet an object that has left the room
    if (auto* target = dynamic_cast<kxWorldCombatObject*>(object)) remove_combat_target(target);
    for (int i = 0; i < object_count; ++i) {
        if (objects[i] != object) continue;
        for (int j = i + 1; j < object_count; ++j) objects[j - 1] = objects[j];
        --object_count;
        return;
    }
}

// Pops the top of the stack, which is the lowest free id. An empty stack gives -1 with a message.
int kxWorldObjectContainer::new_id() {
    if (free_id_count == 0) {
        kxDataReport::print("Error kxWorldObjectContainer: Out of ids!\n");
        return -1;
    }
    return free_ids[--free_id_count];
}

// A full stack ignores the id. Example: the stack 5,3,1 with 4 freed shifts 1 and 3 up and stops
// at 5, giving 5,4,3,1. The lowest index touched is recorded for reset_ids.
void kxWorldObjectContainer::free_id(int id) {
    if (free_id_count >= object_capacity) return;
    // highest at the bottom, lowest on top: one insertion into the sorted stack
    int i = free_id_count++;
    while (i > 0 && free_ids[i - 1] < id) {
        free_ids[i] = free_ids[i - 1];
        --i;
    }
    free_ids[i] = id;
    if (i < ids_changed_from) ids_changed_from = i;
}

// Example: with 5,4,3,1 and id 3, the search narrows to index 2, finds 3, and shifts 1 down,
// leaving 5,4,1.
void kxWorldObjectContainer::remove_free_id(int id) {
    // the stack is sorted (highest at the bottom): the first entry not above id is searched,
    // not walked to, as every placed object of a room takes its id out
    int lo = 0, hi = free_id_count;
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (free_ids[mid] > id) lo = mid + 1;
        else hi = mid;
    }
    if (lo >= free_id_count || free_ids[lo] != id) return;
    for (int j = lo + 1; j < free_id_count; ++j) free_ids[j - 1] = free_ids[j];
    --free_id_count;
    if (lo < ids_changed_from) ids_changed_from = lo;
}

// Room 7 and item 2 give "room_7_item_2".
void kxWorldObjectContainer::make_item_name(kxString& out, int n) const {
    const std::string s = "room_" + std::to_string(room_id) + "_item_" + std::to_string(n);
    out = s.c_str();
}

// Searches only the listed objects, not the heroes. It is linear in object_count.
kxWorldObject* kxWorldObjectContainer::get_object(int id) const {
    for (int i = 0; i < object_count; ++i)
        if (objects[i]->get_id() == id) return objects[i];
    return nullptr;
}

// Walks the NPC pool from get_first through get_next rather than the object list. A missing NPC
// pool gives null.
kxWorldNpc* kxWorldObjectContainer::get_npc(int id) const {
    kxWorldObjectPoolBase* pool = get_pool(PLACEMENT_NPC);
    for (kxWorldObject* o = pool ? pool->get_first() : nullptr; o; o = pool->get_next(o))
        if (o->get_id() == id) return static_cast<kxWorldNpc*>(o);
    return nullptr;
}

template <class Match>
void kxWorldObjectContainer::find_characters(const Match& meets, kxWorldCharacterList& out) const {
    auto take = [&](kxWorldNpc* c) {
        const kxCollisionBody* body = c ? c->get_body() : nullptr;
        if (!body || body->get_type() == 0 || !meets(body->cube)) return;
        if (out.count < kxWorldCharacterList::capacity) out.characters[out.count++] = c;
    };
    kxWorldObjectPoolBase* pool = get_pool(PLACEMENT_NPC);
    for (kxWorldObject* o = pool ? pool->get_first() : nullptr; o; o = pool->get_next(o))
        take(static_cast<kxWorldNpc*>(o));
    // a hero of the list that is no character (a probe of the tests) is skipped
    for (int i = 0; i < hero_count; ++i) take(dynamic_cast<kxWorldNpc*>(heroes[i]));
}

void kxWorldObjectContainer::find_characters_in(const kxFixedCube& cube, kxWorldCharacterList& out) const {
    find_characters([&](const kxFixedCube& body) { return body.collides(cube); }, out);
}

void kxWorldObjectContainer::find_characters_in(const kxFixedIsoCube& volume, kxWorldCharacterList& out) const {
    find_characters([&](const kxFixedCube& body) { return volume.collides_cube(body); }, out);
}

// The static limit is shared by every container, so the message is throttled across all rooms.
kxWorldRenderObjectIso* kxWorldObjectContainer::new_iso_render_object() {
    kxWorldRenderObjectIso* o = iso_render_objects.alloc();
    static kxMessageLimit limit;
    if (!o) kxDataReport::print_limited(limit, "ERROR: out of isometric render objects!\n");
    return o;
}

kxWorldRenderObjectBasic* kxWorldObjectContainer::new_basic_render_object() {
    kxWorldRenderObjectBasic* o = basic_render_objects.alloc();
    static kxMessageLimit limit;
    if (!o) kxDataReport::print_limited(limit, "ERROR: out of basic render objects!\n");
    return o;
}

void kxWorldObjectContainer::free_iso_render_object(kxWorldRenderObjectIso* object) { iso_render_objects.remove(object); }

void kxWorldObjectContainer::free_basic_render_object(kxWorldRenderObjectBasic* object) {
    basic_render_objects.remove(object);
}

// Listed objects update before heroes in every frame.
void kxWorldObjectContainer::update() {
    for (int i = 0; i < object_count; ++i) objects[i]->update();
    for (int i = 0; i < hero_count; ++i) heroes[i]->update();
}

// The quest progress fills npcs with ids for this room, and each one found in the NPC pool shows
// its effect. Without an owner, progress or NPC pool, only the per-object states are loaded.
void kxWorldObjectContainer::load_states() {
    for (int i = 0; i < object_count; ++i) objects[i]->load_state();
    kxGameProgress* progress = owner ? owner->get_progress() : nullptr;
    kxWorldObjectPoolBase* pool = get_pool(PLACEMENT_NPC);
    if (!progress || !pool) return;
    kxNpcList npcs;
    progress->notify_quests(room_id, npcs);
    for (int i = 0; i < npcs.count; ++i)
        if (kxWorldNpc* npc = get_npc(npcs.ids[i])) npc->show_effect(true);
}

void kxWorldObjectContainer::reset_draw() {
    for (int i = 0; i < object_count; ++i) objects[i]->reset_draw();
    for (int i = 0; i < hero_count; ++i) heroes[i]->reset_draw();
}

void kxWorldObjectContainer::draw(kxWorldRenderer* renderer) {
    for (int i = 0; i < object_count; ++i) objects[i]->draw(renderer);
    for (int i = 0; i < hero_count; ++i) heroes[i]->draw(renderer);
}

// Heroes are drawn first here, the reverse of draw.
void kxWorldObjectContainer::draw_debug(kxWorldDebugDrawer* drawer) {
    for (int i = 0; i < hero_count; ++i) heroes[i]->draw_debug(drawer);
    for (int i = 0; i < object_count; ++i) objects[i]->draw_debug(drawer);
}

void kxWorldObjectContainer::serialize(kxBinaryFile& file) {
    if (file.is_reading()) {
        clear();
        int count = 0;
        file.serialize_int(count);
        kxObjectPlacement p;
        // a placement is 93 bytes: a count past the bytes left is a broken file
        if (count < 0 || static_cast<unsigned long long>(count) * 93u > file.get_bytes_left()) {
            kxDataReport::print("ERROR kxWorldObjectContainer: bad object count %d\n", count);
            return;
        }
        // The loop also stops as soon as the file no longer reports reading. Placements that
        // create_object refuses are skipped without ending the loop.
        for (int i = 0; i < count && file.is_reading(); ++i) {
            p.reset();
            p.serialize(file);
            create_object(p);
        }
        report_refused();
    } else {
        // Only listed objects are written. An object refused on load is therefore gone from the
        // next save.
        int count = object_count;
        file.serialize_int(count);
        for (int i = 0; i < object_count; ++i) {
            kxObjectPlacement p = objects[i]->get_placement();
            p.serialize(file);
        }
    }
}
