// Files for the benchmarks' set-ups: a temporary folder for their data and text files written
// with their folders.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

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

// Writes the text to the path, making its folders; a failed write stops the run.
inline void write_text(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) abort();
    const bool written = fwrite(text.data(), 1, text.size(), f) == text.size();
    if (fclose(f) != 0 || !written) abort();
}
