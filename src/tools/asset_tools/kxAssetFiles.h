// Small file services shared by the asset tools: the paths they build from outside names, the
// folders their outputs need, the text files they write, and the batch that holds a run's
// outputs back until the whole run has succeeded.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_set>
#include <vector>

#include "foundation/kxString.h"

class kxImage;

namespace kxAssetFiles {

// A relative path that stays below its base: not absolute, no drive letter, no ".." part
// ('/' and '\' both separate parts).
bool is_inside_root(const char* path);
// Creates every missing level of the folder path (a trailing file name is not expected).
// False when the folder is not there afterwards. The levels it made are appended to made.
bool create_folders(const char* path, std::vector<std::string>* made = nullptr);
// Every '\' of the text becomes '/' (data paths may come from Windows).
void use_slashes(kxString& text);
// The data root followed by the relative path (the path alone without a folder control).
void get_data_path(kxString& out, const char* relative);
// Writes the text as the file's whole content, atomically (kxAtomicFile). False when any step
// failed; the old file then stays as it was.
bool write_text_file(const char* path, const char* text, size_t length);

}  // namespace kxAssetFiles

// The files of one tool run, held back until the run has succeeded. Each is written whole into
// the atomic writer's temporary file beside its place and flushed to disk; commit renames them
// all over their places. A run that fails (discard, or a batch dropped without commit) removes
// what it staged and the folders it made, so every earlier output stays byte for byte.
// Every fault prints one line "ERROR <tool>: ..." naming the path.
class kxAssetOutputs {
public:
    explicit kxAssetOutputs(const char* tool) : tool(tool ? tool : "") {}
    ~kxAssetOutputs() { discard(); }
    kxAssetOutputs(const kxAssetOutputs&) = delete;
    kxAssetOutputs& operator=(const kxAssetOutputs&) = delete;

    // The folder's missing levels; discard takes them away again while they are empty.
    bool make_folder(const char* path);
    // The image as PNG for path (its folder must be there). A path staged twice keeps the last.
    bool add_png(kxImage& image, const char* path);
    bool add_text(const char* path, const char* text, size_t length);
    // Every staged file over its place, in the order staged. False with a line at the first
    // that fails; the ones not yet in place are removed.
    bool commit();
    // Removes the staged files and the folders made for them.
    void discard();

    int get_count() const { return static_cast<int>(staged.size()); }

private:
    // False (with the line) when the path is taken by something that is not a regular file.
    bool check_target(const char* path) const;
    void remember(const char* path);
    void report(const char* path) const;

    std::string tool;
    std::vector<std::string> staged;  // in the order staged
    std::unordered_set<std::string> staged_set;
    std::vector<std::string> folders;
};
