// What a side-scroller room takes from its Tiled map or its cache: id, name, music, sizes and
// borders, the parallax from the image layers, the placed tiles, and from the object groups the
// objects to create, the portals and the paths. A temporary of one room load; large (512
// placements and tile infos inline): keep it on the heap.
#pragma once

#include "foundation/kxDataListDynamic.h"
#include "foundation/kxFixedBox.h"
#include "foundation/kxFixedVector2.h"
#include "foundation/kxPair.h"
#include "foundation/kxString.h"
#include "minigames/sidescroll/kxMinigameTileTable.h"
#include "minigames/sidescroll/kxParallaxBackground.h"

class kxBinaryFile;
class kxSidescrollRoom;
class kxTiledMap;
class kxTiledObject;
class kxTiledTile;

// One object to create in a room.
class kxSidescrollPlacement {
public:
    kxFixedBox bounds;
    int id = 0;  // Tiled object id
    bool flip = false;
    kxString type;  // "hero", "walker", ... "moving_platform"
    int sub = 0;    // the object's record in the definition
    int parameters[4] = {0, 0, 0, 0};

    // Bounds from the bottom-left corner; type and sub from the tile's properties; a
    // breakable's dropped collectable (-1 without one) in parameter 0.
    void load_tiled(const kxTiledObject& object, const kxTiledTile& tile);
    // Point one in parameters 0 and 1, point two in 2 and 3.
    void set_beacons(kxPair one, kxPair two);
    int get_direction() const { return flip ? -1 : 1; }
    void serialize(kxBinaryFile& file);
    bool operator==(const kxSidescrollPlacement& o) const;
};

// A door to another room.
class kxSidescrollPortal {
public:
    kxSidescrollRoom* room = nullptr;  // the run-time room owning it; null in the data
    kxFixedBox bounds;
    int id = 0;
    int target_room = -1;
    int target_portal = -1;
    int direction = 1;

    // Bounds from the top-left corner; "target_room"; "direction" "left" gives -1, others 1.
    void load_tiled(const kxTiledObject& object);
    // A strict overlap covering at least 6/10 of the box's area.
    bool is_entered_by(const kxFixedBox& box) const;
    // bounds, id, target room, target portal, direction
    void serialize(kxBinaryFile& file);
    bool operator==(const kxSidescrollPortal& o) const;
};

// A polyline, relative to its object as the map reader keeps it. Stored, unused in play.
class kxSidescrollPath {
public:
    static const int max_points = 16;

    kxFixedVector2 points[max_points];
    int count = 0;
    int id = 0;

    void load_tiled(const kxTiledObject& object);
    // id, count, points (past 16 read and dropped)
    void serialize(kxBinaryFile& file);
    bool operator==(const kxSidescrollPath& o) const;
};

class kxSidescrollRoomData {
public:
    static const int no_id = 999;

    int id = no_id;
    int left_border = 0;
    int up_border = 0;
    int right_border = 0;
    int down_border = 0;
    kxString name;
    kxPair map_size;
    kxPair tile_size;
    kxString music;
    kxParallaxData parallax;
    kxMinigameTileTable tiles;
    kxDataListDynamic<kxSidescrollPlacement, 512> placements;
    kxDataListDynamic<kxSidescrollPortal, 32> portals;
    kxDataListDynamic<kxSidescrollPath, 16> paths;

    kxSidescrollRoomData() = default;
    kxSidescrollRoomData(const kxSidescrollRoomData&) = delete;
    kxSidescrollRoomData& operator=(const kxSidescrollRoomData&) = delete;

    // Replaces the content with the map's. A map with tile or map sizes below 1 (one that could
    // not be read) leaves an empty room data and gives false.
    bool load_tiled(kxTiledMap& map);
    // Everything empty, id 999.
    void clear();
    void serialize(kxBinaryFile& file);
    // The sizes and borders within what a room can hold, each fault one line naming the file
    // being read: a map too large for the grid or the fixed-point play area loses its cells.
    void check_ranges();
    bool is_empty() const { return map_size.x < 1 || map_size.y < 1; }
};
