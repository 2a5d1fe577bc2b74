/*
 * Writes Tiled maps and tilesets for the block world. build_map makes a new map whose layers hold
 * one tile per grid cell and level, with first gids summed from each referenced .tsx file's tile
 * count. build_update rereads an existing map and rebuilds its layer_/transparent_ layers: it
 * keeps the designer's gids where a level's block id is unchanged and maps new ids into the
 * template tileset, which it adds or drops as needed. write_tileset_from_image cuts a sheet into
 * square tiles, merges identical ones, writes a .tsx with a "sprite" property per tile and saves
 * one PNG per distinct tile. Hints registered with add_missing_hint are appended to the error
 * lines of tile-count reads, and a map file is written only when building it succeeds.
 */
#include "world/kxTiledMapWriter.h"

#include "foundation/kxDataReport.h"
#include "world/kxTiledMap.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/kxEngine.h"
#include "engine/kxImage.h"
#include "foundation/kxDataVector.h"
#include "foundation/kxFolderControl.h"
#include "foundation/kxXmlDocument.h"
#include "world/kxWorldTileContainer.h"

namespace {

// Sizes every id buffer handed to get_codes_at, which fills one id per level at a grid position,
// and the per-level node arrays built from those counts.
const int max_ids = kxWorldTileContainer::MAX_LEVELS;

// The prefix followed by decimal n, e.g. numbered("layer_", 3) gives "layer_3"; layer, object
// group and sprite names are all built this way.
kxString numbered(const char* prefix, int n) {
    kxString s(prefix);
    s.append_int(n);
    return s;
}

// Appends one property element under the given properties node; an existing property of the same
// name is not looked for.
void add_property(const kxXmlNode& properties, const char* name, const char* value) {
    kxXmlNode p = properties.add_child("property");
    p.set_string("name", name);
    p.set_string("value", value);
}

// The most levels held at any position of the inclusive bounds g, which is how many layer,
// transparent and object triples a map gets; 0 when every position is empty.
int largest_level_count(const kxWorldTileContainer& tiles, const kxPairBox& g) {
    int m = 0;
    int ids[max_ids];
    for (int y = g.top_left.y; y <= g.bottom_right.y; ++y)
        for (int x = g.top_left.x; x <= g.bottom_right.x; ++x) {
            const int c = tiles.get_codes_at(kxPair(x, y), ids);
            if (c > m) m = c;
        }
    return m;
}

// The tile count of a .tsx file; -1 when it cannot be read. The line ends with the hint, when
// there is one, in brackets.
int read_tile_count(const char* path, const char* hint = nullptr) {
    // Prints the failure line, with the hint in brackets when one was registered, and yields -1,
    // so each failing check is a single return.
    const auto cannot = [&] {
        if (hint)
            kxDataReport::print("Error kxTiledMapWriter: can't read tileset %s for its tile count (%s)\n", path, hint);
        else
            kxDataReport::print("Error kxTiledMapWriter: can't read tileset %s for its tile count\n", path);
        return -1;
    };
    // A missing file is reported here; a file that exists but does not parse returns -1 below
    // without a second line.
    if (!kxFolderControl::file_exists(path)) return cannot();
    kxXmlDocument doc;
    if (!doc.read_file(path)) return -1;  // the XML layer named it
    kxXmlNode root = doc.get_root("tileset");
    // A tileset without a tilecount attribute cannot give its extent, so it counts as unreadable
    // rather than as empty.
    if (!root.is_valid() || !root.has_attribute("tilecount")) return cannot();
    const int n = root.get_int("tilecount");
    // first gids are summed from the counts: a huge one would overflow them
    if (n > kxTiledSet::max_tiles) return cannot();
    // A negative count becomes 0, so later first gids never go backwards: tilecount="-5" takes no
    // gids.
    return n < 0 ? 0 : n;
}

// The part of a path after its last separator.
const char* file_part(const char* path) {
    // Only '/' counts as a separator: "maps/../tiles/grass.tsx" gives "grass.tsx", while a path
    // using only backslashes comes back whole.
    const char* slash = strrchr(path, '/');
    return slash ? slash + 1 : path;
}

// A simplified path strictly inside the data root (without a root: no ".." part, not absolute).
bool inside_data_root(const char* path) {
    kxString p(path);
    // The raw text is checked for ".." before simplify_path, which resolves such parts away; the
    // result matters only when there is no base folder.
    const bool raw_up = strstr(path, "..") != nullptr;
    kxFolderControl::simplify_path(p);
    const kxString* root = p_folder_control ? &p_folder_control->get_base_folder() : nullptr;
    // With no base folder, the path must be relative: no "..", no leading slash or backslash and
    // no colon.
    if (!root || root->is_empty()) return !raw_up && path[0] != '/' && path[0] != '\\' && !strchr(path, ':');
    kxString r(*root);
    kxFolderControl::simplify_path(r);
    // The trailing slash makes the prefix test folder-exact: root "/data" becomes "/data/", so
    // "/database/x" does not pass.
    if (r.get_last_char() != '/') r += "/";
    const int n = r.get_length();
    // The path must be strictly longer than the root, so the root folder itself is refused.
    if (p.get_length() <= n || strncmp(p.get_chars(), r.get_chars(), static_cast<size_t>(n)) != 0) return false;
    // Any ".." still present after simplifying, past the root prefix, rejects the path.
    return strstr(p.get_chars() + n, "..") == nullptr;
}

// "name_<digits>.png"
bool is_tile_png(const char* file, const kxString& base) {
    // With base "grass": "grass_12.png" matches; "grass_.png", "grass_12.png.bak" and
    // "grass2_1.png" do not, so other files in the folder are left alone.
    const int n = base.get_length();
    if (strncmp(file, base.get_chars(), static_cast<size_t>(n)) != 0 || file[n] != '_') return false;
    const char* p = file + n + 1;
    if (*p < '0' || *p > '9') return false;
    while (*p >= '0' && *p <= '9') ++p;
    return strcmp(p, ".png") == 0;
}

void split_topleft(const char* value, int& x, int& y) {
    // Reads the "x, y" text build_map writes; atoi stops at the comma, and without the exact ", "
    // separator (as in "3,4") y is 0.
    x = atoi(value);
    const char* comma = strstr(value, ", ");
    y = comma ? atoi(comma + 2) : 0;
}

// "layer_<j>" or "transparent_<j>" with 0 <= j < count
bool is_old_layer_name(const char* s, int count) {
    // With count 3, "layer_2" and "transparent_0" pass, while "layer_new_0", "layer_2a" and
    // "layer_5" do not.
    const char* rest = nullptr;
    if (strncmp(s, "layer_", 6) == 0)
        rest = s + 6;
    else if (strncmp(s, "transparent_", 12) == 0)
        rest = s + 12;
    if (!rest || *rest < '0' || *rest > '9') return false;
    char* end = nullptr;
    const long j = strtol(rest, &end, 10);
    return *end == 0 && j < count;
}

// When several layers share the name, the last in file order is returned; an invalid node when
// none has it.
kxXmlNode last_layer_named(const kxXmlNode& map, const char* name) {
    kxXmlNode found;
    for (kxXmlNode n = map.get_child("layer"); n.is_valid(); n = n.get_next("layer"))
        if (strcmp(n.get_string("name"), name) == 0) found = n;
    return found;
}

// The new layer goes after before when after is set, otherwise in front of it, and gets an empty
// data child for add_tile to fill.
kxXmlNode add_tile_layer(const kxXmlNode& map, const kxXmlNode& before, const char* name, int w, int h, bool after) {
    kxXmlNode layer = after ? map.insert_child_after(before, "layer") : map.insert_child_before(before, "layer");
    layer.set_int("width", w);
    layer.set_int("height", h);
    layer.set_string("name", name);
    layer.add_child("data");
    return layer;
}

// gid 0 is Tiled's empty cell, which is what every unfilled or see-through position gets.
void add_tile(const kxXmlNode& data, int gid) { data.add_child("tile").set_int("gid", gid); }

// The largest tile id at any grid position of the bounds, -1 when there is none.
int largest_tile_id(const kxWorldTileContainer& tiles, const kxPairBox& g) {
    // Tile ids are zero-based, so largest < tile_count is the coverage test; -1 for an empty area
    // passes any count, 0 included.
    int largest = -1;
    int ids[max_ids];
    for (int y = g.top_left.y; y <= g.bottom_right.y; ++y)
        for (int x = g.top_left.x; x <= g.bottom_right.x; ++x) {
            const int c = tiles.get_codes_at(kxPair(x, y), ids);
            for (int k = 0; k < c; ++k)
                if (ids[k] > largest) largest = ids[k];
        }
    return largest;
}

// The tile ids are tiles of the template tileset: one beyond its count would be a gid that no
// tileset covers, drawn as nothing. False after one line naming both.
bool template_covers(const kxWorldTileContainer& tiles, const kxPairBox& g, int tile_count, const char* tileset,
                     const char* map) {
    // With tile_count 100, a largest id of 99 passes and 100 fails, printing one line and leaving
    // the map unwritten.
    const int largest = largest_tile_id(tiles, g);
    if (largest < tile_count) return true;
    kxDataReport::print("Error kxTiledMapWriter: tile id %d lies beyond the %d tiles of %s; %s is not written\n",
                        largest, tile_count, tileset, map);
    return false;
}

// map_folder + relative, simplified.
kxString beside(const kxString& map_folder, const char* relative) {
    // No separator is inserted: "maps/room/" + "../tiles.tsx" simplifies to "maps/tiles.tsx".
    // Paths compared with == are built through here so both sides are simplified alike.
    kxString p = map_folder + relative;
    kxFolderControl::simplify_path(p);
    return p;
}

// How many gids a tileset element of the map takes up: its file's (or its own) tile count;
// -1 after one line when the file cannot be read.
int tileset_extent(const kxXmlNode& set, const kxString& map_folder) {
    // An external tileset is read for its tilecount; an inline one is parsed with kxTiledSet and
    // its count is the number of tiles that load produced.
    if (set.has_attribute("source")) return read_tile_count(beside(map_folder, set.get_string("source")).get_chars());
    kxTiledSet inline_set;
    inline_set.load_xml(set);
    return inline_set.get_tile_count();
}

// Whether a gid below the node (a layer's tile, a tile object) lies in [first, end). Data in
// another encoding than XML cannot be looked into and counts as using them.
bool uses_gids(const kxXmlNode& node, long long first, long long end) {
    // Walks the whole subtree depth first, checking each child's own gid before descending into
    // it.
    for (kxXmlNode n = node.get_child(); n.is_valid(); n = n.get_next()) {
        if (n.has_attribute("gid")) {
            // Tiled keeps a tile's flips and turns in the top four bits
            const long long gid = static_cast<long long>(strtoull(n.get_string("gid"), nullptr, 10) & 0x0FFFFFFFull);
            if (gid >= first && gid < end) return true;
        }
        // Encoded data has no tile children to inspect, so its tileset is kept rather than dropped
        // while possibly still in use.
        if (strcmp(n.get_name(), "data") == 0 && n.has_attribute("encoding")) return true;
        // Nested tileset elements are not searched, so their contents never count as uses.
        if (strcmp(n.get_name(), "tileset") != 0 && uses_gids(n, first, end)) return true;
    }
    return false;
}

}  // namespace

