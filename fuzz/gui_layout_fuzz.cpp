// GUI layout files under libFuzzer (see kxGuiFuzzEntries.h). Run from the repository root: the font uses the sample atlas.
#include <cstdio>

#include "kxGuiFuzzEntries.h"

// Error lines of bad inputs are expected by the million; libFuzzer reports on stderr.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FILE* quiet = freopen("/dev/null", "w", stdout);
    (void)quiet;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return kxfuzz::gui_layout_entry(data, size); }
