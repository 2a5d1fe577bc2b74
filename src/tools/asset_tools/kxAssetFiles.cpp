#include "tools/asset_tools/kxAssetFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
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

const char* const staging_name = ".asset_tool_staging";
// Written before the first output is replaced and removed once all are: a run folder that still
// holds it was stopped inside a commit, and its old outputs go back.
const char* const manifest_name = "commit";

bool is_file(const struct stat& st) { return S_ISREG(st.st_mode) || S_ISLNK(st.st_mode); }

// A file or a link (the link itself is replaced, never followed).
bool is_regular(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0 && is_file(st);
}

bool sync_file(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = fsync(fd) == 0;
    return close(fd) == 0 && ok;
}

void sync_folder(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

std::string folder_of(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string absolute(const std::string& path) {
    if (!path.empty() && path[0] == '/') return path;
    char buffer[4096];
    if (!getcwd(buffer, sizeof buffer)) return path;
    return std::string(buffer) + "/" + path;
}

// A fresh file for writing (a stale one removed first, a link never followed), or -1.
int create_file(const std::string& path) {
    unlink(path.c_str());
    return open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
}

std::string staged_name(const std::string& folder, size_t i) { return folder + "/" + std::to_string(i); }
std::string aside_name(const std::string& folder, size_t i) { return staged_name(folder, i) + ".old"; }

// Every file in the folder, then the folder itself.
void remove_folder(const std::string& folder) {
    DIR* dir = opendir(folder.c_str());
    if (dir) {
        std::vector<std::string> names;
        while (const dirent* e = readdir(dir))
            if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0) names.push_back(e->d_name);
        closedir(dir);
        for (const std::string& name : names) unlink((folder + "/" + name).c_str());
    }
    rmdir(folder.c_str());
}

// A run stopped inside its commit: the outputs it had moved aside go back, and the new outputs
// of places that held nothing before are taken away.
void put_back(const std::string& folder) {
    FILE* in = fopen((folder + "/" + manifest_name).c_str(), "rb");
    if (!in) return;
    char line[8192];
    for (size_t i = 0; fgets(line, sizeof line, in); ++i) {
        std::string target(line);
        if (!target.empty() && target.back() == '\n') target.pop_back();
        if (target.size() < 3) continue;
        const bool had_old = target[0] == '1';
        target.erase(0, 2);
        if (is_regular(aside_name(folder, i)))
            rename(aside_name(folder, i).c_str(), target.c_str());
        else if (!had_old && !is_regular(staged_name(folder, i)))
            unlink(target.c_str());
    }
    fclose(in);
}

// The run folders under the parent that no live run holds: what a killed run left.
void sweep(const std::string& parent) {
    DIR* dir = opendir(parent.c_str());
    if (!dir) return;
    std::vector<std::string> names;
    while (const dirent* e = readdir(dir))
        if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0) names.push_back(e->d_name);
    closedir(dir);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        const std::string folder = parent + "/" + name;
        const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            unlink(folder.c_str());
            continue;
        }
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
            put_back(folder);
            remove_folder(folder);
        }
        close(fd);
    }
    rmdir(parent.c_str());
}

// The folder that holds the run folders of the runs under base ("" for the working folder).
std::string staging_parent(const std::string& base) {
    if (base.empty()) return staging_name;
    return base + (base.back() == '/' ? "" : "/") + staging_name;
}

// ---- Ctrl+C ----
// The batch being staged, for the signal handler: its folder and how many files it holds. Only
// what a handler may call is used there (unlink, rmdir, sigaction, raise).

const int caught_signals[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction previous_actions[3];
char signal_folder[4096];
char signal_parent[4096];
volatile sig_atomic_t signal_count = 0;
volatile sig_atomic_t signal_armed = 0;
const kxAssetOutputs* signal_owner = nullptr;

void on_signal(int sig) {
    if (signal_armed) {
        char path[4200];
        const size_t n = strlen(signal_folder);
        memcpy(path, signal_folder, n);
        path[n] = '/';
        for (long i = 0; i < signal_count; ++i) {
            // i in decimal
            char digits[24];
            int d = 0;
            long v = i;
            do {
                digits[d++] = static_cast<char>('0' + v % 10);
                v /= 10;
            } while (v > 0);
            for (int k = 0; k < d; ++k) path[n + 1 + k] = digits[d - 1 - k];
            path[n + 1 + d] = 0;
            unlink(path);
        }
        rmdir(signal_folder);
        rmdir(signal_parent);
    }
    for (int i = 0; i < 3; ++i)
        if (caught_signals[i] == sig) sigaction(sig, &previous_actions[i], nullptr);
    raise(sig);
}

void arm_signals(const kxAssetOutputs* owner, const std::string& folder, const std::string& parent) {
    if (signal_owner || folder.size() >= sizeof signal_folder || parent.size() >= sizeof signal_parent) return;
    signal_owner = owner;
    memcpy(signal_folder, folder.c_str(), folder.size() + 1);
    memcpy(signal_parent, parent.c_str(), parent.size() + 1);
    signal_count = 0;
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < 3; ++i) sigaction(caught_signals[i], &action, &previous_actions[i]);
    signal_armed = 1;
}

