/*
 * Reads a map document in XML: its size and tile size, its properties, its tilesets (inline or
 * from a file beside the map), tile layers, object groups and image layers. Values are checked
 * against the world's limits, with a report line for each one out of range. read_map walks the
 * map's children once in document order. Each kind goes into its own array, sized beforehand by
 * counting children, and one counter orders layers, object groups and image layers together. A gid
 * leads to the tileset with the greatest first gid not above it, then to a tile by offset. The
 * next_* methods walk the lists through index cursors.
 */
#include "world/kxTiledMap.h"

#include <rapidxml/rapidxml.hpp>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/kxDataReport.h"
#include "foundation/kxFolderControl.h"
#include "foundation/kxWorldLimits.h"
#include "foundation/kxXmlDocument.h"

namespace {

// Optional sign, then digits; stops at the first other character. Wraps like 32-bit ints.
int leading_int(const char* s, bool* is_number = nullptr) {
    // The value builds in unsigned arithmetic, so overflow wraps instead of being undefined.
    // "-12x" gives -12 with is_number true, while "+" alone gives 0 with is_number false.
    const char* p = s;
    bool negative = false;
    if (*p == '-' || *p == '+') {
        negative = *p == '-';
        ++p;
    }
    const char* digits = p;
    uint32_t v = 0;
    while (*p >= '0' && *p <= '9') v = v * 10u + static_cast<uint32_t>(*p++ - '0');
    if (is_number) *is_number = p != digits;
    if (p == digits) return 0;
    // Negating in unsigned arithmetic lets "-2147483648" come out as the smallest int without
    // signed overflow.
    return static_cast<int>(negative ? 0u - v : v);
}

bool is_list_separator(char c) { return c == ',' || c == '.' || c == '(' || c == ')' || c == ' ' || c == '\t'; }

// Calls found(text, length) for every non-empty piece between separators.
template <class Separator, class Found>
void for_each_piece(const char* s, Separator is_separator, Found found) {
    // Each outer pass skips a run of separators and takes one piece. A found that returns false
    // ends the walk, which is how callers bound what they write.
    while (*s) {
        while (*s && is_separator(*s)) ++s;
        const char* start = s;
        while (*s && !is_separator(*s)) ++s;
        if (s > start) {
            if (!found(start, static_cast<int>(s - start))) return;
        }
    }
}

// Pieces are not terminated inside the source text, so at most 23 characters are copied into a
// terminated buffer before parsing. A longer piece is parsed from its first 23 only.
int piece_int(const char* start, int n) {
    char buffer[24];
    if (n > 23) n = 23;
    memcpy(buffer, start, static_cast<size_t>(n));
    buffer[n] = 0;
    return leading_int(buffer);
}

// The top three bits of a gid as Tiled writes it: flipped horizontally, vertically, diagonally.
const uint32_t flip_horizontal_bit = 0x80000000u;
const uint32_t flip_vertical_bit = 0x40000000u;
const uint32_t flip_diagonal_bit = 0x20000000u;
// Masking with ~flip_bits leaves the low 29 bits as the tile id.
const uint32_t flip_bits = flip_horizontal_bit | flip_vertical_bit | flip_diagonal_bit;

// True when the path names a regular file.
bool is_file(const char* path) {
    // stat fails for a path that does not exist, and S_ISREG rejects folders and other non-regular
    // entries.
    struct stat st;
    return stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

// The picture a tileset's tiles come from: the rooms draw from their area's atlas, but the
// editors and Tiled itself take the tileset's own image. One line when an image it names (the
// tileset's, or a collection's one per tile) is not there beside it, naming the first.
void check_tileset_images(kxTiledSet& set, const char* set_file) {
    // Image sources are relative to the tileset's own file, so each one is joined to that file's
    // folder and simplified before the check.
    kxString folder;
    kxFolderControl::get_folder_part(folder, set_file);
    kxString wanted;
    int missing = 0;
    const auto check = [&](const kxTiledImage& image) {
        if (image.source.is_empty()) return;
        kxString file = folder;
        file += image.source;
        kxFolderControl::simplify_path(file);
        if (is_file(file.get_chars())) return;
        // The comparison is true only for the first miss, so wanted keeps the first missing path
        // while missing counts them all.
        if (missing++ == 0) wanted = file;
    };
    check(set.image);
    for (int i = 0; i < set.get_tile_count(); ++i) check(set.get_tile_at(i)->get_image());
    if (missing > 0)
        kxDataReport::print("Error kxTiledSet: tileset %s of %s misses %d image(s), the first %s\n",
                            set.get_name(), set_file, missing, wanted.get_chars());
}

// Children of one name along the sibling run (null: every child).
int count_children(const kxXmlNode& node, const char* name) { return node.get_child_count(name); }

// A coordinate or length in map pixels, within what the world holds (a line and the bound
// otherwise).
int world_units(const char* what, int v) {
    // clamp reports a value outside plus or minus max_units and returns the nearer bound.
    return static_cast<int>(kxDataReport::clamp(what, v, -kxWorldLimits::max_units, kxWorldLimits::max_units));
}

// a + b wrapping at 32 bits: the reader bounds both, this keeps any other caller defined
int wrapping_sum(int a, int b) { return static_cast<int>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }
// Unsigned subtraction keeps hi - lo defined even when the points lie far apart.
int wrapping_difference(int a, int b) { return static_cast<int>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }

}  // namespace

// ---------------------------------------------------------------- properties

void kxTiledProperty::load_xml(const kxXmlNode& node) {
    name = node.get_string("name");
    value = node.get_string("value");
}

// Only the leading integer is read: "12px" gives 12, and a value with no digits gives 0.
int kxTiledProperty::get_int() const { return leading_int(value.get_chars()); }

bool kxTiledProperty::get_bool() const {
    // A numeric value is true when it is non-zero. Any other value is true only for the three
    // words compared.
    if (value.is_int()) return leading_int(value.get_chars()) != 0;
    return value == "true" || value == "yes" || value == "on";
}

kxColor kxTiledProperty::get_color() const {
    // The colour starts as opaque black, and pieces fill r, g, b, a in that order. "255,0,0" gives
    // opaque red with alpha left at 255, and 300 becomes 44 through the cast to unsigned char. The
    // walk stops after the fourth piece, so channels is never indexed past its end.
    kxColor c(0, 0, 0, 255);
    unsigned char* channels[4] = {&c.r, &c.g, &c.b, &c.a};
    int n = 0;
    for_each_piece(value.get_chars(), is_list_separator, [&](const char* s, int len) {
        *channels[n++] = static_cast<unsigned char>(piece_int(s, len));
        return n < 4;
    });
    return c;
}

void kxTiledProperty::get_int_list(kxTiledIntList& list) const {
    // Values are appended to what the list already holds, and the walk stops once count reaches
    // capacity.
    for_each_piece(value.get_chars(), is_list_separator, [&](const char* s, int len) {
        list.add(piece_int(s, len));
        return list.count < kxTiledIntList::capacity;
    });
}

void kxTiledImage::load_xml(const kxXmlNode& node) {
    source = node.get_string("source");
    width = node.get_int("width");
    height = node.get_int("height");
}

// ---------------------------------------------------------------- tiles and tilesets

kxTiledTile& kxTiledTile::operator=(const kxTiledTile& other) {
    // A tile copied from one with an Extra gets that Extra assigned into its own, allocating one
    // first if needed. A tile copied from one without any frees its own.
    if (this == &other) return *this;
    id = other.id;
    property_count = other.property_count;
    if (other.extra) {
        get_extra() = *other.extra;
    } else if (extra) {
        delete extra;
        extra = nullptr;
    }
    return *this;
}

kxTiledTile::Extra& kxTiledTile::get_extra() {
    // The Extra is allocated on first write access. get_image only reads, and returns a shared
    // default image when there is none.
    if (!extra) extra = new Extra();
    return *extra;
}

const kxTiledImage& kxTiledTile::get_image() const {
    static const kxTiledImage none;
    return extra ? extra->image : none;
}

kxTiledImage& kxTiledTile::edit_image() { return get_extra().image; }

// extra is dereferenced without a check. property_count only rises through add_property, which
// allocates the Extra first.
kxTiledProperty* kxTiledTile::get_property(const char* name) {
    for (int i = 0; i < property_count; ++i)
        if (extra->properties[i].name == name) return &extra->properties[i];
    return nullptr;
}

// Cursor pattern: start index at 0 and call until null. The index then points past the item
// returned.
kxTiledProperty* kxTiledTile::next_property(int& index) {
    if (index < 0 || index >= property_count) return nullptr;
    return &extra->properties[index++];
}

void kxTiledTile::add_property(const char* name, const char* value) {
    // Properties past max_properties are dropped without a report.
    if (property_count >= max_properties) return;
    get_extra().properties[property_count++].set(name, value);
}

void kxTiledSet::load_xml(const kxXmlNode& node) {
    set_name(node.get_string("name"));
    tile_count = 0;
    columns = 0;
    node.read_int("tilecount", tile_count);
    node.read_int("columns", columns);
    tiles.destroy();
    // A negative declared count is out of range.
    bool in_range = tile_count >= 0;
    // A collection of images may have sparse ids, so the count becomes the largest id plus one.
    // Ids 0, 3 and 7 with tilecount 3 give 7>=3, so tile_count becomes 8. The declared count is
    // only ever raised here, never lowered.
    if (in_range && columns == 0) {
        // a collection of images: the largest tile id decides the count
        int largest = 0;
        for (kxXmlNode t = node.get_child("tile"); t.is_valid(); t = t.get_next("tile")) {
            const int tile_id = t.get_int("id");
            if (tile_id > largest) largest = tile_id;
        }
        if (largest >= tile_count) {
            // A largest id at or beyond max_tiles marks the set out of range and empties it.
            in_range = largest < max_tiles;
            tile_count = in_range ? largest + 1 : 0;
        }
    }
    if (!in_range || tile_count > max_tiles) {
        kxDataReport::print("Error kxTiledSet: tileset %s has a tile count out of range\n", get_name());
        tile_count = 0;
    } else if (tile_count > 0) {
        tiles.create(tile_count);
        tiles.set_count(tile_count);
        // Each tile's id equals its index, which the id lookups below rely on.
        for (int i = 0; i < tile_count; ++i) tiles[i].set_id(i);
    }
    // The attributes are optional. Those that are missing stay 0 after this reset.
    spacing = margin = tile_width = tile_height = 0;
    node.read_int("spacing", spacing);
    node.read_int("margin", margin);
    node.read_int("tileheight", tile_height);
    node.read_int("tilewidth", tile_width);
    kxXmlNode picture = node.get_child("image");
    if (picture.is_valid()) image.load_xml(picture);

    kxXmlNode first = node.get_child("tile");
    for (kxXmlNode t = first; t.is_valid(); t = t.get_next()) {
        const int tile_id = t.get_int("id");
        // A tile id outside the created range is reported and skipped, so tiles[tile_id] stays in
        // bounds.
        if (tile_id < 0 || tile_id >= tiles.get_count()) {
            kxDataReport::print("Error kxTiledSet: tile id %d outside tileset %s\n", tile_id, get_name());
            continue;
        }
        kxTiledTile& tile = tiles[tile_id];
        kxXmlNode props = t.get_child("properties");
        for (kxXmlNode p = props.get_child(); p.is_valid(); p = p.get_next())
            tile.add_property(p.get_string("name"), p.get_string("value"));
        kxXmlNode tile_image = t.get_child("image");
        if (tile_image.is_valid()) tile.edit_image().load_xml(tile_image);
    }
}

kxTiledTile* kxTiledSet::get_tile(int gid) {
    // Widening to long long keeps gid - first_gid from overflowing. With first_gid 33, gid 40
    // gives index 7.
    const long long index = static_cast<long long>(gid) - first_gid;
    if (index < 0 || index >= tiles.get_count()) return nullptr;
    return &tiles[static_cast<int>(index)];
}

kxTiledTile* kxTiledSet::get_tile_at(int index) {
    if (index < 0 || index >= tiles.get_count()) return nullptr;
    return &tiles[index];
}

kxTiledTile* kxTiledSet::next_tile_with_properties(int& index) {
    // A negative cursor starts at 0. Tiles without properties are passed over, and the index ends
    // just past the tile returned.
    if (index < 0) index = 0;
    while (index < tiles.get_count()) {
        kxTiledTile& tile = tiles[index++];
        if (tile.get_property_count() > 0) return &tile;
    }
    return nullptr;
}

// ---------------------------------------------------------------- layers

void kxTiledLayer::setup(const char* layer_name, int w, int h, int room) {
    set_name(layer_name);
    width = w;
    height = h;
    cells.destroy();
    // room is the cell capacity, and 0 leaves the layer with no storage.
    if (room > 0) cells.create(room);
}

void kxTiledLayer::add_cell(int x, int y, int gid) {
    // Once the layer is full, further cells are dropped without a report.
    kxTiledCell* cell = cells.get_count() < cells.get_capacity() ? cells.alloc() : nullptr;
    if (!cell) return;
    cell->x = x;
    cell->y = y;
    cell->gid = gid;
}

kxTiledCell* kxTiledLayer::next_cell(int& index) {
    if (index < 0 || index >= cells.get_count()) return nullptr;
    return &cells[index++];
}

// Cells are stored sparsely, so this is a linear search, and a position with no cell gives 0.
int kxTiledLayer::get_gid(int x, int y) const {
    for (const kxTiledCell& c : cells)
        if (c.x == x && c.y == y) return c.gid;
    return 0;
}

// ---------------------------------------------------------------- objects

void kxTiledObject::load_xml(const kxXmlNode& node) {
    id = node.get_int("id");
    gid = 0;
    flipped_horizontally = flipped_vertically = flipped_diagonally = false;
    if (node.has_attribute("gid")) {
        // hexadecimal (0x), octal (a leading 0) or decimal
        const uint32_t raw = static_cast<uint32_t>(strtoul(node.get_string("gid"), nullptr, 0));
        flipped_horizontally = (raw & flip_horizontal_bit) != 0;
        flipped_vertically = (raw & flip_vertical_bit) != 0;
        flipped_diagonally = (raw & flip_diagonal_bit) != 0;
        // Masking gives, for example, raw 0x80000005 as flipped_horizontally with gid 5.
        gid = static_cast<int>(raw & ~flip_bits);
    }
    x = world_units("object x", node.get_int("x"));
    y = world_units("object y", node.get_int("y"));
    width = world_units("object width", node.get_int("width"));
    height = world_units("object height", node.get_int("height"));
    properties.clear();
    kxXmlNode props = node.get_child("properties");
    for (kxXmlNode p = props.get_child("property"); p.is_valid(); p = p.get_next("property"))
        properties.alloc()->load_xml(p);
    // read_points resets point_count, so a polyline read after a polygon replaces the polygon's
    // points.
    point_count = 0;
    kxXmlNode polygon = node.get_child("polygon");
    if (polygon.is_valid()) read_points(polygon.get_string("points"));
    kxXmlNode polyline = node.get_child("polyline");
    if (polyline.is_valid()) read_points(polyline.get_string("points"));
}

void kxTiledObject::read_points(const char* text) {
    // Numbers pair up as x,y. An odd count gets a trailing 0 as the last y, so "0,0 10,5 3" gives
    // (0,0), (10,5) and (3,0).
    static const int max_numbers = 256;
    point_count = 0;
    int numbers[max_numbers];
    int n = 0;
    for_each_piece(text ? text : "", [](char c) { return c == ',' || c == ' ' || c == '\t'; },
                   [&](const char* s, int len) {
                       numbers[n++] = piece_int(s, len);
                       return n < max_numbers;
                   });
    // The padding is added only while the number array has room.
    if (n % 2 == 1 && n < max_numbers) numbers[n++] = 0;
    // Point storage is allocated once at max_points and reused for later reads.
    if (n > 0 && points.get_capacity() < max_points) points.create(max_points);
    for (int i = 0; i + 1 < n && point_count < max_points; i += 2)
        points[point_count++] = kxPair(world_units("object point x", numbers[i]), world_units("object point y", numbers[i + 1]));
}

kxTiledProperty* kxTiledObject::get_property(const char* name) {
    for (kxTiledProperty& p : properties)
        if (p.name == name) return &p;
    return nullptr;
}

kxPair kxTiledObject::get_bottom_left() const {
    // Without points the corner is (x, y+height). With points, which are relative to x,y, it takes
    // the leftmost x and the largest y among them. x=100, y=50 with points (0,0), (-10,20), (30,5)
    // gives (90,70).
    if (point_count == 0) return kxPair(x, wrapping_sum(y, height));
    int min_x = points[0].x, max_y = points[0].y;
    for (int i = 1; i < point_count; ++i) {
        if (points[i].x < min_x) min_x = points[i].x;
        if (points[i].y > max_y) max_y = points[i].y;
    }
    return kxPair(wrapping_sum(x, min_x), wrapping_sum(y, max_y));
}

kxPair kxTiledObject::get_size(bool& has_points) const {
    // With points, the size is the extent of their bounding box: the points above give (40,20).
    has_points = point_count > 0;
    if (!has_points) return kxPair(width, height);
    kxPair lo = points[0], hi = points[0];
    for (int i = 1; i < point_count; ++i) {
        if (points[i].x < lo.x) lo.x = points[i].x;
        if (points[i].y < lo.y) lo.y = points[i].y;
        if (points[i].x > hi.x) hi.x = points[i].x;
        if (points[i].y > hi.y) hi.y = points[i].y;
    }
    return kxPair(wrapping_difference(hi.x, lo.x), wrapping_difference(hi.y, lo.y));
}

void kxTiledObjectGroup::load_xml(const kxXmlNode& node) {
    set_name(node.get_string("name"));
    objects.destroy();
    // The array is sized to the exact count of object children before they are read.
    const int n = count_children(node, "object");
    if (n > 0) objects.create(n);
    for (kxXmlNode o = node.get_child("object"); o.is_valid(); o = o.get_next("object")) {
        kxTiledObject* object = objects.alloc();
        if (object) object->load_xml(o);
    }
}

// Linear search by id, and the first object with a matching id wins.
kxTiledObject* kxTiledObjectGroup::get_object(int object_id) {
    for (kxTiledObject& o : objects)
        if (o.id == object_id) return &o;
    return nullptr;
}

kxTiledObject* kxTiledObjectGroup::next_object(int& index) {
    if (index < 0 || index >= objects.get_count()) return nullptr;
    return &objects[index++];
}

void kxTiledImageLayer::load_xml(const kxXmlNode& node) {
    name = node.get_string("name");
    offset_x = world_units("image layer offsetx", node.get_int("offsetx"));
    offset_y = world_units("image layer offsety", node.get_int("offsety"));
    image.load_xml(node.get_child("image"));
    property_count = 0;
    kxXmlNode props = node.get_child("properties");
    // Properties past max_properties are dropped without a report, unlike the map's own
    // properties.
    for (kxXmlNode p = props.get_child(); p.is_valid() && property_count < max_properties; p = p.get_next())
        properties[property_count++].load_xml(p);
}

kxTiledProperty* kxTiledImageLayer::get_property(const char* property_name) {
    for (int i = 0; i < property_count; ++i)
        if (properties[i].name == property_name) return &properties[i];
    return nullptr;
}

// ---------------------------------------------------------------- the map

void kxTiledMap::load(const char* path) {
    // The scope lasts through the whole read, so report lines from the reading name this path.
    kxDataScope scope(path);
    kxXmlDocument doc;
    if (!doc.read_file(path)) {
        kxDataReport::print("Can't read tiled file: %s\n", path);
        return;
    }
    read_map(doc.get_root("map"), path);
}

void kxTiledMap::load_text(const char* text, size_t length, const char* path) {
    // A null path becomes an empty string, both for the scope and as the base folder of tileset
    // files.
    kxDataScope scope(path ? path : "");
    kxXmlDocument doc;
    doc.read_text(text, length);
    read_map(doc.get_root("map"), path ? path : "");
}

void kxTiledMap::read_map(const kxXmlNode& map, const char* path) {
    width = map.get_int("width");
    height = map.get_int("height");
    // a map larger than a layer may be cannot be held: no size at all, so nothing sizes from it
    if (!kxDataReport::check("map width", width, 0, kxWorldLimits::max_map_cells) ||
        !kxDataReport::check("map height", height, 0, kxWorldLimits::max_map_cells) ||
        !kxDataReport::check("map cells (width x height)", static_cast<long long>(width) * height, 0,
                             kxWorldLimits::max_map_cells))
        width = height = 0;
    // Tile sizes are clamped into range, not zeroed.
    tile_width = static_cast<int>(
        kxDataReport::clamp("map tilewidth", map.get_int("tilewidth"), 0, kxWorldLimits::max_tile_size));
    tile_height = static_cast<int>(
        kxDataReport::clamp("map tileheight", map.get_int("tileheight"), 0, kxWorldLimits::max_tile_size));

    // Each array is emptied, then created at the count of its children. alloc in the walk below
    // returns null once an array is full, and that child is skipped.
    tilesets.destroy();
    layers.destroy();
    object_groups.destroy();
    image_layers.destroy();
    const int n_sets = count_children(map, "tileset");
    const int n_layers = count_children(map, "layer");
    const int n_groups = count_children(map, "objectgroup");
    const int n_images = count_children(map, "imagelayer");
    if (n_sets > 0) tilesets.create(n_sets);
    if (n_layers > 0) layers.create(n_layers);
    if (n_groups > 0) object_groups.create(n_groups);
    if (n_images > 0) image_layers.create(n_images);

    property_count = 0;
    kxXmlNode props = map.get_child("properties");
    for (kxXmlNode p = props.get_child(); p.is_valid(); p = p.get_next()) {
        // Each property past max_properties gets its own report line.
        if (property_count >= max_properties) {
            kxDataReport::print("Error kxTiledMap: no room for property\n");
            continue;
        }
        properties[property_count++].load_xml(p);
    }

    // One walk in document order: each kind fills its own array, one counter gives the order.
    int order = 0;
    for (kxXmlNode child = map.get_child(); child.is_valid(); child = child.get_next()) {
        const char* kind = child.get_name();
        if (strcmp(kind, "tileset") == 0) {
            kxTiledSet* set = tilesets.alloc();
            if (!set) continue;
            // firstgid defaults to 1 when the attribute is absent.
            int first_gid = 1;
            child.read_int("firstgid", first_gid);
            set->set_first_gid(first_gid);
            // An external tileset's path is relative to the map's folder. If that file cannot be
            // read, the set already taken from the array keeps only its first gid and is not
            // loaded.
            if (child.has_attribute("source")) {
                kxString set_path;
                kxFolderControl::get_folder_part(set_path, path);
                set_path += child.get_string("source");
                kxFolderControl::simplify_path(set_path);
                kxXmlDocument set_doc;
                if (!set_doc.read_file(set_path.get_chars())) {
                    kxDataReport::print("ERROR: can't tileset doc with name: %s\n", set_path.get_chars());
                    continue;
                }
                // This scope names the tileset file, so report lines from its loading and from the
                // image check point there, and not at the map.
                kxDataScope set_scope(set_path.get_chars());
                set->load_xml(set_doc.get_root());
                check_tileset_images(*set, set_path.get_chars());
            } else {
                set->load_xml(child);
                check_tileset_images(*set, path);
            }
        } else if (strcmp(kind, "layer") == 0) {
            kxTiledLayer* layer = layers.alloc();
            if (!layer) continue;
            // One counter is shared by three kinds, so a layer, an object group and another layer
            // get 0, 1 and 2. Tilesets take no order.
            layer->order = order++;
            read_layer(child, *layer, path);
        } else if (strcmp(kind, "objectgroup") == 0) {
            kxTiledObjectGroup* group = object_groups.alloc();
            if (!group) continue;
            group->order = order++;
            group->load_xml(child);
        } else if (strcmp(kind, "imagelayer") == 0) {
            kxTiledImageLayer* image_layer = image_layers.alloc();
            if (!image_layer) continue;
            image_layer->order = order++;
            image_layer->load_xml(child);
        }
    }
    int turned = 0;
    for (kxTiledObjectGroup& group : object_groups) {
        int index = 0;
        while (kxTiledObject* object = group.next_object(index)) turned += object->flipped_diagonally;
    }
    if (turned > 0)
        kxDataReport::print(
            "Error kxTiledMap: %d tile objects of %s are flipped diagonally; that is not supported, they keep "
            "their "
            "other flips\n",
            turned, path);
}

void kxTiledMap::read_layer(const kxXmlNode& node, kxTiledLayer& layer, const char* path) {
    const char* layer_name = node.get_string("name");
    const int w = node.get_int("width");
    const int h = node.get_int("height");
    // The area is computed in long long so a large w times h cannot overflow before the check.
    const long long area = static_cast<long long>(w) * h;
    if (w <= 0 || h <= 0 || area > kxTiledSet::max_tiles) {
        kxDataReport::print("Error kxTiledMap: layer %s of %s has the size %d x %d\n", layer_name, path, w, h);
        // A rejected layer keeps its name and stated size but has no room for cells.
        layer.setup(layer_name, w, h, 0);
        return;
    }
    kxXmlNode data = node.get_child("data");
    // Any encoding attribute is rejected. Only data with one child node per cell is read.
    if (data.has_attribute("encoding")) {
        kxDataReport::print("Error kxTiledMap: layer %s of %s is not in the XML encoding\n", layer_name, path);
        layer.setup(layer_name, w, h, 0);
        return;
    }
    // The capacity equals the area, so every non-empty cell fits.
    layer.setup(layer_name, w, h, static_cast<int>(area));
    // children past the layer's area would give cells outside it: they are not read. A map has
    // a node per cell: the nodes are walked directly, the column and row counted along.
    int i = 0, x = 0, y = 0;
    int flipped = 0;
    // i bounds the walk to the layer's area, so surplus nodes are not read.
    for (const rapidxml::xml_node<char>* t = data.is_valid() ? data.get_raw()->first_node() : nullptr; t && i < area;
         t = t->next_sibling(), ++i) {
        const rapidxml::xml_attribute<char>* a = t->first_attribute();
        while (a && !(a->name_size() == 3 && memcmp(a->name(), "gid", 3) == 0)) a = a->next_attribute();
        const char* text = a ? a->value() : "";
        while (*text == ' ' || *text == '\t') ++text;
        const int gid = leading_int(text);
        // Tiled keeps a tile's flips in the gid's top three bits; the rooms draw tiles unflipped
        if (*text != '-' && (static_cast<uint32_t>(gid) & flip_bits) != 0) ++flipped;
        else if (gid != 0) layer.add_cell(x, y, gid);
        // The position advances for every node, including empty and flipped ones, so it follows
        // row-major order. With w=4, node i=5 lands at x=1, y=1.
        if (++x == w) {
            x = 0;
            ++y;
        }
    }
    if (flipped > 0)
        kxDataReport::print(
            "Error kxTiledMap: layer %s of %s has %d flipped tiles; tiles are not flipped, they are left out\n",
            layer_name, path, flipped);
}

// Linear search, and the first property with a matching name wins.
kxTiledProperty* kxTiledMap::get_property(const char* name) {
    for (int i = 0; i < property_count; ++i)
        if (properties[i].name == name) return &properties[i];
    return nullptr;
}

kxTiledSet* kxTiledMap::get_tileset(const char* name) {
    for (kxTiledSet& s : tilesets)
        if (s.is_name(name)) return &s;
    return nullptr;
}

kxTiledLayer* kxTiledMap::get_layer(const char* name) {
    for (kxTiledLayer& l : layers)
        if (l.is_name(name)) return &l;
    return nullptr;
}

kxTiledObjectGroup* kxTiledMap::get_object_group(const char* name) {
    for (kxTiledObjectGroup& g : object_groups)
        if (g.is_name(name)) return &g;
    return nullptr;
}

kxTiledImageLayer* kxTiledMap::get_image_layer(const char* name) {
    // A null name matches no image layer.
    for (kxTiledImageLayer& l : image_layers)
        if (name && l.name == name) return &l;
    return nullptr;
}

// Takes the last set in list order whose first gid is at or below gid. This picks the right set
// when the sets appear in ascending first-gid order: with sets at 1 and 65, gid 70 finds the
// second, and gid 0 finds none.
kxTiledSet* kxTiledMap::get_tileset_for_gid(int gid) {
    kxTiledSet* found = nullptr;
    for (kxTiledSet& s : tilesets)
        if (s.get_first_gid() <= gid) found = &s;
    return found;
}

kxTiledTile* kxTiledMap::get_tile(int gid) {
    kxTiledSet* set = get_tileset_for_gid(gid);
    // The set's own lookup returns null when the gid lies past its tiles.
    return set ? set->get_tile(gid) : nullptr;
}

kxTiledProperty* kxTiledMap::next_property(int& index) {
    if (index < 0 || index >= property_count) return nullptr;
    return &properties[index++];
}

template <class T>
static T* next_of(kxDataVector<T>& list, int& index) {
    // The same cursor contract as the other next_* methods: start at 0, and the index ends past
    // the returned item.
    if (index < 0 || index >= list.get_count()) return nullptr;
    return &list[index++];
}

kxTiledSet* kxTiledMap::next_tileset(int& index) { return next_of(tilesets, index); }
kxTiledLayer* kxTiledMap::next_layer(int& index) { return next_of(layers, index); }
kxTiledObjectGroup* kxTiledMap::next_object_group(int& index) { return next_of(object_groups, index); }
kxTiledImageLayer* kxTiledMap::next_image_layer(int& index) { return next_of(image_layers, index); }
