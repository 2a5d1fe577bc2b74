/*
 * Builds paths under one data root, held by the kxFolderControl that p_folder_control points to,
 * and wraps POSIX calls for file tests, folder creation, sorted file listings and emptying a
 * folder. Before any system call, get_os_path turns '\' into '/'. simplified() resolves '.' and
 * '..' so that clear_folder can check that its target lies under the root. Web addresses go to
 * xdg-open through a replaceable launcher; the default one spawns the program directly and reaps
 * finished children on the next launch.
 */
#include "foundation/kxFolderControl.h"

#include <dirent.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/kxDataReport.h"

// The process environment, passed to posix_spawnp so that the started program inherits it.
extern char** environ;

kxFolderControl* p_folder_control = nullptr;

namespace {

bool is_separator(char c) { return c == '/' || c == '\\'; }
// The c != 0 test matters because strchr also finds the terminating null, which would make '\0'
// count as blank.
bool is_blank(char c) { return c != 0 && std::strchr(kxString::blanks, c) != nullptr; }

// out += first; with a second or third part a "/" (unless out already ends in a separator),
// then the parts as they are.
void append_path_parts(kxString& out, const char* first, const char* second, const char* third) {
    // Example: out "data/", first "music", second "town.ogg" gives "data/music", then "/" because
    // 'c' is no separator, then "data/music/town.ogg".
    out += first ? first : "";
    if (second || third) {
        const int last = out.get_last_char();
        if (last != '/' && last != '\\') out += "/";
        if (second) out += second;
        if (third) out += third;
    }
}

std::string trim_blanks(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && is_blank(s[b])) ++b;
    while (e > b && is_blank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

// Example: "a/./b/../c/" keeps its trailing separator; "." is dropped and ".." removes "b", so the
// result is "a/c/".
std::string simplified(const char* path) {
    const std::string t = trim_blanks(path ? path : "");
    if (t.empty()) return t;
    const bool leading = is_separator(t.front());
    const bool trailing = is_separator(t.back());
    std::vector<std::string> parts;
    size_t i = 0;
    while (i < t.size()) {
        size_t j = i;
        while (j < t.size() && !is_separator(t[j])) ++j;
        if (j > i) {
            std::string part = t.substr(i, j - i);
            if (part == ".") {
                // skipped
            } else if (part == "..") {
                // With nothing to remove, or only ".." before it, the ".." is kept, so "../../x"
                // stays as it is.
                if (!parts.empty() && parts.back() != "..") parts.pop_back();
                else parts.push_back(part);
            } else {
                parts.push_back(trim_blanks(part));
            }
        }
        // Skips the separator; runs of separators produce empty parts, which the j > i test
        // ignores.
        i = j + 1;
    }
    std::string out;
    if (leading) out += '/';
    for (size_t k = 0; k < parts.size(); ++k) {
        if (k) out += '/';
        out += parts[k];
    }
    if (trailing) out += '/';
    return out;
}

// Names of the plain files of a folder, sorted by byte order. False when it cannot be listed.
bool collect_files(const std::string& folder, std::vector<std::string>& names, int& error) {
    // An empty folder name lists the current folder.
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) {
        error = errno;
        return false;
    }
    std::string prefix = folder;
    if (!prefix.empty() && prefix.back() != '/') prefix += '/';
    while (dirent* entry = readdir(dir)) {
        bool plain = entry->d_type == DT_REG;
        // Some file systems report DT_UNKNOWN, and symbolic links are followed with stat, so a
        // link to a plain file is listed too.
        if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
            struct stat st;
            plain = stat((prefix + entry->d_name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
        }
        if (plain) names.emplace_back(entry->d_name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end());  // std::string compares bytes as unsigned
    return true;
}

// Children started by the launcher, reaped once they are done so that none stays a zombie.
pid_t g_children[8] = {};

void reap_children() {
    for (pid_t& pid : g_children) {
        // waitpid with WNOHANG returns 0 while the child still runs; a finished child (its pid) or
        // an error (-1) frees the slot.
        if (pid > 0 && waitpid(pid, nullptr, WNOHANG) != 0) pid = 0;
    }
}

bool spawn_program(const char* const* argv) {
    reap_children();
    pid_t pid = 0;
    // posix_spawnp searches PATH for argv[0]; the cast is needed only because the POSIX signature
    // takes char* const*.
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0) {
        return false;
    }
    for (pid_t& slot : g_children) {
        if (slot == 0) {
            slot = pid;
            break;
        }
    }
    return true;
}

kxFolderControl::Launcher g_launcher = spawn_program;

}  // namespace

// The newest instance becomes the global data root.
kxFolderControl::kxFolderControl() { p_folder_control = this; }

kxFolderControl::~kxFolderControl() {
    // The pointer is cleared only when it still names this instance, so a later instance stays
    // registered.
    if (p_folder_control == this) p_folder_control = nullptr;
}

void kxFolderControl::set_base_folder(const char* text) {
    base_folder = text ? text : "";
    const int last = base_folder.get_last_char();
    if (last != '/' && last != '\\') base_folder += "/";
}

void kxFolderControl::get_path(kxString& out, const char* first, const char* second, const char* third) const {
    out = base_folder;
    append_path_parts(out, first, second, third);
}

void kxFolderControl::get_data_path(kxString& out, const char* first, const char* second, const char* third) {
    if (p_folder_control) {
        p_folder_control->get_path(out, first, second, third);
        return;
    }
    out = "";
    append_path_parts(out, first, second, third);
}

bool kxFolderControl::file_exists(const char* path) {
    struct stat st;
    // stat succeeds for any kind of entry, so folders count as existing.
    return stat(get_os_path(path).c_str(), &st) == 0;
}

bool kxFolderControl::folder_exists(const char* path) {
    struct stat st;
    return stat(get_os_path(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void kxFolderControl::create_folder(const char* path) {
    if (!folder_exists(path)) make_folder(path);
}

// Mode 0777 is still reduced by the process umask; a failure of mkdir is not reported.
void kxFolderControl::make_folder(const char* path) { mkdir(get_os_path(path).c_str(), 0777); }

void kxFolderControl::list_files(const char* folder, kxDataVector<kxString>& out) {
    // Storage is created only when the list has none, so an existing list keeps its own capacity
    // and gets names appended.
    if (!out.get_data()) out.create(list_room);
    std::vector<std::string> names;
    int error = 0;
    if (!collect_files(get_os_path(folder), names, error)) return;
    for (const std::string& name : names) {
        if (out.get_count() >= out.get_capacity()) break;
        *out.alloc() = name.c_str();
    }
}

void kxFolderControl::clear_folder(const char* folder) {
    if (!folder || !folder[0]) {
        kxDataReport::print("Error clear_folder: no folder given\n");
        return;
    }
    // Only folders strictly inside the data root are emptied.
    bool inside = false;
    // With no folder control or an empty base folder, inside stays false and nothing is deleted.
    if (p_folder_control && p_folder_control->base_folder.get_length() > 0) {
        std::string root = simplified(p_folder_control->base_folder.c_str());
        if (root.empty() || root.back() != '/') root += '/';
        const std::string path = simplified(folder);
        // The path must be strictly longer than the root, so the root itself is never emptied.
        if (path.size() > root.size() && path.compare(0, root.size(), root) == 0) {
            // Wrapping the remainder in slashes lets a ".." part be found anywhere, even first or
            // last; simplified() keeps such a part when a blank-padded " .." is trimmed after the
            // check.
            const std::string rest = "/" + path.substr(root.size()) + "/";
            inside = rest.find("/../") == std::string::npos;
        }
    }
    if (!inside) {
        kxDataReport::print("Error clear_folder: folder is outside the data root: %s\n", folder);
        return;
    }
    const std::string dir = get_os_path(folder);
    std::vector<std::string> names;
    int error = 0;
    if (!collect_files(dir, names, error)) {
        // The number printed is the errno from opendir.
        printf("FindFirstFile failed (%d)\n", error);
        return;
    }
    printf("Clearing contents in folder %s\n", kxDataReport::shown(folder).c_str());
    const std::string prefix = dir.back() == '/' ? dir : dir + "/";
    // Subfolders never reach names, so they stay; a failing unlink is ignored.
    for (const std::string& name : names) unlink((prefix + name).c_str());
}

void kxFolderControl::open_with_shell(const char* address) {
    const char* text = address ? address : "";
    if (std::strncmp(text, "http://", 7) != 0 && std::strncmp(text, "https://", 8) != 0) {
        kxDataReport::print("Error open_with_shell: only http:// and https:// addresses are opened: %s\n", text);
        return;
    }
    // The address is passed as one argument with no shell, so its characters are never read as
    // shell syntax.
    const char* argv[] = {"xdg-open", text, nullptr};
    if (!g_launcher(argv)) kxDataReport::print("Error open_with_shell: can't start xdg-open for %s\n", text);
}

// A null launcher restores the default spawner.
void kxFolderControl::set_launcher(Launcher launcher) { g_launcher = launcher ? launcher : spawn_program; }

void kxFolderControl::split_path(const char* path, kxString& folder, kxString& name, kxString& extension) {
    folder = "";
    name = "";
    extension = "";
    const std::string p(path ? path : "");
    if (p.empty()) return;
    // extension: back to the last '.', or to the first character when there is none
    size_t e = p.size() - 1;
    while (e > 0 && p[e] != '.') --e;
    extension = p.c_str() + e;
    // A path whose only '.' is its first character, or that has no '.', ends here with an empty
    // name and folder.
    if (e == 0) return;
    // name: back to the separator before it, or to the first character
    size_t n = e;
    while (n > 0 && !is_separator(p[n - 1])) --n;
    if (n == 0) {
        name = p.substr(0, e).c_str();
        return;
    }
    name = p.substr(n, e - n).c_str();
    folder = p.substr(0, n - 1).c_str();
}

void kxFolderControl::get_folder_part(kxString& out, const char* path) {
    const std::string p(path ? path : "");
    size_t end = 0;  // one past the last separator
    for (size_t i = 0; i < p.size(); ++i) {
        if (is_separator(p[i])) end = i + 1;
    }
    // a bare name lies in the current folder: its folder part is empty, not the root
    out = p.substr(0, end).c_str();
}

void kxFolderControl::simplify_path(kxString& path) { path = simplified(path.c_str()).c_str(); }

std::string kxFolderControl::get_os_path(const char* path) {
    std::string s(path ? path : "");
    // Only separators change; the rest of the path is copied as it is.
    std::replace(s.begin(), s.end(), '\\', '/');
    return s;
}
