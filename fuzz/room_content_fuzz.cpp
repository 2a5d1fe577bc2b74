// A room's Tiled objects to its content under libFuzzer (see kxWorldDataFuzzEntries.h). Run from the repository root.
#include <cstdio>

#include "kxWorldDataFuzzEntries.h"

// Error lines of bad inputs are expected by the million; libFuzzer reports on stderr.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FILE* quiet = freopen("/dev/null", "w", stdout);
    (void)quiet;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return kxfuzz::room_content_entry(data, size); }
