// Binary reader under libFuzzer: decode a record of every field kind, then write it and read
// it back.
#include <cstdio>

#include "kxFuzzEntries.h"

// Error lines of bad inputs are expected by the million; libFuzzer reports on stderr.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FILE* quiet = freopen("/dev/null", "w", stdout);
    (void)quiet;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return kxfuzz::binary_entry(data, size); }
