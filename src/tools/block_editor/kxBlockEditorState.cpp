/*
 * The block editor's game state. init sets up the batchers, the camera projection and the GUI logo
 * once. enter reads "block_editor.xml" into the settings, builds the block shapes from its tile
 * size, lays the floor plane, aims the camera at it, then loads the room's blocks file over it.
 * Each frame, update runs the Shift commands, undo and redo, the view toggles and the camera, then
 * hands a freshly filled view to the edit tools. The collision world is reached only through
 * get_world, and the tools, tile models and block bases all hold pointers into its container.
 */
#include "tools/block_editor/kxBlockEditorState.h"

#include <cstdio>

#include "engine/BaseResources.h"
#include "engine/kxEngine.h"
#include "foundation/kxKeyNames.h"
#include "engine/kxKeyboard.h"
#include "engine/kxMouse.h"
#include "foundation/kxFolderControl.h"
#include "foundation/kxXmlDocument.h"
#include "game/kxEditorResources.h"
#include "game/kxEngineResources.h"
#include "game/kxGameStateManager.h"
#include "game/kxMainMenuState.h"
#include "render/kxSpriteData.h"
#include "tools/block_editor/kxBlockEditorFiles.h"

namespace {
const float pi = 3.14159265f;
const char* const who = "kxBlockEditorState";

const kxSimpleModelData* find_block_model() {
    BaseResources* resources = get_engine_resources();
    return resources ? resources->find_simple_model_data("block_model") : nullptr;
}
}  // namespace

kxBlockEditorState::kxBlockEditorState() { set_name("block_editor_state"); }

kxBlockEditorState::~kxBlockEditorState() = default;

// The world is created on first use, so neighbour shaping is turned off before any block is placed
// or loaded.
kxCollisionWorld& kxBlockEditorState::get_world() {
    if (!collision_world) {
        collision_world.reset(new kxCollisionWorld());
        // the grid holds what the designer placed: the halves a room derives under its slopes
        // are the room's business when it loads the file, and would be saved as if placed
        collision_world->container.set_neighbour_shaping(false);
    }
    return *collision_world;
}

void kxBlockEditorState::init(kxGameStateManager* m) {
    manager = m;
    keyboard = p_engine->get_keyboard();
    mouse = &p_engine->get_mouse();
    tools.cursor_height = 0;
    tools.lock_axis = -1;
    // A lookup that finds nothing leaves the batcher without data set here; the state still runs.
    if (const kxBatcherData* data = find_engine_batcher_data("block_batcher_3d", who)) block_batcher.set_data(*data);
    if (const kxBatcherData* data = find_engine_batcher_data("basic_batcher_3d", who)) surface_batcher.set_data(*data);
    surface_batcher.set_texture(&surface_texture, 0);
    surface_view = 0;

    const kxPair window = p_engine->get_window_size();
    // A zero window height is read as 1, so the aspect ratio is never a division by zero: a 1280
    // by 0 window gives 1280.
    const float w = static_cast<float>(window.x), h = static_cast<float>(window.y > 0 ? window.y : 1);
    // Near plane 25, far plane 25000, and a field of view of a quarter turn (pi / 2).
    camera.set_projection(25.0f, 25000.0f, pi / 2.0f, w / h, true);
    camera.set_up_vector(kxVector3(0.0f, 0.0f, -1.0f));  // negative z is up

    if (const kxBatcherData* data = find_engine_batcher_data("editor_batcher", who)) editor_batcher.set_data(*data);
    kxEditorResources* resources = manager ? manager->get_editor_resources() : nullptr;
    if (resources) editor_batcher.set_texture(&resources->get_texture(), 0);
    editor_batcher.set_view(kxRect(0.0f, 0.0f, w, h));

    gui_root.reset_to_size(kxVector2(w, h));
    gui_root.add_child(&logo);
    gui_root.set_batcher(&editor_batcher, true);
    if (resources) {
        gui_root.set_sprite_container(&resources->get_sprites(), true);
        logo.set_sprite("boltcrane_mini");
    }
    logo.place_in_parent(8, kxVector2(0.0f, 0.0f));
    gui_root.update_transform();
    tools.thin_variants = false;
}

