// One GL program of the resource container: its name and the names of its two shaders.
#pragma once

#include "foundation/kxString.h"

class kxBinaryFile;
class kxXmlNode;

class kxProgramData {
public:
    kxString name;
    kxString vertex_shader;
    kxString fragment_shader;

    // A "program" element: attributes name, vs, fs (missing ones read as empty text).
    void load_xml(const kxXmlNode& node);
    void serialize(kxBinaryFile& file);
    const char* get_name() const { return name.get_chars(); }
};
