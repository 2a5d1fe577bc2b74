// The tile content of one side-scroller room, from its Tiled map or its cache: every placed
// tile (a spot) and, for every gid that occurs, what the game needs of the tile (an info). The
// room walks the spots in order and looks each one's info up by gid.
#pragma once

#include "foundation/kxDataListDynamic.h"
#include "foundation/kxDataVector.h"
#include "foundation/kxPair.h"
#include "foundation/kxString.h"
#include "minigames/physics/kxHitTileShape.h"

class kxBinaryFile;
class kxTiledTile;

class kxMinigameTileSpot {
public:
    int x = 0;  // cell in the layer
    int y = 0;
    int layer = 0;  // tile layer number in map order
    int id = 0;     // gid

    void serialize(kxBinaryFile& file);
    bool operator==(const kxMinigameTileSpot& o) const { return x == o.x && y == o.y && layer == o.layer && id == o.id; }
};

class kxMinigameTileInfo {
public:
    int id = 0;
    kxString sprite;
    kxHitTileShape collision;
    bool water = false;

    // sprite, id, water, then the shape's a, b, kind
    void serialize(kxBinaryFile& file);
    bool operator==(const kxMinigameTileInfo& o) const {
        return id == o.id && sprite == o.sprite && collision == o.collision && water == o.water;
    }
};

class kxMinigameTileTable {
public:
    static const int inline_infos = 512;

    kxMinigameTileTable() = default;
    kxMinigameTileTable(const kxMinigameTileTable&) = delete;
    kxMinigameTileTable& operator=(const kxMinigameTileTable&) = delete;

    // Room for exactly n spots (old ones dropped) and no infos.
    void reserve(int n);
    // Counts 0, storage kept.
    void clear();
    // Appends the spot (a full vector doubles with its line) and makes the gid's info from the
    // tile's properties on first use. Infos may move when one is added: keep none across calls.
    void add_tile(int layer, kxPair cell, int gid, const kxTiledTile& tile);
    const kxMinigameTileInfo* find_info(int gid) const;

    // Infos (count, records), then spots (count, records).
    void serialize(kxBinaryFile& file);

    int get_spot_count() const { return spots.get_count(); }
    const kxMinigameTileSpot& get_spot(int i) const { return spots[i]; }
    int get_info_count() const { return infos.get_count(); }
    const kxMinigameTileInfo& get_info(int i) const { return infos[i]; }
    bool are_infos_inline() const { return infos.is_inline(); }
    int get_spot_capacity() const { return spots.get_capacity(); }

private:
    kxDataVector<kxMinigameTileSpot> spots;
    kxDataListDynamic<kxMinigameTileInfo, inline_infos> infos;
};
