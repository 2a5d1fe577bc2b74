// Replays the seed corpus of the CONFIG.txt, shader-file, texture atlas and image header fuzz
// targets through the same entry functions, so every seed runs in the ordinary (and sanitizer)
// test runs too.
#include <gtest/gtest.h>

#include "../../fuzz/kxDataFuzzEntries.h"
#include "../../fuzz/kxGraphicsFuzzEntries.h"
#include "support/kxFuzzReplay.h"

TEST(FuzzCorpus, Config) { kxtest::replay_fuzz_corpus("config_fuzz", kxfuzz::config_entry); }

TEST(FuzzCorpus, Shader) { kxtest::replay_fuzz_corpus("shader_fuzz", kxfuzz::shader_entry); }

TEST(FuzzCorpus, Atlas) {
    kxtest::replay_fuzz_corpus("atlas_fuzz", kxfuzz::atlas_entry);
    kxXmlDocument::set_parse_error_handler(nullptr);
}

TEST(FuzzCorpus, ImageHeader) { kxtest::replay_fuzz_corpus("image_header_fuzz", kxfuzz::image_header_entry); }
