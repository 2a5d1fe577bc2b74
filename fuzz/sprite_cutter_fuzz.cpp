// Sprite cutter configuration under libFuzzer: the bytes as "sprite_cutter.xml" and as the
// cutter's binary form, each written and read back, and the sprite images of every model.
#include <cstdio>

#include "kxAssetFuzzEntries.h"

// Error lines of bad inputs are expected by the million; libFuzzer reports on stderr.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FILE* quiet = freopen("/dev/null", "w", stdout);
    (void)quiet;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return kxfuzz::sprite_cutter_entry(data, size);
}
