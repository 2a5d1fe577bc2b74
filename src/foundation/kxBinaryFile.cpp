#include "foundation/kxBinaryFile.h"

#include <sys/stat.h>

#include <cstdio>

#include "foundation/kxColor.h"
#include "foundation/kxString.h"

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

void kxBinaryFile::serialize_color(kxColor& c) {
    unsigned char bytes[4] = {c.r, c.g, c.b, c.a};
    if (mode == MODE_READING) {
        if (!take(bytes, 4)) return;
        c.r = bytes[0];
        c.g = bytes[1];
        c.b = bytes[2];
        c.a = bytes[3];
    } else if (mode == MODE_WRITING) {
        put(bytes, 4);
    }
}

void kxBinaryFile::serialize_string(kxString& s) {
    if (mode == MODE_WRITING) {
        int n = s.get_length();
        put(&n, 4);
        if (n > 0) put(s.get_chars(), static_cast<size_t>(n));
        return;
    }
    if (mode != MODE_READING) return;
    const size_t at = position;
    int n = 0;
    if (!take(&n, 4)) return;
    if (n < 0 || static_cast<size_t>(n) > size - position) {
        s = "";
        fail_value("string length", n, at);
        return;
    }
    // A NUL inside the stored bytes ends the text: a string holds no NUL of its own.
    const unsigned char* src = buffer.get() + position;
    const void* nul = n > 0 ? memchr(src, 0, static_cast<size_t>(n)) : nullptr;
    const int keep = nul ? static_cast<int>(static_cast<const unsigned char*>(nul) - src) : n;
    s.set_length(keep);
    if (keep > 0) memcpy(s.get_buffer(), src, static_cast<size_t>(keep));
    position += static_cast<size_t>(n);
}

bool kxBinaryFile::serialize_count(int& count, int min_element_size) {
    if (mode == MODE_WRITING) {
        put(&count, 4);
        return true;
    }
    if (mode != MODE_READING) return false;
    const size_t at = position;
    int n = 0;
    if (!take(&n, 4)) return false;
    const size_t unit = min_element_size > 0 ? static_cast<size_t>(min_element_size) : 1;
    if (n < 0 || static_cast<size_t>(n) > (size - position) / unit) {
        fail_value("count", n, at);
        return false;
    }
    count = n;
    return true;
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
    path = file_path ? file_path : "";
    size = n <= capacity ? n : capacity;
    position = 0;
    error = false;
    mode = MODE_READING;
}

void kxBinaryFile::start_writing(const char* file_path) {
    path = file_path ? file_path : "";
    size = 0;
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
