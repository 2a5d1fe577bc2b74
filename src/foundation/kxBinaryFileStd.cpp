/*
 * Reading loads the whole file at open. Writing gathers bytes in memory while the temporary file
 * stays open, and close stores them there and commits, so the target changes only at a successful
 * close.
 */
#include "foundation/kxBinaryFileStd.h"

#include <cstdio>

#include "foundation/kxAtomicFile.h"

kxBinaryFileStd::~kxBinaryFileStd() { close(); }

bool kxBinaryFileStd::open_read(const char* path) {
    close();
    if (path == nullptr) return false;
    return load_file(path);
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
    // Cleared first, so a close that fails here leaves no stream for a later close or the
    // destructor to close again.
    file = nullptr;
    const size_t n = get_written_size();
    bool ok = n == 0 || fwrite(get_written_data(), 1, n, out) == n;
    ok = fflush(out) == 0 && ok;
    ok = fclose(out) == 0 && ok;
    // A false ok goes to commit, which decides the temporary file's fate; a failed commit is
    // reported as a failed store.
    if (!kxAtomicFile::commit(get_path(), ok)) {
        fail_store();
        return false;
    }
    finish();
    return true;
}
