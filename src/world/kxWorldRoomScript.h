// The script runner's view of a loaded room: its id, scripts, objects and lighting. Owners of
// a runner hold one beside the room they run scripts in and hand get() to kxScriptRunner::start.
#pragma once

#include "game/kxScriptRoom.h"

class kxWorldHero;
class kxWorldNpc;
class kxWorldRoom;

class kxWorldRoomScript : public kxScriptRoom {
public:
    explicit kxWorldRoomScript(kxWorldRoom* r = nullptr) : room(r) {}
    void set_room(kxWorldRoom* r) { room = r; }
    kxWorldRoom* get_room() const { return room; }
    // What a runner takes: null while there is no room.
    kxScriptRoom* get() { return room ? this : nullptr; }

    int get_room_id() const override;
    kxScriptList* get_script_list() override;
    bool get_object_value(int object_id, int field, int& value) override;
    bool apply_object_state(int object_id, int field, int value) override;
    bool has_yard(int yard_id) override;
    int get_yard_active(int yard_id) override;
    void reset_yard(int yard_id) override;
    kxWorldLighting* get_lighting() override;
    // Characters: the room's objects of placement type 8.
    bool set_npc_emotion(int npc_id, int emotion_id) override;
    bool set_npc_outfit(int npc_id, int outfit_id, int slot) override;
    bool restore_npc_movement(int npc_id) override;
    bool has_npc(int npc_id) const override { return find_npc(npc_id) != nullptr; }
    // The room's first hero; nothing without one. Its base movement is the player's control.
    void set_hero_outfit(int outfit_id, int slot) override;
    void restore_hero_movement() override;

private:
    kxWorldNpc* find_npc(int npc_id) const;
    kxWorldHero* first_hero() const;

    kxWorldRoom* room;
};
