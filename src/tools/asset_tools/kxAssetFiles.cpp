#include "tools/asset_tools/kxAssetFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "engine/kxImage.h"
#include "engine/kxImageSDL.h"
#include "foundation/kxAtomicFile.h"
#include "foundation/kxDataReport.h"
#include "foundation/kxFolderControl.h"

namespace kxAssetFiles {

bool is_inside_root(const char* path) {
    if (!path) return true;
    if (path[0] == '/' || path[0] == '\\') return false;
    const bool letter = (path[0] >= 'a' && path[0] <= 'z') || (path[0] >= 'A' && path[0] <= 'Z');
    if (letter && path[1] == ':') return false;
    const char* part = path;
    for (const char* p = path;; ++p) {
        if (*p == '/' || *p == '\\' || *p == 0) {
            if (p - part == 2 && part[0] == '.' && part[1] == '.') return false;
            if (*p == 0) break;
            part = p + 1;
        }
    }
    return true;
}

static bool is_folder(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool create_folders(const char* path, std::vector<std::string>* made) {
    if (!path || !path[0]) return true;
    std::string text(path);
    for (char& c : text)
        if (c == '\\') c = '/';
    // each level in turn, from the first one below the start
    for (size_t i = 1; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != '/') continue;
        const std::string level = text.substr(0, i);
        if (level.empty() || is_folder(level)) continue;
        if (mkdir(level.c_str(), 0755) != 0) {
            if (errno != EEXIST) return false;
        } else if (made) {
            made->push_back(level);
        }
    }
    return is_folder(text);
}

void use_slashes(kxString& text) {
    char* p = text.get_buffer();
    for (int i = 0; i < text.get_length(); ++i)
        if (p[i] == '\\') p[i] = '/';
}

void get_data_path(kxString& out, const char* relative) {
    if (p_folder_control) {
        p_folder_control->get_path(out, relative ? relative : "");
        return;
    }
    out = relative ? relative : "";
}

bool write_text_file(const char* path, const char* text, size_t length) {
    return kxAtomicFile::write(path, text, length);
}

}  // namespace kxAssetFiles

// ---- outputs of one run ----

namespace {

// The PNG data of the image into path's temporary file; false when any step failed (the
// temporary file is then gone).
bool stage_png(kxImage& image, const char* path) {
    kxImageSDL* sdl = dynamic_cast<kxImageSDL*>(&image);
    const std::string temp = kxAtomicFile::temp_path_of(path);
    if (!sdl) return image.is_created() && image.save_png(temp.c_str()) == 0;
    FILE* out = kxAtomicFile::open_temp(path);
    if (!out) return false;
    SDL_RWops* stream = SDL_RWFromFP(out, SDL_TRUE);
    if (!stream) {
        fclose(out);
        unlink(temp.c_str());
        return false;
    }
    bool ok = sdl->save_png_to_stream(stream) == 0;
    ok = SDL_RWclose(stream) == 0 && ok;
    if (!ok) unlink(temp.c_str());
    return ok;
}

bool stage_text(const char* path, const char* text, size_t length) {
    FILE* out = kxAtomicFile::open_temp(path);
    if (!out) return false;
    bool ok = length == 0 || fwrite(text, 1, length, out) == length;
    ok = fclose(out) == 0 && ok;
    if (!ok) unlink(kxAtomicFile::temp_path_of(path).c_str());
    return ok;
}

}  // namespace

bool kxAssetOutputs::make_folder(const char* path) {
    if (kxAssetFiles::create_folders(path, &folders)) return true;
    kxDataReport::print("ERROR %s: can't create folder %s\n", tool.c_str(), path ? path : "");
    return false;
}

bool kxAssetOutputs::check_target(const char* path) const {
    struct stat st;
    if (path && path[0] && (stat(path, &st) != 0 || S_ISREG(st.st_mode))) return true;
    report(path);
    return false;
}

void kxAssetOutputs::report(const char* path) const {
    kxDataReport::print("ERROR %s: can't write %s\n", tool.c_str(), path ? path : "");
}

void kxAssetOutputs::remember(const char* path) {
    if (staged_set.insert(path).second) staged.push_back(path);
}

bool kxAssetOutputs::add_png(kxImage& image, const char* path) {
    if (!check_target(path)) return false;
    if (!stage_png(image, path)) {
        report(path);
        return false;
    }
    remember(path);
    return true;
}

bool kxAssetOutputs::add_text(const char* path, const char* text, size_t length) {
    if (!check_target(path)) return false;
    if (!stage_text(path, text, length)) {
        report(path);
        return false;
    }
    remember(path);
    return true;
}

bool kxAssetOutputs::commit() {
    for (size_t i = 0; i < staged.size(); ++i) {
        if (kxAtomicFile::commit(staged[i].c_str())) continue;
        report(staged[i].c_str());
        staged.erase(staged.begin(), staged.begin() + static_cast<long>(i) + 1);
        discard();
        return false;
    }
    staged.clear();
    staged_set.clear();
    folders.clear();
    return true;
}

void kxAssetOutputs::discard() {
    for (const std::string& path : staged) unlink(kxAtomicFile::temp_path_of(path.c_str()).c_str());
    staged.clear();
    staged_set.clear();
    // deepest first; a folder that holds anything stays
    for (auto it = folders.rbegin(); it != folders.rend(); ++it) rmdir(it->c_str());
    folders.clear();
}
