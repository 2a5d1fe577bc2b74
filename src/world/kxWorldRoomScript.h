// The script runner's view of a loaded room: its id, scripts, objects and lighting. Owners of
// a runner hold one beside the room they run scripts in and hand get() to kxScriptRunner::start.
#pragma once

#include "game/kxScriptRoom.h"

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
    // Characters and heroes join the room with their kinds; until then the room has none.
    bool set_npc_emotion(int, int) override { return false; }
    bool set_npc_outfit(int, int, int) override { return false; }
    bool restore_npc_movement(int) override { return false; }
    void set_hero_outfit(int, int) override {}
    void restore_hero_movement() override {}

private:
    kxWorldRoom* room;
};
