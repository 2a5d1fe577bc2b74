// A GL program linked from a vertex and a fragment shader. The vertex layout comes from the
// vertex shader's scan (kxAttributeLayout); the samplers uniform_tex_i are tied to texture
// unit i once at link time; every float uniform becomes an entry of the uniform set.
#pragma once

#include "render/kxProgram.h"
#include "render/kxShaderGL.h"

class kxProgramGL : public kxProgram {
public:
    kxProgramGL() = default;
    ~kxProgramGL() override;
    kxProgramGL(const kxProgramGL&) = delete;
    kxProgramGL& operator=(const kxProgramGL&) = delete;

    // Links (again) from the two shaders. A failed link prints the log and a line naming the
    // program, and leaves the program without a GL program (is_linked false).
    void link(const kxShaderGL& vs, const kxShaderGL& fs);
    // With the vertex buffer bound as GL_ARRAY_BUFFER: enables and points every attribute the
    // linker kept.
    void enable_attributes() const;
    void disable_attributes() const;
    void upload_uniforms() override;
    // Deletes the GL program and empties the uniform set.
    void release();

    unsigned get_handle() const { return handle; }
    bool is_linked() const { return handle != 0; }
    int get_vertex_size() const { return layout.vertex_size; }
    // Real location after linking; -1 when not flagged or dropped by the linker.
    int get_location(int attribute) const { return attribute >= 0 && attribute < ATTR_COUNT ? locations[attribute] : -1; }
    const kxAttributeLayout& get_layout() const { return layout; }

private:
    int locations[ATTR_COUNT] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    kxAttributeLayout layout;
    unsigned handle = 0;
};
