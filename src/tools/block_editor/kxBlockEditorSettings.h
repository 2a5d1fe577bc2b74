// What the block editor reads from "block_editor.xml": the floor plane, camera speeds, the
// colour fade range and where the room's files and tilesets live.
#pragma once

#include "foundation/kxString.h"

class kxXmlNode;

class kxBlockEditorSettings {
public:
    static constexpr int max_sets = 8;

    // Camera speeds: a frame's move stays well within the view's depth (25000), and a turn
    // rate is at most 100 radians a window's width (its sign turns the view with or against the
    // mouse).
    static constexpr double min_move_speed = 0.001;
    static constexpr double max_move_speed = 10000.0;
    static constexpr double max_mouse_speed = 100.0;

    // The values a field keeps when the file does not give it one it can use.
    static constexpr int default_plane_w = 4;
    static constexpr int default_plane_h = 2;
    static constexpr int default_tile_size = 48;
    static constexpr float default_move_speed = 25.0f;
    static constexpr float default_mouse_speed = -3.0f;
    static constexpr int default_min_z = -6;
    static constexpr int default_max_z = 11;

    kxBlockEditorSettings();

    // Reads the child elements of the settings root. A missing element other than "surface"
    // prints one line and its fields keep their values. Each number is read whole
    // (kxDataRange::read_int, read_float): an absent one, text that is no number, or a number
    // outside its range (sizes not positive, a plane side past the columns or the blocks of a
    // column the block container holds, a tile size past the world's 4096, a fade level whose
    // range times the tile size would leave kxFixed, speeds above) takes the default, the last
    // two with one line. A plane of more blocks than the container holds in all, and a fade
    // range whose min_z lies above its max_z, take the default pair with one line; it quotes
    // the texts the file gave and marks a value it did not give as "(the default)".
    void load_xml(const kxXmlNode& root);

    // The room's files under the data root. False (one line, out empty) when the room's
    // folder or name could lead outside the data root.
    bool get_blocks_path(kxString& out) const;
    bool get_map_path(kxString& out) const;
    bool get_scripts_path(kxString& out) const;
    // The room folder under the data root, with the same check.
    bool get_folder_path(kxString& out) const;

    kxString surface_image;
    kxString surface_sprite;
    kxString surface_picture;
    int plane_w = default_plane_w;
    int plane_h = default_plane_h;
    int tile_size = default_tile_size;
    float move_speed = default_move_speed;
    float mouse_speed = default_mouse_speed;
    int min_z = default_min_z;
    int max_z = default_max_z;
    kxString path;
    kxString folder;
    kxString name;
    kxString main_image;
    kxString main_set;
    kxString object_set;
    kxString template_set;
    kxString transparent_set;
    kxString sets[max_sets];
    int set_count = 0;

private:
    bool is_room_safe() const;
    bool get_room_file(kxString& out, const char* ending) const;
    const kxString& get_room_folder() const;
};
