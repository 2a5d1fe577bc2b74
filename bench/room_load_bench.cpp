// Room loading against its cache, and the memory the running world's rooms and areas take:
// - generated rooms of 500, 5,000 and 16,000 blocks (a floor of cubes with a sprite on every
//   cell) loaded from their map, block file and the area's objects file against the same room
//   read back from the room cache it wrote (goal: the cache at least 2x faster at 5,000
//   blocks). Both clear the room first, as the world does. The cache places every block and
//   builds the tile slices again by design: its tile section holds each slice's rows and groups
//   in build order, not the slices' blocks, row spans or count, so they cannot be read without
//   the build, and placing the blocks (their collision walls above all) is shared by both loads
//   too. The gain is the XML alone (BM_RoomFromXmlWithObjects
//   also reads the area's objects file each time). The counters give the
//   split of what was loaded (blocks, walls, tile slices, objects), and BM_TileBuild times the
//   tile build that both paths share. Each map lists the blocks it was drawn for, as the block
//   editor leaves it, so the load compares the list with the blocks file;
// - rooms whose blocks file was edited by hand since the map was drawn: room 2 with a cube
//   added above the top row, which moves the grid's corner, or inside the grid, which leaves
//   it, and room 2's map over a blocks file cut to a tenth of the listed blocks (against room
//   7, those blocks as drawn). The load finds where the corner was from the map's list, the
//   entries' cells alone, nothing built: a few percent over room 2 (before, it built the listed
//   blocks and their tiles once more, more than a second load). Only such a room pays it;
// - the sizes of a room, a collision world, an object container, an area and the database, and
//   the total for 3 rooms, 3 areas and the database against the 47 MB the running world may
//   take (goal: at most 1.0x).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "../tests/support/kxFakeEngine.cpp"
#include "foundation/kxBinaryFileStd.h"
#include "foundation/kxFolderControl.h"
#include "kxBenchFiles.h"
#include "kxQuietStdout.h"
#include "world/kxWorldArea.h"
#include "world/kxWorldAreaData.h"
#include "world/kxWorldDatabase.h"
#include "world/kxWorldRoom.h"
#include "world/kxWorldRunnerLink.h"

namespace {

struct BenchWorld : kxWorldRunnerLink {
    kxWorldDatabase* database = nullptr;
    kxWorldDatabase* get_database() override { return database; }
    kxGameProgress* get_progress() override { return nullptr; }
    kxWorldEventList* get_world_events() override { return nullptr; }
};

// Floors of w x h cubes: 20 x 25, 50 x 100 and 125 x 128 (every column one tile slice).
const int sizes[3][2] = {{20, 25}, {50, 100}, {125, 128}};

// The floor's cubes, column by column, as blocks file elements and as the map's list of the
// blocks it was drawn for.
std::string floor_blocks(int w, int h, bool list) {
    std::string s;
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y) {
            const std::string at = std::to_string(x) + (list ? " " : "\" y=\"") + std::to_string(y);
            if (list) s += (s.empty() ? "cube " : ";cube ") + at + " 0";
            else s += "<block type=\"cube\" x=\"" + at + "\" z=\"0\"/>";
        }
    return s;
}

std::string map_text(int w, int h) {
    std::string s = "<map width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) +
                    "\" tilewidth=\"48\" tileheight=\"48\"><properties>"
                    "<property name=\"blocks\" value=\"blocks.xml\"/><property name=\"bg_color\" value=\"24, 24, 32\"/>"
                    "<property name=\"drawn_blocks\" value=\"" + floor_blocks(w, h, true) + "\"/>"
                    "<property name=\"up_border\" value=\"1\"/></properties>"
                    "<tileset firstgid=\"1\" name=\"t\" tilewidth=\"48\" tileheight=\"48\" tilecount=\"1\" columns=\"1\">"
                    "<tile id=\"0\"><properties><property name=\"sprite\" value=\"floor\"/></properties></tile></tileset>"
                    "<layer name=\"layer_0\" width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) + "\"><data>";
    for (int i = 0; i < w * h; ++i) s += "<tile gid=\"1\"/>";
    return s + "</data></layer><objectgroup name=\"objects\"/></map>";
}

