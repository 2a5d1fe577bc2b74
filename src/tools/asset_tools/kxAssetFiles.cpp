#include "tools/asset_tools/kxAssetFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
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

bool write_text_file(const char* path, const char* text, size_t length) {
    return kxAtomicFile::write(path, text, length);
}

bool keep_unfinished_save(const char* path) {
    const std::string temp = kxAtomicFile::temp_path_of(path);
    struct stat st;
    // a folder there is no save of ours: the write fails on it and says so
    if (lstat(temp.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return true;
    for (int n = 1; n <= 99; ++n) {
        std::string kept = std::string(path) + ".unsaved";
        if (n > 1) kept += std::to_string(n);
        if (lstat(kept.c_str(), &st) == 0) continue;
        if (rename(temp.c_str(), kept.c_str()) != 0) break;
        kxDataReport::print("Kept %s, left by a save that did not finish, as %s\n", temp.c_str(), kept.c_str());
        return true;
    }
    kxDataReport::print("Can't keep %s, left by a save that did not finish: %s is left as it was\n", temp.c_str(), path);
    return false;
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

// The folder that holds the run folders staged in base ("" for the working folder).
std::string staging_parent(const std::string& base) {
    if (base.empty()) return staging_name;
    return base + (base.back() == '/' ? "" : "/") + staging_name;
}

// ---- stops ----
// The batch being staged, for the signal handler: its run folders and how many files each
// holds. Only what a handler may call is used there (unlink, rmdir, write, sigaction, raise).

const int caught_signals[] = {SIGINT, SIGTERM, SIGHUP};
const char* const caught_names[] = {"SIGINT", "SIGTERM", "SIGHUP"};
struct sigaction previous_actions[3];
// Run folders beyond these are left to the next run that stages there.
const int max_signal_places = 16;
struct kxSignalPlace {
    char folder[4096];
    char parent[4096];
    volatile sig_atomic_t count;
};
kxSignalPlace signal_places[max_signal_places];
volatile sig_atomic_t signal_place_count = 0;
char stop_line_head[320];  // "ERROR <tool>: stopped by "
volatile sig_atomic_t signal_armed = 0;
// How the outputs stand, for a stop's line: before a commit (or after one that put every old
// output back) the staged files go and every output is as it was; after a commit every output
// is new; after one that could not put some back, those are named in lines above.
enum kxStopOutcome { outputs_as_they_were = 0, outputs_new = 1, outputs_not_put_back = 2 };
const char* const stop_tails[3] = {"; every output is left as it was\n", "; every output is the new one\n",
                                   "; the outputs named above could not be put back\n"};
volatile sig_atomic_t signal_outcome = outputs_as_they_were;
// Set once a stop has removed a batch's files: whatever the process does next, the batch is done.
volatile sig_atomic_t signal_stopped = 0;
const kxAssetOutputs* signal_owner = nullptr;
// Set by report_stops: the handler stays from then to the end of the process, armed also while
// no batch is staging (signal_in_batch 0).
volatile sig_atomic_t signal_lasting = 0;
volatile sig_atomic_t signal_in_batch = 0;

void write_text(const char* text) {
    size_t n = strlen(text);
    while (n > 0) {
        const ssize_t w = write(1, text, n);
        if (w <= 0) return;
        text += w;
        n -= static_cast<size_t>(w);
    }
}

void remove_staged(const kxSignalPlace& place) {
    char path[4200];
    const size_t n = strlen(place.folder);
    memcpy(path, place.folder, n);
    path[n] = '/';
    for (long i = 0; i < place.count; ++i) {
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
    rmdir(place.folder);
    rmdir(place.parent);
}

void on_signal(int sig) {
    int which = 0;
    while (which < 2 && caught_signals[which] != sig) ++which;
    // outside a batch nothing is lost by going on, so a signal ignored before stays ignored
    if (!signal_in_batch && previous_actions[which].sa_handler == SIG_IGN) return;
    if (signal_armed) {
        signal_armed = 0;
        const int outcome = signal_outcome;
        if (outcome == outputs_as_they_were)
            for (long p = 0; p < signal_place_count; ++p) remove_staged(signal_places[p]);
        signal_stopped = 1;
        write_text(stop_line_head);
        write_text(caught_names[which]);
        write_text(stop_tails[outcome]);
    }
    // its files are gone, so the run cannot go on: a signal ignored before ends it all the same
    struct sigaction action = previous_actions[which];
    if (action.sa_handler == SIG_IGN) action.sa_handler = SIG_DFL;
    sigaction(sig, &action, nullptr);
    raise(sig);
}

// The line a stop prints begins "ERROR <tool>: stopped by ".
void set_stop_line_head(const std::string& tool) {
    snprintf(stop_line_head, sizeof stop_line_head, "ERROR %s: stopped by ", kxDataReport::shown(tool.c_str()).c_str());
}

void install_handler() {
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    for (int sig : caught_signals) sigaddset(&action.sa_mask, sig);
    for (int i = 0; i < 3; ++i) sigaction(caught_signals[i], &action, &previous_actions[i]);
}

// Signals held off while outputs are swapped, so that a stop never leaves half a commit, and
// while the handler's view of the batch changes, so that it never sees half of it.
class kxHeldSignals {
public:
    kxHeldSignals() {
        sigset_t set;
        sigemptyset(&set);
        for (int sig : caught_signals) sigaddset(&set, sig);
        sigprocmask(SIG_BLOCK, &set, &old);
    }
    ~kxHeldSignals() { sigprocmask(SIG_SETMASK, &old, nullptr); }

    // A stop that came while they were held is taken now, by the handler armed with how the
    // outputs stand: its line, then the signal's own end (a signal held back before the swap
    // too: the run was stopped all the same).
    void take_stop() {
        sigset_t pending;
        if (!signal_armed || sigpending(&pending) != 0) return;
        for (int sig : caught_signals) {
            if (!sigismember(&pending, sig)) continue;
            fflush(stdout);
            on_signal(sig);  // raises it again under its earlier action; still held
            sigset_t one;
            sigemptyset(&one);
            sigaddset(&one, sig);
            sigprocmask(SIG_UNBLOCK, &one, nullptr);
            return;
        }
    }

private:
    sigset_t old;
};

void arm_signals(const kxAssetOutputs* owner, const std::string& tool) {
    if (signal_owner) return;
    kxHeldSignals held;
    signal_owner = owner;
    set_stop_line_head(tool);
    signal_place_count = 0;
    signal_outcome = outputs_as_they_were;
    if (!signal_lasting) install_handler();
    signal_in_batch = 1;
    signal_armed = 1;
}

// The place's run folder, for the handler; -1 when the table is full.
int add_signal_place(const kxAssetOutputs* owner, const std::string& folder, const std::string& parent) {
    if (signal_owner != owner || signal_place_count >= max_signal_places || folder.size() >= sizeof signal_places[0].folder ||
        parent.size() >= sizeof signal_places[0].parent)
        return -1;
    const int i = signal_place_count;
    kxSignalPlace& place = signal_places[i];
    memcpy(place.folder, folder.c_str(), folder.size() + 1);
    memcpy(place.parent, parent.c_str(), parent.size() + 1);
    place.count = 0;
    // the handler reads the place once the count has it: its paths are written before that
    std::atomic_signal_fence(std::memory_order_release);
    signal_place_count = i + 1;
    return i;
}

void disarm_signals(const kxAssetOutputs* owner) {
    if (signal_owner != owner) return;
    kxHeldSignals held;
    signal_place_count = 0;
    signal_in_batch = 0;
    // a program that reports stops keeps the line of how the batch left the outputs
    if (!signal_lasting) {
        signal_armed = 0;
        for (int i = 0; i < 3; ++i) sigaction(caught_signals[i], &previous_actions[i], nullptr);
    }
    signal_owner = nullptr;
}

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
    if (signal_stopped) return false;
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

std::string kxAssetOutputs::staged_path(size_t i) const { return staged_name(places[slots[i].place].run_folder, slots[i].number); }
std::string kxAssetOutputs::aside_path(size_t i) const { return aside_name(places[slots[i].place].run_folder, slots[i].number); }

bool kxAssetOutputs::open_place(const std::string& folder, size_t& index) {
    for (index = 0; index < places.size(); ++index)
        if (places[index].folder == folder) return true;
    if (places.empty()) {
        // what runs that staged in the working folder or the data root left
        sweep(staging_parent(""));
        kxString root;
        kxFolderControl::get_data_path(root, "");
        if (!root.is_empty()) sweep(staging_parent(root.get_chars()));
    }
    // beside the outputs, so that every rename stays on their file system
    const std::string parent = staging_parent(folder);
    sweep(parent);
    static unsigned batches = 0;
    const std::string run = parent + "/" + std::to_string(getpid()) + "." + std::to_string(batches++);
    // another run's sweep may take the parent away between the two
    bool made = false;
    for (int tries = 0; tries < 3 && !made; ++tries) {
        mkdir(parent.c_str(), 0755);
        made = mkdir(run.c_str(), 0755) == 0;
    }
    if (!made) {
        rmdir(parent.c_str());
        return false;
    }
    Place place;
    place.folder = folder;
    place.run_folder = run;
    place.lock_fd = open(run.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (place.lock_fd < 0 || flock(place.lock_fd, LOCK_EX | LOCK_NB) != 0) {
        if (place.lock_fd >= 0) close(place.lock_fd);
        rmdir(run.c_str());
        rmdir(parent.c_str());
        return false;
    }
    arm_signals(this, tool);
    add_signal_place(this, run, parent);
    places.push_back(place);
    return true;
}

bool kxAssetOutputs::staged_file(const char* path, std::string& file, Slot& slot) {
    if (signal_stopped) return false;
    const auto known = staged_index.find(path);
    if (known != staged_index.end()) {
        slot = slots[known->second];
    } else {
        if (!open_place(folder_of(path), slot.place)) return false;
        slot.number = places[slot.place].outputs.size();
    }
    // counted before the file exists, so that a stop finds it; places are numbered alike there
    if (signal_owner == this && slot.place < static_cast<size_t>(signal_place_count)) {
        kxSignalPlace& counted = signal_places[slot.place];
        if (static_cast<size_t>(counted.count) <= slot.number) counted.count = static_cast<sig_atomic_t>(slot.number + 1);
    }
    file = staged_name(places[slot.place].run_folder, slot.number);
    return true;
}

void kxAssetOutputs::remember(const char* path, const Slot& slot) {
    if (!staged_index.emplace(path, staged.size()).second) return;
    places[slot.place].outputs.push_back(staged.size());
    staged.push_back(path);
    slots.push_back(slot);
}

bool kxAssetOutputs::add_png(kxImage& image, const char* path) {
    if (signal_stopped) return false;
    if (!check_target(path)) return false;
    std::string file;
    Slot slot;
    if (!staged_file(path, file, slot) || !stage_png(image, file)) {
        if (!signal_stopped) report(path);
        return false;
    }
    remember(path, slot);
    return true;
}

bool kxAssetOutputs::add_text(const char* path, const char* text, size_t length) {
    if (signal_stopped) return false;
    if (!check_target(path)) return false;
    std::string file;
    Slot slot;
    if (!staged_file(path, file, slot) || !stage_text(file, text, length)) {
        if (!signal_stopped) report(path);
        return false;
    }
    remember(path, slot);
    return true;
}

bool kxAssetOutputs::commit() {
    if (signal_stopped) return false;
    if (staged.empty()) {
        // the folders made stay, as with outputs
        end_run();
        folders.clear();
        return true;
    }
    Swap swap;
    {
        kxHeldSignals held;
        swap = swap_outputs();
        // a stop from now on says how the outputs stand (and removes staged files only while
        // every old output is in its place)
        signal_outcome = swap == Swap::done ? outputs_new : swap == Swap::kept ? outputs_as_they_were : outputs_not_put_back;
        held.take_stop();
    }
    if (swap == Swap::kept) {
        discard();
        return false;
    }
    if (swap == Swap::done) end_run();
    else release_places();  // the next run tries again; nothing of this one is removed
    staged.clear();
    slots.clear();
    staged_index.clear();
    folders.clear();
    return swap == Swap::done;
}

kxAssetOutputs::Swap kxAssetOutputs::swap_outputs() {
    const size_t n = staged.size();
    // every new file on disk, and each run folder's list of places, before the first output is
    // replaced
    std::vector<char> had_old(n, 0);
    for (size_t i = 0; i < n; ++i) {
        if (!sync_file(staged_path(i))) {
            report(staged[i].c_str());
            return Swap::kept;
        }
        had_old[i] = is_regular(staged[i]);
    }
    for (const Place& place : places) {
        std::string manifest;
        for (size_t i : place.outputs) manifest += std::string(had_old[i] ? "1 " : "0 ") + absolute(staged[i]) + "\n";
        const std::string manifest_path = place.run_folder + "/" + manifest_name;
        const int fd = create_file(manifest_path);
        bool ok = fd >= 0 && write(fd, manifest.data(), manifest.size()) == static_cast<ssize_t>(manifest.size()) &&
                  fsync(fd) == 0;
        if (fd >= 0) ok = close(fd) == 0 && ok;
        if (!ok) {
            report(manifest_path.c_str());
            // nothing was replaced: no run may put anything back
            for (const Place& p : places) unlink((p.run_folder + "/" + manifest_name).c_str());
            return Swap::kept;
        }
        sync_folder(place.run_folder);
    }

    // the old output aside, the new one in its place; a place that is no longer a regular file
    // (or gone, when it held one) is not replaced
    std::vector<char> aside(n, 0), placed(n, 0);
    size_t failed = n;
    for (size_t i = 0; i < n && failed == n; ++i) {
        const char* target = staged[i].c_str();
        struct stat st;
        const bool present = lstat(target, &st) == 0;
        if (present != static_cast<bool>(had_old[i]) || (present && !is_file(st)) ||
            (present && rename(target, aside_path(i).c_str()) != 0)) {
            failed = i;
            break;
        }
        aside[i] = present;
        if (rename(staged_path(i).c_str(), target) != 0) failed = i;
        else placed[i] = 1;
    }
    bool kept = true;  // every old output is back in its place (or was never moved)
    if (failed < n) {
        report(staged[failed].c_str());
        for (size_t j = failed + 1; j-- > 0;) {
            const char* target = staged[j].c_str();
            if (aside[j]) {
                if (rename(aside_path(j).c_str(), target) != 0) {
                    kept = false;
                    kxDataReport::print("ERROR %s: can't put back %s; its old content is in %s\n", tool.c_str(), target,
                                        aside_path(j).c_str());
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
    // the lists stay for the next run, which puts back what this one could not
    if (!kept) return Swap::not_put_back;
    for (const Place& place : places) unlink((place.run_folder + "/" + manifest_name).c_str());
    return failed < n ? Swap::kept : Swap::done;
}

void kxAssetOutputs::release_places() {
    disarm_signals(this);
    for (Place& place : places)
        if (place.lock_fd >= 0) close(place.lock_fd);
    places.clear();
}

void kxAssetOutputs::end_run() {
    disarm_signals(this);
    for (Place& place : places) {
        remove_folder(place.run_folder);
        rmdir(folder_of(place.run_folder).c_str());
        if (place.lock_fd >= 0) close(place.lock_fd);
    }
    places.clear();
}

void kxAssetOutputs::report_stops(const char* program) {
    if (signal_lasting || signal_owner) return;
    kxHeldSignals held;
    set_stop_line_head(program ? program : "");
    signal_place_count = 0;
    signal_outcome = outputs_as_they_were;
    install_handler();
    signal_lasting = 1;
    signal_armed = 1;
}

void kxAssetOutputs::discard() {
    end_run();
    staged.clear();
    slots.clear();
    staged_index.clear();
    // deepest first; a folder that holds anything stays
    for (auto it = folders.rbegin(); it != folders.rend(); ++it) rmdir(it->c_str());
    folders.clear();
}
