// Block editor settings under libFuzzer: the bytes as "block_editor.xml", and the block shapes,
// floor and shading the editor builds from them.
#include <cstdio>

#include "kxBlockEditorFuzzEntries.h"

// Error lines of bad inputs are expected by the million; libFuzzer reports on stderr.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FILE* quiet = freopen("/dev/null", "w", stdout);
    (void)quiet;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return kxfuzz::block_editor_settings_entry(data, size);
}
