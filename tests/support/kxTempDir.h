// A temporary folder, for the tests and the benchmarks' set-ups (no test framework needed).
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace kxtest {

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

}  // namespace kxtest
