/*
 * Turns a Tiled map, or the binary cache of one, into a room's data: sizes, borders, name and
 * music, tiles from the tile layers, parallax from the image layers, and placements, portals and
 * paths from the object groups. load_tiled clears everything first, refuses sizes below 1, then
 * runs check_ranges before reading any layer, so an oversized map stops before its tiles are
 * reserved. serialize reads and writes the same fields in one fixed order and checks ranges after
 * a read. The per-record serialize and operator== methods let lists of placements, portals and
 * paths be cached and compared.
 */
#include "minigames/sidescroll/kxSidescrollRoomData.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "foundation/kxBinaryFile.h"
#include "foundation/kxDataReport.h"
#include "foundation/kxWorldLimits.h"
#include "minigames/sidescroll/kxSidescrollSharedData.h"
#include "world/kxTiledMap.h"

namespace {
// A missing property gives the fallback; for example, a tile without "sub" gives sub 0.
int property_int(const kxTiledProperty* p, int fallback) { return p ? p->get_int() : fallback; }
}  // namespace

// ---- placement ----

void kxSidescrollPlacement::load_tiled(const kxTiledObject& object, const kxTiledTile& tile) {
    const kxFixedVector2 bottom_left(object.x, object.y);
    // The object's y is taken as its bottom edge: x 32, y 64, width 16, height 16 gives the box
    // (32,48)-(48,64).
    bounds = kxFixedBox(bottom_left - kxFixedVector2(0, object.height), bottom_left + kxFixedVector2(object.width, 0));
    id = object.id;
    flip = object.flipped_horizontally;
    const kxTiledProperty* kind = tile.get_property("type");
    type = kind ? kind->value.get_chars() : "";
    sub = property_int(tile.get_property("sub"), 0);
    // All four parameters are zeroed, so a breakable without a "collectable" property gets -1 in
    // parameter 0 and any other type keeps zeros until set_beacons.
    for (int& p : parameters) p = 0;
    if (type == "breakable") parameters[0] = property_int(object.get_property("collectable"), -1);
}

void kxSidescrollPlacement::set_beacons(kxPair one, kxPair two) {
    parameters[0] = one.x;
    parameters[1] = one.y;
    parameters[2] = two.x;
    parameters[3] = two.y;
}

void kxSidescrollPlacement::serialize(kxBinaryFile& file) {
    // The field order here must match between reading and writing, since both go through this one
    // function.
    kxSidescrollRecord::serialize_box(file, bounds);
    file.serialize_fields(id, flip);
    file.serialize_string(type);
    file.serialize_fields(sub, parameters);
}

bool kxSidescrollPlacement::operator==(const kxSidescrollPlacement& o) const {
    // Bounds are compared corner by corner, and the four parameters byte for byte with memcmp.
    return bounds.top_left == o.bounds.top_left && bounds.bottom_right == o.bounds.bottom_right && id == o.id &&
           flip == o.flip && type == o.type && sub == o.sub && memcmp(parameters, o.parameters, sizeof(parameters)) == 0;
}

// ---- portal ----

void kxSidescrollPortal::load_tiled(const kxTiledObject& object) {
    id = object.id;
    // Unlike a placement, a portal takes the object's y as its top edge.
    const kxFixedVector2 top_left(object.x, object.y);
    bounds = kxFixedBox(top_left, top_left + kxFixedVector2(object.width, object.height));
    target_room = property_int(object.get_property("target_room"), -1);
    // The map never gives a target portal; it always starts at -1 here.
    target_portal = -1;
    const kxTiledProperty* facing = object.get_property("direction");
    // A missing "direction" or any value other than "left" gives 1.
    direction = facing && facing->value == "left" ? -1 : 1;
}

void kxSidescrollPortal::serialize(kxBinaryFile& file) {
    kxSidescrollRecord::serialize_box(file, bounds);
    file.serialize_fields(id, target_room, target_portal, direction);
}

bool kxSidescrollPortal::is_entered_by(const kxFixedBox& box) const {
    if (!box.collides(bounds)) return false;
    const kxFixed area = box.get_area();
    // A box with zero or negative area is never inside a portal, which also keeps the division
    // below from dividing by zero.
    if (area.value <= 0) return false;
    // The intersection must cover at least 6/10 of the box: for a 10x10 box, an overlap of 6x10
    // (60 of 100) enters, and 5x10 does not.
    return (kxFixedBox::get_intersection(box, bounds).get_area() / area).value >= kxFixed(6, 10).value;
}

bool kxSidescrollPortal::operator==(const kxSidescrollPortal& o) const {
    return bounds.top_left == o.bounds.top_left && bounds.bottom_right == o.bounds.bottom_right && id == o.id &&
           target_room == o.target_room && target_portal == o.target_portal && direction == o.direction;
}

