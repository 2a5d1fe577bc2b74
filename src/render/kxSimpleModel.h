// A 3-D mesh of kxSimpleVertex3d with its own GL buffer, program, blend mode and matrix. The
// render device draws the registered models before all batchers. The mesh stays on the GPU
// across frames: vertices added since the last send go up when the model is next drawn.
#pragma once

#include "render/kxVertexBufferGL.h"
#include "render/kxVertexTypes.h"

class kxProgramGL;
class kxSimpleModelData;

class kxSimpleModel {
public:
    kxSimpleModel();
    virtual ~kxSimpleModel() = default;
    kxSimpleModel(const kxSimpleModel&) = delete;
    kxSimpleModel& operator=(const kxSimpleModel&) = delete;

    // Buffer of the definition's max count, blend mode, program (by name through the engine)
    // and primitive kind; vertex count 0.
    virtual void set_data(const kxSimpleModelData& data) = 0;
    virtual void release() = 0;
    virtual void clear() = 0;
    // Vertices that do not fit are dropped and not counted.
    virtual void add_vertices(const kxSimpleVertex3d* vertices, int count) = 0;

    void set_matrix(const float* m16);
    const float* get_matrix() const { return matrix; }
    void set_program(kxProgramGL* p) { program = p; }
    kxProgramGL* get_program() const { return program; }
    void set_blend_mode(int mode) { blend_mode = mode; }
    int get_blend_mode() const { return blend_mode; }
    void set_primitive(int kind) { primitive = kind; }
    int get_primitive() const { return primitive; }
    int get_vertex_count() const { return vertex_count; }

protected:
    int primitive = 2;
    kxProgramGL* program = nullptr;
    int blend_mode = 1;
    float matrix[16];
    int vertex_count = 0;
};

class kxSimpleModelGL : public kxSimpleModel {
public:
    kxSimpleModelGL() = default;
    ~kxSimpleModelGL() override = default;

    void set_data(const kxSimpleModelData& data) override;
    void release() override;
    void clear() override;
    void add_vertices(const kxSimpleVertex3d* vertices, int count) override;

    kxVertexBufferGL<kxSimpleVertex3d>& get_buffer() { return buffer; }
    // Vertices added since the last send (the GPU holds the ones before them).
    int get_pending() const { return vertex_count - sent; }
    // With the buffer bound as GL_ARRAY_BUFFER: sends the pending vertices behind the sent ones.
    void send_pending();

private:
    kxVertexBufferGL<kxSimpleVertex3d> buffer;
    int sent = 0;
};