// ---------------------------------------------------------------- tile images

bool kxTileImage::equals(const kxTileImage& other) const {
    // Sizes must match before the RGBA bytes are compared, four per pixel.
    if (width != other.width || height != other.height) return false;
    const size_t n = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    // A buffer shorter than its stated size makes the images unequal instead of being read past
    // its end.
    if (pixels.size() < n || other.pixels.size() < n) return false;
    // Two images with no pixels are equal, and memcmp is not called on them.
    return n == 0 || memcmp(pixels.data(), other.pixels.data(), n) == 0;
}

bool kxTileImage::is_similar(const kxTileImage& other, float threshold) const {
    // The share of identical pixels must reach threshold: 192 of 256 pixels in a 16 x 16 tile is
    // 0.75, which passes 0.75. Images with no pixels are never similar.
    const int n = width * height;
    if (n <= 0 || width != other.width || height != other.height) return false;
    if (pixels.size() < static_cast<size_t>(n) * 4 || other.pixels.size() < static_cast<size_t>(n) * 4) return false;
    int same = 0;
    for (int i = 0; i < n; ++i)
        if (memcmp(&pixels[static_cast<size_t>(i) * 4], &other.pixels[static_cast<size_t>(i) * 4], 4) == 0) ++same;
    return static_cast<float>(same) / static_cast<float>(n) >= threshold;
}

