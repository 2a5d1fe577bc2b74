// A binary file served from memory: the same checked coding as the files on disk, without
// touching the disk. The fuzz targets read their input through it; tests write and read records
// through it (tests/support/kxRecordRoundTrip.h).
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "foundation/kxBinaryFile.h"

namespace kxfuzz {

// Serves a block of memory as the file; what is written is kept in memory too.
class MemoryFile : public kxBinaryFile {
public:
    void set_source(const uint8_t* data, size_t size) {
        source = data;
        source_size = size;
    }
    bool open_read(const char* path) override {
        unsigned char* block = reserve_read(source_size + 1);
        if (source_size > 0) memcpy(block, source, source_size);
        start_reading(path, source_size);
        return true;
    }
    bool open_write(const char* path) override {
        start_writing(path);
        return true;
    }
    bool close() override {
        if (is_writing()) written.assign(reinterpret_cast<const char*>(get_written_data()), get_written_size());
        finish();
        return true;
    }

    std::string written;

private:
    const uint8_t* source = nullptr;
    size_t source_size = 0;
};

// What write puts into a file (write takes the file in write mode).
template <class Write>
std::string written_by(Write write) {
    MemoryFile file;
    file.open_write("fuzz.bin");
    write(static_cast<kxBinaryFile&>(file));
    file.close();
    return file.written;
}

// What the record's serialize writes.
template <class T>
std::string written(T& record) {
    return written_by([&](kxBinaryFile& f) { record.serialize(f); });
}

// Serves bytes to read (which takes the file in read mode); true when it read them all without
// a fault.
template <class Read>
bool read_whole(const std::string& bytes, Read read) {
    MemoryFile file;
    file.set_source(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    file.open_read("fuzz.bin");
    read(static_cast<kxBinaryFile&>(file));
    const bool whole = file.is_reading() && !file.has_error() && file.get_bytes_left() == 0;
    file.close();
    return whole;
}

}  // namespace kxfuzz
