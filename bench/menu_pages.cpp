// The in-game menu pages, with their references in the same run:
// - the GUI's heaviest frame: the inventory window with 64 items in its current grid (icons and
//   counts), the stats page, the item panel and both page arrows, update plus draw and draw
//   alone, against a plain loop that adds the same quads to the same batcher (goal: within 3x,
//   draw alone within 2x);
// - kxQuestWindow::open with 128 main quests, the first of 16 statuses and 16 reward items
//   (goal: within 2 ms);
// - a purchase's refill of an inventory page of 64 items (goal: within 1 ms).
// Run from the repository root (or set WK_SOURCE_DIR).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/BaseResources.h"
#include "engine/kxEngineSDL.h"
#include "engine/kxInputState.h"
#include "foundation/kxFolderControl.h"
#include "foundation/kxXmlDocument.h"
#include "game/kxGameProgress.h"
#include "game/kxWorldEventList.h"
#include "gui/kxGuiContext.h"
#include "gui/kxInventoryWindow.h"
#include "gui/kxQuestWindow.h"
#include "kxBenchFiles.h"
#include "render/kxBasicBatcher.h"
#include "render/kxBatcherData.h"
#include "world/kxCharactersData.h"
#include "world/kxWorldDatabase.h"

namespace {

// Holds everything the file's benchmarks share: a temporary folder, the sample data and the
// headless engine, a world database with GUI data and 80 items, a progress holding 64 of those
// items, and an opened inventory window. Members are initialised in declaration order, so folder
// must stay declared above root.
struct Setup {
    kxBenchFolder folder;
    std::string root = folder.path();
    kxFolderControl folders;
    kxEngineSDL* engine = nullptr;
    std::unique_ptr<kxWorldDatabase> db;
    kxWorldEventList events;
    std::unique_ptr<kxGameProgress> progress;
    kxBasicBatcher batcher;
    kxGuiContext context;
    kxInputState input;
    std::unique_ptr<kxHeroData> hero;
    std::unique_ptr<kxInventoryWindow> inventory;