void kxTileImage::clear_equal_pixels(const kxTileImage& other) {
    const size_t n = static_cast<size_t>(width) * static_cast<size_t>(height);
    // Mismatched sizes or short buffers leave the image unchanged.
    if (width != other.width || height != other.height || pixels.size() < n * 4 || other.pixels.size() < n * 4) return;
    // Each pixel equal to other's becomes all-zero, fully transparent black, so only the pixels
    // that differ remain.
    for (size_t i = 0; i < n; ++i)
        if (memcmp(&pixels[i * 4], &other.pixels[i * 4], 4) == 0) memset(&pixels[i * 4], 0, 4);
}

// Evenly spaced values from 0 to 255: with n = 5, i = 0..4 gives 0, 63, 127, 191, 255, or 255,
// 192, 128, 64, 0 when inverted. Any n below 2 gives 0.
int kxTiledMapWriter::get_ramp_value(int i, int n, bool inverted) {
    if (n < 2) return 0;
    const int v = i * 255 / (n - 1);
    return inverted ? 255 - v : v;
}

// ---------------------------------------------------------------- new map

bool kxTiledMapWriter::write_map(const kxWorldTileContainer& tiles, const char* path, const char* const tilesets[4],
                                 const char* const* extra_tilesets, int extra_count) {
    kxXmlDocument doc;
    // The map is built in memory first, so a failed build never touches the file at path.
    return build_map(tiles, path, tilesets, extra_tilesets, extra_count, doc) && doc.write_file(path);
}

void kxTiledMapWriter::add_missing_hint(const char* tileset_name, const char* hint) {
    // Null or empty names or hints, and any after max_hints, are ignored without a line.
    if (!tileset_name || !tileset_name[0] || !hint || hint_count >= max_hints) return;
    hint_names[hint_count] = tileset_name;
    hint_texts[hint_count] = hint;
    ++hint_count;
}

const char* kxTiledMapWriter::hint_for(const char* path) const {
    for (int i = 0; i < hint_count; ++i)
        if (strcmp(file_part(path), file_part(hint_names[i])) == 0) return hint_texts[i];
    return nullptr;
}

