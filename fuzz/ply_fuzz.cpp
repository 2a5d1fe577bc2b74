// PLY reader under libFuzzer: the bytes as a model, then the triangles of one view.
#include <cstdio>

#include "kxAssetFuzzEntries.h"

// Error lines of bad inputs are expected by the million; libFuzzer reports on stderr.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FILE* quiet = freopen("/dev/null", "w", stdout);
    (void)quiet;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return kxfuzz::ply_entry(data, size); }
