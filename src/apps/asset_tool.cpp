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

const char* const usage =
    "usage: asset_tool sprite-cutter | pair-boxes <folder> <file> <r> <g> <b> <a> <canvas w> <canvas h> <min w> "
    "<min h> | slice-tiles <folder> <file> <tile w> <tile h> | bake-view <folder> <name> <cell> <angle> <scale> "
    "<ratio> [texture] | bake-turn <folder> <name> <count> <scale> <ratio> [texture]";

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
        printf("%s\n", usage);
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
