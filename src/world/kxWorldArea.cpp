/*
 * Loads an area, meaning the texture, sprite atlas and object data its rooms share, either from
 * its files or from one binary cache. It builds each room from a Tiled map, its block file and the
 * scripts the map names, or from a room cache. take must accept the area data before files or a
 * cache are read, and rooms draw on the loaded texture, sprites and shadows. A room is built with
 * its blocks first, since the tiles, the planner and every placed thing hang on the grid they
 * define, and then its tiles, objects and waters. Each fault found is reported on one line.
 */
#include "world/kxWorldArea.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "collision/kxCollisionBlockContainer.h"
#include "engine/kxEngine.h"
#include "foundation/kxBinaryFile.h"
#include "foundation/kxDataReport.h"
#include "foundation/kxFolderControl.h"
#include "foundation/kxWorldLimits.h"
#include "foundation/kxXmlDocument.h"
#include "world/kxDrawnBlocks.h"
#include "world/kxParticleData.h"
#include "world/kxTiledMap.h"
#include "world/kxTileTransparentGroups.h"
#include "world/kxWorldAreaData.h"
#include "world/kxWorldDatabase.h"
#include "world/kxWorldRoom.h"
#include "world/kxWorldStaticObject.h"

namespace {

const char* const room_not_found = "ERROR kxWorldArea: load_room. Can't find room with id: ";

// Borders count in tiles of 48 whatever the tile size.
kxFixed border_of(kxTiledProperty* p, bool negate) {
    // A border property is a count of 48-unit tiles, held within max_cell(48) in either direction
    // and then turned into units: 3 gives 144, or -144 when negated for the down and right
    // borders.
    const int reach = kxWorldLimits::max_cell(48);
    const int tiles = static_cast<int>(kxDataReport::clamp(p->name.get_chars(), p->get_int(), -reach, reach));
    const kxFixed v = kxFixed::from_product(tiles, 48);
    return negate ? -v : v;
}

kxBinaryFile* engine_file() { return p_engine ? p_engine->get_binary_file() : nullptr; }

void make_bin_folder() {
    if (!p_folder_control) return;
    kxString folder;
    p_folder_control->get_path(folder, "Bin");
    kxFolderControl::create_folder(folder.get_chars());
}

// A tile whose gid no tileset of the map covers is drawn as nothing, and the room builder skips
// it without a word: one line per map names the first such gid and counts the cells.
void report_uncovered_gids(kxTiledMap& map, const char* path) {
    int first = 0;
    int count = 0;
    const auto check = [&](int gid) {
        // gid 0 is an empty cell and is never counted; only the first uncovered gid is kept for
        // the line, and later ones only add to the count.
        if (gid == 0 || map.get_tile(gid)) return;
        if (count++ == 0) first = gid;
    };
    int layer_index = 0;
    while (kxTiledLayer* layer = map.next_layer(layer_index)) {
        int index = 0;
        while (kxTiledCell* cell = layer->next_cell(index)) check(cell->gid);
    }
    int group_index = 0;
    while (kxTiledObjectGroup* group = map.next_object_group(group_index)) {
        int index = 0;
        while (kxTiledObject* object = group->next_object(index)) check(object->gid);
    }
    if (count > 0)
        kxDataReport::print(
            "ERROR kxWorldArea: the map %s places gid %d, which no tileset covers (%d cells in all)\n", path, first,
            count);
}

// A blocks file edited by hand after the map was drawn may have moved the grid's corner, on
// which the map's tile (0, 0) lies and from which everything it places hangs; the block editor
// moves the map's things when it saves the map, a hand edit does not. One line says by how much
// and how to mend it, whether blocks were added or taken out. The map's list of the blocks it
// was drawn for tells where the corner was; a map without the list (drawn in Tiled), or with an
// empty one, says nothing, nor one whose list cannot be read.
void report_moved_corner(kxTiledMap& map, const kxXmlNode& blocks, const kxCollisionBlockContainer& built,
                         const kxWorldTileContainer& tiles, const char* map_path) {
    const kxTiledProperty* drawn = map.get_property(kxDrawnBlocks::property_name);
    const char* list = drawn ? drawn->value.get_chars() : nullptr;
    // Nothing is reported when the map has no readable list, or when its list still matches the
    // blocks.
    if (!kxDrawnBlocks::is_list(list) || kxDrawnBlocks::is_list_of(list, blocks)) return;
    // The corner follows from the listed cells, nothing built again; the drawn blocks' own
    // faults are the block editor's to tell.
    kxPair was;
    if (!kxDrawnBlocks::grid_corner(list, built.get_shapes(), blocks.get_int("tile_size"), was)) return;
    const kxPair now = tiles.get_grid_bounds().top_left;
    if (was == now) return;
    // With dx 2 and tile size 48, the line reads x 96 units.
    const long long ts = tiles.get_tile_size();
    const int dx = now.x - was.x;
    const int dy = now.y - was.y;
    kxDataReport::print(
        "ERROR kxWorldArea: the blocks of the map %s move its grid corner by x %d, y %d cells (x %lld, y %lld units) "
        "from where its tiles were drawn, and every door, object and character it places with it: open the room in "
        "the block editor and save the map with Shift+S, which moves the map's things to match, or bring the blocks "
        "file back to the blocks its tiles were drawn for\n",
        map_path, dx, dy, dx * ts, dy * ts);
}

}  // namespace

