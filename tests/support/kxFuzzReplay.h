// Replays a fuzz target's seed corpus (fuzz/corpus/<target>/) through its entry function, so
// every seed runs in the ordinary and sanitizer test runs too.
#pragma once

#include <dirent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "support/kxTestUtil.h"

namespace kxtest {

// The seed files of a target, sorted by name so every machine replays them in one order.
inline std::vector<std::string> fuzz_corpus(const char* target) {
    const std::string folder = source_dir() + "/fuzz/corpus/" + target;
    std::vector<std::string> files;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d)) {
            if (e->d_name[0] != '.') files.push_back(folder + "/" + e->d_name);
        }
        closedir(d);
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Runs every seed through the entry with its output captured; a target without seeds fails.
inline void replay_fuzz_corpus(const char* target, int (*entry)(const uint8_t*, size_t)) {
    const std::vector<std::string> files = fuzz_corpus(target);
    ASSERT_FALSE(files.empty()) << "no seeds for " << target;
    for (const std::string& path : files) {
        SCOPED_TRACE(path);
        const std::string bytes = read_file(path);
        capture_stdout([&] { entry(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()); });
    }
}

}  // namespace kxtest
