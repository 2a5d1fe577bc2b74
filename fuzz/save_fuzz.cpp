// Save-file reader under libFuzzer: bytes into a heap progress attached to a small database,
// written and read back, then a frame of quest events.
#include <cstdio>

#include "kxGameFuzzEntries.h"

// Error lines of bad inputs are expected by the million; libFuzzer reports on stderr.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FILE* quiet = freopen("/dev/null", "w", stdout);
    (void)quiet;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return kxfuzz::save_entry(data, size); }
