// Desktop themes, computer files and computer caches under libFuzzer (see
// kxComputerFuzzEntries.h).
#include <cstdio>

#include "kxComputerFuzzEntries.h"

// Error lines of bad inputs are expected by the million; libFuzzer reports on stderr.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FILE* quiet = freopen("/dev/null", "w", stdout);
    (void)quiet;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return kxfuzz::computer_entry(data, size); }
