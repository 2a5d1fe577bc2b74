// The data root and the paths built under it, and the few file-system services the game needs.
// Both '/' and '\' count as separators when reading a path; only '/' is ever added.
#pragma once

#include <string>

#include "foundation/kxDataVector.h"
#include "foundation/kxString.h"

class kxFolderControl;
extern kxFolderControl* p_folder_control;

class kxFolderControl {
public:
    // Room of a folder listing whose list has no storage yet.
    static constexpr int list_room = 256;

    kxFolderControl();
    virtual ~kxFolderControl();

    // The base folder becomes the text, followed by "/" unless it already ends in a separator.
    void set_base_folder(const char* text);
    const kxString& get_base_folder() const { return base_folder; }

    // out = base + first; with a second or third part a "/" follows (unless out already ends in
    // a separator), then the parts as they are.
    void get_path(kxString& out, const char* first, const char* second = nullptr,
                  const char* third = nullptr) const;
    // The same path under the game's data root (p_folder_control); with no folder control the
    // parts are joined the same way under the current folder.
    static void get_data_path(kxString& out, const char* first, const char* second = nullptr,
                              const char* third = nullptr);

    // A folder counts as existing.
    static bool file_exists(const char* path);
    static bool folder_exists(const char* path);
    // Creates the last level only, unless the path already is a folder.
    static void create_folder(const char* path);
    // Creates the last level without testing first.
    static void make_folder(const char* path);

    // Appends the names of the plain files of the folder, sorted by byte order so that every
    // machine sees the same list. A list without storage gets room for 256 names; names beyond
    // the room are dropped. A folder that cannot be listed adds nothing.
    static void list_files(const char* folder, kxDataVector<kxString>& out);
    // Deletes the plain files of a folder that lies inside the data root; subfolders stay.
    static void clear_folder(const char* folder);

    // Opens a web address with the desktop's opener (xdg-open), started directly with the address
    // as its one argument. Only http:// and https:// addresses are opened.
    static void open_with_shell(const char* address);
    // Starts a program from an argument vector (argv[0] is the program, null-terminated);
    // returns false when it could not be started.
    using Launcher = bool (*)(const char* const* argv);
    // Replaces the launcher (tests record the call instead); null restores the real one.
    static void set_launcher(Launcher launcher);

    // "music/town.ogg" gives folder "music", name "town", extension ".ogg". A path without
    // any '.' is all extension.
    static void split_path(const char* path, kxString& folder, kxString& name, kxString& extension);
    // The path up to and including its last separator; empty (the current folder) for a bare name.
    static void get_folder_part(kxString& out, const char* path);
    // Trims blanks, drops "." and empty parts, lets ".." remove the part before it.
    static void simplify_path(kxString& path);
    // The path as the file system takes it: data paths may carry '\', Linux wants '/'.
    static std::string get_os_path(const char* path);

private:
    kxString base_folder;
};