void disarm_signals(const kxAssetOutputs* owner) {
    if (signal_owner != owner) return;
    signal_armed = 0;
    for (int i = 0; i < 3; ++i) sigaction(caught_signals[i], &previous_actions[i], nullptr);
    signal_owner = nullptr;
}

// Signals held off while outputs are swapped, so that a stop never leaves half a commit.
class kxHeldSignals {
public:
    kxHeldSignals() {
        sigset_t set;
        sigemptyset(&set);
        for (int sig : caught_signals) sigaddset(&set, sig);
        sigprocmask(SIG_BLOCK, &set, &old);
    }
    ~kxHeldSignals() { sigprocmask(SIG_SETMASK, &old, nullptr); }

private:
    sigset_t old;
};

// The PNG data of the image into file; false when any step failed (the file is then gone).
bool stage_png(kxImage& image, const std::string& file) {
    kxImageSDL* sdl = dynamic_cast<kxImageSDL*>(&image);
    if (!sdl) {
        unlink(file.c_str());
        return image.is_created() && image.save_png(file.c_str()) == 0;
    }
    const int fd = create_file(file);
    FILE* out = fd >= 0 ? fdopen(fd, "wb") : nullptr;
    if (!out) {
        if (fd >= 0) close(fd);
        unlink(file.c_str());
        return false;
    }
    SDL_RWops* stream = SDL_RWFromFP(out, SDL_TRUE);
    if (!stream) {
        fclose(out);
        unlink(file.c_str());
        return false;
    }
    bool ok = sdl->save_png_to_stream(stream) == 0;
    ok = SDL_RWclose(stream) == 0 && ok;
    if (!ok) unlink(file.c_str());
    return ok;
}

bool stage_text(const std::string& file, const char* text, size_t length) {
    const int fd = create_file(file);
    FILE* out = fd >= 0 ? fdopen(fd, "wb") : nullptr;
    if (!out) {
        if (fd >= 0) close(fd);
        return false;
    }
    bool ok = length == 0 || fwrite(text, 1, length, out) == length;
    ok = fclose(out) == 0 && ok;
    if (!ok) unlink(file.c_str());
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
    // a line break would split the commit's list of places
    if (path && path[0] && !strchr(path, '\n') && (stat(path, &st) != 0 || S_ISREG(st.st_mode))) return true;
    report(path);
    return false;
}

void kxAssetOutputs::report(const char* path) const {
    kxDataReport::print("ERROR %s: can't write %s\n", tool.c_str(), path ? path : "");
}

bool kxAssetOutputs::staged_file(const char* path, std::string& file) {
    if (run_folder.empty()) {
        // below the data root when the output is, so the renames stay on one file system
        kxString root;
        kxAssetFiles::get_data_path(root, "");
        const std::string base = root.get_chars();
        const bool under_root = !base.empty() && strncmp(path, base.c_str(), base.size()) == 0;
        const std::string parent = staging_parent(under_root ? base : "");
        sweep(staging_parent(""));
        if (!base.empty()) sweep(staging_parent(base));
        static unsigned batches = 0;
        const std::string folder = parent + "/" + std::to_string(getpid()) + "." + std::to_string(batches++);
        // another run's sweep may take the parent away between the two
        bool made = false;
        for (int tries = 0; tries < 3 && !made; ++tries) {
            mkdir(parent.c_str(), 0755);
            made = mkdir(folder.c_str(), 0755) == 0;
        }
        if (!made) return false;
        lock_fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (lock_fd < 0 || flock(lock_fd, LOCK_EX | LOCK_NB) != 0) {
            if (lock_fd >= 0) close(lock_fd);
            lock_fd = -1;
            rmdir(folder.c_str());
            rmdir(parent.c_str());
            return false;
        }
        run_folder = folder;
        arm_signals(this, run_folder, parent);
    }
    const auto known = staged_index.find(path);
    const size_t index = known != staged_index.end() ? known->second : staged.size();
    // counted before the file exists, so that Ctrl+C finds it
    if (signal_owner == this && static_cast<size_t>(signal_count) <= index) signal_count = static_cast<sig_atomic_t>(index + 1);
    file = staged_name(run_folder, index);
    return true;
}

