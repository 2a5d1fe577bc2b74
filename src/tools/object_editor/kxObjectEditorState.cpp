/*
 * Runs the object editor screen. enter reads the settings, loads the objects file into an area
 * list created on first use, gathers its static, collectable and pickable records into one flat
 * list, loads the sprite atlas and builds the views and the light panel. Each update reads the
 * keyboard: numpad keys zoom, pan and cycle the lighting entry; right shift cycles through the
 * kinds the current object has; the key axes step objects and entries and edit the current kind's
 * box; left shift with S, I, C or V saves, measures isometric parts, copies or pastes a box. All
 * of these share the selection state (current_object, kind and three selected indices), which
 * select_object resets. draw renders the plane, the lit object, the overlays and then the GUI.
 */
#include "tools/object_editor/kxObjectEditorState.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/kxEngine.h"
#include "foundation/kxKeyNames.h"
#include "engine/kxKeyboard.h"
#include "engine/kxMouse.h"
#include "foundation/kxAtomicFile.h"
#include "foundation/kxDataReport.h"
#include "foundation/kxFileCheck.h"
#include "foundation/kxFolderControl.h"
#include "foundation/kxXmlDocument.h"
#include "foundation/kxXmlNode.h"
#include "game/kxEditorResources.h"
#include "tools/asset_tools/kxAssetFiles.h"
#include "tools/object_editor/kxObjectEditorParts.h"

namespace {
// This table is indexed by kind, so its order must follow the KIND_ constants.
const char* const kind_names[kxObjectEditorState::KIND_COUNT] = {"body", "dark area", "activation", "light", "sound", "particle emitter"};

// The invalid node is still returned after the report, so the caller goes on reading from it
// instead of stopping.
kxXmlNode settings_node(const kxXmlNode& root, const char* name) {
    kxXmlNode node = root.get_child(name);
    if (!node.is_valid()) kxDataReport::print("Object editor settings lack the element %s\n", name);
    return node;
}

// Only values above 255 are clamped; for example, 200 + 100 gives 255.
uint8_t saturated(int v) { return static_cast<uint8_t>(v > 255 ? 255 : v); }

void folder_path(kxString& out, const kxString& folder, const kxString& name) {
    // Without p_folder_control, out stays as it was, so a caller reusing one kxString keeps its
    // previous path.
    if (p_folder_control) p_folder_control->get_path(out, folder.get_chars(), name.get_chars());
}
}  // namespace

kxObjectEditorState::kxObjectEditorState() { set_name("object_editor_state"); }

kxObjectEditorState::~kxObjectEditorState() = default;

kxWorldAreaObjects& kxObjectEditorState::get_area_objects() {
    // The list is created on first use and kept across later enters.
    if (!area_objects) area_objects.reset(new kxWorldAreaObjects());
    return *area_objects;
}

void kxObjectEditorState::init(kxEditorResources* r) {
    resources = r;
    // Without an engine, keyboard stays null and update returns at once.
    keyboard = p_engine ? p_engine->get_keyboard() : nullptr;
    mouse = p_engine ? &p_engine->get_mouse() : nullptr;
    const kxPair window = p_engine ? p_engine->get_window_size() : kxPair(0, 0);
    const float w = static_cast<float>(window.x), h = static_cast<float>(window.y);
    kxObjectEditorBinding::bind_copy(editor_batcher, "editor_batcher", -1);
    editor_batcher.set_view(kxRect(0.0f, 0.0f, w, h));
    if (resources) editor_batcher.set_texture(&resources->get_texture(), 0);

    gui_root.add_child(&logo);
    gui_root.add_child(&id_text);
    gui_root.add_child(&kind_text);
    gui_root.add_child(&part_text);
    gui_root.set_batcher(&editor_batcher, true);
    if (resources) gui_root.set_sprite_container(&resources->get_sprites(), true);
    gui_root.reset_to_size(kxVector2(w, h));
    if (resources) logo.set_sprite("boltcrane_mini");
    logo.place_in_parent(8, kxVector2());

    kxGuiTextStyle style;
    style.font = resources ? &resources->get_font() : nullptr;
    style.scale = 2.0f;
    style.color = kxColor::white;
    style.set_size_for_lines(w, 1);
    struct Corner {
        kxGuiText* text;
        kxString* label;
        const char* value;
        int align;
        kxVector2 offset;
    };
    // Each corner text gets its own align and offset, and its label records the shown value so the
    // label always matches the text on screen.
    const Corner corners[] = {{&id_text, &id_label, "0", 0, kxVector2(4.0f, 4.0f)},
                              {&kind_text, &kind_label, "body", 2, kxVector2(-4.0f, 4.0f)},
                              {&part_text, &part_label, "", 6, kxVector2(4.0f, -4.0f)}};
    for (const Corner& c : corners) {
        style.align = c.align;
        *c.label = c.value;
        c.text->set_text_with_style(c.value, style);
        c.text->place_in_parent(c.align, c.offset);
    }
    gui_root.update_transform();
}

