// The block editor's cell edits and their history: placing and removing one kind in one cell,
// undo and redo. Works on a block container, marks the changed chunks of a tile model list and
// ends a selection that an undo or redo changes under it.
#pragma once

#include "foundation/kxIntVector3.h"
#include "tools/block_editor/kxBlockEditHistory.h"

class kxCollisionBlock;
class kxCollisionBlockContainer;
class kxCollisionCompound;
class kxTileModelList;

class kxBlockEditTools {
public:
    static constexpr int mode_idle = 0;
    static constexpr int mode_selected = 1;
    static constexpr int mode_placing = 2;
    static constexpr int eraser_kind = 99;

    // Not owned; a null model list or piece is skipped.
    void attach(kxCollisionBlockContainer* container, kxTileModelList* models, kxCollisionCompound* piece);

    // One change of one cell. A change the container does not make records nothing.
    void place_block(const kxIntVector3& cell, int kind, bool record);
    void delete_block(const kxIntVector3& cell, int kind, bool record);
    void undo();
    void redo();
    void clear_history();

    const kxBlockEditHistory& get_undo_history() const { return undo_history; }
    const kxBlockEditHistory& get_redo_history() const { return redo_history; }

    int mode = mode_idle;
    int mode_frames = 0;
    kxCollisionBlock* selected_block = nullptr;

private:
    void step(kxBlockEditHistory& from, kxBlockEditHistory& to, bool forward);
    void mark_added(const kxIntVector3& cell);
    void mark_removed(const kxIntVector3& cell);

    kxCollisionBlockContainer* blocks = nullptr;
    kxTileModelList* tile_models = nullptr;
    kxCollisionCompound* placement_piece = nullptr;
    kxBlockEditHistory undo_history;
    kxBlockEditHistory redo_history;
};
