/*
 * Scans shader source text for attribute or sampler names, compiles it as a GL shader, and turns a
 * vertex shader's scan flags into a vertex layout. scan alone sets the flags and texture count, so
 * compile runs it before creating the GL object. kxAttributeLayout::build reads only those flags,
 * so it gives a layout only after the vertex shader has been scanned. A failed compile ends the
 * program instead of returning.
 */
#include "render/kxShaderGL.h"

#include <GL/glew.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/kxShaderData.h"
#include "foundation/kxDataReport.h"

const char* kxAttributeNames::build(const char* base, int index, bool always_index) {
    // For example, ("in_uv", 1, false) gives "in_uv1" and ("uniform_tex_", 0, true) gives
    // "uniform_tex_0"; snprintf cuts anything past 31 characters.
    if (index == 0 && !always_index)
        snprintf(text, sizeof text, "%s", base);
    else
        snprintf(text, sizeof text, "%s%d", base, index);
    return text;
}

kxShaderGL::~kxShaderGL() { release(); }

void kxShaderGL::release() {
    // Both compile and the destructor call this, so the handle goes back to 0 so that a second
    // call deletes nothing.
    if (handle) glDeleteShader(handle);
    handle = 0;
}

void kxShaderGL::scan(char type_, const char* name_, const char* source) {
    if (!source) source = "";
    type = type_;
    set_name(name_);
    // The reset comes first, so scanning a new source keeps no flags or count left from the last
    // one.
    for (bool& f : flags) f = false;
    texture_count = 0;
    if (type == TYPE_VERTEX) {
        // plain substring tests: "in_uv1" also sets uv, and "in_pos;" keeps in_pos_3d out of pos
        static const char* const scanned[FLAG_COUNT] = {"in_pos;", "in_pos_3d", "in_uv",    "in_uv1",
                                                        "in_uv2",  "in_col",    "in_col1",  "in_normal",
                                                        "in_val",  "in_val1",   "in_val2",  "in_short"};
        // Flag i is set by scanned[i], so this table must keep the order of kxShaderFlag.
        for (int i = 0; i < FLAG_COUNT; ++i) flags[i] = strstr(source, scanned[i]) != nullptr;
    } else {
        kxAttributeNames names;
        // Samplers are counted from index 0 and the count stops at the first name that is missing:
        // a source with uniform_tex_0 and uniform_tex_2 but no uniform_tex_1 counts 1.
        for (int i = 0; i < 4; ++i) {
            if (!strstr(source, names.get_texture_uniform_name(i))) break;
            ++texture_count;
        }
    }
}

void kxShaderGL::compile(char type_, const char* name_, const char* source) {
    release();
    if (!source) source = "";
    scan(type_, name_, source);
    // Any type other than TYPE_VERTEX is compiled as a fragment shader.
    handle = glCreateShader(type == TYPE_VERTEX ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER);
    glShaderSource(handle, 1, &source, nullptr);
    glCompileShader(handle);
    check_compile();
}

void kxShaderGL::compile(const kxShaderData& data) {
    compile(data.type, data.name.get_chars(), data.source.get_chars());
}

void kxShaderGL::check_compile() {
    GLint length = 0;
    glGetShaderiv(handle, GL_INFO_LOG_LENGTH, &length);
    if (length > 0) {
        char stack_log[1024];
        // A log of up to 1024 bytes uses the stack buffer; a longer one goes on the heap and is
        // freed after printing.
        char* log = length <= static_cast<GLint>(sizeof stack_log) ? stack_log : new char[static_cast<size_t>(length)];
        GLsizei written = 0;
        glGetShaderInfoLog(handle, length, &written, log);
        // The terminator is placed inside the buffer even when the driver fills all length bytes.
        log[written < length ? written : length - 1] = 0;
        printf("%s\n", log);
        if (log != stack_log) delete[] log;
    }
    // an empty log is no proof of success: always ask
    GLint status = GL_FALSE;
    glGetShaderiv(handle, GL_COMPILE_STATUS, &status);
    if (status != GL_TRUE) {
        printf("shader : %s glitch\n", kxDataReport::shown(get_name()).c_str());
        fflush(stdout);
        exit(1);
    }
}

