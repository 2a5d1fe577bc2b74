// Replays the seed corpus of the progress's fuzz targets (save files; quest and relationship
// files through the XML target) through their entry functions, so every seed runs in the
// ordinary and sanitizer test runs too.
#include <gtest/gtest.h>
#include <dirent.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../../fuzz/kxGameFuzzEntries.h"
#include "support/kxTestUtil.h"

namespace {

std::vector<std::string> corpus(const char* target) {
    const std::string folder = kxtest::source_dir() + "/fuzz/corpus/" + target;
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

void replay(const char* target, int (*entry)(const uint8_t*, size_t)) {
    const std::vector<std::string> files = corpus(target);
    ASSERT_FALSE(files.empty()) << "no seeds for " << target;
    for (const std::string& path : files) {
        SCOPED_TRACE(path);
        const std::string bytes = kxtest::read_file(path);
        kxtest::capture_stdout([&] { entry(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()); });
    }
}

}  // namespace

TEST(GameFuzzCorpus, SaveFiles) { replay("save_fuzz", kxfuzz::save_entry); }

TEST(GameFuzzCorpus, QuestAndRelationshipFiles) {
    replay("xml_fuzz", kxfuzz::quest_xml_entry);
    kxXmlDocument::set_parse_error_handler(nullptr);
}
