// Block editor history: 512 recorded placements on a 64 x 64 floor, 512 undos and 512 redos,
// against the same container calls (get_block_types, add_block, remove_block) made directly
// (goal: within 1.5x). pick_block from 1,000 mouse positions in a 64 x 63 room of 4 levels
// (16,128 blocks: the block pool holds 16,192) against a plain slab test over every block (goal:
// at most 1.0x; equal hits counted, and near ones: a neighbour within the fixed-point cast's
// precision). Shift+S (the Tiled map rewritten from the blocks, then the
// blocks saved) against Shift+B (the blocks saved) on that room, in a temporary data root: with
// no edit since the last save (nothing to write), and after an edit (a block placed or taken
// away before each save, so the files are written).
// The editor state's size against 5.9 MB (counters of BM_EditorStateSize).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "collision/kxCollisionBlockContainer.h"
#include "collision/kxCollisionWorld.h"
#include "engine/kxMouse.h"
#include "foundation/kxFolderControl.h"
#include "kxBenchFiles.h"
#include "kxQuietStdout.h"
#include "render/kxCamera3d.h"
#include "tools/block_editor/kxBlockEditTools.h"
#include "tools/block_editor/kxBlockEditorFiles.h"
#include "tools/block_editor/kxBlockEditorSettings.h"
#include "tools/block_editor/kxBlockEditorState.h"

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

struct PickRoom {
    PickRoom() {
        bases.create_bases(48);
        world.reset(new kxCollisionWorld());
        world->set_tile_size(48);
        world->container.set_shapes(&bases);
        world->container.create_floor(kxPair(64, 63));
        for (int z = -1; z >= -3; --z)
            for (int y = 0; y < 63; ++y)
                for (int x = 0; x < 64; ++x) world->container.add_block(kxIntVector3(x, y, z), 0);
        camera.set_projection(25.0f, 25000.0f, 3.14159265f / 2.0f, 1.0f, true);
        camera.set_up_vector(kxVector3(0.0f, 0.0f, -1.0f));
        camera.set_position(kxVector3(1536.0f, 4000.0f, -1500.0f));
        camera.look_at(kxVector3(1536.0f, 1536.0f, 0.0f));
        view.mouse = &mouse;
        view.camera = &camera;
        view.world = world.get();
        view.bases = &bases;
        view.window_w = 1000;
        view.window_h = 1000;
        for (int i = 0; i < 1000; ++i) points.push_back(kxPair(37 + (i * 97) % 930, 300 + (i * 61) % 690));
    }
    kxCollisionBlockBases bases;
    std::unique_ptr<kxCollisionWorld> world;
    kxCamera3d camera;
    kxMouse mouse;
    kxBlockEditView view;
    std::vector<kxPair> points;
};

// Where the segment from o along d (t from 0 to 1) enters the cube of the cell, grown by margin
// on every side; 2 when it misses.
float slab_enter(const kxVector3& o, const kxVector3& d, int x, int y, int z, float margin = 0.0f) {
    const float lo[3] = {x * 48.0f - margin, y * 48.0f - margin, z * 48.0f - margin};
    const float size = 48.0f + 2.0f * margin;
    const float os[3] = {o.x, o.y, o.z};
    const float ds[3] = {d.x, d.y, d.z};
    float t0 = 0.0f, t1 = 1.0f;
    for (int a = 0; a < 3 && t0 <= t1; ++a) {
        if (std::fabs(ds[a]) < 1e-9f) {
            if (os[a] < lo[a] || os[a] > lo[a] + size) return 2.0f;
            continue;
        }
        float ta = (lo[a] - os[a]) / ds[a], tb = (lo[a] + size - os[a]) / ds[a];
        if (ta > tb) std::swap(ta, tb);
        if (ta > t0) t0 = ta;
        if (tb < t1) t1 = tb;
    }
    return t0 <= t1 ? t0 : 2.0f;
}

// The segment of the mouse position as pick_block casts it.
void mouse_segment(const PickRoom& room, const kxPair& m, kxVector3& o, kxVector3& d) {
    o = room.camera.get_position();
    d = room.camera.get_ray(m.x / 1000.0f, m.y / 1000.0f) * 4000.0f;
}

// Nearest cell whose cube the ray from the camera meets, by a slab test over every cell; the
// parameter where it enters, 2 for none.
float slab_pick(const PickRoom& room, const kxPair& m, kxIntVector3& out) {
    kxVector3 o, d;
    mouse_segment(room, m, o, d);
    float best = 2.0f;
    for (int z = 0; z >= -3; --z)
        for (int y = 0; y < 63; ++y)
            for (int x = 0; x < 64; ++x) {
                const float t = slab_enter(o, d, x, y, z);
                if (t < best) {
                    best = t;
                    out = kxIntVector3(x, y, z);
                }
            }
    return best;
}

void BM_PickBlock(benchmark::State& state) {
    PickRoom room;
    int hits = 0;
    for (auto _ : state) {
        hits = 0;
        for (const kxPair& p : room.points) {
            room.mouse.set_position(p.x, p.y);
            hits += kxBlockEditTools::pick_block(room.view) != nullptr;
        }
    }
    // Equal hits: the same cell as the plain test, or both none. Near: a cell the segment
    // passes within 8 units of, no later than it meets the plain test's cell (the collision
    // tests' fixed-point parameter has thousandths, 4 units of the 4000-unit segment, and a side
    // met at a grazing angle widens that): a neighbour across the edge the segment meets, or an
    // edge the segment just misses.
    int equal = 0, near = 0;
    for (const kxPair& p : room.points) {
        room.mouse.set_position(p.x, p.y);
        kxCollisionBlock* b = kxBlockEditTools::pick_block(room.view);
        kxIntVector3 c;
        const float best = slab_pick(room, p, c);
        const bool s = best < 2.0f;
        if (!b) {
            equal += !s;
            continue;
        }
        const kxIntVector3& g = b->get_grid_position();
        if (s && g.x == c.x && g.y == c.y && g.z == c.z) {
            ++equal;
        } else {
            kxVector3 o, d;
            mouse_segment(room, p, o, d);
            near += slab_enter(o, d, g.x, g.y, g.z, 8.0f) <= best;
        }
    }
    state.counters["hits"] = hits;
    state.counters["equal"] = equal;
    state.counters["near"] = near;
    state.counters["differ"] = static_cast<double>(room.points.size()) - equal - near;
}
BENCHMARK(BM_PickBlock)->Unit(benchmark::kMillisecond);

