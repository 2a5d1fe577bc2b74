// CONFIG.txt parsing under libFuzzer: every line of a whole file, values validated into range,
// and the binding lines read back to themselves.
#include <cstdio>

#include "kxDataFuzzEntries.h"

// Error lines of bad inputs are expected by the million; libFuzzer reports on stderr.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FILE* quiet = freopen("/dev/null", "w", stdout);
    (void)quiet;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return kxfuzz::config_entry(data, size); }