int parse_tile_shape(const char* text) {
    static const char* const names[] = {"triangle", "long_top", "long_bottom", "corner", "long_bottom_corner",
                                        "triangle_corner"};
    // Null or an unknown name gives 0, and a known name gives its place plus 1: "corner" gives 4.
    if (!text) return 0;
    for (int i = 0; i < 6; ++i)
        if (strcmp(text, names[i]) == 0) return i + 1;
    return 0;
}

// ---- the area ----

void kxWorldArea::get_area_cache_path(kxString& out, int area_id) {
    // For area 3 the cache is area3.bin in Bin under the data root, or the relative Bin/area3.bin
    // without a folder control.
    const std::string name = "area" + std::to_string(area_id) + ".bin";
    if (p_folder_control) p_folder_control->get_path(out, "Bin", name.c_str());
    else out = ("Bin/" + name).c_str();
}

void kxWorldArea::get_room_cache_path(kxString& out, int room_id) {
    const std::string name = "room" + std::to_string(room_id) + ".bin";
    if (p_folder_control) p_folder_control->get_path(out, "Bin", name.c_str());
    else out = ("Bin/" + name).c_str();
}

void kxWorldArea::get_file_path(kxString& out, const char* file) const {
    // Area files are resolved against the area's own path, so data must already be set.
    if (p_folder_control) p_folder_control->get_path(out, data->path.get_chars(), file);
    else out = (std::string(data->path.get_chars()) + "/" + file).c_str();
}

bool kxWorldArea::take(const kxWorldAreaData* area_data) {
    // Null or the area already held is refused, so loading the same area again reads nothing; a
    // different area unloads the current one first.
    if (!area_data || area_data == data) return false;
    if (data) unload();
    data = area_data;
    return true;
}

void kxWorldArea::load_xml(const kxWorldAreaData* area_data) {
    if (take(area_data)) load_files();
}

void kxWorldArea::load_files() {
    kxString path;
    // The texture is loaded before the atlas so that check_image can compare the atlas against it.
    get_file_path(path, data->diffuse.get_chars());
    texture.load(path.get_chars());
    get_file_path(path, data->sprite.get_chars());
    sprites.load(path.get_chars());
    sprites.check_image(texture);
    get_file_path(path, data->objects_data.get_chars());
    objects.load_xml(path.get_chars());
}

void kxWorldArea::load_cache(const kxWorldAreaData* area_data) {
    if (!take(area_data)) return;
    kxBinaryFile* file = engine_file();
    if (!file) return;
    kxString path;
    get_area_cache_path(path, data->get_id());
    bool whole = false;
    if (file->open_read(path.get_chars())) {
        kxDataScope scope(path.get_chars());
        whole = read_cache(*file);
        file->close();
    }
    if (whole) return;
    // a missing, cut or refused cache leaves a half-read area: none of it goes into play
    kxDataReport::print("ERROR kxWorldArea: can't read the area cache %s; loading its files\n", path.get_chars());
    // The partly read objects, sprites and texture are dropped before the files are loaded.
    objects.clear();
    sprites.clear();
    texture.release();
    load_files();
}