bool kxTiledMapWriter::build_map(const kxWorldTileContainer& tiles, const char* path, const char* const tilesets[4],
                                 const char* const* extra_tilesets, int extra_count, kxXmlDocument& doc) {
    // tilesets is read as four entries; a null entry becomes an empty name.
    if (!path || !tilesets) return false;
    // A negative count or a null array means no extra tilesets, and more than max_extra_tilesets
    // are cut to that many.
    if (extra_count < 0 || !extra_tilesets) extra_count = 0;
    if (extra_count > max_extra_tilesets) extra_count = max_extra_tilesets;
    const kxPairBox g = tiles.get_grid_bounds();
    const int ts = tiles.get_tile_size();
    // The bounds are inclusive: x from 3 to 10 gives w = 8.
    const int w = g.bottom_right.x - g.top_left.x + 1;
    const int h = g.bottom_right.y - g.top_left.y + 1;
    kxString folder, base, extension;
    kxFolderControl::split_path(path, folder, base, extension);
    kxString map_folder;
    // The map's folder is the base that "../name" references resolve against.
    kxFolderControl::get_folder_part(map_folder, path);

    // First gids: each tileset starts after the tiles of the ones before it.
    const char* names[4 + max_extra_tilesets];
    int set_count = 0;
    for (int i = 0; i < 4; ++i) names[set_count++] = tilesets[i] ? tilesets[i] : "";
    for (int i = 0; i < extra_count; ++i) names[set_count++] = extra_tilesets[i] ? extra_tilesets[i] : "";
    int first_gids[4 + max_extra_tilesets];
    // The first tileset starts at gid 1 and each next one after the tiles before it: counts 100,
    // 40 and 0 give first gids 1, 101, 141 and 141. The last tileset's file is never opened, since
    // no first gid follows it.
    first_gids[0] = 1;
    for (int i = 1; i < set_count; ++i) {
        // The same "../name" reference that the source attribute gets below, resolved against the
        // map's folder.
        const kxString tsx = map_folder + "../" + names[i - 1];
        const int count = read_tile_count(tsx.get_chars(), hint_for(tsx.get_chars()));
        if (count < 0) return false;
        // Only tilesets[0] is checked against the largest tile id, since ids are written as id +
        // 1, which are gids of that first tileset.
        if (i == 1) {
            kxString named = tsx;
            kxFolderControl::simplify_path(named);
            if (!template_covers(tiles, g, count, named.get_chars(), path)) return false;
        }
        first_gids[i] = first_gids[i - 1] + count;
    }

    kxXmlNode map = doc.create("map");
    map.set_string("version", "1.0");
    map.set_string("tiledversion", "1.0.2");
    map.set_string("orientation", "orthogonal");
    map.set_string("renderorder", "right-down");
    // Tiles are square: the container's single tile size fills both attributes.
    map.set_int("tilewidth", ts);
    map.set_int("tileheight", ts);
    map.set_int("width", w);
    map.set_int("height", h);
    map.set_int("nextobjectid", 1);

    kxXmlNode properties = map.add_child("properties");
    // Named after the map's base name, e.g. map "room1" gets "room1_scripts.hpp" and
    // "room1_blocks.xml".
    add_property(properties, "scripts", (base + "_scripts.hpp").get_chars());
    add_property(properties, "blocks", (base + "_blocks.xml").get_chars());
    // The grid position of the map's cell (0, 0), which build_update reads back to place old
    // cells.
    kxString topleft;
    topleft.append_int(g.top_left.x);
    topleft += ", ";
    topleft.append_int(g.top_left.y);
    add_property(properties, "topleft", topleft.get_chars());
    add_property(properties, "left_border", "0");
    add_property(properties, "right_border", "0");
    add_property(properties, "up_border", "0");
    add_property(properties, "down_border", "0");
    add_property(properties, "bg_color", "0, 0, 0");
    add_property(properties, "lighting", "0");
    add_property(properties, "enter_script", "0");

    // Tileset elements follow the order in which their first gids were summed.
    for (int i = 0; i < set_count; ++i) {
        kxXmlNode set = map.add_child("tileset");
        set.set_int("firstgid", first_gids[i]);
        set.set_string("source", (kxString("../") + names[i]).get_chars());
    }

    const int m = largest_level_count(tiles, g);
    kxXmlNode data[max_ids];
    kxXmlNode transparent[max_ids];
    // Each level gets layer_k, transparent_k and object_k, in that order in the file.
    for (int k = 0; k < m; ++k) {
        kxXmlNode layer = map.add_child("layer");
        layer.set_int("width", w);
        layer.set_int("height", h);
        layer.set_string("name", numbered("layer_", k).get_chars());
        data[k] = layer.add_child("data");
        kxXmlNode clear = map.add_child("layer");
        clear.set_int("width", w);
        clear.set_int("height", h);
        clear.set_string("name", numbered("transparent_", k).get_chars());
        transparent[k] = clear.add_child("data");
        map.add_child("objectgroup").set_string("name", numbered("object_", k).get_chars());
    }

    // Cells are written row by row with x fastest, matching renderorder right-down and the
    // row-major index read_grid uses.
    int ids[max_ids];
    for (int y = g.top_left.y; y <= g.bottom_right.y; ++y)
        for (int x = g.top_left.x; x <= g.bottom_right.x; ++x) {
            const int c = tiles.get_codes_at(kxPair(x, y), ids);
            for (int k = 0; k < m; ++k) {
                // A tile id plus 1 is its gid in the first tileset; a position with fewer levels
                // than k gets 0, and new see-through layers start empty.
                add_tile(data[k], k < c ? ids[k] + 1 : 0);
                add_tile(transparent[k], 0);
            }
        }
    return true;
}

// ---------------------------------------------------------------- update

bool kxTiledMapWriter::update_map(const kxWorldTileContainer& fresh, const kxWorldTileContainer& old, const char* path,
                                  const char* template_tileset) {
    kxXmlDocument doc;
    // As with write_map, the file is written only when the update succeeded.
    return build_update(fresh, old, path, template_tileset, doc) && doc.write_file(path);
}

