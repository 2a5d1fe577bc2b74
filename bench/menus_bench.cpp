// The menu windows over the sample GUI of Data/Gui (run from the repository root, or with
// WK_SOURCE_DIR naming it):
// - the file window's open on a folder of ten saves: the ten headers read from disk (the slot
//   list is cleared first) and every slot view refreshed, room names included; the goal is one
//   menu frame (5 ms);
// - one options frame (step and draw: two sliders, seven rows, the selection pattern) against a
//   plain loop that adds the same quads to the same batcher (the limit).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "kxBenchFiles.h"
#include "engine/kxInputState.h"
#include "foundation/kxFolderControl.h"
#include "foundation/kxXmlDocument.h"
#include "game/kxGameProgress.h"
#include "game/kxWorldEventList.h"
#include "gui/kxFileWindow.h"
#include "gui/kxGuiContext.h"
#include "gui/kxGuiLayoutRecords.h"
#include "gui/kxOptionsWindow.h"
#include "render/kxBasicBatcher.h"
#include "render/kxBatcherData.h"
#include "render/kxSpriteDataContainer.h"
#include "render/kxSpriteFont.h"
#include "world/kxWorldDatabase.h"

namespace {

// Loads the atlas, the font and the two window records once, for every benchmark in the file.
struct Fixture {
    kxSpriteDataContainer sprites;
    kxSpriteFont font;
    std::unique_ptr<kxGuiFileWindowData> file_record{new kxGuiFileWindowData()};
    std::unique_ptr<kxGuiOptionsData> options_record{new kxGuiOptionsData()};

