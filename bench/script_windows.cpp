// The script windows over the sample world (run from the repository root, or with WK_SOURCE_DIR
// naming it):
// - one dialogue frame while a 180-character line types (four rows, as many as the box shows: a
//   longer one is a data fault with a line at each show), with 8 groups of 8 portrait pictures:
//   update plus draw, against a plain loop that adds the same sprites to the same batchers
//   (the limit; a new line is shown when the old one is complete, once every 400 frames);
// - the speech bubble's show of a 200-character line (the width search and the final layout);
//   the layouts it took are reported as a counter.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "kxBenchFiles.h"
#include "../tests/support/kxFakeEngine.cpp"
#include "engine/kxInputState.h"
#include "foundation/kxFolderControl.h"
#include "foundation/kxXmlDocument.h"
#include "game/kxScriptRequest.h"
#include "game/kxScriptScope.h"
#include "gui/kxGameGui.h"
#include "world/kxWorldDatabase.h"

namespace {

std::string line_of(int n) {
    const char* words[] = {"Fresh ", "bread ", "and ", "warm ", "buns ", "every ", "morning, ", "come ", "early! "};
    std::string s;
    for (int i = 0; static_cast<int>(s.size()) < n; ++i) s += words[i % 9];
    s.resize(n);
    return s;
}

struct Setup {
    kxFolderControl folders;
    kxFakeEngine engine;  // answers the batchers' program look-ups without a line
    std::unique_ptr<kxWorldDatabase> db;
    std::unique_ptr<kxGameGui> gui;
    kxInputState input;
    kxScriptDialogueRequest line;

    Setup() {
        const std::string data = kx_bench_data();
        folders.set_base_folder(data.c_str());
        engine.init();
        kxXmlDocument resources;
        kx_bench_check(resources.read_file((data + "resources.xml").c_str()), "no resources.xml");
        engine.get_resources().load(resources.get_root());
        db.reset(new kxWorldDatabase());
        db->load_xml();
        gui.reset(new kxGameGui());
        gui->init(640, 360, 1, &db->get_gui(), &db->get_dynamics());
        kxScriptObject o;
        o.reset("d");
        o.set_string("name", "Baker");
        o.set_string("name_position", "left");
        o.set_string("text", line_of(180).c_str());
        for (int g = 0; g < 8; ++g) {
            const std::string group = "dynamic[" + std::to_string(g) + "].";
            o.set_string((group + "name").c_str(), "baker");
            for (int s = 0; s < 8; ++s) {
                const std::string sprite = group + "sprite[" + std::to_string(s) + "].";
                o.set_string((sprite + "name").c_str(), "baker_normal");
                o.set_string((sprite + "place").c_str(), std::to_string(s).c_str());
                o.set_string((sprite + "x").c_str(), std::to_string(g * 4).c_str());
            }
        }
        line.read_arguments(o);
    }
};

Setup& setup() {
    static Setup s;
    return s;
}

// Every sprite a dialogue frame adds, by batcher: the tree's into the context batcher, the
// pictures into their groups'.
void collect(kxGuiElement& e, std::vector<const kxSprite*>& tree, std::vector<std::pair<kxBasicBatcher*, const kxSprite*>>& all) {
    if (kxGuiPicture* p = dynamic_cast<kxGuiPicture*>(&e)) {
        if (!p->is_hidden() && p->get_sprite().sprite_data) all.push_back({p->get_batcher(), &p->get_sprite()});
    } else if (kxGuiText* t = dynamic_cast<kxGuiText*>(&e)) {
        for (int i = 0; i < t->get_shown_count(); ++i)
            if (t->get_glyph(i).sprite.sprite_data) all.push_back({t->get_batcher(), &t->get_glyph(i).sprite});
    }
    for (int i = 0; i < e.get_child_count(); ++i) collect(*e.get_child(i), tree, all);
}

void clear_all(kxDialogueWindow& w, kxBasicBatcher& b) {
    b.clear();
    for (int g = 0; g < kxDialogueWindow::group_count_max; ++g) w.get_group(g).batcher.clear();
}

void BM_DialogueTypingFrame(benchmark::State& state) {
    Setup& s = setup();
    kxDialogueWindow& w = s.gui->dialogue_window;
    kxBasicBatcher& b = s.gui->get_engine_world_gui_batcher();
    w.show_line(&s.line, &s.input);
    if (w.get_group_count() != 8 || w.get_group(0).count != 8) {
        state.SkipWithError("the portraits were not built");
        return;
    }
    kxEngine* engine = p_engine;
    p_engine = nullptr;  // the engine's list of batchers is not the subject
    for (auto _ : state) {
        if (w.get_mode() != kxDialogueWindow::TYPING) w.show_line(&s.line, &s.input);
        w.update();
        w.draw();
        clear_all(w, b);
    }
    p_engine = engine;
    state.counters["pictures"] = w.get_group_count() * w.get_group(0).count;
}

void BM_DialogueTypingLimit(benchmark::State& state) {
    Setup& s = setup();
    kxDialogueWindow& w = s.gui->dialogue_window;
    kxBasicBatcher& b = s.gui->get_engine_world_gui_batcher();
    w.show_line(&s.line, &s.input);
    for (int i = 0; i < 200; ++i) w.update();  // half the line shown
    std::vector<const kxSprite*> tree;
    std::vector<std::pair<kxBasicBatcher*, const kxSprite*>> all;
    collect(w.get_root(), tree, all);
    for (auto _ : state) {
        for (const auto& e : all) e.first->add_sprite(*e.second);
        clear_all(w, b);
    }
    state.counters["sprites"] = static_cast<double>(all.size());
}

void BM_SpeechBubbleShow(benchmark::State& state) {
    Setup& s = setup();
    kxScriptSpeechBubbleRequest r;
    r.text = line_of(200).c_str();
    r.align = 0;
    const kxRect view(0, 0, 640, 360);
    for (auto _ : state) s.gui->speech_bubble.show(r, &s.input, view, kxVector2(200, 200));
    state.counters["layouts"] = s.gui->speech_bubble.get_layout_count();
}

BENCHMARK(BM_DialogueTypingFrame);
BENCHMARK(BM_DialogueTypingLimit);
BENCHMARK(BM_SpeechBubbleShow)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
