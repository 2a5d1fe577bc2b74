// A Tiled map (.tmx) with its tilesets (inline or .tsx), tile layers, object groups and image
// layers, in the XML subset the block editor writes. Only the XML layer encoding is read.
//
// A map is read once, used while one room is built, and destroyed. Everything read from the
// file is bounded before it sizes an array: a bad map costs a line, never a huge allocation.
#pragma once

#include <cstddef>

#include "foundation/kxColor.h"
#include "foundation/kxDataListDynamic.h"
#include "foundation/kxDataVector.h"
#include "foundation/kxPair.h"
#include "foundation/kxResource.h"
#include "foundation/kxString.h"
#include "foundation/kxXmlNode.h"

// Integers of a list-valued property (time sets, colours).
struct kxTiledIntList {
    static const int capacity = 32;
    int values[capacity] = {};
    int count = 0;
    void add(int v) {
        if (count < capacity) values[count++] = v;
    }
};

class kxTiledProperty {
public:
    // Provided, so that lists of properties are not zero-filled before their strings are built.
    kxTiledProperty() {}

    kxString name;
    kxString value;

    // "name" and "value", "" when absent
    void load_xml(const kxXmlNode& node);
    void set(const char* n, const char* v) {
        name = n;
        value = v;
    }

    // The integer the text starts with (optional sign, digits); 0 otherwise.
    int get_int() const;
    // Integer text: not 0. Otherwise exactly "true", "yes" or "on".
    bool get_bool() const;
    // Opaque black, then up to four numbers split at ',', '.', '(', ')' and blanks.
    kxColor get_color() const;
    // Every number, split as for get_color, appended while the list has room.
    void get_int_list(kxTiledIntList& list) const;
};

class kxTiledImage {
public:
    kxString source;
    int width = 0;
    int height = 0;

    void load_xml(const kxXmlNode& node);
};

// A tileset holds every tile of its count, most of them bare: the image and properties
// live in a block made on first use, so a large tileset stays small.
class kxTiledTile {
public:
    static const int max_properties = 4;

    kxTiledTile() {}
    ~kxTiledTile() { delete extra; }
    kxTiledTile(const kxTiledTile& other) { *this = other; }
    kxTiledTile& operator=(const kxTiledTile& other);

    // The tile's own image (collections of images); empty when none.
    const kxTiledImage& get_image() const;
    kxTiledImage& edit_image();

    kxTiledProperty* get_property(const char* name);
    const kxTiledProperty* get_property(const char* name) const { return const_cast<kxTiledTile*>(this)->get_property(name); }
    kxTiledProperty* next_property(int& index);
    int get_property_count() const { return property_count; }
    int get_id() const { return id; }
    void set_id(int n) { id = n; }
    // Dropped silently when four are held.
    void add_property(const char* name, const char* value);

private:
    struct Extra {
        kxTiledImage image;
        kxTiledProperty properties[max_properties];
    };
    Extra& get_extra();

    int id = 0;
    int property_count = 0;
    Extra* extra = nullptr;
};

class kxTiledSet : public kxResource {
public:
    // Tiles of one tileset, and cells of one layer, beyond which the file is refused.
    static const int max_tiles = 1048576;

    kxTiledImage image;

    // One tileset element: inline, or the root of a .tsx file.
    void load_xml(const kxXmlNode& node);

    kxTiledTile* get_tile(int gid);
    kxTiledTile* get_tile_at(int index);
    kxPair get_tile_size() const { return kxPair(tile_width, tile_height); }
    int get_tile_count() const { return tiles.get_count(); }
    int get_first_gid() const { return first_gid; }
    void set_first_gid(int gid) { first_gid = gid; }
    int get_spacing() const { return spacing; }
    int get_margin() const { return margin; }
    int get_columns() const { return columns; }
    // Tiles with at least one property, in id order.
    kxTiledTile* next_tile_with_properties(int& index);

private:
    int first_gid = 1;
    int tile_width = 0;
    int tile_height = 0;
    int spacing = 0;
    int margin = 0;
    int tile_count = 0;
    int columns = 0;
    kxDataVector<kxTiledTile> tiles;
};

// Cells are written whole before they are counted: a layer's room is not zero-filled first.
struct kxTiledCell {
    kxTiledCell() {}
    int x;
    int y;
    int gid;
};

class kxTiledLayer : public kxResource {
public:
    int order = 0;

