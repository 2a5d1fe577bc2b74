// Script runner under libFuzzer: the text as a script file, each script started without a room
// and stepped with every request answered 0.
#include <cstdio>

#include "kxScriptRunFuzzEntries.h"

// Error lines of bad inputs are expected by the million; libFuzzer reports on stderr.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FILE* quiet = freopen("/dev/null", "w", stdout);
    (void)quiet;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return kxfuzz::script_run_entry(data, size); }
