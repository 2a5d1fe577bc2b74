// Writes that a crash or a power cut cannot leave half done: the bytes go to "<path>.tmp" in
// the same folder, which is flushed to disk, renamed over the file, and the folder is flushed
// too, so the old file or the new one is there afterwards. On any failure the temporary file is
// removed and the old file stays as it was. Missing folders are not created.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

class kxAtomicFile {
public:
    // Writes data as the whole new content of path. False (nothing printed: the caller names
    // the file in its own line) on any failure; opened then tells whether the temporary file
    // could be made at all.
    static bool write(const char* path, const void* data, size_t size, bool* opened = nullptr);

    // For writers that stream into the temporary file themselves: a fresh "<path>.tmp" (a stale
    // one is removed first, and a link there is never followed), or null.
    static FILE* open_temp(const char* path);
    // Flushes the closed temporary file to disk and renames it over path; on failure (or with
    // written false: the writer failed) removes it. True when path now holds the new content.
    static bool commit(const char* path, bool written = true);

    // Several files written as one: every new content goes to its temporary file first, and
    // only when all are on disk are they renamed over their files, in order. When a rename
    // fails, the files renamed before it get their old content back (or are removed when they
    // did not exist). -1 when every file holds its new content, else the index of the file that
    // failed, every file then as it was.
    static int write_together(const char* const* paths, const std::string* contents, int count);

    // "<path>.tmp"
    static std::string temp_path_of(const char* path);
};
