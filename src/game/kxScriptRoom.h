// What a script needs of the room it runs in: the room's id and script list, its objects'
// states, its yards, its lighting and its characters. The room (or a small adapter over it)
// implements this; a runner started without one reports the words that need it.
#pragma once

class kxScriptList;
class kxWorldLighting;

class kxScriptRoom {
public:
    // The object-state fields scripts read and write.
    enum Field { VISIBLE, POSITION, ACTIVE, ANIMATION, LIGHT, SOUND, PARTICLE, VISIBLE_DELAY };

    virtual ~kxScriptRoom() = default;

    virtual int get_room_id() const = 0;
    // Null when the room has no scripts.
    virtual kxScriptList* get_script_list() = 0;

    // False when the room has no object with that id. Otherwise value gets the field of the
    // object's current placement (visible, active, light, sound and particle as 0 or 1, the
    // animation as its id).
    virtual bool get_object_value(int object_id, int field, int& value) = 0;
    // A script stored the value in a field of the object: visible and active make it load its
    // state again, light, sound, particle and animation switch a static object's emitter or
    // animation. False when the room has no object with that id.
    virtual bool apply_object_state(int object_id, int field, int value) = 0;

    virtual bool has_yard(int yard_id) = 0;
    virtual int get_yard_active(int yard_id) = 0;
    // The yard loads its active state from the progress again.
    virtual void reset_yard(int yard_id) = 0;

    // Null while the room has no lighting.
    virtual kxWorldLighting* get_lighting() = 0;

    // Characters by id; false when the room has none with that id.
    virtual bool set_npc_emotion(int npc_id, int emotion_id) = 0;
    virtual bool set_npc_outfit(int npc_id, int outfit_id, int slot) = 0;
    virtual bool restore_npc_movement(int npc_id) = 0;
    virtual bool has_npc(int npc_id) const = 0;
    // The first hero of the room; nothing without one.
    virtual void set_hero_outfit(int outfit_id, int slot) = 0;
    virtual void restore_hero_movement() = 0;
};