void kxAssetOutputs::remember(const char* path) {
    if (staged_index.emplace(path, staged.size()).second) staged.push_back(path);
}

bool kxAssetOutputs::add_png(kxImage& image, const char* path) {
    if (!check_target(path)) return false;
    std::string file;
    if (!staged_file(path, file) || !stage_png(image, file)) {
        report(path);
        return false;
    }
    remember(path);
    return true;
}

bool kxAssetOutputs::add_text(const char* path, const char* text, size_t length) {
    if (!check_target(path)) return false;
    std::string file;
    if (!staged_file(path, file) || !stage_text(file, text, length)) {
        report(path);
        return false;
    }
    remember(path);
    return true;
}

bool kxAssetOutputs::commit() {
    if (staged.empty()) {
        // the folders made stay, as with outputs
        end_run();
        folders.clear();
        return true;
    }
    const kxHeldSignals held;
    const size_t n = staged.size();
    // every new file on disk, and the list of places, before the first output is replaced
    std::string manifest;
    std::vector<char> had_old(n, 0);
    for (size_t i = 0; i < n; ++i) {
        if (!sync_file(staged_name(run_folder, i))) {
            report(staged[i].c_str());
            discard();
            return false;
        }
        had_old[i] = is_regular(staged[i]);
        manifest += std::string(had_old[i] ? "1 " : "0 ") + absolute(staged[i]) + "\n";
    }
    const std::string manifest_path = run_folder + "/" + manifest_name;
    const int fd = create_file(manifest_path);
    bool ok = fd >= 0 && write(fd, manifest.data(), manifest.size()) == static_cast<ssize_t>(manifest.size()) &&
              fsync(fd) == 0;
    if (fd >= 0) ok = close(fd) == 0 && ok;
    if (!ok) {
        report(manifest_path.c_str());
        discard();
        return false;
    }
    sync_folder(run_folder);

    // the old output aside, the new one in its place; a place that is no longer a regular file
    // (or gone, when it held one) is not replaced
    std::vector<char> aside(n, 0), placed(n, 0);
    size_t failed = n;
    for (size_t i = 0; i < n && failed == n; ++i) {
        const char* target = staged[i].c_str();
        struct stat st;
        const bool present = lstat(target, &st) == 0;
        if (present != static_cast<bool>(had_old[i]) || (present && !is_file(st)) ||
            (present && rename(target, aside_name(run_folder, i).c_str()) != 0)) {
            failed = i;
            break;
        }
        aside[i] = present;
        if (rename(staged_name(run_folder, i).c_str(), target) != 0) failed = i;
        else placed[i] = 1;
    }
    bool kept = true;  // every old output is back in its place (or was never moved)
    if (failed < n) {
        report(staged[failed].c_str());
        for (size_t j = failed + 1; j-- > 0;) {
            const char* target = staged[j].c_str();
            if (aside[j]) {
                if (rename(aside_name(run_folder, j).c_str(), target) != 0) {
                    kept = false;
                    kxDataReport::print("ERROR %s: can't put back %s; its old content is in %s\n", tool.c_str(), target,
                                        aside_name(run_folder, j).c_str());
                }
            } else if (placed[j]) {
                unlink(target);
            }
        }
    }
    std::vector<std::string> synced;
    for (size_t i = 0; i < n; ++i) {
        const std::string folder = folder_of(staged[i]);
        if (std::find(synced.begin(), synced.end(), folder) != synced.end()) continue;
        sync_folder(folder);
        synced.push_back(folder);
    }
    if (!kept) {
        // the next run tries again; nothing of this one is removed
        disarm_signals(this);
        if (lock_fd >= 0) close(lock_fd);
        lock_fd = -1;
        run_folder.clear();
        staged.clear();
        staged_index.clear();
        folders.clear();
        return false;
    }
    unlink(manifest_path.c_str());
    if (failed < n) {
        discard();
        return false;
    }
    end_run();
    staged.clear();
    staged_index.clear();
    folders.clear();
    return true;
}

void kxAssetOutputs::end_run() {
    disarm_signals(this);
    if (!run_folder.empty()) {
        const std::string parent = folder_of(run_folder);
        remove_folder(run_folder);
        rmdir(parent.c_str());
    }
    if (lock_fd >= 0) close(lock_fd);
    lock_fd = -1;
    run_folder.clear();
}

void kxAssetOutputs::discard() {
    end_run();
    staged.clear();
    staged_index.clear();
    // deepest first; a folder that holds anything stays
    for (auto it = folders.rbegin(); it != folders.rend(); ++it) rmdir(it->c_str());
    folders.clear();
}