bool kxObjectEditorState::load_settings() {
    if (!p_folder_control) return false;
    kxString path;
    p_folder_control->get_path(path, "object_editor.xml");
    // A missing file returns false and leaves the earlier settings in place; enter ignores the
    // result and goes on with them.
    if (!kxFolderControl::file_exists(path.get_chars())) return false;
    return kx_read_xml_file(path.get_chars(), [&](const kxXmlNode& root) { settings.load_xml(root); });
}

void kxObjectEditorSettings::load_xml(const kxXmlNode& root) {
    // These names are joined later through folder_path in enter, save and measure_isometric_parts.
    path_name = settings_node(root, "path").get_string("name");
    const kxXmlNode objects_node = settings_node(root, "objects");
    objects_file = objects_node.get_string("xml_file");
    texture_name = objects_node.get_string("texture");
    sprite_name = objects_node.get_string("sprite");
    result_name = settings_node(root, "result").get_string("name");
    // the one pack the editor shows, never looked up: an id or a time it cannot use takes the
    // nearest usable value
    lighting_pack.load_xml(settings_node(root, "lighting_pack"), 1, kxDataRange::Mend::nearest_bound);
    kxDataRange("plane_color").read_color(settings_node(root, "plane_color"), plane_color);
    // The style is reset before reading, so a file without light_window yields the default style
    // rather than the previous one.
    light_window_style = kxObjectEditorLightWindowStyle();
    const kxXmlNode window = settings_node(root, "light_window");
    if (window.is_valid()) light_window_style.load_xml(window);
}

void kxObjectEditorState::enter() {
    load_settings();
    kxString path;
    folder_path(path, settings.path_name, settings.objects_file);
    kxWorldAreaObjects& area = get_area_objects();
    // a list kept from before is not this file's: save refuses to write it over anything
    source_read = area.load_xml(path.get_chars());
    // The path is kept even when reading failed, so save can name the file in its refusal.
    source_path = path;
    last_saved.clear();

    object_count = 0;
    // The order is statics, then collectables, then pickables. Records past list_capacity do not
    // reach the editor.
    for (int i = 0; i < area.static_count && object_count < list_capacity; ++i) objects[object_count++] = &area.statics[i];
    for (int i = 0; i < area.collectable_count && object_count < list_capacity; ++i)
        objects[object_count++] = &area.collectables[i];
    for (int i = 0; i < area.pickable_count && object_count < list_capacity; ++i)
        objects[object_count++] = &area.pickables[i];
    current_index = 0;

    keys.init(keyboard);
    folder_path(path, settings.path_name, settings.sprite_name);
    sprites.load(path.get_chars());
    folder_path(path, settings.path_name, settings.texture_name);
    texture.load(path.get_chars());
    sprites.check_image(texture);

    // Each held pan key moves the view 3 units per update.
    pan_step = kxFixed::from_int(3);
    view_box.remove_limits();
    zoom = 1;
    view_box.set_anchored_position(kxFixedVector2(), 4);
    apply_zoom();

    // Clearing current_object makes next_object start at index 0 instead of stepping past an
    // object from the old file.
    current_object = nullptr;
    clear_selections();
    // a new catalogue: the view must not keep sprites of the old atlas
    object_view.set_object(nullptr);
    // nor the panel a light of the old catalogue: the same pool slot bound again would keep the
    // old object's preview offset
    light_window.set_light(nullptr, kxFixedVector3());
    // without objects the id text says so (the list would be indexed empty)
    if (object_count == 0) show_text(id_text, id_label, "-");
    // With objects present, this selects the first one and its first present kind.
    next_object();
    lighting_index = 0;

    int layer = 0;
    plane_view.init(settings.plane_color, sprites, &texture, "blank_white", layer);
    layer = 10;
    object_view.init(sprites, &texture, &plane_view.get_footprint_batcher(), layer);

    kxObjectEditorGuiContext context;
    context.batcher = &editor_batcher;
    context.sprite_container = resources ? &resources->get_sprites() : nullptr;
    context.font = resources ? &resources->get_font() : nullptr;
    context.screen_w = static_cast<int>(gui_root.get_size().x);
    context.screen_h = static_cast<int>(gui_root.get_size().y);
    context.pixel_snap = 1;
    light_window.build(settings.light_window_style, context);

    overlays = true;
    kind = KIND_BODY;
    show_text(kind_text, kind_label, kind_names[KIND_BODY]);
    // The clipboard starts empty, so Shift+V does nothing until a box is copied.
    clipboard_valid = false;
}