bool kxTiledMapWriter::use_template_tileset(const kxXmlNode& map, const char* path, const char* template_tileset,
                                           const kxWorldTileContainer& fresh, int& first_gid) const {
    kxString map_folder;
    kxFolderControl::get_folder_part(map_folder, path);
    // The template is referenced as "../name", the same form build_map writes, so a map written
    // there finds it listed.
    const kxString reference = kxString("../") + (template_tileset ? template_tileset : "");
    const kxString wanted = beside(map_folder, reference.get_chars());
    int next_gid = 1;
    kxXmlNode last_set;
    for (kxXmlNode set = map.get_child("tileset"); set.is_valid(); set = set.get_next("tileset")) {
        last_set = set;
        // A tileset without firstgid is taken to start at gid 1.
        const int first = set.has_attribute("firstgid") ? set.get_int("firstgid") : 1;
        // Compared as simplified paths, so "../t.tsx" and "../x/../t.tsx" name the same tileset.
        if (set.has_attribute("source") && beside(map_folder, set.get_string("source")) == wanted) {
            const int count = read_tile_count(wanted.get_chars(), hint_for(wanted.get_chars()));
            // Even when listed, the template must still cover the largest fresh id, or nothing is
            // written.
            if (count < 0 || !template_covers(fresh, fresh.get_grid_bounds(), count, wanted.get_chars(), path))
                return false;
            first_gid = first;
            return true;
        }
        // a gid past every tileset of the map is free for the template tiles
        const int extent = tileset_extent(set, map_folder);
        if (extent < 0) return false;
        // next_gid ends one past the highest gid any tileset covers: tilesets at 1 with 50 tiles
        // and at 80 with 10 give 90.
        if (first + extent > next_gid) next_gid = first + extent;
    }
    // The map does not list the template tiles (a room drawn in Tiled first): they join it
    // after its own tilesets, whose gids stay as they are.
    const int count = read_tile_count(wanted.get_chars(), hint_for(wanted.get_chars()));
    if (count < 0 || !template_covers(fresh, fresh.get_grid_bounds(), count, wanted.get_chars(), path)) return false;
    // Placed after the last tileset, or after the properties element when the map lists none.
    kxXmlNode set = last_set.is_valid() ? map.insert_child_after(last_set, "tileset")
                                        : map.insert_child_after(map.get_child("properties"), "tileset");
    set.set_int("firstgid", next_gid);
    set.set_string("source", reference.get_chars());
    first_gid = next_gid;
    return true;
}

bool kxTiledMapWriter::drop_unused_template_tileset(const kxXmlNode& map, const char* path,
                                                    const char* template_tileset) {
    // false means nothing was removed; the caller ignores it.
    if (!path || !template_tileset || !template_tileset[0]) return false;
    kxString map_folder;
    kxFolderControl::get_folder_part(map_folder, path);
    const kxString wanted = beside(map_folder, (kxString("../") + template_tileset).get_chars());
    kxXmlNode listed;
    // Only the first tileset whose simplified source matches is considered.
    for (kxXmlNode set = map.get_child("tileset"); set.is_valid() && !listed.is_valid(); set = set.get_next("tileset"))
        if (set.has_attribute("source") && beside(map_folder, set.get_string("source")) == wanted) listed = set;
    if (!listed.is_valid()) return false;
    // its gids run up to the next tileset's first one
    const auto first_of = [](const kxXmlNode& set) { return set.has_attribute("firstgid") ? set.get_int("firstgid") : 1; };
    // Its range ends at the smallest first gid above its own, or never when it is last: a template
    // at 101 with another tileset at 141 owns [101, 141).
    const long long first = first_of(listed);
    long long end = LLONG_MAX;
    for (kxXmlNode set = map.get_child("tileset"); set.is_valid(); set = set.get_next("tileset"))
        if (first_of(set) > first && first_of(set) < end) end = first_of(set);
    // The whole map is searched, object gids included, and a single use keeps the tileset.
    if (uses_gids(map, first, end)) return false;
    map.remove_child(listed);
    return true;
}

bool kxTiledMapWriter::build_update(const kxWorldTileContainer& fresh, const kxWorldTileContainer& old, const char* path,
                                   const char* template_tileset, kxXmlDocument& doc) {
    if (!path) return false;
    // A map that cannot be read is left alone: rebuilding it would lose the designer's work.
    if (!doc.read_file(path)) return false;
    return update_read_map(fresh, old, path, template_tileset, doc);
}

// The first property with that name, or an invalid node when none matches.
kxXmlNode kxTiledMapWriter::find_map_property(const kxXmlNode& map, const char* name) {
    for (kxXmlNode p = map.get_child("properties").get_child("property"); p.is_valid(); p = p.get_next("property"))
        if (strcmp(p.get_string("name"), name) == 0) return p;
    return kxXmlNode();
}

kxXmlNode kxTiledMapWriter::find_or_add_map_property(const kxXmlNode& map, const char* name) {
    kxXmlNode p = find_map_property(map, name);
    if (p.is_valid()) return p;
    kxXmlNode properties = map.get_child("properties");
    // A new properties element goes in front of the map's first child, where build_map places it.
    if (!properties.is_valid()) properties = map.insert_child_before(map.get_child(), "properties");
    p = properties.add_child("property");
    p.set_string("name", name);
    return p;
}