void kxBlockEditorState::enter() {
    kxString path;
    p_folder_control->get_path(path, "block_editor.xml");
    {
        // Without the file the settings keep their defaults, and everything below is built from
        // them.
        if (kxFolderControl::file_exists(path.get_chars()))
            kx_read_xml_file(path.get_chars(), [&](const kxXmlNode& root) { settings.load_xml(root); });
    }
    // The shapes must exist before the container is given them as its shapes a few lines below,
    // and the fade range must be set before the tile models are initialised.
    block_bases.create_bases(settings.tile_size);
    block_bases.fade_from = settings.min_z;
    block_bases.fade_to = settings.max_z;
    clear_history();

    kxCollisionWorld& world = get_world();
    world.set_tile_size(settings.tile_size);
    world.container.set_shapes(&block_bases);
    tools.attach(&world.container, &tile_models, &world.piece);
    tools.selected_block = nullptr;
    // The plane is laid before load_blocks, so a room whose blocks file cannot be read still opens
    // on a plane of the configured size.
    world.container.create_floor(kxPair(settings.plane_w, settings.plane_h));

    surface_sprite_data = nullptr;
    if (!settings.surface_image.is_empty()) {
        kxString file;
        p_folder_control->get_path(file, settings.surface_sprite.get_chars());
        surface_sprites.load(file.get_chars());
        p_folder_control->get_path(file, settings.surface_image.get_chars());
        surface_texture.load(file.get_chars());
        surface_sprites.check_image(surface_texture);
        surface_sprite_data = surface_sprites.get_sprite_data(settings.surface_picture.get_chars());
    }
    surface_view = 0;

    walls_view = false;
    tools.current_kind = 0;
    tools.mode = kxBlockEditTools::mode_idle;
    tools.mode_frames = 0;
    tools.cursor_height = 0;
    tools.thin_variants = false;

    // the camera starts from the plane just laid, not from the room loaded below
    const kxFixedCube bounds = world.container.get_bounds();
    // With the bounds' top-left at (0, 0) and size W by H, the camera sits at (W, 1.5H, -1200),
    // 1200 above the plane since negative z is up, and looks at the plane's top-left corner.
    const float left = bounds.top_left.x.get_float(), top = bounds.top_left.y.get_float();
    const float width = bounds.get_width().get_float(), height = bounds.get_height().get_float();
    camera.set_position(kxVector3(left + width, 1.5f * (top + height), -1200.0f));
    camera.look_at(kxVector3(left, top, 0.0f));

    tile_models.init(&world.container, find_block_model(), settings.min_z, settings.max_z);
    load_blocks();
}

void kxBlockEditorState::exit() { tile_models.clear(); }

void kxBlockEditorState::clear_history() {
    tools.clear_history();
    undo_repeat.reset();
    redo_repeat.reset();
}

// Every caller clears the old selection's highlight first; the tile size is set again after the
// clear so later placement uses the settings' size.
void kxBlockEditorState::reset_blocks() {
    // the selection and history point at blocks about to go
    tools.selected_block = nullptr;
    tools.mode = kxBlockEditTools::mode_idle;
    tools.mode_frames = 0;
    kxCollisionWorld& world = get_world();
    world.clear();
    world.set_tile_size(settings.tile_size);
}

// The file is read before anything is reset, so a failed read leaves the blocks, the selection and
// the history as they were.
bool kxBlockEditorState::load_blocks() {
    kxXmlDocument doc;
    if (!kxBlockEditorFiles::read_blocks_file(settings, doc)) return false;
    if (tools.selected_block) tools.selected_block->highlighted = false;
    reset_blocks();
    kxString path;
    settings.get_blocks_path(path);
    {
        // The scope names the blocks file for the reports printed while its content is read.
        kxDataScope scope(path.get_chars());
        get_world().container.load_xml(doc.get_root(), path.get_chars());
    }
    tile_models.rebuild();
    // The history is cleared after the load because its entries refer to blocks that are gone.
    clear_history();
    printf("loaded!\n");
    return true;
}

