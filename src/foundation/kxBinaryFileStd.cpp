#include "foundation/kxBinaryFileStd.h"

#include <sys/stat.h>

#include <cstdio>

kxBinaryFileStd::~kxBinaryFileStd() { close(); }

bool kxBinaryFileStd::open_read(const char* path) {
    close();
    if (path == nullptr) return false;
    FILE* in = fopen(path, "rb");
    if (!in) return false;
    // The size is only a first guess: whatever the stream delivers until its end counts.
    struct stat st;
    size_t room = 0;
    if (fstat(fileno(in), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) room = static_cast<size_t>(st.st_size);
    size_t got = 0;
    for (;;) {
        if (room < got + 1) room = room < 65536 ? 65536 : room * 2;
        // one byte more than expected, so that the end of the file shows in one read
        unsigned char* data = reserve_read(room + 1, got);
        const size_t n = fread(data + got, 1, room + 1 - got, in);
        got += n;
        if (got <= room) break;
    }
    const bool failed = ferror(in) != 0;
    fclose(in);
    if (failed) return false;
    start_reading(path, got);
    return true;
}

bool kxBinaryFileStd::open_write(const char* path) {
    close();
    if (path == nullptr) return false;
    temp_path = std::string(path) + ".tmp";
    start_writing(path);
    file = fopen(temp_path.c_str(), "wb");
    if (!file) {
        fail_store();
        return false;
    }
    return true;
}

bool kxBinaryFileStd::close() {
    if (!file) {
        finish();
        return true;
    }
    FILE* out = file;
    file = nullptr;
    const size_t n = get_written_size();
    bool ok = n == 0 || fwrite(get_written_data(), 1, n, out) == n;
    ok = fflush(out) == 0 && ok;
    ok = fclose(out) == 0 && ok;
    ok = ok && rename(temp_path.c_str(), get_path()) == 0;
    if (!ok) {
        remove(temp_path.c_str());
        fail_store();
        return false;
    }
    finish();
    return true;
}
