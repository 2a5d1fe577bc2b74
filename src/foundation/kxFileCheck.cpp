#include "foundation/kxFileCheck.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "foundation/kxDataReport.h"

namespace {

kxFileCheck::Result check_stat(const char* path, const struct stat& st, long long cap, long long* size) {
    if (!S_ISREG(st.st_mode)) {
        kxDataReport::print("%s is not a regular file\n", path);
        return kxFileCheck::refused;
    }
    if (static_cast<long long>(st.st_size) > cap) {
        kxFileCheck::report_too_large(path, cap);
        return kxFileCheck::refused;
    }
    if (size) *size = static_cast<long long>(st.st_size);
    return kxFileCheck::ok;
}

}  // namespace

void kxFileCheck::report_too_large(const char* path, long long cap) {
    kxDataReport::print("%s is larger than %lld bytes\n", path, cap);
}

kxFileCheck::Result kxFileCheck::check(const char* path, long long cap, long long* size) {
    if (!path || !*path) return missing;
    struct stat st;
    if (stat(path, &st) != 0) return errno == ENOENT || errno == ENOTDIR ? missing : unreadable;
    return check_stat(path, st, cap, size);
}

FILE* kxFileCheck::open(const char* path, long long cap, long long* size, Result* result) {
    Result r = check(path, cap, size);
    FILE* in = nullptr;
    if (r == ok) {
        // no blocking open: the path may have become a FIFO since the check
        const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        struct stat st;
        if (fd < 0) {
            r = errno == ENOENT ? missing : unreadable;
        } else if (fstat(fd, &st) != 0) {
            r = unreadable;
        } else {
            r = check_stat(path, st, cap, size);
        }
        if (r == ok) {
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
            in = fdopen(fd, "rb");
            if (!in) r = unreadable;
        }
        if (!in && fd >= 0) close(fd);
    }
    if (result) *result = r;
    return in;
}

bool kxFileCheck::read_stream(FILE* in, long long cap, std::string& out) {
    out.clear();
    char chunk[65536];
    for (;;) {
        const size_t n = fread(chunk, 1, sizeof chunk, in);
        out.append(chunk, n);
        if (n < sizeof chunk || static_cast<long long>(out.size()) > cap) break;
    }
    return ferror(in) == 0;
}

kxFileCheck::Result kxFileCheck::read_all(const char* path, long long cap, std::string& out) {
    out.clear();
    long long size = 0;
    Result r = ok;
    FILE* in = open(path, cap, &size, &r);
    if (!in) return r;
    out.reserve(static_cast<size_t>(size));
    const bool read_ok = read_stream(in, cap, out);
    fclose(in);
    if (!read_ok) {
        out.clear();
        return unreadable;
    }
    if (static_cast<long long>(out.size()) > cap) {
        out.clear();
        report_too_large(path, cap);
        return refused;
    }
    return ok;
}
