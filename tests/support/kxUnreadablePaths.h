// The kinds of path every reader of a data file must refuse (or read as empty) before it reads a
// byte: a link to an endless device, a FIFO, a folder, a file past the reader's size cap, an
// empty file.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "support/kxTestUtil.h"

namespace kxtest {

enum PathKind { ZERO_DEVICE, FIFO, FOLDER, OVER_CAP, EMPTY };
inline constexpr PathKind path_kinds[] = {ZERO_DEVICE, FIFO, FOLDER, OVER_CAP, EMPTY};
inline const char* const path_kind_names[] = {"link to /dev/zero", "FIFO", "folder", "over the cap", "empty"};

// Makes a path of that kind; false when it could not be made.
inline bool make_path(PathKind kind, const std::string& path, long long cap) {
    switch (kind) {
        case ZERO_DEVICE: return symlink("/dev/zero", path.c_str()) == 0;
        case FIFO: return mkfifo(path.c_str(), 0600) == 0;
        case FOLDER: return mkdir(path.c_str(), 0700) == 0;
        case OVER_CAP:  // sparse: no disk blocks, no time
            return write_file(path, "") && truncate(path.c_str(), cap + 1) == 0;
        case EMPTY: return write_file(path, "");
    }
    return false;
}

}  // namespace kxtest
