/*
 * Implements the buffer shared by binary readers and writers. Reading loads a whole file into the
 * buffer and walks cursor towards limit. Writing appends at size and grows the buffer by doubling.
 * A shortfall or a bad value goes through refuse, which prints one line, sets error and closes the
 * file, so the calls here find the mode closed afterwards. start_reading or start_writing comes
 * before any serializing; finish closes the file but keeps the buffer.
 */
#include "foundation/kxBinaryFile.h"

#include <sys/stat.h>

#include <cstdarg>
#include <cstdio>

#include "foundation/kxDataReport.h"
#include "foundation/kxFileCheck.h"

kxBinaryFile::~kxBinaryFile() = default;

bool kxBinaryFile::exists(const char* file_path) {
    struct stat st;
    return file_path != nullptr && stat(file_path, &st) == 0;
}

// The base class reads and writes no asset data.
void kxBinaryFile::serialize_image(kxImage&) {}
void kxBinaryFile::serialize_sound(kxSound&) {}
void kxBinaryFile::serialize_song(kxSong&) {}
void kxBinaryFile::serialize_texture(kxTexture&) {}

void kxBinaryFile::serialize_bool_array(bool* p, int count) {
    if (count <= 0 || p == nullptr) return;
    const size_t n = static_cast<size_t>(count);
    if (mode == MODE_READING) {
        // Too few bytes left: p is not touched and the file is refused.
        if (left() < n) {
            fail_short(n);
            return;
        }
        for (size_t i = 0; i < n; ++i) p[i] = cursor[i] != 0;
        cursor += n;
    } else if (mode == MODE_WRITING) {
        // grow keeps the first size bytes, so what was written so far survives.
        if (capacity - size < n) grow(size + n);
        unsigned char* dst = buffer.get() + size;
        // One byte per bool, 0 or 1; on reading, any nonzero byte is true.
        for (size_t i = 0; i < n; ++i) dst[i] = p[i] ? 1 : 0;
        size += n;
    }
}

bool kxBinaryFile::skip_bytes(size_t n) {
    if (mode != MODE_READING) return false;
    if (left() < n) {
        fail_short(n);
        return false;
    }
    cursor += n;
    return true;
}

bool kxBinaryFile::check_end() {
    // A closed or writing file passes; a reading file passes only when every byte has been taken.
    if (mode != MODE_READING || left() == 0) return true;
    refuse("ERROR binary file: %s has %zu bytes after the end of its data\n", path.c_str(), left());
    return false;
}

void kxBinaryFile::serialize_string_slow(kxString& s) {
    if (mode == MODE_READING) {
        const size_t at = get_position();
        int n = 0;
        if (!take(&n, 4)) return;
        // A negative length, or one longer than what remains, is refused and s is emptied.
        if (n < 0 || static_cast<size_t>(n) > left()) {
            s = "";
            fail_value("string length", n, at);
            return;
        }
    } else if (mode == MODE_WRITING) {
        const int n = s.get_length();
        put(&n, 4);
        put(s.get_chars(), static_cast<size_t>(n));
    }
}

unsigned char* kxBinaryFile::reserve_read(size_t n, size_t keep) {
    // Only grows: a large enough buffer is returned as it is, with its content and cursors
    // untouched.
    if (capacity < n) {
        std::unique_ptr<unsigned char[]> block(new unsigned char[n]);
        // keep is capped at the old capacity so the copy stays inside the old block.
        if (keep > capacity) keep = capacity;
        if (keep > 0) memcpy(block.get(), buffer.get(), keep);
        buffer = std::move(block);
        capacity = n;
        // The cursors pointed into the old block, which is freed by the move.
        cursor = limit = buffer.get();
    }
    return buffer.get();
}

bool kxBinaryFile::load_file(const char* file_path) {
    struct Sink : kxFileCheck::Sink {
        kxBinaryFile& file;
        explicit Sink(kxBinaryFile& f) : file(f) {}
        // Gives the file reader a block of at least need bytes with the first kept bytes
        // preserved, so the data lands directly in the buffer.
        char* room(size_t need, size_t kept) override { return reinterpret_cast<char*>(file.reserve_read(need, kept)); }
    } sink(*this);
    size_t n = 0;
    if (kxFileCheck::read_into(file_path, kxFileCheck::binary_cap, sink, n) != kxFileCheck::ok) {
        // A failed load leaves the file closed.
        finish();
        return false;
    }
    start_reading(file_path, n);
    return true;
}

void kxBinaryFile::start_reading(const char* file_path, size_t n) {
    if (!buffer) reserve_read(1);  // never a null block, even for an empty file
    path = file_path ? file_path : "";
    // Capped so that limit never points past the end of the buffer.
    size = n <= capacity ? n : capacity;
    cursor = buffer.get();
    limit = buffer.get() + size;
    error = false;
    mode = MODE_READING;
}

void kxBinaryFile::start_writing(const char* file_path) {
    path = file_path ? file_path : "";
    size = 0;
    // grow(1) allocates the minimum of 4096 bytes.
    if (!buffer) grow(1);
    cursor = limit = buffer.get();
    error = false;
    mode = MODE_WRITING;
}

void kxBinaryFile::finish() {
    mode = MODE_CLOSED;
    size = 0;
    // The buffer is kept for reuse; only the cursors go back to its start.
    cursor = limit = buffer.get();
}

void kxBinaryFile::fail_store() {
    kxDataHold::Pass pass;
    kxDataReport::print("ERROR binary file: can't write %s\n", path.c_str());
    error = true;
    finish();
}

void kxBinaryFile::grow(size_t needed) {
    // From capacity 0 with needed 5000: starts at 4096 and doubles once to 8192.
    size_t n = capacity < 4096 ? 4096 : capacity;
    while (n < needed) n *= 2;
    std::unique_ptr<unsigned char[]> block(new unsigned char[n]);
    if (size > 0) memcpy(block.get(), buffer.get(), size);
    buffer = std::move(block);
    capacity = n;
    cursor = limit = buffer.get();  // only while writing: nothing is read
}

void kxBinaryFile::refuse(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string line = kxDataReport::vformat(format, args);
    va_end(args);
    {
        kxDataHold::Pass pass;
        kxDataReport::print_line(format, nullptr, line);
    }
    error = true;
    mode = MODE_CLOSED;
    // With limit at cursor, no bytes remain to be read.
    limit = cursor;
}

void kxBinaryFile::fail_short(size_t needed) {
    // The position reported is where the shortfall was found, before any of the needed bytes.
    refuse("ERROR binary file: %s is cut short, %zu bytes needed at byte %zu\n", path.c_str(), needed, get_position());
}

void kxBinaryFile::fail_value(const char* what, int n, size_t at) {
    refuse("ERROR binary file: bad %s %d at byte %zu of %s\n", what, n, at, path.c_str());
}
