// Replays the asset tool fuzz targets' seed corpus through the same entry functions, so every
// seed runs in the ordinary (and sanitizer) test runs too.
#include <gtest/gtest.h>

#include "../../fuzz/kxAssetFuzzEntries.h"
#include "support/kxFuzzReplay.h"

TEST(AssetFuzzCorpus, SpriteCutter) {
    kxtest::replay_fuzz_corpus("sprite_cutter_fuzz", kxfuzz::sprite_cutter_entry);
    kxXmlDocument::set_parse_error_handler(nullptr);
}

TEST(AssetFuzzCorpus, Ply) { kxtest::replay_fuzz_corpus("ply_fuzz", kxfuzz::ply_entry); }
