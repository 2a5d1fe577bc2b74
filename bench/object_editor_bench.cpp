// Object editor: one frame (update + draw) on the showcase lamp with the overlays on and its
// light panel shown, against a plain loop that adds the same quads, light polygons and lines
// (collected once from a drawn frame) to the same batchers (goal: within 3x). The isometric
// measure over 512 objects of 8 isometric parts on a generated 1024 x 1024 atlas, against a plain
// diagonal scan of the same atlas image (goal: within 1.5x; the results are compared).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "kxBenchFiles.h"
#include "engine/BaseResources.h"
#include "engine/kxImageSDL.h"
#include "foundation/kxFolderControl.h"
#include "foundation/kxXmlDocument.h"
#include "game/kxEditorResources.h"
#include "kxQuietStdout.h"
#include "render/kxShortSprite.h"
#include "render/kxSubSprite.h"
#include "render/kxSpriteDataContainer.h"
#include "../tests/support/kxFakeEngine.cpp"
#include "tools/object_editor/kxObjectEditorParts.h"
#include "tools/object_editor/kxObjectEditorState.h"

namespace {

std::string source_data() { return kx_bench_data(); }

// A headless object editor on the fake engine with the engine resources and editor resources
// loaded, left on object 5 in its light kind; each benchmark builds its own, so set-up stays out
// of the timed loops.
struct Editor {
    kxFakeEngine engine;
    kxFolderControl folders;
    kxEditorResources resources;
    std::unique_ptr<kxObjectEditorState> state;

