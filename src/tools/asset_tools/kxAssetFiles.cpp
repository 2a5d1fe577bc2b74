#include "tools/asset_tools/kxAssetFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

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
    const std::string temp = std::string(path) + ".tmp";
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return false;
    bool ok = true;
    size_t done = 0;
    while (ok && done < length) {
        const ssize_t n = write(fd, text + done, length - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += static_cast<size_t>(n);
    }
    ok = ok && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    ok = ok && rename(temp.c_str(), path) == 0;
    if (!ok) {
        unlink(temp.c_str());
        return false;
    }
    // the rename itself reaches the disk with its folder
    std::string folder(path);
    const size_t slash = folder.find_last_of('/');
    folder = slash == std::string::npos ? std::string(".") : folder.substr(0, slash + 1);
    const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return true;
}

}  // namespace kxAssetFiles
