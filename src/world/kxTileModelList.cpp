/*
 * Keeps the block editor's models in step with a collision block container. Each block's faces are
 * written into a shared batcher, which is cleared for every block, and the batcher's vertices are
 * then appended to the model of the chunk holding the block's grid x and y. Chunks come from a
 * fixed pool of sixteen, and each owns one engine model that is released and handed back to the
 * engine when the chunk goes. Cell marks wait in two four-slot lists until update. init must come
 * first, since it sets the container and the model definition that every later build reads.
 */
#include "world/kxTileModelList.h"

#include <cstdio>

#include "collision/kxCollisionBlockContainer.h"
#include "engine/kxEngine.h"
#include "foundation/kxGeometry.h"
#include "render/kxBatcherData.h"
#include "render/kxSimpleModel.h"

namespace {

void print_bounds(const char* head, const kxPairBox& b) {
    printf("%stop_left: (%d, %d), bottom_right: (%d, %d)\n", head, b.top_left.x, b.top_left.y, b.bottom_right.x,
           b.bottom_right.y);
}

// Linear search; the mark lists hold at most MAX_CELLS entries.
bool holds(const kxPair* cells, int count, const kxPair& cell) {
    for (int i = 0; i < count; ++i)
        if (cells[i] == cell) return true;
    return false;
}

}  // namespace

kxTileModelList::~kxTileModelList() {
    // Chunks are released first, each model going back to the engine when one is running.
    release_chunks();
    batcher.free_vertices();
}

void kxTileModelList::init(const kxCollisionBlockContainer* c, const kxSimpleModelData* d, int from, int to) {
    clear();
    container = c;
    definition = d;
    fade_from = from;
    fade_to = to;
    chunk_size = CHUNK_SIZE;
    kxBatcherData data;
    data.name = "tile_models";
    data.vertex_type = VERTEX_SIMPLE_3D;
    // Without a definition the batcher draws quads, but get_model_for then makes no chunk, so
    // nothing is shown.
    data.primitive = d ? d->primitive : PRIMITIVE_QUAD;
    data.init_count = 64;  // one block's faces
    batcher.set_data(data);
    rebuild();
}

void kxTileModelList::release_chunks() {
    // Each round frees the current first chunk, so the loop ends once the list is empty.
    while (Chunk* chunk = chunks.get_first()) {
        if (chunk->model) {
            chunk->model->release();
            if (p_engine) p_engine->delete_model(chunk->model);
            chunk->model = nullptr;
        }
        chunks.remove(chunk);
    }
}

void kxTileModelList::clear() {
    added_count = 0;
    removed_count = 0;
    release_chunks();
    batcher.clear();
}

void kxTileModelList::add_cell(const kxPair& cell) {
    // A cell already marked, or a fifth distinct cell, is dropped without a message; update then
    // rebuilds that cell's chunk only if another mark falls in it.
    if (added_count < MAX_CELLS && !holds(added, added_count, cell)) added[added_count++] = cell;
}

void kxTileModelList::add_pair(const kxPair& cell) {
    if (removed_count < MAX_CELLS && !holds(removed, removed_count, cell)) removed[removed_count++] = cell;
}

// Chunks are centred on multiples of 32: x 15 gives floor_div(31, 32) = 0 and the range -16..15; x
// 16 gives 1 and 16..47; x -17 gives floor_div(-1, 32) = -1 and -48..-17, where plain division
// would round toward zero.
kxPairBox kxTileModelList::get_chunk_bounds(const kxPair& cell) {
    const int half = CHUNK_SIZE / 2;
    const int kx = floor_div(cell.x + half, CHUNK_SIZE);
    const int ky = floor_div(cell.y + half, CHUNK_SIZE);
    return kxPairBox(kx * CHUNK_SIZE - half, ky * CHUNK_SIZE - half, kx * CHUNK_SIZE + half - 1,
                     ky * CHUNK_SIZE + half - 1);
}

