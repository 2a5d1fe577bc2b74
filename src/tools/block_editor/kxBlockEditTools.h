// The block editor's cell edits and their history: placing and removing one kind in one cell,
// undo and redo. Works on a block container, marks the changed chunks of a tile model list and
// ends a selection that an undo or redo changes under it.
#pragma once

#include "foundation/kxIntVector3.h"
#include "tools/block_editor/kxBlockEditHistory.h"

class kxCamera3d;
class kxCollisionBlock;
class kxCollisionBlockBases;
class kxCollisionBlockContainer;
class kxCollisionWorld;
class kxCollisionCompound;
class kxKeyboard;
class kxMouse;
class kxTileModelList;

// What the tool modes read each frame; not owned.
struct kxBlockEditView {
    const kxKeyboard* keyboard = nullptr;
    const kxMouse* mouse = nullptr;
    const kxCamera3d* camera = nullptr;
    const kxCollisionWorld* world = nullptr;
    const kxCollisionBlockBases* bases = nullptr;
    int tile_size = 48;
    int window_w = 1;
    int window_h = 1;
};

class kxBlockEditTools {
public:
    static constexpr int mode_idle = 0;
    static constexpr int mode_selected = 1;
    static constexpr int mode_placing = 2;
    static constexpr int eraser_kind = 99;

    // The kind chosen by a key this frame, or -1: the codes upward from "0", one per shape
    // (with 13 shapes "minus", "plus" and "num0" give 10 to 12), mapped to the thin variants
    // when they are on; "plus" alone, when outside the scan, is the eraser.
    static int get_pressed_kind(const kxKeyboard& keyboard, int shape_count, bool thin_variants);
    // The cell under the screen point (0..1, y downwards) on the plane through the middle of
    // level height, with its z set to height. False when the ray runs along the plane or the
    // point lies beyond the int range: no cell this frame.
    static bool get_cursor_cell(const kxCamera3d& camera, float sx, float sy, int height, int tile_size,
                                kxIntVector3& out);
    // The level of lock_cell's column from -20 to 20 whose cell centre projects nearest to the
    // screen height sy; of equal distances the lowest level.
    static kxIntVector3 get_locked_z_cell(const kxCamera3d& camera, float sy, const kxIntVector3& lock_cell,
                                          int tile_size);

    // Not owned; a null model list or piece is skipped.
    void attach(kxCollisionBlockContainer* container, kxTileModelList* models, kxCollisionCompound* piece);

    // One change of one cell. A change the container does not make records nothing.
    void place_block(const kxIntVector3& cell, int kind, bool record);
    void delete_block(const kxIntVector3& cell, int kind, bool record);
    void undo();
    void redo();
    void clear_history();

    // One frame of the tool mode that mode names.
    void update(const kxBlockEditView& view);
    void update_idle(const kxBlockEditView& view);
    void update_selected(const kxBlockEditView& view);
    void update_placing(const kxBlockEditView& view);
    // The nearest block under the mouse, or null.
    static kxCollisionBlock* pick_block(const kxBlockEditView& view);

    const kxBlockEditHistory& get_undo_history() const { return undo_history; }
    const kxBlockEditHistory& get_redo_history() const { return redo_history; }

    int mode = mode_idle;
    int mode_frames = 0;
    kxCollisionBlock* selected_block = nullptr;
    int current_kind = 0;
    int cursor_height = 0;
    int lock_axis = -1;  // 0 x, 1 y, 2 z
    kxIntVector3 lock_cell;
    bool thin_variants = false;
    // keeps the click that started placing from painting until it is released
    bool armed = false;

private:
    void step(kxBlockEditHistory& from, kxBlockEditHistory& to, bool forward);
    void mark_added(const kxIntVector3& cell);
    void unhighlight(kxCollisionBlock* block);
    void toggle_lock(int axis, bool have_cell, const kxIntVector3& cell);
    void mark_removed(const kxIntVector3& cell);

    kxCollisionBlockContainer* blocks = nullptr;
    kxTileModelList* tile_models = nullptr;
    kxCollisionCompound* placement_piece = nullptr;
    kxBlockEditHistory undo_history;
    kxBlockEditHistory redo_history;
};
