// The one gate every reader of a data file goes through before it reads: the path must name a
// regular file (a folder, FIFO or device is refused: /dev/zero never ends, a FIFO blocks until
// a writer comes) no larger than the cap for its kind. A refusal prints one line
// ("<path> is not a regular file" / "<path> is larger than N bytes"); the reader then takes its
// own path for a file it cannot read.
#pragma once

#include <cstdio>
#include <string>

class kxFileCheck {
public:
    // Text files: XML, CONFIG.txt, shaders, scripts.
    static const long long text_cap = 64LL * 1024 * 1024;
    // Binary caches and media.
    static const long long binary_cap = 512LL * 1024 * 1024;

    enum Result {
        ok,
        missing,     // no such file (or a folder on its way is missing)
        refused,     // not a regular file, or too large: the line is printed
        unreadable,  // exists but cannot be read (rights, read fault): nothing printed
    };

    // Checks the path without opening it; size gets the file's size when ok.
    static Result check(const char* path, long long cap, long long* size = nullptr);
    // Checks, opens, and checks the opened file again (the path may change in between); null
    // unless ok. The stream is in binary mode.
    static FILE* open(const char* path, long long cap, long long* size = nullptr, Result* result = nullptr);
    // The whole file into out (emptied first). A file that grows past the cap while it is read
    // is refused like a large one.
    static Result read_all(const char* path, long long cap, std::string& out);
    // Reads at most cap + 1 bytes to the end of an opened file into out; false on a read fault.
    static bool read_stream(FILE* in, long long cap, std::string& out);
    // Prints the "larger than" line (for readers that count while they read).
    static void report_too_large(const char* path, long long cap);
};
