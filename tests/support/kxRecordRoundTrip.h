// A record written through the standard binary file and read back into another.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "foundation/kxBinaryFileStd.h"
#include "support/kxTestUtil.h"

namespace kxtest {

// Writes the record to a file, reads the file into back (to its last byte) and returns its bytes.
template <class T>
std::string round_trip(T& record, T& back) {
    TempDir dir;
    const std::string path = dir.file("record.bin");
    kxBinaryFileStd file;
    file.open_write(path.c_str());
    record.serialize(file);
    file.close();
    file.open_read(path.c_str());
    back.serialize(file);
    EXPECT_TRUE(file.is_reading());
    EXPECT_EQ(file.get_bytes_left(), 0u);
    file.close();
    return read_file(path);
}

}  // namespace kxtest
