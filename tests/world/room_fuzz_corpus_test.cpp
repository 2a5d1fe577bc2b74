// Replays the seed corpus of the room cache's fuzz target through its entry function, so every
// seed runs in the ordinary and sanitizer test runs too.
#include <gtest/gtest.h>

#include "../../fuzz/kxRoomFuzzEntries.h"
#include "support/kxFuzzReplay.h"

TEST(RoomFuzzCorpus, RoomCache) { kxtest::replay_fuzz_corpus("room_cache_fuzz", kxfuzz::room_cache_entry); }