bool kxWorldArea::read_cache(kxBinaryFile& file) {
    // The order matches save_cache. A refused object block stops the read at once. The sprite and
    // texture parts return no result, so the read is judged after all three: the file must still
    // be reading, have no error and be at its end, so trailing bytes also fail.
    if (!objects.serialize(file)) return false;
    sprites.serialize(file);
    texture.serialize(file);
    const bool whole = file.is_reading() && !file.has_error() && file.check_end();
    // The atlas is checked against the texture even after a partial read.
    sprites.check_image(texture);
    return whole;
}

bool kxWorldArea::save_cache() {
    kxBinaryFile* file = engine_file();
    if (!data || !file) return false;
    make_bin_folder();
    kxString path;
    get_area_cache_path(path, data->get_id());
    if (!file->open_write(path.get_chars())) return false;
    // Written in the order read_cache reads; the result is whether the file closed successfully.
    objects.serialize(*file);
    sprites.serialize(*file);
    texture.serialize(*file);
    return file->close();
}

void kxWorldArea::unload() {
    if (!data) return;
    data = nullptr;
    // Only the texture is released here.
    texture.release();
}

bool kxWorldArea::has_room(int room_id) const { return data && data->has_room(room_id); }

int kxWorldArea::get_id() const { return data ? data->get_id() : -1; }

void kxWorldArea::set_shadow_sprites(const kxShadowData* shadows, int count) {
    shadow_count = 0;
    // At most max_shadow_sprites entries are kept, and null shadows or a count of 0 leave none.
    for (int i = 0; shadows && i < count && shadow_count < max_shadow_sprites; ++i) {
        shadow_sprites[shadow_count].sprite = sprites.get_sprite_data(shadows[i].sprite.get_chars());
        shadow_sprites[shadow_count].id = shadows[i].id;
        ++shadow_count;
    }
}

kxSpriteData* kxWorldArea::get_shadow_sprite(int id) const {
    // An unknown id falls back to the first shadow sprite; the result is null only when there are
    // no shadow sprites.
    if (shadow_count == 0) return nullptr;
    for (int i = 0; i < shadow_count; ++i)
        if (shadow_sprites[i].id == id) return shadow_sprites[i].sprite;
    return shadow_sprites[0].sprite;
}

// ---- rooms ----

void kxWorldArea::load_room(int room_id, kxWorldRoom* room) {
    if (!room) return;
    const kxWorldAreaRoom* entry = data ? data->get_room(room_id) : nullptr;
    // Without area data or a matching room entry, one line is printed and the room is not touched.
    if (!entry) {
        kxDataReport::print("%s%d\n", room_not_found, room_id);
        return;
    }
    room->set_area(this);
    kxString map_path;
    get_file_path(map_path, entry->file.get_chars());
    // the room as one file: lines from its map, blocks, scripts and objects count together
    kxDataScope scope(map_path.get_chars());
    auto map = std::make_unique<kxTiledMap>();
    map->load(map_path.get_chars());
    kxString folder;
    kxFolderControl::get_folder_part(folder, map_path.get_chars());

    // Without its blocks nothing of the room can be placed: check before anything is built.
    kxTiledProperty* blocks = map->get_property("blocks");
    kxXmlDocument block_doc;
    const std::string block_path = std::string(folder.get_chars()) + (blocks ? blocks->value.get_chars() : "");
    // The block path is the map's folder followed by the property's value. A missing property, an
    // unreadable file or a document without a valid root returns here, when only the area has been
    // set on the room.
    if (!blocks || !block_doc.read_file(block_path.c_str()) || !block_doc.get_root().is_valid()) {
        kxDataReport::print("ERROR kxWorldArea: the map %s has no readable block file; the room stays empty\n",
                            map_path.get_chars());
        return;
    }

    room->set_id_name(room_id, entry->id_name.name.get_chars());
    kxTiledProperty* p = map->get_property("bg_color");
    // Missing properties give opaque black, lighting pack 0, and borders left as they were.
    room->background = p ? p->get_color() : kxColor(0, 0, 0, 255);
    p = map->get_property("lighting");
    room->lighting_pack = p ? p->get_int() : 0;
    room->resolve_lighting_pack();
    if ((p = map->get_property("up_border"))) room->up_border = border_of(p, false);
    if ((p = map->get_property("down_border"))) room->down_border = border_of(p, true);
    if ((p = map->get_property("left_border"))) room->left_border = border_of(p, false);
    if ((p = map->get_property("right_border"))) room->right_border = border_of(p, true);

    room->get_tiles().set_texture(&texture);
    kxCollisionWorld& world = room->get_collision_world();
    room->take_database_settings();

    // "scripts", then "scripts0" .. "scripts29", each beside the map
    for (int i = -1; i < 30; ++i) {
        const std::string key = i < 0 ? std::string("scripts") : "scripts" + std::to_string(i);
        if ((p = map->get_property(key.c_str()))) {
            const std::string script_path = std::string(folder.get_chars()) + p->value.get_chars();
            room->get_scripts().load_file(script_path.c_str());
        }
    }
    room->enter_script = -1;
    // This runs after the scripts are loaded so a name can be found: an integer value is taken as
    // the script id, a name is looked up, and an unknown name leaves -1.
    if ((p = map->get_property("enter_script"))) {
        if (p->value.is_int()) {
            room->enter_script = p->get_int();
        } else if (kxScript* s = room->get_scripts().get_script_by_name(p->value.get_chars())) {
            room->enter_script = s->id;
        }
    }

    // The blocks go into the collision container before the tiles are built from it.
    world.container.load_xml(block_doc.get_root(), block_path.c_str());
    room->get_sounds().reset();
    room->get_tiles().build(&world.container, &room->get_water_motion(), true, false);
    room->get_planner().init(&world, kxFixedVector3(kxFixed::from_int(14), kxFixed::from_int(14), kxFixed::from_int(30)),
                             100);
    room->get_tiles().set_texture(&texture);
    // These checks come after the build, because the moved-corner check compares the list against
    // the built grid's corner.
    report_moved_corner(*map, block_doc.get_root(), world.container, room->get_tiles(), map_path.get_chars());
    report_uncovered_gids(*map, map_path.get_chars());
    load_room_objects(room, *map, map_path.get_chars());
    // Waters are built last, after load_room_objects has added them.
    room->build_waters();
}

