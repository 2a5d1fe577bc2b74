// The block editor: a game state in which a room's collision blocks are laid on the x/y/z grid
// under a free 3-D camera and the room's files are written (blocks, Tiled map, script template,
// tilesets, template tiles, flares). Nothing in the game pushes it; a developer build does.
// The collision world (nearly all of its memory) is made at the first enter, so that the game,
// which creates and initialises the editor but never enters it, does not pay for it.
#pragma once

#include <memory>

#include "collision/kxCollisionBlockBases.h"
#include "collision/kxCollisionWorld.h"
#include "engine/kxButtonState.h"
#include "engine/kxGameState.h"
#include "gui/kxGuiElement.h"
#include "gui/kxGuiPicture.h"
#include "render/kxBasicBatcher.h"
#include "render/kxBasicBatcher3d.h"
#include "render/kxCamera3d.h"
#include "render/kxSimpleBatcher3d.h"
#include "render/kxSpriteDataContainer.h"
#include "render/kxTexture.h"
#include "tools/block_editor/kxBlockEditTools.h"
#include "tools/block_editor/kxBlockEditorSettings.h"
#include "world/kxTileModelList.h"

class kxGameStateManager;
class kxKeyboard;
class kxMouse;
class kxSpriteData;

class kxBlockEditorState : public kxGameState {
public:
    kxBlockEditorState();
    ~kxBlockEditorState() override;
    kxBlockEditorState(const kxBlockEditorState&) = delete;
    kxBlockEditorState& operator=(const kxBlockEditorState&) = delete;

    // Keeps the manager and the input devices; sets up the batchers, camera and logo. A null
    // manager (tests) leaves Shift+Q without a menu to go to and the logo without graphics.
    void init(kxGameStateManager* manager);
    // Reads "block_editor.xml", lays the plane floor, places the camera over it and loads the
    // room's blocks file when there is one.
    void enter() override;
    // Gives the chunk models back to the engine.
    void exit() override;
    void update() override;
    void draw() override;

    // The room's blocks file in place of the present blocks; false (one line) when unreadable.
    bool load_blocks();
    // A new floor of the settings' plane size; selection, mode and history reset.
    void build_plane();

    kxBlockEditorSettings settings;
    kxBlockEditTools tools;

    // Made when first asked for (enter asks).
    kxCollisionWorld& get_world();
    // Null until the world was made.
    const kxCollisionWorld* find_world() const { return collision_world.get(); }
    kxCollisionBlockBases& get_bases() { return block_bases; }
    kxCamera3d& get_camera() { return camera; }
    kxTileModelList& get_tile_models() { return tile_models; }
    kxBasicBatcher3d& get_surface_batcher() { return surface_batcher; }
    kxSimpleBatcher3d& get_block_batcher() { return block_batcher; }
    bool get_walls_view() const { return walls_view; }
    int get_surface_view() const { return surface_view; }
    const kxSpriteData* get_surface_sprite_data() const { return surface_sprite_data; }

private:
    // Ends a selection, returns to idle and empties the blocks at the settings' tile size.
    void reset_blocks();
    void clear_history();
    // False when Shift+Q ended the update.
    bool run_commands();
    void toggle_thin_variants();
    void update_camera();

    kxGameStateManager* manager = nullptr;
    kxKeyboard* keyboard = nullptr;
    kxMouse* mouse = nullptr;
    kxSimpleBatcher3d block_batcher;
    kxBasicBatcher3d surface_batcher;
    kxBasicBatcher editor_batcher;
    kxTileModelList tile_models;
    std::unique_ptr<kxCollisionWorld> collision_world;
    kxCollisionBlockBases block_bases;
    kxCamera3d camera;
    bool walls_view = false;
    kxGuiElement gui_root;
    kxGuiPicture logo;
    kxRepeatState undo_repeat;
    kxRepeatState redo_repeat;
    kxTexture surface_texture;
    kxSpriteDataContainer surface_sprites;
    const kxSpriteData* surface_sprite_data = nullptr;
    int surface_view = 0;
};
