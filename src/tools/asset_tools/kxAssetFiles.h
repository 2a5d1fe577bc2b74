// Small file services shared by the asset tools: the paths they build from outside names, the
// folders their outputs need, the text files they write, and the batch that holds a run's
// outputs back until the whole run has succeeded.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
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
// Writes the text as the file's whole content, atomically (kxAtomicFile). False when any step
// failed; the old file then stays as it was.
bool write_text_file(const char* path, const char* text, size_t length);
// A "<path>.tmp" left by an editor's save that was stopped before its rename may hold the
// newest edits, and the next write of the file would remove it: it is kept beside the file as
// "<path>.unsaved" (".unsaved2" and on when that is taken), with a line. False, after a line,
// when it cannot be kept; the file is not to be written then.
bool keep_unfinished_save(const char* path);

}  // namespace kxAssetFiles

// The files of one tool run, held back until the run has succeeded. Each is written whole into
// the run's own staging folder beside it (".asset_tool_staging/<pid>.<n>" in the output's
// folder, so that it lies on the output's file system and every rename stays within one
// folder) and flushed to disk. commit moves each old output aside into its staging folder and
// the new one into its place; when any step fails, every output gets back what it held. A run
// that fails (discard, or a batch dropped without commit) removes what it staged and the folders
// it made, so every earlier output stays byte for byte.
// A stop (SIGINT, SIGTERM, SIGHUP) removes the staged files at once, prints "ERROR <tool>:
// stopped by <signal>; every output is left as it was" and ends the process, also when the
// signal was ignored before. While commit swaps the outputs signals are held; a stop that came
// then ends the process once the swap is over, its line ending "; every output is the new one"
// (or, when a place could not be replaced, as above); a program that reports stops
// (report_stops) keeps that line to its end. The folders of a run that was killed
// outright are removed by the next batch that stages in them, which first puts back the old
// outputs of a commit cut short.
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
    // Every staged file over its place. False with a line naming the output that could not be
    // replaced; every output then holds what it held before.
    bool commit();
    // Removes the staged files and the folders made for them.
    void discard();

    int get_count() const { return static_cast<int>(staged.size()); }

    // For a program whose run is one batch: from now to the end of the process a stop outside
    // the batch prints its line too and ends the process as one inside it does. Before the batch
    // it is "ERROR <program>: stopped by <signal>; every output is left as it was"; after the
    // batch, the line a stop at its end printed ("ERROR <tool>: ...; every output is the new one"
    // after a commit). Outside the batch a signal ignored before stays ignored: nothing is lost.
    static void report_stops(const char* program);

private:
    // How far a commit's swap got: every new output in place, every old one back, or some old
    // ones left aside (named in lines) for the next run to put back.
    enum class Swap { done, kept, not_put_back };

    // The staged files over their places, with signals held.
    Swap swap_outputs();

    // One folder of outputs and this run's staging folder in it.
    struct Place {
        std::string folder;      // as the output paths give it
        std::string run_folder;  // folder + "/.asset_tool_staging/<pid>.<n>"
        int lock_fd = -1;        // held while the run folder is in use, so no other run removes it
        std::vector<size_t> outputs;  // indices into staged, in the order staged there
    };
    // Where an output is staged: its place and its number in the place's run folder.
    struct Slot {
        size_t place = 0;
        size_t number = 0;
    };

    // False (with the line) when the path is taken by something that is not a regular file.
    bool check_target(const char* path) const;
    // The staged file of the path in its place's run folder, made with the folder on first use.
    bool staged_file(const char* path, std::string& file, Slot& slot);
    bool open_place(const std::string& folder, size_t& index);
    void remember(const char* path, const Slot& slot);
    std::string staged_path(size_t i) const;
    std::string aside_path(size_t i) const;
    void report(const char* path) const;
    // Removes the run folders and all in them.
    void end_run();
    // Lets go of the run folders, leaving them for the next run.
    void release_places();

    std::string tool;
    std::vector<std::string> staged;  // in the order staged
    std::vector<Slot> slots;          // per staged output
    std::unordered_map<std::string, size_t> staged_index;
    std::vector<Place> places;
    std::vector<std::string> folders;
};