// added: a cube by hand above the top row, which the map's list lacks
std::string blocks_text(int w, int h, bool added = false) {
    return "<blocks tile_size=\"48\">" + floor_blocks(w, h, false) +
           (added ? "<block type=\"cube\" x=\"0\" y=\"-1\" z=\"-1\"/>" : "") + "</blocks>";
}

// The floor's cubes of columns 0 to w - 1 and rows 1 to h - 1 (its top row taken out), as
// blocks file elements, or as the map's list when list.
std::string floor_without_top_row(int w, int h, bool list) {
    std::string s;
    for (int x = 0; x < w; ++x)
        for (int y = 1; y < h; ++y) {
            if (list) s += (s.empty() ? "cube " : ";cube ") + std::to_string(x) + " " + std::to_string(y) + " 0";
            else s += "<block type=\"cube\" x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" z=\"0\"/>";
        }
    return s;
}

std::string objects_text() {
    std::string s = "<area_objects>";
    for (int i = 1; i <= 64; ++i)
        s += "<static id=\"" + std::to_string(i) + "\" name=\"lamp\"><body type=\"isometric\" sprite=\"floor\" x=\"0\" "
             "y=\"0\" z=\"-48\" w=\"16\" h=\"16\" d=\"48\"/><shadow_projection sprite=\"floor\"/></static>";
    return s + "</area_objects>";
}

// The generated area (three rooms) in a temporary data root, with its database; the engine is the
// test double, which loads the area's picture as the game does without a window.
struct Generated {
    kxFakeEngine engine;
    kxBenchFolder folder;
    std::string root = folder.path() + "/";
    kxFolderControl folders;
    std::unique_ptr<kxWorldDatabase> database{new kxWorldDatabase()};
    std::unique_ptr<kxWorldAreaData> data{new kxWorldAreaData()};
    std::unique_ptr<kxWorldArea> area{new kxWorldArea()};
    BenchWorld world;

