// XML reader under libFuzzer: parse, read every attribute kind, print, parse the print; then
// the same document as a quest file and as a relationship file.
#include <cstdio>

#include "kxFuzzEntries.h"
#include "kxGameFuzzEntries.h"

// Error lines of bad inputs are expected by the million; libFuzzer reports on stderr.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FILE* quiet = freopen("/dev/null", "w", stdout);
    (void)quiet;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kxfuzz::xml_entry(data, size);
    return kxfuzz::quest_xml_entry(data, size);
}
