// XML reader under libFuzzer: parse, read every attribute kind, print, parse the print.
#include <cstdio>

#include "kxFuzzEntries.h"

// Error lines of bad inputs are expected by the million; libFuzzer reports on stderr.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FILE* quiet = freopen("/dev/null", "w", stdout);
    (void)quiet;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return kxfuzz::xml_entry(data, size); }
