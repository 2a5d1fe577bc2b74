#include "foundation/kxAtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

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

}  // namespace

std::string kxAtomicFile::temp_path_of(const char* path) { return std::string(path ? path : "") + ".tmp"; }

bool kxAtomicFile::write(const char* path, const void* data, size_t size, bool* opened) {
    if (opened) *opened = false;
    if (!path || !*path) return false;
    const std::string temp = temp_path_of(path);
    const int fd = create_temp(temp);
    if (fd < 0) return false;
    if (opened) *opened = true;
    bool ok = write_all(fd, static_cast<const unsigned char*>(data), size);
    ok = close(fd) == 0 && ok;
    return commit(path, ok);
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
