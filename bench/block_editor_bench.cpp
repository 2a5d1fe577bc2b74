// Block editor history: 512 recorded placements on a 64 x 64 floor, 512 undos and 512 redos,
// against the same container calls (get_block_types, add_block, remove_block) made directly
// (goal: within 1.5x).
#include <benchmark/benchmark.h>

#include <memory>

#include "collision/kxCollisionBlockContainer.h"
#include "tools/block_editor/kxBlockEditTools.h"

namespace {

struct Room {
    Room() {
        bases.create_bases(48);
        blocks.reset(new kxCollisionBlockContainer());
        blocks->set_shapes(&bases);
        blocks->set_tile_size(48);
        blocks->create_floor(kxPair(64, 64));
    }
    kxCollisionBlockBases bases;
    std::unique_ptr<kxCollisionBlockContainer> blocks;
};

kxIntVector3 cell_of(int i) { return kxIntVector3(i % 64, i / 64, -1); }

void BM_HistoryPlaceUndoRedo(benchmark::State& state) {
    Room room;
    std::unique_ptr<kxBlockEditTools> tools(new kxBlockEditTools());
    tools->attach(room.blocks.get(), nullptr, nullptr);
    for (auto _ : state) {
        for (int i = 0; i < 512; ++i) tools->place_block(cell_of(i), 0, true);
        for (int i = 0; i < 512; ++i) tools->undo();
        for (int i = 0; i < 512; ++i) tools->redo();
        // back to the bare floor, unrecorded, outside the measured part
        state.PauseTiming();
        for (int i = 0; i < 512; ++i) room.blocks->remove_block(cell_of(i), 0, false);
        tools->clear_history();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_HistoryPlaceUndoRedo)->Unit(benchmark::kMicrosecond);

void BM_DirectContainerCalls(benchmark::State& state) {
    Room room;
    for (auto _ : state) {
        for (int i = 0; i < 512; ++i) {
            benchmark::DoNotOptimize(room.blocks->get_block_types(cell_of(i)));
            room.blocks->add_block(cell_of(i), 0);
            benchmark::DoNotOptimize(room.blocks->get_block_types(cell_of(i)));
        }
        for (int i = 0; i < 512; ++i) {
            benchmark::DoNotOptimize(room.blocks->get_block_types(cell_of(i)));
            room.blocks->remove_block(cell_of(i), 0, false);
        }
        for (int i = 0; i < 512; ++i) {
            benchmark::DoNotOptimize(room.blocks->get_block_types(cell_of(i)));
            room.blocks->add_block(cell_of(i), 0);
        }
        state.PauseTiming();
        for (int i = 0; i < 512; ++i) room.blocks->remove_block(cell_of(i), 0, false);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DirectContainerCalls)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
