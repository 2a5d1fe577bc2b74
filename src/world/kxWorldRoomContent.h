// The room's lists of content from its map's shapes: portals, wall lines, yards and beacons,
// with the room's particles. The room holds one, built with the room as its owner.
#pragma once

#include <type_traits>

#include "foundation/kxBinaryFile.h"
#include "foundation/kxLazyArray.h"
#include "world/kxParticleContainer.h"
#include "world/kxWorldPortal.h"
#include "world/kxWorldWall.h"
#include "world/kxWorldYard.h"

class kxStoreSizes;
class kxWorldDebugDrawer;
class kxWorldObjectContainer;
class kxWorldRoom;

class kxWorldRoomContent {
public:
    static constexpr int max_portals = 32;
    static constexpr int max_walls = 32;
    static constexpr int max_yards = 16;
    static constexpr int max_beacons = 128;

    explicit kxWorldRoomContent(kxWorldRoom* owner);
    kxWorldRoomContent(const kxWorldRoomContent&) = delete;
    kxWorldRoomContent& operator=(const kxWorldRoomContent&) = delete;

    // Counts to 0 and the particle pool emptied without releasing (the room's clear).
    void clear();
    // The wall lines built (see kxStoreSizes).
    void store_sizes(kxStoreSizes& sizes);
    // Live particles released, yards reset (the room's reset of state).
    void reset_state();
    // Particles step (before the objects); yards step (after them).
    void update_particles();
    void update_yards();
    // Switch 1: wall lines; switch 2: portals' and yards' boxes.
    void draw_debug_walls(kxWorldDebugDrawer* drawer) const;
    void draw_debug_boxes(kxWorldDebugDrawer* drawer) const;

    // Null when full (the object is dropped).
    kxWorldPortal* add_portal();
    kxWorldWall* add_wall();
    kxWorldYard* add_yard();
    kxWorldBeacon* add_beacon();

    // "ERROR: can't find portal with id: " and null.
    kxWorldPortal* get_portal(int id);
    // "ERROR: can't find beacon id: " and the first slot.
    kxWorldBeacon* get_beacon(int id);
    // Null without a word.
    kxWorldYard* get_yard(int id);
    kxWorldPortal* find_portal_at(const kxFixedCube& box, int direction, bool pressed);
    kxWorldPortal* find_activation_portal_at(const kxFixedCube& box, int direction);
    // Among this room's portals, the one leading back through that portal of another room.
    const kxWorldPortal* find_target_portal(const kxWorldPortal& from) const {
        return from.find_target_portal(portals, portal_count);
    }

    // Cache sections 9 (portals), 10 (wall lines), 11 (yards) and 13 (beacons); false on a fault.
    bool serialize_portals(kxBinaryFile& file);
    bool serialize_walls(kxBinaryFile& file);
    bool serialize_yards(kxBinaryFile& file);
    bool serialize_beacons(kxBinaryFile& file);
    // After reading: portals take the room, wall lines attach, yards attach.
    void attach_read();

    int get_portal_count() const { return portal_count; }
    kxWorldPortal& get_portal_at(int i) { return portals[i]; }
    int get_wall_count() const { return wall_count; }
    kxWorldWall& get_wall_at(int i) { return walls[i]; }
    int get_yard_count() const { return yard_count; }
    kxWorldYard& get_yard_at(int i) { return yards[i]; }
    int get_beacon_count() const { return beacon_count; }
    kxWorldBeacon& get_beacon_at(int i) { return beacons[i]; }
    kxParticleContainer& get_particles() { return particles; }
    kxWorldRoom* get_room() const { return room; }

private:
    kxWorldRoom* room;
    kxWorldPortal portals[max_portals];
    int portal_count = 0;
    kxLazyArray<kxWorldWall, max_walls> walls;  // large records: built as a room's lines reach them
    int wall_count = 0;
    kxWorldYard yards[max_yards];
    int yard_count = 0;
    kxWorldBeacon beacons[max_beacons];
    int beacon_count = 0;
    kxParticleContainer particles;
};

// A room cache's list: the count, then each record (reset first); records past the capacity are
// read into a scratch record, so every later field stays in step. The list is an array of at
// least that capacity or a kxLazyArray.
template <class List>
bool serialize_records(kxBinaryFile& file, List& list, int capacity, int& count, int min_size) {
    using T = std::remove_reference_t<decltype(list[0])>;
    int n = count;
    if (!file.serialize_count(n, min_size)) return false;
    if (file.is_reading()) {
        count = 0;
        T scratch;
        for (int i = 0; i < n && !file.has_error(); ++i) {
            T& record = i < capacity ? list[i] : scratch;
            if (i < capacity) record = T();
            record.serialize(file);
            if (!file.has_error() && i < capacity) count = i + 1;
        }
    } else {
        for (int i = 0; i < count; ++i) list[i].serialize(file);
    }
    return !file.has_error();
}

class kxTiledLayer;
class kxTiledObject;
class kxTiledTile;
class kxTiledMap;
class kxWorldArea;
class kxPair;
class kxObjectPlacement;
class kxFixedBox;

// The objects of a room's Tiled map: tile objects become world objects of the room's object
// container; portals, yards, paths, wall lines and beacons join the room. Every object group
// lies on the level of the last tile layer before it; a group whose name ends in 'b' places
// its objects on the static objects' tops.
void load_room_content(kxWorldArea& area, kxWorldRoom* room, kxTiledMap& map, const kxPair& origin,
                       kxTiledLayer* const* layers, int layer_count);
// The map point a tile object is placed at: its bottom-left corner, plus the tile's "offset"
// and half the object's width for characters, plus the kind's placement offset q for statics;
// "bottom_left" keeps the corner (q is then (0, 0)).
kxPair get_tile_object_point(kxWorldArea& area, const kxTiledTile& tile, const kxTiledObject& object, int type, int sub,
                             bool place_wall, kxPair& q);
// A tile object's box in world x and y around the point it is placed from (its position plus
// q): its kind's bodies (halos aside), or a character's body; a point for any other.
kxFixedBox get_tile_object_footprint(kxWorldArea& area, kxWorldRoom* room, const kxObjectPlacement& placement,
                                     const kxPair& q);
