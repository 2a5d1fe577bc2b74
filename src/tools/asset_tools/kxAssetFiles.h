// Small file services shared by the asset tools: the paths they build from outside names, the
// folders their outputs need, and the text files they write.
#pragma once

#include "foundation/kxString.h"

namespace kxAssetFiles {

// A relative path that stays below its base: not absolute, no drive letter, no ".." part
// ('/' and '\' both separate parts).
bool is_inside_root(const char* path);
// Creates every missing level of the folder path (a trailing file name is not expected).
// False when the folder is not there afterwards.
bool create_folders(const char* path);
// Every '\' of the text becomes '/' (data paths may come from Windows).
void use_slashes(kxString& text);
// The data root followed by the relative path (the path alone without a folder control).
void get_data_path(kxString& out, const char* relative);
// Writes the text as the file's whole content, atomically (kxAtomicFile). False when any step
// failed; the old file then stays as it was.
bool write_text_file(const char* path, const char* text, size_t length);

}  // namespace kxAssetFiles
