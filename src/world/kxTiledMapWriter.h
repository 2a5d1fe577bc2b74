// The bridge from collision blocks to the Tiled editor: writes a new room map whose tile
// layers follow the blocks' levels, updates an existing map after the blocks changed (keeping
// what the designer painted where a level did not change), and cuts a tile sheet into a
// tileset whose tiles name their sprites. Everything written reads back with kxTiledMap.
//
//   kxTiledMapWriter writer;
//   const char* sets[4] = {"template_tiles.tsx", "town_tiles.tsx", "objects.tsx", "basic_objects.tsx"};
//   writer.write_map(*tiles, "Data/Maps/street/street.tmx", sets, nullptr, 0);
#pragma once

#include <vector>

#include "foundation/kxString.h"

class kxImage;
class kxWorldTileContainer;
class kxXmlDocument;
class kxXmlNode;

// One s x s tile cut from a sheet; pixels are RGBA, row by row.
class kxTileImage {
public:
    std::vector<unsigned char> pixels;
    int width = 0;
    int height = 0;
    bool unique = true;
    int same_as = -1;

    // Every pixel equal in all four bytes (true for two empty images).
    bool equals(const kxTileImage& other) const;
    // The fraction of equal pixels is at least threshold; false for an empty image.
    bool is_similar(const kxTileImage& other, float threshold) const;
    // Every pixel equal to the other's pixel becomes transparent black.
    void clear_equal_pixels(const kxTileImage& other);
};

class kxTiledMapWriter {
public:
    static const int max_extra_tilesets = 8;

    // Read only by write_image_maps.
    kxString base_folder;
    kxString name;

    // A new map over the container's grid bounds. Every tileset gets its first gid, counted
    // from the tile counts of the .tsx files before it ("../" + name beside the map's folder);
    // the first one, the template tiles, must hold every tile id. When a tileset cannot be read
    // or the ids reach past the template tiles, nothing is written. False when nothing was.
    bool write_map(const kxWorldTileContainer& tiles, const char* path, const char* const tilesets[4],
                   const char* const* extra_tilesets, int extra_count);
    // Rewrites the tile layers of an existing map from the blocks' new levels, given the blocks
    // its tiles were drawn for (old): a level that did not change keeps the map's tile (none
    // where the map has no layer for it), and a map without "topleft" has its tile (0, 0) on the
    // old blocks' top left. The new tile ids are gids of the template tileset ("../" +
    // template_tileset beside the map's folder), which joins the map's tilesets when it is not
    // one of them; a map that gets no new id needs no template tileset, and one of whose tiles
    // none is a template tile any more loses it (drop_unused_template_tileset). An unreadable
    // map, or template tiles that cannot be read or do not cover the ids, leave the map as it
    // was (one line).
    bool update_map(const kxWorldTileContainer& fresh, const kxWorldTileContainer& old, const char* path,
                    const char* template_tileset);
    // The same two as documents, for a caller that writes them together with other files;
    // false, after one line, when there is nothing to write.
    bool build_map(const kxWorldTileContainer& tiles, const char* path, const char* const tilesets[4],
                   const char* const* extra_tilesets, int extra_count, kxXmlDocument& doc);
    bool build_update(const kxWorldTileContainer& fresh, const kxWorldTileContainer& old, const char* path,
                      const char* template_tileset, kxXmlDocument& doc);
    // The update of a map its caller has read into doc already (path places its tilesets).
    bool update_read_map(const kxWorldTileContainer& fresh, const kxWorldTileContainer& old, const char* path,
                         const char* template_tileset, kxXmlDocument& doc);
    // Cuts folder/image_name into tiles of s pixels, writes folder/tileset_name and one PNG per
    // distinct tile into folder/<image base name>/.
    bool write_tileset_from_image(const char* folder, const char* image_name, const char* tileset_name, int s);
    // The empty "basic_objects" tileset.
    bool write_empty_tileset(const char* path);
    // Saves the three images as name + ".png", "_n.png" and "_d.png" under base folder +
    // "Diffuse/", "Normals/" and "Depths/".
    bool write_image_maps(kxImage* diffuse, kxImage* normals, kxImage* depths);

    // Takes the template tileset ("../" + template_tileset beside the folder of the map at path)
    // out of the map when no tile uses it: no layer tile and no tile object has a gid from its
    // first one up to the next tileset's. Tile data in another encoding than XML keeps it. True
    // when it was taken out.
    static bool drop_unused_template_tileset(const kxXmlNode& map, const char* path, const char* template_tileset);

    // The <property> of that name under the map's <properties>; an invalid node when there is
    // none.
    static kxXmlNode find_map_property(const kxXmlNode& map, const char* name);
    // The same, added with its name when missing (and <properties> as the map's first child when
    // the map has none).
    static kxXmlNode find_or_add_map_property(const kxXmlNode& map, const char* name);

    // i * 255 / (n - 1), or 255 minus that; 0 when n < 2.
    static int get_ramp_value(int i, int n, bool inverted);

    // What makes a tileset of that file name (a tool's key, say): the line that says it cannot
    // be read ends with it. At most max_hints; the texts are kept as pointers, not copied.
    static const int max_hints = 4;
    void add_missing_hint(const char* tileset_name, const char* hint);

private:
    // The first gid of the template tileset in the map, added after the map's tilesets when it
    // is missing; false after one line when it cannot be read or does not cover the ids.
    bool use_template_tileset(const kxXmlNode& map, const char* path, const char* template_tileset,
                              const kxWorldTileContainer& fresh, int& first_gid) const;
    // The hint for a tileset's path; null when none was given.
    const char* hint_for(const char* path) const;

    const char* hint_names[max_hints] = {};
    const char* hint_texts[max_hints] = {};
    int hint_count = 0;
};