    Editor() {
        kxQuietStdout quiet;
        folders.set_base_folder(source_data().c_str());
        // The global is pointed at this member, so the destructor clears it again; nothing may use
        // it after the Editor is gone.
        p_folder_control = &folders;
        engine.init();
        kxXmlDocument doc;
        kx_bench_check(doc.read_file((source_data() + "resources.xml").c_str()), "cannot read resources.xml");
        engine.get_resources().load(doc.get_root());
        kxXmlDocument editor;
        kx_bench_check(editor.read_file((source_data() + "editor.xml").c_str()), "cannot read editor.xml");
        resources.load_xml(editor.get_root());
        state.reset(new kxObjectEditorState());
        // init is given the editor resources before enter, and both run before the object and kind
        // are stepped through below.
        state->init(&resources);
        state->enter();
        // the showcase lamp, in its light kind
        for (int i = 0; i < state->get_object_count() && state->get_current_object()->id_name.id != 5; ++i) state->next_object();
        // The loop above steps at most once per object, so without object 5 it stops on another
        // object and this check ends the run.
        kx_bench_check(state->get_current_object() && state->get_current_object()->id_name.id == 5, "no lamp (object 5)");
        while (state->get_kind() != kxObjectEditorState::KIND_LIGHT) state->next_kind();
    }
    ~Editor() { p_folder_control = nullptr; }
    // One full frame: the draw fills the batchers the engine then lists, and clearing them and
    // emptying that list makes every frame start from no vertices.
    void frame() {
        state->update();
        state->draw();
        for (kxBaseBatcher* b : engine.batchers) b->clear();
        engine.batchers.clear();
    }
};

// One batcher's vertices of a drawn frame, added again through its own adding calls.
struct Replay {
    // Replays are owned through std::unique_ptr<Replay>, so the virtual destructor is what lets
    // the derived ones be deleted through the base.
    virtual ~Replay() = default;
    virtual void run() = 0;
};

kxRect viewport_of(kxBaseBatcher& b) { return b.get_viewport(); }

struct BasicReplay : Replay {
    kxBasicBatcher* b;
    std::vector<kxBasicVertex> v;
    // The vertices are copied once here, from a drawn frame, so run adds the same data every time
    // whatever the batcher holds later.
    explicit BasicReplay(kxBasicBatcher* batcher) : b(batcher), v(batcher->get_vertices(), batcher->get_vertices() + batcher->get_count()) {}
    void run() override {
        // Whole groups of four only, with the first vertex's color: 10 recorded vertices give
        // quads at 0 and 4, and the last two are dropped.
        for (size_t i = 0; i + 3 < v.size(); i += 4) {
            const kxVector2 p[4] = {v[i].position, v[i + 1].position, v[i + 2].position, v[i + 3].position};
            const kxTexCoord t[4] = {v[i].uv, v[i + 1].uv, v[i + 2].uv, v[i + 3].uv};
            b->add_quad(p, t, v[i].color);
        }
    }
};

struct SimpleReplay : Replay {
    kxSimpleBatcher* b;
    bool lines;
    std::vector<kxSimpleVertex> v;
    SimpleReplay(kxSimpleBatcher* batcher, bool l)
        : b(batcher), lines(l), v(batcher->get_vertices(), batcher->get_vertices() + batcher->get_count()) {}
    void run() override {
        if (lines) {
            // Pairs of vertices make one line each; an odd last vertex is left out.
            for (size_t i = 0; i + 1 < v.size(); i += 2) b->add_line(v[i].position, v[i + 1].position, v[i].color);
        } else {
            for (size_t i = 0; i + 3 < v.size(); i += 4)
                b->add_quad(v[i].position, v[i + 1].position, v[i + 2].position, v[i + 3].position, v[i].color);
        }
    }
};

// A polygon record (sub sprite or short sprite) from four recorded vertices.
template <class S, class V>
void fill_quad(S& s, const V* v) {
    // Each uv1.v is scaled by 1/65535, so a recorded 65535 gives 1.0 and 32767 gives about 0.5.
    for (int k = 0; k < 4; ++k) {
        s.positions[k] = v[k].position;
        s.uvs[k] = v[k].uv;
        s.sub[k] = v[k].uv1.v / 65535.0f;
    }
}

struct DoubleReplay : Replay {
    kxDoubleBatcher* b;
    std::vector<kxDoubleVertex> v;
    explicit DoubleReplay(kxDoubleBatcher* batcher) : b(batcher), v(batcher->get_vertices(), batcher->get_vertices() + batcher->get_count()) {}
    void run() override {
        for (size_t i = 0; i + 3 < v.size(); i += 4) {
            kxSubSprite s;
            fill_quad(s, &v[i]);
            s.color = v[i].color;
            // The extra argument is the first vertex's uv1.u, scaled as in fill_quad; the other
            // three vertices' uv1.u are not used.
            b->add_sub_sprite(s, v[i].uv1.u / 65535.0f);
        }
    }
};

// One replay for both light batchers: they differ only in the call that adds a sprite, which add
// picks.
template <class B, class V>
struct LightReplay : Replay {
    B* b;
    std::vector<V> v;
    explicit LightReplay(B* batcher) : b(batcher), v(batcher->get_vertices(), batcher->get_vertices() + batcher->get_count()) {}
    void run() override {
        for (size_t i = 0; i + 3 < v.size(); i += 4) {
            kxShortSprite s;
            fill_quad(s, &v[i]);
            add(s, v[i].uv1.u / 65535.0f);
        }
    }
    // Declared only: the two specialisations below define it, so the template is usable just for
    // those two batcher and vertex pairs.
    void add(const kxShortSprite& s, float u);
};
template <>
void LightReplay<kxShortBatcher, kxShortVertex>::add(const kxShortSprite& s, float u) { b->add_short_sprite(s, u); }
template <>
void LightReplay<kxSpotBatcher, kxSpotVertex>::add(const kxShortSprite& s, float u) { b->add_spot_sprite(s, u); }

void BM_EditorFrameOnTheLamp(benchmark::State& state) {
    Editor editor;
    kxQuietStdout quiet;
    editor.state->update();
    editor.state->draw();
    // Counted after one untimed update and draw, before anything clears the batchers, so these
    // describe a single frame.
    state.counters["batchers"] = static_cast<double>(editor.engine.batchers.size());
    long vertices = 0;
    for (kxBaseBatcher* b : editor.engine.batchers) vertices += b->get_count();
    state.counters["vertices"] = static_cast<double>(vertices);
    // An untimed frame that ends by clearing, so the timed frames start from empty batchers.
    editor.frame();
    for (auto _ : state) editor.frame();
}
BENCHMARK(BM_EditorFrameOnTheLamp)->Unit(benchmark::kMicrosecond);

void BM_PlainFrameLoop(benchmark::State& state) {
    Editor editor;
    kxQuietStdout quiet;
    editor.state->update();
    editor.state->draw();
    kxObjectEditorState& s = *editor.state;
    std::vector<std::unique_ptr<Replay>> replays;
    std::vector<kxBaseBatcher*> batchers;
    // Keeps a batcher beside its replay; replays owns the replay objects, batchers holds plain
    // pointers for clearing, drawing and counting.
    auto keep = [&](kxBaseBatcher* b, Replay* r) {
        replays.emplace_back(r);
        batchers.push_back(b);
    };
    keep(&s.get_plane_view().get_sprite_batcher(), new BasicReplay(&s.get_plane_view().get_sprite_batcher()));
    keep(&s.get_plane_view().get_point_batcher(), new LightReplay<kxShortBatcher, kxShortVertex>(&s.get_plane_view().get_point_batcher()));
    keep(&s.get_plane_view().get_footprint_batcher(), new SimpleReplay(&s.get_plane_view().get_footprint_batcher(), false));
    keep(&s.get_object_view().get_part_batcher(), new DoubleReplay(&s.get_object_view().get_part_batcher()));
    keep(&s.get_object_view().get_point_batcher(), new LightReplay<kxShortBatcher, kxShortVertex>(&s.get_object_view().get_point_batcher()));
    keep(&s.get_object_view().get_line_batcher(), new SimpleReplay(&s.get_object_view().get_line_batcher(), true));
    keep(&s.get_editor_batcher(), new BasicReplay(&s.get_editor_batcher()));
    // Four spot batchers in each of the two views.
    for (int i = 0; i < 4; ++i) {
        keep(&s.get_plane_view().get_spots().get_batcher(i), new LightReplay<kxSpotBatcher, kxSpotVertex>(&s.get_plane_view().get_spots().get_batcher(i)));
        keep(&s.get_object_view().get_spots().get_batcher(i), new LightReplay<kxSpotBatcher, kxSpotVertex>(&s.get_object_view().get_spots().get_batcher(i)));
    }
    // the recorded vertices are in viewport pixels: the same view keeps them where they are
    for (kxBaseBatcher* b : batchers) b->set_view(viewport_of(*b));
    long vertices = 0;
    for (kxBaseBatcher* b : batchers) vertices += b->get_count();
    for (auto _ : state) {
        // Cleared first, so each replay refills its batcher from the copied vertices alone.
        for (kxBaseBatcher* b : batchers) b->clear();
        for (auto& r : replays) r->run();
        for (kxBaseBatcher* b : batchers)
            if (!b->is_empty()) b->draw();
        // Emptied as in Editor::frame, so the engine's list carries no batchers from one iteration
        // into the next.
        editor.engine.batchers.clear();
    }
    // Counted after the last iteration; with a faithful replay replayed equals vertices.
    long again = 0;
    for (kxBaseBatcher* b : batchers) again += b->get_count();
    state.counters["vertices"] = static_cast<double>(vertices);
    state.counters["replayed"] = static_cast<double>(again);
}
BENCHMARK(BM_PlainFrameLoop)->Unit(benchmark::kMicrosecond);

// ---- measure ----

const int atlas_size = 1024, cell = 32, cells = atlas_size / cell;

// Cell i: a slanted block whose transparent corners grow with i.
bool cell_pixel(int i, int x, int y) {
    // cut_top runs 0 to 12 and cut_bottom 0 to 10; cell 27 has cut_top 1 and cut_bottom 2, so
    // pixels (0,0), (31,31) and (31,30) are unset and (30,30) is set.
    const int cut_top = i % 13, cut_bottom = (i / 13) % 11;
    return x + y >= cut_top && (cell - 1 - x) + (cell - 1 - y) >= cut_bottom;
}

// A generated 1024 x 1024 atlas of 1024 cells of 32 x 32, written as a PNG and an atlas XML into a
// bench folder, and 512 objects whose 4096 isometric parts name its sprites.
struct Atlas {
    kxBenchFolder folder;
    std::string dir = folder.path();
    std::string png;
    kxFakeEngine engine;
    kxSpriteDataContainer sprites;
    std::vector<std::unique_ptr<kxStaticObjectData>> objects;
    std::vector<kxStaticObjectData*> list;