bool kxTiledMapWriter::update_read_map(const kxWorldTileContainer& fresh, const kxWorldTileContainer& old,
                                      const char* path, const char* template_tileset, kxXmlDocument& doc) {
    if (!path) return false;
    kxXmlNode map = doc.get_root("map");
    if (!map.is_valid()) {
        kxDataReport::print("Error kxTiledMapWriter: no map in %s, left as it was\n", path);
        return false;
    }
    const kxPairBox g = fresh.get_grid_bounds();
    const int x0 = g.top_left.x;
    const int y0 = g.top_left.y;
    const int w = g.bottom_right.x - x0 + 1;
    const int h = g.bottom_right.y - y0 + 1;
    const int old_w = map.get_int("width");
    const int old_h = map.get_int("height");
    // Old cells are read only from a grid with positive sizes and at most 4194304 cells; otherwise
    // every level counts as changed.
    const bool old_grid = old_w > 0 && old_h > 0 && static_cast<long long>(old_w) * old_h <= (1 << 22);

    // The grid position of the old map's cell (0, 0): from its topleft property, else from the old
    // container's bounds, else the fresh origin.
    int tx = x0;
    int ty = y0;
    const kxXmlNode topleft = find_map_property(map, "topleft");
    if (topleft.is_valid()) {
        split_topleft(topleft.get_string("value"), tx, ty);
    } else if (old.get_slice_count() > 0) {
        // a map drawn in Tiled has its tile (0, 0) where the game puts it: on the top left of
        // the blocks it was drawn for
        tx = old.get_grid_bounds().top_left.x;
        ty = old.get_grid_bounds().top_left.y;
    }
    kxString value;
    value.append_int(x0);
    value += ", ";
    value.append_int(y0);
    // Written only after the old origin has been read, since it then holds the fresh origin.
    find_or_add_map_property(map, "topleft").set_string("value", value.get_chars());
    map.set_int("width", w);
    map.set_int("height", h);

    // Counts every layer whose name begins with "layer_", so it sets how many old levels are read
    // and which names is_old_layer_name accepts.
    int layer_count = 0;
    for (kxXmlNode n = map.get_child("layer"); n.is_valid(); n = n.get_next("layer"))
        if (strncmp(n.get_string("name"), "layer_", 6) == 0) ++layer_count;

    // The old layers' gids and their see-through cells, at most W x H of each: a missing or
    // edited size reads nothing beyond.
    std::vector<std::vector<int>> old_gids(static_cast<size_t>(layer_count));
    std::vector<std::vector<int>> old_clear_gids(static_cast<size_t>(layer_count));
    std::vector<kxXmlNode> old_layers(static_cast<size_t>(layer_count));
    // Fills old_w x old_h slots in row-major order; each child of data takes one slot, extra
    // children are ignored and missing ones leave 0.
    const auto read_grid = [&](const kxXmlNode& layer, std::vector<int>& grid) {
        grid.assign(static_cast<size_t>(old_w) * static_cast<size_t>(old_h), 0);
        size_t i = 0;
        for (kxXmlNode t = layer.get_child("data").get_child(); t.is_valid() && i < grid.size(); t = t.get_next(), ++i)
            grid[i] = t.get_int("gid");
    };
    for (int j = 0; j < layer_count; ++j) {
        // Old layers are looked up for every level, even past max_ids, so new layers can be placed
        // in front of them.
        old_layers[static_cast<size_t>(j)] = last_layer_named(map, numbered("layer_", j).get_chars());
        if (!old_grid || j >= max_ids) continue;  // only the first levels are ever compared
        read_grid(old_layers[static_cast<size_t>(j)], old_gids[static_cast<size_t>(j)]);
        read_grid(last_layer_named(map, numbered("transparent_", j).get_chars()), old_clear_gids[static_cast<size_t>(j)]);
    }
    std::vector<kxXmlNode> to_remove;
    // Collected before any new layer is added, so only layers named layer_j or transparent_j with
    // j below layer_count are removed later.
    for (kxXmlNode n = map.get_child("layer"); n.is_valid(); n = n.get_next("layer"))
        if (is_old_layer_name(n.get_string("name"), layer_count)) to_remove.push_back(n);

    const int levels = largest_level_count(fresh, g);

    // Every cell of every level first: a kept gid, or a new tile id (stored as -1 - id) that
    // becomes a gid of the template tiles. Only a map that gets such a tile lists them.
    const size_t cells = static_cast<size_t>(w) * static_cast<size_t>(h);
    std::vector<int> level_gids(cells * static_cast<size_t>(levels), 0);
    std::vector<int> clear_gids(level_gids.size(), 0);
    bool template_tiles = false;
    int n_ids[max_ids];
    int o_ids[max_ids];
    size_t cell = 0;
    for (int y = y0; y <= g.bottom_right.y; ++y)
        for (int x = x0; x <= g.bottom_right.x; ++x, ++cell) {
            const int c = fresh.get_codes_at(kxPair(x, y), n_ids);
            const int d = old.get_codes_at(kxPair(x, y), o_ids);
            // The fresh cell's position in the old map: old topleft (2, 3) and fresh cell (5, 3)
            // give old cell (3, 0).
            const int ox = x - tx;
            const int oy = y - ty;
            const bool in_old = old_grid && ox >= 0 && oy >= 0 && ox < old_w && oy < old_h;
            for (int k = 0; k < c && k < levels; ++k) {
                const size_t at = static_cast<size_t>(k) * cells + cell;
                // Kept only when the old map had this level at this position with the same block
                // id and the position lies inside the old grid.
                if (k < d && n_ids[k] == o_ids[k] && in_old) {
                    // a level whose block did not change keeps what the designer drew on it, its
                    // see-through cell included; a level the map has no layer for was drawn with
                    // nothing (or by a layer below, in a map drawn in Tiled) and stays so
                    if (k < layer_count) {
                        // Row-major index into the old grid, rows old_w wide.
                        const size_t old_at = static_cast<size_t>(oy) * old_w + ox;
                        level_gids[at] = old_gids[static_cast<size_t>(k)][old_at];
                        clear_gids[at] = old_clear_gids[static_cast<size_t>(k)][old_at];
                    }
                } else {
                    // New ids are stored negative so they cannot be mistaken for kept gids: id 0
                    // becomes -1 and id 7 becomes -8.
                    level_gids[at] = -1 - n_ids[k];
                    template_tiles = true;
                }
            }
        }
    // the new tile ids are the template tiles', wherever that tileset stands in the map
    int first_gid = 0;
    // first_gid stays 0 when no new tile appears; then every stored value is a kept gid and is
    // written unchanged.
    if (template_tiles && !use_template_tileset(map, path, template_tileset, fresh, first_gid)) return false;

    kxXmlNode new_layers[max_ids];
    kxXmlNode new_clear[max_ids];
    for (int k = 0; k < levels; ++k) {
        // layer_new_k goes in front of the old layer_k, so the level keeps its place among the
        // designer's other layers, and transparent_new_k goes right after it.
        const kxXmlNode before = k < layer_count ? old_layers[static_cast<size_t>(k)] : kxXmlNode();
        new_layers[k] = add_tile_layer(map, before, numbered("layer_new_", k).get_chars(), w, h, false);
        new_clear[k] = add_tile_layer(map, new_layers[k], numbered("transparent_new_", k).get_chars(), w, h, true);
        // Only levels beyond the old layer count get a new object group; existing ones stay.
        if (k >= layer_count) map.add_child("objectgroup").set_string("name", numbered("object_", k).get_chars());
        const kxXmlNode data = new_layers[k].get_child("data");
        const kxXmlNode clear = new_clear[k].get_child("data");
        for (size_t i = 0; i < cells; ++i) {
            const size_t at = static_cast<size_t>(k) * cells + i;
            // A negative value decodes to its template gid: -8 with first_gid 101 becomes 108.
            add_tile(data, level_gids[at] < 0 ? -1 - level_gids[at] + first_gid : level_gids[at]);
            add_tile(clear, clear_gids[at]);
        }
    }

    // The new layers keep temporary names until the old ones are gone, then take the plain layer_k
    // and transparent_k names.
    for (const kxXmlNode& n : to_remove) map.remove_child(n);
    for (int k = 0; k < levels; ++k) {
        new_layers[k].set_string("name", numbered("layer_", k).get_chars());
        new_clear[k].set_string("name", numbered("transparent_", k).get_chars());
    }

    // When the origin moved, every object moves by the same number of cells: old origin (2, 3),
    // new (0, 0) and tilewidth 32 give a shift of (64, 96).
    if (tx != x0 || ty != y0) {
        const int tile_width = map.get_int("tilewidth");
        const int dx = (tx - x0) * tile_width;
        const int dy = (ty - y0) * tile_width;
        for (kxXmlNode group = map.get_child("objectgroup"); group.is_valid(); group = group.get_next("objectgroup"))
            for (kxXmlNode o = group.get_child("object"); o.is_valid(); o = o.get_next("object")) {
                o.set_int("x", o.get_int("x") + dx);
                o.set_int("y", o.get_int("y") + dy);
            }
    }
    // A template tileset that no gid of the map uses any more is removed; one still in use stays.
    if (!template_tiles) drop_unused_template_tileset(map, path, template_tileset);
    return true;
}

