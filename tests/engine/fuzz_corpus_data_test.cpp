// Replays the seed corpus of the CONFIG.txt and shader-file fuzz targets through the same entry
// functions, so every seed runs in the ordinary (and sanitizer) test runs too.
#include <gtest/gtest.h>

#include "../../fuzz/kxDataFuzzEntries.h"
#include "support/kxFuzzReplay.h"

TEST(FuzzCorpus, Config) { kxtest::replay_fuzz_corpus("config_fuzz", kxfuzz::config_entry); }

TEST(FuzzCorpus, Shader) { kxtest::replay_fuzz_corpus("shader_fuzz", kxfuzz::shader_entry); }
