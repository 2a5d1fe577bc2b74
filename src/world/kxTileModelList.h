// The block editor's 3-D view of a room's collision blocks: the grid is cut into chunks of
// 32 x 32 cells and every chunk that holds blocks gets one engine model built from their faces.
// Editing marks cells; update rebuilds only the chunks of the marked cells.
//
//   kxTileModelList models;
//   models.init(&blocks, p_engine->get_resources().find_simple_model_data("block_model"), -5, 10);
//   models.add_models_to_engine();          // every frame
//   ... edit a block at cell c ...
//   models.add_cell(c); models.update();
#pragma once

#include "foundation/kxDataListFixed.h"
#include "foundation/kxPair.h"
#include "foundation/kxPairBox.h"
#include "render/kxSimpleBatcher3d.h"

class kxCollisionBlock;
class kxCollisionBlockContainer;
class kxSimpleModelData;
class kxSimpleModelGL;

class kxTileModelList {
public:
    enum { MAX_CELLS = 4, MAX_CHUNKS = 16, CHUNK_SIZE = 32 };

    struct Chunk {
        kxPairBox bounds;
        kxSimpleModelGL* model = nullptr;
    };

    kxTileModelList() = default;
    ~kxTileModelList();
    kxTileModelList(const kxTileModelList&) = delete;
    kxTileModelList& operator=(const kxTileModelList&) = delete;

    void init(const kxCollisionBlockContainer* container, const kxSimpleModelData* definition, int fade_from, int fade_to);
    // Every chunk's model back to the engine, both cell lists empty.
    void clear();
    // Marks a cell whose chunk is rebuilt (and made when missing) by the next update.
    void add_cell(const kxPair& cell);
    void add_cell_wrap(const kxPair& cell) { add_cell(cell); }
    // Marks a cell whose existing chunk is rebuilt by the next update.
    void add_pair(const kxPair& cell);
    void update();
    void rebuild();
    void add_models_to_engine();
    void set_matrix(const float* m16);

    // The chunk's cells: chunk k covers -16 + 32k .. 15 + 32k on each axis.
    static kxPairBox get_chunk_bounds(const kxPair& cell);
    // The chunk holding the cell, taking a free one with a new engine model when none does;
    // null when no chunk or no model is left.
    Chunk* get_model_for(const kxPair& cell);
    // Rebuilds the chunk's model; a chunk left without blocks is freed.
    void refresh_model(Chunk* chunk);

    int get_chunk_count() const { return chunks.get_count(); }
    const Chunk* get_chunk(const kxPair& cell) const;
    int get_added_count() const { return added_count; }
    int get_removed_count() const { return removed_count; }

private:
    Chunk* find_chunk(const kxPair& cell);
    void add_block_faces(const kxCollisionBlock& block, kxSimpleModelGL* model);
    void release_chunks();

    int fade_from = 0;
    int fade_to = 0;
    kxPair added[MAX_CELLS];
    int added_count = 0;
    kxPair removed[MAX_CELLS];
    int removed_count = 0;
    const kxSimpleModelData* definition = nullptr;
    const kxCollisionBlockContainer* container = nullptr;
    int chunk_size = CHUNK_SIZE;
    kxDataListFixed<Chunk, MAX_CHUNKS> chunks;
    kxSimpleBatcher3d batcher;
};