// ---- layout ----

namespace {
struct AttributeInfo {
    const char* name;
    int bytes;
    int components;
    unsigned gl_type;
    bool normalized;
};
// Indexed by kxAttribute; bytes equal components times the type's size, for example in_short 4 × 2
// = 8.
const AttributeInfo attribute_info[ATTR_COUNT] = {
    {"in_pos", 8, 2, GL_FLOAT, false},           {"in_pos_3d", 12, 3, GL_FLOAT, false},
    {"in_uv", 4, 2, GL_UNSIGNED_SHORT, true},    {"in_uv1", 4, 2, GL_UNSIGNED_SHORT, true},
    {"in_uv2", 4, 2, GL_UNSIGNED_SHORT, true},   {"in_val", 4, 1, GL_FLOAT, false},
    {"in_val1", 4, 1, GL_FLOAT, false},          {"in_val2", 4, 1, GL_FLOAT, false},
    {"in_col", 4, 4, GL_UNSIGNED_BYTE, true},    {"in_col1", 4, 4, GL_UNSIGNED_BYTE, true},
    {"in_short", 8, 4, GL_SHORT, true}};
// The scan flag of each attribute.
const int attribute_flag[ATTR_COUNT] = {FLAG_POS, FLAG_POS_3D, FLAG_UV,  FLAG_UV1,  FLAG_UV2,  FLAG_VAL,
                                        FLAG_VAL1, FLAG_VAL2,  FLAG_COL, FLAG_COL1, FLAG_SHORT};
}  // namespace

// An attribute outside 0..ATTR_COUNT-1 gives "", 0 or false.
const char* kxAttributeLayout::get_name(int a) { return a >= 0 && a < ATTR_COUNT ? attribute_info[a].name : ""; }
int kxAttributeLayout::get_bytes(int a) { return a >= 0 && a < ATTR_COUNT ? attribute_info[a].bytes : 0; }
int kxAttributeLayout::get_components(int a) { return a >= 0 && a < ATTR_COUNT ? attribute_info[a].components : 0; }
unsigned kxAttributeLayout::get_gl_type(int a) { return a >= 0 && a < ATTR_COUNT ? attribute_info[a].gl_type : 0; }
bool kxAttributeLayout::is_normalized(int a) { return a >= 0 && a < ATTR_COUNT && attribute_info[a].normalized; }

void kxAttributeLayout::build(const kxShaderGL& vs) {
    // With pos, uv and col flagged the stride is 8 + 4 + 4 = 16, or 24 with a normal.
    vertex_size = 0;
    for (int a = 0; a < ATTR_COUNT; ++a) {
        flagged[a] = vs.get_flag(attribute_flag[a]);
        bound_location[a] = -1;
        offset[a] = -1;
        if (flagged[a]) vertex_size += attribute_info[a].bytes;
    }
    if (vs.has_normal()) vertex_size += 8;  // counted in the stride, never pointed at

    // locations: pos, pos_3d, uv, uv1, uv2, val, val1, val2, then col and col1 together
    // (col1 takes the next number even when only col is flagged), normal, short
    int next = 0;
    static const int plain_order[] = {ATTR_POS, ATTR_POS_3D, ATTR_UV, ATTR_UV1, ATTR_UV2, ATTR_VAL, ATTR_VAL1, ATTR_VAL2};
    for (int a : plain_order)
        if (flagged[a]) bound_location[a] = next++;
    if (flagged[ATTR_COL]) {
        bound_location[ATTR_COL] = next++;
        bound_location[ATTR_COL1] = next++;
    }
    // With pos, uv, col and a normal this gives pos 0, uv 1, col 2, col1 3, normal 4.
    normal_location = vs.has_normal() ? next++ : -1;
    if (flagged[ATTR_SHORT]) bound_location[ATTR_SHORT] = next++;

    // Offsets follow the kxAttribute order, not the location order: pos, uv and col get 0, 8 and
    // 12. The normal gets no offset.
    int at = 0;
    for (int a = 0; a < ATTR_COUNT; ++a) {
        if (!flagged[a]) continue;
        offset[a] = at;
        at += attribute_info[a].bytes;
    }
}
