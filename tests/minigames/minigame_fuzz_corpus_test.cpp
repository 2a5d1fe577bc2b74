// Replays the seed corpus of the minigame fuzz target through its entry function, so every seed
// runs in the ordinary (and sanitizer) test runs too.
#include <gtest/gtest.h>

#include "../../fuzz/kxMinigameFuzzEntries.h"
#include "support/kxFuzzReplay.h"

TEST(FuzzCorpus, Minigame) {
    kxtest::replay_fuzz_corpus("minigame_fuzz", kxfuzz::minigame_entry);
    kxXmlDocument::set_parse_error_handler(nullptr);
}
