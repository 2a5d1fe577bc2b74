// A sound effect, found by its name (the file name without extension). The engine's pool
// holds them; kxSoundSDL is the one implementation.
#pragma once

#include "foundation/kxString.h"

class kxSound {
public:
    kxSound() = default;
    virtual ~kxSound() = default;
    // Loads the whole file at path (any sound held is freed first).
    virtual void load(const char* path) = 0;
    virtual void free() = 0;

    const char* get_name() const { return name.get_chars(); }
    void set_name(const char* n) { name = n; }
    const char* get_path() const { return path.get_chars(); }
    void set_path(const char* p) { path = p; }

protected:
    kxString name;
    kxString path;
};