kxTileModelList::Chunk* kxTileModelList::find_chunk(const kxPair& cell) {
    for (Chunk& c : chunks)
        if (c.bounds.contains(cell)) return &c;
    return nullptr;
}

const kxTileModelList::Chunk* kxTileModelList::get_chunk(const kxPair& cell) const {
    for (const Chunk& c : chunks)
        if (c.bounds.contains(cell)) return &c;
    return nullptr;
}

kxTileModelList::Chunk* kxTileModelList::get_model_for(const kxPair& cell) {
    if (Chunk* c = find_chunk(cell)) return c;
    // With all sixteen chunks in use, the cell's blocks stay unshown.
    if (chunks.is_full()) return nullptr;
    const kxPairBox bounds = get_chunk_bounds(cell);
    // An empty engine pool leaves the chunk out: its blocks are not shown.
    kxSimpleModelGL* model = p_engine && definition ? p_engine->new_model() : nullptr;
    if (!model) {
        print_bounds("Error kxTileModelList: no model for chunk ", bounds);
        return nullptr;
    }
    // The model takes the definition's settings before any vertices are added.
    model->set_data(*definition);
    Chunk* chunk = chunks.alloc();
    chunk->bounds = bounds;
    chunk->model = model;
    print_bounds("Adding model with bounds: ", bounds);
    printf("model count: %d\n", chunks.get_count());
    return chunk;
}

void kxTileModelList::add_block_faces(const kxCollisionBlock& block, kxSimpleModelGL* model) {
    // Cleared for each block, so the model receives only this block's faces each time.
    batcher.clear();
    block.add_to_batcher3d(batcher, fade_from, fade_to);
    model->add_vertices(batcher.get_vertices(), batcher.get_count());
}

void kxTileModelList::rebuild() {
    // Every chunk and model is released first, so a rebuild starts from an empty pool.
    clear();
    if (!container) return;
    for (const kxCollisionBlock& b : container->get_block_pool()) {
        const kxIntVector3& g = b.get_grid_position();
        // Blocks arrive in pool order; a block whose chunk can't be had is skipped.
        if (Chunk* chunk = get_model_for(kxPair(g.x, g.y))) add_block_faces(b, chunk->model);
    }
}

void kxTileModelList::refresh_model(Chunk* chunk) {
    if (!chunk) return;
    // The whole pool is scanned, since blocks are not indexed by chunk.
    chunk->model->clear();
    bool any = false;
    if (container)
        for (const kxCollisionBlock& b : container->get_block_pool()) {
            const kxIntVector3& g = b.get_grid_position();
            if (!chunk->bounds.contains(kxPair(g.x, g.y))) continue;
            add_block_faces(b, chunk->model);
            any = true;
        }
    // With no block inside its bounds, the chunk and its model are freed, which frees a pool slot.
    if (any) return;
    print_bounds("Removing model with bounds: ", chunk->bounds);
    chunk->model->release();
    if (p_engine) p_engine->delete_model(chunk->model);
    chunk->model = nullptr;
    chunks.remove(chunk);
    printf("model count: %d\n", chunks.get_count());
}

void kxTileModelList::update() {
    // Removed marks run first, so an emptied chunk frees its slot before added marks may need a
    // new one; they only touch chunks that already exist.
    for (int i = 0; i < removed_count; ++i) refresh_model(find_chunk(removed[i]));
    for (int i = 0; i < added_count; ++i)
        if (!holds(removed, removed_count, added[i])) refresh_model(get_model_for(added[i]));
    added_count = 0;
    removed_count = 0;
}

void kxTileModelList::add_models_to_engine() {
    if (!p_engine) return;
    // Each chunk in the list has a model, since chunks are only added with one and are removed
    // whenever theirs is released.
    for (Chunk& c : chunks) p_engine->add_model(c.model);
}

void kxTileModelList::set_matrix(const float* m16) {
    for (Chunk& c : chunks) c.model->set_matrix(m16);
}
