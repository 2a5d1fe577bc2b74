// Replays the seed corpus of the GUI fuzz targets (text and move patterns; layout files) through
// their entry functions, so every seed runs
// in the ordinary (and sanitizer) test runs too.
#include <gtest/gtest.h>

#include "../../fuzz/kxGuiFuzzEntries.h"
#include "support/kxFuzzReplay.h"

TEST(FuzzCorpus, Gui) { kxtest::replay_fuzz_corpus("gui_fuzz", kxfuzz::gui_entry); }

TEST(FuzzCorpus, GuiLayout) {
    kxtest::replay_fuzz_corpus("gui_layout_fuzz", kxfuzz::gui_layout_entry);
    kxXmlDocument::set_parse_error_handler(nullptr);
}
