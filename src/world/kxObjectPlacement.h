// The placement record every world object is built from (kind, data record, id, layer,
// position, script, schedules, movement), the stored script changes of one object, and the
// text forms of placement types and directions.
#pragma once

#include "foundation/kxFixedVector3.h"

class kxBinaryFile;
class kxScriptList;
class kxTiledObject;
class kxTiledProperty;
class kxTiledTile;

enum kxPlacementType {
    PLACEMENT_NONE = 0,
    PLACEMENT_STATIC = 1,
    PLACEMENT_COLLECTABLE = 2,
    PLACEMENT_PUSHABLE = 3,
    PLACEMENT_PICKABLE = 4,
    PLACEMENT_BREAKABLE = 5,
    PLACEMENT_DOOR = 6,
    PLACEMENT_HERO = 7,
    PLACEMENT_NPC = 8,
    PLACEMENT_KNIGHT = 9,
};

enum kxMovementKind { MOVEMENT_NONE = 0, MOVEMENT_WANDER = 1, MOVEMENT_PATH = 2, MOVEMENT_ROCK = 3 };

// Days: 0..6 one weekday, 7 every day, 8 weekdays 0..4, 9 weekdays 5 and 6.
enum { DAY_EVERY = 7, DAY_WORKDAYS = 8, DAY_WEEKEND = 9 };

// A time set is a mask over the ten periods of the day: bit n = period n.
const int all_times = 0x3ff;

class kxObjectPlacement {
public:
    int type = PLACEMENT_NONE;
    int sub = 0;  // id of the kind's data record
    int id = 0;
    int layer = 0;
    int script = -1;
    int animation = -1;
    int animation_time = all_times;
    bool light = false;
    int light_time = 2;
    bool sound = false;
    int sound_time = 2;
    bool particle = false;
    int particle_time = all_times;
    kxFixedVector3 position;
    int direction = 0;  // eight-way
    bool visible = true;
    bool active = true;
    int time = 2;
    int day = DAY_EVERY;
    int movement = MOVEMENT_NONE;
    int radius = 0;
    int patrol = 0;
    int wander_radius = 0;
    int wait_time = 0;
    int path_id = 0;

    // Defaults: period 1 only for time, light time and sound time; animation, its time,
    // particle and particle time stay.
    void reset();
    // The keys of a Tiled object, each from the object's own property or else its tile's;
    // script names resolve through the script list (none: -1).
    void load_xml(const kxTiledObject& object, const kxTiledTile* tile, kxScriptList* scripts);
    // movement, radius, wander_radius, path_id, wait_time, patrol: the object's own
    // properties only; a missing one keeps its field.
    void load_movement(const kxTiledObject& object);
    // 93 bytes: type, sub, id, layer, script, position, direction, visible, active, time,
    // sound, sound time, animation, animation time, light, light time, particle, particle
    // time, day, movement, radius, wander radius, patrol, wait time, path id
    void serialize(kxBinaryFile& file);

    bool is_time(int t) const;
    bool is_light_time(int t) const;
    bool is_sound_time(int t) const;
    bool is_animation_time(int t) const;
    bool is_particle_time(int t) const;

    void set_direction4(const char* text);
    void set_direction8(const char* text);
};

// All ten periods without a property or with an empty list; else the listed periods
// (numbers outside 0..31 are ignored).
void parse_time_set(const kxTiledProperty* property, int& set);
void add_time(int& set, int t);
void set_all_times(int& set);
// Bit t of the set; false for t outside 0..31.
bool has_time(int set, int t);

// "right" 0, "down" 1, "up" 3, their digits, anything else 2 (left).
int parse_direction4(const char* text);
// A direction name of either list, else the text's number (any value; 0 for no number).
int parse_direction8(const char* text);
// An eight-way direction from data, which indexes 8-entry tables: outside 0..7 it becomes 0, with
// one line naming the object.
int checked_direction(int direction, int object_id);
const char* get_placement_type_name(int type);
int parse_placement_type(const char* text);

// What scripts changed on one object, kept by the progress data. -1 marks a field no script
// has set (for the animation -2, since -1 there means no animation).
class kxObjectState {
public:
    int room_id = -1;
    int object_id = -1;
    int visible = -1;
    int position = -1;
    int active = -1;
    int light = -1;
    int sound = -1;
    int particle = -1;
    int animation = -2;

    kxObjectState() = default;
    kxObjectState(int room, int object) : room_id(room), object_id(object) {}

    // The changed fields back to unset; the keys stay.
    void reset();
    // Nine ints in the order above: 36 bytes.
    void serialize(kxBinaryFile& file);
    bool is_key(int room, int object) const { return room_id == room && object_id == object; }
};
