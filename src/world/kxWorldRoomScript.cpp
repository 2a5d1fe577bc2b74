/*
 * Adapts a loaded room to the script runner's room interface. Every query and command first checks
 * the room pointer and gives a neutral answer when none is set: -1, null, false, 0 or no action.
 * Objects, yards and characters are looked up by id in the room's containers, and each command
 * reports whether its target was found. Hero commands reach only the first entry of the room's
 * hero list.
 */
#include "world/kxWorldRoomScript.h"

#include "world/kxWorldHero.h"
#include "world/kxWorldNpc.h"
#include "world/kxWorldObject.h"
#include "world/kxWorldRoom.h"
#include "world/kxWorldRoomContent.h"
#include "world/kxWorldStaticObject.h"
#include "world/kxWorldYard.h"

int kxWorldRoomScript::get_room_id() const { return room ? room->get_id() : -1; }

kxScriptList* kxWorldRoomScript::get_script_list() { return room ? &room->get_scripts() : nullptr; }

// Reads from the object's placement record and reports flags as 1 or 0. An unknown field still
// returns true, with value -1; false means only that the object was not found.
bool kxWorldRoomScript::get_object_value(int object_id, int field, int& value) {
    const kxWorldObject* o = room ? room->get_objects().get_object(object_id) : nullptr;
    if (!o) return false;
    const kxObjectPlacement p = o->get_placement();
    switch (field) {
        case VISIBLE: value = p.visible ? 1 : 0; break;
        case ACTIVE: value = p.active ? 1 : 0; break;
        case LIGHT: value = p.light ? 1 : 0; break;
        case SOUND: value = p.sound ? 1 : 0; break;
        case PARTICLE: value = p.particle ? 1 : 0; break;
        case ANIMATION: value = p.animation; break;
        default: value = -1; break;  // the position has no live value
    }
    return true;
}

bool kxWorldRoomScript::apply_object_state(int object_id, int field, int value) {
    kxWorldObject* o = room ? room->get_objects().get_object(object_id) : nullptr;
    if (!o) return false;
    // For these two fields the value is ignored: the object re-reads its whole state through
    // load_state, so the caller must have stored the new value before calling.
    if (field == VISIBLE || field == ACTIVE) {
        o->load_state();
    } else if (o->is_static_kind()) {
        // placement types 1 to 5 are all built on the static object
        kxWorldStaticObject* s = static_cast<kxWorldStaticObject*>(o);
        switch (field) {
            case LIGHT: s->set_light_on(value != 0); break;
            case SOUND: s->set_sound_on(value != 0); break;
            case PARTICLE: s->set_particle_on(value != 0); break;
            case ANIMATION: s->set_animation(value); break;
            default: break;  // position and the delayed visibility show at the next load
        }
    }
    // Returns true whenever the object exists, even when the field changed nothing or the object
    // is not of the static kind.
    return true;
}

bool kxWorldRoomScript::has_yard(int yard_id) { return room && room->get_content().get_yard(yard_id); }

int kxWorldRoomScript::get_yard_active(int yard_id) {
    const kxWorldYard* y = room ? room->get_content().get_yard(yard_id) : nullptr;
    // A missing yard reads as 0, the same as an inactive one.
    return y && y->get_active() ? 1 : 0;
}

void kxWorldRoomScript::reset_yard(int yard_id) {
    if (kxWorldYard* y = room ? room->get_content().get_yard(yard_id) : nullptr) y->reset();
}

kxWorldLighting* kxWorldRoomScript::get_lighting() { return room ? &room->get_lighting() : nullptr; }

kxWorldNpc* kxWorldRoomScript::find_npc(int npc_id) const { return room ? room->get_objects().get_npc(npc_id) : nullptr; }

// Each character command acts only when the id is found and returns whether it was.
bool kxWorldRoomScript::set_npc_emotion(int npc_id, int emotion_id) {
    kxWorldNpc* npc = find_npc(npc_id);
    if (npc) npc->set_emotion(emotion_id);
    return npc != nullptr;
}

bool kxWorldRoomScript::set_npc_outfit(int npc_id, int outfit_id, int slot) {
    kxWorldNpc* npc = find_npc(npc_id);
    if (npc) npc->set_outfit(outfit_id, slot);
    return npc != nullptr;
}

bool kxWorldRoomScript::restore_npc_movement(int npc_id) {
    kxWorldNpc* npc = find_npc(npc_id);
    if (npc) npc->start_placement_movement();
    return npc != nullptr;
}

// Only index 0 of the hero list is tried, and only if its type is PLACEMENT_HERO; otherwise null,
// so hero commands do nothing.
kxWorldHero* kxWorldRoomScript::first_hero() const {
    kxWorldObjectContainer* objects = room ? &room->get_objects() : nullptr;
    kxWorldObject* o = objects && objects->get_hero_count() > 0 ? objects->get_hero(0) : nullptr;
    return o && o->get_type() == PLACEMENT_HERO ? static_cast<kxWorldHero*>(o) : nullptr;
}

void kxWorldRoomScript::set_hero_outfit(int outfit_id, int slot) {
    if (kxWorldHero* hero = first_hero()) hero->set_outfit(outfit_id, slot);
}

void kxWorldRoomScript::restore_hero_movement() {
    // a hero's own movement is the player's: back to standing under the controller
    if (kxWorldHero* hero = first_hero()) hero->end_script_move();
}