// ---- update ----

void kxObjectEditorState::update() {
    if (!keyboard) return;
    // While the light kind is shown, the light panel gets the view box every update, before any
    // key is handled.
    if (kind == KIND_LIGHT) light_window.update(view_box.get_box());
    if (keyboard->is_key_pressed(KX_KEY_ESC)) {
        if (p_engine) p_engine->quit();
        return;
    }
    if (keyboard->is_key_pressed(KX_KEY_NUM_MINUS)) {
        // A larger zoom enlarges the view box in apply_zoom, so NUM_MINUS shows more of the scene
        // and NUM_PLUS less. zoom stays within -2..3.
        if (zoom < 3) ++zoom;
        apply_zoom();
    }
    if (keyboard->is_key_pressed(KX_KEY_NUM_PLUS)) {
        if (zoom > -2) --zoom;
        apply_zoom();
    }
    pan_view();
    const int entries = settings.lighting_pack.entry_count;
    // Both keys wrap; for example, with 4 entries, stepping back from 0 gives 3 and stepping
    // forward from 3 gives 0.
    if (entries > 0 && keyboard->is_key_pressed(KX_KEY_NUM_DIVIDE)) lighting_index = lighting_index > 0 ? lighting_index - 1 : entries - 1;
    if (entries > 0 && keyboard->is_key_pressed(KX_KEY_NUM_MULTIPLY)) lighting_index = lighting_index + 1 < entries ? lighting_index + 1 : 0;
    if (keyboard->is_key_pressed(KX_KEY_NUM0)) overlays = !overlays;

    // While left shift is held, keys.update is skipped, so no object, entry or box step happens in
    // that frame.
    if (keyboard->is_key_held(KX_KEY_LEFT_SHIFT)) {
        if (keyboard->is_key_pressed(KX_KEY_S)) save();
        if (keyboard->is_key_pressed(KX_KEY_I)) measure_isometric_parts();
        if (keyboard->is_key_pressed(KX_KEY_C)) copy_box();
        if (keyboard->is_key_pressed(KX_KEY_V) && clipboard_valid) paste_box();
    } else {
        keys.update();
        if (keys.get_object_step() > 0) next_object();
        if (keys.get_object_step() < 0) previous_object();
        if (keyboard->is_key_pressed(KX_KEY_RIGHT_SHIFT)) next_kind();
        const int step = keys.get_list_step();
        switch (kind) {
            case KIND_BODY:
                if (step > 0) next_part();
                if (step < 0) previous_part();
                // Body parts go through the collision-aware editor instead of the plain box edit
                // below.
                if (current_object && selected_part >= 0) kxObjectEditorParts::edit_selected_part(*current_object, selected_part, keys);
                break;
            case KIND_AREA:
                // both directions step forward
                if (step != 0) next_area();
                break;
            case KIND_LIGHT:
                if (step > 0) next_light();
                if (step < 0) previous_light();
                break;
            default: break;
        }
        if (kind != KIND_BODY) {
            // Every other kind edits its box directly. The isometric flag comes from the selected
            // entry, so switching entries can change how the keys act.
            if (kxFixedCube* box = get_kind_box()) keys.edit_cube(*box, is_kind_isometric());
        }
    }
    gui_root.update();
}

