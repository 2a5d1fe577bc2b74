// Binary file over the C library's file streams. Reading loads the whole file at open (a
// regular file within the binary cap, see kxFileCheck); writing goes through kxAtomicFile:
// "<path>.tmp", synced and renamed over the file only once everything was stored, so a failed
// write leaves the old file as it was.
#pragma once

#include <cstdio>
#include <string>

#include "foundation/kxBinaryFile.h"

class kxBinaryFileStd : public kxBinaryFile {
public:
    kxBinaryFileStd() = default;
    ~kxBinaryFileStd() override;

    // A file still open is closed first. A failed open prints nothing (but the line of a
    // refused file).
    bool open_read(const char* path) override;
    // Creates "<path>.tmp"; a failure prints "ERROR binary file: can't write <path>".
    bool open_write(const char* path) override;
    bool close() override;

private:
    FILE* file = nullptr;  // the temporary file while writing
};
