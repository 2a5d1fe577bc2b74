// Base of the named loadable things (batchers, shaders, programs, sprite data, atlases,
// Tiled sets and layers, game states): a name, ordered byte-wise.
#pragma once

#include "foundation/kxString.h"

class kxResource {
public:
    kxResource() = default;
    virtual ~kxResource() = default;
    kxResource(const kxResource&) = default;
    kxResource& operator=(const kxResource&) = default;

    // Byte order of the names: capitals sort before small letters.
    virtual bool operator<(const kxResource& other) const { return name < other.name; }

    void set_name(const char* text) { name = text ? text : ""; }
    const char* get_name() const { return name.get_chars(); }
    const kxString& get_name_string() const { return name; }
    bool is_name(const char* text) const { return text && name == text; }
    bool operator==(const char* text) const { return is_name(text); }
    bool operator<(const char* text) const { return text && name < text; }
    bool operator>(const char* text) const { return text && name > text; }

protected:
    kxString name;
};
