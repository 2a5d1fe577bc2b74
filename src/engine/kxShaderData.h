// One GLSL shader as the resource container keeps it: its type, its name and its source text.
#pragma once

#include "foundation/kxString.h"

class kxBinaryFile;

class kxShaderData {
public:
    static const char vertex = 'v';
    static const char fragment = 'f';

    char type = fragment;
    kxString name;
    kxString source;  // lines joined with line feeds

    bool is_vertex() const { return type == vertex; }
    const char* get_name() const { return name.get_chars(); }
    // Name, type (one byte), source.
    void serialize(kxBinaryFile& file);
};