void kxObjectEditorState::apply_zoom() {
    int scale = 1;
    // Example: with a base size of 640 by 360, zoom 2 gives 1280 by 720, zoom 1 keeps it, zoom 0
    // halves it to 320 by 180 and zoom -2 quarters it to 160 by 90.
    kxPair size = p_engine ? p_engine->get_scaled_size(scale, 360) : kxPair(0, 0);
    if (zoom >= 1) {
        size.x *= zoom;
        size.y *= zoom;
    } else {
        size.x /= 2 - zoom;
        size.y /= 2 - zoom;
    }
    // The box is rebuilt around its current centre, so zooming keeps the view centred on the same
    // point.
    const kxFixedVector2 centre = view_box.get_anchor_point(4);
    const kxFixedVector2 near(centre.x - kxFixed::from_int(size.x / 2), centre.y - kxFixed::from_int(size.y / 2));
    view_box.set_box(kxFixedBox(near, kxFixedVector2(near.x + kxFixed::from_int(size.x), near.y + kxFixed::from_int(size.y))));
}

void kxObjectEditorState::pan_view() {
    // NUM5 puts the centre back at the origin.
    if (keyboard->is_key_pressed(KX_KEY_NUM5)) {
        view_box.set_anchored_position(kxFixedVector2(), 4);
        apply_zoom();
    }
    struct Pan {
        int key, dx, dy;
    };
    static const Pan pans[] = {{KX_KEY_NUM7, -1, -1}, {KX_KEY_NUM8, 0, -1}, {KX_KEY_NUM9, 1, -1}, {KX_KEY_NUM4, -1, 0},
                               {KX_KEY_NUM6, 1, 0},   {KX_KEY_NUM1, -1, 1}, {KX_KEY_NUM2, 0, 1},  {KX_KEY_NUM3, 1, 1}};
    kxFixedVector2 move;
    for (const Pan& p : pans) {
        // Held keys add up: NUM8 with NUM6 moves by (3, -3), and opposite keys cancel out, in
        // which case nothing moves.
        if (!keyboard->is_key_held(p.key)) continue;
        move.x += pan_step * kxFixed::from_int(p.dx);
        move.y += pan_step * kxFixed::from_int(p.dy);
    }
    if (move.x.is_zero() && move.y.is_zero()) return;
    view_box.move(move);
    apply_zoom();
}

// ---- kinds and selections ----

bool kxObjectEditorState::has_kind(int k) const {
    const kxStaticObjectData* o = current_object;
    if (!o) return false;
    switch (k) {
        case KIND_BODY: return o->body_count > 0;
        case KIND_AREA: return o->area_count > 0;
        case KIND_ACTIVATION: return o->activation != kxStaticObjectData::ACTIVATION_NONE;
        case KIND_LIGHT: return o->light_count > 0;
        // Sound has no count; it counts as present when it has a name.
        case KIND_SOUND: return o->sound.has_name();
        case KIND_PARTICLES: return o->particle_emitter.type_count > 0;
        default: return false;
    }
}

void kxObjectEditorState::next_kind() {
    int found = -1;
    // The kinds after the current one are tried in cyclic order, and the current kind itself is
    // skipped. If no other kind is present, kind stays as it is.
    for (int step = 1; step < KIND_COUNT && found < 0; ++step)
        if (has_kind((kind + step) % KIND_COUNT)) found = (kind + step) % KIND_COUNT;
    if (found < 0) return;
    // Leaving a kind clears its selection, so the next_* call on entering that kind again starts
    // at entry 0.
    if (kind == KIND_BODY) selected_part = -1;
    if (kind == KIND_AREA) selected_area = -1;
    if (kind == KIND_LIGHT) selected_light = -1;
    kind = found;
    if (kind == KIND_BODY) next_part();
    if (kind == KIND_AREA) next_area();
    if (kind == KIND_LIGHT) next_light();
    show_text(kind_text, kind_label, kind_names[kind]);
}

void kxObjectEditorState::clear_selections() {
    selected_part = selected_area = selected_light = -1;
}

