#include "foundation/kxBinaryFileStd.h"

#include <cstdio>

#include "foundation/kxAtomicFile.h"
#include "foundation/kxFileCheck.h"

kxBinaryFileStd::~kxBinaryFileStd() { close(); }

bool kxBinaryFileStd::open_read(const char* path) {
    close();
    if (path == nullptr) return false;
    long long size = 0;
    FILE* in = kxFileCheck::open(path, kxFileCheck::binary_cap, &size);
    if (!in) return false;
    // The size is only a first guess: whatever the stream delivers until its end counts, up to
    // the cap.
    const size_t cap = static_cast<size_t>(kxFileCheck::binary_cap);
    size_t room = static_cast<size_t>(size);
    size_t got = 0;
    for (;;) {
        if (room < got + 1) room = room < 65536 ? 65536 : room * 2;
        // one byte more than expected, so that the end of the file shows in one read
        unsigned char* data = reserve_read(room + 1, got);
        const size_t n = fread(data + got, 1, room + 1 - got, in);
        got += n;
        if (got <= room || got > cap) break;
    }
    const bool failed = ferror(in) != 0;
    fclose(in);
    if (!failed && got > cap) kxFileCheck::report_too_large(path, kxFileCheck::binary_cap);
    if (failed || got > cap) {
        finish();
        return false;
    }
    start_reading(path, got);
    return true;
}

bool kxBinaryFileStd::open_write(const char* path) {
    close();
    if (path == nullptr) return false;
    start_writing(path);
    file = kxAtomicFile::open_temp(path);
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
    if (!kxAtomicFile::commit(get_path(), ok)) {
        fail_store();
        return false;
    }
    finish();
    return true;
}
