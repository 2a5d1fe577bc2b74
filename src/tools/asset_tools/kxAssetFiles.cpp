#include "tools/asset_tools/kxAssetFiles.h"

#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "foundation/kxAtomicFile.h"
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

bool create_folders(const char* path) {
    if (!path || !path[0]) return true;
    std::string text(path);
    for (char& c : text)
        if (c == '\\') c = '/';
    // each level in turn, from the first one below the start
    for (size_t i = 1; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != '/') continue;
        const std::string level = text.substr(0, i);
        if (level.empty() || is_folder(level)) continue;
        if (mkdir(level.c_str(), 0755) != 0 && errno != EEXIST) return false;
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
