// Replays the seed corpus of the world data's fuzz targets (Tiled reader, base.bin reader,
// script loader) through their entry functions, so every seed runs in the ordinary and
// sanitizer test runs too.
#include <gtest/gtest.h>

#include "../../fuzz/kxWorldFuzzEntries.h"
#include "support/kxFuzzReplay.h"

TEST(WorldFuzzCorpus, Tiled) {
    kxtest::replay_fuzz_corpus("tiled_fuzz", kxfuzz::tiled_entry);
    kxXmlDocument::set_parse_error_handler(nullptr);
}

TEST(WorldFuzzCorpus, WorldCache) { kxtest::replay_fuzz_corpus("world_cache_fuzz", kxfuzz::world_cache_entry); }

TEST(WorldFuzzCorpus, Script) { kxtest::replay_fuzz_corpus("script_fuzz", kxfuzz::script_entry); }
