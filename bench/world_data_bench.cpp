// The world data's two readers against their references in the same run:
// - a generated world (128 areas of 32 rooms, 256 items, 32 particle kinds, 1,000 scripts,
//   512 dynamic sets, as many as the list holds; the sample's water atlas and its image, the
//   one texture; no sounds) loaded from its XML files against the same world loaded from the
//   base.bin it wrote through the engine's binary file, as the game reads it (goal: the cache
//   at least 10x faster); the database is built and dropped outside the timing, as the game
//   builds it once. Headless on the tests' fake engine, which decodes the image;
// - kxTiledMap reading a generated 128 x 128 map of 8 layers and 2,000 objects from text
//   against rapidxml's bare parse of the same text (goal: at least half its speed).
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <rapidxml/rapidxml.hpp>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "../tests/support/kxFakeEngine.cpp"
#include "foundation/kxFolderControl.h"
#include "foundation/kxXmlDocument.h"
#include "kxBenchFiles.h"
#include "kxQuietStdout.h"
#include "world/kxTiledMap.h"
#include "world/kxWorldDatabase.h"

namespace {

kxFakeEngine& engine() {
    static kxFakeEngine e;
    static const bool ready = (e.init(), true);
    (void)ready;
    return e;
}

// The generated world in a temporary folder, removed at exit. A set-up whose world does not
// read back whole, from the XML or from the cache, stops the run.
struct World {
    kxBenchFolder folder;
    std::string root = folder.path() + "/";
    explicit World(int script_count) {
        use();
        // the sample's water file, atlas and image: the cache carries the atlas and the image
        std::filesystem::create_directories(root + "Water");
        for (const char* name : {"water_data.xml", "water.xml", "water.png"})
            std::filesystem::copy_file(kx_bench_data() + "Water/" + name, root + "Water/" + name);
        std::string world = "<?xml version=\"1.0\"?>\n<world>\n<base><stats tile_size=\"48\" gravity=\"0.4\"/>"
                            "<spawn init_room=\"1\" init_script=\"1\" tile_pos_x=\"2\" tile_pos_y=\"3\" tile_pos_z=\"-1\"/></base>\n"
                            "<shadows><shadow id=\"0\" sprite=\"shadow\"/></shadows>\n<particle data=\"particles.xml\"/>\n"
                            "<water data=\"Water/water_data.xml\"/>\n"
                            "<dynamics><dynamic path=\"Faces\" name=\"faces.xml\"/></dynamics>\n"
                            "<quest path=\"Quest\"><item_datas><data name=\"items.xml\"/></item_datas>" +
                            std::string(script_count > 0 ? "<script_datas><data name=\"scripts.hpp\"/></script_datas>" : "") +
                            "</quest>\n<areas>\n";
        for (int a = 1; a <= 128; ++a) {
            world += "<area id=\"" + std::to_string(a) + "\" name=\"area_" + std::to_string(a) +
                     "\"><file path=\"Maps\"/><graphics diffuse=\"a.png\" sprite=\"a.xml\"/><objects data=\"o.xml\"/><rooms>\n";
            for (int r = 0; r < 32; ++r) {
                const std::string id = std::to_string(a * 100 + r);
                world += "<room id=\"" + id + "\" name=\"room_" + id + "\" file=\"room_" + id + "/room.tmx\"/>\n";
            }
            world += "</rooms></area>\n";
        }
        write_text(root + "world.xml", world + "</areas>\n</world>\n");

        std::string particles = "<particles>\n";
        for (int i = 0; i < 32; ++i)
            particles += "<particle id=\"" + std::to_string(i) + "\" name=\"p\"><sprite name=\"dust\" x=\"1\" y=\"2\" shadow=\"0\"/>"
                         "<body w=\"4\" h=\"4\" d=\"4\" mass=\"0.5\"/><velocity density=\"0.2\" drag=\"0.1\" friction=\"0.3\"/></particle>\n";
        write_text(root + "particles.xml", particles + "</particles>\n");

        std::string items = "<items>\n";
        for (int i = 0; i < 256; ++i)
            items += "<item id=\"" + std::to_string(i) + "\" name=\"item " + std::to_string(i) +
                     "\"><description text=\"Something to carry around.\"/><sprite name=\"icon\"/><price buy=\"5\" sell=\"2\"/>"
                     "<stats type=\"Gear\" script=\"3\"/></item>\n";
        write_text(root + "Quest/items.xml", items + "</items>\n");

        std::string scripts;
        for (int i = 0; i < script_count; ++i)
            scripts += "script s_" + std::to_string(i) + " " + std::to_string(i) +
                       " {\n\tint a = get_item(3);\n\tif(a>=2) do_fade_in(60);\n\td.text = \"Hello there\";\n\tdo_dialogue(d);\n};\n";
        if (script_count > 0) write_text(root + "Quest/scripts.hpp", scripts);

        std::string faces = "<dynamics>\n";
        for (int i = 0; i < kxDynamicList::capacity; ++i)
            faces += "<dynamic id=\"" + std::to_string(i) + "\" name=\"face_" + std::to_string(i) +
                     "\"><graphics texture=\"f.png\" sprite=\"f.xml\"/></dynamic>\n";
        write_text(root + "Faces/faces.xml", faces + "</dynamics>\n");

        // the cache, written from the XML-loaded world
        std::unique_ptr<kxWorldDatabase> db(new kxWorldDatabase());
        db->load_xml();
        check(*db, script_count, "XML");
        kxBinaryFile& file = engine().file();
        kx_bench_check(file.open_write(cache_path().c_str()), "cannot write " + cache_path());
        db->serialize(file);
        kx_bench_check(file.close(), "cannot write " + cache_path());
        db.reset(new kxWorldDatabase());
        kx_bench_check(file.open_read(cache_path().c_str()), "cannot read " + cache_path());
        db->serialize(file);
        kx_bench_check(file.is_reading() && !file.has_error() && file.get_bytes_left() == 0,
                       "the world's cache does not read whole");
        file.close();
        check(*db, script_count, "cache");
    }
    static void check(kxWorldDatabase& db, int script_count, const char* from) {
        kx_bench_check(db.get_area_count() == 128 && db.get_item_count() == 256 && db.get_particle_count() == 32 &&
                           db.get_scripts().get_count() == script_count &&
                           db.get_dynamics().get_count() == kxDynamicList::capacity &&
                           db.get_water_sprites().get_count() > 0 && db.get_water_texture().get_size().x > 0,
                       std::string("the world from its ") + from + " lacks records");
    }
    std::string cache_path() const { return root + "base.bin"; }
    // The data root every load reads under, with the engine that decodes the image.
    void use() const {
        engine();
        static kxFolderControl folders;
        folders.set_base_folder(root.c_str());
    }
};

// Argument 1: the world as described; 0: the same without its scripts, whose lists reserve
// 256 lines inline per script (21.5 KB each) and so cost both paths alike.
World& world(int with_scripts) {
    static World full(1000), no_scripts(0);
    World& w = with_scripts ? full : no_scripts;
    w.use();
    return w;
}

void BM_WorldFromXml(benchmark::State& state) {
    world(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<kxWorldDatabase> db(new kxWorldDatabase());
        state.ResumeTiming();
        db->load_xml();
        benchmark::DoNotOptimize(db->get_area_count());
        state.PauseTiming();
        db.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WorldFromXml)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_WorldFromCache(benchmark::State& state) {
    const std::string path = world(static_cast<int>(state.range(0))).cache_path();
    const int expected = state.range(0) ? 1000 : 0;
    kxBinaryFile& file = engine().file();
    // each read names the atlas's image, as the game's does
    kxQuietStdout quiet;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<kxWorldDatabase> db(new kxWorldDatabase());
        state.ResumeTiming();
        if (!file.open_read(path.c_str())) state.SkipWithError("no cache");
        db->serialize(file);
        file.close();
        benchmark::DoNotOptimize(db->get_area_count());
        if (db->get_scripts().get_count() != expected) state.SkipWithError("cache incomplete");
        state.PauseTiming();
        db.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WorldFromCache)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The map's text. Each load frees its blocks and takes them again; glibc maps a block of more
// than 128 KB on its own and gives the top of the heap back once that much is free, until a
// large block freed raises both thresholds (as in a game that has loaded rooms), and touching
// the pages again costs many times the parse. The thresholds are raised here, so that each map
// benchmark times the same work whichever ran before it.
const std::string& map_text() {
    static std::string text;
    if (!text.empty()) return text;
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.0\" width=\"128\" height=\"128\" tilewidth=\"48\" tileheight=\"48\">\n"
           " <properties><property name=\"blocks\" value=\"room_blocks.xml\"/><property name=\"bg_color\" value=\"0, 0, 0\"/></properties>\n"
           " <tileset firstgid=\"1\" name=\"town\" tilewidth=\"48\" tileheight=\"48\" tilecount=\"256\" columns=\"16\">\n"
           "  <image source=\"town.png\" width=\"768\" height=\"768\"/>\n";
    for (int t = 0; t < 64; ++t)
        text += "  <tile id=\"" + std::to_string(t) + "\"><properties><property name=\"type\" value=\"static\"/>"
                "<property name=\"sub\" value=\"" + std::to_string(t) + "\"/></properties></tile>\n";
    text += " </tileset>\n";
    for (int layer = 0; layer < 8; ++layer) {
        text += " <layer name=\"layer_" + std::to_string(layer) + "\" width=\"128\" height=\"128\">\n  <data>\n";
        for (int i = 0; i < 128 * 128; ++i) {
            const int gid = (i * 7 + layer) % 5 == 0 ? 0 : 1 + (i + layer) % 256;
            text += gid ? "   <tile gid=\"" + std::to_string(gid) + "\"/>\n" : std::string("   <tile/>\n");
        }
        text += "  </data>\n </layer>\n";
    }
    text += " <objectgroup name=\"objects\">\n";
    for (int o = 0; o < 2000; ++o) {
        text += "  <object id=\"" + std::to_string(o + 1) + "\" gid=\"" + std::to_string(1 + o % 64) + "\" x=\"" +
                std::to_string((o * 37) % 6000) + "\" y=\"" + std::to_string((o * 53) % 6000) + "\" width=\"48\" height=\"48\">";
        if (o % 4 == 0) text += "<properties><property name=\"script\" value=\"open\"/><property name=\"time\" value=\"2, 3\"/></properties>";
        if (o % 10 == 0) text += "<polyline points=\"0,0 48,0 48,48 0,48\"/>";
        text += "</object>\n";
    }
    text += " </objectgroup>\n</map>\n";
    return text;
}

// The map's path, in a folder holding its tileset's picture as the reader looks for it there
// (only that the file is there: nothing decodes it).
const std::string& map_path() {
    static kxBenchFolder folder;
    static const std::string path = [] {
        write_text(folder.file("town.png"), "");
        return folder.file("room.tmx");
    }();
    return path;
}

// One map read again and again, warmed by a first load before the timing, as the bare parse
// keeps its document and buffer: a fresh map each time would time the allocator's first touch.
void BM_TiledMapLoad(benchmark::State& state) {
    const std::string& text = map_text();
    const std::string& path = map_path();
    std::unique_ptr<kxTiledMap> map(new kxTiledMap());
    map->load_text(text.data(), text.size(), path.c_str());
    kxTiledObjectGroup* objects = map->get_object_group("objects");
    if (map->get_layer_count() != 8 || !objects || objects->get_object_count() != 2000) {
        state.SkipWithError("the map did not read");
        return;
    }
    for (auto _ : state) {
        map->load_text(text.data(), text.size(), path.c_str());
        benchmark::DoNotOptimize(map->get_layer_count());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_TiledMapLoad)->Unit(benchmark::kMillisecond);

// The XML layer alone (line joining, nesting guard, parse): what every reader pays before it walks.
void BM_TiledMapDocumentOnly(benchmark::State& state) {
    const std::string& text = map_text();
    kxXmlDocument doc;
    doc.read_text(text.data(), text.size());
    for (auto _ : state) {
        doc.read_text(text.data(), text.size());
        benchmark::DoNotOptimize(doc.get_root().is_valid());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_TiledMapDocumentOnly)->Unit(benchmark::kMillisecond);

// The limit: rapidxml parsing the same text, copied into its buffer each time as load_text copies it.
void BM_TiledMapBareParse(benchmark::State& state) {
    const std::string& text = map_text();
    std::unique_ptr<char[]> work(new char[text.size() + 1]);
    auto doc = std::make_unique<rapidxml::xml_document<char>>();
    for (auto _ : state) {
        memcpy(work.get(), text.c_str(), text.size() + 1);
        doc->clear();
        doc->parse<rapidxml::parse_no_data_nodes | rapidxml::parse_declaration_node>(work.get());
        benchmark::DoNotOptimize(doc->first_node());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_TiledMapBareParse)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
