// Minigame screen records under libFuzzer: menu-file text through the screen readers and cache
// bytes through their binary forms (see kxMinigameFuzzEntries.h).
#include <cstdio>

#include "kxMinigameFuzzEntries.h"

// Error lines of bad inputs are expected by the million; libFuzzer reports on stderr.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FILE* quiet = freopen("/dev/null", "w", stdout);
    (void)quiet;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return kxfuzz::minigame_entry(data, size); }
