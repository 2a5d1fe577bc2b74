// Intro, editor and resources data with their caches under libFuzzer (see kxStartupFuzzEntries.h). Run from the repository root.
#include <cstdio>

#include "kxStartupFuzzEntries.h"

// Error lines of bad inputs are expected by the million; libFuzzer reports on stderr.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FILE* quiet = freopen("/dev/null", "w", stdout);
    (void)quiet;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return kxfuzz::startup_data_entry(data, size); }