    Setup() {
        // kx_bench_data aborts when no Data/resources.xml is found, so nothing below runs against
        // a missing tree.
        const std::string data = kx_bench_data();
        folders.set_base_folder(data.c_str());
        engine = new kxEngineSDL();
        engine->init_headless();
        kxXmlDocument resources;
        kx_bench_check(resources.read_file((data + "resources.xml").c_str()), "cannot read " + data + "resources.xml");
        engine->get_resources().load(resources.get_root());
        db.reset(new kxWorldDatabase());
        // The GUI is described inline and read with read_text: a batcher name, the atlas and
        // texture, and three layout files. The sprite count is checked afterwards, so a layout
        // that reads nothing stops the run here rather than timing empty windows.
        const char* text = "<gui><graphics batcher=\"gui_batcher\" sprite=\"Gui/gui_atlas.xml\" texture=\"Gui/gui.png\"/>"
                           "<gui_datas><data name=\"Gui/layout_base.xml\"/><data name=\"Gui/layout_windows.xml\"/>"
                           "<data name=\"Gui/layout_pages.xml\"/></gui_datas></gui>";
        kxXmlDocument gui_doc;
        gui_doc.read_text(text, strlen(text));
        db->get_gui().load(gui_doc.get_root());
        kx_bench_check(db->get_gui().sprites.get_count() > 0, "the GUI data did not load");
        // 64 kinds of food, and 16 more items for rewards
        std::string items = "<items>";
        // Writes ids 100 to 179. The first 64 (100 to 163) go into the inventory; the last 16 (164
        // to 179) are the quest rewards, built as 100 + 64 + k. Odd i gets the bread sprite, even
        // i the apple.
        for (int i = 0; i < 80; ++i)
            items += "<item id=\"" + std::to_string(100 + i) + "\" name=\"Food " + std::to_string(i) + "\"><sprite name=\"" +
                     (i % 2 ? "bread" : "apple") + "\"/><price buy=\"3\" sell=\"1\"/><stats type=\"F\"/></item>";
        items += "</items>";
        write_text(root + "/items.xml", items);
        db->load_item_file((root + "/items.xml").c_str());
        kx_bench_check(db->get_item_count() == 80, "the items did not load");
        progress.reset(new kxGameProgress());
        progress->attach(db.get(), &events);
        // Counts run from 2 to 10; for example, i = 10 gives 2 + 1 = 3.
        for (int i = 0; i < 64; ++i) progress->add_item(100 + i, 2 + i % 9);
        kx_bench_check(progress->get_inventory_count() == 64, "the inventory lacks items");
        progress->set_money(1234);

        kxBatcherData d;
        d.name = "bench_gui";
        d.primitive = PRIMITIVE_QUAD;
        // The batcher's view is 640 x 360, the same as the context's screen size below.
        d.init_count = 16384;
        batcher.set_data(d);
        batcher.set_view(kxRect(0, 0, 640, 360));
        batcher.set_viewport(kxRect(0, 0, 1, 1));
        context.batcher = &batcher;
        context.sprite_container = &db->get_gui().sprites;
        context.font = &db->get_gui().font;
        context.screen_size = kxVector2(640, 360);
        input.keyboard_active = true;
        hero.reset(new kxHeroData());
        hero->menu_icon.name = "Kid";
        hero->menu_icon.main_sprite = "kid_avatar";
        hero->menu_icon.scale = kxFixed::from_int(1);
        inventory.reset(new kxInventoryWindow());
        kxGuiData& gui = db->get_gui();
        inventory->init(gui.inventory, gui.page_arrow, &gui.key_glyphs, &gui.button_glyphs, context);
        // The page check follows open and one update, so it sees the window in the state the frame
        // benchmarks start from.
        inventory->open(progress.get(), hero.get(), &input);
        inventory->update();
        kx_bench_check(inventory->get_pages().get_grid(0).get_item_count() == 64, "the inventory page lacks items");
    }
    // The window and the database are released before the engine is deleted. The members not reset
    // here (hero, progress and the rest) are destroyed afterwards by the compiler, in reverse
    // declaration order.
    ~Setup() {
        inventory.reset();
        db.reset();
        delete engine;
    }
};

// Built on the first call, before any timing loop, and then shared. Changes persist from one
// benchmark to the next: the quests added by BM_QuestWindowOpen and the pages refilled by
// BM_PurchaseRefillsAPage stay in place.
Setup& setup() {
    static Setup s;
    return s;
}

void BM_HeaviestFrame(benchmark::State& state) {
    Setup& s = setup();
    for (auto _ : state) {
        // Clearing first keeps the count to one frame's quads; without it the batcher would keep
        // adding across iterations.
        s.batcher.clear();
        s.inventory->update();
        s.inventory->draw();
        benchmark::DoNotOptimize(s.batcher.get_count());
    }
    // Four vertices per quad, so the vertex count divided by 4 gives the quad count.
    state.counters["quads"] = double(s.batcher.get_count() / 4);
}
BENCHMARK(BM_HeaviestFrame)->Unit(benchmark::kMicrosecond);

// Draws from whatever state the last update left, so only the draw is timed.
void BM_HeaviestFrameDraw(benchmark::State& state) {
    Setup& s = setup();
    for (auto _ : state) {
        s.batcher.clear();
        s.inventory->draw();
        benchmark::DoNotOptimize(s.batcher.get_count());
    }
}
BENCHMARK(BM_HeaviestFrameDraw)->Unit(benchmark::kMicrosecond);

// The limit: the same quads added to the same batcher by a plain loop.
void BM_HeaviestFramePlainQuads(benchmark::State& state) {
    Setup& s = setup();
    s.batcher.clear();
    // One real draw records the quads to replay. They are copied out, because the clear inside the
    // loop refills the same batcher buffer.
    s.inventory->draw();
    const int n = s.batcher.get_count() / 4;
    std::vector<kxBasicVertex> quads(s.batcher.get_vertices(), s.batcher.get_vertices() + n * 4);
    kxVector2 p[4];
    kxTexCoord uv[4];
    for (auto _ : state) {
        s.batcher.clear();
        for (int q = 0; q < n; ++q) {
            for (int k = 0; k < 4; ++k) {
                p[k] = quads[q * 4 + k].position;
                uv[k] = quads[q * 4 + k].uv;
            }
            // Each quad takes the colour of its first vertex.
            s.batcher.add_quad(p, uv, quads[q * 4].color);
        }
        benchmark::DoNotOptimize(s.batcher.get_count());
    }
    state.counters["quads"] = double(n);
}
BENCHMARK(BM_HeaviestFramePlainQuads)->Unit(benchmark::kMicrosecond);

void BM_QuestWindowOpen(benchmark::State& state) {
    Setup& s = setup();
    // The benchmark library may call this function several times to pick an iteration count; the
    // flag makes the quests and their beginnings happen only once.
    static bool made = false;
    if (!made) {
        made = true;
        for (int i = 0; i < 128; ++i) {
            kxQuestData* q = s.db->add_quest();
            // add_quest can return null. The loop then stops early, and the count check below
            // fails the set-up.
            if (!q) break;
            q->id_name.id = 1000 + i;
            q->id_name.name = "A quest with a name";
            q->description = "What the quest asks of the hero, in a few words.";
            // Only quest 1000 gets the 16 statuses and the 16 rewards (ids 164 to 179, two of
            // each). Only statuses below max_open enter its open list.
            if (i == 0) {
                for (int k = 0; k < 16; ++k) {
                    kxQuestStatus& st = q->statuses[q->status_count++];
                    st.id = k;
                    st.text = "Gather things";
                    st.type = kxQuestStatus::TYPE_MANUAL;
                    st.count = 3;
                    if (k < kxQuestData::max_open) q->open_list[q->open_count++] = k;
                }
                for (int k = 0; k < 16; ++k) q->rewards[q->reward_count++] = {100 + 64 + k, 2};
            }
        }
        // the progress holds at most 32 active quests: 96 without statuses finish at once and
        // are listed as completed, then 32 stay active, the first with its statuses
        for (int batch = 0; batch < 3; ++batch) {
            // Begins ids 1032 to 1127 in three batches of 32, each batch followed by an update;
            // batch 2, for example, begins 1096 to 1127.
            for (int i = 0; i < 32; ++i) s.progress->begin_quest(1000 + 32 + batch * 32 + i);
            s.progress->update();
        }
        // Then ids 1000 to 1031 begin, and they stay active.
        for (int i = 0; i < 32; ++i) s.progress->begin_quest(1000 + i);
        kx_bench_check(s.progress->get_completed_count() == 96 && s.progress->get_quest_state_count() == 32,
                       "the quests did not begin");
    }
    // One window is built outside the loop, and each iteration reopens it, so only open is timed.
    std::unique_ptr<kxQuestWindow> window(new kxQuestWindow());
    kxGuiData& gui = s.db->get_gui();
    window->init(gui.quest_window, gui.page_arrow, &gui.key_glyphs, &gui.button_glyphs, s.context);
    for (auto _ : state) {
        window->open(s.progress.get(), &s.input);
        benchmark::DoNotOptimize(window->get_main_list().get_count());
    }
    state.counters["rows"] = double(window->get_main_list().get_count());
}
BENCHMARK(BM_QuestWindowOpen)->Unit(benchmark::kMicrosecond);

void BM_PurchaseRefillsAPage(benchmark::State& state) {
    Setup& s = setup();
    kxInventoryPages& pages = s.inventory->get_pages();
    const kxItemData& item = s.db->get_item_data(100);
    for (auto _ : state) {
        // Refills with item 100 each time, on the pages of the shared window.
        pages.refill_page(item);
        benchmark::DoNotOptimize(pages.get_grid(0).get_item_count());
    }
    state.counters["items"] = double(pages.get_grid(0).get_item_count());
}
BENCHMARK(BM_PurchaseRefillsAPage)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
