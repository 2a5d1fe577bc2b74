// Replays the seed corpus of the block file fuzz target through its entry function, so every
// seed runs in the ordinary and sanitizer test runs too.
#include <gtest/gtest.h>
#include <dirent.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../../fuzz/kxCollisionFuzzEntries.h"
#include "support/kxTestUtil.h"

namespace {

TEST(CollisionFuzzCorpus, BlockFileSeedsKeepTheContainerSound) {
    const std::string folder = kxtest::source_dir() + "/fuzz/corpus/block_file_fuzz";
    std::vector<std::string> files;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') files.push_back(folder + "/" + e->d_name);
        closedir(d);
    }
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty());
    for (const std::string& path : files) {
        SCOPED_TRACE(path);
        const std::string bytes = kxtest::read_file(path);
        kxtest::capture_stdout(
            [&] { kxfuzz::block_file_entry(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()); });
    }
}

}  // namespace
