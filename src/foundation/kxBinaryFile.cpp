#include "foundation/kxBinaryFile.h"

#include <sys/stat.h>

#include <cstdio>


kxBinaryFile::~kxBinaryFile() = default;

bool kxBinaryFile::exists(const char* file_path) {
    struct stat st;
    return file_path != nullptr && stat(file_path, &st) == 0;
}

void kxBinaryFile::serialize_image(kxImage&) {}
void kxBinaryFile::serialize_sound(kxSound&) {}
void kxBinaryFile::serialize_song(kxSong&) {}
void kxBinaryFile::serialize_texture(kxTexture&) {}

void kxBinaryFile::serialize_bool_array(bool* p, int count) {
    if (count <= 0 || p == nullptr) return;
    const size_t n = static_cast<size_t>(count);
    if (mode == MODE_READING) {
        if (size - position < n) {
            fail_short(n);
            return;
        }
        const unsigned char* src = buffer.get() + position;
        for (size_t i = 0; i < n; ++i) p[i] = src[i] != 0;
        position += n;
    } else if (mode == MODE_WRITING) {
        if (capacity - size < n) grow(size + n);
        unsigned char* dst = buffer.get() + size;
        for (size_t i = 0; i < n; ++i) dst[i] = p[i] ? 1 : 0;
        size += n;
    }
}

bool kxBinaryFile::skip_bytes(size_t n) {
    if (mode != MODE_READING) return false;
    if (size - position < n) {
        fail_short(n);
        return false;
    }
    position += n;
    return true;
}

unsigned char* kxBinaryFile::reserve_read(size_t n, size_t keep) {
    if (capacity < n) {
        std::unique_ptr<unsigned char[]> block(new unsigned char[n]);
        if (keep > capacity) keep = capacity;
        if (keep > 0) memcpy(block.get(), buffer.get(), keep);
        buffer = std::move(block);
        capacity = n;
    }
    return buffer.get();
}

void kxBinaryFile::start_reading(const char* file_path, size_t n) {
    if (!buffer) reserve_read(1);  // never a null block, even for an empty file
    path = file_path ? file_path : "";
    size = n <= capacity ? n : capacity;
    position = 0;
    error = false;
    mode = MODE_READING;
}

void kxBinaryFile::start_writing(const char* file_path) {
    path = file_path ? file_path : "";
    size = 0;
    if (!buffer) grow(1);
    position = 0;
    error = false;
    mode = MODE_WRITING;
}

void kxBinaryFile::finish() {
    mode = MODE_CLOSED;
    size = 0;
    position = 0;
}

void kxBinaryFile::fail_store() {
    printf("ERROR binary file: can't write %s\n", path.c_str());
    error = true;
    finish();
}

void kxBinaryFile::grow(size_t needed) {
    size_t n = capacity < 4096 ? 4096 : capacity;
    while (n < needed) n *= 2;
    std::unique_ptr<unsigned char[]> block(new unsigned char[n]);
    if (size > 0) memcpy(block.get(), buffer.get(), size);
    buffer = std::move(block);
    capacity = n;
}

void kxBinaryFile::fail_short(size_t needed) {
    printf("ERROR binary file: %s is cut short, %zu bytes needed at byte %zu\n", path.c_str(), needed, position);
    error = true;
    mode = MODE_CLOSED;
}

void kxBinaryFile::fail_value(const char* what, int n, size_t at) {
    printf("ERROR binary file: bad %s %d at byte %zu of %s\n", what, n, at, path.c_str());
    error = true;
    mode = MODE_CLOSED;
}