    Atlas() {
        engine.init();
        png = dir + "/atlas.png";
        kxImageSDL image;
        image.create(atlas_size, atlas_size, 4);
        const unsigned char on[4] = {200, 150, 100, 255};
        // The 1024 and 32 written in the XML repeat atlas_size and cell; changing the constants
        // means changing these too.
        std::string xml = "<TextureAtlas imagePath=\"atlas.png\" width=\"1024\" height=\"1024\">";
        for (int i = 0; i < cells * cells; ++i) {
            const int cx = (i % cells) * cell, cy = (i / cells) * cell;
            for (int y = 0; y < cell; ++y)
                for (int x = 0; x < cell; ++x)
                    if (cell_pixel(i, x, y)) image.set_pixel(on, cx + x, cy + y);
            // Sprite names are s and the cell index, which plain_measure reads back with atoi
            // after the s.
            xml += "<sprite n=\"s" + std::to_string(i) + "\" x=\"" + std::to_string(cx) + "\" y=\"" + std::to_string(cy) +
                   "\" w=\"32\" h=\"32\"/>";
        }
        xml += "</TextureAtlas>";
        // save_png is checked against 0 for success.
        kx_bench_check(image.save_png(png.c_str()) == 0, "cannot write " + png);
        write_text(dir + "/atlas.xml", xml);
        sprites.load((dir + "/atlas.xml").c_str());
        // 32 x 32 cells, so 1024 sprites are expected.
        kx_bench_check(sprites.get_count() == cells * cells, "the atlas lacks sprites");
        for (int o = 0; o < 512; ++o) {
            objects.emplace_back(new kxStaticObjectData());
            kxStaticObjectData& d = *objects.back();
            for (int p = 0; p < 8; ++p) {
                d.bodies[p].type = kxStaticObjectBodyData::TYPE_ISOMETRIC;
                // Part p of object o uses cell (o*8+p) mod 1024: object 130 part 3 uses 1043 mod
                // 1024 = 19, and each cell serves four parts.
                d.bodies[p].sprite = ("s" + std::to_string((o * 8 + p) % (cells * cells))).c_str();
            }
            d.body_count = 8;
            list.push_back(&d);
        }
    }
};

// The plain scan: the image loaded, every part's cell read straight from its atlas rectangle.
void plain_measure(Atlas& a, std::vector<int>& out) {
    kxImageSDL image;
    // The PNG is loaded on every call, so the plain scan's time includes the load, as the measure
    // is also handed only the path.
    image.load(a.png.c_str());
    const unsigned char* px = image.get_pixels();
    const int pitch = image.get_pitch();
    out.clear();
    for (kxStaticObjectData* d : a.list)
        for (int p = 0; p < d->body_count; ++p) {
            const int i = atoi(d->bodies[p].sprite.get_chars() + 1);
            const int x0 = (i % cells) * cell, y0 = (i / cells) * cell, x1 = x0 + cell - 1, y1 = y0 + cell - 1;
            const int k = cell - 1;
            // The fourth byte of each 4-byte pixel, reached through the row pitch rather than
            // width times 4.
            auto alpha = [&](int x, int y) { return px[y * pitch + x * 4 + 3] != 0; };
            // 32 means no set diagonal found yet; each scan stops once its value drops to k or
            // below.
            int t = k + 1, b = k + 1;
            // Diagonal n of the top-left corner holds the pixels with x + y = n in the cell; with
            // cell_pixel's shape the first set one is cut_top, so cell 27 gives t = 1.
            for (int n = 0; n <= k && t > k; ++n)
                for (int j = 0; j <= n; ++j)
                    if (alpha(x0 + n - j, y0 + j)) {
                        t = n;
                        // Leaves only the inner loop; the outer test t > k ends the scan.
                        break;
                    }
            // The mirrored scan from the bottom-right corner, where diagonal m holds the pixels
            // with (31 - x) + (31 - y) = m; cell 27 gives b = 2.
            for (int m = 0; m <= k && b > k; ++m)
                for (int j = 0; j <= m; ++j)
                    if (alpha(x1 - m + j, y1 - j)) {
                        b = m;
                        break;
                    }
            // Two values per part, top then bottom, in list order, so part p of object i sits at
            // (i*8+p)*2 and the next slot.
            out.push_back(t);
            out.push_back(b);
        }
}

void BM_MeasureIsometricParts(benchmark::State& state) {
    Atlas a;
    auto measure = [&a] {
        // Writes o_t and o_b into every part's body data, which the comparison below reads.
        kxObjectEditorParts::measure_isometric_parts(a.list.data(), static_cast<int>(a.list.size()), a.sprites, a.png.c_str());
    };
    // the results first: a measure that differs from the plain scan is not timed
    measure();
    std::vector<int> plain;
    plain_measure(a, plain);
    int equal = 0;
    for (size_t i = 0; i < a.list.size(); ++i)
        for (int p = 0; p < 8; ++p)
            equal += a.list[i]->bodies[p].o_t == plain[(i * 8 + p) * 2] && a.list[i]->bodies[p].o_b == plain[(i * 8 + p) * 2 + 1];
    state.counters["equal_parts"] = equal;
    // 512 objects of 8 parts give 4096 parts that must all match.
    if (equal != static_cast<int>(a.list.size()) * 8) {
        state.SkipWithError("the measure differs from the plain scan");
        return;
    }
    // Each iteration measures all 4096 parts again over the same data.
    for (auto _ : state) measure();
}
BENCHMARK(BM_MeasureIsometricParts)->Unit(benchmark::kMillisecond);

void BM_PlainDiagonalScan(benchmark::State& state) {
    Atlas a;
    std::vector<int> out;
    for (auto _ : state) {
        // The whole plain scan, image load included, once per iteration; out is cleared and
        // refilled each time.
        plain_measure(a, out);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_PlainDiagonalScan)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
