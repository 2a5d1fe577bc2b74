// World cache reader under libFuzzer: base.bin into a database, written and read back.
#include <cstdio>

#include "kxWorldFuzzEntries.h"

// Error lines of bad inputs are expected by the million; libFuzzer reports on stderr.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FILE* quiet = freopen("/dev/null", "w", stdout);
    (void)quiet;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return kxfuzz::world_cache_entry(data, size); }
