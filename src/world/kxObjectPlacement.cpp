/*
 * Turns Tiled map objects and binary records into kxObjectPlacement values and stores the
 * script-driven changes of one object in kxObjectState. Time sets are bit masks built by
 * parse_time_set and add_time and read by has_time. The is_*_time methods test a placement's masks
 * for one period. Directions pass from text through parse_direction8 or parse_direction4, and
 * every value read from data goes through checked_direction, so a stored direction stays in 0..7.
 * load_xml fills schedules and flags only, load_movement fills movement keys, and serialize
 * carries every field. Neither load method touches type, sub, layer or position.
 */
#include "world/kxObjectPlacement.h"

#include <cstdio>
#include <cstring>

#include "foundation/kxBinaryFile.h"
#include "foundation/kxDataReport.h"
#include "foundation/kxString.h"
#include "game/kxScriptList.h"
#include "world/kxTiledMap.h"

namespace {

// Indexed by kxPlacementType, so the order must match the enum: index 0 is "none" and 9 is
// "knight".
const char* const type_names[] = {"none", "static", "collectable", "pushable", "pickable",
                                  "breakable", "door", "hero", "npc", "knight"};
// Two spellings for each of the eight directions; index i in either table gives direction i, so
// "down_left" and "left_down" both give 3.
const char* const direction_names[8] = {"right", "right_down", "down", "down_left", "left", "left_up", "up", "up_right"};
const char* const direction_names_b[8] = {"right", "down_right", "down", "left_down", "left", "up_left", "up", "right_up"};

// The object's own property, else its tile's.
const kxTiledProperty* find_key(const kxTiledObject& object, const kxTiledTile* tile, const char* name) {
    // The object's own property wins; the tile is a fallback only when the object lacks the key
    // and a tile was given.
    const kxTiledProperty* p = object.get_property(name);
    if (!p && tile) p = tile->get_property(name);
    return p;
}

}  // namespace

// A bad value prints a report line on each call and becomes 0 ("right").
int checked_direction(int direction, int object_id) {
    if (direction >= 0 && direction < 8) return direction;
    kxDataReport::print("Error kxObjectPlacement: direction %d of object %d is not 0..7, taking 0\n", direction,
                        object_id);
    return 0;
}

void add_time(int& set, int t) {
    // The shift is done on an unsigned value so that period 31 sets the sign bit without signed
    // overflow; periods outside 0..31 leave the set unchanged.
    if (t >= 0 && t < 32) set = static_cast<int>(static_cast<unsigned>(set) | (1u << t));
}

void set_all_times(int& set) { set = all_times; }

bool has_time(int set, int t) { return t >= 0 && t < 32 && (static_cast<unsigned>(set) >> t & 1u) != 0; }

void parse_time_set(const kxTiledProperty* property, int& set) {
    kxTiledIntList list;
    if (property) property->get_int_list(list);
    // A missing property and an empty list both give all ten periods.
    if (list.count == 0) {
        set_all_times(set);
        return;
    }
    // A non-empty list replaces the set; for example, the list 0,3 gives 1|8 = 9.
    set = 0;
    for (int i = 0; i < list.count; ++i) add_time(set, list.values[i]);
}

int parse_direction4(const char* text) {
    // Null and any unknown text give 2. set_direction4 doubles the result, so it maps onto the
    // eight-way directions: 0→0 right, 1→2 down, 2→4 left, 3→6 up.
    if (!text) return 2;
    if (strcmp(text, "down") == 0 || strcmp(text, "1") == 0) return 1;
    if (strcmp(text, "up") == 0 || strcmp(text, "3") == 0) return 3;
    if (strcmp(text, "right") == 0 || strcmp(text, "0") == 0) return 0;
    return 2;
}

int parse_direction8(const char* text) {
    if (!text) return 0;
    for (int i = 0; i < 8; ++i)
        if (strcmp(text, direction_names[i]) == 0 || strcmp(text, direction_names_b[i]) == 0) return i;
    // Text that is not a name is read as a number and is not range-checked here; for example, "12"
    // returns 12, and callers pass the result through checked_direction.
    return kxString(text).get_int();
}

// Type 0 and any value outside 1..9 give "none".
const char* get_placement_type_name(int type) { return type >= 1 && type <= 9 ? type_names[type] : type_names[0]; }

int parse_placement_type(const char* text) {
    // Null or unknown text gives PLACEMENT_NONE.
    for (int i = 0; text && i < 10; ++i)
        if (strcmp(text, type_names[i]) == 0) return i;
    return 0;
}

void kxObjectPlacement::reset() {
    type = PLACEMENT_NONE;
    sub = 0;
    id = 0;
    layer = 0;
    script = -1;
    light = false;
    // The value 2 is bit 1, so light, sound and the object's own time default to period 1 only.
    light_time = 2;
    sound = false;
    sound_time = 2;
    position = kxFixedVector3();
    direction = 0;
    visible = true;
    active = true;
    time = 2;
    day = DAY_EVERY;
    movement = MOVEMENT_NONE;
    radius = patrol = wander_radius = wait_time = path_id = 0;
}