bool kxWorldArea::load_room_cache(int room_id, kxWorldRoom* room) {
    if (!room) return false;
    if (!data || !data->get_room(room_id)) {
        kxDataReport::print("%s%d\n", room_not_found, room_id);
        return false;
    }
    kxBinaryFile* file = engine_file();
    if (!file) return false;
    kxString path;
    get_room_cache_path(path, room_id);
    if (!file->open_read(path.get_chars())) return false;
    kxDataScope scope(path.get_chars());
    // A cache with bytes left over after the room is read also fails.
    const bool ok = load_room_cache(room_id, room, *file) && file->check_end();
    file->close();
    return ok;
}

bool kxWorldArea::load_room_cache(int room_id, kxWorldRoom* room, kxBinaryFile& file) {
    if (!room) return false;
    if (!data || !data->get_room(room_id)) {
        kxDataReport::print("%s%d\n", room_not_found, room_id);
        return false;
    }
    // This is the same setup as the start of load_room, after which the room reads itself; the end
    // of the file is checked only by the path overload.
    room->set_area(this);
    room->get_tiles().set_texture(&texture);
    room->take_database_settings();
    kxDataScope scope(file.get_path());
    return room->serialize(file, room_id);
}

bool kxWorldArea::save_room_cache(kxWorldRoom* room) {
    kxBinaryFile* file = engine_file();
    // A room that has no area, or belongs to another area, is not saved.
    if (!room || !file || room->get_area() != this) return false;
    make_bin_folder();
    kxString path;
    get_room_cache_path(path, room->get_id());
    if (!file->open_write(path.get_chars())) return false;
    room->serialize(*file);
    return file->close();
}

kxFixedVector2 kxWorldArea::get_map_point(const kxPair& pixel, const kxPair& origin, const kxWorldRoom* room) {
    const int64_t ts = room->get_tiles().get_tile_size();
    kxFixedVector2 p;
    // The raw fixed value is 1000 times the pixel plus 1000 times origin times tile size, computed
    // in 64 bits and then narrowed: pixel x 100 with origin x -2 and tile size 48 gives 100000 -
    // 96000 = 4000.
    p.x.value = static_cast<int32_t>(static_cast<int64_t>(pixel.x) * 1000 + origin.x * ts * 1000);
    p.y.value = static_cast<int32_t>(static_cast<int64_t>(pixel.y) * 1000 + origin.y * ts * 1000);
    return p;
}

