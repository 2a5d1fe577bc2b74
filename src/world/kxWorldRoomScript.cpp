#include "world/kxWorldRoomScript.h"

#include "world/kxWorldObject.h"
#include "world/kxWorldRoom.h"

int kxWorldRoomScript::get_room_id() const { return room ? room->get_id() : -1; }

kxScriptList* kxWorldRoomScript::get_script_list() { return room ? &room->get_scripts() : nullptr; }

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

bool kxWorldRoomScript::apply_object_state(int object_id, int field) {
    kxWorldObject* o = room ? room->get_objects().get_object(object_id) : nullptr;
    if (!o) return false;
    if (field == VISIBLE || field == ACTIVE) o->load_state();
    // light, sound, particle and animation switch a static object's emitters once the static
    // kinds are in the room; position and the delayed visibility wait for the next load
    return true;
}

kxWorldLighting* kxWorldRoomScript::get_lighting() { return room ? &room->get_lighting() : nullptr; }
