// One compiled GL shader. A vertex shader's source is scanned for the attribute names that
// decide the vertex layout (see kxAttributeLayout); a fragment shader's for the samplers
// uniform_tex_0..3. Shaders live only between resource creation and the end of program linking.
#pragma once

#include "foundation/kxResource.h"

class kxShaderData;

// Attributes in vertex layout order (the order of the pointers and of the fields of a vertex).
enum kxAttribute {
    ATTR_POS = 0,
    ATTR_POS_3D,
    ATTR_UV,
    ATTR_UV1,
    ATTR_UV2,
    ATTR_VAL,
    ATTR_VAL1,
    ATTR_VAL2,
    ATTR_COL,
    ATTR_COL1,
    ATTR_SHORT,
    ATTR_COUNT
};

// Scan flags, in the order the scan sets them.
enum kxShaderFlag {
    FLAG_POS = 0,
    FLAG_POS_3D,
    FLAG_UV,
    FLAG_UV1,
    FLAG_UV2,
    FLAG_COL,
    FLAG_COL1,
    FLAG_NORMAL,
    FLAG_VAL,
    FLAG_VAL1,
    FLAG_VAL2,
    FLAG_SHORT,
    FLAG_COUNT
};

// The names of the indexed attributes and samplers: index 0 is the base name alone
// ("in_uv"), others append the digit ("in_uv1"); samplers always carry it ("uniform_tex_0").
// A result stays valid until the next call on the same object.
class kxAttributeNames {
public:
    const char* get_uv_name(int index) { return build("in_uv", index, false); }
    const char* get_val_name(int index) { return build("in_val", index, false); }
    const char* get_col_name(int index) { return build("in_col", index, false); }
    const char* get_texture_uniform_name(int index) { return build("uniform_tex_", index, true); }

private:
    const char* build(const char* base, int index, bool always_index);
    char text[32];
};

class kxShaderGL : public kxResource {
public:
    static const char TYPE_VERTEX = 'v';
    static const char TYPE_FRAGMENT = 'f';

    kxShaderGL() = default;
    ~kxShaderGL() override;
    kxShaderGL(const kxShaderGL&) = delete;
    kxShaderGL& operator=(const kxShaderGL&) = delete;

    // Scans and compiles. A source that fails to compile prints its log and
    // "shader : <name> glitch", then ends the program with exit code 1.
    void compile(char type, const char* name, const char* source);
    void compile(const kxShaderData& data);
    // The scan alone, without GL: type, name, flags and texture count.
    void scan(char type, const char* name, const char* source);
    // Deletes the GL shader object (handle back to 0).
    void release();

    unsigned get_handle() const { return handle; }
    char get_type() const { return type; }
    bool is_vertex() const { return type == TYPE_VERTEX; }
    bool is_fragment() const { return type == TYPE_FRAGMENT; }
    int get_texture_count() const { return texture_count; }
    bool get_flag(int flag) const { return flag >= 0 && flag < FLAG_COUNT && flags[flag]; }
    bool has_pos() const { return flags[FLAG_POS]; }
    bool has_pos_3d() const { return flags[FLAG_POS_3D]; }
    bool has_uv() const { return flags[FLAG_UV]; }
    bool has_uv1() const { return flags[FLAG_UV1]; }
    bool has_uv2() const { return flags[FLAG_UV2]; }
    bool has_col() const { return flags[FLAG_COL]; }
    bool has_col1() const { return flags[FLAG_COL1]; }
    bool has_normal() const { return flags[FLAG_NORMAL]; }
    bool has_val() const { return flags[FLAG_VAL]; }
    bool has_val1() const { return flags[FLAG_VAL1]; }
    bool has_val2() const { return flags[FLAG_VAL2]; }
    bool has_short() const { return flags[FLAG_SHORT]; }

private:
    // Prints a non-empty log; on a failed compile ends the program.
    void check_compile();

    char type = 0;
    unsigned handle = 0;
    bool flags[FLAG_COUNT] = {};
    int texture_count = 0;
};

// What the flags of a vertex shader make of the vertex: its size (the stride), the attribute
// location bound to each attribute before linking, and the byte offset of each attribute.
// Every flagged attribute takes its bytes, whether or not the linker keeps it, so a vertex
// keeps the layout of its struct when the driver drops an unused input.
struct kxAttributeLayout {
    int vertex_size = 0;
    int bound_location[ATTR_COUNT];  // -1: not bound
    int normal_location = -1;
    int offset[ATTR_COUNT];          // -1: not flagged
    bool flagged[ATTR_COUNT];

    void build(const kxShaderGL& vs);

    // Per attribute: its GLSL name, its bytes, components, GL type and normalisation.
    static const char* get_name(int attribute);
    static int get_bytes(int attribute);
    static int get_components(int attribute);
    static unsigned get_gl_type(int attribute);
    static bool is_normalized(int attribute);
};
