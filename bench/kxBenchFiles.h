// Files for the benchmarks' set-ups: a temporary folder for their data and text files written
// with their folders.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/kxImageSDL.h"
#include "support/kxTempDir.h"

// A fresh folder under the system temp folder, removed with everything in it at the end. A run
// that cannot make one stops here, rather than put its data (and remove it) somewhere else.
struct kxBenchFolder : kxtest::TempDir {
    kxBenchFolder() {
        if (path().empty()) {
            perror("benchmark folder");
            abort();
        }
    }
};

// A set-up whose data did not come out as meant stops the run with a line, rather than time a
// failure.
inline void kx_bench_check(bool ok, const std::string& what) {
    if (ok) return;
    fprintf(stderr, "benchmark set-up: %s\n", what.c_str());
    abort();
}

// Writes the text to the path, making its folders; a failed write stops the run.
inline void write_text(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) abort();
    const bool written = fwrite(text.data(), 1, text.size(), f) == text.size();
    if (fclose(f) != 0 || !written) abort();
}

// A w x h picture in one colour, for data that names a texture; a failed write stops the run.
inline void write_png(const std::string& path, int w, int h) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    kxImageSDL image;
    image.create(w, h, 4);
    const unsigned char grey[4] = {128, 128, 128, 255};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image.set_pixel(grey, x, y);
    if (image.save_png(path.c_str()) != 0) abort();
}

// The source tree holding the sample data: WK_SOURCE_DIR, else the current folder when it holds
// Data/, else the tree this was built from. A run that finds no Data/resources.xml there stops
// with a line: a set-up that read nothing would time nothing, or wait for ever for what it
// looks for.
inline std::string kx_bench_tree() {
    namespace fs = std::filesystem;
    std::string tree;
    if (const char* source = std::getenv("WK_SOURCE_DIR")) tree = source;
    else if (fs::exists("Data/resources.xml")) tree = ".";
    else tree = fs::absolute(fs::path(__FILE__)).parent_path().parent_path().string();
    if (!fs::exists(tree + "/Data/resources.xml")) {
        fprintf(stderr, "no sample data in %s/Data: run from the repository root or set WK_SOURCE_DIR\n", tree.c_str());
        abort();
    }
    return tree;
}

// The sample data folder with its last '/'.
inline std::string kx_bench_data() { return kx_bench_tree() + "/Data/"; }
