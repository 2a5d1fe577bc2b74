// Records written and read back through a binary file: the one way tests round-trip a record.
// A file held in memory does it by default (the base class does all the coding); records whose
// images, textures or sounds only the engine's file carries go through that file on disk.
#pragma once

#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "foundation/kxBinaryFileMemory.h"
#include "support/kxTestUtil.h"

namespace kxtest {

// read_whole(bytes, read): serves the bytes to read(kxBinaryFile&); true when it took every
// byte without a fault.
template <class Read>
bool read_whole(const std::string& bytes, Read&& read) {
    return kxBinaryFileMemory::read_whole(bytes, std::forward<Read>(read));
}
// written(record): the bytes its serialize writes.
template <class T>
std::string written(T& record) {
    return kxBinaryFileMemory::written_of(record);
}
// written_by(write): the bytes write(kxBinaryFile&) puts into a file.
template <class Write>
std::string written_by(Write&& write) {
    return kxBinaryFileMemory::written_by(std::forward<Write>(write));
}

// Serves the bytes to record.serialize; true when it took every byte without a fault.
template <class T>
bool read_record(const std::string& bytes, T& record) {
    return read_whole(bytes, [&](kxBinaryFile& f) { record.serialize(f); });
}

// Writes through write, reads those bytes through read, which must take them all; returns them.
template <class W, class R>
std::string round_trip_by(W&& write, R&& read) {
    const std::string bytes = written_by(write);
    EXPECT_TRUE(read_whole(bytes, read)) << "read back to the last byte without a fault";
    return bytes;
}

// Writes the record, reads it into back (to its last byte) and returns its bytes.
template <class T>
std::string round_trip(T& record, T& back) {
    const std::string bytes = written(record);
    EXPECT_TRUE(read_record(bytes, back)) << "read back to the last byte without a fault";
    return bytes;
}

// The bytes write(kxBinaryFile&) puts into a file on disk through the given file.
template <class W>
std::string written_through(kxBinaryFile& file, W&& write) {
    TempDir dir;
    const std::string path = dir.file("record.bin");
    EXPECT_TRUE(file.open_write(path.c_str()));
    write(file);
    EXPECT_TRUE(file.close());
    return read_file(path);
}

// Serves the bytes from a file on disk to read(kxBinaryFile&) through the given file; true when
// it took every byte without a fault.
template <class R>
bool read_through(kxBinaryFile& file, const std::string& bytes, R&& read) {
    TempDir dir;
    const std::string path = dir.file("record.bin");
    if (!write_file(path, bytes) || !file.open_read(path.c_str())) return false;
    read(file);
    const bool whole = file.is_reading() && !file.has_error() && file.get_bytes_left() == 0;
    file.close();
    return whole;
}

}  // namespace kxtest