// ---- path ----

void kxSidescrollPath::load_tiled(const kxTiledObject& object) {
    id = object.id;
    count = 0;
    // Points past the sixteenth are dropped, so count stops at max_points.
    for (int i = 0; i < object.point_count && count < max_points; ++i)
        points[count++] = kxFixedVector2(object.points[i].x, object.points[i].y);
}

void kxSidescrollPath::serialize(kxBinaryFile& file) {
    file.serialize_int(id);
    // The count to write is clamped to 0..max_points so it matches the stored points.
    int n = count < 0 ? 0 : (count > max_points ? max_points : count);
    // When the count fails, id has already been serialized, but points and count stay as they
    // were.
    if (!file.serialize_count(n, 8)) return;
    kxFixedVector2 scratch;
    int kept = 0;
    for (int i = 0; i < n && (file.is_reading() || file.is_writing()); ++i) {
        // Points past max_points are read into scratch and thrown away, so a file holding 20
        // points leaves 16 stored and count 16.
        kxFixedVector2& p = i < max_points ? points[i] : scratch;
        file.serialize_fields(p.x, p.y);
        if (i < max_points) kept = i + 1;
    }
    // a path the file stops inside keeps its old count, and its room's list does not keep it
    if (file.is_reading()) count = kept;
}

bool kxSidescrollPath::operator==(const kxSidescrollPath& o) const {
    // Only the first count points are compared; slots past count are ignored.
    if (id != o.id || count != o.count) return false;
    for (int i = 0; i < count; ++i)
        if (!(points[i] == o.points[i])) return false;
    return true;
}

// ---- room data ----

void kxSidescrollRoomData::clear() {
    // no_id is 999, the id of an empty room data.
    id = no_id;
    left_border = up_border = right_border = down_border = 0;
    name = "";
    music = "";
    map_size = kxPair();
    tile_size = kxPair();
    parallax.clear();
    tiles.clear();
    placements.clear();
    portals.clear();
    paths.clear();
}

namespace {
// The beacons of a moving platform: exactly two object ids of the same group.
void read_beacons(const kxTiledObject& object, kxTiledObjectGroup& group, kxSidescrollPlacement& placement) {
    // A missing property, a list that is not exactly two ids, or an id not in this group leaves
    // the parameters at the zeros load_tiled gave them.
    const kxTiledProperty* beacons = object.get_property("beacons");
    if (!beacons) return;
    kxTiledIntList ids;
    beacons->get_int_list(ids);
    if (ids.count != 2) return;
    const kxTiledObject* one = group.get_object(ids.values[0]);
    const kxTiledObject* two = group.get_object(ids.values[1]);
    // The beacons are the two objects' x and y positions, point one first.
    if (one && two) placement.set_beacons(kxPair(one->x, one->y), kxPair(two->x, two->y));
}
}  // namespace