void kxObjectEditorState::select_object(int index) {
    current_index = index;
    current_object = objects[index];
    clear_selections();
    next_part();
    char text[16];
    snprintf(text, sizeof(text), "%d", current_object->id_name.id);
    show_text(id_text, id_label, text);
    // next_kind searches from the kind after KIND_SOUND, so the new object opens on the first
    // present kind in that cyclic order. With no other kind present, kind stays KIND_SOUND.
    kind = KIND_SOUND;
    next_kind();
}

void kxObjectEditorState::next_object() {
    if (object_count == 0) return;
    // Stepping wraps: the last object is followed by index 0.
    select_object(current_object ? (current_index + 1) % object_count : 0);
}

void kxObjectEditorState::previous_object() {
    if (object_count == 0) return;
    select_object(current_object ? (current_index > 0 ? current_index - 1 : object_count - 1) : 0);
}

void kxObjectEditorState::show_part_name() {
    if (current_object && selected_part >= 0) show_text(part_text, part_label, current_object->bodies[selected_part].sprite.get_chars());
}

void kxObjectEditorState::next_part() {
    const int n = current_object ? current_object->body_count : 0;
    if (n == 0) return;
    // With no selection, this picks 0; otherwise it wraps, so with 3 parts, 2 is followed by 0.
    selected_part = selected_part < 0 ? 0 : (selected_part + 1) % n;
    show_part_name();
}

void kxObjectEditorState::previous_part() {
    const int n = current_object ? current_object->body_count : 0;
    if (n == 0) return;
    selected_part = selected_part < 0 ? 0 : (selected_part > 0 ? selected_part - 1 : n - 1);
    show_part_name();
}

void kxObjectEditorState::next_area() {
    const int n = current_object ? current_object->area_count : 0;
    if (n == 0) return;
    selected_area = selected_area < 0 ? 0 : (selected_area + 1) % n;
}

void kxObjectEditorState::next_light() {
    const int n = current_object ? current_object->light_count : 0;
    if (n == 0) return;
    selected_light = selected_light < 0 ? 0 : (selected_light + 1) % n;
    // The view is bound to the object first, so the offset handed to the panel belongs to this
    // object.
    object_view.set_object(current_object);
    light_window.set_light(current_object->lights[selected_light], object_view.get_offset());
}

void kxObjectEditorState::previous_light() {
    const int n = current_object ? current_object->light_count : 0;
    if (n == 0) return;
    selected_light = selected_light < 0 ? 0 : (selected_light > 0 ? selected_light - 1 : n - 1);
    object_view.set_object(current_object);
    light_window.set_light(current_object->lights[selected_light], object_view.get_offset());
}

kxFixedCube* kxObjectEditorState::get_kind_box() {
    // The result is null whenever the kind is absent or nothing is selected; copy, paste and the
    // box edit then do nothing.
    kxStaticObjectData* o = current_object;
    if (!o) return nullptr;
    switch (kind) {
        case KIND_BODY: return selected_part >= 0 ? &o->bodies[selected_part].bounds : nullptr;
        case KIND_AREA: return selected_area >= 0 ? &o->areas[selected_area].shape : nullptr;
        case KIND_ACTIVATION: return o->activation != kxStaticObjectData::ACTIVATION_NONE ? &o->activation_bounds : nullptr;
        case KIND_LIGHT: return selected_light >= 0 && o->lights[selected_light] ? &o->lights[selected_light]->bounds : nullptr;
        case KIND_SOUND: return o->sound.has_name() ? &o->sound.bounds : nullptr;
        case KIND_PARTICLES: return o->particle_emitter.type_count > 0 ? &o->particle_emitter.bounds : nullptr;
        default: return nullptr;
    }
}

bool kxObjectEditorState::is_kind_isometric() const {
    const kxStaticObjectData* o = current_object;
    if (!o) return false;
    // KIND_BODY falls to the default and is never isometric here.
    switch (kind) {
        case KIND_AREA: return selected_area >= 0 && o->areas[selected_area].type == kxLightAreaData::TYPE_ISOMETRIC;
        case KIND_ACTIVATION: return o->activation == kxStaticObjectData::ACTIVATION_ISOMETRIC;
        case KIND_LIGHT: return selected_light >= 0 && o->lights[selected_light] && o->lights[selected_light]->isometric;
        case KIND_SOUND: return o->sound.isometric;
        case KIND_PARTICLES: return o->particle_emitter.bounds_type == kxParticleEmitterData::BOUNDS_ISOMETRIC;
        default: return false;
    }
}