void BM_PlainSlabPick(benchmark::State& state) {
    PickRoom room;
    for (auto _ : state) {
        int hits = 0;
        for (const kxPair& p : room.points) {
            kxIntVector3 c;
            hits += slab_pick(room, p, c) < 2.0f;
        }
        benchmark::DoNotOptimize(hits);
    }
}
BENCHMARK(BM_PlainSlabPick)->Unit(benchmark::kMillisecond);

// A temporary data root holding the tilesets a new map names, each with room for every tile id
// the room's map uses (a smaller one makes the writer refuse the map).
struct SaveRoot {
    SaveRoot() {
        folders.set_base_folder((dir.path() + "/").c_str());
        for (const char* name : {"template_tiles.tsx", "transparent_tiles.tsx", "main.tsx", "objects.tsx"})
            write_text(dir.file(std::string("Maps/") + name),
                       "<tileset name=\"x\" tilewidth=\"48\" tileheight=\"48\" tilecount=\"4096\" columns=\"64\"/>");
        settings.path = "Maps";
        settings.name = "bench";
        settings.folder = "Maps/bench";
        settings.template_set = "template_tiles.tsx";
        settings.transparent_set = "transparent_tiles.tsx";
        settings.main_set = "main.tsx";
        settings.object_set = "objects.tsx";
    }
    kxBenchFolder dir;
    kxFolderControl folders;
    kxBlockEditorSettings settings;
};

// Shift+S in the steady state: the map exists, so it is rewritten against the last saved blocks.
void BM_ShiftSSaveMap(benchmark::State& state) {
    PickRoom room;
    SaveRoot save;
    kxQuietStdout quiet;
    bool ok = kxBlockEditorFiles::save_map(save.settings, room.world->container, room.bases);
    for (auto _ : state) ok = kxBlockEditorFiles::save_map(save.settings, room.world->container, room.bases) && ok;
    state.counters["written"] = ok;
    // a refused save is no measure of a save
    if (!ok) state.SkipWithError("the save failed");
}
BENCHMARK(BM_ShiftSSaveMap)->Unit(benchmark::kMillisecond);

void BM_ShiftBSaveBlocks(benchmark::State& state) {
    PickRoom room;
    SaveRoot save;
    kxQuietStdout quiet;
    bool ok = true;
    for (auto _ : state) ok = kxBlockEditorFiles::save_blocks(save.settings, room.world->container) && ok;
    state.counters["written"] = ok;
    // a refused save is no measure of a save
    if (!ok) state.SkipWithError("the save failed");
}
BENCHMARK(BM_ShiftBSaveBlocks)->Unit(benchmark::kMillisecond);

// The saves after an edit: each one finds a block placed or taken away since the last, so the
// files are written (the blocks file, and with Shift+S the map's changed level too).
void toggle_block(kxCollisionWorld& world, bool& placed) {
    const kxIntVector3 cell(5, 5, -4);
    if (placed) world.container.remove_block(cell, 0, false);
    else world.container.add_block(cell, 0);
    placed = !placed;
}

// One timed save after each edit; save is the key's save, true when it wrote.
template <class Save>
void saves_after_edits(benchmark::State& state, PickRoom& room, Save save) {
    bool ok = true;
    bool placed = false;
    for (auto _ : state) {
        toggle_block(*room.world, placed);
        ok = save() && ok;
    }
    state.counters["written"] = ok;
    if (!ok) state.SkipWithError("the save failed");
}

void BM_ShiftSSaveMapAfterEdit(benchmark::State& state) {
    PickRoom room;
    SaveRoot save;
    kxQuietStdout quiet;
    if (!kxBlockEditorFiles::save_map(save.settings, room.world->container, room.bases)) {
        state.SkipWithError("the save failed");
        return;
    }
    saves_after_edits(state, room, [&] { return kxBlockEditorFiles::save_map(save.settings, room.world->container, room.bases); });
}
BENCHMARK(BM_ShiftSSaveMapAfterEdit)->Unit(benchmark::kMillisecond);

void BM_ShiftBSaveBlocksAfterEdit(benchmark::State& state) {
    PickRoom room;
    SaveRoot save;
    kxQuietStdout quiet;
    saves_after_edits(state, room, [&] { return kxBlockEditorFiles::save_blocks(save.settings, room.world->container); });
}
BENCHMARK(BM_ShiftBSaveBlocksAfterEdit)->Unit(benchmark::kMillisecond);

// Nothing to time: the sizes, the collision world's share and the ratio to 5.9 MB.
void BM_EditorStateSize(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(sizeof(kxBlockEditorState));
    state.counters["state_bytes"] = static_cast<double>(sizeof(kxBlockEditorState));
    state.counters["collision_world_bytes"] = static_cast<double>(sizeof(kxCollisionWorld));
    state.counters["ratio_to_5_9MB"] = static_cast<double>(sizeof(kxBlockEditorState)) / 5.9e6;
}
BENCHMARK(BM_EditorStateSize);

}  // namespace

BENCHMARK_MAIN();
