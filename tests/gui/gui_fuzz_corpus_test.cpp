// Replays the seed corpus of the GUI fuzz target through its entry function, so every seed runs
// in the ordinary (and sanitizer) test runs too.
#include <gtest/gtest.h>

#include "../../fuzz/kxGuiFuzzEntries.h"
#include "support/kxFuzzReplay.h"

TEST(FuzzCorpus, Gui) { kxtest::replay_fuzz_corpus("gui_fuzz", kxfuzz::gui_entry); }