void kxBlockEditorState::build_plane() {
    if (tools.selected_block) tools.selected_block->highlighted = false;
    reset_blocks();
    printf("plane size: (%d, %d)\n", settings.plane_w, settings.plane_h);
    clear_history();
    get_world().container.create_floor(kxPair(settings.plane_w, settings.plane_h));
    tile_models.rebuild();
}

// Returns false only for Shift+Q, after the main menu is pushed and this state is marked finished,
// so update stops for that frame. Without Shift it does nothing and returns true, and several
// commands pressed in the same frame all run, in the order below.
bool kxBlockEditorState::run_commands() {
    if (!keyboard->is_key_held(KX_KEY_LEFT_SHIFT) && !keyboard->is_key_held(KX_KEY_RIGHT_SHIFT)) return true;
    if (keyboard->is_key_pressed(KX_KEY_Q)) {
        if (manager && manager->get_main_menu_state()) manager->push_state(manager->get_main_menu_state());
        set_finished(true);
        return false;
    }
    if (keyboard->is_key_pressed(KX_KEY_L)) load_blocks();
    if (keyboard->is_key_pressed(KX_KEY_S)) kxBlockEditorFiles::save_map(settings, get_world().container, block_bases);
    if (keyboard->is_key_pressed(KX_KEY_B)) kxBlockEditorFiles::save_blocks(settings, get_world().container);
    if (keyboard->is_key_pressed(KX_KEY_P)) {
        printf("building plane\n");
        build_plane();
    }
    if (keyboard->is_key_pressed(KX_KEY_T)) kxBlockEditorFiles::write_tilesets(settings);
    if (keyboard->is_key_pressed(KX_KEY_X)) kxBlockEditorFiles::build_template_tiles(settings, block_bases);
    if (keyboard->is_key_pressed(KX_KEY_F)) {
        printf("Creating spot flare image\n");
        kxCollisionBlockBases::write_spot_flare(512, 128, 3);
    }
    if (keyboard->is_key_pressed(KX_KEY_G)) {
        printf("Creating smooth flare image\n");
        kxCollisionBlockBases::write_smooth_flare_pow(512, 2.0f);
        kxCollisionBlockBases::write_smooth_spot_flare(512, 85.0f, 150.0f);
        kxCollisionBlockBases::write_smooth_spot_flare_b(512, 85.0f, 150.0f);
    }
    if (keyboard->is_key_pressed(KX_KEY_J)) {
        printf("Creating smooth flare offset image\n");
        kxCollisionBlockBases::write_smooth_offset_flare(256, -64);
    }
    return true;
}

// Swaps kinds 0, 6 and 7 with 10, 11 and 12 in pairs: turning thin on with kind 6 gives 11,
// turning it off again gives 6. A kind in neither list is kept.
void kxBlockEditorState::toggle_thin_variants() {
    tools.thin_variants = !tools.thin_variants;
    static const int thick[3] = {0, 6, 7};
    static const int thin[3] = {10, 11, 12};
    const int* from = tools.thin_variants ? thick : thin;
    const int* to = tools.thin_variants ? thin : thick;
    for (int i = 0; i < 3; ++i)
        if (tools.current_kind == from[i]) {
            tools.current_kind = to[i];
            break;
        }
    // placing sets its piece up again with the new kind
    if (tools.mode == kxBlockEditTools::mode_placing) tools.mode_frames = 0;
}

