/*
 * Fills the table from map tiles one placement at a time. Each gid's info is built once, from the
 * first tile seen with that gid, using its sprite, special and collision properties. The whole
 * table is written or read as two counted lists, infos first.
 */
#include "minigames/sidescroll/kxMinigameTileTable.h"

#include <cstring>

#include "foundation/kxBinaryFile.h"
#include "world/kxTiledMap.h"

void kxMinigameTileSpot::serialize(kxBinaryFile& file) { file.serialize_fields(x, y, layer, id); }

void kxMinigameTileInfo::serialize(kxBinaryFile& file) {
    file.serialize_string(sprite);
    file.serialize_fields(id, water);
    collision.serialize(file);
}

void kxMinigameTileTable::reserve(int n) {
    spots.create(n);
    // Infos are emptied as well, so a reserved table starts with no gids known.
    infos.clear();
}

void kxMinigameTileTable::clear() {
    spots.clear();
    infos.clear();
}

void kxMinigameTileTable::add_tile(int layer, kxPair cell, int gid, const kxTiledTile& tile) {
    kxMinigameTileSpot spot;
    spot.x = cell.x;
    spot.y = cell.y;
    spot.layer = layer;
    spot.id = gid;
    spots.push_back_resize(spot);
    // A gid already seen only adds its spot. Its properties are never read again, even if a later
    // tile differs.
    if (find_info(gid)) return;
    kxMinigameTileInfo& info = *infos.alloc();
    info = kxMinigameTileInfo();
    info.id = gid;
    const kxTiledProperty* sprite = tile.get_property("sprite");
    info.sprite = sprite ? sprite->value.get_chars() : "";
    const kxTiledProperty* special = tile.get_property("special");
    // water is set only when special is exactly "water".
    info.water = special && strcmp(special->value.get_chars(), "water") == 0;
    const kxTiledProperty* collision = tile.get_property("collision");
    // A bad collision text leaves the shape none and reports one line.
    if (collision) info.collision.read_text(collision->value.get_chars());
    else info.collision.set_kind(kxHitTileShape::KIND_NONE);
}

const kxMinigameTileInfo* kxMinigameTileTable::find_info(int gid) const {
    // A linear scan, so each add_tile costs time in proportion to the number of distinct gids.
    for (const kxMinigameTileInfo& info : infos)
        if (info.id == gid) return &info;
    return nullptr;
}

void kxMinigameTileTable::serialize(kxBinaryFile& file) {
    // a record is at least its string length, id, flag and shape
    file.serialize_list(infos, 4 + 4 + 1 + 12);
    // The minimum spot record is four ints, x, y, layer and id, at 16 bytes.
    file.serialize_list(spots, 16);
}