    Fixture() {
        const std::string root = kx_bench_data() + "Gui/";
        sprites.load((root + "gui_atlas.xml").c_str());
        kx_bench_check(sprites.get_count() > 0, "no sprites in " + root + "gui_atlas.xml");
        kxXmlDocument base, menus;
        kx_bench_check(base.read_file((root + "layout_base.xml").c_str()), "cannot read " + root + "layout_base.xml");
        // The font is read from the gui_layout root's font child together with the loaded sprites,
        // so the atlas has to load first.
        font.load_xml(base.get_root("gui_layout").get_child("font"), sprites);
        kx_bench_check(font.get_glyph_count() > 0, "the font has no glyphs");
        kx_bench_check(menus.read_file((root + "layout_menus.xml").c_str()), "cannot read " + root + "layout_menus.xml");
        const kxXmlNode layout = menus.get_root("gui_layout");
        file_record->read_xml(layout.get_child("file_window"));
        options_record->read_xml(layout.get_child("options"));
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

// Each benchmark gives its own batcher the same set-up: quads, a 640 x 360 view and a unit
// viewport.
void init_batcher(kxBasicBatcher& b) {
    kxBatcherData d;
    d.name = "bench_gui";
    d.primitive = PRIMITIVE_QUAD;
    d.init_count = 8192;
    b.set_data(d);
    b.set_view(kxRect(0, 0, 640, 360));
    b.set_viewport(kxRect(0, 0, 1, 1));
}

// Returned by value, it points at the fixture's sprites and font and at the caller's batcher, so
// that batcher has to outlive any window given the context.
kxGuiContext context(kxBasicBatcher& batcher) {
    Fixture& f = fixture();
    kxGuiContext c;
    c.batcher = &batcher;
    c.sprite_container = &f.sprites;
    c.font = &f.font;
    c.screen_size = kxVector2(640, 360);
    return c;
}

void BM_FileWindowOpenTenSaves(benchmark::State& state) {
    kxBenchFolder folder;
    const std::string dir = folder.path();
    std::filesystem::create_directories(dir + "/Savedata");
    // A world of one area with three rooms, ids 1 to 3. A save's room id needs a name here to show
    // as room text.
    write_text(dir + "/world.xml",
               "<world><areas><area id=\"0\" name=\"town\"><rooms><room id=\"1\" name=\"street\"/>"
               "<room id=\"2\" name=\"shop\"/><room id=\"3\" name=\"pond\"/></rooms></area></areas></world>");
    std::unique_ptr<kxFolderControl> folders(new kxFolderControl());
    folders->set_base_folder(dir.c_str());
    std::unique_ptr<kxWorldDatabase> db(new kxWorldDatabase());
    db->load_xml();
    kx_bench_check(db->get_room_name(3) != nullptr, "the world has no rooms");
    kxWorldEventList events;
    std::unique_ptr<kxGameProgress> progress(new kxGameProgress());
    progress->attach(db.get(), &events);
    // Slot s is saved in room 1 + s % 3, on day s, at time s % 4, after 60 * s progress updates;
    // slot 4, for example, is room 2, day 4, time 0, after 240 updates.
    for (int slot = 0; slot < 10; ++slot) {
        progress->set_room_id(1 + slot % 3);
        progress->set_day(slot);
        progress->set_time(slot % 4);
        for (int i = 0; i < 60 * slot; ++i) progress->update();
        kx_bench_check(progress->save_game(slot), "cannot save slot " + std::to_string(slot));
    }
    kxBasicBatcher batcher;
    init_batcher(batcher);
    std::unique_ptr<kxFileWindow> window(new kxFileWindow());
    window->init(fixture().file_record.get(), context(batcher));
    window->set_slot_list(progress.get());
    kxInputState input;
    // An untimed first open checks that all ten headers read as valid and that each one shows a
    // room name.
    window->open(true, &input);
    for (int slot = 0; slot < 10; ++slot)
        kx_bench_check(window->get_slot_list().headers[slot].valid && window->get_room_text(slot).get_char_count() > 0,
                       "save " + std::to_string(slot) + " does not show");
    for (auto _ : state) {
        // Clearing the slot list makes every open read the ten headers from disk again.
        window->get_slot_list().clear();
        window->open(true, &input);
        benchmark::DoNotOptimize(window->get_time_text(9).get_char_count());
    }
}
BENCHMARK(BM_FileWindowOpenTenSaves)->Unit(benchmark::kMicrosecond);

// The constructor does one open, step and draw, checks that something was drawn, then clears the
// batcher, so each benchmark starts from an empty one.
struct OptionsFrame {
    kxBasicBatcher batcher;
    std::unique_ptr<kxOptionsWindow> window{new kxOptionsWindow()};
    kxInputState input;

    OptionsFrame() {
        init_batcher(batcher);
        Fixture& f = fixture();
        window->init(f.options_record.get(), &f.sprites, &f.font, &batcher, kxVector2(640, 360), 1);
        window->open(&input, false);
        window->step();
        window->draw();
        kx_bench_check(batcher.get_count() > 0, "the options draw nothing");
        batcher.clear();
    }
};

void BM_OptionsFrame(benchmark::State& state) {
    OptionsFrame o;
    for (auto _ : state) {
        o.batcher.clear();
        o.window->step();
        o.window->draw();
        benchmark::DoNotOptimize(o.batcher.get_count());
    }
    // Four vertices per quad, counted from the last frame.
    state.counters["quads"] = o.batcher.get_count() / 4;
}
BENCHMARK(BM_OptionsFrame);

// The same quads as one options frame, added from plain arrays.
void BM_OptionsFramePlainLoop(benchmark::State& state) {
    OptionsFrame o;
    // One more step and draw leaves a frame's vertices in the batcher to copy.
    o.window->step();
    o.window->draw();
    const int n = o.batcher.get_count() / 4;
    const kxBasicVertex* v = static_cast<const kxBasicVertex*>(o.batcher.get_vertex_bytes());
    std::vector<kxVector2> points;
    std::vector<kxTexCoord> uvs;
    std::vector<kxColor> colors;
    // Positions and uvs are kept per vertex, and the colour of each quad's first vertex is kept
    // once, so add_quad can take four consecutive entries from each array.
    for (int i = 0; i < n * 4; ++i) {
        points.push_back(v[i].position);
        uvs.push_back(v[i].uv);
        if (i % 4 == 0) colors.push_back(v[i].color);
    }
    for (auto _ : state) {
        o.batcher.clear();
        for (int q = 0; q < n; ++q) o.batcher.add_quad(&points[q * 4], &uvs[q * 4], colors[q]);
        benchmark::DoNotOptimize(o.batcher.get_count());
    }
    state.counters["quads"] = n;
}
BENCHMARK(BM_OptionsFramePlainLoop);

}  // namespace

BENCHMARK_MAIN();