kxFixedVector3 kxWorldArea::get_world_position(const kxPair& pixel, const kxPair& origin, kxWorldRoom* room, int layer,
                                               bool on_statics, bool place_wall) const {
    const kxWorldTileContainer& tiles = room->get_tiles();
    const kxFixedVector2 p = get_map_point(pixel, origin, room);
    // On statics the point lands on the static objects' surface; otherwise it lands on the tiles'
    // wall or floor at that layer.
    if (on_statics) return get_static_surface_at(room->get_objects(), layer, p, place_wall);
    return place_wall ? tiles.get_wall_position(p, layer) : tiles.get_world_position(p, layer);
}

kxFixedVector3 kxWorldArea::get_placed_position(const kxPair& pixel, const kxPair& origin, kxWorldRoom* room, int layer,
                                                bool on_statics, bool place_wall, const kxFixedBox& footprint) const {
    // The footprint only counts for placement on tiles; on statics the point is placed as
    // get_world_position places it.
    if (on_statics) return get_world_position(pixel, origin, room, layer, on_statics, place_wall);
    return room->get_tiles().get_placed_position(get_map_point(pixel, origin, room), layer, footprint, place_wall);
}

int kxWorldArea::get_outline_positions(const kxTiledObject& object, const kxPair& origin, kxWorldRoom* room, int layer,
                                       bool on_statics, kxFixedVector3* out, int capacity) const {
    // The count is the smallest of the object's point count, capacity and MAX_OUTLINE; each point
    // is relative to the object's own x and y.
    int count = object.point_count < capacity ? object.point_count : capacity;
    if (count > kxWorldTileContainer::MAX_OUTLINE) count = kxWorldTileContainer::MAX_OUTLINE;
    kxFixedVector2 map_points[kxWorldTileContainer::MAX_OUTLINE];
    for (int i = 0; i < count; ++i) {
        const kxPair pixel(object.x + object.points[i].x, object.y + object.points[i].y);
        map_points[i] = get_map_point(pixel, origin, room);
        out[i] = get_world_position(pixel, origin, room, layer, on_statics, false);
    }
    // Only outlines on tiles are settled, using the map points kept beside the world positions.
    if (!on_statics) room->get_tiles().settle_outline(map_points, out, count);
    return count;
}