bool kxSidescrollRoomData::load_tiled(kxTiledMap& map) {
    // Clearing first means a refused map leaves no placements or tiles from an earlier load.
    clear();
    const kxPair size = map.get_map_size();
    const kxPair tile = map.get_tile_size();
    if (size.x < 1 || size.y < 1 || tile.x < 1 || tile.y < 1) {
        // the refused room keeps the smallest tile a cache holds, so that it reads back as written
        tile_size = kxPair(1, 1);
        return false;
    }
    map_size = size;
    tile_size = tile;
    left_border = property_int(map.get_property("left_border"), 0);
    right_border = property_int(map.get_property("right_border"), 0);
    up_border = property_int(map.get_property("up_border"), 0);
    down_border = property_int(map.get_property("down_border"), 0);
    // A map without an "id" property keeps no_id.
    id = property_int(map.get_property("id"), no_id);
    const kxTiledProperty* p = map.get_property("name");
    name = p ? p->value.get_chars() : "";
    p = map.get_property("music");
    music = p ? p->value.get_chars() : "";

    // across fields: the borders within the map, the map within what its tiles can span
    check_ranges();
    // check_ranges zeroes map_size when the map is too large, so an oversized map returns false
    // here with its borders clamped to 0 and no tiles read.
    if (is_empty()) return false;
    // bounded above, so the product stays in range
    tiles.reserve(static_cast<int>(static_cast<int64_t>(map_size.x) * map_size.y));
    // index is the cursor each next_ call advances; number counts every tile layer, including
    // layers with no tiles, and is the layer number given to add_tile.
    int index = 0, number = 0;
    while (kxTiledLayer* layer = map.next_layer(index)) {
        int cell_index = 0;
        while (kxTiledCell* cell = layer->next_cell(cell_index)) {
            // Empty cells (gid 0) and gids with no tile record add nothing.
            if (cell->gid == 0) continue;
            if (const kxTiledTile* record = map.get_tile(cell->gid))
                tiles.add_tile(number, kxPair(cell->x, cell->y), cell->gid, *record);
        }
        ++number;
    }

    // The shared cursor is reset before each walk, or the next walk would start past the end.
    index = 0;
    while (kxTiledImageLayer* image_layer = map.next_image_layer(index)) parallax.add_image_layer(*image_layer);

    index = 0;
    while (kxTiledObjectGroup* group = map.next_object_group(index)) {
        int object_index = 0;
        while (kxTiledObject* object = group->next_object(object_index)) {
            // Objects with a gid are tile objects and become placements; objects without one count
            // only as portals or paths, through their "type" property.
            if (object->gid != 0) {
                const kxTiledTile* record = map.get_tile(object->gid);
                // A placement needs its tile's "type" to choose what to create, so an object
                // without one is reported and skipped.
                if (!record || !record->get_property("type")) {
                    kxDataReport::print("Side-scroller room %d: object %d has no tile type, skipped\n", id, object->id);
                    continue;
                }
                kxSidescrollPlacement& placement = *placements.alloc();
                placement = kxSidescrollPlacement();
                placement.load_tiled(*object, *record);
                // Beacons are object ids in the same group, so they are read here, where the group
                // is at hand.
                if (placement.type == "moving_platform") read_beacons(*object, *group, placement);
                continue;
            }
            const kxTiledProperty* type = object->get_property("type");
            if (!type) continue;
            // Any other "type" value is ignored.
            if (type->value == "portal") {
                kxSidescrollPortal& portal = *portals.alloc();
                // The reset leaves room null, a field load_tiled does not set.
                portal = kxSidescrollPortal();
                portal.load_tiled(*object);
            } else if (type->value == "path") {
                kxSidescrollPath& path = *paths.alloc();
                path = kxSidescrollPath();
                path.load_tiled(*object);
            }
        }
    }
    return true;
}

void kxSidescrollRoomData::serialize(kxBinaryFile& file) {
    file.serialize_int(id);
    file.serialize_fields(left_border, up_border, right_border, down_border);
    file.serialize_string(name);
    file.serialize_fields(map_size.x, map_size.y, tile_size.x, tile_size.y);
    file.serialize_string(music);
    parallax.serialize(file);
    tiles.serialize(file);
    file.serialize_list(placements, 16 + 4 + 1 + 4 + 4 + 16);
    file.serialize_list(portals, 16 + 16);
    file.serialize_list(paths, 8);
    // a check across fields (the borders within the map, the map within what its tiles can span),
    // made once all are read; also when the file ran short: the numbers read before the cut stay
    if (!file.is_writing()) check_ranges();
}

void kxSidescrollRoomData::check_ranges() {
    const int max_size = kxWorldLimits::max_tile_size;
    // Tile sizes are clamped to 1..max_tile_size first, so the pixel products below are taken with
    // a valid tile size.
    tile_size.x = static_cast<int>(kxDataReport::clamp("side-scroller tile width", tile_size.x, 1, max_size));
    tile_size.y = static_cast<int>(kxDataReport::clamp("side-scroller tile height", tile_size.y, 1, max_size));
    // 64-bit values keep the products from overflowing before they are compared.
    const int64_t w = map_size.x, h = map_size.y;
    // The checks stop at the first failure; any failure zeroes both map dimensions. For example, a
    // width and height that each pass but whose product exceeds max_map_cells leave a 0x0 map that
    // reads as empty.
    if (!kxDataReport::check("side-scroller map width", w, 0, kxWorldLimits::max_map_cells) ||
        !kxDataReport::check("side-scroller map height", h, 0, kxWorldLimits::max_map_cells) ||
        !kxDataReport::check("side-scroller map cells", w * h, 0, kxWorldLimits::max_map_cells) ||
        !kxDataReport::check("side-scroller map width in pixels", w * tile_size.x, 0, kxWorldLimits::max_units) ||
        !kxDataReport::check("side-scroller map height in pixels", h * tile_size.y, 0, kxWorldLimits::max_units))
        map_size = kxPair();
    // The borders are clamped after map_size is settled, so a zeroed map clamps every border to 0,
    // and a left_border of 40 on a 30-wide map becomes 30.
    left_border = static_cast<int>(kxDataReport::clamp("side-scroller left_border", left_border, 0, map_size.x));
    right_border = static_cast<int>(kxDataReport::clamp("side-scroller right_border", right_border, 0, map_size.x));
    up_border = static_cast<int>(kxDataReport::clamp("side-scroller up_border", up_border, 0, map_size.y));
    down_border = static_cast<int>(kxDataReport::clamp("side-scroller down_border", down_border, 0, map_size.y));
}
