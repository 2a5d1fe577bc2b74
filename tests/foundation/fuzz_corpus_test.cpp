// Replays the fuzz targets' seed corpus through the same entry functions, so every seed runs
// in the ordinary (and sanitizer) test runs too.
#include <gtest/gtest.h>

#include "../../fuzz/kxFuzzEntries.h"
#include "support/kxFuzzReplay.h"

TEST(FuzzCorpus, Xml) {
    kxtest::replay_fuzz_corpus("xml_fuzz", kxfuzz::xml_entry);
    kxXmlDocument::set_parse_error_handler(nullptr);
}

TEST(FuzzCorpus, Binary) { kxtest::replay_fuzz_corpus("binary_fuzz", kxfuzz::binary_entry); }
