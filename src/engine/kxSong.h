// A piece of music, found by its name (the file name without extension). Songs are only
// registered with their path; the music is opened when first played.
#pragma once

#include "foundation/kxString.h"

class kxSong {
public:
    kxSong() = default;
    virtual ~kxSong() = default;
    // Opens the music at the song's path unless already open.
    virtual void load() = 0;
    virtual void free() = 0;
    virtual bool is_loaded() const = 0;

    const char* get_name() const { return name.get_chars(); }
    void set_name(const char* n) { name = n; }
    const char* get_path() const { return path.get_chars(); }
    void set_path(const char* p) { path = p; }

protected:
    kxString name;
    kxString path;
};
