// The asset tools without a window: sprite cutter, figure canvases, tile slicing and the
// projection baker. It starts as the game does (folder control, CONFIG.txt of the working
// folder) with a headless engine, runs one entry and exits with 0 when every read and write
// succeeded, else 1.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/kxEngineSDL.h"
#include "foundation/kxConfig.h"
#include "foundation/kxFolderControl.h"
#include "game/kxMainMenuState.h"
#include "tools/asset_tools/kxImageSlicing.h"
#include "tools/asset_tools/kxProjectionModel.h"

namespace {

// One mode of the program: its arguments, where its paths lie, and an example that runs on the
// sample data (CONFIG.txt with root=Data/ in the working folder).
struct Mode {
    const char* name;
    const char* arguments;
    const char* paths;
    const char* example;
};

const Mode modes[] = {
    {"sprite-cutter", "",
     "reads sprite_cutter.xml in the data root; the sheet (image_path) and the output folder\n"
     "    (result_path + \"/\" + base_name) it names are under the data root",
     "asset_tool sprite-cutter"},
    {"pair-boxes", " <folder> <file> <r> <g> <b> <a> <canvas w> <canvas h> <min w> <min h>",
     "reads the sheet <folder><file> and writes <folder>Diffuse/<base>_<n>.png, both under the\n"
     "    working folder, not the data root (<folder> and <file> are joined as written: end\n"
     "    <folder> with '/'; <base> is <file> without its extension)",
     "asset_tool pair-boxes Data/Sheets/ figures.png 255 0 255 255 32 48 8 8"},
    {"slice-tiles", " <folder> <file> <tile w> <tile h>",
     "reads the sheet <folder>/<file> under the data root; writes <folder>/<base>/<base>_<n>.png\n"
     "    under the working folder (<base> is <file> without its extension)",
     "asset_tool slice-tiles Sheets tiles.png 32 32"},
    {"bake-view", " <folder> <name> <cell> <angle> <scale> <ratio> [texture]",
     "reads <folder>/<name>.ply and <folder>/[texture] under the data root; writes the maps to\n"
     "    <folder>/Diffuse/, Normals/, Depths/, Emissives/, Speculars/ and the bounds to\n"
     "    <folder>/<name>.txt, all under the data root",
     "asset_tool bake-view Models crate 64 0.785 1 1 crate.png"},
    {"bake-turn", " <folder> <name> <count> <scale> <ratio> [texture]",
     "as bake-view, with <count> views named <name>0, <name>1, ... (all under the data root)",
     "asset_tool bake-turn Models crate 4 1 0.5"},
};
const int mode_count = static_cast<int>(sizeof modes / sizeof modes[0]);

void print_mode(const Mode& m) {
    printf("  %s%s\n    %s\n    example: %s\n", m.name, m.arguments, m.paths, m.example);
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

bool parse_int(const char* text, int& out) {
    char* end = nullptr;
    errno = 0;
    const long long v = strtoll(text, &end, 10);
    if (end == text || *end != 0 || errno != 0 || v < -2147483647LL - 1 || v > 2147483647LL) return false;
    out = static_cast<int>(v);
    return true;
}

bool parse_float(const char* text, float& out) {
    char* end = nullptr;
    errno = 0;
    const float v = strtof(text, &end);
    if (end == text || *end != 0 || errno != 0 || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// The entry as parsed from the arguments.
struct Job {
    enum Kind { none, sprite_cutter, pair_boxes, slice_tiles, bake_view, bake_turn } kind = none;
    const char* folder = "";
    const char* file = "";
    const char* texture = nullptr;
    int numbers[8] = {};
    float reals[3] = {};
};

bool parse_job(int argc, char** argv, Job& job) {
    if (argc < 2) return false;
    const char* entry = argv[1];
    const int n = argc - 2;
    char** args = argv + 2;
    if (strcmp(entry, "sprite-cutter") == 0) {
        job.kind = Job::sprite_cutter;
        return n == 0;
    }
    if (strcmp(entry, "pair-boxes") == 0) {
        job.kind = Job::pair_boxes;
        if (n != 10) return false;
        job.folder = args[0];
        job.file = args[1];
        for (int i = 0; i < 8; ++i)
            if (!parse_int(args[2 + i], job.numbers[i])) return false;
        for (int i = 0; i < 4; ++i)
            if (job.numbers[i] < 0 || job.numbers[i] > 255) return false;
        return true;
    }
    if (strcmp(entry, "slice-tiles") == 0) {
        job.kind = Job::slice_tiles;
        if (n != 4) return false;
        job.folder = args[0];
        job.file = args[1];
        return parse_int(args[2], job.numbers[0]) && parse_int(args[3], job.numbers[1]);
    }
    if (strcmp(entry, "bake-view") == 0) {
        job.kind = Job::bake_view;
        if (n != 6 && n != 7) return false;
        job.folder = args[0];
        job.file = args[1];
        job.texture = n == 7 ? args[6] : nullptr;
        return parse_int(args[2], job.numbers[0]) && parse_float(args[3], job.reals[0]) &&
               parse_float(args[4], job.reals[1]) && parse_float(args[5], job.reals[2]);
    }
    if (strcmp(entry, "bake-turn") == 0) {
        job.kind = Job::bake_turn;
        if (n != 5 && n != 6) return false;
        job.folder = args[0];
        job.file = args[1];
        job.texture = n == 6 ? args[5] : nullptr;
        return parse_int(args[2], job.numbers[0]) && parse_float(args[3], job.reals[1]) &&
               parse_float(args[4], job.reals[2]);
    }
    return false;
}

bool run_job(const Job& job) {
    switch (job.kind) {
        case Job::sprite_cutter:
            return kxMainMenuState::run_sprite_cutter();
        case Job::pair_boxes: {
            unsigned char background[4];
            for (int i = 0; i < 4; ++i) background[i] = static_cast<unsigned char>(job.numbers[i]);
            return build_pair_boxes(job.folder, job.file, background, kxPair(job.numbers[4], job.numbers[5]),
                                    kxPair(job.numbers[6], job.numbers[7]));
        }
        case Job::slice_tiles:
            return slice_tiles(job.folder, job.file, kxPair(job.numbers[0], job.numbers[1]));
        case Job::bake_view:
        case Job::bake_turn: {
            kxProjectionModel* model = new kxProjectionModel();
            bool ok = model->load(job.folder, job.file, job.texture);
            if (ok && job.kind == Job::bake_view)
                ok = model->bake_view(job.numbers[0], job.reals[0], job.reals[1], job.reals[2]);
            else if (ok)
                ok = model->bake_turn(job.numbers[0], job.reals[1], job.reals[2]);
            delete model;
            return ok;
        }
        case Job::none:
            break;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    Job job;
    if (!parse_job(argc, argv, job)) {
        print_usage(argc >= 2 ? find_mode(argv[1]) : nullptr);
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