    // Name and size; room for the cells (none stored).
    void setup(const char* layer_name, int w, int h, int room);
    // Stored while there is room.
    void add_cell(int x, int y, int gid);

    kxTiledCell* next_cell(int& index);
    int get_gid(int x, int y) const;
    kxPair get_size() const { return kxPair(width, height); }
    int get_cell_count() const { return cells.get_count(); }

private:
    kxDataVector<kxTiledCell> cells;
    int width = 0;
    int height = 0;
};

class kxTiledObject {
public:
    static const int max_points = 128;

    // No zero-filling pass before the members' own initialisers: maps hold thousands.
    kxTiledObject() {}

    int id = 0;
    int gid = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    // Up to 128, relative to (x, y); storage is made for objects that have points.
    kxDataVector<kxPair> points;
    int point_count = 0;
    bool flipped_horizontally = false;
    bool flipped_vertically = false;
    bool flipped_diagonally = false;  // bit 29 of the gid: a turn the drawing does not make
    kxDataListDynamic<kxTiledProperty, 8> properties;

    void load_xml(const kxXmlNode& node);
    // Replaces the points by those of a "points" text ("0,0 32,0 32,16").
    void read_points(const char* text);

    kxTiledProperty* get_property(const char* name);
    const kxTiledProperty* get_property(const char* name) const { return const_cast<kxTiledObject*>(this)->get_property(name); }
    kxPair get_bottom_left() const;
    kxPair get_size(bool& has_points) const;
};

class kxTiledObjectGroup : public kxResource {
public:
    int order = 0;

    void load_xml(const kxXmlNode& node);
    kxTiledObject* get_object(int id);
    kxTiledObject* next_object(int& index);
    int get_object_count() const { return objects.get_count(); }

private:
    kxDataVector<kxTiledObject> objects;
};

class kxTiledImageLayer {
public:
    static const int max_properties = 8;

    kxString name;
    kxTiledImage image;
    int offset_x = 0;
    int offset_y = 0;
    int order = 0;

    void load_xml(const kxXmlNode& node);
    kxTiledProperty* get_property(const char* property_name);
    int get_property_count() const { return property_count; }

private:
    kxTiledProperty properties[max_properties];
    int property_count = 0;
};

class kxTiledMap {
public:
    static const int max_properties = 64;

    kxTiledMap() = default;
    kxTiledMap(const kxTiledMap&) = delete;
    kxTiledMap& operator=(const kxTiledMap&) = delete;

    // Reads the map file; "Can't read tiled file: <path>" when it cannot be read.
    void load(const char* path);
    // The same from text; path names the map in messages and places its external tilesets.
    void load_text(const char* text, size_t length, const char* path = "");

    kxTiledProperty* get_property(const char* name);
    kxTiledSet* get_tileset(const char* name);
    kxTiledLayer* get_layer(const char* name);
    kxTiledObjectGroup* get_object_group(const char* name);
    kxTiledImageLayer* get_image_layer(const char* name);
    // The last tileset in file order whose first gid is at most gid.
    kxTiledSet* get_tileset_for_gid(int gid);
    kxTiledTile* get_tile(int gid);

    kxTiledProperty* next_property(int& index);
    kxTiledSet* next_tileset(int& index);
    kxTiledLayer* next_layer(int& index);
    kxTiledObjectGroup* next_object_group(int& index);
    kxTiledImageLayer* next_image_layer(int& index);

    kxPair get_map_size() const { return kxPair(width, height); }
    kxPair get_tile_size() const { return kxPair(tile_width, tile_height); }
    int get_property_count() const { return property_count; }
    int get_tileset_count() const { return tilesets.get_count(); }
    int get_layer_count() const { return layers.get_count(); }
    int get_object_group_count() const { return object_groups.get_count(); }
    int get_image_layer_count() const { return image_layers.get_count(); }

private:
    void read_map(const kxXmlNode& root, const char* path);
    void read_layer(const kxXmlNode& node, kxTiledLayer& layer, const char* path);

    int tile_width = 0;
    int tile_height = 0;
    int width = 0;
    int height = 0;
    kxTiledProperty properties[max_properties];
    int property_count = 0;
    kxDataVector<kxTiledSet> tilesets;
    kxDataVector<kxTiledLayer> layers;
    kxDataVector<kxTiledImageLayer> image_layers;
    kxDataVector<kxTiledObjectGroup> object_groups;
};