void kxWorldArea::load_room_objects(kxWorldRoom* room, kxTiledMap& map, const char* map_path) {
    kxWorldTileContainer& tiles = room->get_tiles();
    const kxPair origin = tiles.get_grid_bounds().top_left;

    kxTiledLayer* layers[kxWorldTileContainer::MAX_LEVELS];
    kxTiledLayer* transparent[kxWorldTileContainer::MAX_LEVELS];
    int n = 0;
    // Tile layers are taken as layer_0, layer_1 and so on up to the first gap: with layer_0,
    // layer_1 and layer_3, n is 2 and layer_3 is ignored. Only transparent_i with i below n is
    // looked for, and any of them may be missing.
    for (; n < kxWorldTileContainer::MAX_LEVELS; ++n) {
        layers[n] = map.get_layer(("layer_" + std::to_string(n)).c_str());
        if (!layers[n]) break;
    }
    for (int i = 0; i < n; ++i) transparent[i] = map.get_layer(("transparent_" + std::to_string(i)).c_str());

    // Tile sprites. A sprite the atlas lacks leaves its cell undrawn: the atlas's stand-in is
    // the whole atlas at 256 x 256, which would lie over the cells around it.
    const kxTiledProperty* first_missing = nullptr;
    int missing = 0;
    for (int i = 0; i < n; ++i) {
        int index = 0;
        while (kxTiledCell* cell = layers[i]->next_cell(index)) {
            const kxTiledTile* tile = map.get_tile(cell->gid);
            const kxTiledProperty* sprite = tile ? tile->get_property("sprite") : nullptr;
            // A cell whose tile has no sprite property is skipped without a report; a sprite name
            // the atlas lacks is counted, and its first occurrence is named in one line.
            if (!sprite) continue;
            kxSpriteData* data = sprites.find_sprite_data(sprite->value.get_chars());
            if (!data) {
                if (missing++ == 0) first_missing = sprite;
                continue;
            }
            // Cell coordinates are offset by the grid's top-left, so the map's (0, 0) lies on the
            // grid corner.
            tiles.set_sprite(kxPair(origin.x + cell->x, origin.y + cell->y), i, data);
        }
    }
    if (missing > 0)
        kxDataReport::print(
            "ERROR kxWorldArea: the map %s names sprite %s, which the atlas %s lacks (%d cells in all)\n",
            map_path ? map_path : "", first_missing->value.get_chars(), sprites.get_name().get_chars(), missing);

    // see-through groups
    auto groups = std::make_unique<kxTileTransparentGroups>();
    for (int i = 0; i < n; ++i) {
        if (!transparent[i]) continue;
        int index = 0;
        while (kxTiledCell* cell = transparent[i]->next_cell(index)) {
            const kxTiledTile* tile = map.get_tile(cell->gid);
            const kxTiledProperty* type = tile ? tile->get_property("type") : nullptr;
            if (!type) continue;
            const kxTiledProperty* sub = tile->get_property("sub");
            // Only tiles that have a type join a group; sub names the shape, and an absent or
            // unknown sub gives 0.
            groups->add_cell(kxPair(origin.x + cell->x, origin.y + cell->y), i, type->get_int(),
                             parse_tile_shape(sub ? sub->value.get_chars() : nullptr));
        }
    }
    for (int g = 0; g < groups->get_count(); ++g) {
        const kxTileTransparentGroup* group = groups->get_group(g);
        // Every cell is marked with its group's index, so all cells of one group share an id.
        for (const kxTileTransparentCell& c : group->cells)
            tiles.set_transparent(kxPair(c.x, c.y), c.level, c.shape, g);
    }

    // The map's objects (statics, characters, portals, yards, paths, wall lines and beacons).
    load_room_content(*this, room, map, origin, layers, n);
    room->get_objects().report_refused();
    // Waters are read after the rest of the content and the refusal report.
    load_room_waters(room, map, origin, layers, n);
}

void kxWorldArea::load_room_waters(kxWorldRoom* room, kxTiledMap& map, const kxPair& origin, kxTiledLayer* const* layers,
                                   int layer_count) {
    int group_index = 0;
    while (kxTiledObjectGroup* group = map.next_object_group(group_index)) {
        // the level of the last tile layer before the group in the file
        int level = 0;
        // level is the highest layer index whose order is at most the group's order: with tile
        // layer orders 1 and 3 and a group at order 2, level is 0, and a group before every layer
        // also gets 0.
        for (int j = 0; j < layer_count; ++j)
            if (layers[j]->order <= group->order) level = j;
        const char* group_name = group->get_name();
        const size_t name_length = strlen(group_name);
        // A group whose name ends in b places its waters on the statics.
        const bool on_statics = name_length > 0 && group_name[name_length - 1] == 'b';
        int index = 0;
        while (kxTiledObject* object = group->next_object(index)) {
            // Tile objects are skipped; only shape objects whose type is "water" become waters.
            if (object->gid != 0) continue;
            const kxTiledProperty* type = object->get_property("type");
            if (!type || !(type->value == "water")) continue;
            kxWorldWater* water = room->add_water();
            // When add_water returns null, the object is skipped.
            if (!water) continue;
            const kxTiledProperty* p = object->get_property("color");
            // The defaults are opaque blue, offset 1, translucency 480 and water type 0.
            const kxColor color = p ? p->get_color() : kxColor(0, 0, 255, 255);
            p = object->get_property("offset");
            const int offset = p ? p->get_int() : 1;
            p = object->get_property("translucency");
            const int translucency = p ? p->get_int() : 480;
            p = object->get_property("water_type");
            water->init(color, kxFixed::from_int(offset), kxFixed::from_int(translucency), p ? p->get_int() : 0);
            water->set_object_id(object->id);
            kxFixedVector3 outline[kxWorldWater::max_points];
            const int count =
                get_outline_positions(*object, origin, room, level, on_statics, outline, kxWorldWater::max_points);
            // Outline points beyond kxWorldWater::max_points or MAX_OUTLINE are dropped.
            for (int i = 0; i < count; ++i) water->add_outline_point(outline[i]);
        }
    }
}
