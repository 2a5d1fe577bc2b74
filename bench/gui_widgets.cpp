// GUI widgets over the sample font of Data/Gui (run from the repository root, or with
// WK_SOURCE_DIR naming it):
// - text layout: set_text plus update_transform of a 500-character dialogue text with colour
//   escapes wrapped at 300 pixels, against a plain loop that looks up the same glyphs and sums
//   their advances on one line (the limit);
// - text drawing: the 500 laid-out glyphs queued by the text, against a plain add_sprite loop
//   over the same sprites;
// - console: 1,000 prints into a full 128-line log, then one update and one draw, with the line
//   texts rebuilt once at the update (deferred) and after every print (immediate).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "kxBenchFiles.h"
#include "engine/kxInputState.h"
#include "foundation/kxXmlDocument.h"
#include "gui/kxDebugConsole.h"
#include "gui/kxGuiContext.h"
#include "gui/kxGuiText.h"
#include "render/kxBasicBatcher.h"
#include "render/kxSpriteDataContainer.h"
#include "render/kxSpriteFont.h"

namespace {

struct Fixture {
    kxSpriteDataContainer sprites;
    kxSpriteFont font;
    kxXmlDocument layout;
    kxGuiConsoleData console_data;
    std::string text;

    Fixture() {
        const std::string root = kx_bench_data() + "Gui/";
        sprites.load((root + "gui_atlas.xml").c_str());
        kx_bench_check(sprites.get_count() > 0, "no sprites in " + root + "gui_atlas.xml");
        kx_bench_check(layout.read_file((root + "layout_base.xml").c_str()), "cannot read " + root + "layout_base.xml");
        const kxXmlNode gui = layout.get_root("gui_layout");
        font.load_xml(gui.get_child("font"), sprites);
        kx_bench_check(font.has_glyph('a') && font.has_glyph('W'), "the font has no letters");
        console_data.read_xml(gui.get_child("console"));
        kx_bench_check(!console_data.sprite.is_empty(), "the layout has no console");
        // dialogue: words, a coloured name now and then, a line break
        const char* pieces[] = {"Well, ", "\\C[1]Wander Kid\\C", " you ", "came ", "back! ", "The ", "harbour ",
                                "was ", "quiet ", "while ", "you ", "were ", "away.\\N", "Take ", "this ",
                                "\\C[2]old key\\C", " and ", "see ", "what ", "it ", "opens. "};
        for (int i = 0; text.size() < 500; ++i) text += pieces[i % 21];
        text.resize(500);
        if (text.back() == '\\') text.back() = '.';
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void init_batcher(kxBasicBatcher& b) {
    kxBatcherData d;
    d.name = "bench_gui";
    d.primitive = PRIMITIVE_QUAD;
    d.init_count = 8192;
    b.set_data(d);
    b.set_view(kxRect(0, 0, 640, 360));
    b.set_viewport(kxRect(0, 0, 1, 1));
}

kxGuiTextStyle dialogue_style() {
    kxGuiTextStyle style;
    style.font = &fixture().font;
    style.box = kxVector2(300, 200);
    style.line_offset = 2;
    return style;
}

void BM_TextLayout(benchmark::State& state) {
    Fixture& f = fixture();
    kxGuiText text;
    text.set_local_position(kxVector2(320, 180));
    const kxGuiTextStyle style = dialogue_style();
    for (auto _ : state) {
        text.set_text_with_style(f.text.c_str(), style);
        text.update_transform();
        benchmark::DoNotOptimize(text.get_glyph(0).sprite.transform.position.x);
    }
    state.counters["glyphs"] = text.get_char_count();
}
BENCHMARK(BM_TextLayout);

// The limit: the same glyph look-ups and advances, on one line, without escapes or wrapping.
void BM_TextLayoutPlainLoop(benchmark::State& state) {
    Fixture& f = fixture();
    const char* s = f.text.c_str();
    const int n = static_cast<int>(f.text.size());
    for (auto _ : state) {
        float x = 0.0f;
        for (int i = 0; i < n; ++i) {
            const kxSpriteData* d = f.font.get_glyph(static_cast<int8_t>(s[i]));
            x += d ? d->size.x + 1.0f : 3.0f;
        }
        benchmark::DoNotOptimize(x);
    }
}
BENCHMARK(BM_TextLayoutPlainLoop);

void BM_TextDraw(benchmark::State& state) {
    Fixture& f = fixture();
    kxBasicBatcher batcher;
    init_batcher(batcher);
    kxGuiText text;
    text.set_batcher(&batcher, false);
    text.set_local_position(kxVector2(320, 180));
    text.set_text_with_style(f.text.c_str(), dialogue_style());
    text.update_transform();
    for (auto _ : state) {
        batcher.clear();
        text.draw();
        benchmark::DoNotOptimize(batcher.get_vertex_bytes());
    }
    state.counters["vertices"] = batcher.get_count();
}
BENCHMARK(BM_TextDraw);

void BM_TextDrawPlainLoop(benchmark::State& state) {
    Fixture& f = fixture();
    kxBasicBatcher batcher;
    init_batcher(batcher);
    kxGuiText text;
    text.set_local_position(kxVector2(320, 180));
    text.set_text_with_style(f.text.c_str(), dialogue_style());
    text.update_transform();
    std::unique_ptr<kxSprite[]> sprites(new kxSprite[text.get_char_count()]);
    int n = 0;
    for (int i = 0; i < text.get_char_count(); ++i)
        if (text.get_glyph(i).sprite.sprite_data) sprites[n++] = text.get_glyph(i).sprite;
    for (auto _ : state) {
        batcher.clear();
        for (int i = 0; i < n; ++i) batcher.add_sprite(sprites[i]);
        benchmark::DoNotOptimize(batcher.get_vertex_bytes());
    }
    state.counters["vertices"] = batcher.get_count();
}
BENCHMARK(BM_TextDrawPlainLoop);

void run_console(benchmark::State& state, bool deferred) {
    Fixture& f = fixture();
    kxBasicBatcher batcher;
    init_batcher(batcher);
    kxGuiContext context;
    context.batcher = &batcher;
    context.sprite_container = &f.sprites;
    context.font = &f.font;
    context.screen_size = kxVector2(640, 360);
    std::unique_ptr<kxDebugConsole> console(new kxDebugConsole());
    console->init(f.console_data, context, &f.font);
    console->set_deferred_rebuild(deferred);
    kxInputState input;
    console->show(&input);
    for (int i = 0; i < 128; ++i) console->print_int("filler line ", i);
    console->update();
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) console->print_int("ERROR script line ", i);
        console->update();
        batcher.clear();
        console->draw();
        benchmark::DoNotOptimize(batcher.get_vertex_bytes());
    }
    state.counters["vertices"] = batcher.get_count();
}

void BM_ConsoleThousandPrintsDeferred(benchmark::State& state) { run_console(state, true); }
BENCHMARK(BM_ConsoleThousandPrintsDeferred)->Unit(benchmark::kMillisecond);

void BM_ConsoleThousandPrintsImmediate(benchmark::State& state) { run_console(state, false); }
BENCHMARK(BM_ConsoleThousandPrintsImmediate)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
