/*
 * Serves reads from a copy of the source block and, on close after writing, keeps the written
 * bytes as a string before the base file finishes.
 */
#include "foundation/kxBinaryFileMemory.h"

#include <cstring>

bool kxBinaryFileMemory::open_read(const char* path) {
    unsigned char* block = reserve_read(source_size + 1);
    if (source_size > 0) memcpy(block, source, source_size);
    start_reading(path, source_size);
    return true;
}

bool kxBinaryFileMemory::open_write(const char* path) {
    start_writing(path);
    return true;
}

bool kxBinaryFileMemory::close() {
    // Taken before finish(), while is_writing() still holds.
    if (is_writing()) written.assign(reinterpret_cast<const char*>(get_written_data()), get_written_size());
    finish();
    return true;
}
