// Image data under libFuzzer: header sizes, the PNG walk of caches and small decodes (see kxGraphicsFuzzEntries.h).
#include <cstdio>

#include "kxGraphicsFuzzEntries.h"

// Error lines of bad inputs are expected by the million; libFuzzer reports on stderr.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FILE* quiet = freopen("/dev/null", "w", stdout);
    (void)quiet;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return kxfuzz::image_header_entry(data, size); }
