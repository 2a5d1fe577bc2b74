/*
 * Gates a data file before it is read: a stat check, then a non-blocking open whose descriptor is
 * checked again with fstat, then a whole-file read. The read goes into a caller's Sink, which
 * supplies growing room and keeps the bytes read so far. check_stat holds the shared rules, so the
 * path check and the descriptor check refuse the same files. read_all is read_into with a sink
 * backed by a std::string.
 */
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
    // ENOENT and ENOTDIR count as missing; any other stat failure is unreadable, with nothing
    // printed.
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
            // Blocking mode comes back only after the descriptor passed its own check, so later
            // freads wait for data normally.
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
            in = fdopen(fd, "rb");
            if (!in) r = unreadable;
        }
        // Any failure closes the descriptor here; once fdopen succeeds, the fclose in the caller
        // owns it.
        if (!in && fd >= 0) close(fd);
    }
    if (result) *result = r;
    return in;
}

kxFileCheck::Result kxFileCheck::read_into(const char* path, long long cap, Sink& sink, size_t& length) {
    length = 0;
    long long size = 0;
    Result r = ok;
    FILE* in = open(path, cap, &size, &r);
    if (!in) return r;
    const size_t limit = static_cast<size_t>(cap);
    // the size is a first guess
    size_t room = static_cast<size_t>(size);
    size_t got = 0;
    bool out_of_memory = false;
    for (;;) {
        // Room grows like this: a claimed size of 0 becomes 65536, 100000 doubles to 200000, and
        // anything past limit/2 jumps to the limit.
        if (room < got + 1) room = room < 65536 ? 65536 : (room > limit / 2 ? limit : room * 2);
        // one byte more than expected, so that the end of the file shows in one read
        char* data = sink.room(room + 1, got);
        if (!data) {
            out_of_memory = true;
            break;
        }
        const size_t n = fread(data + got, 1, room + 1 - got, in);
        got += n;
        // A short read (got <= room) means the end of the file. When room equals the limit, the
        // extra byte shows the file passed the cap.
        if (got <= room || got > limit) break;
    }
    const bool failed = out_of_memory || ferror(in) != 0;
    fclose(in);
    if (failed) return unreadable;
    if (got > limit) {
        report_too_large(path, cap);
        return refused;
    }
    length = got;
    return ok;
}

namespace {

struct StringSink : kxFileCheck::Sink {
    std::string& out;
    explicit StringSink(std::string& o) : out(o) {}
    // std::string::resize keeps the existing bytes, so kept is not needed.
    char* room(size_t need, size_t) override {
        out.resize(need);
        return &out[0];
    }
};

}  // namespace

kxFileCheck::Result kxFileCheck::read_all(const char* path, long long cap, std::string& out) {
    out.clear();
    StringSink sink(out);
    size_t length = 0;
    const Result r = read_into(path, cap, sink, length);
    out.resize(length);
    return r;
}
