// Shared set-up of the asset tool tests: a fresh data root in a temporary folder (also the
// working folder for the tools that write relative to it), a headless engine and small image
// helpers that go through the engine's own PNG reader and writer.
#pragma once

#include <sched.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/kxEngineSDL.h"
#include "engine/kxImageSDL.h"
#include "foundation/kxFolderControl.h"
#include "support/kxTestUtil.h"

namespace kxtest {

struct Rgba {
    unsigned char c[4];
};

class AssetToolsTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(temp.path().empty());
        old_cwd = std::filesystem::current_path();
        source = source_dir();
        std::filesystem::current_path(temp.path());
        folders.reset(new kxFolderControl());
        folders->set_base_folder((temp.path() + "/").c_str());
        engine.reset(new kxEngineSDL());
        engine->init_headless();
    }
    void TearDown() override {
        engine->release_images();
        engine.reset();
        folders.reset();
        std::filesystem::current_path(old_cwd);
    }

    // path relative to the temporary folder
    std::string at(const std::string& relative) const { return temp.file(relative); }

    void make_dirs(const std::string& relative) const { std::filesystem::create_directories(at(relative)); }

    // Writes a w x h RGBA image whose pixel (x, y) is f(x, y).
    template <class F>
    void write_png(const std::string& relative, int w, int h, F f) const {
        kxImageSDL image;
        image.create(w, h, 4);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const Rgba p = f(x, y);
                image.set_pixel(p.c, x, y);
            }
        }
        std::filesystem::create_directories(std::filesystem::path(at(relative)).parent_path());
        ASSERT_EQ(image.save_png(at(relative).c_str()), 0);
    }

    // The image at the path (empty when it cannot be read).
    std::unique_ptr<kxImageSDL> read_png(const std::string& relative) const {
        std::unique_ptr<kxImageSDL> image(new kxImageSDL());
        testing::internal::CaptureStdout();
        image->load(at(relative).c_str());
        testing::internal::GetCapturedStdout();
        return image;
    }

    static Rgba pixel(const kxImage& image, int x, int y) {
        Rgba p = {{0, 0, 0, 0}};
        image.get_pixel(p.c, x, y);
        return p;
    }

    bool exists(const std::string& relative) const { return std::filesystem::exists(at(relative)); }

    // Copies a file or folder of the repository's Data/ into the data root.
    void copy_sample(const std::string& relative) const {
        const std::string from = source + "/Data/" + relative;
        std::filesystem::create_directories(std::filesystem::path(at(relative)).parent_path());
        std::filesystem::copy(from, at(relative), std::filesystem::copy_options::recursive);
    }

    TempDir temp;
    std::filesystem::path old_cwd;
    std::string source;  // the repository, found before the working folder moves
    std::unique_ptr<kxFolderControl> folders;
    std::unique_ptr<kxEngineSDL> engine;
};

// A folder on another file system than the folder given, so that nothing can be renamed from
// one to the other: a tmpfs mounted at mount_point (in a mount namespace of the process's own
// where one can be made, so that nothing outside sees it), else a fresh folder under /dev/shm
// when that is another file system. Without either, the path is empty and reason says why.
class OtherFileSystem {
public:
    OtherFileSystem(const std::string& beside, const std::string& mount_point) {
        std::filesystem::create_directories(mount_point);
        if (unshare(CLONE_NEWNS) == 0) mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
        if (mount("tmpfs", mount_point.c_str(), "tmpfs", 0, "size=64m") == 0) {
            path_ = mount_point;
            mounted = true;
            return;
        }
        reason_ = std::string("a tmpfs can't be mounted (") + strerror(errno) + ")";
        struct stat here, shm;
        char pattern[] = "/dev/shm/wkj_test_XXXXXX";
        if (stat(beside.c_str(), &here) == 0 && stat("/dev/shm", &shm) == 0 && here.st_dev != shm.st_dev &&
            mkdtemp(pattern)) {
            path_ = pattern;
            return;
        }
        reason_ += ", and /dev/shm is missing or on the same file system";
    }
    ~OtherFileSystem() {
        if (mounted) {
            umount2(path_.c_str(), MNT_DETACH);
        } else if (!path_.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(path_, ec);
        }
    }
    OtherFileSystem(const OtherFileSystem&) = delete;
    OtherFileSystem& operator=(const OtherFileSystem&) = delete;

    const std::string& path() const { return path_; }
    const std::string& reason() const { return reason_; }

private:
    std::string path_;
    std::string reason_;
    bool mounted = false;
};

inline bool operator==(const Rgba& a, const Rgba& b) { return memcmp(a.c, b.c, 4) == 0; }
inline std::ostream& operator<<(std::ostream& out, const Rgba& p) {
    return out << "(" << int(p.c[0]) << ", " << int(p.c[1]) << ", " << int(p.c[2]) << ", " << int(p.c[3]) << ")";
}
inline Rgba rgba(int r, int g, int b, int a = 255) {
    return Rgba{{static_cast<unsigned char>(r), static_cast<unsigned char>(g), static_cast<unsigned char>(b),
                 static_cast<unsigned char>(a)}};
}

}  // namespace kxtest