void kxBlockEditorState::update_camera() {
    // Gives 1, -1, or 0 when both keys or neither key is held.
    const auto axis = [this](int plus, int minus) {
        return static_cast<float>((keyboard->is_key_held(plus) ? 1 : 0) - (keyboard->is_key_held(minus) ? 1 : 0));
    };
    camera.move_right(axis(KX_KEY_D, KX_KEY_A) * settings.move_speed);
    camera.move_up(axis(KX_KEY_E, KX_KEY_Q) * settings.move_speed);
    camera.move_forward(axis(KX_KEY_S, KX_KEY_W) * settings.move_speed);
    // Dragging with mouse button 2 turns by the fraction of the window crossed times mouse_speed:
    // with the default -3, a drag across half the width yaws by -1.5, against the mouse.
    if (mouse->is_down(2)) {
        const kxPair window = p_engine->get_window_size();
        const kxPair motion = mouse->get_motion();
        if (window.x > 0) camera.yaw(settings.mouse_speed * static_cast<float>(motion.x) / static_cast<float>(window.x));
        if (window.y > 0) camera.pitch(settings.mouse_speed * static_cast<float>(motion.y) / static_cast<float>(window.y));
    }
}

void kxBlockEditorState::update() {
    if (keyboard->is_key_pressed(KX_KEY_ESC)) {
        p_engine->quit();
        return;
    }
    if (!run_commands()) return;
    // Both repeats are updated every frame, even without Ctrl held, but firing acts only while
    // Ctrl is held.
    undo_repeat.update(keyboard->is_key_held(KX_KEY_Z), keyboard->is_key_pressed(KX_KEY_Z));
    redo_repeat.update(keyboard->is_key_held(KX_KEY_Y), keyboard->is_key_pressed(KX_KEY_Y));
    if (keyboard->is_key_held(KX_KEY_LEFT_CTRL) || keyboard->is_key_held(KX_KEY_RIGHT_CTRL)) {
        if (undo_repeat.is_fired()) tools.undo();
        if (redo_repeat.is_fired()) tools.redo();
    }
    if (keyboard->is_key_pressed(KX_KEY_U)) walls_view = !walls_view;
    // Cycles 0, 1, 2: 0 hides the surface picture, 1 draws it half transparent (alpha 127) and 2
    // opaque.
    if (keyboard->is_key_pressed(KX_KEY_I)) surface_view = (surface_view + 1) % 3;
    if (keyboard->is_key_pressed(KX_KEY_TAB)) toggle_thin_variants();
    update_camera();

    // The view is filled again every frame, so the tools always see the current window size and
    // settings.
    kxBlockEditView view;
    view.keyboard = keyboard;
    view.mouse = mouse;
    view.camera = &camera;
    view.world = &get_world();
    view.bases = &block_bases;
    view.tile_size = settings.tile_size;
    view.window_w = p_engine->get_window_size().x;
    view.window_h = p_engine->get_window_size().y;
    tools.update(view);

    tile_models.update();
    gui_root.update();
}

void kxBlockEditorState::draw() {
    const kxMatrix4 matrix = camera.get_view_projection();
    block_batcher.get_uniforms()->set_uniform("uniform_matrix", matrix.m);
    surface_batcher.get_uniforms()->set_uniform("uniform_matrix", matrix.m);
    tile_models.set_matrix(matrix.m);
    tile_models.add_models_to_engine();

    get_world().draw_lit(block_batcher, false);
    if (surface_view != 0 && surface_sprite_data) {
        // The quad spans the plane: 4 by 2 tiles at size 48 give 192 by 96, laid at z = -4.8, just
        // above the floor since negative z is up.
        const float w = static_cast<float>(settings.plane_w * settings.tile_size);
        const float h = static_cast<float>(settings.plane_h * settings.tile_size);
        const float z = -0.1f * static_cast<float>(settings.tile_size);
        const kxVector3 corners[4] = {kxVector3(0.0f, 0.0f, z), kxVector3(0.0f, h, z), kxVector3(w, h, z),
                                      kxVector3(w, 0.0f, z)};
        surface_batcher.add_quad(corners, surface_sprite_data->uvs, kxColor(255, 255, 255, surface_view == 1 ? 127 : 255));
    }
    if (walls_view) get_world().container.add_walls_to_batcher3d(block_batcher);
    gui_root.draw();

    // The batchers are queued in this order, with the GUI's editor batcher last.
    p_engine->add_batcher(&surface_batcher);
    p_engine->add_batcher(&block_batcher);
    p_engine->add_batcher(&editor_batcher);
}