    Generated() {
        engine.init();
        folders.set_base_folder(root.c_str());
        write_text(root + "world.xml", "<world><base><stats tile_size=\"48\" gravity=\"0.4\"/></base></world>");
        write_text(root + "Maps/a.xml", "<TextureAtlas imagePath=\"a.png\" width=\"64\" height=\"64\">"
                                        "<sprite n=\"floor\" x=\"0\" y=\"0\" w=\"48\" h=\"48\"/></TextureAtlas>");
        write_text(root + "Maps/o.xml", objects_text());
        write_png(root + "Maps/a.png", 64, 64);
        data->id_name.id = 1;
        data->path = "Maps";
        data->diffuse = "a.png";
        data->sprite = "a.xml";
        data->objects_data = "o.xml";
        for (int i = 0; i < 3; ++i) {
            const std::string room = "room" + std::to_string(i + 1);
            write_text(root + "Maps/" + room + "/" + room + ".tmx", map_text(sizes[i][0], sizes[i][1]));
            write_text(root + "Maps/" + room + "/blocks.xml", blocks_text(sizes[i][0], sizes[i][1]));
            data->rooms[i].id_name.id = i + 1;
            data->rooms[i].id_name.name = room.c_str();
            data->rooms[i].file = (room + "/" + room + ".tmx").c_str();
        }
        // room 4: room 2 with a cube added by hand above its top row
        write_text(root + "Maps/room4/room4.tmx", map_text(sizes[1][0], sizes[1][1]));
        write_text(root + "Maps/room4/blocks.xml", blocks_text(sizes[1][0], sizes[1][1], true));
        // room 5: room 2 with a cube added by hand inside the grid, which leaves the corner
        write_text(root + "Maps/room5/room5.tmx", map_text(sizes[1][0], sizes[1][1]));
        write_text(root + "Maps/room5/blocks.xml",
                   "<blocks tile_size=\"48\">" + floor_blocks(sizes[1][0], sizes[1][1], false) +
                       "<block type=\"cube\" x=\"20\" y=\"40\" z=\"-1\"/></blocks>");
        // room 6: room 2's map, its blocks file cut by hand to the first 10 columns without the
        // top row, which moves the corner a row down; room 7: those blocks as drawn
        const std::string cut = "<blocks tile_size=\"48\">" + floor_without_top_row(10, sizes[1][1], false) + "</blocks>";
        write_text(root + "Maps/room6/room6.tmx", map_text(sizes[1][0], sizes[1][1]));
        write_text(root + "Maps/room6/blocks.xml", cut);
        std::string drawn = map_text(sizes[1][0], sizes[1][1]);
        const std::string listed = floor_blocks(sizes[1][0], sizes[1][1], true);
        drawn.replace(drawn.find(listed), listed.size(), floor_without_top_row(10, sizes[1][1], true));
        write_text(root + "Maps/room7/room7.tmx", drawn);
        write_text(root + "Maps/room7/blocks.xml", cut);
        for (int i = 3; i < 7; ++i) {
            const std::string room = "room" + std::to_string(i + 1);
            data->rooms[i].id_name.id = i + 1;
            data->rooms[i].id_name.name = room.c_str();
            data->rooms[i].file = (room + "/" + room + ".tmx").c_str();
        }
        data->room_count = 7;
        database->load_xml();
        world.database = database.get();
        area->load_xml(data.get());
        kx_bench_check(area->get_texture().get_size() == kxPair(64, 64) && area->get_sprites().get_count() == 1 &&
                           area->get_objects().get_record_count() == 64,
                       "the area's picture, atlas or objects did not load");
        // the room caches, written once
        std::unique_ptr<kxWorldRoom> room(new kxWorldRoom());
        room->set_world(&world);
        for (int i = 1; i <= 3; ++i) {
            room->clear();
            area->load_room(i, room.get());
            kx_bench_check(room->get_collision_world().container.get_block_count() == sizes[i - 1][0] * sizes[i - 1][1],
                           "room " + std::to_string(i) + " lacks blocks");
            kxBinaryFileStd file;
            kx_bench_check(file.open_write(cache_path(i).c_str()), "cannot write " + cache_path(i));
            room->serialize(file);
            kx_bench_check(file.close(), "cannot write " + cache_path(i));
        }
    }
    std::string cache_path(int id) const { return root + "room" + std::to_string(id) + ".bin"; }
};

Generated& generated() {
    static Generated g;
    return g;
}

void count_split(benchmark::State& state, kxWorldRoom& room) {
    state.counters["blocks"] = room.get_collision_world().container.get_block_count();
    state.counters["walls"] = room.get_collision_world().container.get_wall_count();
    state.counters["slices"] = room.get_tiles().get_slice_count();
    state.counters["objects"] = room.get_objects().get_object_count();
}

void BM_RoomFromXml(benchmark::State& state) {
    Generated& g = generated();
    const int id = static_cast<int>(state.range(0));
    std::unique_ptr<kxWorldRoom> room(new kxWorldRoom());
    room->set_world(&g.world);
    for (auto _ : state) {
        room->clear();
        g.area->load_room(id, room.get());
        benchmark::DoNotOptimize(room->get_id());
    }
    count_split(state, *room);
}
BENCHMARK(BM_RoomFromXml)->DenseRange(1, 3)->Unit(benchmark::kMillisecond);

// Loads of a room whose blocks file was edited by hand since its map was drawn (the lines
// they print go to nowhere).
void load_edited(benchmark::State& state, int id) {
    Generated& g = generated();
    std::unique_ptr<kxWorldRoom> room(new kxWorldRoom());
    room->set_world(&g.world);
    kxQuietStdout quiet;
    for (auto _ : state) {
        room->clear();
        g.area->load_room(id, room.get());
        benchmark::DoNotOptimize(room->get_id());
    }
    count_split(state, *room);
}

// Room 2 with a cube added by hand to its blocks file, which moves the grid's corner: the load
// finds where the corner was from the map's list of drawn blocks (and says so).
void BM_RoomEditedByHand(benchmark::State& state) { load_edited(state, 4); }
BENCHMARK(BM_RoomEditedByHand)->Unit(benchmark::kMillisecond);