// ---------------------------------------------------------------- tilesets

bool kxTiledMapWriter::write_tileset_from_image(const char* folder, const char* image_name, const char* tileset_name,
                                                int s) {
    // Nothing is read or written without a folder and both names.
    if (!folder || !image_name || !image_name[0] || !tileset_name || !tileset_name[0]) {
        kxDataReport::print("Error kxTiledMapWriter: a tileset needs an image name and a tileset name\n");
        return false;
    }
    if (s <= 0) {
        kxDataReport::print("Error kxTiledMapWriter: tile size %d\n", s);
        return false;
    }
    // Both paths are joined to the folder with "/".
    const kxString image_path = kxString(folder) + "/" + image_name;
    const kxString tileset_path = kxString(folder) + "/" + tileset_name;
    kxString dummy, image_base, tileset_base, extension;
    kxFolderControl::split_path(image_path.get_chars(), dummy, image_base, extension);
    kxFolderControl::split_path(tileset_path.get_chars(), dummy, tileset_base, extension);
    kxString output;
    // The tile images go in a folder beside the image, named after its base name: image
    // "grass.png" gives a "grass/" folder.
    kxFolderControl::get_folder_part(output, image_path.get_chars());
    output += image_base;
    output += "/";
    // Both outputs must lie inside the data root before anything is deleted or written.
    if (image_base.is_empty() || tileset_base.is_empty() || !inside_data_root(tileset_path.get_chars()) ||
        !inside_data_root(output.get_chars())) {
        kxDataReport::print("Error kxTiledMapWriter: tileset output outside the data root: %s\n",
                            tileset_path.get_chars());
        return false;
    }

    kxImage* sheet = p_engine ? p_engine->new_image() : nullptr;
    // Without an engine or an image object the call fails without a line.
    if (!sheet) return false;
    sheet->load(image_path.get_chars());
    if (!sheet->is_created()) {
        sheet->release();
        return false;
    }
    // Partial tiles at the right and bottom edges are dropped: a 100-pixel-wide sheet with s = 32
    // gives 3 columns.
    const int columns = sheet->get_width() / s;
    const int rows = sheet->get_height() / s;
    const int sheet_w = sheet->get_width();
    const int sheet_h = sheet->get_height();

    // Tile c, r sits at c + columns * r, the same row-major order as the tile ids in the tileset.
    std::vector<kxTileImage> tiles(static_cast<size_t>(columns) * static_cast<size_t>(rows));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            kxTileImage& t = tiles[static_cast<size_t>(c + columns * r)];
            t.width = s;
            t.height = s;
            t.pixels.assign(static_cast<size_t>(s) * static_cast<size_t>(s) * 4, 0);
            for (int y = 0; y < s; ++y)
                for (int x = 0; x < s; ++x) {
                    unsigned char px[4] = {0, 0, 0, 0};
                    sheet->get_pixel(px, c * s + x, r * s + y);
                    // fully transparent pixels compare equal whatever their colour
                    if (px[3] == 0) px[0] = px[1] = px[2] = 0;
                    memcpy(&t.pixels[(static_cast<size_t>(y) * s + x) * 4], px, 4);
                }
        }
    sheet->release();

    // Each later copy is marked against the first tile it equals, so same_as always names a unique
    // tile; the comparison is quadratic in the tile count.
    for (size_t i = 0; i < tiles.size(); ++i) {
        if (!tiles[i].unique) continue;
        for (size_t j = i + 1; j < tiles.size(); ++j)
            if (tiles[j].unique && tiles[j].equals(tiles[i])) {
                tiles[j].unique = false;
                tiles[j].same_as = static_cast<int>(i);
            }
    }

    kxXmlDocument doc;
    kxXmlNode root = doc.create("tileset");
    root.set_string("name", tileset_base.get_chars());
    root.set_int("tilewidth", s);
    root.set_int("tileheight", s);
    // tilecount includes duplicates, so every sheet position keeps its own tile id.
    root.set_int("tilecount", columns * rows);
    root.set_int("columns", columns);
    kxXmlNode image = root.add_child("image");
    // the image file itself, beside the tileset, so that Tiled and the game's check find it
    image.set_string("source", image_name);
    image.set_int("width", sheet_w);
    image.set_int("height", sheet_h);
    for (size_t i = 0; i < tiles.size(); ++i) {
        kxXmlNode tile = root.add_child("tile");
        tile.set_int("id", static_cast<int>(i));
        kxXmlNode p = tile.add_child("properties").add_child("property");
        p.set_string("name", "sprite");
        // A duplicate takes the sprite name of the first equal tile: tiles 3 and 7 alike both get
        // "grass_3".
        p.set_string("value", numbered((image_base + "_").get_chars(), tiles[i].unique ? static_cast<int>(i) : tiles[i].same_as)
                                  .get_chars());
    }
    bool ok = doc.write_file(tileset_path.get_chars());

    // Only this sheet's own tiles are deleted: other files in the folder are the designer's.
    if (kxFolderControl::folder_exists(output.get_chars())) {
        printf("Clearing contents in folder %s\n", kxDataReport::shown(output).c_str());
        kxDataVector<kxString> files;
        kxFolderControl::list_files(output.get_chars(), files);
        for (int i = 0; i < files.get_count(); ++i)
            if (is_tile_png(files[i].get_chars(), image_base)) std::remove((output + files[i]).get_chars());
    } else {
        kxFolderControl::create_folder(output.get_chars());
    }

    // One PNG per unique tile, named by its own index, so the files match the sprite properties
    // written above.
    for (size_t i = 0; i < tiles.size(); ++i) {
        if (!tiles[i].unique) continue;
        kxImage* out = p_engine->new_image();
        if (!out) {
            ok = false;
            continue;
        }
        out->create(s, s, 4);
        if (out->is_created()) {
            for (int y = 0; y < s; ++y)
                memcpy(out->get_pixels() + static_cast<size_t>(y) * out->get_pitch(),
                       &tiles[i].pixels[static_cast<size_t>(y) * s * 4], static_cast<size_t>(s) * 4);
            const kxString png = output + numbered((image_base + "_").get_chars(), static_cast<int>(i)) + ".png";
            // A nonzero result from save_png counts as failure; the remaining tiles are still
            // saved.
            if (out->save_png(png.get_chars()) != 0) ok = false;
        } else {
            ok = false;
        }
        out->release();
    }
    return ok;
}

