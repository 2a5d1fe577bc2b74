// Replays the seed corpus of the block file fuzz target through its entry function, so every
// seed runs in the ordinary and sanitizer test runs too.
#include <gtest/gtest.h>

#include "../../fuzz/kxCollisionFuzzEntries.h"
#include "support/kxFuzzReplay.h"

TEST(CollisionFuzzCorpus, BlockFileSeedsKeepTheContainerSound) {
    kxtest::replay_fuzz_corpus("block_file_fuzz", kxfuzz::block_file_entry);
}
