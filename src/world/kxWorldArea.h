// One area of the world as it is loaded at run time: its record from the world database, the
// texture and sprite atlas every room of it draws with, the object kinds its rooms place, and
// the shadow sprites. Builds rooms from their Tiled maps or reads them from their caches.
//
// About 1.9 MB (nearly all the object kinds): the world owns three, on the heap.
//
//   auto area = std::make_unique<kxWorldArea>();
//   area->load_xml(&database->get_area(1));
//   area->set_shadow_sprites(database->get_shadows(), database->get_shadow_count());
//   room->clear();
//   room->set_world(world);
//   area->load_room(1, room.get());
#pragma once

#include "foundation/kxFixedVector2.h"
#include "foundation/kxFixedVector3.h"
#include "foundation/kxPair.h"
#include "render/kxSpriteDataContainer.h"
#include "render/kxTexture.h"
#include "world/kxWorldAreaObjects.h"

class kxBinaryFile;
class kxFixedBox;
class kxShadowData;
class kxSpriteData;
class kxTiledLayer;
class kxTiledMap;
class kxTiledObject;
class kxWorldAreaData;
class kxWorldRoom;

class kxWorldArea {
public:
    static const int max_shadow_sprites = 8;

    struct ShadowSprite {
        kxSpriteData* sprite = nullptr;
        int id = 0;
    };

    // Provided, so that a new kxWorldArea() is not zero-filled whole (2 MB) before its members'
    // own initialisers run: the object kinds' room stays untouched until an area fills it.
    kxWorldArea() {}
    kxWorldArea(const kxWorldArea&) = delete;
    kxWorldArea& operator=(const kxWorldArea&) = delete;

    // Texture, atlas and object kinds from the area's files; nothing when data is already held.
    void load_xml(const kxWorldAreaData* area_data);
    // The same from Bin/area<id>.bin (object kinds, atlas, texture image); a cache that cannot be
    // read whole is dropped with a line and the area's files are read instead.
    void load_cache(const kxWorldAreaData* area_data);
    // The cache's objects, atlas and image from an opened file (for the area already taken);
    // false when the file was cut, refused or longer than its data.
    bool read_cache(kxBinaryFile& file);
    // False (and one line) when the file could not be written or no record is held.
    bool save_cache();
    // Forgets the record and releases the texture.
    void unload();

    bool is_loaded() const { return data != nullptr; }
    bool has_room(int room_id) const;
    int get_id() const;
    const kxWorldAreaData* get_data() const { return data; }
    kxTexture& get_texture() { return texture; }
    kxSpriteDataContainer& get_sprites() { return sprites; }
    kxWorldAreaObjects& get_objects() { return objects; }
    const kxWorldAreaObjects& get_objects() const { return objects; }

    // The world's shadows ({id, sprite name}, up to 8) looked up in the area's atlas.
    void set_shadow_sprites(const kxShadowData* shadows, int count);
    // The pair with that id, else the first pair's; null when there is no pair.
    kxSpriteData* get_shadow_sprite(int id) const;
    int get_shadow_sprite_count() const { return shadow_count; }

    // The room has been cleared and given its world by the caller. An unknown id prints one
    // line and leaves the room as it was; a map without a readable block file prints one line
    // and leaves the room empty (id -1).
    void load_room(int room_id, kxWorldRoom* room);
    // Reads Bin/room<id>.bin; the area's sprites must be loaded first. False on a fault (one line).
    bool load_room_cache(int room_id, kxWorldRoom* room);
    // The same from a file the caller has opened for reading (and closes).
    bool load_room_cache(int room_id, kxWorldRoom* room, kxBinaryFile& file);
    // Writes Bin/room<id>.bin of the room; false (one line) when the write failed. Only a room
    // this area loaded is written.
    bool save_room_cache(kxWorldRoom* room);

    // Map pixel (x, y) on a layer: the grid origin added, then lifted onto the statics' tops
    // (on_statics) or onto the blocks (the wall position with place_wall).
    kxFixedVector3 get_world_position(const kxPair& pixel, const kxPair& origin, kxWorldRoom* room, int layer,
                                      bool on_statics, bool place_wall) const;
    // The same for a thing placed from that one point, whose box in world x and y around it is
    // footprint: on the blocks, on the top of the layer's count that its whole footprint rests
    // on (kxWorldTileContainer::get_placed_position).
    kxFixedVector3 get_placed_position(const kxPair& pixel, const kxPair& origin, kxWorldRoom* room, int layer,
                                       bool on_statics, bool place_wall, const kxFixedBox& footprint) const;
    // Map pixel (x, y) with the grid origin added, in world units, before it is lifted.
    static kxFixedVector2 get_map_point(const kxPair& pixel, const kxPair& origin, const kxWorldRoom* room);
    // The world positions of a shape object's points (its (x, y) plus each point) on a layer,
    // the first `capacity` of them into out; returns how many. On the blocks, the outline is
    // settled as a whole (kxWorldTileContainer::settle_outline): a block beside it that only
    // touches a corner does not lift that corner onto its top.
    int get_outline_positions(const kxTiledObject& object, const kxPair& origin, kxWorldRoom* room, int layer,
                              bool on_statics, kxFixedVector3* out, int capacity) const;
    // The map's tile layers, see-through groups and objects onto the built room; map_path
    // names the map in messages.
    void load_room_objects(kxWorldRoom* room, kxTiledMap& map, const char* map_path);
    // The map's "water" shape objects as the room's waters (built afterwards by the room).
    void load_room_waters(kxWorldRoom* room, kxTiledMap& map, const kxPair& origin, kxTiledLayer* const* layers,
                          int layer_count);

    // Written and compared by the world only.
    int use_stamp = 0;

    // data root + "Bin/area<id>.bin" and data root + "Bin/room<id>.bin"
    static void get_area_cache_path(kxString& out, int area_id);
    static void get_room_cache_path(kxString& out, int room_id);

private:
    // Steps 1 to 3 of both loads; false when data is already held.
    bool take(const kxWorldAreaData* area_data);
    // The texture, atlas and object kinds of the area taken, from its files.
    void load_files();
    void get_file_path(kxString& out, const char* file) const;

    ShadowSprite shadow_sprites[max_shadow_sprites];
    int shadow_count = 0;
    const kxWorldAreaData* data = nullptr;
    kxTexture texture;
    kxSpriteDataContainer sprites;
    kxWorldAreaObjects objects;
};

// Shape code of a see-through cell's "sub": "triangle" 1, "long_top" 2, "long_bottom" 3,
// "corner" 4, "long_bottom_corner" 5, "triangle_corner" 6; anything else 0.
int parse_tile_shape(const char* text);
