// Replays the seed corpus of the CONFIG.txt and shader-file fuzz targets through the same entry
// functions, so every seed runs in the ordinary (and sanitizer) test runs too.
#include <gtest/gtest.h>
#include <dirent.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../../fuzz/kxDataFuzzEntries.h"
#include "support/kxTestUtil.h"

namespace {

void replay(const char* target, int (*entry)(const uint8_t*, size_t)) {
    const std::string folder = kxtest::source_dir() + "/fuzz/corpus/" + target;
    std::vector<std::string> files;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d)) {
            if (e->d_name[0] != '.') files.push_back(folder + "/" + e->d_name);
        }
        closedir(d);
    }
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty()) << "no seeds for " << target;
    for (const std::string& path : files) {
        SCOPED_TRACE(path);
        const std::string bytes = kxtest::read_file(path);
        kxtest::capture_stdout([&] { entry(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()); });
    }
}

}  // namespace

TEST(FuzzCorpus, Config) { replay("config_fuzz", kxfuzz::config_entry); }

TEST(FuzzCorpus, Shader) { replay("shader_fuzz", kxfuzz::shader_entry); }