void kxObjectEditorState::copy_box() {
    const kxFixedCube* box = get_kind_box();
    if (!box) return;
    // The copy is by value and survives object and kind changes, so a box can be pasted onto
    // another object or kind.
    clipboard = *box;
    clipboard_valid = true;
}

void kxObjectEditorState::paste_box() {
    kxFixedCube* box = get_kind_box();
    if (box && clipboard_valid) *box = clipboard;
}

// ---- files ----

bool kxObjectEditorState::save() {
    // Without a read source, the in-memory list could be empty or belong to an earlier file, so
    // nothing is written.
    if (!source_read) {
        printf("Nothing saved: the objects file %s was not read\n", kxDataReport::shown(source_path).c_str());
        return false;
    }
    kxString relative;
    if (!settings.path_name.is_empty()) {
        // relative is built only for the check inside the data root; for example, path_name "data"
        // and result "objects.xml" give "data/objects.xml".
        relative = settings.path_name;
        relative += "/";
    }
    relative += settings.result_name;
    if (settings.result_name.is_empty() || !kxAssetFiles::is_inside_root(relative.get_chars())) {
        kxDataReport::print("Refused object data path outside the data root: %s\n", relative.get_chars());
        return false;
    }
    kxString path;
    folder_path(path, settings.path_name, settings.result_name);
    const kxWorldAreaObjects& area = get_area_objects();
    struct stat held;
    // lstat does not follow links, so held describes the entry at path itself.
    const bool result_there = lstat(path.get_chars(), &held) == 0;
    // an atlas, a misspelt file or an empty one named as the source reads as no objects
    if (area.get_record_count() == 0 && result_there) {
        printf("Nothing saved: the objects file %s holds no objects; %s is left as it was\n",
               kxDataReport::shown(source_path).c_str(), kxDataReport::shown(path).c_str());
        return false;
    }
    // the folders the result name asks for
    const char* text = path.get_chars();
    // Example: "a/b/objects.xml" creates folder "a/b". A name without a slash creates none.
    const char* slash = strrchr(text, '/');
    if (slash) {
        const kxString folder(std::string(text, static_cast<size_t>(slash - text)).c_str());
        kxAssetFiles::create_folders(folder.get_chars());
    }
    // the newest edits of a run stopped inside its save are kept, as the block editor keeps its own
    if (!kxAssetFiles::keep_unfinished_save(path.get_chars())) return false;
    std::string content;
    area.print_xml(content);
    // A result this run did not write (an earlier run's edits) is kept aside, not replaced.
    bool kept_aside = false;
    // Only a regular file is read back. Any other entry type skips the comparison and goes
    // straight to save_xml.
    if (result_there && S_ISREG(held.st_mode)) {
        std::string earlier;
        if (kxFileCheck::read_all(path.get_chars(), kxFileCheck::text_cap, earlier) != kxFileCheck::ok) {
            printf("Nothing saved: can't read the earlier %s to keep it aside\n", kxDataReport::shown(path).c_str());
            return false;
        }
        // If the earlier file equals the new content or what this run last saved, it is written
        // over. Otherwise keep_aside writes both the copy and the result, so save_xml below is
        // skipped.
        if (earlier != content && earlier != last_saved) {
            if (!keep_aside(path, earlier, content)) return false;
            kept_aside = true;
        }
    }
    if (!kept_aside && !area.save_xml(path.get_chars())) return false;
    // This lets later saves in the same run write over the result without keeping it aside again.
    last_saved = content;
    printf("Saved object data as %s\n", path.get_chars());
    return true;
}

