// Small helpers shared by the test programs: temporary folders and project paths.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace kxtest {

// Runs f and returns what it printed to stdout.
template <class F>
std::string capture_stdout(F&& f) {
    testing::internal::CaptureStdout();
    f();
    fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

// A fresh folder under the system temp folder, removed with everything in it at scope end.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "wkj_test_XXXXXX").string();
        char* made = mkdtemp(pattern.data());
        path_ = made ? std::string(made) : std::string();
    }
    ~TempDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    // path + "/" + name
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Root of the source tree (ctest passes it; falls back to the working folder).
inline std::string source_dir() {
    const char* s = std::getenv("WK_SOURCE_DIR");
    return s ? std::string(s) : std::filesystem::current_path().string();
}

// shared/corpora beside the project's root
inline std::string corpora_dir() { return source_dir() + "/../shared/corpora"; }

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

}  // namespace kxtest
