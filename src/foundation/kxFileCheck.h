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
    // Where read_into puts a file's bytes: room(need, kept) answers a block of at least need
    // bytes that holds the kept bytes read so far at its start.
    class Sink {
    public:
        virtual char* room(size_t need, size_t kept) = 0;

    protected:
        ~Sink() = default;
    };
    // The one whole-file read every reader goes through: checks and opens the path, then reads
    // the stream to its end whatever size it claimed (a file that shrank gives what it holds,
    // one that grew, or a /proc file claiming 0 bytes, is read on). A file that grows past the
    // cap is refused like a large one, with its line. length gets the bytes read (0 unless ok);
    // the sink is asked for room only once the file is open.
    static Result read_into(const char* path, long long cap, Sink& sink, size_t& length);
    // The whole file into out (emptied first), through read_into.
    static Result read_all(const char* path, long long cap, std::string& out);
    // Prints the "larger than" line (for readers that count while they read).
    static void report_too_large(const char* path, long long cap);
};
