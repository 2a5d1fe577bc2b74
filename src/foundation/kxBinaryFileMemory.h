// Binary file held in memory: the same checked coding as the files on disk, without touching
// the disk. Reading serves a block the caller gives (copied at open_read); what is written is
// kept as a string until the next write. Records are round-tripped through it, and the fuzz
// entries read their input through it.
#pragma once

#include <cstddef>
#include <string>

#include "foundation/kxBinaryFile.h"

class kxBinaryFileMemory : public kxBinaryFile {
public:
    // The bytes the next open_read serves; they are copied then, so they need only last until it.
    void set_source(const void* data, size_t size) {
        source = data;
        source_size = size;
    }
    void set_source(const std::string& bytes) { set_source(bytes.data(), bytes.size()); }
    // Always succeeds: mode 1, the source's bytes to read.
    bool open_read(const char* path) override;
    // Always succeeds: mode 2, nothing written yet.
    bool open_write(const char* path) override;
    // Mode 0; after writing, the bytes are kept for get_written.
    bool close() override;

    // What the last write stored (empty before one closed).
    const std::string& get_written() const { return written; }

    // What write(kxBinaryFile&) puts into a file (write takes the file in write mode).
    template <class Write>
    static std::string written_by(Write write) {
        kxBinaryFileMemory file;
        file.open_write("memory.bin");
        write(static_cast<kxBinaryFile&>(file));
        file.close();
        return file.written;
    }
    // What the record's serialize writes.
    template <class T>
    static std::string written_of(T& record) {
        return written_by([&](kxBinaryFile& f) { record.serialize(f); });
    }
    // Serves the bytes to read (which takes the file in read mode); true when it read them all
    // without a fault.
    template <class Read>
    static bool read_whole(const std::string& bytes, Read read) {
        kxBinaryFileMemory file;
        file.set_source(bytes);
        file.open_read("memory.bin");
        read(static_cast<kxBinaryFile&>(file));
        const bool whole = file.is_reading() && !file.has_error() && file.get_bytes_left() == 0;
        file.close();
        return whole;
    }

private:
    const void* source = nullptr;
    size_t source_size = 0;
    std::string written;
};
