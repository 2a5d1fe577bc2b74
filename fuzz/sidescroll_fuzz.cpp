// Side-scroller data under libFuzzer: object-file text through the records' readers, room map
// text through the room data, and cache bytes through the records' binary forms (see
// kxSidescrollFuzzEntries.h).
#include <cstdio>

#include "kxSidescrollFuzzEntries.h"

// Error lines of bad inputs are expected by the million; libFuzzer reports on stderr.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FILE* quiet = freopen("/dev/null", "w", stdout);
    (void)quiet;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return kxfuzz::sidescroll_entry(data, size); }
