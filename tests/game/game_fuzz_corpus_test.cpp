// Replays the seed corpus of the progress's fuzz targets (save files; quest and relationship
// files through the XML target) and of the start-up data target (intro, editor, resources) through their entry functions, so every seed runs in the
// ordinary and sanitizer test runs too.
#include <gtest/gtest.h>

#include "../../fuzz/kxGameFuzzEntries.h"
#include "../../fuzz/kxStartupFuzzEntries.h"
#include "support/kxFuzzReplay.h"

TEST(GameFuzzCorpus, SaveFiles) { kxtest::replay_fuzz_corpus("save_fuzz", kxfuzz::save_entry); }

TEST(GameFuzzCorpus, QuestAndRelationshipFiles) {
    kxtest::replay_fuzz_corpus("xml_fuzz", kxfuzz::quest_xml_entry);
    kxXmlDocument::set_parse_error_handler(nullptr);
}

TEST(GameFuzzCorpus, StartupData) {
    kxtest::replay_fuzz_corpus("startup_data_fuzz", kxfuzz::startup_data_entry);
    kxXmlDocument::set_parse_error_handler(nullptr);
}