// A tileset with tilecount 0, so read_tile_count gives 0 for it and it takes no gids in a map.
bool kxTiledMapWriter::write_empty_tileset(const char* path) {
    if (!path) return false;
    kxXmlDocument doc;
    kxXmlNode root = doc.create("tileset");
    root.set_string("name", "basic_objects");
    root.set_string("tilewidth", "1");
    root.set_string("tileheight", "1");
    root.set_string("tilecount", "0");
    root.set_string("columns", "0");
    return doc.write_file(path);
}

bool kxTiledMapWriter::write_image_maps(kxImage* diffuse, kxImage* normals, kxImage* depths) {
    struct Output {
        kxImage* image;
        const char* folder;
        const char* suffix;
    } outputs[3] = {{diffuse, "Diffuse/", ".png"}, {normals, "Normals/", "_n.png"}, {depths, "Depths/", "_d.png"}};
    bool ok = true;
    for (const Output& o : outputs) {
        const kxString folder = base_folder + o.folder;
        // The folder is created even when its image is missing, and a missing image only makes the
        // result false.
        kxFolderControl::create_folder(folder.get_chars());
        if (!o.image || !o.image->is_created()) {
            ok = false;
            continue;
        }
        if (o.image->save_png((folder + name + o.suffix).get_chars()) != 0) ok = false;
    }
    return ok;
}