// Room 2 with a cube added inside the grid: the list differs, the corner stays (against room 2).
void BM_RoomCubeAddedInsideTheGrid(benchmark::State& state) { load_edited(state, 5); }
BENCHMARK(BM_RoomCubeAddedInsideTheGrid)->Unit(benchmark::kMillisecond);

// Room 2's map over a blocks file cut down to a tenth of the listed blocks, the top row taken
// out: the corner moves a row down. Against the same blocks under a map that lists them.
void BM_RoomBlocksTakenOut(benchmark::State& state) { load_edited(state, 6); }
BENCHMARK(BM_RoomBlocksTakenOut)->Unit(benchmark::kMillisecond);
void BM_RoomBlocksTakenOutAsDrawn(benchmark::State& state) { load_edited(state, 7); }
BENCHMARK(BM_RoomBlocksTakenOutAsDrawn)->Unit(benchmark::kMillisecond);

// The same with the area's objects file read again each time (64 static kinds), as a first
// visit of the area reads it.
void BM_RoomFromXmlWithObjects(benchmark::State& state) {
    Generated& g = generated();
    const int id = static_cast<int>(state.range(0));
    const std::string objects = g.root + "Maps/o.xml";
    std::unique_ptr<kxWorldRoom> room(new kxWorldRoom());
    room->set_world(&g.world);
    for (auto _ : state) {
        g.area->get_objects().load_xml(objects.c_str());
        room->clear();
        g.area->load_room(id, room.get());
        benchmark::DoNotOptimize(room->get_id());
    }
    count_split(state, *room);
}
BENCHMARK(BM_RoomFromXmlWithObjects)->DenseRange(1, 3)->Unit(benchmark::kMillisecond);

void BM_RoomFromCache(benchmark::State& state) {
    Generated& g = generated();
    const int id = static_cast<int>(state.range(0));
    const std::string path = g.cache_path(id);
    std::unique_ptr<kxWorldRoom> room(new kxWorldRoom());
    room->set_world(&g.world);
    kxBinaryFileStd file;
    for (auto _ : state) {
        if (!file.open_read(path.c_str())) {
            state.SkipWithError("no cache");
            break;
        }
        room->clear();
        const bool read = g.area->load_room_cache(id, room.get(), file);
        file.close();
        if (!read) {
            state.SkipWithError("cache not read");
            break;
        }
    }
    count_split(state, *room);
}
BENCHMARK(BM_RoomFromCache)->DenseRange(1, 3)->Unit(benchmark::kMillisecond);

// The tile build alone, which both loads run.
void BM_TileBuild(benchmark::State& state) {
    Generated& g = generated();
    std::unique_ptr<kxWorldRoom> room(new kxWorldRoom());
    room->set_world(&g.world);
    g.area->load_room(static_cast<int>(state.range(0)), room.get());
    for (auto _ : state) {
        room->get_tiles().clear();
        room->get_tiles().build(&room->get_collision_world().container, nullptr, true, false);
    }
    count_split(state, *room);
}
BENCHMARK(BM_TileBuild)->DenseRange(1, 3)->Unit(benchmark::kMillisecond);

void BM_WorldMemory(benchmark::State& state) {
    const double mb = 1024.0 * 1024.0;
    const double total = 3.0 * sizeof(kxWorldRoom) + 3.0 * sizeof(kxWorldArea) + sizeof(kxWorldDatabase);
    for (auto _ : state) benchmark::DoNotOptimize(total);
    state.counters["room_MB"] = sizeof(kxWorldRoom) / mb;
    state.counters["collision_world_MB"] = sizeof(kxCollisionWorld) / mb;
    state.counters["object_container_MB"] = sizeof(kxWorldObjectContainer) / mb;
    state.counters["area_MB"] = sizeof(kxWorldArea) / mb;
    state.counters["database_MB"] = sizeof(kxWorldDatabase) / mb;
    state.counters["total_MB"] = total / mb;
    state.counters["ratio_to_47MB"] = total / (47.0 * mb);
}
BENCHMARK(BM_WorldMemory)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
