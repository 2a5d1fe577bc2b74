// The asset tools without a window: sprite cutter, figure canvases, tile slicing and the
// projection baker. It starts as the game does (folder control, CONFIG.txt of the working
// folder) with a headless engine, runs one entry and exits with 0 when every read and write
// succeeded, else 1.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/kxEngineSDL.h"
#include "foundation/kxConfig.h"
#include "foundation/kxDataReport.h"
#include "foundation/kxFolderControl.h"
#include "foundation/kxNumberText.h"
#include "game/kxMainMenuState.h"
#include "tools/asset_tools/kxAssetFiles.h"
#include "tools/asset_tools/kxImageSlicing.h"
#include "tools/asset_tools/kxProjectionModel.h"

namespace {

// A numeric argument and the values it takes. Sizes stop at the largest map a bake makes; a turn
// takes a view per degree at most (each view is five maps and a text file).
struct Limit {
    const char* name;
    double low, high;
    bool whole;
};

const double max_side = kxProjectionModel::max_size;
const Limit color_limits[4] = {{"r", 0, 255, true}, {"g", 0, 255, true}, {"b", 0, 255, true}, {"a", 0, 255, true}};
const Limit canvas_limits[2] = {{"canvas w", 1, max_side, true}, {"canvas h", 1, max_side, true}};
const Limit minimum_limits[2] = {{"min w", 0, max_side, true}, {"min h", 0, max_side, true}};
const Limit tile_limits[2] = {{"tile w", 1, max_side, true}, {"tile h", 1, max_side, true}};
const Limit cell_limit = {"cell", 1, max_side, true};
const Limit angle_limit = {"angle", -6.2832, 6.2832, false};
// pixels per model unit; the model itself must come out at least a pixel across (see run_job)
const Limit scale_limit = {"scale", 0.001, max_side, false};
const Limit ratio_limit = {"ratio", 0.01, 100, false};
const Limit count_limit = {"count", 1, 360, true};

// One mode of the program: its arguments, where its paths lie, the ranges of its numbers, and an
// example that runs on the sample data (CONFIG.txt with root=Data/ in the working folder).
struct Mode {
    enum Kind { sprite_cutter, pair_boxes, slice_tiles, bake_view, bake_turn } kind;
    const char* name;
    const char* arguments;
    const char* paths;
    const char* example;
    // the numbers, after <folder> <file>
    std::vector<const Limit*> limits;
    const char* limit_note;
};

const Mode modes[] = {
    {Mode::sprite_cutter, "sprite-cutter", "",
     "reads sprite_cutter.xml in the data root; the sheet (image_path) and the output folder\n"
     "    (result_path + \"/\" + base_name) it names are under the data root",
     "asset_tool sprite-cutter", {}, ""},
    {Mode::pair_boxes, "pair-boxes", " <folder> <file> <r> <g> <b> <a> <canvas w> <canvas h> <min w> <min h>",
     "reads the sheet <folder><file> and writes <folder>Diffuse/<base>_<n>.png, both under the\n"
     "    working folder, not the data root (<folder> and <file> are joined as written: end\n"
     "    <folder> with '/'; <base> is <file> without its extension)",
     "asset_tool pair-boxes Data/Sheets/ figures.png 255 0 255 255 32 48 8 8",
     {&color_limits[0], &color_limits[1], &color_limits[2], &color_limits[3], &canvas_limits[0], &canvas_limits[1],
      &minimum_limits[0], &minimum_limits[1]},
     ""},
    {Mode::slice_tiles, "slice-tiles", " <folder> <file> <tile w> <tile h>",
     "reads the sheet <folder>/<file> under the data root; writes <folder>/<base>/<base>_<n>.png\n"
     "    under the working folder (<base> is <file> without its extension)",
     "asset_tool slice-tiles Sheets tiles.png 32 32", {&tile_limits[0], &tile_limits[1]}, ""},
    {Mode::bake_view, "bake-view", " <folder> <name> <cell> <angle> <scale> <ratio> [texture]",
     "reads <folder>/<name>.ply and <folder>/[texture] under the data root; writes the maps to\n"
     "    <folder>/Diffuse/, Normals/, Depths/, Emissives/, Speculars/ and the bounds to\n"
     "    <folder>/<name>.txt, all under the data root",
     "asset_tool bake-view Models crate 64 0.785 1 1 crate.png", {&cell_limit, &angle_limit, &scale_limit, &ratio_limit},
     "angle in radians; scale in pixels per model unit: the model at least 1 pixel across, and its\n"
     "    view, grown to whole cells, at most 8192 pixels a side"},
    {Mode::bake_turn, "bake-turn", " <folder> <name> <count> <scale> <ratio> [texture]",
     "as bake-view, with <count> views named <name>0, <name>1, ... (all under the data root)",
     "asset_tool bake-turn Models crate 4 1 0.5", {&count_limit, &scale_limit, &ratio_limit},
     "count in views, one a degree at most; scale in pixels per model unit: the model at least 1\n"
     "    pixel across, and its square maps, 3 times its farthest x from 0, at most 8192 pixels a side"},
};
const int mode_count = static_cast<int>(sizeof modes / sizeof modes[0]);

void print_mode(const Mode& m) {
    printf("  %s%s\n    %s\n", m.name, m.arguments, m.paths);
    if (!m.limits.empty()) {
        // "limits: cell 1 .. 8192, angle ...", wrapped
        std::string line = "    limits:";
        for (size_t i = 0; i < m.limits.size(); ++i) {
            char item[96];
            snprintf(item, sizeof item, " %s %g .. %g%s", m.limits[i]->name, m.limits[i]->low, m.limits[i]->high,
                     i + 1 < m.limits.size() ? "," : "");
            if (line.size() + strlen(item) > 96) {
                printf("%s\n", line.c_str());
                line = "     ";
            }
            line += item;
        }
        printf("%s\n", line.c_str());
        if (m.limit_note[0]) printf("    (%s)\n", m.limit_note);
    }
    printf("    example: %s\n", m.example);
}

// The whole usage, or only the mode's when one was named.
void print_usage(const Mode* only) {
    printf("usage: asset_tool <mode> <arguments>; the data root is root= of CONFIG.txt in the working folder\n");
    for (int i = 0; i < mode_count; ++i)
        if (!only || only == &modes[i]) print_mode(modes[i]);
}

const Mode* find_mode(const char* name) {
    for (int i = 0; i < mode_count; ++i)
        if (strcmp(modes[i].name, name) == 0) return &modes[i];
    return nullptr;
}

// A number argument: malformed text shows the usage; a number outside its range is one line.
enum class Parsed { ok, malformed, refused };

void print_refused(const Limit& limit, const char* text) {
    printf("ERROR asset_tool: %s %s outside %g .. %g\n", limit.name, kxDataReport::shown(text).c_str(), limit.low, limit.high);
}

Parsed parse_number(const char* text, const Limit& limit, double& out) {
    double v = 0;
    long long n = 0;
    // digits beyond a long long are out of range all the same
    const bool number = limit.whole ? kxNumberText::parse_whole(text, n) : kxNumberText::parse_decimal(text, v);
    if (!number) return Parsed::malformed;
    if (limit.whole) v = static_cast<double>(n);
    if (!(v >= limit.low && v <= limit.high)) {
        print_refused(limit, text);
        return Parsed::refused;
    }
    out = v;
    return Parsed::ok;
}

// The entry as parsed from the arguments.
struct Job {
    const Mode* mode = nullptr;
    const char* folder = "";
    const char* file = "";
    const char* texture = nullptr;
    double numbers[8] = {};  // in the order of the mode's limits
    const char* texts[8] = {};
};

Parsed parse_job(int argc, char** argv, Job& job) {
    job.mode = argc >= 2 ? find_mode(argv[1]) : nullptr;
    if (!job.mode) return Parsed::malformed;
    const Mode& mode = *job.mode;
    const int n = argc - 2;
    char** args = argv + 2;
    if (mode.kind == Mode::sprite_cutter) return n == 0 ? Parsed::ok : Parsed::malformed;
    const int numbers = static_cast<int>(mode.limits.size());
    const bool textured = mode.kind == Mode::bake_view || mode.kind == Mode::bake_turn;
    if (n != 2 + numbers && !(textured && n == 3 + numbers)) return Parsed::malformed;
    job.folder = args[0];
    job.file = args[1];
    job.texture = n == 3 + numbers ? args[n - 1] : nullptr;
    // the first number that is not ok decides
    for (int i = 0; i < numbers; ++i) {
        job.texts[i] = args[2 + i];
        const Parsed p = parse_number(args[2 + i], *mode.limits[static_cast<size_t>(i)], job.numbers[i]);
        if (p != Parsed::ok) return p;
    }
    return Parsed::ok;
}

int whole(double v) { return static_cast<int>(v); }
float real(double v) { return static_cast<float>(v); }

// The scale must bring the model to at least a pixel across, and keep each map of the bake
// within the largest side.
bool check_model_scale(kxProjectionModel& model, const Job& job) {
    const kxVector3& low = model.get_model_min();
    const kxVector3& high = model.get_model_max();
    const double across = std::max({double(high.x) - low.x, double(high.y) - low.y, double(high.z) - low.z});
    if (!(across > 0)) return true;
    // the scale follows the cell and angle of a view, the count of a turn
    const bool view = job.mode->kind == Mode::bake_view;
    const int at = view ? 2 : 1;
    const double scale = job.numbers[at];
    const double least = std::max(scale_limit.low, 1.0 / across);
    const double most = model.get_largest_scale(view ? whole(job.numbers[0]) : 0, view ? real(job.numbers[1]) : 0.0f,
                                                real(job.numbers[at + 1]), scale_limit.high);
    if (scale >= least && scale <= most) return true;
    // shown a little below the bound, never above it
    printf("ERROR asset_tool: scale %s outside %g .. %.10g for the model %s/%s, %g units across\n",
           kxDataReport::shown(job.texts[at]).c_str(), least, std::floor(most * 1000.0) / 1000.0, kxDataReport::shown(job.folder).c_str(),
           kxDataReport::shown(job.file).c_str(), across);
    return false;
}

bool run_job(const Job& job) {
    const double* v = job.numbers;
    switch (job.mode->kind) {
        case Mode::sprite_cutter:
            return kxMainMenuState::run_sprite_cutter();
        case Mode::pair_boxes: {
            unsigned char background[4];
            for (int i = 0; i < 4; ++i) background[i] = static_cast<unsigned char>(v[i]);
            return build_pair_boxes(job.folder, job.file, background, kxPair(whole(v[4]), whole(v[5])),
                                    kxPair(whole(v[6]), whole(v[7])));
        }
        case Mode::slice_tiles:
            return slice_tiles(job.folder, job.file, kxPair(whole(v[0]), whole(v[1])));
        case Mode::bake_view:
        case Mode::bake_turn: {
            kxProjectionModel* model = new kxProjectionModel();
            bool ok = model->load(job.folder, job.file, job.texture) && check_model_scale(*model, job);
            if (ok && job.mode->kind == Mode::bake_view)
                ok = model->bake_view(whole(v[0]), real(v[1]), real(v[2]), real(v[3]));
            else if (ok)
                ok = model->bake_turn(whole(v[0]), real(v[1]), real(v[2]));
            delete model;
            return ok;
        }
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    // whole lines out at once: a stop's line (written by its handler) then follows every
    // earlier one
    setvbuf(stdout, nullptr, _IOLBF, 0);
    // a stop before the outputs are staged, or while the run winds up after their swap, says
    // how they stand as one during the run does
    kxAssetOutputs::report_stops("asset_tool");
    Job job;
    const Parsed parsed = parse_job(argc, argv, job);
    if (parsed != Parsed::ok) {
        if (argc >= 2 && !job.mode) printf("ERROR asset_tool: unknown mode \"%s\"\n", kxDataReport::shown(argv[1]).c_str());
        if (parsed == Parsed::malformed) print_usage(job.mode);
        fflush(stdout);
        return 1;
    }
    kxFolderControl* folders = new kxFolderControl();
    kxConfig* config = new kxConfig();
    config->load("");
    kxEngineSDL* engine = new kxEngineSDL();
    engine->init_headless();

    const bool ok = run_job(job);

    engine->release_images();
    delete engine;
    delete config;
    delete folders;
    fflush(stdout);
    return ok ? 0 : 1;
}