void kxObjectPlacement::load_xml(const kxTiledObject& object, const kxTiledTile* tile, kxScriptList* scripts) {
    id = object.id;
    // An integer value is taken as the script id directly; any other value is treated as a script
    // name.
    if (const kxTiledProperty* p = find_key(object, tile, "script")) {
        if (p->value.is_int()) {
            script = p->value.get_int();
        } else {
            // Without a script list, or for a name the list does not know, the script becomes -1.
            const kxScript* s = scripts ? scripts->get_script_by_name(p->value.get_chars()) : nullptr;
            script = s ? s->id : -1;
        }
    }
    if (const kxTiledProperty* p = find_key(object, tile, "visible")) visible = p->get_bool();
    // The direction changes only when the key exists; otherwise it keeps its current value.
    if (const kxTiledProperty* p = find_key(object, tile, "direction"))
        direction = checked_direction(parse_direction8(p->value.get_chars()), id);
    // Unlike visible and direction, these keys are always assigned: a missing key resets active to
    // true, animation to -1, each flag to false and each time set to all periods.
    const kxTiledProperty* p = find_key(object, tile, "active");
    active = p ? p->get_bool() : true;
    p = find_key(object, tile, "animation");
    animation = p ? p->get_int() : -1;
    parse_time_set(find_key(object, tile, "animation_time"), animation_time);
    p = find_key(object, tile, "light");
    light = p ? p->get_bool() : false;
    parse_time_set(find_key(object, tile, "light_time"), light_time);
    p = find_key(object, tile, "sound");
    sound = p ? p->get_bool() : false;
    parse_time_set(find_key(object, tile, "sound_time"), sound_time);
    p = find_key(object, tile, "particle");
    particle = p ? p->get_bool() : false;
    parse_time_set(find_key(object, tile, "particle_time"), particle_time);
    parse_time_set(find_key(object, tile, "time"), time);
    p = find_key(object, tile, "day");
    // A missing day gives every day; the value is not range-checked against 0..9.
    day = p ? p->get_int() : DAY_EVERY;
}

void kxObjectPlacement::load_movement(const kxTiledObject& object) {
    const kxTiledObject& o = object;
    if (const kxTiledProperty* p = o.get_property("movement")) {
        const kxString& v = p->value;
        // Values are compared exactly; any other string, such as "Path", gives MOVEMENT_NONE.
        movement = v == "path" ? MOVEMENT_PATH : v == "wander" ? MOVEMENT_WANDER : v == "rock" ? MOVEMENT_ROCK : MOVEMENT_NONE;
    }
    if (const kxTiledProperty* p = o.get_property("radius")) radius = p->get_int();
    if (const kxTiledProperty* p = o.get_property("wander_radius")) wander_radius = p->get_int();
    if (const kxTiledProperty* p = o.get_property("path_id")) path_id = p->get_int();
    if (const kxTiledProperty* p = o.get_property("wait_time")) wait_time = p->get_int();
    if (const kxTiledProperty* p = o.get_property("patrol")) patrol = p->get_int();
}

void kxObjectPlacement::serialize(kxBinaryFile& file) {
    // the direction is checked as soon as it is read: the container keeps a placement whose file
    // stops after it
    file.serialize_fields(type, sub, id, layer, script, position.x, position.y, position.z, direction);
    if (file.is_reading()) direction = checked_direction(direction, id);
    // This second group's order is the stored layout and does not follow the declaration order, so
    // new fields must go at the end in both reading and writing.
    file.serialize_fields(visible, active, time, sound, sound_time, animation, animation_time, light, light_time,
                          particle, particle_time, day, movement, radius, wander_radius, patrol, wait_time, path_id);
}

bool kxObjectPlacement::is_time(int t) const { return has_time(time, t); }
bool kxObjectPlacement::is_light_time(int t) const { return has_time(light_time, t); }
bool kxObjectPlacement::is_sound_time(int t) const { return has_time(sound_time, t); }
bool kxObjectPlacement::is_animation_time(int t) const { return has_time(animation_time, t); }
bool kxObjectPlacement::is_particle_time(int t) const { return has_time(particle_time, t); }

// Direction4 values 0..3 are doubled onto the eight-way scale, so the result is always even and
// within 0..6.
void kxObjectPlacement::set_direction4(const char* text) { direction = parse_direction4(text) * 2; }

void kxObjectPlacement::set_direction8(const char* text) { direction = checked_direction(parse_direction8(text), id); }

void kxObjectState::reset() {
    // -1 means unset for every changed field; animation uses -2 because -1 is a valid "no
    // animation" value. room_id and object_id are kept.
    visible = position = active = light = sound = particle = -1;
    animation = -2;
}

void kxObjectState::serialize(kxBinaryFile& file) {
    // The same nine-int order is used for reading and writing.
    file.serialize_fields(room_id, object_id, visible, position, active, light, sound, particle, animation);
}
