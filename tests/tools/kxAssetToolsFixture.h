// Shared set-up of the asset tool tests: a fresh data root in a temporary folder (also the
// working folder for the tools that write relative to it), a headless engine and small image
// helpers that go through the engine's own PNG reader and writer.
#pragma once

#include <unistd.h>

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

inline bool operator==(const Rgba& a, const Rgba& b) { return memcmp(a.c, b.c, 4) == 0; }
inline std::ostream& operator<<(std::ostream& out, const Rgba& p) {
    return out << "(" << int(p.c[0]) << ", " << int(p.c[1]) << ", " << int(p.c[2]) << ", " << int(p.c[3]) << ")";
}
inline Rgba rgba(int r, int g, int b, int a = 255) {
    return Rgba{{static_cast<unsigned char>(r), static_cast<unsigned char>(g), static_cast<unsigned char>(b),
                 static_cast<unsigned char>(a)}};
}

}  // namespace kxtest
