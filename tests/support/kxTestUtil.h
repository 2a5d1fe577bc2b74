// Small helpers shared by the test programs: temporary folders and project paths.
#pragma once

#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "support/kxTempDir.h"

namespace kxtest {

// Runs f and returns what it printed to stdout.
template <class F>
std::string capture_stdout(F&& f) {
    testing::internal::CaptureStdout();
    f();
    fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

// Root of the source tree (ctest passes it; falls back to the working folder).
inline std::string source_dir() {
    const char* s = std::getenv("WK_SOURCE_DIR");
    return s ? std::string(s) : std::filesystem::current_path().string();
}

// Where a test keeps a picture for a person to look at: the build folder under ctest, and
// nowhere when the test is run by hand, so no run writes into the source tree.
inline std::string kept_picture_path(const std::string& name) {
    const char* build = std::getenv("WK_BUILD_DIR");
    return build ? std::string(build) + "/" + name : std::string();
}

// shared/corpora beside the project's root; WK_CORPORA_DIR names another folder (a missing one
// shows how the corpus tests behave in a clone without it).
inline std::string corpora_dir() {
    const char* c = std::getenv("WK_CORPORA_DIR");
    return c ? std::string(c) : source_dir() + "/../shared/corpora";
}

// True when corpora_dir()/name is a folder.
inline bool has_corpus(const std::string& name) {
    std::error_code ec;
    return std::filesystem::is_directory(corpora_dir() + "/" + name, ec);
}

// First statement of a test that reads a corpus: without it the test is skipped with one line.
#define KX_SKIP_WITHOUT_CORPUS(name) \
    if (!kxtest::has_corpus(name)) GTEST_SKIP() << "no " << (name) << " corpus under " << kxtest::corpora_dir()

inline std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline bool write_file(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    return bool(out);
}

// While it lives, files may grow to no more than limit bytes: a write past it fails with EFBIG
// as on a full disk (and, unlike a read-only folder, this holds for root too).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t limit) {
        getrlimit(RLIMIT_FSIZE, &old_limit);
        old_handler = signal(SIGXFSZ, SIG_IGN);
        rlimit r = old_limit;
        r.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &r);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_limit);
        signal(SIGXFSZ, old_handler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit old_limit{};
    void (*old_handler)(int) = nullptr;
};

}  // namespace kxtest
