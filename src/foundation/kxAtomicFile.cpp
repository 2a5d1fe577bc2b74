#include "foundation/kxAtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "foundation/kxFileCheck.h"

namespace {

// The folder part of a path ("." for a bare name).
std::string folder_of(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

void sync_folder(const std::string& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

int create_temp(const std::string& temp) {
    unlink(temp.c_str());
    return open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
}

bool write_all(int fd, const unsigned char* p, size_t n) {
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

// The whole new content in "<path>.tmp" (flushed to disk with sync); false (and no temporary
// file) when it could not be made. opened tells whether the temporary file could be created.
bool write_temp(const char* path, const void* data, size_t size, bool sync, bool* opened) {
    if (opened) *opened = false;
    if (!path || !*path) return false;
    const std::string temp = kxAtomicFile::temp_path_of(path);
    const int fd = create_temp(temp);
    if (fd < 0) return false;
    if (opened) *opened = true;
    bool ok = write_all(fd, static_cast<const unsigned char*>(data), size) && (!sync || fsync(fd) == 0);
    ok = close(fd) == 0 && ok;
    if (!ok) unlink(temp.c_str());
    return ok;
}

}  // namespace

std::string kxAtomicFile::temp_path_of(const char* path) { return std::string(path ? path : "") + ".tmp"; }

bool kxAtomicFile::write(const char* path, const void* data, size_t size, bool* opened) {
    // the commit flushes it
    if (!write_temp(path, data, size, false, opened)) return false;
    return commit(path);
}

int kxAtomicFile::write_together(const char* const* paths, const std::string* contents, int count) {
    for (int i = 0; i < count; ++i) {
        // every new content is on disk before the first file is replaced
        if (write_temp(paths[i], contents[i].data(), contents[i].size(), true, nullptr)) continue;
        for (int j = 0; j < i; ++j) unlink(temp_path_of(paths[j]).c_str());
        return i;
    }
    // what each file held, for putting it back should a later rename fail
    std::vector<std::string> old(static_cast<size_t>(count));
    std::vector<kxFileCheck::Result> held(static_cast<size_t>(count), kxFileCheck::missing);
    for (int i = 0; i < count; ++i)
        held[static_cast<size_t>(i)] = kxFileCheck::read_all(paths[i], kxFileCheck::binary_cap, old[static_cast<size_t>(i)]);
    for (int i = 0; i < count; ++i) {
        if (commit(paths[i])) continue;
        for (int j = i + 1; j < count; ++j) unlink(temp_path_of(paths[j]).c_str());
        for (int j = 0; j < i; ++j) {
            const std::string& bytes = old[static_cast<size_t>(j)];
            const kxFileCheck::Result was = held[static_cast<size_t>(j)];
            // a file that was there but could not be read keeps its new content: removing it
            // would lose both
            if (was == kxFileCheck::ok) write(paths[j], bytes.data(), bytes.size());
            else if (was == kxFileCheck::missing) unlink(paths[j]);
        }
        return i;
    }
    return -1;
}

FILE* kxAtomicFile::open_temp(const char* path) {
    if (!path || !*path) return nullptr;
    const std::string temp = temp_path_of(path);
    const int fd = create_temp(temp);
    if (fd < 0) return nullptr;
    FILE* out = fdopen(fd, "wb");
    if (!out) {
        close(fd);
        unlink(temp.c_str());
    }
    return out;
}

bool kxAtomicFile::commit(const char* path, bool written) {
    if (!path || !*path) return false;
    const std::string temp = temp_path_of(path);
    bool ok = written;
    if (ok) {
        const int fd = open(temp.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        ok = fd >= 0 && fsync(fd) == 0;
        if (fd >= 0) ok = close(fd) == 0 && ok;
    }
    ok = ok && rename(temp.c_str(), path) == 0;
    if (!ok) {
        unlink(temp.c_str());
        return false;
    }
    // the rename itself lives in the folder; the new file is in place either way
    sync_folder(folder_of(path));
    return true;
}