bool kxObjectEditorState::keep_aside(const kxString& path, const std::string& earlier, const std::string& content) {
    // "name.xml" is kept as "name.1.xml", or the next number free
    const std::string whole = path.get_chars();
    const size_t slash = whole.rfind('/');
    const size_t start = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = whole.rfind('.');
    // The number goes before the last dot of the file name only. For example, "dir/name.xml"
    // becomes "dir/name.1.xml", while "dir.v/name" has no dot after the slash and becomes
    // "dir.v/name.1".
    const size_t cut = dot != std::string::npos && dot > start ? dot : whole.size();
    std::string aside;
    struct stat taken;
    for (int n = 1; n <= max_kept_aside && aside.empty(); ++n) {
        const std::string name = whole.substr(0, cut) + "." + std::to_string(n) + whole.substr(cut);
        // The first number whose name lstat cannot find is used, trying 1 up to max_kept_aside.
        if (lstat(name.c_str(), &taken) != 0) aside = name;
    }
    if (aside.empty()) {
        printf("Nothing saved: no free name beside %s to keep it aside\n", kxDataReport::shown(path).c_str());
        return false;
    }
    // both files or neither: whichever failed, the result keeps the earlier edits
    const char* const paths[2] = {aside.c_str(), path.get_chars()};
    const std::string texts[2] = {earlier, content};
    // A non-negative result is the index of the path that failed; a negative one means both were
    // written.
    const int failed = kxAtomicFile::write_together(paths, texts, 2);
    if (failed >= 0) {
        printf("Nothing saved: can't write %s; %s is left as it was\n", kxDataReport::shown(paths[failed]).c_str(),
               kxDataReport::shown(path).c_str());
        return false;
    }
    printf("Kept the earlier %s as %s\n", path.get_chars(), aside.c_str());
    return true;
}

bool kxObjectEditorState::measure_isometric_parts() {
    kxString path;
    folder_path(path, settings.path_name, settings.texture_name);
    // The atlas path is built the same way as in enter, so a changed texture name in the settings
    // takes effect only after the next enter.
    return kxObjectEditorParts::measure_isometric_parts(objects, object_count, sprites, path.get_chars());
}

// ---- draw ----

void kxObjectEditorState::get_frame_colors(kxColor& light, kxColor& shadow) const {
    // An empty pack, or an index left out of range, falls back to white light and black shadows.
    if (lighting_index < 0 || lighting_index >= settings.lighting_pack.entry_count) {
        // no entries: the object as it is, under plain black shadows
        light = kxColor::white;
        shadow = kxColor(0, 0, 0, 255);
        return;
    }
    const kxLightingEntry& e = settings.lighting_pack.entries[lighting_index];
    // Light is sun plus ambient per channel; for example, sun r 200 and ambient r 80 give 255.
    light = kxColor(saturated(e.sun.r + e.ambient.r), saturated(e.sun.g + e.ambient.g), saturated(e.sun.b + e.ambient.b),
                    saturated(e.sun.a + e.ambient.a));
    shadow = e.shadow;
}

void kxObjectEditorState::draw() {
    // The view is rebound every draw so that it always shows the current object.
    object_view.set_object(current_object);
    kxColor light, shadow;
    get_frame_colors(light, shadow);
    const kxFixedBox box = view_box.get_box();
    plane_view.begin(box, light);
    object_view.set_view(box);
    const kxWorldLight* lights[kxObjectEditorObjectView::light_capacity] = {};
    // Up to light_capacity lights are gathered for the plane to draw after the lit parts and
    // projections.
    const int light_count = object_view.prepare_lights(lights);
    object_view.draw_lit_parts(light);
    object_view.draw_projections(plane_view.get_sprite_batcher(), shadow);
    plane_view.draw_lights(lights, light_count);
    if (overlays) {
        // Each overlay is highlighted only while its kind is the current one.
        object_view.draw_parts(selected_part, kind == KIND_BODY);
        object_view.draw_activation(kind == KIND_ACTIVATION, kind == KIND_ACTIVATION);
        object_view.draw_areas(selected_area, kind == KIND_AREA);
        object_view.draw_lights(selected_light, kind == KIND_LIGHT);
        object_view.draw_sound(kind == KIND_SOUND, kind == KIND_SOUND);
        object_view.draw_particle_emitter(kind == KIND_PARTICLES, kind == KIND_PARTICLES);
    }
    object_view.flush();
    plane_view.flush();
    // The batcher is cleared before the GUI, so it holds only the GUI and the light panel, and it
    // is drawn only when something was queued.
    editor_batcher.clear();
    gui_root.draw();
    if (kind == KIND_LIGHT) light_window.draw();
    if (!editor_batcher.is_empty()) editor_batcher.draw();
}

void kxObjectEditorState::show_text(kxGuiText& text, kxString& label, const char* value) {
    // The label is kept equal to the shown text.
    label = value;
    text.set_text(value);
    text.update_transform();
}
