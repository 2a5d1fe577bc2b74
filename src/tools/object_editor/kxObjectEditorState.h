// The object and lighting editor: steps through an area's object kinds, moves and resizes every
// box of a kind from the keyboard (body parts, dark and light areas, activation bounds, lights,
// sound, particle emitter), edits the selected light in a panel while the object is shown lit
// as the world draws it, measures the isometric parts' offsets from their sprites and writes
// the area-objects file back. Nothing in the game pushes it; a developer build does.
// The area catalogue it edits (most of its memory) is made at the first enter.
#pragma once

#include <memory>
#include <string>

#include "engine/kxGameState.h"
#include "foundation/kxColor.h"
#include "foundation/kxFixedClampedBox.h"
#include "foundation/kxString.h"
#include "game/kxLightingData.h"
#include "gui/kxGuiElement.h"
#include "gui/kxGuiPicture.h"
#include "gui/kxGuiText.h"
#include "render/kxBasicBatcher.h"
#include "render/kxSpriteDataContainer.h"
#include "render/kxTexture.h"
#include "tools/object_editor/kxObjectEditorKeyAxes.h"
#include "tools/object_editor/kxObjectEditorLightWindow.h"
#include "tools/object_editor/kxObjectEditorViews.h"
#include "world/kxWorldAreaObjects.h"

class kxEditorResources;
class kxKeyboard;
class kxMouse;
class kxXmlNode;

// What "object_editor.xml" gives: the folder and files, the plane colour, the lighting pack and
// the light panel's style.
class kxObjectEditorSettings {
public:
    kxString path_name;
    kxString objects_file;
    kxString texture_name;
    kxString sprite_name;
    kxString result_name;
    kxColor plane_color;
    kxLightingPack lighting_pack;
    kxObjectEditorLightWindowStyle light_window_style;

    // A missing node prints one line naming it and gives that node's defaults. Numbers are read
    // whole and held to their ranges (kxDataRange::read_int): a fault is one line naming the
    // file, the field, its text and the value used.
    void load_xml(const kxXmlNode& root);
};

class kxObjectEditorState : public kxGameState {
public:
    enum { KIND_BODY = 0, KIND_AREA, KIND_ACTIVATION, KIND_LIGHT, KIND_SOUND, KIND_PARTICLES, KIND_COUNT };
    static const int list_capacity = 512;

    kxObjectEditorState();
    ~kxObjectEditorState() override;
    kxObjectEditorState(const kxObjectEditorState&) = delete;
    kxObjectEditorState& operator=(const kxObjectEditorState&) = delete;

    // Keeps the resources (null in tests: no logo, font or panel graphics) and the devices;
    // binds the editor batcher and lays out the corner texts.
    void init(kxEditorResources* resources);
    void enter() override;
    void exit() override {}
    void update() override;
    void draw() override;

    // "object_editor.xml" in the data root; false (nothing changed) when it cannot be read.
    bool load_settings();
    bool has_kind(int kind) const;
    void next_kind();
    void next_object();
    void previous_object();
    void next_part();
    void previous_part();
    void next_area();
    void next_light();
    void previous_light();
    void copy_box();
    void paste_box();
    // Folder + result name; the line only after the writer succeeded. Refused (one line) when
    // the last enter could not read the objects file, or read no objects from it while a result
    // is there. A result this enter's saves did not write (an earlier run's) is first kept as
    // "<name>.<n>.<ext>", the first n free, with a line saying so.
    bool save();
    static const int max_kept_aside = 9999;
    bool measure_isometric_parts();
    void apply_zoom();
    void pan_view();

    kxObjectEditorSettings settings;

    // ---- what tests and the developer program look at ----
    // Made when first asked for (enter asks): the game creates the editor but never enters it.
    kxWorldAreaObjects& get_area_objects();
    // Null until the area objects were made.
    const kxWorldAreaObjects* find_area_objects() const { return area_objects.get(); }
    int get_object_count() const { return object_count; }
    kxStaticObjectData* get_object(int i) const { return i >= 0 && i < object_count ? objects[i] : nullptr; }
    kxStaticObjectData* get_current_object() const { return current_object; }
    int get_current_index() const { return current_index; }
    int get_kind() const { return kind; }
    void set_kind(int k) { kind = k; }
    int get_selected_part() const { return selected_part; }
    int get_selected_area() const { return selected_area; }
    int get_selected_light() const { return selected_light; }
    int get_zoom() const { return zoom; }
    int get_lighting_index() const { return lighting_index; }
    bool get_overlays() const { return overlays; }
    bool has_clipboard() const { return clipboard_valid; }
    const kxFixedBox get_view_box() const { return view_box.get_box(); }
    // The box the current kind edits, null when it has none.
    kxFixedCube* get_kind_box();
    // What the three corner texts show.
    const kxString& get_id_label() const { return id_label; }
    const kxString& get_kind_label() const { return kind_label; }
    const kxString& get_part_label() const { return part_label; }
    kxObjectEditorLightWindow& get_light_window() { return light_window; }
    kxObjectEditorPlaneView& get_plane_view() { return plane_view; }
    kxObjectEditorObjectView& get_object_view() { return object_view; }
    kxObjectEditorKeyAxes& get_keys() { return keys; }
    kxBasicBatcher& get_editor_batcher() { return editor_batcher; }
    kxSpriteDataContainer& get_sprites() { return sprites; }
    // The lighting entry's light (sun + ambient, saturated) and shadow colours.
    void get_frame_colors(kxColor& light, kxColor& shadow) const;

private:
    void select_object(int index);
    bool is_kind_isometric() const;
    void show_text(kxGuiText& text, kxString& label, const char* value);
    void show_part_name();
    void clear_selections();
    // Writes earlier to a free name beside path and content over path, both or neither.
    bool keep_aside(const kxString& path, const std::string& earlier, const std::string& content);

    kxEditorResources* resources = nullptr;
    kxKeyboard* keyboard = nullptr;
    kxMouse* mouse = nullptr;
    kxStaticObjectData* current_object = nullptr;
    int current_index = 0;
    int selected_part = -1;
    int selected_area = -1;
    int selected_light = -1;
    kxStaticObjectData* objects[list_capacity] = {};
    int object_count = 0;
    kxObjectEditorPlaneView plane_view;
    kxObjectEditorObjectView object_view;
    int lighting_index = 0;
    kxObjectEditorLightWindow light_window;
    kxObjectEditorKeyAxes keys;
    std::unique_ptr<kxWorldAreaObjects> area_objects;
    kxBasicBatcher editor_batcher;
    kxTexture texture;
    kxSpriteDataContainer sprites;
    kxFixedClampedBox view_box;
    int kind = KIND_BODY;
    kxGuiElement gui_root;
    kxGuiPicture logo;
    kxGuiText id_text;
    kxGuiText kind_text;
    kxGuiText part_text;
    kxString id_label, kind_label, part_label;
    bool clipboard_valid = false;
    kxFixedCube clipboard;
    int zoom = 1;
    kxFixed pan_step = kxFixed::from_int(3);
    bool overlays = true;
    bool source_read = false;
    kxString source_path;  // the objects file the last enter read or tried
    std::string last_saved;  // what this enter's last save wrote
};
