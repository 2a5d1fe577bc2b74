// Files for the fuzz entries whose readers take a path or embed images:
// - ScratchFile: the bytes as a file in a folder made once per process (removed at exit), read
//   through its path by the reader itself, and removed when the entry is done with it;
// - MemoryFileSDL: the engine's binary file served from memory, so that embedded PNG images are
//   found, checked and decoded as in a cache the game reads.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/kxBinaryFileSDL.h"

namespace kxfuzz {

class ScratchFolder {
public:
    ScratchFolder() {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/wk_fuzz_XXXXXX";
        if (mkdtemp(&pattern[0])) path = pattern;
    }
    ~ScratchFolder() {
        if (!path.empty()) rmdir(path.c_str());
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::string path;
};

inline const std::string& scratch_folder() {
    static ScratchFolder folder;
    return folder.path;
}

// The bytes as the file name in the scratch folder, for as long as the object lives.
class ScratchFile {
public:
    ScratchFile(const char* name, const uint8_t* data, size_t size) : path(scratch_folder() + "/" + name) {
        if (FILE* f = fopen(path.c_str(), "wb")) {
            if (size > 0) fwrite(data, 1, size, f);
            fclose(f);
        }
    }
    ~ScratchFile() { remove(path.c_str()); }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    const char* c_str() const { return path.c_str(); }

    const std::string path;
};

class MemoryFileSDL : public kxBinaryFileSDL {
public:
    void set_source(const uint8_t* data, size_t size) {
        source = data;
        source_size = size;
    }
    bool open_read(const char* path) override {
        close();
        unsigned char* block = reserve_read(source_size + 1);
        if (source_size > 0) memcpy(block, source, source_size);
        start_reading(path, source_size);
        return true;
    }

private:
    const uint8_t* source = nullptr;
    size_t source_size = 0;
};

}  // namespace kxfuzz
