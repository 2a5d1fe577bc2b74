/*
 * Links a GL program from a vertex and a fragment shader, then drives it. link builds the
 * attribute layout from the vertex shader, binds locations before linking, reads back the
 * locations the linker kept, ties each sampler to its texture unit and records every float
 * uniform. enable_attributes then points each attribute into the bound buffer by the layout's
 * stride and offsets. upload_uniforms sends only the entries marked dirty.
 */
#include "render/kxProgramGL.h"

#include <GL/glew.h>

#include <cstdint>
#include <cstdio>

#include "foundation/kxDataReport.h"

kxProgramGL::~kxProgramGL() {
    if (handle) glDeleteProgram(handle);
}

void kxProgramGL::release() {
    if (handle) glDeleteProgram(handle);
    handle = 0;
    uniforms.clear();
}

void kxProgramGL::link(const kxShaderGL& vs, const kxShaderGL& fs) {
    // Relinking first deletes the old program and empties the uniform set, so the uniforms are
    // rebuilt from scratch.
    if (handle) release();
    printf("shader name: %s\n", kxDataReport::shown(vs.get_name()).c_str());

    layout.build(vs);
    // Both tables follow the same order; only the printed flag list depends on them.
    static const char* const labels[FLAG_COUNT] = {"pos ", "pos3d ", "uv ", "uv1 ", "uv2 ", "float ",
                                                   "float1 ", "float2 ", "col ", "col1 ", "normal ", "short "};
    static const int label_flags[FLAG_COUNT] = {FLAG_POS, FLAG_POS_3D, FLAG_UV,  FLAG_UV1,  FLAG_UV2,    FLAG_VAL,
                                                FLAG_VAL1, FLAG_VAL2,  FLAG_COL, FLAG_COL1, FLAG_NORMAL, FLAG_SHORT};
    for (int i = 0; i < FLAG_COUNT; ++i)
        if (vs.get_flag(label_flags[i])) fputs(labels[i], stdout);
    printf("\nvertex size: %d\n", layout.vertex_size);

    const GLuint program = glCreateProgram();
    glAttachShader(program, vs.get_handle());
    // Locations must be bound before glLinkProgram, since a binding takes effect only at link
    // time.
    for (int a = 0; a < ATTR_COUNT; ++a)
        if (layout.bound_location[a] >= 0)
            glBindAttribLocation(program, static_cast<GLuint>(layout.bound_location[a]), kxAttributeLayout::get_name(a));
    if (layout.normal_location >= 0) glBindAttribLocation(program, static_cast<GLuint>(layout.normal_location), "in_normal");
    glAttachShader(program, fs.get_handle());
    glLinkProgram(program);
    glDetachShader(program, vs.get_handle());
    glDetachShader(program, fs.get_handle());

    GLint status = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &status);
    // On failure the log is read into a fixed 1024-byte buffer, so a longer log is cut. The handle
    // stays 0 and every location is set to -1.
    if (status != GL_TRUE) {
        GLint length = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        char log[1024];
        log[0] = 0;
        if (length > 0) glGetProgramInfoLog(program, static_cast<GLsizei>(sizeof log), nullptr, log);
        if (log[0]) printf("%s\n", log);
        printf("program : %s link glitch\n", kxDataReport::shown(get_name()).c_str());
        glDeleteProgram(program);
        for (int& l : locations) l = -1;
        return;
    }
    handle = program;

    // An attribute the linker dropped reads back -1 and is then skipped by enable_attributes and
    // disable_attributes.
    for (int a = 0; a < ATTR_COUNT; ++a)
        locations[a] = layout.flagged[a] ? glGetAttribLocation(handle, kxAttributeLayout::get_name(a)) : -1;

    if (fs.get_texture_count() > 0) {
        kxAttributeNames names;
        // glUniform1i acts on the current program, so this one is made current, and it stays
        // current after link returns.
        glUseProgram(handle);
        for (int i = 0; i < fs.get_texture_count(); ++i) {
            const GLint loc = glGetUniformLocation(handle, names.get_texture_uniform_name(i));
            if (loc >= 0) glUniform1i(loc, i);
        }
    }

    GLint active = 0;
    glGetProgramiv(handle, GL_ACTIVE_UNIFORMS, &active);
    for (GLint k = 0; k < active; ++k) {
        char name[99];
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(handle, static_cast<GLuint>(k), static_cast<GLsizei>(sizeof name), &length, &size, &type, name);
        // Terminates the name inside the buffer whatever length reports.
        name[length < static_cast<GLsizei>(sizeof name) ? length : static_cast<GLsizei>(sizeof name) - 1] = 0;
        const GLint location = glGetUniformLocation(handle, name);
        printf("found name: %s for program handle: %u with name: %s\n", kxDataReport::shown(name).c_str(), handle,
               kxDataReport::shown(get_name()).c_str());
        int count = 0;
        // Only float, vec2, vec3, vec4 and mat4 uniforms are kept; samplers and every other type
        // are skipped.
        switch (type) {
            case GL_FLOAT: count = 1; break;
            case GL_FLOAT_VEC2: count = 2; break;
            case GL_FLOAT_VEC3: count = 3; break;
            case GL_FLOAT_VEC4: count = 4; break;
            case GL_FLOAT_MAT4: count = 16; break;
            default: break;
        }
        if (count > 0) uniforms.add(name, location, count);  // a 17th is dropped
    }
}

void kxProgramGL::enable_attributes() const {
    // The stride is the whole vertex size from the layout, shared by every attribute.
    const GLsizei stride = layout.vertex_size;
    for (int a = 0; a < ATTR_COUNT; ++a) {
        if (locations[a] < 0) continue;
        const GLuint loc = static_cast<GLuint>(locations[a]);
        glEnableVertexAttribArray(loc);
        // every flagged attribute has its offset, also after one the linker dropped
        glVertexAttribPointer(loc, kxAttributeLayout::get_components(a), kxAttributeLayout::get_gl_type(a),
                              kxAttributeLayout::is_normalized(a) ? GL_TRUE : GL_FALSE, stride,
                              reinterpret_cast<const void*>(static_cast<uintptr_t>(layout.offset[a])));
    }
}

void kxProgramGL::disable_attributes() const {
    for (int a = 0; a < ATTR_COUNT; ++a)
        if (locations[a] >= 0) glDisableVertexAttribArray(static_cast<GLuint>(locations[a]));
}

void kxProgramGL::upload_uniforms() {
    const int n = uniforms.get_count();
    for (int i = 0; i < n; ++i) {
        kxUniform& e = uniforms.get(i);
        // The flag is cleared before sending, so an entry whose count the switch does not name is
        // cleared and never sent.
        if (!e.dirty) continue;
        e.dirty = false;
        const float* v = e.values;
        switch (e.count) {
            case 1: glUniform1f(e.location, v[0]); break;
            case 2: glUniform2f(e.location, v[0], v[1]); break;
            case 3: glUniform3f(e.location, v[0], v[1], v[2]); break;
            case 4: glUniform4f(e.location, v[0], v[1], v[2], v[3]); break;
            // One matrix, column-major, not transposed.
            case 16: glUniformMatrix4fv(e.location, 1, GL_FALSE, v); break;
            default: break;
        }
    }
}
