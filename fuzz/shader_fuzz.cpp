// Shader-file block reader under libFuzzer: the blocks of a whole file, then through the
// binary cache and back unchanged.
#include <cstdio>

#include "kxDataFuzzEntries.h"

// Error lines of bad inputs are expected by the million; libFuzzer reports on stderr.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FILE* quiet = freopen("/dev/null", "w", stdout);
    (void)quiet;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return kxfuzz::shader_entry(data, size); }
