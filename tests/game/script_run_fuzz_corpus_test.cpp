// Replays the script runner's fuzz corpus through its entry, so every seed runs in the ordinary
// and sanitizer test runs too.
#include <gtest/gtest.h>

#include "../../fuzz/kxScriptRunFuzzEntries.h"
#include "support/kxFuzzReplay.h"

TEST(ScriptRunFuzzCorpus, Seeds) { kxtest::replay_fuzz_corpus("script_run_fuzz", kxfuzz::script_run_entry); }
